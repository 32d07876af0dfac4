#pragma once
// Per-pixel steps of the CPU colour pass that depend on more than the pixel:
// the partial exposure against a blurred neighbourhood, and the vignette.
#include <cstdint>

struct PartExpPreset;
struct VignettingPreset;

// Parameters of the partial exposure (highlights, shadows, whites, blacks),
// filled once per run from the four entries of a partial-exposure record.
struct ToneState {
    struct Range {
        int value = 0;
        float amount = 0.0f;       // value / 100
        float level = 0.0f;        // level / 100: how far the neighbourhood counts
        float saturation = 0.0f;   // sat / 100
        float compression = 0.0f;  // amp / 10
        float pivot = 0.0f;
    };
    Range highlights;
    Range shadows;
    Range whites;
    Range blacks;
    uint8_t blacksTable[256] = {};  // contrast of the deep shadows when blacks are lowered

    // ranges: highlights, shadows, whites, blacks.
    void fill(const PartExpPreset *ranges);
    // True when any of the four values is non-zero.
    bool active() const;
};

// Moves the tonal ranges of pixel p relative to the brightness of the blurred
// pixel q at the same place; p is rewritten. With all four values 0 the pixel
// is unchanged.
void adjustTonePixel(const ToneState &state, uint8_t *p, const uint8_t *q);
// adjustTonePixel over n pixels of planes (red, green, blue; whole values 0..255) against
// the RGB888 row blurred; the same bytes.
void adjustToneRow(const ToneState &state, float *red, float *green, float *blue, const uint8_t *blurred, int n);

// Lightens (positive amount) or darkens (negative amount, sparing highlights)
// pixel p by its position x, y (-1..1) in the vignetting area.
void vignettePixel(const VignettingPreset &vignetting, uint8_t *p, float x, float y);

// The same with the record's terms worked out once, for whole images.
class Vignette
{
public:
    explicit Vignette(const VignettingPreset &vignetting);
    void apply(uint8_t *p, float x, float y) const;
    // apply over n pixels of planes (red, green, blue; whole values) at positions x[i], y.
    // The arc tangent is a polynomial within 1e-6 of the library's, so a byte may differ by one.
    void applyRow(float *red, float *green, float *blue, const float *x, float y, int n) const;

private:
    float amount = 0.0f;      // amount / 100
    float roundness = 0.0f;   // roundness / 100
    float slope = 0.0f;       // from the feather
    float midpoint = 0.0f;
    float scaleN = 1.0f;      // roundness > 0: n is divided by it
    float scaleBoth = 1.0f;   // roundness > 0: then m and n are multiplied by it
    float inset = 0.0f;       // roundness < 0: e' and the shift d with its stretch rho
    float tau = 1.0f;
    float d = 0.0f;
    float rho = 1.0f;
    bool wide = false;        // aspect above 1
    float falloffScale = 0.0f;
    float falloffOffset = 0.0f;
    float threshold = 0.0f;
    float highlights = 0.0f;
};
