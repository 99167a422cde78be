// The real sound layer in a playback, on SDL's dummy audio driver with a copy of the mixed output:
// the game holds the recorded channel numbers, and its stop calls still reach the loops that play.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "audio/fsound.h"
#include "tests/audio/mixer_capture.h"
#include "base/demo.h"

namespace {

namespace fs = std::filesystem;
const int Rate = 44100;
const int Level = 4000;     // the loop's one value
const size_t Window = 882;  // 20 ms

void Put(std::string& bytes, uint32_t value, int size) {
    for (int i = 0; i < size; i++) bytes += static_cast<char>(value >> (8 * i));
}

// 50 ms of the level, 16-bit stereo at 44100 Hz.
std::string LoopWav() {
    const uint32_t frames = Rate / 20, dataSize = frames * 4;
    std::string bytes = "RIFF";
    Put(bytes, 36 + dataSize, 4);
    bytes += "WAVEfmt ";
    for (uint32_t value : {16u, 1u | 2u << 16, static_cast<uint32_t>(Rate), Rate * 4u, 4u | 16u << 16}) Put(bytes, value, 4);
    bytes += "data";
    Put(bytes, dataSize, 4);
    for (uint32_t f = 0; f < 2 * frames; f++) Put(bytes, Level, 2);
    return bytes;
}

void WaitForFrame(size_t frame) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (CapturedFrames() < frame) {
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "the mixer stopped at frame " << CapturedFrames();
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Frames from `from` on, for 20 ms, whose left and right both hold the value.
size_t CountAt(int value, size_t from) {
    WaitForFrame(from + Window);
    const std::vector<int16_t>& samples = CaptureState().samples;
    size_t count = 0;
    for (size_t f = from; f < from + Window; f++) count += samples[2 * f] == value && samples[2 * f + 1] == value;
    return count;
}

TEST(MixerPlaybackTest, RecordedChannelsStopTheLoopsThatReallyPlay) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const fs::path home = fs::current_path();
    const fs::path folder = fs::temp_directory_path() / ("quorvane-mixer-playback-" + std::to_string(getpid()));
    fs::create_directories(folder);
    fs::current_path(folder);
    std::ofstream("loop.wav", std::ios::binary) << LoopWav();

    // The recorded game got no channel for its first loop (no sound card) and channel 7 for its second.
    char error[DEMO_ERROR_SIZE] = "";
    ASSERT_EQ(DemoStartRecording("game.qvd", "1.0", "", 640, 480, error), 1) << error;
    DemoChannel(-1);
    DemoChannel(7);
    DemoFinish(0);
    DemoReset();
    ASSERT_EQ(DemoOpenPlayback("game.qvd", error), 1) << error;
    DemoStartPlayback(0);

    CaptureStart(static_cast<size_t>(Rate) * 10);
    ASSERT_EQ(FSOUND_Init(Rate, 64, 0), 1);
    FSOUND_SAMPLE* loop = FSOUND_Sample_Load(FSOUND_FREE, "loop.wav", FSOUND_MODE_REPEAT, 0);
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(FSOUND_PlaySound(FSOUND_FREE, loop), -1);
    EXPECT_EQ(CountAt(0, CapturedFrames()), Window) << "a loop the game could never stop is not heard";
    EXPECT_EQ(FSOUND_PlaySound(FSOUND_FREE, loop), 7);
    EXPECT_EQ(CountAt(Level, CapturedFrames()), Window) << "the second loop sounds, on another channel than 7";
    EXPECT_EQ(FSOUND_StopSound(7), 1);
    EXPECT_EQ(CountAt(0, CapturedFrames()), Window) << "stopping channel 7 stopped it";
    DemoFinish(0);
    EXPECT_EQ(DemoPlayback, DEMO_ENDED) << "the two plays were the recording's two";

    FSOUND_Close();
    CaptureStop();
    DemoReset();
    fs::current_path(home);
    fs::remove_all(folder);
}

}  // namespace
