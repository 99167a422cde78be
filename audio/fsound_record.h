// The recording sound layer used by tests: every call is recorded, nothing is heard.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "audio/fsound.h"

struct FsoundCall {
    std::string name;       // the call, e.g. "FSOUND_PlaySound"
    FSOUND_SAMPLE* sample;  // the sample involved, or null
    int channel;            // the channel passed in or returned
    std::string fileName;   // the file of a load
    unsigned mode;          // the mode of a load or stream
};

std::vector<FsoundCall>& FsoundCalls();        // every call since the last clear, in order
void FsoundClearCalls();                       // forget recorded calls (channels stay as they are)
void FsoundRecordReset();                      // forget calls, samples and channels
int FsoundChannelPlaying(int channel);         // 1 while a started channel has not been stopped
void FsoundOnClose(std::function<void()> script);  // run when FSOUND_Close is called, before it records
