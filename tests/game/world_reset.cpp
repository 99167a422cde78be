// Test support: start values of the world and a sound layer with the game's eight samples loaded.
#include "tests/game/world_reset.h"

#include "app/input.h"
#include "audio/fsound_record.h"
#include "audio/sound.h"
#include "base/keys.h"
#include "base/timer.h"
#include "base/view.h"
#include "game/attract.h"
#include "game/flow.h"
#include "game/world.h"
#include "platform/os_virtual.h"

// Puts the globals and the virtual platform into one known state before a test, then offers
// shortcuts to place aliens and bombs and to query the recorded sound calls. A file's place in
// this list is its sample number, and LoadSamples stores the handle under the same number, which
// is how the two query functions recognise a sample.
static const char* const SampleFiles[SAMPLE_COUNT] = {
    "data/sound/laser.wav",  "data/sound/roidexpl.wav", "data/sound/gun.wav",     "data/sound/die.wav",
    "data/sound/bonus1.wav", "data/sound/lifeup.wav",   "data/sound/warning.wav", "data/sound/getready.wav",
};

static void LoadSamples() {
    FsoundRecordReset();
    for (int s = 0; s < SAMPLE_COUNT; s++) {
        unsigned mode = (s == SAMPLE_WARNING || s == SAMPLE_GETREADY) ? FSOUND_MODE_REPEAT : FSOUND_MODE_ONCE;
        SoundSamples[s] = FSOUND_Sample_Load(s, SampleFiles[s], mode, 0);
    }
    // The loading calls are dropped from the record, so a test sees just the calls made after the
    // reset.
    FsoundClearCalls();
}

void ResetTestWorld() {
    VirtualReset();
    // The clock is set before the resets below, so any stamp taken from it reads StartTick.
    VirtualSetTick(StartTick);
    ViewWidth = 640;
    ViewHeight = 480;
    LoadSamples();
    ResetWorld();
    ResetFlow();
    ResetAttract();
    GameOverStamp = StartTick;  // stamped at start-up, as the clock then reads
    Paused = 0;
    PauseKeyHeld = 0;
    WindowActive = 1;
    PauseStamp = StartTick;
    LastCursorX = 0;
    LastCursorY = 0;
    PauseSavedX = 0.0f;
    ShipHalfX = 0.0f;
}

// The slot's bomb fields are left as they were, so an alien can be placed above a bomb already
// falling.
void PlaceAlien(int slot, float x, float y, int kind) {
    Aliens[slot].alive = 1;
    Aliens[slot].kind = kind;
    Aliens[slot].x = x;
    Aliens[slot].y = y;
}

void PlaceBomb(int slot, float x, float y) {
    Aliens[slot].bombActive = 1;
    Aliens[slot].bombX = x;
    Aliens[slot].bombY = y;
}

int SoundsPlayed(int sample) {
    int played = 0;
    for (const FsoundCall& call : FsoundCalls()) {
        if (call.name == "FSOUND_PlaySound" && call.sample == SoundSamples[sample]) played++;
    }
    return played;
}

int LastChannelOf(int sample) {
    int channel = -1;
    for (const FsoundCall& call : FsoundCalls()) {
        // Later calls overwrite earlier ones, which leaves the channel of the last play.
        if (call.name == "FSOUND_PlaySound" && call.sample == SoundSamples[sample]) channel = call.channel;
    }
    return channel;
}
