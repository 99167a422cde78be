// The bitmap font: one picture of 16 x 16 glyph cells, one per 8-bit character code, the current text
// settings, and the drawing of one glyph as one textured quad (twice, one pixel apart, when bold).
#pragma once

enum {
    GLYPH_COUNT = 256,        // one cell per character code
    TEXT_DEFAULT_SIZE = 12,   // glyph size of every print that sets none, pixels
    TEXT_ITALIC_SHIFT = 8,    // top-edge shift of italic glyphs, pixels
};

// The lower-left texture corner of one glyph cell.
struct GlyphCorner {
    float s, t;
};

// The settings of the current print; back to the defaults after every print.
struct TextSettings {
    int TextSize;         // width and height of every glyph quad, the pen advance and the line height, pixels
    float TextColor[4];   // red, green, blue, alpha of every glyph vertex; modulates the font picture
    int TextBold;         // 1: each glyph drawn a second time one pixel to the right
    int TextItalic;       // shift of each glyph's top edge to the right, pixels (the markup sets 8 or 0)
};

extern unsigned FontTexture;                 // GL texture name of the font picture
extern int GlyphColumns;                     // cells across the font picture: 16
extern int GlyphRows;                        // cells down the font picture: 16
extern float GlyphCellWidth;                 // width of one cell in texture coordinates: 1/16
extern float GlyphCellHeight;                // height of one cell in texture coordinates: 1/16
extern GlyphCorner GlyphTable[GLYPH_COUNT];  // cell corner of each character code
extern TextSettings TextState;               // size, colour, bold and italic of the current print

int InitFont(const char* path);  // texture name, glyph table, picture; the TGA loader's result
void BuildGlyphTable();          // cell sizes and GlyphTable from GlyphColumns and GlyphRows
void SetTextSize(int size);
void SetTextColor(float red, float green, float blue);                    // opaque
void SetTextColorAlpha(float red, float green, float blue, float alpha);
void ResetTextState();           // size 12, opaque white, upright, single stroke
void DrawGlyph(unsigned char code, int x, int y, int size);      // (x, y): lower-left corner, y upwards
void DrawGlyphQuad(unsigned char code, int x, int y, int size);  // the single quad
