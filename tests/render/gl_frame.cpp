/*
 * Gives renderer tests a context, textures with known texels and a way to read the drawn frame.
 * OpenTestContext comes first, then a test may replace textures or the view, and RenderFrame draws
 * and copies the presented picture into memory. Pixel, TextPixel and ReadText look only at that
 * copy, so they show the last RenderFrame, whatever was changed since.
 */
#include "gl_frame.h"

#include <GL/gl.h>

#include <cstdlib>
#include <vector>

#include "base/os.h"
#include "base/view.h"
#include "platform/glcontext.h"
#include "platform/window.h"
#include "render/render.h"
#include "tests/support/gl_context.h"
#include "text/font.h"

// Alpha is left out, so Clear and Black compare equal.
bool operator==(const Rgba& x, const Rgba& y) { return x.r == y.r && x.g == y.g && x.b == y.b; }

std::ostream& operator<<(std::ostream& out, const Rgba& colour) {
    return out << "(" << colour.r << ", " << colour.g << ", " << colour.b << ")";
}

::testing::AssertionResult Near(const Rgba& actual, const Rgba& expected, int tolerance) {
    // The limits are inclusive and hold for each channel alone: with a tolerance of 2, a red of
    // 253 is near 255 and 252 is not.
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << actual << " is not within " << tolerance << " of " << expected;
}

// The size is kept with the bytes, so a later UseView does not alter how the frame is indexed.
static std::vector<unsigned char> Captured;
static int CapturedWidth, CapturedHeight, CapturedRowBytes;

// The picture last presented, as the real layer kept it for the screenshot read-back: blue, green and
// red bytes, rows padded to 4 bytes, bottom row first.
void RenderFrame() {
    RenderScene();
    CapturedWidth = ViewWidth;
    CapturedHeight = ViewHeight;
    // Rounds up to a multiple of 4: a width of 641 gives 1923 bytes, padded to 1924.
    CapturedRowBytes = (CapturedWidth * 3 + 3) & ~3;
    Captured.assign(static_cast<size_t>(CapturedRowBytes) * CapturedHeight, 0);
    OsReadFramePixels(0, 0, CapturedWidth, CapturedHeight, Captured.data());
}

Rgba TextPixel(int x, int y) {
    // Before the first RenderFrame the size is 0 x 0, so every position fails here instead of
    // indexing an empty vector.
    if (x < 0 || y < 0 || x >= CapturedWidth || y >= CapturedHeight) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is outside the frame";
        return Clear;
    }
    const unsigned char* p = &Captured[static_cast<size_t>(y) * CapturedRowBytes + static_cast<size_t>(x) * 3];
    // The bytes are stored blue first, hence the reversed order.
    return Rgba{p[2], p[1], p[0], 255};
}

// Row 0 of the copy is the bottom one: in a frame 480 high, y = 0 reads row 479.
Rgba Pixel(int x, int y) { return TextPixel(x, CapturedHeight - 1 - y); }

std::string ReadText(int x, int y, int size, int count, int channel) {
    std::string text;
    for (int i = 0; i < count; i++) {
        // Samples the middle of each cell: with size 16 the third character is read at x + 40, y +
        // 8.
        const Rgba p = TextPixel(x + i * size + size / 2, y + size / 2);
        const int value[3] = {p.r, p.g, p.b};
        text += static_cast<char>(value[channel]);
    }
    return text;
}

static void Upload(unsigned name, int width, int height, const std::vector<Rgba>& texels) {
    std::vector<unsigned char> bytes;
    for (const Rgba& t : texels) {
        bytes.push_back(static_cast<unsigned char>(t.r));
        bytes.push_back(static_cast<unsigned char>(t.g));
        bytes.push_back(static_cast<unsigned char>(t.b));
        bytes.push_back(static_cast<unsigned char>(t.a));
    }
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    // One level is uploaded, and the default minifying filter wants mipmaps; nearest also keeps
    // neighbouring texels from blending.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

void SolidTexture(unsigned name, Rgba colour) { Upload(name, 1, 1, {colour}); }

void QuadrantTexture(unsigned name) { Upload(name, 2, 2, {QuadA, QuadB, QuadC, QuadD}); }

Rgba SheetTexel(int cell, int highS, int highT) { return Rgba{16 * cell, 255 * highS, 255 * highT, 255}; }

void SheetTexture(unsigned name) {
    std::vector<Rgba> texels;
    for (int row = 0; row < 8; row++) {
        for (int column = 0; column < 8; column++) {
            // Two texels each way make a cell: row 3, column 5 is cell 6 with both highs set.
            texels.push_back(SheetTexel((row / 2) * 4 + column / 2, column % 2, row % 2));
        }
    }
    Upload(name, 8, 8, texels);
}

void FontCodeTexture() {
    std::vector<Rgba> texels;
    for (int row = 0; row < 16; row++) {
        for (int column = 0; column < 16; column++) {
            // Codes rise with the rows from the bottom of the range at t = 1: 'A', 65, lies in row
            // 11, column 1.
            const int code = (15 - row) * 16 + column;
            texels.push_back(Rgba{code, code, code, 255});
        }
    }
    Upload(FontTexture, 16, 16, texels);
}

void UseView(int width, int height) {
    ViewWidth = width;
    ViewHeight = height;
    glViewport(0, 0, width, height);
}

void OpenTestContext(int width, int height) {
    // The window and texture names are made once; the lines after this block run on every call, so
    // textures and state altered by one test do not reach the next.
    if (!DeviceContext) {
        // Full screen: the picture is drawn into the layer's framebuffer of its size, which keeps
        // the last presented picture for the read-back (a window of the picture's own size keeps a
        // copy only while F11 is down).
        const TestSurface surface = OpenTestSurface(OS_STYLE_FULLSCREEN, width, height);
        ASSERT_NE(surface.rc, nullptr);
        MainWindow = surface.window;
        DeviceContext = surface.dc;
        RenderContext = surface.rc;
        OsShowWindow(MainWindow, SW_SHOWNORMAL);  // a hidden window's present waits a refresh
        InitFont("no-such-font.tga");
        glGenTextures(TEXTURE_SET_SIZE, TextureSet);
        glGenTextures(INTRO_SLIDE_COUNT, IntroSlides);
    }
    for (unsigned name : TextureSet) SolidTexture(name, Clear);
    for (unsigned name : IntroSlides) SolidTexture(name, Clear);
    SolidTexture(TextureSet[TEX_BACKGROUND], Black);
    FontCodeTexture();
    glEnable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 0);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    // The view starts at 640 x 480 whatever size was passed; a test wanting another calls UseView
    // afterwards.
    UseView(640, 480);
}
