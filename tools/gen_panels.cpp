// Full pictures. Each is designed in its on-screen rectangle at 640 x 480 (design units = pixels
// there) and stored at a power-of-two size; text comes from the game's own stroke font.
#include "gen_panels.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "gen_font.h"
#include "gen_image.h"
#include "gen_sprites.h"

namespace {

// A run of text in one colour.
struct TextRun {
    std::string text;
    Rgb colour;
};

// Lines of coloured text, one layer per run, sharing one outline and glow.
struct TextBlock {
    std::vector<TextLayer> layers;
    std::vector<Rgb> colours;
};

// How a block is painted.
struct TextStyle {
    Rgb outline;         // colour of the rim around the strokes
    float outlineWidth;  // rim width in design units, 0 for none
    Rgb glow;            // light added around the strokes
    float glowRadius;    // fall-off of the glow, 0 for none
    float shade;         // how much darker the strokes get towards their bottom (0..1)
};

// Width of a line of runs, one space between runs.
float LineWidth(const std::vector<TextRun>& runs, float size, float weight)
{
    float width = 0;
    for (const TextRun& run : runs) width += TextWidth(run.text, size, TEXT_PROPORTIONAL, weight);
    const float wordGap = (2.6f + 6) / 16;  // a space between runs, in units of size
    return width + (runs.size() - 1) * wordGap * size;
}

// Lays a line of runs centred on centreX with its cells' top at y; the size shrinks to fit maxWidth.
void AddLine(TextBlock& block, const std::vector<TextRun>& runs, float centreX, float y, float size, float weight,
             float maxWidth, float reach)
{
    float width = LineWidth(runs, size, weight);
    if (width > maxWidth) {
        size *= maxWidth / width;
        width = maxWidth;
    }
    float pen = centreX - width / 2;
    for (const TextRun& run : runs) {
        TextLayer layer = MakeTextLayer(size, weight, reach);
        pen = AddText(layer, run.text, pen, y, size, TEXT_PROPORTIONAL, weight) + 6 * size / 16;
        FinishTextLayer(layer);
        block.layers.push_back(layer);
        block.colours.push_back(run.colour);
    }
}

void AddPlainLine(TextBlock& block, const std::string& text, Rgb colour, float centreX, float y, float size,
                  float weight, float maxWidth, float reach)
{
    AddLine(block, {TextRun{text, colour}}, centreX, y, size, weight, maxWidth, reach);
}

// Light around text, fading to exactly nothing at the layer's reach.
float GlowAt(float d, float radius, float reach)
{
    return std::max(0.0f, std::exp(-d / radius) - std::exp(-reach / radius));
}

Rgb PaintBlock(Rgb under, const TextBlock& block, const TextStyle& style, float x, float y, float edge)
{
    float d = 1e30f, reach = 0;
    Rgb colour{1, 1, 1};
    for (size_t i = 0; i < block.layers.size(); i++) {
        float di = TextDistance(block.layers[i], x, y);
        reach = block.layers[i].reach;
        if (di < d) {
            d = di;
            colour = block.colours[i];
        }
    }
    if (style.glowRadius > 0 && d > 0) under = Add(under, Scale(style.glow, GlowAt(d, style.glowRadius, reach)));
    if (style.outlineWidth > 0) under = Over(under, style.outline, Coverage(d - style.outlineWidth, edge));
    return Over(under, colour, Coverage(d, edge));
}

// A heading in a chrome look: white at the top, the colour in the middle, a dark band and a lighter
// rim of reflected light at the bottom; the text is stretched vertically by stretch.
struct Heading {
    TextLayer layer;
    float top, bottom;
};

Heading MakeHeading(const std::string& text, float centreX, float top, float maxWidth, float weight, float stretch,
                    float reach)
{
    float size = 100;
    size *= maxWidth / TextWidth(text, size, TEXT_PROPORTIONAL, weight);
    Heading heading{MakeTextLayer(size, weight, reach), top, 0};
    float cellTop = top - (2 - weight) * size / 16 * stretch;
    AddTextCentred(heading.layer, text, centreX, cellTop, size, TEXT_PROPORTIONAL, weight);
    StretchText(heading.layer, 0, cellTop, stretch);
    FinishTextLayer(heading.layer);
    heading.bottom = cellTop + (11 + weight) * size / 16 * stretch;
    return heading;
}

Rgb PaintHeading(Rgb under, const Heading& heading, Rgb light, Rgb colour, Rgb dark, Rgb outline, Rgb glow,
                 float glowRadius, float x, float y, float edge)
{
    float d = TextDistance(heading.layer, x, y);
    float t = Clamp01((y - heading.top) / (heading.bottom - heading.top));
    Rgb fill = t < 0.52f ? Mix(light, colour, Smooth(0.0f, 0.52f, t)) : Mix(dark, colour, Smooth(0.55f, 1.0f, t) * 0.8f);
    if (d > 0) under = Add(under, Scale(glow, GlowAt(d, glowRadius, heading.layer.reach)));
    under = Over(under, outline, Coverage(d - 1.3f, edge));
    return Over(under, fill, Coverage(d, edge));
}

// A glowing horizontal rule from x0 to x1 that fades out at both ends.
Rgb PaintRule(Rgb under, float x, float y, float x0, float x1, float ry, Rgb colour)
{
    if (x < x0 || x > x1) return under;
    float fade = Smooth(x0, x0 + 30, x) * (1 - Smooth(x1 - 30, x1, x));
    float core = std::exp(-(y - ry) * (y - ry) / 0.6f);
    float halo = std::exp(-std::fabs(y - ry) / 2.0f) * 0.35f;
    return Add(under, Scale(colour, (core + halo) * fade));
}

// --- Space: the backdrop of the game and of the story slide -------------------------------------

struct Star {
    float x, y, radius, brightness;
    Rgb tint;
};

std::vector<Star> MakeStars(float width, float height, uint32_t seed)
{
    std::vector<Star> stars;
    const float cells[3] = {13.0f, 27.0f, 61.0f};
    for (int layer = 0; layer < 3; layer++) {
        float cell = cells[layer];
        for (int cy = 0; cy * cell < height; cy++) {
            for (int cx = 0; cx * cell < width; cx++) {
                uint32_t h = seed + layer * 7919U + static_cast<uint32_t>(cy) * 104729U + static_cast<uint32_t>(cx) * 1299709U;
                if (HashUnit(h) > 0.55f + layer * 0.15f) continue;
                Star s;
                s.x = (cx + HashUnit(h + 1)) * cell;
                s.y = (cy + HashUnit(h + 2)) * cell;
                s.radius = 0.45f + layer * 0.3f + HashUnit(h + 3) * 0.3f;
                s.brightness = (0.25f + 0.75f * HashUnit(h + 4)) * (0.45f + layer * 0.3f);
                float hue = HashUnit(h + 5);
                s.tint = hue < 0.2f ? Hex(0xffd8a0) : (hue < 0.45f ? Hex(0xa8c8ff) : Hex(0xffffff));
                stars.push_back(s);
            }
        }
    }
    return stars;
}

// Adds the stars to a canvas that shows a design space of designWidth x designHeight.
void SplatStars(Canvas& canvas, const std::vector<Star>& stars, float designWidth, float designHeight)
{
    float kx = canvas.width / designWidth, ky = canvas.height / designHeight;
    for (const Star& s : stars) {
        int x0 = std::max(0, static_cast<int>((s.x - 4) * kx)), x1 = std::min(canvas.width - 1, static_cast<int>((s.x + 4) * kx));
        int y0 = std::max(0, static_cast<int>((s.y - 4) * ky)), y1 = std::min(canvas.height - 1, static_cast<int>((s.y + 4) * ky));
        for (int py = y0; py <= y1; py++) {
            for (int px = x0; px <= x1; px++) {
                float dx = (px + 0.5f) / kx - s.x, dy = (py + 0.5f) / ky - s.y;
                float d2 = dx * dx + dy * dy;
                float v = s.brightness * std::exp(-d2 / (s.radius * s.radius));
                if (s.brightness > 0.8f) {
                    v += 0.25f * s.brightness * std::exp(-std::fabs(dx) * 1.5f) * std::exp(-dy * dy * 4);
                    v += 0.25f * s.brightness * std::exp(-std::fabs(dy) * 1.5f) * std::exp(-dx * dx * 4);
                }
                Rgb& p = CanvasAt(canvas, px, py);
                p = Add(p, Scale(s.tint, v));
            }
        }
    }
}

// Deep blue space with teal and violet clouds, dimmer towards the middle where the panels appear.
Rgb Nebula(float x, float y, float height)
{
    Rgb c = Mix(Hex(0x02030c), Hex(0x0b0618), Clamp01(y / height));
    float a = FractalNoise(x * 0.0065f, y * 0.0075f, 11, 5);
    float b = FractalNoise(x * 0.011f + 5, y * 0.012f, 23, 4);
    float band = std::exp(-std::pow((y - 0.35f * x - 60) / 170.0f, 2.0f));
    c = Add(c, Scale(Hex(0x0c5a7a), Smooth(0.42f, 0.85f, a) * (0.25f + 0.4f * band)));
    c = Add(c, Scale(Hex(0x6a1a6a), Smooth(0.5f, 0.9f, b) * 0.45f));
    c = Add(c, Scale(Hex(0x1a2a5a), Smooth(0.3f, 0.7f, a * b * 2) * 0.25f));
    return c;
}

// A planet: a dark disc lit from the upper left, with bands and a thin bright rim of atmosphere.
Rgb Planet(Rgb under, float x, float y, float cx, float cy, float r, Rgb lit, Rgb dark, Rgb air)
{
    float d = SdCircle(x, y, cx, cy, r);
    if (d > r * 0.25f) return under;
    float nx = (x - cx) / r, ny = (y - cy) / r;
    float light = Clamp01(-(nx * 0.6f + ny * 0.8f) * 0.9f + 0.15f);
    float bands = 0.5f + 0.5f * std::sin((ny * 9 + std::sin(nx * 3) * 0.5f) * 1.3f);
    Rgb surface = Mix(dark, lit, light * (0.75f + 0.25f * bands));
    Rgb c = Over(under, surface, Coverage(d, 1.0f));
    float rim = std::exp(-std::fabs(d) / (r * 0.03f)) * Clamp01(light * 2.5f);
    float haze = d > 0 ? std::exp(-d / (r * 0.06f)) * Clamp01(light * 2) * 0.5f : 0;
    return Add(c, Scale(air, rim + haze));
}

// The clouds are smooth, so they are worked out at half the resolution and spread out bilinearly.
Canvas SpaceCanvas(int width, int height, float designWidth, float designHeight, uint32_t seed)
{
    Canvas clouds = MakeCanvas(width / 2, height / 2);
    ShadeAll(clouds, designWidth, designHeight, 1, [designHeight](float x, float y) { return Nebula(x, y, designHeight); });
    Canvas canvas = MakeCanvas(width, height);
    ShadeAll(canvas, 1, 1, 1, [&clouds](float u, float v) { return SampleCanvas(clouds, u, v); });
    SplatStars(canvas, MakeStars(designWidth, designHeight, seed), designWidth, designHeight);
    return canvas;
}

// --- Captions --------------------------------------------------------------------------------------

const Rgb CaptionWhite = Hex(0xf0f6ff);
const Rgb CaptionGold = Hex(0xffd84a);
const TextStyle CaptionStyle{Hex(0x060a1c), 1.1f, Rgb{0, 0, 0}, 0, 0};

// A small picture at the left of a caption line.
struct CaptionIcon {
    int kind;  // 0 none, 1..3 alien kinds, 11 double-shot orb, 12 piercing orb, 13 fireball
    float x, y, width, height;
};

Paint IconPaint(const CaptionIcon& icon, float x, float y)
{
    float u = (x - icon.x) / icon.width, v = (y - icon.y) / icon.height;
    if (u < 0 || v < 0 || u > 1 || v > 1) return Paint{Rgb{0, 0, 0}, 0};
    if (icon.kind <= 3) return AlienPaint(icon.kind, u * AlienDesignWidth, v * AlienDesignHeight);
    if (icon.kind <= 12) return PowerUpPaint(icon.kind - 10, 2, u * AlienDesignWidth, v * AlienDesignHeight);
    Paint p = BlastPaint(5, (u - 0.5f) * 1.7f * AlienDesignWidth + BlastDesignWidth / 2,
                         (v - 0.5f) * 1.7f * AlienDesignHeight + BlastDesignHeight / 2);
    float level = std::max(p.colour.r, std::max(p.colour.g, p.colour.b));
    return Paint{level > 0 ? Scale(p.colour, 1 / level) : p.colour, Clamp01(level * 1.6f)};
}

// One band of a caption sheet: its v range on the sheet, its height on screen and what it says.
struct CaptionBand {
    float top, bottom;   // v range on the sheet
    float height;        // 16 or, for the tall layout, 48 design units (the band is 213 wide)
    std::vector<std::vector<TextRun>> lines;
    CaptionIcon icon;
};

void PaintBand(Canvas& canvas, const CaptionBand& band)
{
    const float width = 640.0f / 3;
    TextBlock block;
    float size = 13.0f;
    float lineHeight = band.lines.size() > 1 ? 15.0f : 16.0f;
    float firstTop = (band.height - lineHeight * band.lines.size()) / 2 + 1.2f;
    float textLeft = band.icon.kind ? band.icon.x + band.icon.width + 2 : 4.0f;
    float textWidth = width - 4 - textLeft;
    for (const std::vector<TextRun>& line : band.lines) size = std::min(size, size * textWidth / LineWidth(line, size, 1.05f));
    for (size_t i = 0; i < band.lines.size(); i++) {
        AddLine(block, band.lines[i], textLeft + textWidth / 2, firstTop + i * lineHeight, size, 1.05f, textWidth, 2);
    }
    CaptionIcon icon = band.icon;
    ShadeRect(canvas, 0, band.top * canvas.height, static_cast<float>(canvas.width), band.bottom * canvas.height,
              width, band.height, 3, [&block, icon](float x, float y) {
                  Rgb c{0, 0, 0};
                  if (icon.kind) c = Lay(c, IconPaint(icon, x, y));
                  return PaintBlock(c, block, CaptionStyle, x, y, 0.55f);
              });
}

CaptionIcon Icon(int kind)
{
    return CaptionIcon{kind, 6.0f, 0.5f, 20.0f, 15.0f};
}

CaptionIcon NoIcon()
{
    return CaptionIcon{0, 0, 0, 0, 0};
}

}  // namespace

void WriteBackground(const char* dataDir)
{
    // The renderer shows the first 74 % of the rows over the whole view, the first row at the top.
    const float designHeight = 480.0f / 0.74f;
    Canvas canvas = SpaceCanvas(1024, 1024, 640, designHeight, 1234);
    Canvas planets = canvas;
    ShadeAll(planets, 640, designHeight, 1, [&canvas, designHeight](float x, float y) {
        Rgb c = SampleCanvas(canvas, x / 640, y / designHeight);
        c = Planet(c, x, y, 548, 112, 24, Hex(0xc89a7a), Hex(0x140a10), Hex(0xffc89a));
        float ring = std::fabs(SdEllipse(x, y, 548, 112, 44, 9));
        bool hidden = SdCircle(x, y, 548, 112, 24) < 0 && y < 112;
        if (!hidden) c = Add(c, Scale(Hex(0x9a7a6a), std::exp(-ring * ring / 1.2f) * 0.7f));
        c = Planet(c, x, y, 150, 1020, 590, Hex(0x3a4a8a), Hex(0x04060e), Scale(Hex(0x6ac8ff), 0.7f));
        return c;
    });
    WriteBmp(planets, (std::string(dataDir) + "/back/back1.bmp").c_str(), SHOW_MIRRORED);
}

void WriteTitleAndStart(const char* dataDir)
{
    std::string dir = dataDir;
    // The title fills 512 x 96 at 640 x 480; the start prompt pulses over its bottom band from
    // x 149 to 363, which stays empty.
    Heading title = MakeHeading("QUORVANE", 256, 9, 468, 1.7f, 1.55f, 14);
    Canvas canvas = MakeCanvas(512, 128);
    ShadeAll(canvas, 512, 96, 2, [&title](float x, float y) {
        Rgb c{0, 0, 0};
        c = PaintRule(c, x, y, 16, 142, 87, Hex(0x3ab8ff));
        c = PaintRule(c, x, y, 370, 496, 87, Hex(0x3ab8ff));
        return PaintHeading(c, title, Hex(0xffffff), Hex(0x4ad8ff), Hex(0x0a2a8a), Hex(0xb02ad0), Hex(0x2a4aff), 4.0f,
                            x, y, 0.8f);
    });
    WriteBmp(canvas, (dir + "/title.bmp").c_str(), SHOW_AS_STORED);

    TextBlock prompt;
    AddPlainLine(prompt, "CLICK TO START", Hex(0xffffff), 640.0f / 6, 2.2f, 14, 1.25f, 200, 3);
    Canvas start = MakeCanvas(256, 32);
    ShadeAll(start, 640.0f / 3, 16, 4, [&prompt](float x, float y) {
        TextStyle style{Hex(0xb04a00), 1.0f, Hex(0x6a2a00), 1.2f, 0};
        Rgb c = PaintBlock(Rgb{0, 0, 0}, prompt, style, x, y, 0.5f);
        return Rgb{c.r, c.g * (0.95f - 0.2f * Clamp01((y - 4) / 10)), c.b * (1 - 0.8f * Clamp01((y - 3) / 10))};
    });
    WriteBmp(start, (dir + "/start.bmp").c_str(), SHOW_AS_STORED);
}

void WriteCaptions(const char* dataDir)
{
    std::string dir = dataDir;
    const Rgb green = Hex(0x6aff7a), orange = Hex(0xffa040), violet = Hex(0xe070ff), lime = Hex(0xc0ff6a);
    const Rgb blue = Hex(0x9a8aff), fire = Hex(0xffb040), cyan = Hex(0x6ae8ff);
    // The first sheet: the three alien kinds around the demonstration kills, then the power-ups.
    const std::vector<CaptionBand> first = {
        {0.00f, 0.13f, 16, {{{"DRONE", green}, {"10 POINTS", CaptionGold}}}, Icon(1)},
        {0.13f, 0.26f, 16, {{{"RAIDER", orange}, {"20 POINTS", CaptionGold}}}, Icon(2)},
        {0.26f, 0.39f, 16, {{{"WARLORD", violet}, {"50 POINTS", CaptionGold}}}, Icon(3)},
        {0.41f, 0.54f, 16, {{{"GREEN ORB:", lime}, {"SECOND SHOT", CaptionWhite}}}, Icon(11)},
        {0.54f, 0.67f, 16, {{{"VIOLET ORB:", blue}, {"PIERCING SHOTS", CaptionWhite}}}, Icon(12)},
        {0.70f, 0.83f, 16, {{{"FIREBALL:", fire}, {"10 SECOND SHIELD", CaptionWhite}}}, Icon(13)},
        {0.83f, 0.96f, 16, {{{"SHOOT A FALLING ORB TO SWAP IT", CaptionWhite}}}, NoIcon()},
    };
    // The second sheet: a welcome, the controls and the credits; the last two bands are tall.
    const std::vector<CaptionBand> second = {
        {0.00f, 0.13f, 16, {{{"WELCOME TO", CaptionWhite}, {"QUORVANE", cyan}}}, NoIcon()},
        {0.15f, 0.27f, 16, {{{"MOUSE", CaptionGold}, {"STEERS YOUR SHIP", CaptionWhite}}}, NoIcon()},
        {0.28f, 0.38f, 16, {{{"LEFT BUTTON", CaptionGold}, {"FIRES", CaptionWhite}}}, NoIcon()},
        {0.38f, 0.48f, 16, {{{"DODGE THE BOMBS!", Hex(0xff8a6a)}}}, NoIcon()},
        {0.49f, 0.82f, 48,
         {{{"LEFT BUTTON", CaptionGold}, {"STARTS A GAME", CaptionWhite}},
          {{"PAUSE", CaptionGold}, {"OR", CaptionWhite}, {"F10", CaptionGold}, {"PAUSES", CaptionWhite}},
          {{"F11", CaptionGold}, {"SCREENSHOT", CaptionWhite}, {"ESC", CaptionGold}, {"QUITS", CaptionWhite}}},
         NoIcon()},
        {0.82f, 1.00f, 48,
         {{{"QUORVANE", cyan}},
          {{"CODE, ART AND MUSIC", CaptionWhite}},
          {{"QUIET TIDE STUDIO", CaptionGold}}},
         NoIcon()},
    };
    Canvas canvas = MakeCanvas(256, 256);
    for (const CaptionBand& band : first) PaintBand(canvas, band);
    WriteBmp(canvas, (dir + "/intro1.bmp").c_str(), SHOW_MIRRORED);
    canvas = MakeCanvas(256, 256);
    for (const CaptionBand& band : second) PaintBand(canvas, band);
    WriteBmp(canvas, (dir + "/intro2.bmp").c_str(), SHOW_MIRRORED);
}

// The score bar, 640 x 40 at 640 x 480: labels left of the three numbers the HUD prints in 12-pixel
// digits from 7 to 19 pixels below the top (wave at x 72, score at 332, lives at 549), each number
// over a dark slot.
void WriteScoreBar(const char* dataDir)
{
    TextBlock labels;
    const Rgb label = Hex(0x9ac4f0);
    const float size = 12.5f;
    auto rightAligned = [&labels, label, size](const std::string& text, float right) {
        float width = TextWidth(text, size, TEXT_PROPORTIONAL, 1.0f);
        AddPlainLine(labels, text, label, right - width / 2, 7 - size / 16 * 0.2f, size, 1.0f, 200, 2);
    };
    rightAligned("WAVE", 62);
    rightAligned("SCORE", 322);
    rightAligned("LIVES", 539);
    TextBlock marks;
    AddPlainLine(marks, "QUORVANE", Hex(0x3a5288), 196, 7.5f, 12, 1.0f, 200, 2);
    struct Slot {
        float cx, hx;
    };
    const Slot slots[3] = {{85, 19}, {375, 49}, {562, 19}};
    Canvas canvas = MakeCanvas(1024, 64);
    ShadeAll(canvas, 640, 40, 2, [&labels, &marks, &slots](float x, float y) {
        float grain = FractalNoise(x * 0.02f, y * 0.6f, 5, 2) * 0.05f;
        Rgb c = Mix(Hex(0x2c3858), Hex(0x121a30), Clamp01(y / 36));
        c = Add(c, Rgb{grain, grain, grain * 1.3f});
        c = Add(c, Scale(Hex(0x8aa0d0), std::exp(-y / 0.8f) * 0.6f));
        for (int i = 0; i < 3; i++) {
            float d = SdBox(x, y, slots[i].cx, 13, slots[i].hx, 8.5f, 3);
            Rgb inside = Mix(Hex(0x04060e), Hex(0x0a1020), Clamp01((y - 5) / 16));
            c = Over(c, Hex(0x5a6a98), Coverage(d - 1.0f, 0.6f));
            c = Over(c, inside, Coverage(d, 0.6f));
        }
        for (float sx : {124.0f, 258.0f, 456.0f, 604.0f}) {
            c = Over(c, Hex(0x0a0e1a), Coverage(SdBox(x, y, sx, 13, 0.6f, 7, 0.5f), 0.6f));
            c = Over(c, Hex(0x4a5a88), Coverage(SdBox(x, y, sx + 1.2f, 13, 0.5f, 7, 0.5f), 0.6f));
        }
        c = Over(c, Hex(0x0a1020), Coverage(SdBox(x, y, 320, 29, 312, 2.2f, 2.2f), 0.6f));
        float lane = std::fmod(x + 1000, 16.0f);
        if (SdBox(x, y, 320, 29, 310, 1.2f, 1.2f) < 0 && lane < 8) c = Mix(c, Hex(0x2a6ab8), 0.55f);
        float line = std::exp(-(y - 38.3f) * (y - 38.3f) / 0.7f);
        c = Mix(c, Hex(0x0a1428), Smooth(35.0f, 37.0f, y));
        c = Add(c, Scale(Hex(0x3ad8ff), line));
        c = PaintBlock(c, marks, TextStyle{Rgb{0, 0, 0}, 0, Rgb{0, 0, 0}, 0, 0}, x, y, 0.6f);
        return PaintBlock(c, labels, TextStyle{Hex(0x04060e), 0.9f, Rgb{0, 0, 0}, 0, 0}, x, y, 0.6f);
    });
    WriteBmp(canvas, (std::string(dataDir) + "/scores.bmp").c_str(), SHOW_AS_STORED);
}

// The get-ready and game-over panels are drawn almost additively over the game, so their black is
// no colour at all; the renderer prints "Destruction bonus" over their lower part, which stays empty.
void WritePanels(const char* dataDir)
{
    std::string dir = dataDir;
    Heading ready = MakeHeading("GET READY", 256, 8, 372, 1.7f, 1.3f, 14);
    TextBlock readyLine;
    AddPlainLine(readyLine, "THE NEXT WAVE IS INBOUND", Hex(0xa8ffd0), 256, 63, 13, 1.1f, 400, 2);
    Canvas canvas = MakeCanvas(512, 128);
    ShadeAll(canvas, 512, 96, 2, [&ready, &readyLine](float x, float y) {
        Rgb c = PaintRule(Rgb{0, 0, 0}, x, y, 28, 124, 69.5f, Hex(0x2aff8a));
        c = PaintRule(c, x, y, 388, 484, 69.5f, Hex(0x2aff8a));
        c = PaintBlock(c, readyLine, TextStyle{Hex(0x04140c), 0.8f, Rgb{0, 0, 0}, 0, 0}, x, y, 0.8f);
        return PaintHeading(c, ready, Hex(0xf4ffe0), Hex(0x3ae86a), Hex(0x0a5a2a), Hex(0x0a6a5a), Hex(0x1aff7a), 4.0f,
                            x, y, 0.8f);
    });
    WriteBmp(canvas, (dir + "/getready.bmp").c_str(), SHOW_AS_STORED);

    // Game over: 512 x 160 at 640 x 480; the bonus line is printed from 122 to 134 below its top.
    Heading over = MakeHeading("GAME OVER", 256, 16, 392, 1.8f, 1.35f, 14);
    TextBlock overLine;
    AddPlainLine(overLine, "YOUR FLIGHT IS OVER, PILOT", Hex(0xffd0b0), 256, 92, 13, 1.1f, 400, 2);
    Canvas panel = MakeCanvas(512, 256);
    ShadeAll(panel, 512, 160, 2, [&over, &overLine](float x, float y) {
        float frame = std::fabs(SdBox(x, y, 256, 80, 250, 76, 12));
        Rgb c = Scale(Hex(0x3a6aff), std::exp(-frame * frame / 0.8f) * 0.8f + std::exp(-frame / 3) * 0.15f);
        c = PaintRule(c, x, y, 70, 442, 113, Hex(0xff6a3a));
        c = PaintBlock(c, overLine, TextStyle{Hex(0x200404), 0.8f, Rgb{0, 0, 0}, 0, 0}, x, y, 0.8f);
        return PaintHeading(c, over, Hex(0xfff2c0), Hex(0xff5a1a), Hex(0x6a0a10), Hex(0x8a0a3a), Hex(0xff2a1a), 4.0f, x,
                            y, 0.8f);
    });
    WriteBmp(panel, (dir + "/gameover.bmp").c_str(), SHOW_AS_STORED);
}

void WriteSlides(const char* dataDir)
{
    std::string dir = dataDir;
    // The studio slide: the Quiet Tide emblem, a moon over three waves, and the studio's name.
    Heading name = MakeHeading("QUIET TIDE", 320, 262, 380, 1.4f, 1.15f, 12);
    TextBlock studio;
    AddPlainLine(studio, "S T U D I O", Hex(0x7ac8e8), 320, 326, 17, 1.0f, 400, 10);
    AddPlainLine(studio, "PRESENTS", Hex(0x8a9ab8), 320, 412, 14, 1.0f, 400, 10);
    Canvas backdrop = MakeCanvas(320, 240);
    ShadeAll(backdrop, 640, 480, 1, [](float x, float y) {
        float r = std::hypot(x - 320, y - 200) / 420;
        Rgb c = Mix(Hex(0x0c2038), Hex(0x020610), Smooth(0.0f, 1.0f, r));
        return Add(c, Scale(Hex(0x0a1a2a), FractalNoise(x * 0.01f, y * 0.01f, 3, 4) * 0.5f));
    });
    Canvas canvas = MakeCanvas(1024, 512);
    ShadeAll(canvas, 640, 480, 1, [&backdrop, &name, &studio](float x, float y) {
        Rgb c = SampleCanvas(backdrop, x / 640, y / 480);
        float ring = std::fabs(SdCircle(x, y, 320, 150, 78)) - 2.2f;
        c = Add(c, Scale(Hex(0x2a8ab8), std::exp(-std::max(ring, 0.0f) / 6) * 0.35f));
        c = Over(c, Mix(Hex(0xd8f8ff), Hex(0x3aa8d8), Clamp01((y - 72) / 156)), Coverage(ring, 0.9f));
        if (SdCircle(x, y, 320, 150, 72) < 0) {
            c = Over(c, Hex(0xfff4d8), Coverage(SdCircle(x, y, 346, 118, 15), 0.9f));
            c = Add(c, Scale(Hex(0xffe8b0), std::exp(-std::max(SdCircle(x, y, 346, 118, 15), 0.0f) / 8) * 0.25f));
            for (int i = 0; i < 3; i++) {
                float wy = 150 + i * 17 + std::sin((x - 320) * 0.075f + i * 1.3f) * 6;
                Rgb wave = Mix(Hex(0x8ae8ff), Hex(0x1a5a9a), i / 2.0f);
                c = Over(c, wave, Coverage(std::fabs(y - wy) - 2.6f, 0.9f));
            }
        }
        c = PaintBlock(c, studio, TextStyle{Rgb{0, 0, 0}, 0, Hex(0x1a4a6a), 3.0f, 0}, x, y, 0.7f);
        return PaintHeading(c, name, Hex(0xffffff), Hex(0x9ae4ff), Hex(0x2a6a9a), Hex(0x0a2a4a), Hex(0x1a6aaa), 6.0f, x,
                            y, 0.7f);
    });
    WriteBmp(canvas, (dir + "/qt.bmp").c_str(), SHOW_AS_STORED);

    // The story slide: the swarm over a ringed world, one fighter rising to meet it.
    Canvas space = SpaceCanvas(1024, 512, 640, 480, 777);
    Heading heading = MakeHeading("THE LAST PATROL", 320, 38, 380, 1.5f, 1.2f, 12);
    TextBlock story;
    const char* lines[] = {"The Quorvane swarm has crossed the Kelvarn rings.",
                           "Row upon row, its warriors march down on the colony.",
                           "One fighter still stands on the launch rail: yours.",
                           "Hold the line for ten waves, pilot."};
    for (int i = 0; i < 4; i++) {
        AddPlainLine(story, lines[i], i == 3 ? Hex(0xffd84a) : Hex(0xe8f0ff), 320, 108 + i * 27.0f, 17, 1.0f, 560, 2);
    }
    Canvas slide = MakeCanvas(1024, 512);
    ShadeAll(slide, 640, 480, 1, [&space, &heading, &story](float x, float y) {
        Rgb c = SampleCanvas(space, x / 640, y / 480);
        c = Planet(c, x, y, 120, 560, 230, Hex(0x8a6ac8), Hex(0x06040e), Hex(0xb89aff));
        for (int row = 0; row < 3; row++) {
            for (int col = 0; col < 7; col++) {
                float ax = 300 + col * 44.0f + row * 8.0f, ay = 282 + row * 34.0f;
                float u = (x - ax) / (AlienDesignWidth * 0.9f) + 0.5f, v = (y - ay) / (AlienDesignHeight * 0.9f) + 0.5f;
                if (u < 0 || u > 1 || v < 0 || v > 1) continue;
                Paint p = AlienPaint(3 - row, u * AlienDesignWidth, v * AlienDesignHeight);
                c = Lay(c, Paint{Scale(p.colour, 0.75f), p.alpha});
            }
        }
        float su = (x - 470) / (ShipDesignWidth * 1.4f) + 0.5f, sv = (y - 428) / (ShipDesignHeight * 1.4f) + 0.5f;
        if (su >= 0 && su <= 1 && sv >= 0 && sv <= 1) c = Lay(c, ShipPaint(su * ShipDesignWidth, sv * ShipDesignHeight));
        float panel = SdBox(x, y, 320, 148, 296, 64, 10);
        c = Over(c, Hex(0x040816), Coverage(panel, 1.0f) * 0.72f);
        c = Add(c, Scale(Hex(0x3a8ad8), std::exp(-std::fabs(panel) / 0.9f) * 0.6f));
        c = PaintBlock(c, story, TextStyle{Hex(0x02040a), 1.0f, Rgb{0, 0, 0}, 0, 0}, x, y, 0.7f);
        return PaintHeading(c, heading, Hex(0xffffff), Hex(0xffc84a), Hex(0x8a3a0a), Hex(0x3a1204), Hex(0xff9a2a), 5.0f,
                            x, y, 0.7f);
    });
    WriteBmp(slide, (dir + "/ss.bmp").c_str(), SHOW_AS_STORED);
}
