// Test support for the intro and the attract script.
#include "tests/attract/attract_fixture.h"

#include "app/intro.h"
#include "audio/fsound_record.h"
#include "audio/sound.h"
#include "base/keys.h"
#include "base/os.h"
#include "base/settings.h"
#include "base/view.h"
#include "game/attract.h"
#include "game/world.h"
#include "platform/os_virtual.h"

// Everything a test of the intro or the script may change, as it was before the test.
struct SavedState {
    int viewWidth, viewHeight;
    float shipHalfX;
    uint8_t appMode;
    IntroPhaseKind introPhase;
    float slideAlpha1, slideAlpha2;
    int32_t attractStep;
    float captionAlpha, captionTop, captionBottom;
    int32_t captionSheet, captionTall, showHiscores;
    float backgroundFade;
    uint32_t hiscoreShowStamp;
    // Only slot 0 of the aliens and of the explosions is kept, so a test that changes another slot
    // must put it back itself.
    AlienSlot alien;
    PlayerShot shot;
    ExplosionSlot explosion;
    uint8_t hitFlash;
    int32_t playState;
    FSOUND_SAMPLE* samples[SAMPLE_COUNT];
};

static SavedState Saved;

static void SaveState() {
    // The values are matched to the fields by position, so a new field needs its value at the same
    // place here and its own line in RestoreState. The trailing {} leaves the sample pointers null
    // until the loop copies them, since an array cannot be initialised from another array.
    Saved = SavedState{ViewWidth, ViewHeight, ShipHalfX, AppMode, IntroPhase, SlideAlpha1, SlideAlpha2,
                       AttractStep, CaptionAlpha, CaptionTop, CaptionBottom, CaptionSheet, CaptionTall,
                       ShowHiscores, BackgroundFade, HiscoreShowStamp, Aliens[0], PrimaryShot,
                       Explosions[0], HitFlash, PlayState, {}};
    for (int i = 0; i < SAMPLE_COUNT; i++) Saved.samples[i] = SoundSamples[i];
}

static void RestoreState() {
    ViewWidth = Saved.viewWidth;
    ViewHeight = Saved.viewHeight;
    ShipHalfX = Saved.shipHalfX;
    AppMode = Saved.appMode;
    IntroPhase = Saved.introPhase;
    SlideAlpha1 = Saved.slideAlpha1;
    SlideAlpha2 = Saved.slideAlpha2;
    AttractStep = Saved.attractStep;
    CaptionAlpha = Saved.captionAlpha;
    CaptionTop = Saved.captionTop;
    CaptionBottom = Saved.captionBottom;
    CaptionSheet = Saved.captionSheet;
    CaptionTall = Saved.captionTall;
    ShowHiscores = Saved.showHiscores;
    BackgroundFade = Saved.backgroundFade;
    HiscoreShowStamp = Saved.hiscoreShowStamp;
    Aliens[0] = Saved.alien;
    PrimaryShot = Saved.shot;
    Explosions[0] = Saved.explosion;
    HitFlash = Saved.hitFlash;
    PlayState = Saved.playState;
    for (int i = 0; i < SAMPLE_COUNT; i++) SoundSamples[i] = Saved.samples[i];
}

void AttractTest::SetUp() {
    // Must come first: the lines below overwrite the view size, ShipHalfX and two sample pointers.
    SaveState();
    VirtualReset();
    FsoundRecordReset();
    ViewWidth = 640;
    ViewHeight = 480;
    ShipHalfX = 160.0f;
    SoundSamples[SAMPLE_LASER] = FSOUND_Sample_Load(SAMPLE_LASER, "data/sound/laser.wav", FSOUND_MODE_ONCE, 0);
    SoundSamples[SAMPLE_DIE] = FSOUND_Sample_Load(SAMPLE_DIE, "data/sound/die.wav", FSOUND_MODE_ONCE, 0);
    // Drops the calls made by the two loads, so a test starts with an empty record.
    FsoundClearCalls();
}

void AttractTest::TearDown() {
    RestoreState();
    FsoundRecordReset();
    VirtualReset();
}

std::vector<std::string> PlayedSamples() {
    std::vector<std::string> files;
    for (const FsoundCall& call : FsoundCalls()) {
        if (call.name == "FSOUND_PlaySound") files.push_back(call.fileName);
    }
    return files;
}

IntroRun RunIntro(uint32_t frameMs) {
    // Zeroed, so the phase the run starts in has start 0, which the fade times are measured from.
    IntroRun run{};
    const uint32_t start = OsGetTickCount();
    // The cap ends the run if the intro never hands over; frames is then 100000.
    while (AppMode == MODE_INTRO && run.frames < 100000) {
        // Taken before the step, so a change made by the step that ends a phase counts for that
        // phase, not the next.
        IntroPhaseKind phase = IntroPhase;
        float alpha1 = SlideAlpha1, alpha2 = SlideAlpha2;
        IntroStep();
        run.frames++;
        uint32_t now = OsGetTickCount() - start;
        if (SlideAlpha1 != alpha1 || SlideAlpha2 != alpha2) {
            // Relative to the phase: with the cross fade begun at 3000 ms, a change at 3050 is
            // stored as 50.
            run.fadeSteps[phase].push_back(now - run.phaseStart[phase]);
        }
        if (IntroPhase != phase) {
            run.alpha1AtEnd[phase] = SlideAlpha1;
            run.alpha2AtEnd[phase] = SlideAlpha2;
            run.phaseStart[IntroPhase] = now;
        }
        // The clock moves after the step, so the first step is at 0 ms and, with 1 ms frames, the
        // 8001st at 8000.
        VirtualAdvance(frameMs);
    }
    return run;
}

void ScriptPass() {
    VirtualAdvance(1);
    AttractScriptStep();
}

// What a step moves: the alien in a flight, the shot in a shot step, the background around the table,
// the caption alpha in a pulse.
static float MovedBy(int step) {
    switch (step) {
    case 1: case 6: case 10: return Aliens[0].x;
    case 3: case 7: case 11: return PrimaryShot.y;
    case 16: case 17: case 18: return BackgroundFade;
    default: return CaptionAlpha;
    }
}

StepRun RunStep() {
    StepRun run{};
    // Read before any pass, so a step that ends in its first pass still reports a caption.
    run.step = AttractStep;
    run.top = CaptionTop;
    run.bottom = CaptionBottom;
    run.sheet = CaptionSheet;
    run.tall = CaptionTall;
    run.showHiscores = ShowHiscores;
    const uint32_t begin = OsGetTickCount();
    // If the cap is reached, next equals step, which shows that the script never left it.
    for (int pass = 0; pass < 100000 && AttractStep == run.step; pass++) {
        float before = MovedBy(run.step);
        ScriptPass();
        uint32_t now = OsGetTickCount() - begin;
        // Asks for run.step even when the script has just moved on, so the last pass is compared
        // on the same quantity.
        if (MovedBy(run.step) != before) {
            run.moveTimes.push_back(now);
            run.values.push_back(MovedBy(run.step));
        }
        if (HitFlash) {
            run.flashes.push_back(now);
            // Left set, it would be recorded again on each later pass.
            HitFlash = 0;  // the renderer's part: the flash is played
        }
        // The pass that leaves the step may already have set up the next one's caption, so the
        // values from the pass before are kept.
        if (AttractStep == run.step) {
            run.top = CaptionTop;
            run.bottom = CaptionBottom;
            run.sheet = CaptionSheet;
            run.tall = CaptionTall;
            run.showHiscores = ShowHiscores;
        }
        // Overwritten on each pass, so the leaving pass has the last word. ScriptPass advances the
        // clock first, so a step left in its 500th pass gives 500.
        run.elapsed = now;
    }
    run.next = AttractStep;
    return run;
}
