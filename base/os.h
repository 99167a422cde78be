// The operating-system interface: clock, input, messages, dialogs, desktop and display modes, the
// window, and the OpenGL surface. Two implementations exist, chosen at link time: the real one on
// SDL2 (platform/os_sdl_*.cpp) and a virtual one for tests (platform/os_virtual.cpp). Nothing else
// calls SDL or X11.
#pragma once

#include <cstdint>

typedef struct OsWindowRecord* OsWindow;        // a top-level window
typedef struct OsDeviceRecord* OsDeviceContext;  // the drawing surface of a window
typedef struct OsContextRecord* OsRenderContext; // an OpenGL rendering context

// Virtual-key codes read with OsGetAsyncKeyState.
enum {
    VK_LBUTTON = 1,   // left mouse button
    VK_PAUSE = 19,    // Pause
    VK_F10 = 121,     // F10
    VK_F11 = 122,     // F11
};

// Window messages delivered to the window procedure.
enum {
    WM_DESTROY = 0x0002,   // the window is being destroyed
    WM_SIZE = 0x0005,      // lParam: client width in the low 16 bits, height in the high 16 bits
    WM_ACTIVATE = 0x0006,  // wParam low word: non-zero when activated; lParam: non-zero when another
                           // window of this program is involved
    WM_CLOSE = 0x0010,     // the window is asked to close
    WM_CHAR = 0x0102,      // wParam: character code (27 for Escape)
};

// Window styles for OsCreateWindow.
enum {
    OS_STYLE_FULLSCREEN = 1,  // borderless, topmost, covering the screen
    OS_STYLE_WINDOWED = 2,    // captioned, not resizable
};

// Metrics for OsGetSystemMetric.
enum {
    SM_CXEDGE = 45,  // width of a vertical 3-D window edge
    SM_CYEDGE = 46,  // height of a horizontal 3-D window edge
    SM_CYSIZE = 31,  // height of a caption button
};

// Show states for OsShowWindow.
enum {
    SW_SHOWNORMAL = 1,
    SW_MINIMIZE = 6,
    SW_RESTORE = 9,
};

typedef long (*OsWindowProc)(OsWindow window, unsigned message, uintptr_t wParam, intptr_t lParam);

// One display mode: only width, height and depth take part in decisions.
struct OsDisplayMode {
    int width;         // pixels
    int height;        // pixels
    int bitsPerPixel;  // colour depth
    int flags;         // display flags
    int refreshRate;   // hertz
};

// Fields present in a display-mode request.
enum {
    DM_BITSPERPEL = 0x00040000,
    DM_PELSWIDTH = 0x00080000,
    DM_PELSHEIGHT = 0x00100000,
};

// The pixel format asked for: colour, depth and double buffering.
struct OsPixelFormatRequest {
    int colorBits;     // 24
    int depthBits;     // 16
    int doubleBuffer;  // 1
};

// Clock and input.
uint32_t OsGetTickCount();                     // milliseconds since start-up, wrapping
int OsGetAsyncKeyState(int virtualKey);        // bit 0x8000 set while the key or button is down
// The cursor in screen pixels: full screen, the picture's pixel under the mouse; windowed, the mouse
// inside the window as if the window stood at the desktop's origin.
void OsGetCursorPos(int* x, int* y);
void OsSetCursorPos(int x, int y);             // move the cursor there, the same pixels
void OsShowCursor(int show);                   // 1 shows, 0 hides the mouse cursor
void OsClipCursor(OsWindow window);            // keep the mouse inside the window; null lets it go

// Messages.
void OsPumpMessages();                         // take every waiting message and dispatch it, no waiting
void OsWaitMessage(uint32_t milliseconds);     // wait until a message is waiting or the time has passed
void OsPostQuitMessage(int exitCode);          // the quit message ends the run with this code
int OsQuitCode();                              // parameter of the quit message, 0 before one is posted

// Dialogs: a modal box with one OK button and no owner window.
void OsMessageBox(const char* text, const char* title);

// Desktop and display modes.
void OsGetDesktopMetrics(int* width, int* height, int* bitsPerPixel);
int OsGetSystemMetric(int metric);
int OsEnumDisplaySettings(int index, OsDisplayMode* mode);      // 0 past the end of the list
int OsGetVersion(int* major, int* platformId, int* build);       // 0 when the version is unknown
int OsChangeDisplaySettings(const OsDisplayMode* mode, int fields);  // temporary full-screen change; 1 = done
void OsRestoreDisplaySettings();                                 // back to the desktop's own mode

// Windows.
OsWindow OsFindWindow(const char* className, const char* title);  // a running copy's main window
void OsSetForegroundWindow(OsWindow window);
int OsRegisterClass(const char* className, OsWindowProc procedure);  // 1 = registered
OsWindow OsCreateWindow(const char* className, const char* title, int style, int x, int y, int width,
                        int height);                                  // null on failure
void OsShowWindow(OsWindow window, int showState);
int OsIsIconic(OsWindow window);                                      // 1 while the window is minimised
void OsUpdateWindow(OsWindow window);
void OsSetFocus(OsWindow window);
long OsSendMessage(OsWindow window, unsigned message, uintptr_t wParam, intptr_t lParam);  // synchronous
long OsDefWindowProc(OsWindow window, unsigned message, uintptr_t wParam, intptr_t lParam);
void OsDestroyWindow(OsWindow window);

// OpenGL surface.
OsDeviceContext OsGetDC(OsWindow window);
int OsReleaseDC(OsWindow window, OsDeviceContext dc);          // 1 = released
int OsChoosePixelFormat(OsDeviceContext dc, const OsPixelFormatRequest* request);  // 0 = none
int OsSetPixelFormat(OsDeviceContext dc, int format);          // 1 = set
OsRenderContext OsCreateContext(OsDeviceContext dc);          // null on failure
int OsMakeCurrent(OsDeviceContext dc, OsRenderContext rc);     // null rc: no context current; 1 = done
int OsDeleteContext(OsRenderContext rc);                       // 1 = deleted
int OsSwapBuffers(OsDeviceContext dc);                         // present the frame; 1 = done
// Reads pixels of the frame last presented (blue, green, red bytes, bottom row first, rows packed to
// 4 bytes), from the lower-left corner of the picture as drawn, before any scaling.
void OsReadFramePixels(int x, int y, int width, int height, unsigned char* pixels);
