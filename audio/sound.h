// Sound and music: the streamed music track and the eight samples of the game's events.
#pragma once

#include "audio/fsound.h"

enum {
    SAMPLE_LASER = 0,     // a shot is fired
    SAMPLE_ROIDEXPL = 1,  // the ship loses a life
    SAMPLE_GUN = 2,       // an alien drops a bomb
    SAMPLE_DIE = 3,       // an alien is destroyed
    SAMPLE_BONUS1 = 4,    // a power-up changes or is collected
    SAMPLE_LIFEUP = 5,    // an extra life
    SAMPLE_WARNING = 6,   // the shield is running out (repeats)
    SAMPLE_GETREADY = 7,  // the pause before a wave (repeats)
    SAMPLE_COUNT = 8,
};

extern char* MusicBuffer;                      // the whole music file, kept until the library is closed
extern int MusicLength;                        // its length in bytes
extern FSOUND_STREAM* MusicStream;             // the music stream
extern FSOUND_SAMPLE* SoundSamples[SAMPLE_COUNT];  // the loaded samples; null when a file failed

void InitSound();      // start the library, the music and load the samples
int PlaySample(int sample);  // plays SoundSamples[sample] on any free channel; the channel, as FSOUND_PlaySound
void ShutdownSound();  // free the samples, close the library, release the music
