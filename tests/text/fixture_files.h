// Small picture files written by the tests into a private temporary folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

typedef std::vector<uint8_t> Bytes;

std::string FixtureDir();  // made once per process, removed at exit
std::string WriteFixture(const std::string& name, const Bytes& bytes);  // the file's path

// A BMP file: the 54-byte header with the given width, height and pixel-data offset, then the bytes.
Bytes BmpFile(int width, int height, const Bytes& pixelBytes, uint32_t pixelOffset = 54);
// A TGA file: 18-byte header, the image ID, then the pixel bytes.
Bytes TgaFile(int colorMapType, int imageType, int width, int height, int bitsPerPixel,
              const Bytes& pixelBytes, const Bytes& imageId = Bytes());
// The test font: 256 x 256, 8 bits, every texel of a glyph cell equal to its character code, rows
// stored bottom-up (the row of codes 240..255 first).
Bytes CodeFontTga();

int OpenFileCount();  // file descriptors open in this process
