// Records the glyphs and scissor boxes the layout sends to TextOutput.
#include "glyph_recorder.h"

#include <GL/gl.h>

#include "text/font.h"
#include "text/print.h"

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

// The layout's output while the recorder is linked in: every glyph and box is kept, and handed on to
// the GL when a context is open.
static void RecordGlyph(unsigned char code, int x, int y, int size) {
    RecordedGlyph glyph = {code, x, y, size, {0, 0, 0, 0}, TextState.TextBold, TextState.TextItalic};
    for (int i = 0; i < 4; ++i) glyph.color[i] = TextState.TextColor[i];
    RecordedGlyphs.push_back(glyph);
    if (ForwardToGL) DrawGlyph(code, x, y, size);
}

static void RecordScissor(int x, int y, int width, int height) {
    RecordedScissors.push_back(RecordedScissor{x, y, width, height});
    if (ForwardToGL) glScissor(x, y, width, height);
}

[[maybe_unused]] static const int RecorderInstalled = (TextOutput = TextOutputRecord{RecordGlyph, RecordScissor}, 1);
