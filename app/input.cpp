// Player input, polled once per game step.
#include "app/input.h"

#include <cstdio>

#include "base/keys.h"
#include "base/os.h"
#include "base/settings.h"
#include "base/timer.h"
#include "base/view.h"
#include "game/world.h"
#include "platform/screenshot.h"
#include "platform/window.h"

uint8_t PauseKeyHeld = 0;
uint8_t WindowActive = 1;
uint32_t PauseStamp = 0;
int LastCursorX = 0;
int LastCursorY = 0;
float PauseSavedX = 0.0f;
int ScreenshotCounter = 0;

static const uint32_t PauseRepeatTime = 100;  // the least time between two toggles

static void PauseGame() {
    Paused = 1;
    PauseSavedX = static_cast<float>(LastCursorX);
    PauseStamp = OsGetTickCount();
}

// Each press toggles once: the key going down, not the key held, so a press of any length is one
// toggle. Resuming puts the cursor back where it was when the game was paused, so the ship does not
// jump.
void PauseToggleStep() {
    const uint8_t down = IsKeyDown(VK_PAUSE) || IsKeyDown(VK_F10);
    const uint8_t pressed = down && !PauseKeyHeld;
    PauseKeyHeld = down;
    if (!pressed) return;
    if (TicksSince(PauseStamp) < PauseRepeatTime) return;
    if (!Paused) {
        PauseGame();
        return;
    }
    Paused = 0;
    OsSetCursorPos(static_cast<int>(PauseSavedX), LastCursorY);
    PauseStamp = OsGetTickCount();
}

// A player who steps away finds the game paused, as F10 leaves it, until they resume it.
void PauseForAbsence() {
    if (AppMode == MODE_GAME && PlayState != PLAY_ATTRACT && !Paused) PauseGame();
}

// Windowed, the mouse is kept in the window while a game runs unpaused with the focus; the pause,
// the attract screen and the focus elsewhere let it go. Full screen covers the desktop already.
void ClipCursorStep() {
    const int keep = !FullScreen && WindowActive && !Paused && PlayState != PLAY_ATTRACT;
    OsClipCursor(keep ? MainWindow : nullptr);
}

// On the attract screen the cursor is held at the view's centre, but the pointer is moved only while
// the window has the focus: the desktop is the player's while another program has it.
void SteerShip() {
    if (PlayState == PLAY_ATTRACT && !WindowActive) {
        LastCursorX = ViewWidth / 2;
        LastCursorY = ViewHeight / 2;
    } else {
        if (PlayState == PLAY_ATTRACT) OsSetCursorPos(ViewWidth / 2, ViewHeight / 2);
        OsGetCursorPos(&LastCursorX, &LastCursorY);
    }
    ShipHalfX = LastCursorX * 0.5f;
}

void ScreenshotStep() {
    if (!IsKeyDown(VK_F11)) return;
    char path[64];
    std::snprintf(path, sizeof path, "screenshots/shot%d.bmp", ScreenshotCounter);
    if (FILE* taken = std::fopen(path, "r")) {
        std::fclose(taken);
        ScreenshotCounter++;
        return;
    }
    CaptureScreenshot(0, 0, ViewWidth, ViewHeight, path);
}
