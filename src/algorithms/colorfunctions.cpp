/*
 * Converts byte RGB to XYZ and Lab and applies the exposure, contrast, tint and white-balance
 * steps. Most functions stand alone, but two pairs share data: applyToneLevelPixel reads the
 * weight tables that lightnessPowers builds once, and WhiteBalance::apply multiplies by the matrix
 * that setReference stores. Results of rgbToXyz are on the 0 to 100 scale that xyzToLab divides by
 * its white point.
 */
#include "algorithms/colorfunctions.h"

#include "presets/records/tonepresets.h"

#include <algorithm>
#include <cmath>

void rgbToXyz(const uint8_t *rgb, float &x, float &y, float &z)
{
    float c[3];
    for (int i = 0; i < 3; ++i) {
        const float v = rgb[i] / 255.0f;
        c[i] = v > 0.04045f ? std::pow((v + 0.055f) / 1.055f, 2.4f) : v / 12.92f;
    }
    x = 100.0f * (0.4124f * c[0] + 0.3576f * c[1] + 0.1805f * c[2]);
    y = 100.0f * (0.2126f * c[0] + 0.7152f * c[1] + 0.0722f * c[2]);
    z = 100.0f * (0.0193f * c[0] + 0.1192f * c[1] + 0.9505f * c[2]);
}

void xyzToLab(float x, float y, float z, float &l, float &a, float &b)
{
    // The straight line replaces the cube root near zero; both give about 0.2069 at the threshold,
    // so there is no step there.
    auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 0.13793103f; };
    const float fx = f(x / 95.047f);
    const float fy = f(y / 100.0f);
    const float fz = f(z / 108.883f);
    l = 116.0f * fy - 16.0f;
    a = 500.0f * (fx - fy);
    b = 200.0f * (fy - fz);
}

LightnessPowers::LightnessPowers()
{
    for (int i = 0; i < 256; ++i) {
        const double v = i / 255.0;
        fall7[i] = float(1.0 - std::pow(v, 7.0));
        fall25[i] = float(1.0 - std::pow(v, 2.5));
        root[i] = float(std::sqrt(v));
    }
}

const LightnessPowers &lightnessPowers()
{
    static const LightnessPowers powers;
    return powers;
}

void applyToneLevelPixel(const ExposurePreset &exposure, int &, int &s, int &l)
{
    const int lc = clampByte(l);
    const int v = exposure.table[lc];
    const LightnessPowers &p = lightnessPowers();
    const float sf = float(s);
    if (v < 0) {
        float s1 = p.fall7[lc] * sf;
        if (v >= -9) {
            // Small darkening blends the faded saturation in gradually: v = -5 gives q = 0.5, half
            // faded and half original.
            const float q = std::clamp(float(-v) / 10.0f, 0.0f, 1.0f);
            s1 = s1 * q + sf * (1.0f - q);
        }
        const float s2 = p.fall25[lc] * sf;
        // Moves from the 7th-power curve to the 2.5-power one, which is reached fully at v = -51.
        const float u = std::clamp(float(-v) * 5.0f / 255.0f, 0.0f, 1.0f);
        s = int(s1 * (1.0f - u) + s2 * u);
    } else if (v > 0) {
        // The result below equals s * (1 - q * u): v = 51 at lightness 64 gives q = 0.2 and u of
        // about 0.5, so saturation drops by a tenth.
        const float u = p.root[lc];
        const float q = std::clamp(float(v) / 255.0f, 0.0f, 1.0f);
        s = int((1.0f - q) * sf + (1.0f - u) * sf * q);
    }
    l += v;
}

void buildContrastTable(int value, int mean, uint8_t *table)
{
    const float k = 1.0f + float(value) / 200.0f;
    for (int i = 0; i < 256; ++i)
        table[i] = uint8_t(clampTrunc(k * float(i - mean) + float(mean)));
}

void tintPixel(int value, uint8_t *rgb)
{
    const int m = (rgb[0] + rgb[1] + rgb[2]) / 3;
    // Full strength for means 20 to 235, falling to 0 at both ends: means of 10 and 245 both give
    // 0.5.
    float k = 1.0f;
    if (m >= 236)
        k = float(255 - m) / 20.0f;
    else if (m < 20)
        k = 1.0f - float(20 - m) / 20.0f;
    rgb[1] = uint8_t(clampByte(rgb[1] - int(k * float(value) * 0.5f)));
}

namespace {
using Mat3 = float[9];

// out is written while a and b are still being read, so it must be a different array.
void multiply(const float *a, const float *b, float *out)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out[r * 3 + c] = a[r * 3] * b[c] + a[r * 3 + 1] * b[3 + c] + a[r * 3 + 2] * b[6 + c];
}

// sRGB (D65) to XYZ and back, applied to the encoded values.
constexpr Mat3 kToXyz = {0.4124564f, 0.3575761f, 0.1804375f, 0.2126729f, 0.7151522f,
                         0.072175f,  0.0193339f, 0.119192f,  0.9503041f};
constexpr Mat3 kFromXyz = {3.240455f,  -1.5371388f, -0.49853155f, -0.9692664f, 1.8760109f,
                           0.04155608f, 0.05564342f, -0.20402585f, 1.0572251f};
// Cone response matrix and its inverse.
constexpr Mat3 kCone = {0.40024f, 0.7076f, -0.0881f, -0.2263f, 1.16532f, 0.0457f, 0.0f, 0.0f, 0.91822f};
constexpr Mat3 kConeInv = {1.86f, -1.1293817f, 0.2198974f, 0.361f, 0.6388125f, -0.0000063706f,
                           0.0f,  0.0f,        1.0890636f};
// Cone responses of the D65 white (95.04, 100, 108.88).
constexpr float kWhiteCone[3] = {99.20648f, 100.00027f, 99.97579f};
}

// m is written by the last multiply, so a false return leaves the former matrix in place.
bool WhiteBalance::setReference(rgb8 ref)
{
    const float r = ref.r / 255.0f, g = ref.g / 255.0f, b = ref.b / 255.0f;
    const float X = kToXyz[0] * r + kToXyz[1] * g + kToXyz[2] * b;
    const float Y = kToXyz[3] * r + kToXyz[4] * g + kToXyz[5] * b;
    const float Z = kToXyz[6] * r + kToXyz[7] * g + kToXyz[8] * b;
    const float sum = X + Y + Z;
    if (!(sum > 0.0f) || !(Y > 0.0f))
        return false;
    const float x = X / sum, y = Y / sum;
    // Built from chromaticity at Y = 100, so a dark grey and a light grey reference give the same
    // matrix up to rounding.
    const float white[3] = {x / y * 100.0f, 100.0f, (1.0f - x - y) / y * 100.0f};
    float scale[9] = {};
    for (int i = 0; i < 3; ++i) {
        const float cone = kCone[i * 3] * white[0] + kCone[i * 3 + 1] * white[1] + kCone[i * 3 + 2] * white[2];
        if (!(std::fabs(cone) > 1e-6f))
            return false;
        scale[i * 4] = kWhiteCone[i] / cone;
    }
    float a[9], b2[9], c[9];
    // Read right to left, the final product takes RGB to XYZ, then to cone responses, scales those
    // and goes back.
    multiply(kConeInv, scale, a);
    multiply(a, kCone, b2);
    multiply(kFromXyz, b2, c);
    multiply(c, kToXyz, m);
    return true;
}

void WhiteBalance::apply(uint8_t *rgb) const
{
    const int R = rgb[0], G = rgb[1], B = rgb[2];
    if ((R | G | B) == 0)
        return;
    // Distance of the mean from mid-grey: a mean near 191 gives 0.5, so a share w = 0.25 of the
    // original is kept.
    const float mid = std::fabs(float(R + G + B) / 3.0f / 255.0f - 0.5f) * 2.0f;
    const float w = mid * mid;
    // Copied first because the loop overwrites rgb while later channels still need the old values.
    const float q[3] = {R / 255.0f, G / 255.0f, B / 255.0f};
    for (int i = 0; i < 3; ++i) {
        const float adapted = m[i * 3] * q[0] + m[i * 3 + 1] * q[1] + m[i * 3 + 2] * q[2];
        rgb[i] = uint8_t(clampTrunc(adapted * (1.0f - w) * 255.0f + float(rgb[i]) * w));
    }
}
