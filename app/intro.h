// The intro: two slides fade in, cross-fade and fade out before the attract screen.
#pragma once

#include <cstdint>

enum IntroPhaseKind {
    INTRO_FADE_IN,
    INTRO_FIRST_HOLD,
    INTRO_CROSS_FADE,
    INTRO_SECOND_HOLD,
    INTRO_FADE_OUT,
    INTRO_DARK,
    INTRO_DONE,
};

extern IntroPhaseKind IntroPhase;  // the phase the intro has reached

void IntroStep();   // one intro step per pass while AppMode is MODE_INTRO
void ResetIntro();  // AppMode, the phase, the slide alphas and the six phase timers back to their start values
