// What the fuzz targets share: a private scratch folder for the files made from each input, and a
// real OpenGL context on SDL's offscreen driver, made through the platform layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The scratch folder of this process (made on first use, removed at exit), without a trailing slash.
const std::string& ScratchFolder();
// Writes the bytes to the file; aborts when that is not possible, since nothing could be tested.
void WriteScratchFile(const std::string& path, const uint8_t* data, size_t size);
// Makes a 640 x 480 context current once per process, with a viewport covering it.
void OpenFuzzContext();
// The GL targets are run with -detect_leaks=0 (run.sh does so): the driver allocates inside every
// draw and upload, and a leak scan after each such input would slow the fuzzer down a hundredfold.
// Leaks are still looked for when the process ends.

// Aborts with the message when the condition is false: a broken property is a finding.
void Require(bool condition, const char* what);
