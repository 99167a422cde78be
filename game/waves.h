// Waves and the formation: the twelve built-in layouts, laying a wave out, the sideways march with its
// lowering at the sides, the cleared and landed tests, and the wave limit.
#pragma once

#include <cstdint>

#include "game/world.h"

enum {
    LEVEL_LAYOUT_COUNT = 12,  // built-in layouts; the twelfth is never reached
    WAVE_LIMIT = 11,          // the game ends in the pass that lays out this many waves
};

// One wave's formation: the alien kind of every slot, row by row (KIND_NONE leaves a slot empty).
struct LevelLayout {
    int32_t kinds[ALIEN_SLOTS];  // slot = row x 15 + column
};

extern const LevelLayout LevelLayouts[LEVEL_LAYOUT_COUNT];  // the waves in the order they are played
extern const float ColumnSpacingFactors[3];  // ViewWidth x this = column spacing, by Difficulty 1..3
extern const float KillSpeedFactors[3];      // ViewWidth x this is added to MarchSpeed per kill
extern const float StartMarchFactor;         // ViewWidth x this = MarchSpeed at the start of a wave

void LayOutWave();      // the next layout becomes the formation; enters PLAY_GET_READY
void MarchFormation();  // one march step every 6.6666 ms, lowered at a side only in PLAY_RUNNING
void CheckFormation();  // NeedWave from the formation; an alien past the ship's row ends the game
void WaveLimitStep();   // the eleventh layout ends the game
