// The picture the game draws is the same whichever way it is presented: a busy frame of a wave in
// play, drawn by the renderer into a window of the picture's size (straight into the window) and
// into a full-screen window (into the picture's framebuffer, then shown scaled), is the same in
// every pixel. Real OpenGL on SDL's offscreen driver, textures made here.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "base/keys.h"
#include "base/os.h"
#include "base/settings.h"
#include "base/view.h"
#include "game/attract.h"
#include "game/world.h"
#include "platform/glcontext.h"
#include "platform/window.h"
#include "render/render.h"
#include "text/font.h"
#include "tests/support/gl_context.h"

namespace {

// A picture with a transparent border and a gradient inside, like the game's colour-keyed sprites.
void MakeTexture(unsigned name, int size, int shade) {
    std::vector<unsigned char> texels(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; y++) {
        for (int x = 0; x < size; x++) {
            const bool border = x < 2 || y < 2 || x >= size - 2 || y >= size - 2;
            unsigned char* t = &texels[(static_cast<size_t>(y) * size + x) * 4];
            t[0] = static_cast<unsigned char>(border ? 0 : shade);
            t[1] = static_cast<unsigned char>(border ? 0 : x * 255 / size);
            t[2] = static_cast<unsigned char>(border ? 0 : y * 255 / size);
            t[3] = static_cast<unsigned char>(border ? 0 : 128 + (x + y) % 128);
        }
    }
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

// The program's window of the given style with its context current and the start-up's GL state.
void OpenMainWindow(int style) {
    const TestSurface s = OpenTestSurface(style, 640, 480);
    ASSERT_NE(s.rc, nullptr);
    MainWindow = s.window;
    DeviceContext = s.dc;
    RenderContext = s.rc;
    ViewWidth = 640;
    ViewHeight = 480;
    InitFont("no-such-font.tga");
    MakeTexture(FontTexture, 256, 255);
    glGenTextures(TEXTURE_SET_SIZE, TextureSet);
    for (int slot = 0; slot < TEXTURE_SET_SIZE; slot++) {
        MakeTexture(TextureSet[slot], slot == TEX_BACKGROUND ? 512 : 64, 40 + slot * 7);
    }
    glEnable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 0);
    glEnable(GL_TEXTURE_2D);
}

// A wave in play with every layer: formation, bombs, both shots, ship and shield, explosions,
// power-ups, the score bar and its numbers, the get-ready panel with its bonus line, the hit flash.
void LayOutBusyWave() {
    AppMode = MODE_GAME;
    PlayState = PLAY_GET_READY;
    ShowHiscores = 0;
    BackgroundFade = 0.8f;
    ShipHalfX = 160;
    WaveCount = 4;
    WaveBonus = 730;
    Score = 12340;
    Lives = 3;
    Protected = 1;
    HitFlash = 1;
    FlashFrame = 5;
    ExplosionDepth = 0.6f;
    PowerUpDepth = 0.7f;
    for (int slot = 0; slot < ALIEN_SLOTS; slot++) {
        AlienSlot& alien = Aliens[slot];
        alien.kind = 1 + slot / 30;
        alien.alive = slot % 7 != 3;
        alien.x = 40.0f + (slot % ALIEN_COLUMNS) * 38.0f;
        alien.y = 80.0f + (slot / ALIEN_COLUMNS) * 30.0f;
        alien.bombActive = slot % 3 == 0;
        alien.bombX = alien.x + 5;
        alien.bombY = alien.y + 120;
    }
    PrimaryShot = PlayerShot{1, 320, 300, 0};
    SecondaryShot = PlayerShot{1, 330, 350, 0};
    for (int slot = 0; slot < 6; slot++) Explosions[slot * 7] = ExplosionSlot{1, 60.0f + slot * 90, 250, slot, 0};
    for (int slot = 0; slot < 3; slot++) {
        PowerUps[slot * 11] = PowerUpSlot{1, 1 + slot, 100.0f + slot * 200, 330, 4.0f, 0};
    }
}

// The renderer's frame, red, green, blue a pixel, bottom row first.
std::vector<unsigned char> DrawnPicture(int style) {
    OpenMainWindow(style);
    LayOutBusyWave();
    RenderScene();
    std::vector<unsigned char> rgb(640 * 480 * 3);
    if (style == OS_STYLE_WINDOWED) {
        // Straight into the offscreen driver's one buffer: the picture is still there.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, 640, 480, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    } else {
        std::vector<unsigned char> bgr(640 * 480 * 3);
        OsReadFramePixels(0, 0, 640, 480, bgr.data());
        for (size_t i = 0; i < bgr.size(); i += 3) {
            rgb[i] = bgr[i + 2];
            rgb[i + 1] = bgr[i + 1];
            rgb[i + 2] = bgr[i];
        }
    }
    OsMakeCurrent(DeviceContext, nullptr);
    OsDeleteContext(RenderContext);
    OsDestroyWindow(MainWindow);
    return rgb;
}

TEST(PresentPicture, TheFramebufferHoldsThePictureTheWindowWouldHaveShown) {
    const std::vector<unsigned char> direct = DrawnPicture(OS_STYLE_WINDOWED);
    const std::vector<unsigned char> offscreen = DrawnPicture(OS_STYLE_FULLSCREEN);
    ASSERT_EQ(direct.size(), offscreen.size());
    size_t lit = 0, differing = 0, first = direct.size();
    for (size_t i = 0; i < direct.size(); i++) {
        lit += direct[i] != 0;
        if (direct[i] != offscreen[i]) {
            differing++;
            if (first == direct.size()) first = i;
        }
    }
    EXPECT_GT(lit, direct.size() / 2) << "the frame is drawn";
    EXPECT_EQ(differing, 0u) << "first different byte " << first << " (pixel " << first / 3 % 640 << ", "
                             << first / 3 / 640 << " from the lower left)";
}

}  // namespace
