// Power-ups: released by destroyed aliens, falling, changed in kind by shots, collected by the ship;
// and the protection timers of the shield and of the moment after a lost life.
#pragma once

void RollPowerUp(int i);  // one chance in 49 for each kind to fall from the destroyed alien i
void PowerUpStep();       // fall and animation, shots changing kinds, collection by the ship
void ProtectionStep();    // ends the protection after a hit, warns and ends the shield
