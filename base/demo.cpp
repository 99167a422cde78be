// Recorded games at run time: the reads of the operating-system layer written to a recording, or
// served from one, and the pass-by-pass comparison of the world-state hash.
#include "base/demo.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/os.h"

// Reads of the clock, keys, cursor, messages and sound channels go through the hooks, which by
// DemoMode pass the live value on, also write it to Writer, or replace it from the recording.
// Playback holds one record ahead in Next: GapLeft reads are answered from Values first, then
// PlayRead matches the kind, and the hook updates Values and calls TakeNext. The end of a pass
// compares a hash of the world, and Differ keeps the first mismatch. DemoOpenPlayback has to
// succeed before DemoStartPlayback, which relies on the file and summary it leaves.
int DemoMode = DEMO_OFF;
int DemoTimed = 0;
int DemoPlayback = DEMO_PLAYING_ON;
uint32_t DemoPassNumber = 0;
uint32_t DemoDifferentPass = 0;
uint32_t DemoDifferentTick = 0;
DemoHeader DemoRecordedHeader;
DemoSummary DemoRecordedSummary;

static DemoWriter Writer;            // recording: the file being written
static unsigned char* Recording;     // playing: the whole file
static size_t RecordingSize;
static DemoReader Reader;            // playing: positioned after Next
static DemoRecord Next;              // playing: the next record of the recording
static uint32_t GapLeft;             // playing: reads that give their prediction before Next applies
static DemoPrediction Values;        // playing: what the reads so far gave
static std::vector<double> FrameSeconds;  // timed playback: wall time of each pass, reserved at the start
static std::chrono::steady_clock::time_point PassStartedAt;  // timed playback: wall clock at the pass start

void DemoReset() {
    // Closed before the struct is zeroed, which would lose the pointer.
    if (Writer.file) std::fclose(Writer.file);
    std::memset(&Writer, 0, sizeof Writer);
    std::free(Recording);
    Recording = nullptr;
    RecordingSize = 0;
    DemoMode = DEMO_OFF;
    DemoTimed = 0;
    DemoPlayback = DEMO_PLAYING_ON;
    DemoPassNumber = DemoDifferentPass = DemoDifferentTick = 0;
    std::memset(&DemoRecordedHeader, 0, sizeof DemoRecordedHeader);
    std::memset(&DemoRecordedSummary, 0, sizeof DemoRecordedSummary);
    FrameSeconds.clear();
}

// Folds the hash to the 16 bits that a pass record is compared by: 0x12345678 gives 0x5678 ^
// 0x1234 = 0x444C. Recording and playback must fold alike, and two different worlds can share a
// value.
static uint16_t ShortHash(uint32_t hash) { return static_cast<uint16_t>(hash ^ (hash >> 16)); }

// ---------------------------------------------------------------------------------------------
// The data folder.

static int HashFile(const std::string& path, DemoDataFile* file) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) return 0;
    // Static to keep 64 KB off the stack, so two threads must not hash at once.
    static unsigned char chunk[1 << 16];
    file->size = 0;
    file->hash = DemoHashStart;
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0) {
        file->hash = DemoHashBytes(file->hash, chunk, got);
        file->size += got;
    }
    // A read of 0 bytes means either the end or an error; only ferror tells them apart.
    const int ok = !std::ferror(in);
    std::fclose(in);
    return ok;
}

// Lists, sorts and then hashes the files under "data". On failure it returns 0 with the reason in
// error, and the header may be partly filled.
int DemoReadDataFolder(DemoHeader* header, char* error) {
    std::vector<std::string> paths;
    std::error_code failure;
    header->dataFileCount = 0;
    if (!std::filesystem::exists("data", failure)) return 1;  // a game without data: no pictures, no sound
    for (std::filesystem::recursive_directory_iterator it("data", failure), end; !failure && it != end;
         it.increment(failure)) {
        // The generic form has forward slashes on every platform, so paths compare equal wherever
        // the recording was made.
        if (it->is_regular_file(failure)) paths.push_back(it->path().generic_string());
    }
    if (failure) {
        std::snprintf(error, DEMO_ERROR_SIZE, "the data folder cannot be read");
        return 0;
    }
    // Directory order is unspecified, and SameData walks two lists that must be in the same byte
    // order.
    std::sort(paths.begin(), paths.end());
    if (paths.size() > DEMO_MAX_DATA_FILES) {
        std::snprintf(error, DEMO_ERROR_SIZE, "the data folder holds more than %d files", DEMO_MAX_DATA_FILES);
        return 0;
    }
    header->dataFileCount = 0;
    for (const std::string& path : paths) {
        DemoDataFile* file = &header->dataFiles[header->dataFileCount];
        // A path over the limit is refused here, because the copy below would silently cut it.
        if (path.size() > DEMO_MAX_PATH || !HashFile(path, file)) {
            std::snprintf(error, DEMO_ERROR_SIZE, "%.100s cannot be read", path.c_str());
            return 0;
        }
        std::snprintf(file->path, sizeof file->path, "%s", path.c_str());
        header->dataFileCount++;
    }
    return 1;
}

// The first difference between the recorded data files and these.
static int SameData(const DemoHeader* recorded, const DemoHeader* here, char* error) {
    // Walks both sorted lists side by side. With a, c recorded and a, b, c here, the second step
    // compares c with b, and b is reported as the file the recording was made without.
    int r = 0, h = 0;
    while (r < recorded->dataFileCount || h < here->dataFileCount) {
        const DemoDataFile* a = r < recorded->dataFileCount ? &recorded->dataFiles[r] : nullptr;
        const DemoDataFile* b = h < here->dataFileCount ? &here->dataFiles[h] : nullptr;
        // A list that has run out sorts last, so what remains in the other is reported as missing
        // or extra.
        const int order = !a ? 1 : !b ? -1 : std::strcmp(a->path, b->path);
        if (order < 0) {
            std::snprintf(error, DEMO_ERROR_SIZE, "it was made with %.100s, which is missing here", a->path);
            return 0;
        }
        if (order > 0) {
            std::snprintf(error, DEMO_ERROR_SIZE, "it was made without %.100s", b->path);
            return 0;
        }
        if (a->size != b->size || a->hash != b->hash) {
            std::snprintf(error, DEMO_ERROR_SIZE, "it was made with another %.100s", a->path);
            return 0;
        }
        r++;
        h++;
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Start-up.

int DemoStartRecording(const char* path, const char* programVersion, const char* commandLine, int viewWidth,
                       int viewHeight, char* error) {
    DemoHeader* header = &DemoRecordedHeader;
    std::memset(header, 0, sizeof *header);
    header->formatVersion = DEMO_FORMAT_VERSION;
    std::snprintf(header->programVersion, sizeof header->programVersion, "%s", programVersion);
    // Checked before the copy, since a command line cut to fit would start a different game on
    // playback.
    if (std::strlen(commandLine) > DEMO_MAX_COMMAND_LINE) {
        std::snprintf(error, DEMO_ERROR_SIZE, "the command line is longer than %d bytes", DEMO_MAX_COMMAND_LINE);
        return 0;
    }
    std::snprintf(header->commandLine, sizeof header->commandLine, "%s", commandLine);
    if (viewWidth < 1 || viewWidth > DEMO_MAX_VIEW_SIZE || viewHeight < 1 || viewHeight > DEMO_MAX_VIEW_SIZE) {
        std::snprintf(error, DEMO_ERROR_SIZE, "the view size %dx%d cannot be recorded", viewWidth, viewHeight);
        return 0;
    }
    header->viewWidth = viewWidth;
    header->viewHeight = viewHeight;
    // Everything that can refuse the recording comes before the file is opened, because "wb"
    // empties a file that already exists.
    if (!DemoReadDataFolder(header, error)) return 0;
    std::FILE* file = std::fopen(path, "wb");
    if (!file) {
        std::snprintf(error, DEMO_ERROR_SIZE, "it cannot be created");
        return 0;
    }
    if (!DemoWriterStart(&Writer, file, header)) {
        std::fclose(file);
        // Cleared so that DemoReset does not close the file a second time.
        Writer.file = nullptr;
        std::snprintf(error, DEMO_ERROR_SIZE, "it cannot be written");
        return 0;
    }
    DemoMode = DEMO_RECORDING;
    DemoPassNumber = 0;
    return 1;
}

int DemoOpenPlayback(const char* path, char* error) {
    std::free(Recording);
    // Cleared at once, so that a load that fails without setting it does not leave DemoReset a
    // freed block.
    Recording = nullptr;
    if (!DemoLoadFile(path, &Recording, &RecordingSize, error)) return 0;
    // Checks the recording before play; the summary also gives the body start and the number of
    // whole passes that playback uses.
    DemoCheckFile(Recording, RecordingSize, &DemoRecordedHeader, &DemoRecordedSummary);
    if (DemoRecordedSummary.result != DEMO_READ_OK) {
        std::snprintf(error, DEMO_ERROR_SIZE, "%s", DemoRecordedSummary.error);
        return 0;
    }
    static DemoHeader here;
    if (!DemoReadDataFolder(&here, error)) return 0;
    return SameData(&DemoRecordedHeader, &here, error);
}

int DemoCheckView(int viewWidth, int viewHeight, char* error) {
    if (viewWidth == DemoRecordedHeader.viewWidth && viewHeight == DemoRecordedHeader.viewHeight) return 1;
    std::snprintf(error, DEMO_ERROR_SIZE, "it was made with a %dx%d view, this game's view is %dx%d",
                  DemoRecordedHeader.viewWidth, DemoRecordedHeader.viewHeight, viewWidth, viewHeight);
    return 0;
}

// The record after the one just used; a recording cut short has none after its last whole pass.
static void TakeNext() {
    if (DemoReadRecord(&Reader, &Next) != DEMO_READ_OK) {
        // Zeroing also makes the gap 0, so the end record applies to the very next read.
        std::memset(&Next, 0, sizeof Next);
        Next.kind = DEMO_END;
    }
    GapLeft = Next.gap;
}

void DemoStartPlayback(int timed) {
    DemoReaderStart(&Reader, Recording, RecordingSize);
    // The header was read when the file was opened, so playback starts at the first record of the
    // body.
    Reader.at = DemoRecordedSummary.bodyStart;
    DemoPredictionReset(&Values);
    TakeNext();
    DemoMode = DEMO_PLAYING;
    DemoTimed = timed;
    // Without a whole pass it has to end here, since PlayPassEnd looks for the end only after a
    // pass has matched.
    DemoPlayback = DemoRecordedSummary.wholePasses == 0 ? DEMO_ENDED : DEMO_PLAYING_ON;
    DemoPassNumber = 0;
    FrameSeconds.clear();
    // Room is made now so that no allocation falls inside a timed pass; TimePass also takes the
    // capacity as its limit.
    if (timed) FrameSeconds.reserve(DemoRecordedSummary.wholePasses + 1);
}

// ---------------------------------------------------------------------------------------------
// Playing back.

static void Differ() {
    // Only the first difference counts, and a playback that has ended or was stopped keeps that
    // state.
    if (DemoPlayback != DEMO_PLAYING_ON) return;
    DemoPlayback = DEMO_DIFFERS;
    DemoDifferentPass = DemoPassNumber;
    DemoDifferentTick = Values.tick;
}

// One read of the given kind: 1 when it is the next record, 0 when it gives its prediction (also
// once the playback has differed or ended).
static int PlayRead(int kind) {
    if (DemoPlayback != DEMO_PLAYING_ON) return 0;
    // With a gap of 3, the next three reads of whatever kind get predictions and the fourth must
    // be the record itself.
    if (GapLeft > 0) {
        GapLeft--;
        return 0;
    }
    // A matching record stays in Next: the caller copies its values and then calls TakeNext.
    if (Next.kind != kind) {
        Differ();
        return 0;
    }
    return 1;
}

// Ends the pass being played: every recorded read of it was made, and the hash matches.
static void PlayPassEnd(uint32_t worldHash) {
    if (DemoPlayback != DEMO_PLAYING_ON) return;
    // A gap left over means this pass made fewer reads than the recorded one; a record of another
    // kind means a recorded read was not made.
    if (GapLeft > 0 || Next.kind != DEMO_PASS || Next.hash != ShortHash(worldHash)) {
        Differ();
        return;
    }
    TakeNext();
    // The pass number has not advanced yet: with 3 whole passes, the end of pass 2 gives 2 + 1 >=
    // 3.
    if (DemoPassNumber + 1 >= DemoRecordedSummary.wholePasses) DemoPlayback = DEMO_ENDED;
}

static void TimePass() {
    const auto now = std::chrono::steady_clock::now();
    // The number has already advanced here. The first call, at 1, only sets the start time, so the
    // first pass is not measured.
    if (DemoPassNumber >= 2 && FrameSeconds.size() < FrameSeconds.capacity()) {
        FrameSeconds.push_back(std::chrono::duration<double>(now - PassStartedAt).count());
    }
    PassStartedAt = now;
}

void DemoEndPass(uint32_t worldHash) {
    if (DemoMode == DEMO_RECORDING) DemoWritePass(&Writer, ShortHash(worldHash));
    if (DemoMode == DEMO_PLAYING) PlayPassEnd(worldHash);
    // Advanced after the comparison, which needs the number of the pass being ended, and before
    // TimePass, which counts finished passes.
    DemoPassNumber++;
    if (DemoMode == DEMO_PLAYING && DemoTimed) TimePass();
}

// A playback that is over already made its last pass; one the player stopped ends with his pass.
void DemoFinish(uint32_t worldHash) {
    if (DemoMode == DEMO_RECORDING) {
        DemoWritePass(&Writer, ShortHash(worldHash));
        DemoWriteEnd(&Writer);
        DemoPassNumber++;
    }
    if (DemoMode != DEMO_PLAYING || DemoPlayback != DEMO_PLAYING_ON) return;
    PlayPassEnd(worldHash);
    // Advanced before Differ, so that a difference names the first pass this game did not make. If
    // PlayPassEnd has just ended the playback, Differ changes nothing.
    DemoPassNumber++;
    if (DemoTimed) TimePass();
    // A game that ends while the recording goes on differs from it in the pass it did not make.
    Differ();
}

int DemoWriteFailed() { return Writer.failed; }

void DemoTimingLine(char* line, size_t size) {
    // A reference, so the sort below reorders the stored times themselves and their pass order is
    // lost.
    std::vector<double>& times = FrameSeconds;
    const size_t frames = times.size();
    double wall = 0;
    for (double t : times) wall += t;
    double median = 0, slow = 0;
    if (frames) {
        std::sort(times.begin(), times.end());
        // With 4 frames this is the mean of the sorted times 1 and 2, counted from 0.
        median = frames % 2 ? times[frames / 2] : (times[frames / 2 - 1] + times[frames / 2]) / 2;
        // 150 frames give 148.5, cut to index 148, the second slowest; 50 frames give index 49,
        // the slowest.
        slow = times[std::min(frames - 1, static_cast<size_t>(frames * 0.99))];
    }
    std::snprintf(line, size, "timedemo: %zu frames, %.3f s, %.1f fps, median %.3f ms, 99th percentile %.3f ms",
                  frames, wall, wall > 0 ? frames / wall : 0.0, median * 1000, slow * 1000);
}

// ---------------------------------------------------------------------------------------------
// The hooks.

uint32_t DemoTick(uint32_t live) {
    if (DemoMode == DEMO_RECORDING) DemoWriteTick(&Writer, live);
    if (DemoMode != DEMO_PLAYING) return live;
    // A read inside the gap leaves the value alone, so the last tick is given again.
    if (PlayRead(DEMO_TICK)) {
        Values.tick = Next.tick;
        TakeNext();
    }
    return Values.tick;
}

int DemoKey(int virtualKey, int live) {
    if (virtualKey < 0 || virtualKey > DEMO_MAX_KEY) return live;  // no key the game reads
    // Only the top bit, the key being down, is recorded, so playback answers with exactly 0x8000
    // or 0.
    const int down = (live & 0x8000) != 0;
    if (DemoMode == DEMO_RECORDING) DemoWriteKey(&Writer, virtualKey, down);
    if (DemoMode != DEMO_PLAYING) return live;
    if (PlayRead(DEMO_KEY)) {
        if (Next.key == virtualKey) {
            // A key record means a change and carries no state: a key that was up reads as down
            // from here until its next record.
            Values.keys[virtualKey] = !Values.keys[virtualKey];
            TakeNext();
        } else {
            // A key record was due at this read, but for another key.
            Differ();
        }
    }
    return Values.keys[virtualKey] ? 0x8000 : 0;
}

int DemoKeyAhead(int virtualKey, int live) {
    if (DemoMode != DEMO_PLAYING || DemoPlayback != DEMO_PLAYING_ON || virtualKey < 0 || virtualKey > DEMO_MAX_KEY) {
        return live;
    }
    int down = Values.keys[virtualKey];
    // The search runs on copies, so the playback position, the gap and the key states stay as they
    // are.
    DemoReader ahead = Reader;
    DemoRecord record = Next;
    // Looks no further than the current pass and stops at the key's first change. Without one the
    // present state is the answer.
    while (record.kind != DEMO_PASS && record.kind != DEMO_END) {
        if (record.kind == DEMO_KEY && record.key == virtualKey) {
            down = !down;
            break;
        }
        if (DemoReadRecord(&ahead, &record) != DEMO_READ_OK) break;
    }
    return down ? 0x8000 : 0;
}

void DemoCursor(int* x, int* y) {
    if (DemoMode == DEMO_RECORDING) DemoWriteCursor(&Writer, DEMO_CURSOR, *x, *y);
    if (DemoMode != DEMO_PLAYING) return;
    if (PlayRead(DEMO_CURSOR)) {
        Values.cursorX = Next.x;
        Values.cursorY = Next.y;
        TakeNext();
    }
    *x = Values.cursorX;
    *y = Values.cursorY;
}

void DemoCursorSet(int x, int y) {
    if (DemoMode == DEMO_RECORDING) DemoWriteCursor(&Writer, DEMO_CURSOR_SET, x, y);
    if (DemoMode != DEMO_PLAYING) return;
    // Without a record of its own, the game is expected to put the cursor where it already is; any
    // other place is a difference.
    int32_t recordedX = Values.cursorX, recordedY = Values.cursorY;
    if (PlayRead(DEMO_CURSOR_SET)) {
        recordedX = Next.x;
        recordedY = Next.y;
        TakeNext();
    }
    if (recordedX != x || recordedY != y) Differ();
    // Later cursor reads predict from the place the game chose, even after a difference.
    Values.cursorX = x;
    Values.cursorY = y;
}

// Playing back, only the player's own Escape and close get through; they stop the playback.
int DemoLiveMessage(unsigned message, uintptr_t wParam, intptr_t lParam) {
    if (DemoMode == DEMO_RECORDING) DemoWriteMessage(&Writer, message, wParam, static_cast<int64_t>(lParam));
    if (DemoMode != DEMO_PLAYING) return 1;
    if (message != WM_CLOSE && !(message == WM_CHAR && wParam == 27)) return 0;
    // A playback that has already ended or differed keeps that result, though the message still
    // gets through.
    if (DemoPlayback == DEMO_PLAYING_ON) DemoPlayback = DEMO_STOPPED;
    return 1;
}

void DemoEndOfMessages(void (*deliver)(unsigned message, uintptr_t wParam, intptr_t lParam)) {
    if (DemoMode == DEMO_RECORDING) DemoWriteNoMessage(&Writer);
    if (DemoMode != DEMO_PLAYING) return;
    // The loop normally ends on a read inside a gap, which stands for no further message. A record
    // of another kind with no gap left is a difference.
    while (PlayRead(DEMO_MESSAGE)) {
        const DemoRecord message = Next;
        // Moves on before delivery, because the handler may call hooks that read Next; the message
        // itself is kept in the copy.
        TakeNext();
        deliver(message.message, static_cast<uintptr_t>(message.wParam), static_cast<intptr_t>(message.lParam));
    }
}

int DemoChannel(int live) {
    if (DemoMode == DEMO_RECORDING) DemoWriteChannel(&Writer, live);
    if (DemoMode != DEMO_PLAYING) return live;
    // The live channel is not compared with the recorded one, so a machine without sound can play
    // back the same game.
    if (PlayRead(DEMO_CHANNEL)) {
        Values.channel = Next.channel;
        TakeNext();
    }
    return Values.channel;
}
