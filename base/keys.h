// Key and button state as every step reads it, the pause the keys set, and the ship position taken
// from the mouse.
#pragma once

#include <cstdint>

extern float ShipHalfX;  // half the screen x of the ship's centre
extern uint8_t Paused;   // the game step stops after the screenshot key; the picture says "PAUSED"

int IsKeyDown(int virtualKey);  // 1 while the key is held down at this moment
int IsLeftButtonDown();         // IsKeyDown for the left mouse button
