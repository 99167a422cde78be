// The font's cell table and text settings, and the layout of formatted text with its codes, recorded
// glyph by glyph without any window.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "glyph_recorder.h"
#include "text/font.h"
#include "text/print.h"

namespace {

// In the order x, y, width, height, so the right edge is at 640.
const int Viewport[4] = {0, 0, 640, 480};
// Expected colours are multiplied by the same factor as a code's numbers, since the tests compare
// floats for exact equality.
const float K = 1.0f / 255;

class TextLayoutTest : public ::testing::Test {
protected:
    // The text settings and the recording are globals, so whatever an earlier test left in them
    // has to be cleared first.
    void SetUp() override {
        ResetTextState();
        ClearRecording();
    }
};

TEST(GlyphTableTest, EveryCodeHasItsCellFromTheTopLeftWithoutRounding) {
    // BuildGlyphTable works from these two counts, so they are set before the call.
    GlyphColumns = 16;
    GlyphRows = 16;
    BuildGlyphTable();
    EXPECT_EQ(GlyphCellWidth, 0.0625f);
    EXPECT_EQ(GlyphCellHeight, 0.0625f);
    // Code 65 is in column 1 of row 4 from the top. As t grows upwards, its cell starts at (15 -
    // 4) / 16 = 11/16. Sixteenths are exact in a float, which allows comparison without a
    // tolerance.
    EXPECT_EQ(GlyphTable[65].s, 1.0f / 16);
    EXPECT_EQ(GlyphTable[65].t, 11.0f / 16);
    EXPECT_EQ(GlyphTable[0].s, 0.0f);
    EXPECT_EQ(GlyphTable[0].t, 15.0f / 16);
    EXPECT_EQ(GlyphTable[255].s, 15.0f / 16);
    EXPECT_EQ(GlyphTable[255].t, 0.0f);
    for (int code = 0; code < GLYPH_COUNT; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(GlyphTable[code].s, static_cast<float>(code % 16) / 16);
        EXPECT_EQ(GlyphTable[code].t, static_cast<float>(15 - code / 16) / 16);
        if (code >= 128) {
            // Codes from 128 on fill rows 8 to 15, where t runs from 7/16 down to 0.
            EXPECT_LT(GlyphTable[code].t, 0.5f) << "upper codes use the lower half";
        }
    }
}

TEST(TextStateTest, SettersAndReset) {
    ResetTextState();
    // An alpha other than 1 is set first, so that the check after SetTextColor shows that it
    // really writes the alpha.
    SetTextColorAlpha(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_EQ(TextState.TextColor[3], 0.4f);
    SetTextColor(0.5f, 0.6f, 0.7f);
    EXPECT_EQ(TextState.TextColor[0], 0.5f);
    EXPECT_EQ(TextState.TextColor[1], 0.6f);
    EXPECT_EQ(TextState.TextColor[2], 0.7f);
    EXPECT_EQ(TextState.TextColor[3], 1.0f) << "SetTextColor is always opaque";
    // Size, bold and italic are moved off their defaults here, otherwise the checks after the
    // reset would pass even if it did nothing.
    SetTextSize(30);
    TextState.TextBold = 1;
    TextState.TextItalic = 8;
    ResetTextState();
    EXPECT_EQ(TextState.TextSize, 12);
    for (float component : TextState.TextColor) EXPECT_EQ(component, 1.0f);
    EXPECT_EQ(TextState.TextBold, 0);
    EXPECT_EQ(TextState.TextItalic, 0);
}

// One glyph the layout is expected to draw.
struct Glyph {
    // A plain char may be signed; the comparison converts it to unsigned char before matching it
    // with the recorded code.
    char code;
    int x, y;
    float r, g, b, a;
    int bold, italic;
};

// One text laid out from x, y with default settings, and the complete list of glyphs it must give,
// in drawing order. An empty list means that nothing may be drawn.
struct LayoutCase {
    const char* name;
    const char* text;
    int x, y;
    std::vector<Glyph> glyphs;
};

// The glyphs of an undecorated white text at the default size of 12, where each character moves
// the pen by one size: "AB" at x = 10 gives glyphs at 10 and 22. Every character gets a glyph, so
// tabs, newlines and valid codes must not be passed in.
std::vector<Glyph> Plain(const std::string& characters, int x, int y) {
    std::vector<Glyph> glyphs;
    for (size_t i = 0; i < characters.size(); ++i) {
        glyphs.push_back(Glyph{characters[i], x + 12 * static_cast<int>(i), y, 1, 1, 1, 1, 0, 0});
    }
    return glyphs;
}

// Bold changes the flag alone; the positions stay those of plain text.
std::vector<Glyph> Bold(const std::string& characters, int x, int y) {
    std::vector<Glyph> glyphs = Plain(characters, x, y);
    for (Glyph& glyph : glyphs) glyph.bold = 1;
    return glyphs;
}

// Positions follow from size 12. A tab puts the next glyph six sizes after the one before it, 10 +
// 72 = 82, and a newline lowers y from 100 to 88. Drawing stops once the pen is beyond 640, not on
// it: from 560 the seventh letter is at 632 and is drawn, while the eighth would be at 644 and
// ends the whole text. A malformed code has no effect on the settings and shows up as ordinary
// characters.
const LayoutCase LayoutCases[] = {
    {"bonus line: bold from the first letter on, at x", "\\b+Destruction bonus 150", 198, 186,
     Bold("Destruction bonus 150", 198, 186)},
    {"a tab moves the next glyph 6 sizes on", "A\tB", 10, 100,
     {{'A', 10, 100, 1, 1, 1, 1, 0, 0}, {'B', 82, 100, 1, 1, 1, 1, 0, 0}}},
    {"a newline goes back to x one line down", "AB\nD", 10, 100,
     {{'A', 10, 100, 1, 1, 1, 1, 0, 0}, {'B', 22, 100, 1, 1, 1, 1, 0, 0}, {'D', 10, 88, 1, 1, 1, 1, 0, 0}}},
    {"colour codes take no room", "\\c(255 0 0)RE\\c(0 255 0)GR", 0, 0,
     {{'R', 0, 0, 1, 0, 0, 1, 0, 0}, {'E', 12, 0, 1, 0, 0, 1, 0, 0},
      {'G', 24, 0, 0, 1, 0, 1, 0, 0}, {'R', 36, 0, 0, 1, 0, 1, 0, 0}}},
    {"alpha code", "\\a(255 255 255 128)W", 0, 0, {{'W', 0, 0, 1, 1, 1, 128 * K, 0, 0}}},
    {"blanks are optional and repeatable, numbers signed and not clamped", "\\a(  -5   300 7 0)W", 0, 0,
     {{'W', 0, 0, -5 * K, 300 * K, 7 * K, 0, 0, 0}}},
    {"everything up to the first ) belongs to the code", "\\c(255 0 0 and more)X", 0, 0,
     {{'X', 0, 0, 1, 0, 0, 1, 0, 0}}},
    {"bold and italic on and off", "\\i+A\\b+B\\i-C\\b-D", 0, 0,
     {{'A', 0, 0, 1, 1, 1, 1, 0, 8}, {'B', 12, 0, 1, 1, 1, 1, 1, 8},
      {'C', 24, 0, 1, 1, 1, 1, 1, 0}, {'D', 36, 0, 1, 1, 1, 1, 0, 0}}},
    {"a backslash before another letter is drawn", "\\x", 0, 0, Plain("\\x", 0, 0)},
    {"code letters are lower case only", "\\B+\\I+\\C(1 2 3)", 0, 0, Plain("\\B+\\I+\\C(1 2 3)", 0, 0)},
    {"a backslash at the end is not drawn", "A\\", 0, 0, Plain("A", 0, 0)},
    {"a text starting right of the viewport draws nothing, later lines neither", "AB\nCD", 641, 100, {}},
    {"a glyph whose left edge is on the right edge is drawn, then the rest dropped", "AB\nCD", 640, 100,
     Plain("A", 640, 100)},
    {"past the right edge the later lines are dropped too", "ABCDEFGH\nIJ", 560, 100,
     Plain("ABCDEFG", 560, 100)},
    {"the edge test comes before a code too", "ABCDEF\\c(255 0 0)GH", 568, 100,
     {{'A', 568, 100, 1, 1, 1, 1, 0, 0}, {'B', 580, 100, 1, 1, 1, 1, 0, 0}, {'C', 592, 100, 1, 1, 1, 1, 0, 0},
      {'D', 604, 100, 1, 1, 1, 1, 0, 0}, {'E', 616, 100, 1, 1, 1, 1, 0, 0}, {'F', 628, 100, 1, 1, 1, 1, 0, 0},
      {'G', 640, 100, 1, 0, 0, 1, 0, 0}}},
    {"malformed bold code: plain characters", "\\bX", 0, 0, Plain("\\bX", 0, 0)},
    {"malformed italic code at the end: plain characters", "\\i", 0, 0, Plain("\\i", 0, 0)},
    {"colour code with too few numbers: plain characters", "\\c(1 2)Z", 0, 0, Plain("\\c(1 2)Z", 0, 0)},
    {"alpha code with three numbers: plain characters", "\\a(1 2 3)Q", 0, 0, Plain("\\a(1 2 3)Q", 0, 0)},
    {"colour code without ( right after the letter: plain characters", "\\c (1 2 3)", 0, 0,
     Plain("\\c (1 2 3)", 0, 0)},
    {"colour code without ): plain characters, colour unchanged", "\\c(255 0 0", 0, 0,
     Plain("\\c(255 0 0", 0, 0)},
    {"a missing ) is not looked for past the end", "\\a(9 9 9 9", 0, 0, Plain("\\a(9 9 9 9", 0, 0)},
};

TEST_F(TextLayoutTest, GlyphsDrawnForEachText) {
    for (const LayoutCase& c : LayoutCases) {
        SCOPED_TRACE(c.name);
        // Codes change the global settings and nothing at the end of a text restores them: after
        // "\\b+" the next case would start in bold.
        ResetTextState();
        ClearRecording();
        LayoutText(c.text, c.x, c.y, Viewport);
        // The sizes must match before both lists are indexed together. A mismatch ends the whole
        // test, so later cases are not run; the message shows the characters that were drawn.
        ASSERT_EQ(RecordedGlyphs.size(), c.glyphs.size()) << RecordedCodes();
        for (size_t i = 0; i < c.glyphs.size(); ++i) {
            SCOPED_TRACE(i);
            const RecordedGlyph& got = RecordedGlyphs[i];
            const Glyph& want = c.glyphs[i];
            EXPECT_EQ(got.code, static_cast<unsigned char>(want.code));
            EXPECT_EQ(got.x, want.x);
            EXPECT_EQ(got.y, want.y);
            EXPECT_EQ(got.size, 12);
            EXPECT_EQ(got.color[0], want.r);
            EXPECT_EQ(got.color[1], want.g);
            EXPECT_EQ(got.color[2], want.b);
            EXPECT_EQ(got.color[3], want.a);
            EXPECT_EQ(got.bold, want.bold);
            EXPECT_EQ(got.italic, want.italic);
        }
    }
}

TEST_F(TextLayoutTest, SizeIsReadOnceAndCharactersAbove127DrawTheirOwnCells) {
    SetTextSize(20);
    // The literal is split because a hex escape takes in every hex digit that follows, and 'A' is
    // one. The two high bytes would be negative as signed chars, yet must arrive as codes 0xE9 and
    // 0xFF.
    LayoutText("\xE9\xFF" "A", 0, 0, Viewport);
    ASSERT_EQ(RecordedGlyphs.size(), 3u);
    EXPECT_EQ(RecordedGlyphs[0].code, 0xE9);
    EXPECT_EQ(RecordedGlyphs[1].code, 0xFF);
    // Two glyphs of size 20 come before this one, so the advance follows the set size and not the
    // default 12.
    EXPECT_EQ(RecordedGlyphs[2].x, 40);
    EXPECT_EQ(RecordedGlyphs[2].size, 20);
}

TEST_F(TextLayoutTest, ViewportOffsetMovesTheRightEdge) {
    const int viewport[4] = {100, 0, 30, 480};  // right edge at 130
    LayoutText("ABCDEF", 100, 0, viewport);
    // The letters fall at 100, 112, 124 and 136; the fourth is beyond 130, so it and the rest are
    // dropped.
    EXPECT_EQ(RecordedCodes(), "ABC");
}

// A text, its start and size, and the one scissor box expected for it; y is the bottom of the box.
struct ScissorCase {
    const char* text;
    int x, y, size;
    RecordedScissor box;
};

// The width is the byte count times the size, times 4 with one tab and 8 with two: "\tA\tB\n" has
// 5 bytes, so 5 * 12 * 8 = 480. The height is one size per line, and each line break lowers the
// bottom by one size: from y = 50, two breaks at size 10 give y = 30 and height 30.
TEST_F(TextLayoutTest, ScissorBoxCoversEveryLineAndTheByteCountTimesTheTabFactor) {
    const ScissorCase cases[] = {
        {"ABC", 10, 50, 12, {10, 50, 36, 12}},
        {"\\b+AB", 10, 50, 12, {10, 50, 60, 12}},   // code characters count in the length
        {"A\nB\nC", 10, 50, 10, {10, 30, 50, 30}},  // two breaks: two lines below
        {"A\tB", 0, 0, 12, {0, 0, 144, 12}},        // one tab: four times as wide
        {"\tA\tB\n", 0, 100, 12, {0, 88, 480, 24}}, // two tabs: eight times
    };
    for (const ScissorCase& c : cases) {
        SCOPED_TRACE(c.text);
        // The recorder appends, so without this the count of one box per layout would fail from
        // the second case on.
        ClearRecording();
        SetTextSize(c.size);
        LayoutText(c.text, c.x, c.y, Viewport);
        ASSERT_EQ(RecordedScissors.size(), 1u);
        EXPECT_EQ(RecordedScissors[0].x, c.box.x);
        EXPECT_EQ(RecordedScissors[0].y, c.box.y);
        EXPECT_EQ(RecordedScissors[0].width, c.box.width);
        EXPECT_EQ(RecordedScissors[0].height, c.box.height);
    }
}

// The parse routines start at the code letter, one character after the backslash.
const char* Letter(const char* code) { return &code[1]; }

// The step is the index of the code's last character counted from the backslash, although the
// routines are handed the letter after it: "\\b+" gives 2. On success they also change the text
// settings.
TEST_F(TextLayoutTest, ParseRoutinesReturnTheStepOrMinusOne) {
    EXPECT_EQ(ParseColorCode(Letter("\\c(1 2 3) tail)")), 8) << "distance from the backslash to the first )";
    EXPECT_EQ(TextState.TextColor[0], 1 * K);
    // The third value is not a number, so the code is refused although its closing bracket is
    // there.
    EXPECT_EQ(ParseColorCode(Letter("\\c(1 2 x)")), -1);
    // Numbers beyond the four needed are skipped but still count in the step, which reaches the
    // bracket at index 14.
    EXPECT_EQ(ParseColorCode(Letter("\\a(1 2 3 4 5 6)")), 14);
    EXPECT_EQ(ParseColorCode(Letter("\\a(4 3 2 1")), -1);
    EXPECT_EQ(ParseBoldCode(Letter("\\b+")), 2);
    EXPECT_EQ(TextState.TextBold, 1);
    EXPECT_EQ(ParseBoldCode(Letter("\\b-")), 2);
    EXPECT_EQ(TextState.TextBold, 0);
    EXPECT_EQ(ParseBoldCode(Letter("\\b")), -1);
    EXPECT_EQ(ParseItalicCode(Letter("\\i+")), 2);
    EXPECT_EQ(TextState.TextItalic, 8);
    EXPECT_EQ(ParseItalicCode(Letter("\\i*")), -1);
    EXPECT_EQ(TextState.TextItalic, 8) << "a malformed code changes nothing";
}

// A colour number too long for an int reads as the nearest int (GL clamps the colour to 0..1 later);
// the code keeps its length.
TEST_F(TextLayoutTest, ColourNumbersOfThirtyDigitsReadAsTheNearestInt) {
    // The bracket is at index 68: 3 characters up to "(", 30 digits, a blank, a sign with 30
    // digits, a blank and "+7".
    EXPECT_EQ(ParseColorCode(Letter("\\c(123456789012345678901234567890 -999999999999999999999999999999 +7)")), 68);
    EXPECT_EQ(TextState.TextColor[0], static_cast<float>(INT_MAX) * K);
    EXPECT_EQ(TextState.TextColor[1], static_cast<float>(INT_MIN) * K);
    EXPECT_EQ(TextState.TextColor[2], 7 * K);
    // One below the smallest int, so the limit is tested right at its edge and not just with very
    // long numbers.
    EXPECT_EQ(ParseColorCode(Letter("\\a(1 2 3 -2147483649)")), 20);
    EXPECT_EQ(TextState.TextColor[3], static_cast<float>(INT_MIN) * K);
}

TEST_F(TextLayoutTest, ParseEscapeMovesThePenBackOnlyForACode) {
    int penX = 100, penY = 50;
    EXPECT_EQ(ParseEscape("\\b+", &penX, &penY), 2);
    // One size of 12 back from 100, which offsets the step taken for a character and so lets a
    // code take no room.
    EXPECT_EQ(penX, 88);
    EXPECT_TRUE(RecordedGlyphs.empty());
    // The valid code above moved the pen, so it is put back for the cases that must leave it
    // alone.
    penX = 100;
    EXPECT_EQ(ParseEscape("\\", &penX, &penY), 0);
    EXPECT_EQ(penX, 100);
    EXPECT_TRUE(RecordedGlyphs.empty()) << "nothing drawn for a backslash at the end";
    // With no valid code, ParseEscape draws just the backslash at the pen and returns 0; the
    // letter after it is not drawn by this call.
    EXPECT_EQ(ParseEscape("\\q", &penX, &penY), 0);
    EXPECT_EQ(ParseEscape("\\b?", &penX, &penY), 0);
    EXPECT_EQ(penX, 100);
    // Two backslashes in the escaped literal, one from each of the two calls above. The lone
    // backslash before them added none.
    EXPECT_EQ(RecordedCodes(), "\\\\");
    EXPECT_EQ(RecordedGlyphs[1].x, 100);
    EXPECT_EQ(RecordedGlyphs[1].y, 50);
}

// Neighbouring matches count one by one, so "a\nb\n\n" has three newlines, and an empty text gives
// 0.
TEST(CountCharTest, CountsEveryOccurrence) {
    EXPECT_EQ(CountChar("", '\n'), 0);
    EXPECT_EQ(CountChar("a\nb\n\n", '\n'), 3);
    EXPECT_EQ(CountChar("\t\t", '\t'), 2);
}

}  // namespace
