#pragma once
// Toning: a colour or a texture laid over the photograph with a blend mode.
#include "gui/widgets/rgb8.h"

#include <QJsonObject>
#include <QString>
#include <QVariantMap>

struct TonePreset {
    int opacity = 0;               // percent; 0 means no toning
    rgb8 color{247, 223, 136};     // used in mode 0
    int mode = 0;                  // 0 colour, 1 texture image
    QString imgName;               // texture name in mode 1
    int blend = 15;                // QPainter::CompositionMode number, or 1000 for linear light

    bool isEqual(const TonePreset &other) const;
    static void toJson(QJsonObject &json, const TonePreset &p);
    static void jsonToEffect(const QJsonObject &json, TonePreset &p);
    // Keys prefix + ".opacity", ".color.r/g/b", ".blend", and with withTexture
    // also ".mode" and ".imgName" (regions store no texture).
    static void toMap(QVariantMap &map, const TonePreset &p, const QString &prefix, bool withTexture = true);
    static void fromMap(const QVariantMap &map, TonePreset &p, const QString &prefix, bool withTexture = true);
};
