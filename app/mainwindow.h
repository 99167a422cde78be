// The main window's creation with what it starts (OpenGL, the intro slides, the sound), and the window
// procedure with its size, activation, close and Escape handling.
#pragma once

#include <cstdint>

#include "base/os.h"

int CreateMainWindow(int width, int height, int fullScreen);  // 1 when window, OpenGL, textures, sound are ready
long MainWindowProc(OsWindow window, unsigned message, uintptr_t wParam, intptr_t lParam);
