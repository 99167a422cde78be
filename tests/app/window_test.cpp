// The main window on the virtual layer: its layout, its creation and failures, and the window
// procedure's size, activation, close and Escape handling with the close order.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/input.h"
#include "app/mainwindow.h"
#include "audio/fsound_record.h"
#include "base/os.h"
#include "base/settings.h"
#include "base/view.h"
#include "game/world.h"
#include "platform/glcontext.h"
#include "platform/os_virtual.h"
#include "platform/window.h"

// What the program looked like when the sound library was closed and when the quit message was
// posted: the two ends of the close, seen through the recording and virtual layers' callbacks.
struct CloseMoment {
    // Stays 0 until the callback has run, which tells a close that never came from one that found
    // everything already cleared.
    int seen;
    int running;
    bool renderContext, deviceContext, window;
    // Number of trace entries at that moment. An entry at this index or later was made afterwards,
    // one at a lower index before.
    size_t traceLength;
};
static CloseMoment AtSoundClose, AtQuit;

static CloseMoment Now() {
    // The handles are noted as present or absent at this instant, because the close goes on to
    // clear them.
    return CloseMoment{1, Running, RenderContext != nullptr, DeviceContext != nullptr, VirtualWindow() != nullptr,
                       VirtualTrace().size()};
}


namespace {

struct LayoutCase {
    const char* name;
    int width, height, fullScreen;
    // Windowed, the frame adds 2 * 2 = 4 to the width and 2 * 2 + 18 = 22 to the height, so 640 x
    // 480 becomes 644 x 502, placed at 512 - 322 = 190 and 384 - 251 = 133. When the outer size
    // reaches the desktop's, the position is 0 and the size is the desktop's less the frame: 1024
    // - 4 = 1020 or 768 - 22 = 746. The two directions are settled independently. An outer width
    // of 645 halves to 322, so x is still 190.
    WindowLayout expected;
};

// On a 1024 x 768 desktop with 2-pixel edges and an 18-pixel caption button.
const LayoutCase LayoutCases[] = {
    {"windowed 640 x 480 is centred with its frame", 640, 480, 0, {190, 133, 644, 502}},
    {"full screen 800 x 600 covers the mode", 800, 600, 1, {0, 0, 800, 600}},
    {"full screen takes the request as it is", 1600, 1200, 1, {0, 0, 1600, 1200}},
    {"width whose frame reaches the desktop's", 1020, 480, 0, {0, 133, 1020, 502}},
    {"width beyond the desktop", 2000, 480, 0, {0, 133, 1020, 502}},
    {"height whose frame reaches the desktop's", 640, 746, 0, {190, 0, 644, 746}},
    {"both beyond the desktop", 1024, 768, 0, {0, 0, 1020, 746}},
    {"just inside the desktop", 1019, 745, 0, {1, 1, 1023, 767}},
    {"odd outer sizes lose the half pixel", 641, 481, 0, {190, 133, 645, 503}},
};

class Layouts : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layouts, PlaceAndSizeTheWindow) {
    const LayoutCase& c = GetParam();
    // The desktop size reaches the layout through these globals; only the edges and the caption
    // height are passed as arguments.
    DesktopWidth = 1024;
    DesktopHeight = 768;
    const WindowLayout got = LayoutMainWindow(c.width, c.height, c.fullScreen, 2, 2, 18);
    // Compared as lists, so a failure prints all four numbers together.
    EXPECT_EQ(std::vector<int>({got.x, got.y, got.width, got.height}),
              std::vector<int>({c.expected.x, c.expected.y, c.expected.width, c.expected.height}));
}

// Numbered by index because the case names contain spaces, which GoogleTest does not accept in a
// test name.
INSTANTIATE_TEST_SUITE_P(MainWindow, Layouts, ::testing::ValuesIn(LayoutCases),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::to_string(info.index); });

// Returns an index into the whole trace, or -1 when the entry is missing. A start beyond the end
// is refused before the iterator is formed; a start equal to the length is valid and finds
// nothing.
int Position(const std::string& entry, size_t from = 0) {
    const std::vector<std::string>& trace = VirtualTrace();
    if (from > trace.size()) return -1;
    auto it = std::find(trace.begin() + static_cast<long>(from), trace.end(), entry);
    return it == trace.end() ? -1 : static_cast<int>(it - trace.begin());
}

// Index of the first call with this name, or -1. Sound calls are kept in a list of their own, so
// this index says nothing about order against the trace.
int FsoundPosition(const std::string& name) {
    const std::vector<FsoundCall>& calls = FsoundCalls();
    for (size_t i = 0; i < calls.size(); i++) {
        if (calls[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        VirtualReset();
        FsoundRecordReset();
        VirtualSetEdgeMetrics(2, 2, 18);
        // Taken from the freshly reset layer; the positions expected below, such as 190 and 133,
        // depend on this desktop size and on the edges just set.
        OsGetDesktopMetrics(&DesktopWidth, &DesktopHeight, &DesktopBpp);
        MainWindow = nullptr;
        RenderContext = nullptr;
        DeviceContext = nullptr;
        ViewWidth = ViewHeight = 0;
        // Set to something other than the intro, so that finding MODE_INTRO after creation proves
        // that creation set it.
        AppMode = MODE_GAME;
        FullScreen = 1;
        // Must be 1 here, since the close is later checked to find it still set when the sound
        // library goes and cleared when the quit message is posted.
        Running = 1;
        AtSoundClose = AtQuit = CloseMoment{};
        FsoundOnClose([] { AtSoundClose = Now(); });
        VirtualOnQuit([](int) { AtQuit = Now(); });
    }
    // A window made the way the start-up makes it.
    void Create(int fullScreen) {
        // The window procedure gets no full-screen argument, so the global has to agree with the
        // window that is made.
        FullScreen = fullScreen;
        // A failed assertion in a helper returns from the helper only; the calling test carries
        // on.
        ASSERT_EQ(CreateMainWindow(640, 480, fullScreen), 1);
        // Forgets what creation recorded, so that the tests see only what their own messages
        // cause.
        VirtualClearTrace();
        FsoundClearCalls();
    }
};

TEST_F(MainWindowTest, WindowedCreationLaysOutShowsAndStartsTheSound) {
    ASSERT_EQ(CreateMainWindow(640, 480, 0), 1);
    // The view takes the outer size of the window, frame included: 640 + 4 by 480 + 22.
    EXPECT_EQ(ViewWidth, 644);
    EXPECT_EQ(ViewHeight, 502);
    EXPECT_EQ(MainWindow, VirtualWindow());
    EXPECT_NE(RenderContext, nullptr);
    EXPECT_EQ(AppMode, MODE_INTRO);
    const int created = Position("CreateWindow 2 190 133 644 502");
    const int context = Position("CreateContext");
    const int shown = Position("ShowWindow 1");
    // Proves the first entry present, so that the comparisons after it cannot pass on a missing
    // one.
    EXPECT_GE(created, 0);
    EXPECT_GT(context, created);
    EXPECT_GT(shown, context);
    // Exact neighbours, so nothing else may be traced between showing the window and giving it the
    // focus.
    EXPECT_EQ(Position("UpdateWindow"), shown + 1);
    EXPECT_EQ(Position("SetForegroundWindow"), shown + 2);
    EXPECT_EQ(Position("SetFocus"), shown + 3);
    EXPECT_EQ(FsoundPosition("FSOUND_Init") >= 0, true);
    EXPECT_TRUE(VirtualMessageBoxes().empty());
}

TEST_F(MainWindowTest, FullScreenWindowCoversTheRequestedMode) {
    VirtualSetDesktop(1280, 1024, 32);
    // SetUp has already copied the earlier desktop size into these globals, so they are changed
    // along with the layer.
    DesktopWidth = 1280;
    DesktopHeight = 1024;
    ASSERT_EQ(CreateMainWindow(800, 600, 1), 1);
    EXPECT_EQ(ViewWidth, 800);
    EXPECT_EQ(ViewHeight, 600);
    EXPECT_GE(Position("CreateWindow 1 0 0 800 600"), 0);
}

TEST_F(MainWindowTest, ARunningCopyIsBroughtForwardAndNothingIsMade) {
    VirtualSetRunningCopy(1);
    EXPECT_EQ(CreateMainWindow(640, 480, 1), 0);
    EXPECT_EQ(VirtualForegroundRaised(), 1);
    EXPECT_EQ(MainWindow, nullptr);
    // No box from here: the caller learns of it from the 0 returned and decides what to tell the
    // user.
    EXPECT_TRUE(VirtualMessageBoxes().empty());
    EXPECT_EQ(Position("CreateWindow 1 0 0 640 480"), -1);
    EXPECT_EQ(Position("RestoreDisplaySettings"), -1);
    EXPECT_EQ(FsoundPosition("FSOUND_Init"), -1);
}

struct CreationFailure {
    const char* operation;
    const char* text;       // the box shown, or null for none of its own
    bool restoresDisplay;   // restored before the box
};

const CreationFailure CreationFailures[] = {
    {"RegisterClass", "Window class registration failed.", false},
    {"CreateWindow", "Window creation failed.", true},
    {"GetDC", "GetDC on main window failed", true},
};

// The trailing underscore keeps the class apart from the table of the same name.
class CreationFailures_ : public MainWindowTest, public ::testing::WithParamInterface<CreationFailure> {};

TEST_P(CreationFailures_, ShowTheirMessageAndLeaveNoWindow) {
    const CreationFailure& f = GetParam();
    VirtualFail(f.operation);
    EXPECT_EQ(CreateMainWindow(640, 480, 1), 0);
    EXPECT_EQ(MainWindow, nullptr);
    // Asserted, not just expected, because the next lines index the first box.
    ASSERT_EQ(VirtualMessageBoxes().size(), 1u);
    EXPECT_EQ(VirtualMessageBoxes()[0].title, "FATAL ERROR");
    EXPECT_EQ(VirtualMessageBoxes()[0].text, f.text);
    const int restored = Position("RestoreDisplaySettings");
    if (f.restoresDisplay) {
        // Checked first, because a missing restore would give -1 and pass as being before the box.
        EXPECT_GE(restored, 0);
        EXPECT_LT(restored, Position("MessageBox FATAL ERROR"));
    } else {
        EXPECT_EQ(restored, -1);
    }
    EXPECT_EQ(FsoundPosition("FSOUND_Init"), -1);
    EXPECT_EQ(Position("ShowWindow 1"), -1);
}

// The operation names consist of letters only, so they can serve as test names directly.
INSTANTIATE_TEST_SUITE_P(MainWindow, CreationFailures_, ::testing::ValuesIn(CreationFailures),
                         [](const ::testing::TestParamInfo<CreationFailure>& info) { return std::string(info.param.operation); });

// A window whose OpenGL cannot be set up is destroyed, not left behind without a handle.
TEST_F(MainWindowTest, AWindowWhoseOpenGLFailsIsDestroyed) {
    for (const char* operation : {"GetDC", "ChoosePixelFormat", "CreateContext", "MakeCurrent"}) {
        // GoogleTest calls SetUp once per test. Each round calls it again, so that it starts from
        // a reset layer with only its own failure set.
        SetUp();
        VirtualFail(operation);
        EXPECT_EQ(CreateMainWindow(640, 480, 0), 0) << operation;
        EXPECT_EQ(MainWindow, nullptr);
        // The layer is asked as well as the global: a cleared handle alone would not show that the
        // window itself is gone.
        EXPECT_EQ(VirtualWindow(), nullptr) << operation << ": the window is gone";
        const int destroyed = Position("DestroyWindow");
        // The box is shown while the window still exists; the window is destroyed afterwards.
        EXPECT_GT(destroyed, Position("MessageBox FATAL ERROR")) << operation;
        EXPECT_EQ(Position("ShowWindow 1"), -1);
    }
}

// Full screen that cannot be had goes the way of a refused mode change: the warning, then a window.
TEST_F(MainWindowTest, FullScreenThatCannotBeHadPlaysInAWindow) {
    VirtualFail("CreateFullScreenWindow");
    ASSERT_EQ(CreateMainWindow(640, 480, 1), 1);
    // The setting must follow the window actually made, since the window procedure uses it to
    // choose between minimising and leaving the window alone.
    EXPECT_EQ(FullScreen, 0);
    ASSERT_EQ(VirtualMessageBoxes().size(), 1u);
    EXPECT_EQ(VirtualMessageBoxes()[0].title, "WARNING");
    EXPECT_EQ(VirtualMessageBoxes()[0].text, "SetVideoMode - ChangeDisplaySettings failed.\nSwitching to windowed mode.");
    const int fullScreenTried = Position("CreateWindow 1 0 0 640 480");
    const int restored = Position("RestoreDisplaySettings");
    const int windowed = Position("CreateWindow 2 190 133 644 502");
    // The chain starts from an entry proved present, then requires the desktop to be restored
    // before the second window is made and the warning to come last.
    EXPECT_GE(fullScreenTried, 0);
    EXPECT_GT(restored, fullScreenTried);
    EXPECT_GT(windowed, restored);
    EXPECT_LT(windowed, Position("MessageBox WARNING"));
    // The view is taken from the second window, not from the 640 x 480 of the failed attempt.
    EXPECT_EQ(ViewWidth, 644);
    EXPECT_EQ(ViewHeight, 502);
    EXPECT_NE(VirtualWindow(), nullptr);
    EXPECT_GE(Position("ShowWindow 1"), 0);
    EXPECT_GE(FsoundPosition("FSOUND_Init"), 0);
}

TEST_F(MainWindowTest, TheDestroyedWindowLeavesNoHandle) {
    Create(0);
    ASSERT_NE(MainWindow, nullptr);
    // The close is queued and handled by the pump, the same path it takes in the main loop.
    VirtualQueueMessage(WM_CLOSE, 0, 0);
    OsPumpMessages();
    EXPECT_EQ(VirtualWindow(), nullptr);
    EXPECT_EQ(MainWindow, nullptr);
}

struct AbsenceCase {
    const char* name;
    uint8_t appMode;
    int32_t playState;
    uint8_t pausedBefore;
    uint8_t pausedAfter;
};

// Losing the focus pauses a game that runs, in whichever state of the game, exactly as F10 does;
// the intro, the attract screen and a game already paused are left as they are.
TEST_F(MainWindowTest, SteppingAwayPausesARunningGameAsF10Does) {
    for (const AbsenceCase& c : {AbsenceCase{"running", MODE_GAME, PLAY_RUNNING, 0, 1},
                                 AbsenceCase{"get ready", MODE_GAME, PLAY_GET_READY, 0, 1},
                                 AbsenceCase{"game over", MODE_GAME, PLAY_GAME_OVER, 0, 1},
                                 AbsenceCase{"attract screen", MODE_GAME, PLAY_ATTRACT, 0, 0},
                                 AbsenceCase{"intro", MODE_INTRO, PLAY_ATTRACT, 0, 0},
                                 AbsenceCase{"already paused", MODE_GAME, PLAY_RUNNING, 1, 1}}) {
        for (int fullScreen : {0, 1}) {
            // Each combination needs a window and globals untouched by the one before, so the
            // fixture's set-up is repeated by hand.
            SetUp();
            Create(fullScreen);
            AppMode = c.appMode;
            PlayState = c.playState;
            Paused = c.pausedBefore;
            // Marker values unlike the cursor's 123 and the tick of 5000, so that it shows whether
            // a pause wrote them.
            PauseSavedX = 7.0f;
            PauseStamp = 1000;
            LastCursorX = 123;
            LastCursorY = 45;
            VirtualSetTick(5000);
            EXPECT_EQ(MainWindowProc(MainWindow, WM_ACTIVATE, 0, 0), 0);
            EXPECT_EQ(WindowActive, 0);
            EXPECT_EQ(Paused, c.pausedAfter) << c.name << (fullScreen ? " full screen" : " windowed");
            // True only when this message made the pause. In the case already paused, the saved
            // position and the stamp must stay at 7 and 1000, or the earlier pause would lose its
            // own.
            const bool paused = c.pausedAfter && !c.pausedBefore;
            EXPECT_FLOAT_EQ(PauseSavedX, paused ? 123.0f : 7.0f) << c.name;
            EXPECT_EQ(PauseStamp, paused ? 5000u : 1000u) << c.name;
            // Minimising depends on the window mode alone and happens whether or not the game was
            // paused.
            EXPECT_EQ(Position("ShowWindow 6") >= 0, fullScreen == 1) << "full screen still minimises";
            // Coming back leaves the game as it was.
            VirtualSetTick(9000);
            EXPECT_EQ(MainWindowProc(MainWindow, WM_ACTIVATE, 1, 0), 0);
            EXPECT_EQ(WindowActive, 1);
            EXPECT_EQ(Paused, c.pausedAfter) << c.name;
        }
    }
}

// A press of F10 after coming back resumes with the cursor restore of any pause.
TEST_F(MainWindowTest, AfterComingBackAPressResumes) {
    Create(0);
    AppMode = MODE_GAME;
    PlayState = PLAY_RUNNING;
    Paused = 0;
    PauseKeyHeld = 0;
    PauseStamp = 0;
    // The position the pause is to save when the focus goes, and the one expected back at the end.
    LastCursorX = 401;
    LastCursorY = 222;
    VirtualSetTick(1000);
    MainWindowProc(MainWindow, WM_ACTIVATE, 0, 0);
    MainWindowProc(MainWindow, WM_ACTIVATE, 1, 0);
    // Were the game not paused here, the key press below would start a pause instead of ending
    // one.
    ASSERT_EQ(Paused, 1);
    VirtualSetTick(1500);
    // Moves the cursor away, so that finding it at 401, 222 can only come from the restore.
    VirtualSetCursor(10, 10);
    VirtualSetKey(VK_F10, 1);
    PauseToggleStep();
    VirtualSetKey(VK_F10, 0);
    EXPECT_EQ(Paused, 0);
    int x = 0, y = 0;
    OsGetCursorPos(&x, &y);
    EXPECT_EQ(x, 401);
    EXPECT_EQ(y, 222);
}

struct ClipCase {
    const char* name;
    int fullScreen;
    int32_t playState;
    uint8_t paused;
    uint8_t active;
    bool kept;
};

// Windowed, the mouse stays in the window while a game runs unpaused with the focus, and only then.
TEST_F(MainWindowTest, TheMouseIsKeptInTheWindowOnlyWhileAGameRunsThere) {
    for (const ClipCase& c : {ClipCase{"running", 0, PLAY_RUNNING, 0, 1, true},
                              ClipCase{"get ready", 0, PLAY_GET_READY, 0, 1, true},
                              ClipCase{"game over", 0, PLAY_GAME_OVER, 0, 1, true},
                              ClipCase{"paused", 0, PLAY_RUNNING, 1, 1, false},
                              ClipCase{"attract screen", 0, PLAY_ATTRACT, 0, 1, false},
                              ClipCase{"focus elsewhere", 0, PLAY_RUNNING, 0, 0, false},
                              ClipCase{"full screen", 1, PLAY_RUNNING, 0, 1, false}}) {
        SetUp();
        Create(c.fullScreen);
        // Starting from a kept mouse makes the cases that expect null prove a release; with no
        // clip set they would pass even if the step did nothing.
        OsClipCursor(MainWindow);  // kept by an earlier step
        PlayState = c.playState;
        Paused = c.paused;
        // Set directly instead of through WM_ACTIVATE, because losing the focus by message would
        // also pause the game and blur which condition freed the mouse.
        WindowActive = c.active;
        ClipCursorStep();
        EXPECT_EQ(VirtualCursorClip(), c.kept ? MainWindow : nullptr) << c.name;
    }
}

// Closing in the order sound, OpenGL, Running, destroy, quit, whichever way the close comes.
void ExpectOrderlyClose() {
    // Without this, a close that never happened would be judged on a zeroed record.
    ASSERT_EQ(AtSoundClose.seen, 1);
    EXPECT_EQ(AtSoundClose.running, 1);
    EXPECT_TRUE(AtSoundClose.renderContext);
    EXPECT_TRUE(AtSoundClose.deviceContext);
    EXPECT_TRUE(AtSoundClose.window);
    // The sound call is not in the trace, so its place is known only by the trace's length at that
    // time. Searching from there shows that the whole teardown came after it.
    const size_t soundAt = AtSoundClose.traceLength;
    const int released = Position("MakeCurrent none", soundAt);
    const int deleted = Position("DeleteContext", soundAt);
    const int dcReleased = Position("ReleaseDC", soundAt);
    const int destroyed = Position("DestroyWindow", soundAt);
    // Once the release is known to be present, each comparison proves both the presence of the
    // next step and its order.
    EXPECT_GE(released, 0);
    EXPECT_GT(deleted, released);
    EXPECT_GT(dcReleased, deleted);
    EXPECT_GT(destroyed, dcReleased);
    ASSERT_EQ(AtQuit.seen, 1);
    EXPECT_EQ(AtQuit.running, 0);
    EXPECT_FALSE(AtQuit.renderContext);
    EXPECT_FALSE(AtQuit.deviceContext);
    // The length must exceed the index for the entry to have been there already: with
    // DestroyWindow at index 5, the trace holds at least 6 entries when the quit is posted.
    EXPECT_GT(static_cast<int>(AtQuit.traceLength), destroyed);
    EXPECT_EQ(OsQuitCode(), 0);
    EXPECT_EQ(VirtualWindow(), nullptr);
    EXPECT_EQ(Running, 0);
}

TEST_F(MainWindowTest, CloseCommandTearsDownInOrder) {
    Create(0);
    VirtualQueueMessage(WM_CLOSE, 0, 0);
    OsPumpMessages();
    ExpectOrderlyClose();
    EXPECT_EQ(Position("RestoreDisplaySettings"), -1);  // windowed: the desktop was never left
}

TEST_F(MainWindowTest, EscapeClosesExactlyAsTheCloseCommandDoes) {
    Create(1);
    VirtualQueueMessage(WM_CHAR, 27, 0);
    OsPumpMessages();
    ExpectOrderlyClose();
    // The desktop mode comes back only after OpenGL has let go of the window. ReleaseDC is already
    // known to be present from the check above.
    EXPECT_GT(Position("RestoreDisplaySettings"), Position("ReleaseDC"));
}

TEST_F(MainWindowTest, OtherCharactersChangeNothing) {
    Create(1);
    VirtualQueueMessage(WM_CHAR, 'q', 0);
    VirtualQueueMessage(WM_CHAR, 13, 0);
    OsPumpMessages();
    // The close begins with the sound library, so an untouched record means that it never started.
    EXPECT_EQ(AtSoundClose.seen, 0);
    EXPECT_EQ(Running, 1);
    EXPECT_NE(RenderContext, nullptr);
    EXPECT_NE(VirtualWindow(), nullptr);
}

TEST_F(MainWindowTest, SizeBeforeTheContextIsHarmless) {
    Create(0);
    OsRenderContext kept = RenderContext;
    // Only the handle is put aside, to imitate a size message that arrives during creation; it is
    // put back so the second message meets a live context.
    RenderContext = nullptr;
    // The low word carries the width and the high word the height, here 640 and 480.
    EXPECT_EQ(MainWindowProc(MainWindow, WM_SIZE, 0, (480 << 16) | 640), 0);
    RenderContext = kept;
    EXPECT_EQ(MainWindowProc(MainWindow, WM_SIZE, 0, (480 << 16) | 640), 0);
    EXPECT_TRUE(VirtualTrace().empty());  // no default processing either
}

struct ActivationCase {
    const char* name;
    int fullScreen;
    // The low word tells whether the window is being activated, 0 meaning that it loses the focus;
    // the high word is the minimised flag.
    uintptr_t wParam;
    // The other window involved in the change; a value equal to the handle of the window itself
    // would be unusual, and the cases here use just 0 and 1.
    intptr_t lParam;
    std::vector<std::string> trace;
};

class Activations : public MainWindowTest, public ::testing::WithParamInterface<ActivationCase> {};

TEST_P(Activations, RestoreOrMinimise) {
    const ActivationCase& c = GetParam();
    Create(c.fullScreen);
    EXPECT_EQ(MainWindowProc(MainWindow, WM_ACTIVATE, c.wParam, c.lParam), 0);
    // Creation cleared the trace, so this compares everything the message caused, and an extra
    // call fails as surely as a missing one.
    EXPECT_EQ(VirtualTrace(), c.trace);
}

// The order counts: the window is restored first and then raised. The numbers are the Windows show
// commands, 9 for restore and 6 for minimise.
const std::vector<std::string> RestoreAndRaise = {"ShowWindow 9", "SetForegroundWindow"};
const std::vector<std::string> Minimise = {"ShowWindow 6"};
const std::vector<std::string> Nothing = {};

// Restoring needs a low word other than 0 and an lParam of 0; everything else minimises a
// full-screen window and leaves a windowed one alone. So 2 | (1 << 16) = 65538 restores, its low
// word being 2, while 1 << 16 = 65536 has a low word of 0 and counts as losing the focus.
INSTANTIATE_TEST_SUITE_P(
    MainWindow, Activations,
    ::testing::Values(ActivationCase{"activated full screen", 1, 1, 0, RestoreAndRaise},
                      ActivationCase{"activated by click windowed", 0, 2 | (1u << 16), 0, RestoreAndRaise},
                      ActivationCase{"deactivated full screen", 1, 0, 0, Minimise},
                      ActivationCase{"deactivated windowed", 0, 0, 0, Nothing},
                      ActivationCase{"activated from own window full screen", 1, 1, 1, Minimise},
                      ActivationCase{"activated from own window windowed", 0, 1, 1, Nothing},
                      ActivationCase{"minimised flag only in high word", 1, 1u << 16, 0, Minimise}),
    [](const ::testing::TestParamInfo<ActivationCase>& info) { return std::to_string(info.index); });

}  // namespace
