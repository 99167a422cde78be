// Shots, bombs, collisions and scoring.
#include "game/combat.h"

#include "audio/sound.h"
#include "base/keys.h"
#include "base/os.h"
#include "base/timer.h"
#include "base/view.h"
#include "game/flow.h"
#include "game/powerups.h"
#include "game/waves.h"

const int BombRollLimits[3] = {150, 100, 50};

static const int KillPoints[4] = {0, 10, 20, 50};  // points by alien kind

static const double ShotPeriod = 12.5;           // milliseconds between two climbs of a shot
static const double BombDropPeriod = 1000.0;     // milliseconds between two bomb-drop rolls
static const double BombFallPeriod = 12.5;       // milliseconds between two falls of the bombs
static const uint32_t ExplosionFrameTime = 40;   // an explosion frame shows longer than this

float ShipCentreX() { return 2.0f * ShipHalfX; }
float ShipCentreY() { return ViewHeight - ShipHalfHeight; }

void StartShot(PlayerShot* shot) {
    shot->active = 1;
    shot->x = ShipCentreX();
    shot->y = ShipCentreY();
    PlaySample(SAMPLE_LASER);
}

static void LaunchShot(PlayerShot* shot) {
    StartShot(shot);
    ShotsFired++;
}

void FireShots() {
    if (IsLeftButtonDown() && !PrimaryShot.active) LaunchShot(&PrimaryShot);
    if (DoubleShot && IsLeftButtonDown() && !SecondaryShot.active) LaunchShot(&SecondaryShot);
}

void EndShot(PlayerShot* shot) {
    shot->active = 0;
    shot->changedPowerUp = 0;
}

// One climb of the shot; it ends at the top of the view.
static void ClimbShot(PlayerShot* shot, StepTimer* timer, int climb) {
    StepTimerRetake(timer);
    shot->y -= static_cast<float>(climb);
    if (shot->y <= 0.0f) EndShot(shot);
}

void MoveShots() {
    if (PrimaryShot.active && StepTimerDue(&PrimaryShotStamp, ShotPeriod)) {
        ClimbShot(&PrimaryShot, &PrimaryShotStamp, ViewHeight / 40);
    }
    if (DoubleShot && SecondaryShot.active && StepTimerDue(&SecondaryShotStamp, ShotPeriod)) {
        ClimbShot(&SecondaryShot, &SecondaryShotStamp, ViewHeight / 80);
    }
}

// The scan goes on over every slot with the position the shot had, so a shot that ends at a hit
// still destroys every other alien within reach in the same pass.
static void ShotHitsAliens(PlayerShot* shot, float (*distance)(float, float, float, float)) {
    float x = shot->x;
    float y = shot->y;
    for (int i = 0; i < ALIEN_SLOTS; i++) {
        if (!Aliens[i].alive || distance(x, y, Aliens[i].x, Aliens[i].y) > AlienHalfWidth) continue;
        DestroyAlien(i);
        if (!PiercingShots) EndShot(shot);
    }
}

void ShotHits() {
    if (PrimaryShot.active) ShotHitsAliens(&PrimaryShot, EuclidDistance);
    if (DoubleShot && SecondaryShot.active) ShotHitsAliens(&SecondaryShot, ManhattanDistance);
}

void StartExplosion(int i, float x, float y) {
    ExplosionSlot& explosion = Explosions[i];
    explosion.active = 1;
    explosion.x = x;
    explosion.y = y;
    explosion.frame = 0;
    explosion.lastStep = OsGetTickCount();
}

void DestroyAlien(int i) {
    AlienSlot& alien = Aliens[i];
    alien.alive = 0;
    PlaySample(SAMPLE_DIE);
    Score += KillPoints[alien.kind];
    StartExplosion(i, alien.x, alien.y);
    RollPowerUp(i);
    Kills++;
    MarchSpeed += ViewWidth * KillSpeedFactors[Difficulty - 1];
}

void BombsToExplosions() {
    for (int i = 0; i < ALIEN_SLOTS; i++) {
        if (!Aliens[i].bombActive) continue;
        Aliens[i].bombActive = 0;
        StartExplosion(i, Aliens[i].bombX, Aliens[i].bombY);
    }
}

// Each step is rounded to double precision and the bonus is truncated: 23 kills from 40 shots make
// 57.49999999999999 percent and a bonus of 574.
void AwardAccuracyBonus() {
    double accuracy = 0.0;
    if (ShotsFired != 0) accuracy = static_cast<double>(Kills) / ShotsFired;
    accuracy = accuracy * 100.0;
    WaveBonus = static_cast<int32_t>(accuracy * 10.0);
    Score += WaveBonus;
    WaveBonusDone = 1;
    ShotsFired = 0;
    Kills = 0;
}

static void DropBombs() {
    int limit = BombRollLimits[Difficulty - 1];
    for (AlienSlot& alien : Aliens) {
        if (!alien.alive || alien.bombActive) continue;
        if (WaveCount * 0.5f < RandomInt(1, limit)) continue;
        alien.bombActive = 1;
        alien.bombX = alien.x;
        alien.bombY = alien.y;
        PlaySample(SAMPLE_GUN);
    }
}

// A bomb level with or below the ship's centre and within reach of it has reached the ship.
static int BombReachesShip(const AlienSlot& alien) {
    return alien.bombY >= ShipCentreY() &&
           ManhattanDistance(alien.bombX, alien.bombY, ShipCentreX(), ShipCentreY()) <= ShipHalfWidth;
}

static void MoveBombs() {
    float fall = static_cast<float>(ViewHeight / 240);
    for (AlienSlot& alien : Aliens) {
        if (!alien.bombActive) continue;
        alien.bombY += fall;
        if (BombReachesShip(alien)) {
            if (PlayState == PLAY_RUNNING) {
                if (!Protected) LoseLife();
                if (Lives < 1) EndGame();
            }
            alien.bombActive = 0;
        }
        if (alien.bombY > ViewHeight) alien.bombActive = 0;
    }
}

void BombStep() {
    if (StepTimerDue(&BombDropStamp, BombDropPeriod)) {
        DropBombs();
        StepTimerRetake(&BombDropStamp);
    }
    if (StepTimerDue(&BombStepStamp, BombFallPeriod)) {
        StepTimerRetake(&BombStepStamp);
        MoveBombs();
    }
}

void LoseLife() {
    HitFlash = 1;
    Lives--;
    PlaySample(SAMPLE_ROIDEXPL);
    PiercingShots = 0;
    DoubleShot = 0;
    EndShot(&SecondaryShot);
    PrimaryShot.changedPowerUp = 0;
    Protected = 1;
    ProtectStamp = OsGetTickCount();
}

void AdvanceExplosions() {
    for (ExplosionSlot& explosion : Explosions) {
        if (!explosion.active || TicksSince(explosion.lastStep) <= ExplosionFrameTime) continue;
        explosion.frame++;
        explosion.lastStep = OsGetTickCount();
        if (explosion.frame >= 15) {
            explosion.frame = 0;
            explosion.active = 0;
        }
    }
}

void ExtraLifeStep() {
    if (NextExtraLife > EXTRA_LIFE_COUNT - 1 || Score < ExtraLifeScores[NextExtraLife]) return;
    PlaySample(SAMPLE_LIFEUP);
    Lives++;
    NextExtraLife++;
}
