// One game step: the rows of game play in their fixed order. Each row tests PlayState afresh, so a
// change made by an earlier row is already seen by the later rows of the same pass.
#include "app/gamestep.h"

#include "app/input.h"
#include "game/attract.h"
#include "game/combat.h"
#include "game/flow.h"
#include "game/powerups.h"
#include "game/waves.h"
#include "game/world.h"

void GameStep() {
    PauseToggleStep();                                              // 1
    ScreenshotStep();                                               // 2
    if (Paused) return;                                             // 3
    SteerShip();                                                    // 4
    if (PlayState == PLAY_GAME_OVER) GameOverStep();                // 5
    if (PlayState == PLAY_ATTRACT) {                                // 6
        StartClickStep();
        if (PlayState == PLAY_ATTRACT) AttractScriptStep();
    }
    if (PlayState == PLAY_RUNNING && NeedWave) LayOutWave();        // 7
    if (PlayState == PLAY_GET_READY) GetReadyStep();                // 8
    if (PlayState == PLAY_RUNNING && !NeedWave) FireShots();        // 9
    if (PlayState != PLAY_ATTRACT) MoveShots();                     // 10
    if (PlayState == PLAY_RUNNING) ShotHits();                      // 11
    if (PlayState != PLAY_ATTRACT) MarchFormation();                // 12
    if (PlayState == PLAY_RUNNING || PlayState == PLAY_GAME_OVER) {  // 13
        BombStep();
    }
    AdvanceExplosions();                                            // 14
    PowerUpStep();                                                  // 15
    ExtraLifeStep();                                                // 16
    if (PlayState != PLAY_GAME_OVER) CheckFormation();              // 17
    ProtectionStep();                                               // 18
    if (PlayState != PLAY_GAME_OVER) WaveLimitStep();               // 19
}
