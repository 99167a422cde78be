// The main window: creation, layout size, and the window procedure.
#pragma once

#include "base/os.h"

extern OsWindow MainWindow;  // the one top-level window; null until created or when OpenGL fails

// The outer rectangle of the main window.
struct WindowLayout {
    int x, y;           // position on the desktop
    int width, height;  // outer size, edges and caption included
};

// Lays out the window for full screen or windowed, from the edge and caption-button metrics.
WindowLayout LayoutMainWindow(int width, int height, int fullScreen, int edgeWidth, int edgeHeight,
                              int captionHeight);
int CreateMainWindow(int width, int height, int fullScreen);  // 1 when window, OpenGL, textures, sound are ready
long MainWindowProc(OsWindow window, unsigned message, uintptr_t wParam, intptr_t lParam);
