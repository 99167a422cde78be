// The main loop: messages, the frame, then one intro step or one game step per pass.
#include "app/mainloop.h"

#include "app/gamestep.h"
#include "app/intro.h"
#include "app/recording.h"
#include "base/demo.h"
#include "base/os.h"
#include "base/settings.h"
#include "platform/glcontext.h"
#include "platform/window.h"
#include "render/render.h"

static const uint32_t UnseenFrameWait = 16;  // milliseconds a minimised window waits for messages in place of a frame

// A minimised window shows nothing: the frame's timed steps go on undrawn, and the pass waits about
// one refresh for messages (a timed playback does not wait).
static void PassUnseenFrame() {
    StepUnseenFrame();
    if (!DemoTimed) OsWaitMessage(UnseenFrameWait);
}

void RunPass() {
    if (DemoMode != DEMO_OFF && !EndRecordedPass()) return;
    OsPumpMessages();
    if (!RenderContext) return;
    if (OsIsIconic(MainWindow)) {
        PassUnseenFrame();
    } else {
        RenderScene();
    }
    if (AppMode == MODE_INTRO) IntroStep();
    if (AppMode == MODE_GAME) GameStep();
}

void RunMainLoop() {
    while (Running == 1) RunPass();
}
