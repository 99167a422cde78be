// Recorded games: the writer and the reader of the file format described in demo_file.h.
#include "base/demo_file.h"

#include <cstdlib>
#include <cstring>

// The carriage return and newline at the end make a copy that altered line endings fail the
// comparison in DemoReadHeader before anything else is read.
const unsigned char DemoMagic[DEMO_MAGIC_SIZE] = {'Q', 'V', 'D', 'E', 'M', 'O', '\r', '\n'};
const uint64_t DemoHashStart = 0xcbf29ce484222325ull;

enum {
    // The low five bits of a tag hold 0 to 31. Since 31 is given up as the marker, 30 is the
    // largest gap that needs no further bytes.
    GAP_INLINE_MAX = 30,  // gaps up to this fit in the tag byte
    GAP_EXTENDED = 31,    // low bits of a tag whose gap follows as a varint
    VARINT_MAX_BYTES = 10,
    HASH_BYTES = 8,
};

// The result can be passed back in as hash to continue over the next block, so data read in pieces
// gives the same value as data hashed at once. With size 0 the hash comes back unchanged.
uint64_t DemoHashBytes(uint64_t hash, const void* bytes, size_t size) {
    const unsigned char* p = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < size; i++) {
        hash ^= p[i];
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// Reader and writer both start from this state and change it by the same rules, record by record.
// The format stores differences from it, so a change made on one side only would shift every later
// value.
void DemoPredictionReset(DemoPrediction* prediction) {
    std::memset(prediction, 0, sizeof *prediction);
    prediction->channel = -1;
}

// Folds the sign into the lowest bit so that small negative numbers also give short varints: 0,
// -1, 1, -2 become 0, 1, 2, 3. Without it, -1 would take all ten bytes.
static uint64_t Zigzag(int64_t value) {
    return (static_cast<uint64_t>(value) << 1) ^ static_cast<uint64_t>(value >> 63);
}

// Undoes Zigzag: for 3 the shifted part is 1 and the low bit gives a mask of all ones, so the
// result is -2.
static int64_t Unzigzag(uint64_t value) {
    return static_cast<int64_t>(value >> 1) ^ -static_cast<int64_t>(value & 1);
}

// ---------------------------------------------------------------------------------------------
// Reading.

void DemoReaderStart(DemoReader* reader, const unsigned char* bytes, size_t size) {
    reader->bytes = bytes;
    reader->size = size;
    reader->at = 0;
    DemoPredictionReset(&reader->prediction);
    reader->error[0] = '\0';
}

// The offset given is where reading stopped, so for a number out of range it lies just after that
// number, not at its first byte.
static int Damaged(DemoReader* reader, const char* what) {
    std::snprintf(reader->error, sizeof reader->error, "%s (byte %zu)", what, reader->at);
    return DEMO_READ_DAMAGED;
}

// Running out of bytes is kept apart from damage all the way up: DemoCheckFile accepts a body that
// is cut short, but not one that holds a wrong value.
static int ReadByte(DemoReader* reader, unsigned char* value) {
    if (reader->at >= reader->size) return DEMO_READ_CUT;
    *value = reader->bytes[reader->at++];
    return DEMO_READ_OK;
}

// A varint in its shortest form.
static int ReadVarint(DemoReader* reader, uint64_t* value) {
    uint64_t result = 0;
    for (int i = 0; i < VARINT_MAX_BYTES; i++) {
        unsigned char byte = 0;
        if (ReadByte(reader, &byte) != DEMO_READ_OK) return DEMO_READ_CUT;
        // Nine bytes carry 63 bits, so the tenth has room for one more. A larger value there would
        // overflow 64 bits, and a continuation bit would ask for an eleventh byte.
        if (i == VARINT_MAX_BYTES - 1 && byte > 1) return Damaged(reader, "number too large");
        result |= static_cast<uint64_t>(byte & 0x7f) << (7 * i);
        if (!(byte & 0x80)) {
            // A last byte of zero adds nothing, as in 0x80 0x00 for 0. Refusing it leaves one
            // encoding for each number, the one PutVarint writes.
            if (byte == 0 && i > 0) return Damaged(reader, "number not in its shortest form");
            *value = result;
            return DEMO_READ_OK;
        }
    }
    return Damaged(reader, "number too long");
}

// The value is stored before it is checked, so callers must not use it unless the result is
// DEMO_READ_OK.
static int ReadBounded(DemoReader* reader, uint64_t low, uint64_t high, const char* what, uint64_t* value) {
    const int result = ReadVarint(reader, value);
    if (result != DEMO_READ_OK) return result;
    if (*value < low || *value > high) return Damaged(reader, what);
    return DEMO_READ_OK;
}

static int ReadSigned(DemoReader* reader, int64_t* value) {
    uint64_t raw = 0;
    const int result = ReadVarint(reader, &raw);
    *value = Unzigzag(raw);
    return result;
}

// A string into a buffer of capacity + 1 bytes, with no zero byte inside.
static int ReadString(DemoReader* reader, char* out, size_t lowest, size_t capacity, const char* what) {
    uint64_t length = 0;
    int result = ReadVarint(reader, &length);
    if (result != DEMO_READ_OK) return result;
    // The length is tested against the buffer before it is tested against the bytes left, so an
    // absurd length counts as damage and not as a file cut short.
    if (length < lowest || length > capacity) return Damaged(reader, what);
    // Comparing with the bytes left, rather than adding length to the position, cannot overflow,
    // because the position never passes size.
    if (length > reader->size - reader->at) return DEMO_READ_CUT;
    if (std::memchr(reader->bytes + reader->at, 0, length)) return Damaged(reader, "zero byte inside a text");
    std::memcpy(out, reader->bytes + reader->at, length);
    out[length] = '\0';
    reader->at += length;
    return DEMO_READ_OK;
}

static int ReadFixed64(DemoReader* reader, uint64_t* value) {
    if (reader->size - reader->at < HASH_BYTES) return DEMO_READ_CUT;
    *value = 0;
    for (int i = 0; i < HASH_BYTES; i++) *value |= static_cast<uint64_t>(reader->bytes[reader->at + i]) << (8 * i);
    reader->at += HASH_BYTES;
    return DEMO_READ_OK;
}

// Leaves the calling function with the same result on a cut or on damage, so it fits only
// functions that return a DEMO_READ_ value. The do/while makes it one statement, usable after an
// if without braces.
#define DEMO_TRY(call)                            \
    do {                                          \
        const int demoResult = (call);            \
        if (demoResult != DEMO_READ_OK) return demoResult; \
    } while (0)

int DemoReadHeader(DemoReader* reader, DemoHeader* header) {
    std::memset(header, 0, sizeof *header);
    // A file shorter than the magic is cut only if the bytes it has agree with the start of the
    // magic; otherwise it is no recording at all.
    if (reader->size < DEMO_MAGIC_SIZE) {
        if (std::memcmp(reader->bytes, DemoMagic, reader->size) != 0) return Damaged(reader, "not a recording");
        return DEMO_READ_CUT;
    }
    if (std::memcmp(reader->bytes, DemoMagic, DEMO_MAGIC_SIZE) != 0) return Damaged(reader, "not a recording");
    reader->at = DEMO_MAGIC_SIZE;
    uint64_t value = 0;
    DEMO_TRY(ReadVarint(reader, &value));
    // The version is settled before any other field, since the layout of the rest is known for
    // this version alone. The foreign number is kept in the header, limited to 32 bits, and the
    // message is written here because Damaged would add a byte offset.
    if (value != DEMO_FORMAT_VERSION) {
        header->formatVersion = value > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(value);
        std::snprintf(reader->error, sizeof reader->error, "format version %llu, this program reads version %d",
                      static_cast<unsigned long long>(value), DEMO_FORMAT_VERSION);
        return DEMO_READ_DAMAGED;
    }
    header->formatVersion = DEMO_FORMAT_VERSION;
    DEMO_TRY(ReadString(reader, header->programVersion, 0, DEMO_MAX_PROGRAM_VERSION, "program version too long"));
    DEMO_TRY(ReadString(reader, header->commandLine, 0, DEMO_MAX_COMMAND_LINE, "command line too long"));
    DEMO_TRY(ReadBounded(reader, 1, DEMO_MAX_VIEW_SIZE, "view width out of range", &value));
    header->viewWidth = static_cast<int32_t>(value);
    DEMO_TRY(ReadBounded(reader, 1, DEMO_MAX_VIEW_SIZE, "view height out of range", &value));
    header->viewHeight = static_cast<int32_t>(value);
    DEMO_TRY(ReadBounded(reader, 0, DEMO_MAX_DATA_FILES, "too many data files", &value));
    header->dataFileCount = static_cast<int32_t>(value);
    for (int i = 0; i < header->dataFileCount; i++) {
        DemoDataFile* file = &header->dataFiles[i];
        DEMO_TRY(ReadString(reader, file->path, 1, DEMO_MAX_PATH, "data file name empty or too long"));
        // Strictly ascending order also rules out the same path appearing twice.
        if (i > 0 && std::strcmp(header->dataFiles[i - 1].path, file->path) >= 0) {
            return Damaged(reader, "data files out of order");
        }
        DEMO_TRY(ReadVarint(reader, &file->size));
        DEMO_TRY(ReadFixed64(reader, &file->hash));
    }
    return DEMO_READ_OK;
}

static int ReadCursor(DemoReader* reader, DemoRecord* record) {
    int64_t dx = 0, dy = 0;
    DEMO_TRY(ReadSigned(reader, &dx));
    DEMO_TRY(ReadSigned(reader, &dy));
    // A read that gives the predicted position belongs in a gap, so the writer never produces this
    // record.
    if (dx == 0 && dy == 0) return Damaged(reader, "cursor record that changes nothing");
    // The longest possible move runs from one end of the range to the other, twice
    // DEMO_MAX_CURSOR. Testing the differences first keeps the additions below from overflowing on
    // a wild 64-bit value.
    const int64_t reach = 2 * static_cast<int64_t>(DEMO_MAX_CURSOR);
    if (dx < -reach || dx > reach || dy < -reach || dy > reach) return Damaged(reader, "cursor position out of range");
    const int64_t x = reader->prediction.cursorX + dx, y = reader->prediction.cursorY + dy;
    if (x < -DEMO_MAX_CURSOR || x > DEMO_MAX_CURSOR || y < -DEMO_MAX_CURSOR || y > DEMO_MAX_CURSOR) {
        return Damaged(reader, "cursor position out of range");
    }
    record->x = reader->prediction.cursorX = static_cast<int32_t>(x);
    record->y = reader->prediction.cursorY = static_cast<int32_t>(y);
    return DEMO_READ_OK;
}

static int ReadPayload(DemoReader* reader, DemoRecord* record) {
    DemoPrediction* p = &reader->prediction;
    uint64_t value = 0;
    int64_t delta = 0;
    switch (record->kind) {
    case DEMO_TICK:
        DEMO_TRY(ReadSigned(reader, &delta));
        // Ticks are 32-bit and may wrap, so the difference is signed and the addition below is
        // done modulo 2^32: from 0xFFFFFFF0 a delta of 32 gives 0x10.
        if (delta == 0 || delta < INT32_MIN || delta > INT32_MAX) return Damaged(reader, "tick delta out of range");
        record->tick = p->tick = p->tick + static_cast<uint32_t>(delta);
        return DEMO_READ_OK;
    case DEMO_KEY:
        DEMO_TRY(ReadBounded(reader, 0, DEMO_MAX_KEY, "key code out of range", &value));
        record->key = static_cast<int32_t>(value);
        // The record names only the key: its presence means the state flipped, and the new state
        // is found in the prediction. The range check must come first because the code is used as
        // an index.
        p->keys[value] = !p->keys[value];
        return DEMO_READ_OK;
    case DEMO_CURSOR:
    case DEMO_CURSOR_SET: return ReadCursor(reader, record);
    case DEMO_MESSAGE:
        DEMO_TRY(ReadBounded(reader, 0, 0xFFFFFFFFu, "message out of range", &value));
        record->message = static_cast<uint32_t>(value);
        DEMO_TRY(ReadVarint(reader, &record->wParam));
        return ReadSigned(reader, &record->lParam);
    case DEMO_CHANNEL:
        DEMO_TRY(ReadSigned(reader, &delta));
        // Channels run from -1 to DEMO_MAX_CHANNEL, so no true difference exceeds 1 +
        // DEMO_MAX_CHANNEL either way. That test comes before the sums so that they cannot
        // overflow.
        if (delta == 0 || delta < -1 - DEMO_MAX_CHANNEL || delta > 1 + DEMO_MAX_CHANNEL || p->channel + delta < -1 ||
            p->channel + delta > DEMO_MAX_CHANNEL) {
            return Damaged(reader, "channel out of range");
        }
        record->channel = p->channel = static_cast<int32_t>(p->channel + delta);
        return DEMO_READ_OK;
    case DEMO_PASS: {
        if (reader->size - reader->at < 2) return DEMO_READ_CUT;
        // The low byte comes first, as DemoWritePass puts it.
        record->hash = static_cast<uint16_t>(reader->bytes[reader->at] | (reader->bytes[reader->at + 1] << 8));
        reader->at += 2;
        return DEMO_READ_OK;
    }
    default:
        // DemoWriteEnd clears the gap before this record, so a gap here would mean reads that no
        // pass record closed.
        if (record->gap != 0) return Damaged(reader, "end record inside a pass");
        DEMO_TRY(ReadBounded(reader, 0, 0xFFFFFFFFu, "pass count out of range", &value));
        record->passCount = static_cast<uint32_t>(value);
        return DEMO_READ_OK;
    }
}

// The gap is the number of reads before this record that gave their predicted value. A record
// changes the reader's prediction as it is decoded, so records must be read in order and none
// skipped.
int DemoReadRecord(DemoReader* reader, DemoRecord* record) {
    std::memset(record, 0, sizeof *record);
    unsigned char tag = 0;
    DEMO_TRY(ReadByte(reader, &tag));
    record->kind = tag >> 5;
    record->gap = tag & 31;
    if (record->gap == GAP_EXTENDED) {
        uint64_t more = 0;
        // For a gap of 40 the tag holds 31 and the varint 9. The upper bound keeps the sum within
        // DEMO_MAX_PASS_READS, so the 32-bit addition cannot wrap.
        DEMO_TRY(ReadBounded(reader, 0, DEMO_MAX_PASS_READS - GAP_EXTENDED, "too many reads in one pass", &more));
        record->gap += static_cast<uint32_t>(more);
    }
    return ReadPayload(reader, record);
}

// Decodes the whole file once without playing it. The summary tells where the records begin, how
// many passes are whole and where the last of them ends, and whether a valid end record closes the
// file.
void DemoCheckFile(const unsigned char* bytes, size_t size, DemoHeader* header, DemoSummary* summary) {
    std::memset(summary, 0, sizeof *summary);
    DemoReader reader;
    DemoReaderStart(&reader, bytes, size);
    int result = DemoReadHeader(&reader, header);
    if (result == DEMO_READ_CUT) {
        summary->result = DEMO_READ_DAMAGED;
        std::snprintf(summary->error, sizeof summary->error, "the file ends inside its header");
        return;
    }
    summary->bodyStart = summary->wholeEnd = reader.at;
    uint32_t reads = 0;  // reads of the current pass so far
    DemoRecord record;
    while (result == DEMO_READ_OK && !summary->complete) {
        // Running out exactly between two records is no error; the recording merely stays
        // incomplete.
        if (reader.at == size) break;
        result = DemoReadRecord(&reader, &record);
        if (result != DEMO_READ_OK) break;
        if (record.kind == DEMO_END) {
            if (reads != 0) {
                std::snprintf(reader.error, sizeof reader.error, "end record inside pass %u", summary->wholePasses);
                result = DEMO_READ_DAMAGED;
            } else if (record.passCount != summary->wholePasses) {
                std::snprintf(reader.error, sizeof reader.error, "the end record counts %u passes, the file holds %u",
                              record.passCount, summary->wholePasses);
                result = DEMO_READ_DAMAGED;
            } else if (reader.at != size) {
                std::snprintf(reader.error, sizeof reader.error, "data after the end record at byte %zu", reader.at);
                result = DEMO_READ_DAMAGED;
            } else {
                summary->complete = 1;
            }
            break;
        }
        // A record stands for its gap plus its own read, so a tick with a gap of 3 adds 4. A pass
        // record is not a read and adds only its gap. The sum is made in 64 bits so that it cannot
        // wrap before the test.
        const uint64_t total = static_cast<uint64_t>(reads) + record.gap + (record.kind == DEMO_PASS ? 0 : 1);
        if (total > DEMO_MAX_PASS_READS) {
            std::snprintf(reader.error, sizeof reader.error, "too many reads in pass %u", summary->wholePasses);
            result = DEMO_READ_DAMAGED;
            break;
        }
        reads = static_cast<uint32_t>(total);
        if (record.kind == DEMO_PASS) {
            summary->wholePasses++;
            summary->wholeEnd = reader.at;
            reads = 0;
        }
    }
    if (result == DEMO_READ_DAMAGED) {
        summary->result = DEMO_READ_DAMAGED;
        std::snprintf(summary->error, sizeof summary->error, "%s", reader.error);
        return;
    }
    // A body cut inside a record also ends here, with complete left at 0. wholeEnd then marks the
    // end of the last whole pass, and the bytes after it belong to a pass that was never finished.
    summary->result = DEMO_READ_OK;
}

// Gives 1 with a malloc'ed buffer that the caller must free, or 0 with the reason in error and
// both outputs untouched.
int DemoLoadFile(const char* path, unsigned char** bytes, size_t* size, char* error) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) {
        std::snprintf(error, DEMO_ERROR_SIZE, "cannot be opened");
        return 0;
    }
    // Read in pieces up to one byte past the limit: the size a file claims is not trusted.
    size_t capacity = 1 << 16, used = 0;
    unsigned char* buffer = static_cast<unsigned char*>(std::malloc(capacity));
    while (buffer) {
        if (used == capacity) {
            // Capacity doubles from 64 KiB but stops at the limit plus one. That extra byte is
            // what shows that a file is too large, without reading the rest of it.
            capacity = capacity * 2 > static_cast<size_t>(DEMO_MAX_FILE_SIZE) + 1 ? static_cast<size_t>(DEMO_MAX_FILE_SIZE) + 1
                                                                                   : capacity * 2;
            unsigned char* larger = static_cast<unsigned char*>(std::realloc(buffer, capacity));
            if (!larger) {
                std::free(buffer);
                buffer = nullptr;
                break;
            }
            buffer = larger;
        }
        const size_t got = std::fread(buffer + used, 1, capacity - used, file);
        used += got;
        // A count of 0 means either the end of the file or a failure; ferror tells them apart
        // below and must be asked before the file is closed.
        if (used > static_cast<size_t>(DEMO_MAX_FILE_SIZE) || got == 0) break;
    }
    const int readError = std::ferror(file);
    std::fclose(file);
    const char* problem = !buffer ? "is too large to be held in memory"
                          : readError ? "cannot be read"
                          : used == 0 ? "is empty"
                          : used > static_cast<size_t>(DEMO_MAX_FILE_SIZE) ? "is larger than any recording (256 MiB)"
                                                                           : nullptr;
    if (problem) {
        std::free(buffer);
        std::snprintf(error, DEMO_ERROR_SIZE, "%s", problem);
        return 0;
    }
    *bytes = buffer;
    *size = used;
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Writing.

// Hands the buffered bytes to the file; after a failure nothing more is written.
int DemoWriterFlush(DemoWriter* writer) {
    // Without a file there is nothing to do, and the answer still tells whether an earlier write
    // failed.
    if (writer->failed || !writer->file) return !writer->failed;
    if (writer->used && std::fwrite(writer->buffer, 1, writer->used, writer->file) != writer->used) writer->failed = 1;
    // Emptied even after a failure, so the game can go on making its write calls without the
    // buffer filling up.
    writer->used = 0;
    // Moves the bytes out of the C library's own buffer too. As DemoWritePass flushes at every
    // pass, a crash of the program costs at most the pass under way.
    if (!writer->failed && std::fflush(writer->file) != 0) writer->failed = 1;
    return !writer->failed;
}

// Room for one more record of any kind: a tag, a gap and three numbers.
static void MakeRoom(DemoWriter* writer) {
    if (sizeof writer->buffer - writer->used < 1 + 4 * VARINT_MAX_BYTES) DemoWriterFlush(writer);
}

// A byte that finds the buffer full is dropped without setting failed, so room has to be made
// before a record is put together.
static void PutByte(DemoWriter* writer, unsigned char byte) {
    if (writer->used < sizeof writer->buffer) writer->buffer[writer->used++] = byte;
}

// Seven bits a byte, lowest first, with the top bit set on all but the last: 300 becomes 0xAC
// 0x02. This gives the shortest form, which ReadVarint insists on.
static void PutVarint(DemoWriter* writer, uint64_t value) {
    while (value >= 0x80) {
        PutByte(writer, static_cast<unsigned char>(value | 0x80));
        value >>= 7;
    }
    PutByte(writer, static_cast<unsigned char>(value));
}

static void PutString(DemoWriter* writer, const char* text) {
    const size_t length = std::strlen(text);
    PutVarint(writer, length);
    for (size_t i = 0; i < length; i++) {
        // A text can be longer than the room MakeRoom guarantees, so this checks at every
        // character.
        if (writer->used == sizeof writer->buffer) DemoWriterFlush(writer);
        PutByte(writer, static_cast<unsigned char>(text[i]));
    }
}

// The tag of a record with the gap before it; the gap starts again from zero.
static void PutTag(DemoWriter* writer, int kind) {
    // Makes room for the payload as well, which is why the callers put their numbers straight
    // after the tag without asking again.
    MakeRoom(writer);
    const uint32_t gap = writer->gap;
    writer->gap = 0;
    if (gap <= GAP_INLINE_MAX) {
        PutByte(writer, static_cast<unsigned char>(kind << 5 | gap));
        return;
    }
    PutByte(writer, static_cast<unsigned char>(kind << 5 | GAP_EXTENDED));
    // A gap of 31 is written as the marker followed by 0, a gap of 40 as the marker followed by 9.
    PutVarint(writer, gap - GAP_EXTENDED);
}

// From here on the writer owns the file, and DemoWriteEnd closes it. The header's data files must
// already be in strictly ascending strcmp order, or DemoReadHeader will refuse the result.
int DemoWriterStart(DemoWriter* writer, std::FILE* file, const DemoHeader* header) {
    writer->file = file;
    DemoPredictionReset(&writer->prediction);
    writer->gap = 0;
    writer->passes = 0;
    writer->reads = 0;
    writer->used = 0;
    writer->failed = 0;
    for (unsigned char byte : DemoMagic) PutByte(writer, byte);
    PutVarint(writer, DEMO_FORMAT_VERSION);
    PutString(writer, header->programVersion);
    PutString(writer, header->commandLine);
    PutVarint(writer, static_cast<uint64_t>(header->viewWidth));
    PutVarint(writer, static_cast<uint64_t>(header->viewHeight));
    PutVarint(writer, static_cast<uint64_t>(header->dataFileCount));
    for (int i = 0; i < header->dataFileCount; i++) {
        const DemoDataFile& data = header->dataFiles[i];
        MakeRoom(writer);
        PutString(writer, data.path);
        // The path may have used up the room made before it; the size and the hash need at most 18
        // bytes more.
        MakeRoom(writer);
        PutVarint(writer, data.size);
        for (int b = 0; b < HASH_BYTES; b++) PutByte(writer, static_cast<unsigned char>(data.hash >> (8 * b)));
    }
    return DemoWriterFlush(writer);
}

// Every read counts towards the pass; a pass longer than a reader accepts ends the recording.
static void CountRead(DemoWriter* writer) {
    // Setting failed makes every later flush write nothing, so the file keeps the passes already
    // flushed. The limit is the one DemoCheckFile applies: exactly DEMO_MAX_PASS_READS reads are
    // still accepted.
    if (++writer->reads > DEMO_MAX_PASS_READS) writer->failed = 1;
}

// A read that gave its predicted value costs nothing but a count.
static void Predicted(DemoWriter* writer) {
    CountRead(writer);
    writer->gap++;
}

void DemoWriteTick(DemoWriter* writer, uint32_t tick) {
    if (tick == writer->prediction.tick) return Predicted(writer);
    CountRead(writer);
    PutTag(writer, DEMO_TICK);
    // The unsigned subtraction wraps and the cast makes it the short signed way round: from
    // 0xFFFFFFF0 to 0x10 is 32, not a huge negative number.
    PutVarint(writer, Zigzag(static_cast<int32_t>(tick - writer->prediction.tick)));
    writer->prediction.tick = tick;
}

void DemoWriteKey(DemoWriter* writer, int key, int down) {
    uint8_t& last = writer->prediction.keys[static_cast<uint8_t>(key)];
    // Any nonzero state counts as down, so two different nonzero values in a row are no change.
    // Only a press or a release is written, and the reader flips its stored state on each.
    if ((down != 0) == (last != 0)) return Predicted(writer);
    CountRead(writer);
    PutTag(writer, DEMO_KEY);
    PutVarint(writer, static_cast<uint8_t>(key));
    last = down != 0;
}

// Reads and sets of the cursor share one predicted position, so reading back the position just set
// costs only a count. The kind is lost in that case, as a gap does not tell which hook made the
// read.
void DemoWriteCursor(DemoWriter* writer, int kind, int32_t x, int32_t y) {
    DemoPrediction* p = &writer->prediction;
    if (x == p->cursorX && y == p->cursorY) return Predicted(writer);
    CountRead(writer);
    PutTag(writer, kind);
    PutVarint(writer, Zigzag(static_cast<int64_t>(x) - p->cursorX));
    PutVarint(writer, Zigzag(static_cast<int64_t>(y) - p->cursorY));
    p->cursorX = x;
    p->cursorY = y;
}

// Messages have no remembered value: the prediction is that none arrives, which DemoWriteNoMessage
// counts. Two equal messages in a row are therefore both written in full.
void DemoWriteMessage(DemoWriter* writer, uint32_t message, uint64_t wParam, int64_t lParam) {
    CountRead(writer);
    PutTag(writer, DEMO_MESSAGE);
    PutVarint(writer, message);
    PutVarint(writer, wParam);
    PutVarint(writer, Zigzag(lParam));
}

void DemoWriteNoMessage(DemoWriter* writer) { Predicted(writer); }

void DemoWriteChannel(DemoWriter* writer, int32_t channel) {
    if (channel == writer->prediction.channel) return Predicted(writer);
    CountRead(writer);
    PutTag(writer, DEMO_CHANNEL);
    // The prediction starts at -1, so a first channel of 0 is written as a difference of 1. The
    // reader refuses a difference of 0, which the test above keeps out.
    PutVarint(writer, Zigzag(static_cast<int64_t>(channel) - writer->prediction.channel));
    writer->prediction.channel = channel;
}

// Reads that matched since the last record travel as this record's gap. The pass itself is not
// counted as a read, and the predictions carry over into the next pass.
void DemoWritePass(DemoWriter* writer, uint16_t hash) {
    PutTag(writer, DEMO_PASS);
    PutByte(writer, static_cast<unsigned char>(hash));
    PutByte(writer, static_cast<unsigned char>(hash >> 8));
    writer->passes++;
    writer->reads = 0;
    DemoWriterFlush(writer);
}

void DemoWriteEnd(DemoWriter* writer) {
    writer->gap = 0;  // reads after the last pass belong to no pass
    PutTag(writer, DEMO_END);
    // The reader compares this count with the pass records it found, so a file that lost or gained
    // whole passes is noticed.
    PutVarint(writer, writer->passes);
    DemoWriterFlush(writer);
    // Closing can be the first call to report a failed write, so its result counts too. Callers
    // learn of it only through failed, which stays valid after the file is gone.
    if (writer->file && std::fclose(writer->file) != 0) writer->failed = 1;
    writer->file = nullptr;
}
