/*
 * Checks how the record blends between old and computed edit values, how it is written and read as
 * JSON and as a map, and what it does with incomplete or damaged input. prepared() supplies a
 * record with both sets of values, and apply() mixes them by strength into an edit state. The hdr
 * and sky results go into the record itself and not into the edit state, so the tests look at both
 * objects after a call.
 */
#include "presets/records/autoimprovepreset.h"
#include "presets/records/tonepresets.h"
#include "testsupport.h"

#include <QtTest>

namespace {

// The members of the edit state the record reads and writes.
struct EditStateDouble {
    // The record's functions accept this local type, so they are templates and rely on the member
    // names. A member they newly use must be added here under the same name.
    QVector<GlamourPreset> glamourPresets;
    CurvePreset curvePreset;
    ExposurePreset exposure;
    ContrastPreset contrast;
    VibrancePreset vibrance;
};

// Old and computed values differ, so a blend can be told from either end. vibrance and sky are
// switched on here, while strengths() relies on hdr, exposure, contrast and curve being on by
// default.
AutoImprovePreset prepared()
{
    AutoImprovePreset a;
    a.hdrRef = 41;
    a.exposureOld = 10;
    a.exposureValue = 31;
    a.contrastOld = -10;
    a.contrastValue = 5;
    a.vibrance = true;
    a.vibranceOld = 3;
    a.vibranceValue = 60;
    a.sky = true;
    a.skySaturationRef = 25;
    a.skyLightnessRef = -15;
    // Four points stand against the two of the default old curve, so rgb has to be aligned before
    // blending. The r curves below have two points each and can be blended directly.
    a.curveValue.rgb = {QPointF(0, 0), QPointF(0.25, 0.35), QPointF(0.75, 0.85), QPointF(1, 1)};
    a.curveValue.r = {QPointF(0, 0.1), QPointF(1, 0.9)};
    a.curveOld.r = {QPointF(0, 0), QPointF(1, 1)};
    return a;
}

} // namespace

class TestAutoImprovePreset : public QObject
{
    Q_OBJECT
private slots:
    void strengths_data()
    {
        QTest::addColumn<int>("strength");
        QTest::addColumn<int>("exposure");
        QTest::addColumn<int>("contrast");
        QTest::addColumn<int>("vibrance");
        QTest::addColumn<int>("hdr");
        QTest::addColumn<int>("skySaturation");
        QTest::addColumn<int>("skyLightness");
        QTest::addColumn<QPointF>("rgbPoint1");
        QTest::newRow("0") << 0 << 10 << -10 << 3 << 0 << 0 << 0 << QPointF(1, 1);
        // The result is old + (computed - old) * strength / 100, cut towards zero at the end.
        // Exposure is 10 + 21 * 0.5 = 20.5, giving 20, and contrast is -10 + 15 * 0.5 = -2.5,
        // giving -2. The curve point lies halfway between 0.25 and 0.35.
        QTest::newRow("50") << 50 << 20 << -2 << 31 << 20 << 12 << -7 << QPointF(0.25, 0.3);
        QTest::newRow("100") << 100 << 31 << 5 << 60 << 41 << 25 << -15 << QPointF(0.25, 0.35);
    }
    void strengths()
    {
        QFETCH(int, strength);
        EditStateDouble s;
        // This third point must vanish, because the result is made from the record's own curves
        // and not from what the edit state held before.
        s.curvePreset.g = {QPointF(0, 0), QPointF(0.5, 0.6), QPointF(1, 1)};
        AutoImprovePreset a = prepared();
        a.value = strength;
        a.apply(s);
        QTEST(s.exposure.value, "exposure");
        QTEST(s.contrast.value, "contrast");
        QTEST(s.vibrance.value, "vibrance");
        QTEST(a.hdrValue, "hdr");
        QTEST(a.skySaturation, "skySaturation");
        QTEST(a.skyLightness, "skyLightness");
        QFETCH(QPointF, rgbPoint1);
        if (strength == 0) {
            // Off: the old curves come back unchanged (the identity rgb has two points).
            QCOMPARE(s.curvePreset.rgb, a.curveOld.rgb);
            QCOMPARE(s.curvePreset.g, a.curveOld.g);
        } else {
            // The blended curve has as many points as the computed one, so index 1 is the point at
            // x = 0.25.
            QCOMPARE(s.curvePreset.rgb.size(), 4);
            QVERIFY(qAbs(s.curvePreset.rgb[1].y() - rgbPoint1.y()) < 1e-6);
            QCOMPARE(s.curvePreset.g.size(), 2);
        }
    }

    void switchedOffPartsKeepOldValues()
    {
        EditStateDouble s;
        AutoImprovePreset a = prepared();
        a.hdr = a.exposure = a.contrast = a.vibrance = a.sky = a.curve = false;
        // The strength must make no difference for parts that are off. Exposure, contrast,
        // vibrance and the curve fall back to their old values, while hdr and sky saturation have
        // none and become 0.
        for (int strength : {0, 50, 100}) {
            a.value = strength;
            a.apply(s);
            QCOMPARE(a.hdrValue, 0);
            QCOMPARE(s.exposure.value, 10);
            QCOMPARE(s.contrast.value, -10);
            QCOMPARE(s.vibrance.value, 3);
            QCOMPARE(a.skySaturation, 0);
            QCOMPARE(s.curvePreset.r, a.curveOld.r);
        }
    }

    void storeOldAndFaces()
    {
        EditStateDouble s;
        s.glamourPresets.resize(1);
        s.glamourPresets[0].eyesContrast = 20;
        s.exposure.value = 7;
        s.contrast.value = 8;
        s.vibrance.value = 9;
        s.curvePreset.b = {QPointF(0, 0.2), QPointF(1, 1)};
        AutoImprovePreset a;
        a.storeOld(s);
        QCOMPARE(a.exposureOld, 7);
        QCOMPARE(a.contrastOld, 8);
        QCOMPARE(a.vibranceOld, 9);
        QCOMPARE(a.curveOld.b, s.curvePreset.b);
        QCOMPARE(a.oldPortraits.size(), 1);

        // Without stored faces the current ones become the old ones, so
        // strength 0 leaves them as they are.
        AutoImprovePreset b;
        b.portrait = true;
        b.portraits = s.glamourPresets;
        b.portraits[0].eyesContrast = 60;
        // b has strength 0 and no old faces yet, so this call first keeps the current face with 20
        // as the old one.
        b.apply(s);
        QCOMPARE(b.oldPortraits.size(), 1);
        QCOMPARE(s.glamourPresets[0].eyesContrast, 20);
        // Halfway from the old 20 to the computed 60 is 40.
        b.value = 50;
        b.apply(s);
        QCOMPARE(s.glamourPresets[0].eyesContrast, 40);
        // Switching the part off restores the old 20 although the strength is still 50, so the
        // blend starts from the stored faces and not from the state.
        b.portrait = false;
        b.apply(s);
        QCOMPARE(s.glamourPresets[0].eyesContrast, 20);
    }

    void curveAlignment()
    {
        CurvePreset reference;
        reference.rgb = {QPointF(0, 0), QPointF(0.2, 0.3), QPointF(0.8, 0.9), QPointF(1, 1)};
        CurvePreset target;
        target.rgb = {QPointF(0, 0), QPointF(0.5, 0.4), QPointF(1, 1)};
        target.r = {QPointF(0, 0.1), QPointF(1, 0.9)};
        target.g = {QPointF(0, 0), QPointF(0.5, 0.5), QPointF(1, 1)};
        // A curve whose point count differs from the reference is replaced by a straight line with
        // the reference's count. For rgb neither the target's 0.4 nor the reference's 0.2
        // survives. r already has the two points of the default curve and is kept, and g drops
        // from three points to two.
        AutoImprovePreset::alignCurve(reference, target);
        QCOMPARE(target.rgb, QVector<QPointF>({QPointF(0, 0), QPointF(0.25, 0.25), QPointF(0.75, 0.75), QPointF(1, 1)}));
        QCOMPARE(target.r, QVector<QPointF>({QPointF(0, 0.1), QPointF(1, 0.9)}));
        QCOMPARE(target.g, QVector<QPointF>({QPointF(0, 0), QPointF(1, 1)}));
    }

    void curvesOfOtherCountsKeepOldCurve()
    {
        // Computed curves from a file with three rgb points: aligning cannot make
        // the counts agree, so the old curve is kept instead of blending.
        EditStateDouble s;
        AutoImprovePreset a = prepared();
        a.curveValue.rgb = {QPointF(0, 0), QPointF(0.5, 0.7), QPointF(1, 1)};
        a.curveValue.b = {QPointF(0, 0), QPointF(0.3, 0.2), QPointF(0.6, 0.7), QPointF(0.9, 0.9), QPointF(1, 1)};
        a.value = 50;
        a.apply(s);
        QCOMPARE(s.curvePreset.rgb, a.curveOld.rgb);
        QCOMPARE(s.curvePreset.b, a.curveOld.b);
        QCOMPARE(s.curvePreset.r.size(), 2);
        // The decision is made per channel: r has two points on both sides and is still blended,
        // from 0 to 0.1 at half strength.
        QVERIFY(qAbs(s.curvePreset.r[0].y() - 0.05) < 1e-6);
    }

    void forms_data()
    {
        QTest::addColumn<bool>("json");
        QTest::newRow("effect json") << true;
        QTest::newRow("document map") << false;
    }
    void forms()
    {
        QFETCH(bool, json);
        AutoImprovePreset a = prepared();
        a.value = 70;
        a.portrait = true;
        a.hdr = false;
        a.curve = false;
        a.exposure = false;
        a.contrast = false;
        a.hdrValue = 4;
        a.skySaturation = 6;
        a.skyLightness = 7;
        AutoImprovePreset b;
        // These start opposite to the values in a, so reading has to switch them off and cannot
        // pass by leaving them alone.
        b.exposure = b.contrast = true;
        if (json) {
            QJsonObject o;
            AutoImprovePreset::toJson(o, a);
            QVERIFY(o.contains(QStringLiteral("autoImprove.curveValue.curvePreset.rgb.x")));
            AutoImprovePreset::jsonToEffect(o, b);
        } else {
            QVariantMap m;
            AutoImprovePreset::toMap(m, a);
            // The stored type matters as well as the value, so numbers must stay Int and switches
            // Bool in the map.
            QCOMPARE(m.value(QStringLiteral("autoImprove.value")).userType(), int(QMetaType::Int));
            QCOMPARE(m.value(QStringLiteral("autoImprove.sky")).userType(), int(QMetaType::Bool));
            AutoImprovePreset::fromMap(m, b);
        }
        QVERIFY(b.isEqual(a));
        // isEqual() does not look at these numbers, so they are compared one by one. Both arrays
        // need the same order, and the loop bound must follow their length.
        const int expected[] = {a.hdrValue, a.hdrRef, a.exposureValue, a.exposureOld, a.contrastValue,
                                a.contrastOld, a.vibranceValue, a.vibranceOld, a.skySaturation, a.skyLightness,
                                a.skySaturationRef, a.skyLightnessRef};
        const int actual[] = {b.hdrValue, b.hdrRef, b.exposureValue, b.exposureOld, b.contrastValue,
                              b.contrastOld, b.vibranceValue, b.vibranceOld, b.skySaturation, b.skyLightness,
                              b.skySaturationRef, b.skyLightnessRef};
        for (int i = 0; i < 12; ++i)
            QCOMPARE(actual[i], expected[i]);
        QCOMPARE(b.curveValue.rgb, a.curveValue.rgb);
        QCOMPARE(b.curveValue.r, a.curveValue.r);
    }

    void guardKey()
    {
        AutoImprovePreset a = prepared();
        a.value = 30;
        const AutoImprovePreset before = a;
        // A lone value key is not taken as a record, so both readers must leave the target as it
        // was.
        AutoImprovePreset::jsonToEffect(QJsonObject{{QStringLiteral("autoImprove.value"), 5}}, a);
        AutoImprovePreset::fromMap(QVariantMap{{QStringLiteral("autoImprove.value"), 5}}, a);
        QVERIFY(a.isEqual(before));
        QCOMPARE(a.exposureValue, 31);

        // With the hdr key present the JSON is read as a record, and what is absent becomes false
        // or 0 instead of keeping its earlier value. Exposure goes off although it is on in a new
        // record.
        AutoImprovePreset::jsonToEffect(QJsonObject{{QStringLiteral("autoImprove.hdr"), true}}, a);
        QVERIFY(a.hdr);
        QCOMPARE(a.value, 0);
        QVERIFY(!a.curve && !a.exposure && !a.contrast && !a.vibrance && !a.sky);
        QCOMPARE(a.exposureValue, 0);
        QCOMPARE(a.skyLightnessRef, 0);
    }

    void hostileMap_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("negative curve count") << QStringLiteral("autoImprove.curveValue.curvePreset.rgb.size") << QVariant(-2);
        QTest::newRow("huge curve count") << QStringLiteral("autoImprove.curveValue.curvePreset.r.size") << QVariant(INT_MAX);
        // The g curve of prepared() has its two default points, so a count of 3 asks for a point
        // that the map does not hold.
        QTest::newRow("count beyond points") << QStringLiteral("autoImprove.curveValue.curvePreset.g.size") << QVariant(3);
        QTest::newRow("negative face count") << QStringLiteral("autoImprove.portraits.glamourPresets.size") << QVariant(-1);
    }
    void hostileMap()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        AutoImprovePreset a = prepared();
        a.value = 40;
        QVariantMap m;
        AutoImprovePreset::toMap(m, a);
        // insert() replaces the value of an existing key, so the rest of the map stays as toMap()
        // wrote it.
        m.insert(key, value);
        AutoImprovePreset b;
        // b differs from a in its curve and faces, which shows whether a list was read or left
        // alone.
        b.curveValue.rgb = {QPointF(0, 0), QPointF(0.5, 0.2), QPointF(1, 1)};
        b.portraits.resize(1);
        b.portraits[0].eyesContrast = 9;
        const AutoImprovePreset before = b;
        TestSupport::LogCapture log;
        AutoImprovePreset::fromMap(m, b);
        QVERIFY(!log.messages().isEmpty());
        QCOMPARE(b.value, 40); // the sound keys are read
        // A bad count in one channel refuses the whole curve set: the rows for r and g also leave
        // rgb untouched. curveOld is a separate set and is still read.
        const bool curveRefused = key.contains(QLatin1String("curveValue"));
        QCOMPARE(b.curveValue.rgb, curveRefused ? before.curveValue.rgb : a.curveValue.rgb);
        QCOMPARE(b.curveOld.r, a.curveOld.r);
        // The source record has no faces, and b keeps its one face in each row, also when only a
        // curve is damaged.
        QCOMPARE(b.portraits.size(), 1);
        QCOMPARE(b.portraits[0].eyesContrast, 9);
    }

    void isEqualIgnoresValues()
    {
        AutoImprovePreset a, b = prepared();
        // prepared() switched these two on. With them off again only numbers, curves and the face
        // count differ from a new record, and those do not count as a difference.
        b.vibrance = false;
        b.sky = false;
        b.portraits.resize(2);
        QVERIFY(a.isEqual(b));
        b.sky = true;
        QVERIFY(!a.isEqual(b));
    }
};

QTEST_MAIN(TestAutoImprovePreset)
#include "tst_autoimprovepreset.moc"
