// The intro: two slides fade in, cross-fade and fade out before the attract screen.
#pragma once

#include <cstdint>

enum {
    MODE_GAME = 0,   // the attract screen and the game
    MODE_INTRO = 1,  // the intro slides
};

enum IntroPhaseKind {
    INTRO_FADE_IN,
    INTRO_FIRST_HOLD,
    INTRO_CROSS_FADE,
    INTRO_SECOND_HOLD,
    INTRO_FADE_OUT,
    INTRO_DARK,
    INTRO_DONE,
};

extern uint8_t AppMode;          // MODE_INTRO once the window exists, MODE_GAME after the intro
extern IntroPhaseKind IntroPhase;  // the phase the intro has reached
extern float SlideAlpha1;        // brightness and opacity of the first slide
extern float SlideAlpha2;        // brightness and opacity of the second slide

void IntroStep();  // one intro step per pass while AppMode is MODE_INTRO
uint32_t HashIntro(uint32_t hash);  // the intro's phase, alphas and timers folded into a world-state hash
