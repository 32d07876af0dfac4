#pragma once
// Per-pixel colour helpers shared by the CPU colour pass, the local-correction
// workers and the face masks. Bytes are R, G, B; float results are truncated
// toward zero and clamped to 0..255 where a byte is written back.
#include "gui/widgets/rgb8.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

struct ExposurePreset;

// Float to byte: truncation toward zero, clamped to 0..255 (NaN gives 0).
inline int clampTrunc(float v)
{
    return !(v > 0.0f) ? 0 : v >= 255.0f ? 255 : int(v);
}

// Truncation toward zero that keeps a whole result whole despite float rounding
// (29.99998 degrees of an exact 30 stay 30), as the view's shaders truncate.
inline int truncWhole(float v)
{
    return int(v < 0.0f ? v - 0.001f : v + 0.001f);
}

inline int clampByte(int v)
{
    return v < 0 ? 0 : v > 255 ? 255 : v;
}

// Hue 0..359 degrees, saturation and lightness 0..255, single precision.
// (Defined below: they run for every pixel of the colour pass.)
void rgbToHsl(const uint8_t *rgb, int &h, int &s, int &l);
// Inverse of rgbToHsl; callers clamp s and l to 0..255 and h to 0..359.
void hslToRgb(int h, int s, int l, uint8_t *rgb);

// Weight 0..1 of hue h in the band start..end with soft edges of width feather.
// A band that wraps through 0 is given with a negative start.
float hueRangeWeight(int start, int end, int feather, int h);

// Linearised sRGB to XYZ on the 0..100 scale, and XYZ to CIE Lab (D65 white).
void rgbToXyz(const uint8_t *rgb, float &x, float &y, float &z);
void xyzToLab(float x, float y, float z, float &l, float &a, float &b);

// Exposure on an HSL triple: lightness moves by the record's table entry,
// saturation is eased toward the ends. Lightness outside 0..255 is taken as
// clamped for the saturation weights; the result is not clamped.
void applyToneLevelPixel(const ExposurePreset &exposure, int &h, int &s, int &l);

// Lightness weights of the exposure step, one entry per lightness byte.
struct LightnessPowers {
    float fall7[256];   // 1 - (l / 255)^7
    float fall25[256];  // 1 - (l / 255)^2.5
    float root[256];    // (l / 255)^0.5
    LightnessPowers();
};
const LightnessPowers &lightnessPowers();

// Contrast around a pivot: table[i] = clamp(trunc((1 + value / 200) * (i - mean) + mean)).
void buildContrastTable(int value, int mean, uint8_t *table);

// Unsharp mask of one channel c against its blurred value u: amount in percent,
// threshold t in byte units, softness in byte units.
inline int unsharpChannel(int c, int u, float amountFactor, float threshold, float softness)
{
    const float d = float(c - u) * amountFactor;
    float k = ((d < 0 ? -d : d) - threshold) / softness;
    k = k < 0.0f ? 0.0f : k > 1.0f ? 1.0f : k;
    return clampTrunc(float(c) + d * k);
}
// The threshold term T = t * (t + softness) / 255 - softness of unsharpChannel.
inline float unsharpThreshold(int t, float softness)
{
    return float(t) * (float(t) + softness) / 255.0f - softness;
}

// Tint: moves green by value / 2, less in the deep shadows and the highlights.
void tintPixel(int value, uint8_t *rgb);

// Saturation slider on an HSL saturation: value -100..100.
inline int saturateHslS(int s, int value)
{
    if (value < 0)
        return int(float(s) * float(value + 100) / 100.0f);
    return int(float(s) * (float(s) / 255.0f * float(value) / 40.0f + 1.0f));
}

// Chromatic adaptation toward a reference colour (the colour temperature step).
class WhiteBalance
{
public:
    // False, and the step should be skipped, when the reference has no
    // chromaticity (black).
    bool setReference(rgb8 ref);
    // Adapts one pixel; black pixels are left alone. Mid-tones get the full
    // correction, black and white none.
    void apply(uint8_t *rgb) const;

    // The adaptation matrix, row-major.
    const float *matrix() const { return m; }

private:
    float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
};

inline void rgbToHsl(const uint8_t *rgb, int &h, int &s, int &l)
{
    const float r = rgb[0] / 255.0f;
    const float g = rgb[1] / 255.0f;
    const float b = rgb[2] / 255.0f;
    const bool blueAbove = b > g;
    const float x = blueAbove ? b : g;
    const float y = blueAbove ? g : b;
    float max, k, p;
    if (r < x) {
        max = x;
        k = blueAbove ? 2.0f / 3.0f : -1.0f / 3.0f;
        p = r;
    } else {
        max = r;
        k = blueAbove ? -1.0f : 0.0f;
        p = x;
    }
    const float c = max - std::min(p, y);
    h = truncWhole(std::fabs(k + (p - y) / (6.0f * c + 1e-10f)) * 360.0f);
    const float L = max - c / 2.0f;
    s = truncWhole(c / (1.0f - std::fabs(2.0f * L - 1.0f) + 1e-10f) * 255.0f);
    l = truncWhole(L * 255.0f);
}

inline void hslToRgb(int h, int s, int l, uint8_t *rgb)
{
    const float H = float(h) / 360.0f * 6.0f;
    const float L = float(l) / 255.0f;
    const float C = float(s) / 255.0f * (1.0f - std::fabs(2.0f * L - 1.0f));
    const float k[3] = {std::clamp(std::fabs(H - 3.0f) - 1.0f, 0.0f, 1.0f) - 0.5f,
                        std::clamp(2.0f - std::fabs(H - 2.0f), 0.0f, 1.0f) - 0.5f,
                        std::clamp(2.0f - std::fabs(H - 4.0f), 0.0f, 1.0f) - 0.5f};
    for (int i = 0; i < 3; ++i)
        rgb[i] = uint8_t(clampTrunc((L + k[i] * C) * 255.0f));
}

inline float hueRangeWeight(int start, int end, int feather, int h)
{
    if (h < start)
        h += 360;
    if (h > end)
        h -= 360;
    if (h <= start || h >= end)
        return 0.0f;
    if (h < start + feather)
        return float(h - start) / float(feather);
    if (h > end - feather)
        return float(end - h) / float(feather);
    return 1.0f;
}
