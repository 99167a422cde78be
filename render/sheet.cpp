// Sprite sheets: a frame number to the texture coordinates of its cell.
#include "render/sheet.h"

#include <cmath>

// Splits the frame number into column and row and scales both by the cell size, so neither count
// may be zero; frame 5 of a 4 by 4 sheet is column 1, row 1, both s and t 0.25 to 0.5.
void SheetFrameCoords(int frame, int columns, int rows, SheetCoords* coords) {
    const float su = 1.0f / static_cast<float>(columns);
    const float sv = 1.0f / static_cast<float>(rows);
    const int column = static_cast<int>(std::fmod(static_cast<double>(frame), static_cast<double>(columns)));
    const int row = frame / columns;
    const float s0 = static_cast<float>(column) * su;
    const float t0 = static_cast<float>(row) * sv;
    const float s1 = s0 + su;
    const float t1 = t0 + sv;
    coords->pair[0] = {s0, t0};
    coords->pair[1] = {s1, t0};
    coords->pair[2] = {s1, t1};
    coords->pair[3] = {s0, t1};
}
