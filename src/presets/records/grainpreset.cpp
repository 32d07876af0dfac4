/*
 * Compares and stores five integer grain settings and turns them into the floats a renderer reads.
 * One key table drives all four storage routines, so JSON and map use the same keys. Neither
 * reader refreshes the derived floats, so updateParams has to run again after a load.
 */
#include "presets/records/grainpreset.h"

#include <QJsonValue>
#include <cstdint>

namespace {
struct Field {
    const char *key;
    int GrainPreset::*member;
};
// The settings in writing order; the first one guards the group.
const Field kFields[] = {{"grainPreset.value", &GrainPreset::value},
                         {"grainPreset.dark", &GrainPreset::dark},
                         {"grainPreset.gray", &GrainPreset::gray},
                         {"grainPreset.light", &GrainPreset::light},
                         {"grainPreset.size", &GrainPreset::size}};

// First draw of a generator seeded with seed: the classic LCG with results 0..32767.
// Local, so that rendering never reseeds a generator other code shares.
int firstDraw(int seed)
{
    uint32_t state = uint32_t(seed);
    // Unsigned arithmetic wraps, so a negative seed is defined too; seed 20 gives state 6811271
    // and a draw of 103.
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
    grainValue = float(value) / 800.0f * 0.6f;
    grainDark = float(dark) / 100.0f;
    grainGray = float(gray) / 100.0f;
    grainLight = float(light) / 100.0f;
    // Size 20 gives f = 3.8; at viewScale 0.25 the product is 0.95, so the strength shrinks by
    // that factor.
    const float f = float(size) * 0.14f + 1.0f;
    if (f * viewScale < 1.0f)
        grainValue = grainValue * f * viewScale;
    // Both dimensions feed divisors, so an empty image gets 0; size 20 at 3000 by 2000 pixels
    // gives about 170.3.
    if (width > 0 && height > 0) {
        const float w = float(width);
        const float h = float(height);
        grainSize = 220.0f / (f * (680.0f / h)) / ((w + h) / 5000.0f);
    } else {
        grainSize = 0.0f;
    }
    grainSeed = float(firstDraw(size)) / 32767.0f;
}

void GrainPreset::toJson(QJsonObject &json, const GrainPreset &p)
{
    for (const Field &f : kFields)
        json.insert(QLatin1String(f.key), p.*f.member);
}

void GrainPreset::jsonToEffect(const QJsonObject &json, GrainPreset &p)
{
    if (!json.contains(QLatin1String(kFields[0].key)))
        return;
    // Past the guard a missing key becomes 0, not the struct's default: an absent dark reads as 0,
    // not 25.
    for (const Field &f : kFields)
        p.*f.member = json.value(QLatin1String(f.key)).toInt(0);
}

void GrainPreset::toMap(QVariantMap &map, const GrainPreset &p)
{
    for (const Field &f : kFields)
        map.insert(QLatin1String(f.key), p.*f.member);
}

void GrainPreset::fromMap(const QVariantMap &map, GrainPreset &p)
{
    if (!map.contains(QLatin1String(kFields[0].key)))
        return;
    for (const Field &f : kFields)
        p.*f.member = map.value(QLatin1String(f.key)).toInt();
}
