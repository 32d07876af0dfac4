/*
 * Weakens an effect by scaling its settings toward neutral, and converts sharpening radii between
 * a photo's size and a fixed reference size. blendEffect works on a copy of the effect, scaling
 * the global values first, then regions, curves and per-face values. The radius conversions are
 * separate and change the preset in place.
 */
#include "presets/effectblend.h"

namespace {

// The cast truncates toward zero, so both signs shrink alike: 0.5 with 25 gives 12, and with -25
// gives -12.
inline int scaled(float t, int value) { return int(t * float(value)); }

void scaleRegion(RegionPreset &r, float t)
{
    for (int *v : {&r.hue.value, &r.saturation.value, &r.temp.value, &r.exposure.value, &r.tintPreset.value,
                   &r.blur.blend, &r.contrast.value, &r.tonePreset.opacity})
        *v = scaled(t, *v);
    for (PartExpPreset &range : r.partExp)
        range.value = scaled(t, range.value);
    r.unsharpMask.amount = t * r.unsharpMask.amount;
    // These two calls come after the scaling so that they work from the new values.
    r.temp.updateRefColor();
    r.exposure.updateTable();
}

// Inner points toward the diagonal, the ends toward (0, 0) and (1, 1).
void scaleCurve(QVector<QPointF> &curve, float t)
{
    const int n = curve.size();
    // With fewer than two points there are no separate ends, so the curve stays as it is.
    if (n < 2)
        return;
    for (int i = 0; i < n; ++i) {
        const float x = float(curve[i].x());
        const float y = float(curve[i].y());
        // With t = 0.5, a first point (0, 0.2) becomes (0, 0.1), an inner (0.25, 0.75) becomes
        // (0.25, 0.5) and a last (1, 0.8) becomes (1, 0.9). Inner points keep their x.
        if (i == 0)
            curve[i] = QPointF(t * x, t * y);
        else if (i == n - 1)
            curve[i] = QPointF(t * x + (1 - t), t * y + (1 - t));
        else
            curve[i] = QPointF(x, t * y + (1 - t) * x);
    }
}

} // namespace

Preset blendEffect(const Preset &effect, const Preset &baseEffect, float t)
{
    Preset result = effect;
    // State 1 has no intermediate steps, so it is replaced by state 0 with saturation going toward
    // -100: t = 0.5 gives -50. The effect's own saturation is ignored in this case.
    if (effect.state == 1) {
        result.state = 0;
        result.saturation.value = scaled(t, -100);
    } else {
        result.saturation.value = scaled(t, effect.saturation.value);
    }
    for (HslPreset &band : result.hsl) {
        band.hue = scaled(t, band.hue);
        band.saturation = scaled(t, band.saturation);
        band.lightness = scaled(t, band.lightness);
    }
    for (int &weight : result.bw.weights)
        weight = scaled(t, weight);
    result.contrast.value = scaled(t, result.contrast.value);
    for (PartExpPreset &range : result.partExp)
        range.value = scaled(t, range.value);
    result.blur.blend = scaled(t, result.blur.blend);
    result.unsharpMask.amount = t * result.unsharpMask.amount;
    result.vignettingPreset.amount = scaled(t, result.vignettingPreset.amount);
    result.tonePreset.opacity = scaled(t, result.tonePreset.opacity);
    result.lutPreset.opacity = scaled(t, result.lutPreset.opacity);
    result.grainPreset.value = scaled(t, result.grainPreset.value);
    result.clarityPreset.value = scaled(t, result.clarityPreset.value);

    ColorBalancePreset &balance = result.colorBalancePreset;
    // Neutral for light is 255, so the distance from 255 is scaled: 55 at t = 0.5 gives 255 - 100
    // = 155. Neutral for dark is 0, so plain scaling does.
    for (unsigned char *light : {&balance.light.r, &balance.light.g, &balance.light.b})
        *light = static_cast<unsigned char>(int(255.0f - t * float(255 - *light)));
    for (unsigned char *dark : {&balance.dark.r, &balance.dark.g, &balance.dark.b})
        *dark = static_cast<unsigned char>(scaled(t, *dark));

    for (QVector<RegionPreset> *regions : {&result.graduatedPreset, &result.radialPreset})
        for (RegionPreset &region : *regions)
            scaleRegion(region, t);

    CurvePreset &curves = result.curvePreset;
    for (QVector<QPointF> *curve : {&curves.rgb, &curves.r, &curves.g, &curves.b})
        scaleCurve(*curve, t);

    if (!baseEffect.glamourPresets.isEmpty()) {
        // The neutral list is made as long as the effect's, giving each entry a default
        // counterpart to blend from.
        const QVector<GlamourPreset> neutral(effect.glamourPresets.size());
        blendGlamourPresets(neutral, effect.glamourPresets, result.glamourPresets, t);
    }
    return result;
}

namespace {
void multiplySharpening(Preset &preset, float f)
{
    preset.unsharpMask.radius *= f;
    for (RegionPreset &region : preset.graduatedPreset)
        region.unsharpMask.radius *= f;
}
} // namespace

void scaleSharpening(Preset &preset, const QSize &size)
{
    // A 6000 x 4000 photo gives the factor 2, so a radius of 1.5 becomes 3. Calling this twice
    // scales twice.
    multiplySharpening(preset, float(size.width() + size.height()) / 5000.0f);
}

void unscaleSharpening(Preset &preset, const QSize &size)
{
    // Avoids dividing by zero: with an empty size the radii stay unchanged.
    if (size.width() + size.height() > 0)
        multiplySharpening(preset, 5000.0f / float(size.width() + size.height()));
}
