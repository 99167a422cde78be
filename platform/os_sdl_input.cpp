// The real OS layer: the clock, the key and button state and the cursor.
#include "platform/os_sdl.h"

int CursorOverride;              // 1 while a position set by the program is not yet seen as motion
static int OverrideX, OverrideY;  // the position set by the program

uint32_t OsGetTickCount() { return SDL_GetTicks(); }

int OsGetAsyncKeyState(int virtualKey) {
    if (!VideoRunning()) return 0;
    if (virtualKey == VK_LBUTTON) return (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) ? 0x8000 : 0;
    SDL_Scancode code = SDL_SCANCODE_UNKNOWN;
    switch (virtualKey) {
    case VK_PAUSE: code = SDL_SCANCODE_PAUSE; break;
    case VK_F10: code = SDL_SCANCODE_F10; break;
    case VK_F11: code = SDL_SCANCODE_F11; break;
    default: return 0;
    }
    return SDL_GetKeyboardState(nullptr)[code] ? 0x8000 : 0;
}

// The picture's place in window coordinates (which differ from drawable pixels on scaled desktops).
static PictureRect PictureInWindow(OsWindowRecord* window) {
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(window->sdl, &windowWidth, &windowHeight);
    return FitPicture(window->pictureWidth, window->pictureHeight, windowWidth, windowHeight);
}

static int Clamp(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }

void OsGetCursorPos(int* x, int* y) {
    *x = *y = 0;
    if (CursorOverride) {
        *x = OverrideX;
        *y = OverrideY;
        return;
    }
    if (!VideoRunning()) return;
    int mouseX = 0, mouseY = 0;
    SDL_GetMouseState(&mouseX, &mouseY);
    OsWindowRecord* window = FocusWindow;
    if (!window) {
        SDL_GetGlobalMouseState(x, y);
        return;
    }
    if (window->style == OS_STYLE_FULLSCREEN) {
        // The screen is the picture: the pixel of the picture under the mouse, the bars clamped away.
        PictureRect r = PictureInWindow(window);
        if (r.width <= 0 || r.height <= 0) return;
        *x = Clamp((mouseX - r.x) * window->pictureWidth / r.width, 0, window->pictureWidth - 1);
        *y = Clamp((mouseY - r.y) * window->pictureHeight / r.height, 0, window->pictureHeight - 1);
        return;
    }
    int windowX = 0, windowY = 0;
    SDL_GetWindowPosition(window->sdl, &windowX, &windowY);
    *x = windowX + mouseX;
    *y = windowY + mouseY;
}

void OsSetCursorPos(int x, int y) {
    if (!VideoRunning()) return;
    CursorOverride = 1;
    OverrideX = x;
    OverrideY = y;
    OsWindowRecord* window = FocusWindow;
    if (window && window->style == OS_STYLE_FULLSCREEN && window->pictureWidth > 0 && window->pictureHeight > 0) {
        // The screen is the picture: the cursor stays on it, in the middle of the picture pixel shown.
        x = OverrideX = Clamp(x, 0, window->pictureWidth - 1);
        y = OverrideY = Clamp(y, 0, window->pictureHeight - 1);
        const PictureRect r = PictureInWindow(window);
        const long long wx = r.x + (2LL * x + 1) * r.width / (2LL * window->pictureWidth);
        const long long wy = r.y + (2LL * y + 1) * r.height / (2LL * window->pictureHeight);
        SDL_WarpMouseInWindow(window->sdl, static_cast<int>(wx), static_cast<int>(wy));
        return;
    }
    SDL_WarpMouseGlobal(x, y);
}

void OsShowCursor(int show) {
    if (VideoRunning()) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}
