// The test OpenGL context through the OS layer.
#include "tests/support/gl_context.h"

static long TestWindowProc(OsWindow window, unsigned message, uintptr_t wParam, intptr_t lParam) {
    return OsDefWindowProc(window, message, wParam, lParam);
}

TestSurface OpenTestSurface(int style, int width, int height) {
    // All three start null, so an early return hands back just what was made: after a failed pixel
    // format, window and dc are set and rc is null.
    TestSurface s = {nullptr, nullptr, nullptr};
    OsRegisterClass("QuorvaneTest", TestWindowProc);  // 0 when an earlier surface registered it
    s.window = OsCreateWindow("QuorvaneTest", "Quorvane test", style, 0, 0, width, height);
    if (!s.window) return s;
    s.dc = OsGetDC(s.window);
    const OsPixelFormatRequest request = {24, 16, 1};
    const int format = OsChoosePixelFormat(s.dc, &request);
    if (format == 0 || OsSetPixelFormat(s.dc, format) != 1) return s;
    s.rc = OsCreateContext(s.dc);
    // A context that cannot be made current is reported as null, so a non-null rc means GL calls
    // can start.
    if (s.rc && OsMakeCurrent(s.dc, s.rc) != 1) s.rc = nullptr;
    return s;
}
