// The world-state hash over the game-play globals.
#include "game/state_hash.h"

#include <cstring>
#include <initializer_list>

#include "game/attract.h"
#include "game/flow.h"
#include "game/world.h"

// Folds the game-play globals into one 32-bit number, word by word. WorldStateHash passes the
// running hash through the slot tables, the counters, the attract screen and the random state in
// turn, and each helper mixes its values in and hands the hash back. The result depends on order
// as well as values, so moving a field changes the number for an unchanged world.
const uint32_t StateHashStart = 2166136261u;

// Shifting takes the low byte first whatever the machine's byte order: 258 is folded as 2, 1, 0,
// 0.
uint32_t HashWord(uint32_t hash, uint32_t value) {
    for (int i = 0; i < 4; i++) {
        hash ^= (value >> (8 * i)) & 0xFF;
        hash *= 16777619u;
    }
    return hash;
}

// Takes the exact bits, so 0.0f and -0.0f hash differently although they compare equal.
uint32_t HashFloat(uint32_t hash, float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return HashWord(hash, bits);
}

uint32_t HashTimer(uint32_t hash, const StepTimer& timer) {
    return HashWord(HashWord(hash, timer.started), timer.stamp);
}

static uint32_t HashTables(uint32_t h) {
    for (const AlienSlot& a : Aliens) {
        h = HashWord(h, static_cast<uint32_t>(a.kind));
        h = HashFloat(HashFloat(HashFloat(HashFloat(h, a.x), a.y), a.bombX), a.bombY);
        // Both flags share one word, the bomb flag in the second byte: 1 and 1 give 257.
        h = HashWord(h, static_cast<uint32_t>(a.alive) | static_cast<uint32_t>(a.bombActive) << 8);
    }
    for (const ExplosionSlot& e : Explosions) {
        h = HashWord(HashFloat(HashFloat(HashWord(h, e.active), e.x), e.y), static_cast<uint32_t>(e.frame));
        h = HashWord(h, e.lastStep);
    }
    for (const PowerUpSlot& p : PowerUps) {
        h = HashFloat(HashFloat(HashWord(HashWord(h, p.active), static_cast<uint32_t>(p.kind)), p.x), p.y);
        h = HashWord(HashFloat(h, p.frame), p.lastStep);
    }
    for (const PlayerShot* s : {&PrimaryShot, &SecondaryShot}) {
        h = HashWord(HashFloat(HashFloat(HashWord(h, s->active), s->x), s->y), s->changedPowerUp);
    }
    return h;
}

static uint32_t HashCounters(uint32_t h) {
    for (int32_t value : {Score, Lives, WaveCount, ShotsFired, Kills, MarchDirection, Difficulty, NextExtraLife,
                          PlayState, WaveBonus, WaveBonusDone, static_cast<int32_t>(WarningChannel),
                          static_cast<int32_t>(GetReadyChannel)}) {
        // A channel of -1 goes in as 4294967295.
        h = HashWord(h, static_cast<uint32_t>(value));
    }
    h = HashFloat(h, MarchSpeed);
    for (uint8_t flag : {DoubleShot, PiercingShots, Protected, ShieldActive, WarningSoundOn, NeedWave, HitFlash,
                         GetReadySoundOn}) {
        h = HashWord(h, flag);
    }
    // Stamps are raw tick counts, so two runs match only when their clocks gave the same ticks.
    for (uint32_t stamp : {ProtectStamp, GetReadyStamp, GameOverStamp}) h = HashWord(h, stamp);
    for (const StepTimer* timer : {&PrimaryShotStamp, &SecondaryShotStamp, &MarchStamp, &BombDropStamp, &BombStepStamp}) {
        h = HashTimer(h, *timer);
    }
    return h;
}

static uint32_t HashAttractScreen(uint32_t h) {
    for (int32_t value : {AttractStep, CaptionSheet, CaptionTall, ShowHiscores}) h = HashWord(h, static_cast<uint32_t>(value));
    for (float value : {CaptionAlpha, CaptionTop, CaptionBottom, BackgroundFade}) h = HashFloat(h, value);
    return HashAttractScript(HashWord(h, HiscoreShowStamp));
}

uint32_t WorldStateHash(uint32_t hash) {
    return HashRandomState(HashAttractScreen(HashCounters(HashTables(hash))));
}
