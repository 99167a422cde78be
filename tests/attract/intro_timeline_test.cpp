// The intro stepped at a high frame rate: every phase lasts its minimum, so the whole intro takes
// eight seconds, and the fades end unclamped just past their limits.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include "app/intro.h"
#include "base/settings.h"
#include "platform/glcontext.h"
#include "platform/os_virtual.h"
#include "tests/attract/attract_fixture.h"

// This program's stand-in for the one OpenGL call the intro makes (there is no context here): it
// records what the intro asked to be deleted and when.
static int DeleteCalls = 0;
static GLsizei DeletedCount = 0;
static const GLuint* DeletedNames = nullptr;
static IntroPhaseKind PhaseAtDelete = INTRO_FADE_IN;

extern "C" void GLAPIENTRY glDeleteTextures(GLsizei count, const GLuint* names) {
    DeleteCalls++;
    DeletedCount = count;
    DeletedNames = names;
    PhaseAtDelete = IntroPhase;
}

TEST_F(AttractTest, IntroFadesHoldsAndHandsOverToTheGameAfterEightSeconds) {
    VirtualSetTick(123456);
    // The first frame is drawn before the first intro step: both slides are black.
    EXPECT_EQ(AppMode, MODE_INTRO);
    EXPECT_EQ(IntroPhase, INTRO_FADE_IN);
    EXPECT_EQ(SlideAlpha1, 0.0f);
    EXPECT_EQ(SlideAlpha2, 0.0f);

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
    // Both slide textures are freed, once, as the intro ends.
    EXPECT_EQ(DeleteCalls, 1);
    EXPECT_EQ(DeletedCount, 2);
    EXPECT_EQ(DeletedNames, IntroSlides);
    EXPECT_EQ(PhaseAtDelete, INTRO_DONE);
}
