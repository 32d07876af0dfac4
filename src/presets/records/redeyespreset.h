#pragma once
// Pupils corrected by the red-eye tool, with the brush size of the mode.
#include <QImage>
#include <QPointF>
#include <QVariantMap>
#include <QVector>

struct RedEyesRegion {
    QImage mask; // square grey weights, 255 = full correction (grey 8-bit or 24-bit RGB)
    QPointF pos; // pupil centre in document image pixels
};

struct RedEyesPreset {
    QVector<RedEyesRegion> regions;
    int brushSize = 15; // pupil radius for the next click
    int selected = -1;  // index into regions, -1 for none

    // Same number of pupils, centres within 1e-12 and mask sizes equal; mask pixels,
    // brushSize and selected are not compared.
    bool isEqual(const RedEyesPreset &other) const;

    RedEyesRegion *selectedRegion();
    void removeSelected();

    // Writes the count, every centre and the PNG form of every non-null mask. Returns false
    // (after logging) when a mask could not be encoded; that mask's key is then not written.
    static bool toMap(QVariantMap &map, const RedEyesPreset &preset);
    // Without the count key the record is left as it is. Otherwise regions is replaced by the
    // stored pupils; masks are decoded as PNG only and must fit MaxMaskSide. A malformed
    // count, centre or mask leaves the record unchanged and returns false. brushSize and
    // selected are never touched.
    static bool fromMap(const QVariantMap &map, RedEyesPreset &preset);

    static constexpr int MaxCount = 10000;
    static constexpr int MaxMaskSide = 4096;
    static constexpr int MaxMaskBytes = 16 * 1024 * 1024;
};
