// Power-ups and the protection timers.
#include "game/powerups.h"

#include "audio/sound.h"
#include "base/os.h"
#include "base/timer.h"
#include "base/view.h"
#include "game/combat.h"
#include "game/world.h"

static const uint32_t PowerUpFallTime = 40;      // a power-up falls one step once this has passed
static const uint32_t HitProtectionTime = 1000;  // the protection after a lost life
static const uint32_t ShieldWarningTime = 7000;  // the shield's warning sound starts
static const uint32_t ShieldTime = 10000;        // the shield ends

void RollPowerUp(int i) {
    int roll = RandomInt(1, 50);
    if (roll > POWERUP_SHIELD) return;
    PowerUpSlot& powerUp = PowerUps[i];
    powerUp.active = 1;
    powerUp.kind = roll;
    powerUp.x = Aliens[i].x;
    powerUp.y = Aliens[i].y;
    powerUp.frame = 0.0f;
    powerUp.lastStep = OsGetTickCount();
}

static void FallPowerUps() {
    float fall = static_cast<float>(ViewHeight / 180);
    for (PowerUpSlot& powerUp : PowerUps) {
        if (!powerUp.active || TicksSince(powerUp.lastStep) <= PowerUpFallTime) continue;
        powerUp.y += fall;
        if (powerUp.y >= ViewHeight) powerUp.active = 0;
        powerUp.frame += 1.0f;
        powerUp.lastStep = OsGetTickCount();
        if (powerUp.frame >= 16.0f) powerUp.frame = 0.0f;
    }
}

static int WithinReach(const PowerUpSlot& powerUp, float x, float y) {
    return powerUp.active && ManhattanDistance(powerUp.x, powerUp.y, x, y) <= ShipHalfWidth;
}

// 1, 2, 3, 1, ...
static void NextKind(PowerUpSlot* powerUp) {
    PlaySample(SAMPLE_BONUS1);
    powerUp->kind++;
    if (powerUp->kind > POWERUP_SHIELD) powerUp->kind = POWERUP_DOUBLE;
}

// The primary shot changes every power-up within reach in one pass, then none for the rest of its
// flight; the secondary shot ends at the first, but the pass goes on from where it was.
static void ShotsChangePowerUps() {
    if (PrimaryShot.active && !PrimaryShot.changedPowerUp) {
        for (PowerUpSlot& powerUp : PowerUps) {
            if (!WithinReach(powerUp, PrimaryShot.x, PrimaryShot.y)) continue;
            PrimaryShot.changedPowerUp = 1;
            NextKind(&powerUp);
        }
    }
    if (SecondaryShot.active) {
        float x = SecondaryShot.x;
        float y = SecondaryShot.y;
        for (PowerUpSlot& powerUp : PowerUps) {
            if (!WithinReach(powerUp, x, y)) continue;
            EndShot(&SecondaryShot);
            NextKind(&powerUp);
        }
    }
}

// Collecting one kind switches the other two effects off.
static void CollectPowerUp(PowerUpSlot* powerUp) {
    PlaySample(SAMPLE_BONUS1);
    Score += 100;
    powerUp->active = 0;
    switch (powerUp->kind) {
    case POWERUP_DOUBLE:
        PiercingShots = 0;
        DoubleShot = 1;
        ShieldActive = 0;
        break;
    case POWERUP_PIERCE:
        PiercingShots = 1;
        EndShot(&SecondaryShot);
        DoubleShot = 0;
        ShieldActive = 0;
        break;
    case POWERUP_SHIELD:
        PiercingShots = 0;
        EndShot(&SecondaryShot);
        DoubleShot = 0;
        Protected = 1;
        ProtectStamp = OsGetTickCount();
        ShieldActive = 1;
        break;
    }
}

static void CollectPowerUps() {
    for (PowerUpSlot& powerUp : PowerUps) {
        if (WithinReach(powerUp, ShipCentreX(), ShipCentreY())) CollectPowerUp(&powerUp);
    }
}

void PowerUpStep() {
    FallPowerUps();
    ShotsChangePowerUps();
    CollectPowerUps();
}

static void StopWarningSound() {
    FSOUND_StopSound(WarningChannel);
    WarningSoundOn = 0;
}

void ProtectionStep() {
    uint32_t elapsed = TicksSince(ProtectStamp);
    if (!ShieldActive && Protected && elapsed >= HitProtectionTime) {
        Protected = 0;
        if (WarningSoundOn) StopWarningSound();
    }
    if (ShieldActive && elapsed >= ShieldWarningTime) {
        if (!WarningSoundOn) {
            WarningChannel = PlaySample(SAMPLE_WARNING);
            WarningSoundOn = 1;
        }
        if (elapsed >= ShieldTime) {
            Protected = 0;
            ShieldActive = 0;
            StopWarningSound();
        }
    }
}
