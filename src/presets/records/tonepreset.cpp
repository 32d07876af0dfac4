/*
 * Converts the toning record to and from two forms: a nested JSON object under "tone" and flat map
 * entries under the caller's prefix. The JSON reader checks its required keys before it writes a
 * field. The map reader checks nothing, so an absent key becomes zero or an empty name.
 */
#include "presets/records/tonepreset.h"

#include "core/logging.h"

#include <QJsonValue>

bool TonePreset::isEqual(const TonePreset &other) const
{
    if (opacity != other.opacity || color != other.color || blend != other.blend || mode != other.mode)
        return false;
    // The modes are equal by now, so testing one is enough. Outside mode 1 the texture name is
    // ignored, and two colour tonings with different leftover names are equal.
    return mode != 1 || imgName == other.imgName;
}

void TonePreset::toJson(QJsonObject &json, const TonePreset &p)
{
    QJsonObject o;
    o.insert(QStringLiteral("blend"), p.blend);
    o.insert(QStringLiteral("opacity"), p.opacity);
    o.insert(QStringLiteral("r"), int(p.color.r));
    o.insert(QStringLiteral("g"), int(p.color.g));
    o.insert(QStringLiteral("b"), int(p.color.b));
    o.insert(QStringLiteral("mode"), p.mode);
    o.insert(QStringLiteral("imgName"), p.imgName);
    json.insert(QStringLiteral("tone"), o);
}

void TonePreset::jsonToEffect(const QJsonObject &json, TonePreset &p)
{
    if (!json.contains(QStringLiteral("tone")))
        return;
    const QJsonObject o = json.value(QStringLiteral("tone")).toObject();
    // Mode and imgName are not required: an object without them loads as mode 0 with an empty name
    // instead of keeping what p had.
    static const char *const required[] = {"blend", "opacity", "r", "g", "b"};
    for (const char *k : required) {
        if (!o.contains(QLatin1String(k))) {
            TLOG_ERROR << "Loading from json: tone element wrong format";
            return;
        }
    }
    p.blend = o.value(QStringLiteral("blend")).toInt(0);
    p.opacity = o.value(QStringLiteral("opacity")).toInt(0);
    // The mask keeps the low eight bits and does not clamp: 255 stays 255, but 300 becomes 44.
    p.color.r = uint8_t(o.value(QStringLiteral("r")).toInt(0) & 0xff);
    p.color.g = uint8_t(o.value(QStringLiteral("g")).toInt(0) & 0xff);
    p.color.b = uint8_t(o.value(QStringLiteral("b")).toInt(0) & 0xff);
    p.mode = o.value(QStringLiteral("mode")).toInt(0);
    p.imgName = o.value(QStringLiteral("imgName")).toString();
}

void TonePreset::toMap(QVariantMap &map, const TonePreset &p, const QString &prefix, bool withTexture)
{
    map.insert(prefix + QStringLiteral(".opacity"), p.opacity);
    map.insert(prefix + QStringLiteral(".color.r"), int(p.color.r));
    map.insert(prefix + QStringLiteral(".color.g"), int(p.color.g));
    map.insert(prefix + QStringLiteral(".color.b"), int(p.color.b));
    if (withTexture) {
        map.insert(prefix + QStringLiteral(".mode"), p.mode);
        map.insert(prefix + QStringLiteral(".imgName"), p.imgName);
    }
    map.insert(prefix + QStringLiteral(".blend"), p.blend);
}

// Pass the same withTexture as for writing. With true on a map written without the texture, mode
// becomes 0 and the name empty; with false both keep their values in p.
void TonePreset::fromMap(const QVariantMap &map, TonePreset &p, const QString &prefix, bool withTexture)
{
    p.opacity = map.value(prefix + QStringLiteral(".opacity")).toInt();
    p.color.r = uint8_t(map.value(prefix + QStringLiteral(".color.r")).toInt() & 0xff);
    p.color.g = uint8_t(map.value(prefix + QStringLiteral(".color.g")).toInt() & 0xff);
    p.color.b = uint8_t(map.value(prefix + QStringLiteral(".color.b")).toInt() & 0xff);
    if (withTexture) {
        p.mode = map.value(prefix + QStringLiteral(".mode")).toInt();
        p.imgName = map.value(prefix + QStringLiteral(".imgName")).toString();
    }
    p.blend = map.value(prefix + QStringLiteral(".blend")).toInt();
}
