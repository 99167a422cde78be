// The parts of the picture loaders that need no GL context: the whole-file reader, the TGA size rule
// and pixel reader, and a TGA file that may only be read.
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>

#include "fixture_files.h"
#include "platform/bitmap.h"
#include "platform/tga.h"

namespace {

TEST(ReadWholeFileTest, ReadsEveryByteIntoANewBuffer) {
    Bytes bytes(1000);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    const std::string path = WriteFixture("music.bin", bytes);
    char* buffer = nullptr;
    ASSERT_EQ(ReadWholeFile(path.c_str(), &buffer), 1000);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(Bytes(buffer, buffer + 1000), bytes);
    std::free(buffer);
}

TEST(ReadWholeFileTest, MissingFileLeavesTheOutParameter) {
    char marker = 0;
    char* buffer = &marker;
    EXPECT_EQ(ReadWholeFile((FixtureDir() + "/missing.bin").c_str(), &buffer), 0);
    EXPECT_EQ(buffer, &marker);
}

TEST(TgaSizeTest, PowersOfTwoFrom2To512) {
    for (int value = -2; value <= 1100; ++value) {
        const bool power = value == 2 || value == 4 || value == 8 || value == 16 || value == 32 ||
                           value == 64 || value == 128 || value == 256 || value == 512;
        EXPECT_EQ(IsPowerOfTwoSize(value), power ? 1 : 0) << value;
    }
}

struct PixelCase {
    int bits;
    Bytes file;
    Bytes pixels;
    unsigned format;
};

TEST(ReadTgaPixelsTest, SwapsRedAndBlueAndSetsTheFormat) {
    const PixelCase cases[] = {
        {32, {10, 20, 30, 40, 1, 2, 3, 4}, {30, 20, 10, 40, 3, 2, 1, 4}, GL_RGBA},
        {24, {10, 20, 30, 1, 2, 3}, {30, 20, 10, 3, 2, 1}, GL_RGB},
        {8, {10, 20}, {10, 20}, GL_ALPHA},
    };
    for (const PixelCase& c : cases) {
        SCOPED_TRACE(c.bits);
        const std::string path = WriteFixture("pixels.bin", c.file);
        std::FILE* file = std::fopen(path.c_str(), "rb");
        ASSERT_NE(file, nullptr);
        unsigned char* pixels = ReadTgaPixels(file, 2, c.bits);
        std::fclose(file);
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(Bytes(pixels, pixels + c.pixels.size()), c.pixels);
        EXPECT_EQ(TgaPixelFormat, c.format);
        std::free(pixels);
    }
}

TEST(ReadTgaPixelsTest, ShortBlockGivesNullAndKeepsTheFormat) {
    const std::string path = WriteFixture("short.bin", Bytes(7, 1));
    TgaPixelFormat = GL_RGB;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(ReadTgaPixels(file, 2, 32), nullptr);
    std::fclose(file);
    EXPECT_EQ(TgaPixelFormat, static_cast<unsigned>(GL_RGB));
}

// The superuser's file-mode overrides, dropped by a child process so that the modes apply to it as
// they do to any owner.
static int DropFileModeOverrides() {
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, data) != 0) return 0;
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
        data[CAP_TO_INDEX(cap)].effective &= ~CAP_TO_MASK(cap);
        data[CAP_TO_INDEX(cap)].permitted &= ~CAP_TO_MASK(cap);
        data[CAP_TO_INDEX(cap)].inheritable &= ~CAP_TO_MASK(cap);
    }
    return syscall(SYS_capset, &header, data) == 0;
}

// The loader only reads: a font file nobody may write loads. Run in a child process in which the
// file's mode really applies to its owner: the superuser first gives up the capabilities that override
// file modes. (It no longer becomes another user instead: that user may be unable to reach a file
// that the superuser's folders hold, as on a system whose root folder is closed to others.) No GL
// context exists here, so the GL calls of the upload do nothing; the result tells whether the file
// was opened and read.
TEST(TgaReadOnlyTest, FileThatCannotBeOpenedForWritingLoads) {
    const std::string path = WriteFixture("readonly.tga", TgaFile(0, 3, 2, 2, 8, {1, 2, 3, 4}));
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && !DropFileModeOverrides()) _exit(100);
        if (std::fopen(path.c_str(), "r+b") != nullptr) _exit(101);  // the mode must really apply
        _exit(LoadTgaTexture(path.c_str(), 1) == 1 ? 0 : 102);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 100) << "the superuser could not give up its file-mode overrides";
    EXPECT_NE(WEXITSTATUS(status), 101) << "the read-only file could still be opened for writing";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
