/*
 * Turns the integer grain settings into float parameters for rendering, and compares and stores
 * the settings. The derived floats are neither stored nor compared, so updateParams must run after
 * settings, view scale or image size change.
 */
#include "presets/grainpreset.h"

#include <QJsonValue>
#include <cstdint>

namespace {
const QString kValue = QStringLiteral("grainPreset.value");
const QString kDark = QStringLiteral("grainPreset.dark");
const QString kGray = QStringLiteral("grainPreset.gray");
const QString kLight = QStringLiteral("grainPreset.light");
const QString kSize = QStringLiteral("grainPreset.size");

// First draw of a generator seeded with seed: the classic LCG with results 0..32767.
// Local, so that rendering never reseeds a generator other code shares.
int firstDraw(int seed)
{
    // Unsigned arithmetic makes the overflow wrap in a defined way. Seed 0 gives 2531011 >> 16 =
    // 38.
    uint32_t state = uint32_t(seed);
    state = state * 214013u + 2531011u;
    return int((state >> 16) & 0x7fffu);
}
}

bool GrainPreset::isEqual(const GrainPreset &other) const
{
    return value == other.value && dark == other.dark && gray == other.gray && light == other.light
           && size == other.size;
}

void GrainPreset::updateParams(float viewScale, int width, int height)
{
    // A value of 100 gives 0.075.
    grainValue = float(value) / 800.0f * 0.6f;
    grainDark = float(dark) / 100.0f;
    grainGray = float(gray) / 100.0f;
    grainLight = float(light) / 100.0f;
    const float f = float(size) * 0.14f + 1.0f;
    // f runs from 1 at size 0 to 15 at size 100. When f times the view scale drops below 1, the
    // strength is reduced by that product: size 0 at scale 0.25 keeps a quarter.
    if (f * viewScale < 1.0f)
        grainValue = grainValue * f * viewScale;
    if (width > 0 && height > 0) {
        const float w = float(width);
        const float h = float(height);
        // Size 0 on 6000 x 4000: 680 / 4000 = 0.17, 220 / 0.17 is about 1294, and dividing by
        // 10000 / 5000 gives about 647.
        grainSize = 220.0f / (f * (680.0f / h)) / ((w + h) / 5000.0f);
    } else {
        grainSize = 0.0f;
    }
    // Depends on size alone, so equal sizes give the same seed, within 0..1.
    grainSeed = float(firstDraw(size)) / 32767.0f;
}

void GrainPreset::toJson(QJsonObject &json, const GrainPreset &p)
{
    json.insert(kValue, p.value);
    json.insert(kDark, p.dark);
    json.insert(kGray, p.gray);
    json.insert(kLight, p.light);
    json.insert(kSize, p.size);
}

void GrainPreset::jsonToEffect(const QJsonObject &json, GrainPreset &p)
{
    // The value key marks a stored record. Without it p is kept; with it, other missing keys
    // become 0.
    if (!json.contains(kValue))
        return;
    p.value = json.value(kValue).toInt(0);
    p.dark = json.value(kDark).toInt(0);
    p.gray = json.value(kGray).toInt(0);
    p.light = json.value(kLight).toInt(0);
    p.size = json.value(kSize).toInt(0);
}

void GrainPreset::toMap(QVariantMap &map, const GrainPreset &p)
{
    map.insert(kValue, p.value);
    map.insert(kDark, p.dark);
    map.insert(kGray, p.gray);
    map.insert(kLight, p.light);
    map.insert(kSize, p.size);
}

void GrainPreset::fromMap(const QVariantMap &map, GrainPreset &p)
{
    // Same marker rule as in jsonToEffect.
    if (!map.contains(kValue))
        return;
    p.value = map.value(kValue).toInt();
    p.dark = map.value(kDark).toInt();
    p.gray = map.value(kGray).toInt();
    p.light = map.value(kLight).toInt();
    p.size = map.value(kSize).toInt();
}
