// The eight samples, each built from a few oscillators, noise, sweeps and envelopes in the manner of
// the classic arcade sound generators. The two looping samples start and end in silence on a whole
// number of beats, so their repeats join without a click.
//
// Nothing is left above 18 kHz: the pulse and triangle waves are summed from their partials, each
// faded out between 14 and 17 kHz, so that no partial folds back from the top of the band as a
// sweep passes, and the samples with noise in them are low-passed at the end.
#include "gen_sound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

const double TwoPi = 6.283185307179586;

// An oscillator with a running phase (0..1), so that sweeps stay continuous.
struct Oscillator {
    double phase;
};

double Advance(Oscillator& osc, double frequency)
{
    osc.phase += frequency / SampleRate;
    osc.phase -= std::floor(osc.phase);
    return osc.phase;
}

const double Pi = 3.141592653589793;
const double PartialsFull = 14000;  // partials up to here are kept whole
const double PartialsEnd = 17000;   // and fade out (cosine) to nothing here

// The share of a partial at this frequency that is kept.
double PartialWeight(double frequency)
{
    if (frequency <= PartialsFull) return 1.0;
    if (frequency >= PartialsEnd) return 0.0;
    double c = std::cos(0.5 * Pi * (frequency - PartialsFull) / (PartialsEnd - PartialsFull));
    return c * c;
}

// A pulse wave, 1 while the phase is below duty and -1 after it, at the given fundamental: its mean
// and the partials that are kept.
double Square(double phase, double duty, double frequency)
{
    double v = 2 * duty - 1;
    for (int k = 1; k * frequency < PartialsEnd; k++) {
        v += PartialWeight(k * frequency) * 4 / (k * Pi) * std::sin(k * Pi * duty) * std::cos(TwoPi * k * (phase - duty / 2));
    }
    return v;
}

// A triangle wave, -1 at phase 0 and 1 at phase 0.5: its odd partials that are kept.
double Triangle(double phase, double frequency)
{
    double v = 0;
    for (int k = 1; k * frequency < PartialsEnd; k += 2) {
        v -= PartialWeight(k * frequency) * 8 / (Pi * Pi * k * k) * std::cos(TwoPi * k * phase);
    }
    return v;
}

double Sine(double phase)
{
    return std::sin(TwoPi * phase);
}

// One-pole low-pass filter.
struct LowPass {
    double state;
};

double Filter(LowPass& filter, double input, double cutoff)
{
    double k = 1 - std::exp(-TwoPi * cutoff / SampleRate);
    filter.state += (input - filter.state) * k;
    return filter.state;
}

// Attack then exponential decay, zero after length.
double Envelope(double t, double attack, double decay, double length)
{
    if (t >= length) return 0;
    double rise = attack > 0 ? std::min(1.0, t / attack) : 1.0;
    double tail = std::min(1.0, (length - t) / 0.004);
    return rise * std::exp(-t / decay) * tail;
}

double Exponential(double from, double to, double t)
{
    return from * std::pow(to / from, std::min(1.0, std::max(0.0, t)));
}

std::vector<float> Silence(double seconds)
{
    return std::vector<float>(static_cast<size_t>(seconds * SampleRate), 0.0f);
}

// Laser: a bright pulse wave sweeping down from 1900 to 260 Hz with a faint second voice a fifth up.
std::vector<float> Laser()
{
    std::vector<float> out = Silence(0.2);
    Oscillator a{0}, b{0};
    LowPass lp{0};
    for (size_t i = 0; i < out.size(); i++) {
        double t = static_cast<double>(i) / SampleRate;
        double f = Exponential(1900, 260, t / 0.2);
        double v = Square(Advance(a, f), 0.3 + 0.2 * t / 0.2, f) * 0.7 + Square(Advance(b, f * 1.5), 0.5, f * 1.5) * 0.25;
        out[i] = static_cast<float>(Filter(lp, v, 7000) * Envelope(t, 0.002, 0.09, 0.2));
    }
    return out;
}

// Ship explosion: a long roar of filtered noise falling in pitch over a deep rumble, with crackle.
std::vector<float> ShipExplosion()
{
    std::vector<float> out = Silence(1.5);
    NoiseSource noise{0x1234567u};
    Oscillator rumble{0};
    LowPass lp{0}, lp2{0};
    double held = 0;
    for (size_t i = 0; i < out.size(); i++) {
        double t = static_cast<double>(i) / SampleRate;
        if (i % 3 == 0) held = NextNoise(noise);
        double roar = Filter(lp2, Filter(lp, held, Exponential(5000, 150, t / 1.2)), Exponential(6000, 300, t / 1.5));
        double boom = Sine(Advance(rumble, Exponential(90, 28, t / 0.8))) * std::exp(-t / 0.35);
        double crackle = NextNoise(noise) > 0.985 ? NextNoise(noise) * std::exp(-t / 0.5) : 0;
        out[i] = static_cast<float>((roar * 2.2 + boom * 0.8 + crackle * 0.5) * Envelope(t, 0.003, 0.45, 1.5));
    }
    return out;
}

// Bomb release: a soft low "thoomp", a triangle dropping from 520 to 110 Hz after a click.
std::vector<float> BombRelease()
{
    std::vector<float> out = Silence(0.26);
    Oscillator osc{0};
    NoiseSource noise{0xbadc0deu};
    for (size_t i = 0; i < out.size(); i++) {
        double t = static_cast<double>(i) / SampleRate;
        double f = Exponential(520, 110, t / 0.2);
        double v = Triangle(Advance(osc, f), f) * Envelope(t, 0.004, 0.09, 0.26);
        v += NextNoise(noise) * Envelope(t, 0.0005, 0.006, 0.03) * 0.5;
        out[i] = static_cast<float>(v);
    }
    return out;
}

// Alien destroyed: a crunchy noise burst with a square-wave zap falling through it.
std::vector<float> AlienDeath()
{
    std::vector<float> out = Silence(0.5);
    NoiseSource noise{0x5eed5u};
    Oscillator zap{0};
    LowPass lp{0};
    double held = 0;
    for (size_t i = 0; i < out.size(); i++) {
        double t = static_cast<double>(i) / SampleRate;
        int hold = 1 + static_cast<int>(t * 24);
        if (i % hold == 0) held = NextNoise(noise);
        double burst = Filter(lp, held, Exponential(9000, 600, t / 0.5)) * Envelope(t, 0.001, 0.12, 0.5);
        double f = Exponential(700, 70, t / 0.25);
        double tone = t < 0.25 ? Square(Advance(zap, f), 0.5, f) * Envelope(t, 0.001, 0.06, 0.25) : 0;
        out[i] = static_cast<float>(burst * 1.3 + tone * 0.35);
    }
    return out;
}

// A note of a bright two-voice chime, added into out from start.
void Chime(std::vector<float>& out, double start, double frequency, double length, double level)
{
    Oscillator a{0}, b{0};
    size_t first = static_cast<size_t>(start * SampleRate);
    for (size_t i = first; i < out.size(); i++) {
        double t = static_cast<double>(i - first) / SampleRate;
        if (t >= length) break;
        double f = frequency * (1 + 0.004 * std::sin(TwoPi * 6 * t));
        double v = Square(Advance(a, f), 0.25, f) * 0.55 + Triangle(Advance(b, frequency * 2), frequency * 2) * 0.45;
        out[i] += static_cast<float>(v * level * Envelope(t, 0.003, length * 0.45, length));
    }
}

double NoteFrequency(int midi)
{
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Power-up: a quick rising "bling" of two notes a fifth apart.
std::vector<float> Bonus()
{
    std::vector<float> out = Silence(0.4);
    Chime(out, 0.0, NoteFrequency(84), 0.12, 0.8);
    Chime(out, 0.07, NoteFrequency(91), 0.33, 0.8);
    return out;
}

// Extra life: a fanfare arpeggio up two octaves with a held top note.
std::vector<float> LifeUp()
{
    std::vector<float> out = Silence(1.0);
    const int notes[6] = {72, 76, 79, 84, 88, 91};
    for (int i = 0; i < 6; i++) Chime(out, i * 0.075, NoteFrequency(notes[i]), i == 5 ? 0.55 : 0.2, 0.5);
    Chime(out, 0.45, NoteFrequency(84), 0.5, 0.35);
    return out;
}

// Shield warning loop, 0.6 s: two alarm beeps, high then low, with a gap; silent at both ends.
std::vector<float> Warning()
{
    std::vector<float> out = Silence(0.6);
    Oscillator osc{0};
    for (size_t i = 0; i < out.size(); i++) {
        double t = static_cast<double>(i) / SampleRate;
        double local = std::fmod(t, 0.3);
        double f = t < 0.3 ? 1320 : 990;
        double gate = local < 0.16 ? std::sin(Pi * std::min(1.0, local / 0.16)) : 0;
        gate = std::pow(gate, 0.35);
        double phase = Advance(osc, f);
        double v = gate > 0 ? Square(phase, 0.5, f) * 0.5 + Sine(phase) * 0.5 : 0;
        out[i] = static_cast<float>(v * gate);
    }
    return out;
}

// Get-ready loop, 0.5 s: a rising three-note pulse, then quiet; silent at both ends.
std::vector<float> GetReady()
{
    std::vector<float> out = Silence(0.5);
    const int notes[3] = {69, 76, 81};
    for (int i = 0; i < 3; i++) Chime(out, 0.01 + i * 0.07, NoteFrequency(notes[i]), 0.12, 0.6);
    return out;
}

// Low-pass filter for the finished sample: a windowed sinc (Blackman) passing up to about 16 kHz and
// more than 70 dB down from 18 kHz, centred so that nothing moves in time.
void LowPassTop(std::vector<float>& samples)
{
    const int half = 127;
    const double cutoff = 16700.0 / SampleRate;
    double taps[2 * half + 1];
    double sum = 0;
    for (int n = -half; n <= half; n++) {
        double x = n == 0 ? 2 * cutoff : std::sin(TwoPi * cutoff * n) / (Pi * n);
        double w = 0.42 + 0.5 * std::cos(Pi * n / (half + 1)) + 0.08 * std::cos(TwoPi * n / (half + 1));
        taps[n + half] = x * w;
        sum += x * w;
    }
    std::vector<float> in = samples;
    for (size_t i = 0; i < samples.size(); i++) {
        double v = 0;
        for (int n = -half; n <= half; n++) {
            long j = static_cast<long>(i) - n;
            if (j >= 0 && j < static_cast<long>(in.size())) v += taps[n + half] * in[static_cast<size_t>(j)];
        }
        samples[i] = static_cast<float>(v / sum);
    }
}

}  // namespace

float NextNoise(NoiseSource& noise)
{
    noise.state ^= noise.state << 13;
    noise.state ^= noise.state >> 17;
    noise.state ^= noise.state << 5;
    return static_cast<float>(noise.state / 2147483648.0 - 1.0);
}

void NormalisePeak(std::vector<float>& samples, float peak)
{
    float largest = 0;
    for (float s : samples) largest = std::max(largest, std::fabs(s));
    if (largest <= 0) return;
    for (float& s : samples) s *= peak / largest;
}

static void PutLe(FILE* file, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; i++) std::fputc(static_cast<int>((value >> (8 * i)) & 255), file);
}

bool WriteWav(const char* path, const std::vector<float>& samples)
{
    FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::fputs("RIFF", file);
    PutLe(file, 36 + dataBytes, 4);
    std::fputs("WAVEfmt ", file);
    PutLe(file, 16, 4);
    PutLe(file, 1, 2);  // PCM
    PutLe(file, 1, 2);  // mono
    PutLe(file, SampleRate, 4);
    PutLe(file, SampleRate * 2, 4);
    PutLe(file, 2, 2);
    PutLe(file, 16, 2);
    std::fputs("data", file);
    PutLe(file, dataBytes, 4);
    for (float s : samples) {
        long v = std::lround(std::max(-1.0f, std::min(1.0f, s)) * 32767.0f);
        PutLe(file, static_cast<uint32_t>(static_cast<int16_t>(v)) & 0xffffu, 2);
    }
    return std::fclose(file) == 0;
}

void WriteSounds(const char* dataDir)
{
    struct Named {
        const char* name;
        std::vector<float> (*make)();
        float peak;
        bool noisy;  // holds noise, which reaches the top of the band: low-passed at the end
    };
    // Peaks leave headroom for the mix: the music and several samples often sound together.
    const Named sounds[8] = {{"laser", Laser, 0.38f, false},     {"roidexpl", ShipExplosion, 0.47f, true},
                             {"gun", BombRelease, 0.35f, true},  {"die", AlienDeath, 0.48f, true},
                             {"bonus1", Bonus, 0.4f, false},     {"lifeup", LifeUp, 0.4f, false},
                             {"warning", Warning, 0.35f, false}, {"getready", GetReady, 0.35f, false}};
    for (const Named& sound : sounds) {
        std::vector<float> samples = sound.make();
        if (sound.noisy) LowPassTop(samples);
        NormalisePeak(samples, sound.peak);
        WriteWav((std::string(dataDir) + "/sound/" + sound.name + ".wav").c_str(), samples);
    }
}
