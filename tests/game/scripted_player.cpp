// Test support: the scripted player's aim under the formation and its dodge of falling bombs.
#include "tests/game/scripted_player.h"

#include <cmath>

#include "base/keys.h"
#include "base/view.h"
#include "game/world.h"

// Picks an x for the ship. AimX aims at the lowest living alien, with ties within a pixel going to
// the one nearest 2 x ShipHalfX, and DodgeX searches outward from a given aim, asking SafeX about
// each candidate. All three read the game's globals and change nothing.
int AimX(int noTargetX) {
    int target = -1;
    for (int i = 0; i < ALIEN_SLOTS; i++) {
        if (!Aliens[i].alive) continue;
        if (target < 0 || Aliens[i].y > Aliens[target].y + 1.0f ||
            (std::fabs(Aliens[i].y - Aliens[target].y) <= 1.0f &&
             std::fabs(Aliens[i].x - 2.0f * ShipHalfX) < std::fabs(Aliens[target].x - 2.0f * ShipHalfX))) {
            target = i;
        }
    }
    if (target < 0) return noTargetX;
    // At height 480 a pass covers 12 pixels, so 360 pixels take 30 passes, and a march of 0.5
    // leads by 15.
    float passes = (ViewHeight - ShipHalfHeight - Aliens[target].y) / (ViewHeight / 40);
    float lead = (MarchDirection == 1 ? 1.0f : -1.0f) * MarchSpeed * passes;
    return static_cast<int>(Aliens[target].x + lead);
}

int SafeX(int x) {
    for (const AlienSlot& alien : Aliens) {
        if (!alien.bombActive || alien.bombY <= 400.0f) continue;
        if (std::fabs(alien.bombX - x) < ShipHalfWidth + 8.0f) return 0;
    }
    return x >= 10 && x <= ViewWidth - 10;
}

int DodgeX(int aim) {
    for (int offset = 0; offset < ViewWidth; offset += 4) {
        if (SafeX(aim + offset)) return aim + offset;
        if (SafeX(aim - offset)) return aim - offset;
    }
    return aim;
}
