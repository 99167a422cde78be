// Test support for recordings: building files byte by byte, and writing the reads of a scripted
// run through the writer into memory.
#pragma once

#include <cstdint>
#include <string>

#include "base/demo_file.h"

// A recording put together by hand.
struct DemoBytes {
    std::string bytes;
    DemoBytes& Raw(const std::string& text);
    DemoBytes& Byte(unsigned value);
    DemoBytes& Varint(uint64_t value);
    DemoBytes& Signed(int64_t value);
    DemoBytes& Text(const std::string& text);
    DemoBytes& Tag(int kind, unsigned gap);  // gap up to 30
    // The header of a 640 x 480 recording with no data files.
    static DemoBytes Header();
};

// Runs the writer into memory: start with a header, make the writes, take the bytes.
struct MemoryRecording {
    MemoryRecording();
    ~MemoryRecording();
    DemoWriter* writer;
    std::string Bytes();  // everything handed to the file so far
    char* buffer = nullptr;
    size_t size = 0;
    std::FILE* file = nullptr;
};

const DemoHeader& SmallHeader();  // program version "test", a command line, 640 x 480, two data files
