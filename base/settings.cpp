// The run's settings with their start values.
#include "base/settings.h"

#include "base/view.h"

int RequestedWidth = DefaultWidth;
int RequestedHeight = DefaultHeight;
int RequestedBpp = 16;
int FullScreen = 1;
int DesktopWidth = 0;
int DesktopHeight = 0;
int DesktopBpp = 0;
int Running = 0;

uint8_t AppMode = MODE_INTRO;
float SlideAlpha1 = 0.0f;
float SlideAlpha2 = 0.0f;
