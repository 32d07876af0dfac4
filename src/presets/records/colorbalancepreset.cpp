/*
 * Moves the two colours of a balance to and from JSON and the document map through one table that
 * ties each key to a colour and a byte channel. Both formats walk that table's entries, in
 * different orders. The signed range is derived from the colours, so it is neither stored nor
 * compared, and it has to be refreshed after a colour changes.
 */
#include "presets/records/colorbalancepreset.h"

#include <QJsonValue>

namespace {
struct Channel {
    const char *key;
    rgb8 ColorBalancePreset::*colour;
    uint8_t rgb8::*channel;
};
// JSON order: dark first; the document map writes light first. The first key
// of each order guards its group.
const Channel kDarkFirst[] = {{"colorBalancePreset.dark.r", &ColorBalancePreset::dark, &rgb8::r},
                              {"colorBalancePreset.dark.g", &ColorBalancePreset::dark, &rgb8::g},
                              {"colorBalancePreset.dark.b", &ColorBalancePreset::dark, &rgb8::b},
                              {"colorBalancePreset.light.r", &ColorBalancePreset::light, &rgb8::r},
                              {"colorBalancePreset.light.g", &ColorBalancePreset::light, &rgb8::g},
                              {"colorBalancePreset.light.b", &ColorBalancePreset::light, &rgb8::b}};
// Copies entries of kDarkFirst, so it must stay below that table, and its indices must follow if
// the rows there are reordered.
const Channel kLightFirst[] = {kDarkFirst[3], kDarkFirst[4], kDarkFirst[5],
                               kDarkFirst[0], kDarkFirst[1], kDarkFirst[2]};

int channelOf(const ColorBalancePreset &p, const Channel &c) { return int(p.*c.colour.*c.channel); }
// Keeps the low eight bits, so 300 is stored as 44.
void setChannel(ColorBalancePreset &p, const Channel &c, int v) { p.*c.colour.*c.channel = uint8_t(v & 0xff); }
}

bool ColorBalancePreset::isEqual(const ColorBalancePreset &other) const
{
    return light == other.light && dark == other.dark;
}

void ColorBalancePreset::updateRange()
{
    // With light 200 and dark 50 the range is 150, and applyChannel turns 125 into 75 * 255 / 150
    // = 127. The conversion to int lets a dark value above the light one give a negative range.
    range[0] = int(light.r) - int(dark.r);
    range[1] = int(light.g) - int(dark.g);
    range[2] = int(light.b) - int(dark.b);
}

void ColorBalancePreset::toJson(QJsonObject &json, const ColorBalancePreset &p)
{
    for (const Channel &c : kDarkFirst)
        json.insert(QLatin1String(c.key), channelOf(p, c));
}

void ColorBalancePreset::jsonToEffect(const QJsonObject &json, ColorBalancePreset &p)
{
    if (!json.contains(QLatin1String(kDarkFirst[0].key)))
        return;
    // Once the guard key is present all six channels are overwritten; an absent one becomes 0 and
    // does not keep its old value.
    for (const Channel &c : kDarkFirst)
        setChannel(p, c, json.value(QLatin1String(c.key)).toInt(0));
}

void ColorBalancePreset::toMap(QVariantMap &map, const ColorBalancePreset &p)
{
    for (const Channel &c : kLightFirst)
        map.insert(QLatin1String(c.key), channelOf(p, c));
}

void ColorBalancePreset::fromMap(const QVariantMap &map, ColorBalancePreset &p)
{
    if (!map.contains(QLatin1String(kLightFirst[0].key)))
        return;
    for (const Channel &c : kLightFirst)
        setChannel(p, c, map.value(QLatin1String(c.key)).toInt());
    p.updateRange();
}
