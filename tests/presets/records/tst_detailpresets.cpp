/*
 * Tests the comparison, JSON and variant-map code of the blur, unsharp mask, vignetting, crop,
 * geometry and tone records. The round-trip tests write a filled record, read it into a default
 * one and compare the two, mostly with isEqual, so they lean on the comparison rules that other
 * tests here pin down. Absent keys are treated differently by the two formats: a JSON object short
 * of a required key leaves the record as it was, while BlurPreset::fromMap sets the absent value
 * to zero.
 */
#include "presets/records/detailpresets.h"
#include "presets/records/tonepreset.h"
#include "testsupport.h"

#include <QtTest>

class TestDetailPresets : public QObject
{
    Q_OBJECT
private slots:
    // The same pair of values goes through three records, so the cut-off of each must lie between
    // 0.15 and 0.2.
    void floatTolerances_data()
    {
        QTest::addColumn<float>("a");
        QTest::addColumn<float>("b");
        QTest::addColumn<bool>("equal");
        QTest::newRow("0.15 apart") << 1.0f << 1.15f << true;
        QTest::newRow("0.2 apart") << 1.0f << 1.2f << false;
        QTest::newRow("angle 10 / 10.15") << 10.0f << 10.15f << true;
    }
    void floatTolerances()
    {
        QFETCH(float, a);
        QFETCH(float, b);
        QFETCH(bool, equal);
        UnsharpMaskPreset u1, u2;
        u1.amount = a;
        u2.amount = b;
        QCOMPARE(u1.isEqual(u2), equal);
        CropPreset c1, c2;
        c1.angle = a;
        c2.angle = b;
        QCOMPARE(c1.isEqual(c2), equal);
        GeometryPreset g1, g2;
        g1.angle = a;
        g2.angle = b;
        QCOMPARE(g1.isEqual(g2), equal);
    }

    void cropComparison()
    {
        CropPreset a, b;
        a.rect = QRectF(0, 0, 100, 100);
        // A gap of 1e-11 on a height of 100 counts as equal, while 0.000001 against an x of 0
        // further down does not. A relative tolerance such as that of qFuzzyCompare behaves this
        // way: it shrinks with the smaller operand and leaves no slack at zero.
        b.rect = QRectF(0, 0, 100, 100.00000000001);
        // The ratio index, the vertical flag and the custom ratio now differ, and still the
        // records must compare equal.
        b.ratioIndex = 3;
        b.vertical = true;
        b.customRatio = QSize(4, 3);
        QVERIFY(a.isEqual(b));
        a.rect = QRectF(0, 0, 10, 10);
        b.rect = QRectF(0.000001, 0, 10, 10);
        QVERIFY(!a.isEqual(b));
        QVERIFY(!CropPreset().isValid());
        a.rect = QRectF(0, 0, 10, 0);
        QVERIFY(!a.isValid());
        a.rect = QRectF(5, 5, 10, 1);
        QVERIFY(a.isValid());
    }

    void geometryLogsFirstDifference()
    {
        GeometryPreset a, b;
        a.distortion = 5;
        b.distortion = 7;
        // This differs too, but isEqual stops at the first difference and reaches distortion
        // earlier, so a single message appears. The second argument of isEqual turns the logging
        // on.
        b.showGrid = true;
        TestSupport::LogCapture log;
        QVERIFY(!a.isEqual(b, true));
        QCOMPARE(log.messages().size(), 1);
        QVERIFY(log.contains(QStringLiteral("   distortion 5 7")));
        QVERIFY(!log.contains(QStringLiteral("showGrid")));
        log.clear();
        QVERIFY(!a.isEqual(b, false));
        QVERIFY(log.messages().isEmpty());
    }

    void jsonReadersRequireAllKeys()
    {
        QJsonObject json;
        // Each of the three objects lacks a key its reader needs, and the reader must then take
        // nothing from it: blur.value stays 0 although 7 is present, and blend keeps its default
        // of 100.
        json.insert(QStringLiteral("blur"), QJsonObject{{QStringLiteral("value"), 7}});
        json.insert(QStringLiteral("unsharpMask"), QJsonObject{{QStringLiteral("amount"), 1}});
        json.insert(QStringLiteral("vignetting"), QJsonObject{{QStringLiteral("amount"), 1}});
        BlurPreset blur;
        UnsharpMaskPreset usm;
        VignettingPreset vig;
        TestSupport::LogCapture log;
        BlurPreset::jsonToEffect(json, blur);
        UnsharpMaskPreset::jsonToEffect(json, usm);
        VignettingPreset::jsonToEffect(json, vig);
        QCOMPARE(blur.value, 0);
        QCOMPARE(blur.blend, 100);
        QVERIFY(usm.isEqual(UnsharpMaskPreset()));
        QVERIFY(vig.isEqual(VignettingPreset()));
        QVERIFY(log.contains(QStringLiteral("Loading from json: blur element wrong format")));
        QVERIFY(log.contains(QStringLiteral("Loading from json: unsharpMask element wrong format")));
        QVERIFY(log.contains(QStringLiteral("Loading from json: vignetting element wrong format")));
    }

    void jsonAndMapRoundTrip()
    {
        BlurPreset blur{-12, 40};
        UnsharpMaskPreset usm{1.5f, 2.25f, 9};
        VignettingPreset vig;
        vig.amount = -30;
        vig.midpoint = 20;
        vig.roundness = 5;
        vig.feather = 70;
        vig.highlights = 11;
        QJsonObject json;
        BlurPreset::toJson(json, blur);
        UnsharpMaskPreset::toJson(json, usm);
        VignettingPreset::toJson(json, vig);
        BlurPreset blur2;
        UnsharpMaskPreset usm2;
        VignettingPreset vig2;
        BlurPreset::jsonToEffect(json, blur2);
        UnsharpMaskPreset::jsonToEffect(json, usm2);
        VignettingPreset::jsonToEffect(json, vig2);
        QVERIFY(blur.isEqual(blur2));
        QCOMPARE(usm2.radius, 2.25f);
        QCOMPARE(usm2.treshold, 9);
        QVERIFY(vig.isEqual(vig2));

        CropPreset crop;
        crop.rect = QRectF(1, 2, 30, 40);
        crop.angle = 3.5f;
        GeometryPreset geo;
        geo.distortion = 4;
        geo.aspect = -2;
        geo.angle = 1.25f;
        geo.flipVertical = true;
        geo.constrainCrop = false;
        QVariantMap map;
        BlurPreset::toMap(map, blur, QStringLiteral("blur"));
        UnsharpMaskPreset::toMap(map, usm, QStringLiteral("unsharpMask"));
        CropPreset::toMap(map, crop, QStringLiteral("cropPreset"));
        GeometryPreset::toMap(map, geo, QStringLiteral("geometryPreset"));
        VignettingPreset::toMap(map, vig, QStringLiteral("vignettingPreset"));
        // The stored type matters as well as the value: a float written as double, or a flag
        // written as int, would still convert on reading but fails here.
        QCOMPARE(map.value(QStringLiteral("unsharpMask.radius")).userType(), int(QMetaType::Float));
        QCOMPARE(map.value(QStringLiteral("geometryPreset.constrainCrop")).userType(), int(QMetaType::Bool));
        QCOMPARE(map.value(QStringLiteral("cropPreset.rect")).toRectF(), crop.rect);
        BlurPreset b3;
        UnsharpMaskPreset u3;
        CropPreset c3;
        GeometryPreset g3;
        VignettingPreset v3;
        BlurPreset::fromMap(map, b3, QStringLiteral("blur"));
        UnsharpMaskPreset::fromMap(map, u3, QStringLiteral("unsharpMask"));
        CropPreset::fromMap(map, c3, QStringLiteral("cropPreset"));
        GeometryPreset::fromMap(map, g3, QStringLiteral("geometryPreset"));
        VignettingPreset::fromMap(map, v3, QStringLiteral("vignettingPreset"));
        QVERIFY(b3.isEqual(blur));
        QVERIFY(u3.isEqual(usm));
        QVERIFY(c3.isEqual(crop));
        QVERIFY(g3.isEqual(geo));
        QVERIFY(v3.isEqual(vig));
        // A missing key reads as zero, not as the default.
        map.remove(QStringLiteral("blur.blend"));
        // b3 still holds 40 from the read above, so the 0 shows that the reader overwrites the
        // field rather than skipping it.
        BlurPreset::fromMap(map, b3, QStringLiteral("blur"));
        QCOMPARE(b3.blend, 0);
    }

    void vignettingArea()
    {
        VignettingPreset v;
        // The full image spans -1..1 on both axes although it is not square; aspect carries the
        // ratio of width to height, 400 / 300.
        v.updateArea(QRectF(0, 0, 400, 300), QTransform(), QSize(400, 300));
        QCOMPARE(v.areaTop, -1.0f);
        QCOMPARE(v.areaBottom, 1.0f);
        QCOMPARE(v.areaLeft, -1.0f);
        QCOMPARE(v.areaRight, 1.0f);
        QCOMPARE(v.aspect, 1.3333334f);
        // The view shows the image at half size, shifted by (10, 20): the right
        // half of the view rectangle is the right half of the image.
        QTransform view = QTransform::fromTranslate(10, 20).scale(0.5, 0.5);
        // Undoing the view gives image x from (110 - 10) / 0.5 = 200 to (210 - 10) / 0.5 = 400,
        // which is 0 to 1 on a width of 400. In y, 20 to 170 becomes 0 to 300, the full height,
        // hence -1 to 1.
        v.updateArea(QRectF(110, 20, 100, 150), view, QSize(400, 300));
        QCOMPARE(v.areaLeft, 0.0f);
        QCOMPARE(v.areaRight, 1.0f);
        QCOMPARE(v.areaTop, -1.0f);
        QCOMPARE(v.areaBottom, 1.0f);
    }

    void toningJson()
    {
        TonePreset t;
        QJsonObject json;
        // A channel keeps its low eight bits, so 300 reads as 300 - 256 = 44. The object names
        // neither a mode nor an image; reading resets these to 0 and empty instead of keeping the
        // 1 and "paper" set below.
        json.insert(QStringLiteral("tone"), QJsonObject{{QStringLiteral("blend"), 13},
                                                        {QStringLiteral("opacity"), 40},
                                                        {QStringLiteral("r"), 300},
                                                        {QStringLiteral("g"), 2},
                                                        {QStringLiteral("b"), 3}});
        t.mode = 1;
        t.imgName = QStringLiteral("paper");
        TonePreset::jsonToEffect(json, t);
        QCOMPARE(int(t.color.r), 44);
        QCOMPARE(t.mode, 0);
        QVERIFY(t.imgName.isEmpty());
        QCOMPARE(t.blend, 13);

        // Without g the object is refused as a whole. The record keeps its earlier values, opacity
        // 40 among them, instead of taking the channels that are present.
        QJsonObject noG;
        noG.insert(QStringLiteral("tone"), QJsonObject{{QStringLiteral("blend"), 1},
                                                       {QStringLiteral("opacity"), 1},
                                                       {QStringLiteral("r"), 1},
                                                       {QStringLiteral("b"), 1}});
        TestSupport::LogCapture log;
        const TonePreset before = t;
        TonePreset::jsonToEffect(noG, t);
        QVERIFY(t.isEqual(before));
        QCOMPARE(t.opacity, 40);
        QVERIFY(log.contains(QStringLiteral("Loading from json: tone element wrong format")));

        TonePreset a, b;
        a.imgName = QStringLiteral("x");
        // In mode 0 a different image name makes no difference; with mode 1 in both records it
        // does.
        QVERIFY(a.isEqual(b));
        a.mode = b.mode = 1;
        QVERIFY(!a.isEqual(b));

        a.opacity = 60;
        a.color = rgb8{1, 2, 3};
        a.blend = 1000;
        QJsonObject out;
        TonePreset::toJson(out, a);
        QVariantMap map;
        TonePreset::toMap(map, a, QStringLiteral("tonePreset"));
        TonePreset fromJson, fromMap;
        TonePreset::jsonToEffect(out, fromJson);
        TonePreset::fromMap(map, fromMap, QStringLiteral("tonePreset"));
        QVERIFY(fromJson.isEqual(a));
        QVERIFY(fromMap.isEqual(a));
        // Pins the number of entries: adding or dropping a key in TonePreset::toMap means changing
        // this 7.
        QCOMPARE(map.size(), 7);
    }
};

QTEST_MAIN(TestDetailPresets)
#include "tst_detailpresets.moc"
