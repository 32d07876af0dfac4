/*
 * Compares, blends and stores the per-face retouching records. Two tables split the integer
 * members into retouching values and face-shape values, and nearly every function loops over one
 * or both. The JSON form holds a single set of retouching values without face shape: it is written
 * from the first record and read into every record of the list. The map form holds each record in
 * full, under numbered keys. Both readers fill a copy and assign it to the list at the end, so a
 * failed read leaves the list unchanged.
 */
#include "presets/records/glamourpreset.h"

#include "core/logging.h"
#include "presets/recordread.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Ties a member to its stored name. A row added to the retouching table reaches comparison,
// blending, JSON and map at once; the JSON reader then also asks for that name.
struct IntField {
    int GlamourPreset::*member;
    const char *name;
};

// Key order of the files.
const IntField kGlamour[] = {
    {&GlamourPreset::eyesContrast, "eyesContrast"},
    {&GlamourPreset::eyesSharpness, "eyesSharpness"},
    {&GlamourPreset::eyesShadow, "eyesShadow"},
    {&GlamourPreset::browsContrast, "browsContrast"},
    {&GlamourPreset::browsSharpness, "browsSharpness"},
    {&GlamourPreset::lipsContrast, "lipsContrast"},
    {&GlamourPreset::lipsGlare, "lipsGlare"},
    {&GlamourPreset::lipsHue, "lipsHue"},
    {&GlamourPreset::lipsSaturation, "lipsSaturation"},
    {&GlamourPreset::lipsSharpness, "lipsSharpness"},
    {&GlamourPreset::lipsLightness, "lipsLightness"},
    {&GlamourPreset::teethWhiteness, "teethWhiteness"},
    {&GlamourPreset::skinSmooth, "skinSmooth"},
    {&GlamourPreset::wrinkles, "wrinkles"},
    {&GlamourPreset::skinTone, "skinTone"},
    {&GlamourPreset::skinRedness, "skinRedness"},
    {&GlamourPreset::skinGlare, "skinGlare"},
    {&GlamourPreset::skinLighting, "skinLighting"},
};

// The face-shape values, kept apart because isEqual() can ignore them, clearFace() resets just
// these, and the JSON form leaves them out.
const IntField kPlastic[] = {
    {&GlamourPreset::plasticFace, "plasticFace"},
    {&GlamourPreset::plasticChin, "plasticChin"},
    {&GlamourPreset::plasticChinHeight, "plasticChinHeight"},
    {&GlamourPreset::plasticEye, "plasticEye"},
    {&GlamourPreset::plasticEyeAngle, "plasticEyeAngle"},
    {&GlamourPreset::plasticEyeDistance, "plasticEyeDistance"},
    {&GlamourPreset::plasticNoseWidth, "plasticNoseWidth"},
    {&GlamourPreset::plasticNoseHeight, "plasticNoseHeight"},
    {&GlamourPreset::plasticLipsSize, "plasticLipsSize"},
    {&GlamourPreset::plasticLipsWidth, "plasticLipsWidth"},
    {&GlamourPreset::plasticLipsSmile, "plasticLipsSmile"},
    {&GlamourPreset::plasticLipsHeight, "plasticLipsHeight"},
    {&GlamourPreset::plasticBrowsHeight, "plasticBrowsHeight"},
    {&GlamourPreset::plasticBrowsWidth, "plasticBrowsWidth"},
    {&GlamourPreset::plasticBrowsDistance, "plasticBrowsDistance"},
    {&GlamourPreset::plasticBrowsCurve, "plasticBrowsCurve"},
};

// The dot is part of a flat key, not a path: the JSON object has an entry literally named
// "skinToneUICoord.x" and no nested object.
const char *const kCoordX = "skinToneUICoord.x";
const char *const kCoordY = "skinToneUICoord.y";
const char *const kCoordZ = "skinToneUICoord.z";

// The prefix is joined without a separator, so it must bring its own if one is wanted.
QString jsonKey(const QString &prefix) { return prefix + QLatin1String("glamourJson"); }
QString listKey(const QString &prefix) { return prefix + QLatin1String("glamourPresets"); }

// Moves from a toward b by t and drops the fraction toward zero: 10 and 15 at 0.5 give 12.5 and so
// 12, while -10 and -15 give -12. t may lie outside 0 to 1; at 1.5 the first pair gives 17.
int blendValue(int a, int b, double t)
{
    // The difference is taken in double because b - a can overflow an int when the two lie far
    // apart.
    const double v = double(a) + t * (double(b) - double(a));
    const double lo = std::numeric_limits<int>::min();
    const double hi = std::numeric_limits<int>::max();
    // Clamping comes before the cast, since converting a double outside the int range is
    // undefined. Double holds both int limits exactly, which float would not.
    return int(std::trunc(std::clamp(v, lo, hi)));
}

// Glamour and skin-tone values of one JSON object into r.
bool readJsonValues(const QJsonObject &o, GlamourPreset &r)
{
    using namespace RecordRead;
    // Returns at the first value that can't be read, with the earlier ones already stored in r, so
    // the caller has to pass a record it can throw away.
    for (const IntField &f : kGlamour) {
        if (!jsonInt(o, QLatin1String(f.name), r.*f.member))
            return false;
    }
    return jsonColor(o, QStringLiteral("skinToneColor"), r.skinToneColor)
        && jsonBool(o, QStringLiteral("skinToneAuto"), r.skinToneAuto)
        && jsonFloat(o, QLatin1String(kCoordX), r.skinToneUICoord.x)
        && jsonFloat(o, QLatin1String(kCoordY), r.skinToneUICoord.y)
        && jsonFloat(o, QLatin1String(kCoordZ), r.skinToneUICoord.z);
}

} // namespace

// Compares the face-shape values alone; isEqual() relies on it for that part.
bool GlamourPreset::isSameFace(const GlamourPreset &o) const
{
    for (const IntField &f : kPlastic) {
        if (this->*f.member != o.*f.member)
            return false;
    }
    return true;
}

// Retouching values always count. withSkinTone adds the colour, the automatic flag and the picker
// coordinates, the latter compared exactly and without tolerance; ignorePlastic leaves out the
// face shape.
bool GlamourPreset::isEqual(const GlamourPreset &o, bool withSkinTone, bool ignorePlastic) const
{
    for (const IntField &f : kGlamour) {
        if (this->*f.member != o.*f.member)
            return false;
    }
    if (withSkinTone
        && !(skinToneColor == o.skinToneColor && skinToneAuto == o.skinToneAuto
             && skinToneUICoord.x == o.skinToneUICoord.x && skinToneUICoord.y == o.skinToneUICoord.y
             && skinToneUICoord.z == o.skinToneUICoord.z))
        return false;
    return ignorePlastic || isSameFace(o);
}

// Zero is the neutral face shape here; retouching values and skin tone stay.
void GlamourPreset::clearFace()
{
    for (const IntField &f : kPlastic)
        this->*f.member = 0;
}

void GlamourPreset::toJson(QJsonObject &obj, const QVector<GlamourPreset> &list, const QString &prefix)
{
    // With no record nothing is inserted, and an entry already in obj under this key stays.
    if (list.isEmpty())
        return;
    // Only the first face is written, so differences between faces are lost in this form.
    const GlamourPreset &r = list.first();
    QJsonObject o;
    for (const IntField &f : kGlamour)
        o.insert(QLatin1String(f.name), r.*f.member);
    o.insert(QStringLiteral("skinToneColor.r"), int(r.skinToneColor.r));
    o.insert(QStringLiteral("skinToneColor.g"), int(r.skinToneColor.g));
    o.insert(QStringLiteral("skinToneColor.b"), int(r.skinToneColor.b));
    o.insert(QStringLiteral("skinToneAuto"), r.skinToneAuto);
    o.insert(QLatin1String(kCoordX), double(r.skinToneUICoord.x));
    o.insert(QLatin1String(kCoordY), double(r.skinToneUICoord.y));
    o.insert(QLatin1String(kCoordZ), double(r.skinToneUICoord.z));
    obj.insert(jsonKey(prefix), o);
}

// Applies one stored set to all faces, and each keeps its own face shape because those values are
// not read. Returns false without a log line when the key is absent, so false does not by itself
// mean damaged data.
bool GlamourPreset::jsonToEffect(const QJsonObject &obj, QVector<GlamourPreset> &list, const QString &prefix)
{
    const QString key = jsonKey(prefix);
    const auto it = obj.constFind(key);
    if (it == obj.constEnd())
        return false;
    if (!it.value().isObject()) {
        qDebug().noquote().nospace() << LogTag::Error << "Loading from json: " << key << " is not an object";
        return false;
    }
    const QJsonObject o = it.value().toObject();
    QVector<GlamourPreset> out = list;
    // An empty list gets one default record, so that the values have somewhere to go.
    if (out.isEmpty())
        out.append(GlamourPreset());
    for (GlamourPreset &r : out) {
        if (!readJsonValues(o, r))
            return false;
    }
    list = out;
    return true;
}

void blendGlamourPresets(const QVector<GlamourPreset> &a, const QVector<GlamourPreset> &b,
                         QVector<GlamourPreset> &out, float t)
{
    // A NaN would pass through the clamp in blendValue() unchanged and reach the cast to int, so
    // it is stopped here, before out is touched.
    if (!std::isfinite(t)) {
        TLOG_ERROR << "blendGlamourPresets: strength is not finite";
        return;
    }
    // out is not resized: the caller must give it the wanted number of records beforehand, and
    // those past the shortest list keep their values. With sizes 3, 2 and 3 only the first two are
    // blended.
    const int n = std::min({a.size(), b.size(), out.size()});
    for (int i = 0; i < n; ++i) {
        const GlamourPreset &x = a.at(i);
        const GlamourPreset &y = b.at(i);
        GlamourPreset &r = out[i];
        // Only the two integer tables are blended. Skin colour, its automatic flag and the
        // coordinates keep what out already held.
        for (const IntField &f : kGlamour)
            r.*f.member = blendValue(x.*f.member, y.*f.member, t);
        for (const IntField &f : kPlastic)
            r.*f.member = blendValue(x.*f.member, y.*f.member, t);
    }
}

void writeGlamourToMap(QVariantMap &map, const QVector<GlamourPreset> &list, const QString &prefix)
{
    const QString lk = listKey(prefix);
    // The count is written even for an empty list, which lets the reader tell an empty list from a
    // map without this data.
    map.insert(lk + QLatin1String(".size"), list.size());
    for (int i = 0; i < list.size(); ++i) {
        const GlamourPreset &r = list.at(i);
        // Writer and reader both build the element keys with elementStem(), so they stay in step.
        const QString k = RecordRead::elementStem(lk, i);
        for (const IntField &f : kGlamour)
            map.insert(k + QLatin1String(f.name), r.*f.member);
        map.insert(k + QLatin1String("skinToneColor.r"), int(r.skinToneColor.r));
        map.insert(k + QLatin1String("skinToneColor.g"), int(r.skinToneColor.g));
        map.insert(k + QLatin1String("skinToneColor.b"), int(r.skinToneColor.b));
        map.insert(k + QLatin1String(kCoordX), r.skinToneUICoord.x);
        map.insert(k + QLatin1String(kCoordY), r.skinToneUICoord.y);
        map.insert(k + QLatin1String(kCoordZ), r.skinToneUICoord.z);
        map.insert(k + QLatin1String("skinToneAuto"), r.skinToneAuto);
        for (const IntField &f : kPlastic)
            map.insert(k + QLatin1String(f.name), r.*f.member);
    }
}

// Returns true when the data was read or there was nothing to read, and false when the count or a
// value is refused. With documentFaces the result is built on those records rather than on the
// list's own.
bool readGlamourFromMap(const QVariantMap &map, QVector<GlamourPreset> &list, const QString &prefix,
                        const QVector<GlamourPreset> *documentFaces)
{
    using namespace RecordRead;
    const QString lk = listKey(prefix);
    // Leaves the list alone even when documentFaces is given.
    if (!map.contains(lk + QLatin1String(".size")))
        return true;
    int count = 0;
    if (!mapCount(map, lk, GlamourPreset::MaxCount, count))
        return false;
    QVector<GlamourPreset> out = documentFaces ? *documentFaces : list;
    // Stored records belong to faces by index, so they are used only when the counts agree. Three
    // stored records for two document faces are skipped: the list becomes the two document records
    // and the call still returns true.
    if (count > 0 && count == out.size()) {
        for (int i = 0; i < count; ++i) {
            GlamourPreset &r = out[i];
            const QString k = elementStem(lk, i);
            for (const IntField &f : kGlamour) {
                if (!mapInt(map, k + QLatin1String(f.name), r.*f.member))
                    return false;
            }
            for (const IntField &f : kPlastic) {
                if (!mapInt(map, k + QLatin1String(f.name), r.*f.member))
                    return false;
            }
            if (!mapColor(map, k + QLatin1String("skinToneColor"), r.skinToneColor)
                || !mapFloat(map, k + QLatin1String(kCoordX), r.skinToneUICoord.x)
                || !mapFloat(map, k + QLatin1String(kCoordY), r.skinToneUICoord.y)
                || !mapFloat(map, k + QLatin1String(kCoordZ), r.skinToneUICoord.z)
                || !mapBool(map, k + QLatin1String("skinToneAuto"), r.skinToneAuto))
                return false;
        }
    }
    // Reached only after every value was accepted, so the list never holds a partly read set.
    list = out;
    return true;
}
