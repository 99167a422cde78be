// A real OpenGL context for the text and loader tests, made through the platform layer (SDL's
// offscreen driver), with a 2-D projection in viewport pixels (y upwards) and a black frame.
#pragma once

#include <string>

#include "fixture_files.h"

const int ContextWidth = 640;
const int ContextHeight = 480;

void OpenTextContext();       // once per process; also resets the GL state the tests rely on
void ClearFrame();            // black, depth cleared
struct Pixel {
    int r, g, b;
};
bool operator==(const Pixel& x, const Pixel& y);
void PrintTo(const Pixel& pixel, std::ostream* out);
Pixel ReadPixel(int x, int y);  // viewport pixels, y upwards
// Level 0 of the bound 2-D texture read back in the given format, and its size.
Bytes ReadTexture(unsigned format, int* width, int* height);
int TextureParameter(unsigned name);  // glGetTexParameteriv on the bound 2-D texture
