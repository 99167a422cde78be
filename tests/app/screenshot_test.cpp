// Screenshots on the virtual layer: the numbered files while F11 is held, and the BMP written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/input.h"
#include "base/os.h"
#include "base/view.h"
#include "platform/os_virtual.h"
#include "platform/screenshot.h"

namespace {

std::vector<unsigned char> ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

uint32_t Field(const std::vector<unsigned char>& bytes, size_t at, int size) {
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; i--) value = value << 8 | bytes[at + static_cast<size_t>(i)];
    return value;
}

// Each test runs in a fresh folder of its own, with an empty screenshots/ unless it removes it.
class Screenshots : public ::testing::Test {
protected:
    void SetUp() override {
        VirtualReset();
        ScreenshotCounter = 0;
        ViewWidth = 640;
        ViewHeight = 480;
        char pattern[] = "/tmp/quorvane-shots-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        ASSERT_EQ(chdir(folder.c_str()), 0);
        ASSERT_EQ(mkdir("screenshots", 0755), 0);
        // The frame: every pixel tells its place, so the file shows which rows and columns it holds.
        VirtualSetFramePixels([](int x, int y, int channel) {
            return static_cast<unsigned char>(channel == 0 ? x : channel == 1 ? y : (x >> 8) * 16 + (y >> 8));
        });
    }
    void TearDown() override {
        ASSERT_EQ(chdir("/"), 0);
        std::filesystem::remove_all(folder);
    }
    static void Touch(const std::string& path) { std::ofstream(path) << "taken"; }
    // Passes of the game step with F11 held.
    static void HoldF11(int passes) {
        VirtualSetKey(VK_F11, 1);
        for (int i = 0; i < passes; i++) ScreenshotStep();
        VirtualSetKey(VK_F11, 0);
    }
    std::string folder;
};

TEST_F(Screenshots, HoldingF11WritesEverySecondPass) {
    ScreenshotStep();  // F11 up: nothing
    EXPECT_FALSE(Exists("screenshots/shot0.bmp"));
    HoldF11(1);
    EXPECT_TRUE(Exists("screenshots/shot0.bmp"));
    EXPECT_EQ(ScreenshotCounter, 0);
    HoldF11(4);
    EXPECT_TRUE(Exists("screenshots/shot1.bmp"));
    EXPECT_TRUE(Exists("screenshots/shot2.bmp"));
    EXPECT_FALSE(Exists("screenshots/shot3.bmp"));
    EXPECT_EQ(ScreenshotCounter, 2);
}

TEST_F(Screenshots, EarlierFilesAreSteppedOverOnePerPassAndAGapIsFilled) {
    for (const char* name : {"screenshots/shot0.bmp", "screenshots/shot2.bmp"}) Touch(name);
    HoldF11(2);
    EXPECT_EQ(ScreenshotCounter, 1);
    EXPECT_EQ(ReadFile("screenshots/shot1.bmp").size(), 921654u);
    EXPECT_EQ(ReadFile("screenshots/shot0.bmp").size(), 5u);  // never overwritten
    HoldF11(3);
    EXPECT_EQ(ScreenshotCounter, 3);
    EXPECT_EQ(ReadFile("screenshots/shot2.bmp").size(), 5u);
    EXPECT_TRUE(Exists("screenshots/shot3.bmp"));
}

TEST_F(Screenshots, NumbersPast999HaveNoPadding) {
    ScreenshotCounter = 999;
    Touch("screenshots/shot999.bmp");
    HoldF11(2);
    EXPECT_TRUE(Exists("screenshots/shot1000.bmp"));
    EXPECT_EQ(ScreenshotCounter, 1000);
}

TEST_F(Screenshots, WithoutTheFolderNothingIsWrittenAndTheCounterStays) {
    std::filesystem::remove("screenshots");
    HoldF11(5);
    EXPECT_EQ(ScreenshotCounter, 0);
    EXPECT_FALSE(Exists("screenshots"));
}

TEST_F(Screenshots, FileHoldsTheExactHeaderAndTheLowerLeft640x480) {
    HoldF11(1);
    const std::vector<unsigned char> bytes = ReadFile("screenshots/shot0.bmp");
    ASSERT_EQ(bytes.size(), 921654u);
    const std::vector<unsigned char> header(bytes.begin(), bytes.begin() + 54);
    const std::vector<unsigned char> expected = {
        'B', 'M', 0x36, 0x10, 0x0E, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file size 921654, offset 54
        40, 0, 0, 0, 0x80, 2, 0, 0, 0xE0, 1, 0, 0,               // info size 40, 640 x 480
        1, 0, 24, 0, 0, 0, 0, 0, 0, 0x10, 0x0E, 0,               // planes 1, 24 bits, no compression, 921600
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};          // resolutions and colour counts
    EXPECT_EQ(header, expected);
    EXPECT_EQ(Field(bytes, 2, 4), 921654u);
    EXPECT_EQ(Field(bytes, 34, 4), 921600u);
    // Pixel (x, y) from the lower left sits at 54 + (y * 640 + x) * 3 as blue, green, red.
    for (int y : {0, 1, 255, 256, 479}) {
        for (int x : {0, 1, 255, 256, 639}) {
            const size_t at = 54 + (static_cast<size_t>(y) * 640 + x) * 3;
            EXPECT_EQ(bytes[at], static_cast<unsigned char>(x));
            EXPECT_EQ(bytes[at + 1], static_cast<unsigned char>(y));
            EXPECT_EQ(bytes[at + 2], (x >> 8) * 16 + (y >> 8));
        }
    }
}

// At another size the file holds the whole picture, its header's sizes following.
TEST_F(Screenshots, AtOtherSizesTheFileHoldsTheWholePicture) {
    struct Case {
        int width, height;
    };
    for (const Case& c : {Case{800, 600}, Case{1024, 768}}) {
        std::filesystem::remove("screenshots/shot0.bmp");
        ViewWidth = c.width;
        ViewHeight = c.height;
        HoldF11(1);
        const std::vector<unsigned char> bytes = ReadFile("screenshots/shot0.bmp");
        const uint32_t imageSize = static_cast<uint32_t>(c.width * c.height * 3);
        ASSERT_EQ(bytes.size(), 54u + imageSize) << c.width << " x " << c.height;
        EXPECT_EQ(Field(bytes, 2, 4), 54u + imageSize);
        EXPECT_EQ(Field(bytes, 18, 4), static_cast<uint32_t>(c.width));
        EXPECT_EQ(Field(bytes, 22, 4), static_cast<uint32_t>(c.height));
        EXPECT_EQ(Field(bytes, 34, 4), imageSize);
        for (int y : {0, 479, c.height - 1}) {
            for (int x : {0, 639, c.width - 1}) {
                const size_t at = 54 + (static_cast<size_t>(y) * static_cast<size_t>(c.width) + static_cast<size_t>(x)) * 3;
                EXPECT_EQ(bytes[at], static_cast<unsigned char>(x)) << x << ", " << y;
                EXPECT_EQ(bytes[at + 1], static_cast<unsigned char>(y)) << x << ", " << y;
                EXPECT_EQ(bytes[at + 2], (x >> 8) * 16 + (y >> 8)) << x << ", " << y;
            }
        }
    }
}

// A row of the file, like a row of the read-back, is padded with zeros to a multiple of 4 bytes: at
// widths that are not a multiple of 4 the file holds every pixel where a reader of the format looks.
TEST_F(Screenshots, RowsOfAnyWidthArePaddedToFourBytes) {
    for (int width : {1, 2, 3, 5, 7, 641}) {
        SCOPED_TRACE(width);
        const int height = 3;
        const size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
        ASSERT_EQ(CaptureScreenshot(2, 1, width, height, "screenshots/odd.bmp"), 0);
        const std::vector<unsigned char> bytes = ReadFile("screenshots/odd.bmp");
        ASSERT_EQ(bytes.size(), 54 + stride * height);
        EXPECT_EQ(Field(bytes, 2, 4), bytes.size());
        EXPECT_EQ(Field(bytes, 18, 4), static_cast<uint32_t>(width));
        EXPECT_EQ(Field(bytes, 22, 4), static_cast<uint32_t>(height));
        EXPECT_EQ(Field(bytes, 34, 4), stride * height);
        for (int y = 0; y < height; y++) {
            const size_t row = 54 + static_cast<size_t>(y) * stride;
            for (int x = 0; x < width; x++) {
                ASSERT_EQ(bytes[row + static_cast<size_t>(x) * 3], static_cast<unsigned char>(2 + x)) << x << ", " << y;
                ASSERT_EQ(bytes[row + static_cast<size_t>(x) * 3 + 1], 1 + y) << x << ", " << y;
            }
            for (size_t pad = static_cast<size_t>(width) * 3; pad < stride; pad++) EXPECT_EQ(bytes[row + pad], 0);
        }
    }
}

TEST_F(Screenshots, WriterAndCaptureReportFailures) {
    const unsigned char pixels[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    EXPECT_EQ(WriteBitmapFile("no-such-folder/x.bmp", pixels, 4, 1), -1);
    EXPECT_EQ(CaptureScreenshot(0, 0, 640, 480, "no-such-folder/x.bmp"), -1);
    EXPECT_EQ(CaptureScreenshot(0, 0, 0, 480, "screenshots/empty.bmp"), -1);
    EXPECT_FALSE(Exists("screenshots/empty.bmp"));
    ASSERT_EQ(WriteBitmapFile("screenshots/small.bmp", pixels, 4, 1), 0);
    const std::vector<unsigned char> bytes = ReadFile("screenshots/small.bmp");
    ASSERT_EQ(bytes.size(), 66u);
    EXPECT_EQ(Field(bytes, 18, 4), 4u);
    EXPECT_EQ(Field(bytes, 22, 4), 1u);
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 54, bytes.end()), std::vector<unsigned char>(pixels, pixels + 12));
}

TEST_F(Screenshots, AFileThatCannotBeWrittenWholeIsRemoved) {
    if (!Exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    // A name leading to /dev/full opens and then refuses every write, as a full disk does; only the
    // link in the test's own folder is removed.
    std::filesystem::create_symlink("/dev/full", "screenshots/full.bmp");
    const unsigned char pixels[12] = {};
    EXPECT_EQ(WriteBitmapFile("screenshots/full.bmp", pixels, 4, 1), -1);
    EXPECT_FALSE(std::filesystem::is_symlink("screenshots/full.bmp"));
    EXPECT_TRUE(Exists("/dev/full"));
}

}  // namespace
