/*
 * Flattens the edit state's hue bands into per-band arrays once, then shifts single RGB pixels by
 * them in HSL. adjustHueBands converts the pixel, sums the shifts of the bands its hue falls in
 * and converts back. HueBands must be filled before the pixel loop, as the zeroed defaults shift
 * nothing.
 */
#include "algorithms/hueband.h"

#include "algorithms/colorfunctions.h"
#include "presets/preset.h"

#include <algorithm>
#include <cmath>

void HueBands::fill(const Preset &preset)
{
    for (int i = 0; i < Count; ++i) {
        const HslPreset &b = preset.hsl[i];
        start[i] = b.centre - b.range;
        end[i] = b.centre + b.range;
        feather[i] = std::min(b.range, b.smooth);
        hue[i] = b.hue;
        saturation[i] = b.saturation;
        lightness[i] = b.lightness;
        bw[i] = preset.bw[i];
    }
    blackAndWhite = preset.state == 1;
}

void adjustHueBands(const HueBands &bands, uint8_t *rgb)
{
    int h, s, l;
    rgbToHsl(rgb, h, s, l);
    // Fades the lightness and saturation shifts out for greys and towards black and white: with s
    // = 255, d is 1 around l = 127 and 0 at l = 0 or 255.
    const float d = (1.0f - std::fabs(float(l) - 127.5f) / 127.5f) * float(s) / 255.0f;
    float H = float(h), S = float(s), L = float(l);
    bool moved = false; // a pixel outside every shifted band stays as it is
    for (int i = 0; i < HueBands::Count; ++i) {
        // Weighs by the original h, not the running H, so one band's hue shift can't carry the
        // pixel into the next band.
        const float m = hueRangeWeight(bands.start[i], bands.end[i], bands.feather[i], h);
        const bool shifts = bands.blackAndWhite ? bands.bw[i] != 0
                                                : bands.hue[i] != 0 || bands.saturation[i] != 0 || bands.lightness[i] != 0;
        if (m <= 0.0f || !shifts)
            continue;
        moved = true;
        if (bands.blackAndWhite) {
            L += 2.0f * d * m * float(bands.bw[i]);
            continue;
        }
        L += d * m * float(bands.lightness[i]);
        const float sv = float(bands.saturation[i]);
        S += d * m * (bands.saturation[i] < 0 ? sv * 5.0f : sv * 2.5f);
        H += m * float(bands.hue[i]);
    }
    if (!moved)
        return;
    // % keeps the sign, so a hue of -30 needs 360 added to become 330.
    int hi = int(H) % 360;
    if (hi < 0)
        hi += 360;
    hslToRgb(hi, clampTrunc(S), clampTrunc(L), rgb);
}
