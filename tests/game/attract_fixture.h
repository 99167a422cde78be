// Test support for the attract script: a 640 x 480 view with the ship held at the centre (the cursor
// is kept at x 320 on the attract screen), the virtual clock, recorded sound with the laser and
// explosion samples loaded, and the world and the script at their start values for each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>


class AttractTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

std::vector<std::string> PlayedSamples();  // files of the samples played since the test began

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
