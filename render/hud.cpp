// The text layer of every frame: wave, score and lives over the score bar, the high-score table, and
// the pause's line.
#include "render/hud.h"

#include <cstdio>
#include <cstring>

#include "base/keys.h"
#include "base/settings.h"
#include "base/view.h"
#include "game/attract.h"
#include "game/hiscores.h"
#include "game/world.h"
#include "text/font.h"
#include "text/print.h"

char RankWord[RANK_WORD_SIZE] = "EASY";

// The three numbers in yellow, their lower edge H / 25 below the top of the view.
static void DrawGameNumbers() {
    const int w = ViewWidth;
    const int h = ViewHeight;
    const int y = h - h / 25;
    const int x[3] = {static_cast<int>(w * 0.11363636363636363), w / 50 + w / 2, w - w / 7};
    const int value[3] = {WaveCount, Score, Lives};
    for (int i = 0; i < 3; i++) {
        SetTextSize(h / 40);
        SetTextColor(1, 1, 0);
        PrintText(x[i], y, "%d", value[i]);
    }
}

// The column labels in white.
static void DrawTableHeader() {
    static const char* const label[5] = {"PILOT NAME", "SCORE", "%", "LVL", "RANK"};
    static const int x[5] = {60, 300, 478, 545, 637};
    for (int i = 0; i < 5; i++) {
        SetTextSize(ViewHeight / 30);
        SetTextColor(1, 1, 1);
        PrintText(x[i], ViewHeight - 85, "%s", label[i]);
    }
}

// The rank word of a row: the difficulty's name, or the stored number when it names none.
static void TakeRankWord(int rank) {
    static const char* const word[3] = {"EASY", "MEDIUM", "HARD"};
    if (rank >= 1 && rank <= 3) {
        std::strcpy(RankWord, word[rank - 1]);
    } else {
        std::snprintf(RankWord, sizeof RankWord, "%d", rank);
    }
}

// One print of a table row, in the row's colour: blue at row 1, turning towards magenta downwards.
static void SetRowText(int row) {
    SetTextSize(ViewHeight / 30);
    SetTextColor(0.1f * static_cast<float>(row), 0, 1);
}

// Row i (1..15) shows entry i - 1 of the table, H / 20 pixels below the row above.
static void DrawTableRow(int row) {
    const HiscoreEntry& entry = Hiscores[row - 1];
    const int y = ViewHeight - row * (ViewHeight / 20) - 90;
    SetRowText(row);
    PrintText(80, y, "%s", entry.name);
    SetRowText(row);
    PrintText(290, y, "%d", entry.score);
    SetRowText(row);
    PrintText(470, y, "%d", entry.accuracy);
    SetRowText(row);
    PrintText(560, y, "%d", entry.level);
    TakeRankWord(entry.rank);
    SetRowText(row);
    PrintText(640, y, "%s", RankWord);
}

// "PAUSED" in white in the middle of the view, glyphs a thirtieth of its height.
static void DrawPausedLine() {
    static const char Line[] = "PAUSED";
    const int size = ViewHeight / 30;
    SetTextSize(size);
    SetTextColor(1, 1, 1);
    PrintText(ViewWidth / 2 - size * static_cast<int>(std::strlen(Line)) / 2, ViewHeight / 2 - size / 2, "%s", Line);
}

void DrawHud() {
    if (AppMode == MODE_GAME) DrawGameNumbers();
    if (AppMode == MODE_GAME && Paused) DrawPausedLine();
    if (ShowHiscores == 1) {
        DrawTableHeader();
        for (int row = 1; row <= HISCORE_ROWS; row++) DrawTableRow(row);
    }
}
