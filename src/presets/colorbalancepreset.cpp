/*
 * Compares a colour balance record and moves it in and out of flat JSON objects and variant maps,
 * one key per channel. Both forms share the same key strings. The first key each writer stores
 * serves as the marker its reader tests, so input without it leaves the record alone. The
 * per-channel range is derived from light and dark, and is neither stored nor compared.
 */
#include "presets/colorbalancepreset.h"

#include <QJsonValue>

namespace {
const QString kDarkR = QStringLiteral("colorBalancePreset.dark.r");
const QString kDarkG = QStringLiteral("colorBalancePreset.dark.g");
const QString kDarkB = QStringLiteral("colorBalancePreset.dark.b");
const QString kLightR = QStringLiteral("colorBalancePreset.light.r");
const QString kLightG = QStringLiteral("colorBalancePreset.light.g");
const QString kLightB = QStringLiteral("colorBalancePreset.light.b");

// Keeps the low eight bits and does not clamp: 300 becomes 44 and -1 becomes 255.
uint8_t lowByte(int v) { return uint8_t(v & 0xff); }
}

bool ColorBalancePreset::isEqual(const ColorBalancePreset &other) const
{
    return light == other.light && dark == other.dark;
}

// Must run again after light or dark changes. A difference is negative when dark exceeds light:
// light 10 and dark 30 give -20.
void ColorBalancePreset::updateRange()
{
    range[0] = int(light.r) - int(dark.r);
    range[1] = int(light.g) - int(dark.g);
    range[2] = int(light.b) - int(dark.b);
}

void ColorBalancePreset::toJson(QJsonObject &json, const ColorBalancePreset &p)
{
    json.insert(kDarkR, int(p.dark.r));
    json.insert(kDarkG, int(p.dark.g));
    json.insert(kDarkB, int(p.dark.b));
    json.insert(kLightR, int(p.light.r));
    json.insert(kLightG, int(p.light.g));
    json.insert(kLightB, int(p.light.b));
}

void ColorBalancePreset::jsonToEffect(const QJsonObject &json, ColorBalancePreset &p)
{
    if (!json.contains(kDarkR))
        return;
    // Once the marker is found, a missing or non-numeric channel becomes 0.
    p.dark.r = lowByte(json.value(kDarkR).toInt(0));
    p.dark.g = lowByte(json.value(kDarkG).toInt(0));
    p.dark.b = lowByte(json.value(kDarkB).toInt(0));
    p.light.r = lowByte(json.value(kLightR).toInt(0));
    p.light.g = lowByte(json.value(kLightG).toInt(0));
    p.light.b = lowByte(json.value(kLightB).toInt(0));
}

void ColorBalancePreset::toMap(QVariantMap &map, const ColorBalancePreset &p)
{
    map.insert(kLightR, int(p.light.r));
    map.insert(kLightG, int(p.light.g));
    map.insert(kLightB, int(p.light.b));
    map.insert(kDarkR, int(p.dark.r));
    map.insert(kDarkG, int(p.dark.g));
    map.insert(kDarkB, int(p.dark.b));
}

void ColorBalancePreset::fromMap(const QVariantMap &map, ColorBalancePreset &p)
{
    if (!map.contains(kLightR))
        return;
    p.light.r = lowByte(map.value(kLightR).toInt());
    p.light.g = lowByte(map.value(kLightG).toInt());
    p.light.b = lowByte(map.value(kLightB).toInt());
    p.dark.r = lowByte(map.value(kDarkR).toInt());
    p.dark.g = lowByte(map.value(kDarkG).toInt());
    p.dark.b = lowByte(map.value(kDarkB).toInt());
    // range is not in the map, so it is rebuilt from the channels just read.
    p.updateRange();
}
