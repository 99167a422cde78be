// Sprite sheets: one texture holding a grid of equally sized animation frames.
#pragma once

// One texture coordinate pair.
struct SheetPair {
    float s, t;
};

// The corners of one sheet cell: pair 0 (s0, t0), 1 (s1, t0), 2 (s1, t1), 3 (s0, t1); t0 < t1.
struct SheetCoords {
    SheetPair pair[4];
};

// Fills coords with the cell of frame; frames run along s first, frame 0 at the low end of s and t.
void SheetFrameCoords(int frame, int columns, int rows, SheetCoords* coords);
