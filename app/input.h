// Player input: the mouse steers, the left button starts and fires, Pause or F10 pause, F11 saves
// numbered 640 x 480 screenshots under screenshots/ while it is held.
#pragma once

#include <cstdint>

extern uint8_t Paused;         // the game step stops after the screenshot key
extern uint32_t PauseStamp;    // tick of the last pause toggle; set at start-up
extern int LastCursorX;        // cursor x in screen pixels, read in the last unpaused game step
extern int LastCursorY;        // cursor y in screen pixels, read in the last unpaused game step
extern float PauseSavedX;      // LastCursorX when the game was paused
extern int ScreenshotCounter;  // the screenshot number tried next; 0 at start, only grows

void PauseToggleStep();         // Pause or F10, repeating every 100 ms while held
void SteerShip();               // the ship follows the cursor; held at (320, 240) on the attract screen
void ScreenshotStep();          // F11: step past a taken number or write the file
