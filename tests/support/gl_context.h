// A real OpenGL context on the real OS layer (SDL's offscreen driver for tests), made the way the
// program makes its own: window class, window, surface, pixel format, context made current.
#pragma once

#include "base/os.h"

struct TestSurface {
    OsWindow window;     // null when the window could not be made
    OsDeviceContext dc;  // the window's surface
    OsRenderContext rc;  // the current context; null when a step failed
};

// A window of the given style and picture size with its context current; the window stays hidden.
TestSurface OpenTestSurface(int style, int width, int height);
