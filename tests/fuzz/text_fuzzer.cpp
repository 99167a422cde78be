// Fuzzes the text layout and its markup. Input: byte 0 the glyph size (0 to 63) and, in bit 6, the
// route: the rest of the input as a "%s" argument of PrintText, or straight to LayoutText (cut to
// the 1023 characters PrintText hands on) with a viewport from bytes 1 to 4; byte 5 switches GL state
// on and off before the print, so that its save and restore see every combination. The rest is the
// text, up to its first zero byte.
//
// Properties: the layout ends (the fuzzer's timeout catches a loop); after a print the text settings
// are the defaults again and the GL state is as before, matrix stacks included, with no GL error.
#include <GL/gl.h>

#include <string>

#include "fuzz_support.h"
#include "text/font.h"
#include "text/print.h"

static const size_t ParameterBytes = 6;

struct GLStateSnapshot {
    GLboolean enabled[5];  // texturing, depth test, lighting, scissor test, blending
    GLint polygonModes[2];
    GLint matrixMode;
    GLint blendSource, blendDestination;
    GLint projectionDepth, modelViewDepth;
};

static const GLenum Capabilities[5] = {GL_TEXTURE_2D, GL_DEPTH_TEST, GL_LIGHTING, GL_SCISSOR_TEST, GL_BLEND};

static GLStateSnapshot TakeSnapshot() {
    GLStateSnapshot s = {};
    for (int i = 0; i < 5; i++) s.enabled[i] = glIsEnabled(Capabilities[i]);
    glGetIntegerv(GL_POLYGON_MODE, s.polygonModes);
    glGetIntegerv(GL_MATRIX_MODE, &s.matrixMode);
    glGetIntegerv(GL_BLEND_SRC, &s.blendSource);
    glGetIntegerv(GL_BLEND_DST, &s.blendDestination);
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &s.projectionDepth);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &s.modelViewDepth);
    return s;
}

static bool SameState(const GLStateSnapshot& a, const GLStateSnapshot& b) {
    for (int i = 0; i < 5; i++) {
        if (a.enabled[i] != b.enabled[i]) return false;
    }
    return a.polygonModes[0] == b.polygonModes[0] && a.polygonModes[1] == b.polygonModes[1] &&
           a.matrixMode == b.matrixMode && a.blendSource == b.blendSource &&
           a.blendDestination == b.blendDestination && a.projectionDepth == b.projectionDepth &&
           a.modelViewDepth == b.modelViewDepth;
}

// Bits 0 to 4 switch the capabilities, bit 5 the matrix mode, bit 6 line polygons, bit 7 the blend
// factors.
static void SetGLState(uint8_t bits) {
    for (int i = 0; i < 5; i++) {
        if (bits & 1 << i) glEnable(Capabilities[i]);
        else glDisable(Capabilities[i]);
    }
    glMatrixMode(bits & 32 ? GL_PROJECTION : GL_MODELVIEW);
    glPolygonMode(GL_FRONT_AND_BACK, bits & 64 ? GL_LINE : GL_FILL);
    if (bits & 128) glBlendFunc(GL_ONE, GL_ZERO);
    else glBlendFunc(GL_SRC_COLOR, GL_DST_ALPHA);
}

static void CheckDefaults() {
    const TextSettings& s = TextState;
    Require(s.TextSize == TEXT_DEFAULT_SIZE && s.TextBold == 0 && s.TextItalic == 0, "text settings reset");
    Require(s.TextColor[0] == 1 && s.TextColor[1] == 1 && s.TextColor[2] == 1 && s.TextColor[3] == 1,
            "text colour reset");
}

// Every glyph quad still goes to the GL, but is culled before it is filled: the layout is what is
// tested, and filling a thousand quads per input would only slow the fuzzer down.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    OpenFuzzContext();
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT_AND_BACK);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < ParameterBytes) return 0;
    const int glyphSize = data[0] & 63;
    const bool throughPrint = data[0] & 64;
    const int x = static_cast<int8_t>(data[1]) * 4;
    const int y = data[2] * 2;
    std::string text(reinterpret_cast<const char*>(data + ParameterBytes), size - ParameterBytes);
    text = text.c_str();  // up to the first zero byte

    SetGLState(data[5]);
    while (glGetError() != GL_NO_ERROR) {
    }
    const GLStateSnapshot before = TakeSnapshot();
    SetTextSize(glyphSize);
    if (throughPrint) {
        PrintText(x, y, "%s", text.c_str());
    } else {
        if (text.size() > TEXT_BUFFER_SIZE - 1) text.resize(TEXT_BUFFER_SIZE - 1);
        const int viewport[4] = {static_cast<int8_t>(data[3]), 0, data[4] * 4, 480};
        LayoutText(text.c_str(), x, y, viewport);
        ResetTextState();
    }
    CheckDefaults();
    Require(SameState(before, TakeSnapshot()), "GL state restored");
    Require(glGetError() == GL_NO_ERROR, "no GL error");
    return 0;
}
