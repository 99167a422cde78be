// The music: "Kelvarn", an original 64-second track in A minor at 120 beats a minute (32 bars: intro,
// theme, interlude, theme again, bridge), synthesised as one seamless loop and encoded to MP3.
// Every note is written into the track modulo its length, so the tails of the last bar ring on into
// the first and the loop point has no gap and no click; the echoes are worked out the same way.
#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "gen_sound.h"

namespace {

const double TwoPi = 6.283185307179586;
const int Bars = 32;
const int StepsPerBar = 16;                         // sixteenth notes
const int SamplesPerStep = SampleRate * 2 / StepsPerBar;  // a bar lasts 2 s
const int TrackSamples = Bars * StepsPerBar * SamplesPerStep;

// One stereo bus of the mix.
struct Bus {
    std::vector<float> left, right;
};

Bus MakeBus()
{
    return Bus{std::vector<float>(TrackSamples, 0.0f), std::vector<float>(TrackSamples, 0.0f)};
}

// Equal-power pan gains for a position from -1 (left) to 1 (right).
struct Pan {
    float left, right;
};

Pan PanAt(double position)
{
    return Pan{static_cast<float>(std::sqrt(0.5 * (1 - position))), static_cast<float>(std::sqrt(0.5 * (1 + position)))};
}

// Adds a mono sound into the bus from sample index at on, wrapping round the end of the loop.
void MixIn(Bus& bus, long at, const std::vector<float>& sound, double level, Pan pan)
{
    long i = ((at % TrackSamples) + TrackSamples) % TrackSamples;
    float l = static_cast<float>(level) * pan.left, r = static_cast<float>(level) * pan.right;
    for (float v : sound) {
        bus.left[i] += v * l;
        bus.right[i] += v * r;
        if (++i == TrackSamples) i = 0;
    }
}

double Frequency(int midi)
{
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// A band-limited-enough sawtooth: the naive ramp with a one-sample polynomial correction at the jump.
double PolyBlep(double t, double dt)
{
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

double Saw(double phase, double dt)
{
    return 2 * phase - 1 - PolyBlep(phase, dt);
}

double Pulse(double phase, double dt, double duty)
{
    double shifted = phase + (1 - duty);
    shifted -= std::floor(shifted);
    return Saw(phase, dt) - Saw(shifted, dt);
}

// The chords, one per bar.
enum Chord { AM, FM, CM, GM, EM, DM };
const Chord Progression[Bars] = {AM, FM, CM, GM, AM, FM, CM, GM, AM, FM, CM, GM, FM, GM, EM, AM,
                                 FM, GM, AM, AM, AM, FM, CM, GM, AM, FM, CM, GM, DM, EM, FM, GM};
const int ChordRoot[6] = {45, 41, 48, 43, 40, 38};  // bass notes
const int ChordTones[6][3] = {{57, 60, 64}, {57, 60, 65}, {55, 60, 64}, {55, 59, 62}, {55, 59, 64}, {57, 62, 65}};

long StepIndex(int bar, double step)
{
    return static_cast<long>(std::lround((bar * StepsPerBar + step) * SamplesPerStep));
}

// --- Instruments ---------------------------------------------------------------------------------

std::vector<float> KickSound()
{
    std::vector<float> out(SampleRate * 35 / 100);
    double phase = 0;
    for (size_t i = 0; i < out.size(); i++) {
        double t = static_cast<double>(i) / SampleRate;
        phase += (45 + 110 * std::exp(-t / 0.03)) / SampleRate;
        out[i] = static_cast<float>(std::sin(TwoPi * phase) * std::exp(-t / 0.12) * std::min(1.0, t / 0.001));
    }
    return out;
}

// Each snare and hat hit gets fresh noise, so no two are quite alike.
std::vector<float> SnareSound(NoiseSource& noise)
{
    std::vector<float> out(SampleRate / 4);
    double phase = 0, low = 0;
    for (size_t i = 0; i < out.size(); i++) {
        double t = static_cast<double>(i) / SampleRate;
        phase += 185.0 / SampleRate;
        double n = NextNoise(noise);
        low += (n - low) * 0.35;
        double v = (n - low) * std::exp(-t / 0.07) * 0.9 + std::sin(TwoPi * phase) * std::exp(-t / 0.04) * 0.6;
        out[i] = static_cast<float>(v * std::min(1.0, t / 0.0008));
    }
    return out;
}

std::vector<float> HatSound(double decay, NoiseSource& noise)
{
    std::vector<float> out(static_cast<size_t>(decay * 6 * SampleRate));
    double previous = 0;
    for (size_t i = 0; i < out.size(); i++) {
        double t = static_cast<double>(i) / SampleRate;
        double n = NextNoise(noise);
        out[i] = static_cast<float>((n - previous) * 0.5 * std::exp(-t / decay));
        previous = n;
    }
    return out;
}

// Bass: a filtered sawtooth whose filter opens on every note.
std::vector<float> BassSound(int midi, double steps)
{
    double f = Frequency(midi), phase = 0, low = 0, low2 = 0;
    int length = static_cast<int>(steps * SamplesPerStep);
    std::vector<float> out(length + SampleRate / 50);
    for (size_t i = 0; i < out.size(); i++) {
        double t = static_cast<double>(i) / SampleRate;
        phase += f / SampleRate;
        phase -= std::floor(phase);
        double v = Saw(phase, f / SampleRate);
        double cutoff = 180 + 1600 * std::exp(-t / 0.08);
        double k = 1 - std::exp(-TwoPi * cutoff / SampleRate);
        low += (v - low) * k;
        low2 += (low - low2) * k;
        int n = static_cast<int>(i);
        double gate = n < length ? std::min(1.0, t / 0.003) : std::max(0.0, 1 - (n - length) / (SampleRate / 50.0));
        out[i] = static_cast<float>(low2 * gate);
    }
    return out;
}

// Pad: three detuned sawtooths per chord tone through a gentle filter, swelling over the bar; the
// detuned voices are spread across the stereo field.
Bus PadSound(const int* tones)
{
    const int length = 16 * SamplesPerStep;
    const int release = SampleRate / 2;
    Bus out{std::vector<float>(length + release, 0.0f), std::vector<float>(length + release, 0.0f)};
    for (int n = 0; n < 3; n++) {
        for (int d = -1; d <= 1; d++) {
            double f = Frequency(tones[n]) * (1 + d * 0.0045), phase = (n * 3 + d + 1) * 0.13, low = 0;
            Pan pan = PanAt(d * 0.6);
            for (int i = 0; i < length + release; i++) {
                double t = static_cast<double>(i) / SampleRate;
                phase += f / SampleRate;
                phase -= std::floor(phase);
                low += (Saw(phase, f / SampleRate) - low) * 0.06;
                double env = i < length ? std::min(1.0, t / 0.35) : std::exp(-(i - length) / (release / 5.0));
                out.left[i] += static_cast<float>(low * env * pan.left);
                out.right[i] += static_cast<float>(low * env * pan.right);
            }
        }
    }
    return out;
}

void MixInStereo(Bus& bus, long at, const Bus& sound, double level)
{
    long i = ((at % TrackSamples) + TrackSamples) % TrackSamples;
    for (size_t k = 0; k < sound.left.size(); k++) {
        bus.left[i] += static_cast<float>(sound.left[k] * level);
        bus.right[i] += static_cast<float>(sound.right[k] * level);
        if (++i == TrackSamples) i = 0;
    }
}

// Arpeggio: a plucked pulse wave.
std::vector<float> PluckSound(int midi)
{
    double f = Frequency(midi), phase = 0, low = 0;
    std::vector<float> out(SampleRate * 3 / 10);
    for (size_t i = 0; i < out.size(); i++) {
        double t = static_cast<double>(i) / SampleRate;
        phase += f / SampleRate;
        phase -= std::floor(phase);
        low += (Pulse(phase, f / SampleRate, 0.3) - low) * (0.08 + 0.5 * std::exp(-t / 0.03));
        out[i] = static_cast<float>(low * std::exp(-t / 0.07) * std::min(1.0, t / 0.002));
    }
    return out;
}

// Lead: a sung saw-and-square note with delayed vibrato.
std::vector<float> LeadSound(int midi, double steps)
{
    double f = Frequency(midi), phase = 0, low = 0;
    int length = static_cast<int>(steps * SamplesPerStep);
    int release = SampleRate / 12;
    std::vector<float> out(length + release);
    for (int i = 0; i < length + release; i++) {
        double t = static_cast<double>(i) / SampleRate;
        double vibrato = 1 + 0.006 * std::sin(TwoPi * 5.5 * t) * std::min(1.0, t / 0.25);
        phase += f * vibrato / SampleRate;
        phase -= std::floor(phase);
        double v = Saw(phase, f / SampleRate) * 0.6 + Pulse(phase, f / SampleRate, 0.5) * 0.4;
        low += (v - low) * 0.22;
        double env = i < length ? std::min(1.0, t / 0.01) * (0.75 + 0.25 * std::exp(-t / 0.15))
                                : 0.75 * std::exp(-(i - length) / (release / 5.0));
        out[i] = static_cast<float>(low * env);
    }
    return out;
}

// A circular echo: y = x + feedback x y delayed, run twice round the loop so that the echoes of the
// end reach the start.
void Echo(Bus& bus, int delayLeft, int delayRight, double feedback, double mix)
{
    std::vector<float>* channels[2] = {&bus.left, &bus.right};
    int delays[2] = {delayLeft, delayRight};
    for (int c = 0; c < 2; c++) {
        const std::vector<float> dry = *channels[c];
        std::vector<float> wet(TrackSamples, 0.0f);
        for (int lap = 0; lap < 2; lap++) {
            for (int i = 0; i < TrackSamples; i++) {
                int j = i >= delays[c] ? i - delays[c] : i - delays[c] + TrackSamples;
                wet[i] = static_cast<float>(dry[i] + feedback * wet[j]);
            }
        }
        for (long i = 0; i < TrackSamples; i++) (*channels[c])[i] = static_cast<float>(dry[i] + mix * (wet[i] - dry[i]));
    }
}

// The theme, in sixteenths: start step, length, note; bars 0..7 over Am F C G Am F C G.
struct Note {
    int bar;
    double step, length;
    int midi;
};

const Note Theme[] = {
    {0, 0, 3, 69},  {0, 3, 3, 72},  {0, 6, 6, 76},  {0, 12, 2, 74}, {0, 14, 2, 72}, {1, 0, 6, 72},
    {1, 6, 4, 69},  {1, 10, 2, 72}, {1, 12, 4, 74}, {2, 0, 3, 76},  {2, 3, 3, 79},  {2, 6, 4, 76},
    {2, 10, 2, 74}, {2, 12, 4, 72}, {3, 0, 8, 74},  {3, 8, 4, 71},  {3, 12, 4, 67}, {4, 0, 3, 69},
    {4, 3, 3, 72},  {4, 6, 4, 76},  {4, 10, 6, 81}, {5, 0, 3, 79},  {5, 3, 3, 77},  {5, 6, 4, 76},
    {5, 10, 6, 72}, {6, 0, 2, 76},  {6, 2, 2, 74},  {6, 4, 4, 72},  {6, 8, 4, 67},  {6, 12, 4, 72},
    {7, 0, 6, 71},  {7, 6, 2, 74},  {7, 8, 6, 71},
};

// The interlude's slow counter-melody over F G Em Am F G Am Am.
const Note Interlude[] = {
    {0, 0, 14, 69}, {1, 0, 8, 71},  {1, 8, 8, 74},  {2, 0, 12, 76}, {2, 12, 4, 74}, {3, 0, 14, 72},
    {4, 0, 8, 69},  {4, 8, 8, 72},  {5, 0, 8, 74},  {5, 8, 8, 71},  {6, 0, 14, 69}, {7, 0, 6, 76},
};

Bus RenderTrack()
{
    Bus drums = MakeBus(), bass = MakeBus(), pads = MakeBus(), arp = MakeBus(), lead = MakeBus();
    NoiseSource noise{0x9e3779b9u};
    const std::vector<float> kick = KickSound();
    std::map<int, std::vector<float>> bassNotes, plucks;
    std::map<int, Bus> chords;
    const Pan centre = PanAt(0);
    for (int bar = 0; bar < Bars; bar++) {
        Chord chord = Progression[bar];
        bool intro = bar < 4, bridge = bar >= 28, interlude = bar >= 12 && bar < 20;
        if (!chords.count(chord)) chords[chord] = PadSound(ChordTones[chord]);
        MixInStereo(pads, StepIndex(bar, 0), chords[chord], intro ? 0.05 : 0.04);
        for (int step = 0; step < 16; step++) {
            long at = StepIndex(bar, step);
            // Drums: the intro has only hats and a kick on one and three; the last bar ends in a roll.
            bool fill = bar == 31 && step >= 8;
            if (step % 4 == 0 && (!intro || step % 8 == 0) && !fill) MixIn(drums, at, kick, interlude ? 0.75 : 0.9, centre);
            if (!intro && step % 8 == 4 && !fill) MixIn(drums, at, SnareSound(noise), 0.45, PanAt(0.1));
            if (fill && (step % 2 == 0 || step >= 12)) MixIn(drums, at, SnareSound(noise), 0.2 + 0.03 * (step - 8), PanAt(0.1));
            if (step % 2 == 1) MixIn(drums, at, HatSound(step == 15 ? 0.06 : 0.025, noise), step % 4 == 3 ? 0.16 : 0.1, PanAt(-0.3));
            // Bass in eighths: root, root, octave, root.
            if (!intro && step % 2 == 0) {
                int root = ChordRoot[chord] + ((step / 2) % 4 == 2 ? 12 : 0);
                if (!bassNotes.count(root)) bassNotes[root] = BassSound(root, 1.7);
                MixIn(bass, at, bassNotes[root], 0.32, centre);
            }
            // Arpeggio in sixteenths up and down the chord over two octaves.
            const int pattern[8] = {0, 1, 2, 3, 4, 3, 2, 1};
            int index = pattern[step % 8];
            int midi = ChordTones[chord][index % 3] + 12 * (index / 3) + 12;
            if (!plucks.count(midi)) plucks[midi] = PluckSound(midi);
            double level = (bridge || intro) ? 0.16 : 0.11;
            MixIn(arp, at, plucks[midi], level * (step % 4 == 0 ? 1.0 : 0.8), PanAt(step % 2 ? 0.45 : -0.45));
        }
    }
    const Pan leadPan = PanAt(0.05);
    for (const Note& n : Theme) {
        std::vector<float> note = LeadSound(n.midi, n.length - 0.3);
        MixIn(lead, StepIndex(4 + n.bar, n.step), note, 0.17, leadPan);
        MixIn(lead, StepIndex(20 + n.bar, n.step), note, 0.14, leadPan);
        MixIn(lead, StepIndex(20 + n.bar, n.step), LeadSound(n.midi + 12, n.length - 0.3), 0.06, leadPan);
    }
    for (const Note& n : Interlude) MixIn(lead, StepIndex(12 + n.bar, n.step), LeadSound(n.midi - 12, n.length - 0.5), 0.15, leadPan);
    Echo(arp, SamplesPerStep * 3, SamplesPerStep * 4, 0.38, 0.45);
    Echo(lead, SamplesPerStep * 3, SamplesPerStep * 3, 0.3, 0.3);
    Bus mix = MakeBus();
    for (int i = 0; i < TrackSamples; i++) {
        mix.left[i] = drums.left[i] + bass.left[i] + pads.left[i] + arp.left[i] + lead.left[i];
        mix.right[i] = drums.right[i] + bass.right[i] + pads.right[i] + arp.right[i] + lead.right[i];
    }
    return mix;
}

}  // namespace

// Encodes at 160 kbit/s with a LAME tag, which carries the encoder's delay and padding so that a
// gapless decoder gives back exactly the track's samples and the loop stays seamless.
bool WriteMusic(const char* dataDir)
{
    Bus mix = RenderTrack();
    float peak = 0;
    for (int i = 0; i < TrackSamples; i++) peak = std::max(peak, std::max(std::fabs(mix.left[i]), std::fabs(mix.right[i])));
    float gain = 0.55f / peak;  // headroom for the samples mixed over it
    std::vector<short> left(TrackSamples), right(TrackSamples);
    for (int i = 0; i < TrackSamples; i++) {
        left[i] = static_cast<short>(std::lround(mix.left[i] * gain * 32767));
        right[i] = static_cast<short>(std::lround(mix.right[i] * gain * 32767));
    }
    lame_global_flags* lame = lame_init();
    if (!lame) return false;
    lame_set_in_samplerate(lame, SampleRate);
    lame_set_out_samplerate(lame, SampleRate);
    lame_set_num_channels(lame, 2);
    lame_set_mode(lame, JOINT_STEREO);
    lame_set_brate(lame, 160);
    lame_set_quality(lame, 7);
    lame_set_bWriteVbrTag(lame, 1);
    lame_set_write_id3tag_automatic(lame, 0);
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return false;
    }
    std::vector<unsigned char> mp3;
    std::vector<unsigned char> chunk(static_cast<size_t>(1.25 * 8192 + 7200));
    for (int done = 0; done < TrackSamples; done += 8192) {
        int count = std::min(8192, TrackSamples - done);
        int bytes = lame_encode_buffer(lame, &left[done], &right[done], count, chunk.data(), static_cast<int>(chunk.size()));
        if (bytes < 0) break;
        mp3.insert(mp3.end(), chunk.begin(), chunk.begin() + bytes);
    }
    int bytes = lame_encode_flush(lame, chunk.data(), static_cast<int>(chunk.size()));
    if (bytes > 0) mp3.insert(mp3.end(), chunk.begin(), chunk.begin() + bytes);
    // The first frame was kept free for the tag; fill it in now that the totals are known.
    std::vector<unsigned char> tag(2880);
    size_t tagBytes = lame_get_lametag_frame(lame, tag.data(), tag.size());
    lame_close(lame);
    if (tagBytes > 0 && tagBytes <= mp3.size()) std::copy(tag.begin(), tag.begin() + tagBytes, mp3.begin());
    FILE* file = std::fopen((std::string(dataDir) + "/sound/kelvarn_l1.mp3").c_str(), "wb");
    if (!file) return false;
    bool ok = std::fwrite(mp3.data(), 1, mp3.size(), file) == mp3.size();
    return std::fclose(file) == 0 && ok;
}
