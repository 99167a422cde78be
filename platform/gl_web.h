// The immediate-mode OpenGL 1.1 and GLU calls of the renderer and the text, translated onto WebGL 1
// (gl_web.cpp). The web platform layer starts it on a new context and flushes it before a frame is
// shown or read back; nothing else in the program sees it.
#pragma once

void WebGlStart(int width, int height);  // a fresh context of that drawing size: GL 1.1 start state
void WebGlFlush();                       // draws every quad batched so far
