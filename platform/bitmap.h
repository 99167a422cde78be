// The BMP picture loader (24-bit, uncompressed, bottom-up) with a colour key, and a whole-file reader.
#pragma once

enum {
    FILTER_LINEAR = 0,  // one level, linear filtering
    FILTER_MIPMAP = 1,  // a full mipmap chain, trilinear minification
};

// Loads a BMP file into the bound 2-D texture as RGBA: pixels equal to the key get alpha 0, all others
// the given alpha. 1 when read and uploaded, 0 when the file cannot be opened or holds no picture.
int LoadBitmapTexture(const char* path, int keyRed, int keyGreen, int keyBlue, int alpha, int filterMode);
// Reads a whole file into a new heap buffer stored through out (the caller frees it); the byte count,
// or 0 when the file cannot be opened or measured (out is then left as it was) or its buffer cannot
// be allocated (out is then null).
int ReadWholeFile(const char* path, char** out);
