// Test support for the SDL_mixer sound layer: keeps a copy of everything the mixer outputs
// (interleaved 16-bit stereo frames at the mixing rate) so that tests can measure what is heard.
// The game never installs it.
#pragma once

#include <SDL2/SDL_mixer.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

struct MixCapture {
    std::vector<int16_t> samples;      // left, right, left, right, ...; sized once, never grown
    std::atomic<size_t> frames{0};     // frames copied so far
    std::atomic<size_t> overflow{0};   // frames mixed after the buffer was full
};

inline MixCapture& CaptureState() {
    static MixCapture capture;
    return capture;
}

// Runs on the audio thread after each mix, with the mixer locked.
inline void CaptureMix(void*, Uint8* stream, int length) {
    MixCapture& capture = CaptureState();
    size_t frames = static_cast<size_t>(length) / (2 * sizeof(int16_t));
    size_t done = capture.frames.load();
    size_t room = capture.samples.size() / 2 - done;
    size_t copied = frames < room ? frames : room;
    std::memcpy(capture.samples.data() + 2 * done, stream, copied * 2 * sizeof(int16_t));
    capture.overflow += frames - copied;
    capture.frames = done + copied;
}

// Starts a fresh copy with room for the given number of frames. The hook stays installed across
// Mix_OpenAudio, so it may be started before the layer opens the device.
inline void CaptureStart(size_t capacityFrames) {
    Mix_SetPostMix(nullptr, nullptr);
    MixCapture& capture = CaptureState();
    capture.samples.assign(2 * capacityFrames, 0);
    capture.frames = 0;
    capture.overflow = 0;
    Mix_SetPostMix(CaptureMix, nullptr);
}

inline void CaptureStop() { Mix_SetPostMix(nullptr, nullptr); }

inline size_t CapturedFrames() { return CaptureState().frames.load(); }
