#pragma once
// Detail and geometry records of the edit state: blur, sharpening, crop,
// geometry correction and vignetting.
#include <QJsonObject>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QTransform>
#include <QVariantMap>

struct BlurPreset {
    int value = 0;   // strength; the renderers use the sign
    int blend = 100; // percent of the blurred result

    bool isEqual(const BlurPreset &other) const;
    static void toJson(QJsonObject &json, const BlurPreset &p);
    static void jsonToEffect(const QJsonObject &json, BlurPreset &p);
    // Keys prefix + ".value" and prefix + ".blend".
    static void toMap(QVariantMap &map, const BlurPreset &p, const QString &prefix);
    static void fromMap(const QVariantMap &map, BlurPreset &p, const QString &prefix);
};

struct UnsharpMaskPreset {
    float amount = 0.0f;
    float radius = 1.3f; // pixels at view scale 1
    int treshold = 3;    // byte units

    bool isEqual(const UnsharpMaskPreset &other) const;
    static void toJson(QJsonObject &json, const UnsharpMaskPreset &p);
    static void jsonToEffect(const QJsonObject &json, UnsharpMaskPreset &p);
    static void toMap(QVariantMap &map, const UnsharpMaskPreset &p, const QString &prefix);
    static void fromMap(const QVariantMap &map, UnsharpMaskPreset &p, const QString &prefix);
};

struct CropPreset {
    QRectF rect;         // image pixels; empty means no crop
    float angle = 0.0f;  // degrees
    int ratioIndex = 0;  // proportion entry of the crop panel, 0 free
    bool vertical = false;
    QSize customRatio{0, 0}; // width, height of the panel's custom entry

    bool isEqual(const CropPreset &other) const;
    bool isValid() const;
    // Keys prefix + ".rect" and prefix + ".angle".
    static void toMap(QVariantMap &map, const CropPreset &p, const QString &prefix);
    static void fromMap(const QVariantMap &map, CropPreset &p, const QString &prefix);
};

struct GeometryPreset {
    int distortion = 0;
    int vertical = 0;
    int horizontal = 0;
    int aspect = 0;
    float angle = 0.0f;
    bool flipHorizontal = false;
    bool flipVertical = false;
    bool constrainCrop = true;
    bool showGrid = false;

    // With log, the first difference found is written to the debug log.
    bool isEqual(const GeometryPreset &other, bool log = false) const;
    static void toMap(QVariantMap &map, const GeometryPreset &p, const QString &prefix);
    static void fromMap(const QVariantMap &map, GeometryPreset &p, const QString &prefix);
};

struct VignettingPreset {
    int amount = 0;
    int midpoint = 50;
    int roundness = 0;
    int feather = 50;
    int highlights = 0;
    // Tuning values, filled from the tuning panel.
    float vignettingH = 0.0f;
    float vignettingS = 0.0f;
    float vThreshold = 0.0f;
    // Area of the drawn part relative to the whole image, -1..1 (updateArea).
    float areaTop = -1.0f;
    float areaBottom = 1.0f;
    float areaLeft = -1.0f;
    float areaRight = 1.0f;
    float aspect = 1.0f;

    bool isEqual(const VignettingPreset &other) const;
    // rect: the image rectangle in view coordinates; view: image to view.
    void updateArea(const QRectF &rect, const QTransform &view, const QSize &imageSize);
    static void toJson(QJsonObject &json, const VignettingPreset &p);
    static void jsonToEffect(const QJsonObject &json, VignettingPreset &p);
    static void toMap(QVariantMap &map, const VignettingPreset &p, const QString &prefix);
    static void fromMap(const QVariantMap &map, VignettingPreset &p, const QString &prefix);
};
