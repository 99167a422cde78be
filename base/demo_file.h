// Recorded games: the file format, its writer and its reader.
//
// A recording holds what a run read through the operating-system layer, pass by pass, so that the
// run can be played again exactly. Layout (version 1); a "varint" is an unsigned LEB128 number in its
// shortest form, a signed value is zigzag-coded into one, a "string" is a varint length and its bytes:
//
//   header  8 bytes "QVDEMO\r\n"; varint format version (1); string program version (at most 64
//           bytes); string command line (at most 4096); varint view width and height (1..32767);
//           varint data file count (at most 256), then per file a string path (1..255 bytes, no zero
//           byte), a varint size and 8 bytes of FNV-1a 64 hash of its contents, little endian.
//   body    records, each a tag byte: kind in the top 3 bits, in the low 5 bits the gap (0..30, or
//           31 followed by a varint of gap - 31). The gap counts the reads just before the record that
//           gave their predicted values, so only surprises are stored:
//             tick read      predicted: the last tick read        TICK: signed delta, not 0
//             key read       predicted: that key's last state     KEY: varint key 0..255 (it flipped)
//             cursor read    predicted: the last cursor read/set  CURSOR: signed dx, dy, not both 0
//             cursor set     predicted: likewise                  CURSOR_SET: signed dx, dy, likewise
//             message poll   predicted: no message (end of pump)  MESSAGE: varint message, varint
//                                                                 wParam, signed lParam
//             channel        predicted: the last channel          CHANNEL: signed delta, not 0
//           PASS ends a pass (its gap: the pass's last predicted reads), then 2 bytes of the world-state
//           hash after the pass, little endian. END follows the last PASS with gap 0 and a varint pass
//           count; nothing may follow it.
// Cursor positions stay within +-16777216 and channels within -1..4095. Pass 0 holds the start-up
// reads before the first pass of the main loop. A file cut short (a crash, a full disk) is readable up
// to its last whole pass; anything else out of place makes the file damaged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

enum {
    DEMO_FORMAT_VERSION = 1,
    DEMO_MAGIC_SIZE = 8,
    DEMO_MAX_PROGRAM_VERSION = 64,   // bytes of the program version
    DEMO_MAX_COMMAND_LINE = 4096,    // bytes of the command line
    DEMO_MAX_VIEW_SIZE = 32767,      // pixels of the view's width and height
    DEMO_MAX_DATA_FILES = 256,       // files in the data folder
    DEMO_MAX_PATH = 255,             // bytes of a data file's path
    DEMO_MAX_PASS_READS = 1 << 24,   // reads in one pass
    DEMO_MAX_CURSOR = 1 << 24,       // cursor coordinates lie within plus and minus this
    DEMO_MAX_CHANNEL = 4095,         // highest sound channel number
    DEMO_MAX_KEY = 255,              // highest virtual-key code
    DEMO_MAX_FILE_SIZE = 256 << 20,  // bytes of the largest recording read
    DEMO_ERROR_SIZE = 160,           // bytes of an error text
};

extern const unsigned char DemoMagic[DEMO_MAGIC_SIZE];  // "QVDEMO\r\n"

// The kinds of record, in the top 3 bits of a tag byte.
enum DemoKind {
    DEMO_TICK = 0,
    DEMO_KEY = 1,
    DEMO_CURSOR = 2,
    DEMO_CURSOR_SET = 3,
    DEMO_MESSAGE = 4,
    DEMO_CHANNEL = 5,
    DEMO_PASS = 6,
    DEMO_END = 7,
};

// One data file as the recording knows it.
struct DemoDataFile {
    char path[DEMO_MAX_PATH + 1];  // relative to the working directory, forward slashes
    uint64_t size;                 // bytes
    uint64_t hash;                 // FNV-1a 64 of the contents
};

// What a recording says about the run it was made from.
struct DemoHeader {
    uint32_t formatVersion;                            // DEMO_FORMAT_VERSION when written here
    char programVersion[DEMO_MAX_PROGRAM_VERSION + 1];  // e.g. "1.0"
    char commandLine[DEMO_MAX_COMMAND_LINE + 1];        // the command line of the recorded run
    int32_t viewWidth, viewHeight;                      // the view size of the recorded run
    int32_t dataFileCount;                              // entries of dataFiles
    DemoDataFile dataFiles[DEMO_MAX_DATA_FILES];        // sorted by path
};

// The values every read is predicted to give: what the last read of its kind gave.
struct DemoPrediction {
    uint32_t tick;        // the last tick count read
    uint8_t keys[256];    // 1 while the key's last read found it down
    int32_t cursorX;      // the last cursor position read or set
    int32_t cursorY;
    int32_t channel;      // the last channel a play call returned
};

// One decoded record.
struct DemoRecord {
    int kind;             // DemoKind
    uint32_t gap;         // predicted reads before it
    uint32_t tick;        // DEMO_TICK: the tick read
    int32_t key;          // DEMO_KEY: the key that flipped
    int32_t x, y;         // DEMO_CURSOR, DEMO_CURSOR_SET: the position
    uint32_t message;     // DEMO_MESSAGE: the message delivered
    uint64_t wParam;
    int64_t lParam;
    int32_t channel;      // DEMO_CHANNEL: the channel returned
    uint16_t hash;        // DEMO_PASS: the world-state hash after the pass
    uint32_t passCount;   // DEMO_END: passes in the recording
};

// A reader over a recording held in memory; it never reads outside [bytes, bytes + size).
struct DemoReader {
    const unsigned char* bytes;  // the whole file
    size_t size;                 // its length
    size_t at;                   // offset of the next byte to decode
    DemoPrediction prediction;   // updated by every record read
    char error[DEMO_ERROR_SIZE]; // what was wrong, after a failed read
};

enum {
    DEMO_READ_OK = 1,      // a record (or the header) was decoded
    DEMO_READ_CUT = 0,     // the file ends inside it: cut short
    DEMO_READ_DAMAGED = -1 // it is not a valid record (error says why)
};

void DemoPredictionReset(DemoPrediction* prediction);  // nothing read yet: tick 0, keys up, cursor 0, channel -1
void DemoReaderStart(DemoReader* reader, const unsigned char* bytes, size_t size);
int DemoReadHeader(DemoReader* reader, DemoHeader* header);  // a DEMO_READ_ result
int DemoReadRecord(DemoReader* reader, DemoRecord* record);  // a DEMO_READ_ result; updates the prediction

// What a whole recording holds, checked record by record.
struct DemoSummary {
    int result;            // DEMO_READ_OK, or DEMO_READ_DAMAGED
    uint32_t wholePasses;  // passes complete in the file
    int complete;          // 1 when the END record closes the file
    size_t bodyStart;      // offset of the first record
    size_t wholeEnd;       // offset just after the last whole pass
    char error[DEMO_ERROR_SIZE];  // why the file is damaged
};
// Checks the header and every record of a recording held in memory.
void DemoCheckFile(const unsigned char* bytes, size_t size, DemoHeader* header, DemoSummary* summary);
// Reads a whole recording file into a new heap buffer (the caller frees it); 1 when read, else 0 with
// the reason in error (missing, unreadable, empty, larger than DEMO_MAX_FILE_SIZE).
int DemoLoadFile(const char* path, unsigned char** bytes, size_t* size, char* error);

// The writer: records are put together in a fixed buffer and handed to the file, at latest at the end
// of each pass, so a crash leaves every pass written before it whole. No allocation after the start.
struct DemoWriter {
    std::FILE* file;              // null once writing failed or ended
    DemoPrediction prediction;    // what the reads written so far predict
    uint32_t gap;                 // predicted reads since the last record
    uint32_t passes;              // passes ended
    uint32_t reads;               // reads of the current pass
    size_t used;                  // bytes waiting in buffer
    int failed;                   // 1 once a write failed
    unsigned char buffer[1 << 16];
};

int DemoWriterStart(DemoWriter* writer, std::FILE* file, const DemoHeader* header);  // 1 when the header is out
void DemoWriteTick(DemoWriter* writer, uint32_t tick);
void DemoWriteKey(DemoWriter* writer, int key, int down);
void DemoWriteCursor(DemoWriter* writer, int kind, int32_t x, int32_t y);  // DEMO_CURSOR or DEMO_CURSOR_SET
void DemoWriteMessage(DemoWriter* writer, uint32_t message, uint64_t wParam, int64_t lParam);
void DemoWriteNoMessage(DemoWriter* writer);  // a message poll that found none
void DemoWriteChannel(DemoWriter* writer, int32_t channel);
void DemoWritePass(DemoWriter* writer, uint16_t hash);  // ends a pass and hands it to the file
void DemoWriteEnd(DemoWriter* writer);                   // the END record, then the file is closed
int DemoWriterFlush(DemoWriter* writer);                 // 1 while everything so far reached the file

// FNV-1a 64 over bytes, continuing from hash (start with DemoHashStart).
extern const uint64_t DemoHashStart;
uint64_t DemoHashBytes(uint64_t hash, const void* bytes, size_t size);
