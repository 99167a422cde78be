// The BMP and TGA loaders on a real GL context: the texels, sizes, formats and texture settings they
// leave, read back from the GL, for fixture files written here.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <climits>
#include <string>

#include "gl_context.h"
#include "platform/bitmap.h"
#include "platform/tga.h"

namespace {

// Writes small BMP and TGA files, loads each one into a newly made texture and reads the result
// back from the GL. The read helpers look at whatever texture is bound to GL_TEXTURE_2D, so a test
// makes and binds a texture, loads, then reads, in that order. The new texture starts with
// clamping and nearest filters, which lets the tests tell the loader's settings from the ones
// before it. The failure tables check the result, that level 0 has no image, and that the number
// of open files is unchanged.
class PictureLoaderTest : public ::testing::Test {
protected:
    void SetUp() override { OpenTextContext(); }
    // Runs even when an ASSERT ended the test early, so the last texture is still released.
    void TearDown() override { glDeleteTextures(1, &name); }
    // A fresh texture name, bound, with settings the loaders must replace.
    void FreshTexture() {
        // Loops call this once per case, so the texture of the previous case goes first. On the
        // first call name is 0, which glDeleteTextures ignores.
        glDeleteTextures(1, &name);
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        // Repeating wrap and linear magnification are the GL's own defaults for a new texture.
        // Without these four calls a loader that set nothing would pass those checks.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    }
    // A level without an image reports width 0. The tests use that both to see that nothing was
    // uploaded and to follow the mipmap levels down.
    int LevelWidth(int level) {
        GLint width = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
        return width;
    }
    int InternalFormat() {
        GLint format = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        return format;
    }
    void ExpectRepeatingWrap() {
        EXPECT_EQ(TextureParameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
        EXPECT_EQ(TextureParameter(GL_TEXTURE_WRAP_T), GL_REPEAT);
    }
    GLuint name = 0;
};

// The key is given as red, green, blue, while the fixture stores blue first. The texels are RGBA
// in the order of the pixels in the file.
struct KeyCase {
    int keyRed, keyGreen, keyBlue, alpha;
    Bytes texels;
};

TEST_F(PictureLoaderTest, BitmapKeyColourBecomesTransparentAndEveryOtherPixelGetsTheAlpha) {
    // Pixels two and four differ from black by 1 in a single channel, so a key match that is
    // loose, or that swaps red and blue, shows up. Four pixels make a 12-byte row, which needs no
    // padding.
    const Bytes triples = {0, 0, 0, 0, 0, 1, 255, 255, 255, 1, 0, 0};  // blue, green, red
    const std::string path = WriteFixture("key.bmp", BmpFile(4, 1, triples));
    // With key (1, 0, 0) and alpha 7, the second pixel, stored as 0 0 1, has red 1 and gets alpha
    // 0; the fourth, stored as 1 0 0, has blue 1 and keeps alpha 7. A keyed texel loses only its
    // alpha: the white one stays 255, 255, 255.
    const KeyCase cases[] = {
        {0, 0, 0, 255, {0, 0, 0, 0, 1, 0, 0, 255, 255, 255, 255, 255, 0, 0, 1, 255}},
        {255, 255, 255, 128, {0, 0, 0, 128, 1, 0, 0, 128, 255, 255, 255, 0, 0, 0, 1, 128}},
        {1, 0, 0, 7, {0, 0, 0, 7, 1, 0, 0, 0, 255, 255, 255, 7, 0, 0, 1, 7}},
    };
    for (const KeyCase& c : cases) {
        FreshTexture();
        ASSERT_EQ(LoadBitmapTexture(path.c_str(), c.keyRed, c.keyGreen, c.keyBlue, c.alpha, FILTER_LINEAR), 1);
        int width = 0, height = 0;
        EXPECT_EQ(ReadTexture(GL_RGBA, &width, &height), c.texels);
        EXPECT_EQ(width, 4);
        EXPECT_EQ(height, 1);
        EXPECT_EQ(InternalFormat(), GL_RGBA8);
        ExpectRepeatingWrap();
        EXPECT_EQ(TextureParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
        EXPECT_EQ(TextureParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    }
}

TEST_F(PictureLoaderTest, BitmapPixelsAreOneRunFromByte54WhateverTheHeaderSays) {
    Bytes triples(64 * 64 * 3);
    // i * 13 alone would repeat every 256 bytes. The slow i / 191 term shifts the pattern, so
    // pixels taken from a wrong place in the file do not match by accident.
    for (size_t i = 0; i < triples.size(); ++i) triples[i] = static_cast<uint8_t>(i * 13 + i / 191);
    const std::string path = WriteFixture("offset.bmp", BmpFile(64, 64, triples, 1078));
    FreshTexture();
    ASSERT_EQ(LoadBitmapTexture(path.c_str(), 0, 0, 0, 255, FILTER_LINEAR), 1);
    int width = 0, height = 0;
    const Bytes texels = ReadTexture(GL_RGBA, &width, &height);
    ASSERT_EQ(width, 64);
    ASSERT_EQ(height, 64);
    // One running index covers all rows, so this also proves that the rows are not flipped. The
    // first triple is 0, 13, 26 and must come back as red 26, green 13, blue 0.
    for (size_t i = 0; i < 64 * 64; ++i) {
        ASSERT_EQ(texels[4 * i], triples[3 * i + 2]) << i;
        ASSERT_EQ(texels[4 * i + 1], triples[3 * i + 1]) << i;
        ASSERT_EQ(texels[4 * i + 2], triples[3 * i]) << i;
    }
}

TEST_F(PictureLoaderTest, BitmapMipmapBuildsTheWholeChain) {
    Bytes triples(4 * 4 * 3, 200);
    const std::string path = WriteFixture("mip.bmp", BmpFile(4, 4, triples));
    FreshTexture();
    ASSERT_EQ(LoadBitmapTexture(path.c_str(), 0, 0, 0, 90, FILTER_MIPMAP), 1);
    // The chain for 4 x 4 is 4, 2, 1, so level 2 is the last one.
    EXPECT_EQ(LevelWidth(0), 4);
    EXPECT_EQ(LevelWidth(1), 2);
    EXPECT_EQ(LevelWidth(2), 1);
    int width = 0, height = 0;
    EXPECT_EQ(ReadTexture(GL_RGBA, &width, &height), (Bytes{200, 200, 200, 90, 200, 200, 200, 90, 200, 200, 200, 90,
                                                            200, 200, 200, 90, 200, 200, 200, 90, 200, 200, 200, 90,
                                                            200, 200, 200, 90, 200, 200, 200, 90, 200, 200, 200, 90,
                                                            200, 200, 200, 90, 200, 200, 200, 90, 200, 200, 200, 90,
                                                            200, 200, 200, 90, 200, 200, 200, 90, 200, 200, 200, 90,
                                                            200, 200, 200, 90}));
    EXPECT_EQ(TextureParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    // Magnification has no mipmap modes in the GL, so this filter is the plain linear one.
    EXPECT_EQ(TextureParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
}

TEST_F(PictureLoaderTest, BitmapMissingFileStillSetsWrapAndFilters) {
    const std::string path = FixtureDir() + "/missing.bmp";
    FreshTexture();
    EXPECT_EQ(LoadBitmapTexture(path.c_str(), 0, 0, 0, 255, FILTER_LINEAR), 0);
    ExpectRepeatingWrap();
    EXPECT_EQ(TextureParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(TextureParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(LevelWidth(0), 0) << "no image";
    // A second new texture is needed, because the first call already left repeating wrap on the
    // old one and would hide a mipmap path that sets nothing.
    FreshTexture();
    EXPECT_EQ(LoadBitmapTexture(path.c_str(), 0, 0, 0, 255, FILTER_MIPMAP), 0);
    ExpectRepeatingWrap();
    EXPECT_EQ(TextureParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
}

// The width and height go into the header and pixelBytes says how much data really follows, so the
// two can disagree.
struct UnsafeBitmap {
    const char* name;
    int width, height;
    size_t pixelBytes;
};

// Headers that promise no picture, or more than the file holds, or more than memory can: no image,
// result 0, nothing read or written outside the buffer or the file, the file closed.
TEST_F(PictureLoaderTest, BitmapHeadersWithoutAPictureTheFileHoldsGiveNoImage) {
    // 65536 x 65536 is 2^32, which wraps to 0 in 32 bits. 46341 squared is 2147488281, just above
    // INT_MAX. A 4 x 4 picture needs 48 bytes, so 47 is one short, and 64 x 64 needs 12288, of
    // which the last case has 6144.
    const UnsafeBitmap cases[] = {
        {"width 0", 0, 4, 48},
        {"height 0", 4, 0, 48},
        {"negative width", -4, 4, 48},
        {"top-down rows (negative height)", 4, -4, 48},
        {"width x height x 4 past 32 bits", 65536, 65536, 48},
        {"width x height past 32 bits", 46341, 46341, 48},
        {"largest width", INT_MAX, 2, 48},
        {"file shorter than its rows", 4, 4, 47},
        {"half the rows", 64, 64, 64 * 32 * 3},
    };
    for (const UnsafeBitmap& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = WriteFixture("unsafe.bmp", BmpFile(c.width, c.height, Bytes(c.pixelBytes, 77)));
        FreshTexture();
        // Counted after the fixture is written and just before the load, so a difference can only
        // come from the loader.
        const int files = OpenFileCount();
        EXPECT_EQ(LoadBitmapTexture(path.c_str(), 0, 0, 0, 255, FILTER_LINEAR), 0);
        EXPECT_EQ(OpenFileCount(), files);
        EXPECT_EQ(LevelWidth(0), 0);
        ExpectRepeatingWrap();
    }
    const Bytes whole = BmpFile(2, 2, Bytes(12, 1));
    // Thirty bytes end inside the 54-byte header but after the width and height fields, so a
    // readable size of 2 x 2 is not enough to get an image.
    const std::string shortHeader = WriteFixture("header.bmp", Bytes(whole.begin(), whole.begin() + 30));
    FreshTexture();
    EXPECT_EQ(LoadBitmapTexture(shortHeader.c_str(), 0, 0, 0, 255, FILTER_LINEAR), 0) << "header cut short";
    EXPECT_EQ(LevelWidth(0), 0);
}

// The format is expected in three places: as the internal format, in TgaPixelFormat and as the
// format the texels are read in.
struct TgaCase {
    const char* name;
    int imageType, bitsPerPixel;
    unsigned format;
    Bytes file, texels;
};

TEST_F(PictureLoaderTest, TgaTypeAndDepthChooseTheFormatIndependently) {
    const Bytes bgra = {10, 20, 30, 40, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13};
    const Bytes rgba = {30, 20, 10, 40, 3, 2, 1, 4, 7, 6, 5, 8, 12, 11, 9, 13};
    const Bytes bgr = {10, 20, 30, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const Bytes rgb = {30, 20, 10, 3, 2, 1, 6, 5, 4, 9, 8, 7};
    const Bytes grey = {0, 85, 170, 255};
    // Types 2 and 3 both appear with 24 and 8 bits and give the same format at the same depth, so
    // the depth alone decides it.
    const TgaCase cases[] = {
        {"true colour, 32 bits", 2, 32, GL_RGBA, bgra, rgba},
        {"true colour, 24 bits", 2, 24, GL_RGB, bgr, rgb},
        {"greyscale, 24 bits: colour", 3, 24, GL_RGB, bgr, rgb},
        {"true colour, 8 bits: alpha", 2, 8, GL_ALPHA, grey, grey},
        {"greyscale, 8 bits: alpha", 3, 8, GL_ALPHA, grey, grey},
    };
    for (const TgaCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = WriteFixture("picture.tga", TgaFile(0, c.imageType, 2, 2, c.bitsPerPixel, c.file));
        FreshTexture();
        const GLuint target = name;
        // Unbinding first proves that the TGA loader binds the name it is given. The BMP loader
        // takes no name and fills the texture already bound.
        glBindTexture(GL_TEXTURE_2D, 0);
        ASSERT_EQ(LoadTgaTexture(path.c_str(), target), 1);
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(static_cast<GLuint>(bound), target) << "the given name is bound";
        EXPECT_EQ(InternalFormat(), static_cast<int>(c.format));
        EXPECT_EQ(TgaPixelFormat, c.format);
        int width = 0, height = 0;
        EXPECT_EQ(ReadTexture(c.format, &width, &height), c.texels);
        EXPECT_EQ(width, 2);
        EXPECT_EQ(height, 2);
        ExpectRepeatingWrap();
        EXPECT_EQ(TextureParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
        EXPECT_EQ(TextureParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
        GLint alignment = 0;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        // A two-pixel RGB row is 6 bytes, and under the GL's default alignment of 4 it would be
        // read as 8. The setting is global and stays at 1 after the load.
        EXPECT_EQ(alignment, 1);
        GLfloat mode = 0;
        glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
        EXPECT_EQ(mode, static_cast<GLfloat>(GL_MODULATE));
    }
}

TEST_F(PictureLoaderTest, TgaLarge32BitPictureKeepsItsRowsInFileOrder) {
    Bytes pixels(128 * 64 * 4);
    // A row is 512 bytes and i * 5 repeats every 256, so without i / 512 all rows would be equal
    // and a vertical flip would go unseen.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 5 + i / 512);
    // Gives the first texel a known value that can be checked without the formula.
    pixels[0] = 10, pixels[1] = 20, pixels[2] = 30, pixels[3] = 40;
    const std::string path = WriteFixture("wide.tga", TgaFile(0, 2, 128, 64, 32, pixels));
    FreshTexture();
    ASSERT_EQ(LoadTgaTexture(path.c_str(), name), 1);
    int width = 0, height = 0;
    const Bytes texels = ReadTexture(GL_RGBA, &width, &height);
    ASSERT_EQ(width, 128);
    ASSERT_EQ(height, 64);
    EXPECT_EQ(Bytes(texels.begin(), texels.begin() + 4), (Bytes{30, 20, 10, 40}));
    for (size_t i = 0; i < pixels.size(); i += 4) {
        ASSERT_EQ(texels[i], pixels[i + 2]) << i;
        ASSERT_EQ(texels[i + 1], pixels[i + 1]) << i;
        ASSERT_EQ(texels[i + 2], pixels[i]) << i;
        ASSERT_EQ(texels[i + 3], pixels[i + 3]) << i;
    }
}

TEST_F(PictureLoaderTest, TgaImageIdIsTakenAsTheFirstPixelBytes) {
    const Bytes bgr = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // The three id bytes fill one whole pixel, so each pixel moves on by one place and the last,
    // 10 11 12, is never read.
    const std::string path = WriteFixture("id.tga", TgaFile(0, 2, 2, 2, 24, bgr, Bytes{70, 80, 90}));
    FreshTexture();
    ASSERT_EQ(LoadTgaTexture(path.c_str(), name), 1);
    int width = 0, height = 0;
    // Read from byte 18: 70 80 90 1 2 3 4 5 6 7 8 9, red and blue swapped per pixel.
    EXPECT_EQ(ReadTexture(GL_RGB, &width, &height), (Bytes{90, 80, 70, 3, 2, 1, 6, 5, 4, 9, 8, 7}));
}

struct TgaFailure {
    const char* name;
    Bytes file;
    int code;
};

TEST_F(PictureLoaderTest, TgaEveryProblemHasItsCodeAndLeavesNoImageAndNoOpenFile) {
    // Sixteen bytes are exactly a 2 x 2 picture of 32 bits, so the type and depth cases do not
    // fail for want of data.
    const Bytes four(16, 9);
    // The checks run in the order type, size, depth, read, and the first problem gives the code:
    // type 10 with width 300 and 16 bits reports the type. The header cut to 10 bytes lacks the
    // size fields at bytes 12 to 15. A 512 x 512 size is accepted, so that case gets as far as
    // reading its 262144 missing bytes.
    const TgaFailure cases[] = {
        {"colour map present", TgaFile(1, 2, 2, 2, 32, four), TGA_ERR_TYPE},
        {"colour-mapped image", TgaFile(0, 1, 2, 2, 8, four), TGA_ERR_TYPE},
        {"run-length colour-mapped", TgaFile(0, 9, 2, 2, 8, four), TGA_ERR_TYPE},
        {"run-length true colour", TgaFile(0, 10, 2, 2, 32, four), TGA_ERR_TYPE},
        {"run-length greyscale", TgaFile(0, 11, 2, 2, 8, four), TGA_ERR_TYPE},
        {"no image data", TgaFile(0, 0, 2, 2, 8, four), TGA_ERR_TYPE},
        {"type before size", TgaFile(0, 10, 300, 2, 16, four), TGA_ERR_TYPE},
        {"width 1024", TgaFile(0, 2, 1024, 2, 32, four), TGA_ERR_SIZE},
        {"width 1", TgaFile(0, 2, 1, 2, 32, four), TGA_ERR_SIZE},
        {"width 0", TgaFile(0, 2, 0, 2, 32, four), TGA_ERR_SIZE},
        {"width 300", TgaFile(0, 2, 300, 2, 32, four), TGA_ERR_SIZE},
        {"height 300", TgaFile(0, 2, 2, 300, 32, four), TGA_ERR_SIZE},
        {"a bad width before a bad depth", TgaFile(0, 2, 300, 2, 16, four), TGA_ERR_SIZE},
        {"header cut short: size reads as 0", Bytes{0, 0, 2, 0, 0, 0, 0, 0, 0, 0}, TGA_ERR_SIZE},
        {"16 bits", TgaFile(0, 2, 2, 2, 16, four), TGA_ERR_DEPTH},
        {"15 bits", TgaFile(0, 2, 2, 2, 15, four), TGA_ERR_DEPTH},
        {"0 bits", TgaFile(0, 3, 2, 2, 0, four), TGA_ERR_DEPTH},
        {"pixel block cut short", TgaFile(0, 2, 2, 2, 32, Bytes(15, 9)), TGA_ERR_READ},
        {"no pixel block", TgaFile(0, 3, 512, 512, 8, Bytes()), TGA_ERR_READ},
    };
    for (const TgaFailure& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = WriteFixture("bad.tga", c.file);
        FreshTexture();
        const int files = OpenFileCount();
        EXPECT_EQ(LoadTgaTexture(path.c_str(), name), c.code);
        EXPECT_EQ(OpenFileCount(), files) << "the file is closed";
        // Bound again because LevelWidth reads the bound texture, whatever a failed load left
        // there.
        glBindTexture(GL_TEXTURE_2D, name);
        EXPECT_EQ(LevelWidth(0), 0) << "nothing uploaded";
    }
    FreshTexture();
    EXPECT_EQ(LoadTgaTexture((FixtureDir() + "/missing.tga").c_str(), name), TGA_ERR_OPEN);
    EXPECT_EQ(LevelWidth(0), 0);
}

}  // namespace
