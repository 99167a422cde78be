// Link-time wrappers (-Wl,--wrap) of the glyph drawing and the scissor box called by the layout.
#include "glyph_recorder.h"

#include <GL/gl.h>

#include "text/font.h"

std::vector<RecordedGlyph> RecordedGlyphs;
std::vector<RecordedScissor> RecordedScissors;
int ForwardToGL = 0;

void ClearRecording() {
    RecordedGlyphs.clear();
    RecordedScissors.clear();
}

std::string RecordedCodes() {
    std::string codes;
    for (const RecordedGlyph& glyph : RecordedGlyphs) codes += static_cast<char>(glyph.code);
    return codes;
}

// DrawGlyph(unsigned char, int, int, int)
extern "C" void __real__Z9DrawGlyphhiii(unsigned char code, int x, int y, int size);
extern "C" void __wrap__Z9DrawGlyphhiii(unsigned char code, int x, int y, int size) {
    RecordedGlyph glyph = {code, x, y, size, {0, 0, 0, 0}, TextState.TextBold, TextState.TextItalic};
    for (int i = 0; i < 4; ++i) glyph.color[i] = TextState.TextColor[i];
    RecordedGlyphs.push_back(glyph);
    if (ForwardToGL) __real__Z9DrawGlyphhiii(code, x, y, size);
}

extern "C" void __real_glScissor(GLint x, GLint y, GLsizei width, GLsizei height);
extern "C" void __wrap_glScissor(GLint x, GLint y, GLsizei width, GLsizei height) {
    RecordedScissors.push_back(RecordedScissor{x, y, width, height});
    if (ForwardToGL) __real_glScissor(x, y, width, height);
}
