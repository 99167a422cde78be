// Test support: where the scripted player of the whole-game tests puts the ship, read from the
// game's globals only.
#pragma once

int AimX(int noTargetX);  // under the lowest alien, leading it by its march; noTargetX when none is alive
int SafeX(int x);         // 1 when x is on the field and clear of the bombs about to reach the ship
int DodgeX(int aim);      // the safe x nearest aim, four pixels a step, right first; aim when none is
