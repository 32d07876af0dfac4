#pragma once
// One local correction: an area of the image (brush strokes, a gradient line,
// an ellipse, a healed spot or a patched area) with the settings that apply
// inside it, and its forms in the effect JSON and in the document map.
#include "presets/records/detailpresets.h"
#include "presets/records/tonepreset.h"
#include "presets/records/tonepresets.h"
#include "gui/widgets/rgb8.h"

#include <QImage>
#include <QJsonObject>
#include <QPainterPath>
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QVariantMap>
#include <QVector>

struct BrushPreset {
    float size = 30.0f; // radius of one dab in pixels
    int feather = 100;  // 0 hard .. 100 softest
    int opacity = 100;  // percent

    bool isEqual(const BrushPreset &other) const;
};

struct RegionPreset {
    BrushPreset brushPreset;
    HuePreset hue;
    SaturationPreset saturation;
    TemperaturePreset temp;
    ExposurePreset exposure;
    PartExpPreset partExp[PartExpPreset::RangeCount];
    UnsharpMaskPreset unsharpMask;
    TintPreset tintPreset;
    BlurPreset blur;
    ContrastPreset contrast;
    TonePreset tonePreset;
    int feather = 50;   // softness of the gradient or ellipse edge
    bool invert = true; // the renderers invert the mask
    QPainterPath path;     // stroke centre lines
    QPainterPath pathCopy; // source copy of the strokes (spot removal)
    QPainterPath bound;     // cache: filled outline of path
    QPainterPath boundCopy; // cache: filled outline of pathCopy
    QImage mask;            // cache: Grayscale8 stroke mask over bound's bounding rectangle
    QImage heal;            // healed or patched pixels
    QPoint healPos;         // where a patch region's heal is drawn
    QPointF startPoint;     // gradient line
    QPointF finishPoint;
    QRectF ellipse;         // radial region
    float rotate = 0.0f;    // ellipse rotation in degrees about its centre
    rgb8 brushColor;        // brush colour of the colouring tool
    QImage dabImage;        // Grayscale8 brush of the colouring tool

    // Largest mask updateMask makes, in pixels per side and in total.
    static constexpr int MaxMaskSide = 65536;
    static constexpr qint64 MaxMaskPixels = qint64(1) << 28;

    bool isEqual(const RegionPreset &other) const;
    // Rebuilds bound from path and boundCopy from pathCopy (empty sources are skipped).
    void updateStrokes();
    // Rebuilds mask from path, bound and the brush; call updateStrokes first.
    void updateMask();

    // Effect form: the list as an array under key, coordinates relative to imageSize.
    static void toJson(QJsonObject &json, const QVector<RegionPreset> &list, const QString &key,
                       const QSize &imageSize);
    static void jsonToEffect(const QJsonObject &json, QVector<RegionPreset> &list, const QString &key,
                             const QSize &imageSize);
};

// Document map of one region under prefix (e.g. "graduatedPreset[0]").
void writeRegionToMap(QVariantMap &map, const RegionPreset &region, const QString &prefix);
// The temperature, exposure and partial-exposure settings start from the edit
// state's own records (temp, exposure, the four partExp entries).
void readRegionFromMap(const QVariantMap &map, const TemperaturePreset &temp, const ExposurePreset &exposure,
                       const PartExpPreset *partExp, RegionPreset &region, const QString &prefix);

// A whole list: name + ".size" and each region under name + "[i]".
void writeRegionListToMap(QVariantMap &map, const QVector<RegionPreset> &list, const QString &name);
// Returns false, logs and leaves the list unchanged when the stored count is
// negative, exceeds the map or names regions whose keys are missing.
bool readRegionListFromMap(const QVariantMap &map, const TemperaturePreset &temp, const ExposurePreset &exposure,
                           const PartExpPreset *partExp, QVector<RegionPreset> &list, const QString &name);

// The same for any edit state holding temp, exposure and partExp.
template <class EditState>
void readRegionFromMap(const QVariantMap &map, const EditState &state, RegionPreset &region, const QString &prefix)
{
    readRegionFromMap(map, state.temp, state.exposure, state.partExp, region, prefix);
}

template <class EditState>
bool readRegionListFromMap(const QVariantMap &map, const EditState &state, QVector<RegionPreset> &list,
                           const QString &name)
{
    return readRegionListFromMap(map, state.temp, state.exposure, state.partExp, list, name);
}
