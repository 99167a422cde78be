// The operating-system layer in a web page, over the browser's HTML5 interface and WebGL 1: the page
// clock, key and button state from the page's events, the cursor as the mouse over the canvas (or the
// locked pointer's motion, from a click on the canvas until a pause), the message boxes as an overlay
// that never blocks, a fixed desktop with the classic modes, the canvas as the one window and its
// WebGL context, and the screenshots offered for download.
//
// The canvas is the picture: it has the size the program asked for, and the page scales it to the
// window with its aspect kept. The main loop stays the program's own: each message pump waits for the
// browser's next animation frame (the build suspends the call stack there), so that one pass of the
// loop runs per frame and the frame drawn in it is shown when the pass has handed back to the browser.
#include <emscripten.h>
#include <emscripten/html5.h>
#include <webgl/webgl1.h>

#include <cstring>

#include "base/demo.h"
#include "base/os.h"
#include "platform/gl_web.h"

struct OsDeviceRecord {
    OsWindowRecord* window;  // the window this surface belongs to
    int format;              // the pixel format set on it; 0 until set
};

struct OsWindowRecord {
    OsWindowProc procedure;  // the procedure of the window's class
    int style;               // OS_STYLE_FULLSCREEN or OS_STYLE_WINDOWED
    int pictureWidth;        // the canvas size: the size the picture is drawn at
    int pictureHeight;
    OsDeviceRecord device;   // the window's own drawing surface
};

struct OsContextRecord {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl;  // the canvas's WebGL context; 0 while the record is free
    int used;                            // 1 once it has been current
};

// One message waiting for the pump.
struct QueuedMessage {
    unsigned message;
    uintptr_t wParam;
    intptr_t lParam;
};

// The window classes registered so far.
struct WindowClass {
    char name[64];
    OsWindowProc procedure;
};

enum {
    MAX_WINDOW_CLASSES = 8,
    MESSAGE_QUEUE_SIZE = 64,  // messages held between two pumps; more are dropped
    READ_ROW_PIXELS = 4096,   // widest picture row read back at once
    DESKTOP_WIDTH = 1600,     // the page's desktop: the largest classic size, at the X11 depth
    DESKTOP_HEIGHT = 1200,
    DESKTOP_BPP = 24,
    DESKTOP_REFRESH = 60,     // hertz, as the animation frames run on most displays
};

static const char CanvasSelector[] = "#canvas";  // the page's canvas element

static WindowClass WindowClasses[MAX_WINDOW_CLASSES];  // registered classes
static int WindowClassCount;                           // entries used in WindowClasses
static OsWindowRecord Window;                          // the one window (the canvas)
static int WindowLive;                                 // 1 while Window exists
static OsContextRecord Context;                        // the one rendering context
static OsContextRecord* CurrentContext;                // the context made current last; null when none is
static QueuedMessage Queue[MESSAGE_QUEUE_SIZE];        // messages from the page's events, oldest first
static int QueueHead, QueueCount;                      // ring position and fill of Queue
static int QuitCode;                                   // parameter of the quit message
static int ButtonDown;                                 // the left mouse button is held
static int PauseDown, F10Down, F11Down;                // the keys the program polls are held
static int MouseX, MouseY;                             // the mouse in picture pixels, clamped to the picture
static double LockedX, LockedY;                        // the same with its fraction, while the pointer is locked
static int PointerLocked;                              // 1 while the canvas holds the pointer
static int CursorOverride;                             // 1 while a position set by the program holds
static int OverrideX, OverrideY;                       // that position
static int ShotTaken;                                  // 1 after a read-back: look for a new screenshot
static unsigned char ReadRow[READ_ROW_PIXELS * 4];     // one row of read-back, RGBA

// ---------------------------------------------------------------------------------------------
// The page's side.

// The next animation frame, or in a timed playback the browser's next turn (a message to the page
// itself, which no timer delays), as the native layers stop waiting for the screen's refresh then:
// the call stack is suspended until the browser runs it. The entry point returns to the page at its
// first wait, so the page cannot see its real return: the first wait asks to be told when the whole
// call stack has returned, and ends the program with its exit code then.
EM_ASYNC_JS(void, WaitForAnimationFrame, (int timed), {
    if (!Module['endWatched']) {
        Module['endWatched'] = true;
        Asyncify.whenDone().then(function(code) {
            try { exit(code); } catch (e) { if (!(e instanceof ExitStatus)) throw e; }
        });
    }
    if (!timed) {
        await new Promise(function(resume) { requestAnimationFrame(resume); });
        return;
    }
    var turns = Module['nextTurn'];
    if (!turns) {
        turns = Module['nextTurn'] = new MessageChannel();
        turns.port1.onmessage = function() { turns.resume(); };
    }
    await new Promise(function(resume) { turns.resume = resume; turns.port2.postMessage(0); });
});

// The canvas's place on the page, in CSS pixels.
EM_JS(void, CanvasRect, (double* rect), {
    var r = Module['canvas'].getBoundingClientRect();
    HEAPF64[(rect >> 3) + 0] = r.left;
    HEAPF64[(rect >> 3) + 1] = r.top;
    HEAPF64[(rect >> 3) + 2] = r.width;
    HEAPF64[(rect >> 3) + 3] = r.height;
});

// Gives the canvas the picture's size; the page scales it to the window (full screen) or shows it
// as it is where it fits (windowed).
EM_JS(void, SizeCanvas, (int width, int height, int fullScreen), {
    var canvas = Module['canvas'];
    canvas.width = width;
    canvas.height = height;
    canvas.dataset.mode = fullScreen ? 'fullscreen' : 'window';
    if (Module['layoutCanvas']) Module['layoutCanvas']();
});

EM_JS(void, ShowCanvas, (), { Module['canvas'].style.visibility = 'visible'; });

EM_JS(void, HideCanvas, (), { Module['canvas'].style.visibility = 'hidden'; });

EM_JS(void, SetCanvasCursor, (int show), { Module['canvas'].style.cursor = show ? 'default' : 'none'; });

// The box goes to the console and to the page's overlay, which a click dismisses; nothing waits.
EM_JS(void, ShowMessageBox, (const char* title, const char* text), {
    var t = UTF8ToString(title), x = UTF8ToString(text);
    console.error(t + '\n' + x);
    if (Module['showMessageBox']) Module['showMessageBox'](t, x);
});

// Every screenshot file not offered yet becomes the page's download link.
EM_JS(void, OfferScreenshots, (), {
    var offered = Module['offeredShots'] = Module['offeredShots'] || {};
    var names;
    try { names = FS.readdir('/screenshots'); } catch (e) { return; }
    names.forEach(function(name) {
        if (name.indexOf('shot') !== 0 || name.slice(-4) !== '.bmp') return;
        var stamp = FS.stat('/screenshots/' + name).mtime.getTime();
        if (offered[name] === stamp) return;
        offered[name] = stamp;
        if (Module['offerDownload']) Module['offerDownload'](name, FS.readFile('/screenshots/' + name));
    });
});

// ---------------------------------------------------------------------------------------------
// Events of the page, kept until the pump or read as the current state.

static void Post(unsigned message, uintptr_t wParam, intptr_t lParam) {
    if (QueueCount == MESSAGE_QUEUE_SIZE) return;
    Queue[(QueueHead + QueueCount) % MESSAGE_QUEUE_SIZE] = QueuedMessage{message, wParam, lParam};
    QueueCount++;
}

static int Clamp(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }

static double ClampDouble(double value, double low, double high) {
    return value < low ? low : (value > high ? high : value);
}

// The picture pixel under the mouse, the parts off the canvas clamped to its edges. While the pointer
// is locked the mouse has no place on the page: its motion moves the position within the picture.
static void TrackMouse(const EmscriptenMouseEvent* event) {
    if (!WindowLive) return;
    double rect[4];
    CanvasRect(rect);
    if (rect[2] <= 0 || rect[3] <= 0) return;
    const double right = Window.pictureWidth - 1, bottom = Window.pictureHeight - 1;
    if (PointerLocked) {
        LockedX = ClampDouble(LockedX + event->movementX * Window.pictureWidth / rect[2], 0, right);
        LockedY = ClampDouble(LockedY + event->movementY * Window.pictureHeight / rect[3], 0, bottom);
    } else {
        LockedX = ClampDouble((static_cast<double>(event->clientX) - rect[0]) * Window.pictureWidth / rect[2], 0, right);
        LockedY = ClampDouble((static_cast<double>(event->clientY) - rect[1]) * Window.pictureHeight / rect[3], 0, bottom);
    }
    MouseX = static_cast<int>(LockedX);
    MouseY = static_cast<int>(LockedY);
    CursorOverride = 0;
}

static EM_BOOL OnMouseMove(int, const EmscriptenMouseEvent* event, void*) {
    TrackMouse(event);
    return EM_FALSE;
}

// A click on the canvas also takes the pointer, so that the ship can be steered to the edges whatever
// the page's size; pausing (or the browser's Escape) lets it go.
static EM_BOOL OnMouseButton(int type, const EmscriptenMouseEvent* event, void*) {
    if (event->button != 0) return EM_FALSE;
    TrackMouse(event);
    ButtonDown = type == EMSCRIPTEN_EVENT_MOUSEDOWN;
    if (ButtonDown && !PointerLocked) emscripten_request_pointerlock(CanvasSelector, EM_FALSE);
    return type == EMSCRIPTEN_EVENT_MOUSEDOWN;  // no text selection or drag from the canvas
}

static EM_BOOL OnPointerLock(int, const EmscriptenPointerlockChangeEvent* event, void*) {
    PointerLocked = event->isActive;
    return EM_FALSE;
}

// The keys the program reads, by their place on the keyboard; others stay the browser's.
static int* KeyFlag(const char* code) {
    if (std::strcmp(code, "Pause") == 0) return &PauseDown;
    if (std::strcmp(code, "F10") == 0) return &F10Down;
    if (std::strcmp(code, "F11") == 0) return &F11Down;
    return nullptr;
}

static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* event, void*) {
    const int down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    if (std::strcmp(event->code, "Escape") == 0) {
        if (down && !event->repeat) Post(WM_CHAR, 27, 0);
        return EM_TRUE;
    }
    int* flag = KeyFlag(event->code);
    if (!flag) return EM_FALSE;
    *flag = down;
    if (down && flag != &F11Down && PointerLocked) emscripten_exit_pointerlock();  // paused: the mouse is the player's
    return EM_TRUE;  // F10 and F11 are the game's, not the browser's menu and full screen
}

// Leaving the page lets go of everything held, as a window losing the focus does.
static EM_BOOL OnFocus(int type, const EmscriptenFocusEvent*, void*) {
    const int gained = type == EMSCRIPTEN_EVENT_FOCUS;
    if (!gained) ButtonDown = PauseDown = F10Down = F11Down = 0;
    Post(WM_ACTIVATE, gained ? 1 : 0, 0);
    return EM_FALSE;
}

static void ListenToPage() {
    const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_mousemove_callback(window, nullptr, EM_TRUE, OnMouseMove);
    emscripten_set_mousedown_callback(CanvasSelector, nullptr, EM_TRUE, OnMouseButton);
    emscripten_set_mouseup_callback(window, nullptr, EM_TRUE, OnMouseButton);
    emscripten_set_keydown_callback(window, nullptr, EM_TRUE, OnKey);
    emscripten_set_keyup_callback(window, nullptr, EM_TRUE, OnKey);
    emscripten_set_focus_callback(window, nullptr, EM_TRUE, OnFocus);
    emscripten_set_blur_callback(window, nullptr, EM_TRUE, OnFocus);
    emscripten_set_pointerlockchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, OnPointerLock);
}

// ---------------------------------------------------------------------------------------------
// Clock and input.

uint32_t OsGetTickCount() {
    return DemoTick(static_cast<uint32_t>(static_cast<unsigned long long>(emscripten_get_now())));
}

static int LiveKeyState(int virtualKey) {
    switch (virtualKey) {
    case VK_LBUTTON: return ButtonDown ? 0x8000 : 0;
    case VK_PAUSE: return PauseDown ? 0x8000 : 0;
    case VK_F10: return F10Down ? 0x8000 : 0;
    case VK_F11: return F11Down ? 0x8000 : 0;
    default: return 0;
    }
}

int OsGetAsyncKeyState(int virtualKey) { return DemoKey(virtualKey, LiveKeyState(virtualKey)); }

void OsGetCursorPos(int* x, int* y) {
    *x = CursorOverride ? OverrideX : MouseX;
    *y = CursorOverride ? OverrideY : MouseY;
    DemoCursor(x, y);
}

// A page cannot move the mouse: the position holds until the mouse itself moves. A locked pointer's
// position is the layer's own, and moves.
void OsSetCursorPos(int x, int y) {
    DemoCursorSet(x, y);
    if (PointerLocked && WindowLive) {
        LockedX = MouseX = Clamp(x, 0, Window.pictureWidth - 1);
        LockedY = MouseY = Clamp(y, 0, Window.pictureHeight - 1);
        return;
    }
    CursorOverride = 1;
    OverrideX = x;
    OverrideY = y;
}

void OsShowCursor(int show) { SetCanvasCursor(show); }

// ---------------------------------------------------------------------------------------------
// Messages.

static long Deliver(unsigned message, uintptr_t wParam, intptr_t lParam) {
    if (!WindowLive || !Window.procedure) return 0;
    return Window.procedure(&Window, message, wParam, lParam);
}

static void DeliverRecorded(unsigned message, uintptr_t wParam, intptr_t lParam) { Deliver(message, wParam, lParam); }

void OsPumpMessages() {
    WaitForAnimationFrame(DemoTimed);
    if (ShotTaken) {
        ShotTaken = 0;
        OfferScreenshots();
    }
    while (QueueCount > 0) {
        const QueuedMessage m = Queue[QueueHead];
        QueueHead = (QueueHead + 1) % MESSAGE_QUEUE_SIZE;
        QueueCount--;
        if (DemoLiveMessage(m.message, m.wParam, m.lParam)) Deliver(m.message, m.wParam, m.lParam);
    }
    DemoEndOfMessages(DeliverRecorded);
}

// The page keeps the pointer with a lock of its own, taken on a click and let go on a pause.
void OsClipCursor(OsWindow) {}

// Every pump waits for the page's next animation frame already.
void OsWaitMessage(uint32_t) {}

void OsPostQuitMessage(int exitCode) { QuitCode = exitCode; }

int OsQuitCode() { return QuitCode; }

// ---------------------------------------------------------------------------------------------
// Dialogs.

void OsMessageBox(const char* text, const char* title) { ShowMessageBox(title, text); }

// ---------------------------------------------------------------------------------------------
// Desktop and display modes: no real mode exists in a page. The desktop is fixed, so that the same
// command line behaves the same in every browser; every classic size fits it, at each depth.

void OsGetDesktopMetrics(int* width, int* height, int* bitsPerPixel) {
    *width = DESKTOP_WIDTH;
    *height = DESKTOP_HEIGHT;
    *bitsPerPixel = DESKTOP_BPP;
}

int OsGetSystemMetric(int) {
    return 0;  // the page draws no frame around the canvas
}

static const int ModeSizes[][2] = {{640, 480},   {800, 600},   {1024, 768}, {1152, 864},
                                   {1280, 960}, {1280, 1024}, {1600, 1200}};
static const int ModeDepths[] = {16, 24, 32};

int OsEnumDisplaySettings(int index, OsDisplayMode* mode) {
    const int depthCount = static_cast<int>(sizeof ModeDepths / sizeof ModeDepths[0]);
    const int sizeCount = static_cast<int>(sizeof ModeSizes / sizeof ModeSizes[0]);
    if (index < 0 || index >= sizeCount * depthCount) return 0;
    const int* size = ModeSizes[index / depthCount];
    *mode = OsDisplayMode{size[0], size[1], ModeDepths[index % depthCount], 0, DESKTOP_REFRESH};
    return 1;
}

// As the other platforms: a system that changes the colour depth at run time (the depth is the
// canvas's, not the screen's).
int OsGetVersion(int* major, int* platformId, int* build) {
    *major = 6;
    *platformId = 2;
    *build = 0;
    return 1;
}

// Full screen is the canvas scaled to the page: any picture that fits the desktop can be shown.
int OsChangeDisplaySettings(const OsDisplayMode* mode, int fields) {
    if (!(fields & DM_PELSWIDTH) || !(fields & DM_PELSHEIGHT)) return 0;
    return mode->width > 0 && mode->height > 0 && mode->width <= DESKTOP_WIDTH && mode->height <= DESKTOP_HEIGHT;
}

void OsRestoreDisplaySettings() {
    // Nothing was changed.
}

// ---------------------------------------------------------------------------------------------
// Windows.

// One page runs one copy: there is never another copy's window to find.
OsWindow OsFindWindow(const char*, const char*) { return nullptr; }

void OsSetForegroundWindow(OsWindow) {
    // A page cannot bring itself forward.
}

int OsRegisterClass(const char* className, OsWindowProc procedure) {
    if (!className || !procedure || std::strlen(className) >= sizeof WindowClasses[0].name) return 0;
    for (int i = 0; i < WindowClassCount; i++) {
        if (std::strcmp(WindowClasses[i].name, className) == 0) return 0;  // already registered
    }
    if (WindowClassCount == MAX_WINDOW_CLASSES) return 0;
    WindowClass& added = WindowClasses[WindowClassCount++];
    std::strcpy(added.name, className);
    added.procedure = procedure;
    return 1;
}

static OsWindowProc ClassProcedure(const char* className) {
    for (int i = 0; i < WindowClassCount; i++) {
        if (std::strcmp(WindowClasses[i].name, className) == 0) return WindowClasses[i].procedure;
    }
    return nullptr;
}

// The page has one canvas, so one window at a time.
OsWindow OsCreateWindow(const char* className, const char*, int style, int, int, int width, int height) {
    OsWindowProc procedure = ClassProcedure(className);
    if (!procedure || WindowLive || width <= 0 || height <= 0 || width > READ_ROW_PIXELS) return nullptr;
    Window = OsWindowRecord{procedure, style, width, height, {&Window, 0}};
    WindowLive = 1;
    SizeCanvas(width, height, style == OS_STYLE_FULLSCREEN);
    MouseX = width / 2;
    MouseY = height / 2;
    ListenToPage();
    return &Window;
}

void OsShowWindow(OsWindow window, int showState) {
    // A page is never minimised: only showing it does anything.
    if (window == &Window && WindowLive && showState == SW_SHOWNORMAL) {
        ShowCanvas();
    }
}

// A page in a tab nobody sees stands for a minimised window. It gets no animation frames, so only a
// timed playback, whose passes do not wait for them, goes on there.
EM_JS(int, PageHidden, (), { return document.hidden ? 1 : 0; });

int OsIsIconic(OsWindow window) { return window == &Window && WindowLive && PageHidden(); }

void OsUpdateWindow(OsWindow) {
    // Nothing is painted outside the frames the main loop presents.
}

void OsSetFocus(OsWindow) {
    // The page's keys reach the program wherever the focus is within the page.
}

long OsSendMessage(OsWindow window, unsigned message, uintptr_t wParam, intptr_t lParam) {
    if (window != &Window) return 0;
    return Deliver(message, wParam, lParam);
}

long OsDefWindowProc(OsWindow window, unsigned message, uintptr_t, intptr_t) {
    if (message == WM_CLOSE) OsDestroyWindow(window);
    return 0;
}

void OsDestroyWindow(OsWindow window) {
    if (window != &Window || !WindowLive) return;
    Deliver(WM_DESTROY, 0, 0);
    WindowLive = 0;
    HideCanvas();
}

// ---------------------------------------------------------------------------------------------
// OpenGL surface: the canvas's WebGL 1 context, without alpha (the page must not show through) or
// multisampling (pixels as GL 1.1 draws them), with a depth buffer.

OsDeviceContext OsGetDC(OsWindow window) {
    if (window != &Window || !WindowLive) return nullptr;
    return &Window.device;
}

int OsReleaseDC(OsWindow window, OsDeviceContext dc) { return window == &Window && dc == &Window.device; }

// The canvas has the one format this layer offers; any RGBA request is closest to it.
int OsChoosePixelFormat(OsDeviceContext dc, const OsPixelFormatRequest* request) { return dc && request ? 1 : 0; }

int OsSetPixelFormat(OsDeviceContext dc, int format) {
    if (!dc || format != 1) return 0;
    if (dc->format != 0 && dc->format != format) return 0;  // a surface's format is set once
    dc->format = format;
    return 1;
}

OsRenderContext OsCreateContext(OsDeviceContext dc) {
    if (!dc || !dc->format || Context.gl) return nullptr;
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.preserveDrawingBuffer = EM_FALSE;
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl = emscripten_webgl_create_context(CanvasSelector, &attributes);
    if (gl <= 0) return nullptr;
    Context = OsContextRecord{gl, 0};
    return &Context;
}

int OsMakeCurrent(OsDeviceContext dc, OsRenderContext rc) {
    if (!rc) {
        emscripten_webgl_make_context_current(0);
        CurrentContext = nullptr;
        return 1;
    }
    if (!dc || !rc->gl || emscripten_webgl_make_context_current(rc->gl) != EMSCRIPTEN_RESULT_SUCCESS) return 0;
    CurrentContext = rc;
    if (!rc->used) {
        rc->used = 1;
        WebGlStart(dc->window->pictureWidth, dc->window->pictureHeight);
    }
    return 1;
}

int OsDeleteContext(OsRenderContext rc) {
    if (!rc || !rc->gl) return 0;
    emscripten_webgl_destroy_context(rc->gl);
    if (CurrentContext == rc) CurrentContext = nullptr;
    *rc = OsContextRecord{0, 0};
    return 1;
}

// The browser shows the canvas when the pass hands back to it; here the batch is drawn.
int OsSwapBuffers(OsDeviceContext dc) {
    if (!dc || dc != &Window.device || !WindowLive || !CurrentContext) return 0;
    WebGlFlush();
    return 1;
}

// The frame just drawn is still in the canvas's buffer: it is read before the browser shows it.
void OsReadFramePixels(int x, int y, int width, int height, unsigned char* pixels) {
    if (width <= 0 || height <= 0) return;
    const size_t rowBytes = static_cast<size_t>((width * 3 + 3) & ~3);
    std::memset(pixels, 0, rowBytes * static_cast<size_t>(height));
    if (!CurrentContext || !WindowLive) return;
    WebGlFlush();
    ShotTaken = 1;
    // Pixels outside the picture stay black.
    const int left = Clamp(x, 0, Window.pictureWidth), right = Clamp(x + width, 0, Window.pictureWidth);
    emscripten_glPixelStorei(GL_PACK_ALIGNMENT, 4);
    for (int row = 0; row < height; row++) {
        const int pictureRow = y + row;
        if (pictureRow < 0 || pictureRow >= Window.pictureHeight || left >= right) continue;
        emscripten_glReadPixels(left, pictureRow, right - left, 1, GL_RGBA, GL_UNSIGNED_BYTE, ReadRow);
        for (int column = left; column < right; column++) {
            const unsigned char* from = &ReadRow[(column - left) * 4];
            unsigned char* to = &pixels[static_cast<size_t>(row) * rowBytes + static_cast<size_t>(column - x) * 3];
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
        }
    }
}
