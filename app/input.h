// Player input: the mouse steers, the left button starts and fires, a press of Pause or F10 pauses or
// resumes, F11 saves numbered screenshots of the whole picture under screenshots/ while it is held.
#pragma once

#include <cstdint>

#include "base/keys.h"

extern uint8_t PauseKeyHeld;   // Pause or F10 was down in the last game step
extern uint8_t WindowActive;   // the main window has the focus; 1 from its creation
extern uint32_t PauseStamp;    // tick of the last pause toggle; set at start-up
extern int LastCursorX;        // cursor x in screen pixels, read in the last unpaused game step
extern int LastCursorY;        // cursor y in screen pixels, read in the last unpaused game step
extern float PauseSavedX;      // LastCursorX when the game was paused
extern int ScreenshotCounter;  // the screenshot number tried next; 0 at start, only grows

void PauseToggleStep();         // a press of Pause or F10 toggles, at most once per 100 ms
void PauseForAbsence();         // the window lost the focus: a running game pauses as with F10
void ClipCursorStep();          // the mouse kept in the window while a windowed game runs
void SteerShip();               // the ship follows the cursor; held at the view's centre on the attract screen
void ScreenshotStep();          // F11: step past a taken number or write the file
