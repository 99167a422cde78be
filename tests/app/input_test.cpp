// Player input: key levels, the pause toggle with its repeat and cursor restore, and the steering.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/gamestep.h"
#include "app/input.h"
#include "base/keys.h"
#include "base/os.h"
#include "base/view.h"
#include "game/world.h"
#include "platform/os_virtual.h"
#include "tests/game/world_reset.h"

namespace {

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetTestWorld();
        PlayState = PLAY_RUNNING;
        NeedWave = 0;
    }
    void Pass(uint32_t milliseconds) {
        VirtualAdvance(milliseconds);
        GameStep();
    }
};

TEST_F(InputTest, KeysAreReadAsLevels) {
    EXPECT_EQ(IsKeyDown(VK_F10), 0);
    VirtualSetKey(VK_F10, 1);
    EXPECT_EQ(IsKeyDown(VK_F10), 1);
    EXPECT_EQ(IsKeyDown(VK_F10), 1) << "a held key reads down in every pass";
    EXPECT_EQ(IsLeftButtonDown(), 0);
    VirtualSetKey(VK_LBUTTON, 1);
    EXPECT_EQ(IsLeftButtonDown(), 1);
}

// A short press pauses; a second one more than 100 ms later resumes with the cursor where it was.
TEST_F(InputTest, PauseAndResumePutTheCursorBack) {
    for (int key : {VK_PAUSE, VK_F10}) {
        ResetTestWorld();
        PlayState = PLAY_RUNNING;
        NeedWave = 0;
        VirtualSetCursor(401, 222);
        Pass(150);
        ASSERT_FLOAT_EQ(ShipHalfX, 200.5f);
        VirtualSetKey(key, 1);
        Pass(10);
        VirtualSetKey(key, 0);
        EXPECT_EQ(Paused, 1) << "key " << key;
        EXPECT_FLOAT_EQ(PauseSavedX, 401.0f);
        VirtualClearTrace();
        VirtualSetCursor(35, 470);  // the player uses the mouse elsewhere
        Pass(500);
        EXPECT_EQ(LastCursorX, 401) << "the cursor is not read while paused";
        EXPECT_TRUE(VirtualTrace().empty()) << "nor moved";
        VirtualSetKey(key, 1);
        Pass(10);
        VirtualSetKey(key, 0);
        EXPECT_EQ(Paused, 0);
        int x = 0, y = 0;
        OsGetCursorPos(&x, &y);
        EXPECT_EQ(x, 401);
        EXPECT_EQ(y, 222);
        EXPECT_FLOAT_EQ(ShipHalfX, 200.5f) << "the ship does not jump";
    }
}

// A press toggles once however long the key is held, including the 0.12 to 0.2 s of a player's press.
TEST_F(InputTest, APressTogglesOnceWhateverItsLength) {
    for (int key : {VK_PAUSE, VK_F10}) {
        for (uint32_t holdMs : {5u, 90u, 100u, 120u, 150u, 200u, 1000u}) {
            ResetTestWorld();
            PlayState = PLAY_RUNNING;
            NeedWave = 0;
            VirtualSetTick(StartTick + 100);
            VirtualSetKey(key, 1);
            int toggles = 0;
            uint8_t was = Paused;
            for (uint32_t t = 0; t <= holdMs; t += 5) {
                VirtualSetTick(StartTick + 100 + t);
                GameStep();
                if (Paused != was) toggles++;
                was = Paused;
            }
            VirtualSetKey(key, 0);
            Pass(5);
            EXPECT_EQ(toggles, 1) << "key " << key << " held " << holdMs << " ms";
            EXPECT_EQ(Paused, 1);
        }
    }
}

// Presses toggle one after the other, each at least 100 ms after the last toggle; a press that comes
// sooner is not taken, also not when it is held past the 100 ms.
TEST_F(InputTest, TogglesStayAtLeastAHundredMillisecondsApart) {
    struct Case {
        uint32_t pressAfterMs;  // the second press, this long after the first toggle
        int paused;             // the state after it
    };
    for (const Case& c : {Case{50, 1}, Case{99, 1}, Case{100, 0}, Case{400, 0}}) {
        ResetTestWorld();
        PlayState = PLAY_RUNNING;
        NeedWave = 0;
        VirtualSetTick(StartTick + 200);
        VirtualSetKey(VK_F10, 1);
        GameStep();
        VirtualSetKey(VK_F10, 0);
        ASSERT_EQ(Paused, 1);
        VirtualSetTick(StartTick + 200 + 20);
        GameStep();
        VirtualSetKey(VK_PAUSE, 1);
        VirtualSetTick(StartTick + 200 + c.pressAfterMs);
        GameStep();
        for (int pass = 0; pass < 20; pass++) Pass(10);
        EXPECT_EQ(Paused, c.paused) << "second press " << c.pressAfterMs << " ms after the first toggle";
    }
}

TEST_F(InputTest, TheFirstPressCountsFromStartUp) {
    VirtualSetKey(VK_PAUSE, 1);
    Pass(99);
    VirtualSetKey(VK_PAUSE, 0);
    Pass(1);
    EXPECT_EQ(Paused, 0) << "a press 99 ms after start-up";
    VirtualSetKey(VK_PAUSE, 1);
    Pass(1);
    EXPECT_EQ(Paused, 1) << "the next press, 101 ms after start-up";
}

TEST_F(InputTest, WhilePausedTheWorldStandsStill) {
    Aliens[3].alive = 1;
    Aliens[3].kind = 1;
    Aliens[3].x = 300.0f;
    Aliens[3].y = 100.0f;
    Aliens[3].bombActive = 1;
    Aliens[3].bombY = 200.0f;
    Explosions[1].active = 1;
    Explosions[1].lastStep = StartTick;
    PrimaryShot.active = 1;
    PrimaryShot.y = 300.0f;
    Pass(150);
    VirtualSetKey(VK_PAUSE, 1);
    Pass(10);
    VirtualSetKey(VK_PAUSE, 0);
    ASSERT_EQ(Paused, 1);
    AlienSlot alien = Aliens[3];
    float shotY = PrimaryShot.y;
    int frame = Explosions[1].frame;
    for (int pass = 0; pass < 50; pass++) Pass(20);
    EXPECT_FLOAT_EQ(Aliens[3].x, alien.x);
    EXPECT_FLOAT_EQ(Aliens[3].bombY, alien.bombY);
    EXPECT_FLOAT_EQ(PrimaryShot.y, shotY);
    EXPECT_EQ(Explosions[1].frame, frame);
}

TEST_F(InputTest, OnTheAttractScreenTheShipStaysInTheMiddle) {
    PlayState = PLAY_ATTRACT;
    VirtualSetCursor(600, 10);
    Pass(10);
    EXPECT_FLOAT_EQ(ShipHalfX, 160.0f);
    EXPECT_EQ(LastCursorX, 320);
    EXPECT_EQ(LastCursorY, 240);
}

// The attract screen holds the cursor at the view's centre, so the ship waits under the centre alien
// of the demonstration at every size; at 640 x 480 that is (320, 240) as ever.
TEST_F(InputTest, TheAttractCursorIsHeldAtTheViewsCentre) {
    struct Case {
        int width, height;
        const char* set;
        float halfX;
    };
    for (const Case& c : {Case{640, 480, "SetCursorPos 320 240", 160.0f}, Case{800, 600, "SetCursorPos 400 300", 200.0f},
                          Case{1024, 768, "SetCursorPos 512 384", 256.0f}, Case{1023, 767, "SetCursorPos 511 383", 255.5f}}) {
        ResetTestWorld();
        ViewWidth = c.width;
        ViewHeight = c.height;
        PlayState = PLAY_ATTRACT;
        VirtualSetCursor(5, 5);
        Pass(10);
        EXPECT_EQ(std::count(VirtualTrace().begin(), VirtualTrace().end(), c.set), 1) << c.width << " x " << c.height;
        EXPECT_FLOAT_EQ(ShipHalfX, c.halfX);
    }
}

// While another program has the focus the pointer is the player's: the attract screen does not move
// it, and the ship still waits at the centre.
TEST_F(InputTest, WithoutTheFocusTheAttractScreenLeavesThePointerAlone) {
    PlayState = PLAY_ATTRACT;
    WindowActive = 0;
    VirtualSetCursor(600, 10);
    for (int pass = 0; pass < 5; pass++) Pass(10);
    int x = 0, y = 0;
    OsGetCursorPos(&x, &y);
    EXPECT_EQ(x, 600);
    EXPECT_EQ(y, 10);
    EXPECT_EQ(std::count_if(VirtualTrace().begin(), VirtualTrace().end(),
                            [](const std::string& e) { return e.rfind("SetCursorPos", 0) == 0; }), 0);
    EXPECT_FLOAT_EQ(ShipHalfX, 160.0f);
    WindowActive = 1;
    Pass(10);
    OsGetCursorPos(&x, &y);
    EXPECT_EQ(x, 320) << "with the focus back it is held again";
    EXPECT_EQ(y, 240);
}

TEST_F(InputTest, InARunningWaveTheShipFollowsTheCursor) {
    struct Case {
        int cursorX;
        float halfX;
    };
    for (const Case& c : {Case{600, 300.0f}, Case{1, 0.5f}, Case{1500, 750.0f}, Case{-20, -10.0f}}) {
        VirtualSetCursor(c.cursorX, 300);
        Pass(10);
        EXPECT_FLOAT_EQ(ShipHalfX, c.halfX) << "cursor " << c.cursorX;
        EXPECT_FLOAT_EQ(2.0f * ShipHalfX, static_cast<float>(c.cursorX));
    }
}

}  // namespace
