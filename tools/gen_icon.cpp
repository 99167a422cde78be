// quorvane_icongen: draws the program's icon, a raider alien over the fighter with a shot between
// them on a night-sky tile, at every hicolor size, as PNG files with an alpha channel.
// Usage: quorvane_icongen <icon theme folder>; writes <folder>/<N>x<N>/apps/quorvane.png.
#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "gen_image.h"
#include "gen_sprites.h"

static const int IconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};  // the hicolor sizes we fill
static const float Design = 64.0f;  // the icon is designed on a 64 x 64 square

// Where the two sprites sit on the design square: left, top, width (heights keep their aspect).
static const float AlienLeft = 14.0f, AlienTop = 4.5f, AlienWidth = 36.0f;
static const float ShipLeft = 12.0f, ShipTop = 31.5f, ShipWidth = 40.0f;

// The tile: a rounded square, deep blue at the top to violet at the foot, with a few stars.
static Paint TilePaint(float x, float y)
{
    float d = SdBox(x, y, Design / 2, Design / 2, Design / 2 - 1.0f, Design / 2 - 1.0f, 11.0f);
    Rgb c = Mix(Hex(0x0a1030), Hex(0x2a1450), Clamp01(y / Design));
    static const float stars[][3] = {{9, 12, 0.9f}, {54, 9, 0.7f}, {50, 27, 0.6f}, {7, 33, 0.6f}, {57, 46, 0.8f}};
    for (const auto& s : stars) c = Over(c, Hex(0xdde6ff), Coverage(SdCircle(x, y, s[0], s[1], s[2]), 0.6f));
    c = Over(c, Hex(0x5a6cff), Coverage(std::fabs(d + 0.8f) - 0.6f, 0.6f) * 0.8f);  // a lit rim
    return Paint{c, Coverage(d, 0.6f)};
}

// A sprite's paint placed on the design square, or nothing outside its rectangle.
static Paint Placed(float x, float y, float left, float top, float width, float designWidth, float designHeight,
                    Paint (*paint)(float, float, int), int kind)
{
    float scale = designWidth / width;
    float u = (x - left) * scale, v = (y - top) * scale;
    if (u < 0 || v < 0 || u >= designWidth || v >= designHeight) return Paint{Rgb{0, 0, 0}, 0};
    return paint(u, v, kind);
}

static Paint Alien(float x, float y, int kind) { return AlienPaint(kind, x, y); }
static Paint Ship(float x, float y, int) { return ShipPaint(x, y); }

// The shot: a short cyan bolt between the fighter's nose and the alien.
static Paint ShotPaint(float x, float y)
{
    float d = SdBox(x, y, Design / 2, 29.0f, 1.3f, 3.2f, 1.3f);
    return Paint{Mix(Hex(0xffffff), Hex(0x40e0ff), Clamp01((y - 25.8f) / 6.4f)), Coverage(d, 0.5f)};
}

static Paint IconPaint(float x, float y)
{
    Paint tile = TilePaint(x, y);
    Rgb c = tile.colour;
    c = Lay(c, ShotPaint(x, y));
    c = Lay(c, Placed(x, y, AlienLeft, AlienTop, AlienWidth, AlienDesignWidth, AlienDesignHeight, Alien, 2));
    c = Lay(c, Placed(x, y, ShipLeft, ShipTop, ShipWidth, ShipDesignWidth, ShipDesignHeight, Ship, 0));
    return Paint{c, tile.alpha};
}

// Red, green, blue and alpha bytes, rows from the top, supersampled samples x samples a pixel.
static std::vector<uint8_t> DrawIcon(int size)
{
    const int samples = size <= 32 ? 8 : 4;
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
    for (int py = 0; py < size; py++) {
        for (int px = 0; px < size; px++) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < samples; sy++) {
                for (int sx = 0; sx < samples; sx++) {
                    float x = (px + (sx + 0.5f) / samples) * Design / size;
                    float y = (py + (sy + 0.5f) / samples) * Design / size;
                    Paint p = IconPaint(x, y);
                    r += p.colour.r * p.alpha;
                    g += p.colour.g * p.alpha;
                    b += p.colour.b * p.alpha;
                    a += p.alpha;
                }
            }
            uint8_t* out = &rgba[(static_cast<size_t>(py) * size + px) * 4];
            const float n = static_cast<float>(samples * samples);
            const float k = a > 0 ? 1.0f / a : 0.0f;  // back from premultiplied to straight colour
            out[0] = static_cast<uint8_t>(std::lround(Clamp01(r * k) * 255));
            out[1] = static_cast<uint8_t>(std::lround(Clamp01(g * k) * 255));
            out[2] = static_cast<uint8_t>(std::lround(Clamp01(b * k) * 255));
            out[3] = static_cast<uint8_t>(std::lround(Clamp01(a / n) * 255));
        }
    }
    return rgba;
}

// --- PNG: an RGBA image in zlib "stored" blocks, which every reader takes and needs no compressor.

static uint32_t Crc32(const uint8_t* bytes, size_t length, uint32_t crc = 0)
{
    crc = ~crc;
    for (size_t i = 0; i < length; i++) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; bit++) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

static void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

static void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    Put32(out, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    Put32(out, Crc32(typed.data(), typed.size()));
}

static bool WritePng(const std::vector<uint8_t>& rgba, int size, const std::string& path)
{
    std::vector<uint8_t> raw;  // each row after its filter byte 0 (none)
    for (int y = 0; y < size; y++) {
        raw.push_back(0);
        raw.insert(raw.end(), rgba.begin() + y * size * 4, rgba.begin() + (y + 1) * size * 4);
    }
    std::vector<uint8_t> zlib = {0x78, 0x01};
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    for (size_t at = 0; at < raw.size(); at += 65535) {
        const size_t length = raw.size() - at < 65535 ? raw.size() - at : 65535;
        zlib.push_back(at + length == raw.size() ? 1 : 0);
        zlib.push_back(static_cast<uint8_t>(length));
        zlib.push_back(static_cast<uint8_t>(length >> 8));
        zlib.push_back(static_cast<uint8_t>(~length));
        zlib.push_back(static_cast<uint8_t>(~length >> 8));
        zlib.insert(zlib.end(), raw.begin() + static_cast<long>(at), raw.begin() + static_cast<long>(at + length));
    }
    Put32(zlib, (b << 16) | a);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    Put32(header, static_cast<uint32_t>(size));
    Put32(header, static_cast<uint32_t>(size));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits a sample, RGBA, deflate, no filter, no interlace
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", zlib);
    Chunk(png, "IEND", {});
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    return std::fclose(file) == 0 && written;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <icon theme folder>\n", argv[0]);
        return 2;
    }
    int failed = 0;
    for (int size : IconSizes) {
        std::string folder = std::string(argv[1]);
        mkdir(folder.c_str(), 0755);
        folder += "/" + std::to_string(size) + "x" + std::to_string(size);
        mkdir(folder.c_str(), 0755);
        folder += "/apps";
        mkdir(folder.c_str(), 0755);
        if (!WritePng(DrawIcon(size), size, folder + "/quorvane.png")) {
            std::fprintf(stderr, "quorvane_icongen: could not write %s/quorvane.png\n", folder.c_str());
            failed = 1;
        }
    }
    return failed;
}
