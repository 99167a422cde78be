// Test support for the attract script.
#include "tests/game/attract_fixture.h"

#include "audio/fsound_record.h"
#include "audio/sound.h"
#include "base/keys.h"
#include "base/os.h"
#include "base/settings.h"
#include "base/view.h"
#include "game/attract.h"
#include "game/world.h"
#include "platform/os_virtual.h"

// Drives the attract script on a virtual clock and records what it does. SetUp resets platform,
// world and script, then empties the sound log after loading the two samples, so PlayedSamples
// sees only what the test plays. RunStep repeats ScriptPass at 1 ms a pass until AttractStep
// changes, comparing MovedBy before and after each pass.
void AttractTest::SetUp() {
    VirtualReset();
    FsoundRecordReset();
    ViewWidth = 640;
    ViewHeight = 480;
    ResetWorld();
    ResetAttract();
    ShipHalfX = 160.0f;
    SoundSamples[SAMPLE_LASER] = FSOUND_Sample_Load(SAMPLE_LASER, "data/sound/laser.wav", FSOUND_MODE_ONCE, 0);
    SoundSamples[SAMPLE_DIE] = FSOUND_Sample_Load(SAMPLE_DIE, "data/sound/die.wav", FSOUND_MODE_ONCE, 0);
    FsoundClearCalls();
}

void AttractTest::TearDown() {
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
    run.step = AttractStep;
    run.top = CaptionTop;
    run.bottom = CaptionBottom;
    run.sheet = CaptionSheet;
    run.tall = CaptionTall;
    run.showHiscores = ShowHiscores;
    const uint32_t begin = OsGetTickCount();
    // The pass limit lets a step that does not end return with next equal to step instead of
    // hanging the test.
    for (int pass = 0; pass < 100000 && AttractStep == run.step; pass++) {
        float before = MovedBy(run.step);
        ScriptPass();
        uint32_t now = OsGetTickCount() - begin;
        // run.step is used even after the script has moved on, so a change made in the leaving
        // pass still counts for the old step.
        if (MovedBy(run.step) != before) {
            run.moveTimes.push_back(now);
            run.values.push_back(MovedBy(run.step));
        }
        if (HitFlash) {
            run.flashes.push_back(now);
            HitFlash = 0;  // the renderer's part: the flash is played
        }
        // The pass that leaves a step may already have set up the caption of the next one, so that
        // pass is not copied.
        if (AttractStep == run.step) {
            run.top = CaptionTop;
            run.bottom = CaptionBottom;
            run.sheet = CaptionSheet;
            run.tall = CaptionTall;
            run.showHiscores = ShowHiscores;
        }
        run.elapsed = now;
    }
    run.next = AttractStep;
    return run;
}
