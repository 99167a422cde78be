// The real OS layer: window classes and windows.
#include <cstring>

#include "platform/os_sdl.h"

OsWindowRecord* FocusWindow;  // the window events are delivered to (the last one created)

// The window classes registered so far.
struct WindowClass {
    char name[64];
    OsWindowProc procedure;
};
enum { MAX_WINDOW_CLASSES = 8 };
static WindowClass WindowClasses[MAX_WINDOW_CLASSES];
static int WindowClassCount;

int OsRegisterClass(const char* className, OsWindowProc procedure) {
    if (!className || !procedure || std::strlen(className) >= sizeof WindowClasses[0].name) return 0;
    for (int i = 0; i < WindowClassCount; i++) {
        if (std::strcmp(WindowClasses[i].name, className) == 0) return 0;  // already registered
    }
    if (WindowClassCount == MAX_WINDOW_CLASSES) return 0;
    WindowClass& added = WindowClasses[WindowClassCount++];
    SDL_strlcpy(added.name, className, sizeof added.name);
    added.procedure = procedure;
    return 1;
}

static OsWindowProc ClassProcedure(const char* className) {
    for (int i = 0; i < WindowClassCount; i++) {
        if (std::strcmp(WindowClasses[i].name, className) == 0) return WindowClasses[i].procedure;
    }
    return nullptr;
}

// The surface every window gets: double-buffered RGB of 8 bits each, 16 depth bits, a legacy context.
static void SetSurfaceAttributes() {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
}

OsWindow OsCreateWindow(const char* className, const char* title, int style, int x, int y, int width,
                        int height) {
    OsWindowProc procedure = ClassProcedure(className);
    if (!procedure || width <= 0 || height <= 0 || DisplayMissing()) return nullptr;
    SetSurfaceAttributes();
    SDL_Window* sdl = nullptr;
    if (style == OS_STYLE_FULLSCREEN) {
        // A borderless window placed over the whole desktop by the program itself (no window manager
        // may be there to do it) and marked as desktop full screen for those that are.
        SDL_DisplayMode desktop;
        if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) return nullptr;
        sdl = SDL_CreateWindow(title, 0, 0, desktop.w, desktop.h,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS | SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        sdl = SDL_CreateWindow(title, x, y, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    }
    if (!sdl) return nullptr;
    OsWindowRecord* window = new OsWindowRecord{sdl, procedure, style, width, height, {nullptr, 0}};
    window->device.window = window;
    FocusWindow = window;
    return window;
}

void OsShowWindow(OsWindow window, int showState) {
    if (!window || !window->sdl) return;
    switch (showState) {
    case SW_MINIMIZE: SDL_MinimizeWindow(window->sdl); break;
    case SW_RESTORE: SDL_RestoreWindow(window->sdl); break;
    default: SDL_ShowWindow(window->sdl); break;
    }
}

int OsIsIconic(OsWindow window) {
    if (!window || !window->sdl) return 0;
    return (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_MINIMIZED) != 0;
}

void OsUpdateWindow(OsWindow) {
    // Nothing is painted outside the frames the main loop presents.
}

void OsSetFocus(OsWindow window) {
    if (window && window->sdl) SDL_SetWindowInputFocus(window->sdl);
}

long OsSendMessage(OsWindow window, unsigned message, uintptr_t wParam, intptr_t lParam) {
    return Deliver(window, message, wParam, lParam);
}

long OsDefWindowProc(OsWindow window, unsigned message, uintptr_t, intptr_t) {
    if (message == WM_CLOSE) OsDestroyWindow(window);
    return 0;
}

void OsDestroyWindow(OsWindow window) {
    if (!window || !window->sdl) return;
    Deliver(window, WM_DESTROY, 0, 0);
    SDL_DestroyWindow(window->sdl);
    if (FocusWindow == window) FocusWindow = nullptr;
    delete window;
}
