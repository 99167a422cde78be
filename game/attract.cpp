// The attract screen's script: a numbered sequence of steps that only sets variables for the renderer
// and the high-score screen. Three demonstration aliens fly in from alternate sides and are shot down,
// caption bands pulse in and out, and the background fades out around a five-second showing of the
// high-score table.
#include "game/attract.h"

#include "audio/sound.h"
#include "base/os.h"
#include "base/timer.h"
#include "base/view.h"
#include "game/combat.h"
#include "game/world.h"

int32_t AttractStep = 20;
float CaptionAlpha = 0.0f;
float CaptionTop = 0.0f;
float CaptionBottom = 0.0f;
int32_t CaptionSheet = 0;
int32_t CaptionTall = 0;
int32_t ShowHiscores = 0;
float BackgroundFade = 1.0f;
uint32_t HiscoreShowStamp = 0;

enum {
    ATTRACT_STEPS = 27,  // steps 0..26
};

// The side from which a demonstration alien flies in.
enum {
    FROM_LEFT = 0,   // enters just beyond the left edge
    FROM_RIGHT = 1,  // enters just beyond the right edge
};

static const double FlightPeriod = 6.6666;      // demonstration alien flight, as the formation march
static const double ShotPeriod = 12.5;          // demonstration shot, as the player's shot
static const double CaptionPeriod = 100.0;      // caption pulse steps
static const double FadePeriod = 50.0;          // background fade steps
static const uint32_t HiscoreShowTime = 5000;   // how long the table is shown
static const float FlightSpeedFactor = 0.0023255814f;  // flight step as a share of the view width
static const float CaptionAlphaStep = 0.1f;     // caption alpha change per pulse step
static const float CaptionAlphaEnd = -0.1f;     // a falling pulse ends at or below this
static const float PeakLow = 1.1f;              // peak of a short pulse: 23 steps from -0.1
static const float PeakHigh = 3.1f;             // peak of a long pulse: 65 steps from -0.1
static const float BackgroundFadeStep = 0.1f;   // background colour change per fade step
static const float BackgroundFadeLow = -0.5f;   // the fade-out ends at or below this

// One timer per step that moves something, started the first time that step runs and never again:
// in later cycles a step's first move comes at once. Entries of the alien-entry steps, step 17 and
// the unused steps 19 and 24 are never started.
static StepTimer StepTimers[ATTRACT_STEPS];
static int CaptionRising = 1;  // the pulse of the current caption step is rising
static int DemoShotFired = 0;  // the demonstration shot of the current shot step has been fired

// 1 when a move of the current step is due; the move is then taken as made.
static int StepMoveDue(double period) {
    StepTimer* timer = &StepTimers[AttractStep];
    if (!StepTimerDue(timer, period)) return 0;
    StepTimerRetake(timer);
    return 1;
}

// Aliens slot 0 appears just beyond one side, a third of the view above the bottom edge.
static void EnterDemoAlien(int32_t kind, int side, int next) {
    AlienSlot* alien = &Aliens[0];
    alien->kind = kind;
    alien->alive = 1;
    alien->y = static_cast<float>(ViewHeight - ViewHeight / 3);
    alien->x = side == FROM_RIGHT ? ViewWidth + AlienHalfWidth : -AlienHalfWidth;
    AttractStep = next;
}

// The demonstration alien flies to the centre of the view and stops there.
static void FlyDemoAlien(int side, int next) {
    if (!StepMoveDue(FlightPeriod)) return;
    AlienSlot* alien = &Aliens[0];
    float target = static_cast<float>(ViewWidth / 2);
    float speed = ViewWidth * FlightSpeedFactor;
    int arrived;
    if (side == FROM_RIGHT) {
        if (alien->x > target) alien->x -= speed;
        arrived = alien->x <= target;
    } else {
        if (alien->x < target) alien->x += speed;
        arrived = alien->x >= target;
    }
    if (!arrived) return;
    alien->x = target;
    AttractStep = next;
}

// The ship shoots the demonstration alien down; only the heights are compared.
static void ShootDemoAlien(int next) {
    if (!DemoShotFired) {
        StartShot(&PrimaryShot);  // not counted: the player did not fire it
        DemoShotFired = 1;
    }
    if (!StepMoveDue(ShotPeriod)) return;
    AlienSlot* alien = &Aliens[0];
    if (PrimaryShot.y >= alien->y) PrimaryShot.y -= static_cast<float>(ViewHeight / 40);
    if (PrimaryShot.y > alien->y) return;
    alien->alive = 0;
    PrimaryShot.active = 0;
    StartExplosion(0, alien->x, alien->y);
    PlaySample(SAMPLE_DIE);
    DemoShotFired = 0;
    AttractStep = next;
}

// The band rises to the peak and falls back below zero; returns 1 in the pass in which it ends. The
// alpha carries over from one pulse to the next.
static int PulseCaption(float top, float bottom, float peak, int next) {
    CaptionTop = top;
    CaptionBottom = bottom;
    if (!StepMoveDue(CaptionPeriod)) return 0;
    if (CaptionRising) {
        CaptionAlpha += CaptionAlphaStep;
        if (CaptionAlpha >= peak) CaptionRising = 0;
    }
    if (CaptionRising) return 0;
    CaptionAlpha -= CaptionAlphaStep;
    if (CaptionAlpha > CaptionAlphaEnd) return 0;
    CaptionRising = 1;
    AttractStep = next;
    return 1;
}

static void FadeBackgroundOut(int next) {
    if (!StepMoveDue(FadePeriod)) return;
    BackgroundFade -= BackgroundFadeStep;
    if (BackgroundFade > BackgroundFadeLow) return;
    HiscoreShowStamp = OsGetTickCount();
    AttractStep = next;
}

static void ShowHiscoreTable(int next) {
    ShowHiscores = 1;
    if (TicksSince(HiscoreShowStamp) < HiscoreShowTime) return;
    HiscoreShowStamp = OsGetTickCount();
    ShowHiscores = 0;
    AttractStep = next;
}

static void FadeBackgroundIn(int next) {
    if (!StepMoveDue(FadePeriod)) return;
    BackgroundFade += BackgroundFadeStep;
    if (BackgroundFade >= 1.0f) AttractStep = next;
}

// Each step is handled only if the script is at it when it is reached, so a step that ends hands
// over to a higher one within the same call; the end of step 26 is the last thing a call does.
void AttractScriptStep() {
    if (AttractStep == 0) {
        PrimaryShot.active = 0;
        CaptionSheet = 0;
        EnterDemoAlien(1, FROM_RIGHT, 1);
    }
    if (AttractStep == 1) FlyDemoAlien(FROM_RIGHT, 2);
    if (AttractStep == 2) PulseCaption(0.0f, 0.13f, PeakLow, 3);
    if (AttractStep == 3) ShootDemoAlien(4);
    if (AttractStep == 4) PulseCaption(0.13f, 0.26f, PeakLow, 5);
    if (AttractStep == 5) EnterDemoAlien(2, FROM_LEFT, 6);
    if (AttractStep == 6) FlyDemoAlien(FROM_LEFT, 7);
    if (AttractStep == 7) ShootDemoAlien(8);
    if (AttractStep == 8) PulseCaption(0.26f, 0.39f, PeakLow, 9);
    if (AttractStep == 9) EnterDemoAlien(3, FROM_RIGHT, 10);
    if (AttractStep == 10) FlyDemoAlien(FROM_RIGHT, 11);
    if (AttractStep == 11) ShootDemoAlien(12);
    if (AttractStep == 12) PulseCaption(0.41f, 0.54f, PeakLow, 13);
    if (AttractStep == 13) PulseCaption(0.54f, 0.67f, PeakLow, 14);
    if (AttractStep == 14) PulseCaption(0.7f, 0.83f, PeakLow, 15);
    if (AttractStep == 15) PulseCaption(0.83f, 0.96f, PeakLow, 16);
    if (AttractStep == 16) FadeBackgroundOut(17);
    if (AttractStep == 17) ShowHiscoreTable(18);
    if (AttractStep == 18) FadeBackgroundIn(20);
    if (AttractStep == 20) {
        CaptionSheet = 1;
        PulseCaption(0.0f, 0.13f, PeakHigh, 21);
    }
    if (AttractStep == 21) PulseCaption(0.15f, 0.27f, PeakLow, 22);
    if (AttractStep == 22 && PulseCaption(0.28f, 0.38f, PeakLow, 23)) HitFlash = 1;
    if (AttractStep == 23) PulseCaption(0.38f, 0.48f, PeakLow, 25);
    if (AttractStep == 25) {
        CaptionTall = 1;
        PulseCaption(0.49f, 0.82f, PeakHigh, 26);
    }
    if (AttractStep == 26) {
        CaptionTall = 1;
        CaptionSheet = 1;
        if (PulseCaption(0.82f, 1.0f, PeakHigh, 0)) CaptionTall = 0;
    }
}

void ResetAttract() {
    AttractStep = 20;
    CaptionAlpha = 0.0f;
    CaptionTop = 0.0f;
    CaptionBottom = 0.0f;
    CaptionSheet = 0;
    CaptionTall = 0;
    ShowHiscores = 0;
    BackgroundFade = 1.0f;
    HiscoreShowStamp = 0;
    for (StepTimer& timer : StepTimers) timer = StepTimer{};
    CaptionRising = 1;
    DemoShotFired = 0;
}
