// The game's sprites: aliens, ship, shield, shot, explosion and power-up sheets. Each is painted in its
// on-screen size at 640 x 480 (design units = pixels there) and stored at a power-of-two size.
#pragma once

#include "gen_image.h"

// A colour with its coverage, for laying sprites over other art.
struct Paint {
    Rgb colour;
    float alpha;
};

const float AlienDesignWidth = 640.0f / 19.0f;   // 33.68: alien quad at 640 x 480
const float AlienDesignHeight = 480.0f / 19.0f;  // 25.26
const float ShipDesignWidth = 640.0f / 12.0f;    // 53.33: ship and shield quad
const float ShipDesignHeight = 480.0f / 12.0f;   // 40
const float BlastDesignWidth = 2 * AlienDesignWidth;    // explosion quad
const float BlastDesignHeight = 2 * AlienDesignHeight;

Rgb Lay(Rgb under, Paint paint);  // paint over under

Paint AlienPaint(int kind, float x, float y);            // kind 1, 2, 3
Paint ShipPaint(float x, float y);
Paint PowerUpPaint(int kind, int frame, float x, float y);  // kind 1 double shot, 2 piercing
Paint BlastPaint(int frame, float x, float y);            // explosion frame 0..15, blast design space

void WriteSprites(const char* dataDir);  // icon0, icon_b, icon1..3, icon_s, explosion, powerup_d, powerup_s
