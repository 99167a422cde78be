// Display-mode selection: the list of modes the display offers and the choice of full screen or window.
#pragma once

#include "base/os.h"

typedef OsDisplayMode DisplayModeEntry;  // width, height, bits per pixel, display flags, refresh rate

// The display's modes in enumeration order, filled once at start-up.
struct DisplayModeTableRecord {
    DisplayModeEntry* entries;  // heap array; null when empty
    int count;                  // entries stored
};

extern DisplayModeTableRecord DisplayModeTable;  // every mode the display offers
extern int CanChangeDepth;                       // 1 when the colour depth can change while running

void EnumerateDisplayModes();    // fills DisplayModeTable
int SetVideoMode();              // 1 = go on (full screen or windowed), 0 = a fatal message was shown
void ReleaseDisplayModeTable();  // frees the table
