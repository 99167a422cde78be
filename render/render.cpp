// The frame renderer. The scene is a 2-D orthographic view of 0..ViewWidth by 0..ViewHeight with y
// downwards; every sprite is a textured, coloured quad, and layering comes from each quad's depth
// (greater z is nearer), not from drawing order alone.
#include "render/render.h"

#include <GL/gl.h>

#include "base/keys.h"
#include "base/os.h"
#include "base/settings.h"
#include "base/timer.h"
#include "base/view.h"
#include "game/attract.h"
#include "game/world.h"
#include "platform/glcontext.h"
#include "platform/window.h"
#include "render/hud.h"
#include "render/sheet.h"
#include "text/font.h"
#include "text/print.h"

float ExplosionDepth = 0.6f;
float PowerUpDepth = 0.7f;
float StartAlpha = 0.0f;
uint8_t StartFading = 0;
StepTimer StartPulseStamp;
int32_t FlashFrame = 0;
StepTimer FlashStamp;

static const double StartPulsePeriod = 20.0;  // milliseconds between two steps of the start pulse
static const double FlashFramePeriod = 82.0;  // milliseconds each frame of the hit flash shows

// Texture coordinates at a quad's corners, in strip order: top-left, top-right, bottom-left,
// bottom-right ("top" being the smaller y on screen).
struct QuadCorners {
    SheetPair corner[4];
};

static const QuadCorners PictureCorners = {{{0, 1}, {1, 1}, {0, 0}, {1, 0}}};
static const QuadCorners BackgroundCorners = {{{0, 0}, {1, 0}, {0, 0.74f}, {1, 0.74f}}};
static const QuadCorners BombCorners = {{{0.1f, 0}, {0.9f, 0}, {0.1f, 1}, {0.9f, 1}}};
static const QuadCorners SpriteCorners = {{{0, 0}, {1, 0}, {0, 1}, {1, 1}}};
static const QuadCorners ShotCorners = {{{0.1f, 0.9f}, {0.9f, 0.9f}, {0.1f, 0.1f}, {0.9f, 0.1f}}};

// One quad as a four-vertex triangle strip. Nothing between two quads touches the matrices, so
// quads that share their state reach the GL as one batch.
static void DrawQuad(float left, float top, float right, float bottom, float z, const QuadCorners& tex) {
    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2f(tex.corner[0].s, tex.corner[0].t);
    glVertex3f(left, top, z);
    glTexCoord2f(tex.corner[1].s, tex.corner[1].t);
    glVertex3f(right, top, z);
    glTexCoord2f(tex.corner[2].s, tex.corner[2].t);
    glVertex3f(left, bottom, z);
    glTexCoord2f(tex.corner[3].s, tex.corner[3].t);
    glVertex3f(right, bottom, z);
    glEnd();
}

static void DrawCentred(float cx, float cy, float hx, float hy, float z, const QuadCorners& tex) {
    DrawQuad(cx - hx, cy - hy, cx + hx, cy + hy, z, tex);
}

static void UseTexture(int slot) { glBindTexture(GL_TEXTURE_2D, TextureSet[slot]); }

static void UseNormalBlend() {
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// A sheet cell on a sprite: the cell appears as stored, t rising upwards on screen.
static QuadCorners SpriteCell(int frame) {
    SheetCoords cell;
    SheetFrameCoords(frame, 4, 4, &cell);
    return {{cell.pair[3], cell.pair[2], cell.pair[0], cell.pair[1]}};
}

// A sheet cell on the hit flash: mirrored top to bottom against the sprites.
static QuadCorners FlashCell(int frame) {
    SheetCoords cell;
    SheetFrameCoords(frame, 4, 4, &cell);
    return {{cell.pair[0], cell.pair[1], cell.pair[3], cell.pair[2]}};
}

// The z of the next quad of an animated-depth layer: one step nearer, wrapping at the layer's end.
static float NextDepth(float* depth, float wrapAt, float restart) {
    *depth += 0.001f;
    if (*depth >= wrapAt) *depth = restart;
    return *depth;
}

// The animated depths of the explosions and the power-ups: each drawn quad takes the next.
static float NextExplosionDepth() { return NextDepth(&ExplosionDepth, 0.69f, 0.6f); }
static float NextPowerUpDepth() { return NextDepth(&PowerUpDepth, 0.79f, 0.7f); }

// The first slide covers the view just cleared to black with alpha 0: blended over it, it gives its
// own colour and alpha, and the second slide is nearer whatever depth lies under it. So it is drawn
// without blending and without the depth test, as opaque whole tiles.
static void DrawIntroLayers() {
    const float w = static_cast<float>(ViewWidth);
    const float h = static_cast<float>(ViewHeight);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glBindTexture(GL_TEXTURE_2D, IntroSlides[0]);
    glColor4f(SlideAlpha1, SlideAlpha1, SlideAlpha1, SlideAlpha1);
    DrawQuad(0, 0, w, h, 0.05f, PictureCorners);
    glEnable(GL_DEPTH_TEST);
    UseNormalBlend();
    glBindTexture(GL_TEXTURE_2D, IntroSlides[1]);
    glColor4f(SlideAlpha2, SlideAlpha2, SlideAlpha2, SlideAlpha2);
    DrawQuad(0, 0, w, h, 0.1f, PictureCorners);
    glDisable(GL_BLEND);
}

// The background is the farthest quad of the game's layers and the first drawn: every later quad is
// nearer and passes the depth test whether the background's depth is there or not, so it is drawn
// without the test (and without writing depth). Opaque and untested, it covers whole tiles at the
// software renderer's cheapest.
static void DrawBackground() {
    const float f = BackgroundFade;
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    UseTexture(TEX_BACKGROUND);
    glColor4f(f, f, f, f);
    DrawQuad(0, 0, static_cast<float>(ViewWidth), static_cast<float>(ViewHeight), 0.05f, BackgroundCorners);
    glEnable(GL_DEPTH_TEST);
}

static void DrawBombs() {
    UseNormalBlend();
    UseTexture(TEX_SHOT);
    glColor4f(1, 1, 1, 1);
    for (const AlienSlot& alien : Aliens) {
        if (alien.bombActive) {
            DrawCentred(alien.bombX, alien.bombY, 0.25f * AlienHalfWidth, AlienHalfHeight, 0.1f, BombCorners);
        }
    }
}

static int AlienTexture(int kind) {
    if (kind == 2) return TEX_ALIEN2;
    if (kind == 3) return TEX_ALIEN3;
    return TEX_ALIEN1;
}

// The texture is bound again only where the kind changes from the alien drawn before.
static void DrawAliens() {
    glColor4f(1, 1, 1, 1);
    int bound = -1;
    for (const AlienSlot& alien : Aliens) {
        if (alien.alive) {
            const int slot = AlienTexture(alien.kind);
            if (slot != bound) UseTexture(slot);
            bound = slot;
            DrawCentred(alien.x, alien.y, AlienHalfWidth, AlienHalfHeight, 0.2f, SpriteCorners);
        }
    }
}

static void DrawShot(const PlayerShot& shot) {
    if (shot.active) DrawCentred(shot.x, shot.y, 0.25f * AlienHalfWidth, AlienHalfHeight, 0.3f, ShotCorners);
}

static void DrawShots() {
    UseTexture(TEX_SHOT);
    glColor4f(1, 1, 1, 1);
    DrawShot(PrimaryShot);
    DrawShot(SecondaryShot);
}

// The ship at twice ShipHalfX, 0.04 of the view height above its bottom edge (19.2 pixels at 480, not
// ShipHalfHeight); the shield over it.
static void DrawShipAndShield() {
    const float h = static_cast<float>(ViewHeight);
    const float shipX = 2 * ShipHalfX;
    const float shipY = h - h * 0.04f;
    UseTexture(TEX_SHIP);
    glColor4f(1, 1, 1, 1);
    DrawCentred(shipX, shipY, ShipHalfWidth, ShipHalfHeight, 0.4f, SpriteCorners);
    if (Protected) {
        glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA);
        UseTexture(TEX_SHIELD);
        glColor4f(1, 1, 1, 0.1f);
        DrawCentred(shipX, shipY, ShipHalfWidth, ShipHalfHeight, 0.5f, SpriteCorners);
    }
}

static void DrawExplosions() {
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    UseTexture(TEX_EXPLOSION);
    glColor4f(1, 1, 1, 0.2f);
    for (const ExplosionSlot& explosion : Explosions) {
        if (explosion.active) {
            const float z = NextExplosionDepth();
            DrawCentred(explosion.x, explosion.y, 2 * AlienHalfWidth, 2 * AlienHalfHeight, z,
                        SpriteCell(explosion.frame));
        }
    }
}

static int PowerUpTexture(int kind) {
    if (kind == POWERUP_DOUBLE) return TEX_POWERUP_D;
    if (kind == POWERUP_PIERCE) return TEX_POWERUP_S;
    return TEX_EXPLOSION;
}

static void DrawPowerUps() {
    glColor4f(1, 1, 1, 1);
    int bound = -1;
    for (const PowerUpSlot& powerUp : PowerUps) {
        if (powerUp.active) {
            const int slot = PowerUpTexture(powerUp.kind);
            if (slot != bound) UseTexture(slot);
            bound = slot;
            const float z = NextPowerUpDepth();
            DrawCentred(powerUp.x, powerUp.y, AlienHalfWidth, AlienHalfHeight, z,
                        SpriteCell(static_cast<int>(powerUp.frame)));
        }
    }
}

static void DrawScoreBar() {
    UseTexture(TEX_SCORE_BAR);
    glColor4f(1, 1, 1, 1);
    DrawQuad(0, 0, static_cast<float>(ViewWidth), static_cast<float>(ViewHeight / 12), 0.79f, PictureCorners);
}

// The bold white bonus line of the game-over and get-ready panels, at text coordinates (x, y).
static void DrawPanelText(int x, int y, int value) {
    SetTextSize(ViewWidth / 50);
    SetTextColor(1, 1, 1);
    PrintText(x, y, "\\b+Destruction bonus %d", value);
}

// A panel text coordinate: the view size times single-precision factors, truncated. The product is
// not rounded to single precision on the way, so 480 x 0.38333333 gives 183, not 184.
static int PanelTextCoordinate(int size, float factor, float scale) {
    return static_cast<int>(size * static_cast<double>(factor) * static_cast<double>(scale));
}

// The accuracy of the shots since the last bonus in whole percent, rounded once to single precision
// and truncated (53 kills of 100 shots give 53); 0 before any shot.
static int GameOverAccuracy() {
    if (ShotsFired == 0) return 0;
    return static_cast<int>(static_cast<float>(static_cast<double>(Kills) / ShotsFired * 100));
}

static void DrawGameOverPanel() {
    const int w = ViewWidth;
    const int h = ViewHeight;
    const float top = h * 0.33333334f;
    const float bottom = h - h * 0.33333334f;
    glDisable(GL_TEXTURE_2D);
    glColor4f(0, 0, 0.1f, 0.1f);
    DrawQuad(0, top, static_cast<float>(w), bottom, 0.8f, PictureCorners);
    glEnable(GL_TEXTURE_2D);
    UseTexture(TEX_GAME_OVER);
    glColor4f(1, 1, 1, 0.1f);
    DrawQuad(w * 0.1f, top, w - w * 0.1f, bottom, 0.85f, PictureCorners);
    DrawPanelText(PanelTextCoordinate(w, 0.02f, 15.5f), PanelTextCoordinate(h, 0.3888889f, 1), GameOverAccuracy());
}

// The title's rectangle, shared by the get-ready picture.
static void DrawTitleRect(float z) {
    const int w = ViewWidth;
    const int h = ViewHeight;
    DrawQuad(w * 0.1f, h * 0.4f, w - w * 0.1f, h - h * 0.4f, z, PictureCorners);
}

// One step of the start picture's pulse every 20 ms: up to full brightness, then down to dark.
static void StartPulseStep() {
    if (!StepTimerDue(&StartPulseStamp, StartPulsePeriod)) return;
    StepTimerRetake(&StartPulseStamp);
    if (StartFading == 0) {
        StartAlpha += 0.02f;
        if (StartAlpha > 1) {
            StartFading = 1;
            StartAlpha = 1 - 0.02f;
        }
    } else {
        StartAlpha -= 0.02f;
        if (StartAlpha < 0) {
            StartAlpha = 0;
            StartFading = 0;
        }
    }
}

static void DrawAttractPictures() {
    const int w = ViewWidth;
    const int h = ViewHeight;
    const float left = w * 0.33333334f;
    const float right = w - w * 0.33333334f;
    const float f = BackgroundFade;
    UseTexture(TEX_TITLE);
    glColor4f(f, f, f, 0.1f);
    DrawTitleRect(0.8f);

    const float s = StartAlpha;
    const float startTop = h - h * 0.43478262f;
    UseTexture(TEX_START);
    glColor4f(s, s, s, s);
    DrawQuad(left, startTop, right, startTop + h * 0.033333335f, 0.81f, PictureCorners);

    const float c = CaptionAlpha;
    const float bandTop = h - h * 0.2857143f;
    const float bandBottom = bandTop + h * (CaptionTall == 1 ? 0.1f : 0.033333335f);
    const QuadCorners band = {{{0, CaptionTop}, {1, CaptionTop}, {0, CaptionBottom}, {1, CaptionBottom}}};
    UseTexture(CaptionSheet == 1 ? TEX_CAPTIONS_B : TEX_CAPTIONS_A);
    glColor4f(c, c, c, c);
    DrawQuad(left, bandTop, right, bandBottom, 0.81f, band);
}

static void DrawGetReadyPanel() {
    UseTexture(TEX_GET_READY);
    glColor4f(1, 1, 1, 0.1f);
    DrawTitleRect(0.8f);
    if (WaveCount != 1) {
        DrawPanelText(PanelTextCoordinate(ViewWidth, 0.02f, 14.75f), PanelTextCoordinate(ViewHeight, 0.38333333f, 1),
                      WaveBonus);
    }
}

// The full-screen flash: twice the view, centred, in its current frame.
static void DrawHitFlash() {
    const float w = static_cast<float>(ViewWidth);
    const float h = static_cast<float>(ViewHeight);
    UseTexture(TEX_EXPLOSION);
    glColor4f(1, 1, 1, 0.1f);
    DrawQuad(-0.5f * w, -0.5f * h, 1.5f * w, 1.5f * h, 0.9f, FlashCell(FlashFrame));
}

// Frames 0 to 15 of the hit flash for 82 ms each, after the frame's flash; clears HitFlash at the end.
static void HitFlashStep() {
    if (!StepTimerDue(&FlashStamp, FlashFramePeriod)) return;
    FlashFrame += 1;
    if (FlashFrame > 15) {
        FlashFrame = 0;
        HitFlash = 0;
    }
    StepTimerRetake(&FlashStamp);
}

// 1 while the attract screen shows its title and start pictures.
static int AttractPicturesShown() { return PlayState == PLAY_ATTRACT && ShowHiscores == 0; }

// The frame's timed steps, drawn or not: the start pulse before its picture, the hit flash after.
static void StepFrameClocksBefore() {
    if (AppMode == MODE_GAME && AttractPicturesShown()) StartPulseStep();
}

static void StepFrameClocksAfter() {
    if (AppMode == MODE_GAME && HitFlash) HitFlashStep();
}

static void DrawGameLayers() {
    if (ShowHiscores == 0) DrawBackground();
    DrawBombs();
    DrawAliens();
    DrawShots();
    DrawShipAndShield();
    DrawExplosions();
    DrawPowerUps();
    DrawScoreBar();
    if (PlayState == PLAY_GAME_OVER) DrawGameOverPanel();
    if (AttractPicturesShown()) DrawAttractPictures();
    if (PlayState == PLAY_GET_READY) DrawGetReadyPanel();
    if (HitFlash) DrawHitFlash();
    glDisable(GL_BLEND);
}

// A failed present ends the program: desktop mode back, the fatal message, then the close request.
static void PresentFrame() {
    if (OsSwapBuffers(DeviceContext)) return;
    OsRestoreDisplaySettings();
    OsMessageBox("RenderScene - SwapBuffers failed!\n", "FATAL ERROR");
    OsSendMessage(MainWindow, WM_CLOSE, 0, 0);
}

void RenderScene() {
    StepFrameClocksBefore();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, ViewWidth, ViewHeight, 0, -1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 0);
    if (AppMode == MODE_INTRO) DrawIntroLayers();
    if (AppMode == MODE_GAME) DrawGameLayers();
    DrawHud();
    StepFrameClocksAfter();
    PresentFrame();
}

// The depths move on as the explosions and power-ups of a drawn frame would move them.
static void StepUnseenDepths() {
    for (const ExplosionSlot& explosion : Explosions) {
        if (explosion.active) NextExplosionDepth();
    }
    for (const PowerUpSlot& powerUp : PowerUps) {
        if (powerUp.active) NextPowerUpDepth();
    }
}

void StepUnseenFrame() {
    StepFrameClocksBefore();
    if (AppMode == MODE_GAME) StepUnseenDepths();
    StepFrameClocksAfter();
}
