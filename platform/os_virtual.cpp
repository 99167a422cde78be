// Virtual implementation of the operating-system layer for tests.
#include "platform/os_virtual.h"

#include <cstdio>
#include <deque>
#include <set>

#include "base/demo.h"

// Simulates the operating system in plain static variables, so that tests choose what the Os calls
// see and can read back what they did. The Virtual functions set the state up or report it, and
// the Os functions work on that same state and write ordered entries to Trace. Messages wait in
// Queue until a pump hands them to the registered window procedure. A class has to be registered
// before a window can be created, and the handles given out are the addresses of single static
// records. VirtualReset puts the state back between tests.
struct OsWindowRecord {
    int style, x, y, width, height;
    int visible, minimised;
};
struct OsDeviceRecord {
    int format;
};
struct OsContextRecord {
    int current;
};

// A message keeps its raw parameters until the pump, so anything lParam points to must live until
// then.
struct QueuedMessage {
    unsigned message;
    uintptr_t wParam;
    intptr_t lParam;
};

static uint32_t Tick;
static std::set<int> KeysDown;
static int CursorX, CursorY, CursorShown;
static OsWindow ClippedTo;
static int DesktopW, DesktopH, DesktopDepth;
static int EdgeW, EdgeH, CaptionH;
static std::vector<OsDisplayMode> Modes;
static int VersionMajor, VersionPlatform, VersionBuild;
static int RunningCopy, RaisedCount;
// Operation names are matched exactly, and an entry stays until VirtualReset, so a failing
// operation fails on every later attempt too.
static std::set<std::string> Failing;
static std::deque<QueuedMessage> Queue;
static std::function<void()> PumpScript;
static std::function<void(int)> QuitScript;
static void (*PresentHook)();  // run at every present; set once by a test program with a real context
static std::function<unsigned char(int, int, int)> FramePixel;
static std::vector<VirtualMessageBoxRecord> Boxes;
static std::vector<std::string> Trace;
static int Swaps, DisplayChanged, QuitCode;
static OsWindowProc Procedure;
static int ClassRegistered;
static OsWindowRecord Window, RunningCopyWindow;
static OsWindow MainWindowHandle;
// One device and one context are enough: callers get these addresses as handles, and the release
// and delete calls compare against them.
static OsDeviceRecord Device;
static OsContextRecord Context;

static bool Fails(const char* operation) { return Failing.count(operation) != 0; }

static void Note(const std::string& entry) { Trace.push_back(entry); }

// Also runs once during static initialisation, from the last definition here, which must stay
// below the containers it clears. The window is dropped without a WM_DESTROY, because the
// procedure is simply forgotten. PresentHook is left alone.
void VirtualReset() {
    Tick = 0;
    KeysDown.clear();
    CursorX = CursorY = 0;
    CursorShown = 1;
    ClippedTo = nullptr;
    DesktopW = 1024;
    DesktopH = 768;
    DesktopDepth = 24;
    EdgeW = EdgeH = CaptionH = 0;
    Modes.clear();
    // Nine modes, grouped by depth and then by size: indices 0 to 2 are 16 bits, 3 to 5 are 24 and
    // 6 to 8 are 32, so index 4 is 800 by 600 at 24 bits.
    for (int depth : {16, 24, 32}) {
        Modes.push_back(OsDisplayMode{640, 480, depth, 0, 60});
        Modes.push_back(OsDisplayMode{800, 600, depth, 0, 60});
        Modes.push_back(OsDisplayMode{1024, 768, depth, 0, 60});
    }
    VersionMajor = 6;
    VersionPlatform = 2;
    VersionBuild = 0;
    RunningCopy = RaisedCount = 0;
    Failing.clear();
    Queue.clear();
    PumpScript = nullptr;
    QuitScript = nullptr;
    FramePixel = nullptr;
    Boxes.clear();
    Trace.clear();
    Swaps = DisplayChanged = QuitCode = 0;
    Procedure = nullptr;
    ClassRegistered = 0;
    Window = OsWindowRecord{};
    MainWindowHandle = nullptr;
    Device = OsDeviceRecord{};
    Context = OsContextRecord{};
}

void VirtualSetTick(uint32_t tick) { Tick = tick; }
// Unsigned addition wraps as a 32-bit tick count does: 0xFFFFFFF0 advanced by 0x20 gives 0x10.
void VirtualAdvance(uint32_t milliseconds) { Tick += milliseconds; }

void VirtualSetKey(int virtualKey, int down) {
    // Keys are held in a set, so pressing one twice still takes only one release.
    if (down) {
        KeysDown.insert(virtualKey);
    } else {
        KeysDown.erase(virtualKey);
    }
}

void VirtualSetCursor(int x, int y) {
    CursorX = x;
    CursorY = y;
}

void VirtualSetDesktop(int width, int height, int bitsPerPixel) {
    DesktopW = width;
    DesktopH = height;
    DesktopDepth = bitsPerPixel;
}

void VirtualSetEdgeMetrics(int edgeWidth, int edgeHeight, int captionButtonHeight) {
    EdgeW = edgeWidth;
    EdgeH = edgeHeight;
    CaptionH = captionButtonHeight;
}

void VirtualSetDisplayModes(const std::vector<OsDisplayMode>& modes) { Modes = modes; }

void VirtualSetVersion(int major, int platformId, int build) {
    VersionMajor = major;
    VersionPlatform = platformId;
    VersionBuild = build;
}

void VirtualSetRunningCopy(int running) { RunningCopy = running; }
void VirtualFail(const std::string& operation) { Failing.insert(operation); }

void VirtualQueueMessage(unsigned message, uintptr_t wParam, intptr_t lParam) {
    Queue.push_back(QueuedMessage{message, wParam, lParam});
}

void VirtualOnPump(std::function<void()> script) { PumpScript = std::move(script); }
void VirtualOnQuit(std::function<void(int)> script) { QuitScript = std::move(script); }
void VirtualOnSwap(void (*present)()) { PresentHook = present; }

void VirtualSetFramePixels(std::function<unsigned char(int, int, int)> pixel) {
    FramePixel = std::move(pixel);
}

// The reference is to the live list, which grows with later calls and is emptied by VirtualReset;
// copy it to keep a snapshot.
const std::vector<VirtualMessageBoxRecord>& VirtualMessageBoxes() { return Boxes; }
const std::vector<std::string>& VirtualTrace() { return Trace; }
void VirtualClearTrace() { Trace.clear(); }
int VirtualCursorVisible() { return CursorShown; }
OsWindow VirtualCursorClip() { return ClippedTo; }
int VirtualSwapCount() { return Swaps; }
int VirtualDisplayChanged() { return DisplayChanged; }
OsWindow VirtualWindow() { return MainWindowHandle; }
int VirtualForegroundRaised() { return RaisedCount; }

uint32_t OsGetTickCount() { return DemoTick(Tick); }

// 0x8000 is the bit Windows uses for a key that is down now. The low bit, pressed since the last
// call, is never set in the value passed to DemoKey, whose result is what the caller gets.
int OsGetAsyncKeyState(int virtualKey) { return DemoKey(virtualKey, KeysDown.count(virtualKey) ? 0x8000 : 0); }

void OsGetCursorPos(int* x, int* y) {
    *x = CursorX;
    *y = CursorY;
    // Runs after both outputs are filled, so it receives the scripted position through the
    // pointers.
    DemoCursor(x, y);
}

void OsSetCursorPos(int x, int y) {
    DemoCursorSet(x, y);
    CursorX = x;
    CursorY = y;
    Note("SetCursorPos " + std::to_string(x) + " " + std::to_string(y));
}

void OsShowCursor(int show) {
    CursorShown = show;
    Note("ShowCursor " + std::to_string(show));
}

void OsClipCursor(OsWindow window) { ClippedTo = window; }

// Handed to DemoEndOfMessages as its way to deliver. It tests for a window itself, since a message
// delivered earlier in the pump may have destroyed it.
static void DeliverRecorded(unsigned message, uintptr_t wParam, intptr_t lParam) {
    if (Procedure && MainWindowHandle) Procedure(MainWindowHandle, message, wParam, lParam);
}

// The caller must already have checked that a procedure and a window exist. A message reaches the
// procedure only if DemoLiveMessage returns nonzero.
static void DeliverPumped(unsigned message, uintptr_t wParam, intptr_t lParam) {
    if (DemoLiveMessage(message, wParam, lParam)) Procedure(MainWindowHandle, message, wParam, lParam);
}

void OsPumpMessages() {
    Note("PumpMessages");
    // The script comes before the queue is drained, so messages it queues are delivered in this
    // same pump.
    if (PumpScript) PumpScript();
    while (!Queue.empty()) {
        // The message is copied and removed before delivery, because the procedure may queue more
        // messages, which this loop then delivers as well.
        QueuedMessage m = Queue.front();
        Queue.pop_front();
        // Tested for each message: if one closes the window, those behind it are taken off the
        // queue and dropped rather than kept for a later window.
        if (Procedure && MainWindowHandle) DeliverPumped(m.message, m.wParam, m.lParam);
    }
    DemoEndOfMessages(DeliverRecorded);
}

void OsWaitMessage(uint32_t milliseconds) { Note("WaitMessage " + std::to_string(milliseconds)); }

void OsPostQuitMessage(int exitCode) {
    // The script still sees the previous quit code and a trace without this entry.
    if (QuitScript) QuitScript(exitCode);
    QuitCode = exitCode;
    Note("PostQuitMessage " + std::to_string(exitCode));
}

int OsQuitCode() { return QuitCode; }

void OsMessageBox(const char* text, const char* title) {
    // The record holds title before text, the reverse of the parameters. Both are copied into
    // strings, so neither may be null.
    Boxes.push_back(VirtualMessageBoxRecord{title, text});
    Note(std::string("MessageBox ") + title);
}

void OsGetDesktopMetrics(int* width, int* height, int* bitsPerPixel) {
    *width = DesktopW;
    *height = DesktopH;
    *bitsPerPixel = DesktopDepth;
}

int OsGetSystemMetric(int metric) {
    switch (metric) {
    case SM_CXEDGE: return EdgeW;
    case SM_CYEDGE: return EdgeH;
    case SM_CYSIZE: return CaptionH;
    default: return 0;
    }
}

int OsEnumDisplaySettings(int index, OsDisplayMode* mode) {
    // Returning 0 past the last mode is what ends a caller's enumeration; the output is then left
    // untouched.
    if (index < 0 || index >= static_cast<int>(Modes.size())) return 0;
    *mode = Modes[static_cast<size_t>(index)];
    return 1;
}

int OsGetVersion(int* major, int* platformId, int* build) {
    if (Fails("GetVersion")) return 0;
    *major = VersionMajor;
    *platformId = VersionPlatform;
    *build = VersionBuild;
    return 1;
}

int OsChangeDisplaySettings(const OsDisplayMode* mode, int fields) {
    // Recorded before the failure test, so refused attempts appear in the trace too. The mode is
    // not looked up in Modes, and the fields value is only recorded.
    Note("ChangeDisplaySettings " + std::to_string(mode->width) + " " + std::to_string(mode->height) + " " +
         std::to_string(mode->bitsPerPixel) + " " + std::to_string(fields));
    if (Fails("ChangeDisplaySettings")) return 0;
    // Only this flag changes; OsGetDesktopMetrics goes on reporting the scripted desktop.
    DisplayChanged = 1;
    return 1;
}

void OsRestoreDisplaySettings() {
    DisplayChanged = 0;
    Note("RestoreDisplaySettings");
}

// Both names are ignored. The other copy has its own record, so OsSetForegroundWindow can tell it
// from the main window by address.
OsWindow OsFindWindow(const char*, const char*) { return RunningCopy ? &RunningCopyWindow : nullptr; }

void OsSetForegroundWindow(OsWindow window) {
    if (window == &RunningCopyWindow) RaisedCount++;
    Note("SetForegroundWindow");
}

int OsRegisterClass(const char*, OsWindowProc procedure) {
    if (Fails("RegisterClass")) return 0;
    // There is one procedure for all class names, so a later registration replaces the earlier
    // one.
    Procedure = procedure;
    ClassRegistered = 1;
    return 1;
}

OsWindow OsCreateWindow(const char*, const char*, int style, int x, int y, int width, int height) {
    Note("CreateWindow " + std::to_string(style) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
         std::to_string(width) + " " + std::to_string(height));
    if (Fails("CreateWindow") || !ClassRegistered) return nullptr;
    // A separate failure name lets a test refuse full screen while a windowed attempt still
    // succeeds; "CreateWindow" refuses both.
    if (style == OS_STYLE_FULLSCREEN && Fails("CreateFullScreenWindow")) return nullptr;
    // The single record is overwritten, so every successful creation returns the same address. The
    // window starts hidden and not minimised.
    Window = OsWindowRecord{style, x, y, width, height, 0, 0};
    MainWindowHandle = &Window;
    return MainWindowHandle;
}

void OsShowWindow(OsWindow window, int showState) {
    if (!window) return;
    window->visible = 1;
    // Any state other than SW_MINIMIZE clears the flag, so showing the window normally also
    // restores it.
    window->minimised = showState == SW_MINIMIZE;
    Note("ShowWindow " + std::to_string(showState));
}

int OsIsIconic(OsWindow window) { return window && window->minimised; }

void OsUpdateWindow(OsWindow) { Note("UpdateWindow"); }
void OsSetFocus(OsWindow) { Note("SetFocus"); }

long OsSendMessage(OsWindow window, unsigned message, uintptr_t wParam, intptr_t lParam) {
    // Calls the procedure at once and returns its result, passing by both the queue and the
    // DemoLiveMessage filter.
    if (!Procedure || !window) return 0;
    return Procedure(window, message, wParam, lParam);
}

long OsDefWindowProc(OsWindow window, unsigned message, uintptr_t, intptr_t) {
    if (message == WM_CLOSE) OsDestroyWindow(window);
    return 0;
}

void OsDestroyWindow(OsWindow window) {
    // Destroying a window that is already gone, or the other copy's window, does nothing and
    // leaves no trace entry.
    if (!window || window != MainWindowHandle) return;
    Note("DestroyWindow");
    // Sent while the handle is still set, so the procedure can still use the window, for instance
    // to get and release its device context.
    if (Procedure) Procedure(window, WM_DESTROY, 0, 0);
    MainWindowHandle = nullptr;
    if (ClippedTo == window) ClippedTo = nullptr;
}

OsDeviceContext OsGetDC(OsWindow window) {
    Note("GetDC");
    if (Fails("GetDC") || !window) return nullptr;
    return &Device;
}

int OsReleaseDC(OsWindow, OsDeviceContext dc) {
    Note("ReleaseDC");
    return !Fails("ReleaseDC") && dc == &Device;
}

int OsChoosePixelFormat(OsDeviceContext dc, const OsPixelFormatRequest*) {
    if (Fails("ChoosePixelFormat") || !dc) return 0;
    // 1 stands for the one format on offer, as 0 has to mean failure.
    return 1;
}

int OsSetPixelFormat(OsDeviceContext dc, int format) {
    if (Fails("SetPixelFormat") || !dc) return 0;
    dc->format = format;
    return 1;
}

OsRenderContext OsCreateContext(OsDeviceContext dc) {
    Note("CreateContext");
    if (Fails("CreateContext") || !dc) return nullptr;
    return &Context;
}

int OsMakeCurrent(OsDeviceContext, OsRenderContext rc) {
    Note(rc ? "MakeCurrent" : "MakeCurrent none");
    // Letting go of the context has its own failure name, "MakeCurrentNone", while its trace entry
    // reads "MakeCurrent none"; a test can fail either direction alone.
    if (Fails(rc ? "MakeCurrent" : "MakeCurrentNone")) return 0;
    Context.current = rc != nullptr;
    return 1;
}

int OsDeleteContext(OsRenderContext rc) {
    Note("DeleteContext");
    return !Fails("DeleteContext") && rc == &Context;
}

int OsSwapBuffers(OsDeviceContext) {
    Note("SwapBuffers");
    // A failed present is traced, but neither runs the hook nor counts as a swap.
    if (Fails("SwapBuffers")) return 0;
    if (PresentHook) PresentHook();
    Swaps++;
    return 1;
}

void OsReadFramePixels(int x, int y, int width, int height, unsigned char* pixels) {
    // Rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and a row of 16, while 4
    // pixels take exactly 12. The buffer needs this many bytes times the height, and the padding
    // bytes are not written.
    int rowBytes = (width * 3 + 3) & ~3;
    for (int row = 0; row < height; row++) {
        for (int col = 0; col < width; col++) {
            for (int c = 0; c < 3; c++) {
                // The script gets picture coordinates, not buffer ones: with x at 10, column 2
                // asks for pixel 12. Without a script the picture is all zeros.
                pixels[row * rowBytes + col * 3 + c] = FramePixel ? FramePixel(x + col, y + row, c) : 0;
            }
        }
    }
}
// A fresh machine before the first test touches the layer.
[[maybe_unused]] static const int VirtualInitialised = (VirtualReset(), 1);
