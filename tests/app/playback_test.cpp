// The kept recordings played back by the whole program, headless: each plays to its end with every
// pass's world-state hash matching. Built twice: on the virtual platform layer with the window
// minimised from the first pass, so that no frame is drawn and the frames' steps alone must keep the
// game the recorded one; and on the real layer with SDL's offscreen driver (real OpenGL, every frame
// drawn), timed there. The working directory has no data folder, as where the recordings were made.
#include <gtest/gtest.h>

#include <string>

#include "app/startup.h"
#include "base/demo.h"
#include "base/os.h"
#ifdef QUORVANE_PLAYBACK_MINIMISED
#include "platform/os_virtual.h"
#endif

namespace {

class PlaybackTest : public ::testing::TestWithParam<const char*> {};

TEST_P(PlaybackTest, PlaysToItsEndWithEveryPassMatching) {
    const std::string path = std::string(QUORVANE_RECORDING_FOLDER) + "/" + GetParam() + ".qvd";
    const std::string commandLine = "-window -bpp 24 " QUORVANE_PLAYBACK_OPTION " " + path;
#ifdef QUORVANE_PLAYBACK_MINIMISED
    VirtualOnPump([] {
        if (VirtualWindow() && !OsIsIconic(VirtualWindow())) OsShowWindow(VirtualWindow(), SW_MINIMIZE);
    });
#endif
    EXPECT_EQ(RunProgram(commandLine.c_str()), 0);
    EXPECT_EQ(DemoPlayback, DEMO_ENDED) << "differs at pass " << DemoDifferentPass;
    EXPECT_EQ(DemoRecordedSummary.complete, 1);
    EXPECT_GT(DemoRecordedSummary.wholePasses, 1000u);
    EXPECT_EQ(DemoPassNumber, DemoRecordedSummary.wholePasses);
}

INSTANTIATE_TEST_SUITE_P(QUORVANE_PLAYBACK_LAYER, PlaybackTest,
                         ::testing::Values("whole_game", "lost_to_bombs", "pauses", "attract", "power_ups"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
