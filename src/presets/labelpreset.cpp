/*
 * Compares text labels, applies their style flags to a font, and stores them in two forms. JSON
 * carries the look of a single label: colours, font, outline and shadow. The map form carries a
 * whole list with the complete settings, as a count followed by one group of keys per label. Both
 * readers fill a working copy and assign it only once each field has been read, so on failure they
 * return false and the caller's labels are unchanged.
 */
#include "presets/labelpreset.h"

#include "logging.h"
#include "mathutils.h"
#include "presets/recordread.h"

#include <QCoreApplication>
#include <QFont>

// The default text is translated when the label is constructed, so it depends on the translators
// installed at that moment.
LabelPreset::LabelPreset()
    : text(QCoreApplication::translate("LabelPreset", "Text"))
{
}

// The three angles are compared with a tolerance; the other fields, size included, must match
// exactly.
bool LabelPreset::isEqual(const LabelPreset &o) const
{
    return text == o.text && color == o.color && font == o.font && left == o.left && right == o.right
        && center == o.center && bold == o.bold && italic == o.italic && underline == o.underline
        && strikeout == o.strikeout && opacity == o.opacity && size == o.size
        && MathUtils::fuzzyCompare(angle, o.angle) && pos == o.pos && outline == o.outline
        && outlineColor == o.outlineColor && shadowOpacity == o.shadowOpacity
        && shadowSoftness == o.shadowSoftness && shadowColor == o.shadowColor
        && MathUtils::fuzzyCompare(shadowAngle, o.shadowAngle) && shadowShift == o.shadowShift
        && sticker == o.sticker && stickerOpacity == o.stickerOpacity
        && MathUtils::fuzzyCompare(stickerAngle, o.stickerAngle) && stickerPos == o.stickerPos
        && stickerSize == o.stickerSize;
}

// Sets weight, slant, underline and strikeout in both directions, so flags that are off also clear
// what f had before. Family and size are left to the caller.
void LabelPreset::applyFontStyle(QFont &f) const
{
    // 75 and 50 are QFont's Bold and Normal weights.
    f.setWeight(bold ? 75 : 50);
    f.setStyle(italic ? QFont::StyleItalic : QFont::StyleNormal);
    f.setUnderline(underline);
    f.setStrikeOut(strikeout);
}

namespace {

// A colour takes three integer keys, such as "color.r", "color.g" and "color.b". The map overload
// below uses the same naming.
void putColor(QJsonObject &obj, const QString &key, const rgb8 &c)
{
    obj.insert(key + QLatin1String(".r"), int(c.r));
    obj.insert(key + QLatin1String(".g"), int(c.g));
    obj.insert(key + QLatin1String(".b"), int(c.b));
}

void putColor(QVariantMap &map, const QString &key, const rgb8 &c)
{
    map.insert(key + QLatin1String(".r"), int(c.r));
    map.insert(key + QLatin1String(".g"), int(c.g));
    map.insert(key + QLatin1String(".b"), int(c.b));
}

// Shared by toMap and fromMap so that both build the same keys.
QString listKey(const QString &prefix) { return prefix + QLatin1String("labelPresets"); }

} // namespace

// Text, position, alignment, sticker and the label's own opacity, size and angle are left out, so
// loading a style keeps those of the target label. The keys carry no prefix or index: writing a
// second label to the same object replaces the first.
void LabelPreset::toJson(QJsonObject &obj, const LabelPreset &l)
{
    putColor(obj, QStringLiteral("color"), l.color);
    obj.insert(QStringLiteral("font"), l.font);
    obj.insert(QStringLiteral("outline"), l.outline);
    putColor(obj, QStringLiteral("outlineColor"), l.outlineColor);
    obj.insert(QStringLiteral("shadowOpacity"), l.shadowOpacity);
    obj.insert(QStringLiteral("shadowSoftness"), l.shadowSoftness);
    putColor(obj, QStringLiteral("shadowColor"), l.shadowColor);
    obj.insert(QStringLiteral("shadowAngle"), double(l.shadowAngle));
    obj.insert(QStringLiteral("shadowShift"), l.shadowShift);
}

bool LabelPreset::jsonToEffect(const QJsonObject &obj, LabelPreset &label)
{
    // The font key marks a stored style. Its absence returns false, the same result as a malformed
    // style.
    if (!obj.contains(QStringLiteral("font")))
        return false;
    using namespace RecordRead;
    // Starting from the current label keeps the fields JSON does not carry.
    LabelPreset l = label;
    // The chain stops at the first read that fails. Fields read before it have changed only the
    // copy l, which is then dropped.
    const bool ok = jsonColor(obj, QStringLiteral("color"), l.color) && jsonString(obj, QStringLiteral("font"), l.font)
        && jsonInt(obj, QStringLiteral("outline"), l.outline)
        && jsonColor(obj, QStringLiteral("outlineColor"), l.outlineColor)
        && jsonInt(obj, QStringLiteral("shadowOpacity"), l.shadowOpacity)
        && jsonInt(obj, QStringLiteral("shadowSoftness"), l.shadowSoftness)
        && jsonColor(obj, QStringLiteral("shadowColor"), l.shadowColor)
        && jsonFloat(obj, QStringLiteral("shadowAngle"), l.shadowAngle)
        && jsonInt(obj, QStringLiteral("shadowShift"), l.shadowShift);
    if (!ok)
        return false;
    label = l;
    return true;
}

void LabelPreset::toMap(QVariantMap &map, const QVector<LabelPreset> &labels, const QString &prefix)
{
    const QString list = listKey(prefix);
    // Written even for an empty list: a size of 0 lets fromMap clear the labels, whereas a missing
    // size makes it keep them.
    map.insert(list + QLatin1String(".size"), labels.size());
    for (int i = 0; i < labels.size(); ++i) {
        const LabelPreset &l = labels.at(i);
        // fromMap builds its stems with the same helper, and the key names below must match its
        // names too. A field added here must also be added there and in isEqual, or it is lost on
        // loading or ignored in comparison.
        const QString k = RecordRead::elementStem(list, i);
        map.insert(k + QLatin1String("text"), l.text);
        map.insert(k + QLatin1String("opacity"), l.opacity);
        putColor(map, k + QLatin1String("color"), l.color);
        map.insert(k + QLatin1String("font"), l.font);
        map.insert(k + QLatin1String("left"), l.left);
        map.insert(k + QLatin1String("right"), l.right);
        map.insert(k + QLatin1String("center"), l.center);
        map.insert(k + QLatin1String("bold"), l.bold);
        map.insert(k + QLatin1String("italic"), l.italic);
        map.insert(k + QLatin1String("underline"), l.underline);
        map.insert(k + QLatin1String("strikeout"), l.strikeout);
        map.insert(k + QLatin1String("size"), l.size);
        map.insert(k + QLatin1String("angle"), l.angle);
        map.insert(k + QLatin1String("pos"), l.pos);
        map.insert(k + QLatin1String("outline"), l.outline);
        putColor(map, k + QLatin1String("outlineColor"), l.outlineColor);
        map.insert(k + QLatin1String("shadowOpacity"), l.shadowOpacity);
        map.insert(k + QLatin1String("shadowSoftness"), l.shadowSoftness);
        putColor(map, k + QLatin1String("shadowColor"), l.shadowColor);
        map.insert(k + QLatin1String("shadowAngle"), l.shadowAngle);
        map.insert(k + QLatin1String("shadowShift"), l.shadowShift);
        map.insert(k + QLatin1String("sticker"), l.sticker);
        map.insert(k + QLatin1String("stickerOpacity"), l.stickerOpacity);
        map.insert(k + QLatin1String("stickerAngle"), l.stickerAngle);
        map.insert(k + QLatin1String("stickerPos"), l.stickerPos);
        map.insert(k + QLatin1String("stickerSize"), l.stickerSize);
    }
}

bool LabelPreset::fromMap(const QVariantMap &map, QVector<LabelPreset> &labels, const QString &prefix)
{
    using namespace RecordRead;
    const QString list = listKey(prefix);
    // A map without a label list is valid input: the call succeeds and labels stays as it was.
    if (!map.contains(list + QLatin1String(".size")))
        return true;
    int count = 0;
    // The count is read before anything is allocated, with MaxCount passed as the limit, and a
    // failed read ends the call.
    if (!mapCount(map, list, MaxCount, count))
        return false;
    // Existing labels serve as the starting values. With three labels, a count of 2 drops the last
    // one, and a count of 5 appends two default ones to be filled below.
    QVector<LabelPreset> out = labels;
    out.resize(count);
    for (int i = 0; i < count; ++i) {
        LabelPreset &l = out[i];
        const QString k = elementStem(list, i);
        // The && chain skips the remaining fields after the first failure.
        const bool ok = mapString(map, k + QLatin1String("text"), l.text)
            && mapInt(map, k + QLatin1String("opacity"), l.opacity)
            && mapColor(map, k + QLatin1String("color"), l.color)
            && mapString(map, k + QLatin1String("font"), l.font)
            && mapBool(map, k + QLatin1String("left"), l.left)
            && mapBool(map, k + QLatin1String("right"), l.right)
            && mapBool(map, k + QLatin1String("center"), l.center)
            && mapBool(map, k + QLatin1String("bold"), l.bold)
            && mapBool(map, k + QLatin1String("italic"), l.italic)
            && mapBool(map, k + QLatin1String("underline"), l.underline)
            && mapBool(map, k + QLatin1String("strikeout"), l.strikeout)
            && mapFloat(map, k + QLatin1String("size"), l.size)
            && mapFloat(map, k + QLatin1String("angle"), l.angle)
            && mapPoint(map, k + QLatin1String("pos"), l.pos)
            && mapInt(map, k + QLatin1String("outline"), l.outline)
            && mapColor(map, k + QLatin1String("outlineColor"), l.outlineColor)
            && mapInt(map, k + QLatin1String("shadowOpacity"), l.shadowOpacity)
            && mapInt(map, k + QLatin1String("shadowSoftness"), l.shadowSoftness)
            && mapColor(map, k + QLatin1String("shadowColor"), l.shadowColor)
            && mapFloat(map, k + QLatin1String("shadowAngle"), l.shadowAngle)
            && mapInt(map, k + QLatin1String("shadowShift"), l.shadowShift)
            && mapString(map, k + QLatin1String("sticker"), l.sticker)
            && mapInt(map, k + QLatin1String("stickerOpacity"), l.stickerOpacity)
            && mapFloat(map, k + QLatin1String("stickerAngle"), l.stickerAngle)
            && mapPoint(map, k + QLatin1String("stickerPos"), l.stickerPos)
            && mapPoint(map, k + QLatin1String("stickerSize"), l.stickerSize);
        // One bad label rejects the whole list: if the third of five fails, the two already read
        // are discarded with out.
        if (!ok)
            return false;
    }
    // Reached only when each label was read in full, or when the count is 0, which empties the
    // list.
    labels = out;
    return true;
}
