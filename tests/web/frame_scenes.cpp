// Draws a fixed set of frames with the real renderer, text, loaders and data, and writes each as a screenshot
// (screenshots/<scene>.bmp): the same program is built natively (SDL, Mesa) and as a web page
// (WebGL), so that the two can be compared pixel by pixel. Each frame is the first after its state
// is set, so no clock takes part: every timer the renderer steps is started by that frame.
#include <GL/gl.h>

#include <cstdio>

#include "app/mainwindow.h"
#include "base/keys.h"
#include "base/os.h"
#include "base/settings.h"
#include "base/view.h"
#include "game/attract.h"
#include "game/hiscores.h"
#include "game/waves.h"
#include "game/world.h"
#include "platform/bitmap.h"
#include "platform/glcontext.h"
#include "platform/screenshot.h"
#include "render/render.h"

// One frame to draw: its name and the state it shows.
struct FrameScene {
    const char* name;
    void (*setUp)();
};

static void RestartRendererTimers() {
    StartPulseStamp = StepTimer{};
    FlashStamp = StepTimer{};
    ExplosionDepth = 0.6f;
    PowerUpDepth = 0.7f;
}

static void IntroCrossFade() {
    AppMode = MODE_INTRO;
    SlideAlpha1 = 0.6f;
    SlideAlpha2 = 0.4f;
}

static void AttractScreen() {
    AppMode = MODE_GAME;
    PlayState = PLAY_ATTRACT;
    ShowHiscores = 0;
    BackgroundFade = 0.9f;
    StartAlpha = 0.7f;
    CaptionAlpha = 0.8f;
    CaptionSheet = 0;
    CaptionTop = 1.0f;
    CaptionBottom = 0.9375f;
    ShipHalfX = 120;
    for (int i = 0; i < 3; i++) Aliens[i] = AlienSlot{i + 1, 200.0f + 120 * i, 200, 0, 0, 1, 0};
}

// A wave in play: formation, a bomb, both shots, an explosion, a power-up and the shield.
static void WaveInPlay() {
    PlayState = PLAY_ATTRACT;
    WaveCount = 2;
    LayOutWave();
    PlayState = PLAY_RUNNING;
    BackgroundFade = 1;
    Score = 12340;
    Lives = 2;
    ShipHalfX = 170;
    Aliens[20].bombActive = 1;
    Aliens[20].bombX = Aliens[20].x;
    Aliens[20].bombY = Aliens[20].y + 90;
    Aliens[21].alive = 0;
    Explosions[21] = ExplosionSlot{1, Aliens[21].x, Aliens[21].y, 6, 0};
    PowerUps[22] = PowerUpSlot{1, POWERUP_DOUBLE, Aliens[22].x, Aliens[22].y + 60, 3, 0};
    PrimaryShot = PlayerShot{1, 330, 300, 0};
    SecondaryShot = PlayerShot{1, 350, 340, 0};
    Protected = 1;
}

static void GameOverWithFlash() {
    PlayState = PLAY_GAME_OVER;
    ShotsFired = 40;
    Kills = 29;
    HitFlash = 1;
    FlashFrame = 5;
    Protected = 0;
}

static void GetReadyPanel() {
    HitFlash = 0;
    PlayState = PLAY_GET_READY;
    WaveCount = 3;
    WaveBonus = 450;
}

static void HiscoreTable() {
    PlayState = PLAY_ATTRACT;
    ShowHiscores = 1;
    for (AlienSlot& alien : Aliens) alien = AlienSlot{};
    for (ExplosionSlot& explosion : Explosions) explosion = ExplosionSlot{};
    for (PowerUpSlot& powerUp : PowerUps) powerUp = PowerUpSlot{};
    PrimaryShot = SecondaryShot = PlayerShot{};
}

// The attract screen with the backdrop and the title made minified through mipmaps (the loaders'
// other filter, which the game's own pictures do not use).
static void MipmappedAttractScreen() {
    const int slots[] = {TEX_BACKGROUND, TEX_TITLE};
    const char* const paths[] = {"data/back/back1.bmp", "data/title.bmp"};
    for (int i = 0; i < 2; i++) {
        glBindTexture(GL_TEXTURE_2D, TextureSet[slots[i]]);
        LoadBitmapTexture(paths[i], 0, 0, 0, 255, FILTER_MIPMAP);
    }
    AttractScreen();
}

static const FrameScene Scenes[] = {
    {"intro", IntroCrossFade}, {"attract", AttractScreen}, {"wave", WaveInPlay},
    {"gameover", GameOverWithFlash}, {"getready", GetReadyPanel}, {"hiscores", HiscoreTable},
    {"mipmaps", MipmappedAttractScreen},
};

int main() {
    OsGetDesktopMetrics(&DesktopWidth, &DesktopHeight, &DesktopBpp);
    // Full screen: the picture is drawn apart from the screen and scaled, so every presented frame
    // can be read back (a window of the picture's own size keeps one only while F11 is down).
    FullScreen = 1;
    if (!CreateMainWindow(DefaultWidth, DefaultHeight, 1)) {
        std::printf("frame scenes failed: no main window (another copy running?)\n");
        return 1;
    }
    LoadHiscores();
    int failures = 0;
    for (const FrameScene& scene : Scenes) {
        scene.setUp();
        RestartRendererTimers();
        RenderScene();
        char path[64];
        std::snprintf(path, sizeof path, "screenshots/%s.bmp", scene.name);
        if (CaptureScreenshot(0, 0, DefaultWidth, DefaultHeight, path) != 0) failures++;
        std::printf("%s %s\n", path, failures ? "failed" : "written");
    }
    std::printf("frame scenes %s\n", failures ? "failed" : "done");
    return failures ? 1 : 0;
}
