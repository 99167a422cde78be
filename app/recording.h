// Recorded games in the program: the -record, -playdemo and -timedemo options, the world-state hash
// that ends every pass, and how a playback ends (its end, a difference, the player's Escape).
#pragma once

#include <cstdint>
#include <string>

// The word as the command line keeps it: after -record, -playdemo or -timedemo a relative name is
// made absolute against the working directory now, which may change before the options are read.
std::string AnchoredWord(const char* previous, const char* word);
uint32_t PassStateHash();         // the game's world, the intro, the input and the renderer's clocks
int ReadRecordingOptions();       // after the command line is read: 0 when a playback is refused
int StartRecordingOrPlayback(const char* commandLine);  // once the window is up: 0 when refused
int EndRecordedPass();            // at the start of a pass: 0 when the playback is over and the window closed
int FinishRecording(int exitCode);  // after the main loop: the program's exit code
