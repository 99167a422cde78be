// Fuzzes the BMP loader and the whole-file reader with the input as the file. The first input byte
// chooses the call: bit 0 the filter mode, bit 1 an alpha of 128 instead of 255 (the key stays black,
// as in every load the game makes). The rest is the file.
//
// Properties: the whole-file reader returns exactly the file's bytes; a file that holds the picture
// its header promises loads with result 1, and, with linear filtering and a size the GL takes, the
// texture holds the file's triples as red, green, blue and the alpha rule; a load that reports 1 never
// read more than the file holds.
#include <GL/gl.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "platform/bitmap.h"

static const size_t HeaderSize = 54;

static long FileInt32(const uint8_t* file, size_t offset) {
    const uint32_t value = file[offset] | file[offset + 1] << 8 | file[offset + 2] << 16 |
                           static_cast<uint32_t>(file[offset + 3]) << 24;
    return static_cast<int32_t>(value);
}

static void CheckWholeFile(const std::string& path, const uint8_t* file, size_t size) {
    char* buffer = nullptr;
    const int read = ReadWholeFile(path.c_str(), &buffer);
    Require(read >= 0 && static_cast<size_t>(read) == size, "whole-file size");
    Require(size == 0 || std::memcmp(buffer, file, size) == 0, "whole-file bytes");
    std::free(buffer);
}

static void CheckTexels(const uint8_t* file, long width, long height, int alpha) {
    GLint textureWidth = 0, textureHeight = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &textureWidth);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &textureHeight);
    Require(textureWidth == width && textureHeight == height, "texture size");
    std::vector<uint8_t> texels(static_cast<size_t>(width * height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    for (size_t i = 0; i < static_cast<size_t>(width * height); i++) {
        const uint8_t* triple = file + HeaderSize + 3 * i;
        const uint8_t* texel = texels.data() + 4 * i;
        const int keyed = triple[0] == 0 && triple[1] == 0 && triple[2] == 0;
        Require(texel[0] == triple[2] && texel[1] == triple[1] && texel[2] == triple[0], "texel colour");
        Require(texel[3] == (keyed ? 0 : alpha), "texel alpha");
    }
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    OpenFuzzContext();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static GLuint texture = 0;
    if (texture == 0) glGenTextures(1, &texture);
    const int filterMode = data[0] & 1 ? FILTER_MIPMAP : FILTER_LINEAR;
    const int alpha = data[0] & 2 ? 128 : 255;
    const uint8_t* file = data + 1;
    const size_t fileSize = size - 1;
    const std::string path = ScratchFolder() + "/picture.bmp";
    WriteScratchFile(path, file, fileSize);
    CheckWholeFile(path, file, fileSize);

    glBindTexture(GL_TEXTURE_2D, texture);
    while (glGetError() != GL_NO_ERROR) {
    }
    const int result = LoadBitmapTexture(path.c_str(), 0, 0, 0, alpha, filterMode);
    Require(result == 0 || result == 1, "result 0 or 1");
    if (fileSize < HeaderSize) {
        Require(result == 0, "a file shorter than its header holds no picture");
        return 0;
    }
    const long width = FileInt32(file, 18);
    const long height = FileInt32(file, 22);
    const bool complete = width > 0 && height > 0 &&
                          static_cast<unsigned long long>(width) * height <= (fileSize - HeaderSize) / 3;
    if (result == 1) Require(complete, "a load reporting 1 read only what the file holds");
    if (!complete) return 0;
    Require(result == 1, "a complete file loads");
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (filterMode == FILTER_LINEAR && width <= maxSize && height <= maxSize && glGetError() == GL_NO_ERROR) {
        CheckTexels(file, width, height, alpha);
    }
    return 0;
}
