/*
 * Turns the settings of a Preset into the floats and byte tables of RenderParams, mostly by
 * dividing them by 100, 255 or 360. prepare drives the work: it stores the view scale first,
 * because the blur and sharpening radii, the grain and the smoothing footprint depend on it, and
 * then calls the static helpers for the tables and ranges. It also changes the Preset it is given,
 * since the vignetting and grain parts recompute their own derived fields before these are copied
 * out.
 */
#include "render/gl/renderparams.h"

#include <QtMath>

#include <algorithm>
#include <array>
#include <cmath>

void RenderParams::buildContrastTable(int value, int mean, float table[256])
{
    // Slope of a line that pivots on the mean. Value 100 gives k = 1.5, so with mean 128 an input
    // of 200 becomes 128 + 1.5 x 72 = 236, stored as about 0.925. Value -200 gives k = 0 and every
    // entry equals the mean.
    const float k = float(value) / 200.0f + 1.0f;
    const float c = float(mean);
    for (int n = 0; n < 256; ++n)
        table[n] = qBound(0.0f, (c + k * (float(n) - c)) / 255.0f, 1.0f);
}

QByteArray RenderParams::buildCurvesTable(const CurvePreset &curves)
{
    const QVector<QPointF> *rows[CurveCount] = {&curves.rgb, &curves.r, &curves.g, &curves.b};
    QByteArray table;
    table.reserve(CurveCount * 256);
    for (const QVector<QPointF> *curve : rows) {
        QByteArray row;
        if (curve->size() >= 2)
            buildCurveLut(*curve, row, 256);
        // Also catches a row that came back with another length. Each row must be exactly 256
        // bytes, or the curves after it would start at the wrong offset.
        if (row.size() != 256) {
            row.resize(256);
            for (int i = 0; i < 256; ++i)
                row[i] = char(i);
        }
        table += row;
    }
    return table;
}

float RenderParams::blurEffectRadius(int value, float viewScale, const QSize &uneditedImageSize)
{
    const float b = float(value);
    // Squaring drops the sign, so it is put back here. At scale 1 with a 3000 x 2000 image, value
    // 50 gives 2500 / 500 = 5 and a radius of 5, and value -50 gives -5.
    const float sign = b > 0.0f ? 1.0f : -1.0f;
    const float amount = sign * b * b / 500.0f * viewScale;
    return float(uneditedImageSize.height() + uneditedImageSize.width()) / 5000.0f * amount;
}

QPointF RenderParams::smoothingSize(float viewScale, float ssFactor, const QSize &sourceSize)
{
    // The range test is negated as a whole so that a NaN scale also ends here; the size checks
    // keep zero out of the divisors below.
    if (!(viewScale > 0.0f && viewScale < 1.0f) || sourceSize.width() <= 0 || sourceSize.height() <= 0)
        return QPointF(0.0, 0.0);
    // The footprint in source pixels: scale 0.25 and ssFactor 0.3 give 4 x 0.3 = 1.2, which is
    // 0.0012 of a source 1000 pixels wide.
    const double f = (1.0 / viewScale) * ssFactor;
    return QPointF(f / sourceSize.width(), f / sourceSize.height());
}

const float *RenderParams::smoothingKernel()
{
    // Built once, on the first call, so the returned pointer stays valid for later callers.
    static const std::array<float, KernelSize> kernel = [] {
        double g[7];
        double sum = 0.0;
        for (int i = 0; i < 7; ++i) {
            const double x = i - 3;
            g[i] = std::exp(-x * x / (2.0 * 1.5 * 1.5));
            sum += g[i];
        }
        std::array<float, KernelSize> k{};
        // Both factors are divided by sum, so the 49 weights add up to 1 apart from the rounding.
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 7; ++x)
                k[size_t(7 * y + x)] = float(std::round(g[y] / sum * g[x] / sum * 1e5) / 1e5);
        return k;
    }();
    return kernel.data();
}

void RenderParams::setPartExposure(const PartExpPreset ranges[4])
{
    const PartExpPreset &hi = ranges[0];
    const PartExpPreset &sh = ranges[1];
    const PartExpPreset &wh = ranges[2];
    const PartExpPreset &bl = ranges[3];
    ha0 = float(hi.value), amp = float(hi.amp), lvl = float(hi.level) / 100.0f;
    wa0 = float(wh.value), ampw = float(wh.amp), lvlw = float(wh.level) / 100.0f;
    sa0 = float(sh.value), sats0 = float(sh.sat), amps = float(sh.amp), lvls = float(sh.level) / 100.0f;
    ba0 = float(bl.value), satb0 = float(bl.sat), ampb = float(bl.amp), lvlb = float(bl.level) / 100.0f;
}

void RenderParams::hueRange(int centre, int range, int smooth, float &lo, float &hi, float &soft)
{
    // The limits are not wrapped around the hue circle: centre 0 with range 30 gives about -0.083
    // to 0.083.
    lo = float(centre - range) / 360.0f;
    hi = float(centre + range) / 360.0f;
    // range is half the width of the band, and the soft edge is capped at it: range 30 with smooth
    // 45 gives 30 / 360, not 45 / 360.
    soft = std::min(float(smooth) / 360.0f, float(range) / 360.0f);
}

float RenderParams::bandSaturation(int saturation)
{
    const float s = float(saturation) / 255.0f;
    // For example, 102 gives 0.4 x 2.5 = 1 and -51 gives -0.2 x 5 = -1.
    return saturation >= 0 ? s * 2.5f : s * 5.0f;
}

void RenderParams::prepare(Preset &state, const RenderViewInput &view)
{
    viewScale = view.viewScale;
    viewOffset = view.viewOffset;

    for (int i = 0; i < Bands; ++i) {
        const HslPreset &band = state.hsl[i];
        partHue[i] = float(band.hue) / 360.0f;
        partSaturation[i] = bandSaturation(band.saturation);
        lightness[i] = float(band.lightness) / 255.0f;
        hueRange(band.centre, band.range, band.smooth, hueMin[i], hueMax[i], hueSmooth[i]);
        bw[i] = float(state.bw[i]) / 255.0f;
    }
    // Any other state leaves bwEnabled at the value it had before.
    if (state.state >= 0 && state.state <= 2)
        bwEnabled = state.state;
    saturation = float(state.saturation.value);
    vibranceValue = float(state.vibrance.value);
    clarityValue = float(state.clarityPreset.value) / 100.0f * 0.25f;

    buildContrastTable(state.contrast.value, state.contrast.mean, contrast);

    tempRefColor[0] = state.temp.refColor.r / 255.0f;
    tempRefColor[1] = state.temp.refColor.g / 255.0f;
    tempRefColor[2] = state.temp.refColor.b / 255.0f;
    tempValue = state.temp.value;
    tint = float(state.tintPreset.value) / 510.0f;
    setPartExposure(state.partExp);
    ssFactor = float(state.gpuSharpness) / 100.0f;
    distortion = float(state.geometryPreset.distortion);

    blurRadius = blurEffectRadius(state.blur.value, viewScale, view.uneditedImageSize);
    blurBlend = float(state.blur.blend) / 100.0f;

    sharpenAmount = state.unsharpMask.amount / 100.0f;
    // Scaled with the view, so the radius covers the same image detail at each zoom level.
    sharpenRadius = state.unsharpMask.radius * viewScale;
    sharpenThreshold = float(state.unsharpMask.treshold) / 255.0f;

    VignettingPreset &v = state.vignettingPreset;
    // Has to run before the area fields are read below, as they must describe the current view.
    v.updateArea(view.imageRectInView, view.viewTransform, view.vignettingImageSize);
    vignettingRect[0] = v.areaLeft;
    vignettingRect[1] = v.areaTop;
    // The right and bottom edges become a width and a height; the cast makes the subtraction run
    // in double.
    vignettingRect[2] = double(v.areaRight) - v.areaLeft;
    vignettingRect[3] = double(v.areaBottom) - v.areaTop;
    vAmount = float(v.amount) / 100.0f;
    // Midpoint 0 gives 6, 60 gives 10 and 150 gives 16.
    vMidpoint = (float(v.midpoint) / 150.0f + 0.6f) * 10.0f;
    // The added 1 keeps feather 0 from dividing by zero. The result falls as feather grows: 0
    // gives 24, 100 gives about 0.24.
    vFeather = 2.4f / (float(v.feather) + 1.0f) * 10.0f;
    vRoundness = float(v.roundness) / 100.0f;
    vHighlights = float(v.highlights) / 100.0f;
    vAspect = v.aspect;
    vignettingS = v.vignettingS;
    vignettingH = v.vignettingH;
    vThreshold = v.vThreshold;

    const ColorBalancePreset &cb = state.colorBalancePreset;
    lightCb[0] = cb.light.r / 255.0f, lightCb[1] = cb.light.g / 255.0f, lightCb[2] = cb.light.b / 255.0f;
    darkCb[0] = cb.dark.r / 255.0f, darkCb[1] = cb.dark.g / 255.0f, darkCb[2] = cb.dark.b / 255.0f;
    const TonePreset &tone = state.tonePreset;
    toneOpacity = float(tone.opacity) / 100.0f;
    toneColor[0] = tone.color.r / 255.0f, toneColor[1] = tone.color.g / 255.0f, toneColor[2] = tone.color.b / 255.0f;
    toneMode = tone.mode;
    toneBlend = tone.blend;

    GrainPreset &grain = state.grainPreset;
    // Like updateArea, this must come before the grain fields are copied.
    grain.updateParams(viewScale, view.uneditedImageSize.width(), view.uneditedImageSize.height());
    grainValue = grain.grainValue;
    grainDark = grain.grainDark;
    grainGray = grain.grainGray;
    grainLight = grain.grainLight;
    grainSize = grain.grainSize;
    grainSeed = grain.grainSeed;

    curves = buildCurvesTable(state.curvePreset);
    // Needs the ssFactor set above. It takes the size of the drawn source rather than the unedited
    // image, because the footprint is measured in units of that texture.
    ssSize = smoothingSize(viewScale, ssFactor, view.sourceImageSize);
}
