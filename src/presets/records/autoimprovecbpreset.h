#pragma once
// State of the automatic colour balance: its switch and what it replaced.
#include "gui/widgets/rgb8.h"

#include <QJsonObject>
#include <QPointF>
#include <QVariantMap>
#include <QVector>

struct AutoImproveCbPreset {
    bool value = false;
    rgb8 lightOld{255, 255, 255};
    rgb8 darkOld{0, 0, 0};
    QVector<QPointF> rgbOld;
    QVector<QPointF> rOld;
    QVector<QPointF> gOld;
    QVector<QPointF> bOld;

    // Only the switch is compared.
    bool isEqual(const AutoImproveCbPreset &other) const { return value == other.value; }

    // The effect form carries the switch only.
    static void toJson(QJsonObject &json, const AutoImproveCbPreset &p);
    static void jsonToEffect(const QJsonObject &json, AutoImproveCbPreset &p);
    // Document file keys "autoImproveCb.*".
    static void toMap(QVariantMap &map, const AutoImproveCbPreset &p);
    static void fromMap(const QVariantMap &map, AutoImproveCbPreset &p);
};
