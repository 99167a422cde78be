// The main loop: messages, the frame, then one intro step or one game step per pass.
#include "app/mainloop.h"

#include "app/gamestep.h"
#include "app/intro.h"
#include "base/os.h"
#include "base/settings.h"
#include "platform/glcontext.h"
#include "render/render.h"

void RunPass() {
    OsPumpMessages();
    if (!RenderContext) return;
    RenderScene();
    if (AppMode == MODE_INTRO) IntroStep();
    if (AppMode == MODE_GAME) GameStep();
}

void RunMainLoop() {
    while (Running == 1) RunPass();
}
