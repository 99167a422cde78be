// Shots, bombs, collisions and scoring.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "app/gamestep.h"
#include "audio/sound.h"
#include "base/keys.h"
#include "base/os.h"
#include "game/combat.h"
#include "game/flow.h"
#include "game/powerups.h"
#include "game/waves.h"
#include "game/world.h"
#include "platform/os_virtual.h"
#include "tests/game/world_reset.h"

namespace {

// Checks the combat rules by setting the world's globals directly, moving the virtual clock and
// calling one combat function at a time. Shots, aliens, bombs and explosions are read back from
// the shared globals, and sounds are counted by sample. The step timers start on the first call
// that uses them, so many tests make one call before they advance the clock. Tests that loop over
// cases reset the world for each case, because a hit or a lost life would change the outcome of
// the next.
const float ShipY = 460.0f;  // the ship's centre at a height of 480

// The fixture starts in a running game with no wave due. A test that calls ResetTestWorld again
// loses these settings and has to set PlayState, and ShipHalfX where the ship matters, once more.
// ShipHalfX holds half the centre's x, so 150 puts the ship at 300.
class CombatTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetTestWorld();
        PlayState = PLAY_RUNNING;
        NeedWave = 0;
        ShipHalfX = 150.0f;  // the ship's centre at x 300
    }
};

// Only the flight state is set. Other fields, such as changedPowerUp, keep what they had, so a
// test that needs them sets them itself.
void Fly(PlayerShot* shot, float x, float y) {
    shot->active = 1;
    shot->x = x;
    shot->y = y;
}

// Adding the flags gives a count only while alive is 0 or 1; BombCount relies on the same rule for
// bombActive.
int AliveCount() {
    int alive = 0;
    for (const AlienSlot& alien : Aliens) alive += alien.alive;
    return alive;
}

int BombCount() {
    int bombs = 0;
    for (const AlienSlot& alien : Aliens) bombs += alien.bombActive;
    return bombs;
}

TEST_F(CombatTest, AHeldButtonFiresEachShotWhenItIsFree) {
    VirtualSetKey(VK_LBUTTON, 1);
    FireShots();
    EXPECT_EQ(PrimaryShot.active, 1);
    EXPECT_FLOAT_EQ(PrimaryShot.x, 300.0f);
    EXPECT_FLOAT_EQ(PrimaryShot.y, ShipY);
    EXPECT_EQ(SecondaryShot.active, 0) << "no second shot without the power-up";
    FireShots();
    EXPECT_EQ(ShotsFired, 1) << "a flying shot is not fired again";
    EndShot(&PrimaryShot);
    FireShots();
    EXPECT_EQ(ShotsFired, 2) << "a held button fires again as soon as the shot is free";
    EXPECT_EQ(SoundsPlayed(SAMPLE_LASER), 2);
}

TEST_F(CombatTest, WithTheSecondShotBothShotsLeaveTogether) {
    DoubleShot = 1;
    FireShots();
    EXPECT_EQ(ShotsFired, 0) << "nothing fires while the button is up";
    VirtualSetKey(VK_LBUTTON, 1);
    FireShots();
    EXPECT_EQ(PrimaryShot.active, 1);
    EXPECT_EQ(SecondaryShot.active, 1);
    EXPECT_FLOAT_EQ(SecondaryShot.x, 300.0f);
    EXPECT_FLOAT_EQ(SecondaryShot.y, ShipY);
    EXPECT_EQ(ShotsFired, 2);
    EXPECT_EQ(SoundsPlayed(SAMPLE_LASER), 2);
}

// The primary shot climbs V/40 and the secondary V/80 per 12.5 ms step, one step per pass at most.
TEST_F(CombatTest, ShotsClimbOneStepPerTimerPeriod) {
    DoubleShot = 1;
    Fly(&PrimaryShot, 300.0f, 400.0f);
    Fly(&SecondaryShot, 300.0f, 400.0f);
    MoveShots();  // the timers start on first use: no step yet
    EXPECT_FLOAT_EQ(PrimaryShot.y, 400.0f);
    struct Case {
        uint32_t advance;
        float primary, secondary;
    };
    // At a height of 480 the steps are 12 and 6. 12 ms is too short, and 1 ms more makes 13, so
    // 400 becomes 388 and 394. The period then restarts: another 12 ms gives nothing, 13 more
    // gives a step, and 100 ms still gives one step, not eight.
    const Case cases[] = {{12, 400.0f, 400.0f}, {1, 388.0f, 394.0f}, {12, 388.0f, 394.0f},
                          {13, 376.0f, 388.0f}, {100, 364.0f, 382.0f}};
    for (const Case& c : cases) {
        VirtualAdvance(c.advance);
        MoveShots();
        EXPECT_FLOAT_EQ(PrimaryShot.y, c.primary) << "after " << c.advance << " ms";
        EXPECT_FLOAT_EQ(SecondaryShot.y, c.secondary) << "after " << c.advance << " ms";
    }
}

// The travel stamp is retaken only when a shot steps, so a shot fired after a while steps at once.
TEST_F(CombatTest, AFreshShotTakesItsFirstStepInThePassItIsFired) {
    Fly(&PrimaryShot, 300.0f, 5.0f);
    MoveShots();
    VirtualAdvance(13);
    MoveShots();
    ASSERT_EQ(PrimaryShot.active, 0);
    VirtualAdvance(500);
    // No shot is flying here, so this call must leave the travel stamp alone. If it took a new
    // one, only 3 ms would have gone by at the GameStep below and the fired shot would still be at
    // 460, not 448.
    MoveShots();
    VirtualAdvance(3);
    VirtualSetKey(VK_LBUTTON, 1);
    GameStep();
    EXPECT_EQ(PrimaryShot.active, 1);
    EXPECT_FLOAT_EQ(PrimaryShot.y, ShipY - 12.0f);
}

TEST_F(CombatTest, AShotEndsAtTheTopOfTheView) {
    // One step of 12 brings the shot to exactly 0, which already counts as the top. Ending there
    // also clears changedPowerUp, so the mark does not pass to the next shot.
    Fly(&PrimaryShot, 300.0f, 12.0f);
    PrimaryShot.changedPowerUp = 1;
    MoveShots();
    VirtualAdvance(13);
    MoveShots();
    EXPECT_EQ(PrimaryShot.active, 0);
    EXPECT_EQ(PrimaryShot.changedPowerUp, 0);
}

// The primary shot reaches a circle of AlienHalfWidth (16.842106), the secondary a diamond.
TEST_F(CombatTest, ThePrimaryShotReachesACircleTheSecondaryADiamond) {
    struct Case {
        float dx, dy;
        int primaryHits, secondaryHits;
    };
    // The circle compares the straight distance with 16.842106, the diamond the sum of the two
    // offsets. At 12 and 6 the distance is 13.4 but the sum is 18, so only the primary shot hits.
    const Case cases[] = {
        {12.0f, 6.0f, 1, 0},      // 13.4 across the circle, 18 along the diamond
        {16.84f, 0.0f, 1, 1},     // on the axis both reach the same distance
        {0.0f, -16.9f, 0, 0},     // just beyond either
        {8.0f, 8.0f, 1, 1},       // 11.3 and 16
        {-10.0f, 10.0f, 1, 0},    // 14.1 and 20
    };
    for (const Case& c : cases) {
        for (int secondary = 0; secondary <= 1; secondary++) {
            ResetTestWorld();
            PlayState = PLAY_RUNNING;
            PlaceAlien(20, 200.0f, 150.0f);
            // Set for both shots, since the secondary one hits nothing without it and the primary
            // one is not affected.
            DoubleShot = 1;
            PlayerShot* shot = secondary ? &SecondaryShot : &PrimaryShot;
            Fly(shot, 200.0f + c.dx, 150.0f + c.dy);
            ShotHits();
            int hit = Aliens[20].alive == 0;
            EXPECT_EQ(hit, secondary ? c.secondaryHits : c.primaryHits)
                << (secondary ? "secondary" : "primary") << " shot at " << c.dx << ", " << c.dy;
            EXPECT_EQ(shot->active, hit ? 0 : 1);
        }
    }
}

TEST_F(CombatTest, TheSecondaryShotHitsNothingWithoutTheSecondShotPowerUp) {
    PlaceAlien(20, 200.0f, 150.0f);
    // The shot lies exactly on the alien, so only the missing DoubleShot can explain the miss.
    Fly(&SecondaryShot, 200.0f, 150.0f);
    ShotHits();
    EXPECT_EQ(Aliens[20].alive, 1);
}

// The scan goes on with the shot's position after a hit, so a shot between two rows kills both.
TEST_F(CombatTest, AShotBetweenTwoRowsDestroysBoth) {
    PlaceAlien(5, 200.0f, 100.0f);
    PlaceAlien(20, 200.0f, 126.67f);
    PlaceAlien(21, 235.0f, 126.67f);
    // The shot is 3 across and 13.33 down from slot 5, a distance of 13.7, and as far below slot
    // 20. Slot 21 is 32 across and out of reach. The first hit frees the shot, yet the scan must
    // go on to find the second.
    Fly(&PrimaryShot, 203.0f, 113.33f);
    ShotHits();
    EXPECT_EQ(Aliens[5].alive, 0);
    EXPECT_EQ(Aliens[20].alive, 0);
    EXPECT_EQ(Aliens[21].alive, 1);
    EXPECT_EQ(PrimaryShot.active, 0);
    EXPECT_EQ(Kills, 2);
    EXPECT_EQ(Score, 20);
}

TEST_F(CombatTest, APiercingShotDestroysAColumnAndEndsOnlyAtTheTop) {
    PiercingShots = 1;
    for (int row = 0; row < ALIEN_ROWS; row++) {
        PlaceAlien(row * ALIEN_COLUMNS + 4, 300.0f, 60.0f + row * 30.0f);
    }
    PlaceAlien(9, 340.0f, 60.0f);
    VirtualSetKey(VK_LBUTTON, 1);
    FireShots();
    VirtualSetKey(VK_LBUTTON, 0);
    // Without this call the first pass of the loop would only start the timer, and the count would
    // come to 40.
    MoveShots();  // the travel timer starts
    int passes = 0;
    // From 460, 38 steps of 12 leave the shot at 4 and the 39th takes it past the top. The hits on
    // the way do not clear active, because PiercingShots is set. Slot 9 is 40 pixels to the side,
    // beyond the reach of 16.84. The limit of 100 stops the loop if the shot does not end.
    while (PrimaryShot.active && passes < 100) {
        VirtualAdvance(13);
        MoveShots();
        if (PrimaryShot.active) ShotHits();
        passes++;
    }
    EXPECT_EQ(passes, 39) << "460 pixels at 12 per step";
    EXPECT_EQ(Kills, 6);
    EXPECT_EQ(ShotsFired, 1);
    EXPECT_EQ(AliveCount(), 1);
    EXPECT_EQ(Aliens[9].alive, 1);
}

TEST_F(CombatTest, DestroyingAnAlienScoresByKindAndSpeedsTheMarchUp) {
    struct Case {
        int kind, points;
    };
    for (const Case& c : {Case{1, 10}, Case{2, 20}, Case{3, 50}}) {
        ResetTestWorld();
        PlayState = PLAY_RUNNING;
        MarchSpeed = 0.41830066f;
        PlaceAlien(37, 250.0f, 180.0f, c.kind);
        PlaceBomb(37, 250.0f, 300.0f);
        // The 5 ms set the time of the kill apart from StartTick, so the check on lastStep shows
        // that the explosion's timer begins at the kill. The explosion uses the alien's slot
        // number.
        VirtualAdvance(5);
        DestroyAlien(37);
        EXPECT_EQ(Score, c.points) << "kind " << c.kind;
        EXPECT_EQ(Kills, 1);
        EXPECT_FLOAT_EQ(MarchSpeed, 0.41830066f + 0.02352941f);
        EXPECT_EQ(SoundsPlayed(SAMPLE_DIE), 1);
        EXPECT_EQ(Explosions[37].active, 1);
        EXPECT_FLOAT_EQ(Explosions[37].x, 250.0f);
        EXPECT_FLOAT_EQ(Explosions[37].y, 180.0f);
        EXPECT_EQ(Explosions[37].frame, 0);
        EXPECT_EQ(Explosions[37].lastStep, StartTick + 5);
        EXPECT_EQ(Aliens[37].bombActive, 1) << "the alien's bomb falls on";
    }
}

// Each alien without a bomb in flight draws 1..99 once a second on MEDIUM and drops when
// WaveCount x 0.5 reaches the number: floor(n/2) in 99.
TEST_F(CombatTest, BombOddsFollowTheWaveAndTheDifficulty) {
    struct Case {
        int difficulty, wave;
        double chance;
    };
    // Half the wave number is compared with a whole number from 1 up. Wave 1 gives 0.5 and reaches
    // none, while wave 3 gives 1.5 and reaches only 1, the same as wave 2. The difficulty sets the
    // width of the draw: 149, 99 or 49 numbers.
    const Case cases[] = {
        {2, 1, 0.0},       {2, 2, 1.0 / 99}, {2, 3, 1.0 / 99}, {2, 10, 5.0 / 99},
        {1, 4, 2.0 / 149}, {3, 3, 1.0 / 49}, {3, 10, 5.0 / 49},
    };
    const int rolls = 200;
    for (const Case& c : cases) {
        ResetTestWorld();
        PlayState = PLAY_RUNNING;
        Difficulty = c.difficulty;
        WaveCount = c.wave;
        for (int s = 0; s < ALIEN_SLOTS; s++) PlaceAlien(s, 100.0f + s, 100.0f);
        BombStep();  // the drop timer starts
        int drops = 0;
        for (int roll = 0; roll < rolls; roll++) {
            VirtualAdvance(1000);
            BombStep();
            drops += BombCount();
            // A slot with a bomb in flight does not draw, so the bombs are removed to let every
            // alien take part in the next roll.
            for (AlienSlot& alien : Aliens) alien.bombActive = 0;
        }
        double expected = c.chance * rolls * ALIEN_SLOTS;
        // For rare drops the variance is close to the expected count, so this allows about five
        // standard deviations. The added 1 keeps the margin above zero when no drop is expected,
        // and the exact check below covers that case.
        double spread = 5.0 * std::sqrt(expected + 1.0);
        EXPECT_NEAR(drops, expected, spread) << "difficulty " << c.difficulty << " wave " << c.wave;
        if (c.chance == 0.0) {
            EXPECT_EQ(drops, 0);
        }
    }
}

TEST_F(CombatTest, ADroppedBombStartsAtItsAlienWithTheGunSound) {
    // Half of 200 is 100, above 99, the highest number that can be drawn.
    WaveCount = 200;  // every roll drops
    PlaceAlien(12, 321.0f, 123.0f);
    BombStep();  // the drop timer starts on first use
    EXPECT_EQ(BombCount(), 0);
    VirtualAdvance(1000);
    BombStep();
    EXPECT_EQ(Aliens[12].bombActive, 1);
    EXPECT_FLOAT_EQ(Aliens[12].bombX, 321.0f);
    EXPECT_FLOAT_EQ(Aliens[12].bombY, 123.0f + 2.0f) << "and falls V/240 in the same pass";
    EXPECT_EQ(SoundsPlayed(SAMPLE_GUN), 1);
}

// The drops come from the one fixed sequence: alien by alien in slot order, each draws its number.
TEST_F(CombatTest, BombDropsFollowTheFixedSequenceAlienByAlien) {
    struct Case {
        int difficulty, wave, limit;
    };
    for (const Case& c : {Case{2, 2, 100}, Case{2, 9, 100}, Case{1, 10, 150}, Case{3, 6, 50}}) {
        ResetTestWorld();
        PlayState = PLAY_RUNNING;
        Difficulty = c.difficulty;
        WaveCount = c.wave;
        for (int s = 0; s < ALIEN_SLOTS; s++) PlaceAlien(s, 100.0f + s, 100.0f);
        // Starts the drop timer without drawing, so the first recorded roll uses the first number
        // of the sequence.
        BombStep();
        uint8_t dropped[20][ALIEN_SLOTS];
        for (auto& roll : dropped) {
            VirtualAdvance(1000);
            BombStep();
            for (int s = 0; s < ALIEN_SLOTS; s++) {
                roll[s] = Aliens[s].bombActive;
                Aliens[s].bombActive = 0;
            }
        }
        // Replays the sequence from its start in the order the aliens drew. The two runs line up
        // only if each slot drew exactly once per roll and nothing else drew in between, which is
        // why the bombs are cleared after each roll.
        RandomRestart();
        for (auto& roll : dropped) {
            for (int s = 0; s < ALIEN_SLOTS; s++) {
                int drawn = RandomInt(1, c.limit);
                // Integer division is enough here because the drawn number is whole: wave 9 gives
                // 4.5, which reaches the same numbers as 4.
                ASSERT_EQ(roll[s], c.wave / 2 >= drawn ? 1 : 0)
                    << "difficulty " << c.difficulty << " wave " << c.wave << " slot " << s;
            }
        }
    }
}

// RandomInt(a, b) is a + r mod (b - a), r the next number of the sequence: b itself never comes, and
// (1, 2) always gives 1. The sequence's numbers are read as RandomInt(0, INT_MAX), which is r itself
// for every r but INT_MAX.
TEST(RandomIntTest, IsAPlusTheNextNumberModuloTheWidth) {
    const int draws = 500;
    std::vector<int> numbers(draws);
    RandomRestart();
    for (int& r : numbers) r = RandomInt(0, INT_MAX);
    const int ranges[][2] = {{1, 2}, {1, 50}, {1, 100}, {1, 150}, {0, 7}, {-3, 4}};
    for (const auto& range : ranges) {
        const int a = range[0], b = range[1];
        SCOPED_TRACE(std::to_string(a) + ", " + std::to_string(b));
        // Each range starts the sequence again, so draw i uses the number stored at index i. For
        // the range -3 to 4 the width is 7, and a number of 9 would give -3 + 2 = -1.
        RandomRestart();
        int highest = a;
        for (int i = 0; i < draws; i++) {
            const int drawn = RandomInt(a, b);
            ASSERT_EQ(drawn, a + numbers[static_cast<size_t>(i)] % (b - a)) << "draw " << i;
            highest = std::max(highest, drawn);
        }
        // The sequence is fixed, so whether 500 draws reach the highest value does not vary from
        // run to run.
        EXPECT_EQ(highest, b - 1) << "b - 1 is reached, b is not";
    }
}

// Aliens that cannot drop (dead, or with a bomb in flight) draw no number.
TEST_F(CombatTest, OnlyAliensThatCanDropDrawANumber) {
    WaveCount = 4;
    for (int s = 0; s < ALIEN_SLOTS; s++) {
        PlaceAlien(s, 100.0f, 100.0f);
        PlaceBomb(s, 100.0f, 10.0f);
    }
    // Slot 3 is left as the only one able to drop: slot 4 is dead and has no bomb, and the rest
    // have bombs in flight.
    PlaceAlien(3, 100.0f, 100.0f);
    Aliens[3].bombActive = 0;
    Aliens[4].alive = 0;
    Aliens[4].bombActive = 0;
    BombStep();
    VirtualAdvance(1000);
    BombStep();
    // Takes the number after those BombStep used. After the restart one draw is skipped, and the
    // next must match; with no draw or with two, the sequences would be out of step. The wide
    // range makes a match by chance very unlikely.
    int next = RandomInt(0, 1 << 30);
    RandomRestart();
    RandomInt(1, 100);
    EXPECT_EQ(next, RandomInt(0, 1 << 30)) << "exactly one number was drawn";
}

TEST_F(CombatTest, BombsFallEveryTwelveAndAHalfMilliseconds) {
    PlaceBomb(7, 100.0f, 200.0f);
    BombStep();
    EXPECT_FLOAT_EQ(Aliens[7].bombY, 200.0f);
    VirtualAdvance(12);
    BombStep();
    EXPECT_FLOAT_EQ(Aliens[7].bombY, 200.0f);
    VirtualAdvance(1);
    BombStep();
    EXPECT_FLOAT_EQ(Aliens[7].bombY, 202.0f);
    // The bomb falls 2 per step: 478 becomes 480, which is still inside, and the next step to 482
    // ends it. At x 100 it is far from the ship at 300, so only the bottom of the view can end it.
    Aliens[7].bombY = 478.0f;
    VirtualAdvance(13);
    BombStep();
    EXPECT_EQ(Aliens[7].bombActive, 1) << "at 480 the bomb is still inside";
    VirtualAdvance(13);
    BombStep();
    EXPECT_EQ(Aliens[7].bombActive, 0);
}

// A bomb reaches the ship from level with its centre downwards, within ShipHalfWidth (26.67).
TEST_F(CombatTest, ABombReachesTheShipOnlyFromItsCentreDown) {
    struct Case {
        float x, yAfterFall;
        int reaches;
    };
    // The cases fit a reach in which the sideways offset plus the distance below the centre stays
    // within 26.67. At 290, 476 that is 10 + 16 = 26, a hit; one pixel lower it is 27, a miss. At
    // 458 the bomb is still above the centre and does not count, even straight over the ship.
    const Case cases[] = {
        {300.0f, 458.0f, 0}, {300.0f, 460.0f, 1}, {326.0f, 460.0f, 1},
        {327.0f, 460.0f, 0}, {290.0f, 476.0f, 1}, {290.0f, 477.0f, 0},
    };
    for (const Case& c : cases) {
        ResetTestWorld();
        PlayState = PLAY_RUNNING;
        ShipHalfX = 150.0f;
        // The bomb falls before it is tested against the ship, so it is placed one step of 2
        // higher than the position being checked.
        PlaceBomb(50, c.x, c.yAfterFall - 2.0f);
        BombStep();
        VirtualAdvance(13);
        BombStep();
        EXPECT_EQ(Lives, c.reaches ? 2 : 3) << c.x << ", " << c.yAfterFall;
        EXPECT_EQ(Aliens[50].bombActive, c.reaches ? 0 : 1) << c.x << ", " << c.yAfterFall;
    }
}

TEST_F(CombatTest, LosingALifeProtectsTheShipAndEndsThePowerUps) {
    DoubleShot = 1;
    PiercingShots = 1;
    ShieldActive = 1;
    Fly(&PrimaryShot, 300.0f, 200.0f);
    PrimaryShot.changedPowerUp = 1;
    Fly(&SecondaryShot, 300.0f, 250.0f);
    VirtualAdvance(77);
    // LoseLife does not look at the shield: the life goes although ShieldActive is set, and the
    // shield stays on.
    LoseLife();
    EXPECT_EQ(Lives, 2);
    EXPECT_EQ(HitFlash, 1);
    EXPECT_EQ(SoundsPlayed(SAMPLE_ROIDEXPL), 1);
    EXPECT_EQ(DoubleShot, 0);
    EXPECT_EQ(PiercingShots, 0);
    EXPECT_EQ(SecondaryShot.active, 0);
    EXPECT_EQ(PrimaryShot.active, 1) << "the primary shot flies on";
    EXPECT_EQ(PrimaryShot.changedPowerUp, 0);
    EXPECT_EQ(Protected, 1);
    EXPECT_EQ(ProtectStamp, StartTick + 77);
    EXPECT_EQ(ShieldActive, 1);
}

TEST_F(CombatTest, TwoBombsInOneStepCostOneLife) {
    PlaceBomb(10, 300.0f, 458.0f);
    // After the fall the bombs are at 460 and 462, both within reach. The first one sets
    // Protected, so the second finds the ship protected within the same BombStep.
    PlaceBomb(40, 310.0f, 460.0f);
    BombStep();
    VirtualAdvance(13);
    BombStep();
    EXPECT_EQ(Lives, 2);
    EXPECT_EQ(SoundsPlayed(SAMPLE_ROIDEXPL), 1);
    EXPECT_EQ(BombCount(), 0) << "the second bomb ends without effect";
}

TEST_F(CombatTest, ABombCostsNoLifeWhenProtectedOrAfterTheGame) {
    struct Case {
        int state, isProtected;
    };
    for (const Case& c : {Case{PLAY_RUNNING, 1}, Case{PLAY_GAME_OVER, 0}}) {
        ResetTestWorld();
        PlayState = c.state;
        Protected = static_cast<uint8_t>(c.isProtected);
        ShipHalfX = 150.0f;
        Lives = 1;
        PlaceBomb(10, 300.0f, 458.0f);
        BombStep();
        VirtualAdvance(13);
        BombStep();
        EXPECT_EQ(Lives, 1) << "state " << c.state;
        EXPECT_EQ(PlayState, c.state);
        EXPECT_EQ(Aliens[10].bombActive, 0);
    }
}

TEST_F(CombatTest, TheLastLifeLostEndsTheGameAtOnce) {
    Lives = 1;
    PlaceBomb(10, 300.0f, 458.0f);
    // The second bomb arrives when the game is already over. It is removed without taking a life,
    // so Lives stops at 0 and does not go negative.
    PlaceBomb(11, 300.0f, 458.0f);
    BombStep();
    VirtualAdvance(13);
    BombStep();
    EXPECT_EQ(Lives, 0);
    EXPECT_EQ(PlayState, PLAY_GAME_OVER);
    EXPECT_EQ(GameOverStamp, StartTick + 13);
    EXPECT_EQ(BombCount(), 0);
}

TEST_F(CombatTest, ABombOutlivesItsAlienAndCanStillCostALife) {
    PlaceAlien(33, 300.0f, 300.0f);
    PlaceBomb(33, 300.0f, 440.0f);
    Fly(&PrimaryShot, 300.0f, 300.0f);
    ShotHits();
    ASSERT_EQ(Aliens[33].alive, 0);
    BombStep();
    // Ten steps of 2 bring the bomb from 440 to 460, the first height at which it reaches the
    // ship. The slot has to keep moving its bomb after its alien is dead.
    for (int step = 0; step < 10; step++) {
        VirtualAdvance(13);
        BombStep();
    }
    EXPECT_EQ(Lives, 2);
}

TEST_F(CombatTest, GetReadyTurnsFallingBombsIntoExplosions) {
    PlaceBomb(3, 111.0f, 222.0f);
    PlaceBomb(80, 333.0f, 444.0f);
    Explosions[3].active = 1;
    Explosions[3].frame = 9;
    VirtualAdvance(3);
    BombsToExplosions();
    EXPECT_EQ(BombCount(), 0);
    EXPECT_EQ(Explosions[3].active, 1);
    EXPECT_EQ(Explosions[3].frame, 0) << "the later explosion restarts the slot";
    EXPECT_FLOAT_EQ(Explosions[3].x, 111.0f);
    EXPECT_FLOAT_EQ(Explosions[80].y, 444.0f);
    EXPECT_EQ(Explosions[80].lastStep, StartTick + 3);
}

// Ten points per percent, in double precision, truncated.
TEST_F(CombatTest, TheAccuracyBonusPaysForTheWaveBefore) {
    struct Case {
        int kills, shots, bonus;
    };
    // With no shots the bonus is 0 and nothing is divided by zero. 23 of 40 is 57.5 percent, but
    // as a double it lies just below that, so the truncated bonus is 574, not 575. There is no cap
    // at 100 percent: 9 kills from 6 shots pay 1500, as one shot can kill several aliens.
    const Case cases[] = {
        {0, 0, 0}, {0, 12, 0}, {3, 3, 1000}, {7, 9, 777}, {23, 40, 574}, {1, 3, 333}, {9, 6, 1500},
    };
    for (const Case& c : cases) {
        ResetTestWorld();
        Score = 40;
        Kills = c.kills;
        ShotsFired = c.shots;
        AwardAccuracyBonus();
        EXPECT_EQ(WaveBonus, c.bonus) << c.kills << " kills from " << c.shots << " shots";
        EXPECT_EQ(Score, 40 + c.bonus);
        EXPECT_EQ(WaveBonusDone, 1);
        EXPECT_EQ(Kills, 0);
        EXPECT_EQ(ShotsFired, 0);
    }
}

TEST_F(CombatTest, ExtraLivesComeOnePerPassUpToOneHundredThousand) {
    struct Case {
        int score, next;
        int livesGained, nextAfter;
    };
    // NextExtraLife is the index of the threshold to reach next, and the score has only to equal
    // it: 1500 is enough at index 0. The last threshold, 100000, has index 7; from index 8 on no
    // score gives a life.
    const Case cases[] = {
        {1499, 0, 0, 0}, {1500, 0, 1, 1}, {4999, 1, 0, 1}, {99999, 7, 0, 7},
        {100000, 7, 1, 8}, {900000, 8, 0, 8},
    };
    for (const Case& c : cases) {
        ResetTestWorld();
        Score = c.score;
        NextExtraLife = c.next;
        ExtraLifeStep();
        EXPECT_EQ(Lives, 3 + c.livesGained) << "score " << c.score;
        EXPECT_EQ(NextExtraLife, c.nextAfter) << "score " << c.score;
        EXPECT_EQ(SoundsPlayed(SAMPLE_LIFEUP), c.livesGained);
    }
}

TEST_F(CombatTest, AScorePastTwoThresholdsGivesTheSecondLifeOnTheNextPass) {
    Score = 5200;
    // One call tests one threshold and moves the index on by one. The third call finds 5200 short
    // of the threshold at index 2 and changes nothing.
    ExtraLifeStep();
    EXPECT_EQ(Lives, 4);
    ExtraLifeStep();
    EXPECT_EQ(Lives, 5);
    ExtraLifeStep();
    EXPECT_EQ(Lives, 5);
    EXPECT_EQ(NextExtraLife, 2);
}

// Frames 0 to 14, each shown for more than 40 ms; frame 15 is never shown.
TEST_F(CombatTest, AnExplosionShowsFifteenFrames) {
    Explosions[8].active = 1;
    Explosions[8].lastStep = StartTick;
    VirtualAdvance(40);
    AdvanceExplosions();
    EXPECT_EQ(Explosions[8].frame, 0);
    int frames = 0;
    // The step needs more than 40 ms, so 41 ms moves it one frame. Fourteen steps lead from frame
    // 0 to 14, and the fifteenth ends the explosion and puts the frame back to 0.
    while (Explosions[8].active && frames < 30) {
        VirtualAdvance(41);
        AdvanceExplosions();
        if (Explosions[8].active) {
            EXPECT_LE(Explosions[8].frame, 14);
        }
        frames++;
    }
    EXPECT_EQ(frames, 15);
    EXPECT_EQ(Explosions[8].frame, 0);
}

}  // namespace
