// The virtual operating-system layer used by tests: a clock that moves only when told, scripted keys,
// buttons and cursor, a scripted desktop and mode list, recorded message boxes (never shown), failures
// injected by operation name, and a trace of the calls that matter for ordering.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/os.h"

struct VirtualMessageBoxRecord {
    std::string title;  // the box's title
    std::string text;   // the box's text
};

void VirtualReset();                                  // everything back to a fresh machine
void VirtualSetTick(uint32_t tick);                   // the tick count now
void VirtualAdvance(uint32_t milliseconds);           // move the clock on (wrapping)
void VirtualSetKey(int virtualKey, int down);         // hold or release a key or button
void VirtualSetCursor(int x, int y);                  // where the mouse is, screen pixels
void VirtualSetDesktop(int width, int height, int bitsPerPixel);
void VirtualSetEdgeMetrics(int edgeWidth, int edgeHeight, int captionButtonHeight);
void VirtualSetDisplayModes(const std::vector<OsDisplayMode>& modes);
void VirtualSetVersion(int major, int platformId, int build);
void VirtualSetRunningCopy(int running);              // another copy's main window exists
void VirtualFail(const std::string& operation);       // e.g. "CreateWindow", "CreateFullScreenWindow",
                                                      // "SwapBuffers", "GetVersion"
void VirtualQueueMessage(unsigned message, uintptr_t wParam, intptr_t lParam);  // delivered at the next pump
void VirtualOnPump(std::function<void()> script);     // run at the start of every message pump
void VirtualOnSwap(void (*present)());  // run at every present, kept across VirtualReset: a real GL
                                        // context behind the pretend one finishes its frame there
void VirtualOnQuit(std::function<void(int)> script);  // run when the quit message is posted, before it is
void VirtualSetFramePixels(std::function<unsigned char(int x, int y, int channel)> pixel);

const std::vector<VirtualMessageBoxRecord>& VirtualMessageBoxes();  // every box shown, in order
const std::vector<std::string>& VirtualTrace();                     // ordered record of calls
void VirtualClearTrace();
int VirtualCursorVisible();                           // 1 while the cursor is shown
OsWindow VirtualCursorClip();                         // the window the mouse is kept inside, or null
int VirtualSwapCount();                               // frames presented
int VirtualDisplayChanged();                          // 1 while a full-screen mode change is in force
OsWindow VirtualWindow();                             // the main window, null before creation
int VirtualForegroundRaised();                        // times a running copy was asked to come forward
