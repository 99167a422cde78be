// Key and button state as every step reads it, and the ship position taken from the mouse.
#pragma once

extern float ShipHalfX;  // half the screen x of the ship's centre

int IsKeyDown(int virtualKey);  // 1 while the key is held down at this moment
int IsLeftButtonDown();         // IsKeyDown for the left mouse button
