/*
 * Builds small BMP and TGA pictures in memory and puts test files into a temporary folder. The
 * picture builders return plain bytes and touch no disk; a test passes them to WriteFixture, which
 * gives back the path for the loader under test. The folder is made on the first request for its
 * name.
 */
#include "fixture_files.h"

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

// Low byte first, as both formats store numbers: 640 (0x0280) becomes 0x80, 0x02. The two bytes
// must already exist.
static void Put16(Bytes& bytes, size_t at, uint32_t value) {
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

static void Put32(Bytes& bytes, size_t at, uint32_t value) {
    Put16(bytes, at, value & 0xffff);
    Put16(bytes, at + 2, value >> 16);
}

static void RemoveFixtureDir() { std::filesystem::remove_all(FixtureDir()); }

std::string FixtureDir() {
    static std::string dir;
    if (dir.empty()) {
        char name[] = "/tmp/quorvane-text-XXXXXX";
        dir = mkdtemp(name);
        // mkdtemp gives access to the owner alone; this lets other users enter and read.
        std::filesystem::permissions(dir, std::filesystem::perms(0755));
        // Registered after the static string was constructed, so at exit the handler runs before
        // that string is destroyed.
        std::atexit(RemoveFixtureDir);
    }
    return dir;
}

std::string WriteFixture(const std::string& name, const Bytes& bytes) {
    const std::string path = FixtureDir() + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // A failed open still returns the path.
    if (file == nullptr) return path;
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return path;
}

Bytes BmpFile(int width, int height, const Bytes& pixelBytes, uint32_t pixelOffset) {
    // The whole file is sized at once and filled in place (GCC 12 at -O3 sees a false bounds fault
    // in a growing insert here).
    Bytes bytes(54 + pixelBytes.size(), 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    Put32(bytes, 2, static_cast<uint32_t>(54 + pixelBytes.size()));
    // Only the header takes pixelOffset; the pixels go to byte 54 whatever it says.
    Put32(bytes, 10, pixelOffset);
    Put32(bytes, 14, 40);
    Put32(bytes, 18, static_cast<uint32_t>(width));
    Put32(bytes, 22, static_cast<uint32_t>(height));
    Put16(bytes, 26, 1);
    Put16(bytes, 28, 24);
    std::copy(pixelBytes.begin(), pixelBytes.end(), bytes.begin() + 54);
    return bytes;
}

Bytes TgaFile(int colorMapType, int imageType, int width, int height, int bitsPerPixel,
              const Bytes& pixelBytes, const Bytes& imageId) {
    Bytes bytes(18 + imageId.size() + pixelBytes.size(), 0);
    // The length field is one byte, so an ID may have at most 255 bytes.
    bytes[0] = static_cast<uint8_t>(imageId.size());
    bytes[1] = static_cast<uint8_t>(colorMapType);
    bytes[2] = static_cast<uint8_t>(imageType);
    Put16(bytes, 12, static_cast<uint32_t>(width));
    Put16(bytes, 14, static_cast<uint32_t>(height));
    bytes[16] = static_cast<uint8_t>(bitsPerPixel);
    const auto idEnd = std::copy(imageId.begin(), imageId.end(), bytes.begin() + 18);
    std::copy(pixelBytes.begin(), pixelBytes.end(), idEnd);
    return bytes;
}

Bytes CodeFontTga() {
    Bytes pixels(256 * 256);
    for (int row = 0; row < 256; ++row) {
        for (int column = 0; column < 256; ++column) {
            // Row 190, column 20 gives (15 - 11) * 16 + 1 = 65, the code of 'A'.
            pixels[static_cast<size_t>(row * 256 + column)] = static_cast<uint8_t>((15 - row / 16) * 16 + column / 16);
        }
    }
    return TgaFile(0, 3, 256, 256, 8, pixels);
}

// Also counts ".", ".." and the listing's own descriptor, so compare two calls.
int OpenFileCount() {
    int count = 0;
    DIR* dir = opendir("/proc/self/fd");
    if (dir == nullptr) return -1;
    while (readdir(dir) != nullptr) ++count;
    closedir(dir);
    return count;
}
