// Start-up: the command line, the order of the start-up calls and the clean-up.
#pragma once

// The command line split into words; the words are owned by the list.
struct CommandTokenList {
    int count;     // number of words
    char** words;  // the words in command-line order
};
extern CommandTokenList CommandTokens;  // empty when the command line is empty

void TokeniseCommandLine(const char* text);  // blanks separate words; a tab is part of a word
int IsAllDigits(const char* text);           // 1 when every character is a decimal digit
int GetIntOption(const char* name);          // the value after the option's first occurrence, or -1
int HasOption(const char* name);             // 1 when some word equals the name, ignoring case
void ReleaseStartupData();                   // frees the words, last first, then the display-mode table
int RunProgram(const char* commandLine);     // the whole run; returns the exit code
