// Records what the text layout draws: every glyph it sends to TextOutput (with the text settings in
// force at that moment) and every scissor box. Linked in, it takes TextOutput over; DrawGlyph and
// glScissor are called too when a GL context is open.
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
extern int ForwardToGL;  // 1: the recorder also calls DrawGlyph and glScissor

void ClearRecording();
std::string RecordedCodes();  // the characters drawn, in order
