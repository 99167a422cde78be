// Waves: the built-in layouts, where a wave is laid out, the march and its lowering at the sides,
// the cleared and landed tests, and the wave limit.
#include <gtest/gtest.h>

#include "app/gamestep.h"
#include "base/view.h"
#include "game/attract.h"
#include "game/waves.h"
#include "game/world.h"
#include "platform/os_virtual.h"
#include "tests/game/world_reset.h"

namespace {

// Checks the layout tables and the functions that lay out, march and judge a formation, against
// values worked out for small tables of cases. The layout table tests only read constants. The
// others share the game's globals, so each starts from ResetTestWorld, sets the globals its case
// needs, runs one function or a few steps and reads Aliens back. MarchTest adds a march timer that
// is already running, so that its Step moves the formation exactly once.
class WavesTest : public ::testing::Test {
protected:
    void SetUp() override { ResetTestWorld(); }
};

// Slots run row by row, fifteen columns to a row: Slot(2, 7) is 2 x 15 + 7 = 37.
int Slot(int row, int column) { return row * ALIEN_COLUMNS + column; }

// The four counts of a case add up to the 90 slots: layout 4 has 46 + 25 + 1 + 18.
struct LayoutCounts {
    int layout;
    int kind1, kind2, kind3, empty;
};

TEST(LevelLayoutsTest, EveryLayoutHoldsItsAliens) {
    const LayoutCounts cases[] = {
        {0, 30, 0, 0, 60},  {1, 45, 0, 0, 45},  {2, 60, 0, 0, 30},  {3, 75, 0, 0, 15},
        {4, 46, 25, 1, 18}, {5, 70, 12, 0, 8},  {6, 36, 53, 1, 0},  {7, 60, 30, 0, 0},
        {8, 45, 45, 0, 0},  {9, 30, 60, 0, 0},  {10, 15, 75, 0, 0}, {11, 18, 71, 1, 0},
    };
    for (const LayoutCounts& c : cases) {
        int counts[4] = {};
        for (int kind : LevelLayouts[c.layout].kinds) {
            // The range is checked before the kind is used as an index into the four counters.
            ASSERT_GE(kind, 0);
            ASSERT_LE(kind, 3);
            counts[kind]++;
        }
        EXPECT_EQ(counts[1], c.kind1) << "layout " << c.layout;
        EXPECT_EQ(counts[2], c.kind2) << "layout " << c.layout;
        EXPECT_EQ(counts[3], c.kind3) << "layout " << c.layout;
        EXPECT_EQ(counts[0], c.empty) << "layout " << c.layout;
        // A layout with a kind 3 alien has just one, in the middle column of the third row.
        if (c.kind3) {
            EXPECT_EQ(LevelLayouts[c.layout].kinds[Slot(2, 7)], 3) << "layout " << c.layout;
        }
    }
}

// Counts alone would not notice two kinds that changed places, so single cells are checked as
// well.
TEST(LevelLayoutsTest, IrregularRowsAreInPlace) {
    struct Cell {
        int layout, row, column, kind;
    };
    const Cell cases[] = {
        {4, 0, 4, 1}, {4, 0, 5, 2}, {4, 0, 9, 2}, {4, 0, 10, 1}, {4, 1, 4, 2}, {4, 1, 5, 1},
        {4, 4, 5, 2}, {4, 4, 6, 0}, {4, 4, 8, 0}, {4, 4, 9, 2},  {5, 2, 1, 0}, {5, 2, 2, 2},
        {5, 3, 13, 0}, {5, 3, 11, 2}, {5, 1, 7, 2}, {6, 0, 4, 1}, {6, 1, 3, 2}, {6, 1, 10, 1},
        {6, 5, 11, 2}, {11, 4, 6, 1}, {11, 4, 5, 2}, {11, 5, 0, 1}, {0, 1, 14, 1}, {0, 2, 0, 0},
    };
    for (const Cell& c : cases) {
        EXPECT_EQ(LevelLayouts[c.layout].kinds[Slot(c.row, c.column)], c.kind)
            << "layout " << c.layout << " row " << c.row << " column " << c.column;
    }
}

// At 640 x 480: column 0 at x 91, columns 35.56 apart, rows 26.67 apart, each wave 13.33 lower than
// the one before until the cap of nine waves on MEDIUM.
TEST_F(WavesTest, WavesAreLaidOutLowerEachTimeUpToTheCap) {
    // The cap moves with the difficulty. Difficulty 1 stops after eight steps, so waves 8 and 9
    // both start at 160; difficulty 2 stops after nine, at 173.33; difficulty 3 still takes the
    // tenth, 53.33 + 10 x 13.33 = 186.67.
    struct Case {
        int difficulty, wave;
        float top;
    };
    const Case cases[] = {
        {2, 0, 53.333336f}, {2, 1, 66.66667f}, {2, 8, 160.0f},     {2, 9, 173.33334f},
        {2, 10, 173.33334f}, {1, 8, 160.0f},   {1, 9, 160.0f},     {3, 10, 186.66667f},
    };
    for (const Case& c : cases) {
        ResetTestWorld();
        Difficulty = c.difficulty;
        WaveCount = c.wave;
        PlayState = PLAY_RUNNING;
        LayOutWave();
        int first = -1;
        for (int s = 0; s < ALIEN_SLOTS && first < 0; s++) {
            if (Aliens[s].alive) first = s;
        }
        // The position checks below measure from slot 0, so it must be part of the wave.
        ASSERT_EQ(first, 0) << "wave " << c.wave;
        EXPECT_NEAR(Aliens[0].y, c.top, 1e-4) << "difficulty " << c.difficulty << " wave " << c.wave;
        EXPECT_NEAR(Aliens[Slot(1, 0)].y - Aliens[0].y, 26.666668f, 1e-4);
        EXPECT_FLOAT_EQ(Aliens[0].x, 91.0f);
    }
}

TEST_F(WavesTest, ColumnsSpreadWithTheViewAndTheDifficulty) {
    // The gap between columns is the width divided by 18.5, 18 or 17.5 for difficulty 1, 2 or 3.
    // At 640 and difficulty 2 it is 35.56, which puts column 14 at 91 + 14 x 35.56 = 588.78;
    // doubling the width doubles both the gap and the left margin.
    struct Case {
        int width, difficulty;
        float column0, column14;
    };
    const Case cases[] = {
        {640, 2, 91.0f, 588.7778f},
        {640, 1, 91.0f, 575.3243f},
        {640, 3, 91.0f, 603.0f},
        {1280, 2, 182.0f, 1177.5555f},
    };
    for (const Case& c : cases) {
        ResetTestWorld();
        ViewWidth = c.width;
        Difficulty = c.difficulty;
        PlayState = PLAY_RUNNING;
        LayOutWave();
        EXPECT_FLOAT_EQ(Aliens[0].x, c.column0) << c.width << " difficulty " << c.difficulty;
        EXPECT_NEAR(Aliens[14].x, c.column14, 1e-3) << c.width << " difficulty " << c.difficulty;
    }
}

TEST_F(WavesTest, LayingOutAWaveStartsTheGetReadyPause) {
    // These values differ from the ones expected afterwards, so a field that LayOutWave left alone
    // would show. MarchDirection is the exception: it is expected to stay 0, because a new wave
    // keeps the direction of the old one.
    ShowHiscores = 1;
    BackgroundFade = 0.25f;
    MarchSpeed = 3.0f;
    MarchDirection = 0;
    WaveBonus = 480;
    WaveBonusDone = 1;
    WaveCount = 3;
    PlayState = PLAY_RUNNING;
    VirtualAdvance(1234);
    LayOutWave();
    EXPECT_EQ(WaveCount, 4);
    EXPECT_EQ(NeedWave, 0);
    EXPECT_FLOAT_EQ(MarchSpeed, 0.41830066f);
    EXPECT_EQ(MarchDirection, 0);
    EXPECT_EQ(ShowHiscores, 0);
    EXPECT_FLOAT_EQ(BackgroundFade, 1.0f);
    EXPECT_EQ(GetReadyStamp, StartTick + 1234);
    EXPECT_EQ(PlayState, PLAY_GET_READY);
    EXPECT_EQ(WaveBonus, 0);
    EXPECT_EQ(WaveBonusDone, 0);
    int alive = 0;
    for (const AlienSlot& alien : Aliens) alive += alien.alive;
    // The layout is picked by the count before it goes up: 3 picks layout 3, five full rows of 15.
    EXPECT_EQ(alive, 75);
}

// An empty cell leaves its slot dead and its bomb falling; a filled cell removes the old bomb.
TEST_F(WavesTest, OldBombsSurviveOnlyInEmptyCells) {
    // The first layout fills rows 0 and 1, so the first of these slots is refilled and the second
    // falls in an empty cell.
    for (int s : {Slot(0, 3), Slot(4, 3)}) {
        Aliens[s].bombActive = 1;
        Aliens[s].bombX = 200.0f;
        Aliens[s].bombY = 300.0f;
        Aliens[s].alive = 1;
        Aliens[s].kind = 2;
        Aliens[s].x = 7.0f;
    }
    PlayState = PLAY_RUNNING;
    LayOutWave();
    EXPECT_EQ(Aliens[Slot(0, 3)].bombActive, 0);
    EXPECT_EQ(Aliens[Slot(0, 3)].kind, 1);
    EXPECT_EQ(Aliens[Slot(4, 3)].bombActive, 1);
    // In the empty cell the alive flag is cleared while kind, x and the bomb keep their old
    // values, so the kind and position of a dead slot may be stale.
    EXPECT_EQ(Aliens[Slot(4, 3)].alive, 0);
    EXPECT_EQ(Aliens[Slot(4, 3)].kind, 2);
    EXPECT_FLOAT_EQ(Aliens[Slot(4, 3)].x, 7.0f);
    EXPECT_FLOAT_EQ(Aliens[Slot(4, 3)].bombY, 300.0f);
    EXPECT_EQ(Explosions[Slot(0, 3)].active, 0);
}

class MarchTest : public WavesTest {
protected:
    // The timer is started while no alien is placed, so a test's first Step is an ordinary step of
    // one pixel.
    void SetUp() override {
        WavesTest::SetUp();
        PlayState = PLAY_RUNNING;
        MarchSpeed = 1.0f;
        MarchFormation();  // the march timer starts on its first use
        ASSERT_EQ(MarchStamp.started, 1);
    }
    void Step() {
        VirtualAdvance(7);
        MarchFormation();
    }
};

TEST_F(MarchTest, StepsEverySevenMilliseconds) {
    PlaceAlien(0, 100.0f, 50.0f);
    VirtualAdvance(6);
    MarchFormation();
    EXPECT_FLOAT_EQ(Aliens[0].x, 100.0f);
    // The call at 6 ms must not restart the timer, or this last millisecond would not complete the
    // seven.
    VirtualAdvance(1);
    MarchFormation();
    EXPECT_FLOAT_EQ(Aliens[0].x, 101.0f);
    VirtualAdvance(100);  // a slow frame moves one step, not fourteen
    MarchFormation();
    EXPECT_FLOAT_EQ(Aliens[0].x, 102.0f);
}

// Each alien found past the limit lowers all 90 slots by V/150, so a full edge column of six drops
// the formation 18 pixels; the step that turns at the right moves every alien there and back.
TEST_F(MarchTest, AFullEdgeColumnLowersTheFormationOncePerAlien) {
    // What counts is the x after the move. From 622.5 an alien reaches 623.5 and marches on, while
    // from 623.5 it reaches 624.5, turns the formation and is moved back, so endShift is 0. At the
    // left there is no move back: 16.5 ends at 15.5, a shift of -1. Each drop is 3 pixels, 480 /
    // 150 in whole numbers, for each edge alien.
    struct Case {
        const char* name;
        int direction;
        float edgeX;
        int edgeAliens;
        float drop, endShift;
        int directionAfter;
    };
    const Case cases[] = {
        {"right, full column", 1, 623.5f, 6, 18.0f, 0.0f, 0},
        {"right, thinned column", 1, 623.5f, 2, 6.0f, 0.0f, 0},
        {"left, full column", 0, 16.5f, 6, 18.0f, -1.0f, 1},
        {"left, one alien", 0, 16.5f, 1, 3.0f, -1.0f, 1},
        {"short of the right limit", 1, 622.5f, 6, 0.0f, 1.0f, 1},
        {"short of the left limit", 0, 17.5f, 6, 0.0f, -1.0f, 0},
    };
    for (const Case& c : cases) {
        for (AlienSlot& alien : Aliens) alien = AlienSlot{};
        MarchDirection = c.direction;
        // The inner column, at 523.5 or 116.5 for a case that turns, is too far from both limits
        // to turn the formation itself, so it shows what the edge column does to the rest.
        float innerX = c.direction == 1 ? c.edgeX - 100.0f : c.edgeX + 100.0f;
        for (int row = 0; row < ALIEN_ROWS; row++) {
            PlaceAlien(Slot(row, 5), innerX, 60.0f + row * 20.0f);
            if (row < c.edgeAliens) PlaceAlien(Slot(row, 10), c.edgeX, 60.0f + row * 20.0f);
        }
        Aliens[Slot(0, 0)].y = 10.0f;  // a dead slot is lowered too
        Step();
        EXPECT_NEAR(Aliens[Slot(0, 5)].y, 60.0f + c.drop, 1e-4) << c.name;
        EXPECT_NEAR(Aliens[Slot(5, 5)].y, 160.0f + c.drop, 1e-4) << c.name;
        EXPECT_NEAR(Aliens[Slot(0, 0)].y, 10.0f + c.drop, 1e-4) << c.name;
        EXPECT_NEAR(Aliens[Slot(0, 5)].x, innerX + c.endShift, 1e-4) << c.name;
        EXPECT_NEAR(Aliens[Slot(0, 10)].x, c.edgeX + c.endShift, 1e-4) << c.name;
        EXPECT_EQ(MarchDirection, c.directionAfter) << c.name;
    }
}

TEST_F(MarchTest, AnAlienExactlyAtTheLimitTurnsTheFormation) {
    PlaceAlien(0, 623.0f, 50.0f);
    Step();
    EXPECT_EQ(MarchDirection, 0);
    EXPECT_FLOAT_EQ(Aliens[0].x, 623.0f);
    EXPECT_FLOAT_EQ(Aliens[0].y, 53.0f);
    // Only x is set again, so the second turn adds its 3 pixels to the 53 left by the first.
    Aliens[0].x = 17.0f;
    Step();
    EXPECT_EQ(MarchDirection, 1);
    EXPECT_FLOAT_EQ(Aliens[0].x, 16.0f);
    EXPECT_FLOAT_EQ(Aliens[0].y, 56.0f);
}

TEST_F(MarchTest, OutsideAPlayedWaveTheFormationTurnsWithoutLowering) {
    for (int state : {PLAY_GET_READY, PLAY_GAME_OVER}) {
        PlayState = state;
        MarchDirection = 1;
        // In PLAY_RUNNING a turn from this position would cost 3 pixels of height; in these states
        // only the direction changes.
        PlaceAlien(0, 623.5f, 50.0f);
        Step();
        EXPECT_EQ(MarchDirection, 0) << "state " << state;
        EXPECT_FLOAT_EQ(Aliens[0].y, 50.0f) << "state " << state;
        Aliens[0].x = 16.5f;
        Step();
        EXPECT_EQ(MarchDirection, 1) << "state " << state;
        EXPECT_FLOAT_EQ(Aliens[0].y, 50.0f) << "state " << state;
    }
}

TEST_F(MarchTest, ShootingAwayTheRightColumnsTurnsTheFormationLater) {
    PlayState = PLAY_RUNNING;
    LayOutWave();
    // LayOutWave leaves PLAY_GET_READY, in which a turn does not lower the formation, and sets its
    // own MarchSpeed. Both are therefore set after the call.
    PlayState = PLAY_RUNNING;
    MarchSpeed = 0.5f;
    for (int row = 0; row < ALIEN_ROWS; row++) {
        for (int column = 12; column < ALIEN_COLUMNS; column++) Aliens[Slot(row, column)].alive = 0;
    }
    int steps = 0;
    // Column 11 starts at 91 + 11 x 35.56 = 482.11 and stands at 623.61 after 283 half-pixel
    // steps. The next step takes it to 624.11, past the limit, and back. The cap of 1000 only ends
    // the loop if no turn comes.
    while (MarchDirection == 1 && steps < 1000) {
        Step();
        steps++;
    }
    EXPECT_GT(Aliens[Slot(0, 11)].x, 623.4f);  // turned where the remaining right column met the limit
    EXPECT_LT(Aliens[Slot(0, 11)].x, 624.0f);
    EXPECT_NEAR(Aliens[0].y, 53.333336f + 2 * 3.0f, 1e-4);  // the first layout's two rows
}

TEST_F(WavesTest, AClearedFormationNeedsTheNextWave) {
    for (int state : {PLAY_ATTRACT, PLAY_RUNNING, PLAY_GET_READY}) {
        PlayState = state;
        NeedWave = 0;
        CheckFormation();
        EXPECT_EQ(NeedWave, 1) << "state " << state;
        // NeedWave is worked out afresh on each call: one living alien takes it back to 0. Slot 44
        // is emptied again below so that the next state starts with a cleared formation.
        PlaceAlien(44, 300.0f, 200.0f);
        CheckFormation();
        EXPECT_EQ(NeedWave, 0) << "state " << state;
        Aliens[44].alive = 0;
    }
}

// The landing line is V - 2 x ShipHalfHeight: 440 at a height of 480.
TEST_F(WavesTest, AnAlienPastTheShipRowEndsTheGame) {
    // The comparison is strict. 440 itself does not land, while 440.00003f, the next float above
    // it, does. A dead slot does not count however low it is, and landing ends the attract
    // formation too.
    struct Case {
        float y;
        int alive, state, endsGame;
    };
    const Case cases[] = {
        {440.0f, 1, PLAY_RUNNING, 0},     {440.00003f, 1, PLAY_RUNNING, 1}, {441.0f, 1, PLAY_GET_READY, 1},
        {441.0f, 1, PLAY_ATTRACT, 1},      {500.0f, 0, PLAY_RUNNING, 0},
    };
    for (const Case& c : cases) {
        ResetTestWorld();
        PlayState = c.state;
        // This alien stays well above the line and keeps the formation from being empty when the
        // other one is dead.
        PlaceAlien(30, 300.0f, 200.0f);
        PlaceAlien(60, 300.0f, c.y);
        Aliens[60].alive = static_cast<uint8_t>(c.alive);
        VirtualAdvance(50);
        CheckFormation();
        EXPECT_EQ(PlayState == PLAY_GAME_OVER, c.endsGame == 1) << "y " << c.y;
        if (c.endsGame) {
            EXPECT_EQ(GameOverStamp, StartTick + 50);
        }
    }
}

TEST_F(WavesTest, TheWaveLimitEndsTheGameWhenTheEleventhLayoutIsLaidOut) {
    struct Case {
        int waveCount, endsGame;
    };
    for (const Case& c : {Case{9, 0}, Case{10, 1}}) {
        ResetTestWorld();
        PlayState = PLAY_RUNNING;
        // The pass raises the count before the limit is tested: 9 becomes 10 and play goes on, 10
        // becomes 11 and the game ends.
        WaveCount = c.waveCount;
        ShotsFired = 4;
        Kills = 3;
        VirtualAdvance(10);
        GameStep();
        EXPECT_EQ(WaveCount, c.waveCount + 1);
        // Three kills from four shots give 750. LayOutWave zeroes WaveBonus, so the bonus has to
        // be set after the new wave is laid out.
        EXPECT_EQ(WaveBonus, 750) << "the bonus of the wave before is paid in that pass";
        // The wave is laid out even in the pass that ends the game.
        EXPECT_EQ(Aliens[0].alive, 1);
        EXPECT_EQ(PlayState, c.endsGame ? PLAY_GAME_OVER : PLAY_GET_READY) << "wave count " << c.waveCount;
        if (c.endsGame) {
            EXPECT_EQ(GameOverStamp, StartTick + 10);
        }
    }
}

}  // namespace
