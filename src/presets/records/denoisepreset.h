#pragma once
// Noise-reduction setting of the edit state. It takes no part in the effect
// JSON form or the document file; only the comparison sees it.
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QVariant>

struct DenoisePreset {
    int strength = 0;

    bool isEqual(const DenoisePreset &other) const { return strength == other.strength; }

    static void toJson(QJsonObject &, const DenoisePreset &) {}
    static void jsonToEffect(const QJsonObject &, DenoisePreset &) {}
    static void toMap(QMap<QString, QVariant> &, const DenoisePreset &, const QString & = QString()) {}
    static void fromMap(const QMap<QString, QVariant> &, DenoisePreset &, const QString & = QString()) {}
};
