// The renderer's own clockwork on the virtual layer: the present and its failure path, the start
// pulse, the hit flash and the animated depths. No OpenGL context is current here, so the drawing
// calls do nothing; what is checked is the state and the calls into the operating-system layer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/os.h"
#include "base/settings.h"
#include "base/timer.h"
#include "game/attract.h"
#include "game/world.h"
#include "platform/glcontext.h"
#include "platform/os_virtual.h"
#include "platform/window.h"
#include "render/render.h"
#include "scene_state.h"

namespace {

// A global, because the window procedure is a plain function with no access to the fixture. SetUp
// empties it for each test.
std::vector<unsigned> WindowMessages;

// Notes the message and then hands it on. The default handling has to stay: it is what turns
// WM_CLOSE into the destruction of the window.
long RecordingProc(OsWindow window, unsigned message, uintptr_t wParam, intptr_t lParam) {
    WindowMessages.push_back(message);
    return OsDefWindowProc(window, message, wParam, lParam);
}

class SceneLogicTest : public ::testing::Test {
protected:
    void SetUp() override {
        VirtualReset();
        VirtualSetTick(1000);
        ResetScene();
        WindowMessages.clear();
        ASSERT_EQ(OsRegisterClass("RenderTest", RecordingProc), 1);
        MainWindow = OsCreateWindow("RenderTest", "Render", OS_STYLE_WINDOWED, 0, 0, 640, 480);
        ASSERT_NE(MainWindow, nullptr);
        DeviceContext = OsGetDC(MainWindow);
        // Comes last, so that registering the class and creating the window leave nothing in the
        // trace and a test sees just the calls its own frames make.
        VirtualClearTrace();
    }
    void TearDown() override {
        // Both handles are globals and belong to the virtual layer that the next SetUp resets, so
        // they must not outlive the test.
        MainWindow = nullptr;
        DeviceContext = nullptr;
    }
};

TEST_F(SceneLogicTest, EveryFrameIsPresentedOnce) {
    for (int mode : {MODE_INTRO, MODE_GAME}) {
        AppMode = static_cast<uint8_t>(mode);
        RenderScene();
    }
    EXPECT_EQ(VirtualSwapCount(), 2);
    EXPECT_TRUE(VirtualMessageBoxes().empty());
    EXPECT_TRUE(WindowMessages.empty());
}

TEST_F(SceneLogicTest, FailedPresentRestoresTheDesktopReportsAndAsksTheWindowToClose) {
    VirtualFail("SwapBuffers");
    RenderScene();

    const std::vector<std::string> expected = {"SwapBuffers", "RestoreDisplaySettings", "MessageBox FATAL ERROR",
                                               "DestroyWindow"};
    EXPECT_EQ(VirtualTrace(), expected);
    ASSERT_EQ(VirtualMessageBoxes().size(), 1u);
    EXPECT_EQ(VirtualMessageBoxes()[0].title, "FATAL ERROR");
    EXPECT_EQ(VirtualMessageBoxes()[0].text, "RenderScene - SwapBuffers failed!\n");
    // The renderer only has to ask for the close. WM_DESTROY follows from the default handling of
    // WM_CLOSE, which also accounts for the DestroyWindow at the end of the trace.
    const std::vector<unsigned> closeThenDestroy = {WM_CLOSE, WM_DESTROY};
    EXPECT_EQ(WindowMessages, closeThenDestroy);
}

// One RenderScene on the attract screen, after the clock has moved on.
void AttractFrameAfter(uint32_t milliseconds) {
    VirtualAdvance(milliseconds);
    RenderScene();
}

TEST_F(SceneLogicTest, StartPictureRisesAndFallsInTwentyMillisecondSteps) {
    PlayState = PLAY_ATTRACT;
    AttractFrameAfter(0);
    EXPECT_EQ(StartAlpha, 0.0f) << "the first frame only takes the stamp";
    AttractFrameAfter(19);
    EXPECT_EQ(StartAlpha, 0.0f);
    // The frame at 19 ms left the stamp alone, so this 1 ms completes the 20.
    AttractFrameAfter(1);
    EXPECT_FLOAT_EQ(StartAlpha, 0.02f);
    AttractFrameAfter(100);
    EXPECT_FLOAT_EQ(StartAlpha, 0.04f) << "a slow frame makes one step, not five";

    int risingSteps = 2;
    // The limit of 200 ends the loop if the pulse never turns.
    while (StartFading == 0 && risingSteps < 200) {
        AttractFrameAfter(20);
        risingSteps++;
    }
    EXPECT_EQ(StartFading, 1);
    EXPECT_EQ(StartAlpha, 1 - 0.02f) << "the peak turns back at 0.98";
    // Fifty steps of 0.02 make 1, where the pulse turns and is put at 0.98. The rounded sum may
    // fall just short of 1 at the fiftieth step, which then takes one more. Falling from 0.98
    // needs 49 steps, or 50 for the same reason.
    EXPECT_GE(risingSteps, 50);
    EXPECT_LE(risingSteps, 51);

    int fallingSteps = 0;
    while (StartFading == 1 && fallingSteps < 200) {
        AttractFrameAfter(20);
        EXPECT_GE(StartAlpha, 0.0f);
        fallingSteps++;
    }
    EXPECT_EQ(StartAlpha, 0.0f);
    EXPECT_GE(fallingSteps, 49);
    EXPECT_LE(fallingSteps, 50);
    AttractFrameAfter(20);
    EXPECT_FLOAT_EQ(StartAlpha, 0.02f) << "rising again";
}

TEST_F(SceneLogicTest, StartPulseHoldsWhileTheTitleIsNotShown) {
    PlayState = PLAY_ATTRACT;
    AttractFrameAfter(0);
    AttractFrameAfter(20);
    ASSERT_FLOAT_EQ(StartAlpha, 0.02f);

    ShowHiscores = 1;
    AttractFrameAfter(500);
    ShowHiscores = 0;
    for (int state : {PLAY_RUNNING, PLAY_GET_READY, PLAY_GAME_OVER}) {
        PlayState = state;
        AttractFrameAfter(500);
    }
    EXPECT_FLOAT_EQ(StartAlpha, 0.02f);

    PlayState = PLAY_ATTRACT;
    // The last step was at tick 1020 and the clock now stands at 3020. The stamp isn't touched
    // while the title is hidden, so a step is due without further waiting, but it is one step and
    // not a hundred.
    AttractFrameAfter(0);
    EXPECT_FLOAT_EQ(StartAlpha, 0.04f) << "resumes where it stopped, at once, since its stamp is old";
}

TEST_F(SceneLogicTest, HitFlashPlaysSixteenFramesOf82MillisecondsThenClears) {
    HitFlash = 1;
    RenderScene();
    EXPECT_EQ(FlashFrame, 0);
    VirtualAdvance(81);
    RenderScene();
    EXPECT_EQ(FlashFrame, 0) << "81 ms are not enough";
    for (int frame = 1; frame <= 15; frame++) {
        // 81 ms have already passed since the stamp, so the first step needs 1 ms more. Each later
        // one needs the full 82, as the stamp is retaken at every step.
        VirtualAdvance(frame == 1 ? 1 : 82);
        RenderScene();
        EXPECT_EQ(FlashFrame, frame);
        EXPECT_EQ(HitFlash, 1);
    }
    VirtualAdvance(82);
    RenderScene();
    EXPECT_EQ(FlashFrame, 0);
    EXPECT_EQ(HitFlash, 0);

    VirtualAdvance(82);
    RenderScene();
    EXPECT_EQ(FlashFrame, 0) << "no flash, no steps";
}

// Frames nobody sees (a minimised window) step the pulse and the flash exactly as drawn ones do.
TEST_F(SceneLogicTest, UnseenFramesStepThePulseAndTheFlashAsDrawnFramesDo) {
    struct Clocks {
        float startAlpha;
        int flashFrame, hitFlash;
        // Exact comparison of the floats is right here: both runs should make the same additions
        // in the same order.
        bool operator==(const Clocks& o) const {
            return startAlpha == o.startAlpha && flashFrame == o.flashFrame && hitFlash == o.hitFlash;
        }
    };
    std::vector<Clocks> runs[2];
    for (int unseen = 0; unseen < 2; unseen++) {
        // Both runs start at the same tick and from the same state, so their clocks can be
        // compared frame by frame. The swap count is not reset and adds up over both.
        VirtualSetTick(1000);
        ResetScene();
        PlayState = PLAY_ATTRACT;
        HitFlash = 1;
        for (int frame = 0; frame < 200; frame++) {
            VirtualAdvance(13);
            // Two frames out of three go unseen in the second run. The drawn ones are 0, 3, 6 up
            // to 198, which makes 67.
            if (unseen && frame % 3 != 0) {
                StepUnseenFrame();
            } else {
                RenderScene();
            }
            runs[unseen].push_back({StartAlpha, FlashFrame, HitFlash});
        }
    }
    EXPECT_EQ(runs[1], runs[0]);
    // At 13 ms a frame, a flash step of 82 ms takes 7 frames, so the sixteen steps end well within
    // the 200.
    EXPECT_EQ(runs[0].back().hitFlash, 0) << "the flash has played out";
    EXPECT_GT(runs[0][10].startAlpha, 0.0f) << "the pulse has risen";
    EXPECT_EQ(VirtualSwapCount(), 200 + 67) << "unseen frames present nothing";
}

TEST_F(SceneLogicTest, FlashStartingLongAfterTheLastOneLeavesFrameZeroAtOnce) {
    HitFlash = 1;
    RenderScene();
    VirtualAdvance(5000);
    RenderScene();
    // The stamp is 5000 ms old, like one left by an earlier flash. The frame goes up by one and
    // not by 5000 / 82, about 60.
    EXPECT_EQ(FlashFrame, 1);
    RenderScene();
    EXPECT_EQ(FlashFrame, 1) << "the stamp was retaken";
}

TEST_F(SceneLogicTest, FlashPlaysInEveryStateAndOverTheHighScoreTable) {
    ShowHiscores = 1;
    for (int state : {PLAY_ATTRACT, PLAY_RUNNING, PLAY_GET_READY, PLAY_GAME_OVER}) {
        PlayState = state;
        HitFlash = 1;
        // Starting on the last frame makes a single step end the flash. The cleared stamp means
        // that the first RenderScene only takes the time and the second one steps.
        FlashFrame = 15;
        FlashStamp = StepTimer{};
        RenderScene();
        VirtualAdvance(82);
        RenderScene();
        EXPECT_EQ(HitFlash, 0) << "state " << state;
    }
}

TEST_F(SceneLogicTest, AnimatedDepthsStepPerDrawnQuadAndWrap) {
    Explosions[3].active = 1;
    Explosions[40].active = 1;
    PowerUps[7].active = 1;
    RenderScene();
    // Two explosions are drawn, each adding 0.001, against one power-up.
    EXPECT_FLOAT_EQ(ExplosionDepth, 0.602f);
    EXPECT_FLOAT_EQ(PowerUpDepth, 0.701f);
    RenderScene();
    EXPECT_FLOAT_EQ(ExplosionDepth, 0.604f) << "the counters carry over from frame to frame";
    EXPECT_FLOAT_EQ(PowerUpDepth, 0.702f);

    Explosions[40].active = 0;
    // Two frames of two explosions are behind us. With slot 40 cleared, each further frame draws
    // one, so frames and quads count alike from here on.
    int drawn = 4;
    while (ExplosionDepth > 0.6f && drawn < 200) {
        RenderScene();
        drawn++;
    }
    EXPECT_EQ(ExplosionDepth, 0.6f) << "0.69 or more becomes 0.6";
    // From 0.6 to 0.69 in steps of 0.001 is 90 quads, give or take one for rounding.
    EXPECT_GE(drawn, 89);
    EXPECT_LE(drawn, 91) << "the counter wraps after about 90 quads";

    PowerUpDepth = 0.7895f;
    RenderScene();
    EXPECT_EQ(PowerUpDepth, 0.7f);
}

TEST_F(SceneLogicTest, IntroFramesLeaveTheGameCountersAlone) {
    AppMode = MODE_INTRO;
    Explosions[0].active = 1;
    HitFlash = 1;
    VirtualAdvance(500);
    RenderScene();
    EXPECT_EQ(ExplosionDepth, 0.6f);
    EXPECT_EQ(FlashFrame, 0);
    EXPECT_EQ(HitFlash, 1);
}

}  // namespace
