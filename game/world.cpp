// The world tables and counters with their start values, the routine that puts them back, and the
// three shared routines.
#include "game/world.h"

#include <cmath>

// Holds the state of one game in globals that the header exposes. Each variable has its start
// value twice, in its definition and in ResetWorld, so a changed value or a new variable needs
// both places. The reset also rewinds the random generator, so the draws after it repeat those
// after program start. The distance helpers touch no state.
AlienSlot Aliens[ALIEN_SLOTS];
ExplosionSlot Explosions[ALIEN_SLOTS];
PowerUpSlot PowerUps[ALIEN_SLOTS];
PlayerShot PrimaryShot;
PlayerShot SecondaryShot;

int32_t Score = 0;
int32_t Lives = 3;
int32_t WaveCount = 0;
int32_t ShotsFired = 0;
int32_t Kills = 0;
float MarchSpeed = 0.0f;
int32_t MarchDirection = 1;
int32_t Difficulty = 2;
int32_t NextExtraLife = 0;
// Ascending, because NextExtraLife moves through it from index 0 (1500); index 7 (100000) is the
// last valid one.
const int32_t ExtraLifeScores[EXTRA_LIFE_COUNT] = {1500, 5000, 10000, 15000, 20000, 30000, 50000, 100000};

uint8_t DoubleShot = 0;
uint8_t PiercingShots = 0;
uint8_t Protected = 0;
uint8_t ShieldActive = 0;
uint32_t ProtectStamp = 0;
uint8_t WarningSoundOn = 0;
int WarningChannel = -1;

int32_t PlayState = PLAY_ATTRACT;
uint8_t NeedWave = 1;
uint32_t GetReadyStamp = 0;
uint32_t GameOverStamp = 0;
int32_t WaveBonus = 0;
int32_t WaveBonusDone = 0;

uint8_t HitFlash = 0;

StepTimer PrimaryShotStamp;
StepTimer SecondaryShotStamp;
StepTimer MarchStamp;
StepTimer BombDropStamp;
StepTimer BombStepStamp;

// The pseudo-random sequence: a 32-bit xorshift generator, never seeded, so every run on every
// machine draws the same numbers. Each draw carries 31 random bits.
static const uint32_t RandomStart = 0x2545F491u;
static uint32_t RandomState = RandomStart;

// From a non-zero start the three xorshift steps never reach zero, a state they could not leave.
// The last shift clears the sign bit, so the remainder in RandomInt is never negative.
static int32_t NextRandom() {
    RandomState ^= RandomState << 13;
    RandomState ^= RandomState >> 17;
    RandomState ^= RandomState << 5;
    return static_cast<int32_t>(RandomState >> 1);
}

void RandomRestart() { RandomState = RandomStart; }

// b itself is never drawn: RandomInt(0, 90) gives 0 to 89. a and b must differ, or the remainder
// divides by zero.
int RandomInt(int a, int b) { return a + NextRandom() % (b - a); }

float EuclidDistance(float x1, float y1, float x2, float y2) {
    float dx = std::fabs(x1 - x2);
    float dy = std::fabs(y1 - y2);
    return std::sqrt(dx * dx + dy * dy);
}

float ManhattanDistance(float x1, float y1, float x2, float y2) {
    return std::fabs(x1 - x2) + std::fabs(y1 - y2);
}

void ResetWorld() {
    for (AlienSlot& alien : Aliens) alien = AlienSlot{};
    for (ExplosionSlot& explosion : Explosions) explosion = ExplosionSlot{};
    for (PowerUpSlot& powerUp : PowerUps) powerUp = PowerUpSlot{};
    PrimaryShot = PlayerShot{};
    SecondaryShot = PlayerShot{};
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
    // Only forgets the channel number; no sound is stopped here.
    WarningChannel = -1;
    PlayState = PLAY_ATTRACT;
    NeedWave = 1;
    GetReadyStamp = 0;
    GameOverStamp = 0;
    WaveBonus = 0;
    WaveBonusDone = 0;
    HitFlash = 0;
    PrimaryShotStamp = StepTimer{};
    SecondaryShotStamp = StepTimer{};
    MarchStamp = StepTimer{};
    BombDropStamp = StepTimer{};
    BombStepStamp = StepTimer{};
    RandomRestart();
}
