// The OpenGL context on the virtual layer: each failure of InitOpenGL with its message and what it
// releases, and each refusal during ShutdownOpenGL.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/mainwindow.h"
#include "app/opengl.h"
#include "base/os.h"
#include "base/settings.h"
#include "platform/glcontext.h"
#include "platform/os_virtual.h"
#include "platform/window.h"

namespace {

// Drives InitOpenGL and ShutdownOpenGL against the virtual layer, which records the calls made and
// can be told to refuse one of them. Each test starts from a fresh full-screen window and an empty
// trace, then reads the outcome from three places: the trace, through Count and Position, the
// message boxes shown, and the two global handles. One table lists start-up refusals, the other
// shutdown refusals. A shutdown test must bring the context up first and clear the trace again, so
// that only the teardown is counted.
int Count(const std::string& entry) {
    const std::vector<std::string>& trace = VirtualTrace();
    return static_cast<int>(std::count(trace.begin(), trace.end(), entry));
}

// Gives the index of the first match, or -1 when the entry is absent. An absent entry therefore
// counts as earlier than any present one, which matters in the order checks.
int Position(const std::string& entry) {
    const std::vector<std::string>& trace = VirtualTrace();
    auto it = std::find(trace.begin(), trace.end(), entry);
    return it == trace.end() ? -1 : static_cast<int>(it - trace.begin());
}

class OpenGLTest : public ::testing::Test {
protected:
    void SetUp() override {
        VirtualReset();
        // With full screen set, a failing InitOpenGL has a desktop to restore.
        FullScreen = 1;
        RenderContext = nullptr;
        DeviceContext = nullptr;
        ASSERT_EQ(OsRegisterClass("Quorvane", MainWindowProc), 1);
        MainWindow = OsCreateWindow("Quorvane", "Quorvane....", OS_STYLE_FULLSCREEN, 0, 0, 640, 480);
        ASSERT_NE(MainWindow, nullptr);
        // Drops what registering the class and creating the window left in the trace.
        VirtualClearTrace();
    }
};

struct InitFailure {
    const char* operation;
    const char* text;
    // Expected counts of the DeleteContext and ReleaseDC entries in the trace.
    int releasesContext, releasesDevice;  // deletions and releases made on the way out
};

const InitFailure InitFailures[] = {
    {"GetDC", "GetDC on main window failed", 0, 0},
    {"ChoosePixelFormat", "ChoosePixelFormat failed\n", 0, 0},
    {"SetPixelFormat", "SetPixelFormat failed\n", 0, 0},
    {"CreateContext", "wglCreateContext failed\n", 0, 1},
    {"MakeCurrent", "wglMakeCurrent failed\n", 1, 1},
};

// The trailing underscore keeps the fixture's name apart from the table's.
class InitFailures_ : public OpenGLTest, public ::testing::WithParamInterface<InitFailure> {};

TEST_P(InitFailures_, RestoreTheDesktopShowTheirMessageAndReleaseWhatWasMade) {
    const InitFailure& f = GetParam();
    VirtualFail(f.operation);
    EXPECT_EQ(InitOpenGL(), 0);
    ASSERT_EQ(VirtualMessageBoxes().size(), 1u);
    EXPECT_EQ(VirtualMessageBoxes()[0].title, "FATAL ERROR");
    EXPECT_EQ(VirtualMessageBoxes()[0].text, f.text);
    // Needed before the order check below, which an absent restore at -1 would pass.
    EXPECT_GE(Position("RestoreDisplaySettings"), 0);
    // The desktop has to be back before the box opens.
    EXPECT_LT(Position("RestoreDisplaySettings"), Position("MessageBox FATAL ERROR"));
    EXPECT_EQ(Count("DeleteContext"), f.releasesContext);
    EXPECT_EQ(Count("ReleaseDC"), f.releasesDevice);
    EXPECT_EQ(RenderContext, nullptr);
    if (f.releasesDevice) {
        EXPECT_EQ(DeviceContext, nullptr);
    }
}

// The operation becomes the test's name, so each row's must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(OpenGL, InitFailures_, ::testing::ValuesIn(InitFailures),
                         [](const ::testing::TestParamInfo<InitFailure>& info) { return std::string(info.param.operation); });

TEST_F(OpenGLTest, ReadyContextIsCurrentWithoutAnyMessage) {
    EXPECT_EQ(InitOpenGL(), 1);
    EXPECT_NE(DeviceContext, nullptr);
    EXPECT_NE(RenderContext, nullptr);
    EXPECT_TRUE(VirtualMessageBoxes().empty());
    EXPECT_EQ(Position("RestoreDisplaySettings"), -1);
    EXPECT_GT(Position("MakeCurrent"), Position("CreateContext"));
}

struct ShutdownCase {
    const char* name;
    const char* failing;
    int fullScreen;
    const char* text;  // the ERROR box, or null for none
};

// A refused release of the current context shows a box only when windowed; a refused delete shows
// one in both modes.
const ShutdownCase ShutdownCases[] = {
    {"all well windowed", "", 0, nullptr},
    {"all well full screen", "", 1, nullptr},
    {"release refused windowed", "MakeCurrentNone", 0, "ShutdownOpenGL - wglMakeCurrent failed\n"},
    {"release refused full screen is silent", "MakeCurrentNone", 1, nullptr},
    {"delete refused windowed", "DeleteContext", 0, "ShutdownOpenGL - wglDeleteContext failed\n"},
    {"delete refused full screen", "DeleteContext", 1, "ShutdownOpenGL - wglDeleteContext failed\n"},
    {"device release refused", "ReleaseDC", 0, "ShutdownOpenGL - ReleaseDC failed\n"},
};

class ShutdownCases_ : public OpenGLTest, public ::testing::WithParamInterface<ShutdownCase> {};

TEST_P(ShutdownCases_, TearDownGoesOnAndRestoresTheDesktopWhenFullScreen) {
    const ShutdownCase& c = GetParam();
    FullScreen = c.fullScreen;
    ASSERT_EQ(InitOpenGL(), 1);
    // Start-up makes calls of its own, MakeCurrent among them, which must not mix with the
    // teardown's.
    VirtualClearTrace();
    // Armed only after start-up has succeeded, so the refusal meets ShutdownOpenGL.
    if (*c.failing) VirtualFail(c.failing);
    ShutdownOpenGL();
    if (c.text) {
        ASSERT_EQ(VirtualMessageBoxes().size(), 1u);
        EXPECT_EQ(VirtualMessageBoxes()[0].title, "ERROR");
        EXPECT_EQ(VirtualMessageBoxes()[0].text, c.text);
    } else {
        EXPECT_TRUE(VirtualMessageBoxes().empty());
    }
    // These counts hold in the refused rows too: one failing call must not stop the ones after it.
    EXPECT_EQ(Count("MakeCurrent none"), 1);
    EXPECT_EQ(Count("DeleteContext"), 1);
    EXPECT_EQ(Count("ReleaseDC"), 1);
    EXPECT_LT(Position("MakeCurrent none"), Position("DeleteContext"));
    EXPECT_LT(Position("DeleteContext"), Position("ReleaseDC"));
    // The flag doubles as the expected count: 1 restore in full screen, 0 in a window.
    EXPECT_EQ(Count("RestoreDisplaySettings"), c.fullScreen);
    if (c.fullScreen) {
        EXPECT_GT(Position("RestoreDisplaySettings"), Position("ReleaseDC"));
    }
    // Both handles end null even when their release was refused.
    EXPECT_EQ(RenderContext, nullptr);
    EXPECT_EQ(DeviceContext, nullptr);
}

// Named by index, since the rows' own names contain blanks.
INSTANTIATE_TEST_SUITE_P(OpenGL, ShutdownCases_, ::testing::ValuesIn(ShutdownCases),
                         [](const ::testing::TestParamInfo<ShutdownCase>& info) { return std::to_string(info.index); });

}  // namespace
