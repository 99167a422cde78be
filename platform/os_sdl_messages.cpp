// The real OS layer: the message pump, the quit message and the message box.
#include <cstdio>
#include <cstring>

#include "base/demo.h"
#include "platform/os_sdl.h"

static int QuitCode;  // parameter of the quit message

long Deliver(OsWindowRecord* window, unsigned message, uintptr_t wParam, intptr_t lParam) {
    if (!window || !window->procedure) return 0;
    return window->procedure(window, message, wParam, lParam);
}

// A message the pump takes from SDL; playing back, only the player's Escape and close get through.
static void DeliverPumped(OsWindowRecord* window, unsigned message, uintptr_t wParam, intptr_t lParam) {
    if (window && window->procedure && DemoLiveMessage(message, wParam, lParam)) Deliver(window, message, wParam, lParam);
}

static void DeliverRecorded(unsigned message, uintptr_t wParam, intptr_t lParam) {
    Deliver(FocusWindow, message, wParam, lParam);
}

static intptr_t PictureSizeParam(const OsWindowRecord* window) {
    return static_cast<intptr_t>((static_cast<unsigned>(window->pictureHeight & 0xFFFF) << 16) |
                                 static_cast<unsigned>(window->pictureWidth & 0xFFFF));
}

static void DispatchWindowEvent(OsWindowRecord* window, const SDL_WindowEvent& event) {
    switch (event.event) {
    // The picture keeps its size whatever the window's: the size message carries the picture size,
    // which the viewport must cover for the picture to be drawn where presenting takes it from.
    case SDL_WINDOWEVENT_SIZE_CHANGED: DeliverPumped(window, WM_SIZE, 0, PictureSizeParam(window)); break;
    // There is one window per copy, so another window of this program is never involved.
    case SDL_WINDOWEVENT_FOCUS_GAINED: DeliverPumped(window, WM_ACTIVATE, 1, 0); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: DeliverPumped(window, WM_ACTIVATE, 0, 0); break;
    case SDL_WINDOWEVENT_CLOSE: DeliverPumped(window, WM_CLOSE, 0, 0); break;
    default: break;
    }
}

static OsWindowRecord* EventWindow(Uint32 windowId) {
    OsWindowRecord* window = FocusWindow;
    if (!window || !window->sdl) return nullptr;
    if (windowId != 0 && SDL_GetWindowID(window->sdl) != windowId) return nullptr;
    return window;
}

void OsPumpMessages() {
    if (!VideoRunning()) return;
    AnswerOtherCopies();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_WINDOWEVENT: DispatchWindowEvent(EventWindow(event.window.windowID), event.window); break;
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_ESCAPE) DeliverPumped(EventWindow(event.key.windowID), WM_CHAR, 27, 0);
            break;
        case SDL_MOUSEMOTION: CursorOverride = 0; break;
        // An interrupt or termination signal asks the program to close like the close command.
        case SDL_QUIT: DeliverPumped(EventWindow(0), WM_CLOSE, 0, 0); break;
        default: break;
        }
    }
    DemoEndOfMessages(DeliverRecorded);
}

void OsWaitMessage(uint32_t milliseconds) {
    if (VideoRunning()) SDL_WaitEventTimeout(nullptr, static_cast<int>(milliseconds));
}

void OsPostQuitMessage(int exitCode) { QuitCode = exitCode; }

int OsQuitCode() { return QuitCode; }

// ---------------------------------------------------------------------------------------------

void OsMessageBox(const char* text, const char* title) {
    if (CanShowBox() && SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title, text, nullptr) == 0) return;
    const size_t length = std::strlen(text);
    std::fprintf(stderr, "%s\n%s%s", title, text, length && text[length - 1] == '\n' ? "" : "\n");
}
