#pragma once
// Row kernels of the CPU colour passes: the per-pixel helpers of colorfunctions.h
// over planes of floats (one plane per channel, values whole numbers 0..255), written
// without branches in the pixel loop so the compiler vectorises them. Each gives the
// bytes of its per-pixel helper.
#include "algorithms/colorfunctions.h"

#include <cstdint>
#include <memory>
#include <vector>

class LutPreset;

namespace ColorRows {

// Pixels of one block: planes this long stay in the first-level cache.
constexpr int Block = 256;

struct Planes {
    alignas(32) float c[3][Block];
};

// clampTrunc on a float that stays a float.
inline float byteOf(float v)
{
    v = v > 0.0f ? v : 0.0f;
    v = v < 255.0f ? v : 255.0f;
    return float(int(v));
}

// Truncation toward zero of a value well inside the int range.
inline float whole(float v)
{
    return float(int(v));
}

// a where c holds, else b, as a blend of finite values (the compiler keeps both sides).
inline float pick(bool c, float a, float b)
{
    const float k = c ? 1.0f : 0.0f;
    return a * k + b * (1.0f - k);
}

inline float clampTo(float v, float lo, float hi)
{
    return v < lo ? lo : hi < v ? hi : v;
}

// Bytes of an RGB888 row to planes, and back.
void load(const uint8_t *src, Planes &p, int n);
void store(const Planes &p, uint8_t *dst, int n);

// unsharpChannel of every channel against the RGB888 row blurred.
void unsharp(Planes &p, const uint8_t *blurred, int n, float amountFactor, float threshold, float softness);

// table[c][v] of every channel value.
void lookup(Planes &p, const float (*table)[256], int n);

// A 3D LUT made ready for rows once per render: the grid with entries padded to four
// floats (shared by every Lut prepared from the same table), for each byte of each axis
// the grid cell as the lookup defines it, and a form of it for the fast estimate whose
// upper plane is always the next one.
struct Lut {
    // False when there is nothing to apply: no table, opacity 0, or an identity table
    // (which leaves every byte as it is).
    bool prepare(const LutPreset &lut);
    struct Step {
        int lo = 0;     // offset of the lower grid plane, in floats
        int hi = 0;     // of the upper one
        float f = 0;    // weight of the upper plane
    };
    std::shared_ptr<const std::vector<float>> padded;
    const float *grid = nullptr;
    Step axis[3][256];
    // The estimate's cell: offset of its lower plane (the upper one lies plane[c] further)
    // and the weight of the upper one.
    struct Cell {
        int start = 0;
        float weight = 0;
    };
    Cell cell[3][256];
    int plane[3] = {};
    int percent = 100; // opacity
};
// applyLutToPixel over the planes, byte for byte: trilinear in float, and in double again
// for the few results that lie too close to a whole level for float to tell the side.
void lut(Planes &p, const Lut &table, int n);
// The same without AVX2, byte for byte.
void lutPortable(Planes &p, const Lut &table, int n);

// WhiteBalance::apply with matrix m (row-major 3 x 3).
void whiteBalance(Planes &p, const float *m, int n);

// tintPixel.
void tint(Planes &p, int value, int n);

// The vibrance step: value -100..100, not 0; mask (stride bytes a pixel) may be null.
void vibrance(Planes &p, int value, const uint8_t *mask, int maskStride, int n);

// One HSL round trip: hue bands, saturation slider and exposure, as the colour pass runs them.
struct HslStep {
    float hueTurn = 0.0f;     // degrees added to every hue first
    int bandCount = 0;        // active bands
    float hueMin[8] = {};
    float hueMax[8] = {};
    float hueSmooth[8] = {};
    float hueShift[8] = {};
    float satShift[8] = {};   // saturation factor k of the band
    float lightShift[8] = {}; // lightness shift, or the grey weight in black and white
    bool blackAndWhite = false;
    int saturation = 0;       // slider; 0 is off
    bool exposure = false;
    // By lightness level: its change, then 1 - l^7, 1 - l^2.5 and l^0.5 of l / 255.
    alignas(16) float exposureLevels[256][4] = {};
    // exposureLevels of the change of lightness (in levels) of each level.
    void fillExposure(const int *change);
};
// Planes become hue, saturation and lightness and back, with the steps between.
void hsl(Planes &p, const HslStep &step, int n);

// Planes = (planes m + source (255 - m) + 127) / 255 per channel: the corrected pixels
// painted over the RGB888 source row through the mask row, rounded as integers.
void blendMasked(Planes &p, const uint8_t *source, const uint8_t *mask, int n);

// The grey mix of black and white.
void grey(Planes &p, int n);

} // namespace ColorRows
