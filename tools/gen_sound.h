// The game's sounds: eight synthesised samples (16-bit PCM WAV, mono, 44100 Hz) and the music track,
// synthesised as a seamless loop and encoded to MP3.
#pragma once

#include <cstdint>
#include <vector>

const int SampleRate = 44100;

// Scales the samples so that the largest magnitude is peak (0..1).
void NormalisePeak(std::vector<float>& samples, float peak);
bool WriteWav(const char* path, const std::vector<float>& samples);

// Deterministic white noise in -1..1, one value per call.
struct NoiseSource {
    uint32_t state;
};
float NextNoise(NoiseSource& noise);

void WriteSounds(const char* dataDir);  // sound/laser.wav .. sound/getready.wav
bool WriteMusic(const char* dataDir);   // sound/kelvarn_l1.mp3
