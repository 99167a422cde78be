// Shots, bombs, collisions and scoring: firing and shot travel, hits on aliens, bomb drops and hits on
// the ship, lives, explosions, the accuracy bonus and the extra lives.
#pragma once

#include "game/world.h"

extern const int BombRollLimits[3];  // bomb rolls draw 1 .. this - 1, by Difficulty 1..3

float ShipCentreX();       // the ship's centre: twice ShipHalfX
float ShipCentreY();       // the ship's centre: ShipHalfHeight above the bottom edge
void StartShot(PlayerShot* shot);  // the shot leaves the ship's centre with the laser sound
void FireShots();          // a held button fires each free shot from the ship's centre, counting it
void MoveShots();          // each flying shot climbs one step every 12.5 ms
void ShotHits();           // every alive alien within reach of a flying shot is destroyed
void StartExplosion(int i, float x, float y);  // explosion slot i runs from its first frame at (x, y)
void DestroyAlien(int i);  // points, sound, explosion and power-up roll in slot i; the march speeds up
void EndShot(PlayerShot* shot);  // the shot stops flying
void BombsToExplosions();  // every falling bomb becomes an explosion in its slot
void AwardAccuracyBonus(); // ten points per percent of the shots of the wave before
void BombStep();           // bomb drops every 1000 ms, bomb travel every 12.5 ms, bombs on the ship
void LoseLife();           // a bomb reached the unprotected ship
void AdvanceExplosions();  // each running explosion shows its next frame after 40 ms
void ExtraLifeStep();      // one life for the next score threshold reached
