// The OpenGL start-up: the context of the main window with the font and the texture set wired to it.
#pragma once

int InitOpenGL();  // context, font, textures and GL state; 1 = ready, 0 after a fatal message
