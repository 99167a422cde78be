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
    PauseToggleStep();                                              // pause key
    ScreenshotStep();                                               // screenshot key
    ClipCursorStep();                                               // mouse kept in the window
    if (Paused) return;                                             // paused: nothing moves
    SteerShip();                                                    // ship from the mouse
    if (PlayState == PLAY_GAME_OVER) GameOverStep();                // game-over timeout
    if (PlayState == PLAY_ATTRACT) {                                // start click and attract script
        StartClickStep();
        if (PlayState == PLAY_ATTRACT) AttractScriptStep();
    }
    if (PlayState == PLAY_RUNNING && NeedWave) LayOutWave();        // wave layout
    if (PlayState == PLAY_GET_READY) GetReadyStep();                // get-ready pause
    if (PlayState == PLAY_RUNNING && !NeedWave) FireShots();        // firing
    if (PlayState != PLAY_ATTRACT) MoveShots();                     // shot travel
    if (PlayState == PLAY_RUNNING) ShotHits();                      // shot hits
    if (PlayState != PLAY_ATTRACT) MarchFormation();                // march
    if (PlayState == PLAY_RUNNING || PlayState == PLAY_GAME_OVER) { // bombs
        BombStep();
    }
    AdvanceExplosions();                                            // explosions
    PowerUpStep();                                                  // power-ups
    ExtraLifeStep();                                                // extra lives
    if (PlayState != PLAY_GAME_OVER) CheckFormation();              // cleared or landed formation
    ProtectionStep();                                               // protection timers
    if (PlayState != PLAY_GAME_OVER) WaveLimitStep();               // wave limit
}
