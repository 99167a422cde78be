// The display-mode list of the real layer: the classic sizes that fit the desktop and the desktop's
// own size, each once, by width and then height, every size at 16, 24 and 32 bits per pixel. Run on
// SDL's offscreen driver (a desktop of a classic size) and under an X server whose screen is of none.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "base/os.h"

namespace {

struct ModeListCase {
    int desktopWidth, desktopHeight;
    std::vector<std::pair<int, int>> sizes;
};

const ModeListCase ModeLists[] = {
    {1024, 768, {{640, 480}, {800, 600}, {1024, 768}}},              // the desktop's size is classic
    {1366, 768, {{640, 480}, {800, 600}, {1024, 768}, {1366, 768}}},  // it is not: it comes last
};

TEST(DisplayModeList, ListsEveryFittingSizeOnceAtEachDepth) {
    int width = 0, height = 0, bpp = 0;
    OsGetDesktopMetrics(&width, &height, &bpp);
    const ModeListCase* c = nullptr;
    for (const ModeListCase& list : ModeLists) {
        if (list.desktopWidth == width && list.desktopHeight == height) c = &list;
    }
    ASSERT_NE(c, nullptr) << "no list is expected for a desktop of " << width << " x " << height;
    std::vector<OsDisplayMode> listed;
    OsDisplayMode mode = {};
    while (listed.size() < 100 && OsEnumDisplaySettings(static_cast<int>(listed.size()), &mode)) listed.push_back(mode);
    ASSERT_EQ(listed.size(), c->sizes.size() * 3);
    const int depths[] = {16, 24, 32};
    for (size_t i = 0; i < listed.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(listed[i].width, c->sizes[i / 3].first);
        EXPECT_EQ(listed[i].height, c->sizes[i / 3].second);
        EXPECT_EQ(listed[i].bitsPerPixel, depths[i % 3]);
    }
    EXPECT_EQ(OsEnumDisplaySettings(-1, &mode), 0);
}

}  // namespace
