// The TGA picture loader: uncompressed 8-, 24- or 32-bit files with power-of-two sides from 2 to 512.
#pragma once

#include <cstdio>

enum {
    TGA_ERR_OPEN = -13,   // the file cannot be opened
    TGA_ERR_TYPE = -14,   // a colour map, or an image type other than 2 and 3
    TGA_ERR_SIZE = -15,   // width or height not a power of two from 2 to 512
    TGA_ERR_DEPTH = -16,  // bits per pixel other than 8, 24 and 32
    TGA_ERR_READ = -17,   // the pixel block cannot be allocated or is cut short
};

extern unsigned TgaPixelFormat;  // GL format of the last picture read: GL_RGBA, GL_RGB or GL_ALPHA

// Loads the file into the given texture name; 1, or one of the TGA_ERR_ codes.
int LoadTgaTexture(const char* path, unsigned textureName);
int IsPowerOfTwoSize(int value);  // 1 for 2, 4, ..., 512, else 0
// Reads the pixel block (red and blue swapped into place for 24 and 32 bits) and sets TgaPixelFormat;
// a heap buffer the caller frees, or null when it cannot be allocated or the file is cut short.
unsigned char* ReadTgaPixels(std::FILE* file, int pixelCount, int bitsPerPixel);
