// The main window: its handle and its layout on the desktop.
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
