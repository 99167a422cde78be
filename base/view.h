// The view: the built-in 640 x 480, the sprite half-sizes fixed from it, and the projection's size.
#pragma once

const int DefaultWidth = 640;   // built-in width; basis of the sprite sizes and of screenshots
const int DefaultHeight = 480;  // built-in height

extern const float AlienHalfWidth;   // 16.842106: alien quad half-width and the shots' hit radius
extern const float AlienHalfHeight;  // 12.631579: alien quad half-height
extern const float ShipHalfWidth;    // 26.666668: ship half-width, pick-up and bomb-hit radius
extern const float ShipHalfHeight;   // 20.0: ship half-height, shot start height, the landing row

extern int ViewWidth;   // pixel width of the projection: basis of every position and speed
extern int ViewHeight;  // pixel height of the projection
