#pragma once
// The tuned edit state of the GL colour-pass tests and of the GL view benchmark:
// the shipped tuning file, the blur tuning values the file does not hold, and the
// edit a user typically makes.
#include "gui/tuning/debugsettingsfile.h"
#include "presets/preset.h"
#include "presets/tuningvalues.h"

#include <QFile>

#include <cmath>
#include <vector>

namespace TunedState {

// The tuning file of dataFolder applied to a default state and to the tuning values,
// with the panel defaults of the sky and HDR blurs (which the file does not hold).
inline Preset tunedPreset(const QString &dataFolder)
{
    Preset p;
    QFile file(dataFolder + QStringLiteral("/settings.conf"));
    DebugSettings settings;
    int version = 0;
    QString why;
    if (file.open(QIODevice::ReadOnly) && settings.read(file, version, why)) {
        TuningValues tuning = TuningValues::current();
        settings.applyTo(p, tuning);
        TuningValues::setCurrent(tuning);
    }
    TuningValues::update([](TuningValues &t) {
        t.skyColorBlur = 10;
        t.skyMaskBlur = 20;
        t.hdrBlur = 375;
    });
    p.updateTables();
    return p;
}

// A smooth 33-point cube that swaps and bends the channels.
inline LutPreset bendingLut(int opacity)
{
    constexpr int n = 33;
    std::vector<float> data(size_t(n) * n * n * 3);
    for (int b = 0; b < n; ++b)
        for (int g = 0; g < n; ++g)
            for (int r = 0; r < n; ++r) {
                const float R = float(r) / (n - 1), G = float(g) / (n - 1), B = float(b) / (n - 1);
                const size_t i = LutPreset::entryIndex(n, r, g, b);
                data[i] = 0.8f * G + 0.2f * R;
                data[i + 1] = std::pow(B, 0.8f);
                data[i + 2] = 0.7f * R * R + 0.2f;
            }
    LutPreset lut;
    lut.setTable(n, std::move(data));
    lut.opacity = opacity;
    return lut;
}

// A look, tone and colour edit with sky and HDR; tables not yet updated.
inline void typicalEdit(Preset &p)
{
    p.lutPreset = bendingLut(30);
    p.clarityPreset.value = 30;
    p.contrast.value = 20;
    p.partExp[0].value = -40;
    p.partExp[1].value = 40;
    p.temp.value = 15;
    p.vibrance.value = 30;
    p.saturation.value = 10;
    p.vignettingPreset.amount = -30;
    p.autoImprove.skySaturation = 30;
    p.autoImprove.hdrValue = 30;
}

// A look, curve, white balance, balance, vignetting and solid toning edit; tables not yet updated.
inline void lookEdit(Preset &p)
{
    p.lutPreset = bendingLut(60);
    p.curvePreset.rgb = {{0, 0}, {0.25, 0.18}, {0.75, 0.86}, {1, 1}};
    p.contrast.value = 25;
    p.temp.value = 30;
    p.tintPreset.value = -20;
    p.colorBalancePreset.dark = rgb8{20, 10, 0};
    p.colorBalancePreset.light = rgb8{235, 245, 250};
    p.vignettingPreset.amount = -40;
    p.tonePreset.opacity = 40;
    p.tonePreset.blend = 13;
}

} // namespace TunedState
