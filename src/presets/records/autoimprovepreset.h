#pragma once
// One-click automatic improvement: for each part a switch, the value the
// analysis computed and the value the edit state had before, blended into the
// edit state at one strength 0..100.
#include "presets/records/curvepreset.h"
#include "presets/records/glamourpreset.h"

#include <QJsonObject>
#include <QVariantMap>
#include <QVector>

struct AutoImprovePreset {
    int value = 0; // strength 0..100; 0 is off
    // Restoring a history entry hides the basic section's auto-improve row; never stored.
    bool hidesAutoControls = true;
    bool portrait = false;
    QVector<GlamourPreset> portraits;    // per-face target values
    QVector<GlamourPreset> oldPortraits; // per-face values before the improvement
    bool hdr = true;
    int hdrValue = 0; // applied, read by the HDR pass
    int hdrRef = 0;   // computed
    bool curve = true;
    CurvePreset curveValue; // computed
    CurvePreset curveOld;
    bool exposure = true;
    int exposureValue = 0;
    int exposureOld = 0;
    bool contrast = true;
    int contrastValue = 0;
    int contrastOld = 0;
    bool vibrance = false;
    int vibranceValue = 0;
    int vibranceOld = 0;
    bool sky = false;
    int skySaturation = 0; // applied, read by the sky pass
    int skyLightness = 0;  // applied
    int skySaturationRef = 0;
    int skyLightnessRef = 0;
    // The automatic light correction: on or off, and the values it replaced
    // (highlights, shadows, whites, blacks; temperature; tint).
    bool light = false;
    int lightPartExpOld[4] = {0, 0, 0, 0};
    int lightTempOld = 0;
    int lightTintOld = 0;

    // Strength, the eight switches and the light flag only.
    bool isEqual(const AutoImprovePreset &other) const;

    // Takes the old values from the edit state's faces, curves, exposure,
    // contrast and vibrance.
    void storeOld(const QVector<GlamourPreset> &faces, const CurvePreset &curves, int exposureNow, int contrastNow,
                  int vibranceNow);
    // Blends old and computed values into the edit state at value / 100.
    void apply(QVector<GlamourPreset> &faces, CurvePreset &curves, int &exposureOut, int &contrastOut,
               int &vibranceOut);

    // The same on an edit state with glamourPresets, curvePreset, exposure,
    // contrast and vibrance members.
    template <class EditState>
    void storeOld(const EditState &s)
    {
        storeOld(s.glamourPresets, s.curvePreset, s.exposure.value, s.contrast.value, s.vibrance.value);
    }
    template <class EditState>
    void apply(EditState &s)
    {
        apply(s.glamourPresets, s.curvePreset, s.exposure.value, s.contrast.value, s.vibrance.value);
    }

    // Each channel of target whose point count differs from reference's becomes
    // the identity curve of the analysis (four points for rgb, two per colour).
    static void alignCurve(const CurvePreset &reference, CurvePreset &target);

    static void toJson(QJsonObject &json, const AutoImprovePreset &p);
    static void jsonToEffect(const QJsonObject &json, AutoImprovePreset &p);
    static void toMap(QVariantMap &map, const AutoImprovePreset &p);
    // documentFaces: the open document's face records, as readGlamourFromMap takes them.
    static void fromMap(const QVariantMap &map, AutoImprovePreset &p,
                        const QVector<GlamourPreset> *documentFaces = nullptr);
};
