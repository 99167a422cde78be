// The run's settings: the requested mode from the command line, the desktop metrics, the loop flag,
// and the application mode with the intro slides' brightness.
#pragma once

#include <cstdint>

extern int RequestedWidth;   // -width value, else DefaultWidth
extern int RequestedHeight;  // -height value, else DefaultHeight
extern int RequestedBpp;     // -bpp value, else 16
extern int FullScreen;       // 1 full screen; 0 with -window or after a refused mode change
extern int DesktopWidth;     // width of the primary screen in pixels
extern int DesktopHeight;    // height of the primary screen in pixels
extern int DesktopBpp;       // colour depth of the screen
extern int Running;          // 1 while the main loop runs; cleared when the window closes

enum {
    MODE_GAME = 0,   // the attract screen and the game
    MODE_INTRO = 1,  // the intro slides
};

extern uint8_t AppMode;    // MODE_INTRO once the window exists, MODE_GAME after the intro
extern float SlideAlpha1;  // brightness and opacity of the first slide
extern float SlideAlpha2;  // brightness and opacity of the second slide
