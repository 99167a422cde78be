// The intro at 60 ms a frame, below 20 frames a second: one fade step per frame, so each fade lasts
// exactly 20 frames, and the holds and the dark end on the first frame past their time.
#include <gtest/gtest.h>

#include "app/intro.h"
#include "base/settings.h"
#include "platform/os_virtual.h"
#include "tests/app/intro_fixture.h"

TEST_F(IntroTest, IntroFadesLastTwentyFramesBelowTwentyFramesASecond) {
    VirtualSetTick(5000);
    IntroRun run = RunIntro(60);

    // Fades 20 x 60 = 1200 ms, holds 34 x 60 = 2040 ms, dark 17 x 60 = 1020 ms.
    const uint32_t phaseStart[] = {0, 1200, 3240, 4440, 6480, 7680, 8700};
    for (int phase = INTRO_FADE_IN; phase <= INTRO_DONE; phase++) {
        EXPECT_EQ(run.phaseStart[phase], phaseStart[phase]) << "phase " << phase;
    }
    for (int phase : {INTRO_FADE_IN, INTRO_CROSS_FADE, INTRO_FADE_OUT}) {
        ASSERT_EQ(run.fadeSteps[phase].size(), 20u) << "phase " << phase;
        for (size_t i = 0; i < 20; i++) EXPECT_EQ(run.fadeSteps[phase][i], 60 * (i + 1)) << "phase " << phase;
    }
    EXPECT_EQ(run.alpha1AtEnd[INTRO_FADE_IN], 1.0000001f);
    EXPECT_EQ(run.alpha2AtEnd[INTRO_CROSS_FADE], 1.0000001f);
    EXPECT_EQ(run.frames, 8700 / 60 + 1);
    EXPECT_EQ(AppMode, MODE_GAME);
}
