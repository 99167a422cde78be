// The sprite half-sizes from the built-in size, and the view size fixed when the window is made.
#include "base/view.h"

const float AlienHalfWidth = DefaultWidth * (1.0f / 19.0f) * 0.5f;
const float AlienHalfHeight = DefaultHeight * (1.0f / 19.0f) * 0.5f;
const float ShipHalfWidth = DefaultWidth * (1.0f / 12.0f) * 0.5f;
const float ShipHalfHeight = DefaultHeight * (1.0f / 12.0f) * 0.5f;

int ViewWidth = 0;
int ViewHeight = 0;
