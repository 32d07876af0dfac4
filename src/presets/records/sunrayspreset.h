#pragma once
// Settings of the sun-rays effect, one per edit state.
#include <QMap>
#include <QPointF>
#include <QString>
#include <QVariant>

struct SunraysPreset
{
    int amount = 0;       // 0 switches the effect off
    int smooth = 30;
    int look = 30;
    int number = 60;
    int length = 90;
    int raysTemp = 30;
    int radius = 15;
    int glowAmount = 70;
    int glowRadius = 60;
    int sunTemp = 30;
    int penetration = 70;
    int random = 0;
    QPointF pos;          // fractions of the working image; (0, 0) = not placed yet

    // Integers exactly, pos within 1e-12; with log, names the first differing field.
    bool isEqual(const SunraysPreset &other, bool log) const;

    static void toFile(QMap<QString, QVariant> &map, const SunraysPreset &p);
    // Reads the saved keys when "sunraysPreset.amount" is present. Integers are clamped to
    // 0..100 and a missing key keeps the field's current value; an unusable value (not a
    // number, a non-finite or absurd position) leaves the record unchanged and returns false.
    static bool fromFile(const QMap<QString, QVariant> &map, SunraysPreset &p);
};
