// The stroke font: outlines of the 95 printable codes, their layout in the font picture and in text.
#include "gen_font.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Centre lines on a 16 x 16 cell, y downwards: capitals from y 2 to 11 between x 3 and 11, lower case
// from y 5, descenders to y 14; a pen two units wide on whole-unit centre lines gives crisp stems at
// 16 pixels. Commands: M move, L line, Q quadratic curve (control, end), Z close.
static const char* const GlyphOutlines[95] = {
    "",                                                                        // space
    "M7 2 L7 8 M7 10.8 L7 11",                                                 // !
    "M5 2 L5 4.5 M9 2 L9 4.5",                                                 // "
    "M5.5 2 L4.5 11 M9.5 2 L8.5 11 M3 5 L12 5 M2 8 L11 8",                     // #
    "M11 3.5 L5.5 3.5 Q3 3.5 3 5.2 Q3 7 5.5 7 L8.5 7 Q11 7 11 8.8 Q11 10.5 8.5 10.5 L3 10.5 M7 2 L7 13",  // $
    "M11 2 L3 11 M4 2 L5 2 L5 4 L4 4 Z M9 9 L10 9 L10 11 L9 11 Z",             // %
    "M11 11 L5 5.5 Q4 4.5 4 3.5 Q4 2 6 2 Q8 2 8 3.5 Q8 5 6 6.2 L4.5 7.2 Q3 8.2 3 9.3 Q3 11 5.5 11 Q8.5 11 10.5 7",  // &
    "M7 2 L7 4.5",                                                             // '
    "M9 2 Q5.5 4.5 5.5 7.5 Q5.5 10.5 9 13",                                      // (
    "M5 2 Q8.5 4.5 8.5 7.5 Q8.5 10.5 5 13",                                      // )
    "M7 3 L7 9 M4.4 4.5 L9.6 7.5 M9.6 4.5 L4.4 7.5",                           // *
    "M7 4 L7 10 M4 7 L10 7",                                                   // +
    "M7 10.5 L7 11 L6 13",                                                     // ,
    "M4 7 L10 7",                                                              // -
    "M7 10.7 L7 11",                                                           // .
    "M11 2 L3 13",                                                         // /
    "M7 2 Q11 2 11 6 L11 7 Q11 11 7 11 Q3 11 3 7 L3 6 Q3 2 7 2",               // 0
    "M4 4.5 L7 2 L7 11 M4 11 L10 11",                                          // 1
    "M3 2 L8 2 Q11 2 11 4.5 Q11 7 8 7 L6 7 Q3 7 3 9.5 L3 11 L11 11",           // 2
    "M3 2 L8 2 Q11 2 11 4 Q11 6 8.5 6 L5 6 M8.5 6 Q11 6 11 8.5 Q11 11 8 11 L3 11",  // 3
    "M9 11 L9 2 L3 8 L11 8",                                                   // 4
    "M11 2 L3 2 L3 6 L8 6 Q11 6 11 8.5 Q11 11 8 11 L3 11",                     // 5
    "M10 2 L6 2 Q3 2 3 5 L3 8 Q3 11 6 11 L8 11 Q11 11 11 8.5 Q11 6 8 6 L3 6",  // 6
    "M3 2 L11 2 L6 11",                                                        // 7
    "M6 6 L8 6 Q11 6 11 8.5 Q11 11 8 11 L6 11 Q3 11 3 8.5 Q3 6 6 6 Q3.5 6 3.5 4 Q3.5 2 6 2 L8 2 Q10.5 2 10.5 4 Q10.5 6 8 6",  // 8
    "M4 11 L8 11 Q11 11 11 8 L11 5 Q11 2 8 2 L6 2 Q3 2 3 4.5 Q3 7 6 7 L11 7",  // 9
    "M7 5 L7 5.3 M7 10.7 L7 11",                                               // :
    "M7 5 L7 5.3 M7 10.5 L7 11 L6 13",                                         // ;
    "M10 3.5 L4 7 L10 10.5",                                                   // <
    "M4 5 L10 5 M4 9 L10 9",                                                   // =
    "M4 3.5 L10 7 L4 10.5",                                                    // >
    "M3 4 Q3 2 5.5 2 L8 2 Q11 2 11 4.5 Q11 6.5 8.5 6.8 Q7 7 7 8.5 M7 10.8 L7 11",  // ?
    "M9.5 9 L9.5 5 L6.5 5 Q5 5 5 6.5 L5 7.5 Q5 9 6.5 9 L9.5 9 Q11.5 9 11.5 7 L11.5 5 Q11.5 2 8.5 2 L5.5 2 Q2.5 2 2.5 5 L2.5 8 Q2.5 11 5.5 11 L10 11",  // @
    "M3 11 L3 6 Q3 2 7 2 Q11 2 11 6 L11 11 M3 7 L11 7",                        // A
    "M3 2 L3 11 L8.5 11 Q11 11 11 8.5 Q11 6 8.5 6 L3 6 M3 2 L8 2 Q10.5 2 10.5 4 Q10.5 6 8 6",  // B
    "M11 2 L6 2 Q3 2 3 5 L3 8 Q3 11 6 11 L11 11",                              // C
    "M3 2 L3 11 L8 11 Q11 11 11 8 L11 5 Q11 2 8 2 Z",                          // D
    "M11 2 L3 2 L3 11 L11 11 M3 6 L9 6",                                       // E
    "M11 2 L3 2 L3 11 M3 6 L9 6",                                              // F
    "M11 2 L6 2 Q3 2 3 5 L3 8 Q3 11 6 11 L11 11 L11 7 L7.5 7",                 // G
    "M3 2 L3 11 M11 2 L11 11 M3 6 L11 6",                                      // H
    "M5 2 L9 2 M7 2 L7 11 M5 11 L9 11",                                        // I
    "M11 2 L11 8 Q11 11 8 11 L6 11 Q3 11 3 8",                                 // J
    "M3 2 L3 11 M11 2 L3 7.5 M6.5 5.5 L11 11",                                 // K
    "M3 2 L3 11 L11 11",                                                       // L
    "M2 11 L2 2 L7 8 L12 2 L12 11",                                            // M
    "M3 11 L3 2 L11 11 L11 2",                                                 // N
    "M6 2 L8 2 Q11 2 11 5 L11 8 Q11 11 8 11 L6 11 Q3 11 3 8 L3 5 Q3 2 6 2",    // O
    "M3 11 L3 2 L8 2 Q11 2 11 4.5 Q11 7 8 7 L3 7",                             // P
    "M6 2 L8 2 Q11 2 11 5 L11 8 Q11 11 8 11 L6 11 Q3 11 3 8 L3 5 Q3 2 6 2 M8.5 8.5 L11.5 12.5",  // Q
    "M3 11 L3 2 L8 2 Q11 2 11 4.5 Q11 7 8 7 L3 7 M7 7 L11 11",                 // R
    "M11 2 L5.5 2 Q3 2 3 4 Q3 6 5.5 6 L8.5 6 Q11 6 11 8.5 Q11 11 8.5 11 L3 11",  // S
    "M2.5 2 L11.5 2 M7 2 L7 11",                                               // T
    "M3 2 L3 8 Q3 11 6 11 L8 11 Q11 11 11 8 L11 2",                            // U
    "M3 2 L7 11 L11 2",                                                        // V
    "M2 2 L4.5 11 L7 5 L9.5 11 L12 2",                                         // W
    "M3 2 L11 11 M11 2 L3 11",                                                 // X
    "M3 2 L7 6.5 L11 2 M7 6.5 L7 11",                                          // Y
    "M3 2 L11 2 L3 11 L11 11",                                                 // Z
    "M9 2 L6 2 L6 13 L9 13",                                           // [
    "M3 2 L11 13",                                                         // backslash
    "M5 2 L8 2 L8 13 L5 13",                                           // ]
    "M4 5 L7 2 L10 5",                                                         // ^
    "M2 14 L12 14",                                                            // _
    "M6 2 L8 4",                                                               // `
    "M3.5 5 L8 5 Q10 5 10 7 L10 11 M10 8 L5.5 8 Q3 8 3 9.5 Q3 11 5.5 11 L10 11",  // a
    "M3 2 L3 11 L8 11 Q10 11 10 9 L10 7 Q10 5 8 5 L3 5",                       // b
    "M10 5 L5 5 Q3 5 3 7 L3 9 Q3 11 5 11 L10 11",                              // c
    "M10 2 L10 11 L5 11 Q3 11 3 9 L3 7 Q3 5 5 5 L10 5",                        // d
    "M3 8 L10 8 L10 7 Q10 5 8 5 L5 5 Q3 5 3 7 L3 9 Q3 11 5 11 L9.5 11",        // e
    "M10 2 L8 2 Q6 2 6 4 L6 11 M3.5 5 L9.5 5",                                 // f
    "M10 5 L10 12 Q10 14 8 14 L3.5 14 M10 11 L5 11 Q3 11 3 9 L3 7 Q3 5 5 5 L10 5",  // g
    "M3 2 L3 11 M3 5 L8 5 Q10 5 10 7 L10 11",                                  // h
    "M4.5 5 L7 5 L7 11 M4.5 11 L9.5 11 M7 2 L7 2.5",                           // i
    "M5 5 L8 5 L8 12 Q8 14 6 14 L3.5 14 M8 2 L8 2.5",                          // j
    "M3 2 L3 11 M9.5 5 L3 8.5 M5.5 7.2 L10 11",                                // k
    "M4 2 L6 2 L6 9 Q6 11 8 11 L9.5 11",                                       // l
    "M2 11 L2 5 L10 5 Q12 5 12 7 L12 11 M7 5 L7 11",                           // m
    "M3 11 L3 5 L8 5 Q10 5 10 7 L10 11",                                       // n
    "M5 5 L8 5 Q10 5 10 7 L10 9 Q10 11 8 11 L5 11 Q3 11 3 9 L3 7 Q3 5 5 5",    // o
    "M3 14 L3 5 L8 5 Q10 5 10 7 L10 9 Q10 11 8 11 L3 11",                      // p
    "M10 14 L10 5 L5 5 Q3 5 3 7 L3 9 Q3 11 5 11 L10 11",                       // q
    "M3 11 L3 5 M3 7.5 Q3.5 5 6 5 L9.5 5",                                     // r
    "M10 5 L5 5 Q3 5 3 6.5 Q3 8 5 8 L8 8 Q10 8 10 9.5 Q10 11 8 11 L3 11",      // s
    "M6 2 L6 9 Q6 11 8 11 L9.5 11 M3.5 5 L9.5 5",                              // t
    "M3 5 L3 9 Q3 11 5 11 L10 11 L10 5",                                       // u
    "M3 5 L6.5 11 L10 5",                                                      // v
    "M2 5 L4.5 11 L7 6.5 L9.5 11 L12 5",                                       // w
    "M3 5 L10 11 M10 5 L3 11",                                                 // x
    "M3 5 L3 9 Q3 11 5 11 L10 11 M10 5 L10 12 Q10 14 8 14 L3.5 14",            // y
    "M3 5 L10 5 L3 11 L10 11",                                                 // z
    "M9.5 2 Q7 2 7 4 L7 6 Q7 7.5 5 7.5 Q7 7.5 7 9 L7 11 Q7 13 9.5 13",  // {
    "M7 2 L7 14",                                                              // |
    "M4.5 2 Q7 2 7 4 L7 6 Q7 7.5 9 7.5 Q7 7.5 7 9 L7 11 Q7 13 4.5 13",  // }
    "M3 8 Q4.5 6 7 7 Q9.5 8 11 6",                                             // ~
};

// Only entries 32 to 126 are filled, by BuildFontGlyphs. The other codes keep an empty list, so
// they draw nothing, yet the table has an entry for each value of an unsigned char and lookups
// need no range check.
static std::vector<StrokeSegment> Glyphs[256];  // centre lines per code, cell units
// Extents leave out the pen: the visible ink reaches one pen half-width further on each side.
// Codes outside 32 to 126 keep 0 for both.
static float GlyphLeft[256], GlyphRight[256];   // ink extent of the centre lines, cell units

// The outlines are drawn narrow; glyphs are widened by a quarter about the cell's middle (x 7), whole
// units staying whole (halves rounded towards the middle) so that stems stay crisp. Glyphs that would
// then reach the cell's border are left as drawn.
static float WidenX(float x)
{
    // For example x 3 becomes 2 and x 11 becomes 12, while x 4 becomes 3.25 and is then rounded to
    // 3.
    float wide = 7 + (x - 7) * 1.25f;
    // A fractional x was not on a whole-unit stem line to begin with, so it is scaled without
    // rounding: 5.5 becomes 5.125.
    if (x != std::floor(x)) return wide;
    float rounded = std::round(wide);
    // std::round takes halves away from zero, which would push only the right side outwards. x 5
    // gives 4.5 and x 9 gives 9.5; taking the ceiling left of the middle and the floor right of it
    // yields 5 and 9, both two units from x 7.
    if (std::fabs(wide - std::floor(wide) - 0.5f) < 1e-4f) rounded = wide > 7 ? std::floor(wide) : std::ceil(wide);
    return rounded;
}

// Turns one outline string into straight segments in Glyphs[code], replacing what was there, so
// the same code can be parsed again with another widen setting. Widening touches x coordinates
// only, curve control points included.
static void ParseOutline(int code, const char* text, bool widen)
{
    Glyphs[code].clear();
    std::vector<StrokeSegment>& out = Glyphs[code];
    float penX = 0, penY = 0, startX = 0, startY = 0;
    const char* p = text;
    // Reads the next number and moves p past it; strtof skips the blanks in front. If no number
    // follows, it returns 0 and leaves p in place, so the next character is then taken as a
    // command.
    auto number = [&p]() {
        char* end = nullptr;
        float v = std::strtof(p, &end);
        p = end;
        return v;
    };
    // Use this for x and plain number() for y. Each call consumes text, so x must be read before
    // y; the separate initialisers below guarantee that order, which arguments of a single
    // function call would not.
    auto numberX = [&number, widen]() { return widen ? WidenX(number()) : number(); };
    while (*p) {
        char command = *p++;
        if (command == ' ') continue;
        if (command == 'M') {
            // A move emits no segment. It also records the start of the subpath, which is where a
            // later Z returns to.
            penX = startX = numberX();
            penY = startY = number();
        } else if (command == 'L') {
            float x = numberX(), y = number();
            out.push_back(StrokeSegment{penX, penY, x, y});
            penX = x;
            penY = y;
        } else if (command == 'Q') {
            float cx = numberX(), cy = number();
            float x = numberX(), y = number();
            const int pieces = 8;
            float lastX = penX, lastY = penY;
            // Flattens the curve into eight chords. penX and penY must stay at the curve's start
            // for the whole loop because the formula uses them at each step; lastX and lastY carry
            // the end of the previous chord. At i = 8, t is exactly 1, so the last chord ends on
            // the given end point and the next stroke joins without a gap.
            for (int i = 1; i <= pieces; i++) {
                float t = static_cast<float>(i) / pieces, u = 1 - t;
                float qx = u * u * penX + 2 * u * t * cx + t * t * x;
                float qy = u * u * penY + 2 * u * t * cy + t * t * y;
                out.push_back(StrokeSegment{lastX, lastY, qx, qy});
                lastX = qx;
                lastY = qy;
            }
            penX = x;
            penY = y;
        } else if (command == 'Z') {
            // Closes the subpath with a straight line. In the outline of D this draws the top bar
            // from x 8 back to the stem at x 3, before widening.
            out.push_back(StrokeSegment{penX, penY, startX, startY});
            penX = startX;
            penY = startY;
        } else {
            // Digits land here too, so a surplus number in an outline stops the tool just as a
            // mistyped letter does.
            std::fprintf(stderr, "font outline %d: unknown command %c\n", code, command);
            std::exit(1);
        }
    }
}

// Fills Glyphs, GlyphLeft and GlyphRight, and must run before any text is measured or added: until
// then each glyph is empty and has zero extent. Each code is parsed as drawn, tested for room, and
// parsed a second time if the widened shape fits.
void BuildFontGlyphs()
{
    for (int code = 32; code < 127; code++) {
        ParseOutline(code, GlyphOutlines[code - 32], false);
        bool fits = true;
        for (const StrokeSegment& s : Glyphs[code]) {
            // The limits apply to centre lines, and a pen of weight 1 adds one more unit on each
            // side. H spans 3 to 11, which widens to 2 to 12 and fits; M spans 2 to 12, which
            // would become 1 to 13, so it keeps its drawn width.
            if (WidenX(std::min(s.ax, s.bx)) < 1.5f || WidenX(std::max(s.ax, s.bx)) > 12.5f) fits = false;
        }
        if (fits) ParseOutline(code, GlyphOutlines[code - 32], true);
        // Starting from the opposite edges of the cell lets the first segment set both values. The
        // extents are taken after the possible second parse, so they describe the shape that is
        // really drawn.
        float left = 16, right = 0;
        for (const StrokeSegment& s : Glyphs[code]) {
            left = std::min(left, std::min(s.ax, s.bx));
            right = std::max(right, std::max(s.ax, s.bx));
        }
        // The space has no segments and would otherwise keep left 16 and right 0, a negative ink
        // width.
        if (Glyphs[code].empty()) left = right = 7;
        GlyphLeft[code] = left;
        GlyphRight[code] = right;
    }
}

// Advance of one glyph in cell units: the fixed cell, or the ink plus a gap that keeps pace with
// the pen width.
static float GlyphAdvance(unsigned char code, int spacing, float weight)
{
    // Monospaced text ignores ink and weight. In proportional text the pen sticks out by weight on
    // both sides, hence twice the weight, and 2.6 units of gap follow. A widened H at weight 1
    // advances 10 + 2 + 2.6 = 14.6 units.
    if (spacing == TEXT_MONO) return 16;
    if (code == ' ') return 6;
    return GlyphRight[code] - GlyphLeft[code] + 2 * weight + 2.6f;
}

// Width in the units of size, where size is the height of the 16-unit cell. It has to follow the
// same advances as AddText, or centred text drifts off its middle.
float TextWidth(const std::string& text, float size, int spacing, float weight)
{
    float width = 0;
    for (char c : text) width += GlyphAdvance(static_cast<unsigned char>(c), spacing, weight);
    // The gap after the last glyph is not part of the text, so a single H at weight 1 and size 16
    // measures 12, its ink alone. Monospaced text keeps its full last cell, and an empty text
    // stays at 0 instead of going negative.
    if (spacing == TEXT_PROPORTIONAL && !text.empty()) width -= 2.6f;
    return width * size / 16;
}

// Starts an empty layer. The usual order is MakeTextLayer, then AddText and StretchText as needed,
// then FinishTextLayer, and only then TextDistance. Weight is half the pen width in cell units, so
// weight 1 at size 32 gives a half-width of 2. Reach is the largest distance TextDistance will
// report.
TextLayer MakeTextLayer(float size, float weight, float reach)
{
    TextLayer layer{};
    layer.halfWidth = weight * size / 16;
    layer.reach = reach;
    return layer;
}

// Appends the centre lines of text with the top of the cell at y. The weight given here affects
// spacing only; the stroke thickness comes from the layer, so both should be given the same weight
// and size. Returns the pen after the last advance, including its trailing gap, so another piece
// can continue from there.
float AddText(TextLayer& layer, const std::string& text, float x, float y, float size, int spacing, float weight)
{
    float k = size / 16;
    float pen = x;
    for (char c : text) {
        // Plain char may be signed, and a code above 127 would then index the tables with a
        // negative number.
        unsigned char code = static_cast<unsigned char>(c);
        // Proportional text moves each glyph so that the left edge of its ink, not of its cell,
        // falls on the pen. Monospaced glyphs stay where they were drawn within the cell.
        float shift = spacing == TEXT_PROPORTIONAL ? -(GlyphLeft[code] - weight) : 0;
        for (const StrokeSegment& s : Glyphs[code]) {
            layer.segments.push_back(StrokeSegment{pen + (s.ax + shift) * k, y + s.ay * k, pen + (s.bx + shift) * k,
                                                   y + s.by * k});
        }
        pen += GlyphAdvance(code, spacing, weight) * k;
    }
    return pen;
}

float AddTextCentred(TextLayer& layer, const std::string& text, float centreX, float y, float size, int spacing,
                     float weight)
{
    // Since TextWidth leaves out the trailing gap, proportional ink is centred itself: an H of
    // width 12 around 100 starts at 94 and ends at 106. The result is AddText's pen, not the
    // width.
    return AddText(layer, text, centreX - TextWidth(text, size, spacing, weight) / 2, y, size, spacing, weight);
}

// Scales the segments from index first onwards vertically about y0, which stays fixed; with y0 100
// and factor 1.5, y 110 moves to 115. Take the segment count before AddText to stretch just the
// text added after it. Pen thickness does not change. Call it before FinishTextLayer, whose bins
// depend on the final coordinates.
void StretchText(TextLayer& layer, size_t first, float y0, float factor)
{
    for (size_t i = first; i < layer.segments.size(); i++) {
        layer.segments[i].ay = y0 + (layer.segments[i].ay - y0) * factor;
        layer.segments[i].by = y0 + (layer.segments[i].by - y0) * factor;
    }
}

// Sorts the segments into a grid of square bins so that TextDistance need look at only one bin.
// Segments added or moved afterwards are not reflected in the bins until this runs again, which
// rebuilds them from scratch.
void FinishTextLayer(TextLayer& layer)
{
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (const StrokeSegment& s : layer.segments) {
        minX = std::min(minX, std::min(s.ax, s.bx));
        minY = std::min(minY, std::min(s.ay, s.by));
        maxX = std::max(maxX, std::max(s.ax, s.bx));
        maxY = std::max(maxY, std::max(s.ay, s.by));
    }
    // A segment matters to points up to reach beyond its stroke edge, which is reach plus the
    // half-width from its centre line. With half-width 1 and reach 2, grow is 3 and a bin measures
    // 6.
    float grow = layer.reach + layer.halfWidth;
    // Without segments the bounds are still at their huge starting values, and converting the
    // resulting sizes to int would be undefined. Zero bounds give a small grid of empty bins
    // instead.
    if (layer.segments.empty()) minX = minY = maxX = maxY = 0;
    layer.originX = minX - grow;
    layer.originY = minY - grow;
    layer.binSize = std::max(1.0f, grow * 2);
    // The added one keeps a point on the far edge inside the grid when the extent is an exact
    // multiple of the bin size.
    layer.binColumns = static_cast<int>((maxX - minX + 2 * grow) / layer.binSize) + 1;
    layer.binRows = static_cast<int>((maxY - minY + 2 * grow) / layer.binSize) + 1;
    layer.bins.assign(static_cast<size_t>(layer.binColumns) * layer.binRows, std::vector<int>());
    for (size_t i = 0; i < layer.segments.size(); i++) {
        const StrokeSegment& s = layer.segments[i];
        // Each segment is entered in all bins touched by its bounding box grown on every side. A
        // point within reach of a stroke therefore finds that stroke in its own bin, with no need
        // to search neighbours. The loops clamp the range in case rounding puts an index just
        // outside the grid.
        int c0 = static_cast<int>((std::min(s.ax, s.bx) - grow - layer.originX) / layer.binSize);
        int c1 = static_cast<int>((std::max(s.ax, s.bx) + grow - layer.originX) / layer.binSize);
        int r0 = static_cast<int>((std::min(s.ay, s.by) - grow - layer.originY) / layer.binSize);
        int r1 = static_cast<int>((std::max(s.ay, s.by) + grow - layer.originY) / layer.binSize);
        for (int r = std::max(0, r0); r <= std::min(layer.binRows - 1, r1); r++) {
            for (int c = std::max(0, c0); c <= std::min(layer.binColumns - 1, c1); c++) {
                layer.bins[static_cast<size_t>(r) * layer.binColumns + c].push_back(static_cast<int>(i));
            }
        }
    }
}

// Distance from a point to the nearest stroke edge, zero or negative on the ink and capped at
// reach. The layer must have been through FinishTextLayer.
float TextDistance(const TextLayer& layer, float x, float y)
{
    // floor matters left of and above the grid: a plain cast would turn -0.5 into 0 and take an
    // outside point for one in the first bin.
    int c = static_cast<int>(std::floor((x - layer.originX) / layer.binSize));
    int r = static_cast<int>(std::floor((y - layer.originY) / layer.binSize));
    if (c < 0 || r < 0 || c >= layer.binColumns || r >= layer.binRows) return layer.reach;
    float d = 1e30f;
    for (int i : layer.bins[static_cast<size_t>(r) * layer.binColumns + c]) {
        const StrokeSegment& s = layer.segments[i];
        d = std::min(d, SdSegment(x, y, s.ax, s.ay, s.bx, s.by));
    }
    // The cap also covers an empty bin, where d is still 1e30, and gives the same answer as a
    // point outside the grid. Strokes missing from the bin are at least reach away, so leaving
    // them out cannot change the result.
    return std::min(d - layer.halfWidth, layer.reach);
}

// Each glyph is drawn in its own 16 x 16 cell at one pixel per unit, white on black, 8 x 8 samples per
// pixel; the outlines keep a one-pixel empty border so that filtering never picks up a neighbour.
Canvas MakeFontCanvas()
{
    // Needs BuildFontGlyphs to have run, otherwise no cell receives any ink. The canvas is 16
    // cells of 16 pixels each way.
    Canvas canvas = MakeCanvas(256, 256);
    for (int code = 32; code < 127; code++) {
        TextLayer layer = MakeTextLayer(16, 1, 2);
        // Size 16 makes one cell unit one pixel. Monospacing keeps the outline at its drawn place
        // in the cell; proportional spacing would push its ink against the left edge and use up
        // the empty border there.
        AddText(layer, std::string(1, static_cast<char>(code)), 0, 0, 16, TEXT_MONO, 1);
        FinishTextLayer(layer);
        // The low four bits of the code choose the column and the rest the row, matching the order
        // in which BuildGlyphTable numbers the cells. A is code 65, so it goes to column 1, row 4,
        // at pixel 16, 64.
        float cellX = static_cast<float>((code % 16) * 16);
        float cellY = static_cast<float>((code / 16) * 16);
        ShadeRect(canvas, cellX, cellY, cellX + 16, cellY + 16, 16, 16, 8, [&layer](float x, float y) {
            // Only the sign of the distance is used: a sample is either fully on the stroke or
            // fully off it.
            float v = TextDistance(layer, x, y) <= 0 ? 1.0f : 0.0f;
            return Rgb{v, v, v};
        });
    }
    return canvas;
}
