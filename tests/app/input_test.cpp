// Player input: key levels, the pause toggle with its repeat and cursor restore, and the steering.
#include <gtest/gtest.h>

#include "app/gamestep.h"
#include "app/input.h"
#include "base/keys.h"
#include "base/os.h"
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

TEST_F(InputTest, AHeldPauseKeyTogglesEveryHundredMilliseconds) {
    struct Case {
        uint32_t holdMs;
        int toggles;
    };
    for (const Case& c : {Case{90, 1}, Case{100, 2}, Case{995, 10}, Case{1000, 11}}) {
        ResetTestWorld();
        PlayState = PLAY_RUNNING;
        NeedWave = 0;
        VirtualSetTick(StartTick + 100);
        VirtualSetKey(VK_PAUSE, 1);
        int toggles = 0;
        uint8_t was = Paused;
        for (uint32_t t = 0; t <= c.holdMs; t += 5) {
            VirtualSetTick(StartTick + 100 + t);
            GameStep();
            if (Paused != was) toggles++;
            was = Paused;
        }
        EXPECT_EQ(toggles, c.toggles) << "held " << c.holdMs << " ms";
        EXPECT_EQ(Paused, c.toggles % 2);
    }
}

TEST_F(InputTest, TheDebounceCountsFromTheLastToggle) {
    VirtualSetKey(VK_PAUSE, 1);
    Pass(99);
    EXPECT_EQ(Paused, 0) << "99 ms after start-up";
    Pass(1);
    EXPECT_EQ(Paused, 1);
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
