// The attract script stepped pass by pass, one millisecond apart, from the first pass after the
// intro (step 20) through two whole cycles: the opening captions, the three demonstration kills, the
// background fades around the high-score table. In the first cycle each step's timer starts in its
// first pass; in the second the timers still hold the stamps of their last moves, so every step's
// first move comes in its first pass and every paced step ends one period sooner.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "audio/fsound_record.h"
#include "base/os.h"
#include "base/view.h"
#include "game/attract.h"
#include "game/world.h"
#include "platform/os_virtual.h"
#include "tests/game/attract_fixture.h"

namespace {

enum {
    FLIGHT_MOVES = 227,  // 336.84 pixels in steps of 1.4883721, the last one cut short at the centre
    SHOT_MOVES = 12,     // 460 down to 316 in steps of 12
    SHORT_PULSE = 23,    // -0.1 up to the 1.1 peak and back below -0.1 in steps of 0.1
    LONG_PULSE = 65,     // the same with the 3.1 peak
    FADE_MOVES = 15,     // 1.0 down to -0.5, or back, in steps of 0.1
    FLIGHT_PERIOD = 7,   // 6.6666 ms is due at 7
    SHOT_PERIOD = 13,    // 12.5 ms is due at 13
    CAPTION_PERIOD = 100,
    FADE_PERIOD = 50,
    TABLE_TIME = 5000,
};

const float EntryRight = 640.0f + AlienHalfWidth;  // just beyond the right edge: 656.84
const float EntryLeft = -AlienHalfWidth;           // just beyond the left edge: -16.84
const float FlightStep = 1.4883721f;           // 640 x 0.0023255814
const float Centre = 320.0f;                   // 640 / 2, and 480 - 480 / 3

// A step that moves every period: in the first cycle the first move comes one period after the
// step began, in later cycles in the pass in which it began.
void ExpectPaced(const StepRun& run, int moves, uint32_t period, bool firstCycle) {
    if (firstCycle) {
        ASSERT_EQ(run.moveTimes.size(), static_cast<size_t>(moves));
        for (int i = 0; i < moves; i++) EXPECT_EQ(run.moveTimes[i], period * (i + 1)) << "move " << i;
        EXPECT_EQ(run.elapsed, period * moves);
    } else {
        EXPECT_EQ(run.elapsed, period * (moves - 1));
    }
}

struct CaptionExpectation {
    int step, next;
    float top, bottom;
    int32_t sheet, tall;
    int moves;
};

void ExpectCaption(const StepRun& run, const CaptionExpectation& want, bool firstCycle) {
    SCOPED_TRACE(testing::Message() << "caption step " << want.step);
    ASSERT_EQ(run.step, want.step);
    EXPECT_EQ(run.next, want.next);
    EXPECT_EQ(run.top, want.top);
    EXPECT_EQ(run.bottom, want.bottom);
    EXPECT_EQ(run.sheet, want.sheet);
    EXPECT_EQ(run.tall, want.tall);
    if (!firstCycle) {
        EXPECT_EQ(run.elapsed, static_cast<uint32_t>(CAPTION_PERIOD * (want.moves - 1)));
        return;
    }
    EXPECT_EQ(run.elapsed, static_cast<uint32_t>(CAPTION_PERIOD * want.moves));
    // The step that reaches the peak adds 0.1 and takes it back at once, leaving the alpha as it
    // was: every other step changes it, 100 ms apart, rising by 0.1 to the peak and falling below -0.1.
    ASSERT_EQ(run.moveTimes.size(), static_cast<size_t>(want.moves - 1));
    size_t turn = 0;
    for (size_t i = 1; i < run.moveTimes.size(); i++) {
        uint32_t gap = run.moveTimes[i] - run.moveTimes[i - 1];
        if (gap == 2 * CAPTION_PERIOD) {
            EXPECT_EQ(turn, 0u) << "a second turn at move " << i;
            turn = i;
        } else {
            EXPECT_EQ(gap, static_cast<uint32_t>(CAPTION_PERIOD)) << "move " << i;
        }
    }
    ASSERT_NE(turn, 0u);
    EXPECT_EQ(run.moveTimes[0], static_cast<uint32_t>(CAPTION_PERIOD));
    EXPECT_NEAR(run.values[turn - 1], want.moves == SHORT_PULSE ? 1.0f : 3.1f, 0.00001f);
    for (size_t i = 1; i < run.values.size(); i++) {
        EXPECT_NEAR(run.values[i] - run.values[i - 1], i < turn ? 0.1f : -0.1f, 0.00001f) << "move " << i;
    }
    EXPECT_LE(run.values.back(), -0.1f);
    EXPECT_GT(run.values.back(), -0.2f);
}

// Steps 20 to 26, the second caption picture; the flash comes at the end of step 22.
void RunOpeningCaptions(bool firstCycle) {
    const CaptionExpectation captions[] = {
        {20, 21, 0.0f, 0.13f, 1, 0, firstCycle ? LONG_PULSE - 1 : LONG_PULSE},  // the first starts at 0.0
        {21, 22, 0.15f, 0.27f, 1, 0, SHORT_PULSE},
        {22, 23, 0.28f, 0.38f, 1, 0, SHORT_PULSE},
        {23, 25, 0.38f, 0.48f, 1, 0, SHORT_PULSE},
        {25, 26, 0.49f, 0.82f, 1, 1, LONG_PULSE},
        {26, 0, 0.82f, 1.0f, 1, 1, LONG_PULSE},
    };
    for (const CaptionExpectation& want : captions) {
        StepRun run = RunStep();
        ExpectCaption(run, want, firstCycle);
        if (want.step == 22) {
            EXPECT_EQ(run.flashes, std::vector<uint32_t>{run.elapsed});
        } else {
            EXPECT_TRUE(run.flashes.empty()) << "step " << want.step;
        }
    }
    // The end of step 26 is the last thing its pass does: step 0 waits for the next pass.
    EXPECT_EQ(AttractStep, 0);
    EXPECT_EQ(CaptionTall, 0);
    EXPECT_EQ(CaptionSheet, 1);
}

// The demonstration alien has just entered; in later cycles its flight has already made a move.
void ExpectEntered(int32_t kind, float entryX, float firstMove, bool firstCycle) {
    SCOPED_TRACE(testing::Message() << "alien kind " << kind);
    EXPECT_EQ(Aliens[0].kind, kind);
    EXPECT_EQ(Aliens[0].alive, 1);
    EXPECT_EQ(Aliens[0].x, firstCycle ? entryX : entryX + firstMove);
    EXPECT_EQ(Aliens[0].y, Centre);
    EXPECT_EQ(CaptionSheet, 0);
}

void ExpectFlight(const StepRun& run, int step, float move, bool firstCycle) {
    SCOPED_TRACE(testing::Message() << "flight step " << step);
    ASSERT_EQ(run.step, step);
    EXPECT_EQ(run.next, step + 1);
    ExpectPaced(run, FLIGHT_MOVES, FLIGHT_PERIOD, firstCycle);
    EXPECT_EQ(run.values.back(), Centre);
    EXPECT_EQ(Aliens[0].y, Centre);
    if (!firstCycle) return;
    float entry = move < 0 ? EntryRight : EntryLeft;
    EXPECT_EQ(run.values[0], entry + move);
    for (int i = 1; i + 1 < FLIGHT_MOVES; i++) EXPECT_NEAR(run.values[i] - run.values[i - 1], move, 0.0002f);
    EXPECT_LT(std::abs(run.values.back() - run.values[FLIGHT_MOVES - 2]), FlightStep);
}

// The shot step has begun: the shot left the ship's centre with the laser sound.
void ExpectShotFired(bool firstCycle) {
    EXPECT_EQ(PrimaryShot.active, 1);
    EXPECT_EQ(PrimaryShot.x, Centre);
    EXPECT_EQ(PrimaryShot.y, firstCycle ? 460.0f : 448.0f);
    ASSERT_FALSE(PlayedSamples().empty());
    EXPECT_EQ(PlayedSamples().back(), "data/sound/laser.wav");
}

void ExpectShot(const StepRun& run, int step, bool firstCycle) {
    SCOPED_TRACE(testing::Message() << "shot step " << step);
    ASSERT_EQ(run.step, step);
    EXPECT_EQ(run.next, step + 1);
    ExpectPaced(run, SHOT_MOVES, SHOT_PERIOD, firstCycle);
    if (firstCycle) {
        for (int i = 0; i < SHOT_MOVES; i++) EXPECT_EQ(run.values[i], 460.0f - 12.0f * (i + 1)) << "move " << i;
    }
    EXPECT_EQ(PrimaryShot.y, 316.0f);  // the twelfth move passes the alien's height
    EXPECT_EQ(PrimaryShot.active, 0);
    EXPECT_EQ(Aliens[0].alive, 0);
    EXPECT_EQ(Explosions[0].active, 1);
    EXPECT_EQ(Explosions[0].x, Centre);
    EXPECT_EQ(Explosions[0].y, Centre);
    EXPECT_EQ(Explosions[0].frame, 0);
    EXPECT_EQ(Explosions[0].lastStep, OsGetTickCount());
    EXPECT_EQ(PlayedSamples().back(), "data/sound/die.wav");
}

// Steps 0 to 15: three aliens fly in from alternate sides and are shot down, captions between.
void RunDemonstration(bool firstCycle) {
    FsoundClearCalls();
    ScriptPass();  // step 0 and the first pass of step 1
    EXPECT_EQ(PrimaryShot.active, 0);
    ExpectEntered(1, EntryRight, -FlightStep, firstCycle);
    ExpectFlight(RunStep(), 1, -FlightStep, firstCycle);
    ExpectCaption(RunStep(), {2, 3, 0.0f, 0.13f, 0, 0, SHORT_PULSE}, firstCycle);
    ExpectShotFired(firstCycle);
    ExpectShot(RunStep(), 3, firstCycle);
    ExpectCaption(RunStep(), {4, 6, 0.13f, 0.26f, 0, 0, SHORT_PULSE}, firstCycle);  // step 5 in its last pass
    ExpectEntered(2, EntryLeft, FlightStep, firstCycle);
    ExpectFlight(RunStep(), 6, FlightStep, firstCycle);
    ExpectShotFired(firstCycle);
    ExpectShot(RunStep(), 7, firstCycle);
    ExpectCaption(RunStep(), {8, 10, 0.26f, 0.39f, 0, 0, SHORT_PULSE}, firstCycle);  // step 9 in its last pass
    ExpectEntered(3, EntryRight, -FlightStep, firstCycle);
    ExpectFlight(RunStep(), 10, -FlightStep, firstCycle);
    ExpectShotFired(firstCycle);
    ExpectShot(RunStep(), 11, firstCycle);
    ExpectCaption(RunStep(), {12, 13, 0.41f, 0.54f, 0, 0, SHORT_PULSE}, firstCycle);
    ExpectCaption(RunStep(), {13, 14, 0.54f, 0.67f, 0, 0, SHORT_PULSE}, firstCycle);
    ExpectCaption(RunStep(), {14, 15, 0.7f, 0.83f, 0, 0, SHORT_PULSE}, firstCycle);
    ExpectCaption(RunStep(), {15, 16, 0.83f, 0.96f, 0, 0, SHORT_PULSE}, firstCycle);
    const std::vector<std::string> kills = {"data/sound/laser.wav", "data/sound/die.wav", "data/sound/laser.wav",
                                            "data/sound/die.wav",   "data/sound/laser.wav", "data/sound/die.wav"};
    EXPECT_EQ(PlayedSamples(), kills);
}

// Steps 16 to 18: the background fades out, the table shows for five seconds counted from the end
// of the fade-out, and the background fades back in.
void RunHiscoreShowing(bool firstCycle) {
    if (!firstCycle) {
        EXPECT_EQ(BackgroundFade, 1.0f - 0.1f);  // the fade's first move came at once
    }
    StepRun fadeOut = RunStep();
    ASSERT_EQ(fadeOut.step, 16);
    EXPECT_EQ(fadeOut.next, 17);
    EXPECT_EQ(fadeOut.showHiscores, 0);
    ExpectPaced(fadeOut, FADE_MOVES, FADE_PERIOD, firstCycle);
    EXPECT_LE(BackgroundFade, -0.5f);
    EXPECT_GT(BackgroundFade, -0.6f);
    const uint32_t fadeOutEnd = OsGetTickCount();
    EXPECT_EQ(HiscoreShowStamp, fadeOutEnd);
    EXPECT_EQ(ShowHiscores, 1);  // step 17 began in the same pass

    StepRun table = RunStep();
    ASSERT_EQ(table.step, 17);
    EXPECT_EQ(table.next, 18);
    EXPECT_EQ(table.showHiscores, 1);
    EXPECT_EQ(table.elapsed, static_cast<uint32_t>(TABLE_TIME));
    // The background stays dark under the table; in later cycles the fade-in's first move comes in
    // the pass in which the table ends.
    if (firstCycle) {
        EXPECT_TRUE(table.moveTimes.empty());
    } else {
        EXPECT_EQ(table.moveTimes, std::vector<uint32_t>{TABLE_TIME});
    }
    EXPECT_EQ(ShowHiscores, 0);
    EXPECT_EQ(HiscoreShowStamp, fadeOutEnd + TABLE_TIME);

    StepRun fadeIn = RunStep();
    ASSERT_EQ(fadeIn.step, 18);
    EXPECT_EQ(fadeIn.next, 20);
    ExpectPaced(fadeIn, FADE_MOVES, FADE_PERIOD, firstCycle);
    EXPECT_GE(BackgroundFade, 1.0f);
    EXPECT_LT(BackgroundFade, 1.1f);
}

}  // namespace

TEST_F(AttractTest, ScriptRunsTwoWholeCyclesPassByPass) {
    VirtualSetTick(0xFFFFFFFFu - 20000);  // the tick count wraps during the first cycle
    Aliens[0] = AlienSlot{};
    PrimaryShot = PlayerShot{};
    Explosions[0] = ExplosionSlot{};
    HitFlash = 0;

    // The first pass after the intro: step 20, the top band of the second caption picture, about to
    // rise to full brightness.
    ASSERT_NEAR(EntryRight, 656.84f, 0.005f);
    ASSERT_NEAR(EntryLeft, -16.84f, 0.005f);
    ASSERT_EQ(AttractStep, 20);
    ScriptPass();
    EXPECT_EQ(AttractStep, 20);
    EXPECT_EQ(CaptionSheet, 1);
    EXPECT_EQ(CaptionTop, 0.0f);
    EXPECT_EQ(CaptionBottom, 0.13f);
    EXPECT_EQ(CaptionAlpha, 0.0f);

    {
        SCOPED_TRACE("first cycle");
        RunOpeningCaptions(true);
        RunDemonstration(true);
        RunHiscoreShowing(true);
    }
    {
        SCOPED_TRACE("second cycle");
        RunOpeningCaptions(false);
        RunDemonstration(false);
        RunHiscoreShowing(false);
    }
    EXPECT_EQ(AttractStep, 20);
}
