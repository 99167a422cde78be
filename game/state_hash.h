// The world-state hash: one number that changes with any of the game's globals (the slot tables,
// counters, flags, stamps, timers and the random state), so that two runs can be compared pass by
// pass. Fields are hashed one by one, never whole records, so padding bytes take no part.
#pragma once

#include <cstdint>

#include "base/timer.h"

extern const uint32_t StateHashStart;  // the hash of nothing

uint32_t HashWord(uint32_t hash, uint32_t value);          // FNV-1a over the value's four bytes
uint32_t HashFloat(uint32_t hash, float value);            // its bit pattern
uint32_t HashTimer(uint32_t hash, const StepTimer& timer);  // started flag and stamp
uint32_t WorldStateHash(uint32_t hash);                    // every global of game play, folded into hash
