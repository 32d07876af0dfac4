/*
 * Blends a photo's settings between their state before automatic improvement and the analysed
 * targets, using one strength in percent. storeOld takes the starting state, and apply then
 * computes the faces, curves and numbers from that stored state and the targets, so it should be
 * called after storeOld. Saving and loading share a single walk over the keys, with callbacks that
 * decide whether a value is written or read and in which format.
 */
#include "presets/records/autoimprovepreset.h"

#include "core/floatcast.h"
#include "presets/recordread.h"

#include <QJsonValue>

namespace {

const QString kPortraits = QStringLiteral("autoImprove.portraits.");
const QString kOldPortraits = QStringLiteral("autoImprove.oldPortraits.");
const QString kCurveValue = QStringLiteral("autoImprove.curveValue.");
const QString kCurveOld = QStringLiteral("autoImprove.curveOld.");
// The HDR flag doubles as the marker of the whole record: walk writes it every time, and both
// readers leave the record untouched when it is absent.
const QString kGuard = QStringLiteral("autoImprove.hdr");

// Pairs a key with a member pointer, so the same entry can write a const record or fill a mutable
// one.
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

// A switch and the integers belonging to it. Only the first count entries of ints are set; the
// rest hold null keys, so loops must stop at count.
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
const BoolKey kLight = {"autoImprove.light", &AutoImprovePreset::light};
const IntKey kLightInts[] = {{"autoImprove.lightTempOld", &AutoImprovePreset::lightTempOld},
                             {"autoImprove.lightTintOld", &AutoImprovePreset::lightTintOld}};

// Linear blend from the old value at c = 0 to the new one at c = 1. With c = 0.25, old 10 and new
// 30 it gives 7.5 + 7.5 = 15.
int blendInt(float c, int oldValue, int newValue)
{
    return FloatCast::truncInt((1.0f - c) * float(oldValue) + c * float(newValue));
}

// Visits every key of the record in writing order: flags and integers through
// onInt and onBool, the face lists and the curves with their key prefixes.
template <class P, class OnInt, class OnBool, class OnFaces, class OnCurves, class OnPartInt>
void walk(P &p, OnInt onInt, OnBool onBool, OnFaces onFaces, OnCurves onCurves, OnPartInt onPartInt)
{
    // P is deduced as const for the writers and as mutable for the readers, so the callbacks
    // receive matching references. A key added here is picked up by all four conversions at once.
    onInt(kValue);
    onBool(kPortrait);
    onFaces(p.portraits, kPortraits);
    onFaces(p.oldPortraits, kOldPortraits);
    onBool(kHdr);
    for (const IntKey &k : kHdrInts)
        onInt(k);
    onBool(kCurve);
    onCurves(p.curveValue, kCurveValue);
    onCurves(p.curveOld, kCurveOld);
    for (const Part &part : kTail) {
        onBool(part.flag);
        for (int i = 0; i < part.count; ++i)
            onInt(part.ints[i]);
    }
    onBool(kLight);
    // Array elements have no member pointer of the kind IntKey holds, so they are passed by
    // reference with a key built from the index, "autoImprove.lightPartExpOld[0]" to "[3]".
    for (int i = 0; i < 4; ++i)
        onPartInt(p.lightPartExpOld[i], QStringLiteral("autoImprove.lightPartExpOld[%1]").arg(i));
    for (const IntKey &k : kLightInts)
        onInt(k);
}

// Points on the diagonal, where output equals input. Four points are returned only when asked for
// 4; any other number gives just the two end points.
QVector<QPointF> identity(int points)
{
    if (points == 4)
        return {QPointF(0, 0), QPointF(0.25, 0.25), QPointF(0.75, 0.75), QPointF(1, 1)};
    return {QPointF(0, 0), QPointF(1, 1)};
}

// Lists the curve channels with the point count of their neutral curve: four for the combined one,
// two for each single colour.
const struct {
    QVector<QPointF> CurvePreset::*member;
    int identityPoints;
} kChannels[] = {{&CurvePreset::rgb, 4}, {&CurvePreset::r, 2}, {&CurvePreset::g, 2}, {&CurvePreset::b, 2}};

// Whether every stored point count under prefix is backed by its point keys;
// a refused count is logged and the curves are then not read at all.
bool curveCountsSound(const QVariantMap &map, const QString &prefix)
{
    // One bad count rejects all four channels under the prefix, so a curve set is never read in
    // part. A channel without a size key is passed over and does not count as bad.
    for (const char *name : {"rgb", "r", "g", "b"}) {
        const QString base = prefix + QStringLiteral("curvePreset.") + QLatin1String(name);
        const QString sizeKey = base + QStringLiteral(".size");
        if (!map.contains(sizeKey))
            continue;
        auto pointKey = [&base](int i) { return base + QLatin1Char('[') + QString::number(i) + QLatin1Char(']'); };
        if (RecordRead::keyedCount(map, sizeKey, pointKey) < 0)
            return false;
    }
    return true;
}

} // namespace

// Compares the strength and the switches only. Two records with different targets, stored old
// values or face lists still count as equal.
bool AutoImprovePreset::isEqual(const AutoImprovePreset &o) const
{
    return value == o.value && portrait == o.portrait && hdr == o.hdr && curve == o.curve && exposure == o.exposure
           && contrast == o.contrast && vibrance == o.vibrance && sky == o.sky && light == o.light;
}

// Takes the snapshot that apply blends from. Of the curves only the four point lists are copied,
// and the strength, switches and targets are left alone.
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
    // Strength 0 gives c = 0 and the old state, 100 gives c = 1 and the full targets.
    const float c = float(value) / 100.0f;
    // Without a snapshot of the faces the current ones become the starting point. They are stored,
    // so later calls blend from the same faces and not from an already blended result.
    if (oldPortraits.isEmpty())
        oldPortraits = faces;
    if (portrait)
        blendGlamourPresets(oldPortraits, portraits, faces, c);
    else
        faces = oldPortraits;

    // Scaled from the reference and never from the previous hdrValue, so moving the strength back
    // and forth does not build up error. Strength 50 with a reference of 40 gives 20.
    hdrValue = hdr ? FloatCast::truncInt(c * float(hdrRef)) : 0;

    // At strength 0 the blend is skipped and the stored curves are copied back as they are,
    // without alignCurve touching them.
    if (curve && value != 0) {
        alignCurve(curveValue, curves);
        alignCurve(curveValue, curveOld);
        CurvePreset blended;
        CurvePreset::blend(curveOld, curveValue, blended, c);
        // Curves of other point counts than the analysis gives (from a file or
        // an effect) cannot be blended point by point: keep the old curve.
        for (const auto &ch : kChannels) {
            // Counts can differ even after alignment: a target rgb curve of 5 points leaves
            // curveOld with the 4-point neutral curve. The test is made per channel, so the others
            // still get their blend.
            const bool sameCount = (curveOld.*ch.member).size() == (curveValue.*ch.member).size();
            curves.*ch.member = sameCount ? blended.*ch.member : curveOld.*ch.member;
        }
    } else {
        for (const auto &ch : kChannels)
            curves.*ch.member = curveOld.*ch.member;
    }

    // A switched-off setting returns to its stored old value. The outputs are computed from stored
    // numbers and not from what they held on entry, so repeating the call with the same strength
    // gives the same result.
    exposureOut = exposure ? blendInt(c, exposureOld, exposureValue) : exposureOld;
    contrastOut = contrast ? blendInt(c, contrastOld, contrastValue) : contrastOld;
    vibranceOut = vibrance ? blendInt(c, vibranceOld, vibranceValue) : vibranceOld;
    // The sky has no old values to blend from: its settings grow from 0 towards the references,
    // which stay unchanged for the next strength.
    if (sky) {
        skySaturation = FloatCast::truncInt(c * float(skySaturationRef));
        skyLightness = FloatCast::truncInt(c * float(skyLightnessRef));
    } else {
        skySaturation = 0;
        skyLightness = 0;
    }
}

// Makes target blendable with reference by replacing each channel of another length with a neutral
// curve, which discards its points. Only lengths are compared; equal lengths with different x
// positions are left as they are.
void AutoImprovePreset::alignCurve(const CurvePreset &reference, CurvePreset &target)
{
    for (const auto &ch : kChannels) {
        if ((target.*ch.member).size() != (reference.*ch.member).size())
            target.*ch.member = identity(ch.identityPoints);
    }
}

void AutoImprovePreset::toJson(QJsonObject &json, const AutoImprovePreset &p)
{
    // The same member callbacks serve flags and integers, while faces and curves write their own
    // keys under the prefix walk supplies.
    walk(
        p, [&](const IntKey &k) { json.insert(QLatin1String(k.key), p.*k.member); },
        [&](const BoolKey &k) { json.insert(QLatin1String(k.key), p.*k.member); },
        [&](const QVector<GlamourPreset> &faces, const QString &prefix) { GlamourPreset::toJson(json, faces, prefix); },
        [&](const CurvePreset &curves, const QString &prefix) { CurvePreset::toJson(json, curves, prefix); },
        [&](int v, const QString &key) { json.insert(key, v); });
}

void AutoImprovePreset::jsonToEffect(const QJsonObject &json, AutoImprovePreset &p)
{
    // Past this test the flags and integers are replaced as a whole: a missing or mistyped key
    // reads as 0 or false and does not keep the present value.
    if (!json.contains(kGuard))
        return;
    walk(
        p, [&](const IntKey &k) { p.*k.member = json.value(QLatin1String(k.key)).toInt(0); },
        [&](const BoolKey &k) { p.*k.member = json.value(QLatin1String(k.key)).toBool(false); },
        [&](QVector<GlamourPreset> &faces, const QString &prefix) { GlamourPreset::jsonToEffect(json, faces, prefix); },
        [&](CurvePreset &curves, const QString &prefix) { CurvePreset::jsonToEffect(json, curves, prefix); },
        [&](int &v, const QString &key) { v = json.value(key).toInt(0); });
}

void AutoImprovePreset::toMap(QVariantMap &map, const AutoImprovePreset &p)
{
    // Flags and integers use the same key names as the JSON form; only the container and the
    // helpers for faces and curves differ.
    walk(
        p, [&](const IntKey &k) { map.insert(QLatin1String(k.key), p.*k.member); },
        [&](const BoolKey &k) { map.insert(QLatin1String(k.key), p.*k.member); },
        [&](const QVector<GlamourPreset> &faces, const QString &prefix) { writeGlamourToMap(map, faces, prefix); },
        [&](const CurvePreset &curves, const QString &prefix) { CurvePreset::toMap(map, curves, prefix); },
        [&](int v, const QString &key) { map.insert(key, v); });
}

// documentFaces is not examined here; it is handed on to the reader of both face lists. As in
// jsonToEffect, flags and integers without a key become false or 0 once the marker is found.
void AutoImprovePreset::fromMap(const QVariantMap &map, AutoImprovePreset &p,
                                const QVector<GlamourPreset> *documentFaces)
{
    if (!map.contains(kGuard))
        return;
    walk(
        p, [&](const IntKey &k) { p.*k.member = map.value(QLatin1String(k.key)).toInt(); },
        [&](const BoolKey &k) { p.*k.member = map.value(QLatin1String(k.key)).toBool(); },
        [&](QVector<GlamourPreset> &faces, const QString &prefix) {
            readGlamourFromMap(map, faces, prefix, documentFaces);
        },
        [&](CurvePreset &curves, const QString &prefix) {
            // The counts are checked before anything is read. After a refusal this curve set keeps
            // its points, and the walk goes on with the remaining keys.
            if (curveCountsSound(map, prefix))
                CurvePreset::fromMap(map, curves, prefix);
        },
        [&](int &v, const QString &key) { v = map.value(key).toInt(); });
}
