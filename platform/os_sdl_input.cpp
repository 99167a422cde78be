// The real OS layer: the clock, the key and button state and the cursor.
#include "base/demo.h"
#include "platform/os_sdl.h"

int CursorOverride;              // 1 while a position set by the program is not yet seen as motion
static int OverrideX, OverrideY;  // the position set by the program

uint32_t OsGetTickCount() { return DemoTick(SDL_GetTicks()); }

static int LiveKeyState(int virtualKey) {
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

int OsGetAsyncKeyState(int virtualKey) { return DemoKey(virtualKey, LiveKeyState(virtualKey)); }

// The picture's place in window coordinates (which differ from drawable pixels on scaled desktops).
static PictureRect PictureInWindow(OsWindowRecord* window) {
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(window->sdl, &windowWidth, &windowHeight);
    return FitPicture(window->pictureWidth, window->pictureHeight, windowWidth, windowHeight);
}

static int Clamp(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }

static void LiveCursorPos(int* x, int* y) {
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
    // The pixel of the picture under the mouse, any bars clamped away. Windowed, the window is the
    // picture: the mouse inside it, as if the window stood at the desktop's origin (the mouse is only
    // seen inside the window, and the desktop's own pointer position is not known everywhere).
    PictureRect r = PictureInWindow(window);
    if (r.width <= 0 || r.height <= 0) return;
    *x = Clamp((mouseX - r.x) * window->pictureWidth / r.width, 0, window->pictureWidth - 1);
    *y = Clamp((mouseY - r.y) * window->pictureHeight / r.height, 0, window->pictureHeight - 1);
}

void OsGetCursorPos(int* x, int* y) {
    LiveCursorPos(x, y);
    DemoCursor(x, y);
}

void OsSetCursorPos(int x, int y) {
    DemoCursorSet(x, y);
    if (!VideoRunning()) return;
    CursorOverride = 1;
    OverrideX = x;
    OverrideY = y;
    OsWindowRecord* window = FocusWindow;
    if (window && window->pictureWidth > 0 && window->pictureHeight > 0) {
        // The cursor stays on the picture, in the middle of the picture pixel shown.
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

// Only one window is ever kept hold of: the one named, or none.
void OsClipCursor(OsWindow window) {
    if (!VideoRunning() || !FocusWindow || !FocusWindow->sdl) return;
    SDL_SetWindowMouseGrab(FocusWindow->sdl, window == FocusWindow ? SDL_TRUE : SDL_FALSE);
}
