// The texts of a frame: the panel lines, the numbers over the score bar and the high-score table.
// The font picture used here gives every glyph a box whose grey level is its character code, so the
// frame can be read back as text at exact positions (text coordinates, y upwards).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "base/keys.h"
#include "base/settings.h"
#include "game/attract.h"
#include "game/hiscores.h"
#include "game/world.h"
#include "gl_frame.h"
#include "platform/glcontext.h"
#include "render/hud.h"
#include "render/render.h"
#include "scene_state.h"

namespace {

class FrameTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetScene();
        // The context is as large as the biggest view these tests use, the 800 x 600 set with
        // UseView.
        OpenTestContext(800, 600);
    }
};

// The colour a glyph has when written in white: its box carries its character code as grey level,
// so 'D' reads as 68 in all three channels.
Rgba Grey(int code) { return Rgba{code, code, code, 255}; }

struct GameOverCase {
    int kills, shotsFired;
    std::string line;
};

TEST_F(FrameTextTest, GameOverPanelShowsTheAccuracyInBoldFrom198And186) {
    // The number is kills x 100 / shots with the fraction dropped: 7 of 9 is 77.8 and shows 77, 5
    // of 3 is 166.7 and shows 166. With no shots there is nothing to divide by and the line shows
    // 0.
    const GameOverCase cases[] = {
        {53, 100, "Destruction bonus 53"},  // 53.000000000000007 in single precision is 53
        {0, 0, "Destruction bonus 0"},      // no shot fired
        {7, 9, "Destruction bonus 77"},
        {5, 3, "Destruction bonus 166"},    // piercing shots can pass 100
    };
    SolidTexture(TextureSet[TEX_GAME_OVER], Rgba{0, 255, 0, 255});
    PlayState = PLAY_GAME_OVER;
    for (const GameOverCase& c : cases) {
        SCOPED_TRACE(c.line);
        Kills = c.kills;
        ShotsFired = c.shotsFired;
        RenderFrame();
        const int length = static_cast<int>(c.line.size());
        EXPECT_EQ(ReadText(198, 186, 12, length, 0), c.line);
        EXPECT_EQ(TextPixel(198, 186), Grey('D'));
        EXPECT_EQ(TextPixel(198, 197), Grey('D')) << "12 pixels tall";
        // The band behind the picture is blue at a tenth, 26 after rounding. The picture lets 0.9
        // of it through, which gives the 23 beside its own green.
        EXPECT_TRUE(Near(TextPixel(198, 198), Rgba{0, 255, 23, 255}, 2)) << "the picture above the line";
        EXPECT_TRUE(Near(TextPixel(197, 190), Rgba{0, 255, 23, 255}, 2)) << "and left of it";
        // For 20 characters the glyphs cover columns 198 to 437. The second stroke of the bold
        // text adds column 438, and at 439 the picture shows again.
        EXPECT_EQ(TextPixel(198 + 12 * length, 190), Grey(c.line.back())) << "bold: a second stroke 1 px right";
        EXPECT_TRUE(Near(TextPixel(199 + 12 * length, 190), Rgba{0, 255, 23, 255}, 2));
    }
    EXPECT_TRUE(Near(Pixel(20, 200), Rgba{0, 0, 26, 255}, 1)) << "the band left of the picture";
    EXPECT_TRUE(Near(Pixel(20, 160), Rgba{0, 0, 26, 255}, 1));
    // The band has the picture's own rows, 160 to 319. Column 20 is left of the picture, which
    // starts at 64, so only the band is seen there.
    EXPECT_EQ(Pixel(20, 159), Black);
    EXPECT_TRUE(Near(Pixel(20, 319), Rgba{0, 0, 26, 255}, 1));
    EXPECT_EQ(Pixel(20, 320), Black);
}

TEST_F(FrameTextTest, GetReadyPanelShowsTheWaveBonusFrom188And183ExceptBeforeTheFirstWave) {
    const Rgba magenta = {255, 0, 255, 255};
    SolidTexture(TextureSet[TEX_GET_READY], magenta);
    PlayState = PLAY_GET_READY;
    WaveCount = 3;
    WaveBonus = 777;
    RenderFrame();
    const std::string line = "Destruction bonus 777";
    EXPECT_EQ(ReadText(188, 183, 12, 21, 0), line);
    EXPECT_EQ(TextPixel(188, 183), Grey('D'));
    EXPECT_EQ(TextPixel(187, 189), Black);
    EXPECT_EQ(TextPixel(188, 182), Black);
    EXPECT_EQ(TextPixel(188 + 12 * 21, 189), Grey('7'));

    WaveCount = 1;
    RenderFrame();
    // The line would cover y 183 to 194 and the picture's lower edge is at y 192. So y 189 is
    // below the picture and black unless the line is written, while y 195 is above the line and
    // inside the picture.
    EXPECT_EQ(TextPixel(194, 189), Black) << "no bonus line in the first pause";
    EXPECT_EQ(TextPixel(194, 195), magenta) << "only the picture";
}

TEST_F(FrameTextTest, NumbersOverTheScoreBarAreYellowWithTheirLowerEdgeAt461) {
    WaveCount = 7;
    Score = 1234;
    Lives = 3;
    RenderFrame();
    EXPECT_EQ(ReadText(72, 461, 12, 1, 0), "7");
    EXPECT_EQ(ReadText(332, 461, 12, 4, 0), "1234");
    EXPECT_EQ(ReadText(549, 461, 12, 1, 0), "3");
    // Yellow keeps the glyph's grey level in red and green and takes it out of blue.
    EXPECT_EQ(TextPixel(78, 466), (Rgba{'7', '7', 0, 255})) << "yellow";
    EXPECT_EQ(TextPixel(72, 461), (Rgba{'7', '7', 0, 255}));
    EXPECT_EQ(TextPixel(71, 466), Black);
    EXPECT_EQ(TextPixel(78, 460), Black);
    EXPECT_EQ(TextPixel(78, 472), (Rgba{'7', '7', 0, 255})) << "12 pixels tall";
    EXPECT_EQ(TextPixel(78, 473), Black);
}

TEST_F(FrameTextTest, NumbersShowOnEveryGameScreenButNotDuringTheIntro) {
    for (int state : {PLAY_ATTRACT, PLAY_RUNNING, PLAY_GET_READY, PLAY_GAME_OVER}) {
        PlayState = state;
        WaveCount = 0;
        RenderFrame();
        // One digit from each place, put together in the order wave, score, lives: 0, 0 and the 3
        // lives of ResetScene.
        EXPECT_EQ(ReadText(72, 461, 12, 1, 0) + ReadText(332, 461, 12, 1, 0) + ReadText(549, 461, 12, 1, 0), "003")
            << "state " << state;
    }
    AppMode = MODE_INTRO;
    RenderFrame();
    EXPECT_EQ(TextPixel(78, 466), Black);
    EXPECT_EQ(TextPixel(338, 466), Black);
    EXPECT_EQ(TextPixel(555, 466), Black);
}

struct PausedCase {
    int width, height;
    int x, y, size;  // where the line starts (text coordinates) and its glyph size
};

// While paused the middle of the view says "PAUSED" in white, glyphs a thirtieth of the view's height;
// nothing is written there while the game runs or during the intro.
TEST_F(FrameTextTest, APausedGameSaysSoInTheMiddleOfTheView) {
    for (const PausedCase& c : {PausedCase{640, 480, 272, 232, 16}, PausedCase{800, 600, 340, 290, 20}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        UseView(c.width, c.height);
        PlayState = PLAY_RUNNING;
        Paused = 1;
        RenderFrame();
        EXPECT_EQ(ReadText(c.x, c.y, c.size, 6, 0), "PAUSED");
        EXPECT_EQ(TextPixel(c.x, c.y), Grey('P')) << "white";
        EXPECT_EQ(TextPixel(c.x + 6 * c.size - 1, c.y + c.size - 1), Grey('D'));
        EXPECT_FALSE(TextPixel(c.x - 1, c.y) == Grey('P')) << "the line starts where it should";
        EXPECT_FALSE(TextPixel(c.x + 6 * c.size, c.y) == Grey('D')) << "and ends there";
        Paused = 0;
        RenderFrame();
        EXPECT_NE(ReadText(c.x, c.y, c.size, 6, 0), "PAUSED") << "running";
        // Paused is set again so that the missing word is due to the intro alone.
        Paused = 1;
        AppMode = MODE_INTRO;
        RenderFrame();
        EXPECT_NE(ReadText(c.x, c.y, c.size, 6, 0), "PAUSED") << "intro";
        // The loop does not call ResetScene, so the mode and the pause are put back here for the
        // next view.
        AppMode = MODE_GAME;
        Paused = 0;
    }
}

void SetRow(int row, const char* name, int score, int accuracy, int level, int rank) {
    // Rows count from 1, as on the screen, and entries from 0. The name is cut to its field and
    // always ends in a null character.
    HiscoreEntry& entry = Hiscores[row - 1];
    std::snprintf(entry.name, sizeof entry.name, "%s", name);
    entry.score = score;
    entry.accuracy = accuracy;
    entry.level = level;
    entry.rank = rank;
}

TEST_F(FrameTextTest, HighScoreTableRowsAre24PixelsApartInTheirRowColours) {
    for (int row = 1; row <= 15; row++) SetRow(row, "ACE", 5000 + row, 10 + row, row, 1);
    // The text code reads this as a colour change, so only the A is drawn. Row 2 is therefore left
    // out of the name check in the loop and looked at separately at the end.
    SetRow(2, "\\c(99 0 0)A", 777, 50, 4, 2);  // a markup code in a name
    PlayState = PLAY_ATTRACT;
    ShowHiscores = 1;
    RenderFrame();

    EXPECT_EQ(ReadText(60, 395, 16, 10, 2), "PILOT NAME");
    EXPECT_EQ(ReadText(300, 395, 16, 5, 2), "SCORE");
    EXPECT_EQ(ReadText(478, 395, 16, 1, 2), "%");
    EXPECT_EQ(ReadText(545, 395, 16, 3, 2), "LVL");
    // The heading starts at 637 and the view ends at 640, so there are three columns of its first
    // letter to see and no word to read back.
    EXPECT_EQ(TextPixel(638, 400), Grey('R')) << "RANK starts 3 pixels before the right edge";
    EXPECT_EQ(TextPixel(60, 395), Grey('P'));
    EXPECT_EQ(TextPixel(60, 394), Black);

    for (int row = 1; row <= 15; row++) {
        SCOPED_TRACE("row " + std::to_string(row));
        // Rows go down from 366 to 30; row 2, with the markup code, is at 342.
        const int y = 366 - 24 * (row - 1);
        if (row != 2) {
            EXPECT_EQ(ReadText(80, y, 16, 3, 2), "ACE");
        }
        const std::string score = row == 2 ? "777" : std::to_string(5000 + row);
        EXPECT_EQ(ReadText(290, y, 16, static_cast<int>(score.size()), 2), score);
        EXPECT_EQ(ReadText(470, y, 16, 2, 2), row == 2 ? "50" : std::to_string(10 + row));
        // Levels 10 to 15 have two digits, of which the first is compared.
        EXPECT_EQ(ReadText(560, y, 16, 1, 2), std::to_string(row == 2 ? 4 : row).substr(0, 1));
        const int code = score[0];
        // Blue is the full grey level and red is a tenth of it per row, full from row 10 on. Row 1
        // shows '5', which is 53, so its red is 5.3, rounded to 5.
        const int red = static_cast<int>(code * std::min(1.0f, 0.1f * row) + 0.5f);
        EXPECT_TRUE(Near(TextPixel(298, y + 8), Rgba{red, 0, code, 255}, 1)) << "blue turning towards magenta";
        EXPECT_EQ(TextPixel(298, y), TextPixel(298, y + 15)) << "16 pixels tall";
        EXPECT_EQ(TextPixel(298, y - 1), Black);
        EXPECT_EQ(TextPixel(298, y + 16), Black);
    }
    EXPECT_TRUE(Near(TextPixel(88, 342 + 8), Rgba{static_cast<int>('A' * 99 / 255.0f + 0.5f), 0, 0, 255}, 1))
        << "the code colours the rest of its name";
    EXPECT_TRUE(Near(TextPixel(298, 342 + 8), Rgba{static_cast<int>('7' * 0.2f + 0.5f), 0, '7', 255}, 1))
        << "and nothing after it";
}

TEST_F(FrameTextTest, RankColumnShowsItsWordOrTheStoredNumberInAWiderView) {
    // The rank column starts at x 640, just outside the narrower view, and stays there when the
    // view grows. The glyph size and row distance do follow the height: 600 / 30 = 20 and 600 / 20
    // = 30.
    UseView(800, 600);
    // Ranks 1 to 3 have words and the other values are written as numbers, zero and negative ones
    // included. Short results follow longer ones, such as "7" after "HARD" and "0" after "MEDIUM",
    // so that remains of the previous row would show.
    const int ranks[15] = {1, 2, 3, 7, 2, 0, -12, 3, 1, 1, 2, 3, 9, 1, 1};
    const char* const words[15] = {"EASY", "MEDIUM", "HARD", "7",    "MEDIUM", "0",    "-12", "HARD",
                                   "EASY", "EASY",   "MEDIUM", "HARD", "9",     "EASY", "EASY"};
    for (int row = 1; row <= 15; row++) SetRow(row, "X", 1, 1, 1, ranks[row - 1]);
    ShowHiscores = 1;
    PlayState = PLAY_ATTRACT;
    RenderFrame();
    EXPECT_EQ(ReadText(637, 515, 20, 4, 2), "RANK");
    for (int row = 1; row <= 15; row++) {
        SCOPED_TRACE("row " + std::to_string(row));
        const int y = 600 - 30 * row - 90;
        const std::string word = words[row - 1];
        const int length = static_cast<int>(word.size());
        EXPECT_EQ(ReadText(640, y, 20, length, 2), word);
        // The middle of the glyph cell right after the word, where a letter left in the shared
        // RankWord would appear.
        EXPECT_EQ(TextPixel(640 + 20 * length + 10, y + 10), Black) << "nothing left over from a longer word";
    }
    EXPECT_STREQ(RankWord, "EASY") << "the word of the last row stays";
}

}  // namespace
