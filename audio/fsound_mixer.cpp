// The real sound-library layer on SDL_mixer: 44100 Hz stereo, one mixer channel per sound channel,
// the music decoded in place from the caller's memory block and looping for as long as it plays.
// Without an audio device every call is a silent no-op and nothing is reported.
#include "audio/fsound.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

struct FsoundSample {
    Mix_Chunk* chunk;  // the decoded sound; null while the slot is free
    int loops;         // 0 plays once, -1 repeats until the channel is stopped
};

struct FsoundStream {
    Mix_Music* music;  // the decoder reading the caller's block; null while no stream is open
};

enum {
    MIXER_CHUNK_FRAMES = 1024,  // frames mixed per pass of the audio thread (about 23 ms)
    MIXER_SAMPLE_SLOTS = 64,    // samples that can be loaded at once
    LIBRARY_MAX_VOLUME = 255,   // loudest volume of the library's scale
};

static int AudioOpen;                                // 1 while the audio device is open
static FsoundSample SampleSlots[MIXER_SAMPLE_SLOTS];  // the loaded samples
static FsoundStream MusicSlot;                       // the one music stream

// The output type, driver and mixer are SDL's to choose (SDL_AUDIODRIVER can name the back end, the
// system's default device is used): these selections succeed before the library starts, as expected.
int FSOUND_SetOutput(int) { return !AudioOpen; }
int FSOUND_SetDriver(int) { return !AudioOpen; }
int FSOUND_SetMixer(int) { return !AudioOpen; }

int FSOUND_Init(int mixRate, int maxChannels, unsigned) {
    if (AudioOpen) return 0;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(mixRate, AUDIO_S16SYS, 2, MIXER_CHUNK_FRAMES) != 0) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return 0;
    }
    Mix_AllocateChannels(maxChannels);
    AudioOpen = 1;
    return 1;
}

FSOUND_STREAM* FSOUND_Stream_OpenFile(const char* data, unsigned, int length) {
    if (!AudioOpen || !data || length <= 0 || MusicSlot.music) return nullptr;
    SDL_RWops* block = SDL_RWFromConstMem(data, length);
    if (!block) return nullptr;
    MusicSlot.music = Mix_LoadMUS_RW(block, 1);
    return MusicSlot.music ? &MusicSlot : nullptr;
}

// The music has a path of its own in the mixer, beside the sample channels; frequency and pan keep the
// file's own rate and the centre. Returns 1 when the music plays.
int FSOUND_Stream_Play3DAttrib(int, FSOUND_STREAM* stream, int, int volume, int, const float*,
                               const float*) {
    if (!AudioOpen || !stream || !stream->music) return 0;
    if (volume < 0) volume = 0;
    if (volume > LIBRARY_MAX_VOLUME) volume = LIBRARY_MAX_VOLUME;
    Mix_VolumeMusic((volume * MIX_MAX_VOLUME + LIBRARY_MAX_VOLUME / 2) / LIBRARY_MAX_VOLUME);
    return Mix_PlayMusic(stream->music, -1) == 0;
}

// The sample goes into the first free slot (index FSOUND_FREE, the only index offered); offset is where
// the sound starts within the file.
FSOUND_SAMPLE* FSOUND_Sample_Load(int index, const char* fileName, unsigned mode, int offset) {
    if (!AudioOpen || !fileName || index != FSOUND_FREE) return nullptr;
    int slot = -1;
    for (int s = 0; s < MIXER_SAMPLE_SLOTS && slot < 0; s++) {
        if (!SampleSlots[s].chunk) slot = s;
    }
    if (slot < 0) return nullptr;
    SDL_RWops* file = SDL_RWFromFile(fileName, "rb");
    if (!file) return nullptr;
    if (SDL_RWseek(file, offset, RW_SEEK_SET) < 0) {
        SDL_RWclose(file);
        return nullptr;
    }
    SampleSlots[slot].chunk = Mix_LoadWAV_RW(file, 1);
    SampleSlots[slot].loops = (mode & FSOUND_MODE_REPEAT) ? -1 : 0;
    return SampleSlots[slot].chunk ? &SampleSlots[slot] : nullptr;
}

// Returns the channel that plays the sample, or -1 when nothing plays (null sample, no audio device,
// every channel busy: the sound is then dropped).
int FSOUND_PlaySound(int channel, FSOUND_SAMPLE* sample) {
    if (!AudioOpen || !sample || !sample->chunk) return -1;
    if (channel != FSOUND_FREE && (channel < 0 || channel >= Mix_AllocateChannels(-1))) return -1;
    return Mix_PlayChannel(channel, sample->chunk, sample->loops);
}

// Only a real channel is halted: SDL_mixer would take -1 (a sound that never played) as every channel.
int FSOUND_StopSound(int channel) {
    if (!AudioOpen || channel < 0 || channel >= Mix_AllocateChannels(-1)) return 0;
    Mix_HaltChannel(channel);
    return 1;
}

// Freeing halts the channels that play the sample.
void FSOUND_Sample_Free(FSOUND_SAMPLE* sample) {
    if (!sample || !sample->chunk) return;
    Mix_FreeChunk(sample->chunk);
    sample->chunk = nullptr;
}

// Releases the music and every sample still loaded, which halts whatever plays, and closes the device;
// the caller's music block is no longer read after this.
void FSOUND_Close() {
    if (!AudioOpen) return;
    if (MusicSlot.music) Mix_FreeMusic(MusicSlot.music);
    MusicSlot.music = nullptr;
    for (FsoundSample& sample : SampleSlots) FSOUND_Sample_Free(&sample);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    AudioOpen = 0;
}
