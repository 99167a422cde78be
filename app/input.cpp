// Player input, polled once per game step.
#include "app/input.h"

#include <cstdio>

#include "base/keys.h"
#include "base/os.h"
#include "base/timer.h"
#include "base/view.h"
#include "game/world.h"
#include "platform/screenshot.h"

uint8_t Paused = 0;
uint32_t PauseStamp = 0;
int LastCursorX = 0;
int LastCursorY = 0;
float PauseSavedX = 0.0f;
int ScreenshotCounter = 0;

static const uint32_t PauseRepeatTime = 100;  // a held pause key toggles again after this

// A repeat rate, not an edge: a held key toggles again every 100 ms. Resuming puts the cursor back
// where it was when the game was paused, so the ship does not jump.
void PauseToggleStep() {
    if (!IsKeyDown(VK_PAUSE) && !IsKeyDown(VK_F10)) return;
    if (TicksSince(PauseStamp) < PauseRepeatTime) return;
    if (Paused) {
        Paused = 0;
        OsSetCursorPos(static_cast<int>(PauseSavedX), LastCursorY);
    } else {
        Paused = 1;
        PauseSavedX = static_cast<float>(LastCursorX);
    }
    PauseStamp = OsGetTickCount();
}

void SteerShip() {
    if (PlayState == PLAY_ATTRACT) OsSetCursorPos(DefaultWidth / 2, DefaultHeight / 2);
    OsGetCursorPos(&LastCursorX, &LastCursorY);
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
    CaptureScreenshot(0, 0, DefaultWidth, DefaultHeight, path);
}
