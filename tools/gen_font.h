// The game's own stroke font: every glyph is a set of centre lines on a 16 x 16 cell, drawn with round
// pens. The same outlines make data/font.tga and all text inside the pictures.
#pragma once

#include <string>
#include <vector>

#include "gen_image.h"

// One straight piece of a glyph's centre line, in design units.
struct StrokeSegment {
    float ax, ay, bx, by;
};

// Text placed in a picture's design space, with a bin grid for fast distance queries.
struct TextLayer {
    std::vector<StrokeSegment> segments;
    float halfWidth;             // half the pen width, design units
    float reach;                 // distances beyond this are reported as reach
    float binSize;               // side of one bin
    int binColumns, binRows;     // grid size
    float originX, originY;      // top-left of the grid
    std::vector<std::vector<int>> bins;  // segment indices per bin
};

enum { TEXT_MONO = 0, TEXT_PROPORTIONAL = 1 };

void BuildFontGlyphs();  // parses the outlines; call once before anything below
// Width of a text line in design units for a cell size (the font's 16 units scaled to size).
float TextWidth(const std::string& text, float size, int spacing, float weight);
// Starts a layer: pen half-width = weight x size / 16.
TextLayer MakeTextLayer(float size, float weight, float reach);
// Adds a line with its cell top-left at (x, y); returns the pen position after it.
float AddText(TextLayer& layer, const std::string& text, float x, float y, float size, int spacing, float weight);
float AddTextCentred(TextLayer& layer, const std::string& text, float centreX, float y, float size, int spacing,
                     float weight);
// Stretches the segments from index first on vertically about y0 by factor (pens stay round).
void StretchText(TextLayer& layer, size_t first, float y0, float factor);
void FinishTextLayer(TextLayer& layer);  // builds the bin grid; call after the last AddText
// Signed distance to the pen outline (negative inside the strokes), at most layer.reach.
float TextDistance(const TextLayer& layer, float x, float y);

Canvas MakeFontCanvas();  // 256 x 256, code k in cell (k mod 16, k div 16) from the top-left
