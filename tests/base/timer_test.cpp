// Step timers on the virtual clock.
#include <gtest/gtest.h>

#include "base/timer.h"
#include "platform/os_virtual.h"

namespace {

// Passes of 1 ms each until the timer is first due; returns the elapsed milliseconds.
int FirstDueAfter(double period) {
    StepTimer timer{};
    VirtualSetTick(1000);
    StepTimerDue(&timer, period);
    for (int ms = 1; ms < 10000; ms++) {
        VirtualSetTick(1000 + ms);
        if (StepTimerDue(&timer, period)) return ms;
    }
    return -1;
}

TEST(StepTimer, FractionalPeriodsAreComparedAsRealNumbers) {
    EXPECT_EQ(FirstDueAfter(12.5), 13);
    EXPECT_EQ(FirstDueAfter(6.6666), 7);
    EXPECT_EQ(FirstDueAfter(100), 100);
    EXPECT_EQ(FirstDueAfter(40.5), 41);
}

TEST(StepTimer, StartsWhenFirstReachedNotBefore) {
    VirtualSetTick(5000);
    StepTimer timer{};
    EXPECT_EQ(StepTimerDue(&timer, 12.5), 0);
    EXPECT_EQ(timer.started, 1);
    EXPECT_EQ(timer.stamp, 5000u);
}

TEST(StepTimer, ALongFrameGivesOneStepNotEight) {
    VirtualSetTick(0);
    StepTimer timer{};
    StepTimerDue(&timer, 12.5);
    VirtualAdvance(100);
    int steps = 0;
    while (StepTimerDue(&timer, 12.5) && steps < 10) {
        steps++;
        StepTimerRetake(&timer);
    }
    EXPECT_EQ(steps, 1);
}

TEST(StepTimer, WrapOfTheTickCountGivesTheShortElapsedTime) {
    VirtualSetTick(4294967290u);
    StepTimer timer{};
    StepTimerDue(&timer, 12.5);
    VirtualSetTick(5);
    EXPECT_EQ(TicksSince(timer.stamp), 11u);
    EXPECT_EQ(StepTimerDue(&timer, 12.5), 0);
    VirtualSetTick(7);
    EXPECT_EQ(StepTimerDue(&timer, 12.5), 1);
}

TEST(StepTimer, ReachedAgainLaterKeepsItsOldStampSoTheFirstStepComesAtOnce) {
    VirtualSetTick(100);
    StepTimer timer{};
    StepTimerDue(&timer, 50);
    VirtualSetTick(150);
    ASSERT_EQ(StepTimerDue(&timer, 50), 1);
    StepTimerRetake(&timer);
    // The owner is not reached for a while; when it is, its step is due in the first pass.
    VirtualSetTick(9000);
    EXPECT_EQ(StepTimerDue(&timer, 50), 1);
    EXPECT_EQ(timer.stamp, 150u);
}

}  // namespace
