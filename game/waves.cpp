// Waves and the formation march.
#include "game/waves.h"

#include <algorithm>

#include "base/os.h"
#include "base/timer.h"
#include "base/view.h"
#include "game/attract.h"
#include "game/flow.h"

// Sets up each wave from a table of alien kinds, marches the aliens from side to side and decides
// when a wave or the game is over. LayOutWave fills the shared Aliens slots and enters the
// get-ready pause; MarchFormation then moves the alive ones, turning and lowering them at the
// view's edges. CheckFormation raises NeedWave once no alien is alive, and ends the game when one
// comes down too far. WaveCount ties these together: it picks the next layout and, once raised, is
// tested against the wave limit.
const LevelLayout LevelLayouts[LEVEL_LAYOUT_COUNT] = {
    {{  // layout 0
        1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
        1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    }},
    {{  // layout 1
        1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
        1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
        1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    }},
    {{  // layout 2
        1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
        1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
        1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
        1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    }},
    {{  // layout 3
        1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
        1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
        1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
        1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
        1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    }},
    {{  // layout 4
        1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1,
        1, 1, 1, 1, 2, 1, 2, 2, 2, 1, 2, 1, 1, 1, 1,
        1, 1, 1, 1, 1, 1, 1, 3, 1, 1, 1, 1, 1, 1, 1,
        1, 1, 1, 1, 1, 1, 2, 2, 2, 1, 1, 1, 1, 1, 1,
        2, 2, 2, 2, 2, 2, 0, 0, 0, 2, 2, 2, 2, 2, 2,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    }},
    {{  // layout 5
        1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
        1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1,
        0, 0, 2, 2, 1, 1, 1, 2, 1, 1, 1, 2, 2, 0, 0,
        0, 0, 2, 2, 1, 1, 1, 2, 1, 1, 1, 2, 2, 0, 0,
        1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1,
        1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    }},
    {{  // layout 6
        2, 2, 2, 2, 1, 1, 2, 2, 2, 1, 1, 2, 2, 2, 2,
        1, 1, 1, 2, 1, 2, 2, 2, 2, 2, 1, 2, 1, 1, 1,
        1, 1, 1, 2, 2, 2, 2, 3, 2, 2, 2, 2, 1, 1, 1,
        1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1,
        1, 1, 1, 2, 1, 2, 2, 2, 2, 2, 1, 2, 1, 1, 1,
        2, 2, 2, 2, 1, 1, 2, 2, 2, 1, 1, 2, 2, 2, 2,
    }},
    {{  // layout 7
        2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
        2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
        1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
        1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
        1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
        1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    }},
    {{  // layout 8
        2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
        2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
        2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
        1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
        1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
        1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    }},
    {{  // layout 9
        2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
        2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
        2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
        2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
        1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
        1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    }},
    {{  // layout 10
        2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
        2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
        2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
        2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
        2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
        1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    }},
    {{  // layout 11
        2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
        2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
        2, 2, 2, 2, 2, 2, 2, 3, 2, 2, 2, 2, 2, 2, 2,
        2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
        2, 2, 2, 2, 2, 2, 1, 1, 1, 2, 2, 2, 2, 2, 2,
        1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    }},
};

// Indexed by Difficulty - 1. The last column starts 14 spacings right of the first, at most about
// 0.8 + 0.143 = 0.943 of the view width, which stays inside the right march limit at 0.975.
const float ColumnSpacingFactors[3] = {1.0f / 18.5f, 1.0f / 18.0f, 1.0f / 17.5f};
// DestroyAlien adds this share of the view width to MarchSpeed for each kill: about 24 kills
// double the starting speed at difficulty 1, about 11 at difficulty 3.
const float KillSpeedFactors[3] = {1.0f / 37200.0f, 1.0f / 27200.0f, 1.0f / 17200.0f};
const float StartMarchFactor = 1.0f / 1530.0f;

static const double MarchPeriod = 6.6666;  // milliseconds between two march steps

// Needs WaveCount to be a valid layout index and Difficulty to be 1..3, since both index arrays
// directly. WaveCount is read before it is raised, so a new game at 0 gets layout 0.
void LayOutWave() {
    const LevelLayout& layout = LevelLayouts[WaveCount];
    float spacing = ViewWidth * ColumnSpacingFactors[Difficulty - 1];
    // The cap is 8, 9 or 10 by difficulty: at difficulty 1, a WaveCount of 10 still lowers by 8.
    int lowered = std::min(WaveCount, Difficulty + 7);  // each wave starts a row step lower, up to a cap
    for (int s = 0; s < ALIEN_SLOTS; s++) {
        AlienSlot& alien = Aliens[s];
        int kind = layout.kinds[s];
        if (kind == KIND_NONE) {
            alien.alive = 0;
            continue;
        }
        // Slot 37 is row 2, column 7, counted from 0.
        int row = s / ALIEN_COLUMNS;
        int column = s % ALIEN_COLUMNS;
        alien.kind = kind;
        alien.bombActive = 0;
        alien.x = column * spacing + static_cast<float>(ViewWidth / 7);
        // Rows lie 1/18 of the view height apart and each lowering adds half of that: at height
        // 720, row 2 lowered 3 times starts at 80 + 80 + 60 = 220.
        alien.y = ViewHeight * (1.0f / 9.0f) + row * ViewHeight * (1.0f / 18.0f) +
                  lowered * ViewHeight * (1.0f / 36.0f);
        alien.alive = 1;
    }
    WaveCount++;
    NeedWave = 0;
    // Drops the speed gained from kills in the wave before; MarchDirection is left as it was.
    MarchSpeed = ViewWidth * StartMarchFactor;
    ShowHiscores = 0;
    BackgroundFade = 1.0f;
    GetReadyStamp = OsGetTickCount();
    PlayState = PLAY_GET_READY;
    WaveBonus = 0;
    // Lets GetReadyStep award the accuracy bonus once. ShotsFired and Kills must survive until
    // then, so they are not cleared here.
    WaveBonusDone = 0;
}

// Every one of the 90 slots steps down, alive or not, but only while a wave is being played.
static void LowerFormation() {
    if (PlayState != PLAY_RUNNING) return;
    // Whole-number division: a view 1080 high gives a drop of 7.
    float drop = static_cast<float>(ViewHeight / 150);
    for (AlienSlot& alien : Aliens) alien.y += drop;
}

void MarchFormation() {
    if (!StepTimerDue(&MarchStamp, MarchPeriod)) return;
    float rightLimit = static_cast<float>(ViewWidth - ViewWidth / 40);
    float leftLimit = static_cast<float>(ViewWidth / 40);
    if (MarchDirection == 1) {
        for (AlienSlot& alien : Aliens) {
            if (!alien.alive) continue;
            alien.x += MarchSpeed;
            // The loop goes on after a turn so that later slots take the same step and the columns
            // stay straight. Each alive alien at the limit lowers the formation once, so a full
            // edge column of six lowers it six times.
            if (alien.x >= rightLimit) {
                MarchDirection = 0;
                LowerFormation();
            }
        }
    }
    // Tested after the rightward block, so a turn at the right edge also takes its first step left
    // in this call, undoing the step that crossed the limit. A turn at the left edge waits for the
    // next step.
    if (MarchDirection == 0) {
        for (AlienSlot& alien : Aliens) {
            if (!alien.alive) continue;
            alien.x -= MarchSpeed;
            if (alien.x <= leftLimit) {
                MarchDirection = 1;
                LowerFormation();
            }
        }
    }
    StepTimerRetake(&MarchStamp);
}

void CheckFormation() {
    NeedWave = 1;
    for (const AlienSlot& alien : Aliens) {
        if (alien.alive) NeedWave = 0;
    }
    // The height of the ship's top edge, as its centre lies ShipHalfHeight above the bottom of the
    // view.
    float landing = ViewHeight - 2.0f * ShipHalfHeight;
    for (const AlienSlot& alien : Aliens) {
        if (alien.alive && alien.y > landing) {
            EndGame();
            return;
        }
    }
}

// LayOutWave has already counted the wave it set up, so laying out the one that brings WaveCount
// to the limit is enough to end the game.
void WaveLimitStep() {
    if (WaveCount >= WAVE_LIMIT) EndGame();
}
