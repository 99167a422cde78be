// The game flow: attract screen, get-ready pause, running wave and game-over display, with the
// transitions between them, the get-ready work and the reset between games.
#pragma once

#include <cstdint>

extern uint8_t GetReadySoundOn;  // the looping get-ready sound is playing
extern int GetReadyChannel;      // channel of the get-ready sound while it plays

void GameOverStep();    // after 4000 ms of game over: the reset, back to the attract screen
void StartClickStep();  // a held left button on the attract screen starts a game
void GetReadyStep();    // bombs to explosions, get-ready sound, accuracy bonus, then the 2000 ms timeout
void EndGame();         // enters PLAY_GAME_OVER now; a get-ready sound still playing stops
void ResetFlow();       // the get-ready sound flags back to their start values
