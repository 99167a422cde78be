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
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/input.h"
#include "app/mainloop.h"
#include "app/startup.h"
#include "audio/sound.h"
#include "game/flow.h"
#include "game/world.h"
#include "platform/os_virtual.h"
#include "platform/window.h"

namespace {

namespace fs = std::filesystem;

const int Rate = 44100;
const uint32_t StartTick = 100000;                               // the virtual clock at start-up
const uint32_t PassLengths[] = {16, 17, 15, 18, 16, 33, 16, 12};  // milliseconds per frame, in turn
const size_t BufferBytes = 4096;                                  // one mixer buffer: 1024 stereo frames
const size_t Lead = 2048;  // frames the game may run ahead of what was read: what the pipe and the driver hold
const int AttractPasses = 300;                                    // about five seconds before the click
const int FullScale = 32767;
const double Limit = 23197;  // -3 dBFS: below it the layer passes the mix unchanged

// Aim under the lowest alien, leading it by its march, unless a bomb is about to come down there.
int AimX() {
    int target = -1;
    for (int i = 0; i < ALIEN_SLOTS; i++) {
        if (!Aliens[i].alive) continue;
        if (target < 0 || Aliens[i].y > Aliens[target].y + 1.0f ||
            (std::fabs(Aliens[i].y - Aliens[target].y) <= 1.0f &&
             std::fabs(Aliens[i].x - 2.0f * ShipHalfX) < std::fabs(Aliens[target].x - 2.0f * ShipHalfX))) {
            target = i;
        }
    }
    if (target < 0) return ViewWidth / 2;
    float passes = (ViewHeight - ShipHalfHeight - Aliens[target].y) / (ViewHeight / 40);
    float lead = (MarchDirection == 1 ? 1.0f : -1.0f) * MarchSpeed * passes;
    return static_cast<int>(Aliens[target].x + lead);
}

int Safe(int x) {
    for (const AlienSlot& alien : Aliens) {
        if (!alien.bombActive || alien.bombY <= 400.0f) continue;
        if (std::fabs(alien.bombX - x) < ShipHalfWidth + 8.0f) return 0;
    }
    return x >= 10 && x <= ViewWidth - 10;
}

int DodgeX(int aim) {
    for (int offset = 0; offset < ViewWidth; offset += 4) {
        if (Safe(aim + offset)) return aim + offset;
        if (Safe(aim - offset)) return aim - offset;
    }
    return aim;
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
        fcntl(reader, F_SETPIPE_SZ, static_cast<int>(BufferBytes));
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", pipe.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "0", 1);
        ASSERT_EQ(chdir(QUORVANE_BUILD_DIR), 0) << "the game's data folder is in the build folder";
        VirtualReset();
        VirtualSetTick(StartTick);
        ViewWidth = 640;
        ViewHeight = 480;
    }

    void TearDown() override {
        // The driver may be waiting to write: keep reading while the layer closes.
        std::thread drain([this] {
            uint8_t buffer[BufferBytes];
            while (read(reader, buffer, sizeof buffer) > 0) {
            }
        });
        ShutdownSound();
        drain.join();
        close(reader);
        fs::current_path(startFolder);
        fs::remove_all(folder);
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
        if (playing) VirtualSetCursor(careless ? AimX() : DodgeX(AimX()), 300);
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

TEST_F(LongGameTest, AWholeGameOnTheDiskDriverNeverReachesFullScale) {
    InitSound();
    ASSERT_NE(MusicStream, nullptr) << "the disk driver opened and the music plays";
    for (FSOUND_SAMPLE* sample : SoundSamples) ASSERT_NE(sample, nullptr);
    ASSERT_EQ(fcntl(reader, F_SETFL, 0), 0);  // reads wait for the mix from now on
    const int limit = 60000;  // about eighteen minutes of play
    while (PlayState == PLAY_ATTRACT && record.passes < limit) OnePass();
    while (PlayState != PLAY_GAME_OVER && record.passes < limit) OnePass();
    while (PlayState == PLAY_GAME_OVER && record.passes < limit) OnePass();
    ASSERT_LT(record.passes, limit) << "the game did not end";
    ASSERT_FALSE(HasFatalFailure());
    const char* keep = getenv("QUORVANE_MIX_FILE");
    if (keep) std::ofstream(keep, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());

    size_t frames = FramesRead();
    size_t clipped = 0, nearFull = 0;
    int peak = 0;
    double energy = 0;
    for (size_t i = 0; i < 2 * frames; i++) {
        int s = static_cast<int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
        peak = std::max(peak, std::abs(s));
        clipped += s >= FullScale || s <= -FullScale;
        nearFull += std::abs(s) > Limit;
        energy += static_cast<double>(s) * s;
    }
    double seconds = static_cast<double>(frames) / Rate;
    double rms = std::sqrt(energy / (2 * frames));
    std::printf("%.1f s of mix, %d passes, %d with both shots, %d power-up changes, %d lives lost\n", seconds,
                record.passes, record.doubleShotPasses, record.powerUpChanges, record.lostLives);
    std::printf("peak %.2f dBFS, RMS %.2f dBFS, %zu samples above -3 dBFS, %zu at full scale\n",
                20 * std::log10(peak / 32768.0), 20 * std::log10(rms / 32768.0), nearFull, clipped);
    EXPECT_GT(seconds, 180) << "a whole game";
    EXPECT_GT(record.doubleShotPasses, 0) << "the double shot was played";
    EXPECT_GT(record.powerUpChanges, 5) << "power-ups were changed by shots";
    EXPECT_EQ(clipped, 0u) << "no sample reaches full scale";
}

}  // namespace
