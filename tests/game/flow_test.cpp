// The game flow through whole game steps: the start click, the get-ready pause, the game over and the
// reset, and the sounds the flow starts and stops.
#include <gtest/gtest.h>

#include "app/gamestep.h"
#include "app/input.h"
#include "audio/fsound_record.h"
#include "audio/sound.h"
#include "base/keys.h"
#include "base/os.h"
#include "game/attract.h"
#include "game/flow.h"
#include "game/world.h"
#include "platform/os_virtual.h"
#include "tests/game/world_reset.h"

namespace {

// Runs the game flow through whole game steps and checks PlayState and the values that change with
// it. A test sets the globals for one moment of a game, then calls Pass, which moves the virtual
// clock and runs one GameStep. GetReadyStamp and GameOverStamp hold the start of the two timed
// pauses, so elapsed time decides when these end. One GameStep can carry the flow through more
// than one state, and several tests depend on which changes share a pass.
class FlowTest : public ::testing::Test {
protected:
    void SetUp() override { ResetTestWorld(); }
    // The clock moves before the step, so a stamp taken in the pass holds the new time: after two
    // passes of 10 ms it is StartTick + 20.
    void Pass(uint32_t milliseconds) {
        VirtualAdvance(milliseconds);
        GameStep();
    }
};

int AliveCount() {
    int alive = 0;
    for (const AlienSlot& alien : Aliens) alive += alien.alive;
    return alive;
}

// The demonstration alien, its shot and its explosion go; the first wave follows in the same pass.
TEST_F(FlowTest, AClickOnTheAttractScreenStartsTheFirstWave) {
    // With the demonstration alien dead there is no alien left when the click comes, so the wave
    // can be laid out in the click pass itself. The next test covers the live alien, which delays
    // the wave by one pass.
    Aliens[0].alive = 0;
    PrimaryShot.active = 1;
    PrimaryShot.y = 300.0f;
    Explosions[0].active = 1;
    Pass(10);
    EXPECT_EQ(PlayState, PLAY_ATTRACT) << "no click, no game";
    VirtualSetKey(VK_LBUTTON, 1);
    Pass(10);
    EXPECT_EQ(PrimaryShot.active, 0);
    EXPECT_EQ(Explosions[0].active, 0);
    EXPECT_EQ(PlayState, PLAY_GET_READY);
    EXPECT_EQ(WaveCount, 1);
    EXPECT_EQ(AliveCount(), 30);
    EXPECT_EQ(GetReadyStamp, StartTick + 20);
    EXPECT_EQ(GetReadySoundOn, 1);
    EXPECT_EQ(WaveBonus, 0);
    EXPECT_EQ(ShotsFired, 0) << "the click does not fire";
}

TEST_F(FlowTest, WithTheDemonstrationAlienAliveTheWaveComesInTheNextPass) {
    Aliens[0].alive = 1;
    Aliens[0].x = 500.0f;
    Aliens[0].y = 100.0f;
    NeedWave = 0;  // as the attract screen's last formation test found it
    VirtualSetKey(VK_LBUTTON, 1);
    Pass(10);
    EXPECT_EQ(PlayState, PLAY_RUNNING);
    EXPECT_EQ(Aliens[0].alive, 0);
    EXPECT_EQ(NeedWave, 1);
    EXPECT_EQ(WaveCount, 0);
    EXPECT_EQ(ShotsFired, 1) << "the click pass still finds NeedWave 0 when it fires";
    Pass(10);
    EXPECT_EQ(PlayState, PLAY_GET_READY);
    EXPECT_EQ(WaveCount, 1);
    EXPECT_EQ(WaveBonus, 0);
    // The shot fired by the click is wiped when the bonus is worked out at the start of the pause.
    // With no kills it pays 0, and it does not count against the first wave's accuracy.
    EXPECT_EQ(ShotsFired, 0);
}

// The get-ready pause lasts 2000 ms: only then can the player fire.
TEST_F(FlowTest, ThePlayerCanFireTwoSecondsAfterTheWaveIsLaidOut) {
    VirtualSetKey(VK_LBUTTON, 1);
    Pass(10);
    ASSERT_EQ(PlayState, PLAY_GET_READY);
    // The channel is kept in a local so that the same one can be asked about again after the pause
    // has ended.
    int channel = GetReadyChannel;
    EXPECT_TRUE(FsoundChannelPlaying(channel));
    // The pause began in the pass before, so 1999 ms later it still holds, and 1 ms more reaches
    // 2000 and ends it.
    Pass(1999);
    EXPECT_EQ(PlayState, PLAY_GET_READY);
    EXPECT_EQ(ShotsFired, 0);
    Pass(1);
    EXPECT_EQ(PlayState, PLAY_RUNNING);
    EXPECT_EQ(GetReadySoundOn, 0);
    EXPECT_FALSE(FsoundChannelPlaying(channel));
    EXPECT_EQ(ShotsFired, 1) << "the pass that ends the pause already fires";
    EXPECT_EQ(SoundsPlayed(SAMPLE_GETREADY), 1);
}

TEST_F(FlowTest, TheGetReadyPausePaysTheBonusOnceAndTurnsBombsIntoExplosions) {
    PlayState = PLAY_RUNNING;
    WaveCount = 2;
    // 8 kills from 10 shots are 80 percent, which pays 800 and takes the score from 500 to 1300.
    ShotsFired = 10;
    Kills = 8;
    Score = 500;
    Aliens[75].bombActive = 1;  // an empty cell in the third layout
    Aliens[75].bombX = 123.0f;
    Aliens[75].bombY = 345.0f;
    Pass(10);
    EXPECT_EQ(WaveBonus, 800);
    EXPECT_EQ(Score, 1300);
    EXPECT_EQ(Aliens[75].bombActive, 0);
    EXPECT_EQ(Explosions[75].active, 1);
    EXPECT_FLOAT_EQ(Explosions[75].x, 123.0f);
    // These counts would pay another 1000 if the bonus were worked out in each pass of the pause.
    Kills = 5;
    ShotsFired = 5;
    Pass(10);
    EXPECT_EQ(Score, 1300) << "one bonus per pause";
    EXPECT_EQ(SoundsPlayed(SAMPLE_GETREADY), 1) << "one get-ready sound per pause";
}

TEST_F(FlowTest, TheFirstPauseOfAGamePaysNothing) {
    VirtualSetKey(VK_LBUTTON, 1);
    Pass(10);
    // The award does run in the first pause, which sets this flag, but without kills or shots it
    // comes to 0.
    EXPECT_EQ(WaveBonusDone, 1);
    EXPECT_EQ(WaveBonus, 0);
    EXPECT_EQ(Score, 0);
}

// The game over lasts 4000 ms; the reset then clears the game and leaves the rest alone.
TEST_F(FlowTest, TheGameOverDisplayEndsInTheReset) {
    PlayState = PLAY_GAME_OVER;
    GameOverStamp = StartTick;
    for (int s = 0; s < 45; s++) {
        PlaceAlien(s, 100.0f + s, 100.0f);
        Aliens[s].bombActive = 1;
        Aliens[s].bombY = 10.0f;
    }
    Score = 4321;
    Lives = 0;
    WaveCount = 6;
    ShotsFired = 9;
    Kills = 3;
    NextExtraLife = 2;
    Protected = 1;
    PiercingShots = 1;
    DoubleShot = 1;
    SecondaryShot.active = 1;
    SecondaryShot.y = 5.0f;
    ShieldActive = 1;
    // Taken only 10 ms before the reset, so the protection cannot have run out by itself and the
    // reset must be what clears it. In the same way, the late lastStep values below keep the
    // explosion and the power-up from moving on before the check.
    ProtectStamp = StartTick + 3990;
    PrimaryShot.active = 1;
    PrimaryShot.y = 400.0f;
    Explosions[7].active = 1;
    Explosions[7].lastStep = StartTick + 3999;
    PowerUps[8].active = 1;
    PowerUps[8].y = 100.0f;
    PowerUps[8].lastStep = StartTick + 3999;
    // The march values differ from those of a fresh world, so the checks at the end can tell that
    // the reset left them alone.
    MarchDirection = 0;
    MarchSpeed = 1.5f;
    NeedWave = 0;
    // The tick is set outright, so the two steps fall exactly 3999 and 4000 ms after
    // GameOverStamp, on either side of the limit.
    VirtualSetTick(StartTick + 3999);
    GameStep();
    EXPECT_EQ(PlayState, PLAY_GAME_OVER);
    EXPECT_EQ(Score, 4321);
    VirtualSetTick(StartTick + 4000);
    GameStep();
    EXPECT_EQ(PlayState, PLAY_ATTRACT);
    EXPECT_EQ(AliveCount(), 0);
    for (const AlienSlot& alien : Aliens) EXPECT_EQ(alien.bombActive, 0);
    EXPECT_EQ(Score, 0);
    EXPECT_EQ(Lives, 3);
    EXPECT_EQ(WaveCount, 0);
    EXPECT_EQ(ShotsFired, 0);
    EXPECT_EQ(Kills, 0);
    EXPECT_EQ(NextExtraLife, 0);
    EXPECT_EQ(NeedWave, 1);
    EXPECT_EQ(Protected, 0);
    EXPECT_EQ(PiercingShots, 0);
    EXPECT_EQ(DoubleShot, 0);
    EXPECT_EQ(SecondaryShot.active, 0);
    EXPECT_EQ(ShieldActive, 1) << "a shield runs its timer out on the attract screen";
    EXPECT_EQ(PrimaryShot.active, 1) << "the primary shot is cleared by the next start";
    EXPECT_EQ(Explosions[7].active, 1);
    EXPECT_EQ(PowerUps[8].active, 1);
    EXPECT_EQ(MarchDirection, 0);
    EXPECT_FLOAT_EQ(MarchSpeed, 1.5f);
}

TEST_F(FlowTest, AButtonHeldAtTheEndOfTheGameOverStartsTheNextGameInThatPass) {
    PlayState = PLAY_GAME_OVER;
    GameOverStamp = StartTick;
    // The reset leaves the attract state with no aliens, and the held button is read later in the
    // same pass, so the flow goes from game over through attract to the first pause in one
    // GameStep.
    VirtualSetKey(VK_LBUTTON, 1);
    VirtualSetTick(StartTick + 4000);
    GameStep();
    EXPECT_EQ(PlayState, PLAY_GET_READY);
    EXPECT_EQ(WaveCount, 1);
}

TEST_F(FlowTest, AGameThatEndsKeepsItsFormationMarchingAndBombing) {
    PlayState = PLAY_RUNNING;
    WaveCount = 6;
    Pass(10);
    ASSERT_EQ(PlayState, PLAY_GET_READY);
    Pass(2000);
    ASSERT_EQ(PlayState, PLAY_RUNNING);
    Lives = 0;
    Aliens[0].y = 441.0f;
    ShipHalfX = 0.0f;
    Pass(10);
    ASSERT_EQ(PlayState, PLAY_GAME_OVER);
    float x = Aliens[20].x;
    int bombs = 0;
    // 399 passes of 10 ms come to 3990, just inside the display time. The pass after the loop
    // makes 4000 and brings the reset.
    for (int pass = 0; pass < 399; pass++) {
        Pass(10);
        // A bomb is added again for each pass it is in flight, so the sum is not a number of
        // drops. It only shows that some bomb fell.
        for (const AlienSlot& alien : Aliens) bombs += alien.bombActive;
    }
    EXPECT_EQ(PlayState, PLAY_GAME_OVER);
    EXPECT_NE(Aliens[20].x, x);
    EXPECT_GT(bombs, 0);
    EXPECT_EQ(Score, 0) << "nothing is hit and nothing scores";
    Pass(10);
    EXPECT_EQ(PlayState, PLAY_ATTRACT);
    EXPECT_EQ(AliveCount(), 0);
}

// A power-up still falling after the game is collected by the ship waiting at the centre of the
// attract screen, and its points and effect carry into the next game.
TEST_F(FlowTest, APowerUpCollectedOnTheAttractScreenCarriesIntoTheNextGame) {
    PlayState = PLAY_GAME_OVER;
    GameOverStamp = StartTick;
    Score = 2000;
    PowerUps[40].active = 1;
    PowerUps[40].kind = POWERUP_DOUBLE;
    PowerUps[40].x = 320.0f;
    PowerUps[40].y = 438.0f;
    PowerUps[40].lastStep = StartTick;
    // Keeps the ship at x 100 up to and including the reset pass, out of reach of the power-up at
    // 320.
    VirtualSetCursor(100, 240);
    VirtualSetTick(StartTick + 3990);
    GameStep();
    ASSERT_EQ(PowerUps[40].active, 1) << "out of reach of the ship at x 100";
    VirtualSetTick(StartTick + 4000);
    GameStep();
    ASSERT_EQ(PlayState, PLAY_ATTRACT);
    Pass(10);  // the first attract pass brings the ship to the centre
    EXPECT_EQ(PowerUps[40].active, 0);
    // The reset took the old 2000 points away, so these 100 come from the power-up alone.
    EXPECT_EQ(Score, 100);
    EXPECT_EQ(DoubleShot, 1);
    VirtualSetKey(VK_LBUTTON, 1);
    Pass(10);
    EXPECT_EQ(PlayState, PLAY_GET_READY);
    // Starting a game clears neither the score nor DoubleShot; the reset at the end of the game
    // over does that, and it ran before the power-up was collected.
    EXPECT_EQ(Score, 100);
    EXPECT_EQ(DoubleShot, 1);
}

// The wave limit ends the game in the pass that started the get-ready sound; the sound stops with it.
TEST_F(FlowTest, TheWaveLimitStopsTheGetReadySoundItStarted) {
    PlayState = PLAY_RUNNING;
    // Ten waves are done and no alien is alive, so this pass asks for an eleventh and ends the
    // game instead.
    WaveCount = 10;
    Pass(10);
    ASSERT_EQ(PlayState, PLAY_GAME_OVER);
    EXPECT_EQ(SoundsPlayed(SAMPLE_GETREADY), 1);
    EXPECT_EQ(GetReadySoundOn, 0);
    EXPECT_FALSE(FsoundChannelPlaying(LastChannelOf(SAMPLE_GETREADY)));
    VirtualSetKey(VK_LBUTTON, 1);
    // 4000 ms after the game over one pass does the reset, takes the held button as a start and
    // lays out the first wave, which is why the sound count is already 2.
    Pass(4000);
    EXPECT_EQ(PlayState, PLAY_GET_READY);
    EXPECT_EQ(SoundsPlayed(SAMPLE_GETREADY), 2) << "the next game's pause has its own sound";
    EXPECT_TRUE(FsoundChannelPlaying(GetReadyChannel));
}

// While paused no transition happens, but the pause counts towards the 2000 and 4000 ms.
TEST_F(FlowTest, PausedTheFlowStandsStillButTimeCounts) {
    VirtualSetKey(VK_LBUTTON, 1);
    Pass(10);
    VirtualSetKey(VK_LBUTTON, 0);
    ASSERT_EQ(PlayState, PLAY_GET_READY);
    VirtualSetKey(VK_PAUSE, 1);
    Pass(100);
    // The key is up before the long pass, so that pass sees no press and the game stays paused.
    VirtualSetKey(VK_PAUSE, 0);
    ASSERT_EQ(Paused, 1);
    // 5000 ms is well past the 2000 of the pause, yet the state must not change while Paused is
    // set. The stamp is not moved forward, so the next running pass finds the time already used
    // up.
    Pass(5000);
    EXPECT_EQ(PlayState, PLAY_GET_READY);
    VirtualSetKey(VK_PAUSE, 1);
    Pass(10);
    VirtualSetKey(VK_PAUSE, 0);
    EXPECT_EQ(Paused, 0);
    EXPECT_EQ(PlayState, PLAY_RUNNING) << "the pause ends on the first pass after it";
}

}  // namespace
