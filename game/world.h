// The world of one game: the alien formation with its bombs, explosions, falling power-ups, the
// player's two shots and the per-game counters. Fixed tables switched on and off by flags; slot i of
// Aliens, Explosions and PowerUps belong together.
#pragma once

#include <cstdint>

#include "base/timer.h"

enum {
    ALIEN_SLOTS = 90,   // 6 rows of 15
    ALIEN_ROWS = 6,
    ALIEN_COLUMNS = 15,
    EXTRA_LIFE_COUNT = 8,
};

enum {
    KIND_NONE = 0,  // an empty layout cell
};

enum {
    POWERUP_DOUBLE = 1,  // a second, slower shot
    POWERUP_PIERCE = 2,  // shots fly on after a kill
    POWERUP_SHIELD = 3,  // ten seconds of protection
};

enum {
    PLAY_ATTRACT = 0,
    PLAY_RUNNING = 1,
    PLAY_GET_READY = 2,
    PLAY_GAME_OVER = 9,
};

// One formation position with its alien and that alien's one bomb.
struct AlienSlot {
    int32_t kind;        // 1, 2, 3: worth 10, 20, 50 points; 0 in a slot never filled
    float x, y;          // alien centre
    float bombX, bombY;  // centre of this alien's bomb
    uint8_t alive;       // the alien is present, can be hit, marches and drops bombs
    uint8_t bombActive;  // this alien's bomb is falling
};

// One running explosion animation.
struct ExplosionSlot {
    uint8_t active;     // animation running
    float x, y;         // centre
    int32_t frame;      // frame 0..14 of the 4 x 4 explosion sheet
    uint32_t lastStep;  // tick of the last frame advance
};

// One falling power-up.
struct PowerUpSlot {
    uint8_t active;     // falling
    int32_t kind;       // POWERUP_DOUBLE, POWERUP_PIERCE or POWERUP_SHIELD
    float x, y;         // centre
    float frame;        // animation frame 0.0..15.0 of a 4 x 4 sheet
    uint32_t lastStep;  // tick of the last fall step
};

// One of the player's two shots.
struct PlayerShot {
    uint8_t active;          // the shot is flying
    float x, y;              // centre
    uint8_t changedPowerUp;  // this shot has already turned a power-up to the next kind
};

extern AlienSlot Aliens[ALIEN_SLOTS];           // the formation, slot = row x 15 + column
extern ExplosionSlot Explosions[ALIEN_SLOTS];   // slot i: the explosion of alien i or its bomb
extern PowerUpSlot PowerUps[ALIEN_SLOTS];       // slot i: filled only by the death of alien i
extern PlayerShot PrimaryShot;                  // the first shot
extern PlayerShot SecondaryShot;                // the second shot, only with DoubleShot

extern int32_t Score;          // points of the current game
extern int32_t Lives;          // ships left
extern int32_t WaveCount;      // waves laid out in this game; index of the next layout
extern int32_t ShotsFired;     // shots fired since the last accuracy bonus
extern int32_t Kills;          // aliens destroyed by shots since the last accuracy bonus
extern float MarchSpeed;       // pixels the formation moves sideways per march step
extern int32_t MarchDirection; // 1 moving right, 0 moving left
extern int32_t Difficulty;     // 1 EASY, 2 MEDIUM, 3 HARD; stays 2 for the whole run
extern int32_t NextExtraLife;  // index of the next ExtraLifeScores entry to award
extern const int32_t ExtraLifeScores[EXTRA_LIFE_COUNT];  // scores that give an extra life

extern uint8_t DoubleShot;      // SecondaryShot may be fired
extern uint8_t PiercingShots;   // shots fly on after destroying an alien
extern uint8_t Protected;       // a bomb that reaches the ship costs no life
extern uint8_t ShieldActive;    // the shield power-up is running
extern uint32_t ProtectStamp;   // when the current protection began
extern uint8_t WarningSoundOn;  // the looping shield-warning sound is playing
extern int WarningChannel;      // channel of the warning sound, kept to stop it

extern int32_t PlayState;      // PLAY_ATTRACT, PLAY_RUNNING, PLAY_GET_READY or PLAY_GAME_OVER
extern uint8_t NeedWave;       // no alien is alive: the next wave must be laid out
extern uint32_t GetReadyStamp; // start of the current get-ready pause
extern uint32_t GameOverStamp; // start of the current game-over display; stamped at start-up
extern int32_t WaveBonus;      // the accuracy bonus last awarded, shown on the get-ready panel
extern int32_t WaveBonusDone;  // the bonus of the current get-ready pause has been awarded

extern uint8_t HitFlash;  // the full-screen flash is to be played; the renderer clears it

extern StepTimer PrimaryShotStamp;    // primary shot travel
extern StepTimer SecondaryShotStamp;  // secondary shot travel
extern StepTimer MarchStamp;          // formation march
extern StepTimer BombDropStamp;       // bomb-drop roll
extern StepTimer BombStepStamp;       // bomb travel

int RandomInt(int a, int b);  // a + (r mod (b - a)) from the fixed, unseeded sequence
float EuclidDistance(float x1, float y1, float x2, float y2);
float ManhattanDistance(float x1, float y1, float x2, float y2);
void RandomRestart();  // the sequence starts again from its beginning, as at program start
void ResetWorld();     // every table, counter, flag and timer above back to its start value; RandomRestart
