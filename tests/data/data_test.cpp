// The generated data folder, read the way the game's loaders read it.
#include <gtest/gtest.h>
#include <mpg123.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "game/hiscores.h"

namespace {

const std::string DataDir = std::string(QUORVANE_BUILD_DIR) + "/data/";
const std::string DataReadme = std::string(QUORVANE_SOURCE_DIR) + "/tools/README.md";

std::vector<uint8_t> ReadFile(const std::string& name)
{
    std::vector<uint8_t> bytes;
    FILE* file = std::fopen((DataDir + name).c_str(), "rb");
    if (!file) return bytes;
    uint8_t buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.insert(bytes.end(), buffer, buffer + got);
    std::fclose(file);
    return bytes;
}

uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; i--) v = v << 8 | b[at + i];
    return v;
}

bool PowerOfTwo(uint32_t v)
{
    return v >= 2 && v <= 1024 && (v & (v - 1)) == 0;
}

// --- Pictures --------------------------------------------------------------------------------------

struct Picture {
    const char* name;
    bool fullyOpaque;  // shown with blending off or over the whole view: no transparent key needed
};

const Picture Pictures[] = {
    {"qt.bmp", true},          {"ss.bmp", true},          {"title.bmp", false},      {"intro1.bmp", false},
    {"intro2.bmp", false},     {"start.bmp", false},      {"scores.bmp", true},      {"gameover.bmp", false},
    {"getready.bmp", false},   {"explosion.bmp", false},  {"powerup_d.bmp", false},  {"powerup_s.bmp", false},
    {"back/back1.bmp", true},  {"back/icon0.bmp", false}, {"back/icon_b.bmp", false}, {"back/icon1.bmp", false},
    {"back/icon2.bmp", false}, {"back/icon3.bmp", false}, {"back/icon_s.bmp", false},
};

void PrintTo(const Picture& picture, std::ostream* out)
{
    *out << picture.name;
}

class PictureTest : public testing::TestWithParam<Picture> {};

// The BMP loader reads width x height triples from offset 54 without row padding, trusting the header:
// so the file must be a 24-bit uncompressed bottom-up picture whose width is a multiple of 4, and
// OpenGL 1.1 takes only power-of-two sides.
TEST_P(PictureTest, IsA24BitBottomUpPowerOfTwoBmpWithVisibleAndKeyedPixels)
{
    const Picture& picture = GetParam();
    std::vector<uint8_t> b = ReadFile(picture.name);
    ASSERT_GE(b.size(), 54u) << picture.name;
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(Le(b, 10, 4), 54u) << "pixels start right after the headers";
    EXPECT_EQ(Le(b, 14, 4), 40u);
    int32_t width = static_cast<int32_t>(Le(b, 18, 4)), height = static_cast<int32_t>(Le(b, 22, 4));
    ASSERT_GT(width, 0);
    ASSERT_GT(height, 0) << "bottom-up rows";
    EXPECT_TRUE(PowerOfTwo(static_cast<uint32_t>(width))) << width;
    EXPECT_TRUE(PowerOfTwo(static_cast<uint32_t>(height))) << height;
    EXPECT_EQ(width % 4, 0);
    EXPECT_EQ(Le(b, 26, 2), 1u);
    EXPECT_EQ(Le(b, 28, 2), 24u);
    EXPECT_EQ(Le(b, 30, 4), 0u) << "uncompressed";
    size_t pixels = static_cast<size_t>(width) * height;
    ASSERT_EQ(b.size(), 54 + pixels * 3);
    size_t black = 0;
    for (size_t i = 0; i < pixels; i++) black += b[54 + 3 * i] == 0 && b[55 + 3 * i] == 0 && b[56 + 3 * i] == 0;
    EXPECT_LT(black, pixels * 95 / 100) << "the picture shows something";
    if (!picture.fullyOpaque) {
        EXPECT_GT(black, 0u) << "pure black is the transparent key";
    }
}

INSTANTIATE_TEST_SUITE_P(Data, PictureTest, testing::ValuesIn(Pictures), [](const testing::TestParamInfo<Picture>& info) {
    std::string name = info.param.name;
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
});

// Frame f of a 4 x 4 sheet is the cell at column f mod 4 of the band f div 4 counted from t = 0, the
// first stored row: frame 0 must be drawn there, and every frame that is shown must hold a picture.
TEST(SheetTest, FramesStartInTheFirstStoredRows)
{
    for (const char* name : {"explosion.bmp", "powerup_d.bmp", "powerup_s.bmp"}) {
        std::vector<uint8_t> b = ReadFile(name);
        ASSERT_EQ(b.size(), 54u + 256 * 256 * 3) << name;
        for (int frame = 0; frame < 15; frame++) {
            int lit = 0;
            for (int y = 0; y < 64; y++) {
                for (int x = 0; x < 64; x++) {
                    size_t at = 54 + 3 * ((static_cast<size_t>(frame / 4) * 64 + y) * 256 + (frame % 4) * 64 + x);
                    lit += b[at] + b[at + 1] + b[at + 2] > 0;
                }
            }
            EXPECT_GT(lit, 40) << name << " frame " << frame;
        }
    }
}

// --- Font ------------------------------------------------------------------------------------------

// The TGA loader takes an uncompressed type 2 or 3 file without colour map, power-of-two sides from 2
// to 512 and 8, 24 or 32 bits, pixels from offset 18, rows in file order (t = 0 first). The glyph of
// code k lies at column k mod 16 from the left and cell row 15 - k div 16 from the first stored row.
TEST(FontTest, IsAGreyscaleTgaWithOneGlyphPerCell)
{
    std::vector<uint8_t> b = ReadFile("font.tga");
    ASSERT_GE(b.size(), 18u);
    EXPECT_EQ(b[0], 0) << "no image ID: the loader takes pixels from offset 18";
    EXPECT_EQ(b[1], 0) << "no colour map";
    EXPECT_EQ(b[2], 3) << "uncompressed greyscale, loaded as an alpha texture";
    uint32_t width = Le(b, 12, 2), height = Le(b, 14, 2);
    EXPECT_EQ(width, 256u);
    EXPECT_EQ(height, 256u);
    EXPECT_EQ(b[16], 8);
    ASSERT_EQ(b.size(), 18u + width * height);
    auto cellInk = [&b](int code, bool borderOnly) {
        int ink = 0;
        for (int y = 0; y < 16; y++) {
            for (int x = 0; x < 16; x++) {
                bool border = x == 0 || y == 0 || x == 15 || y == 15;
                if (borderOnly && !border) continue;
                size_t row = static_cast<size_t>(15 - code / 16) * 16 + y;
                ink += b[18 + row * 256 + (code % 16) * 16 + x] > 0;
            }
        }
        return ink;
    };
    for (int code = 0; code < 256; code++) {
        bool printable = code > 32 && code < 127;
        if (printable) {
            EXPECT_GT(cellInk(code, false), 3) << "glyph " << code;
        } else {
            EXPECT_EQ(cellInk(code, false), 0) << "code " << code << " has no glyph";
        }
        EXPECT_EQ(cellInk(code, true), 0) << "glyph " << code << " keeps off its cell border";
    }
    // Upright: the bar of the underscore lies at the bottom of its cell, the first stored rows.
    int low = 0, high = 0;
    for (int y = 0; y < 16; y++) {
        for (int x = 0; x < 16; x++) (y < 8 ? low : high) += b[18 + (static_cast<size_t>(15 - '_' / 16) * 16 + y) * 256 + ('_' % 16) * 16 + x] > 0;
    }
    EXPECT_GT(low, 0);
    EXPECT_EQ(high, 0);
}

// --- Sounds ----------------------------------------------------------------------------------------

struct Sound {
    const char* name;
    bool loops;
};

const Sound Sounds[] = {{"laser.wav", false},   {"roidexpl.wav", false}, {"gun.wav", false},     {"die.wav", false},
                        {"bonus1.wav", false},  {"lifeup.wav", false},   {"warning.wav", true},  {"getready.wav", true}};

void PrintTo(const Sound& sound, std::ostream* out)
{
    *out << sound.name;
}

const double Pi = 3.141592653589793;
const int SpectrumSize = 1024;  // frames per analysis window (Hann), half overlapping
const double TopOfBand = 18000;  // Hz: an effect has no energy above this beyond the floor
const double TopFloorDb = -70;   // the share of an effect's energy allowed above it, in dB

// The share of the samples' energy that lies above the frequency, in dB, from Hann windows of
// SpectrumSize frames.
double EnergyAboveDb(const std::vector<int>& samples, double frequency)
{
    const int n = SpectrumSize;
    int first = static_cast<int>(std::ceil(frequency * n / 44100));
    std::vector<double> window(n), cosines(n), sines(n);
    for (int i = 0; i < n; i++) {
        window[i] = 0.5 - 0.5 * std::cos(2 * Pi * i / n);
        cosines[i] = std::cos(2 * Pi * i / n);
        sines[i] = std::sin(2 * Pi * i / n);
    }
    double above = 0, total = 0;
    std::vector<double> x(n);
    for (size_t start = 0; start + n <= samples.size() + n / 2; start += n / 2) {
        for (int i = 0; i < n; i++) x[i] = start + i < samples.size() ? samples[start + i] * window[i] : 0;
        for (int i = 0; i < n; i++) total += n * x[i] * x[i] / 2;  // Parseval, over the positive half
        for (int k = first; k < n / 2; k++) {
            double re = 0, im = 0;
            for (int i = 0; i < n; i++) {
                int turn = static_cast<int>(static_cast<long>(k) * i % n);
                re += x[i] * cosines[turn];
                im -= x[i] * sines[turn];
            }
            above += re * re + im * im;
        }
    }
    return 10 * std::log10(std::max(above, 1e-30) / total);
}

// The file's text with every run of blanks and line breaks made one space, so that a sentence may be
// wrapped anywhere.
std::string ReadText(const std::string& path)
{
    std::string text;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return text;
    int c;
    while ((c = std::fgetc(file)) != EOF) {
        bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t';
        if (!blank) text += static_cast<char>(c);
        else if (!text.empty() && text.back() != ' ') text += ' ';
    }
    std::fclose(file);
    return text;
}

double Dbfs(double level)
{
    return 20 * std::log10(level / 32768);
}

// The value with the given number of decimals, then the unit.
std::string Figure(int decimals, double value, const char* unit)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f %s", decimals, value, unit);
    return text;
}

class SoundTest : public testing::TestWithParam<Sound> {};

std::vector<int> ReadSamples(const char* name)
{
    std::vector<uint8_t> b = ReadFile(std::string("sound/") + name);
    std::vector<int> samples;
    for (size_t at = 44; at + 1 < b.size(); at += 2) samples.push_back(static_cast<int16_t>(Le(b, at, 2)));
    return samples;
}

// Band-limited: no partial folds back from the top of the band, no noise reaches it.
TEST_P(SoundTest, HasNoEnergyAbove18kHz)
{
    std::vector<int> samples = ReadSamples(GetParam().name);
    ASSERT_GT(samples.size(), 1000u);
    double top = EnergyAboveDb(samples, TopOfBand);
    EXPECT_LT(top, TopFloorDb) << GetParam().name << ": " << top << " dB of its energy is above 18 kHz";
}

// tools/README.md gives each sample's length, peak and loudness (root mean square) as the file has
// them; the row that the file's figures make must stand in its table.
TEST_P(SoundTest, ReadmeGivesItsLengthPeakAndLoudness)
{
    const Sound& sound = GetParam();
    std::vector<int> samples = ReadSamples(sound.name);
    ASSERT_FALSE(samples.empty());
    int peak = 0;
    double energy = 0;
    for (int s : samples) {
        peak = std::max(peak, std::abs(s));
        energy += static_cast<double>(s) * s;
    }
    std::string row = std::string("| `") + sound.name + "` | " + Figure(2, samples.size() / 44100.0, "s") +
                      (sound.loops ? " loop" : "") + " | " + Figure(1, Dbfs(peak), "dBFS") + " | " +
                      Figure(1, Dbfs(std::sqrt(energy / samples.size())), "dBFS") + " |";
    EXPECT_NE(ReadText(DataReadme).find(row), std::string::npos) << "tools/README.md should hold the row\n" << row;
}

TEST_P(SoundTest, Is16BitPcmAt44100UnclippedAndLoopsSeamlessly)
{
    const Sound& sound = GetParam();
    std::vector<uint8_t> b = ReadFile(std::string("sound/") + sound.name);
    ASSERT_GE(b.size(), 44u) << sound.name;
    ASSERT_EQ(std::memcmp(b.data(), "RIFF", 4), 0);
    ASSERT_EQ(std::memcmp(b.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(Le(b, 4, 4), b.size() - 8);
    EXPECT_EQ(Le(b, 16, 4), 16u);
    EXPECT_EQ(Le(b, 20, 2), 1u) << "PCM";
    uint32_t channels = Le(b, 22, 2);
    EXPECT_EQ(channels, 1u);
    EXPECT_EQ(Le(b, 24, 4), 44100u);
    EXPECT_EQ(Le(b, 28, 4), 44100u * 2 * channels);
    EXPECT_EQ(Le(b, 32, 2), 2 * channels);
    EXPECT_EQ(Le(b, 34, 2), 16u);
    ASSERT_EQ(std::memcmp(b.data() + 36, "data", 4), 0);
    uint32_t bytes = Le(b, 40, 4);
    ASSERT_EQ(bytes, b.size() - 44);
    std::vector<int> samples;
    for (size_t at = 44; at + 1 < b.size(); at += 2) samples.push_back(static_cast<int16_t>(Le(b, at, 2)));
    ASSERT_GT(samples.size(), 44100u / 10) << "at least a tenth of a second";
    int peak = 0;
    for (int s : samples) peak = std::max(peak, std::abs(s));
    EXPECT_LT(peak, 32767 * 95 / 100) << "below full scale, so never clipped";
    EXPECT_GT(peak, 32767 / 4) << "clearly audible";
    if (sound.loops) {
        EXPECT_LE(std::abs(samples.back() - samples.front()), 64) << "the repeat joins without a jump";
        EXPECT_LE(std::abs(samples.front()), 64);
    }
}

INSTANTIATE_TEST_SUITE_P(Data, SoundTest, testing::ValuesIn(Sounds), [](const testing::TestParamInfo<Sound>& info) {
    std::string name = info.param.name;
    return name.substr(0, name.find('.'));
});

// The music decodes (gaplessly, as the player's decoder does) to at least a minute of 44100 Hz
// stereo, stays below full scale and its end runs into its start without a jump.
TEST(MusicTest, DecodesToAMinuteOfUnclippedSeamlessStereo)
{
    ASSERT_EQ(mpg123_init(), MPG123_OK);
    int error = 0;
    mpg123_handle* handle = mpg123_new(nullptr, &error);
    ASSERT_NE(handle, nullptr);
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_GAPLESS, 0);
    ASSERT_EQ(mpg123_open(handle, (DataDir + "sound/kelvarn_l1.mp3").c_str()), MPG123_OK);
    long rate = 0;
    int channels = 0, encoding = 0;
    ASSERT_EQ(mpg123_getformat(handle, &rate, &channels, &encoding), MPG123_OK);
    EXPECT_EQ(rate, 44100);
    EXPECT_EQ(channels, 2);
    ASSERT_EQ(encoding, MPG123_ENC_SIGNED_16);
    std::vector<int16_t> pcm;
    std::vector<unsigned char> buffer(1 << 16);
    for (;;) {
        size_t done = 0;
        int result = mpg123_read(handle, buffer.data(), buffer.size(), &done);
        const int16_t* s = reinterpret_cast<const int16_t*>(buffer.data());
        pcm.insert(pcm.end(), s, s + done / 2);
        if (result == MPG123_DONE) break;
        ASSERT_EQ(result, MPG123_OK);
    }
    mpg123_close(handle);
    mpg123_delete(handle);
    size_t frames = pcm.size() / 2;
    EXPECT_GE(frames, 60u * 44100) << frames / 44100.0 << " s";
    int peak = 0;
    double meanStep = 0;
    for (size_t i = 0; i < pcm.size(); i++) peak = std::max(peak, std::abs(static_cast<int>(pcm[i])));
    for (size_t i = 2; i < pcm.size(); i++) meanStep += std::abs(pcm[i] - pcm[i - 2]);
    meanStep /= pcm.size() - 2;
    EXPECT_LT(peak, 32767 * 95 / 100);
    EXPECT_GT(peak, 32767 / 4);
    double energy = 0;
    for (int16_t s : pcm) energy += static_cast<double>(s) * s;
    std::string figures = "Decoded, its peak is " + Figure(1, Dbfs(peak), "dBFS") + " and its loudness (root mean square) " +
                          Figure(1, Dbfs(std::sqrt(energy / pcm.size())), "dBFS") + ".";
    EXPECT_NE(ReadText(DataReadme).find(figures), std::string::npos) << "tools/README.md should say\n" << figures;
    ASSERT_GE(frames, 2u);
    for (int c = 0; c < 2; c++) {
        int wrap = std::abs(pcm[c] - pcm[2 * (frames - 1) + c]);
        EXPECT_LT(wrap, 6 * meanStep + 200) << "channel " << c << ": the loop point jumps";
        EXPECT_GT(std::abs(pcm[2 * 1000 + c]) + std::abs(pcm[2 * 2000 + c]), 0) << "no silent gap at the start";
    }
}

// --- High scores -----------------------------------------------------------------------------------

TEST(HiscoreTest, LoadsFifteenDistinctPlausibleRows)
{
    ASSERT_EQ(chdir(QUORVANE_BUILD_DIR), 0);
    ASSERT_EQ(LoadHiscores(), 1);
    std::set<std::string> names;
    for (int i = 0; i < HISCORE_ROWS; i++) {
        const HiscoreEntry& row = Hiscores[i];
        size_t length = strnlen(row.name, HISCORE_NAME_SIZE);
        EXPECT_GT(length, 0u) << "row " << i;
        EXPECT_LE(length, 11u) << "row " << i;
        names.insert(std::string(row.name, length));
        EXPECT_GE(row.rank, 1);
        EXPECT_LE(row.rank, 3);
        EXPECT_GE(row.level, 1);
        EXPECT_LE(row.level, 10) << "a game has ten waves";
        EXPECT_GE(row.accuracy, 0);
        EXPECT_LE(row.accuracy, 100);
        EXPECT_GT(row.score, 0);
        if (i > 0) {
            EXPECT_LE(row.score, Hiscores[i - 1].score) << "the table is shown in file order, best first";
        }
    }
    EXPECT_EQ(names.size(), 15u);
}

}  // namespace
