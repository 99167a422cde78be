// The intro sequence: the first slide fades in from black, is held, cross-fades into the second,
// which is held and fades out; after a second of darkness the attract screen takes over.
#include "app/intro.h"

#include <GL/gl.h>

#include "base/settings.h"
#include "base/timer.h"
#include "platform/glcontext.h"

IntroPhaseKind IntroPhase = INTRO_FADE_IN;

static const double IntroFadePeriod = 50.0;   // milliseconds between two fade steps
static const double IntroHoldPeriod = 2000.0; // how long each slide is held
static const double IntroDarkPeriod = 1000.0; // darkness before the attract screen
static const float IntroFadeStep = 0.05f;     // alpha change per fade step: 20 steps per fade

// One timer per phase, each started in the pass in which its phase is first reached.
static StepTimer FadeInTimer;
static StepTimer FirstHoldTimer;
static StepTimer CrossFadeTimer;
static StepTimer SecondHoldTimer;
static StepTimer FadeOutTimer;
static StepTimer DarkTimer;

// 1 when a fade step is due; the step is then taken as made.
static int FadeStepDue(StepTimer* timer) {
    if (!StepTimerDue(timer, IntroFadePeriod)) return 0;
    StepTimerRetake(timer);
    return 1;
}

static void FadeInStep() {
    if (!FadeStepDue(&FadeInTimer)) return;
    SlideAlpha1 += IntroFadeStep;
    if (SlideAlpha1 >= 1.0f) IntroPhase = INTRO_FIRST_HOLD;
}

static void CrossFadeStep() {
    if (!FadeStepDue(&CrossFadeTimer)) return;
    SlideAlpha1 -= IntroFadeStep;
    SlideAlpha2 += IntroFadeStep;
    if (SlideAlpha2 >= 1.0f) IntroPhase = INTRO_SECOND_HOLD;
}

static void FadeOutStep() {
    if (!FadeStepDue(&FadeOutTimer)) return;
    SlideAlpha2 -= IntroFadeStep;
    if (SlideAlpha2 <= 0.0f) IntroPhase = INTRO_DARK;
}

// The slides are no longer needed: the game screen takes over in this same pass.
static void EndIntro() {
    IntroPhase = INTRO_DONE;
    AppMode = MODE_GAME;
    glDeleteTextures(INTRO_SLIDE_COUNT, IntroSlides);
}

// A phase that ends hands over to the next one within the same call, whose timer then starts.
void IntroStep() {
    if (IntroPhase == INTRO_FADE_IN) FadeInStep();
    if (IntroPhase == INTRO_FIRST_HOLD && StepTimerDue(&FirstHoldTimer, IntroHoldPeriod)) {
        IntroPhase = INTRO_CROSS_FADE;
    }
    if (IntroPhase == INTRO_CROSS_FADE) CrossFadeStep();
    if (IntroPhase == INTRO_SECOND_HOLD && StepTimerDue(&SecondHoldTimer, IntroHoldPeriod)) {
        IntroPhase = INTRO_FADE_OUT;
    }
    if (IntroPhase == INTRO_FADE_OUT) FadeOutStep();
    if (IntroPhase == INTRO_DARK && StepTimerDue(&DarkTimer, IntroDarkPeriod)) EndIntro();
}

void ResetIntro() {
    AppMode = MODE_INTRO;
    IntroPhase = INTRO_FADE_IN;
    SlideAlpha1 = 0.0f;
    SlideAlpha2 = 0.0f;
    FadeInTimer = StepTimer{};
    FirstHoldTimer = StepTimer{};
    CrossFadeTimer = StepTimer{};
    SecondHoldTimer = StepTimer{};
    FadeOutTimer = StepTimer{};
    DarkTimer = StepTimer{};
}
