// The frame renderer: the intro slides or the game's layers as textured, blended quads, then the text
// layer, then the present.
#pragma once

#include <cstdint>

#include "base/timer.h"

extern float ExplosionDepth;         // z of the next explosion quad, 0.6 to 0.69, 0.001 per quad
extern float PowerUpDepth;           // z of the next power-up quad, 0.7 to 0.79, 0.001 per quad
extern float StartAlpha;             // brightness and alpha of the pulsing start picture
extern uint8_t StartFading;          // 0 while StartAlpha rises, 1 while it falls
extern StepTimer StartPulseStamp;    // paces the start pulse (20 ms)
extern int32_t FlashFrame;           // current frame 0..15 of the hit flash
extern StepTimer FlashStamp;         // paces the hit flash (82 ms)

void RenderScene();      // draws one complete frame and presents it; clears HitFlash when its flash has played
void StepUnseenFrame();  // what a frame does besides drawing, for a frame nobody sees: pulse, flash and depths go on
