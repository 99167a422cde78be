// The recording format: what the writer puts down, what the reader takes from it, and how the
// reader meets files that are cut short or damaged.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/demo_file.h"
#include "tests/base/demo_bytes.h"

namespace {

// Tests the recording format from both ends. ThreePasses drives the writer into memory, and its
// bytes are then read record by record, cut at each length, or saved to disk and loaded. The
// damaged cases are laid down by hand with DemoBytes and must each be refused with a given
// message. Check condenses a whole file into a summary, which most of the format tests compare
// with their own count of passes.
const unsigned char* Data(const std::string& bytes) { return reinterpret_cast<const unsigned char*>(bytes.data()); }

// The static header is scratch space that the next call overwrites. Callers get only the summary,
// by value.
DemoSummary Check(const std::string& bytes) {
    static DemoHeader header;
    DemoSummary summary;
    DemoCheckFile(Data(bytes), bytes.size(), &header, &summary);
    return summary;
}

// Three passes with one read of every kind that surprises, and many that do not.
std::string ThreePasses() {
    MemoryRecording memory;
    DemoWriter* w = memory.writer;
    // The start must come before the writes, since it ties the writer to the memory stream. EXPECT
    // is used because ASSERT returns without a value, which a function returning a string does not
    // allow.
    EXPECT_EQ(DemoWriterStart(w, memory.file, &SmallHeader()), 1);
    DemoWriteCursor(w, DEMO_CURSOR_SET, 320, 240);
    DemoWriteTick(w, 1000);
    // The same clock value again is what the writer predicts, so this read leaves no record. It
    // shows up as the gap of 1 on the pass record that follows.
    DemoWriteTick(w, 1000);
    DemoWritePass(w, 0x1234);
    // The first of the 40 reads changes the clock and gets a record. The other 39 become the gap
    // of the next key record, which is more than the 30 that Tag can hold.
    for (int i = 0; i < 40; i++) DemoWriteTick(w, 1016);
    DemoWriteKey(w, 1, 1);
    // Key 19 was never down, so this read is as predicted and counts towards the gap of the cursor
    // record. Key 1 above was a surprise and has its own record.
    DemoWriteKey(w, 19, 0);
    DemoWriteCursor(w, DEMO_CURSOR, 100, -5);
    DemoWriteMessage(w, 0x0102, 27, -3);
    // Finding no message is predicted too. It becomes the gap of 1 before the channel record.
    DemoWriteNoMessage(w);
    DemoWriteChannel(w, 7);
    DemoWritePass(w, 0xBEEF);
    DemoWriteTick(w, 990);  // the clock may go back: only the difference is kept
    DemoWriteChannel(w, -1);
    // Key 1 went down in the pass before, so its release is a change and needs a record.
    DemoWriteKey(w, 1, 0);
    DemoWritePass(w, 0);
    DemoWriteEnd(w);
    // The string is a copy made before the MemoryRecording is destroyed, so it outlives the freed
    // buffer.
    return memory.Bytes();
}

TEST(DemoFileTest, TheReaderGivesBackWhatTheWriterPutDown) {
    const std::string bytes = ThreePasses();
    DemoReader reader;
    // The reader must take the header before any record, because the records begin where the
    // header ends.
    DemoReaderStart(&reader, Data(bytes), bytes.size());
    static DemoHeader header;
    ASSERT_EQ(DemoReadHeader(&reader, &header), DEMO_READ_OK) << reader.error;
    EXPECT_STREQ(header.programVersion, "test");
    EXPECT_STREQ(header.commandLine, "-window -record x.qvd");
    EXPECT_EQ(header.viewWidth, 640);
    EXPECT_EQ(header.viewHeight, 480);
    ASSERT_EQ(header.dataFileCount, 2);
    EXPECT_STREQ(header.dataFiles[1].path, "data/b/c.wav");
    EXPECT_EQ(header.dataFiles[1].size, 1u << 20);
    EXPECT_EQ(header.dataFiles[0].hash, 0x0123456789abcdefull);

    struct Expected {
        int kind;
        // How many reads went as predicted, and so left no record, between the previous record and
        // this one.
        uint32_t gap;
        // For cursor records a and b are x and y, for a message they are the message and lParam.
        // Other kinds compare only a, and their b stays 0.
        int64_t a, b;  // the record's values
    };
    // One row for each record that the calls in ThreePasses should leave, in order. Predicted
    // reads appear only in the gaps: the 40 ticks of the second pass are the row with 1016 and the
    // 39 on the key row. A change to ThreePasses needs the matching change here.
    const Expected expected[] = {
        {DEMO_CURSOR_SET, 0, 320, 240}, {DEMO_TICK, 0, 1000, 0},      {DEMO_PASS, 1, 0x1234, 0},
        {DEMO_TICK, 0, 1016, 0},        {DEMO_KEY, 39, 1, 0},         {DEMO_CURSOR, 1, 100, -5},
        {DEMO_MESSAGE, 0, 0x0102, -3},  {DEMO_CHANNEL, 1, 7, 0},      {DEMO_PASS, 0, 0xBEEF, 0},
        {DEMO_TICK, 0, 990, 0},         {DEMO_CHANNEL, 0, -1, 0},     {DEMO_KEY, 0, 1, 0},
        {DEMO_PASS, 0, 0, 0},           {DEMO_END, 0, 3, 0},
    };
    for (const Expected& e : expected) {
        DemoRecord r;
        // A failed read stops the test at once, as the fields of the record would then mean
        // nothing.
        ASSERT_EQ(DemoReadRecord(&reader, &r), DEMO_READ_OK) << reader.error;
        EXPECT_EQ(r.kind, e.kind);
        EXPECT_EQ(r.gap, e.gap) << "kind " << e.kind;
        switch (e.kind) {
        case DEMO_TICK: EXPECT_EQ(r.tick, e.a); break;
        case DEMO_KEY: EXPECT_EQ(r.key, e.a); break;
        case DEMO_CURSOR:
        case DEMO_CURSOR_SET:
            EXPECT_EQ(r.x, e.a);
            EXPECT_EQ(r.y, e.b);
            break;
        case DEMO_MESSAGE:
            EXPECT_EQ(r.message, e.a);
            EXPECT_EQ(r.wParam, 27u);
            EXPECT_EQ(r.lParam, e.b);
            break;
        case DEMO_CHANNEL: EXPECT_EQ(r.channel, e.a); break;
        case DEMO_PASS: EXPECT_EQ(r.hash, e.a); break;
        // Only DEMO_END gets here, and its value is the number of passes written.
        default: EXPECT_EQ(r.passCount, e.a); break;
        }
    }
    // The end record must be the last thing in the file, with no byte left over.
    EXPECT_EQ(reader.at, bytes.size());
    const DemoSummary summary = Check(bytes);
    EXPECT_EQ(summary.result, DEMO_READ_OK) << summary.error;
    EXPECT_EQ(summary.complete, 1);
    EXPECT_EQ(summary.wholePasses, 3u);
}

// A pass at 60 frames a second on an unchanged input: the clock moved on, the rest is as predicted.
TEST(DemoFileTest, AnOrdinaryPassTakesFourBytes) {
    MemoryRecording memory;
    DemoWriter* w = memory.writer;
    ASSERT_EQ(DemoWriterStart(w, memory.file, &SmallHeader()), 1);
    // Taken before the first read is written, so that the size of the header can be subtracted
    // below.
    const size_t headerSize = memory.Bytes().size();
    const int passes = 36000;  // ten minutes
    for (int pass = 0; pass < passes; pass++) {
        // Reads 0 to 20 give one clock value and reads 21 to 29 give one more, so each pass has
        // two clock changes. Pass 1 starts at 5016, which is 15 above the 5001 that ended pass 0,
        // and then moves to 5017.
        for (int read = 0; read < 30; read++) DemoWriteTick(w, 5000u + 16u * pass + (read > 20));
        // These keys stay up, the cursor stays put and no message comes, so after the first pass
        // they add to the gap and not to the file.
        for (int key : {19, 121, 122, 1}) DemoWriteKey(w, key, 0);
        DemoWriteCursor(w, DEMO_CURSOR, 300, 200);
        DemoWriteNoMessage(w);
        // The cast keeps the low 16 bits, so the hash differs from pass to pass: pass 9 gives
        // 71271 - 65536 = 5735.
        DemoWritePass(w, static_cast<uint16_t>(pass * 7919));
    }
    DemoWriteEnd(w);
    const std::string bytes = memory.Bytes();
    // A later pass needs two bytes for each tick record (tag and small delta) and three for the
    // pass record (tag and two hash bytes), 7 in all. The spare byte per pass leaves room for the
    // longer first pass and the end record. The limit is 8 * 36000 = 288000 bytes.
    EXPECT_LE(bytes.size() - headerSize, 8u * passes) << "two tick records and the pass record";
    EXPECT_LT(bytes.size(), 300000u) << "ten minutes stay well under a megabyte";
    const DemoSummary summary = Check(bytes);
    EXPECT_EQ(summary.result, DEMO_READ_OK) << summary.error;
    EXPECT_EQ(summary.wholePasses, static_cast<uint32_t>(passes));
}

// However the file is cut, what is left reads up to its last whole pass; a cut inside the header
// leaves nothing to play.
TEST(DemoFileTest, EveryCutReadsUpToItsLastWholePass) {
    const std::string bytes = ThreePasses();
    // The uncut file supplies bodyStart, the offset that separates cuts inside the header from
    // cuts among the records.
    const DemoSummary whole = Check(bytes);
    std::vector<size_t> passEnds;
    {
        DemoReader reader;
        DemoReaderStart(&reader, Data(bytes), bytes.size());
        static DemoHeader header;
        ASSERT_EQ(DemoReadHeader(&reader, &header), DEMO_READ_OK);
        DemoRecord r;
        while (DemoReadRecord(&reader, &r) == DEMO_READ_OK) {
            // After a successful read, at stands just past the record, so this is the smallest
            // file length that still holds the whole pass.
            if (r.kind == DEMO_PASS) passEnds.push_back(reader.at);
        }
    }
    ASSERT_EQ(passEnds.size(), 3u);
    // The full length is left out. The longest cut lacks the last byte of the end record, so it
    // still has three whole passes but is not complete.
    for (size_t cut = 0; cut < bytes.size(); cut++) {
        const DemoSummary summary = Check(bytes.substr(0, cut));
        // A cut exactly at bodyStart has its whole header and is accepted with no passes.
        if (cut < whole.bodyStart) {
            EXPECT_EQ(summary.result, DEMO_READ_DAMAGED) << "cut at " << cut;
            EXPECT_STREQ(summary.error, "the file ends inside its header");
            continue;
        }
        uint32_t expected = 0;
        // Each comparison adds 0 or 1. A pass whose end equals the cut is whole: a cut at
        // passEnds[1] gives 2, and one byte less gives 1.
        for (size_t end : passEnds) expected += end <= cut;
        EXPECT_EQ(summary.result, DEMO_READ_OK) << "cut at " << cut << ": " << summary.error;
        EXPECT_EQ(summary.wholePasses, expected) << "cut at " << cut;
        EXPECT_EQ(summary.complete, 0);
        // wholeEnd is the end of the last whole pass, or the start of the body when no pass is
        // whole. Bytes of a partial pass after it are not counted.
        EXPECT_EQ(summary.wholeEnd, expected ? passEnds[expected - 1] : whole.bodyStart);
    }
}

// One file that must be refused. The name only labels a failure.
struct DamagedCase {
    const char* name;
    std::string bytes;
    const char* error;  // the start of the reader's message
};

// Header faults are spelled out from the magic bytes on, up to the field at fault. Record faults
// follow a sound header, so that the reader gets as far as the records.
std::vector<DamagedCase> DamagedCases() {
    // The magic takes the first 8 bytes, so substr(8) below keeps everything after it and swaps
    // only the magic.
    const std::string header = DemoBytes::Header().bytes;
    // Puts the sound header in front of hand-made records.
    auto body = [&](const DemoBytes& records) { return header + records.bytes; };
    // Explicit lengths keep zero bytes inside a text, as in "a\0b" with length 3. Low tag bits of
    // 31 announce a gap that follows as a number, and since Tag stops at 30 those tags are written
    // with Byte. The bytes 0x82 0x00 spell 2 in two bytes where one would do. For channels the
    // number written is one above the channel in the case's name: -1 for -2, and 5001 for 5000.
    // Passes count from 0, so an end after one whole pass and a tick is inside pass 1.
    std::vector<DamagedCase> cases = {
        {"not a recording", "GIF89a, certainly not a recording", "not a recording"},
        {"wrong magic", "QVDEMO\n\n" + header.substr(8), "not a recording"},
        {"text-mode line ends", "QVDEMO\n" + header.substr(8), "not a recording"},
        {"other version", DemoBytes().Raw(std::string("QVDEMO\r\n", 8)).Varint(2).Text("x").bytes,
         "format version 2, this program reads version 1"},
        {"huge version", DemoBytes().Raw(std::string("QVDEMO\r\n", 8)).Varint(~0ull).bytes, "format version"},
        {"program version too long",
         DemoBytes().Raw(std::string("QVDEMO\r\n", 8)).Varint(1).Text(std::string(65, 'v')).bytes,
         "program version too long"},
        {"command line longer than the file",
         DemoBytes().Raw(std::string("QVDEMO\r\n", 8)).Varint(1).Text("1").Varint(4000).Raw("-window").bytes,
         "the file ends inside its header"},
        {"command line with a zero byte",
         DemoBytes().Raw(std::string("QVDEMO\r\n", 8)).Varint(1).Text("1").Text(std::string("a\0b", 3)).bytes,
         "zero byte inside a text"},
        {"view width 0",
         DemoBytes().Raw(std::string("QVDEMO\r\n", 8)).Varint(1).Text("1").Text("").Varint(0).Varint(480).Varint(0).bytes,
         "view width out of range"},
        {"view height too large",
         DemoBytes().Raw(std::string("QVDEMO\r\n", 8)).Varint(1).Text("1").Text("").Varint(640).Varint(40000).bytes,
         "view height out of range"},
        {"a million data files",
         DemoBytes().Raw(std::string("QVDEMO\r\n", 8)).Varint(1).Text("1").Text("").Varint(640).Varint(480)
             .Varint(1000000).bytes,
         "too many data files"},
        {"data file count beyond the file",
         DemoBytes().Raw(std::string("QVDEMO\r\n", 8)).Varint(1).Text("1").Text("").Varint(640).Varint(480)
             .Varint(200).Text("data/a").Varint(1).Raw("12345678").bytes,
         "the file ends inside its header"},
        {"data files out of order",
         DemoBytes().Raw(std::string("QVDEMO\r\n", 8)).Varint(1).Text("1").Text("").Varint(640).Varint(480)
             .Varint(2).Text("data/b").Varint(1).Raw("12345678").Text("data/a").Varint(1).Raw("12345678").bytes,
         "data files out of order"},
        {"data file without a name",
         DemoBytes().Raw(std::string("QVDEMO\r\n", 8)).Varint(1).Text("1").Text("").Varint(640).Varint(480)
             .Varint(1).Text("").bytes,
         "data file name empty or too long"},
        {"number not in its shortest form", body(DemoBytes().Tag(DEMO_TICK, 0).Byte(0x82).Byte(0x00)),
         "number not in its shortest form"},
        {"number of eleven bytes", body(DemoBytes().Tag(DEMO_TICK, 0).Raw(std::string(10, '\xff')).Byte(1)),
         "number too large"},
        {"tick that changes nothing", body(DemoBytes().Tag(DEMO_TICK, 0).Signed(0)), "tick delta out of range"},
        {"tick delta of 2^40", body(DemoBytes().Tag(DEMO_TICK, 0).Signed(1ll << 40)), "tick delta out of range"},
        {"key 300", body(DemoBytes().Tag(DEMO_KEY, 0).Varint(300)), "key code out of range"},
        {"cursor that does not move", body(DemoBytes().Tag(DEMO_CURSOR, 0).Signed(0).Signed(0)),
         "cursor record that changes nothing"},
        {"cursor far outside any screen", body(DemoBytes().Tag(DEMO_CURSOR_SET, 0).Signed(1 << 25).Signed(0)),
         "cursor position out of range"},
        {"cursor walking out of range",
         body(DemoBytes().Tag(DEMO_CURSOR, 0).Signed(1 << 24).Signed(0).Tag(DEMO_CURSOR, 0).Signed(1).Signed(0)),
         "cursor position out of range"},
        {"message beyond 32 bits", body(DemoBytes().Tag(DEMO_MESSAGE, 0).Varint(1ull << 33).Varint(0).Signed(0)),
         "message out of range"},
        {"channel -2", body(DemoBytes().Tag(DEMO_CHANNEL, 0).Signed(-1)), "channel out of range"},
        {"channel 5000", body(DemoBytes().Tag(DEMO_CHANNEL, 0).Signed(5001)), "channel out of range"},
        {"gap of 2^30 reads", body(DemoBytes().Byte(DEMO_TICK << 5 | 31).Varint(1u << 30)), "too many reads in one pass"},
        {"passes of too many reads",
         body(DemoBytes().Byte(DEMO_TICK << 5 | 31).Varint((1u << 24) - 40).Signed(1)
                  .Byte(DEMO_TICK << 5 | 31).Varint(10).Signed(1)),
         "too many reads in pass 0"},
        {"end inside a pass", body(DemoBytes().Tag(DEMO_END, 3).Varint(0)), "end record inside a pass"},
        {"end after half a pass", body(DemoBytes().Tag(DEMO_PASS, 0).Raw("ab").Tag(DEMO_TICK, 0).Signed(5).Tag(DEMO_END, 0).Varint(1)),
         "end record inside pass 1"},
        {"end that miscounts", body(DemoBytes().Tag(DEMO_PASS, 0).Raw("ab").Tag(DEMO_END, 0).Varint(2)),
         "the end record counts 2 passes, the file holds 1"},
        {"data after the end", body(DemoBytes().Tag(DEMO_PASS, 0).Raw("ab").Tag(DEMO_END, 0).Varint(1).Raw("x")),
         "data after the end record"},
    };
    return cases;
}

TEST(DemoFileTest, DamagedFilesAreRefusedWithTheirReason) {
    for (const DamagedCase& c : DamagedCases()) {
        // The reader gets exactly the bytes of the file, in a buffer of their own size.
        std::vector<unsigned char> exact(c.bytes.begin(), c.bytes.end());
        static DemoHeader header;
        DemoSummary summary;
        // A vector has no terminating zero after its last byte, unlike a string, so a read past
        // the end cannot quietly land on one.
        DemoCheckFile(exact.data(), exact.size(), &header, &summary);
        EXPECT_EQ(summary.result, DEMO_READ_DAMAGED) << c.name;
        // A search from the back limited to position 0 can match only at the start, so this is a
        // prefix test. "format version" therefore fits a message that goes on with the number. The
        // checks do not stop the loop, so one run reports every failing case by name.
        EXPECT_EQ(std::string(summary.error).rfind(c.error, 0), 0u) << c.name << ": " << summary.error;
    }
}

// If this header were refused, the record cases would fail for the wrong reason. One pass with a
// two-byte hash and an end that counts 1 make the smallest complete recording with a pass.
TEST(DemoFileTest, TheHeaderOfTheCasesIsItselfSound) {
    const std::string bytes = DemoBytes::Header().Tag(DEMO_PASS, 0).Raw("ab").Tag(DEMO_END, 0).Varint(1).bytes;
    const DemoSummary summary = Check(bytes);
    EXPECT_EQ(summary.result, DEMO_READ_OK) << summary.error;
    EXPECT_EQ(summary.complete, 1);
}

class DemoLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        folder = std::filesystem::temp_directory_path() / ("quorvane-demo-load-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    // Returns the loader's message, or "loaded" on success, so that a test can compare one string.
    // A size is meaningful only after "loaded".
    std::string Load(const std::string& name, size_t* size) {
        unsigned char* bytes = nullptr;
        char error[DEMO_ERROR_SIZE] = "";
        if (!DemoLoadFile((folder / name).c_str(), &bytes, size, error)) return error;
        // A loaded buffer belongs to the caller and is released with free. Only its size is kept.
        std::free(bytes);
        return "loaded";
    }
    std::filesystem::path folder;
};

TEST_F(DemoLoadTest, FilesThatCannotBeARecordingAreNamedForWhatTheyAre) {
    size_t size = 0;
    EXPECT_EQ(Load("missing.qvd", &size), "cannot be opened");
    // Opening for writing and closing at once leaves a file of 0 bytes.
    std::FILE* empty = std::fopen((folder / "empty.qvd").c_str(), "wb");
    std::fclose(empty);
    EXPECT_EQ(Load("empty.qvd", &size), "is empty");
    // A folder exists but has no bytes to read, so its message differs from that of a missing
    // file.
    std::filesystem::create_directory(folder / "folder.qvd");
    EXPECT_EQ(Load("folder.qvd", &size), "cannot be read");
    // A sparse file one byte over the limit: nothing beyond the limit is read.
    const int fd = open((folder / "huge.qvd").c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    // This sets the length to 268435457 bytes without writing them. The cast comes before the
    // addition, so the sum is made in off_t.
    ASSERT_EQ(ftruncate(fd, static_cast<off_t>(DEMO_MAX_FILE_SIZE) + 1), 0);
    close(fd);
    EXPECT_EQ(Load("huge.qvd", &size), "is larger than any recording (256 MiB)");
    const std::string bytes = ThreePasses();
    std::FILE* good = std::fopen((folder / "good.qvd").c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), good);
    // Closing flushes the data, so the load below sees the whole file.
    std::fclose(good);
    EXPECT_EQ(Load("good.qvd", &size), "loaded");
    EXPECT_EQ(size, bytes.size());
}

}  // namespace
