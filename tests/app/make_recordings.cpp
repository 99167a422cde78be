// Makes the recordings kept in tests/app/recordings/: the whole program runs on the virtual platform
// layer, recording, while a scripted player plays one scenario; the scenario's aim is checked before
// the recording counts. The player only looks at the game's globals and sets the virtual machine's
// keys, cursor and clock: anything it read through the platform layer would be recorded too. Usage: make_recordings SCENARIO FILE (scenarios: whole_game, lost_to_bombs,
// pauses, attract, power_ups). The data folder of the working directory is recorded, so the kept
// recordings are made where there is none (the build target quorvane_recordings does so); run where
// the game's data is, it makes a recording to time the real frames with.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/input.h"
#include "app/intro.h"
#include "app/startup.h"
#include "audio/fsound_record.h"
#include "base/keys.h"
#include "base/os.h"
#include "base/settings.h"
#include "base/view.h"
#include "game/attract.h"
#include "game/world.h"
#include "platform/os_virtual.h"
#include "platform/window.h"
#include "tests/game/scripted_player.h"

namespace {

const uint32_t PassLengths[] = {16, 17, 15, 18, 16, 33, 16, 12};  // milliseconds per frame, in turn

// What the scripted player has seen so far.
struct Watch {
    int passes;            // pumps so far
    int gamePasses;        // passes since the click that started the game
    int games;             // games started
    int gamesOver;         // games that reached the game-over display
    int maxWaves;          // most waves laid out in a game
    int livesLost;         // lives lost to bombs
    int lastLives;         // Lives at the last pump
    int lastPlayState;     // PlayState at the last pump
    int attractCycles;     // times the attract script came back to step 0
    int lastAttractStep;   // AttractStep at the last pump
    int collected[4];      // power-ups collected, by kind
    int changed;           // falling power-ups turned into another kind
    int lastKinds[ALIEN_SLOTS];  // kind of each falling power-up at the last pump, 0 when none fell
    int pauses;            // times the game went into its pause
    int lastPaused;        // Paused at the last pump
    uint32_t clock;        // the virtual clock, kept here: a read of it would be recorded as the game's
    int escapeAt;          // the pass that presses Escape, 0 while not decided
    int done;              // the scenario's aim is reached
};

Watch W;
std::string Scenario;

// The lowest falling power-up, or -1.
int FallingPowerUp() {
    int found = -1;
    for (int i = 0; i < ALIEN_SLOTS; i++) {
        if (PowerUps[i].active && (found < 0 || PowerUps[i].y > PowerUps[found].y)) found = i;
    }
    return found;
}

void Observe() {
    const int playing = PlayState == PLAY_RUNNING || PlayState == PLAY_GET_READY;
    if (W.lastPlayState == PLAY_ATTRACT && PlayState != PLAY_ATTRACT) {
        W.games++;
        W.gamePasses = 0;
    }
    if (W.lastPlayState != PLAY_GAME_OVER && PlayState == PLAY_GAME_OVER) W.gamesOver++;
    if (playing) W.gamePasses++;
    if (WaveCount > W.maxWaves) W.maxWaves = WaveCount;
    if (playing && Lives < W.lastLives) W.livesLost += W.lastLives - Lives;
    if (PlayState == PLAY_ATTRACT && AppMode == MODE_GAME && W.lastAttractStep != 0 && AttractStep == 0) W.attractCycles++;
    if (Paused && !W.lastPaused) W.pauses++;
    for (int i = 0; i < ALIEN_SLOTS; i++) {
        const int kind = PowerUps[i].active ? PowerUps[i].kind : 0;
        if (kind && W.lastKinds[i] && kind != W.lastKinds[i]) W.changed++;
        W.lastKinds[i] = kind;
    }
    W.lastLives = Lives;
    W.lastPlayState = PlayState;
    W.lastAttractStep = AttractStep;
    W.lastPaused = Paused;
}

// Collections show as the effect coming on.
void ObserveCollections(uint8_t doubleBefore, uint8_t pierceBefore, uint8_t shieldBefore) {
    if (!doubleBefore && DoubleShot) W.collected[POWERUP_DOUBLE]++;
    if (!pierceBefore && PiercingShots) W.collected[POWERUP_PIERCE]++;
    if (!shieldBefore && ShieldActive) W.collected[POWERUP_SHIELD]++;
}

uint8_t DoubleBefore, PierceBefore, ShieldBefore;

// The player in a game: aims and holds the button; dodges bombs unless told not to.
void PlayGame(int dodge) {
    VirtualSetKey(VK_LBUTTON, 1);
    const int aim = AimX(LastCursorX);
    VirtualSetCursor(dodge ? DodgeX(aim) : aim, 300);
}

// Chases falling power-ups: shoots each once to change it, then stands under it.
void ChasePowerUps() {
    const int i = FallingPowerUp();
    if (i < 0 || PlayState != PLAY_RUNNING) return PlayGame(1);
    const int x = static_cast<int>(PowerUps[i].x);
    VirtualSetCursor(SafeX(x) ? x : DodgeX(x), 300);
    VirtualSetKey(VK_LBUTTON, W.changed < 2 || PowerUps[i].y < ViewHeight / 2);
}

void ClickToStart() { VirtualSetKey(VK_LBUTTON, AppMode == MODE_GAME && W.passes > 600); }

void Script() {
    // The window is minimised, so no frame is drawn: a drawn game makes the same recording, only slower.
    if (VirtualWindow() && !OsIsIconic(VirtualWindow())) OsShowWindow(VirtualWindow(), SW_MINIMIZE);
    W.passes++;
    ObserveCollections(DoubleBefore, PierceBefore, ShieldBefore);
    Observe();
    W.clock += PassLengths[W.passes % 8];
    VirtualSetTick(W.clock);
    if (W.escapeAt && W.passes >= W.escapeAt) {
        if (W.passes == W.escapeAt) VirtualQueueMessage(WM_CHAR, 27, 0);
        return;
    }
    const int playing = PlayState == PLAY_RUNNING || PlayState == PLAY_GET_READY;
    if (Scenario == "attract") {
        // The mouse does nothing on the attract screen: it wanders all the same.
        VirtualSetCursor(W.passes * 7 % 640, 200);
        W.done = W.attractCycles >= 3;  // steps 20 to 26, then two whole cycles
    } else if (Scenario == "whole_game" || Scenario == "lost_to_bombs") {
        if (W.games == 0) ClickToStart();
        if (playing) PlayGame(Scenario == "whole_game" && W.clock / 1000 % 10 != 0);
        if (PlayState == PLAY_GAME_OVER) VirtualSetKey(VK_LBUTTON, 0);
        W.done = W.gamesOver == 1 && PlayState == PLAY_ATTRACT;
    } else if (Scenario == "pauses") {
        if (W.games == 0) ClickToStart();
        if (playing && !Paused) PlayGame(1);
        // Pause with a tap of Pause, move the mouse while paused, resume with another; later hold F10
        // for a second (one pause, however long it is held) and resume with a short press.
        const int t = W.gamePasses;
        VirtualSetKey(VK_PAUSE, W.games && (t == 300 || t == 301 || t == 500 || t == 501));
        VirtualSetKey(VK_F10, W.games && ((t >= 800 && t < 860) || (t >= 1000 && t < 1004)));
        VirtualSetKey(VK_F11, W.games && t == 900);
        if (Paused) VirtualSetCursor(W.passes * 13 % 640, 100);
        W.done = W.games && t > 1200;
    } else if (Scenario == "power_ups") {
        if (W.games == 0) ClickToStart();
        if (playing) ChasePowerUps();
        W.done = W.collected[POWERUP_DOUBLE] && W.collected[POWERUP_PIERCE] && W.collected[POWERUP_SHIELD] &&
                 W.changed > 0 && PlayState == PLAY_RUNNING;
        if (PlayState == PLAY_GAME_OVER) W.done = -1;
    }
    if (W.done && !W.escapeAt) W.escapeAt = W.passes + 60;  // a second more, then Escape
    if (W.passes > 400000) W.done = -1, W.escapeAt = W.passes + 1;
    DoubleBefore = DoubleShot;
    PierceBefore = PiercingShots;
    ShieldBefore = ShieldActive;
}

// The aim of each scenario, from what was watched.
int AimReached() {
    if (W.done < 0) return 0;
    if (Scenario == "whole_game") return W.maxWaves == 11 && W.gamesOver == 1;
    if (Scenario == "lost_to_bombs") return W.gamesOver == 1 && W.maxWaves < 11 && W.livesLost >= 3;
    if (Scenario == "pauses") return W.pauses == 2 && !Paused;
    if (Scenario == "attract") return W.attractCycles >= 3 && W.games == 0;
    if (Scenario == "power_ups") return W.collected[1] && W.collected[2] && W.collected[3] && W.changed > 0;
    return 0;
}

class MakeRecording : public ::testing::TestWithParam<const char*> {};

TEST_P(MakeRecording, ReachesItsAim) {
    Scenario = GetParam();
    VirtualReset();
    VirtualSetDesktop(1024, 768, 24);
    W.clock = 250000;
    VirtualSetTick(W.clock);
    FsoundRecordReset();
    W.lastLives = 3;
    W.lastAttractStep = -1;
    VirtualOnPump(Script);
    const std::string commandLine = "-window -bpp 24 -record " + Scenario + ".qvd";
    EXPECT_EQ(RunProgram(commandLine.c_str()), 0);
    std::printf("%s: %d passes, %d games, %d waves, %d lives lost, %d attract cycles, %d pauses, collected %d/%d/%d, "
                "%d changed\n",
                GetParam(), W.passes, W.games, W.maxWaves, W.livesLost, W.attractCycles, W.pauses, W.collected[1],
                W.collected[2], W.collected[3], W.changed);
    EXPECT_TRUE(VirtualMessageBoxes().empty());
    EXPECT_TRUE(AimReached()) << "the " << Scenario << " scenario did not reach its aim";
}

INSTANTIATE_TEST_SUITE_P(Scenarios, MakeRecording,
                         ::testing::Values("whole_game", "lost_to_bombs", "pauses", "attract", "power_ups"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
