// Sound and music: the library is started with the music streamed from memory and the eight samples
// loaded once; everything is released at close.
#include "audio/sound.h"

#include <cstdlib>

#include "platform/bitmap.h"

char* MusicBuffer = nullptr;
int MusicLength = 0;
FSOUND_STREAM* MusicStream = nullptr;
FSOUND_SAMPLE* SoundSamples[SAMPLE_COUNT];

// The samples in loading order, with the mode each is loaded with.
struct SampleFile {
    const char* fileName;  // relative to the working directory
    unsigned mode;         // FSOUND_MODE_ONCE or FSOUND_MODE_REPEAT
};

static const SampleFile SampleFiles[SAMPLE_COUNT] = {
    {"data/sound/laser.wav", FSOUND_MODE_ONCE},        // SAMPLE_LASER
    {"data/sound/roidexpl.wav", FSOUND_MODE_ONCE},     // SAMPLE_ROIDEXPL
    {"data/sound/gun.wav", FSOUND_MODE_ONCE},          // SAMPLE_GUN
    {"data/sound/die.wav", FSOUND_MODE_ONCE},          // SAMPLE_DIE
    {"data/sound/bonus1.wav", FSOUND_MODE_ONCE},       // SAMPLE_BONUS1
    {"data/sound/lifeup.wav", FSOUND_MODE_ONCE},       // SAMPLE_LIFEUP
    {"data/sound/warning.wav", FSOUND_MODE_REPEAT},    // SAMPLE_WARNING
    {"data/sound/getready.wav", FSOUND_MODE_REPEAT},   // SAMPLE_GETREADY
};

void InitSound() {
    FSOUND_SetOutput(2);
    FSOUND_SetDriver(0);
    FSOUND_SetMixer(4);
    FSOUND_Init(44100, 64, 0);
    MusicLength = ReadWholeFile("data/sound/kelvarn_l1.mp3", &MusicBuffer);
    if (MusicLength > 0) {
        MusicStream = FSOUND_Stream_OpenFile(MusicBuffer, FSOUND_MODE_MUSIC, MusicLength);
        FSOUND_Stream_Play3DAttrib(FSOUND_FREE, MusicStream, -1, 240, -1, nullptr, nullptr);
    }
    for (int i = 0; i < SAMPLE_COUNT; i++) {
        SoundSamples[i] = FSOUND_Sample_Load(FSOUND_FREE, SampleFiles[i].fileName, SampleFiles[i].mode, 0);
    }
}

int PlaySample(int sample) { return FSOUND_PlaySound(FSOUND_FREE, SoundSamples[sample]); }

void ShutdownSound() {
    for (FSOUND_SAMPLE*& sample : SoundSamples) {
        FSOUND_Sample_Free(sample);
        sample = nullptr;
    }
    FSOUND_Close();
    MusicStream = nullptr;
    std::free(MusicBuffer);
    MusicBuffer = nullptr;
    MusicLength = 0;
}
