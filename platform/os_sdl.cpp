// The real operating-system layer on SDL2 and OpenGL: clock, input, messages, dialogs, desktop and
// display modes, the window and its OpenGL surface, and the single-instance rendezvous.
//
// The picture is always drawn at the size the program asked for (the requested mode in full screen,
// the laid-out size windowed) into the lower-left corner of the back buffer. Presenting copies it to
// a texture, draws that texture scaled to the whole window with its aspect kept, and swaps. The copy
// is kept: the screenshot read-back takes the last presented picture from it, before scaling.
#include <GL/gl.h>
#include <SDL2/SDL.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/os.h"

struct OsDeviceRecord {
    OsWindowRecord* window;  // the window this surface belongs to
    int format;              // the pixel format set on it; 0 until set
};

struct OsWindowRecord {
    SDL_Window* sdl;         // null for the stand-in of a copy running elsewhere
    OsWindowProc procedure;  // the procedure of the window's class
    int style;               // OS_STYLE_FULLSCREEN or OS_STYLE_WINDOWED
    int pictureWidth;        // the size the picture is drawn at
    int pictureHeight;
    OsDeviceRecord device;   // the window's own drawing surface
};

struct OsContextRecord {
    SDL_GLContext gl;
    int used;                            // 1 once it has been current
    // The kept copy of the last picture presented with this context.
    GLuint pictureTexture;               // 0 until the first present
    int textureWidth, textureHeight;     // powers of two, at least the picture size
    int pictureWidth, pictureHeight;     // the size of the picture last presented
    std::vector<unsigned char> scratch;  // read-back of the whole texture
};

// The window classes registered so far.
struct WindowClass {
    char name[64];
    OsWindowProc procedure;
};
enum { MAX_WINDOW_CLASSES = 8 };
static WindowClass WindowClasses[MAX_WINDOW_CLASSES];
static int WindowClassCount;

static int VideoState;         // 0 not started yet, 1 running, -1 could not start
static int QuitCode;           // parameter of the quit message
static OsWindowRecord* FocusWindow;  // the window events are delivered to (the last one created)
static OsWindowRecord RunningCopy;   // stands for the main window of another running copy
static int InstanceSocket = -1;      // bound by the running copy; polled by the message pump

static int CursorOverride;     // 1 while a position set by the program is not yet seen as motion
static int OverrideX, OverrideY;

static OsContextRecord* CurrentContext;  // the context made current last; null when none is

// ---------------------------------------------------------------------------------------------
// Start-up of SDL's video and the question whether there is a display at all.

static int VideoRunning() {
    if (VideoState == 0) {
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        VideoState = SDL_Init(SDL_INIT_VIDEO) == 0 ? 1 : -1;
    }
    return VideoState == 1;
}

static int DriverIs(const char* name) {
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
static int DisplayMissing() {
    if (!VideoRunning()) return 1;
    return DriverIs("offscreen") && !DriverAskedFor("offscreen");
}

// A box can be shown only on a display someone looks at.
static int CanShowBox() { return VideoRunning() && !DriverIs("offscreen") && !DriverIs("dummy"); }

// ---------------------------------------------------------------------------------------------
// Clock and input.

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

// Where the picture of a full-screen window lies in an area: scaled with the aspect kept, centred (so
// the same measured from the top or from the bottom, to a pixel).
struct PictureRect {
    int x, y, width, height;  // pixels of the area
};

static PictureRect FitPicture(int pictureWidth, int pictureHeight, int drawableWidth, int drawableHeight) {
    PictureRect r = {0, 0, drawableWidth, drawableHeight};
    if (pictureWidth <= 0 || pictureHeight <= 0) return r;
    if (static_cast<long long>(drawableWidth) * pictureHeight > static_cast<long long>(drawableHeight) * pictureWidth) {
        r.width = static_cast<int>(static_cast<long long>(drawableHeight) * pictureWidth / pictureHeight);
    } else {
        r.height = static_cast<int>(static_cast<long long>(drawableWidth) * pictureHeight / pictureWidth);
    }
    r.x = (drawableWidth - r.width) / 2;
    r.y = (drawableHeight - r.height) / 2;
    return r;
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

// ---------------------------------------------------------------------------------------------
// Single instance: an abstract-namespace Unix socket named after the user and the display, bound by
// the running copy. A later copy connects to it; each connection asks the owner to come forward.

static sockaddr_un InstanceAddress(const char* className, socklen_t* length) {
    sockaddr_un address;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    const char* display = SDL_getenv("DISPLAY");
    if (!display) display = SDL_getenv("WAYLAND_DISPLAY");
    // sun_path[0] stays 0: the name lives in the abstract namespace, not in the file system.
    int written = std::snprintf(address.sun_path + 1, sizeof address.sun_path - 1, "%s-%u-%s", className,
                                static_cast<unsigned>(getuid()), display ? display : "");
    if (written < 0) written = 0;
    if (written > static_cast<int>(sizeof address.sun_path) - 2) written = static_cast<int>(sizeof address.sun_path) - 2;
    *length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + static_cast<size_t>(written));
    return address;
}

static char InstanceClass[64];  // the class whose rendezvous this copy owns or asked about

// The class names the rendezvous; the title is not needed to tell the program's copies apart.
OsWindow OsFindWindow(const char* className, const char*) {
    if (InstanceSocket >= 0) return nullptr;
    socklen_t length = 0;
    sockaddr_un address = InstanceAddress(className, &length);
    SDL_strlcpy(InstanceClass, className, sizeof InstanceClass);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 && listen(fd, 8) == 0) {
        InstanceSocket = fd;  // this copy is the first: it owns the name from now on
        return nullptr;
    }
    const int taken = errno == EADDRINUSE;
    close(fd);
    return taken ? &RunningCopy : nullptr;
}

static void RaiseWindow(OsWindowRecord* window) {
    SDL_ShowWindow(window->sdl);
    SDL_RestoreWindow(window->sdl);
    SDL_RaiseWindow(window->sdl);
    SDL_SetWindowInputFocus(window->sdl);
}

void OsSetForegroundWindow(OsWindow window) {
    if (!window) return;
    if (window != &RunningCopy) {
        if (window->sdl) SDL_RaiseWindow(window->sdl);
        return;
    }
    socklen_t length = 0;
    sockaddr_un address = InstanceAddress(InstanceClass, &length);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    connect(fd, reinterpret_cast<sockaddr*>(&address), length);  // the connection is the request
    close(fd);
}

// Each connection waiting on the rendezvous is one request to come forward.
static void AnswerOtherCopies() {
    if (InstanceSocket < 0) return;
    for (;;) {
        int fd = accept4(InstanceSocket, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) return;
        close(fd);
        if (FocusWindow && FocusWindow->sdl) RaiseWindow(FocusWindow);
    }
}

// ---------------------------------------------------------------------------------------------
// Messages.

static long Deliver(OsWindowRecord* window, unsigned message, uintptr_t wParam, intptr_t lParam) {
    if (!window || !window->procedure) return 0;
    return window->procedure(window, message, wParam, lParam);
}

static intptr_t PictureSizeParam(const OsWindowRecord* window) {
    return static_cast<intptr_t>((static_cast<unsigned>(window->pictureHeight & 0xFFFF) << 16) |
                                 static_cast<unsigned>(window->pictureWidth & 0xFFFF));
}

static void DispatchWindowEvent(OsWindowRecord* window, const SDL_WindowEvent& event) {
    switch (event.event) {
    // The picture keeps its size whatever the window's: the size message carries the picture size,
    // which the viewport must cover for the picture to be drawn where presenting takes it from.
    case SDL_WINDOWEVENT_SIZE_CHANGED: Deliver(window, WM_SIZE, 0, PictureSizeParam(window)); break;
    // There is one window per copy, so another window of this program is never involved.
    case SDL_WINDOWEVENT_FOCUS_GAINED: Deliver(window, WM_ACTIVATE, 1, 0); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: Deliver(window, WM_ACTIVATE, 0, 0); break;
    case SDL_WINDOWEVENT_CLOSE: Deliver(window, WM_CLOSE, 0, 0); break;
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
            if (event.key.keysym.sym == SDLK_ESCAPE) Deliver(EventWindow(event.key.windowID), WM_CHAR, 27, 0);
            break;
        case SDL_MOUSEMOTION: CursorOverride = 0; break;
        // An interrupt or termination signal asks the program to close like the close command.
        case SDL_QUIT: Deliver(EventWindow(0), WM_CLOSE, 0, 0); break;
        default: break;
        }
    }
}

void OsPostQuitMessage(int exitCode) { QuitCode = exitCode; }

int OsQuitCode() { return QuitCode; }

// ---------------------------------------------------------------------------------------------
// Dialogs.

void OsMessageBox(const char* text, const char* title) {
    if (CanShowBox() && SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title, text, nullptr) == 0) return;
    const size_t length = std::strlen(text);
    std::fprintf(stderr, "%s\n%s%s", title, text, length && text[length - 1] == '\n' ? "" : "\n");
}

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

// ---------------------------------------------------------------------------------------------
// Windows.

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

// ---------------------------------------------------------------------------------------------
// OpenGL surface.

OsDeviceContext OsGetDC(OsWindow window) {
    if (!window || !window->sdl) return nullptr;
    return &window->device;
}

int OsReleaseDC(OsWindow window, OsDeviceContext dc) { return window && dc == &window->device; }

// The surface was made with the one format this layer offers; any RGBA request is closest to it.
int OsChoosePixelFormat(OsDeviceContext dc, const OsPixelFormatRequest* request) {
    if (!dc || !request) return 0;
    return 1;
}

int OsSetPixelFormat(OsDeviceContext dc, int format) {
    if (!dc || format != 1) return 0;
    if (dc->format != 0 && dc->format != format) return 0;  // a window's format is set once
    dc->format = format;
    return 1;
}

OsRenderContext OsCreateContext(OsDeviceContext dc) {
    if (!dc || !dc->format) return nullptr;
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext previous = SDL_GL_GetCurrentContext();
    SDL_GLContext gl = SDL_GL_CreateContext(dc->window->sdl);
    if (!gl) return nullptr;
    // Creating a context does not make it current.
    SDL_GL_MakeCurrent(previousWindow, previous);
    OsContextRecord* rc = new OsContextRecord();
    rc->gl = gl;
    return rc;
}

int OsMakeCurrent(OsDeviceContext dc, OsRenderContext rc) {
    if (!rc) {
        if (SDL_GL_MakeCurrent(SDL_GL_GetCurrentWindow(), nullptr) != 0) return 0;
        CurrentContext = nullptr;
        return 1;
    }
    if (!dc || SDL_GL_MakeCurrent(dc->window->sdl, rc->gl) != 0) return 0;
    CurrentContext = rc;
    if (!rc->used) {
        rc->used = 1;
        SDL_GL_SetSwapInterval(1);  // refused where the driver has no vsync; then the loop runs free
        // The context's first viewport covers the picture, not the whole drawable.
        glViewport(0, 0, dc->window->pictureWidth, dc->window->pictureHeight);
    }
    return 1;
}

int OsDeleteContext(OsRenderContext rc) {
    if (!rc) return 0;
    SDL_GL_DeleteContext(rc->gl);  // the kept picture's texture goes with it
    if (CurrentContext == rc) CurrentContext = nullptr;
    delete rc;
    return 1;
}

static int PowerOfTwoAtLeast(int size) {
    int p = 1;
    while (p < size) p *= 2;
    return p;
}

// Copies the picture just drawn into the context's kept texture, sized to the next powers of two.
static void KeepPicture(OsContextRecord* rc, int width, int height) {
    const int textureWidth = PowerOfTwoAtLeast(width), textureHeight = PowerOfTwoAtLeast(height);
    if (!rc->pictureTexture || textureWidth != rc->textureWidth || textureHeight != rc->textureHeight) {
        if (!rc->pictureTexture) glGenTextures(1, &rc->pictureTexture);
        glBindTexture(GL_TEXTURE_2D, rc->pictureTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, textureWidth, textureHeight, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
        rc->textureWidth = textureWidth;
        rc->textureHeight = textureHeight;
        rc->scratch.assign(static_cast<size_t>(textureWidth) * textureHeight * 3, 0);
    }
    glBindTexture(GL_TEXTURE_2D, rc->pictureTexture);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
    rc->pictureWidth = width;
    rc->pictureHeight = height;
}

// Draws the kept picture over the whole drawable, scaled with its aspect kept, black bars around.
static void DrawPictureScaled(const OsContextRecord* rc, int drawableWidth, int drawableHeight) {
    const PictureRect r = FitPicture(rc->pictureWidth, rc->pictureHeight, drawableWidth, drawableHeight);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glViewport(0, 0, drawableWidth, drawableHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, drawableWidth, 0, drawableHeight, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    const float s = static_cast<float>(rc->pictureWidth) / static_cast<float>(rc->textureWidth);
    const float t = static_cast<float>(rc->pictureHeight) / static_cast<float>(rc->textureHeight);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2i(r.x, r.y);
    glTexCoord2f(s, 0);
    glVertex2i(r.x + r.width, r.y);
    glTexCoord2f(s, t);
    glVertex2i(r.x + r.width, r.y + r.height);
    glTexCoord2f(0, t);
    glVertex2i(r.x, r.y + r.height);
    glEnd();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

int OsSwapBuffers(OsDeviceContext dc) {
    OsContextRecord* rc = CurrentContext;
    if (!dc || !dc->window->sdl || !rc || SDL_GL_GetCurrentWindow() != dc->window->sdl) return 0;
    OsWindowRecord* window = dc->window;
    int drawableWidth = 0, drawableHeight = 0;
    SDL_GL_GetDrawableSize(window->sdl, &drawableWidth, &drawableHeight);
    const int width = window->pictureWidth < drawableWidth ? window->pictureWidth : drawableWidth;
    const int height = window->pictureHeight < drawableHeight ? window->pictureHeight : drawableHeight;
    if (width <= 0 || height <= 0) return 0;

    glPushAttrib(GL_ALL_ATTRIB_BITS);
    KeepPicture(rc, width, height);
    if (width != drawableWidth || height != drawableHeight) DrawPictureScaled(rc, drawableWidth, drawableHeight);
    glPopAttrib();

    if (SDL_GetWindowFlags(window->sdl) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) {
        SDL_Delay(16);  // nothing to show: wait about one refresh instead of spinning
        return 1;
    }
    SDL_GL_SwapWindow(window->sdl);
    return 1;
}

void OsReadFramePixels(int x, int y, int width, int height, unsigned char* pixels) {
    if (width <= 0 || height <= 0) return;
    const size_t rowBytes = static_cast<size_t>((width * 3 + 3) & ~3);
    std::memset(pixels, 0, rowBytes * static_cast<size_t>(height));
    OsContextRecord* rc = CurrentContext;
    if (!rc || !rc->pictureTexture) return;
    glPushAttrib(GL_TEXTURE_BIT);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, rc->pictureTexture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGR_EXT, GL_UNSIGNED_BYTE, rc->scratch.data());
    glPopClientAttrib();
    glPopAttrib();
    // Pixels outside the picture stay black.
    for (int row = 0; row < height; row++) {
        const int pictureRow = y + row;
        if (pictureRow < 0 || pictureRow >= rc->pictureHeight) continue;
        for (int column = 0; column < width; column++) {
            const int pictureColumn = x + column;
            if (pictureColumn < 0 || pictureColumn >= rc->pictureWidth) continue;
            const unsigned char* from =
                &rc->scratch[(static_cast<size_t>(pictureRow) * rc->textureWidth + pictureColumn) * 3];
            std::memcpy(&pixels[static_cast<size_t>(row) * rowBytes + static_cast<size_t>(column) * 3], from, 3);
        }
    }
}
