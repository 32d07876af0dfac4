#pragma once
// Maps one RGB888 pixel through the 3D table of a LutPreset, blended by its opacity.
#include "presets/records/lutpreset.h"

#include <cstdint>

// A result this little below a whole level is that level: the table's floats hold no finer
// steps, and a table that reaches a level exactly must give it.
constexpr double LutLevelSlack = 0.001;

// Trilinear lookup in double precision (red axis first, then green, then blue), each result
// times 255 clamped to 0..255 and truncated (after LutLevelSlack), then mixed with the input by opacity (clamped
// to 0..100) and truncated; the mix is done in integers, so a whole result stays whole at
// every strength. px holds red, green, blue and is overwritten. Does nothing without a table.
inline void applyLutToPixel(const LutPreset &lut, uint8_t *px)
{
    const LutPreset::Table *t = lut.table();
    if (!t)
        return;
    const size_t n = size_t(t->size);
    const LutPreset::Table::Axis &ar = t->axes[0][px[0]];
    const LutPreset::Table::Axis &ag = t->axes[1][px[1]];
    const LutPreset::Table::Axis &ab = t->axes[2][px[2]];
    const size_t gLo = size_t(ag.lo) * n * 3, gHi = size_t(ag.hi) * n * 3;
    const size_t bLo = size_t(ab.lo) * n * n * 3, bHi = size_t(ab.hi) * n * n * 3;
    const size_t rLo = size_t(ar.lo) * 3, rHi = size_t(ar.hi) * 3;
    const float *d = t->data.data();
    const float *e000 = d + bLo + gLo, *e010 = d + bLo + gHi, *e001 = d + bHi + gLo, *e011 = d + bHi + gHi;
    const double fr = ar.f, fg = ag.f, fb = ab.f;
    const int opacity = lut.opacity < 0 ? 0 : lut.opacity > 100 ? 100 : lut.opacity;
    for (int k = 0; k < 3; ++k) {
        const double c00 = (1 - fr) * e000[rLo + k] + fr * e000[rHi + k];
        const double c10 = (1 - fr) * e010[rLo + k] + fr * e010[rHi + k];
        const double c01 = (1 - fr) * e001[rLo + k] + fr * e001[rHi + k];
        const double c11 = (1 - fr) * e011[rLo + k] + fr * e011[rHi + k];
        const double c0 = (1 - fg) * c00 + fg * c10;
        const double c1 = (1 - fg) * c01 + fg * c11;
        const double c = ((1 - fb) * c0 + fb * c1) * 255;
        const int lutValue = !(c > 0) ? 0 : c > 255 ? 255 : int(c + LutLevelSlack);
        px[k] = uint8_t((px[k] * (100 - opacity) + lutValue * opacity) / 100);
    }
}
