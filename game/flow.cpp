// The game flow state machine.
#include "game/flow.h"

#include "audio/sound.h"
#include "base/keys.h"
#include "base/os.h"
#include "base/timer.h"
#include "game/combat.h"
#include "game/world.h"

uint8_t GetReadySoundOn = 0;
int GetReadyChannel = -1;

static const uint32_t GameOverTime = 4000;  // how long the game-over display lasts
static const uint32_t GetReadyTime = 2000;  // how long the get-ready pause lasts

// The world back to the start of a game; explosions, power-ups, the primary shot, the shield and
// the march keep going.
static void ResetGame() {
    for (AlienSlot& alien : Aliens) {
        alien.alive = 0;
        alien.bombActive = 0;
    }
    ShotsFired = 0;
    Kills = 0;
    Score = 0;
    NextExtraLife = 0;
    Lives = 3;
    WaveCount = 0;
    NeedWave = 1;
    Protected = 0;
    PiercingShots = 0;
    DoubleShot = 0;
    SecondaryShot.active = 0;
    PlayState = PLAY_ATTRACT;
}

void GameOverStep() {
    if (TicksSince(GameOverStamp) >= GameOverTime) ResetGame();
}

// The demonstration alien, its shot and its explosion leave the screen when a game starts.
void StartClickStep() {
    if (!IsLeftButtonDown()) return;
    Aliens[0].alive = 0;
    PrimaryShot.active = 0;
    Explosions[0].active = 0;
    PlayState = PLAY_RUNNING;
}

static void StopGetReadySound() {
    FSOUND_StopSound(GetReadyChannel);
    GetReadySoundOn = 0;
}

void GetReadyStep() {
    BombsToExplosions();
    if (!GetReadySoundOn) {
        GetReadyChannel = PlaySample(SAMPLE_GETREADY);
        GetReadySoundOn = 1;
    }
    if (!WaveBonusDone) AwardAccuracyBonus();
    if (TicksSince(GetReadyStamp) >= GetReadyTime) {
        StopGetReadySound();
        PlayState = PLAY_RUNNING;
    }
}

// The wave limit ends the game in the pass that started the get-ready sound: it must not loop on
// through the game-over display and the attract screen.
void EndGame() {
    PlayState = PLAY_GAME_OVER;
    GameOverStamp = OsGetTickCount();
    if (GetReadySoundOn) StopGetReadySound();
}

void ResetFlow() {
    GetReadySoundOn = 0;
    GetReadyChannel = -1;
}
