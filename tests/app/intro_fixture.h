// Test support for the intro: the virtual clock and the intro at its start values for each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/intro.h"

class IntroTest : public ::testing::Test {
protected:
    void SetUp() override;
};

// What the intro did, phase by phase, when stepped once per frame.
struct IntroRun {
    uint32_t phaseStart[INTRO_DONE + 1];              // ms after the first step at which each phase began
    std::vector<uint32_t> fadeSteps[INTRO_DONE + 1];  // ms into the phase of each change of a slide alpha
    float alpha1AtEnd[INTRO_DONE + 1];                // SlideAlpha1 when the phase ended
    float alpha2AtEnd[INTRO_DONE + 1];                // SlideAlpha2 when the phase ended
    int frames;                                       // intro steps made until the game took over
};

IntroRun RunIntro(uint32_t frameMs);  // one intro step per frame of frameMs until AppMode is MODE_GAME
