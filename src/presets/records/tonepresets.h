#pragma once
// Tone and colour settings of the edit state and of local-correction regions:
// one small value record per adjustment, each with its effect-JSON writer and
// reader and its equality test. Fields marked "tuning" are filled from the
// tuning panel; they are copied with the record but never compared or stored.
#include "gui/widgets/rgb8.h"

#include <QJsonObject>
#include <QPointF>
#include <QVector>

class QImage;

// One hue band; a preset holds eight of them (red, orange, yellow, green,
// aqua, blue, purple, magenta).
struct HslPreset {
    int hue = 0;         // hue shift in degrees
    int saturation = 0;  // saturation shift
    int lightness = 0;   // lightness shift
    int centre = 0;      // tuning: centre of the band's hue range, degrees
    int range = 0;       // tuning: half-width of the range, degrees
    int smooth = 0;      // tuning: width of the soft edge, degrees

    static constexpr int BandCount = 8;

    // Both take the whole array of eight bands.
    static void toJson(QJsonObject &json, const HslPreset *bands);
    static void jsonToEffect(const QJsonObject &json, HslPreset *bands);

    bool isEqual(const HslPreset &other) const;
};

// Black-and-white channel weights, one per hue band; indexed like an array
// (bw[i]). The caller compares the weights one by one.
struct BwPreset {
    static constexpr int WeightCount = 8;
    int weights[WeightCount] = {0, 0, 0, 0, 0, 0, 0, 0};

    int &operator[](int i) { return weights[i]; }
    const int &operator[](int i) const { return weights[i]; }

    static void toJson(QJsonObject &json, const BwPreset &bw);
    static void jsonToEffect(const QJsonObject &json, BwPreset &bw);
    // The same, for callers that pass the record by address like the other arrays.
    static void toJson(QJsonObject &json, const BwPreset *bw) { toJson(json, *bw); }
    static void jsonToEffect(const QJsonObject &json, BwPreset *bw) { jsonToEffect(json, *bw); }
};

struct ContrastPreset {
    int value = 0;
    int mean = 127;  // derived: contrast pivot, see computeMean

    static void toJson(QJsonObject &json, const ContrastPreset &preset);
    static void jsonToEffect(const QJsonObject &json, ContrastPreset &preset);

    bool isEqual(const ContrastPreset &other) const;

    // Mean of every pixel byte of the image (alpha included, row padding not);
    // 127 for an empty image.
    void computeMean(const QImage &image);
};

struct ExposurePreset {
    static constexpr int TableSize = 256;

    int value = 0;                // percent; > 0 uses the up curve, < 0 the down curve
    QVector<QPointF> curveUp;     // tuning
    QVector<QPointF> curveDown;   // tuning
    QVector<float> tableUp;       // tuning: curveUp sampled at 256 levels, 0..1
    QVector<float> tableDown;     // tuning: curveDown sampled at 256 levels
    int table[TableSize] = {};    // derived: exposure change per input level, byte units

    static void toJson(QJsonObject &json, const ExposurePreset &preset);
    static void jsonToEffect(const QJsonObject &json, ExposurePreset &preset);

    bool isEqual(const ExposurePreset &other) const;

    // Fills table from value and the up/down tables. When its own tables are
    // incomplete or value is 0 it first takes the curves and tables of the
    // current document's base exposure (see documentfallback.h); without a
    // current document it leaves table as it was.
    void updateTable();
};

// One tonal range of the partial exposure; a preset holds four of them:
// highlights, shadows, whites, blacks.
struct PartExpPreset {
    int value = 0;
    int level = 0;  // tuning
    int sat = 0;    // tuning
    int amp = 0;    // tuning

    static constexpr int RangeCount = 4;

    // Both take the whole array of four ranges.
    static void toJson(QJsonObject &json, const PartExpPreset *ranges);
    static void jsonToEffect(const QJsonObject &json, PartExpPreset *ranges);

    bool isEqual(const PartExpPreset &other, bool log) const;
};

struct SaturationPreset {
    int value = 0;
    static void toJson(QJsonObject &json, const SaturationPreset &preset);
    static void jsonToEffect(const QJsonObject &json, SaturationPreset &preset);
    bool isEqual(const SaturationPreset &other) const;
};

struct VibrancePreset {
    int value = 0;
    static void toJson(QJsonObject &json, const VibrancePreset &preset);
    static void jsonToEffect(const QJsonObject &json, VibrancePreset &preset);
    bool isEqual(const VibrancePreset &other) const;
};

struct HuePreset {
    int value = 0;
    static void toJson(QJsonObject &json, const HuePreset &preset);
    static void jsonToEffect(const QJsonObject &json, HuePreset &preset);
    bool isEqual(const HuePreset &other) const;
};

struct TemperaturePreset {
    int value = 0;   // -100 (warm) .. 100 (cool)
    rgb8 refColor;   // derived: reference colour for value, see updateRefColor

    static void toJson(QJsonObject &json, const TemperaturePreset &preset);
    static void jsonToEffect(const QJsonObject &json, TemperaturePreset &preset);

    bool isEqual(const TemperaturePreset &other) const;

    // Picks the colour for value from the temperature gradient resource
    // (value clamped to -100..100). Keeps refColor when the resource is missing.
    void updateRefColor();
};

struct TintPreset {
    int value = 0;
    static void toJson(QJsonObject &json, const TintPreset &preset);
    static void jsonToEffect(const QJsonObject &json, TintPreset &preset);
    bool isEqual(const TintPreset &other) const;
};

struct ClarityPreset {
    int value = 0;
    // Stored under the single flat key "clarity.value".
    static void toJson(QJsonObject &json, const ClarityPreset &preset);
    static void jsonToEffect(const QJsonObject &json, ClarityPreset &preset);
    bool isEqual(const ClarityPreset &other) const;
};
