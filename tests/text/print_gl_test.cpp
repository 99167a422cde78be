// Text on a real GL context: the GL state around a print, the formatting, and the glyphs as drawn,
// read back at exact pixels. The code font gives every glyph cell an alpha equal to its character
// code, so a white glyph over black reads back as the grey level of its code; the solid font makes
// every glyph an opaque box.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "gl_context.h"
#include "glyph_recorder.h"
#include "platform/tga.h"
#include "text/font.h"
#include "text/print.h"

namespace {

// Prints text on a real GL context and checks it in three ways: the glyphs, codes and scissor
// boxes kept by the recorder, the pixels read back, and the vertices of a single quad caught in
// feedback mode. The text settings, the font texture name and the recording are globals shared by
// all tests, so the set-up opens the context, loads the code font, then resets the settings and
// empties the recording. Tests that print several times clear the recording between prints, so
// that index 0 is the first glyph of the latest one.
class PrintTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        OpenTextContext();
        // Loading needs the context opened above. A fatal failure in SetUp makes the test
        // framework skip the test body, so no test runs without its font.
        ASSERT_EQ(InitFont(WriteFixture("font.tga", CodeFontTga()).c_str()), 1);
        ResetTextState();
        ClearRecording();
    }
    void UseSolidFont() {
        const Bytes opaque(4, 255);
        // Reloads into the existing FontTexture name, so printing picks it up without being told.
        // All four texels have alpha 255, so any cell coordinates sample as opaque. The next SetUp
        // brings the code font back.
        ASSERT_EQ(LoadTgaTexture(WriteFixture("solid.tga", TgaFile(0, 3, 2, 2, 8, opaque)).c_str(), FontTexture), 1);
    }
};

const Pixel BlackPixel = {0, 0, 0};
Pixel Grey(int level) { return Pixel{level, level, level}; }
// Allows one level per channel for rounding in the blending.
bool Near(const Pixel& p, const Pixel& q) {
    return std::abs(p.r - q.r) <= 1 && std::abs(p.g - q.g) <= 1 && std::abs(p.b - q.b) <= 1;
}

// The GL state a print may change, as seen from outside.
struct TextGLSnapshot {
    // GL_POLYGON_MODE returns two values, front then back.
    GLint polygonModes[2];
    GLboolean texturing, depthTest, lighting, scissorTest, blending;
    GLint matrixMode, blendSource, blendDestination;
    // The depths reveal a push without its pop, which equal top matrices alone would not show.
    GLint projectionDepth, modelviewDepth;
    GLfloat projection[16], modelview[16];
};

// Only queries, so taking a snapshot does not disturb the state under test. The matrices are asked
// for by name and do not depend on the matrix mode.
TextGLSnapshot Snapshot() {
    TextGLSnapshot s;
    glGetIntegerv(GL_POLYGON_MODE, s.polygonModes);
    s.texturing = glIsEnabled(GL_TEXTURE_2D);
    s.depthTest = glIsEnabled(GL_DEPTH_TEST);
    s.lighting = glIsEnabled(GL_LIGHTING);
    s.scissorTest = glIsEnabled(GL_SCISSOR_TEST);
    s.blending = glIsEnabled(GL_BLEND);
    glGetIntegerv(GL_MATRIX_MODE, &s.matrixMode);
    glGetIntegerv(GL_BLEND_SRC, &s.blendSource);
    glGetIntegerv(GL_BLEND_DST, &s.blendDestination);
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &s.projectionDepth);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &s.modelviewDepth);
    glGetFloatv(GL_PROJECTION_MATRIX, s.projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, s.modelview);
    return s;
}

void ExpectSameState(const TextGLSnapshot& a, const TextGLSnapshot& b) {
    EXPECT_EQ(a.polygonModes[0], b.polygonModes[0]);
    EXPECT_EQ(a.polygonModes[1], b.polygonModes[1]);
    EXPECT_EQ(a.texturing, b.texturing);
    EXPECT_EQ(a.depthTest, b.depthTest);
    EXPECT_EQ(a.lighting, b.lighting);
    EXPECT_EQ(a.scissorTest, b.scissorTest);
    EXPECT_EQ(a.blending, b.blending);
    EXPECT_EQ(a.matrixMode, b.matrixMode);
    EXPECT_EQ(a.blendSource, b.blendSource);
    EXPECT_EQ(a.blendDestination, b.blendDestination);
    EXPECT_EQ(a.projectionDepth, b.projectionDepth);
    EXPECT_EQ(a.modelviewDepth, b.modelviewDepth);
    // Exact comparison of floats is right here, because a matrix that is pushed and popped comes
    // back unchanged.
    EXPECT_TRUE(std::equal(a.projection, a.projection + 16, b.projection));
    EXPECT_TRUE(std::equal(a.modelview, a.modelview + 16, b.modelview));
}

struct StateCase {
    const char* name;
    GLenum frontMode, backMode;
    bool texturing, depthTest, lighting, scissorTest, blending;
    GLenum matrixMode, blendSource, blendDestination;
};

void Apply(const StateCase& c) {
    glPolygonMode(GL_FRONT, c.frontMode);
    glPolygonMode(GL_BACK, c.backMode);
    const std::pair<GLenum, bool> enables[] = {{GL_TEXTURE_2D, c.texturing}, {GL_DEPTH_TEST, c.depthTest},
                                               {GL_LIGHTING, c.lighting}, {GL_SCISSOR_TEST, c.scissorTest},
                                               {GL_BLEND, c.blending}};
    for (const auto& e : enables) {
        if (e.second) glEnable(e.first);
        else glDisable(e.first);
    }
    glBlendFunc(c.blendSource, c.blendDestination);
    glMatrixMode(GL_MODELVIEW);
    // Must come between the two glMatrixMode calls: the move belongs to the model-view matrix, and
    // the case's own mode has to be the last one set. The glyph is still expected at 40, 60 and
    // not at 43, 65, so the print must not use this matrix.
    glTranslatef(3, 5, 0);  // a model-view matrix of the caller's own
    glMatrixMode(c.matrixMode);
}

TEST_F(PrintTextTest, EveryGLStateThePrintChangesIsPutBack) {
    const StateCase cases[] = {
        {"everything text needs is off or different", GL_LINE, GL_POINT, false, true, true, false, false,
         GL_TEXTURE, GL_ONE, GL_ZERO},
        {"everything text needs is already set", GL_FILL, GL_FILL, true, false, false, true, true,
         GL_MODELVIEW, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
        {"mixed", GL_FILL, GL_LINE, true, true, false, false, true, GL_PROJECTION, GL_DST_COLOR, GL_ONE},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.name);
        OpenTextContext();
        glClearDepth(0);  // with a depth test left on, nothing could pass
        glClear(GL_DEPTH_BUFFER_BIT);
        // A box of one pixel in the corner. If the print kept the caller's box, the case with the
        // scissor test on would show no glyph.
        glScissor(0, 0, 1, 1);
        Apply(c);
        const TextGLSnapshot before = Snapshot();
        PrintText(40, 60, "A");
        const TextGLSnapshot after = Snapshot();
        ExpectSameState(before, after);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        // Drawn filled, textured, blended by alpha, unlit, without depth test, at the viewport pixel.
        EXPECT_TRUE(Near(ReadPixel(40, 60), Grey('A')));
        EXPECT_TRUE(Near(ReadPixel(46, 66), Grey('A')));
        EXPECT_TRUE(Near(ReadPixel(51, 71), Grey('A')));
        // A glyph of size 12 at 40, 60 covers x 40 to 51 and y 60 to 71, so these two pixels are
        // the first ones outside.
        EXPECT_EQ(ReadPixel(52, 66), BlackPixel);
        EXPECT_EQ(ReadPixel(46, 72), BlackPixel);
        // Back to the GL's default, so later depth clears are not affected.
        glClearDepth(1);
    }
}

TEST_F(PrintTextTest, AfterAPrintTheFontStaysBoundAndTheSettingsAreTheDefaults) {
    SetTextSize(20);
    SetTextColorAlpha(0.5f, 0.25f, 0, 0.5f);
    // Mixes settings made by calls with settings made by codes; both kinds must be gone after the
    // print.
    PrintText(0, 0, "\\b+\\i+\\c(1 2 3)X");
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<unsigned>(bound), FontTexture);
    EXPECT_EQ(TextState.TextSize, 12);
    EXPECT_EQ(TextState.TextColor[0], 1.0f);
    EXPECT_EQ(TextState.TextColor[3], 1.0f);
    EXPECT_EQ(TextState.TextBold, 0);
    EXPECT_EQ(TextState.TextItalic, 0);
    ClearRecording();
    PrintText(0, 0, "Y");
    ASSERT_EQ(RecordedGlyphs.size(), 1u);
    EXPECT_EQ(RecordedGlyphs[0].size, 12);
    EXPECT_EQ(RecordedGlyphs[0].color[1], 1.0f);
    EXPECT_EQ(RecordedGlyphs[0].bold, 0);
    EXPECT_EQ(RecordedGlyphs[0].italic, 0);
}

TEST_F(PrintTextTest, FormattingFollowsPrintfAndCodesInArgumentsWorkForThatPrintOnly) {
    PrintText(198, 186, "\\b+Destruction bonus %d", 150);
    EXPECT_EQ(RecordedCodes(), "Destruction bonus 150");
    ASSERT_FALSE(RecordedGlyphs.empty());
    EXPECT_EQ(RecordedGlyphs[0].x, 198);
    EXPECT_EQ(RecordedGlyphs[0].y, 186);
    EXPECT_EQ(RecordedGlyphs.back().bold, 1);
    ClearRecording();
    PrintText(0, 0, "%d%%", 50);
    EXPECT_EQ(RecordedCodes(), "50%");
    ClearRecording();
    // The colour code arrives through an argument, so codes must be read after the formatting, not
    // in the format string alone.
    PrintText(0, 0, "%s!", "\\c(0 0 255)Ace");
    EXPECT_EQ(RecordedCodes(), "Ace!");
    EXPECT_EQ(RecordedGlyphs[0].color[0], 0.0f);
    EXPECT_EQ(RecordedGlyphs[0].color[2], 1.0f);
    ClearRecording();
    PrintText(0, 0, "Z");
    EXPECT_EQ(RecordedGlyphs[0].color[0], 1.0f) << "white again";
}

TEST_F(PrintTextTest, FormattedTextIsCutAfter1023Characters) {
    std::string lines;
    for (int i = 0; i < 600; ++i) lines += "A\n";  // 1200 characters, one glyph per line
    PrintText(0, 100, "%s", lines.c_str());
    EXPECT_EQ(RecordedGlyphs.size(), 512u) << "511 lines of A and a newline, then one A";
    ASSERT_EQ(RecordedScissors.size(), 1u);
    // The box counts every byte as one glyph width, newlines included: 1023 x 12 = 12276. The 511
    // newlines make 512 lines, so the height is 512 x 12 = 6144.
    EXPECT_EQ(RecordedScissors[0].width, 1023 * 12);
    EXPECT_EQ(RecordedScissors[0].height, 512 * 12);
    ClearRecording();
    // The limit is on the whole formatted result, not on one argument, so the tail falls past the
    // cut.
    PrintText(0, 100, "%s%s", lines.c_str(), "tail");
    EXPECT_EQ(RecordedGlyphs.size(), 512u);
}

TEST_F(PrintTextTest, GlyphsAreTheirCellsAtExactPixels) {
    // \xFF is negative where char is signed. It must be taken as code 255, whose cell reads back
    // as full white.
    PrintText(10, 20, "A\xFF");
    for (int y = 20; y < 32; ++y) {
        for (int x = 10; x < 22; ++x) ASSERT_TRUE(Near(ReadPixel(x, y), Grey('A'))) << x << "," << y;
        for (int x = 22; x < 34; ++x) ASSERT_TRUE(Near(ReadPixel(x, y), Grey(255))) << x << "," << y;
    }
    // One pixel outside each side: left, right, below and above.
    EXPECT_EQ(ReadPixel(9, 25), BlackPixel);
    EXPECT_EQ(ReadPixel(34, 25), BlackPixel);
    EXPECT_EQ(ReadPixel(15, 19), BlackPixel);
    EXPECT_EQ(ReadPixel(15, 32), BlackPixel);
}

TEST_F(PrintTextTest, BoldIsADoubleStrokeOnePixelApart) {
    // The code's three characters count towards the scissor box, which is 4 x 12 = 48 wide here,
    // so the extra column at 62 is not cut.
    PrintText(50, 50, "\\b+A");
    const Pixel one = ReadPixel(50, 55);
    const Pixel two = ReadPixel(51, 55);
    EXPECT_TRUE(Near(one, Grey('A'))) << "only the first stroke";
    EXPECT_TRUE(Near(two, Grey(113))) << "both strokes blended: 65 + (1 - 65/255) x 65";
    EXPECT_TRUE(Near(ReadPixel(61, 55), two));
    EXPECT_TRUE(Near(ReadPixel(62, 55), Grey('A'))) << "only the second stroke";
    EXPECT_EQ(ReadPixel(63, 55), BlackPixel);
    EXPECT_EQ(ReadPixel(56, 62), BlackPixel) << "no taller";
}

TEST_F(PrintTextTest, ItalicShearsTheTopEdge8PixelsRight) {
    UseSolidFont();
    SetTextColor(1, 0, 0);
    PrintText(100, 100, "\\i+A");
    const Pixel red = {255, 0, 0};
    // At the centre of the bottom row the shear is 8 x 0.5 / 12 = 0.33, so the edges lie at 100.33
    // and 112.33. The centres of pixels 100 and 111 are inside, those of 99 and 112 outside.
    EXPECT_EQ(ReadPixel(100, 100), red);  // bottom row: from x to x + 11
    EXPECT_EQ(ReadPixel(111, 100), red);
    EXPECT_EQ(ReadPixel(99, 100), BlackPixel);
    EXPECT_EQ(ReadPixel(112, 100), BlackPixel);
    // The centre of the top row is 11.5 up, which gives 8 x 11.5 / 12 = 7.67. Pixel 107 has its
    // centre at 107.5, just left of the edge, and pixel 119 at 119.5, just inside the right one.
    EXPECT_EQ(ReadPixel(107, 111), BlackPixel);  // top row: left edge at 107.67, right edge at 119.67
    EXPECT_EQ(ReadPixel(108, 111), red);
    EXPECT_EQ(ReadPixel(119, 111), red);
    EXPECT_EQ(ReadPixel(120, 111), BlackPixel);
    EXPECT_EQ(ReadPixel(110, 112), BlackPixel);
}

TEST_F(PrintTextTest, TheScissorBoxCutsWhatLiesPastTheByteCount) {
    UseSolidFont();
    const Pixel white = {255, 255, 255};
    // Set directly, the bold adds no bytes to the text, so the box is 12 wide and covers x 10 to
    // 21.
    TextState.TextBold = 1;  // a caller's own setting: the box is one glyph wide
    PrintText(10, 10, "A");
    EXPECT_EQ(ReadPixel(21, 15), white);
    EXPECT_EQ(ReadPixel(22, 15), BlackPixel) << "the bold extra pixel is cut";
    PrintText(10, 40, "\\b+A");
    EXPECT_EQ(ReadPixel(22, 45), white) << "the code's characters widen the box";
    // Has to be set for this print alone, since each print puts the settings back. The top row of
    // the glyph reaches to 29.67, but the box still ends after x 21.
    TextState.TextItalic = 8;
    PrintText(10, 70, "A");
    EXPECT_EQ(ReadPixel(21, 81), white);
    EXPECT_EQ(ReadPixel(22, 81), BlackPixel) << "the slanted top of the last glyph is cut";
    PrintText(10, 100, "AB\nC");
    // The first line starts at y 100 and the next one 12 lower, so C fills y 88 to 99.
    EXPECT_EQ(ReadPixel(15, 93), white) << "the box covers the line below";
    EXPECT_EQ(ReadPixel(15, 105), white);
}

TEST_F(PrintTextTest, ColourAndAlphaCodesColourTheRestOfTheText) {
    UseSolidFont();
    PrintText(10, 10, "\\c(255 0 0)R\\c(0 255 0)G\\a(255 255 255 128)W");
    // The glyphs start at x 10, 22 and 34, and the pixels read lie inside each. W is white with
    // alpha 128 over black, which gives grey 128.
    EXPECT_EQ(ReadPixel(15, 15), (Pixel{255, 0, 0}));
    EXPECT_EQ(ReadPixel(27, 15), (Pixel{0, 255, 0}));
    EXPECT_TRUE(Near(ReadPixel(39, 15), Grey(128)));
    EXPECT_EQ(ReadPixel(51, 15), BlackPixel) << "codes take no room";
}

bool Close(float a, float b) { return std::abs(a - b) < 1e-3f; }

// Every vertex of one glyph quad, as the GL receives it, read back through feedback mode.
struct FeedbackVertex {
    float x, y, r, g, b, a, s, t;
};

// Returns the vertices of one quad without drawing a pixel. The buffer has to be named before
// feedback mode is entered, and going back to GL_RENDER returns the number of values written. That
// count is negative if the buffer was too small, and the result is then empty.
std::vector<FeedbackVertex> FeedbackOfQuad(unsigned char code, int x, int y, int size) {
    static GLfloat buffer[1024];
    glFeedbackBuffer(1024, GL_4D_COLOR_TEXTURE, buffer);
    glRenderMode(GL_FEEDBACK);
    DrawGlyphQuad(code, x, y, size);
    const GLint count = glRenderMode(GL_RENDER);
    std::vector<FeedbackVertex> vertices;
    // A polygon is recorded as its token, a vertex count and 12 floats per vertex: x y z w, four
    // colours, then s t r q. The loop accepts several polygons, because the GL may split a quad
    // into triangles, and stops at the first other token.
    for (GLint i = 0; i < count;) {
        const GLint token = static_cast<GLint>(buffer[i++]);
        if (token != GL_POLYGON_TOKEN) break;
        const GLint n = static_cast<GLint>(buffer[i++]);
        for (GLint v = 0; v < n; ++v, i += 12) {
            const GLfloat* f = buffer + i;
            vertices.push_back(FeedbackVertex{f[0], f[1], f[4], f[5], f[6], f[7], f[8], f[9]});
        }
    }
    return vertices;
}

TEST_F(PrintTextTest, GlyphQuadCornersColourAndCellOfTheCode) {
    SetTextColorAlpha(0.25f, 0.5f, 0.75f, 0.5f);
    TextState.TextItalic = 8;
    const std::vector<FeedbackVertex> vertices = FeedbackOfQuad('A', 10, 20, 12);
    // 'A' is 65 = 4 x 16 + 1, so row 4, column 1. Rows count from the top but t runs from the
    // bottom, hence t = 1 - 5/16 = 11/16.
    const float s = 1.0f / 16, t = 11.0f / 16, d = 1.0f / 16;
    // The italic of 8 moves only the upper corners: 10 + 8 = 18 and 22 + 8 = 30. The colours are
    // left at 0 because the corner comparison does not use them.
    const FeedbackVertex corners[] = {
        {10, 20, 0, 0, 0, 0, s, t}, {22, 20, 0, 0, 0, 0, s + d, t},
        {30, 32, 0, 0, 0, 0, s + d, t + d}, {18, 32, 0, 0, 0, 0, s, t + d}};
    // A quad split into two triangles gives six vertices, so the number is not fixed. Instead
    // every vertex must be a corner, and below every corner must turn up.
    ASSERT_GE(vertices.size(), 4u);
    for (const FeedbackVertex& v : vertices) {
        EXPECT_NEAR(v.r, 0.25f, 1e-3);
        EXPECT_NEAR(v.g, 0.5f, 1e-3);
        EXPECT_NEAR(v.b, 0.75f, 1e-3);
        EXPECT_NEAR(v.a, 0.5f, 1e-3);
        const bool corner = std::any_of(std::begin(corners), std::end(corners), [&](const FeedbackVertex& c) {
            return Close(v.x, c.x) && Close(v.y, c.y) && Close(v.s, c.s) && Close(v.t, c.t);
        });
        EXPECT_TRUE(corner) << v.x << "," << v.y << " at " << v.s << "," << v.t;
    }
    for (const FeedbackVertex& c : corners) {
        const bool seen = std::any_of(vertices.begin(), vertices.end(),
                                      [&](const FeedbackVertex& v) { return Close(v.x, c.x) && Close(v.y, c.y); });
        EXPECT_TRUE(seen) << c.x << "," << c.y;
    }
}

TEST_F(PrintTextTest, TheFontLoadsAsAnAlphaTextureOfTheCodes) {
    EXPECT_EQ(GlyphColumns, 16);
    EXPECT_EQ(GlyphRows, 16);
    glBindTexture(GL_TEXTURE_2D, FontTexture);
    GLint format = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    EXPECT_EQ(format, GL_ALPHA);
    int width = 0, height = 0;
    const Bytes alpha = ReadTexture(GL_ALPHA, &width, &height);
    ASSERT_EQ(width, 256);
    ASSERT_EQ(height, 256);
    const Bytes file = CodeFontTga();
    // The file's first 18 bytes are the header; the rest must arrive in the texture unchanged and
    // in the same order.
    EXPECT_EQ(alpha, Bytes(file.begin() + 18, file.end()));
}

TEST_F(PrintTextTest, WithoutAFontPictureGlyphsArePlainBoxesInTheTextColour) {
    // Kept to show that a failed load still gives FontTexture a new name. That texture has no
    // image, and the GL draws with such an incomplete texture as if texturing were off, so the
    // glyph is a solid box.
    const unsigned previous = FontTexture;
    EXPECT_EQ(InitFont((FixtureDir() + "/missing.tga").c_str()), TGA_ERR_OPEN);
    EXPECT_NE(FontTexture, previous) << "a texture name of its own";
    SetTextColor(0, 1, 0);
    PrintText(30, 30, "A");
    EXPECT_EQ(ReadPixel(30, 30), (Pixel{0, 255, 0}));
    EXPECT_EQ(ReadPixel(41, 41), (Pixel{0, 255, 0}));
    EXPECT_EQ(ReadPixel(42, 41), BlackPixel);
}

}  // namespace
