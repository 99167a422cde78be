// The OpenGL context and the texture set, and their tear-down when the window closes.
#include "platform/glcontext.h"

#include <GL/gl.h>

#include "base/os.h"
#include "base/settings.h"
#include "platform/window.h"

// Holds the drawing surface, context and texture names, and releases them in dependency order:
// textures before the context is unbound, then the context, then the surface.
OsDeviceContext DeviceContext = nullptr;
OsRenderContext RenderContext = nullptr;
unsigned TextureSet[TEXTURE_SET_SIZE];
unsigned IntroSlides[INTRO_SLIDE_COUNT];

void ShutdownOpenGL() {
    // Slots never filled hold 0, which glDeleteTextures ignores.
    glDeleteTextures(TEXTURE_SET_SIZE, TextureSet);
    if (RenderContext) {
        if (!OsMakeCurrent(DeviceContext, nullptr) && FullScreen == 0) {
            OsMessageBox("ShutdownOpenGL - wglMakeCurrent failed\n", "ERROR");
        }
        if (!OsDeleteContext(RenderContext)) OsMessageBox("ShutdownOpenGL - wglDeleteContext failed\n", "ERROR");
        // Cleared so a repeated call skips this block.
        RenderContext = nullptr;
    }
    if (DeviceContext) {
        // MainWindow must still exist here, because the surface is part of its window record.
        if (!OsReleaseDC(MainWindow, DeviceContext)) OsMessageBox("ShutdownOpenGL - ReleaseDC failed\n", "ERROR");
        DeviceContext = nullptr;
    }
    if (FullScreen == 1) OsRestoreDisplaySettings();
}
