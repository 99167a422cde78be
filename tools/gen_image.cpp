// Canvas, shading, signed distances, noise and the picture writers of the data generator.
#include "gen_image.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// Pixels start black, and ShadeRect blends partly covered pixels with what is already there, so an
// edge pixel half covered on a new canvas comes out half as bright.
Canvas MakeCanvas(int width, int height)
{
    Canvas canvas;
    canvas.width = width;
    canvas.height = height;
    canvas.pixels.assign(static_cast<size_t>(width) * height, Rgb{0, 0, 0});
    return canvas;
}

// The caller must keep x and y inside the canvas, as ShadeRect does by clamping its loop bounds.
Rgb& CanvasAt(Canvas& canvas, int x, int y)
{
    return canvas.pixels[static_cast<size_t>(y) * canvas.width + x];
}

// Each canvas pixel touched by the rectangle gets the average of its samples that fall inside the
// rectangle, weighted by how much of the pixel the rectangle covers.
void ShadeRect(Canvas& canvas, float x0, float y0, float x1, float y1, float designWidth,
               float designHeight, int samples, const Shader& shader)
{
    // Rounding outwards keeps pixels the rectangle only partly touches: x0 = 2.25 and x1 = 5.5
    // visit pixels 2 to 5.
    int px0 = std::max(0, static_cast<int>(std::floor(x0)));
    int py0 = std::max(0, static_cast<int>(std::floor(y0)));
    int px1 = std::min(canvas.width, static_cast<int>(std::ceil(x1)));
    int py1 = std::min(canvas.height, static_cast<int>(std::ceil(y1)));
    // The scale comes from the unclamped edges, so a rectangle hanging off the canvas is cropped,
    // not squeezed.
    float sx = designWidth / (x1 - x0);
    float sy = designHeight / (y1 - y0);
    for (int py = py0; py < py1; py++) {
        for (int px = px0; px < px1; px++) {
            Rgb sum{0, 0, 0};
            int inside = 0;
            for (int j = 0; j < samples; j++) {
                float cy = py + (j + 0.5f) / samples;
                // Half-open tests here and for cx mean that two rectangles sharing an edge never
                // both claim a sample.
                if (cy < y0 || cy >= y1) continue;
                for (int i = 0; i < samples; i++) {
                    float cx = px + (i + 0.5f) / samples;
                    if (cx < x0 || cx >= x1) continue;
                    Rgb c = shader((cx - x0) * sx, (cy - y0) * sy);
                    sum = Add(sum, c);
                    inside++;
                }
            }
            // A pixel can be touched without any sample point falling inside; skipping it avoids
            // dividing by zero.
            if (inside == 0) continue;
            // With samples = 4 and the left half of a pixel covered, 8 of 16 points count, so the
            // pixel moves halfway towards their mean.
            float weight = static_cast<float>(inside) / (samples * samples);
            Rgb mean = Scale(sum, 1.0f / inside);
            Rgb& pixel = CanvasAt(canvas, px, py);
            pixel = Mix(pixel, mean, weight);
        }
    }
}

void ShadeAll(Canvas& canvas, float designWidth, float designHeight, int samples, const Shader& shader)
{
    ShadeRect(canvas, 0, 0, static_cast<float>(canvas.width), static_cast<float>(canvas.height),
              designWidth, designHeight, samples, shader);
}









Rgb SampleCanvas(const Canvas& canvas, float u, float v)
{
    // Pixel centres lie at half positions, hence the 0.5: for width 4, u = 0.5 gives 1.5, midway
    // between pixels 1 and 2.
    float fx = std::min(std::max(u * canvas.width - 0.5f, 0.0f), canvas.width - 1.0f);
    float fy = std::min(std::max(v * canvas.height - 0.5f, 0.0f), canvas.height - 1.0f);
    int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    // On the last column or row the neighbour is the pixel itself, which keeps the reads inside
    // the canvas.
    int x1 = std::min(x0 + 1, canvas.width - 1), y1 = std::min(y0 + 1, canvas.height - 1);
    float tx = fx - x0, ty = fy - y0;
    const Rgb* p = canvas.pixels.data();
    Rgb top = Mix(p[y0 * canvas.width + x0], p[y0 * canvas.width + x1], tx);
    Rgb bottom = Mix(p[y1 * canvas.width + x0], p[y1 * canvas.width + x1], tx);
    return Mix(top, bottom, ty);
}

float SdCircle(float x, float y, float cx, float cy, float r)
{
    return std::hypot(x - cx, y - cy) - r;
}

// A cheap ellipse distance: exact on the axes, close enough elsewhere for shading.
float SdEllipse(float x, float y, float cx, float cy, float rx, float ry)
{
    // k is 1 on the outline, and k - 1 is divided by the slope of k, which is g / k. For rx = 4,
    // ry = 2 and a point 6 right of the centre, k = 1.5 and g = 0.375, giving 2.
    float dx = (x - cx) / rx;
    float dy = (y - cy) / ry;
    float k = std::sqrt(dx * dx + dy * dy);
    float gx = dx / rx;
    float gy = dy / ry;
    float g = std::sqrt(gx * gx + gy * gy);
    // At the centre the slope vanishes, so the depth to the nearest side is returned directly.
    if (g < 1e-6f) return -std::min(rx, ry);
    return (k - 1) * k / g;
}

float SdBox(float x, float y, float cx, float cy, float hx, float hy, float radius)
{
    // Distances are taken to a box shrunk by radius, which is then subtracted to round the
    // corners. With half sizes 10 and radius 2, a point 11 and 12 from the centre gives qx = 3, qy
    // = 4 and a distance of 5 - 2 = 3.
    float qx = std::fabs(x - cx) - hx + radius;
    float qy = std::fabs(y - cy) - hy + radius;
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float SdSegment(float x, float y, float ax, float ay, float bx, float by)
{
    float dx = bx - ax;
    float dy = by - ay;
    float len2 = dx * dx + dy * dy;
    // Clamping t makes points past an end measure to that end; a segment of zero length acts as a
    // point.
    float t = len2 > 0 ? Clamp01(((x - ax) * dx + (y - ay) * dy) / len2) : 0;
    return std::hypot(x - ax - t * dx, y - ay - t * dy);
}

float SdPolygon(float x, float y, const float* points, int count)
{
    float d = 1e30f;
    bool inside = false;
    // j trails i and starts at the last point, so the closing edge is included.
    for (int i = 0, j = count - 1; i < count; j = i++) {
        float xi = points[2 * i], yi = points[2 * i + 1];
        float xj = points[2 * j], yj = points[2 * j + 1];
        d = std::min(d, SdSegment(x, y, xj, yj, xi, yi));
        // Each edge crossed to the right of the point flips inside. The two y tests must differ,
        // so horizontal edges are skipped and yj - yi is never zero here.
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside ? -d : d;
}

uint32_t HashInt(uint32_t v)
{
    v ^= v >> 16;
    v *= 0x7feb352dU;
    v ^= v >> 15;
    v *= 0x846ca68bU;
    v ^= v >> 16;
    return v;
}

// Only the top 24 bits are used because a float holds them exactly, which keeps the result below
// 1.
float HashUnit(uint32_t v)
{
    return (HashInt(v) >> 8) * (1.0f / 16777216.0f);
}

static float LatticeValue(int x, int y, uint32_t seed)
{
    // The casts make negative coordinates wrap in a defined way before the multiplication.
    return HashUnit(static_cast<uint32_t>(x) * 73856093U ^ static_cast<uint32_t>(y) * 19349663U ^ seed * 83492791U);
}

float ValueNoise(float x, float y, uint32_t seed)
{
    // floor, unlike a plain cast, puts -0.25 in cell -1 with fraction 0.75, so the noise runs on
    // evenly across zero.
    float fx = std::floor(x);
    float fy = std::floor(y);
    int ix = static_cast<int>(fx);
    int iy = static_cast<int>(fy);
    // The smoothed fraction has zero slope at both ends, which hides creases at cell borders.
    float tx = Smooth(0, 1, x - fx);
    float ty = Smooth(0, 1, y - fy);
    float a = LatticeValue(ix, iy, seed), b = LatticeValue(ix + 1, iy, seed);
    float c = LatticeValue(ix, iy + 1, seed), d = LatticeValue(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float FractalNoise(float x, float y, uint32_t seed, int octaves)
{
    float sum = 0, amplitude = 0.5f, norm = 0;
    for (int i = 0; i < octaves; i++) {
        sum += ValueNoise(x, y, seed + i * 101) * amplitude;
        norm += amplitude;
        x = x * 2.03f + 17.1f;
        y = y * 2.03f + 5.3f;
        amplitude *= 0.5f;
    }
    // Dividing by the summed weights keeps the range at 0 to 1: three octaves weigh 0.5 + 0.25 +
    // 0.125 = 0.875. At least one octave is needed.
    return sum / norm;
}

static uint8_t ToByte(float v)
{
    return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f));
}

static void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; i++) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

static bool WriteFileBytes(const char* path, const std::vector<uint8_t>& bytes)
{
    FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first so that the file is closed even after a short write; its result counts
    // because buffered bytes may fail only then.
    return std::fclose(file) == 0 && ok;
}

// Pixels too dark to tell from black become exact black, the transparent key: only what is meant to
// be seen stays opaque.
bool WriteBmp(const Canvas& canvas, const char* path, int orientation)
{
    uint32_t imageBytes = static_cast<uint32_t>(canvas.width) * canvas.height * 3;
    std::vector<uint8_t> out;
    out.reserve(54 + imageBytes);
    out.push_back('B');
    out.push_back('M');
    // The pixels start after a 14-byte file header and a 40-byte info header, 54 bytes in all.
    PutLe(out, 54 + imageBytes, 4);
    PutLe(out, 0, 4);
    PutLe(out, 54, 4);
    PutLe(out, 40, 4);
    PutLe(out, static_cast<uint32_t>(canvas.width), 4);
    PutLe(out, static_cast<uint32_t>(canvas.height), 4);
    PutLe(out, 1, 2);
    PutLe(out, 24, 2);
    PutLe(out, 0, 4);
    PutLe(out, imageBytes, 4);
    PutLe(out, 2835, 4);
    PutLe(out, 2835, 4);
    PutLe(out, 0, 4);
    PutLe(out, 0, 4);
    for (int i = 0; i < canvas.height; i++) {
        // A positive height in the header means the first stored row is the bottom one. For height
        // 4, SHOW_AS_STORED writes rows 3, 2, 1, 0 and SHOW_MIRRORED writes 0, 1, 2, 3.
        int row = orientation == SHOW_MIRRORED ? i : canvas.height - 1 - i;
        for (int x = 0; x < canvas.width; x++) {
            const Rgb& p = canvas.pixels[static_cast<size_t>(row) * canvas.width + x];
            uint8_t r = ToByte(p.r), g = ToByte(p.g), b = ToByte(p.b);
            // The largest channel decides, so (3, 2, 1) turns black while (3, 4, 0) is kept.
            if (std::max(r, std::max(g, b)) < 4) r = g = b = 0;
            out.push_back(b);
            out.push_back(g);
            out.push_back(r);
        }
    }
    return WriteFileBytes(path, out);
}

bool WriteGreyTga(const Canvas& canvas, const char* path)
{
    std::vector<uint8_t> out;
    out.reserve(18 + static_cast<size_t>(canvas.width) * canvas.height);
    out.push_back(0);  // no image ID
    out.push_back(0);  // no colour map
    out.push_back(3);  // uncompressed greyscale
    for (int i = 0; i < 9; i++) out.push_back(0);  // colour-map fields and origin
    PutLe(out, static_cast<uint32_t>(canvas.width), 2);
    PutLe(out, static_cast<uint32_t>(canvas.height), 2);
    out.push_back(8);  // bits per pixel
    out.push_back(0);  // bottom-left origin
    // Rows go out from the bottom up to match the origin declared in the header.
    for (int row = canvas.height - 1; row >= 0; row--) {
        for (int x = 0; x < canvas.width; x++) out.push_back(ToByte(canvas.pixels[static_cast<size_t>(row) * canvas.width + x].r));
    }
    return WriteFileBytes(path, out);
}
