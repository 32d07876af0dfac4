// The records of the shipped parameter file: hue band centres, ranges and soft
// edges, the exposure curves with their sampled tables, the vignetting shape
// and the tuning panel's start values for everything else.
#include "settingsrecords.h"

#include "gui/widgets/splineviewer.h"

#include <algorithm>

namespace {

struct Band {
    int centre, range, smooth;
};
// reds, oranges, yellows, greens, aquas, blues, purples, magentas: together they
// cover every hue, neighbours overlapping through their soft edges.
constexpr Band Bands[HslPreset::BandCount] = {{0, 30, 15},   {30, 30, 15},  {60, 45, 20},  {120, 60, 30},
                                              {180, 60, 30}, {240, 45, 20}, {270, 30, 15}, {300, 45, 20}};

// The up curve: lightness gain (fraction of 255) by input level. At +100 level
// 128 gains 47 (to 175); white gains nothing.
constexpr double UpLevels[] = {0, 64, 128, 192, 255};
constexpr double UpGains[] = {0.10, 0.17, 0.185, 0.12, 0.0};

constexpr int PartExpLevel = 50;
constexpr float PartExpRadius = 150.0f;

// The curve editor's frame: a 296 x 296 widget shows levels 0..255 and gains 0..1.
QPointF editorPoint(double level, double gain)
{
    return QPointF(20.0 + level, 276.0 - 256.0 * gain);
}

} // namespace

DebugSettings shippedDebugSettings()
{
    Preset working;
    for (int i = 0; i < HslPreset::BandCount; ++i) {
        working.hsl[i].centre = Bands[i].centre;
        working.hsl[i].range = Bands[i].range;
        working.hsl[i].smooth = Bands[i].smooth;
    }

    const QVector<double> levels(std::begin(UpLevels), std::end(UpLevels));
    const QVector<double> gains(std::begin(UpGains), std::end(UpGains));
    const QVector<CubicSegment> spline = naturalCubicSpline(levels, gains);
    QVector<float> up(ExposurePreset::TableSize);
    for (int i = 0; i < up.size(); ++i) {
        int k = 0;
        while (k + 1 < spline.size() && i > levels[k + 1])
            ++k;
        const CubicSegment &s = spline[k];
        const double t = i - s.x0;
        const double gain = s.a + s.b * t + s.c * t * t + s.d * t * t * t;
        // No level is lifted past white.
        up[i] = float(std::clamp(gain, 0.0, (255.0 - i) / 255.0));
    }
    // Darkening mirrors brightening: level i loses what level 255 - i gains.
    QVector<float> down(up.size());
    for (int i = 0; i < up.size(); ++i)
        down[i] = up[up.size() - 1 - i];
    for (int i = 0; i < levels.size(); ++i) {
        working.exposure.curveUp << editorPoint(levels[i], gains[i]);
        working.exposure.curveDown.prepend(editorPoint(255.0 - levels[i], gains[i]));
    }
    working.exposure.tableUp = up;
    working.exposure.tableDown = down;

    working.vignettingPreset.vignettingH = 0.6f;
    working.vignettingPreset.vignettingS = 0.4f;
    working.vignettingPreset.vThreshold = 0.4f;
    // The healing brush's search margin of the panel's form.
    working.inpaintParams.radius = 10;
    // The partial exposures follow half their neighbourhood's light; clarity and that
    // neighbourhood read a blur of 150 x (width + height) / 5000 pixels.
    for (PartExpPreset &range : working.partExp)
        range.level = PartExpLevel;
    TuningValues tuning;
    tuning.partExposureRadius = PartExpRadius;
    // The rest (patch values, GPU sharpness, partial-exposure saturation and compression)
    // keeps the default edit state's values; the other tuning values their start values.
    return DebugSettings::capture(working, tuning);
}
