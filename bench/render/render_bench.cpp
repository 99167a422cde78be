// Frame cost on a real OpenGL context (SDL's offscreen driver unless another is named): a full frame
// of a wave in play through RenderScene, against a bare frame of 200 textured, blended quads drawn
// directly. Both end with the same present and wait for the drawing to finish. With --fullscreen the
// window covers the desktop and only the bare frame runs, drawn at the whole drawable's size (its
// clear and present that size, its quads the same): the yardstick of the game shown full screen.
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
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
#include "tests/support/gl_context.h"
#include "text/font.h"

namespace {

int FrameWidth = 640, FrameHeight = 480;  // the bare frame's drawable: the window's picture size

// A size x size picture with a transparent black border, like the game's colour-keyed sprites.
void MakeTexture(unsigned name, int size, unsigned char shade) {
    std::vector<unsigned char> texels(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; y++) {
        for (int x = 0; x < size; x++) {
            const bool border = x < 2 || y < 2 || x >= size - 2 || y >= size - 2;
            unsigned char* t = &texels[(static_cast<size_t>(y) * size + x) * 4];
            t[0] = border ? 0 : shade;
            t[1] = border ? 0 : static_cast<unsigned char>(x * 255 / size);
            t[2] = border ? 0 : static_cast<unsigned char>(y * 255 / size);
            t[3] = border ? 0 : 255;
        }
    }
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

bool OpenContext(int style) {
    const TestSurface surface = OpenTestSurface(style, FrameWidth, FrameHeight);
    if (!surface.rc) return false;
    MainWindow = surface.window;
    DeviceContext = surface.dc;
    RenderContext = surface.rc;
    OsShowWindow(MainWindow, SW_SHOWNORMAL);  // a hidden window's present waits a refresh
    ViewWidth = 640;
    ViewHeight = 480;
    glViewport(0, 0, FrameWidth, FrameHeight);
    InitFont("no-such-font.tga");
    MakeTexture(FontTexture, 256, 255);
    glGenTextures(TEXTURE_SET_SIZE, TextureSet);
    for (int slot = 0; slot < TEXTURE_SET_SIZE; slot++) {
        MakeTexture(TextureSet[slot], slot == TEX_BACKGROUND ? 512 : 128, static_cast<unsigned char>(40 + slot * 7));
    }
    glEnable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 0);
    glEnable(GL_TEXTURE_2D);
    return true;
}

// A wave in play: a full formation, a bomb under every third alien, both shots, a few explosions
// and power-ups, the shield on.
void LayOutBusyWave() {
    AppMode = MODE_GAME;
    PlayState = PLAY_RUNNING;
    ShowHiscores = 0;
    BackgroundFade = 1;
    ShipHalfX = 160;
    WaveCount = 4;
    Score = 12340;
    Lives = 3;
    Protected = 1;
    for (int slot = 0; slot < ALIEN_SLOTS; slot++) {
        AlienSlot& alien = Aliens[slot];
        alien.kind = 1 + slot / 30;
        alien.alive = 1;
        alien.x = 40.0f + (slot % ALIEN_COLUMNS) * 38.0f;
        alien.y = 80.0f + (slot / ALIEN_COLUMNS) * 30.0f;
        alien.bombActive = slot % 3 == 0;
        alien.bombX = alien.x;
        alien.bombY = alien.y + 120;
    }
    PrimaryShot = PlayerShot{1, 320, 300, 0};
    SecondaryShot = PlayerShot{1, 330, 350, 0};
    for (int slot = 0; slot < 6; slot++) Explosions[slot * 7] = ExplosionSlot{1, 60.0f + slot * 90, 250, slot, 0};
    for (int slot = 0; slot < 3; slot++) PowerUps[slot * 11] = PowerUpSlot{1, 1 + slot, 100.0f + slot * 200, 330, 4.0f, 0};
}

void WaveFrame(benchmark::State& state) {
    LayOutBusyWave();
    for (auto _ : state) {
        RenderScene();
        glFinish();
    }
}

void BareQuadFrame(benchmark::State& state) {
    for (auto _ : state) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, FrameWidth, FrameHeight, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindTexture(GL_TEXTURE_2D, TextureSet[TEX_ALIEN1]);
        glColor4f(1, 1, 1, 1);
        for (int i = 0; i < 200; i++) {
            const float x = 20.0f + (i % 20) * 30.0f;
            const float y = 20.0f + (i / 20) * 44.0f;
            glBegin(GL_TRIANGLE_STRIP);
            glTexCoord2f(0, 0);
            glVertex3f(x - 16.8f, y - 12.6f, 0.2f);
            glTexCoord2f(1, 0);
            glVertex3f(x + 16.8f, y - 12.6f, 0.2f);
            glTexCoord2f(0, 1);
            glVertex3f(x - 16.8f, y + 12.6f, 0.2f);
            glTexCoord2f(1, 1);
            glVertex3f(x + 16.8f, y + 12.6f, 0.2f);
            glEnd();
        }
        glDisable(GL_BLEND);
        OsSwapBuffers(DeviceContext);
        glFinish();
    }
}

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    const bool fullScreen = argc > 1 && std::strcmp(argv[1], "--fullscreen") == 0;
    if (fullScreen) {
        int bitsPerPixel = 0;
        OsGetDesktopMetrics(&FrameWidth, &FrameHeight, &bitsPerPixel);
    }
    if (!OpenContext(fullScreen ? OS_STYLE_FULLSCREEN : OS_STYLE_WINDOWED)) {
        std::fprintf(stderr, "no OpenGL context\n");
        return 1;
    }
    if (!fullScreen) benchmark::RegisterBenchmark("WaveFrame", WaveFrame)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BareQuadFrame", BareQuadFrame)->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
