// The high-score table and its file.
#include "game/hiscores.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>

HiscoreEntry Hiscores[HISCORE_ROWS];

// Every row gets its built-in score, accuracy, level and rank; names are left as they are.
static void SetDefaultHiscores() {
    for (int k = 0; k < HISCORE_ROWS; k++) {
        Hiscores[k].score = 1000000;
        Hiscores[k].accuracy = 10 * (k + 1);
        Hiscores[k].level = k + 1;
        Hiscores[k].rank = 1;
    }
}

// One number as "%d" reads it (blanks passed over, an optional sign, decimal digits; a sign with no
// digit after it is used up), but clamped to the int range: a number too long for an int, which "%d"
// leaves undefined, reads as INT_MAX or INT_MIN. 1 when a number was read.
static int ReadNumber(FILE* file, int* number) {
    int c = std::getc(file);
    while (c != EOF && std::isspace(c)) c = std::getc(file);
    const int negative = c == '-';
    if (c == '+' || c == '-') c = std::getc(file);
    if (c == EOF || !std::isdigit(c)) {
        if (c != EOF) std::ungetc(c, file);
        return 0;
    }
    long long value = 0;  // the magnitude, held once past the int range
    for (; c != EOF && std::isdigit(c); c = std::getc(file)) {
        if (value <= INT_MAX) value = value * 10 + (c - '0');
    }
    if (c != EOF) std::ungetc(c, file);
    if (negative) value = -value;
    *number = value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
    return 1;
}

// Each row is read as "%s %d %d %d %d" into temporaries shared by all rows: a field the read leaves
// unfilled keeps the previous row's value, and a field that is not a number ends the row with its text
// left for the next row's name. A name longer than the field's 11 characters is cut there and the rest
// of its word passed over, so the numbers after it are read as usual.
int LoadHiscores() {
    SetDefaultHiscores();
    FILE* file = std::fopen("data/hiscore.txt", "r");
    if (!file) return 0;
    char word[HISCORE_NAME_SIZE] = "";
    int score = 0, level = 0, accuracy = 0, rank = 0;
    int* numbers[] = {&score, &level, &accuracy, &rank};  // in the file's order
    const int numberCount = sizeof numbers / sizeof numbers[0];
    for (int k = 0; k < HISCORE_ROWS; k++) {
        if (std::fscanf(file, "%11s%*[^ \t\n\v\f\r]", word) == 1) {
            int filled = 0;
            while (filled < numberCount && ReadNumber(file, numbers[filled])) filled++;
        }
        std::memcpy(Hiscores[k].name, word, sizeof word);
        Hiscores[k].score = score;
        Hiscores[k].level = level;
        Hiscores[k].accuracy = accuracy;
        Hiscores[k].rank = rank;
    }
    std::fclose(file);
    return 1;
}
