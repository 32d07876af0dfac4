/*
 * Finds the white balance that brings a sample nearest to grey by trying the whole grid. Each
 * temperature is applied once through the renderer's functor; the tints then shift only the green
 * channel of that result.
 */
#include "algorithms/whitebalancepick.h"

#include "algorithms/correctionpasses.h"
#include "presets/records/tonepresets.h"

#include <QtGlobal>

#include <cstdlib>

WhiteBalancePick searchNeutralWhiteBalance(rgb8 sample)
{
    if (sample.r == sample.g && sample.g == sample.b)
        return {};
    WhiteBalancePick best{-100, -100};
    // Three differences of at most 255 add up to 765, so the first trial is accepted.
    int bestDistance = 768;
    TemperatureFunctor functor;
    for (int t = -100; t <= 100; ++t) {
        TemperaturePreset trial;
        trial.value = t;
        trial.updateRefColor();
        // The temperature does not depend on the tint: one correction per temperature.
        uint8_t c[3] = {sample.r, sample.g, sample.b};
        functor.apply(trial, c);
        const int m = (c[0] + c[1] + c[2]) / 3;
        // Fades the tint towards black and white: a mean of 245 or of 10 halves it.
        float v = 1.0f;
        if (m >= 236)
            v = float(255 - m) / 20.0f;
        else if (m <= 19)
            v = 1.0f - float(20 - m) / 20.0f;
        for (int n = -100; n <= 100; ++n) {
            const int w = int(v * float(n) * 0.5f);
            const int g = qBound(0, int(c[1]) - w, 255);
            const int m2 = (c[0] + g + c[2]) / 3;
            const int d = std::abs(m2 - c[0]) + std::abs(m2 - g) + std::abs(m2 - c[2]);
            // The strict comparison keeps the earlier pair on a tie.
            if (d < bestDistance) {
                bestDistance = d;
                best = {t, n};
            }
        }
    }
    return best;
}
