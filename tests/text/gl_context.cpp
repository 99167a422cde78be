/*
 * Gives the text tests one shared OpenGL context and reads pixels and textures back from it.
 * OpenTextContext must run first, because the other GL functions work on the context it leaves
 * current. Pixel has equality and printing so that test assertions can compare and show it.
 */
#include "gl_context.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <ostream>

#include "glyph_recorder.h"
#include "tests/support/gl_context.h"

void OpenTextContext() {
    static OsRenderContext context = nullptr;
    if (context == nullptr) {
        context = OpenTestSurface(OS_STYLE_WINDOWED, ContextWidth, ContextHeight).rc;
        // On failure this returns at once, before any GL call; context stays null, so the next
        // call tries again.
        ASSERT_NE(context, nullptr);
    }
    ForwardToGL = 1;
    glViewport(0, 0, ContextWidth, ContextHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, ContextWidth, 0, ContextHeight, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_TEXTURE_2D);
    // Rows are read back unpadded, as ReadTexture sizes its buffer: three RGB texels take 9 bytes,
    // not 12.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    ClearFrame();
}

void ClearFrame() {
    // glClear is limited to the scissor box, and recorded layouts may have left one set.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

bool operator==(const Pixel& x, const Pixel& y) { return x.r == y.r && x.g == y.g && x.b == y.b; }

void PrintTo(const Pixel& pixel, std::ostream* out) {
    *out << "(" << pixel.r << ", " << pixel.g << ", " << pixel.b << ")";
}

Pixel ReadPixel(int x, int y) {
    unsigned char rgb[3] = {0, 0, 0};
    glFinish();
    glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    return Pixel{rgb[0], rgb[1], rgb[2]};
}

Bytes ReadTexture(unsigned format, int* width, int* height) {
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, height);
    const size_t channels = format == GL_RGBA ? 4 : format == GL_RGB ? 3 : 1;
    Bytes texels(static_cast<size_t>(*width) * static_cast<size_t>(*height) * channels);
    if (!texels.empty()) glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, texels.data());
    return texels;
}

int TextureParameter(unsigned name) {
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}
