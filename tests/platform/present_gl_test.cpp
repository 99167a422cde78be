// The real platform layer on SDL's offscreen driver: the OpenGL surface, presenting a frame, and the
// read-back of the last presented picture before any scaling.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "base/os.h"
#include "tests/support/gl_context.h"

static long TestProc(OsWindow window, unsigned message, uintptr_t wParam, intptr_t lParam) {
    return OsDefWindowProc(window, message, wParam, lParam);
}

// Paints four quadrants of the picture in distinct colours with the scissor, which the present must
// not disturb.
static void PaintQuadrants(int width, int height) {
    const unsigned char colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
    glEnable(GL_SCISSOR_TEST);
    for (int q = 0; q < 4; q++) {
        glScissor((q % 2) * width / 2, (q / 2) * height / 2, width / 2, height / 2);
        glClearColor(colours[q][0] / 255.0f, colours[q][1] / 255.0f, colours[q][2] / 255.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
}

// Blue, green, red of a read-back pixel.
static std::vector<int> Bgr(const std::vector<unsigned char>& pixels, int rowBytes, int x, int y) {
    const unsigned char* p = &pixels[static_cast<size_t>(y) * rowBytes + static_cast<size_t>(x) * 3];
    return {p[0], p[1], p[2]};
}

TEST(PlatformSurface, ContextHasColourAndDepthBits) {
    TestSurface s = OpenTestSurface(OS_STYLE_WINDOWED, 640, 480);
    ASSERT_NE(s.rc, nullptr);
    GLint red = 0, green = 0, blue = 0, depth = 0, viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_RED_BITS, &red);
    glGetIntegerv(GL_GREEN_BITS, &green);
    glGetIntegerv(GL_BLUE_BITS, &blue);
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(red + green + blue, 24);
    EXPECT_GE(depth, 16);
    EXPECT_EQ(viewport[2], 640);
    EXPECT_EQ(viewport[3], 480);
    EXPECT_EQ(OsMakeCurrent(s.dc, nullptr), 1);
    EXPECT_EQ(OsDeleteContext(s.rc), 1);
    EXPECT_EQ(OsReleaseDC(s.window, s.dc), 1);
}

TEST(PlatformSurface, PixelFormatIsSetOnceAndNeededForAContext) {
    OsRegisterClass("PlatformTest", TestProc);
    OsWindow window = OsCreateWindow("PlatformTest", "Platform test", OS_STYLE_WINDOWED, 0, 0, 64, 64);
    ASSERT_NE(window, nullptr);
    OsDeviceContext dc = OsGetDC(window);
    EXPECT_EQ(OsCreateContext(dc), nullptr);
    EXPECT_EQ(OsSetPixelFormat(dc, 0), 0);
    EXPECT_EQ(OsSetPixelFormat(dc, 1), 1);
    EXPECT_EQ(OsSetPixelFormat(dc, 1), 1);
    EXPECT_EQ(OsCreateWindow("NoSuchClass", "x", OS_STYLE_WINDOWED, 0, 0, 64, 64), nullptr);
}

// Paints the quadrants into a 640 x 480 picture with the state the program relies on set, presents
// it, and checks that state afterwards.
static void PresentQuadrantsAndCheckState(const TestSurface& s) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glViewport(0, 0, 640, 480);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    PaintQuadrants(640, 480);
    ASSERT_EQ(OsSwapBuffers(s.dc), 1);

    // What the program relies on after a present is as it left it.
    GLint bound = 0, scissor[4] = {0, 0, 0, 0}, viewport[4] = {0, 0, 0, 0};
    GLfloat clear[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGetIntegerv(GL_SCISSOR_BOX, scissor);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(static_cast<GLuint>(bound), texture);
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(scissor[0], 320);
    EXPECT_EQ(scissor[1], 240);
    EXPECT_EQ(viewport[2], 640);
    EXPECT_EQ(viewport[3], 480);
    EXPECT_EQ(clear[1], 1.0f);
}

// A picture shown scaled is drawn into a framebuffer of its own size: the read-back takes the
// presented picture from it, until the next frame is drawn.
TEST(PlatformPresent, ReadBackHoldsTheLastPresentedPictureAndStateSurvives) {
    TestSurface s = OpenTestSurface(OS_STYLE_FULLSCREEN, 640, 480);
    ASSERT_NE(s.rc, nullptr);
    PresentQuadrantsAndCheckState(s);
    if (HasFatalFailure()) return;
    const int rowBytes = 640 * 3;
    std::vector<unsigned char> pixels(static_cast<size_t>(rowBytes) * 480, 7);
    OsReadFramePixels(0, 0, 640, 480, pixels.data());
    EXPECT_EQ(Bgr(pixels, rowBytes, 0, 0), (std::vector<int>{0, 0, 255}));        // lower left: red
    EXPECT_EQ(Bgr(pixels, rowBytes, 639, 0), (std::vector<int>{0, 255, 0}));      // lower right: green
    EXPECT_EQ(Bgr(pixels, rowBytes, 0, 479), (std::vector<int>{255, 0, 0}));      // upper left: blue
    EXPECT_EQ(Bgr(pixels, rowBytes, 639, 479), (std::vector<int>{0, 255, 255}));  // upper right: yellow
    EXPECT_EQ(Bgr(pixels, rowBytes, 319, 239), (std::vector<int>{0, 0, 255}));
    EXPECT_EQ(Bgr(pixels, rowBytes, 320, 240), (std::vector<int>{0, 255, 255}));
}

// A picture of the window's own size goes straight to the window; a copy of it is kept only in a
// pass in which F11 is down (never, on the offscreen driver), so the read-back finds none.
TEST(PlatformPresent, PictureOfTheWindowsSizeIsPresentedWithoutACopy) {
    TestSurface s = OpenTestSurface(OS_STYLE_WINDOWED, 640, 480);
    ASSERT_NE(s.rc, nullptr);
    PresentQuadrantsAndCheckState(s);
    if (HasFatalFailure()) return;
    // The offscreen surface has one buffer: what was shown is still in it.
    unsigned char shown[4] = {0, 0, 0, 0};
    glReadPixels(639, 479, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, shown);
    EXPECT_EQ((std::vector<int>{shown[0], shown[1], shown[2]}), (std::vector<int>{255, 255, 0}));
    const int rowBytes = 640 * 3;
    std::vector<unsigned char> pixels(static_cast<size_t>(rowBytes) * 480, 7);
    OsReadFramePixels(0, 0, 640, 480, pixels.data());
    EXPECT_EQ(Bgr(pixels, rowBytes, 639, 479), (std::vector<int>{0, 0, 0}));
}

TEST(PlatformPresent, ReadBackOutsideThePictureIsBlackWithPaddedRows) {
    TestSurface s = OpenTestSurface(OS_STYLE_FULLSCREEN, 320, 240);
    ASSERT_NE(s.rc, nullptr);
    PaintQuadrants(320, 240);
    ASSERT_EQ(OsSwapBuffers(s.dc), 1);
    // 5 pixels a row: 15 bytes padded to 16. Column 318 and 319 lie in the picture, 320 to 322 not.
    const int rowBytes = 16;
    std::vector<unsigned char> pixels(static_cast<size_t>(rowBytes) * 3, 7);
    OsReadFramePixels(318, 238, 5, 3, pixels.data());
    EXPECT_EQ(Bgr(pixels, rowBytes, 0, 0), (std::vector<int>{0, 255, 255}));
    EXPECT_EQ(Bgr(pixels, rowBytes, 1, 1), (std::vector<int>{0, 255, 255}));
    EXPECT_EQ(Bgr(pixels, rowBytes, 2, 0), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(Bgr(pixels, rowBytes, 0, 2), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(pixels[15], 0);
}

TEST(PlatformPresent, FullScreenShowsThePictureScaledWithItsAspectKept) {
    int desktopWidth = 0, desktopHeight = 0, depth = 0;
    OsGetDesktopMetrics(&desktopWidth, &desktopHeight, &depth);
    ASSERT_GT(desktopWidth, 0);
    // A picture half as tall as the desktop's aspect: it fills the width, bars above and below.
    const int width = desktopWidth / 2, height = desktopHeight / 4;
    TestSurface s = OpenTestSurface(OS_STYLE_FULLSCREEN, width, height);
    ASSERT_NE(s.rc, nullptr);
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], width);
    EXPECT_EQ(viewport[3], height);
    PaintQuadrants(width, height);
    ASSERT_EQ(OsSwapBuffers(s.dc), 1);

    // The offscreen surface has one buffer: what was shown can be read from it.
    std::vector<unsigned char> shown(static_cast<size_t>(desktopWidth) * desktopHeight * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, desktopWidth, desktopHeight, GL_RGBA, GL_UNSIGNED_BYTE, shown.data());
    auto at = [&](int x, int y) {
        const unsigned char* p = &shown[(static_cast<size_t>(y) * desktopWidth + x) * 4];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    const int bar = desktopHeight / 4;
    EXPECT_EQ(at(desktopWidth / 2, bar / 2), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(at(desktopWidth / 2, desktopHeight - bar / 2), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(at(desktopWidth / 4, bar + bar / 2), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(at(desktopWidth * 3 / 4, bar + bar / 2), (std::vector<int>{0, 255, 0}));
    EXPECT_EQ(at(desktopWidth / 4, desktopHeight - bar - bar / 2), (std::vector<int>{0, 0, 255}));
    EXPECT_EQ(at(desktopWidth * 3 / 4, desktopHeight - bar - bar / 2), (std::vector<int>{255, 255, 0}));

    // The read-back is the picture as drawn, not the scaled one.
    const int rowBytes = (width * 3 + 3) & ~3;
    std::vector<unsigned char> pixels(static_cast<size_t>(rowBytes) * height);
    OsReadFramePixels(0, 0, width, height, pixels.data());
    EXPECT_EQ(Bgr(pixels, rowBytes, 0, 0), (std::vector<int>{0, 0, 255}));
    EXPECT_EQ(Bgr(pixels, rowBytes, width - 1, height - 1), (std::vector<int>{0, 255, 255}));
}

// Where the cursor is set is where it is read, once the move has arrived as mouse motion.
static void ExpectCursorRoundTrip(int x, int y, int expectedX, int expectedY) {
    OsSetCursorPos(x, y);
    int gotX = -1, gotY = -1;
    OsGetCursorPos(&gotX, &gotY);
    EXPECT_EQ(std::vector<int>({gotX, gotY}), std::vector<int>({expectedX, expectedY})) << "at once";
    OsPumpMessages();
    OsGetCursorPos(&gotX, &gotY);
    EXPECT_EQ(std::vector<int>({gotX, gotY}), std::vector<int>({expectedX, expectedY})) << "after the motion";
}

TEST(PlatformCursor, FullScreenPositionsArePixelsOfThePicture) {
    TestSurface s = OpenTestSurface(OS_STYLE_FULLSCREEN, 640, 480);
    ASSERT_NE(s.rc, nullptr);
    for (int x : {0, 1, 319, 320, 639}) ExpectCursorRoundTrip(x, x * 3 / 4, x, x * 3 / 4);
    ExpectCursorRoundTrip(-5, 900, 0, 479);  // the screen ends with the picture
    ExpectCursorRoundTrip(700, -1, 639, 0);
}
