// The SDL_mixer sound layer and the game's sound start-up, judged by what is mixed: every test runs on
// SDL's dummy audio driver (no sound card) and reads a copy of the mixer's output.
//
// Each fixture sample holds one constant level for its whole length, so the output says exactly which
// samples sound at any moment (levels add). The music fixture is a 1 kHz tone encoded as MP3: a 20 ms
// window holds exactly 20 of its periods, so the window's mean is the level of the samples that sound
// and what varies around the mean is the music.
#include <gtest/gtest.h>
#include <lame/lame.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "audio/fsound.h"
#include "audio/sound.h"
#include "tests/audio/mixer_capture.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

const int Rate = 44100;
const size_t Window = 882;  // 20 ms: exactly 20 periods of the music tone

size_t Frames(double seconds) { return static_cast<size_t>(seconds * Rate + 0.5); }

struct FixtureSample {
    const char* fileName;  // under data/sound/
    int level;             // the one value of every frame
    double seconds;        // length
};

// In the order of the SAMPLE_ names.
const FixtureSample Fixtures[SAMPLE_COUNT] = {
    {"laser.wav", 1000, 0.05},   {"roidexpl.wav", 1500, 0.05}, {"gun.wav", 2000, 0.05},
    {"die.wav", 2500, 0.05},     {"bonus1.wav", 3000, 0.05},   {"lifeup.wav", 3500, 0.05},
    {"warning.wav", 4000, 0.05}, {"getready.wav", 4500, 0.05},
};

const double Pi = 3.14159265358979323846;
const double ToneHz = 1000;
const double ToneAmplitude = 8000;
const double ToneSeconds = 0.5;  // a whole number of periods, so the track loops in phase
// The least the music measures at the game's volume: the tone's root mean square at 240 of 255, less
// a margin for the MP3 coding (which gives back about 95% of the tone).
const double MusicHeard = 0.8 * ToneAmplitude / std::sqrt(2.0) * 240 / 255;
const double MeanTolerance = 60;  // what the MP3 coding leaves in a window's mean

void Put16(Bytes& bytes, uint32_t value) {
    bytes.push_back(value & 0xff);
    bytes.push_back((value >> 8) & 0xff);
}

void Put32(Bytes& bytes, uint32_t value) {
    Put16(bytes, value & 0xffff);
    Put16(bytes, value >> 16);
}

// A 16-bit stereo PCM WAV file at 44100 Hz with the same values left and right. Stereo, as the
// output is: SDL's conversion of a mono sample gives its last frame one step low.
Bytes WavFile(const std::vector<int16_t>& pcm) {
    uint32_t dataSize = static_cast<uint32_t>(pcm.size() * 4);
    Bytes bytes = {'R', 'I', 'F', 'F'};
    Put32(bytes, 36 + dataSize);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(bytes, 16);
    Put16(bytes, 1);  // PCM
    Put16(bytes, 2);  // stereo
    Put32(bytes, Rate);
    Put32(bytes, Rate * 4);
    Put16(bytes, 4);
    Put16(bytes, 16);
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    Put32(bytes, dataSize);
    for (int16_t value : pcm) {
        Put16(bytes, static_cast<uint16_t>(value));
        Put16(bytes, static_cast<uint16_t>(value));
    }
    return bytes;
}

Bytes ConstantWav(int level, double seconds) {
    return WavFile(std::vector<int16_t>(Frames(seconds), static_cast<int16_t>(level)));
}

// The music fixture: the tone encoded with LAME at 128 kbit/s, with the Info tag that carries the
// encoder's delay and padding so that the track loops without a gap.
Bytes ToneMp3() {
    std::vector<short> pcm(Frames(ToneSeconds));
    for (size_t n = 0; n < pcm.size(); n++) {
        pcm[n] = static_cast<short>(std::lround(ToneAmplitude * std::sin(2 * Pi * ToneHz * n / Rate)));
    }
    lame_t lame = lame_init();
    lame_set_in_samplerate(lame, Rate);
    lame_set_out_samplerate(lame, Rate);
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    lame_set_brate(lame, 128);
    lame_set_bWriteVbrTag(lame, 1);
    Bytes mp3(pcm.size() * 5 / 4 + 16384);
    int size = -1;
    if (lame_init_params(lame) == 0) {
        size = lame_encode_buffer(lame, pcm.data(), pcm.data(), static_cast<int>(pcm.size()), mp3.data(),
                                  static_cast<int>(mp3.size()));
    }
    if (size >= 0) {
        int flushed = lame_encode_flush(lame, mp3.data() + size, static_cast<int>(mp3.size()) - size);
        size = flushed >= 0 ? size + flushed : -1;
    }
    if (size > 0) {
        // The tag replaces the placeholder frame at the start of the stream.
        Bytes tag(4096);
        size_t tagSize = lame_get_lametag_frame(lame, tag.data(), tag.size());
        if (tagSize > 0 && tagSize <= tag.size()) std::memcpy(mp3.data(), tag.data(), tagSize);
    }
    lame_close(lame);
    if (size <= 0) ADD_FAILURE() << "LAME could not encode the music fixture";
    mp3.resize(size > 0 ? size : 0);
    return mp3;
}

const Bytes& MusicFixture() {
    static const Bytes mp3 = ToneMp3();
    return mp3;
}

void WriteFile(const fs::path& path, const Bytes& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Waits until the mixer has put out the given number of frames since the capture started.
void WaitForFrame(size_t frame) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (CapturedFrames() < frame) {
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "the mixer stopped at frame " << CapturedFrames() << ", waiting for " << frame;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

double FrameValue(size_t frame) {
    const std::vector<int16_t>& samples = CaptureState().samples;
    return (samples[2 * frame] + samples[2 * frame + 1]) / 2.0;
}

double Mean(size_t from, size_t to) {
    double sum = 0;
    for (size_t f = from; f < to; f++) sum += FrameValue(f);
    return sum / (to - from);
}

// The root mean square of what varies around the window's mean: the music.
double ToneRms(size_t from, size_t to) {
    double mean = Mean(from, to);
    double sum = 0;
    for (size_t f = from; f < to; f++) sum += (FrameValue(f) - mean) * (FrameValue(f) - mean);
    return std::sqrt(sum / (to - from));
}

// The number of frames whose left and right values both equal the level.
size_t CountAt(int level, size_t from, size_t to) {
    const std::vector<int16_t>& samples = CaptureState().samples;
    size_t count = 0;
    for (size_t f = from; f < to; f++) count += samples[2 * f] == level && samples[2 * f + 1] == level;
    return count;
}

// A play as the game makes it, with the capture's frame count just after it: every frame from `after`
// on was mixed after the call.
struct Play {
    int channel;
    size_t after;
};

Play PlayNow(FSOUND_SAMPLE* sample) {
    int channel = FSOUND_PlaySound(FSOUND_FREE, sample);
    return Play{channel, CapturedFrames()};
}

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        startFolder = fs::current_path();
        std::string pattern = (fs::temp_directory_path() / "quorvane-audio-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        fs::create_directories(folder / "data/sound");
        for (const FixtureSample& sample : Fixtures) {
            WriteFile(SoundFile(sample.fileName), ConstantWav(sample.level, sample.seconds));
        }
        WriteFile(SoundFile("kelvarn_l1.mp3"), MusicFixture());
        fs::current_path(folder);
        CaptureStart(Frames(10));
    }

    void TearDown() override {
        ShutdownSound();
        CaptureStop();
        fs::current_path(startFolder);
        fs::remove_all(folder);
    }

    fs::path SoundFile(const char* name) const { return folder / "data/sound" / name; }

    // Plays each of the game's samples alone, as the game does, and listens for 20 ms from the play
    // on and for 20 ms once the sample's length has passed: a one-shot sample has ended by then, a
    // repeating one still sounds and is stopped. The sample `silent` must be silent and take no
    // channel.
    void ExpectEachSampleHeard(int silent) {
        for (int i = 0; i < SAMPLE_COUNT; i++) {
            SCOPED_TRACE(Fixtures[i].fileName);
            bool repeats = i == SAMPLE_WARNING || i == SAMPLE_GETREADY;
            int level = i == silent ? 0 : Fixtures[i].level;
            Play play = PlayNow(SoundSamples[i]);
            size_t later = play.after + Frames(Fixtures[i].seconds);
            WaitForFrame(later + Window);
            EXPECT_EQ(play.channel >= 0, i != silent);
            EXPECT_NEAR(Mean(play.after, play.after + Window), level, MeanTolerance);
            EXPECT_NEAR(Mean(later, later + Window), repeats ? level : 0, MeanTolerance);
            FSOUND_StopSound(play.channel);
        }
    }

    fs::path folder;
    fs::path startFolder;
};

TEST_F(SoundTest, MusicIsHeardFromStartUpAtItsVolumeAndLoopsWithoutAGap) {
    InitSound();
    size_t start = CapturedFrames();
    ASSERT_NE(MusicStream, nullptr);
    size_t end = start + Frames(3 * ToneSeconds);
    WaitForFrame(end);
    // Every 20 ms from start-up through three passes of the track holds the tone, evenly, with no
    // sample sounding.
    double quietest = ToneRms(start, start + Window);
    double loudest = quietest;
    double largestMean = 0;
    for (size_t f = start; f + Window <= end; f += Window) {
        quietest = std::min(quietest, ToneRms(f, f + Window));
        loudest = std::max(loudest, ToneRms(f, f + Window));
        largestMean = std::max(largestMean, std::fabs(Mean(f, f + Window)));
    }
    EXPECT_LT(largestMean, MeanTolerance);
    ShutdownSound();

    // The same track at the library's full volume, 255: the game's 240 is 120 of the mixer's 128.
    ASSERT_EQ(FSOUND_Init(Rate, 64, 0), 1);
    const Bytes& mp3 = MusicFixture();
    const char* block = reinterpret_cast<const char*>(mp3.data());
    FSOUND_STREAM* stream = FSOUND_Stream_OpenFile(block, FSOUND_MODE_MUSIC, static_cast<int>(mp3.size()));
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(FSOUND_Stream_Play3DAttrib(FSOUND_FREE, stream, -1, 255, -1, nullptr, nullptr), 1);
    size_t fullStart = CapturedFrames();
    WaitForFrame(fullStart + 10 * Window);
    double fullVolume = ToneRms(fullStart, fullStart + 10 * Window);
    EXPECT_GT(fullVolume, 0.9 * ToneAmplitude / std::sqrt(2.0));
    EXPECT_NEAR(quietest / fullVolume, 120.0 / 128, 0.005);
    EXPECT_NEAR(loudest / fullVolume, 120.0 / 128, 0.005);
}

TEST_F(SoundTest, LaserFiredTwiceInOnePassOverlapsOnTwoChannels) {
    ASSERT_EQ(FSOUND_Init(Rate, 64, 0), 1);
    FSOUND_SAMPLE* laser = FSOUND_Sample_Load(FSOUND_FREE, "data/sound/laser.wav", FSOUND_MODE_ONCE, 0);
    ASSERT_NE(laser, nullptr);
    size_t before = CapturedFrames();
    int first = FSOUND_PlaySound(FSOUND_FREE, laser);
    int second = FSOUND_PlaySound(FSOUND_FREE, laser);
    size_t after = CapturedFrames();
    EXPECT_GE(first, 0);
    EXPECT_GE(second, 0);
    EXPECT_NE(first, second);
    int level = Fixtures[SAMPLE_LASER].level;
    size_t length = Frames(Fixtures[SAMPLE_LASER].seconds);
    WaitForFrame(after + length + Window);
    // Both sound together for the sample's whole length, less any mix that ran between the two plays,
    EXPECT_GE(CountAt(2 * level, before, after + length), length - (after - before));
    // and then both end by themselves.
    EXPECT_EQ(CountAt(0, after + length, after + length + Window), Window);
}

TEST_F(SoundTest, GetReadyLoopLastsTheWholePauseAndStopsAtOnce) {
    ASSERT_EQ(FSOUND_Init(Rate, 64, 0), 1);
    FSOUND_SAMPLE* getReady =
        FSOUND_Sample_Load(FSOUND_FREE, "data/sound/getready.wav", FSOUND_MODE_REPEAT, 0);
    ASSERT_NE(getReady, nullptr);
    Play play = PlayNow(getReady);
    ASSERT_GE(play.channel, 0);
    WaitForFrame(play.after + Frames(2.0));
    size_t beforeStop = CapturedFrames();
    EXPECT_EQ(FSOUND_StopSound(play.channel), 1);
    size_t afterStop = CapturedFrames();
    WaitForFrame(afterStop + Window);
    int level = Fixtures[SAMPLE_GETREADY].level;
    // The 50 ms sample repeats without a break through the two-second pause...
    EXPECT_EQ(CountAt(level, play.after, beforeStop), beforeStop - play.after);
    // ...and falls silent from the first mix after the stop.
    EXPECT_EQ(CountAt(0, afterStop, afterStop + Window), Window);
}

TEST_F(SoundTest, ClosingWhileTheWarningLoopsSilencesEverything) {
    InitSound();
    Play warning = PlayNow(SoundSamples[SAMPLE_WARNING]);
    ASSERT_GE(warning.channel, 0);
    WaitForFrame(warning.after + Window);
    EXPECT_NEAR(Mean(warning.after, warning.after + Window), Fixtures[SAMPLE_WARNING].level, MeanTolerance);
    EXPECT_GT(ToneRms(warning.after, warning.after + Window), MusicHeard);

    ShutdownSound();
    size_t closed = CapturedFrames();
    EXPECT_EQ(MusicBuffer, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(CapturedFrames(), closed);  // the device is closed: nothing more is mixed

    // Starting the library again brings back neither the loop nor the music.
    ASSERT_EQ(FSOUND_Init(Rate, 64, 0), 1);
    size_t reopened = CapturedFrames();
    WaitForFrame(reopened + Frames(0.1));
    EXPECT_EQ(CountAt(0, reopened, reopened + Frames(0.1)), Frames(0.1));
}

TEST_F(SoundTest, MissingOrUnreadableMusicLeavesTheSamplesWorking) {
    const struct {
        const char* name;
        bool present;
        Bytes bytes;
    } cases[] = {
        {"missing", false, {}},
        {"empty", true, {}},
        {"not a sound file", true, Bytes(4000, 'x')},
    };
    for (const auto& music : cases) {
        SCOPED_TRACE(music.name);
        fs::remove(SoundFile("kelvarn_l1.mp3"));
        if (music.present) WriteFile(SoundFile("kelvarn_l1.mp3"), music.bytes);
        InitSound();
        size_t start = CapturedFrames();
        EXPECT_EQ(MusicStream, nullptr);
        WaitForFrame(start + Window);
        EXPECT_EQ(CountAt(0, start, start + Window), Window);  // no music
        ExpectEachSampleHeard(-1);
        ShutdownSound();
    }
}

TEST_F(SoundTest, MissingOrDamagedGunLeavesBombsSilentAndEverythingElseAsUsual) {
    Bytes wav = ConstantWav(Fixtures[SAMPLE_GUN].level, Fixtures[SAMPLE_GUN].seconds);
    const struct {
        const char* name;
        bool present;
        Bytes bytes;
    } cases[] = {
        {"missing", false, {}},
        {"empty", true, {}},
        {"cut off in its header", true, Bytes(wav.begin(), wav.begin() + 20)},
        {"not a sound file", true, Bytes(4000, 'x')},
    };
    for (const auto& gun : cases) {
        SCOPED_TRACE(gun.name);
        fs::remove(SoundFile("gun.wav"));
        if (gun.present) WriteFile(SoundFile("gun.wav"), gun.bytes);
        InitSound();
        size_t start = CapturedFrames();
        EXPECT_EQ(SoundSamples[SAMPLE_GUN], nullptr);
        ASSERT_NE(MusicStream, nullptr);
        WaitForFrame(start + Window);
        EXPECT_GT(ToneRms(start, start + Window), MusicHeard);
        ExpectEachSampleHeard(SAMPLE_GUN);
        ShutdownSound();
    }
}

TEST_F(SoundTest, NoAudioDeviceChangesNothingButTheSound) {
    const struct {
        const char* name;
        const char* driver;
    } cases[] = {
        {"no audio driver", "no-such-audio-driver"},
        {"a device that cannot be opened", "disk"},  // its output file cannot be created
    };
    setenv("SDL_DISKAUDIOFILE", (folder / "no-such-folder/output.raw").c_str(), 1);
    for (const auto& device : cases) {
        SCOPED_TRACE(device.name);
        setenv("SDL_AUDIODRIVER", device.driver, 1);
        InitSound();
        EXPECT_EQ(MusicLength, static_cast<int>(MusicFixture().size()));  // the music is still read
        EXPECT_EQ(MusicStream, nullptr);
        for (int i = 0; i < SAMPLE_COUNT; i++) {
            EXPECT_EQ(SoundSamples[i], nullptr);
            int channel = FSOUND_PlaySound(FSOUND_FREE, SoundSamples[i]);
            EXPECT_EQ(channel, -1);
            EXPECT_EQ(FSOUND_StopSound(channel), 0);
        }
        ShutdownSound();
        EXPECT_EQ(MusicBuffer, nullptr);
        EXPECT_EQ(CapturedFrames(), 0u);
    }

    // The failed starts left nothing half open: with a device, the next start sounds as usual.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    InitSound();
    EXPECT_NE(MusicStream, nullptr);
    ExpectEachSampleHeard(-1);
}

TEST_F(SoundTest, SixtyFourChannelsAtMostAndAFullMixerDropsTheSound) {
    const int level = 100;  // 64 of them stay below full scale
    WriteFile(SoundFile("hum.wav"), ConstantWav(level, 0.05));
    ASSERT_EQ(FSOUND_Init(Rate, 64, 0), 1);
    FSOUND_SAMPLE* hum = FSOUND_Sample_Load(FSOUND_FREE, "data/sound/hum.wav", FSOUND_MODE_REPEAT, 0);
    ASSERT_NE(hum, nullptr);
    std::set<int> channels;
    for (int i = 0; i < 64; i++) channels.insert(FSOUND_PlaySound(FSOUND_FREE, hum));
    EXPECT_EQ(channels.size(), 64u);
    EXPECT_EQ(*channels.begin(), 0);
    EXPECT_EQ(*channels.rbegin(), 63);
    Play dropped = PlayNow(hum);
    EXPECT_EQ(dropped.channel, -1);
    WaitForFrame(dropped.after + Window);
    EXPECT_EQ(CountAt(64 * level, dropped.after, dropped.after + Window), Window);

    // A stopped channel is free for the next sound.
    EXPECT_EQ(FSOUND_StopSound(17), 1);
    Play again = PlayNow(hum);
    EXPECT_EQ(again.channel, 17);
    // A buffer the audio thread mixed before the play may still be captured after it: look one
    // mixer buffer (1024 frames) later.
    const size_t settled = again.after + 1024;
    WaitForFrame(settled + Window);
    EXPECT_EQ(CountAt(64 * level, settled, settled + Window), Window);
}

// Eight loud sounds at once add up to more than twice full scale: the mix is held on the limiter's
// curve, between -3 dBFS and full scale, and once they end a quiet sound comes back at its own level.
TEST_F(SoundTest, ALoudStackIsHeldUnderFullScaleAndTheLevelComesBack) {
    const int loud = 9000, quiet = 1000;
    WriteFile(SoundFile("loud.wav"), ConstantWav(loud, 0.3));
    WriteFile(SoundFile("quiet.wav"), ConstantWav(quiet, 0.05));
    ASSERT_EQ(FSOUND_Init(Rate, 64, 0), 1);
    FSOUND_SAMPLE* loudSample = FSOUND_Sample_Load(FSOUND_FREE, "data/sound/loud.wav", FSOUND_MODE_ONCE, 0);
    FSOUND_SAMPLE* quietSample = FSOUND_Sample_Load(FSOUND_FREE, "data/sound/quiet.wav", FSOUND_MODE_REPEAT, 0);
    ASSERT_NE(loudSample, nullptr);
    ASSERT_NE(quietSample, nullptr);
    size_t before = CapturedFrames();
    for (int i = 0; i < 8; i++) ASSERT_GE(FSOUND_PlaySound(FSOUND_FREE, loudSample), 0);
    size_t after = CapturedFrames();
    size_t end = after + Frames(0.3);
    WaitForFrame(end + Window);
    const std::vector<int16_t>& samples = CaptureState().samples;
    int peak = 0;
    for (size_t i = 2 * before; i < 2 * (end + Window); i++) peak = std::max(peak, std::abs(samples[i]));
    EXPECT_LT(peak, 32000) << "no sample reaches full scale";
    // The stack plays at a steady level high on the curve: limited, not silenced.
    double held = Mean(after + Window, after + 2 * Window);
    EXPECT_GT(held, 29000);
    EXPECT_LT(held, 32000);

    Play play = PlayNow(quietSample);
    ASSERT_GE(play.channel, 0);
    size_t recovered = play.after + Frames(0.5);
    WaitForFrame(recovered + Window);
    EXPECT_EQ(CountAt(quiet, recovered, recovered + Window), Window) << "the gain is back to exactly 1.0";
}

TEST_F(SoundTest, StoppingAChannelThatNeverPlayedLeavesEverySoundPlaying) {
    ASSERT_EQ(FSOUND_Init(Rate, 64, 0), 1);
    FSOUND_SAMPLE* warning = FSOUND_Sample_Load(FSOUND_FREE, "data/sound/warning.wav", FSOUND_MODE_REPEAT, 0);
    ASSERT_NE(warning, nullptr);
    Play play = PlayNow(warning);
    ASSERT_GE(play.channel, 0);
    // -1 is what a play of a missing sample returned; the others are no channel at all.
    for (int channel : {-1, -3, 64, 1000}) EXPECT_EQ(FSOUND_StopSound(channel), 0);
    EXPECT_EQ(FSOUND_PlaySound(FSOUND_FREE, nullptr), -1);
    size_t after = CapturedFrames();
    WaitForFrame(after + Window);
    EXPECT_EQ(CountAt(Fixtures[SAMPLE_WARNING].level, after, after + Window), Window);
}

}  // namespace
