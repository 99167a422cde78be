// The world-state hash: any one of the game's globals changed changes it, and putting the value back
// gives the same hash again.
#include <gtest/gtest.h>

#include <functional>

#include "game/attract.h"
#include "game/flow.h"
#include "game/state_hash.h"
#include "game/world.h"

namespace {

// Checks WorldStateHash from both sides: a changed value must move it, and the restored value must
// bring it back. Each Change pairs a named edit with its reverse. The first test runs the pairs in
// turn against one starting hash, so an entry that did not restore its global would upset those
// after it. The second test reaches state it cannot set directly, by running one pass of the
// attract script.
struct Change {
    const char* name;
    std::function<void()> apply;
    std::function<void()> undo;
};

// T is deduced from both the pointer and the value, so the two types must match exactly; hence
// forms such as uint8_t{1} and 123u in the list.
template <typename T>
Change Set(const char* name, T* global, T value) {
    T* where = global;
    T kept = *global;
    // Both functions hold copies. The old value is read while the list is being built, before any
    // entry is applied, so undo brings back the start value.
    return Change{name, [where, value] { *where = value; }, [where, kept] { *where = kept; }};
}

TEST(StateHashTest, EveryGlobalOfTheWorldTakesPart) {
    const Change changes[] = {
        Set("alien kind", &Aliens[89].kind, 3),
        Set("alien x", &Aliens[0].x, 1.5f),
        Set("alien bomb y", &Aliens[45].bombY, -0.0f),
        Set("alien alive", &Aliens[7].alive, uint8_t{1}),
        Set("alien bomb falling", &Aliens[7].bombActive, uint8_t{1}),
        Set("explosion frame", &Explosions[3].frame, 14),
        Set("explosion stamp", &Explosions[89].lastStep, 123u),
        Set("power-up kind", &PowerUps[2].kind, 3),
        Set("power-up frame", &PowerUps[2].frame, 2.0f),
        Set("primary shot y", &PrimaryShot.y, 100.0f),
        Set("secondary shot active", &SecondaryShot.active, uint8_t{1}),
        Set("secondary shot changed a power-up", &SecondaryShot.changedPowerUp, uint8_t{1}),
        Set("score", &Score, 10),
        Set("lives", &Lives, 2),
        Set("waves", &WaveCount, 4),
        Set("march speed", &MarchSpeed, 0.25f),
        Set("march direction", &MarchDirection, 0),
        Set("next extra life", &NextExtraLife, 1),
        Set("double shot", &DoubleShot, uint8_t{1}),
        Set("shield", &ShieldActive, uint8_t{1}),
        Set("protection stamp", &ProtectStamp, 99u),
        Set("warning channel", &WarningChannel, 5),
        Set("play state", &PlayState, int32_t{PLAY_RUNNING}),
        Set("need wave", &NeedWave, uint8_t{0}),
        Set("game-over stamp", &GameOverStamp, 7u),
        Set("wave bonus", &WaveBonus, 120),
        Set("hit flash", &HitFlash, uint8_t{1}),
        Set("get-ready channel", &GetReadyChannel, 2),
        Set("get-ready sound", &GetReadySoundOn, uint8_t{1}),
        Set("march timer started", &MarchStamp.started, uint8_t{1}),
        Set("bomb timer stamp", &BombStepStamp.stamp, 1u),
        Set("attract step", &AttractStep, 3),
        Set("caption alpha", &CaptionAlpha, 0.5f),
        Set("background fade", &BackgroundFade, 0.9f),
        Set("high-score stamp", &HiscoreShowStamp, 1u),
        Change{"a random number drawn", [] { RandomInt(0, 100); }, [] { RandomRestart(); }},
    };
    // The last entry is undone by restarting the generator, so the reference hash must also be
    // taken just after a restart.
    RandomRestart();
    const uint32_t start = WorldStateHash(StateHashStart);
    EXPECT_EQ(WorldStateHash(StateHashStart), start) << "the same world, the same hash";
    for (const Change& change : changes) {
        change.apply();
        // An entry needs a value other than the one its global holds at the start, or this check
        // fails.
        EXPECT_NE(WorldStateHash(StateHashStart), start) << change.name;
        change.undo();
        EXPECT_EQ(WorldStateHash(StateHashStart), start) << change.name << " put back";
    }
}

// The first pass of the background fade only starts the step's own timer, which the script keeps to
// itself: the hash still sees it.
TEST(StateHashTest, TheAttractScriptsOwnTimersTakePart) {
    AttractStep = 16;
    const float fade = BackgroundFade;
    const uint32_t before = WorldStateHash(StateHashStart);
    AttractScriptStep();
    // With the step and the fade both unchanged, neither can be the reason the hash differs.
    ASSERT_EQ(AttractStep, 16);
    ASSERT_EQ(BackgroundFade, fade);
    EXPECT_NE(WorldStateHash(StateHashStart), before);
}

}  // namespace
