// The three options in the whole program on the virtual platform layer: what a bad recording, a
// difference, a cut, the player's Escape or a timed playback make the program say and return.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/recording.h"
#include "app/startup.h"
#include "audio/fsound_record.h"
#include "base/demo.h"
#include "platform/os_virtual.h"

namespace {

// Runs the whole program in-process through RunProgram with a chosen command line, then judges it
// by its exit code, message box, captured output and the demo globals it leaves behind. The
// ProgramTest fixture gives its tests an empty temporary working folder and a reset virtual layer,
// so relative names such as game.qvd land there, while the kept recordings are reached through
// this prefix. Faulty recordings are made by reading a kept one into memory, changing or cutting
// its bytes and writing the result as game.qvd. Output capture has to begin before the run whose
// text it checks.
const std::string Kept = std::string(QUORVANE_RECORDING_FOLDER) + "/";

// Reads in binary so that no byte is translated. A file that cannot be opened gives an empty
// string, the same as an empty file.
std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        home = std::filesystem::current_path();
        // The process id keeps test processes running at the same time out of each other's folder.
        // Tests of one process reuse the name, which TearDown frees by removing the folder.
        folder = std::filesystem::temp_directory_path() / ("quorvane-program-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);
        VirtualReset();
        FsoundRecordReset();
    }
    void TearDown() override {
        // The saved folder is restored first, so the process is no longer inside the tree that is
        // then removed.
        std::filesystem::current_path(home);
        std::filesystem::remove_all(folder);
    }
    static void Write(const std::string& path, const std::string& bytes) {
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before the program opens it.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Runs the program; the one box it showed, or "" when none.
    static std::string Run(const std::string& commandLine, int expectedExit) {
        EXPECT_EQ(RunProgram(commandLine.c_str()), expectedExit) << commandLine;
        const auto& boxes = VirtualMessageBoxes();
        // These checks do not stop the function: with two boxes the test fails, yet the first text
        // is still returned for the caller to compare.
        EXPECT_LE(boxes.size(), 1u);
        if (boxes.empty()) return "";
        EXPECT_EQ(boxes[0].title, "FATAL ERROR");
        return boxes[0].text;
    }
    std::filesystem::path home, folder;
};

// One file the program must refuse. The name becomes part of the test's name, and the box text is
// also expected on stderr, followed by a newline.
struct Refusal {
    const char* name;
    std::string bytes;  // the file's contents; "-" for no file at all
    const char* box;
};

// Takes only the parameter interface, because ProgramTest already brings in the Test base.
class RefusedRecording : public ProgramTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedRecording, IsToldAndNothingPlays) {
    const Refusal& c = GetParam();
    if (c.bytes != "-") Write("game.qvd", c.bytes);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Run("-window -bpp 24 -playdemo game.qvd", 1), c.box);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(c.box) + "\n");
    EXPECT_EQ(VirtualWindow(), nullptr) << "no window was made";
    EXPECT_EQ(DemoMode, DEMO_OFF);
}

std::vector<Refusal> Refusals() {
    const std::string pauses = Contents(Kept + "pauses.qvd");
    std::string otherVersion = pauses;
    // The format version is read from offset 8, so the rest of the file stays valid and only the
    // version is complained of.
    otherVersion[8] = 2;
    std::string garbage(3000, '\0');
    // A fixed pattern, the same in every run: 0, 138, 25 and so on.
    for (size_t i = 0; i < garbage.size(); i++) garbage[i] = static_cast<char>(i * 7919 % 251);
    // The last case replaces the two bytes of the end record's pass count: 0xff 0x01 reads as 127
    // + 1 * 128 = 255, against the 1863 passes really there.
    return {
        {"missing", "-", "Recording game.qvd cannot be played: cannot be opened."},
        {"empty", "", "Recording game.qvd cannot be played: is empty."},
        {"garbage", garbage, "Recording game.qvd cannot be played: not a recording (byte 0)."},
        {"other_version", otherVersion,
         "Recording game.qvd cannot be played: format version 2, this program reads version 1."},
        {"cut_in_its_header", pauses.substr(0, 20), "Recording game.qvd cannot be played: the file ends inside its header."},
        {"damaged_record", pauses.substr(0, pauses.size() - 2) + "\xff\x01",
         "Recording game.qvd cannot be played: the end record counts 255 passes, the file holds 1863."},
    };
}

INSTANTIATE_TEST_SUITE_P(Files, RefusedRecording, ::testing::ValuesIn(Refusals()),
                         [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST_F(ProgramTest, AFileLargerThanAnyRecordingIsNotRead) {
    const int fd = open("game.qvd", O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    // Sets the length to 1 GiB, four times the limit, without writing any data.
    ASSERT_EQ(ftruncate(fd, 1ll << 30), 0);
    close(fd);
    EXPECT_EQ(Run("-playdemo game.qvd", 1), "Recording game.qvd cannot be played: is larger than any recording (256 MiB).");
}

TEST_F(ProgramTest, ARecordingOfOtherDataIsRefused) {
    std::filesystem::create_directory("data");
    // The kept recordings were made with no data folder, so the presence of this one file is
    // enough for a refusal.
    Write("data/hiscore.txt", "ACE 5000 3 80 2\n");
    EXPECT_EQ(Run("-window -bpp 24 -playdemo " + Kept + "pauses.qvd", 1),
              "Recording " + Kept + "pauses.qvd cannot be played: it was made without data/hiscore.txt.");
}

TEST_F(ProgramTest, ARecordingOfAnotherViewIsRefusedNamingItsOptions) {
    const std::string path = Kept + "pauses.qvd";
    EXPECT_EQ(Run("-window -bpp 24 -width 800 -height 600 -playdemo " + path, 1),
              "Recording " + path + " cannot be played: it was made with a 640x480 view, this game's view is 800x600 "
              "(it was recorded with \"-window -bpp 24 -record pauses.qvd\").");
    EXPECT_EQ(VirtualWindow(), nullptr) << "the window made was closed again";
    // The last sound call being the close shows that the sound was shut down too.
    EXPECT_EQ(FsoundCalls().back().name, "FSOUND_Close");
}

TEST_F(ProgramTest, TheOptionsNeedAFileAndGoAlone) {
    EXPECT_EQ(Run("-window -record", 1), "The option -record needs the name of a recording.");
    // Run returns the first box, so the box of the run above must be gone before the next one.
    VirtualReset();
    // The mixed case also shows that options are matched whatever their case.
    EXPECT_EQ(Run("-record a.qvd -TIMEDEMO b.qvd", 1), "Only one of -record, -playdemo and -timedemo can be given.");
    EXPECT_FALSE(std::filesystem::exists("a.qvd"));
}

TEST_F(ProgramTest, ARecordingThatCannotBeMadeEndsTheProgram) {
    EXPECT_EQ(Run("-window -bpp 24 -record no/such/folder/game.qvd", 1),
              "Recording no/such/folder/game.qvd cannot be made: it cannot be created.");
    EXPECT_EQ(VirtualWindow(), nullptr);
}

// The offset just after the hash of the given pass, and the last tick read in it.
size_t PassHashEnd(const std::string& bytes, uint32_t pass, uint32_t* tick) {
    DemoReader reader;
    DemoReaderStart(&reader, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    static DemoHeader header;
    EXPECT_EQ(DemoReadHeader(&reader, &header), DEMO_READ_OK);
    DemoRecord r;
    // Stops at the end of the file or at the first unreadable record. A pass that is not reached
    // gives 0 and leaves the tick untouched.
    for (uint32_t passes = 0; DemoReadRecord(&reader, &r) == DEMO_READ_OK;) {
        // Passes count from 0 and only pass records advance the count, so pass 5000 is the 5001st
        // such record.
        if (r.kind == DEMO_PASS && passes++ == pass) {
            *tick = reader.prediction.tick;
            return reader.at;
        }
    }
    return 0;
}

TEST_F(ProgramTest, ADifferenceStopsThePlaybackAtItsPass) {
    std::string bytes = Contents(Kept + "whole_game.qvd");
    uint32_t tick = 0;
    const size_t at = PassHashEnd(bytes, 5000, &tick);
    ASSERT_GT(at, 0u);
    // Flips one bit in the last byte of the hash: the file keeps its length and still parses, but
    // that pass can no longer match.
    bytes[at - 1] = static_cast<char>(bytes[at - 1] ^ 0x40);
    Write("game.qvd", bytes);
    testing::internal::CaptureStderr();
    const std::string box = "Recording differs from this game at pass 5000 (tick " + std::to_string(tick) + ")";
    EXPECT_EQ(Run("-window -bpp 24 -playdemo game.qvd", 1), box);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), box + "\n");
    EXPECT_EQ(DemoPassNumber, 5001u) << "no pass after the one that differed";
    EXPECT_EQ(VirtualWindow(), nullptr);
}

TEST_F(ProgramTest, ARecordingCutShortPlaysItsWholePassesThenSaysSo) {
    const std::string bytes = Contents(Kept + "lost_to_bombs.qvd");
    uint32_t tick = 0;
    // Three bytes beyond the hash of pass 2999 leave pass 3000 begun but not whole, so passes 0 to
    // 2999 play, 3000 in all.
    Write("game.qvd", bytes.substr(0, PassHashEnd(bytes, 2999, &tick) + 3));
    testing::internal::CaptureStderr();
    EXPECT_EQ(Run("-window -bpp 24 -playdemo game.qvd", 1), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Recording game.qvd ends after pass 2999: it was cut short.\n");
    EXPECT_EQ(DemoPlayback, DEMO_ENDED);
    EXPECT_EQ(DemoPassNumber, 3000u);
}

TEST_F(ProgramTest, ThePlayersEscapeEndsAPlaybackAndTheirOtherInputIsIgnored) {
    static int passes;
    VirtualOnPump([] {
        VirtualSetKey(VK_LBUTTON, 1);  // would start a game on the attract screen
        VirtualSetCursor(0, 0);
        // Character 27 is Escape. Stopping this way counts as success, hence the exit code 0
        // below.
        if (++passes == 900) VirtualQueueMessage(WM_CHAR, 27, 0);
    });
    testing::internal::CaptureStderr();
    EXPECT_EQ(Run("-window -bpp 24 -playdemo " + Kept + "attract.qvd", 0), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Playback of " + Kept + "attract.qvd stopped by the player at pass 900.\n");
    EXPECT_EQ(DemoPlayback, DEMO_STOPPED);
}

TEST_F(ProgramTest, ATimedPlaybackPrintsItsLine) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(Run("-window -bpp 24 -timedemo " + Kept + "pauses.qvd", 0), "");
    const std::string line = testing::internal::GetCapturedStdout();
    // Searching backwards from position 0 can match only at the start, so the rest of the line,
    // which is not fixed here, is left unchecked.
    EXPECT_EQ(line.rfind("timedemo: 1862 frames, ", 0), 0u) << line;
    EXPECT_EQ(DemoPlayback, DEMO_ENDED);
}

TEST(RecordingNames, AreAnchoredWhereTheProgramStarted) {
    const std::string here = std::filesystem::current_path().string();
    EXPECT_EQ(AnchoredWord("-record", "game.qvd"), here + "/game.qvd");
    EXPECT_EQ(AnchoredWord("-PlayDemo", "sub/game.qvd"), here + "/sub/game.qvd");
    EXPECT_EQ(AnchoredWord("-timedemo", "/tmp/game.qvd"), "/tmp/game.qvd");
    EXPECT_EQ(AnchoredWord("-width", "800"), "800");
    // The first argument is the word before: with none, or after an option that takes no
    // recording, the word comes back unchanged.
    EXPECT_EQ(AnchoredWord(nullptr, "-record"), "-record");
    EXPECT_EQ(AnchoredWord("-record", ""), "");
}

// A file that may not grow past 20000 bytes stands for a full disk.
TEST_F(ProgramTest, AFullDiskLeavesARecordingOfEveryWholePass) {
    static int passes;
    VirtualOnPump([] {
        VirtualAdvance(16);
        // Held for passes 601 to 699 of every 700, so the button is pressed anew in each round.
        VirtualSetKey(VK_LBUTTON, passes % 700 > 600);
        VirtualSetCursor(passes * 3 % 640, 300);
        if (++passes == 6000) VirtualQueueMessage(WM_CHAR, 27, 0);
    });
    // By default this signal ends the process when a write passes the limit; ignored, it lets the
    // write fail with an error the program can handle.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit kept = limit;
    // Only the soft limit is lowered. The hard one stays, so the old value can be set again
    // without privileges.
    limit.rlim_cur = 20000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    testing::internal::CaptureStderr();
    // Called directly, not through Run, so that the limit is lifted before any result is checked:
    // it applies to every file the process writes.
    const int exitCode = RunProgram("-window -bpp 24 -record game.qvd");
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &kept), 0);
    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Recording game.qvd could not be written to the end: it holds the passes written before.\n");
    EXPECT_EQ(passes, 6000) << "the game went on";
    const std::string bytes = Contents("game.qvd");
    EXPECT_LE(bytes.size(), 20000u);
    static DemoHeader header;
    DemoSummary summary;
    DemoCheckFile(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &header, &summary);
    EXPECT_EQ(summary.result, DEMO_READ_OK) << summary.error;
    // The file reads without error but has no proper end, which is how a recording cut short
    // differs from a damaged one.
    EXPECT_EQ(summary.complete, 0);
    EXPECT_GT(summary.wholePasses, 1000u);
}

}  // namespace
