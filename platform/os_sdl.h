// The real OS layer's own shared parts: the records behind the interface's handles and the routines
// its files share. Included only by the platform/os_sdl_*.cpp files.
//
// The picture is always drawn at the size the program asked for (the requested mode in full screen,
// the laid-out size windowed). When the drawable has the picture's size it is drawn straight into
// the back buffer and swapped. When it has not, the picture is drawn into a framebuffer of its own
// size, and presenting draws that framebuffer's texture scaled to the whole window with its aspect
// kept; where framebuffers are missing it is drawn into the back buffer's lower-left corner and
// copied to a texture first. The screenshot read-back takes the last presented picture, before
// scaling, from the framebuffer's texture or from a copy, which is made when the picture is shown
// unscaled only in a pass in which F11 is down (the pass whose picture the screenshot takes).
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>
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

// A picture held in a texture: the kept copy, or the colour of the picture's framebuffer.
struct PictureStore {
    GLuint texture;                      // 0 until first needed
    int textureWidth, textureHeight;     // at least the picture size
    int pictureWidth, pictureHeight;     // the picture's size, from the texture's lower-left corner
    std::vector<unsigned char> scratch;  // read-back of the whole texture
};

// The framebuffer-object calls, which OpenGL 1.1 does not export; all set or none.
struct FramebufferCalls {
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer;
    PFNGLFRAMEBUFFERTEXTURE2DPROC framebufferTexture2D;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus;
};

struct OsContextRecord {
    SDL_GLContext gl;
    int used;                      // 1 once it has been current
    PictureStore kept;             // copies of presented pictures, powers of two in size
    PictureStore offscreen;        // the colour of the picture's framebuffer, exactly its size
    PictureStore* shown;           // the store holding the picture last presented; null when none does
    int framebuffers;              // 1 framebuffer objects work, -1 they do not, 0 not tried yet
    FramebufferCalls fb;           // their entry points, once framebuffers is 1
    GLuint frameBuffer;            // the picture's framebuffer; 0 until made
    GLuint depthBuffer;            // its depth renderbuffer
    int drawingOffscreen;          // 1 while the frame being drawn goes into frameBuffer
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
void AnswerOtherCopies();           // raises the window once per request of a later copy, 4 times a second
