// Whole games played headless on the virtual clock by a scripted player, from the attract screen
// through ten waves to the game over and back, with the world's invariants checked every pass.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/gamestep.h"
#include "app/input.h"
#include "audio/fsound_record.h"
#include "audio/sound.h"
#include "base/os.h"
#include "base/view.h"
#include "game/flow.h"
#include "game/world.h"
#include "platform/os_virtual.h"
#include "tests/game/scripted_player.h"
#include "tests/game/world_reset.h"

namespace {

// Runs the game loop one pass at a time and keeps a second set of books beside it. Each pass feeds
// in the player's button and cursor, copies parts of the world, moves the virtual clock, runs
// GameStep and compares the world with the copy. Points are worked out again from what changed, so
// ExpectedScore must equal Score after the pass; lives are worked out from the sounds played. The
// copy must be taken and the recorded calls cleared before GameStep, or the differences would not
// cover exactly one pass.
const uint32_t PassLengths[] = {16, 17, 15, 18, 16, 33, 16, 12};  // milliseconds per frame, in turn
// Indexed by alien kind: a kill of kind 3 is worth 50, and kind 0 adds nothing.
const int KillPoints[4] = {0, 10, 20, 50};

// The world as it was before a pass, to tell what the pass did.
struct Before {
    int32_t playState;
    int32_t waveBonusDone;
    int32_t lives;
    uint8_t alive[ALIEN_SLOTS];
    uint8_t powerUpActive[ALIEN_SLOTS];
};

Before Remember() {
    Before before{};
    before.playState = PlayState;
    before.waveBonusDone = WaveBonusDone;
    before.lives = Lives;
    for (int i = 0; i < ALIEN_SLOTS; i++) {
        before.alive[i] = Aliens[i].alive;
        before.powerUpActive[i] = PowerUps[i].active;
    }
    return before;
}

struct GameRecord {
    int wavesLaidOut;      // WaveCount when the game ended
    int lostLives;         // bombs that cost a life
    int extraLives;        // thresholds reached
    int collected;         // power-ups the ship picked up
    int maxScore;          // score at the game over
    uint32_t gameOverMs;   // how long the game-over display lasted
};

class GamePlayTest : public ::testing::Test {
protected:
    void SetUp() override { ResetTestWorld(); }

    // Score events of one pass, from what changed: kills by kind, collections, the accuracy bonus.
    void CheckScore(const Before& before, uint32_t now) {
        // The pass that leaves the game over puts the score back to 0. Aliens that vanish in that
        // pass are not kills, so the loop below skips them.
        int reset = before.playState == PLAY_GAME_OVER && PlayState != PLAY_GAME_OVER;
        if (reset) ExpectedScore = 0;
        int kills = 0;
        for (int i = 0; i < ALIEN_SLOTS; i++) {
            if (reset || before.playState == PLAY_ATTRACT || !before.alive[i] || Aliens[i].alive) continue;
            ExpectedScore += KillPoints[Aliens[i].kind];
            kills++;
        }
        // Kills of the demonstration are left out of the count above, so they cannot be compared
        // with the sounds.
        if (before.playState != PLAY_ATTRACT) {
            ASSERT_EQ(kills, SoundsPlayed(SAMPLE_DIE)) << "every kill and only a kill sounds";
        }
        for (int i = 0; i < ALIEN_SLOTS; i++) {
            const PowerUpSlot& powerUp = PowerUps[i];
            // A power-up can be rolled and collected within one pass, and then the copy shows its
            // slot as inactive. A stamp of this pass with frame 0 gives such a roll away.
            int rolledNow = powerUp.lastStep == now && powerUp.frame == 0.0f;
            int wasFalling = before.powerUpActive[i] || rolledNow;
            // Of those that ended, one at or below the bottom edge fell out and scores nothing;
            // one still above it was collected.
            if (powerUp.active || powerUp.y >= ViewHeight || !wasFalling) continue;
            ExpectedScore += 100;
            Record.collected++;
        }
        // The flag going from 0 to 1 marks a new bonus. If it was already 1 before the pass, a
        // get-ready pause stamped with this tick shows that the bonus is new all the same.
        if (WaveBonusDone && (!before.waveBonusDone || GetReadyStamp == now)) ExpectedScore += WaveBonus;
        ASSERT_EQ(Score, ExpectedScore) << "pass " << Passes;
    }

    void CheckLives(const Before& before) {
        int lost = SoundsPlayed(SAMPLE_ROIDEXPL);
        int gained = SoundsPlayed(SAMPLE_LIFEUP);
        Record.lostLives += lost;
        Record.extraLives += gained;
        int reset = before.playState == PLAY_GAME_OVER && PlayState != PLAY_GAME_OVER;
        // After a game over the count starts again from 3. With 2 lives, one bomb and one
        // threshold in the same pass must leave 2 - 1 + 1 = 2.
        ASSERT_EQ(Lives, (reset ? 3 : before.lives) - lost + gained) << "pass " << Passes;
        ASSERT_GE(Lives, 0);
    }

    void CheckInvariants() {
        ASSERT_TRUE(PlayState == PLAY_ATTRACT || PlayState == PLAY_RUNNING || PlayState == PLAY_GET_READY ||
                    PlayState == PLAY_GAME_OVER);
        int anyAlive = 0;
        for (const AlienSlot& alien : Aliens) anyAlive |= alien.alive;
        if (PlayState != PLAY_GAME_OVER) {
            ASSERT_EQ(NeedWave, anyAlive ? 0 : 1) << "pass " << Passes;
        }
        if (SecondaryShot.active) {
            ASSERT_EQ(DoubleShot, 1) << "pass " << Passes;
        }
        ASSERT_LE(WaveCount, 11);
        if (GetReadySoundOn) {
            ASSERT_EQ(PlayState, PLAY_GET_READY) << "the get-ready sound only plays in the pause";
        }
        if (GetReadySoundOn) {
            ASSERT_TRUE(FsoundChannelPlaying(GetReadyChannel));
        }
        // While the warning is on, nothing is asked of this channel, since a sound playing there
        // may be the warning.
        if (!GetReadySoundOn && !WarningSoundOn) {
            ASSERT_FALSE(FsoundChannelPlaying(GetReadyChannel));
        }
        if (WarningSoundOn) {
            ASSERT_EQ(ShieldActive, 1);
        }
        for (const AlienSlot& alien : Aliens) {
            if (!alien.alive || PlayState == PLAY_ATTRACT) continue;  // the demonstration enters from outside
            ASSERT_GE(alien.x, 0.0f);
            ASSERT_LE(alien.x, static_cast<float>(ViewWidth));
        }
        for (const ExplosionSlot& explosion : Explosions) {
            ASSERT_GE(explosion.frame, 0);
            ASSERT_LE(explosion.frame, 14);
        }
        for (const PowerUpSlot& powerUp : PowerUps) {
            if (!powerUp.active) continue;
            ASSERT_GE(powerUp.kind, POWERUP_DOUBLE);
            ASSERT_LE(powerUp.kind, POWERUP_SHIELD);
            ASSERT_LT(powerUp.frame, 16.0f);
        }
    }

    // The player: watches the attract screen for about 34 s, then clicks; in a game aims and holds the
    // button; lets go during the game-over display.
    void Play() {
        int attract = PlayState == PLAY_ATTRACT;
        AttractPasses = attract ? AttractPasses + 1 : 0;
        VirtualSetKey(VK_LBUTTON, (attract && AttractPasses > 2000) || PlayState == PLAY_RUNNING ||
                                      PlayState == PLAY_GET_READY);
        // Whole seconds are taken, so ticks 20000 to 20999 give 20 % 10 = 0 and are careless. A
        // player who dodged all the time might never be hit, and the test needs lost lives.
        int careless = OsGetTickCount() / 1000 % 10 == 0;  // one second in ten the player ignores bombs
        if (PlayState == PLAY_RUNNING || PlayState == PLAY_GET_READY) {
            VirtualSetCursor(careless ? AimX(LastCursorX) : DodgeX(AimX(LastCursorX)), 300);
        }
    }

    void OnePass() {
        Play();
        Before before = Remember();
        // The clock moves before GameStep, so stamps set in this pass equal now, which CheckScore
        // relies on.
        uint32_t now = OsGetTickCount() + PassLengths[Passes % 8];
        VirtualSetTick(now);
        FsoundClearCalls();
        VirtualClearTrace();
        GameStep();
        Passes++;
        CheckInvariants();
        CheckScore(before, now);
        CheckLives(before);
        // Taken on entry to the game over, because the score is cleared when the display ends.
        if (before.playState != PLAY_GAME_OVER && PlayState == PLAY_GAME_OVER) {
            Record.wavesLaidOut = WaveCount;
            Record.maxScore = Score;
        }
        if (before.playState == PLAY_GAME_OVER && PlayState != PLAY_GAME_OVER) {
            Record.gameOverMs = now - GameOverStamp;
        }
    }

    int ExpectedScore = 0;
    int Passes = 0;
    int AttractPasses = 0;
    GameRecord Record{};
};

TEST_F(GamePlayTest, ScriptedGamesRunThroughTenWavesAndBack) {
    int lostLives = 0;
    int collected = 0;
    for (int game = 0; game < 2; game++) {
        Record = GameRecord{};
        int limit = Passes + 200000;
        while (PlayState == PLAY_ATTRACT && Passes < limit) OnePass();
        // An ASSERT in a helper returns from that helper only, and the loop runs on after it. This
        // check stops the test before later numbers are judged.
        ASSERT_FALSE(HasFatalFailure());
        while (PlayState != PLAY_GAME_OVER && Passes < limit) OnePass();
        ASSERT_FALSE(HasFatalFailure());
        while (PlayState == PLAY_GAME_OVER && Passes < limit) OnePass();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_LT(Passes, limit) << "game " << game << " did not end";
        EXPECT_EQ(Record.wavesLaidOut, 11) << "game " << game << " ended by the wave limit";
        // The display can end only on a pass, and the longest pass is 33 ms, so the end comes at
        // most that much late; 40 ms leaves room.
        EXPECT_GE(Record.gameOverMs, 4000u);
        EXPECT_LT(Record.gameOverMs, 4040u);
        EXPECT_EQ(PlayState, PLAY_ATTRACT);
        EXPECT_EQ(Score, ExpectedScore);
        EXPECT_GT(Record.maxScore, 5000) << "game " << game;
        EXPECT_GT(Record.extraLives, 0) << "game " << game;
        lostLives += Record.lostLives;
        collected += Record.collected;
        std::printf("game %d: score %d, lives lost %d, extra lives %d, power-ups collected %d, passes %d\n",
                    game, Record.maxScore, Record.lostLives, Record.extraLives, Record.collected, Passes);
    }
    EXPECT_GT(lostLives, 0) << "the games went through lost lives";
    EXPECT_GT(collected, 0) << "and collected power-ups";
}

}  // namespace
