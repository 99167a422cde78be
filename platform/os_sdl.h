// The real OS layer's own shared parts: the records behind the interface's handles and the routines
// its files share. Included only by the platform/os_sdl_*.cpp files.
//
// The picture is always drawn at the size the program asked for (the requested mode in full screen,
// the laid-out size windowed) into the lower-left corner of the back buffer. Presenting copies it to
// a texture, draws that texture scaled to the whole window with its aspect kept, and swaps. The copy
// is kept: the screenshot read-back takes the last presented picture from it, before scaling.
#pragma once

#include <GL/gl.h>
#include <SDL2/SDL.h>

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

// Where the picture of a full-screen window lies in an area: scaled with the aspect kept, centred (so
// the same measured from the top or from the bottom, to a pixel).
struct PictureRect {
    int x, y, width, height;  // pixels of the area
};

extern OsWindowRecord* FocusWindow;  // the window events are delivered to (the last one created)
extern int CursorOverride;           // 1 while a position set by the program is not yet seen as motion

int VideoRunning();                 // SDL's video started, on first use; 0 when it cannot start
int DriverIs(const char* name);     // 1 when SDL runs on the named video driver
int DisplayMissing();               // 1 when no display is there to show a window on
int CanShowBox();                   // 1 when a message box can be shown to someone
PictureRect FitPicture(int pictureWidth, int pictureHeight, int drawableWidth, int drawableHeight);
long Deliver(OsWindowRecord* window, unsigned message, uintptr_t wParam, intptr_t lParam);  // to its procedure
void AnswerOtherCopies();           // raises the window once per request of a later copy
