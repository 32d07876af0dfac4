/*
 * Saves and restores the colour-balance switch together with the two colours and four curves it
 * replaced. One table of curve names drives both the writing and the reading of the document map,
 * so the two directions use the same keys. Reading treats the switch with its colours and the
 * curves as two groups, each entered only when its marker key is present.
 */
#include "presets/records/autoimprovecbpreset.h"

#include "presets/recordread.h"

#include <QJsonValue>

namespace {
const QString kJsonKey = QStringLiteral("autoImproveCbPreset");
const QString kPrefix = QStringLiteral("autoImproveCb.");

// Ties the key name of a curve to the member holding it; a curve added to the table is written and
// read without further code.
struct CurveRef {
    const char *name;
    QVector<QPointF> AutoImproveCbPreset::*member;
};
const CurveRef kCurves[] = {{"rgbOld", &AutoImproveCbPreset::rgbOld},
                            {"rOld", &AutoImproveCbPreset::rOld},
                            {"gOld", &AutoImproveCbPreset::gOld},
                            {"bOld", &AutoImproveCbPreset::bOld}};

// For curve "rgbOld" and index 2 the key is "autoImproveCb.rgbOld[2]".
QString pointKey(const char *curve, int j)
{
    return kPrefix + QLatin1String(curve) + QLatin1Char('[') + QString::number(j) + QLatin1Char(']');
}

// A value that does not convert, or an absent key, gives 0.
uint8_t lowByte(const QVariant &v) { return uint8_t(v.toInt() & 0xff); }
}

void AutoImproveCbPreset::toJson(QJsonObject &json, const AutoImproveCbPreset &p)
{
    json.insert(kJsonKey, p.value);
}

void AutoImproveCbPreset::jsonToEffect(const QJsonObject &json, AutoImproveCbPreset &p)
{
    // Without the key the switch keeps its state; a key holding something other than a boolean
    // turns it off.
    if (json.contains(kJsonKey))
        p.value = json.value(kJsonKey).toBool(false);
}

void AutoImproveCbPreset::toMap(QVariantMap &map, const AutoImproveCbPreset &p)
{
    map.insert(kPrefix + QStringLiteral("value"), p.value);
    map.insert(kPrefix + QStringLiteral("lightOld.r"), int(p.lightOld.r));
    map.insert(kPrefix + QStringLiteral("lightOld.g"), int(p.lightOld.g));
    map.insert(kPrefix + QStringLiteral("lightOld.b"), int(p.lightOld.b));
    map.insert(kPrefix + QStringLiteral("darkOld.r"), int(p.darkOld.r));
    map.insert(kPrefix + QStringLiteral("darkOld.g"), int(p.darkOld.g));
    map.insert(kPrefix + QStringLiteral("darkOld.b"), int(p.darkOld.b));
    for (const CurveRef &c : kCurves) {
        const QVector<QPointF> &curve = p.*(c.member);
        // The size is written for an empty curve too, so "rgbOld.size" is there in each saved map
        // and can serve fromMap as the marker for all curves.
        map.insert(kPrefix + QLatin1String(c.name) + QStringLiteral(".size"), curve.size());
        for (int j = 0; j < curve.size(); ++j)
            map.insert(pointKey(c.name, j), curve.at(j));
    }
}

void AutoImproveCbPreset::fromMap(const QVariantMap &map, AutoImproveCbPreset &p)
{
    // The switch key vouches for the colours as well: once it is present, a missing channel key
    // reads as 0 and does not keep the old channel.
    if (map.contains(kPrefix + QStringLiteral("value"))) {
        p.value = map.value(kPrefix + QStringLiteral("value")).toBool();
        p.lightOld.r = lowByte(map.value(kPrefix + QStringLiteral("lightOld.r")));
        p.lightOld.g = lowByte(map.value(kPrefix + QStringLiteral("lightOld.g")));
        p.lightOld.b = lowByte(map.value(kPrefix + QStringLiteral("lightOld.b")));
        p.darkOld.r = lowByte(map.value(kPrefix + QStringLiteral("darkOld.r")));
        p.darkOld.g = lowByte(map.value(kPrefix + QStringLiteral("darkOld.g")));
        p.darkOld.b = lowByte(map.value(kPrefix + QStringLiteral("darkOld.b")));
    }
    if (!map.contains(kPrefix + QStringLiteral("rgbOld.size")))
        return;
    for (const CurveRef &c : kCurves) {
        // A missing size key counts as 0, so that curve becomes empty; a size of 3 needs the keys
        // [0], [1] and [2].
        const int n = RecordRead::keyedCount(map, kPrefix + QLatin1String(c.name) + QStringLiteral(".size"),
                                             [&c](int j) { return pointKey(c.name, j); });
        if (n < 0)
            continue; // refused and logged: this curve stays as it was
        QVector<QPointF> curve(n);
        // Only the presence of the point keys was checked, so a value that is not a point becomes
        // (0, 0).
        for (int j = 0; j < n; ++j)
            curve[j] = map.value(pointKey(c.name, j)).toPointF();
        p.*(c.member) = curve;
    }
}
