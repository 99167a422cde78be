// Test support for recordings.
#include "tests/base/demo_bytes.h"

#include <cstdlib>
#include <cstring>

// Builds test recordings in two ways. DemoBytes appends raw bytes, numbers, texts and record tags
// to one string, and its calls chain because they return the object. MemoryRecording opens a
// memory stream for a DemoWriter to fill, and Bytes copies out what has arrived. The writer is one
// static object, so only one MemoryRecording may be in use at a time.
DemoBytes& DemoBytes::Raw(const std::string& text) {
    bytes += text;
    return *this;
}

DemoBytes& DemoBytes::Byte(unsigned value) {
    bytes += static_cast<char>(value);
    return *this;
}

DemoBytes& DemoBytes::Varint(uint64_t value) {
    while (value >= 0x80) {
        Byte(static_cast<unsigned>(value & 0x7f) | 0x80);
        value >>= 7;
    }
    return Byte(static_cast<unsigned>(value));
}

DemoBytes& DemoBytes::Signed(int64_t value) {
    // Zigzag moves the sign into the lowest bit so that small negatives stay short: -3 becomes 5
    // and 3 becomes 6.
    return Varint((static_cast<uint64_t>(value) << 1) ^ static_cast<uint64_t>(value >> 63));
}

DemoBytes& DemoBytes::Text(const std::string& text) { return Varint(text.size()).Raw(text); }

DemoBytes& DemoBytes::Tag(int kind, unsigned gap) { return Byte(static_cast<unsigned>(kind) << 5 | gap); }

DemoBytes DemoBytes::Header() {
    DemoBytes b;
    b.Raw(std::string("QVDEMO\r\n", 8)).Varint(1).Text("test").Text("-window").Varint(640).Varint(480).Varint(0);
    return b;
}

static DemoWriter MemoryWriter;  // large: kept out of the stack

MemoryRecording::MemoryRecording() : writer(&MemoryWriter) { file = open_memstream(&buffer, &size); }

MemoryRecording::~MemoryRecording() {
    // The stream may still touch the buffer while it closes, so the buffer is freed only
    // afterwards.
    if (writer->file) std::fclose(writer->file);
    writer->file = nullptr;
    std::free(buffer);
}

std::string MemoryRecording::Bytes() {
    if (writer->file) std::fflush(writer->file);
    return std::string(buffer ? buffer : "", size);
}

const DemoHeader& SmallHeader() {
    static DemoHeader header;
    std::memset(&header, 0, sizeof header);
    header.formatVersion = DEMO_FORMAT_VERSION;
    std::strcpy(header.programVersion, "test");
    std::strcpy(header.commandLine, "-window -record x.qvd");
    header.viewWidth = 640;
    header.viewHeight = 480;
    header.dataFileCount = 2;
    std::strcpy(header.dataFiles[0].path, "data/a.bmp");
    header.dataFiles[0].size = 3;
    header.dataFiles[0].hash = 0x0123456789abcdefull;
    std::strcpy(header.dataFiles[1].path, "data/b/c.wav");
    header.dataFiles[1].size = 1u << 20;
    header.dataFiles[1].hash = 42;
    return header;
}
