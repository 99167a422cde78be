/*
 * Puts the global variables of the game and the renderer back to one known state, so that a test
 * sets only what it looks at. It consists of plain assignments and needs no window or context;
 * textures keep what they hold.
 */
#include "scene_state.h"

#include "base/keys.h"
#include "base/settings.h"
#include "base/timer.h"
#include "base/view.h"
#include "game/attract.h"
#include "game/hiscores.h"
#include "game/world.h"
#include "render/render.h"

void ResetScene() {
    for (AlienSlot& alien : Aliens) alien = AlienSlot{};
    for (ExplosionSlot& explosion : Explosions) explosion = ExplosionSlot{};
    for (PowerUpSlot& powerUp : PowerUps) powerUp = PowerUpSlot{};
    PrimaryShot = PlayerShot{};
    SecondaryShot = PlayerShot{};
    Protected = 0;
    ShieldActive = 0;
    PlayState = PLAY_RUNNING;
    AppMode = MODE_GAME;
    Paused = 0;
    SlideAlpha1 = 0;
    SlideAlpha2 = 0;
    ShowHiscores = 0;
    HitFlash = 0;
    BackgroundFade = 1;
    CaptionAlpha = 0;
    CaptionTop = 0;
    CaptionBottom = 0;
    CaptionSheet = 0;
    CaptionTall = 0;
    for (HiscoreEntry& entry : Hiscores) entry = HiscoreEntry{};
    WaveCount = 1;
    Score = 0;
    Lives = 3;
    ShotsFired = 0;
    Kills = 0;
    WaveBonus = 0;
    // Half the ship's x: 320, the centre of the view.
    ShipHalfX = 160;
    ViewWidth = 640;
    ViewHeight = 480;
    ExplosionDepth = 0.6f;
    PowerUpDepth = 0.7f;
    StartAlpha = 0;
    StartFading = 0;
    // A cleared timer makes the next frame take the stamp without stepping.
    StartPulseStamp = StepTimer{};
    FlashFrame = 0;
    FlashStamp = StepTimer{};
}
