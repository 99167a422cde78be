// The BMP picture loader and the whole-file reader.
#include "platform/bitmap.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

enum {
    BMP_FILE_HEADER_SIZE = 14,  // signature, file size, reserved words, pixel-data offset
    BMP_INFO_HEADER_SIZE = 40,  // sizes, planes, depth, compression, resolutions, colour counts
    BMP_PIXEL_OFFSET = 54,      // where the pixels are read from, whatever the header says
};

static int ReadLittleEndian32(const unsigned char* bytes) {
    const unsigned value = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<unsigned>(bytes[3]) << 24;
    return static_cast<int>(value);
}

// 1 when the file holds the width x height triples its header promises and the texels fit in the
// sizes the GL takes; rows stored top-down (negative height), empty and absurd sizes hold no picture.
static int HoldsPicture(std::FILE* file, int width, int height) {
    if (width <= 0 || height <= 0) return 0;
    if (static_cast<long long>(width) * height > INT_MAX / 4) return 0;
    if (std::fseek(file, 0, SEEK_END) != 0) return 0;
    const long length = std::ftell(file);
    if (std::fseek(file, BMP_PIXEL_OFFSET, SEEK_SET) != 0) return 0;
    return length >= BMP_PIXEL_OFFSET + static_cast<long long>(width) * height * 3;
}

// Reads the triples (blue, green, red) into texels (red, green, blue, alpha): alpha 0 for the key.
// The whole pixel block is read at once into the last three quarters of texels and spread forwards
// in place: texel i is written over bytes 4i to 4i + 3, which lie before the triple of pixel i + 1
// (from byte count + 3i + 3 on), so no triple is overwritten before it has been taken.
static int ReadTexels(std::FILE* file, unsigned char* texels, int count, int keyRed, int keyGreen,
                      int keyBlue, int alpha) {
    const size_t bytes = static_cast<size_t>(count) * 3;
    const unsigned char* triples = texels + count;
    if (std::fread(texels + count, 1, bytes, file) != bytes) return 0;
    for (int i = 0; i < count; ++i) {
        const unsigned char blue = triples[3 * i], green = triples[3 * i + 1], red = triples[3 * i + 2];
        unsigned char* texel = texels + 4 * i;
        texel[0] = red;
        texel[1] = green;
        texel[2] = blue;
        const int keyed = red == keyRed && green == keyGreen && blue == keyBlue;
        texel[3] = static_cast<unsigned char>(keyed ? 0 : alpha);
    }
    return 1;
}

static void UploadTexels(const unsigned char* texels, int width, int height, int filterMode) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    if (filterMode == FILTER_MIPMAP) {
        gluBuild2DMipmaps(GL_TEXTURE_2D, 4, width, height, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    }
}

// Pixels are one run of width x height triples from byte 54 on, row padding not skipped.
int LoadBitmapTexture(const char* path, int keyRed, int keyGreen, int keyBlue, int alpha, int filterMode) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    filterMode == FILTER_MIPMAP ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return 0;
    unsigned char header[BMP_FILE_HEADER_SIZE + BMP_INFO_HEADER_SIZE];
    const int complete = std::fread(header, 1, sizeof header, file) == sizeof header;
    const int width = ReadLittleEndian32(header + 18);
    const int height = ReadLittleEndian32(header + 22);
    if (!complete || !HoldsPicture(file, width, height)) {
        std::fclose(file);
        return 0;
    }
    const int count = width * height;
    unsigned char* texels = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(count) * 4));
    if (texels == nullptr) {
        std::fclose(file);
        return 0;
    }
    const int read = ReadTexels(file, texels, count, keyRed, keyGreen, keyBlue, alpha);
    std::fclose(file);
    if (read) UploadTexels(texels, width, height, filterMode);
    std::free(texels);
    return read;
}

int ReadWholeFile(const char* path, char** out) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return 0;
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    if (size < 0 || size > INT_MAX || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        return 0;
    }
    *out = static_cast<char*>(std::malloc(size > 0 ? static_cast<size_t>(size) : 1));
    if (*out == nullptr) {
        std::fclose(file);
        return 0;
    }
    const size_t read = std::fread(*out, 1, static_cast<size_t>(size), file);
    std::fclose(file);
    return static_cast<int>(read);
}
