/*
 * Holds the automatic improvement's settings and mixes its proposed values with those in force
 * before it. storeOld() records the starting point, and apply() blends from there by the strength
 * in value, so repeated calls with new strengths do not pile up. Four methods carry the preset to
 * and from JSON and variant maps; they share the key tables below, so a plain field added to a
 * table is stored and loaded everywhere.
 */
#include "presets/autoimprovepreset.h"

#include <QJsonValue>

namespace {

const QString kPortraits = QStringLiteral("autoImprove.portraits.");
const QString kOldPortraits = QStringLiteral("autoImprove.oldPortraits.");
const QString kCurveValue = QStringLiteral("autoImprove.curveValue.");
const QString kCurveOld = QStringLiteral("autoImprove.curveOld.");
// The same key as the HDR switch, which the writers put in unconditionally. Its presence tells the
// readers that a preset was stored at all.
const QString kGuard = QStringLiteral("autoImprove.hdr");

// Pairs a stored key with a pointer to the member it fills, so one loop can serve any preset
// object.
struct IntKey {
    const char *key;
    int AutoImprovePreset::*member;
};
struct BoolKey {
    const char *key;
    bool AutoImprovePreset::*member;
};

// Keys in writing order, split around the lists and curves.
const IntKey kValue = {"autoImprove.value", &AutoImprovePreset::value};
const BoolKey kPortrait = {"autoImprove.portrait", &AutoImprovePreset::portrait};
const BoolKey kHdr = {"autoImprove.hdr", &AutoImprovePreset::hdr};
const IntKey kHdrInts[] = {{"autoImprove.hdrValue", &AutoImprovePreset::hdrValue},
                           {"autoImprove.hdrRef", &AutoImprovePreset::hdrRef}};
const BoolKey kCurve = {"autoImprove.curve", &AutoImprovePreset::curve};

// A switch with the integers that belong to it. Just the first count entries of ints are filled;
// the rest hold null member pointers and must not be used.
struct Part {
    BoolKey flag;
    IntKey ints[4];
    int count;
};
const Part kTail[] = {
    {{"autoImprove.exposure", &AutoImprovePreset::exposure},
     {{"autoImprove.exposureValue", &AutoImprovePreset::exposureValue},
      {"autoImprove.exposureOld", &AutoImprovePreset::exposureOld}},
     2},
    {{"autoImprove.contrast", &AutoImprovePreset::contrast},
     {{"autoImprove.contrastValue", &AutoImprovePreset::contrastValue},
      {"autoImprove.contrastOld", &AutoImprovePreset::contrastOld}},
     2},
    {{"autoImprove.vibrance", &AutoImprovePreset::vibrance},
     {{"autoImprove.vibranceValue", &AutoImprovePreset::vibranceValue},
      {"autoImprove.vibranceOld", &AutoImprovePreset::vibranceOld}},
     2},
    {{"autoImprove.sky", &AutoImprovePreset::sky},
     {{"autoImprove.skySaturation", &AutoImprovePreset::skySaturation},
      {"autoImprove.skyLightness", &AutoImprovePreset::skyLightness},
      {"autoImprove.skySaturationRef", &AutoImprovePreset::skySaturationRef},
      {"autoImprove.skyLightnessRef", &AutoImprovePreset::skyLightnessRef}},
     4},
};

// Weighs the two values by c and drops the fraction toward zero. Old 10 and new 25 at c = 0.5 give
// 17.5, so 17; -17.5 would give -17.
int blendInt(float c, int oldValue, int newValue)
{
    return int((1.0f - c) * float(oldValue) + c * float(newValue));
}

// Writes or reads every flag and integer through one of two small adaptors.
template <class IntFn, class BoolFn>
void forHead(IntFn onInt, BoolFn onBool)
{
    onInt(kValue);
    onBool(kPortrait);
}
template <class IntFn, class BoolFn>
void forMiddle(IntFn onInt, BoolFn onBool)
{
    onBool(kHdr);
    for (const IntKey &k : kHdrInts)
        onInt(k);
    onBool(kCurve);
}
template <class IntFn, class BoolFn>
void forTail(IntFn onInt, BoolFn onBool)
{
    for (const Part &part : kTail) {
        onBool(part.flag);
        for (int i = 0; i < part.count; ++i)
            onInt(part.ints[i]);
    }
}

// Points on the diagonal, which leave tones unchanged. The four-point form adds inner points at
// 0.25 and 0.75.
QVector<QPointF> identity(int points)
{
    if (points == 4)
        return {QPointF(0, 0), QPointF(0.25, 0.25), QPointF(0.75, 0.75), QPointF(1, 1)};
    return {QPointF(0, 0), QPointF(1, 1)};
}

// The combined curve has a four-point neutral form and the single channels a two-point one. Code
// looping over this table treats all four channels alike.
const struct {
    QVector<QPointF> CurvePreset::*member;
    int identityPoints;
} kChannels[] = {{&CurvePreset::rgb, 4}, {&CurvePreset::r, 2}, {&CurvePreset::g, 2}, {&CurvePreset::b, 2}};

} // namespace

// Compares the strength and the switches alone. Presets that differ in analysed values, old values
// or portraits still count as equal.
bool AutoImprovePreset::isEqual(const AutoImprovePreset &o) const
{
    return value == o.value && portrait == o.portrait && hdr == o.hdr && curve == o.curve && exposure == o.exposure
           && contrast == o.contrast && vibrance == o.vibrance && sky == o.sky;
}

// Takes the state that apply() returns to for parts switched off or at strength 0. Call it before
// apply() changes these values, or blended results become the new starting point.
void AutoImprovePreset::storeOld(const QVector<GlamourPreset> &faces, const CurvePreset &curves, int exposureNow,
                                 int contrastNow, int vibranceNow)
{
    oldPortraits = faces;
    curveOld.rgb = curves.rgb;
    curveOld.r = curves.r;
    curveOld.g = curves.g;
    curveOld.b = curves.b;
    exposureOld = exposureNow;
    contrastOld = contrastNow;
    vibranceOld = vibranceNow;
}

void AutoImprovePreset::apply(QVector<GlamourPreset> &faces, CurvePreset &curves, int &exposureOut,
                              int &contrastOut, int &vibranceOut)
{
    // Strength is a percentage: 0 keeps the old values and 100 takes the proposed ones.
    const float c = float(value) / 100.0f;
    // Without a recorded starting point the faces passed in become it, and later calls blend from
    // that copy.
    if (oldPortraits.isEmpty())
        oldPortraits = faces;
    if (portrait)
        blendGlamourPresets(oldPortraits, portraits, faces, c);
    else
        faces = oldPortraits;

    // The reference stays untouched and the effective amount is derived anew each time: hdrRef 40
    // at strength 50 gives 20. The sky amounts below work the same way.
    hdrValue = hdr ? int(c * float(hdrRef)) : 0;

    if (curve && value != 0) {
        alignCurve(curveValue, curves);
        // Blending works point by point, so the old curve must first have as many points as the
        // proposed one. This changes the stored curveOld, not a copy.
        alignCurve(curveValue, curveOld);
        CurvePreset blended;
        CurvePreset::blend(curveOld, curveValue, blended, c);
        // Curves of other point counts than the analysis gives (from a file or
        // an effect) cannot be blended point by point: keep the old curve.
        for (const auto &ch : kChannels) {
            const bool sameCount = (curveOld.*ch.member).size() == (curveValue.*ch.member).size();
            curves.*ch.member = sameCount ? blended.*ch.member : curveOld.*ch.member;
        }
    } else {
        for (const auto &ch : kChannels)
            curves.*ch.member = curveOld.*ch.member;
    }

    exposureOut = exposure ? blendInt(c, exposureOld, exposureValue) : exposureOld;
    contrastOut = contrast ? blendInt(c, contrastOld, contrastValue) : contrastOld;
    vibranceOut = vibrance ? blendInt(c, vibranceOld, vibranceValue) : vibranceOld;
    if (sky) {
        skySaturation = int(c * float(skySaturationRef));
        skyLightness = int(c * float(skyLightnessRef));
    } else {
        skySaturation = 0;
        skyLightness = 0;
    }
}

// Replaces a channel whose point count differs from the reference by its neutral line. A
// three-point rgb curve against a four-point reference becomes the four-point diagonal. The line's
// length comes from the channel table, so against a five-point reference the counts still differ,
// which is why apply() compares them again.
void AutoImprovePreset::alignCurve(const CurvePreset &reference, CurvePreset &target)
{
    for (const auto &ch : kChannels) {
        if ((target.*ch.member).size() != (reference.*ch.member).size())
            target.*ch.member = identity(ch.identityPoints);
    }
}

// The calls follow the tables' writing order, with lists and curves between the three groups. A
// key renamed here must be renamed for the readers too, which the shared constants ensure.
void AutoImprovePreset::toJson(QJsonObject &json, const AutoImprovePreset &p)
{
    auto onInt = [&](const IntKey &k) { json.insert(QLatin1String(k.key), p.*k.member); };
    auto onBool = [&](const BoolKey &k) { json.insert(QLatin1String(k.key), p.*k.member); };
    forHead(onInt, onBool);
    GlamourPreset::toJson(json, p.portraits, kPortraits);
    GlamourPreset::toJson(json, p.oldPortraits, kOldPortraits);
    forMiddle(onInt, onBool);
    CurvePreset::toJson(json, p.curveValue, kCurveValue);
    CurvePreset::toJson(json, p.curveOld, kCurveOld);
    forTail(onInt, onBool);
}

void AutoImprovePreset::jsonToEffect(const QJsonObject &json, AutoImprovePreset &p)
{
    // Without the guard key p keeps its present contents.
    if (!json.contains(kGuard))
        return;
    // Once the guard is found, a missing key sets its field to 0 or false instead of keeping the
    // former value. A number with a fraction, such as 12.5, also reads as 0.
    auto onInt = [&](const IntKey &k) { p.*k.member = json.value(QLatin1String(k.key)).toInt(0); };
    auto onBool = [&](const BoolKey &k) { p.*k.member = json.value(QLatin1String(k.key)).toBool(false); };
    forHead(onInt, onBool);
    GlamourPreset::jsonToEffect(json, p.portraits, kPortraits);
    GlamourPreset::jsonToEffect(json, p.oldPortraits, kOldPortraits);
    forMiddle(onInt, onBool);
    CurvePreset::jsonToEffect(json, p.curveValue, kCurveValue);
    CurvePreset::jsonToEffect(json, p.curveOld, kCurveOld);
    forTail(onInt, onBool);
}

void AutoImprovePreset::toMap(QVariantMap &map, const AutoImprovePreset &p)
{
    auto onInt = [&](const IntKey &k) { map.insert(QLatin1String(k.key), p.*k.member); };
    auto onBool = [&](const BoolKey &k) { map.insert(QLatin1String(k.key), p.*k.member); };
    forHead(onInt, onBool);
    writeGlamourToMap(map, p.portraits, kPortraits);
    writeGlamourToMap(map, p.oldPortraits, kOldPortraits);
    forMiddle(onInt, onBool);
    CurvePreset::toMap(map, p.curveValue, kCurveValue);
    CurvePreset::toMap(map, p.curveOld, kCurveOld);
    forTail(onInt, onBool);
}

// Mirrors toMap(), and leaves p alone when the guard is absent. documentFaces is handed on for
// both portrait lists.
void AutoImprovePreset::fromMap(const QVariantMap &map, AutoImprovePreset &p,
                                const QVector<GlamourPreset> *documentFaces)
{
    if (!map.contains(kGuard))
        return;
    auto onInt = [&](const IntKey &k) { p.*k.member = map.value(QLatin1String(k.key)).toInt(); };
    auto onBool = [&](const BoolKey &k) { p.*k.member = map.value(QLatin1String(k.key)).toBool(); };
    forHead(onInt, onBool);
    readGlamourFromMap(map, p.portraits, kPortraits, documentFaces);
    readGlamourFromMap(map, p.oldPortraits, kOldPortraits, documentFaces);
    forMiddle(onInt, onBool);
    CurvePreset::fromMap(map, p.curveValue, kCurveValue);
    CurvePreset::fromMap(map, p.curveOld, kCurveOld);
    forTail(onInt, onBool);
}
