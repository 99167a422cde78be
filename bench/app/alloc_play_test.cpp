// No heap allocation during play: the whole program runs through twenty minutes of scripted play
// (alloc_play.cpp) with every allocation counted, and none made after start-up may be the game's.
// Run from the build folder (the game reads data/ below the working folder).
#include <gtest/gtest.h>

#include "bench/app/alloc_play.h"

namespace {

TEST(AllocationsDuringPlay, TheGameAllocatesNothingOnceStartUpIsOver) {
    const AllocPlayResult result = PlayCounted();
    ReportAllocations(result);
    EXPECT_EQ(result.exitCode, 0);
    // The run has really played: passes of every kind, several games, the waves that bring bombs.
    EXPECT_EQ(result.passes, 240000u);
    EXPECT_GE(result.gamesStarted, 2);
    EXPECT_GE(result.deepestWave, 3);
    EXPECT_GT(result.startupAllocations, 0u) << "the counter saw nothing at all";
    EXPECT_EQ(result.gameAllocationsAfterStartup, 0u) << "the askers are listed above";
}

}  // namespace
