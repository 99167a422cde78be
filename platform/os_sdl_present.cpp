// The real OS layer: the OpenGL surface and context, presenting a frame and reading it back.
#include <cstring>

#include "platform/os_sdl.h"

static OsContextRecord* CurrentContext;  // the context made current last; null when none is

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
        SDL_GL_SetSwapInterval(1);  // refused where the driver has no vsync; then the loop runs free
        // The context's first viewport covers the picture, not the whole drawable.
        glViewport(0, 0, dc->window->pictureWidth, dc->window->pictureHeight);
    }
    return 1;
}

int OsDeleteContext(OsRenderContext rc) {
    if (!rc) return 0;
    SDL_GL_DeleteContext(rc->gl);  // the kept picture's texture goes with it
    if (CurrentContext == rc) CurrentContext = nullptr;
    delete rc;
    return 1;
}

static int PowerOfTwoAtLeast(int size) {
    int p = 1;
    while (p < size) p *= 2;
    return p;
}

// Copies the picture just drawn into the context's kept texture, sized to the next powers of two.
static void KeepPicture(OsContextRecord* rc, int width, int height) {
    const int textureWidth = PowerOfTwoAtLeast(width), textureHeight = PowerOfTwoAtLeast(height);
    if (!rc->pictureTexture || textureWidth != rc->textureWidth || textureHeight != rc->textureHeight) {
        if (!rc->pictureTexture) glGenTextures(1, &rc->pictureTexture);
        glBindTexture(GL_TEXTURE_2D, rc->pictureTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, textureWidth, textureHeight, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
        rc->textureWidth = textureWidth;
        rc->textureHeight = textureHeight;
        rc->scratch.assign(static_cast<size_t>(textureWidth) * textureHeight * 3, 0);
    }
    glBindTexture(GL_TEXTURE_2D, rc->pictureTexture);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
    rc->pictureWidth = width;
    rc->pictureHeight = height;
}

// Draws the kept picture over the whole drawable, scaled with its aspect kept, black bars around.
static void DrawPictureScaled(const OsContextRecord* rc, int drawableWidth, int drawableHeight) {
    const PictureRect r = FitPicture(rc->pictureWidth, rc->pictureHeight, drawableWidth, drawableHeight);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glViewport(0, 0, drawableWidth, drawableHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, drawableWidth, 0, drawableHeight, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    const float s = static_cast<float>(rc->pictureWidth) / static_cast<float>(rc->textureWidth);
    const float t = static_cast<float>(rc->pictureHeight) / static_cast<float>(rc->textureHeight);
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

int OsSwapBuffers(OsDeviceContext dc) {
    OsContextRecord* rc = CurrentContext;
    if (!dc || !dc->window->sdl || !rc || SDL_GL_GetCurrentWindow() != dc->window->sdl) return 0;
    OsWindowRecord* window = dc->window;
    int drawableWidth = 0, drawableHeight = 0;
    SDL_GL_GetDrawableSize(window->sdl, &drawableWidth, &drawableHeight);
    const int width = window->pictureWidth < drawableWidth ? window->pictureWidth : drawableWidth;
    const int height = window->pictureHeight < drawableHeight ? window->pictureHeight : drawableHeight;
    if (width <= 0 || height <= 0) return 0;

    glPushAttrib(GL_ALL_ATTRIB_BITS);
    KeepPicture(rc, width, height);
    if (width != drawableWidth || height != drawableHeight) DrawPictureScaled(rc, drawableWidth, drawableHeight);
    glPopAttrib();

    if (SDL_GetWindowFlags(window->sdl) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) {
        SDL_Delay(16);  // nothing to show: wait about one refresh instead of spinning
        return 1;
    }
    SDL_GL_SwapWindow(window->sdl);
    return 1;
}

void OsReadFramePixels(int x, int y, int width, int height, unsigned char* pixels) {
    if (width <= 0 || height <= 0) return;
    const size_t rowBytes = static_cast<size_t>((width * 3 + 3) & ~3);
    std::memset(pixels, 0, rowBytes * static_cast<size_t>(height));
    OsContextRecord* rc = CurrentContext;
    if (!rc || !rc->pictureTexture) return;
    glPushAttrib(GL_TEXTURE_BIT);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, rc->pictureTexture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGR_EXT, GL_UNSIGNED_BYTE, rc->scratch.data());
    glPopClientAttrib();
    glPopAttrib();
    // Pixels outside the picture stay black.
    for (int row = 0; row < height; row++) {
        const int pictureRow = y + row;
        if (pictureRow < 0 || pictureRow >= rc->pictureHeight) continue;
        for (int column = 0; column < width; column++) {
            const int pictureColumn = x + column;
            if (pictureColumn < 0 || pictureColumn >= rc->pictureWidth) continue;
            const unsigned char* from =
                &rc->scratch[(static_cast<size_t>(pictureRow) * rc->textureWidth + pictureColumn) * 3];
            std::memcpy(&pixels[static_cast<size_t>(row) * rowBytes + static_cast<size_t>(column) * 3], from, 3);
        }
    }
}
