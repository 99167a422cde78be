// Records what the text layout draws: every DrawGlyph call made by the layout (with the text settings
// in force at that moment) and every scissor box, through link-time wrappers of DrawGlyph and
// glScissor. The real routines are called too when a GL context is open.
#pragma once

#include <string>
#include <vector>

struct RecordedGlyph {
    int code;
    int x, y, size;
    float color[4];
    int bold, italic;
};

struct RecordedScissor {
    int x, y, width, height;
};

extern std::vector<RecordedGlyph> RecordedGlyphs;
extern std::vector<RecordedScissor> RecordedScissors;
extern int ForwardToGL;  // 1: the wrappers also call the real DrawGlyph and glScissor

void ClearRecording();
std::string RecordedCodes();  // the characters drawn, in order
