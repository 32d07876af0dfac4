/*
 * Turns an image in place into a signed distance field, a fading glow or a soft threshold. The
 * distance field marks light and dark pixels in two grids, sweeps each one for the distance to the
 * nearest seed, and maps the difference to grey. The glow and the threshold write straight to the
 * image bytes and take one byte per pixel, so they need an 8-bit single-channel image.
 */
#include "algorithms/distancefield.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr DistanceCell Seed{0, 0, 0};
// distSq is 9999 squared, so a step from a Far cell costs at least 100000000 and never replaces
// another Far. Only real seeds spread.
constexpr DistanceCell Far{9999, 9999, 99980001};

// Moves one column further from the neighbour's seed without a multiplication of squares: (dx+1)²
// = dx² + 2dx + 1. From offset 3,4 with distSq 25 this gives 32 = 16 + 16. Offsets are magnitudes,
// so both sweep directions share it.
inline void tryHorizontal(DistanceCell &c, const DistanceCell &n)
{
    const int32_t d = n.distSq + 2 * n.dx + 1;
    if (d < c.distSq)
        c = DistanceCell{int16_t(n.dx + 1), n.dy, d};
}

inline void tryVertical(DistanceCell &c, const DistanceCell &n)
{
    const int32_t d = n.distSq + 2 * n.dy + 1;
    if (d < c.distSq)
        c = DistanceCell{n.dx, int16_t(n.dy + 1), d};
}

inline void tryDiagonal(DistanceCell &c, const DistanceCell &n)
{
    const int32_t d = n.distSq + 2 * (n.dx + n.dy + 1);
    if (d < c.distSq)
        c = DistanceCell{int16_t(n.dx + 1), int16_t(n.dy + 1), d};
}

// Each pixel becomes the maximum of itself and its neighbours less a cost per distance, so values
// never drop. The outer Reach pixels are read but not written, which keeps every neighbour access
// inside the image.
template <int Reach> void glowChamfer(QImage &image, float radius)
{
    const int border = Reach;
    const int w = image.width(), h = image.height();
    if (w < 2 * border + 1 || h < 2 * border + 1 || radius <= 0)
        return;
    // Full white fades out over radius pixels: radius 10 costs 25.5 per straight step, about 36.1
    // per diagonal and 57.0 per knight's move.
    const float c1 = 255.0f / radius;
    const float c2 = std::sqrt(2 * c1 * c1);
    const float c3 = std::sqrt(5 * c1 * c1);
    const qsizetype stride = image.bytesPerLine();
    uchar *bits = image.bits();
    const auto update = [&](int x, int y) {
        uchar *p = bits + y * stride + x;
        float best = *p;
        const auto at = [&](int dx, int dy) { return float(p[dy * stride + dx]); };
        best = std::max({best, at(-1, 0) - c1, at(1, 0) - c1, at(0, -1) - c1, at(0, 1) - c1});
        best = std::max({best, at(-1, -1) - c2, at(1, -1) - c2, at(-1, 1) - c2, at(1, 1) - c2});
        if (Reach == 2) {
            best = std::max({best, at(-2, -1) - c3, at(-1, -2) - c3, at(1, -2) - c3, at(2, -1) - c3});
            best = std::max({best, at(-2, 1) - c3, at(-1, 2) - c3, at(1, 2) - c3, at(2, 1) - c3});
        }
        *p = uchar(int(best));
    };
    // Works in place on purpose: this pass carries the glow right and down through pixels just
    // updated, the next one left and up.
    for (int y = border; y < h - border; ++y)
        for (int x = border; x < w - border; ++x)
            update(x, y);
    for (int y = h - border - 1; y >= border; --y)
        for (int x = w - border - 1; x >= border; --x)
            update(x, y);
}
} // namespace

// Needs a one-cell border around the w by h cells, which is read but never changed. The border's
// initial value therefore decides whether the outside counts as a seed.
void sweepDistanceGrid(DistanceGrid &grid)
{
    const int w = grid.w, h = grid.h;
    for (int y = 1; y <= h; ++y)
        for (int x = 1; x <= w; ++x) {
            DistanceCell &c = grid.at(x, y);
            tryHorizontal(c, grid.at(x - 1, y));
            tryVertical(c, grid.at(x, y - 1));
            tryDiagonal(c, grid.at(x - 1, y - 1));
            tryDiagonal(c, grid.at(x + 1, y - 1));
        }
    for (int y = h; y >= 1; --y)
        for (int x = w; x >= 1; --x) {
            DistanceCell &c = grid.at(x, y);
            tryHorizontal(c, grid.at(x + 1, y));
            tryVertical(c, grid.at(x, y + 1));
            tryDiagonal(c, grid.at(x - 1, y + 1));
            tryDiagonal(c, grid.at(x + 1, y + 1));
        }
}

void signedDistanceField(QImage &image, float spread)
{
    const int w = image.width(), h = image.height();
    if (w <= 0 || h <= 0 || spread == 0)
        return;
    DistanceGrid a, b;
    a.w = b.w = w;
    a.h = b.h = h;
    // The Seed border makes the outside count as dark for light pixels; the Far border of b adds
    // no light there.
    a.cells.assign(size_t(w + 2) * size_t(h + 2), Seed);
    b.cells.assign(size_t(w + 2) * size_t(h + 2), Far);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool light = qGreen(image.pixel(x, y)) > 128;
            a.at(x + 1, y + 1) = light ? Far : Seed;
            b.at(x + 1, y + 1) = light ? Seed : Far;
        }
    sweepDistanceGrid(a);
    sweepDistanceGrid(b);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float dA = std::sqrt(float(a.at(x + 1, y + 1).distSq + 1));
            const float dB = std::sqrt(float(b.at(x + 1, y + 1).distSq + 1));
            // The edge lies at 128, light above and dark below. With spread 8, a light pixel
            // beside a dark one gives (1.414 - 1) * 16 + 128, stored as 134.
            const int g = int((dA - dB) * 128.0f / spread + 128.0f);
            const int v = std::clamp(g, 0, 255);
            image.setPixel(x, y, qRgb(v, v, v));
        }
}

void glowChamfer3(QImage &image, float radius) { glowChamfer<1>(image, radius); }

void glowChamfer5(QImage &image, float radius) { glowChamfer<2>(image, radius); }

void smoothstepThreshold(QImage &image, float level, float halfWidth)
{
    const int w = image.width(), h = image.height();
    if (w <= 0 || h <= 0)
        return;
    const qsizetype stride = image.bytesPerLine();
    // bits() may detach shared pixel data, so it is called once before the parallel loop.
    uchar *bits = image.bits();
    uchar table[256];
    const float lo = std::max(0.0f, (level - halfWidth) / 255.0f);
    const float hi = std::min(1.0f, (level + halfWidth) / 255.0f);
    // Also catches a band wholly outside 0..255, where the division below would have no valid
    // width.
    if (halfWidth <= 0 || hi <= lo) {
        for (int v = 0; v < 256; ++v)
            table[v] = float(v) > level ? 255 : 0;
    } else {
        for (int v = 0; v < 256; ++v) {
            // The byte's level in double against the single-precision band edges.
            const double t = (v / 255.0 - double(lo)) / (double(hi) - double(lo));
            // With level 128 and halfWidth 16, byte 120 has t = 0.25 and maps to 39.
            table[v] = t > 1.0 ? 255 : t < 0.0 ? 0 : uchar(int((3.0 - 2.0 * t) * t * t * 255.0));
        }
    }
#pragma omp parallel for schedule(static)
    for (int y = 0; y < h; ++y) {
        uchar *row = bits + y * stride;
        for (int x = 0; x < w; ++x)
            row[x] = table[row[x]];
    }
}
