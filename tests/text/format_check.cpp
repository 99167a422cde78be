// Compiled, never run: the format check of PrintText. Built as it is, every call matches its format;
// built with PRINT_TEXT_MISMATCH, one call passes a text where its format wants a number, which the
// compiler must report.
#include "text/print.h"

void FormatCheckCalls() {
    PrintText(0, 0, "%d", 1);
    PrintText(0, 0, "%s %d%%", "score", 2);
#ifdef PRINT_TEXT_MISMATCH
    PrintText(0, 0, "%d", "not a number");
#endif
}
