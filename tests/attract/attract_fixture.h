// Test support for the intro and the attract script: a 640 x 480 view with the ship held at the
// centre (the cursor is kept at x 320 on the attract screen), the virtual clock, recorded sound with
// the laser and explosion samples loaded, and everything they touch put back after each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/intro.h"

class AttractTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

std::vector<std::string> PlayedSamples();  // files of the samples played since the test began

// What the intro did, phase by phase, when stepped once per frame.
struct IntroRun {
    uint32_t phaseStart[INTRO_DONE + 1];              // ms after the first step at which each phase began
    std::vector<uint32_t> fadeSteps[INTRO_DONE + 1];  // ms into the phase of each change of a slide alpha
    float alpha1AtEnd[INTRO_DONE + 1];                // SlideAlpha1 when the phase ended
    float alpha2AtEnd[INTRO_DONE + 1];                // SlideAlpha2 when the phase ended
    int frames;                                       // intro steps made until the game took over
};

IntroRun RunIntro(uint32_t frameMs);  // one intro step per frame of frameMs until AppMode is MODE_GAME

// What one step of the attract script did, from the pass in which it began to the pass in which the
// script left it.
struct StepRun {
    int step;                         // the step
    int next;                         // the step the script was at afterwards
    uint32_t elapsed;                 // ms from the pass in which it began to the pass in which it ended
    std::vector<uint32_t> moveTimes;  // ms after it began of each pass that changed what it moves
    std::vector<float> values;        // what it moves, after each of those passes
    float top, bottom;                // caption band while it ran
    int32_t sheet, tall;              // CaptionSheet and CaptionTall while it ran
    int32_t showHiscores;             // ShowHiscores while it ran
    std::vector<uint32_t> flashes;    // ms after it began of each pass that set HitFlash
};

void ScriptPass();  // the clock moves on 1 ms, then one script step
StepRun RunStep();  // script passes until the script leaves the step it is at
