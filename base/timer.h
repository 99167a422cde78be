// Frame timing: every motion and delay is gated by the millisecond tick count through step timers.
#pragma once

#include <cstdint>

// A first-use tick stamp that gates a periodic step: at most one step per timer per pass.
struct StepTimer {
    uint8_t started;  // 1 once the owning code has run for the first time
    uint32_t stamp;   // tick of the first use or of the last step
};

uint32_t TicksSince(uint32_t stamp);               // wrap-safe milliseconds from stamp to now
int StepTimerDue(StepTimer* timer, double period);  // starts the timer on first use; 1 when a step is due
void StepTimerRetake(StepTimer* timer);             // the step was made: stamp = now, read afresh
