// The real OS layer: the OpenGL surface and context, presenting a frame and reading it back.
#include <cstring>

#include "base/demo.h"
#include "platform/os_sdl.h"

static OsContextRecord* CurrentContext;  // the context made current last; null when none is
static Uint64 LastPresent;                // performance counter after the last present; 0 before the first

static void ChooseFrameTarget(OsContextRecord* rc, OsWindowRecord* window);

PictureRect FitPicture(int pictureWidth, int pictureHeight, int drawableWidth, int drawableHeight) {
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
        // Refused where the driver has no vsync; then the loop runs free, as a timed playback always does.
        SDL_GL_SetSwapInterval(DemoTimed ? 0 : 1);
        // The context's first viewport covers the picture, not the whole drawable.
        glViewport(0, 0, dc->window->pictureWidth, dc->window->pictureHeight);
        ChooseFrameTarget(rc, dc->window);
    }
    return 1;
}

int OsDeleteContext(OsRenderContext rc) {
    if (!rc) return 0;
    SDL_GL_DeleteContext(rc->gl);  // the pictures' textures and the framebuffer go with it
    if (CurrentContext == rc) CurrentContext = nullptr;
    delete rc;
    return 1;
}

static int PowerOfTwoAtLeast(int size) {
    int p = 1;
    while (p < size) p *= 2;
    return p;
}

// Sizes the store's texture (and its read-back) when it does not fit; leaves it bound.
static void SizeStore(PictureStore* store, int textureWidth, int textureHeight, GLint format) {
    if (!store->texture) glGenTextures(1, &store->texture);
    glBindTexture(GL_TEXTURE_2D, store->texture);
    if (textureWidth == store->textureWidth && textureHeight == store->textureHeight) return;
    glTexImage2D(GL_TEXTURE_2D, 0, format, textureWidth, textureHeight, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    store->textureWidth = textureWidth;
    store->textureHeight = textureHeight;
    store->scratch.assign(static_cast<size_t>(textureWidth) * textureHeight * 3, 0);
}

// Copies the picture just drawn into the back buffer to the kept texture (the caller saves the
// texture binding).
static void KeepPicture(OsContextRecord* rc, int width, int height) {
    SizeStore(&rc->kept, PowerOfTwoAtLeast(width), PowerOfTwoAtLeast(height), GL_RGB8);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
    rc->kept.pictureWidth = width;
    rc->kept.pictureHeight = height;
    rc->shown = &rc->kept;
}

// The state groups the present changes, saved around it: the switches, the colour mask and clear
// colour, the viewport, the matrix mode, the texture binding and its environment, and the current
// texture coordinates.
static const GLbitfield PresentAttribs =
    GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_VIEWPORT_BIT | GL_TRANSFORM_BIT | GL_TEXTURE_BIT | GL_CURRENT_BIT;

// Draws a held picture over the whole drawable, scaled with its aspect kept, black bars around
// (the caller saves the state). The quad covers every pixel of the drawable when the aspects are the
// same; only then is there nothing to clear.
static void DrawPictureScaled(const PictureStore* store, int drawableWidth, int drawableHeight) {
    const PictureRect r = FitPicture(store->pictureWidth, store->pictureHeight, drawableWidth, drawableHeight);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glViewport(0, 0, drawableWidth, drawableHeight);
    if (r.width != drawableWidth || r.height != drawableHeight) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, drawableWidth, 0, drawableHeight, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, store->texture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    const float s = static_cast<float>(store->pictureWidth) / static_cast<float>(store->textureWidth);
    const float t = static_cast<float>(store->pictureHeight) / static_cast<float>(store->textureHeight);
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

// Framebuffer objects: in OpenGL 3.0 and later, or as the ARB extension.
static int LoadFramebufferCalls(FramebufferCalls* fb) {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!(version && version[0] >= '3' && version[0] <= '9' && version[1] == '.') &&
        !SDL_GL_ExtensionSupported("GL_ARB_framebuffer_object")) {
        return 0;
    }
    fb->genFramebuffers = reinterpret_cast<PFNGLGENFRAMEBUFFERSPROC>(SDL_GL_GetProcAddress("glGenFramebuffers"));
    fb->bindFramebuffer = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(SDL_GL_GetProcAddress("glBindFramebuffer"));
    fb->framebufferTexture2D =
        reinterpret_cast<PFNGLFRAMEBUFFERTEXTURE2DPROC>(SDL_GL_GetProcAddress("glFramebufferTexture2D"));
    fb->genRenderbuffers = reinterpret_cast<PFNGLGENRENDERBUFFERSPROC>(SDL_GL_GetProcAddress("glGenRenderbuffers"));
    fb->bindRenderbuffer = reinterpret_cast<PFNGLBINDRENDERBUFFERPROC>(SDL_GL_GetProcAddress("glBindRenderbuffer"));
    fb->renderbufferStorage =
        reinterpret_cast<PFNGLRENDERBUFFERSTORAGEPROC>(SDL_GL_GetProcAddress("glRenderbufferStorage"));
    fb->framebufferRenderbuffer =
        reinterpret_cast<PFNGLFRAMEBUFFERRENDERBUFFERPROC>(SDL_GL_GetProcAddress("glFramebufferRenderbuffer"));
    fb->checkFramebufferStatus =
        reinterpret_cast<PFNGLCHECKFRAMEBUFFERSTATUSPROC>(SDL_GL_GetProcAddress("glCheckFramebufferStatus"));
    return fb->genFramebuffers && fb->bindFramebuffer && fb->framebufferTexture2D && fb->genRenderbuffers &&
           fb->bindRenderbuffer && fb->renderbufferStorage && fb->framebufferRenderbuffer &&
           fb->checkFramebufferStatus;
}

// Makes the picture's framebuffer (colour texture and 16-bit depth) the picture's size; 1 when it
// is complete. A failure turns framebuffers off for the context.
static int SizeFramebuffer(OsContextRecord* rc, int width, int height) {
    if (rc->framebuffers == 0) rc->framebuffers = LoadFramebufferCalls(&rc->fb) ? 1 : -1;
    if (rc->framebuffers < 0) return 0;
    PictureStore* store = &rc->offscreen;
    if (rc->frameBuffer && store->textureWidth == width && store->textureHeight == height) return 1;
    const FramebufferCalls& fb = rc->fb;
    glPushAttrib(GL_TEXTURE_BIT);
    SizeStore(store, width, height, GL_RGB8);
    glPopAttrib();
    store->pictureWidth = width;
    store->pictureHeight = height;
    if (!rc->frameBuffer) {
        fb.genFramebuffers(1, &rc->frameBuffer);
        fb.genRenderbuffers(1, &rc->depthBuffer);
    }
    fb.bindRenderbuffer(GL_RENDERBUFFER, rc->depthBuffer);
    fb.renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
    fb.bindRenderbuffer(GL_RENDERBUFFER, 0);
    fb.bindFramebuffer(GL_DRAW_FRAMEBUFFER, rc->frameBuffer);
    fb.framebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, store->texture, 0);
    fb.framebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rc->depthBuffer);
    const int complete = fb.checkFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    fb.bindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    if (!complete) rc->framebuffers = -1;
    return complete;
}

// Where the next frame is drawn: into the picture's framebuffer when the drawable is not the
// picture's size and framebuffers work, into the back buffer otherwise. Only drawing goes to the
// framebuffer; pixels are still read from the window's.
static void ChooseFrameTarget(OsContextRecord* rc, OsWindowRecord* window) {
    int drawableWidth = 0, drawableHeight = 0;
    SDL_GL_GetDrawableSize(window->sdl, &drawableWidth, &drawableHeight);
    const int scaled = drawableWidth != window->pictureWidth || drawableHeight != window->pictureHeight;
    rc->drawingOffscreen = scaled && SizeFramebuffer(rc, window->pictureWidth, window->pictureHeight);
    if (rc->framebuffers > 0) {
        rc->fb.bindFramebuffer(GL_DRAW_FRAMEBUFFER, rc->drawingOffscreen ? rc->frameBuffer : 0);
    }
}

// 1 when this pass's screenshot may read the frame. The key is looked at, not read through the
// recorded reads, so that a recording holds only what the game read; playing back, the look is at
// what the game's read of F11 in this pass will give, so only the frames it takes are kept.
static int ScreenshotMayBeTaken() {
    return DemoKeyAhead(VK_F11, SDL_GetKeyboardState(nullptr)[SDL_SCANCODE_F11] ? 0x8000 : 0) != 0;
}

// The display's refresh period in performance-counter units; 60 Hz where the display does not say.
static Uint64 RefreshPeriod(OsWindowRecord* window) {
    SDL_DisplayMode mode;
    const int index = SDL_GetWindowDisplayIndex(window->sdl);
    int hertz = index >= 0 && SDL_GetCurrentDisplayMode(index, &mode) == 0 ? mode.refresh_rate : 0;
    if (hertz <= 0) hertz = 60;
    return SDL_GetPerformanceFrequency() / static_cast<Uint64>(hertz);
}

// Where the driver does not wait for the display (no vsync: Xvfb, some remote desktops) the swap
// returns at once and the loop would spin: a frame presented less than three quarters of a refresh
// after the one before sleeps for the rest of that refresh. Where the swap waits, frames are a
// refresh apart (or several) and nothing sleeps.
static void PaceFrame(OsWindowRecord* window) {
    const Uint64 period = RefreshPeriod(window);
    Uint64 now = SDL_GetPerformanceCounter();
    if (LastPresent != 0 && now - LastPresent < period / 4 * 3) {
        const Uint64 rest = LastPresent + period - now;
        SDL_Delay(static_cast<Uint32>(rest * 1000 / SDL_GetPerformanceFrequency()));
        now = SDL_GetPerformanceCounter();
    }
    LastPresent = now;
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
    const int unscaled = width == drawableWidth && height == drawableHeight;

    // The window's own framebuffer is bound before the state is saved: the draw buffer saved with it
    // belongs to the framebuffer it is put back on. A picture shown as drawn changes no state but
    // the texture binding, and none at all when no copy is kept.
    if (rc->drawingOffscreen) rc->fb.bindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    if (rc->drawingOffscreen) {
        // The picture is whole in the framebuffer: it is the one read back, and is shown scaled.
        rc->shown = &rc->offscreen;
        glPushAttrib(PresentAttribs);
        DrawPictureScaled(&rc->offscreen, drawableWidth, drawableHeight);
        glPopAttrib();
    } else if (!unscaled) {
        glPushAttrib(PresentAttribs);
        KeepPicture(rc, width, height);
        DrawPictureScaled(&rc->kept, drawableWidth, drawableHeight);
        glPopAttrib();
    } else if (ScreenshotMayBeTaken()) {
        glPushAttrib(GL_TEXTURE_BIT);
        KeepPicture(rc, width, height);  // this pass's screenshot reads it
        glPopAttrib();
    } else {
        rc->shown = nullptr;
    }

    SDL_GL_SwapWindow(window->sdl);
    if (!DemoTimed) PaceFrame(window);
    ChooseFrameTarget(rc, window);
    return 1;
}

void OsReadFramePixels(int x, int y, int width, int height, unsigned char* pixels) {
    if (width <= 0 || height <= 0) return;
    const size_t rowBytes = static_cast<size_t>((width * 3 + 3) & ~3);
    std::memset(pixels, 0, rowBytes * static_cast<size_t>(height));
    OsContextRecord* rc = CurrentContext;
    if (!rc || !rc->shown) return;
    PictureStore* store = rc->shown;
    glPushAttrib(GL_TEXTURE_BIT);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (store == &rc->offscreen) {
        // Read through the framebuffer, which waits for the drawing into it (reading its texture
        // directly sometimes gave the picture before, under llvmpipe).
        rc->fb.bindFramebuffer(GL_READ_FRAMEBUFFER, rc->frameBuffer);
        glReadPixels(0, 0, store->pictureWidth, store->pictureHeight, GL_BGR_EXT, GL_UNSIGNED_BYTE, store->scratch.data());
        rc->fb.bindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    } else {
        glBindTexture(GL_TEXTURE_2D, store->texture);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_BGR_EXT, GL_UNSIGNED_BYTE, store->scratch.data());
    }
    glPopClientAttrib();
    glPopAttrib();
    // Pixels outside the picture stay black.
    for (int row = 0; row < height; row++) {
        const int pictureRow = y + row;
        if (pictureRow < 0 || pictureRow >= store->pictureHeight) continue;
        for (int column = 0; column < width; column++) {
            const int pictureColumn = x + column;
            if (pictureColumn < 0 || pictureColumn >= store->pictureWidth) continue;
            const unsigned char* from =
                &store->scratch[(static_cast<size_t>(pictureRow) * store->textureWidth + pictureColumn) * 3];
            std::memcpy(&pixels[static_cast<size_t>(row) * rowBytes + static_cast<size_t>(column) * 3], from, 3);
        }
    }
}
