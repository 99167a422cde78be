// Heap allocations per pass of the main loop during play. The whole program runs (RunProgram: start-up,
// intro, attract screen, games) on the virtual platform layer and the recording sound layer, with the
// clock moved 5 ms per pass and a scripted player: a click on the attract screen, the ship under the
// lowest alien and the button held in the first two waves, then the ship left under the formation until
// the bombs end the game; a pause now and then. Every allocation is counted by the allocator in
// alloc_count.cpp; those made before the first pass are start-up, the rest are charged to the phase
// of the pass they happen in and to the function that asked, which tells the game's from the test
// layers' own records.
#include "bench/app/alloc_play.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/input.h"
#include "app/intro.h"
#include "app/startup.h"
#include "audio/fsound_record.h"
#include "base/os.h"
#include "base/settings.h"
#include "bench/app/alloc_count.h"
#include "game/world.h"
#include "platform/os_virtual.h"

namespace {

const int TotalPasses = 240000;   // 20 minutes of play at 5 ms a pass
const int PassMilliseconds = 5;

enum Phase { PHASE_INTRO, PHASE_ATTRACT, PHASE_GET_READY, PHASE_RUNNING, PHASE_GAME_OVER, PHASE_PAUSED, PHASES };
const char* const PhaseNames[PHASES] = {"intro", "attract", "get-ready", "running", "game-over", "paused"};

struct PhaseTally {
    unsigned long passes;
    unsigned long allocations;
};

PhaseTally Tally[PHASES];
unsigned long StartupAllocations;
unsigned long CountAtPassStart;
int PassIndex;
int CurrentPhase;
int AttractPasses;
int PauseCountdown;
int GamesStarted;
int DeepestWave;

int PhaseNow() {
    if (AppMode == MODE_INTRO) return PHASE_INTRO;
    if (Paused) return PHASE_PAUSED;
    switch (PlayState) {
    case PLAY_ATTRACT: return PHASE_ATTRACT;
    case PLAY_GET_READY: return PHASE_GET_READY;
    case PLAY_RUNNING: return PHASE_RUNNING;
    default: return PHASE_GAME_OVER;
    }
}

// The lowest alive alien, or -1.
int LowestAlien() {
    int best = -1;
    for (int i = 0; i < ALIEN_SLOTS; i++) {
        if (Aliens[i].alive && (best < 0 || Aliens[i].y > Aliens[best].y)) best = i;
    }
    return best;
}

// Where the alien will be when a shot from the ship reaches it: 12 pixels every third pass.
float LeadX(const AlienSlot& alien) {
    const float passes = (460 - alien.y) / 12 * 3;
    const float travel = MarchSpeed * passes * PassMilliseconds / 7.0f;
    return alien.x + (MarchDirection == 1 ? travel : -travel);
}

void PlayerStep() {
    VirtualSetKey(VK_F10, 0);
    if (AppMode != MODE_GAME) return;
    // A short F10 (under the 100 ms repeat) every 20 s of play, held again 2 s later to resume.
    if (++PauseCountdown == 4000 || PauseCountdown == 4400) VirtualSetKey(VK_F10, 1);
    if (PauseCountdown > 4400) PauseCountdown = 0;

    if (PlayState == PLAY_ATTRACT) {
        VirtualSetKey(VK_LBUTTON, ++AttractPasses % 600 > 590);
        return;
    }
    AttractPasses = 0;
    int target = LowestAlien();
    if (target < 0) return;
    const int firing = WaveCount <= 2;
    const float x = firing ? LeadX(Aliens[target]) : Aliens[target].x;
    VirtualSetCursor(static_cast<int>(std::lround(std::fmin(std::fmax(x, 0.0f), 639.0f))), 240);
    VirtualSetKey(VK_LBUTTON, firing && PlayState == PLAY_RUNNING);
}

void PassScript() {
    if (PassIndex == 0) {
        StartupAllocations = AllocCount;
        AllocCounterClear();
    } else {
        Tally[CurrentPhase].passes++;
        Tally[CurrentPhase].allocations += AllocCount - CountAtPassStart;
    }
    AllocCounting = 0;
    PassIndex++;
    // The test layers record every call; emptying their lists each pass keeps their capacity, so
    // what is counted below is the game's own work (and the layers' per-call records, told apart below).
    VirtualClearTrace();
    FsoundClearCalls();
    if (PassIndex > TotalPasses) {
        VirtualQueueMessage(WM_CHAR, 27, 0);
        return;
    }
    VirtualAdvance(PassMilliseconds);
    PlayerStep();
    const int phase = PhaseNow();
    if (CurrentPhase == PHASE_ATTRACT && (phase == PHASE_RUNNING || phase == PHASE_GET_READY)) GamesStarted++;
    if (WaveCount > DeepestWave) DeepestWave = WaveCount;
    CurrentPhase = phase;
    CountAtPassStart = AllocCount;
    AllocCounting = 1;
}

// The test layers' own records (call lists, traces) are theirs, not the game's.
bool IsTestLayer(const char* name) {
    return std::strncmp(name, "Fsound", 6) == 0 || std::strncmp(name, "FSOUND_", 7) == 0 ||
           std::strncmp(name, "Virtual", 7) == 0 || std::strncmp(name, "Os", 2) == 0;
}

}  // namespace

AllocPlayResult PlayCounted() {
    VirtualReset();
    FsoundRecordReset();
    VirtualOnPump(PassScript);
    AllocCounterInit();
    AllocCounterClear();
    AllocCounting = 1;
    AllocPlayResult result = {};
    result.exitCode = RunProgram("");
    AllocCounting = 0;
    for (const PhaseTally& t : Tally) result.passes += t.passes;
    result.startupAllocations = StartupAllocations;
    result.allocationsAfterStartup = AllocCount;
    for (int i = 0; i < AllocAskerCount; i++) {
        char buffer[128];
        if (!IsTestLayer(AllocPlainName(AllocAskers[i].name, buffer, sizeof buffer))) {
            result.gameAllocationsAfterStartup += AllocAskers[i].count;
        }
    }
    result.gamesStarted = GamesStarted;
    result.deepestWave = DeepestWave;
    return result;
}

void ReportAllocations(const AllocPlayResult& result) {
    std::fprintf(stderr, "start-up: %lu allocations before the first pass\n", result.startupAllocations);
    std::fprintf(stderr, "%d games started, deepest wave %d\n", result.gamesStarted, result.deepestWave);
    for (int p = 0; p < PHASES; p++) {
        std::fprintf(stderr, "%-10s %8lu passes %8lu allocations\n", PhaseNames[p], Tally[p].passes,
                     Tally[p].allocations);
    }
    for (int i = 0; i < AllocAskerCount; i++) {
        char buffer[128];
        const char* name = AllocPlainName(AllocAskers[i].name, buffer, sizeof buffer);
        std::fprintf(stderr, "after start-up: %8lu asked by %s (%s)\n", AllocAskers[i].count, name,
                     IsTestLayer(name) ? "test layer" : "game");
    }
    std::fprintf(stderr, "after start-up: %lu allocations in %lu passes, %lu of them the game's\n",
                 result.allocationsAfterStartup, result.passes, result.gameAllocationsAfterStartup);
}
