// Heap allocations per pass of the main loop during play, by phase and by asker: one scripted run of
// the whole program on the virtual layers (alloc_play.cpp).
//
// Run from the build folder (the game reads data/ below the working folder):
//   bench/app/alloc_bench
#include <benchmark/benchmark.h>

#include "bench/app/alloc_play.h"

namespace {

void BM_AllocationsPerPass(benchmark::State& state) {
    AllocPlayResult result = {};
    for (auto _ : state) {
        result = PlayCounted();
        if (result.exitCode != 0) state.SkipWithError("the program did not end with 0");
    }
    ReportAllocations(result);
    const double passes = static_cast<double>(result.passes);
    state.counters["passes"] = passes;
    state.counters["startup_allocs"] = static_cast<double>(result.startupAllocations);
    state.counters["allocs_after_startup"] = static_cast<double>(result.allocationsAfterStartup);
    state.counters["game_allocs_after_startup"] = static_cast<double>(result.gameAllocationsAfterStartup);
    state.counters["game_allocs_per_pass"] = passes > 0 ? static_cast<double>(result.gameAllocationsAfterStartup) / passes : 0;
}

BENCHMARK(BM_AllocationsPerPass)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
