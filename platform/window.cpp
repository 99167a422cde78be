// The main window's handle and its layout on the desktop.
#include "platform/window.h"

#include "base/os.h"
#include "base/settings.h"

// Holds the window handle and computes an outer rectangle from a requested inner size, without
// touching the window itself.
OsWindow MainWindow = nullptr;

WindowLayout LayoutMainWindow(int width, int height, int fullScreen, int edgeWidth, int edgeHeight,
                              int captionHeight) {
    if (fullScreen) return WindowLayout{0, 0, width, height};
    WindowLayout layout;
    layout.width = width + 2 * edgeWidth;
    layout.height = height + 2 * edgeHeight + captionHeight;
    // With a desktop 1024 wide, 640 plus two edges of 4 gives 648, so x is 512 - 324 = 188.
    layout.x = DesktopWidth / 2 - layout.width / 2;
    layout.y = DesktopHeight / 2 - layout.height / 2;
    if (layout.width >= DesktopWidth) {
        layout.width = DesktopWidth - 2 * edgeWidth;
        layout.x = 0;
    }
    if (layout.height >= DesktopHeight) {
        layout.height = DesktopHeight - 2 * edgeHeight - captionHeight;
        layout.y = 0;
    }
    return layout;
}
