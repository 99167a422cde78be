// Fuzzes the recording reader with the input as a recording file. The scratch folder has no data
// folder, so a recording that names no data files is also played back.
//
// Properties: the reader never reads outside the input (the sanitizers watch); a file it accepts is
// exactly what the writer makes of the reads it holds, up to its last whole pass (the format has one
// spelling for every run); and playing it back, the reads it holds come back with their recorded
// values and every pass matches, to the end.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "base/demo.h"
#include "base/demo_file.h"

static DemoHeader Header;
static DemoWriter Writer;
static const uint64_t MaxReads = 1 << 20;  // longer runs are only checked, not written again or played

// The sum of the gaps, or more than MaxReads.
static uint64_t ReadsHeld(const uint8_t* data, const DemoSummary& summary) {
    DemoReader reader;
    DemoReaderStart(&reader, data, summary.wholeEnd);
    reader.at = summary.bodyStart;
    uint64_t reads = 0;
    DemoRecord r;
    while (reads <= MaxReads && DemoReadRecord(&reader, &r) == DEMO_READ_OK) reads += r.gap + 1;
    return reads;
}

static void WriteAgain(const uint8_t* data, size_t size, const DemoSummary& summary) {
    char* written = nullptr;
    size_t length = 0;
    std::FILE* file = open_memstream(&written, &length);
    Require(file != nullptr, "memory file");
    Require(DemoWriterStart(&Writer, file, &Header) == 1, "header written");
    DemoReader reader;
    DemoReaderStart(&reader, data, size);
    reader.at = summary.bodyStart;
    DemoRecord r;
    for (uint32_t passes = 0; passes < summary.wholePasses;) {
        Require(DemoReadRecord(&reader, &r) == DEMO_READ_OK, "an accepted file reads again");
        for (uint32_t i = 0; i < r.gap; i++) DemoWriteNoMessage(&Writer);
        switch (r.kind) {
        case DEMO_TICK: DemoWriteTick(&Writer, r.tick); break;
        case DEMO_KEY: DemoWriteKey(&Writer, r.key, !Writer.prediction.keys[r.key]); break;
        case DEMO_CURSOR:
        case DEMO_CURSOR_SET: DemoWriteCursor(&Writer, r.kind, r.x, r.y); break;
        case DEMO_MESSAGE: DemoWriteMessage(&Writer, r.message, r.wParam, r.lParam); break;
        case DEMO_CHANNEL: DemoWriteChannel(&Writer, r.channel); break;
        default:
            DemoWritePass(&Writer, r.hash);
            passes++;
            break;
        }
    }
    size_t expected = summary.wholeEnd;
    if (summary.complete) {
        DemoWriteEnd(&Writer);
        expected = size;
    } else {
        DemoWriterFlush(&Writer);
        std::fclose(Writer.file);
        Writer.file = nullptr;
    }
    Require(length == expected && std::memcmp(written, data, expected) == 0, "the writer spells the file the same");
    std::free(written);
}

static std::vector<DemoRecord> Delivered;

static void Deliver(unsigned message, uintptr_t wParam, intptr_t lParam) {
    DemoRecord r;
    std::memset(&r, 0, sizeof r);
    r.message = message;
    r.wParam = wParam;
    r.lParam = lParam;
    Delivered.push_back(r);
}

// Makes the reads the file holds, in order, as a game would.
static void PlayBack(const uint8_t* data, const DemoSummary& summary) {
    DemoStartPlayback(0);
    DemoReader reader;
    DemoReaderStart(&reader, data, summary.wholeEnd);
    reader.at = summary.bodyStart;
    uint32_t usedGap = 0;  // reads of the next record's gap already made by a message pump
    DemoRecord r;
    for (uint32_t passes = 0; passes < summary.wholePasses;) {
        Require(DemoReadRecord(&reader, &r) == DEMO_READ_OK, "an accepted file reads again");
        for (uint32_t i = usedGap; i < r.gap; i++) DemoTick(0);
        usedGap = 0;
        const DemoPrediction& after = reader.prediction;
        int x = -1, y = -1;
        switch (r.kind) {
        case DEMO_TICK: Require(DemoTick(~r.tick) == r.tick, "recorded tick"); break;
        case DEMO_KEY:
            Require(DemoKey(r.key, after.keys[r.key] ? 0 : 0x8000) == (after.keys[r.key] ? 0x8000 : 0), "recorded key");
            break;
        case DEMO_CURSOR:
            DemoCursor(&x, &y);
            Require(x == r.x && y == r.y, "recorded cursor");
            break;
        case DEMO_CURSOR_SET: DemoCursorSet(r.x, r.y); break;
        case DEMO_MESSAGE: {
            // A pump delivers this message and those right after it, then polls once more in vain.
            Delivered.clear();
            DemoEndOfMessages(Deliver);
            std::vector<DemoRecord> expected = {r};
            DemoReader ahead = reader;
            DemoRecord next;
            while (DemoReadRecord(&ahead, &next) == DEMO_READ_OK && next.kind == DEMO_MESSAGE && next.gap == 0) {
                expected.push_back(next);
                reader = ahead;
            }
            Require(Delivered.size() == expected.size(), "every recorded message delivered");
            for (size_t i = 0; i < expected.size(); i++) {
                Require(Delivered[i].message == expected[i].message && Delivered[i].wParam == expected[i].wParam &&
                            Delivered[i].lParam == expected[i].lParam,
                        "recorded message");
            }
            if (next.gap == 0) {
                Require(DemoPlayback == DEMO_DIFFERS, "a pump cannot end where the file has no read for it");
                return;
            }
            usedGap = 1;
            break;
        }
        case DEMO_CHANNEL: Require(DemoChannel(12345) == r.channel, "recorded channel"); break;
        default:
            passes++;
            if (passes == summary.wholePasses && summary.complete) {
                DemoFinish(r.hash);
            } else {
                DemoEndPass(r.hash);
            }
            break;
        }
        Require(DemoPlayback == (passes == summary.wholePasses ? DEMO_ENDED : DEMO_PLAYING_ON), "every pass matches");
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DemoSummary summary;
    DemoCheckFile(data, size, &Header, &summary);
    if (summary.result != DEMO_READ_OK) {
        Require(summary.error[0] != '\0', "a refusal says why");
        return 0;
    }
    Require(summary.wholeEnd <= size && summary.bodyStart <= summary.wholeEnd, "offsets inside the file");
    if (ReadsHeld(data, summary) > MaxReads) return 0;
    WriteAgain(data, size, summary);

    static std::string home;
    if (home.empty()) home = std::filesystem::current_path().string();
    const std::string path = ScratchFolder() + "/game.qvd";
    WriteScratchFile(path, data, size);
    Require(chdir(ScratchFolder().c_str()) == 0, "into the scratch folder");
    char error[DEMO_ERROR_SIZE];
    const int opened = DemoOpenPlayback(path.c_str(), error);
    Require(chdir(home.c_str()) == 0, "back from the scratch folder");
    Require(opened == (Header.dataFileCount == 0), "only the data files can refuse a checked file");
    if (opened && summary.wholePasses > 0) PlayBack(data, summary);
    DemoReset();
    return 0;
}
