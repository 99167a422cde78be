// The high-score table: fifteen rows read once at start-up and never changed.
#pragma once

#include <cstdint>

enum {
    HISCORE_ROWS = 15,
    HISCORE_NAME_SIZE = 12,  // 11 characters and the terminator
};

// One row of the table.
struct HiscoreEntry {
    char name[HISCORE_NAME_SIZE];  // pilot name, zero-terminated
    int32_t score;                 // points, shown under SCORE
    int32_t accuracy;              // percent, shown under %
    int32_t level;                 // level reached, shown under LVL
    int32_t rank;                  // 1 EASY, 2 MEDIUM, 3 HARD, shown under RANK
};

extern HiscoreEntry Hiscores[HISCORE_ROWS];  // shown in table order, never sorted

int LoadHiscores();  // defaults, then "data/hiscore.txt"; 1 when the file was read, 0 when it cannot be opened
