// Start-up: the built-in settings, the sprite half-sizes, the desktop metrics and the command line.
#pragma once

const int DefaultWidth = 640;   // built-in width; basis of the sprite sizes and of screenshots
const int DefaultHeight = 480;  // built-in height

extern const float AlienHalfWidth;   // 16.842106: alien quad half-width and the shots' hit radius
extern const float AlienHalfHeight;  // 12.631579: alien quad half-height
extern const float ShipHalfWidth;    // 26.666668: ship half-width, pick-up and bomb-hit radius
extern const float ShipHalfHeight;   // 20.0: ship half-height, shot start height, the landing row

extern int RequestedWidth;   // -width value, else DefaultWidth
extern int RequestedHeight;  // -height value, else DefaultHeight
extern int RequestedBpp;     // -bpp value, else 16
extern int FullScreen;       // 1 full screen; 0 with -window or after a refused mode change
extern int DesktopWidth;     // width of the primary screen in pixels
extern int DesktopHeight;    // height of the primary screen in pixels
extern int DesktopBpp;       // colour depth of the screen
extern int Running;          // 1 while the main loop runs; cleared when the window closes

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
