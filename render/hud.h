// The text layer of every frame: wave, score and lives over the score bar, and the high-score table.
#pragma once

enum {
    RANK_WORD_SIZE = 12,  // room for the longest word and for any 32-bit number
};

extern char RankWord[RANK_WORD_SIZE];  // the word printed in the RANK column; kept between rows and frames

void DrawHud();  // prints the numbers in game mode, "PAUSED" while paused, and the table while ShowHiscores is 1
