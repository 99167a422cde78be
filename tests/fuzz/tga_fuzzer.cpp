// Fuzzes the TGA loader with the input as the file.
//
// Properties: the result is the first failing check in the loader's order (colour map or image type,
// width then height a power of two from 2 to 512, depth 8, 24 or 32, pixel block complete), or 1; a
// loaded texture holds the file's pixels from byte 18 on, with blue and red swapped for 24 and 32 bits
// and as alpha for 8 bits.
#include <GL/gl.h>

#include <vector>

#include "fuzz_support.h"
#include "platform/tga.h"

static const size_t HeaderSize = 18;

static int IsSide(unsigned value) {
    return value >= 2 && value <= 512 && (value & (value - 1)) == 0;
}

// The result the loader must give for this file. A header cut short reads as zeros.
static int ExpectedResult(const uint8_t* data, size_t size, unsigned* width, unsigned* height, unsigned* depth) {
    uint8_t header[HeaderSize] = {};
    for (size_t i = 0; i < HeaderSize && i < size; i++) header[i] = data[i];
    if (header[1] != 0 || (header[2] != 2 && header[2] != 3)) return TGA_ERR_TYPE;
    *width = header[12] | header[13] << 8;
    *height = header[14] | header[15] << 8;
    *depth = header[16];
    if (!IsSide(*width) || !IsSide(*height)) return TGA_ERR_SIZE;
    if (*depth != 8 && *depth != 24 && *depth != 32) return TGA_ERR_DEPTH;
    if (size < HeaderSize + static_cast<size_t>(*width) * *height * (*depth / 8)) return TGA_ERR_READ;
    return 1;
}

static void CheckTexels(const uint8_t* data, unsigned width, unsigned height, unsigned depth) {
    const size_t channels = depth / 8;
    const GLenum format = depth == 32 ? GL_RGBA : depth == 24 ? GL_RGB : GL_ALPHA;
    std::vector<uint8_t> texels(static_cast<size_t>(width) * height * channels);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, texels.data());
    for (size_t i = 0; i < static_cast<size_t>(width) * height; i++) {
        const uint8_t* pixel = data + HeaderSize + channels * i;
        const uint8_t* texel = texels.data() + channels * i;
        if (channels == 1) {
            Require(texel[0] == pixel[0], "alpha texel");
            continue;
        }
        Require(texel[0] == pixel[2] && texel[1] == pixel[1] && texel[2] == pixel[0], "colour texel");
        if (channels == 4) Require(texel[3] == pixel[3], "texel alpha");
    }
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    OpenFuzzContext();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static GLuint texture = 0;
    if (texture == 0) glGenTextures(1, &texture);
    const std::string path = ScratchFolder() + "/font.tga";
    WriteScratchFile(path, data, size);
    unsigned width = 0, height = 0, depth = 0;
    const int expected = ExpectedResult(data, size, &width, &height, &depth);
    const int result = LoadTgaTexture(path.c_str(), texture);
    Require(result == expected, "result code");
    if (result != 1) return 0;
    GLint textureWidth = 0, textureHeight = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &textureWidth);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &textureHeight);
    Require(textureWidth == static_cast<GLint>(width) && textureHeight == static_cast<GLint>(height), "texture size");
    CheckTexels(data, width, height, depth);
    return 0;
}
