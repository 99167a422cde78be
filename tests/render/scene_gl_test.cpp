// What a player sees of the scene layers at 640 x 480, read from the frame at exact pixels. Each test
// gives the layers it looks at their own small textures; every other texture is transparent and the
// background opaque black.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "base/keys.h"
#include "base/os.h"
#include "base/settings.h"
#include "base/timer.h"
#include "game/attract.h"
#include "game/world.h"
#include "gl_frame.h"
#include "platform/glcontext.h"
#include "render/render.h"
#include "scene_state.h"

namespace {

const Rgba Green = {0, 255, 0, 255};
const Rgba Yellow = {255, 255, 0, 255};
const Rgba Cyan = {0, 255, 255, 255};
const Rgba Orange = {200, 100, 50, 255};

// ResetScene puts the shared variables back first, then the context is opened. The view is 640 x
// 480 while the context is 800 x 600, and the positions these tests read are counted in the view.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetScene();
        OpenTestContext(800, 600);
    }
};

void Texture(int slot, Rgba colour) { SolidTexture(TextureSet[slot], colour); }

// Keeps the step timers of the start pulse and the flash from stepping in the next frame.
void HoldRendererTimers() {
    // A stamp of the present tick leaves 20 ms until the pulse may step and 82 ms until the flash
    // may. Time that passes before the frame counts towards that, so call this right before
    // RenderFrame, and again before each further frame.
    StartPulseStamp = StepTimer{1, OsGetTickCount()};
    FlashStamp = StepTimer{1, OsGetTickCount()};
}

struct ShipCase {
    float shipHalfX;
    int state;
    // The outermost columns the ship covers, both inclusive. A column is covered when its centre
    // lies between the edges: for 293.33 to 346.67, the centres 293.5 and 346.5 are inside, while
    // 292.5 and 347.5 are outside.
    int firstColumn, lastColumn;
};

TEST_F(SceneTest, ShipIsCentredAtTwiceShipHalfXWithItsCentreAt460Point8) {
    const ShipCase cases[] = {
        {160, PLAY_RUNNING, 293, 346},    // x 293.33 .. 346.67
        {100, PLAY_ATTRACT, 173, 226},    // also on the attract screen
        {300, PLAY_GAME_OVER, 573, 626},
    };
    Texture(TEX_SHIP, Green);
    for (const ShipCase& c : cases) {
        SCOPED_TRACE("ShipHalfX " + std::to_string(c.shipHalfX));
        // Twice this value is the ship's centre in pixels: 160 gives 320, and 26.67 to either side
        // gives the edges 293.33 and 346.67.
        ShipHalfX = c.shipHalfX;
        PlayState = c.state;
        RenderFrame();
        const int middle = (c.firstColumn + c.lastColumn) / 2;
        EXPECT_EQ(Pixel(c.firstColumn, 460), Green);
        EXPECT_EQ(Pixel(c.lastColumn, 460), Green);
        EXPECT_EQ(Pixel(c.firstColumn - 1, 460), Black);
        EXPECT_EQ(Pixel(c.lastColumn + 1, 460), Black);
        // Rows follow the same rule of centres as columns: row 441 has its centre at 441.5, below
        // the edge at 440.8, and row 440 has its centre at 440.5, just above it.
        EXPECT_EQ(Pixel(middle, 441), Green) << "top edge at 440.8";
        EXPECT_EQ(Pixel(middle, 440), Black);
        // The ship's lower edge at 480.8 is past the end of the view, so its picture runs on
        // through the last row, 479.
        EXPECT_EQ(Pixel(middle, 479), Green);
    }
}

// The bar at 0.79 is in front of every power-up, the first of the layer's range (0.701) and its
// last (0.789) alike.
TEST_F(SceneTest, ScoreBarIsFortyPixelsTallAndInFrontOfSpritesAndPowerUps) {
    // The renderer steps the depth counter by 0.001 before it draws a power-up, so 0.7 draws at
    // 0.701 and 0.788 at 0.789. One step more would reach 0.79, where the counter wraps to 0.7.
    for (float counter : {0.7f, 0.788f}) {
        SCOPED_TRACE("power-up at " + std::to_string(counter + 0.001f));
        ResetScene();
        Texture(TEX_SCORE_BAR, Orange);
        Texture(TEX_POWERUP_D, Yellow);
        Texture(TEX_ALIEN1, Cyan);
        // The power-up and the alien are both centred at y 30, so they straddle the bar's lower
        // edge. Row 30 then tells which is in front, and row 40, the first row below the bar,
        // proves that the sprite was drawn at all.
        PowerUps[2] = PowerUpSlot{1, POWERUP_DOUBLE, 100, 30, 0, 0};
        PowerUpDepth = counter;
        Aliens[0].alive = 1;
        Aliens[0].kind = 1;
        Aliens[0].x = 300;
        Aliens[0].y = 30;
        RenderFrame();
        EXPECT_EQ(Pixel(10, 0), Orange);
        EXPECT_EQ(Pixel(10, 39), Orange);
        EXPECT_EQ(Pixel(10, 40), Black);
        EXPECT_EQ(Pixel(100, 30), Orange) << "power-up behind the bar";
        EXPECT_EQ(Pixel(100, 40), Yellow) << "and showing below it";
        EXPECT_EQ(Pixel(300, 30), Orange) << "alien behind the bar";
        EXPECT_EQ(Pixel(300, 40), Cyan);
    }
}

TEST_F(SceneTest, PowerUpIsInFrontOfAnExplosionAtTheSamePlace) {
    SheetTexture(TextureSet[TEX_EXPLOSION]);
    Texture(TEX_POWERUP_S, Yellow);
    PowerUps[2] = PowerUpSlot{1, POWERUP_PIERCE, 200, 200, 0, 0};
    Explosions[60] = ExplosionSlot{1, 200, 200, 0, 0};
    RenderFrame();
    EXPECT_EQ(Pixel(200, 200), Yellow);
    // The explosion's picture is twice as wide and as tall as the power-up's. Column 175 is left
    // of the power-up, whose edge is near 183, but still inside the explosion, whose edge is near
    // 166. It falls in the upper left quarter: low s, high t.
    EXPECT_EQ(Pixel(175, 190), SheetTexel(0, 0, 1)) << "the explosion around it";
}

TEST_F(SceneTest, OverlappingExplosionsBlendTheLaterSlotInFrontUntilTheCounterWraps) {
    SheetTexture(TextureSet[TEX_EXPLOSION]);
    Explosions[3] = ExplosionSlot{1, 200, 200, 0, 0};  // at (215, 190): cell 0, high s, high t
    Explosions[7] = ExplosionSlot{1, 230, 200, 5, 0};  // at (215, 190): cell 5, low s, high t
    // At (215, 190) the two pictures overlap. In green, the expected 204 is 0.8 x 255 from the
    // earlier slot with nothing added by the later one; in blue the sum passes 255 and is clamped
    // there.
    const Rgba earlier = SheetTexel(0, 1, 1);
    const Rgba later = SheetTexel(5, 0, 1);
    RenderFrame();
    // later + 0.8 x (earlier + 0.8 x black)
    EXPECT_TRUE(Near(Pixel(215, 190), Rgba{later.r, 204, 255, 255}, 2));
    EXPECT_EQ(Pixel(250, 190), SheetTexel(5, 1, 1));

    // Slot 3 steps the counter to 0.6895, still below the limit of 0.69. Slot 7 steps it to
    // 0.6905, which wraps to 0.6, so slot 7 fails the depth test wherever slot 3 has already
    // drawn.
    ExplosionDepth = 0.6885f;  // slot 3 at 0.6895, slot 7 wraps to 0.6, behind it
    RenderFrame();
    EXPECT_EQ(Pixel(215, 190), earlier) << "the later slot is cut off right after the wrap";
    EXPECT_EQ(Pixel(250, 190), SheetTexel(5, 1, 1));
}

TEST_F(SceneTest, ShieldBlendsAgainstTheColourBelowWhileProtected) {
    Texture(TEX_SHIP, Rgba{51, 102, 153, 255});
    // Worked for the blend expected below: red is 128 x (1 - 0.2) + 51 x 0.9 = 148.3, green is 0 +
    // 102 x 0.9 = 91.8 and blue is 255 x (1 - 0.6) + 153 x 0.9 = 239.7. The ship's three different
    // channels show that the shield is weighted per channel and not by one alpha.
    Texture(TEX_SHIELD, Rgba{128, 0, 255, 255});
    RenderFrame();
    EXPECT_EQ(Pixel(320, 460), (Rgba{51, 102, 153, 255}));

    Protected = 1;  // also the short protection after a lost life, with no shield power-up
    ShieldActive = 0;
    RenderFrame();
    // shield x (1 - ship) + ship x (1 - 0.1 x shield alpha)
    EXPECT_TRUE(Near(Pixel(320, 460), Rgba{148, 92, 240, 255}, 2));
}

TEST_F(SceneTest, SpriteKindsUseTheirOwnPictures) {
    const int alienTexture[3] = {TEX_ALIEN1, TEX_ALIEN2, TEX_ALIEN3};
    // The third kind of power-up has no picture of its own: it takes a cell of the explosion
    // sheet. A solid colour makes it irrelevant here which cell that is.
    const int powerUpTexture[3] = {TEX_POWERUP_D, TEX_POWERUP_S, TEX_EXPLOSION};
    const Rgba colour[3] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    for (int kind = 1; kind <= 3; kind++) {
        Texture(alienTexture[kind - 1], colour[kind - 1]);
        // Kinds count from 1 and the arrays from 0, hence the kind - 1 for textures and colours.
        // The kind also serves as slot number and sets the column, 100, 200 or 300.
        Aliens[kind] = AlienSlot{kind, 100.0f * kind, 150, 0, 0, 1, 0};
    }
    RenderFrame();
    for (int kind = 1; kind <= 3; kind++) EXPECT_EQ(Pixel(100 * kind, 150), colour[kind - 1]) << "alien " << kind;

    for (AlienSlot& alien : Aliens) alien = AlienSlot{};
    for (int kind = 1; kind <= 3; kind++) {
        Texture(powerUpTexture[kind - 1], colour[kind - 1]);
        PowerUps[kind] = PowerUpSlot{1, kind, 100.0f * kind, 300, 0, 0};
    }
    RenderFrame();
    for (int kind = 1; kind <= 3; kind++) EXPECT_EQ(Pixel(100 * kind, 300), colour[kind - 1]) << "power-up " << kind;
}

// Which way up each layer's picture is drawn: the colours at the quarter points of its rectangle.
struct OrientationCase {
    std::string layer;
    // Runs after the fixture's own SetUp, so it sets just what its layer needs on top of the quiet
    // world.
    std::function<void()> setUp;
    // The layer's edges in view pixels with y downwards, left unrounded; the test rounds only the
    // points it reads.
    float left, top, right, bottom;
    // The colours as seen on the screen. Two orders occur in the cases: A B over C D, and C D over
    // A B, which is the same picture turned over top to bottom. No case swaps left and right.
    Rgba topLeft, topRight, bottomLeft, bottomRight;
};

void GiveQuadrants(int slot) { QuadrantTexture(TextureSet[slot]); }

TEST_F(SceneTest, EachLayerShowsItsPictureTheWayUpOfItsCornerTable) {
    // Half the width and half the height of an alien, 320 / 19 and 240 / 19. Bombs and shots have
    // the same height but a quarter of the width: 0.25 x 16.84 = 4.21 pixels to either side.
    const float ahw = 16.842106f, ahh = 12.631579f;
    const OrientationCase cases[] = {
        {"background", [] { GiveQuadrants(TEX_BACKGROUND); }, 0, 0, 640, 480, QuadA, QuadB, QuadC, QuadD},
        {"bomb",
         [] {
             GiveQuadrants(TEX_SHOT);
             // Only the bomb's fields are set and the slot's alien stays cleared, so the case also
             // relies on a bomb being drawn without its alien.
             Aliens[4].bombActive = 1;
             Aliens[4].bombX = 100;
             Aliens[4].bombY = 200;
         },
         100 - 0.25f * ahw, 200 - ahh, 100 + 0.25f * ahw, 200 + ahh, QuadA, QuadB, QuadC, QuadD},
        {"alien",
         [] {
             GiveQuadrants(TEX_ALIEN1);
             Aliens[4] = AlienSlot{1, 200, 200, 0, 0, 1, 0};
         },
         200 - ahw, 200 - ahh, 200 + ahw, 200 + ahh, QuadA, QuadB, QuadC, QuadD},
        {"shot",
         [] {
             // The shot uses the same texture as the bomb but is drawn the other way up, so
             // changing one corner table must not change the other.
             GiveQuadrants(TEX_SHOT);
             SecondaryShot = PlayerShot{1, 300, 200, 0};
         },
         300 - 0.25f * ahw, 200 - ahh, 300 + 0.25f * ahw, 200 + ahh, QuadC, QuadD, QuadA, QuadB},
        {"ship", [] { GiveQuadrants(TEX_SHIP); }, 320 - 26.666668f, 440.8f, 320 + 26.666668f, 480.8f, QuadA, QuadB,
         QuadC, QuadD},
        {"score bar", [] { GiveQuadrants(TEX_SCORE_BAR); }, 0, 0, 640, 40, QuadC, QuadD, QuadA, QuadB},
        {"game-over picture",
         [] {
             GiveQuadrants(TEX_GAME_OVER);
             PlayState = PLAY_GAME_OVER;
         },
         64, 160, 576, 320, QuadC, QuadD, QuadA, QuadB},
        {"title",
         [] {
             GiveQuadrants(TEX_TITLE);
             PlayState = PLAY_ATTRACT;
         },
         64, 192, 576, 288, QuadC, QuadD, QuadA, QuadB},
        {"start picture",
         [] {
             GiveQuadrants(TEX_START);
             PlayState = PLAY_ATTRACT;
             StartAlpha = 1;
             StartFading = 1;
         },
         213.33333f, 271.30435f, 426.66667f, 287.30435f, QuadC, QuadD, QuadA, QuadB},
        {"caption band",
         [] {
             GiveQuadrants(TEX_CAPTIONS_A);
             PlayState = PLAY_ATTRACT;
             CaptionAlpha = 1;
             // The two values are the texture range from the band's top to its bottom. With 0.2 to
             // 0.8, the quarter points sample at 0.35 and 0.65, on either side of the picture's
             // middle, so both rows of colours are seen. The tall band below swaps the values,
             // which turns its picture over.
             CaptionTop = 0.2f;
             CaptionBottom = 0.8f;
         },
         213.33333f, 342.85715f, 426.66667f, 358.85715f, QuadA, QuadB, QuadC, QuadD},
        {"tall caption band from the second picture",
         [] {
             GiveQuadrants(TEX_CAPTIONS_B);
             PlayState = PLAY_ATTRACT;
             CaptionAlpha = 1;
             CaptionSheet = 1;
             // A tall band is three times as high: 48 pixels, from 342.86 to 390.86, against 16
             // for the plain one.
             CaptionTall = 1;
             CaptionTop = 0.8f;
             CaptionBottom = 0.2f;
         },
         213.33333f, 342.85715f, 426.66667f, 390.85715f, QuadC, QuadD, QuadA, QuadB},
        {"get-ready picture",
         [] {
             GiveQuadrants(TEX_GET_READY);
             PlayState = PLAY_GET_READY;
         },
         64, 192, 576, 288, QuadC, QuadD, QuadA, QuadB},
        {"first intro slide",
         [] {
             // The slides have their own array outside TextureSet, so GiveQuadrants can't reach
             // them.
             QuadrantTexture(IntroSlides[0]);
             AppMode = MODE_INTRO;
             SlideAlpha1 = 1;
         },
         0, 0, 640, 480, QuadC, QuadD, QuadA, QuadB},
        {"second intro slide",
         [] {
             QuadrantTexture(IntroSlides[1]);
             AppMode = MODE_INTRO;
             SlideAlpha2 = 1;
         },
         0, 0, 640, 480, QuadC, QuadD, QuadA, QuadB},
    };
    for (const OrientationCase& c : cases) {
        SCOPED_TRACE(c.layer);
        // The fixture's set-up is run again by hand, so that no state or picture of the previous
        // case is left. It also clears the step timers, which is why HoldRendererTimers has to
        // come after it.
        SetUp();
        c.setUp();
        HoldRendererTimers();
        RenderFrame();
        // The points lie a quarter of the way in from each edge, in the middle of the four
        // coloured quarters and clear of the borders between them. For the alien, 183.16 to 216.84
        // gives columns 191 and 208.
        const int x0 = static_cast<int>(c.left + (c.right - c.left) * 0.25f);
        const int x1 = static_cast<int>(c.left + (c.right - c.left) * 0.75f);
        const int y0 = static_cast<int>(c.top + (c.bottom - c.top) * 0.25f);
        const int y1 = static_cast<int>(c.top + (c.bottom - c.top) * 0.75f);
        EXPECT_TRUE(Near(Pixel(x0, y0), c.topLeft, 30));
        EXPECT_TRUE(Near(Pixel(x1, y0), c.topRight, 30));
        EXPECT_TRUE(Near(Pixel(x0, y1), c.bottomLeft, 30));
        EXPECT_TRUE(Near(Pixel(x1, y1), c.bottomRight, 30));
    }
}

TEST_F(SceneTest, AnimatedSpritesShowTheirSheetCellWithHighTAtTheTop) {
    SheetTexture(TextureSet[TEX_EXPLOSION]);
    Explosions[0] = ExplosionSlot{1, 200, 200, 9, 0};
    PowerUps[1] = PowerUpSlot{1, POWERUP_SHIELD, 400, 200, 12.7f, 0};
    RenderFrame();
    // The quarter points again: the explosion reaches 33.68 pixels to each side of 200, so half of
    // that, 16.84, gives columns 183 and 216. The power-up is half that size, which gives 391 and
    // 408 around 400.
    EXPECT_EQ(Pixel(183, 187), SheetTexel(9, 0, 1));
    EXPECT_EQ(Pixel(216, 187), SheetTexel(9, 1, 1));
    EXPECT_EQ(Pixel(183, 212), SheetTexel(9, 0, 0));
    EXPECT_EQ(Pixel(216, 212), SheetTexel(9, 1, 0));
    EXPECT_EQ(Pixel(391, 193), SheetTexel(12, 0, 1)) << "frame 12.7 is cell 12";
    EXPECT_EQ(Pixel(408, 193), SheetTexel(12, 1, 1));
    EXPECT_EQ(Pixel(391, 206), SheetTexel(12, 0, 0));
    EXPECT_EQ(Pixel(408, 206), SheetTexel(12, 1, 0));
}

TEST_F(SceneTest, HitFlashCoversTheViewWithItsFrameMirroredTopToBottom) {
    SheetTexture(TextureSet[TEX_EXPLOSION]);
    Texture(TEX_SCORE_BAR, Orange);
    // The first frame, one in between and the last of the sixteen.
    for (int frame : {0, 6, 15}) {
        SCOPED_TRACE("flash frame " + std::to_string(frame));
        HitFlash = 1;
        FlashFrame = frame;
        HoldRendererTimers();
        RenderFrame();
        // The view is the middle half of the cell, t0 at the top; alpha 0.1 over black.
        EXPECT_EQ(Pixel(160, 120), SheetTexel(frame, 0, 0));
        // Since the view shows the middle half of the cell, column 160 is at 0.25 + 0.25 x 0.5 =
        // 0.375 of its width and column 480 at 0.625, one on each side of the cell's middle. Rows
        // 120 and 360 work the same way.
        EXPECT_EQ(Pixel(480, 120), SheetTexel(frame, 1, 0));
        EXPECT_EQ(Pixel(160, 360), SheetTexel(frame, 0, 1));
        EXPECT_EQ(Pixel(480, 360), SheetTexel(frame, 1, 1));
        // In front of the score bar: flash + 0.9 x bar.
        const Rgba flash = SheetTexel(frame, 0, 0);
        // The bar's 200, 100, 50 becomes 180, 90, 45 at 0.9. Green and blue get nothing from this
        // quarter of the cell, while red gets the flash's own red and is clamped at 255.
        EXPECT_TRUE(Near(Pixel(160, 20), Rgba{std::min(255, flash.r + 180), 90, 45, 255}, 2));
    }
}

TEST_F(SceneTest, IntroSlidesCrossFadeByTheirAlphas) {
    SolidTexture(IntroSlides[0], Rgba{255, 0, 0, 255});
    SolidTexture(IntroSlides[1], Rgba{0, 0, 255, 255});
    AppMode = MODE_INTRO;
    SlideAlpha1 = 1;
    SlideAlpha2 = 0.5f;
    RenderFrame();
    // second x 0.5 + first x (1 - 0.5)
    EXPECT_TRUE(Near(Pixel(320, 240), Rgba{128, 0, 128, 255}, 2));
    // With the second slide at 0, the first is seen alone over black: 0.25 x 255 = 63.75.
    SlideAlpha1 = 0.25f;
    SlideAlpha2 = 0;
    RenderFrame();
    EXPECT_TRUE(Near(Pixel(320, 240), Rgba{64, 0, 0, 255}, 2));
}

TEST_F(SceneTest, FadesDarkenTheBackgroundTitleAndCaptionBand) {
    Texture(TEX_BACKGROUND, Rgba{200, 200, 200, 255});
    Texture(TEX_TITLE, Rgba{255, 0, 0, 255});
    Texture(TEX_CAPTIONS_A, Rgba{0, 0, 255, 255});
    PlayState = PLAY_ATTRACT;
    BackgroundFade = 0.5f;
    CaptionAlpha = 0.5f;
    CaptionTop = 0;
    CaptionBottom = 1;
    HoldRendererTimers();
    RenderFrame();
    EXPECT_TRUE(Near(Pixel(20, 100), Rgba{100, 100, 100, 255}, 2));
    // BackgroundFade scales the title as well as the background: red is 0.5 x 255 + 0.9 x 100 =
    // 217.5, and green and blue are the 90 that shows through. The band goes by CaptionAlpha
    // instead, so its blue is 127.5 + 50 = 177.5.
    EXPECT_TRUE(Near(Pixel(250, 240), Rgba{218, 90, 90, 255}, 2)) << "title: 0.5 x red + 0.9 x background";
    EXPECT_TRUE(Near(Pixel(250, 350), Rgba{50, 50, 178, 255}, 2)) << "band: 0.5 x blue + 0.5 x background";

    BackgroundFade = -0.5f;  // the fade-out goes below 0: black
    CaptionAlpha = -0.1f;    // a band between pulses shows nothing
    HoldRendererTimers();
    RenderFrame();
    EXPECT_EQ(Pixel(20, 100), Black);
    EXPECT_EQ(Pixel(250, 240), Black);
    EXPECT_EQ(Pixel(250, 350), Black);
}

TEST_F(SceneTest, HighScoreShowingHidesBackgroundTitleStartAndCaptionsOnly) {
    const Rgba grey = {60, 60, 60, 255};
    Texture(TEX_BACKGROUND, grey);
    Texture(TEX_TITLE, Rgba{255, 0, 0, 255});
    Texture(TEX_START, Green);
    Texture(TEX_CAPTIONS_A, Rgba{0, 0, 255, 255});
    Texture(TEX_ALIEN2, Cyan);
    Texture(TEX_SCORE_BAR, Orange);
    Texture(TEX_SHIP, Yellow);
    Aliens[0] = AlienSlot{2, 400, 150, 0, 0, 1, 0};
    PlayState = PLAY_ATTRACT;
    CaptionAlpha = 1;
    CaptionTop = 0;
    CaptionBottom = 1;
    StartAlpha = 1;
    StartFading = 1;
    HoldRendererTimers();
    RenderFrame();
    EXPECT_EQ(Pixel(20, 100), grey);
    // The title lets 0.9 of the background through: 0.9 x 60 = 54 in green and blue, while red is
    // clamped at 255.
    EXPECT_TRUE(Near(Pixel(250, 240), Rgba{255, 54, 54, 255}, 2)) << "title over the background";
    // Row 280 lies both in the title, 192 to 288, and in the start picture, 271 to 287, so green
    // here also means that the start picture is in front.
    EXPECT_TRUE(Near(Pixel(250, 280), Green, 6)) << "start picture";
    EXPECT_EQ(Pixel(250, 350), (Rgba{0, 0, 255, 255})) << "caption band";

    // Nothing else changes between the two frames, so what disappears does so because of this flag
    // alone.
    ShowHiscores = 1;
    HoldRendererTimers();
    RenderFrame();
    // The rows stand for the background alone, the title, the start picture and the caption band,
    // in that order.
    for (int y : {100, 240, 280, 350}) EXPECT_EQ(Pixel(250, y), Black) << "nothing left at y " << y;
    EXPECT_EQ(Pixel(20, 100), Black);
    EXPECT_EQ(Pixel(400, 150), Cyan) << "the alien is still drawn";
    EXPECT_EQ(Pixel(320, 460), Yellow) << "and the ship";
    EXPECT_EQ(Pixel(160, 20), Orange) << "and the score bar";

    SheetTexture(TextureSet[TEX_EXPLOSION]);
    HitFlash = 1;
    FlashFrame = 3;
    HoldRendererTimers();
    RenderFrame();
    EXPECT_EQ(Pixel(20, 100), SheetTexel(3, 0, 0)) << "and the hit flash";
}

}  // namespace
