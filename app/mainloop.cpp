// The main loop and the step timers that pace everything in it.
#include "app/mainloop.h"

#include "app/intro.h"
#include "app/recording.h"
#include "app/startup.h"
#include "app/timer.h"
#include "platform/demo.h"
#include "platform/glcontext.h"
#include "platform/os.h"
#include "render/render.h"

uint32_t TicksSince(uint32_t stamp) { return OsGetTickCount() - stamp; }

int StepTimerDue(StepTimer* timer, double period) {
    if (!timer->started) {
        timer->started = 1;
        timer->stamp = OsGetTickCount();
    }
    return static_cast<double>(TicksSince(timer->stamp)) >= period;
}

void StepTimerRetake(StepTimer* timer) { timer->stamp = OsGetTickCount(); }

void RunPass() {
    if (DemoMode != DEMO_OFF && !EndRecordedPass()) return;
    OsPumpMessages();
    if (!RenderContext) return;
    RenderScene();
    if (AppMode == MODE_INTRO) IntroStep();
    if (AppMode == MODE_GAME) GameStep();
}

void RunMainLoop() {
    while (Running == 1) RunPass();
}
