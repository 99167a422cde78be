// Display-mode selection on the virtual layer: every outcome of SetVideoMode with its exact message,
// and the mode table as the display enumerates it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "base/os.h"
#include "base/settings.h"
#include "platform/display.h"
#include "platform/os_virtual.h"

namespace {

// The expected texts are compared whole with the recorded box, line breaks included, so a change
// of wording in SetVideoMode has to be repeated here.
const char* const DepthMismatch =
    "Your requested color depth and desktop do not match.\nUsing your current desktop color depth.";
const char* const CannotChangeDepth =
    "This version of Windows cannot change color depth.\nPlease request different video mode settings or "
    "adjust\nyour desktop color depth.";
const char* const Unavailable = "Your requested video mode is unavailable.\nPlease request different video mode settings.";
const char* const ChangeRefused = "SetVideoMode - ChangeDisplaySettings failed.\nSwitching to windowed mode.";
const char* const VersionFailed = "SetVideoMode - GetVersionEx failed\n";

const int W = DM_PELSWIDTH | DM_PELSHEIGHT;  // width and height sent
// A row expects WB when the depth is part of the change asked for, and W when the size alone is
// sent, with 0 written for the depth as in "800 600 0".
const int WB = W | DM_BITSPERPEL;             // and the depth

struct VideoCase {
    const char* name;
    int fullScreen, width, height, bpp;  // the request
    int major, platformId, build;        // the system's version
    // The first character is read without a null check, so a case with no failure needs the empty
    // string and not null.
    const char* failing;                 // an operation that fails, or ""
    bool emptyTable;                     // the display lists no modes
    // A fallback to a window still counts as success: the refused change gives result 1 with
    // fullScreenAfter 0, while the fatal outcomes give 0 and leave FullScreen at 1.
    int result, fullScreenAfter;
    const char* title;  // the one box shown, or null for none
    const char* text;
    // Holds only the three numbers; the test puts the operation's name in front and the value of
    // fields behind before it compares.
    const char* change;  // the mode change asked for ("width height bpp"), or null for none
    int fields;          // the fields it marks as present
};

// No row sets the desktop, so all rest on the one the virtual layer reports after a reset; the
// rows that request 24 bits count on that being its depth. The 95 family rows sit on both sides of
// a limit: a build of 1111 in the low 16 bits may change the depth, 1110 may not. The first of
// them also sets a bit above those 16, making the whole number 66647. A row's name becomes its
// test name, so names must stay distinct once punctuation is replaced.
const VideoCase VideoCases[] = {
    {"version query fails", 1, 640, 480, 16, 6, 2, 0, "GetVersion", false, 0, 1, "FATAL ERROR", VersionFailed, nullptr, 0},
    {"windowed, depths differ", 0, 640, 480, 16, 6, 2, 0, "", false, 1, 0, "WARNING", DepthMismatch, nullptr, 0},
    {"windowed, same depth", 0, 640, 480, 24, 6, 2, 0, "", false, 1, 0, nullptr, nullptr, nullptr, 0},
    {"request is the desktop, empty table", 1, 1024, 768, 24, 6, 2, 0, "", true, 1, 1, nullptr, nullptr, nullptr, 0},
    {"old system, other depth", 1, 640, 480, 16, 3, 2, 0, "", false, 0, 1, "FATAL ERROR", CannotChangeDepth, nullptr, 0},
    {"NT 4 changes depth", 1, 640, 480, 16, 4, 2, 0, "", false, 1, 1, nullptr, nullptr, "640 480 16", WB},
    {"95 family build 1111 changes depth", 1, 640, 480, 16, 4, 1, 0x10000 | 1111, "", false, 1, 1, nullptr, nullptr,
     "640 480 16", WB},
    {"95 family build 1110 cannot", 1, 640, 480, 16, 4, 1, 1110, "", false, 0, 1, "FATAL ERROR", CannotChangeDepth,
     nullptr, 0},
    {"old system, desktop depth", 1, 800, 600, 24, 3, 1, 0, "", false, 1, 1, nullptr, nullptr, "800 600 0", W},
    {"mode not listed", 1, 640, 400, 16, 6, 2, 0, "", false, 0, 1, "FATAL ERROR", Unavailable, nullptr, 0},
    {"zero width not listed", 1, 0, 480, 24, 6, 2, 0, "", false, 0, 1, "FATAL ERROR", Unavailable, nullptr, 0},
    {"change refused", 1, 800, 600, 16, 6, 2, 0, "ChangeDisplaySettings", false, 1, 0, "WARNING", ChangeRefused,
     "800 600 16", WB},
};

class SetVideoModeCases : public ::testing::TestWithParam<VideoCase> {};

// Each row is set up in full on the virtual layer, SetVideoMode runs once, and its effects are
// then read from three places: the FullScreen global, the recorded message boxes and the trace of
// operations.
TEST_P(SetVideoModeCases, GiveTheirResultMessageAndModeChange) {
    const VideoCase& c = GetParam();
    // The checks count boxes and trace entries exactly, so the case has to start from a fresh
    // layer, before its own version, failure and modes are set.
    VirtualReset();
    VirtualSetVersion(c.major, c.platformId, c.build);
    if (*c.failing) VirtualFail(c.failing);
    // The modes must be replaced before EnumerateDisplayModes copies them into the program's
    // table.
    if (c.emptyTable) VirtualSetDisplayModes({});
    FullScreen = c.fullScreen;
    RequestedWidth = c.width;
    RequestedHeight = c.height;
    RequestedBpp = c.bpp;
    // The desktop's size and depth go into the globals first, since several outcomes depend on how
    // the request compares with them.
    OsGetDesktopMetrics(&DesktopWidth, &DesktopHeight, &DesktopBpp);
    EnumerateDisplayModes();

    EXPECT_EQ(SetVideoMode(), c.result);
    EXPECT_EQ(FullScreen, c.fullScreenAfter);
    const std::vector<VirtualMessageBoxRecord>& boxes = VirtualMessageBoxes();
    if (c.title) {
        // An assertion rather than an expectation, because boxes[0] must exist for the next two
        // lines.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, c.title);
        EXPECT_EQ(boxes[0].text, c.text);
    } else {
        EXPECT_TRUE(boxes.empty());
    }
    std::vector<std::string> changes;
    for (const std::string& entry : VirtualTrace()) {
        // A search for the last match that may start only at position 0 is a prefix test; entries
        // of other operations are passed over.
        if (entry.rfind("ChangeDisplaySettings", 0) == 0) changes.push_back(entry);
    }
    if (c.change) {
        ASSERT_EQ(changes.size(), 1u);
        // A refused change is in the trace as well, so the row "change refused" expects its entry
        // just like a change that succeeds.
        EXPECT_EQ(changes[0], std::string("ChangeDisplaySettings ") + c.change + " " + std::to_string(c.fields));
    } else {
        EXPECT_TRUE(changes.empty());
    }
    ReleaseDisplayModeTable();
}

INSTANTIATE_TEST_SUITE_P(Outcomes, SetVideoModeCases, ::testing::ValuesIn(VideoCases),
                         [](const ::testing::TestParamInfo<VideoCase>& info) {
                             std::string name = info.param.name;
                             // Test names may hold only letters, digits and underscores:
                             // "windowed, same depth" becomes "windowed__same_depth". The cast
                             // keeps a negative char out of isalnum, where it would be undefined.
                             std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
                             return name;
                         });

// The size is listed three times: first at the wrong depth, then twice at 16 bits with rates of 85
// and 60. The request names no rate, so the repeated size must not stop the change.
TEST(SetVideoMode, FirstMatchingEntryIsTakenWhateverTheRefreshRate) {
    VirtualReset();
    VirtualSetDisplayModes({{800, 600, 32, 0, 75}, {800, 600, 16, 0, 85}, {800, 600, 16, 0, 60}});
    FullScreen = 1;
    RequestedWidth = 800;
    RequestedHeight = 600;
    RequestedBpp = 16;
    OsGetDesktopMetrics(&DesktopWidth, &DesktopHeight, &DesktopBpp);
    EnumerateDisplayModes();
    EXPECT_EQ(SetVideoMode(), 1);
    EXPECT_EQ(CanChangeDepth, 1);
    EXPECT_TRUE(VirtualMessageBoxes().empty());
    EXPECT_EQ(FullScreen, 1);
    // Tells a real change of mode from a success that left the display alone.
    EXPECT_EQ(VirtualDisplayChanged(), 1);
    ReleaseDisplayModeTable();
}

// The modes are in no sorted order and differ in every field but the flags' small values, so a
// table that sorted them or mixed up two fields would not match.
TEST(DisplayModeTable, KeepsTheEnumerationOrderAndAllFiveFields) {
    VirtualReset();
    const std::vector<OsDisplayMode> modes = {{1024, 768, 32, 1, 75}, {640, 480, 16, 0, 60}, {800, 600, 24, 2, 85}};
    VirtualSetDisplayModes(modes);
    EnumerateDisplayModes();
    // The loop reads three entries, so a shorter table must end the test here.
    ASSERT_EQ(DisplayModeTable.count, 3);
    for (int i = 0; i < 3; i++) {
        const DisplayModeEntry& e = DisplayModeTable.entries[i];
        const OsDisplayMode& m = modes[static_cast<size_t>(i)];
        EXPECT_EQ(std::vector<int>({e.width, e.height, e.bitsPerPixel, e.flags, e.refreshRate}),
                  std::vector<int>({m.width, m.height, m.bitsPerPixel, m.flags, m.refreshRate}));
    }
    ReleaseDisplayModeTable();
    EXPECT_EQ(DisplayModeTable.count, 0);
    // Release has to leave an empty table, not a dangling pointer, because the table is filled
    // again just below.
    EXPECT_EQ(DisplayModeTable.entries, nullptr);
    VirtualSetDisplayModes({});
    EnumerateDisplayModes();
    EXPECT_EQ(DisplayModeTable.count, 0);
}

}  // namespace
