// The sound-library interface: start-up, the streamed music, samples played on any free channel, and
// close. Two implementations exist, chosen at link time: the real one on SDL_mixer and a recording one
// for tests. Results other than handles and channel numbers are never looked at by callers.
#pragma once

struct FsoundSample;  // a loaded sample (opaque)
struct FsoundStream;  // an open music stream (opaque)
typedef FsoundSample FSOUND_SAMPLE;
typedef FsoundStream FSOUND_STREAM;

enum {
    FSOUND_FREE = -1,  // channel selector: any free channel
};

enum {
    FSOUND_MODE_REPEAT = 0x0002,   // sample repeats until its channel is stopped
    FSOUND_MODE_ONCE = 0x2000,     // sample plays once
    FSOUND_MODE_MUSIC = 0x8029,    // compressed music read in place from memory, looping for ever
};

int FSOUND_SetOutput(int outputType);
int FSOUND_SetDriver(int driver);
int FSOUND_SetMixer(int mixerType);
int FSOUND_Init(int mixRate, int maxChannels, unsigned flags);
// The block is read in place: it must stay allocated until FSOUND_Close.
FSOUND_STREAM* FSOUND_Stream_OpenFile(const char* data, unsigned mode, int length);
int FSOUND_Stream_Play3DAttrib(int channel, FSOUND_STREAM* stream, int frequency, int volume, int pan,
                               const float* position, const float* velocity);
// Null when the file cannot be loaded.
FSOUND_SAMPLE* FSOUND_Sample_Load(int index, const char* fileName, unsigned mode, int offset);
// Starts the sample on a free channel and returns the channel; a null sample is silent.
int FSOUND_PlaySound(int channel, FSOUND_SAMPLE* sample);
int FSOUND_StopSound(int channel);
void FSOUND_Sample_Free(FSOUND_SAMPLE* sample);
void FSOUND_Close();
