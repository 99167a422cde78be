// Test support: the world, the input, the flow, the virtual machine and the recording sound layer
// back to the start of a run, at a 640 x 480 view; aliens and bombs placed by hand.
#pragma once

#include <cstdint>

const uint32_t StartTick = 100000;  // the virtual clock when a test begins

void ResetTestWorld();            // the world, flow, attract script and input at their start; clock at StartTick
void PlaceAlien(int slot, float x, float y, int kind = 1);  // a living alien of the kind in the slot
void PlaceBomb(int slot, float x, float y);                  // the slot's bomb falling at (x, y)
int SoundsPlayed(int sample);     // plays of the sample recorded since the last reset or clear
int LastChannelOf(int sample);    // channel of the sample's last play, -1 when it never played
