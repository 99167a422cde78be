// The sound-library layer in a web page, over Web Audio: the samples decoded by the browser and played
// on 64 voices (the lowest free one first), looping until stopped where loaded to repeat; the music
// streamed by the page's audio element from a copy of the caller's block, looping for as long as it
// plays. Both go through one limiter on the final mix, as in the other real layer. Browsers start sound only after the player has used the page: until the first click or key
// the samples stay silent (and report no channel) and the music waits to begin. A page without Web
// Audio is silent and nothing else changes.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>

#include "audio/fsound.h"
#include "base/demo.h"

struct FsoundSample {
    int loaded;  // 1 while the slot holds a sample (decoded by the page, or still being decoded)
    int loops;   // 1 repeats until the channel is stopped, 0 plays once
};

struct FsoundStream {
    int open;  // 1 while the page holds the music
};

enum {
    WEB_SAMPLE_SLOTS = 64,   // samples that can be loaded at once
    LIBRARY_MAX_VOLUME = 255, // loudest volume of the library's scale
};

static int AudioOpen;                              // 1 between FSOUND_Init and FSOUND_Close
static FsoundSample SampleSlots[WEB_SAMPLE_SLOTS]; // the loaded samples; the index is the page's too
static FsoundStream MusicSlot;                     // the one music stream
static int LiveVoices[DEMO_MAX_CHANNEL + 1];       // per channel the game was given: live voice + 1, 0 the same

// The page's audio: a context resumed by the first click or key, its voices and decoded samples.
EM_JS(int, WebAudioOpen, (int voices), {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    var audio;
    try {
        audio = {context: new Context(), voices: [], samples: [], music: null, musicUrl: null, musicWanted: false};
    } catch (e) {
        return 0;
    }
    for (var i = 0; i < voices; i++) audio.voices.push(null);
    // The mix passes unchanged below -3 dBFS; above, a limiter keeps stacked sounds from clipping.
    audio.output = audio.context.createDynamicsCompressor();
    audio.output.threshold.value = -3;
    audio.output.knee.value = 3;
    audio.output.ratio.value = 20;
    audio.output.attack.value = 0;
    audio.output.release.value = 0.06;
    audio.output.connect(audio.context.destination);
    audio.resume = function() {
        audio.allowed = true;
        if (audio.context.state !== 'running') audio.context.resume();
        if (audio.music && audio.musicWanted && audio.music.paused) audio.music.play().catch(function() {});
    };
    window.addEventListener('mousedown', audio.resume, true);
    window.addEventListener('keydown', audio.resume, true);
    Module['quorvaneAudio'] = audio;
    return 1;
});

EM_JS(void, WebAudioClose, (), {
    var audio = Module['quorvaneAudio'];
    if (!audio) return;
    audio.voices.forEach(function(voice) { if (voice) voice.stop(); });
    if (audio.music) audio.music.pause();
    if (audio.musicUrl) URL.revokeObjectURL(audio.musicUrl);
    window.removeEventListener('mousedown', audio.resume, true);
    window.removeEventListener('keydown', audio.resume, true);
    audio.context.close();
    Module['quorvaneAudio'] = null;
});

// The browser decodes the WAV bytes (copied) in the background; until then the sample is silent.
EM_JS(void, WebAudioDecodeSample, (int slot, const unsigned char* bytes, int length), {
    var audio = Module['quorvaneAudio'];
    audio.samples[slot] = null;
    var copy = HEAPU8.slice(bytes, bytes + length).buffer;
    audio.context.decodeAudioData(copy, function(buffer) {
        if (Module['quorvaneAudio'] === audio) audio.samples[slot] = buffer;
    }, function() {});
});

EM_JS(void, WebAudioFreeSample, (int slot), {
    var audio = Module['quorvaneAudio'];
    var buffer = audio.samples[slot];
    audio.voices.forEach(function(voice, channel) {
        if (voice && buffer && voice.buffer === buffer) {
            voice.stop();
            audio.voices[channel] = null;
        }
    });
    audio.samples[slot] = null;
});

// The channel that plays the sample, or -1 when nothing plays (not decoded, sound not allowed yet,
// every voice busy). Once the player has used the page the context runs or is about to: a voice
// started in between begins as it resumes.
EM_JS(int, WebAudioPlay, (int slot, int loops), {
    var audio = Module['quorvaneAudio'];
    var buffer = audio.samples[slot];
    if (!buffer || (audio.context.state !== 'running' && !audio.allowed)) return -1;
    var channel = audio.voices.indexOf(null);
    if (channel < 0) return -1;
    var voice = audio.context.createBufferSource();
    voice.buffer = buffer;
    voice.loop = loops !== 0;
    voice.connect(audio.output);
    voice.onended = function() { if (audio.voices[channel] === voice) audio.voices[channel] = null; };
    voice.start();
    audio.voices[channel] = voice;
    return channel;
});

EM_JS(void, WebAudioStop, (int channel), {
    var audio = Module['quorvaneAudio'];
    var voice = audio.voices[channel];
    if (!voice) return;
    audio.voices[channel] = null;
    voice.stop();
});

EM_JS(void, WebAudioOpenMusic, (const char* bytes, int length), {
    var audio = Module['quorvaneAudio'];
    audio.musicUrl = URL.createObjectURL(new Blob([HEAPU8.slice(bytes, bytes + length)], {type: 'audio/mpeg'}));
    audio.music = new Audio(audio.musicUrl);
    audio.music.loop = true;
    audio.context.createMediaElementSource(audio.music).connect(audio.output);
});

EM_JS(void, WebAudioPlayMusic, (double volume), {
    var audio = Module['quorvaneAudio'];
    audio.music.volume = volume;
    audio.musicWanted = true;
    audio.music.play().catch(function() {});
});

// The output type, driver and mixer are the browser's: these selections succeed before the start.
int FSOUND_SetOutput(int) { return !AudioOpen; }
int FSOUND_SetDriver(int) { return !AudioOpen; }
int FSOUND_SetMixer(int) { return !AudioOpen; }

// The browser mixes at its own rate; the voices are as many as asked for.
int FSOUND_Init(int, int maxChannels, unsigned) {
    if (AudioOpen || maxChannels <= 0) return 0;
    AudioOpen = WebAudioOpen(maxChannels);
    return AudioOpen;
}

FSOUND_STREAM* FSOUND_Stream_OpenFile(const char* data, unsigned, int length) {
    if (!AudioOpen || !data || length <= 0 || MusicSlot.open) return nullptr;
    WebAudioOpenMusic(data, length);
    MusicSlot.open = 1;
    return &MusicSlot;
}

// Frequency and pan keep the file's own rate and the centre. Returns 1 when the music plays (or
// starts at the player's first click).
int FSOUND_Stream_Play3DAttrib(int, FSOUND_STREAM* stream, int, int volume, int, const float*, const float*) {
    if (!AudioOpen || !stream || !stream->open) return 0;
    if (volume < 0) volume = 0;
    if (volume > LIBRARY_MAX_VOLUME) volume = LIBRARY_MAX_VOLUME;
    WebAudioPlayMusic(static_cast<double>(volume) / LIBRARY_MAX_VOLUME);
    return 1;
}

// The whole file from the offset on, read at once and handed to the browser.
static int ReadSampleFile(const char* fileName, int offset, unsigned char** bytes) {
    std::FILE* file = std::fopen(fileName, "rb");
    if (!file) return -1;
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    if (size < offset || offset < 0 || std::fseek(file, offset, SEEK_SET) != 0) {
        std::fclose(file);
        return -1;
    }
    const size_t length = static_cast<size_t>(size - offset);
    *bytes = static_cast<unsigned char*>(std::malloc(length > 0 ? length : 1));
    const int read = *bytes && std::fread(*bytes, 1, length, file) == length;
    std::fclose(file);
    if (!read) {
        std::free(*bytes);
        return -1;
    }
    return static_cast<int>(length);
}

// The sample goes into the first free slot (index FSOUND_FREE, the only index offered).
FSOUND_SAMPLE* FSOUND_Sample_Load(int index, const char* fileName, unsigned mode, int offset) {
    if (!AudioOpen || !fileName || index != FSOUND_FREE) return nullptr;
    int slot = -1;
    for (int s = 0; s < WEB_SAMPLE_SLOTS && slot < 0; s++) {
        if (!SampleSlots[s].loaded) slot = s;
    }
    if (slot < 0) return nullptr;
    unsigned char* bytes = nullptr;
    const int length = ReadSampleFile(fileName, offset, &bytes);
    if (length < 0) return nullptr;
    WebAudioDecodeSample(slot, bytes, length);
    std::free(bytes);
    SampleSlots[slot] = FsoundSample{1, (mode & FSOUND_MODE_REPEAT) ? 1 : 0};
    return &SampleSlots[slot];
}

static int PlayLive(int channel, FSOUND_SAMPLE* sample) {
    if (!AudioOpen || !sample || !sample->loaded || channel != FSOUND_FREE) return -1;
    return WebAudioPlay(static_cast<int>(sample - SampleSlots), sample->loops);
}

// The channel the game sees goes through the recording; a played-back game's channel is the recorded
// one, and the voice that really plays is kept beside it. A repeating sound that the recorded game
// never heard could never be stopped by the game: it is not started.
int FSOUND_PlaySound(int channel, FSOUND_SAMPLE* sample) {
    const int live = PlayLive(channel, sample);
    const int seen = DemoChannel(live);
    if (seen >= 0) LiveVoices[seen] = seen == live ? 0 : live + 1;
    if (seen < 0 && live >= 0 && sample->loops) WebAudioStop(live);
    return seen;
}

int FSOUND_StopSound(int channel) {
    if (channel >= 0 && channel <= DEMO_MAX_CHANNEL && LiveVoices[channel]) channel = LiveVoices[channel] - 1;
    if (!AudioOpen || channel < 0) return 0;
    WebAudioStop(channel);
    return 1;
}

// Freeing stops the voices that play the sample.
void FSOUND_Sample_Free(FSOUND_SAMPLE* sample) {
    if (!AudioOpen || !sample || !sample->loaded) return;
    WebAudioFreeSample(static_cast<int>(sample - SampleSlots));
    sample->loaded = 0;
}

// Stops everything and releases the page's audio; the caller's music block is not read after this.
void FSOUND_Close() {
    if (!AudioOpen) return;
    WebAudioClose();
    for (FsoundSample& sample : SampleSlots) sample.loaded = 0;
    MusicSlot.open = 0;
    AudioOpen = 0;
}
