// The step timers on the OS interface's millisecond tick count.
#include "base/timer.h"

#include "base/os.h"

uint32_t TicksSince(uint32_t stamp) { return OsGetTickCount() - stamp; }

int StepTimerDue(StepTimer* timer, double period) {
    if (!timer->started) {
        timer->started = 1;
        timer->stamp = OsGetTickCount();
    }
    return static_cast<double>(TicksSince(timer->stamp)) >= period;
}

void StepTimerRetake(StepTimer* timer) { timer->stamp = OsGetTickCount(); }
