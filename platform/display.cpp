// Display-mode selection: checks the requested mode against the desktop, the system and the mode list,
// changes the display, and falls back to windowed mode when the change is refused.
#include "platform/display.h"

#include <cstdlib>

#include "base/os.h"
#include "base/settings.h"

// Copies the system's mode list into a heap table, then decides between full screen and window.
// EnumerateDisplayModes has to run before SetVideoMode, since with an empty table every
// full-screen request other than the desktop's own mode is refused. The outcome is left in two
// places: the return value says whether to go on, and FullScreen is cleared when the display
// rejects the change.
DisplayModeTableRecord DisplayModeTable = {nullptr, 0};
int CanChangeDepth = 0;

void EnumerateDisplayModes() {
    OsDisplayMode mode;
    int n = 0;
    while (OsEnumDisplaySettings(n, &mode)) n++;
    // Frees an earlier list, so a repeated call does not leak, and sets count to 0 for the filling
    // loop.
    ReleaseDisplayModeTable();
    if (n == 0) return;
    DisplayModeTable.entries = static_cast<DisplayModeEntry*>(std::malloc(sizeof(DisplayModeEntry) * static_cast<size_t>(n)));
    if (!DisplayModeTable.entries) return;
    // The count grows only after a successful read, so it stays right if the second pass finds
    // fewer modes than the first.
    while (DisplayModeTable.count < n && OsEnumDisplaySettings(DisplayModeTable.count, &mode)) {
        DisplayModeTable.entries[DisplayModeTable.count++] = mode;
    }
}

void ReleaseDisplayModeTable() {
    std::free(DisplayModeTable.entries);
    DisplayModeTable = DisplayModeTableRecord{nullptr, 0};
}

// The depth rule: later systems, the NT family from version 4, the 95 family from build 1111.
static int DepthChangeable(int major, int platformId, int build) {
    if (major > 4) return 1;
    if (major != 4) return 0;
    // The 95 family packs its version into the upper 16 bits of the build, so only the lower 16
    // are compared: 0x040A07CE counts as 1998.
    return platformId == 2 || (platformId == 1 && (build & 0xFFFF) >= 1111);
}

// Size and depth must match exactly; refresh rate and flags are ignored.
static int RequestedModeListed() {
    for (int i = 0; i < DisplayModeTable.count; i++) {
        const DisplayModeEntry& m = DisplayModeTable.entries[i];
        if (m.width == RequestedWidth && m.height == RequestedHeight && m.bitsPerPixel == RequestedBpp) return 1;
    }
    return 0;
}

int SetVideoMode() {
    CanChangeDepth = 0;
    int major = 0, platformId = 0, build = 0;
    if (!OsGetVersion(&major, &platformId, &build)) {
        OsMessageBox("SetVideoMode - GetVersionEx failed\n", "FATAL ERROR");
        return 0;
    }
    CanChangeDepth = DepthChangeable(major, platformId, build);

    if (!FullScreen) {
        if (RequestedBpp != DesktopBpp) {
            OsMessageBox("Your requested color depth and desktop do not match.\nUsing your current desktop color depth.",
                         "WARNING");
        }
        return 1;
    }
    // The desktop already has this mode, so neither the list nor a display change is needed.
    if (RequestedWidth == DesktopWidth && RequestedHeight == DesktopHeight && RequestedBpp == DesktopBpp) return 1;
    if (!CanChangeDepth && RequestedBpp != DesktopBpp) {
        OsMessageBox("This version of Windows cannot change color depth.\nPlease request different video mode "
                     "settings or adjust\nyour desktop color depth.",
                     "FATAL ERROR");
        return 0;
    }
    if (!RequestedModeListed()) {
        OsMessageBox("Your requested video mode is unavailable.\nPlease request different video mode settings.",
                     "FATAL ERROR");
        return 0;
    }
    OsDisplayMode request = {RequestedWidth, RequestedHeight, 0, 0, 0};
    // The mask names the members that count, so the zero depth in request is ignored unless the
    // next step adds its flag.
    int fields = DM_PELSWIDTH | DM_PELSHEIGHT;
    if (RequestedBpp != DesktopBpp) {
        request.bitsPerPixel = RequestedBpp;
        fields |= DM_BITSPERPEL;
    }
    if (!OsChangeDisplaySettings(&request, fields)) {
        OsMessageBox("SetVideoMode - ChangeDisplaySettings failed.\nSwitching to windowed mode.", "WARNING");
        // A refused change is not fatal: later code sees windowed mode and start-up goes on.
        FullScreen = 0;
    }
    return 1;
}
