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
    FsoundClearCalls();
}

static void ResetTables() {
    for (AlienSlot& alien : Aliens) alien = AlienSlot{};
    for (ExplosionSlot& explosion : Explosions) explosion = ExplosionSlot{};
    for (PowerUpSlot& powerUp : PowerUps) powerUp = PowerUpSlot{};
    PrimaryShot = PlayerShot{};
    SecondaryShot = PlayerShot{};
}

static void ResetCounters() {
    Score = 0;
    Lives = 3;
    WaveCount = 0;
    ShotsFired = 0;
    Kills = 0;
    MarchSpeed = 0.0f;
    MarchDirection = 1;
    Difficulty = 2;
    NextExtraLife = 0;
    DoubleShot = 0;
    PiercingShots = 0;
    Protected = 0;
    ShieldActive = 0;
    ProtectStamp = 0;
    WarningSoundOn = 0;
    WarningChannel = -1;
    HitFlash = 0;
}

static void ResetFlow() {
    PlayState = PLAY_ATTRACT;
    NeedWave = 1;
    GetReadyStamp = 0;
    GameOverStamp = StartTick;
    WaveBonus = 0;
    WaveBonusDone = 0;
    GetReadySoundOn = 0;
    GetReadyChannel = -1;
    ShowHiscores = 0;
    BackgroundFade = 1.0f;
    PrimaryShotStamp = StepTimer{};
    SecondaryShotStamp = StepTimer{};
    MarchStamp = StepTimer{};
    BombDropStamp = StepTimer{};
    BombStepStamp = StepTimer{};
}

static void ResetInput() {
    Paused = 0;
    PauseStamp = StartTick;
    LastCursorX = 0;
    LastCursorY = 0;
    PauseSavedX = 0.0f;
    ShipHalfX = 0.0f;
}

void ResetWorld() {
    VirtualReset();
    VirtualSetTick(StartTick);
    ViewWidth = 640;
    ViewHeight = 480;
    RandomRestart();
    LoadSamples();
    ResetTables();
    ResetCounters();
    ResetFlow();
    ResetInput();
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
        if (call.name == "FSOUND_PlaySound" && call.sample == SoundSamples[sample]) channel = call.channel;
    }
    return channel;
}
