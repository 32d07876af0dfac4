#pragma once
// In-place image utilities: a signed distance image of a two-tone picture, grey glows
// spread over a 3 x 3 or 5 x 5 chamfer distance, and a smoothstep threshold.
#include <QImage>

#include <cstdint>
#include <vector>

struct DistanceCell {
    int16_t dx;
    int16_t dy;
    int32_t distSq;
};

// (w + 2) x (h + 2) cells; image pixel (x, y) is cell (x + 1, y + 1) inside a border ring.
struct DistanceGrid {
    int w = 0;
    int h = 0;
    std::vector<DistanceCell> cells;
    DistanceCell &at(int x, int y) { return cells[size_t(y) * size_t(w + 2) + size_t(x)]; }
};

// Two-pass sequential propagation over the inner cells.
void sweepDistanceGrid(DistanceGrid &grid);
// Every pixel becomes an opaque grey encoding the signed distance to the light/dark
// boundary (green > 128 is light): 128 + (dDark - dLight) x 128 / spread, clamped.
void signedDistanceField(QImage &image, float spread);
// Grey glows of an 8-bit single-channel image, in place; radius is the fall-off in pixels.
void glowChamfer3(QImage &image, float radius);
void glowChamfer5(QImage &image, float radius);
// Maps level +- halfWidth onto 0..255 with a smoothstep; halfWidth <= 0 is a hard threshold
// at level (bytes above it become 255).
void smoothstepThreshold(QImage &image, float level, float halfWidth);
