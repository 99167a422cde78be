// The OpenGL context and the texture set.
#pragma once

#include "base/os.h"

enum {
    TEX_BACKGROUND = 0,   // "data/back/back1.bmp"
    TEX_CAPTIONS_A = 1,   // "data/intro1.bmp"
    TEX_CAPTIONS_B = 2,   // "data/intro2.bmp"
    TEX_GAME_OVER = 3,    // "data/gameover.bmp"
    TEX_TITLE = 4,        // "data/title.bmp"
    TEX_START = 5,        // "data/start.bmp"
    TEX_SCORE_BAR = 6,    // "data/scores.bmp"
    TEX_SHIP = 7,         // "data/back/icon0.bmp"
    TEX_SHOT = 8,         // "data/back/icon_b.bmp"
    TEX_ALIEN1 = 9,       // "data/back/icon1.bmp"
    TEX_ALIEN2 = 10,      // "data/back/icon2.bmp"
    TEX_ALIEN3 = 11,      // "data/back/icon3.bmp"
    TEX_EXPLOSION = 12,   // "data/explosion.bmp"
    TEX_SHIELD = 13,      // "data/back/icon_s.bmp"
    TEX_GET_READY = 14,   // "data/getready.bmp"
    TEX_POWERUP_D = 15,   // "data/powerup_d.bmp"
    TEX_POWERUP_S = 16,   // "data/powerup_s.bmp"
    TEXTURE_SET_SIZE = 30,
    INTRO_SLIDE_COUNT = 2,
};

extern OsDeviceContext DeviceContext;             // the main window's drawing surface; null when not held
extern OsRenderContext RenderContext;             // the rendering context; null when none exists
extern unsigned TextureSet[TEXTURE_SET_SIZE];     // GL texture names; slots 0..16 hold pictures
extern unsigned IntroSlides[INTRO_SLIDE_COUNT];   // the two intro slides, deleted when the intro ends

void ShutdownOpenGL();  // textures, context and surface released; desktop mode back
