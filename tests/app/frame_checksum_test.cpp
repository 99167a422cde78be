// Every frame the game draws in a scripted run, as checksums: the real program's start-up and main
// loop on the virtual platform layer (virtual clock, scripted mouse and keys), drawing with real
// OpenGL into the test's own context on SDL's offscreen driver. The run goes through the intro, the attract screen with its
// demonstration and the high-score table, a click, a pause, and the first waves in play with the
// button held and the ship aimed under the lowest alien. Each frame is read back before the next
// pass begins and checksummed; the list must equal the one kept in frame_checksums.txt, made with
// the renderer named in its first line (another renderer rasterises differently: the test then
// says so and skips). Drawing changes that keep the picture keep the list.
//
// QUORVANE_FRAME_CHECKSUMS_OUT=FILE writes the run's list to FILE instead of comparing.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/input.h"
#include "app/startup.h"
#include "audio/fsound_record.h"
#include "base/settings.h"
#include "base/view.h"
#include "game/attract.h"
#include "game/world.h"
#include "platform/os_virtual.h"

namespace {

const int FrameWidth = 640, FrameHeight = 480;
const uint32_t PassLengths[] = {16, 17, 15, 18, 16, 33, 16, 12};  // milliseconds per pass, in turn
const int MaxPasses = 9000;                                        // the run ends here at the latest

// The scripted run's progress.
struct Script {
    int pass;               // passes begun
    int swapsSeen;          // presents whose frame has been checksummed
    int tableShown;         // the attract screen has shown the high-score table
    int attractDone;        // the table has gone again: time to click
    int gamePasses;         // passes since the click
    int playedSecondWave;   // passes in play of the second wave
    std::vector<uint64_t> sums;
};
Script Scripted;  // the run in progress

// 64-bit FNV-1a over the frame's pixels two at a time, red, green and blue only (what is shown).
uint64_t FrameChecksum() {
    static std::vector<uint64_t> pixelPairs(static_cast<size_t>(FrameWidth) * FrameHeight / 2);
    glReadPixels(0, 0, FrameWidth, FrameHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixelPairs.data());
    const uint64_t shown = 0x00FFFFFF00FFFFFFull;  // little-endian RGBA: the alpha bytes left out
    uint64_t hash = 14695981039346656037ull;
    for (uint64_t pair : pixelPairs) hash = (hash ^ (pair & shown)) * 1099511628211ull;
    return hash;
}

// Under the lowest alien, leading it by its march while the shot climbs; the middle when none is left.
int AimX() {
    int target = -1;
    for (int i = 0; i < ALIEN_SLOTS; i++) {
        if (Aliens[i].alive && (target < 0 || Aliens[i].y > Aliens[target].y + 1.0f)) target = i;
    }
    if (target < 0) return FrameWidth / 2;
    const float passes = (ViewHeight - Aliens[target].y) / (ViewHeight / 40);
    return static_cast<int>(Aliens[target].x + (MarchDirection == 1 ? 1.0f : -1.0f) * MarchSpeed * passes);
}

// The player: watches the attract screen until the table has come and gone, clicks, then fires all
// the time, aims, pauses once with F10 and plays on into the second wave.
void Play() {
    if (AppMode != MODE_GAME) return;
    if (PlayState == PLAY_ATTRACT && !Scripted.attractDone) {
        if (ShowHiscores) Scripted.tableShown = 1;
        if (Scripted.tableShown && !ShowHiscores) Scripted.attractDone = 1;
        return;
    }
    Scripted.gamePasses++;
    VirtualSetKey(VK_LBUTTON, 1);
    VirtualSetKey(VK_F10, Scripted.gamePasses == 400 || Scripted.gamePasses == 460);
    if (!Paused) VirtualSetCursor(AimX(), 300);
    if (WaveCount >= 2 && PlayState == PLAY_RUNNING) Scripted.playedSecondWave++;
}

void OnePass() {
    if (VirtualSwapCount() != Scripted.swapsSeen) {
        Scripted.swapsSeen = VirtualSwapCount();
        Scripted.sums.push_back(FrameChecksum());
    }
    VirtualClearTrace();
    if (Scripted.pass++ == MaxPasses || Scripted.playedSecondWave == 300) {
        VirtualQueueMessage(WM_CHAR, 27, 0);  // Escape
        return;
    }
    // Twice as long a pass before the click: the intro and the attract screen at half the frame rate.
    const uint32_t slow = PlayState == PLAY_ATTRACT ? 2 : 1;
    VirtualAdvance(slow * PassLengths[Scripted.pass % 8]);
    Play();
}

std::string Hex(uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

TEST(FrameChecksums, EveryFrameOfTheScriptedRunIsTheKeptOne) {
    const std::string renderer = std::string(reinterpret_cast<const char*>(glGetString(GL_RENDERER))) + " / " +
                                 reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_EQ(chdir(QUORVANE_BUILD_DIR), 0) << "the data folder is the build's";
    VirtualReset();
    FsoundRecordReset();
    VirtualOnPump(OnePass);
    ASSERT_EQ(RunProgram("-window -bpp 24"), 0);
    EXPECT_TRUE(VirtualMessageBoxes().empty());
    EXPECT_TRUE(Scripted.attractDone) << "the attract screen showed the table and went on";
    EXPECT_EQ(Scripted.playedSecondWave, 300) << "the run reached the second wave";
    ASSERT_GT(Scripted.sums.size(), 1000u);

    const char* out = std::getenv("QUORVANE_FRAME_CHECKSUMS_OUT");
    if (out) {
        std::ofstream file(out);
        file << "renderer " << renderer << "\n";
        for (uint64_t sum : Scripted.sums) file << Hex(sum) << "\n";
        ASSERT_TRUE(file.good()) << out;
        return;
    }
    std::ifstream kept(QUORVANE_FRAME_CHECKSUMS);
    std::string line;
    ASSERT_TRUE(std::getline(kept, line)) << QUORVANE_FRAME_CHECKSUMS;
    if (line != "renderer " + renderer) {
        GTEST_SKIP() << "the kept checksums were made with \"" << line.substr(9) << "\", this is \"" << renderer
                     << "\"";
    }
    std::vector<std::string> expected;
    while (std::getline(kept, line)) expected.push_back(line);
    for (size_t frame = 0; frame < expected.size() && frame < Scripted.sums.size(); frame++) {
        ASSERT_EQ(Hex(Scripted.sums[frame]), expected[frame]) << "first different frame: " << frame;
    }
    EXPECT_EQ(Scripted.sums.size(), expected.size()) << "frames drawn";
}

}  // namespace
