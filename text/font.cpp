// The bitmap font and the drawing of one glyph.
#include "text/font.h"

#include <GL/gl.h>

#include "platform/tga.h"

unsigned FontTexture = 0;
int GlyphColumns = 16;
int GlyphRows = 16;
float GlyphCellWidth = 1.0f / 16;
float GlyphCellHeight = 1.0f / 16;
GlyphCorner GlyphTable[GLYPH_COUNT];
TextSettings TextState = {TEXT_DEFAULT_SIZE, {1, 1, 1, 1}, 0, 0};

int InitFont(const char* path) {
    glGenTextures(1, &FontTexture);
    GlyphColumns = 16;
    GlyphRows = 16;
    BuildGlyphTable();
    return LoadTgaTexture(path, FontTexture);
}

// Cells from the top row of the picture down, left to right within a row: code 0 at the top left.
void BuildGlyphTable() {
    GlyphCellWidth = 1.0f / static_cast<float>(GlyphColumns);
    GlyphCellHeight = 1.0f / static_cast<float>(GlyphRows);
    int entry = 0;
    for (float t = 1 - GlyphCellHeight; t >= 0; t -= GlyphCellHeight) {
        for (float s = 0; s <= 1 - GlyphCellWidth; s += GlyphCellWidth) {
            if (entry < GLYPH_COUNT) GlyphTable[entry++] = GlyphCorner{s, t};
        }
    }
}

void SetTextSize(int size) { TextState.TextSize = size; }

void SetTextColor(float red, float green, float blue) { SetTextColorAlpha(red, green, blue, 1); }

void SetTextColorAlpha(float red, float green, float blue, float alpha) {
    TextState.TextColor[0] = red;
    TextState.TextColor[1] = green;
    TextState.TextColor[2] = blue;
    TextState.TextColor[3] = alpha;
}

void ResetTextState() {
    SetTextSize(TEXT_DEFAULT_SIZE);
    SetTextColor(1, 1, 1);
    TextState.TextBold = 0;
    TextState.TextItalic = 0;
}

void DrawGlyph(unsigned char code, int x, int y, int size) {
    DrawGlyphQuad(code, x, y, size);
    if (TextState.TextBold) DrawGlyphQuad(code, x + 1, y, size);
}

// One quad; the italic shift moves the top edge right by a fixed number of pixels.
void DrawGlyphQuad(unsigned char code, int x, int y, int size) {
    const float s = GlyphTable[code].s;
    const float t = GlyphTable[code].t;
    const float ds = GlyphCellWidth;
    const float dt = GlyphCellHeight;
    const int i = TextState.TextItalic;
    glColor4fv(TextState.TextColor);
    glBegin(GL_QUADS);
    glTexCoord2f(s, t);
    glVertex2i(x, y);
    glTexCoord2f(s + ds, t);
    glVertex2i(x + size, y);
    glTexCoord2f(s + ds, t + dt);
    glVertex2i(x + size + i, y + size);
    glTexCoord2f(s, t + dt);
    glVertex2i(x + i, y + size);
    glEnd();
}
