// The main window on the real layer (SDL's offscreen driver): the texture set as InitOpenGL loads it,
// the GL state it leaves, the size message, and a screenshot of the picture last presented.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "app/mainwindow.h"
#include "base/os.h"
#include "base/settings.h"
#include "base/view.h"
#include "platform/glcontext.h"
#include "platform/screenshot.h"
#include "platform/window.h"

namespace {

// The picture files of the texture set and the intro slides, each given its own colour.
const char* const PictureFiles[] = {
    "data/back/back1.bmp", "data/intro1.bmp",      "data/intro2.bmp",     "data/gameover.bmp",
    "data/title.bmp",      "data/start.bmp",       "data/scores.bmp",     "data/back/icon0.bmp",
    "data/back/icon_b.bmp", "data/back/icon1.bmp", "data/back/icon2.bmp", "data/back/icon3.bmp",
    "data/explosion.bmp",  "data/back/icon_s.bmp", "data/getready.bmp",   "data/powerup_d.bmp",
    "data/powerup_s.bmp",  "data/qt.bmp",          "data/ss.bmp",
};
const int SlideFiles = 17;  // the last two files are the slides

// A 4 x 1 picture: a black (keyed) pixel, then three pixels of the file's colour.
void WritePicture(const char* path, int index) {
    const unsigned char blue = static_cast<unsigned char>(10 * index + 5);
    const unsigned char pixels[12] = {0, 0, 0, blue, 100, 200, blue, 100, 200, blue, 100, 200};
    ASSERT_EQ(WriteBitmapFile(path, pixels, 4, 1), 0);
}

struct Texels {
    int width;
    std::vector<unsigned char> rgba;
};

Texels ReadTexture(unsigned name) {
    glBindTexture(GL_TEXTURE_2D, name);
    GLint width = 0, height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    Texels t = {width, std::vector<unsigned char>(static_cast<size_t>(width) * height * 4)};
    if (width > 0) {
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.rgba.data());
    }
    return t;
}

void ExpectPictureOf(unsigned name, int index) {
    const Texels t = ReadTexture(name);
    ASSERT_EQ(t.width, 4) << PictureFiles[index];
    EXPECT_EQ(std::vector<unsigned char>(t.rgba.begin(), t.rgba.begin() + 8),
              (std::vector<unsigned char>{0, 0, 0, 0, 200, 100, static_cast<unsigned char>(10 * index + 5), 255}))
        << PictureFiles[index];
}

GLint Viewport(int i) {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    return viewport[i];
}

// One test makes the program's own window: a second in the same session would be the running copy.
TEST(MainWindowGL, StartsWithEveryPictureButTheMissingOneAndShootsWhatWasPresented) {
    char folder[] = "/tmp/quorvane-window-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    ASSERT_EQ(chdir(folder), 0);
    mkdir("data", 0755);
    mkdir("data/back", 0755);
    mkdir("screenshots", 0755);
    for (int i = 0; i < static_cast<int>(sizeof PictureFiles / sizeof PictureFiles[0]); i++) {
        if (std::string(PictureFiles[i]) != "data/title.bmp") WritePicture(PictureFiles[i], i);
    }
    // The single-instance rendezvous is named after the display: a name of the test's own keeps a game
    // running on the developer's display out of it (the offscreen driver does not use the variable).
    setenv("DISPLAY", "quorvane-window-gl-test", 1);
    OsGetDesktopMetrics(&DesktopWidth, &DesktopHeight, &DesktopBpp);
    // Full screen: the picture is drawn into a framebuffer of its own, from which the screenshot reads.
    FullScreen = 1;
    ASSERT_EQ(CreateMainWindow(640, 480, 1), 1);
    EXPECT_EQ(AppMode, MODE_INTRO);

    for (int slot = 0; slot <= TEX_POWERUP_S; slot++) {
        if (slot == TEX_TITLE) {
            EXPECT_EQ(ReadTexture(TextureSet[slot]).width, 0);
        } else {
            ExpectPictureOf(TextureSet[slot], slot);
        }
    }
    for (int slot = TEX_POWERUP_S + 1; slot < TEXTURE_SET_SIZE; slot++) {
        EXPECT_NE(TextureSet[slot], 0u);
        EXPECT_EQ(ReadTexture(TextureSet[slot]).width, 0);
    }
    ExpectPictureOf(IntroSlides[0], SlideFiles);
    ExpectPictureOf(IntroSlides[1], SlideFiles + 1);

    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    GLint depthFunction = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunction);
    EXPECT_EQ(depthFunction, GL_LESS);
    GLfloat clear[4] = {1, 1, 1, 1};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(std::vector<float>(clear, clear + 4), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(Viewport(2), ViewWidth);
    EXPECT_EQ(Viewport(3), ViewHeight);

    // The size message sets the viewport only while the context exists.
    OsRenderContext kept = RenderContext;
    RenderContext = nullptr;
    MainWindowProc(MainWindow, WM_SIZE, 0, (100 << 16) | 200);
    EXPECT_EQ(Viewport(2), ViewWidth);
    RenderContext = kept;
    MainWindowProc(MainWindow, WM_SIZE, 0, (100 << 16) | 200);
    EXPECT_EQ(Viewport(2), 200);
    EXPECT_EQ(Viewport(3), 100);
    glViewport(0, 0, ViewWidth, ViewHeight);

    // A picture with one marked pixel at (3, 2) from the lower left, presented, then shot as the
    // screenshot step does, before the next frame is drawn.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0.5f, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(3, 2, 1, 1);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    ASSERT_EQ(OsSwapBuffers(DeviceContext), 1);

    ASSERT_EQ(CaptureScreenshot(0, 0, DefaultWidth, DefaultHeight, "screenshots/shot0.bmp"), 0);
    std::ifstream file("screenshots/shot0.bmp", std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 921654u);
    auto pixel = [&](int x, int y) {
        const size_t at = 54 + (static_cast<size_t>(y) * 640 + x) * 3;
        return std::vector<int>{bytes[at], bytes[at + 1], bytes[at + 2]};
    };
    EXPECT_EQ(pixel(3, 2), (std::vector<int>{0, 0, 255}));
    EXPECT_EQ(pixel(0, 0)[0], 0);
    EXPECT_NEAR(pixel(0, 0)[1], 128, 1);
    EXPECT_NEAR(pixel(639, 479)[1], 128, 1);

    // Closing tears the context down.
    OsSendMessage(MainWindow, WM_CLOSE, 0, 0);
    EXPECT_EQ(RenderContext, nullptr);
    EXPECT_EQ(DeviceContext, nullptr);
    EXPECT_EQ(Running, 0);
    EXPECT_EQ(OsQuitCode(), 0);
    std::filesystem::remove_all(folder);
}

}  // namespace
