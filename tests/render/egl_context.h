// A real OpenGL context for tests that run the game on the virtual platform layer: Mesa's EGL without
// any window system (the same software renderer as SDL's offscreen driver), drawing into an off-screen
// surface of the given size. The virtual layer's window and context stand for it; the game's GL calls
// land here.
#pragma once

#include <string>

// 1 when the context is current; the renderer's name and version in description.
int OpenEglContext(int width, int height, std::string* description);
