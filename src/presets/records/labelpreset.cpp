/*
 * Compares text labels, applies their font flags and moves them to and from JSON styles and the
 * document key map. Two visitor templates name the stored fields once, and writers and readers
 * both walk them, so the two directions cannot drift apart. Overloads of put and read pick the
 * storage form from the container and the field type. Both readers fill a copy and assign it at
 * the end, so a failed read changes nothing.
 */
#include "presets/records/labelpreset.h"

#include "core/logging.h"
#include "presets/recordcompare.h"
#include "presets/recordread.h"
#include "presets/records/decorstack.h"

#include <QCoreApplication>
#include <QFont>

#include <algorithm>

// The text is translated at construction, so entries that fromMap adds start with the word of the
// language active at that moment.
LabelPreset::LabelPreset()
    : text(QCoreApplication::translate("LabelPreset", "Text"))
{
}

bool LabelPreset::isEqual(const LabelPreset &o) const
{
    return text == o.text && color == o.color && font == o.font && left == o.left && right == o.right
        && center == o.center && bold == o.bold && italic == o.italic && underline == o.underline
        && strikeout == o.strikeout && opacity == o.opacity && size == o.size
        && RecordCompare::floatNear(angle, o.angle) && pos == o.pos && outline == o.outline
        && outlineColor == o.outlineColor && shadowOpacity == o.shadowOpacity
        && shadowSoftness == o.shadowSoftness && shadowColor == o.shadowColor
        && RecordCompare::floatNear(shadowAngle, o.shadowAngle) && shadowShift == o.shadowShift
        && sticker == o.sticker && stickerOpacity == o.stickerOpacity
        && RecordCompare::floatNear(stickerAngle, o.stickerAngle) && stickerPos == o.stickerPos
        && stickerSize == o.stickerSize && stack == o.stack;
}

void LabelPreset::applyFontStyle(QFont &f) const
{
    // These integers are on Qt's 0 to 99 weight scale, where 50 is normal and 75 is bold.
    f.setWeight(bold ? 75 : 50);
    f.setStyle(italic ? QFont::StyleItalic : QFont::StyleNormal);
    f.setUnderline(underline);
    f.setStrikeOut(strikeout);
}

namespace {

// The style keys, in writing order.
template <class Label, class Visit>
bool visitStyle(Label &l, Visit &&f)
{
    // Label deduces to a const type for writing and a mutable one for reading. The && chain stops
    // at the first visitor call that returns false, which is how a malformed key ends a read
    // early.
    return f("color", l.color) && f("font", l.font) && f("outline", l.outline) && f("outlineColor", l.outlineColor)
        && f("shadowOpacity", l.shadowOpacity) && f("shadowSoftness", l.shadowSoftness)
        && f("shadowColor", l.shadowColor) && f("shadowAngle", l.shadowAngle) && f("shadowShift", l.shadowShift);
}

// The document-file keys of one entry, in writing order.
template <class Label, class Visit>
bool visitEntry(Label &l, Visit &&f)
{
    // A new field that documents should keep has to be added here as well as to isEqual. Renaming
    // a key makes older documents fall back to the entry's current value for it.
    return f("text", l.text) && f("opacity", l.opacity) && f("color", l.color) && f("font", l.font)
        && f("left", l.left) && f("right", l.right) && f("center", l.center) && f("bold", l.bold)
        && f("italic", l.italic) && f("underline", l.underline) && f("strikeout", l.strikeout)
        && f("size", l.size) && f("angle", l.angle) && f("pos", l.pos) && f("outline", l.outline)
        && f("outlineColor", l.outlineColor) && f("shadowOpacity", l.shadowOpacity)
        && f("shadowSoftness", l.shadowSoftness) && f("shadowColor", l.shadowColor)
        && f("shadowAngle", l.shadowAngle) && f("shadowShift", l.shadowShift) && f("sticker", l.sticker)
        && f("stickerOpacity", l.stickerOpacity) && f("stickerAngle", l.stickerAngle)
        && f("stickerPos", l.stickerPos) && f("stickerSize", l.stickerSize) && f("stack", l.stack);
}

template <class T>
void put(QJsonObject &obj, const QString &key, const T &v)
{
    obj.insert(key, v);
}
// As a non-template, this overload wins over the template for a float, such as shadowAngle.
void put(QJsonObject &obj, const QString &key, float v) { obj.insert(key, double(v)); }

template <class T>
void put(QVariantMap &map, const QString &key, const T &v)
{
    map.insert(key, QVariant::fromValue(v));
}

template <class Container>
void putChannels(Container &c, const QString &key, const rgb8 &v)
{
    // One colour takes three keys, for example "color.r", "color.g" and "color.b".
    c.insert(key + QLatin1String(".r"), int(v.r));
    c.insert(key + QLatin1String(".g"), int(v.g));
    c.insert(key + QLatin1String(".b"), int(v.b));
}
// Without these two overloads a colour would go to the generic templates as a single value instead
// of three channels.
void put(QJsonObject &obj, const QString &key, const rgb8 &v) { putChannels(obj, key, v); }
void put(QVariantMap &map, const QString &key, const rgb8 &v) { putChannels(map, key, v); }

// The JSON set covers just the types visitStyle visits; a bool or point added there will not
// compile until it gets an overload here.
bool read(const QJsonObject &o, const QString &k, int &v) { return RecordRead::jsonInt(o, k, v); }
bool read(const QJsonObject &o, const QString &k, float &v) { return RecordRead::jsonFloat(o, k, v); }
bool read(const QJsonObject &o, const QString &k, QString &v) { return RecordRead::jsonString(o, k, v); }
bool read(const QJsonObject &o, const QString &k, rgb8 &v) { return RecordRead::jsonColor(o, k, v); }
bool read(const QVariantMap &m, const QString &k, int &v) { return RecordRead::mapInt(m, k, v); }
bool read(const QVariantMap &m, const QString &k, float &v) { return RecordRead::mapFloat(m, k, v); }
bool read(const QVariantMap &m, const QString &k, bool &v) { return RecordRead::mapBool(m, k, v); }
bool read(const QVariantMap &m, const QString &k, QString &v) { return RecordRead::mapString(m, k, v); }
bool read(const QVariantMap &m, const QString &k, QPointF &v) { return RecordRead::mapPoint(m, k, v); }
bool read(const QVariantMap &m, const QString &k, rgb8 &v) { return RecordRead::mapColor(m, k, v); }

QString listKey(const QString &prefix) { return prefix + QLatin1String("labelPresets"); }

} // namespace

void LabelPreset::toJson(QJsonObject &obj, const LabelPreset &label)
{
    visitStyle(label, [&](const char *name, const auto &v) {
        put(obj, QLatin1String(name), v);
        // A constant true keeps the && chain going, so every style key is written.
        return true;
    });
}

bool LabelPreset::jsonToEffect(const QJsonObject &obj, LabelPreset &label)
{
    if (!obj.contains(QStringLiteral("font")))
        return false;
    LabelPreset l = label;
    if (!visitStyle(l, [&](const char *name, auto &v) { return read(obj, QLatin1String(name), v); }))
        return false;
    label = l;
    return true;
}

void LabelPreset::toMap(QVariantMap &map, const QVector<LabelPreset> &labels, const QString &prefix)
{
    const QString list = listKey(prefix);
    // The size is written for an empty list too, so reading it back empties the list, whereas a
    // map without the key leaves the list alone.
    map.insert(list + QLatin1String(".size"), labels.size());
    for (int i = 0; i < labels.size(); ++i) {
        const QString stem = RecordRead::elementStem(list, i);
        visitEntry(labels.at(i), [&](const char *name, const auto &v) {
            put(map, stem + QLatin1String(name), v);
            return true;
        });
    }
}

bool LabelPreset::fromMap(const QVariantMap &map, QVector<LabelPreset> &labels, const QString &prefix)
{
    const QString list = listKey(prefix);
    if (!map.contains(list + QLatin1String(".size")))
        return true;
    int count = 0;
    if (!RecordRead::mapCount(map, list, MaxCount, count))
        return false;
    // Starting from the current list supplies the values for missing keys. With two labels and a
    // stored count of three, entries 0 and 1 begin as they are and entry 2 as a default label; a
    // smaller count drops the tail.
    QVector<LabelPreset> out = labels;
    out.resize(count);
    for (int i = 0; i < count; ++i) {
        const QString stem = RecordRead::elementStem(list, i);
        if (!visitEntry(out[i], [&](const char *name, auto &v) { return read(map, stem + QLatin1String(name), v); }))
            return false;
        // An out-of-range stacking position is corrected rather than refused, unlike a malformed
        // value, which ends the read above.
        out[i].stack = std::clamp(out[i].stack, 0, DecorStack::MaxPosition);
    }
    labels = out;
    return true;
}
