/*
 * Builds an OpenGL context step by step: a surfaceless Mesa display, a config, a pbuffer of the
 * requested size, then the context, made current on the calling thread. Each step needs the handle
 * from the one before, and the first to fail returns 0 with description untouched. The renderer
 * and version are asked for last, since glGetString needs a current context.
 */
#include "egl_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

int OpenEglContext(int width, int height, std::string* description) {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return 0;
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) return 0;
    // The program's surface: 8 bits each of red, green and blue, 16 depth bits.
    const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                 EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_DEPTH_SIZE, 16,
                                 EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    if (!eglChooseConfig(display, attributes, &config, 1, &configs) || configs < 1) return 0;
    const EGLint size[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, size);
    // EGL's default API is OpenGL ES, so desktop OpenGL must be bound before eglCreateContext.
    if (surface == EGL_NO_SURFACE || !eglBindAPI(EGL_OPENGL_API)) return 0;
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
    if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, surface, surface, context)) return 0;
    *description = std::string(reinterpret_cast<const char*>(glGetString(GL_RENDERER))) + " / " +
                   reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return 1;
}
