// The real sound-library layer on SDL_mixer: 44100 Hz stereo, one mixer channel per sound channel,
// the music decoded in place from the caller's memory block and looping for as long as it plays.
// Without an audio device every call is a silent no-op and nothing is reported.
//
// Headroom: the mixer adds its channels in 16 bits and clips the sum, and in play the sounds that start
// together (a volley of bombs, a row of kills, the chimes over the double shot and the music) add up to
// about +9 dBFS. So every sample and the music are mixed at a quarter of their level (12 dB lower),
// which keeps that sum inside 16 bits, and a limiter on the final mix multiplies it back by four. Below
// -3 dBFS the limiter gives back exactly the level the game asked for; above, its gain falls at once
// to keep each peak under full scale on a soft knee, and rises again over about 60 ms.
#include "audio/fsound.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <cstdint>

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
    MIXER_HEADROOM = 4,         // sounds and music are mixed at 1/4 of their level; the limiter makes it up
};

const int32_t LimiterKnee = 23197;      // -3 dBFS: the mix passes unchanged below this
const int32_t LimiterCeiling = 32000;   // -0.2 dBFS: no limited peak reaches this
const int64_t LimiterUnity = 1 << 30;   // the gain 1.0 in the limiter's fixed point
const int64_t LimiterRelease = 25;      // per frame, (1 - exp(-1 / 60 ms)) in 1/65536: the gain's recovery
const int64_t LimiterSnap = 4096;       // a gain this close to its goal (4e-6) takes it: no value would differ

static int AudioOpen;                                // 1 while the audio device is open
static FsoundSample SampleSlots[MIXER_SAMPLE_SLOTS];  // the loaded samples
static FsoundStream MusicSlot;                       // the one music stream
static int MixChannels;                              // output channels per frame, from the device
static int64_t LimiterGain;                          // the limiter's gain now, LimiterUnity = 1.0

// The limiter's goal for a frame whose loudest value, at full level, is peak: 1.0 up to the knee, then
// the gain that maps the peak onto a curve rising from the knee towards the ceiling with slope 1 at
// the knee.
static int64_t LimiterGoal(int64_t peak) {
    if (peak <= LimiterKnee) return LimiterUnity;
    int64_t over = peak - LimiterKnee, room = LimiterCeiling - LimiterKnee;
    int64_t level = LimiterKnee + over * room / (over + room);
    return level * LimiterUnity / peak;
}

// Runs on the audio thread on every mixed buffer, after the music and every channel: restores the
// full level and limits it, in place.
static void LimitMix(int, void* stream, int length, void*) {
    Sint16* values = static_cast<Sint16*>(stream);
    int count = length / static_cast<int>(sizeof(Sint16));
    for (int frame = 0; frame + MixChannels <= count; frame += MixChannels) {
        int64_t peak = 0;
        for (int c = 0; c < MixChannels; c++) {
            int64_t value = MIXER_HEADROOM * values[frame + c];
            if (value < 0) value = -value;
            if (value > peak) peak = value;
        }
        int64_t goal = LimiterGoal(peak);
        if (goal < LimiterGain || goal - LimiterGain < LimiterSnap) {
            LimiterGain = goal;
        } else {
            LimiterGain += (goal - LimiterGain) * LimiterRelease >> 16;
        }
        for (int c = 0; c < MixChannels; c++) {
            int64_t value = MIXER_HEADROOM * values[frame + c];
            values[frame + c] = static_cast<Sint16>((value * LimiterGain + LimiterUnity / 2) >> 30);
        }
    }
}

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
    int channels = 0;
    Mix_QuerySpec(nullptr, nullptr, &channels);  // the format stays 16-bit; the channels may change
    MixChannels = channels > 0 ? channels : 2;
    LimiterGain = LimiterUnity;
    Mix_RegisterEffect(MIX_CHANNEL_POST, LimitMix, nullptr, nullptr);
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
    const int level = MIX_MAX_VOLUME / MIXER_HEADROOM;
    Mix_VolumeMusic((volume * level + LIBRARY_MAX_VOLUME / 2) / LIBRARY_MAX_VOLUME);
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
    if (SampleSlots[slot].chunk) Mix_VolumeChunk(SampleSlots[slot].chunk, MIX_MAX_VOLUME / MIXER_HEADROOM);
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
    Mix_UnregisterEffect(MIX_CHANNEL_POST, LimitMix);
    if (MusicSlot.music) Mix_FreeMusic(MusicSlot.music);
    MusicSlot.music = nullptr;
    for (FsoundSample& sample : SampleSlots) FSOUND_Sample_Free(&sample);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    AudioOpen = 0;
}
