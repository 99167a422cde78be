// Key and button state through the OS interface's asynchronous key state.
#include "base/keys.h"

#include "base/os.h"

float ShipHalfX = 0.0f;
uint8_t Paused = 0;

int IsKeyDown(int virtualKey) { return (OsGetAsyncKeyState(virtualKey) & 0x8000) ? 1 : 0; }

int IsLeftButtonDown() { return IsKeyDown(VK_LBUTTON); }
