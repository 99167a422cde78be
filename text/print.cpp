// Formatted text with inline codes, and the GL state around text drawing.
#include "text/print.h"

#include <GL/gl.h>

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "text/font.h"

// The GL state that text drawing changes, saved by TEXT_GL_SAVE (one record: saves do not nest).
struct SavedTextGLState {
    GLint polygonModes[2];   // front and back polygon modes
    GLboolean texturing;     // GL_TEXTURE_2D was enabled
    GLboolean depthTest;     // GL_DEPTH_TEST was enabled
    GLboolean lighting;      // GL_LIGHTING was enabled
    GLboolean scissorTest;   // GL_SCISSOR_TEST was enabled
    GLint matrixMode;        // the current matrix mode
    GLboolean blending;      // GL_BLEND was enabled
    GLint blendSource;       // blend source factor
    GLint blendDestination;  // blend destination factor
};

static void SetScissorBox(int x, int y, int width, int height) { glScissor(x, y, width, height); }

TextOutputRecord TextOutput = {DrawGlyph, SetScissorBox};

static char TextBuffer[TEXT_BUFFER_SIZE];  // the formatted text of the current print
static SavedTextGLState SavedGLState;      // the GL state before the current print

// The formatting ends the text with its zero; what lies past it in the buffer is never read.
void PrintText(int x, int y, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(TextBuffer, TEXT_BUFFER_SIZE, format, arguments);
    va_end(arguments);
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    TextGLState(TEXT_GL_SAVE);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, viewport[2], 0, viewport[3], -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glBindTexture(GL_TEXTURE_2D, FontTexture);
    LayoutText(TextBuffer, x, y, viewport);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    TextGLState(TEXT_GL_RESTORE);
    ResetTextState();
}

// Tabs advance five glyphs, newlines go back to x one line down; once the pen is right of the
// viewport the rest of the text is dropped.
void LayoutText(const char* text, int x, int y, const int viewport[4]) {
    const int size = TextState.TextSize;
    const int right = viewport[0] + viewport[2];
    const int breaks = CountChar(text, '\n');
    const int tabs = CountChar(text, '\t');
    const int tabFactor = tabs > 0 ? 4 * tabs : 1;
    SetTextScissor(x, y, tabFactor, breaks, size, static_cast<int>(std::strlen(text)));
    int penX = x;
    int penY = y;
    for (const char* here = text; *here != 0 && penX <= right; ++here) {
        if (*here == '\t') {
            penX += 5 * size;
        } else if (*here == '\n') {
            penY -= size;
            penX = x;
        } else if (*here == '\\') {
            here += ParseEscape(here, &penX, &penY);
            penX += size;
        } else {
            TextOutput.glyph(static_cast<unsigned char>(*here), penX, penY, size);
            penX += size;
        }
    }
}

// A code leaves the pen where it was: it moves the pen back by one glyph, and the layout's usual
// advance after it returns it. A malformed code, or no code at all, draws its backslash as a glyph
// and steps over nothing, so the characters after it are laid out as plain text.
int ParseEscape(const char* text, int* penX, int* penY) {
    const int size = TextState.TextSize;
    const char letter = text[1];
    if (letter == 0) return 0;
    int step = -1;
    if (letter == 'c' || letter == 'a') step = ParseColorCode(text + 1);
    if (letter == 'b') step = ParseBoldCode(text + 1);
    if (letter == 'i') step = ParseItalicCode(text + 1);
    if (step < 0) {
        TextOutput.glyph('\\', *penX, *penY, size);
        return 0;
    }
    *penX -= size;
    return step;
}

// The numbers of a code as "(%d %d ...)" reads them: "(" right after the letter, then signed
// decimals, each after optional blanks; but each clamped to the int range, where "%d" leaves a number
// too long for an int undefined. Returns how many were read.
static int ReadCodeNumbers(const char* text, int* numbers, int count) {
    if (*text != '(') return 0;
    const char* here = text + 1;
    for (int i = 0; i < count; i++) {
        char* end = nullptr;
        const long value = std::strtol(here, &end, 10);
        if (end == here) return i;
        numbers[i] = value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
        here = end;
    }
    return count;
}

// Everything up to the first ")" belongs to the code. A code whose numbers cannot all be read, or
// that has no ")" before the end of the text, changes nothing.
int ParseColorCode(const char* letter) {
    const char* close = std::strchr(letter + 1, ')');
    if (close == nullptr) return -1;
    const float k = 1.0f / 255;
    int n[4] = {0, 0, 0, 0};  // red, green, blue, alpha
    if (*letter == 'c') {
        if (ReadCodeNumbers(letter + 1, n, 3) < 3) return -1;
        SetTextColor(static_cast<float>(n[0]) * k, static_cast<float>(n[1]) * k, static_cast<float>(n[2]) * k);
    } else {
        if (ReadCodeNumbers(letter + 1, n, 4) < 4) return -1;
        SetTextColorAlpha(static_cast<float>(n[0]) * k, static_cast<float>(n[1]) * k, static_cast<float>(n[2]) * k,
                          static_cast<float>(n[3]) * k);
    }
    return static_cast<int>(close - (letter - 1));
}

int ParseBoldCode(const char* letter) {
    if (letter[1] == '+') TextState.TextBold = 1;
    else if (letter[1] == '-') TextState.TextBold = 0;
    else return -1;
    return 2;
}

int ParseItalicCode(const char* letter) {
    if (letter[1] == '+') TextState.TextItalic = TEXT_ITALIC_SHIFT;
    else if (letter[1] == '-') TextState.TextItalic = 0;
    else return -1;
    return 2;
}

int CountChar(const char* text, char character) {
    int count = 0;
    for (; *text != 0; ++text) {
        if (*text == character) ++count;
    }
    return count;
}

// The box covers every line; its width is the byte count times the size, times four per tab.
void SetTextScissor(int x, int y, int tabFactor, int lineBreaks, int size, int length) {
    const int width = length * size * tabFactor;
    TextOutput.scissor(x, y - lineBreaks * size, width, (lineBreaks + 1) * size);
}

static void EnableIfOff(GLenum capability, GLboolean* saved) {
    *saved = glIsEnabled(capability);
    if (!*saved) glEnable(capability);
}

static void DisableIfOn(GLenum capability, GLboolean* saved) {
    *saved = glIsEnabled(capability);
    if (*saved) glDisable(capability);
}

static void SaveTextGLState() {
    glGetIntegerv(GL_POLYGON_MODE, SavedGLState.polygonModes);
    if (SavedGLState.polygonModes[0] != GL_FILL) glPolygonMode(GL_FRONT, GL_FILL);
    if (SavedGLState.polygonModes[1] != GL_FILL) glPolygonMode(GL_BACK, GL_FILL);
    EnableIfOff(GL_TEXTURE_2D, &SavedGLState.texturing);
    DisableIfOn(GL_DEPTH_TEST, &SavedGLState.depthTest);
    DisableIfOn(GL_LIGHTING, &SavedGLState.lighting);
    EnableIfOff(GL_SCISSOR_TEST, &SavedGLState.scissorTest);
    glGetIntegerv(GL_MATRIX_MODE, &SavedGLState.matrixMode);
    SavedGLState.blending = glIsEnabled(GL_BLEND);
    glGetIntegerv(GL_BLEND_SRC, &SavedGLState.blendSource);
    glGetIntegerv(GL_BLEND_DST, &SavedGLState.blendDestination);
    if (!SavedGLState.blending) glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

static void RestoreTextGLState() {
    const GLenum front = static_cast<GLenum>(SavedGLState.polygonModes[0]);
    const GLenum back = static_cast<GLenum>(SavedGLState.polygonModes[1]);
    if (front != GL_FILL) glPolygonMode(GL_FRONT, front);
    if (back != GL_FILL) glPolygonMode(GL_BACK, back);
    if (SavedGLState.lighting) glEnable(GL_LIGHTING);
    if (!SavedGLState.blending) glDisable(GL_BLEND);
    glBlendFunc(static_cast<GLenum>(SavedGLState.blendSource), static_cast<GLenum>(SavedGLState.blendDestination));
    if (SavedGLState.depthTest) glEnable(GL_DEPTH_TEST);
    if (!SavedGLState.texturing) glDisable(GL_TEXTURE_2D);
    if (!SavedGLState.scissorTest) glDisable(GL_SCISSOR_TEST);
    glMatrixMode(static_cast<GLenum>(SavedGLState.matrixMode));
}

void TextGLState(int mode) {
    if (mode == TEXT_GL_SAVE) SaveTextGLState();
    if (mode == TEXT_GL_RESTORE) RestoreTextGLState();
}
