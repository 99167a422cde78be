// Recorded games at run time. Every read of the operating-system layer passes through one routine
// here: each implementation of the layer hands it the value it read, and gets back the value the game
// is to see. Recording, that is the value itself, written to the file on the way; playing back, it is
// the recorded value, and the live one is dropped. The sound layer does the same with the channel
// numbers its play calls return. Nothing here knows the game: the application ends each pass with a
// hash of the world state, which is written, or checked against the recording.
//
// The hooks, one per read, in the order the implementations call them:
//   OsGetTickCount      return DemoTick(live tick)
//   OsGetAsyncKeyState  return DemoKey(key, live state)
//   OsGetCursorPos      the live read, then DemoCursor(&x, &y)
//   OsSetCursorPos      DemoCursorSet(x, y), then the live move
//   OsPumpMessages      each message it would deliver goes through DemoLiveMessage first and is
//                       delivered only when that gives 1; once the live messages are done,
//                       DemoEndOfMessages(deliver) hands over the recorded ones
//   FSOUND_PlaySound    return DemoChannel(live channel)
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/demo_file.h"

enum {
    DEMO_OFF = 0,        // reads pass through untouched
    DEMO_RECORDING = 1,  // reads pass through and are written to the recording
    DEMO_PLAYING = 2,    // reads come from the recording
};

// How a playback stands.
enum {
    DEMO_PLAYING_ON = 0,  // passes remain and every one so far matched
    DEMO_DIFFERS = 1,     // a read or a pass's hash differed from the recording
    DEMO_ENDED = 2,       // every whole pass of the recording has been played
    DEMO_STOPPED = 3,     // the player closed the window or pressed Escape
};

extern int DemoMode;                 // DEMO_OFF, DEMO_RECORDING or DEMO_PLAYING
extern int DemoTimed;                // 1 in a timed playback: as fast as possible, no vsync, no waiting
extern int DemoPlayback;             // a DEMO_PLAYING_ON ... DEMO_STOPPED value while playing
extern uint32_t DemoPassNumber;      // the pass running now (0 is the start-up before the main loop);
                                     // once a playback is over, the pass it did not make
extern uint32_t DemoDifferentPass;   // DEMO_DIFFERS: the first pass that differed
extern uint32_t DemoDifferentTick;   // DEMO_DIFFERS: the recorded tick count in that pass
extern DemoHeader DemoRecordedHeader;  // the header of the recording written or played
extern DemoSummary DemoRecordedSummary;  // playing: what the recording's check found

// Start-up. Each gives 1, or 0 with the reason in error (DEMO_ERROR_SIZE bytes).
int DemoReadDataFolder(DemoHeader* header, char* error);  // size and hash of every file under data/
int DemoStartRecording(const char* path, const char* programVersion, const char* commandLine, int viewWidth,
                       int viewHeight, char* error);  // writes the header; reads are recorded from now on
int DemoOpenPlayback(const char* path, char* error);  // reads and checks the whole file and the data folder
int DemoCheckView(int viewWidth, int viewHeight, char* error);  // the view matches the recorded one
void DemoStartPlayback(int timed);                    // reads come from the recording from now on

// Pass boundaries, from the application.
void DemoEndPass(uint32_t worldHash);  // the pass is over: its hash is written or checked; the next begins
void DemoFinish(uint32_t worldHash);   // after the last pass: the recording is closed or its end checked
int DemoWriteFailed();                 // 1 once the recording could not be written (it then stops)

// The timed playback's figures, one line: frames, wall seconds, frames per second, median and
// 99th-percentile frame time.
void DemoTimingLine(char* line, size_t size);

// The hooks of the implementations.
uint32_t DemoTick(uint32_t live);
int DemoKey(int virtualKey, int live);
// What the pass's next read of a key read once a pass will give, without making the read: for an
// implementation that must prepare for it (the real layer keeps the picture for F11's screenshot).
int DemoKeyAhead(int virtualKey, int live);
void DemoCursor(int* x, int* y);
void DemoCursorSet(int x, int y);
int DemoLiveMessage(unsigned message, uintptr_t wParam, intptr_t lParam);
void DemoEndOfMessages(void (*deliver)(unsigned message, uintptr_t wParam, intptr_t lParam));
int DemoChannel(int live);

void DemoReset();  // off, nothing open, as at program start
