// Formatted text: printf-style formatting, then layout with tabs, newlines and the inline codes
// \c(r g b), \a(r g b a), \b+ \b- (bold) and \i+ \i- (italic), drawn in viewport pixels (y upwards)
// with the GL state around it saved and put back.
#pragma once

enum {
    TEXT_BUFFER_SIZE = 1024,  // formatting buffer: at most 1023 characters and a zero
    TEXT_GL_SAVE = 1,         // TextGLState: save the GL state and set up for text
    TEXT_GL_RESTORE = 2,      // TextGLState: put the saved GL state back
};

// Where the layout sends what it draws: each glyph and the scissor box around the text.
struct TextOutputRecord {
    void (*glyph)(unsigned char code, int x, int y, int size);  // DrawGlyph
    void (*scissor)(int x, int y, int width, int height);       // the GL scissor box
};

extern TextOutputRecord TextOutput;  // the glyph drawing and the GL scissor; tests may collect instead

// Formats like printf and draws with the current TextState, (x, y) the lower-left corner of the
// first glyph in viewport pixels; ends with ResetTextState. The compiler checks every call's
// arguments against its format.
void PrintText(int x, int y, const char* format, ...) __attribute__((format(printf, 3, 4)));
// Draws a formatted text from (x, y); viewport: x, y, width, height of the current viewport.
void LayoutText(const char* text, int x, int y, const int viewport[4]);
// Handles the code whose backslash is at text; returns how many characters to step over.
int ParseEscape(const char* text, int* penX, int* penY);
int ParseColorCode(const char* letter);   // from the letter c or a: distance backslash to ")", or -1
int ParseBoldCode(const char* letter);    // from the letter b: 2, or -1 without "+" or "-"
int ParseItalicCode(const char* letter);  // from the letter i: 2, or -1 without "+" or "-"
int CountChar(const char* text, char character);
void SetTextScissor(int x, int y, int tabFactor, int lineBreaks, int size, int length);
void TextGLState(int mode);  // TEXT_GL_SAVE or TEXT_GL_RESTORE; any other mode does nothing
