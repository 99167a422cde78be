// Power-ups: the roll, the fall, shots changing the kind, collection and the protection timers.
#include <gtest/gtest.h>

#include "audio/fsound_record.h"
#include "audio/sound.h"
#include "base/keys.h"
#include "base/os.h"
#include "game/combat.h"
#include "game/powerups.h"
#include "game/world.h"
#include "platform/os_virtual.h"
#include "tests/game/world_reset.h"

namespace {

// Sets up small scenes in the shared world, moves the virtual clock, runs single steps and reads
// the result back from the same globals. PowerUpStep does the fall, the shots and the collection,
// ProtectionStep the timers, and RollPowerUp makes new power-ups. Where both steps are used,
// PowerUpStep goes first, so that ProtectionStep sees the effect just collected. Tests that loop
// over cases call ResetTestWorld themselves, as SetUp runs once for a whole test, and set
// ShipHalfX again when the ship takes part.
class PowerUpsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetTestWorld();
        PlayState = PLAY_RUNNING;
        ShipHalfX = 150.0f;  // the ship's centre at (300, 460)
    }
};

// Stamps the fall timer with the current tick, so a power-up placed after the clock was advanced
// does not fall in the next PowerUpStep; to see it fall, advance the clock afterwards.
void PlacePowerUp(int slot, int kind, float x, float y) {
    PowerUps[slot] = PowerUpSlot{};
    PowerUps[slot].active = 1;
    PowerUps[slot].kind = kind;
    PowerUps[slot].x = x;
    PowerUps[slot].y = y;
    PowerUps[slot].lastStep = OsGetTickCount();
}

// Leaves changedPowerUp as it is, so a shot that already changed something has to go through
// EndShot before it can stand for a new one.
void Fly(PlayerShot* shot, float x, float y) {
    shot->active = 1;
    shot->x = x;
    shot->y = y;
}

// RandomInt(1, 50) draws 1..49: each kind comes once in 49 kills.
TEST_F(PowerUpsTest, EachKindFallsFromOneKillInFortyNine) {
    Aliens[12].x = 222.0f;
    Aliens[12].y = 111.0f;
    int kinds[4] = {};
    const int kills = 49000;
    for (int kill = 0; kill < kills; kill++) {
        // A roll that gives nothing leaves the slot as it was, so the flag is cleared first to
        // show what this roll did.
        PowerUps[12].active = 0;
        RollPowerUp(12);
        if (!PowerUps[12].active) continue;
        ASSERT_GE(PowerUps[12].kind, POWERUP_DOUBLE);
        ASSERT_LE(PowerUps[12].kind, POWERUP_SHIELD);
        kinds[PowerUps[12].kind]++;
    }
    for (int kind = POWERUP_DOUBLE; kind <= POWERUP_SHIELD; kind++) {
        // 49000 / 49 = 1000 of each kind are expected. The standard deviation is about 31, so 160
        // is some five of them and chance alone hardly fails the test.
        EXPECT_NEAR(kinds[kind], 1000, 160) << "kind " << kind;
    }
}

TEST_F(PowerUpsTest, ARollReplacesThePowerUpTheSlotStillCarried) {
    int rolls = 0;
    PlacePowerUp(12, POWERUP_PIERCE, 5.0f, 5.0f);
    PowerUps[12].frame = 7.0f;
    Aliens[12].x = 222.0f;
    Aliens[12].y = 111.0f;
    VirtualAdvance(9);
    // x stays at 5 until a roll succeeds. Three draws in 49 do, so 2000 rolls without one are
    // practically impossible while rolling works.
    while (PowerUps[12].x == 5.0f && rolls < 2000) {
        RollPowerUp(12);
        rolls++;
    }
    ASSERT_LT(rolls, 2000);
    EXPECT_EQ(PowerUps[12].active, 1);
    EXPECT_FLOAT_EQ(PowerUps[12].y, 111.0f);
    EXPECT_FLOAT_EQ(PowerUps[12].frame, 0.0f);
    EXPECT_EQ(PowerUps[12].lastStep, StartTick + 9);
}

TEST_F(PowerUpsTest, APowerUpFallsAndTurnsItsSixteenCells) {
    PlacePowerUp(0, POWERUP_DOUBLE, 100.0f, 100.0f);
    PowerUps[0].frame = 14.0f;
    VirtualAdvance(40);
    PowerUpStep();
    EXPECT_FLOAT_EQ(PowerUps[0].y, 100.0f) << "40 ms is not yet more than 40";
    VirtualAdvance(1);
    PowerUpStep();
    EXPECT_FLOAT_EQ(PowerUps[0].y, 102.0f);
    EXPECT_FLOAT_EQ(PowerUps[0].frame, 15.0f);
    VirtualAdvance(41);
    PowerUpStep();
    EXPECT_FLOAT_EQ(PowerUps[0].frame, 0.0f);
}

// A fall step that takes a power-up to y >= V ends it; one at V - 1 can still be collected.
TEST_F(PowerUpsTest, APowerUpEndsAtTheBottomEdge) {
    // A step falls 2 pixels: 478 becomes 480, the bottom edge, and 477 becomes 479, which is 19
    // from the ship's centre and in reach. Slot 0 is 200 pixels to the side, so the 100 points
    // come from slot 1 alone.
    PlacePowerUp(0, POWERUP_DOUBLE, 100.0f, 478.0f);
    PlacePowerUp(1, POWERUP_PIERCE, 300.0f, 477.0f);
    VirtualAdvance(41);
    PowerUpStep();
    EXPECT_EQ(PowerUps[0].active, 0);
    EXPECT_FLOAT_EQ(PowerUps[0].frame, 1.0f) << "the rest of the step is still done";
    EXPECT_EQ(PowerUps[1].active, 0) << "collected at 479";
    EXPECT_EQ(Score, 100);
    EXPECT_EQ(PiercingShots, 1);
}

TEST_F(PowerUpsTest, AShotTurnsAPowerUpToTheNextKind) {
    struct Case {
        int kind, next;
    };
    for (const Case& c : {Case{1, 2}, Case{2, 3}, Case{3, 1}}) {
        for (int secondary = 0; secondary <= 1; secondary++) {
            ResetTestWorld();
            DoubleShot = 1;
            PlacePowerUp(30, c.kind, 200.0f, 200.0f);
            PlayerShot* shot = secondary ? &SecondaryShot : &PrimaryShot;
            // Distance is the sum of both offsets: 10 across and 16 down make 26, which is still
            // in reach, while the next test shows that 27 is not.
            Fly(shot, 210.0f, 216.0f);
            PowerUpStep();
            EXPECT_EQ(PowerUps[30].kind, c.next) << "kind " << c.kind;
            EXPECT_EQ(PowerUps[30].active, 1);
            EXPECT_FLOAT_EQ(PowerUps[30].x, 200.0f);
            EXPECT_EQ(SoundsPlayed(SAMPLE_BONUS1), 1);
            EXPECT_EQ(shot->active, secondary ? 0 : 1) << "the primary shot flies on";
        }
    }
}

TEST_F(PowerUpsTest, OutOfReachAShotChangesNothing) {
    PlacePowerUp(30, POWERUP_DOUBLE, 200.0f, 200.0f);
    Fly(&PrimaryShot, 215.0f, 212.0f);  // 27 along the diamond
    PowerUpStep();
    EXPECT_EQ(PowerUps[30].kind, POWERUP_DOUBLE);
    EXPECT_EQ(PrimaryShot.changedPowerUp, 0);
}

// One primary shot changes every power-up in reach in one pass, and none in later passes.
TEST_F(PowerUpsTest, ThePrimaryShotChangesPowerUpsInOnePassOnly) {
    PlacePowerUp(10, POWERUP_DOUBLE, 200.0f, 200.0f);
    PlacePowerUp(11, POWERUP_PIERCE, 210.0f, 205.0f);
    PlacePowerUp(12, POWERUP_SHIELD, 200.0f, 150.0f);
    // The distances from the shot are 5, 10 and 55, so slots 10 and 11 change and slot 12 does
    // not. Moving the shot to y 150 later brings slot 12 within 5, where only the mark of the
    // earlier change holds it back.
    Fly(&PrimaryShot, 205.0f, 200.0f);
    PowerUpStep();
    EXPECT_EQ(PowerUps[10].kind, POWERUP_PIERCE);
    EXPECT_EQ(PowerUps[11].kind, POWERUP_SHIELD);
    EXPECT_EQ(PowerUps[12].kind, POWERUP_SHIELD);
    PrimaryShot.y = 150.0f;
    PowerUpStep();
    EXPECT_EQ(PowerUps[12].kind, POWERUP_SHIELD) << "the same shot changes nothing later";
    EXPECT_EQ(SoundsPlayed(SAMPLE_BONUS1), 2);
    EndShot(&PrimaryShot);
    Fly(&PrimaryShot, 200.0f, 150.0f);
    PowerUpStep();
    EXPECT_EQ(PowerUps[12].kind, POWERUP_DOUBLE) << "a new shot changes again";
}

TEST_F(PowerUpsTest, TheSecondaryShotEndsButChangesEveryPowerUpInReach) {
    DoubleShot = 1;
    PlacePowerUp(10, POWERUP_DOUBLE, 200.0f, 200.0f);
    PlacePowerUp(11, POWERUP_DOUBLE, 200.0f, 210.0f);
    // Both power-ups are 5 away. The shot ends at a hit, yet both must change, so the pass may not
    // stop looking once the shot is inactive.
    Fly(&SecondaryShot, 200.0f, 205.0f);
    PowerUpStep();
    EXPECT_EQ(SecondaryShot.active, 0);
    EXPECT_EQ(PowerUps[10].kind, POWERUP_PIERCE);
    EXPECT_EQ(PowerUps[11].kind, POWERUP_PIERCE);
}

// Collecting one kind switches the other two effects off.
TEST_F(PowerUpsTest, CollectingAPowerUpGivesItsEffectAlone) {
    struct Case {
        int kind, doubleShot, piercing, shield, protectedAfter, secondaryFlies;
    };
    // Protected stays 1 in each row because collecting does not clear it and ProtectionStep is not
    // run here. The secondary shot in flight survives only in the row that keeps DoubleShot, since
    // it may not fly without it.
    const Case cases[] = {
        {POWERUP_DOUBLE, 1, 0, 0, 1, 1},
        {POWERUP_PIERCE, 0, 1, 0, 1, 0},
        {POWERUP_SHIELD, 0, 0, 1, 1, 0},
    };
    for (const Case& c : cases) {
        ResetTestWorld();
        ShipHalfX = 150.0f;
        DoubleShot = 1;
        PiercingShots = 1;
        ShieldActive = 1;
        Protected = 1;
        ProtectStamp = StartTick;
        Fly(&SecondaryShot, 100.0f, 20.0f);
        Score = 30;
        VirtualAdvance(500);
        PlacePowerUp(44, c.kind, 280.0f, 454.0f);  // 26 pixels from the ship's centre
        PowerUpStep();
        EXPECT_EQ(PowerUps[44].active, 0) << "kind " << c.kind;
        EXPECT_EQ(Score, 130);
        EXPECT_EQ(SoundsPlayed(SAMPLE_BONUS1), 1);
        EXPECT_EQ(DoubleShot, c.doubleShot) << "kind " << c.kind;
        EXPECT_EQ(PiercingShots, c.piercing) << "kind " << c.kind;
        EXPECT_EQ(ShieldActive, c.shield) << "kind " << c.kind;
        EXPECT_EQ(Protected, c.protectedAfter) << "kind " << c.kind;
        EXPECT_EQ(SecondaryShot.active, c.secondaryFlies) << "kind " << c.kind;
        // Only a shield restarts the timer; the other kinds leave the old stamp.
        EXPECT_EQ(ProtectStamp, c.kind == POWERUP_SHIELD ? StartTick + 500 : StartTick);
    }
}

TEST_F(PowerUpsTest, APowerUpIsCollectedFromAboveAndBelowTheShip) {
    // The first two are 26 from the centre (300, 460), as 0 + 26 and 10 + 16; the third is 27
    // away, one too far.
    PlacePowerUp(1, POWERUP_DOUBLE, 300.0f, 434.0f);
    PlacePowerUp(2, POWERUP_DOUBLE, 290.0f, 476.0f);
    PlacePowerUp(3, POWERUP_DOUBLE, 300.0f, 433.0f);
    PowerUpStep();
    EXPECT_EQ(PowerUps[1].active, 0);
    EXPECT_EQ(PowerUps[2].active, 0);
    EXPECT_EQ(PowerUps[3].active, 1);
    EXPECT_EQ(Score, 200);
}

// The protection after a lost life lasts 1000 ms.
TEST_F(PowerUpsTest, TheProtectionAfterAHitEndsAfterOneSecond) {
    LoseLife();
    VirtualAdvance(999);
    ProtectionStep();
    EXPECT_EQ(Protected, 1);
    VirtualAdvance(1);
    ProtectionStep();
    EXPECT_EQ(Protected, 0);
}

// A shield cancelled by a second-shot power-up protects until 1000 ms after it began.
TEST_F(PowerUpsTest, ACancelledShieldProtectsForItsFirstSecondOnly) {
    struct Case {
        uint32_t collectedAt;
        uint32_t protectedUntil;
    };
    // The timer still counts from the shield's start. Cancelled at 500 ms, it has 500 ms left; at
    // 5000 ms the first second is long over, so the protection ends in the same tick and the loop
    // below never runs.
    for (const Case& c : {Case{500, 1000}, Case{5000, 5000}}) {
        ResetTestWorld();
        ShipHalfX = 150.0f;
        PlacePowerUp(1, POWERUP_SHIELD, 300.0f, 460.0f);
        PowerUpStep();
        ProtectionStep();
        ASSERT_EQ(ShieldActive, 1);
        VirtualAdvance(c.collectedAt);
        PlacePowerUp(2, POWERUP_DOUBLE, 300.0f, 460.0f);
        PowerUpStep();
        ProtectionStep();
        uint32_t elapsed = c.collectedAt;
        while (Protected && elapsed < 20000) {
            VirtualAdvance(1);
            elapsed++;
            ProtectionStep();
        }
        EXPECT_EQ(elapsed, c.protectedUntil) << "collected at " << c.collectedAt;
    }
}

class ShieldTest : public PowerUpsTest {
protected:
    void CollectShield() {
        PlacePowerUp(1, POWERUP_SHIELD, 300.0f, 460.0f);
        PowerUpStep();
        ProtectionStep();
    }
    // Jumps straight to the tick with no steps between, so the timers must work from elapsed time
    // and not from a count of passes.
    void RunTo(uint32_t tick) {
        VirtualSetTick(tick);
        ProtectionStep();
    }
};

TEST_F(ShieldTest, TheShieldWarnsFromSevenSecondsAndEndsAtTen) {
    CollectShield();
    RunTo(StartTick + 6999);
    EXPECT_EQ(WarningSoundOn, 0);
    RunTo(StartTick + 7000);
    EXPECT_EQ(WarningSoundOn, 1);
    EXPECT_EQ(SoundsPlayed(SAMPLE_WARNING), 1);
    EXPECT_TRUE(FsoundChannelPlaying(WarningChannel));
    RunTo(StartTick + 9999);
    EXPECT_EQ(SoundsPlayed(SAMPLE_WARNING), 1) << "the warning starts once";
    EXPECT_EQ(Protected, 1);
    int channel = WarningChannel;
    RunTo(StartTick + 10000);
    EXPECT_EQ(Protected, 0);
    EXPECT_EQ(ShieldActive, 0);
    EXPECT_EQ(WarningSoundOn, 0);
    EXPECT_FALSE(FsoundChannelPlaying(channel));
}

// A shield collected while the warning plays runs a fresh 10000 ms with the warning looping on.
TEST_F(ShieldTest, ARenewedShieldKeepsTheWarningUntilItEnds) {
    CollectShield();
    RunTo(StartTick + 8000);
    ASSERT_EQ(WarningSoundOn, 1);
    int channel = WarningChannel;
    CollectShield();
    EXPECT_EQ(ProtectStamp, StartTick + 8000);
    // The renewed timer runs from 8000, so 17999 is 9999 ms into it and 18000 ends it. The count
    // of one warning covers the whole test: being past 7000 ms again starts no second one.
    RunTo(StartTick + 17999);
    EXPECT_EQ(Protected, 1);
    EXPECT_EQ(WarningSoundOn, 1);
    EXPECT_TRUE(FsoundChannelPlaying(channel));
    EXPECT_EQ(SoundsPlayed(SAMPLE_WARNING), 1);
    EXPECT_EQ(Score, 200) << "the same kind scores again";
    RunTo(StartTick + 18000);
    EXPECT_EQ(Protected, 0);
    EXPECT_FALSE(FsoundChannelPlaying(channel));
}

// A shield cancelled after its warning began stops the warning when its protection ends.
TEST_F(ShieldTest, ACancelledShieldStopsItsWarning) {
    CollectShield();
    RunTo(StartTick + 7500);
    int channel = WarningChannel;
    // The shield is 7500 ms old here: past 7000, so the warning is playing, and past 1000, so
    // cancelling it leaves no protection and the next ProtectionStep ends both.
    PlacePowerUp(2, POWERUP_PIERCE, 300.0f, 460.0f);
    PowerUpStep();
    ProtectionStep();
    EXPECT_EQ(Protected, 0);
    EXPECT_EQ(WarningSoundOn, 0);
    EXPECT_FALSE(FsoundChannelPlaying(channel));
}

}  // namespace
