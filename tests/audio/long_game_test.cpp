// A whole game as a player hears it: a scripted player on the virtual clock plays from the attract
// screen through ten waves to the game over, with the game's own data, through the real SDL_mixer
// layer on SDL's disk driver. The driver writes into a pipe that the test reads, so the mixer can run
// only as far ahead of the game as the pipe holds (a buffer or two): the game's clock follows what has
// been read, every pass runs once the mix has reached its tick, and each sound starts within a few
// buffers of its moment, as in the real game, however the machine schedules the two threads. The mix
// runs many times faster than real time.
//
// QUORVANE_MIX_FILE, when set, names a file that receives the mix (raw 16-bit stereo at 44100 Hz,
// for sox).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <SDL2/SDL_mixer.h>

#include "app/gamestep.h"
#include "audio/sound.h"
#include "base/os.h"
#include "base/view.h"
#include "game/flow.h"
#include "game/world.h"
#include "platform/os_virtual.h"
#include "tests/game/scripted_player.h"

namespace {

namespace fs = std::filesystem;

const int Rate = 44100;
const uint32_t StartTick = 100000;                               // the virtual clock at start-up
const uint32_t PassLengths[] = {16, 17, 15, 18, 16, 33, 16, 12};  // milliseconds per frame, in turn
const size_t BufferBytes = 4096;                                  // one mixer buffer: 1024 stereo frames
const size_t Lead = 2048;  // frames the game may run ahead of what was read: what the pipe and the driver hold
const int AttractPasses = 300;                                    // about five seconds before the click
const int FullScale = 32767;
const size_t MostFrames = static_cast<size_t>(8 * 60) * Rate;  // room for eight minutes of mix

// The mix as the channels and the music add up, before the layer's limiter: a post effect that is
// registered before the layer opens the device runs ahead of the one the layer registers.
struct PreLimiterTap {
    std::vector<int16_t> samples;  // left, right, ...; sized once, never grown on the audio thread
    size_t frames = 0;             // frames copied so far
};

PreLimiterTap& Tap() {
    static PreLimiterTap tap;
    return tap;
}

void CopyBeforeTheLimiter(int, void* stream, int length, void*) {
    PreLimiterTap& tap = Tap();
    size_t frames = static_cast<size_t>(length) / 4;
    size_t copied = std::min(frames, tap.samples.size() / 2 - tap.frames);
    std::memcpy(tap.samples.data() + 2 * tap.frames, stream, copied * 4);
    tap.frames += copied;
}

// What the game went through, to show that the loud moments of play were in it.
struct GameRecord {
    int passes;
    int doubleShotPasses;  // passes with both shots in flight
    int powerUpChanges;    // falling power-ups turned into the next kind by a shot
    int lostLives;
};

class LongGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        startFolder = fs::current_path();
        std::string pattern = (fs::temp_directory_path() / "quorvane-mix-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        fs::path pipe = folder / "mix.raw";
        ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
        // Opened before the driver opens it for writing, which would otherwise wait for a reader.
        reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        ASSERT_GE(fcntl(reader, F_SETPIPE_SZ, static_cast<int>(BufferBytes)), 0);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", pipe.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "0", 1);
        ASSERT_EQ(chdir(QUORVANE_BUILD_DIR), 0) << "the game's data folder is in the build folder";
        VirtualReset();
        VirtualSetTick(StartTick);
        ViewWidth = 640;
        ViewHeight = 480;
        bytes.reserve(4 * MostFrames);
        Tap().samples.assign(2 * MostFrames, 0);
        Tap().frames = 0;
    }

    void TearDown() override {
        CloseSound();
        close(reader);
        fs::current_path(startFolder);
        fs::remove_all(folder);
    }

    // Closes the layer. The driver may be waiting to write: the pipe is emptied meanwhile.
    void CloseSound() {
        std::thread drain([this] {
            uint8_t buffer[BufferBytes];
            while (read(reader, buffer, sizeof buffer) > 0) {
            }
        });
        ShutdownSound();
        drain.join();
    }

    // Reads the next piece of the mix, waiting for it.
    void ReadMix() {
        uint8_t buffer[BufferBytes];
        ssize_t got = read(reader, buffer, sizeof buffer);
        ASSERT_GT(got, 0) << "the driver stopped writing";
        bytes.insert(bytes.end(), buffer, buffer + got);
    }

    size_t FramesRead() const { return bytes.size() / 4; }

    // The player: clicks after a few seconds of the attract screen, then aims and holds the button,
    // ignoring bombs one second in ten; lets go during the game-over display.
    void Play(int passes) {
        int attract = PlayState == PLAY_ATTRACT;
        int playing = PlayState == PLAY_RUNNING || PlayState == PLAY_GET_READY;
        VirtualSetKey(VK_LBUTTON, (attract && passes > AttractPasses) || playing);
        int careless = OsGetTickCount() / 1000 % 10 == 0;
        if (playing) VirtualSetCursor(careless ? AimX(ViewWidth / 2) : DodgeX(AimX(ViewWidth / 2)), 300);
    }

    // One pass once the mix has reached its tick.
    void OnePass() {
        uint32_t next = OsGetTickCount() + PassLengths[record.passes % 8];
        size_t frame = static_cast<size_t>(next - StartTick) * Rate / 1000;
        while (FramesRead() + Lead < frame && !HasFatalFailure()) ReadMix();
        Play(record.passes);
        int kinds[ALIEN_SLOTS];
        for (int i = 0; i < ALIEN_SLOTS; i++) kinds[i] = PowerUps[i].active ? PowerUps[i].kind : 0;
        int lives = Lives;
        VirtualSetTick(next);
        GameStep();
        record.passes++;
        record.doubleShotPasses += PrimaryShot.active && SecondaryShot.active;
        for (int i = 0; i < ALIEN_SLOTS; i++) record.powerUpChanges += kinds[i] && PowerUps[i].active && PowerUps[i].kind != kinds[i];
        record.lostLives += Lives < lives;
    }

    fs::path startFolder;
    fs::path folder;
    int reader = -1;
    std::vector<uint8_t> bytes;  // the mix as the driver wrote it
    GameRecord record{};
};

// A mix's peak, loudness (root mean square) and the samples at full scale, each value multiplied by
// the scale.
struct Level {
    double peak = 0;
    double rms = 0;
    size_t clipped = 0;
};

template <typename Value>
Level Measure(size_t count, double scale, Value value) {
    Level level;
    double energy = 0;
    for (size_t i = 0; i < count; i++) {
        double s = scale * value(i);
        level.peak = std::max(level.peak, std::fabs(s));
        level.clipped += s >= FullScale || s <= -FullScale;
        energy += s * s;
    }
    level.rms = std::sqrt(energy / count);
    return level;
}

double Db(double value) { return 20 * std::log10(value / 32768); }

// The game's sounds stack far past full scale (a volley of bombs, a row of kills, chimes over the
// double shot and the music); the mixer adds them at a quarter of their level without clipping, and
// what the driver writes never reaches full scale and is as loud as the sum at the game's own levels,
// less than a decibel down.
TEST_F(LongGameTest, AWholeGameOnTheDiskDriverNeverReachesFullScaleAndKeepsItsLoudness) {
    ASSERT_NE(Mix_RegisterEffect(MIX_CHANNEL_POST, CopyBeforeTheLimiter, nullptr, nullptr), 0);
    InitSound();
    ASSERT_NE(MusicStream, nullptr) << "the disk driver opened and the music plays";
    for (FSOUND_SAMPLE* sample : SoundSamples) ASSERT_NE(sample, nullptr);
    ASSERT_EQ(fcntl(reader, F_SETFL, 0), 0);  // reads wait for the mix from now on
    const int limit = 40000;  // about twelve minutes of play
    while (PlayState == PLAY_ATTRACT && record.passes < limit) OnePass();
    while (PlayState != PLAY_GAME_OVER && record.passes < limit) OnePass();
    while (PlayState == PLAY_GAME_OVER && record.passes < limit) OnePass();
    ASSERT_LT(record.passes, limit) << "the game did not end";
    ASSERT_FALSE(HasFatalFailure());
    const char* keep = getenv("QUORVANE_MIX_FILE");
    if (keep) std::ofstream(keep, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());

    CloseSound();  // the tap is complete: nothing more is mixed
    const PreLimiterTap& tap = Tap();
    ASSERT_LT(tap.frames, tap.samples.size() / 2) << "the tap had room for the whole game";
    size_t frames = std::min(FramesRead(), tap.frames);
    Level written = Measure(2 * frames, 1, [this](size_t i) { return static_cast<int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8); });
    Level inside = Measure(2 * frames, 1, [&tap](size_t i) { return tap.samples[i]; });
    Level full = Measure(2 * frames, 4, [&tap](size_t i) { return tap.samples[i]; });
    std::printf("%.1f s of play: %d passes, %d with both shots in flight, %d power-up changes, %d lives lost\n",
                static_cast<double>(frames) / Rate, record.passes, record.doubleShotPasses, record.powerUpChanges,
                record.lostLives);
    std::printf("at the game's levels: peak %+.2f dBFS, loudness %.2f dBFS\n", Db(full.peak), Db(full.rms));
    std::printf("written: peak %+.2f dBFS, loudness %.2f dBFS, %zu samples at full scale\n", Db(written.peak),
                Db(written.rms), written.clipped);
    EXPECT_GT(frames, static_cast<size_t>(180 * Rate)) << "a whole game";
    EXPECT_GT(record.doubleShotPasses, 0) << "the double shot was played";
    EXPECT_GT(record.powerUpChanges, 5) << "power-ups were changed by shots";
    EXPECT_GT(full.peak, FullScale) << "the game's sounds stack past full scale";
    EXPECT_EQ(inside.clipped, 0u) << "the mixer's sum never clips";
    EXPECT_EQ(written.clipped, 0u) << "no sample written reaches full scale";
    EXPECT_NEAR(Db(written.rms), Db(full.rms), 1.0) << "the limiter keeps the loudness";
}

}  // namespace
