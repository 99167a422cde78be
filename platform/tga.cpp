// The TGA picture loader.
#include "platform/tga.h"

#include <GL/gl.h>

#include <cstdlib>

// Loads a picture in three stages: the header check accepts or refuses the file, the pixel reader
// fills a heap buffer, and the loader uploads that buffer to a GL texture. The stages share the
// file position: the header check ends its reads at byte 18, and the pixel reader simply continues
// from there. TgaPixelFormat carries the format from the reader to the upload, so the read must
// come first.
enum {
    TGA_TYPE_TRUE_COLOR = 2,  // uncompressed true colour
    TGA_TYPE_GREYSCALE = 3,   // uncompressed greyscale
    TGA_SIZE_OFFSET = 12,     // width, height, depth, descriptor
};

unsigned TgaPixelFormat = GL_RGBA;

int IsPowerOfTwoSize(int value) {
    for (int side = 2; side <= 512; side *= 2) {
        if (value == side) return 1;
    }
    return 0;
}

// Pixel data is read from byte 18 on: an image ID, when there is one, is taken as the first pixels.
// A header cut short reads as zeros.
static int CheckTgaHeader(std::FILE* file, int* width, int* height, int* depth) {
    unsigned char start[3] = {0, 0, 0};
    unsigned char size[6] = {0, 0, 0, 0, 0, 0};
    std::fread(start, 1, sizeof start, file);
    std::fseek(file, TGA_SIZE_OFFSET, SEEK_SET);
    std::fread(size, 1, sizeof size, file);
    if (start[1] != 0 || (start[2] != TGA_TYPE_TRUE_COLOR && start[2] != TGA_TYPE_GREYSCALE)) return TGA_ERR_TYPE;
    *width = size[0] | size[1] << 8;
    *height = size[2] | size[3] << 8;
    *depth = size[4];
    // Sides of at most 512 also bound the later width * height: 512 * 512 * 4 bytes is 1 MiB, far
    // from overflowing an int.
    if (!IsPowerOfTwoSize(*width) || !IsPowerOfTwoSize(*height)) return TGA_ERR_SIZE;
    if (*depth != 8 && *depth != 24 && *depth != 32) return TGA_ERR_DEPTH;
    return 1;
}

unsigned char* ReadTgaPixels(std::FILE* file, int pixelCount, int bitsPerPixel) {
    const int pixelBytes = bitsPerPixel / 8;
    const size_t byteCount = static_cast<size_t>(pixelCount) * static_cast<size_t>(pixelBytes);
    // At least one byte is requested, so null means a failed allocation even for a zero count.
    unsigned char* pixels = static_cast<unsigned char*>(std::malloc(byteCount > 0 ? byteCount : 1));
    if (pixels == nullptr) return nullptr;
    if (std::fread(pixels, 1, byteCount, file) != byteCount) {
        std::free(pixels);
        return nullptr;
    }
    // Files store blue first; 8-bit pixels have no third byte to swap.
    if (pixelBytes >= 3) {
        for (size_t i = 0; i < byteCount; i += static_cast<size_t>(pixelBytes)) {
            const unsigned char blue = pixels[i];
            pixels[i] = pixels[i + 2];
            pixels[i + 2] = blue;
        }
    }
    // Reached only after a full read, so a failure keeps the previous format.
    TgaPixelFormat = bitsPerPixel == 32 ? GL_RGBA : bitsPerPixel == 24 ? GL_RGB : GL_ALPHA;
    return pixels;
}

// Opened for reading only, so a font installed read-only loads.
int LoadTgaTexture(const char* path, unsigned textureName) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return TGA_ERR_OPEN;
    int width = 0, height = 0, depth = 0;
    const int header = CheckTgaHeader(file, &width, &height, &depth);
    if (header != 1) {
        std::fclose(file);
        return header;
    }
    unsigned char* pixels = ReadTgaPixels(file, width * height, depth);
    std::fclose(file);
    if (pixels == nullptr) return TGA_ERR_READ;
    glBindTexture(GL_TEXTURE_2D, textureName);
    // Rows are packed without padding: a 2-pixel 24-bit row takes 6 bytes, where GL's default
    // alignment of 4 would step 8.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Only level 0 is uploaded; GL's default minifying filter needs mipmaps and would leave the
    // texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    const GLint format = static_cast<GLint>(TgaPixelFormat);
    glTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, TgaPixelFormat, GL_UNSIGNED_BYTE, pixels);
    // glTexImage2D has copied the pixels by the time it returns.
    std::free(pixels);
    return 1;
}
