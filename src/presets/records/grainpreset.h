#pragma once
// Film-grain settings and the values the grain step of the colour pipelines reads.
#include <QJsonObject>
#include <QVariantMap>

struct GrainPreset {
    int value = 0;  // strength; 0 switches the grain off
    int dark = 25;  // percent in the shadows
    int gray = 35;  // percent in the mid-tones
    int light = 10; // percent in the highlights
    int size = 20;

    // Derived by updateParams; neither compared nor stored.
    float grainValue = 0.0f;
    float grainDark = 0.0f;
    float grainGray = 0.0f;
    float grainLight = 0.0f;
    float grainSize = 0.0f;
    float grainSeed = 0.0f;

    bool isEqual(const GrainPreset &other) const;
    // viewScale: how large the view shows the image; width and height: the
    // rendered image in pixels.
    void updateParams(float viewScale, int width, int height);

    static void toJson(QJsonObject &json, const GrainPreset &p);
    static void jsonToEffect(const QJsonObject &json, GrainPreset &p);
    static void toMap(QVariantMap &map, const GrainPreset &p);
    static void fromMap(const QVariantMap &map, GrainPreset &p);
};
