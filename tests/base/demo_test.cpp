// Recording and playing back through the hooks the platform and sound layers call: every read comes
// back as recorded whatever the live value, and a run that reads differently, or whose world differs,
// is caught in the pass where it first differs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/demo.h"
#include "base/os.h"

namespace {

// One read the run makes, with the value it gives.
enum ReadKind { TICK, KEY, CURSOR, CURSOR_SET, PUMP, CHANNEL };
struct Read {
    ReadKind kind;
    int a, b;              // tick; key and state; x and y; channel
    std::vector<unsigned> messages;  // PUMP: the WM_CHAR codes delivered
};
struct Pass {
    std::vector<Read> reads;
    uint32_t hash;  // the world after the pass
};

std::vector<unsigned> Delivered;  // codes of the messages handed to the window procedure

void Deliver(unsigned message, uintptr_t wParam, intptr_t) {
    if (message == WM_CHAR) Delivered.push_back(static_cast<unsigned>(wParam));
}

// A run of the given length: a clock that moves on by frames, keys pressed now and then, a cursor
// that wanders, a message now and then, sounds on changing channels.
std::vector<Pass> Script(int passes) {
    std::vector<Pass> script;
    uint32_t tick = 4000000000u;  // wraps during the run
    uint32_t seed = 12345;
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<uint32_t>(range));
    };
    for (int p = 0; p < passes; p++) {
        Pass pass;
        for (int i = 0; i < 12; i++) {
            if (i == 0 || next(10) == 0) tick += 1 + next(20);
            pass.reads.push_back({TICK, static_cast<int>(tick), 0, {}});
        }
        for (int key : {VK_PAUSE, VK_F10, VK_F11, VK_LBUTTON}) pass.reads.push_back({KEY, key, next(8) == 0, {}});
        if (next(3) == 0) pass.reads.push_back({CURSOR_SET, 320, 240, {}});
        pass.reads.push_back({CURSOR, next(4) ? 320 : next(1000) - 100, 240 + next(3), {}});
        Read pump{PUMP, 0, 0, {}};
        if (next(15) == 0) pump.messages = {static_cast<unsigned>('a' + next(20))};
        pass.reads.push_back(pump);
        if (next(4) == 0) pass.reads.push_back({CHANNEL, next(5) - 1, 0, {}});
        pass.hash = static_cast<uint32_t>(p * 2654435761u);
        script.push_back(pass);
    }
    return script;
}

// Makes the read through its hook; live values are given as they are (recording) or spoilt
// (playing), and the value the game sees is compared with the script's.
void MakeRead(const Read& read, int spoil) {
    switch (read.kind) {
    case TICK: EXPECT_EQ(DemoTick(static_cast<uint32_t>(read.a) + 1000u * spoil), static_cast<uint32_t>(read.a)); break;
    case KEY:
        EXPECT_EQ(DemoKey(read.a, (spoil ? !read.b : read.b) ? 0x8000 : 0), read.b ? 0x8000 : 0) << "key " << read.a;
        break;
    case CURSOR: {
        int x = read.a + 7 * spoil, y = read.b - 3 * spoil;
        DemoCursor(&x, &y);
        EXPECT_EQ(x, read.a);
        EXPECT_EQ(y, read.b);
        break;
    }
    case CURSOR_SET: DemoCursorSet(read.a, read.b); break;
    case PUMP:
        Delivered.clear();
        for (unsigned code : read.messages) {
            // Playing back, the player's own typing is not delivered: the recorded messages are.
            const unsigned live = spoil ? code + 1 : code;
            if (DemoLiveMessage(WM_CHAR, live, 0)) Deliver(WM_CHAR, live, 0);
        }
        if (spoil) {
            EXPECT_EQ(DemoLiveMessage(WM_ACTIVATE, 1, 0), 0);
            EXPECT_EQ(DemoLiveMessage(WM_SIZE, 0, 480 << 16 | 640), 0);
        }
        DemoEndOfMessages(Deliver);
        EXPECT_EQ(Delivered, read.messages);
        break;
    case CHANNEL: EXPECT_EQ(DemoChannel(spoil ? 63 : read.a), read.a); break;
    }
}

void RunScript(const std::vector<Pass>& script, int spoil) {
    for (size_t p = 0; p < script.size(); p++) {
        for (const Read& read : script[p].reads) MakeRead(read, spoil);
        if (p + 1 < script.size()) {
            DemoEndPass(script[p].hash);
        } else {
            DemoFinish(script[p].hash);
        }
    }
}

class DemoTest : public ::testing::Test {
protected:
    void SetUp() override {
        DemoReset();
        home = std::filesystem::current_path();
        folder = std::filesystem::temp_directory_path() / ("quorvane-demo-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder / "data" / "sound");
        std::filesystem::current_path(folder);
        WriteFile("data/title.bmp", "picture");
        WriteFile("data/sound/die.wav", "sound");
    }
    void TearDown() override {
        DemoReset();
        std::filesystem::current_path(home);
        std::filesystem::remove_all(folder);
    }
    static void WriteFile(const std::string& path, const std::string& contents) {
        std::ofstream(path, std::ios::binary) << contents;
    }
    void Record(const std::vector<Pass>& script) {
        char error[DEMO_ERROR_SIZE] = "";
        ASSERT_EQ(DemoStartRecording("game.qvd", "1.0", "-window -record game.qvd", 640, 480, error), 1) << error;
        RunScript(script, 0);
        EXPECT_EQ(DemoWriteFailed(), 0);
        DemoReset();
    }
    void Play(int timed = 0) {
        char error[DEMO_ERROR_SIZE] = "";
        ASSERT_EQ(DemoOpenPlayback("game.qvd", error), 1) << error;
        ASSERT_EQ(DemoCheckView(640, 480, error), 1) << error;
        DemoStartPlayback(timed);
    }
    std::filesystem::path home, folder;
};

TEST_F(DemoTest, PlaybackGivesEveryReadAsRecorded) {
    const std::vector<Pass> script = Script(400);
    Record(script);
    Play();
    EXPECT_STREQ(DemoRecordedHeader.commandLine, "-window -record game.qvd");
    EXPECT_STREQ(DemoRecordedHeader.programVersion, "1.0");
    EXPECT_EQ(DemoRecordedHeader.dataFileCount, 2);
    EXPECT_EQ(DemoRecordedSummary.complete, 1);
    EXPECT_EQ(DemoRecordedSummary.wholePasses, 400u);
    RunScript(script, 1);
    EXPECT_EQ(DemoPlayback, DEMO_ENDED);
}

// The same reads made without looking at what they give.
void MakeQuietRead(const Read& read) {
    int x = read.a, y = read.b;
    switch (read.kind) {
    case TICK: DemoTick(static_cast<uint32_t>(read.a)); break;
    case KEY: DemoKey(read.a, read.b ? 0x8000 : 0); break;
    case CURSOR: DemoCursor(&x, &y); break;
    case CURSOR_SET: DemoCursorSet(read.a, read.b); break;
    case PUMP: DemoEndOfMessages([](unsigned, uintptr_t, intptr_t) {}); break;
    case CHANNEL: DemoChannel(read.a); break;
    }
}

// One change in pass 37 of a run, and the tick the game had seen when the difference showed.
struct Change {
    const char* name;
    void (*apply)(Pass& pass);
    int tickOfPassBefore;  // 1: the difference comes before the pass's first tick read
};

TEST_F(DemoTest, ADifferentRunIsCaughtInThePassWhereItFirstDiffers) {
    const Change changes[] = {
        {"the world differs", [](Pass& p) { p.hash ^= 1; }, 0},
        {"one more tick read", [](Pass& p) { p.reads.insert(p.reads.begin() + 3, p.reads[2]); }, 0},
        {"one read fewer", [](Pass& p) { p.reads.erase(p.reads.begin() + 5); }, 0},
        {"a key read instead of a tick read", [](Pass& p) { p.reads[0] = Read{KEY, VK_F11, 0, {}}; }, 1},
        {"another key read", [](Pass& p) { p.reads[14].a = VK_F10; }, 0},
        {"the cursor put elsewhere", [](Pass& p) { p.reads.insert(p.reads.begin() + 16, Read{CURSOR_SET, 1, 2, {}}); }, 0},
    };
    std::vector<Pass> script = Script(60);
    // In pass 37 the clock stands still after its first read, and F11 (read 14) changes.
    for (int i = 1; i < 12; i++) script[37].reads[static_cast<size_t>(i)].a = script[37].reads[0].a;
    script[37].reads[14].b = !script[36].reads[14].b;
    Record(script);
    for (const Change& change : changes) {
        DemoReset();
        Play();
        std::vector<Pass> other = script;
        change.apply(other[37]);
        for (size_t p = 0; p < other.size(); p++) {
            for (const Read& read : other[p].reads) {
                if (p < 37) {
                    MakeRead(read, 1);
                } else {
                    MakeQuietRead(read);
                }
            }
            DemoEndPass(other[p].hash);
        }
        EXPECT_EQ(DemoPlayback, DEMO_DIFFERS) << change.name;
        EXPECT_EQ(DemoDifferentPass, 37u) << change.name;
        const uint32_t tick = static_cast<uint32_t>(change.tickOfPassBefore ? script[36].reads[11].a : script[37].reads[0].a);
        EXPECT_EQ(DemoDifferentTick, tick) << change.name;
    }
}

TEST_F(DemoTest, AGameThatEndsBeforeTheRecordingDiffersInTheNextPass) {
    const std::vector<Pass> script = Script(30);
    Record(script);
    Play();
    std::vector<Pass> shorter(script.begin(), script.begin() + 20);
    RunScript(shorter, 1);
    EXPECT_EQ(DemoPlayback, DEMO_DIFFERS);
    EXPECT_EQ(DemoDifferentPass, 20u);
}

TEST_F(DemoTest, ThePlayersEscapeOrCloseStopsThePlayback) {
    for (unsigned message : {static_cast<unsigned>(WM_CLOSE), static_cast<unsigned>(WM_CHAR)}) {
        const std::vector<Pass> script = Script(10);
        Record(script);
        Play();
        for (size_t p = 0; p < 4; p++) {
            for (const Read& read : script[p].reads) MakeRead(read, 1);
            DemoEndPass(script[p].hash);
        }
        EXPECT_EQ(DemoLiveMessage(WM_CHAR, 'x', 0), 0);
        EXPECT_EQ(DemoLiveMessage(message, 27, 0), 1) << "delivered, so the window closes";
        EXPECT_EQ(DemoPlayback, DEMO_STOPPED);
        DemoFinish(0);
        EXPECT_EQ(DemoPlayback, DEMO_STOPPED) << "no difference is looked for once the player stopped";
        DemoReset();
    }
}

// The writer hands every pass to the file as it ends: a copy taken while the game still runs (as a
// crash would leave it) plays every whole pass.
TEST_F(DemoTest, ARecordingLeftByACrashPlaysItsWholePasses) {
    const std::vector<Pass> script = Script(50);
    char error[DEMO_ERROR_SIZE] = "";
    ASSERT_EQ(DemoStartRecording("running.qvd", "1.0", "", 640, 480, error), 1) << error;
    for (int p = 0; p < 30; p++) {
        for (const Read& read : script[static_cast<size_t>(p)].reads) MakeRead(read, 0);
        DemoEndPass(script[static_cast<size_t>(p)].hash);
    }
    for (const Read& read : script[30].reads) MakeRead(read, 0);  // pass 30 is under way
    std::filesystem::copy_file("running.qvd", "game.qvd");
    DemoReset();
    Play();
    EXPECT_EQ(DemoRecordedSummary.complete, 0);
    EXPECT_EQ(DemoRecordedSummary.wholePasses, 30u);
    for (int p = 0; p < 30; p++) {
        for (const Read& read : script[static_cast<size_t>(p)].reads) MakeRead(read, 1);
        DemoEndPass(script[static_cast<size_t>(p)].hash);
    }
    EXPECT_EQ(DemoPlayback, DEMO_ENDED);
}

TEST_F(DemoTest, ARecordingOfOtherDataIsRefusedBeforeAnythingPlays) {
    struct DataChange {
        const char* name;
        void (*apply)();
        const char* error;
    };
    const DataChange changes[] = {
        {"a picture redrawn", [] { WriteFile("data/title.bmp", "Picture"); }, "it was made with another data/title.bmp"},
        {"a sound longer", [] { WriteFile("data/sound/die.wav", "sound!"); }, "it was made with another data/sound/die.wav"},
        {"a sound gone", [] { std::filesystem::remove("data/sound/die.wav"); },
         "it was made with data/sound/die.wav, which is missing here"},
        {"a file more", [] { WriteFile("data/font.tga", "font"); }, "it was made without data/font.tga"},
    };
    Record(Script(3));
    std::filesystem::copy("data", "kept", std::filesystem::copy_options::recursive);
    for (const DataChange& change : changes) {
        std::filesystem::remove_all("data");
        std::filesystem::copy("kept", "data", std::filesystem::copy_options::recursive);
        change.apply();
        char error[DEMO_ERROR_SIZE] = "";
        EXPECT_EQ(DemoOpenPlayback("game.qvd", error), 0) << change.name;
        EXPECT_STREQ(error, change.error) << change.name;
        EXPECT_EQ(DemoMode, DEMO_OFF);
    }
}

TEST_F(DemoTest, ARecordingOfAnotherViewSizeIsRefused) {
    Record(Script(3));
    char error[DEMO_ERROR_SIZE] = "";
    ASSERT_EQ(DemoOpenPlayback("game.qvd", error), 1) << error;
    EXPECT_EQ(DemoCheckView(800, 600, error), 0);
    EXPECT_STREQ(error, "it was made with a 640x480 view, this game's view is 800x600");
}

TEST_F(DemoTest, AGameWithoutDataRecordsNoDataFiles) {
    std::filesystem::remove_all("data");
    Record(Script(3));
    Play();
    EXPECT_EQ(DemoRecordedHeader.dataFileCount, 0);
}

TEST_F(DemoTest, ARecordingThatCannotBeCreatedSaysSo) {
    char error[DEMO_ERROR_SIZE] = "";
    EXPECT_EQ(DemoStartRecording("no/such/folder/game.qvd", "1.0", "", 640, 480, error), 0);
    EXPECT_STREQ(error, "it cannot be created");
    EXPECT_EQ(DemoMode, DEMO_OFF);
    EXPECT_EQ(DemoStartRecording("game.qvd", "1.0", std::string(5000, 'x').c_str(), 640, 480, error), 0);
    EXPECT_STREQ(error, "the command line is longer than 4096 bytes");
}

TEST_F(DemoTest, ATimedPlaybackCountsItsFrames) {
    const std::vector<Pass> script = Script(120);
    Record(script);
    Play(1);
    EXPECT_EQ(DemoTimed, 1);
    RunScript(script, 1);
    EXPECT_EQ(DemoPlayback, DEMO_ENDED);
    char line[200];
    DemoTimingLine(line, sizeof line);
    // Pass 0 is the start-up: the main loop made 119 frames. The line reads back into its figures,
    // which print as the same line.
    size_t frames = 0;
    double seconds = 0, fps = 0, median = 0, slow = 0;
    ASSERT_EQ(std::sscanf(line, "timedemo: %zu frames, %lf s, %lf fps, median %lf ms, 99th percentile %lf ms", &frames,
                          &seconds, &fps, &median, &slow),
              5)
        << line;
    EXPECT_EQ(frames, 119u);
    EXPECT_LE(median, slow);
    char again[200];
    std::snprintf(again, sizeof again, "timedemo: %zu frames, %.3f s, %.1f fps, median %.3f ms, 99th percentile %.3f ms",
                  frames, seconds, fps, median, slow);
    EXPECT_STREQ(again, line);
}

// A layer that must prepare for the game's read of a key looks ahead without making a read.
TEST_F(DemoTest, ALookAheadAtAKeyGivesItsNextReadAndReadsNothing) {
    char error[DEMO_ERROR_SIZE] = "";
    ASSERT_EQ(DemoStartRecording("game.qvd", "1.0", "", 640, 480, error), 1) << error;
    DemoKey(VK_F11, 0);
    DemoEndPass(1);
    DemoTick(500);
    DemoKey(VK_F11, 0x8000);
    DemoEndPass(2);
    DemoKey(VK_F11, 0x8000);
    DemoFinish(3);
    EXPECT_EQ(DemoKeyAhead(VK_F11, 0x8000), 0x8000) << "recording, the live state";
    DemoReset();
    Play();
    EXPECT_EQ(DemoKeyAhead(VK_F11, 0x8000), 0) << "pass 0 reads it up";
    EXPECT_EQ(DemoKey(VK_F11, 0x8000), 0);
    DemoEndPass(1);
    EXPECT_EQ(DemoKeyAhead(VK_F11, 0), 0x8000) << "pass 1 reads it down, after a tick read";
    EXPECT_EQ(DemoTick(0), 500u);
    EXPECT_EQ(DemoKeyAhead(VK_F11, 0), 0x8000);
    EXPECT_EQ(DemoKey(VK_F11, 0), 0x8000);
    DemoEndPass(2);
    EXPECT_EQ(DemoKeyAhead(VK_F11, 0), 0x8000) << "pass 2: still down, no record ahead";
    EXPECT_EQ(DemoKey(VK_F11, 0), 0x8000);
    DemoFinish(3);
    EXPECT_EQ(DemoPlayback, DEMO_ENDED) << "the looks made no read";
}

TEST_F(DemoTest, WithoutARecordingEveryReadPassesThrough) {
    EXPECT_EQ(DemoTick(77), 77u);
    EXPECT_EQ(DemoKey(VK_F10, 0x8001), 0x8001);
    int x = 5, y = 6;
    DemoCursor(&x, &y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 6);
    EXPECT_EQ(DemoLiveMessage(WM_ACTIVATE, 1, 0), 1);
    EXPECT_EQ(DemoChannel(12), 12);
    EXPECT_FALSE(std::filesystem::exists("game.qvd"));
}

}  // namespace
