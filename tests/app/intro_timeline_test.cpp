// The intro stepped at a high frame rate: every phase lasts its minimum, so the whole intro takes
// eight seconds, and the fades end unclamped just past their limits.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include "app/intro.h"
#include "base/settings.h"
#include "platform/glcontext.h"
#include "platform/os_virtual.h"
#include "tests/app/intro_fixture.h"

TEST_F(IntroTest, IntroFadesHoldsAndHandsOverToTheGameAfterEightSeconds) {
    VirtualSetTick(123456);
    // The first frame is drawn before the first intro step: both slides are black.
    EXPECT_EQ(AppMode, MODE_INTRO);
    EXPECT_EQ(IntroPhase, INTRO_FADE_IN);
    EXPECT_EQ(SlideAlpha1, 0.0f);
    EXPECT_EQ(SlideAlpha2, 0.0f);
    // Two slide textures in the test's own context, which the intro frees as it hands over.
    glGenTextures(INTRO_SLIDE_COUNT, IntroSlides);
    for (unsigned name : IntroSlides) glBindTexture(GL_TEXTURE_2D, name);
    glBindTexture(GL_TEXTURE_2D, 0);
    ASSERT_TRUE(glIsTexture(IntroSlides[0]) && glIsTexture(IntroSlides[1]));

    IntroRun run = RunIntro(1);

    const uint32_t phaseStart[] = {0, 1000, 3000, 4000, 6000, 7000, 8000};
    for (int phase = INTRO_FADE_IN; phase <= INTRO_DONE; phase++) {
        EXPECT_EQ(run.phaseStart[phase], phaseStart[phase]) << "phase " << phase;
    }
    // Each fade makes 20 steps 50 ms apart, the first one 50 ms after its phase began.
    for (int phase : {INTRO_FADE_IN, INTRO_CROSS_FADE, INTRO_FADE_OUT}) {
        ASSERT_EQ(run.fadeSteps[phase].size(), 20u) << "phase " << phase;
        for (size_t i = 0; i < 20; i++) EXPECT_EQ(run.fadeSteps[phase][i], 50 * (i + 1)) << "phase " << phase;
    }
    for (int phase : {INTRO_FIRST_HOLD, INTRO_SECOND_HOLD, INTRO_DARK}) {
        EXPECT_TRUE(run.fadeSteps[phase].empty()) << "phase " << phase;
    }

    // Single-precision sums, never clamped: rising fades end at 1.0000001, falling ones just below 0.
    EXPECT_EQ(run.alpha1AtEnd[INTRO_FADE_IN], 1.0000001f);
    EXPECT_EQ(run.alpha2AtEnd[INTRO_FADE_IN], 0.0f);
    EXPECT_EQ(run.alpha2AtEnd[INTRO_CROSS_FADE], 1.0000001f);
    EXPECT_LT(run.alpha1AtEnd[INTRO_CROSS_FADE], 0.0f);
    EXPECT_NEAR(run.alpha1AtEnd[INTRO_CROSS_FADE], -0.00000004f, 0.000000005f);
    EXPECT_LT(run.alpha2AtEnd[INTRO_FADE_OUT], 0.0f);
    EXPECT_NEAR(run.alpha2AtEnd[INTRO_FADE_OUT], -0.00000004f, 0.000000005f);

    // The step at 8000 ms is the 8001st and the one that hands over; the slides stay dark.
    EXPECT_EQ(run.frames, 8001);
    EXPECT_EQ(AppMode, MODE_GAME);
    EXPECT_EQ(IntroPhase, INTRO_DONE);
    EXPECT_LT(SlideAlpha1, 0.0f);
    EXPECT_LT(SlideAlpha2, 0.0f);
    // Both slide textures are freed as the intro ends.
    EXPECT_FALSE(glIsTexture(IntroSlides[0]));
    EXPECT_FALSE(glIsTexture(IntroSlides[1]));
}

TEST_F(IntroTest, SlidesAreFreedInTheStepThatHandsOver) {
    glGenTextures(INTRO_SLIDE_COUNT, IntroSlides);
    for (unsigned name : IntroSlides) glBindTexture(GL_TEXTURE_2D, name);
    glBindTexture(GL_TEXTURE_2D, 0);
    int steps = 0;
    while (AppMode == MODE_INTRO && steps < 20000) {
        ASSERT_TRUE(glIsTexture(IntroSlides[0]) && glIsTexture(IntroSlides[1])) << "step " << steps;
        IntroStep();
        steps++;
        VirtualAdvance(1);
    }
    EXPECT_EQ(IntroPhase, INTRO_DONE);
    EXPECT_FALSE(glIsTexture(IntroSlides[0]));
    EXPECT_FALSE(glIsTexture(IntroSlides[1]));
}
