// The OpenGL start-up: the surface, the context, the font, the pictures of the texture set and the GL
// state the drawing relies on.
#include "app/opengl.h"

#include <GL/gl.h>

#include "base/os.h"
#include "platform/bitmap.h"
#include "platform/glcontext.h"
#include "platform/window.h"
#include "text/font.h"

// The pictures of the texture set, in the order they are loaded.
struct TextureFile {
    int slot;          // TEX_ slot
    const char* path;  // picture file
};
static const TextureFile TextureFiles[] = {
    {TEX_TITLE, "data/title.bmp"},          {TEX_CAPTIONS_A, "data/intro1.bmp"},
    {TEX_CAPTIONS_B, "data/intro2.bmp"},    {TEX_START, "data/start.bmp"},
    {TEX_SCORE_BAR, "data/scores.bmp"},     {TEX_GAME_OVER, "data/gameover.bmp"},
    {TEX_SHIP, "data/back/icon0.bmp"},      {TEX_SHOT, "data/back/icon_b.bmp"},
    {TEX_ALIEN1, "data/back/icon1.bmp"},    {TEX_ALIEN2, "data/back/icon2.bmp"},
    {TEX_ALIEN3, "data/back/icon3.bmp"},    {TEX_EXPLOSION, "data/explosion.bmp"},
    {TEX_SHIELD, "data/back/icon_s.bmp"},   {TEX_GET_READY, "data/getready.bmp"},
    {TEX_POWERUP_D, "data/powerup_d.bmp"},  {TEX_POWERUP_S, "data/powerup_s.bmp"},
    {TEX_BACKGROUND, "data/back/back1.bmp"},
};

// The pixel format asked for, whatever depth the display runs at: 24 colour bits, 16 depth bits.
static const OsPixelFormatRequest PixelFormatRequest = {24, 16, 1};

static int Fatal(const char* text) {
    OsRestoreDisplaySettings();
    OsMessageBox(text, "FATAL ERROR");
    return 0;
}

static void LoadTextureSet() {
    glGenTextures(TEXTURE_SET_SIZE, TextureSet);
    for (const TextureFile& file : TextureFiles) {
        glBindTexture(GL_TEXTURE_2D, TextureSet[file.slot]);
        LoadBitmapTexture(file.path, 0, 0, 0, 255, FILTER_LINEAR);
    }
}

int InitOpenGL() {
    DeviceContext = OsGetDC(MainWindow);
    if (!DeviceContext) return Fatal("GetDC on main window failed");
    const int format = OsChoosePixelFormat(DeviceContext, &PixelFormatRequest);
    if (!format) return Fatal("ChoosePixelFormat failed\n");
    if (!OsSetPixelFormat(DeviceContext, format)) return Fatal("SetPixelFormat failed\n");
    RenderContext = OsCreateContext(DeviceContext);
    if (!RenderContext) {
        OsReleaseDC(MainWindow, DeviceContext);
        DeviceContext = nullptr;
        return Fatal("wglCreateContext failed\n");
    }
    if (!OsMakeCurrent(DeviceContext, RenderContext)) {
        OsDeleteContext(RenderContext);
        RenderContext = nullptr;
        OsReleaseDC(MainWindow, DeviceContext);
        DeviceContext = nullptr;
        return Fatal("wglMakeCurrent failed\n");
    }
    InitFont("data/font.tga");
    LoadTextureSet();
    glEnable(GL_DEPTH_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glEnable(GL_TEXTURE_2D);
    return 1;
}
