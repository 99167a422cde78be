// Test support: the world, the input, the flow, the virtual machine and the recording sound layer
// back to the start of a run, at a 640 x 480 view.
#pragma once

#include <cstdint>

const uint32_t StartTick = 100000;  // the virtual clock when a test begins

void ResetTestWorld();            // the world, flow, attract script and input at their start; clock at StartTick
int SoundsPlayed(int sample);     // plays of the sample recorded since the last reset or clear
int LastChannelOf(int sample);    // channel of the sample's last play, -1 when it never played
