// A click while the high-score table shows: the game starts with its background visible, and when
// the attract screen returns the script leaves the table at once and fades in from 1.0 in one step.
#include <gtest/gtest.h>

#include "base/os.h"
#include "game/attract.h"
#include "game/world.h"
#include "platform/os_virtual.h"
#include "tests/game/attract_fixture.h"

TEST_F(AttractTest, ClickDuringTheTableLeavesItAtOnceWhenTheAttractScreenReturns) {
    VirtualSetTick(1000);
    for (int pass = 0; pass < 200000 && AttractStep != 17; pass++) ScriptPass();
    ASSERT_EQ(AttractStep, 17);
    for (int pass = 0; pass < 2000; pass++) ScriptPass();
    ASSERT_EQ(AttractStep, 17);
    ASSERT_EQ(ShowHiscores, 1);
    ASSERT_LE(BackgroundFade, -0.5f);

    // The click: the flow clears the demonstration, the wave layout shows the game's background, and
    // the game is played for a while without any script step.
    Aliens[0].alive = 0;
    PrimaryShot.active = 0;
    Explosions[0].active = 0;
    ShowHiscores = 0;
    BackgroundFade = 1.0f;
    VirtualAdvance(90000);

    // Back on the attract screen: the table's 5000 ms have long passed.
    ScriptPass();
    EXPECT_EQ(AttractStep, 18);
    EXPECT_EQ(ShowHiscores, 0);
    EXPECT_EQ(HiscoreShowStamp, OsGetTickCount());
    EXPECT_EQ(BackgroundFade, 1.0f);

    // The fade-in, met for the first time, starts its timer now and is done with its first step.
    StepRun fadeIn = RunStep();
    EXPECT_EQ(fadeIn.step, 18);
    EXPECT_EQ(fadeIn.next, 20);
    EXPECT_EQ(fadeIn.showHiscores, 0);
    EXPECT_EQ(fadeIn.moveTimes, std::vector<uint32_t>{50});
    EXPECT_EQ(fadeIn.values, std::vector<float>{1.0f + 0.1f});
    EXPECT_EQ(CaptionSheet, 1);
}
