// Renderer tests on a real OpenGL context (the real platform layer on SDL's offscreen driver): small
// textures made here, and the frame as drawn, read back after it was presented.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

// A colour as 8-bit channels; pixels compare by what a player sees: red, green and blue.
struct Rgba {
    int r, g, b, a;
};
bool operator==(const Rgba& x, const Rgba& y);
std::ostream& operator<<(std::ostream& out, const Rgba& colour);

const Rgba Black = {0, 0, 0, 255};
const Rgba Clear = {0, 0, 0, 0};

// Quadrant colours of QuadrantTexture: A at low s and t, B at high s, C at high t, D at both high.
const Rgba QuadA = {255, 0, 0, 255};
const Rgba QuadB = {0, 255, 0, 255};
const Rgba QuadC = {0, 0, 255, 255};
const Rgba QuadD = {255, 255, 255, 255};

// Opens the window and context once per process and puts the GL state of the start-up in place;
// every TextureSet slot gets a transparent texel, the background an opaque black one, the font the
// code texture.
void OpenTestContext(int width, int height);
void UseView(int width, int height);  // ViewWidth, ViewHeight and the viewport

void SolidTexture(unsigned name, Rgba colour);
void QuadrantTexture(unsigned name);  // 2 x 2 texels A B / C D, t = 0 first
// An 8 x 8 picture of a 4 x 4 sheet: each texel tells its cell (red = 16 x cell), its column
// within the cell (green 255 at high s) and its row (blue 255 at high t).
void SheetTexture(unsigned name);
Rgba SheetTexel(int cell, int highS, int highT);
// The font picture: every glyph cell is one opaque texel of grey level = its character code, so
// each glyph is a box whose colour names the character.
void FontCodeTexture();

// Draws a frame with RenderScene and keeps the picture it presented.
void RenderFrame();
// The last frame, as presented.
Rgba Pixel(int x, int y);      // view pixel, y downwards from the top
Rgba TextPixel(int x, int y);  // text coordinates, y upwards from the bottom
// The characters of a text line: the channel of the glyph centres, size pixels apart.
std::string ReadText(int x, int y, int size, int count, int channel);

// Pixels within tolerance per channel.
::testing::AssertionResult Near(const Rgba& actual, const Rgba& expected, int tolerance);
