// One game step with a full world: 90 aliens marching, 90 bombs falling, 90 explosions running and
// 90 power-ups falling, a shot in flight, every timer due.
#include <benchmark/benchmark.h>

#include <cstring>

#include "app/gamestep.h"
#include "audio/fsound_record.h"
#include "base/os.h"
#include "game/world.h"
#include "platform/os_virtual.h"
#include "tests/game/world_reset.h"

namespace {

// The world the step starts from, restored before every step.
struct FullWorld {
    AlienSlot aliens[ALIEN_SLOTS];
    ExplosionSlot explosions[ALIEN_SLOTS];
    PowerUpSlot powerUps[ALIEN_SLOTS];
    PlayerShot shot;
};

FullWorld Saved;

void BuildFullWorld() {
    ResetTestWorld();
    PlayState = PLAY_RUNNING;
    NeedWave = 0;
    WaveCount = 10;
    MarchSpeed = 0.5f;
    VirtualSetCursor(40, 240);  // the ship at the left, away from bombs and power-ups
    for (int i = 0; i < ALIEN_SLOTS; i++) {
        float x = 150.0f + (i % ALIEN_COLUMNS) * 30.0f;
        float y = 60.0f + (i / ALIEN_COLUMNS) * 25.0f;
        Aliens[i] = AlienSlot{1 + i % 3, x, y, x, y + 150.0f, 1, 1};
        Explosions[i] = ExplosionSlot{1, x, y, 3, 0};
        PowerUps[i] = PowerUpSlot{1, 1 + i % 3, x + 12.0f, y + 40.0f, 5.0f, 0};
    }
    PrimaryShot = PlayerShot{1, 100.0f, 400.0f, 1};
    GameStep();  // every timer starts
    std::memcpy(Saved.aliens, Aliens, sizeof Aliens);
    std::memcpy(Saved.explosions, Explosions, sizeof Explosions);
    std::memcpy(Saved.powerUps, PowerUps, sizeof PowerUps);
    Saved.shot = PrimaryShot;
}

void RestoreFullWorld() {
    std::memcpy(Aliens, Saved.aliens, sizeof Aliens);
    std::memcpy(Explosions, Saved.explosions, sizeof Explosions);
    std::memcpy(PowerUps, Saved.powerUps, sizeof PowerUps);
    PrimaryShot = Saved.shot;
    MarchSpeed = 0.5f;
    MarchDirection = 1;
    for (ExplosionSlot& explosion : Explosions) explosion.lastStep = OsGetTickCount() - 41;
    for (PowerUpSlot& powerUp : PowerUps) powerUp.lastStep = OsGetTickCount() - 41;
}

// Restoring the world alone, to be taken off the step's figure.
void BM_RestoreFullWorld(benchmark::State& state) {
    BuildFullWorld();
    for (auto _ : state) {
        VirtualAdvance(41);
        RestoreFullWorld();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RestoreFullWorld);

void BM_GameStepFullWorld(benchmark::State& state) {
    BuildFullWorld();
    FsoundClearCalls();
    for (auto _ : state) {
        VirtualAdvance(41);
        RestoreFullWorld();
        GameStep();
        benchmark::ClobberMemory();
    }
    if (!FsoundCalls().empty()) state.SkipWithError("the full world made sounds: not a quiet step");
    if (PlayState != PLAY_RUNNING) state.SkipWithError("the full world left the running wave");
}
BENCHMARK(BM_GameStepFullWorld);

}  // namespace

BENCHMARK_MAIN();
