// The whole start-up and main loop on the virtual platform layer: failure paths with their
// messages and exit codes, the order of a pass, and the close.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/startup.h"
#include "audio/fsound_record.h"
#include "base/os.h"
#include "base/settings.h"
#include "platform/glcontext.h"
#include "platform/os_virtual.h"

namespace {

// Runs the whole program through RunProgram on the virtual layer, then reads back what that layer
// recorded: message boxes, the trace of platform calls and the sound calls. A callback set before
// the run plays the user, counting passes, moving the virtual clock and queuing Escape (character
// 27), which is what lets a successful start return. The fixture resets the recorders and the
// global settings first, because they outlive a single test. Order in time is checked by comparing
// indexes into the trace, and a pass is the stretch from one PumpMessages entry to the next.
const char* const Fatal = "FATAL ERROR";
const char* const CannotCreate = "Unable to create main window.\nProgram will now end.";

class StartUp : public ::testing::Test {
protected:
    void SetUp() override {
        VirtualReset();
        FsoundRecordReset();
        AppMode = MODE_INTRO;
        FullScreen = 1;
        Running = 0;
    }
    // Ends the run with Escape in the given pass (1 = the first pass).
    static void EscapeInPass(int pass) {
        // The callback captures nothing, so its counters are statics. They keep their values from
        // one test to the next and must be set again on every call.
        static int passes;
        static int escapePass;
        passes = 0;
        escapePass = pass;
        VirtualOnPump([] {
            VirtualAdvance(10);
            // Queued during the pump, so the same pass handles it: with pass 3 the trace holds
            // three pumps but only two swaps.
            if (++passes == escapePass) VirtualQueueMessage(WM_CHAR, 27, 0);
        });
    }
};

// Reduces the records to title and text, so that one comparison covers the number, the order and
// the wording of the boxes.
std::vector<std::pair<std::string, std::string>> Boxes() {
    std::vector<std::pair<std::string, std::string>> boxes;
    for (const VirtualMessageBoxRecord& box : VirtualMessageBoxes()) boxes.emplace_back(box.title, box.text);
    return boxes;
}

// Matches whole entries only. The index counts from the start of the trace even when the search
// begins at from, so results can be compared with each other. A missing entry gives -1, which is
// less than any real index, so an order check needs its earliest entry proved present first.
int Position(const std::vector<std::string>& trace, const std::string& entry, size_t from = 0) {
    auto it = std::find(trace.begin() + static_cast<long>(from), trace.end(), entry);
    return it == trace.end() ? -1 : static_cast<int>(it - trace.begin());
}

TEST_F(StartUp, WindowCreationFailureShowsBothMessagesAndEndsWithZero) {
    VirtualFail("CreateWindow");
    // A depth of 24 keeps out the depth warning that -window brings with the default 16, leaving
    // only the boxes of the failure.
    EXPECT_EQ(RunProgram("-window -bpp 24"), 0);
    using Box = std::pair<std::string, std::string>;
    EXPECT_EQ(Boxes(), (std::vector<Box>{{Fatal, "Window creation failed."}, {Fatal, CannotCreate}}));
    EXPECT_EQ(Running, 0);
    EXPECT_EQ(VirtualDisplayChanged(), 0);
}

TEST_F(StartUp, ARunningCopyIsRaisedAndThisOneEnds) {
    VirtualSetRunningCopy(1);
    EXPECT_EQ(RunProgram(""), 0);
    using Box = std::pair<std::string, std::string>;
    // Creation shows no box of its own when a copy is running, so only the general message of the
    // start-up remains.
    EXPECT_EQ(Boxes(), (std::vector<Box>{{Fatal, CannotCreate}}));
    EXPECT_EQ(VirtualForegroundRaised(), 1);
    EXPECT_EQ(VirtualDisplayChanged(), 0);
}

TEST_F(StartUp, AnUnavailableModeEndsWithItsOwnMessageOnly) {
    EXPECT_EQ(RunProgram("-width 123 -height 45"), 0);
    using Box = std::pair<std::string, std::string>;
    EXPECT_EQ(Boxes(), (std::vector<Box>{
                           {Fatal, "Your requested video mode is unavailable.\nPlease request different video "
                                   "mode settings."}}));
    // The run stops before any OpenGL context is made.
    EXPECT_EQ(Position(VirtualTrace(), "CreateContext"), -1);
}

TEST_F(StartUp, DefaultsAskForFullScreen640x480At16Bits) {
    EscapeInPass(1);
    EXPECT_EQ(RunProgram(""), 0);
    EXPECT_EQ(RequestedWidth, 640);
    EXPECT_EQ(RequestedHeight, 480);
    EXPECT_EQ(RequestedBpp, 16);
    EXPECT_EQ(FullScreen, 1);
    EXPECT_TRUE(Boxes().empty());
    // The entry ends with the flags as a decimal number: the three add up to 1835008.
    EXPECT_NE(Position(VirtualTrace(), "ChangeDisplaySettings 640 480 16 " +
                                           std::to_string(0x00080000 | 0x00100000 | 0x00040000)),
              -1);
    EXPECT_EQ(VirtualDisplayChanged(), 0);  // the desktop mode is back after the close
}

TEST_F(StartUp, WindowOptionRunsWindowedAndWarnsOfTheDepth) {
    EscapeInPass(1);
    EXPECT_EQ(RunProgram("-window"), 0);
    EXPECT_EQ(FullScreen, 0);
    using Box = std::pair<std::string, std::string>;
    // Only a warning: the run goes on into the loop and ends by the Escape of the first pass.
    EXPECT_EQ(Boxes(), (std::vector<Box>{{"WARNING", "Your requested color depth and desktop do not match.\n"
                                                     "Using your current desktop color depth."}}));
}

TEST_F(StartUp, CursorHiddenAndCentredBeforeTheLoopAndShownAfterIt) {
    EscapeInPass(3);
    EXPECT_EQ(RunProgram("-window -bpp 24"), 0);
    const std::vector<std::string>& trace = VirtualTrace();
    int hide = Position(trace, "ShowCursor 0");
    int centre = Position(trace, "SetCursorPos 320 240");
    int firstPass = Position(trace, "PumpMessages");
    int show = Position(trace, "ShowCursor 1");
    // With hide proved present, the comparisons that follow also prove the others present, since
    // each must exceed an index that is at least 0.
    ASSERT_NE(hide, -1);
    EXPECT_LT(hide, centre);
    EXPECT_LT(centre, firstPass);
    EXPECT_GT(show, firstPass);
    EXPECT_EQ(VirtualCursorVisible(), 1);
}

TEST_F(StartUp, EscapeClosesInOrderAndNoFrameFollowsInThatPass) {
    EscapeInPass(3);
    EXPECT_EQ(RunProgram("-window -bpp 24"), 0);
    const std::vector<std::string>& trace = VirtualTrace();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "PumpMessages"), 3);
    EXPECT_EQ(VirtualSwapCount(), 2);
    // The distance from the found reverse iterator to rend counts the entries up to and including
    // the match, so one less is its forward index. In a trace of 10 with the last pump at index 7,
    // the distance is 8 and the result 7.
    int lastPump = static_cast<int>(trace.rend() - std::find(trace.rbegin(), trace.rend(), "PumpMessages")) - 1;
    int deleted = Position(trace, "DeleteContext", static_cast<size_t>(lastPump));
    int destroyed = Position(trace, "DestroyWindow", static_cast<size_t>(lastPump));
    int quit = Position(trace, "PostQuitMessage 0", static_cast<size_t>(lastPump));
    ASSERT_NE(deleted, -1);
    EXPECT_LT(deleted, destroyed);
    EXPECT_LT(destroyed, quit);
    EXPECT_EQ(Position(trace, "SwapBuffers", static_cast<size_t>(lastPump)), -1);
    EXPECT_EQ(RenderContext, nullptr);
    EXPECT_EQ(Running, 0);
    // The sound library was closed before OpenGL was torn down.
    const std::vector<FsoundCall>& calls = FsoundCalls();
    // Being the last call recorded, it also shows that nothing used the sound library after it was
    // closed.
    EXPECT_EQ(calls.back().name, "FSOUND_Close");
}

// Passes 3 to 6 find the window minimised: they present nothing and wait one refresh for messages.
TEST_F(StartUp, AMinimisedWindowPresentsNothingAndWaitsForMessagesInstead) {
    static int passes;
    passes = 0;
    VirtualOnPump([] {
        passes++;
        VirtualAdvance(10);
        // The change is made inside the pump, so it already governs the rest of that pass: pass 3
        // waits, and pass 7 presents again.
        if (passes == 3) OsShowWindow(VirtualWindow(), SW_MINIMIZE);
        if (passes == 7) OsShowWindow(VirtualWindow(), SW_RESTORE);
        if (passes == 9) VirtualQueueMessage(WM_CHAR, 27, 0);
    });
    EXPECT_EQ(RunProgram("-window -bpp 24"), 0);
    std::vector<std::string> passKinds;  // per pass: "frame", "wait" or "" (the closing pass)
    for (const std::string& entry : VirtualTrace()) {
        // Each pump opens a new entry; whatever was traced before the first pump belongs to the
        // start-up and is skipped. Kinds are appended, so a pass that both presented and waited
        // would read "framewait" and fail.
        if (entry == "PumpMessages") passKinds.emplace_back();
        if (passKinds.empty()) continue;
        if (entry == "SwapBuffers") passKinds.back() += "frame";
        if (entry == "WaitMessage 16") passKinds.back() += "wait";
    }
    const std::vector<std::string> expected = {"frame", "frame", "wait", "wait", "wait", "wait", "frame", "frame", ""};
    EXPECT_EQ(passKinds, expected);
}

TEST_F(StartUp, EachPassDrawsBeforeItStepsAndThePassThatEndsTheIntroMakesAGameStep) {
    static int passes;
    static int passOfGameMode;
    passes = 0;
    passOfGameMode = 0;
    VirtualOnPump([] {
        passes++;
        VirtualAdvance(60);
        // The callback runs at the start of a pass, so it sees game mode one pass after the pass
        // that set it. Escape follows one pass later, after a full pass in game mode.
        if (AppMode == MODE_GAME && !passOfGameMode) passOfGameMode = passes;
        if (passOfGameMode && passes == passOfGameMode + 1) VirtualQueueMessage(WM_CHAR, 27, 0);
        // An intro that never ends is cut off after 1000 passes, so the test fails on its
        // assertion instead of hanging.
        if (passes > 1000) VirtualQueueMessage(WM_CHAR, 27, 0);
    });
    EXPECT_EQ(RunProgram("-window -bpp 24"), 0);
    ASSERT_GT(passOfGameMode, 1) << "the intro never ended";
    // The intro lasts at least 8 seconds of 60 ms passes.
    EXPECT_GE((passOfGameMode - 1) * 60, 8000);

    // Split the trace into passes; the pass that ended the intro (the one before passOfGameMode)
    // drew its frame and then already made a game step, which holds the cursor at the centre.
    const std::vector<std::string>& trace = VirtualTrace();
    std::vector<size_t> pumps;
    for (size_t i = 0; i < trace.size(); i++) {
        if (trace[i] == "PumpMessages") pumps.push_back(i);
    }
    ASSERT_GE(pumps.size(), static_cast<size_t>(passOfGameMode));
    // Passes count from 1 and pumps from 0, so pass n starts at pumps[n - 1]. If game mode is
    // first seen in pass 135, the last intro pass is 134 and runs from pumps[133] up to
    // pumps[134].
    size_t start = pumps[static_cast<size_t>(passOfGameMode - 2)];
    size_t end = pumps[static_cast<size_t>(passOfGameMode - 1)];
    std::vector<std::string> lastIntroPass(trace.begin() + static_cast<long>(start),
                                           trace.begin() + static_cast<long>(end));
    int swap = Position(lastIntroPass, "SwapBuffers");
    int steer = Position(lastIntroPass, "SetCursorPos 320 240");
    ASSERT_NE(swap, -1);
    EXPECT_GT(steer, swap);
    // No earlier intro pass made a game step.
    std::vector<std::string> before(trace.begin() + static_cast<long>(pumps[0]),
                                    trace.begin() + static_cast<long>(start));
    // The range starts at the first pump because the start-up centres the cursor with the very
    // same entry before the loop.
    EXPECT_EQ(Position(before, "SetCursorPos 320 240"), -1);
}

}  // namespace
