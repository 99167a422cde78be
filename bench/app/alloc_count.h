// A counting replacement of the C library's allocator for measurements: every malloc, calloc,
// realloc and aligned allocation (and so every operator new) made while counting is on is counted
// and charged to the function of this program that asked for it, found on the call stack.
#pragma once

const int ALLOC_ASKERS = 64;  // distinct asking functions tallied

struct AllocAsker {
    const char* name;       // the function's symbol (mangled), or "?" when none was found
    unsigned long count;    // allocations it asked for
};

extern volatile int AllocCounting;             // 1 while allocations are counted
extern unsigned long AllocCount;               // allocations counted so far
extern AllocAsker AllocAskers[ALLOC_ASKERS];   // who asked, in order of first appearance
extern int AllocAskerCount;                    // entries filled

void AllocCounterInit();                       // loads the unwinder, finds this program's image
void AllocCounterClear();                      // counts and askers back to nothing
const char* AllocPlainName(const char* symbol, char* buffer, int size);  // the first name in a symbol

