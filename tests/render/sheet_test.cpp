// Sheet cells: frames run along s first, from the low end of s and t.
#include <gtest/gtest.h>

#include "render/sheet.h"

namespace {

struct CellCase {
    int frame, columns, rows;
    float s0, t0, s1, t1;
};

const CellCase CellCases[] = {
    {0, 4, 4, 0.0f, 0.0f, 0.25f, 0.25f},     // first cell, at the low end of t
    {3, 4, 4, 0.75f, 0.0f, 1.0f, 0.25f},     // last cell of the first band
    {4, 4, 4, 0.0f, 0.25f, 0.25f, 0.5f},     // the next band starts at frame = columns
    {5, 4, 4, 0.25f, 0.25f, 0.5f, 0.5f},     // column 1, row 1
    {15, 4, 4, 0.75f, 0.75f, 1.0f, 1.0f},    // last cell
    {3, 2, 4, 0.5f, 0.25f, 1.0f, 0.5f},      // columns and rows size s and t apart
    {0, 1, 1, 0.0f, 0.0f, 1.0f, 1.0f},       // a one-cell sheet is the whole picture
};

TEST(SheetFrameCoords, PairsRunCounterClockwiseFromTheLowCorner) {
    for (const CellCase& c : CellCases) {
        SCOPED_TRACE("frame " + std::to_string(c.frame) + " of " + std::to_string(c.columns) + " x " +
                     std::to_string(c.rows));
        SheetCoords cell;
        SheetFrameCoords(c.frame, c.columns, c.rows, &cell);
        EXPECT_EQ(cell.pair[0].s, c.s0);
        EXPECT_EQ(cell.pair[0].t, c.t0);
        EXPECT_EQ(cell.pair[1].s, c.s1);
        EXPECT_EQ(cell.pair[1].t, c.t0);
        EXPECT_EQ(cell.pair[2].s, c.s1);
        EXPECT_EQ(cell.pair[2].t, c.t1);
        EXPECT_EQ(cell.pair[3].s, c.s0);
        EXPECT_EQ(cell.pair[3].t, c.t1);
    }
}

}  // namespace
