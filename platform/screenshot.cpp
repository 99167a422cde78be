// Screenshots: the read-back of the last presented picture and the BMP writer.
#include "platform/screenshot.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "base/os.h"

enum {
    BMP_HEADER_SIZE = 54,  // 14-byte file header and 40-byte info header
    BMP_INFO_SIZE = 40,
};

int CaptureScreenshot(int x, int y, int width, int height, const char* path) {
    if (width <= 0 || height <= 0) return -1;
    // The read-back packs rows to 4 bytes; for 640 pixels that is exactly 3 bytes a pixel.
    const size_t rowBytes = (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3);
    unsigned char* pixels = static_cast<unsigned char*>(std::malloc(rowBytes * static_cast<size_t>(height)));
    if (!pixels) return -1;
    OsReadFramePixels(x, y, width, height, pixels);
    const int result = WriteBitmapFile(path, pixels, width, height);
    std::free(pixels);
    return result;
}

static void Put16(unsigned char* at, uint32_t value) {
    at[0] = static_cast<unsigned char>(value);
    at[1] = static_cast<unsigned char>(value >> 8);
}

static void Put32(unsigned char* at, uint32_t value) {
    Put16(at, value);
    Put16(at + 2, value >> 16);
}

int WriteBitmapFile(const char* path, const unsigned char* pixels, int width, int height) {
    FILE* file = std::fopen(path, "wb");
    if (!file) return -1;
    const size_t pixelBytes = static_cast<size_t>(width) * 3;
    const size_t rowBytes = (pixelBytes + 3) & ~static_cast<size_t>(3);
    const uint32_t imageSize = static_cast<uint32_t>(rowBytes) * static_cast<uint32_t>(height);
    unsigned char header[BMP_HEADER_SIZE] = {'B', 'M'};
    Put32(header + 2, imageSize + BMP_HEADER_SIZE);
    Put32(header + 10, BMP_HEADER_SIZE);
    Put32(header + 14, BMP_INFO_SIZE);
    Put32(header + 18, static_cast<uint32_t>(width));
    Put32(header + 22, static_cast<uint32_t>(height));
    Put16(header + 26, 1);
    Put16(header + 28, 24);
    Put32(header + 34, imageSize);
    int written = std::fwrite(header, 1, sizeof header, file) == sizeof header;
    static const unsigned char padding[3] = {0, 0, 0};
    for (int row = 0; written && row < height; row++) {
        written = std::fwrite(pixels + static_cast<size_t>(row) * rowBytes, 1, pixelBytes, file) == pixelBytes &&
                  std::fwrite(padding, 1, rowBytes - pixelBytes, file) == rowBytes - pixelBytes;
    }
    // A file that could not be written whole (a full disk) is removed, so its number stays free.
    if (std::fclose(file) != 0 || !written) {
        std::remove(path);
        return -1;
    }
    return 0;
}
