// The whole program played on the virtual layers with every heap allocation counted (alloc_play.cpp
// tells how), for the allocation benchmark and the test that play allocates nothing.
#pragma once

struct AllocPlayResult {
    int exitCode;                               // the program's
    unsigned long passes;                       // passes of the main loop after the first
    unsigned long startupAllocations;           // made before the first pass
    unsigned long allocationsAfterStartup;      // made from the first pass on
    unsigned long gameAllocationsAfterStartup;  // of those, asked for by the game (not the test layers)
    int gamesStarted;                           // games the scripted player started
    int deepestWave;                            // the highest wave reached
};

AllocPlayResult PlayCounted();                           // one run of the program, start to Escape
void ReportAllocations(const AllocPlayResult& result);  // by phase and asker, on standard error
