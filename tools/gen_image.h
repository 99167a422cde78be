// Pictures for the data generator: a float RGB canvas, shading with supersampling, resampling into a
// rectangle, and the BMP and TGA writers.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

struct Rgb {
    float r, g, b;
};

// A picture being made: row 0 is the top row as the picture is designed.
struct Canvas {
    int width;
    int height;
    std::vector<Rgb> pixels;  // width x height, row-major from the top
};

// A shader gives the colour at a point of its design space (premultiplied against black).
using Shader = std::function<Rgb(float x, float y)>;

Canvas MakeCanvas(int width, int height);
Rgb& CanvasAt(Canvas& canvas, int x, int y);

// Fills the canvas rectangle [x0, x1) x [y0, y1) (canvas pixels, fractional edges allowed) by
// shading a design space of designWidth x designHeight units with samples x samples points a pixel.
void ShadeRect(Canvas& canvas, float x0, float y0, float x1, float y1, float designWidth,
               float designHeight, int samples, const Shader& shader);
void ShadeAll(Canvas& canvas, float designWidth, float designHeight, int samples, const Shader& shader);
// Bilinear sample at u, v in 0..1 across the whole canvas (clamped at the edges).
Rgb SampleCanvas(const Canvas& canvas, float u, float v);

// Colour helpers.
constexpr float Clamp01(float v)
{
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

inline Rgb Mix(Rgb a, Rgb b, float t)
{
    return Rgb{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

inline Rgb Scale(Rgb a, float k)
{
    return Rgb{a.r * k, a.g * k, a.b * k};
}

inline Rgb Add(Rgb a, Rgb b)
{
    return Rgb{a.r + b.r, a.g + b.g, a.b + b.b};
}

inline Rgb Over(Rgb under, Rgb colour, float alpha)
{
    return Mix(under, colour, Clamp01(alpha));
}

constexpr Rgb Hex(uint32_t rrggbb)
{
    return Rgb{((rrggbb >> 16) & 255) / 255.0f, ((rrggbb >> 8) & 255) / 255.0f, (rrggbb & 255) / 255.0f};
}

inline float Smooth(float edge0, float edge1, float v)
{
    float t = Clamp01((v - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

inline float Coverage(float signedDistance, float pixel)
{
    return Clamp01(0.5f - signedDistance / pixel);
}

// Signed distances (negative inside).
float SdCircle(float x, float y, float cx, float cy, float r);
float SdEllipse(float x, float y, float cx, float cy, float rx, float ry);
float SdBox(float x, float y, float cx, float cy, float hx, float hy, float radius);
float SdSegment(float x, float y, float ax, float ay, float bx, float by);  // unsigned distance
float SdPolygon(float x, float y, const float* points, int count);         // points as x, y pairs

// Deterministic pseudo-random numbers and value noise.
uint32_t HashInt(uint32_t v);
float HashUnit(uint32_t v);  // 0..1
float ValueNoise(float x, float y, uint32_t seed);
float FractalNoise(float x, float y, uint32_t seed, int octaves);

// Writers. A bottom-up 24-bit BMP is stored last canvas row first, so the loaders' t = 0 is the
// canvas bottom and the picture shows as designed where the renderer maps t = 1 to the top
// (SHOW_AS_STORED), or first canvas row first where the renderer maps t = 0 to the top (SHOW_MIRRORED).
enum { SHOW_AS_STORED = 0, SHOW_MIRRORED = 1 };
bool WriteBmp(const Canvas& canvas, const char* path, int orientation);
// An 8-bit greyscale TGA (type 3), bottom-up, from the canvas's red channel.
bool WriteGreyTga(const Canvas& canvas, const char* path);
