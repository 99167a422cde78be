// Screenshots: the picture last presented, read back and written as a 24-bit BMP file.
#pragma once

// Reads the picture's rectangle from its lower-left corner and writes it; 0 when written, -1 otherwise.
int CaptureScreenshot(int x, int y, int width, int height, const char* path);
// Writes a 24-bit bottom-up BMP of blue-green-red pixels, given and written in rows padded to a
// multiple of 4 bytes (the padding written as zeros); 0 when written, -1 otherwise.
int WriteBitmapFile(const char* path, const unsigned char* pixels, int width, int height);
