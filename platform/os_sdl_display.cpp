// The real OS layer: the start of SDL's video, whether there is a display, and the desktop and its
// display modes.
#include <cstring>

#include "platform/os_sdl.h"

static int VideoState;  // 0 not started yet, 1 running, -1 could not start

int VideoRunning() {
    if (VideoState == 0) {
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        VideoState = SDL_Init(SDL_INIT_VIDEO) == 0 ? 1 : -1;
    }
    return VideoState == 1;
}

int DriverIs(const char* name) {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && SDL_strcasecmp(driver, name) == 0;
}

// 1 when the video driver was named by the user (SDL_VIDEODRIVER, a comma-separated list).
static int DriverAskedFor(const char* name) {
    const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (!hint) return 0;
    const size_t length = std::strlen(name);
    for (const char* p = hint; *p;) {
        const char* end = std::strchr(p, ',');
        const size_t word = end ? static_cast<size_t>(end - p) : std::strlen(p);
        if (word == length && SDL_strncasecmp(p, name, length) == 0) return 1;
        if (!end) break;
        p = end + 1;
    }
    return 0;
}

// With no display SDL silently falls back to its offscreen driver: that counts as no display unless
// the offscreen driver was asked for by name (tests that only draw).
int DisplayMissing() {
    if (!VideoRunning()) return 1;
    return DriverIs("offscreen") && !DriverAskedFor("offscreen");
}

// A box can be shown only on a display someone looks at.
int CanShowBox() { return VideoRunning() && !DriverIs("offscreen") && !DriverIs("dummy"); }

// ---------------------------------------------------------------------------------------------
// Desktop and display modes. No real mode change happens: a full-screen window covers the desktop
// and shows the requested picture scaled, so every classic size that fits the desktop is offered at
// each depth (the depth shown is that of our GL surface, not the monitor's).

void OsGetDesktopMetrics(int* width, int* height, int* bitsPerPixel) {
    *width = *height = *bitsPerPixel = 0;
    SDL_DisplayMode mode;
    if (!VideoRunning() || SDL_GetDesktopDisplayMode(0, &mode) != 0) return;
    *width = mode.w;
    *height = mode.h;
    *bitsPerPixel = static_cast<int>(SDL_BITSPERPIXEL(mode.format));
}

int OsGetSystemMetric(int) {
    return 0;  // the window manager draws its frame outside the area asked for
}

static const int ModeSizes[][2] = {{640, 480},   {800, 600},   {1024, 768}, {1152, 864},
                                   {1280, 960}, {1280, 1024}, {1600, 1200}};
static const int ModeDepths[] = {16, 24, 32};

// The n-th size of the list: the classic sizes that fit the desktop with the desktop's own size in its
// place among them (by width, then height), unless it is one of them.
static int ModeSize(int index, int desktopWidth, int desktopHeight, int* width, int* height) {
    const int classicCount = static_cast<int>(sizeof ModeSizes / sizeof ModeSizes[0]);
    int found = 0, desktopPlaced = 0;
    for (int i = 0; i <= classicCount; i++) {
        int w = 0, h = 0;
        if (i < classicCount) {
            w = ModeSizes[i][0];
            h = ModeSizes[i][1];
            if (w > desktopWidth || h > desktopHeight) continue;
            if (w == desktopWidth && h == desktopHeight) desktopPlaced = 1;
        }
        const int desktopFirst = !desktopPlaced && desktopWidth > 0 && desktopHeight > 0 &&
                                 (i == classicCount || desktopWidth < w || (desktopWidth == w && desktopHeight < h));
        if (desktopFirst) {
            desktopPlaced = 1;
            if (found++ == index) {
                *width = desktopWidth;
                *height = desktopHeight;
                return 1;
            }
        }
        if (i < classicCount && found++ == index) {
            *width = w;
            *height = h;
            return 1;
        }
    }
    return 0;
}

int OsEnumDisplaySettings(int index, OsDisplayMode* mode) {
    if (index < 0) return 0;
    int desktopWidth = 0, desktopHeight = 0, desktopBpp = 0;
    OsGetDesktopMetrics(&desktopWidth, &desktopHeight, &desktopBpp);
    const int depthCount = static_cast<int>(sizeof ModeDepths / sizeof ModeDepths[0]);
    int width = 0, height = 0;
    if (!ModeSize(index / depthCount, desktopWidth, desktopHeight, &width, &height)) return 0;
    SDL_DisplayMode desktop;
    const int refresh = SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.refresh_rate > 0 ? desktop.refresh_rate : 60;
    *mode = OsDisplayMode{width, height, ModeDepths[index % depthCount], 0, refresh};
    return 1;
}

// Linux has no Win32 version; it answers as a system of the family that changes the colour depth at
// run time, which is true here since the depth is that of our own GL surface.
int OsGetVersion(int* major, int* platformId, int* build) {
    *major = 6;
    *platformId = 2;
    *build = 0;
    return 1;
}

// The change itself takes place when the full-screen window is made: here only whether the picture
// fits the desktop is settled.
int OsChangeDisplaySettings(const OsDisplayMode* mode, int fields) {
    int desktopWidth = 0, desktopHeight = 0, desktopBpp = 0;
    OsGetDesktopMetrics(&desktopWidth, &desktopHeight, &desktopBpp);
    if (!(fields & DM_PELSWIDTH) || !(fields & DM_PELSHEIGHT)) return 0;
    if (mode->width <= 0 || mode->height <= 0) return 0;
    return mode->width <= desktopWidth && mode->height <= desktopHeight;
}

// Leaving full screen: the covering window steps aside, the desktop shows again.
void OsRestoreDisplaySettings() {
    OsWindowRecord* window = FocusWindow;
    if (!window || !window->sdl || window->style != OS_STYLE_FULLSCREEN) return;
    SDL_SetWindowFullscreen(window->sdl, 0);
    SDL_HideWindow(window->sdl);
}
