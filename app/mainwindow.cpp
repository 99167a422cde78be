// The main window: its creation with the OpenGL context, the textures and the sound, and the window
// procedure with its size, activation, close and Escape handling.
#include "app/mainwindow.h"

#include <GL/gl.h>

#include "app/input.h"
#include "app/opengl.h"
#include "audio/sound.h"
#include "base/os.h"
#include "base/settings.h"
#include "base/view.h"
#include "platform/bitmap.h"
#include "platform/glcontext.h"
#include "platform/window.h"

static const char MainWindowClass[] = "Quorvane";
static const char MainWindowTitle[] = "Quorvane....";

static void LoadIntroSlides() {
    glGenTextures(INTRO_SLIDE_COUNT, IntroSlides);
    glBindTexture(GL_TEXTURE_2D, IntroSlides[0]);
    LoadBitmapTexture("data/qt.bmp", 0, 0, 0, 255, FILTER_LINEAR);
    glBindTexture(GL_TEXTURE_2D, IntroSlides[1]);
    LoadBitmapTexture("data/ss.bmp", 0, 0, 0, 255, FILTER_LINEAR);
}

// Lays the window out, fixes the view's size from the layout and makes the window; null on failure.
static OsWindow MakeWindow(int width, int height, int fullScreen) {
    const WindowLayout layout = LayoutMainWindow(width, height, fullScreen, OsGetSystemMetric(SM_CXEDGE),
                                                 OsGetSystemMetric(SM_CYEDGE), OsGetSystemMetric(SM_CYSIZE));
    ViewWidth = layout.width;
    ViewHeight = layout.height;
    return OsCreateWindow(MainWindowClass, MainWindowTitle, fullScreen ? OS_STYLE_FULLSCREEN : OS_STYLE_WINDOWED,
                          layout.x, layout.y, layout.width, layout.height);
}

int CreateMainWindow(int width, int height, int fullScreen) {
    OsWindow runningCopy = OsFindWindow(MainWindowClass, MainWindowTitle);
    if (runningCopy) {
        OsSetForegroundWindow(runningCopy);
        return 0;
    }
    if (!OsRegisterClass(MainWindowClass, MainWindowProc)) {
        OsMessageBox("Window class registration failed.", "FATAL ERROR");
        return 0;
    }
    OsWindow window = MakeWindow(width, height, fullScreen);
    if (!window && fullScreen) {
        // Full screen that cannot be had is the refused mode change: a warning, then a window. Where no
        // window can be made at all, the failure below is the one to tell.
        OsRestoreDisplaySettings();
        window = MakeWindow(width, height, 0);
        if (window) {
            OsMessageBox("SetVideoMode - ChangeDisplaySettings failed.\nSwitching to windowed mode.", "WARNING");
            FullScreen = 0;
        }
    }
    if (!window) {
        OsRestoreDisplaySettings();
        OsMessageBox("Window creation failed.", "FATAL ERROR");
        return 0;
    }
    MainWindow = window;
    WindowActive = 1;
    if (!InitOpenGL()) {
        OsDestroyWindow(MainWindow);
        MainWindow = nullptr;
        return 0;
    }
    LoadIntroSlides();
    AppMode = MODE_INTRO;
    OsShowWindow(MainWindow, SW_SHOWNORMAL);
    OsUpdateWindow(MainWindow);
    OsSetForegroundWindow(MainWindow);
    OsSetFocus(MainWindow);
    InitSound();
    return 1;
}

long MainWindowProc(OsWindow window, unsigned message, uintptr_t wParam, intptr_t lParam) {
    switch (message) {
    case WM_DESTROY:
        MainWindow = nullptr;
        OsPostQuitMessage(0);
        return 0;
    case WM_SIZE:
        if (RenderContext) {
            glViewport(0, 0, static_cast<GLsizei>(lParam & 0xFFFF), static_cast<GLsizei>((lParam >> 16) & 0xFFFF));
        }
        return 0;
    case WM_ACTIVATE:
        WindowActive = (wParam & 0xFFFF) != 0;
        if (WindowActive && lParam == 0) {
            OsShowWindow(window, SW_RESTORE);
            OsSetForegroundWindow(window);
            return 0;
        }
        if (!WindowActive) PauseForAbsence();
        if (FullScreen == 1) OsShowWindow(window, SW_MINIMIZE);
        return 0;
    case WM_CLOSE:
        ShutdownSound();
        ShutdownOpenGL();
        Running = 0;
        return OsDefWindowProc(window, message, wParam, lParam);
    case WM_CHAR:
        if (wParam == 27) OsSendMessage(window, WM_CLOSE, 0, 0);
        return OsDefWindowProc(window, message, wParam, lParam);
    default:
        return OsDefWindowProc(window, message, wParam, lParam);
    }
}
