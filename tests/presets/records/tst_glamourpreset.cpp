/*
 * Tests the per-face record of retouching values: comparison, blending, and storage as JSON and as
 * a flat variant map. JSON carries the first record alone, without the reshaping values, and
 * reading applies it to each record of the target list. The map carries every record in full and
 * applies them only when their count matches the faces at hand. Both readers leave the list as it
 * was when they refuse the input. edited supplies filled records and withFace marks a face, so the
 * tests can see which values and faces survive.
 */
#include "presets/records/glamourpreset.h"
#include "testsupport.h"

#include <QtTest>
#include <cmath>
#include <limits>

namespace {

// Gives each integer field its own offset from base, so two fields swapped in a reader or writer
// show up as wrong numbers. Three are negative to cover signed values, and skinToneAuto is false
// because true is the default. That makes 41 values: 18 glamour integers, 3 colour channels, the
// flag, 3 coordinates and 16 reshaping integers. The size checks further down depend on this
// count.
GlamourPreset edited(int base)
{
    GlamourPreset g;
    g.eyesContrast = base + 1;
    g.eyesSharpness = base + 2;
    g.eyesShadow = base + 3;
    g.browsContrast = base + 4;
    g.browsSharpness = base + 5;
    g.lipsContrast = base + 6;
    g.lipsHue = -(base + 7);
    g.lipsSaturation = base + 8;
    g.lipsSharpness = -(base + 9);
    g.lipsLightness = base + 10;
    g.lipsGlare = base + 11;
    g.teethWhiteness = base + 12;
    g.skinSmooth = base + 13;
    g.wrinkles = base + 14;
    g.skinTone = base + 15;
    g.skinRedness = base + 16;
    g.skinGlare = -(base + 17);
    g.skinLighting = base + 18;
    g.skinToneColor = {uint8_t(base), 100, 150};
    g.skinToneAuto = false;
    g.skinToneUICoord = {0.25f, 0.5f, float(base)};
    g.plasticFace = base + 21;
    g.plasticChin = base + 22;
    g.plasticChinHeight = base + 23;
    g.plasticEye = base + 24;
    g.plasticEyeAngle = base + 25;
    g.plasticEyeDistance = base + 26;
    g.plasticNoseWidth = base + 27;
    g.plasticNoseHeight = base + 28;
    g.plasticLipsSize = base + 29;
    g.plasticLipsWidth = base + 30;
    g.plasticLipsSmile = base + 31;
    g.plasticLipsHeight = base + 32;
    g.plasticBrowsWidth = base + 33;
    g.plasticBrowsHeight = base + 34;
    g.plasticBrowsDistance = base + 35;
    g.plasticBrowsCurve = base + 36;
    return g;
}

// The landmark serves as a mark: after a read or a blend it tells which face a record still
// belongs to.
GlamourPreset withFace(int marker)
{
    GlamourPreset g;
    g.face.landmarks.append(QPointF(marker, marker));
    return g;
}

// Compares with the skin tone and the reshaping values included; the face is left out even so.
bool sameValues(const GlamourPreset &a, const GlamourPreset &b) { return a.isEqual(b, true, false); }

} // namespace

class TestGlamourPreset : public QObject
{
    Q_OBJECT
private slots:
    void defaults()
    {
        const GlamourPreset g;
        QCOMPARE(g.eyesContrast, 0);
        QCOMPARE(g.skinLighting, 0);
        QCOMPARE(g.plasticFace, 0);
        QCOMPARE(g.plasticBrowsCurve, 0);
        QCOMPARE(g.skinToneColor, (rgb8{0, 0, 0}));
        QVERIFY(g.skinToneAuto);
        QCOMPARE(g.skinToneUICoord.x, -1.0f);
        QCOMPARE(g.skinToneUICoord.y, -1.0f);
        QCOMPARE(g.skinToneUICoord.z, -1.0f);
        QVERIFY(g.face.landmarks.isEmpty() && g.face.faceMask.image.isNull());
        QVERIFY(g.isEqual(GlamourPreset(), true, false));
    }

    void equality_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<bool>("withSkinTone");
        QTest::addColumn<bool>("ignorePlastic");
        QTest::addColumn<bool>("equal");
        QTest::newRow("glamour value") << 0 << false << true << false;
        QTest::newRow("skin colour, tone compared") << 1 << true << false << false;
        QTest::newRow("skin colour, tone ignored") << 1 << false << false << true;
        QTest::newRow("auto flag, tone compared") << 2 << true << false << false;
        QTest::newRow("picker, tone compared") << 3 << true << false << false;
        QTest::newRow("NaN picker never equal") << 4 << true << false << false;
        QTest::newRow("reshaping compared") << 5 << false << false << false;
        QTest::newRow("reshaping ignored") << 5 << false << true << true;
        QTest::newRow("face never compared") << 6 << true << false << true;
    }
    void equality()
    {
        QFETCH(int, change);
        QFETCH(bool, withSkinTone);
        QFETCH(bool, ignorePlastic);
        QFETCH(bool, equal);
        GlamourPreset a;
        GlamourPreset b;
        switch (change) {
        case 0: b.lipsGlare = 1; break;
        case 1: b.skinToneColor.g = 1; break;
        case 2: b.skinToneAuto = false; break;
        case 3: b.skinToneUICoord.y = 0.5f; break;
        // Both sides get the same NaN. NaN is unequal to itself, so a record holding one does not
        // even equal its own copy.
        case 4: a.skinToneUICoord.z = b.skinToneUICoord.z = std::numeric_limits<float>::quiet_NaN(); break;
        case 5: b.plasticLipsSmile = 3; break;
        case 6: b.face = withFace(3).face; break;
        }
        QCOMPARE(a.isEqual(b, withSkinTone, ignorePlastic), equal);
    }

    void sameFaceAndClearFace()
    {
        GlamourPreset g = edited(0);
        // edited(0) has no landmarks, so isSameFace must look at some of the values as well.
        QVERIFY(!g.isSameFace(GlamourPreset()));
        GlamourPreset h = g;
        h.eyesContrast = 77; // glamour values do not count
        QVERIFY(g.isSameFace(h));
        // clearFace resets what isSameFace compares and leaves the rest: the eye contrast and the
        // skin colour are kept, and they do not prevent a match.
        g.clearFace();
        QVERIFY(g.isSameFace(GlamourPreset()));
        QCOMPARE(g.eyesContrast, 1);
        QCOMPARE(g.skinToneColor, (rgb8{0, 100, 150}));
    }

    void blend_data()
    {
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<float>("t");
        QTest::addColumn<int>("expected");
        QTest::newRow("t = 0") << 10 << 90 << 0.0f << 10;
        QTest::newRow("t = 1") << 10 << 90 << 1.0f << 90;
        // 25 * 0.5 = 12.5 is cut to 12; the next row gives -12, where rounding down would give
        // -13.
        QTest::newRow("half") << 0 << 25 << 0.5f << 12;
        QTest::newRow("negative truncates to zero") << 0 << -25 << 0.5f << -12;
        // As results are truncated, a blend that came out a hair under 100 would turn into 99, so
        // equal ends must give the exact value.
        QTest::newRow("equal ends stay") << 100 << 100 << 0.7f << 100;
        // t may lie outside 0..1. Going from the largest int towards 0 with t = -1 gives twice
        // that int, which has to be clamped before the conversion, since converting an
        // out-of-range value to int is undefined in C++.
        QTest::newRow("overflow clamps") << std::numeric_limits<int>::max() << 0 << -1.0f
                                         << std::numeric_limits<int>::max();
    }
    void blend()
    {
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(float, t);
        QFETCH(int, expected);
        GlamourPreset x, y;
        x.skinGlare = x.plasticEye = a;
        y.skinGlare = y.plasticEye = b;
        QVector<GlamourPreset> out{withFace(5)};
        // Blending writes numbers into records that already exist; the skin colour and the face
        // found in out must stay.
        out[0].skinToneColor = {9, 9, 9};
        blendGlamourPresets({x}, {y}, out, t);
        QCOMPARE(out[0].skinGlare, expected);
        QCOMPARE(out[0].plasticEye, expected);
        QCOMPARE(out[0].skinToneColor, (rgb8{9, 9, 9}));
        QCOMPARE(out[0].face.landmarks.first(), QPointF(5, 5));
    }

    void blendStaysInsideEveryList()
    {
        const QVector<GlamourPreset> a{edited(0), edited(0), edited(0)};
        const QVector<GlamourPreset> b{edited(10), edited(10)};
        QVector<GlamourPreset> out(1); // shorter than both inputs
        // With 3, 2 and 1 records the blend covers the shortest length and does not resize out.
        // The skin tone is left out of the comparison because blending leaves the skin colour
        // alone.
        blendGlamourPresets(a, b, out, 1.0f);
        QCOMPARE(out.size(), 1);
        QVERIFY(out[0].isEqual(edited(10), false, false));

        QVector<GlamourPreset> wide(4);
        blendGlamourPresets(a, b, wide, 1.0f);
        QVERIFY(wide[1].isEqual(edited(10), false, false));
        QVERIFY(wide[2].isEqual(GlamourPreset(), true, false)); // beyond the shorter input

        QVector<GlamourPreset> none(2);
        // A NaN t gives no usable result, so the records keep their values instead of receiving
        // converted NaNs.
        blendGlamourPresets(a, b, none, std::numeric_limits<float>::quiet_NaN());
        QVERIFY(none[0].isEqual(GlamourPreset(), true, false));
    }

    void jsonFirstRecordForAllFaces()
    {
        QJsonObject obj;
        // The prefix is joined to the key as plain text, dots included; it creates no nested
        // objects.
        GlamourPreset::toJson(obj, {edited(0), edited(10), edited(20)}, QStringLiteral("autoImprove.portraits."));
        QCOMPARE(obj.size(), 1);
        const QJsonObject inner = obj.value(QStringLiteral("autoImprove.portraits.glamourJson")).toObject();
        // 41 values less the 16 reshaping ones. lipsHue is -(0 + 7) = -7, which shows that the
        // first of the three records was written.
        QCOMPARE(inner.size(), 25);
        QCOMPARE(inner.value(QStringLiteral("lipsHue")).toInt(), -7);
        QVERIFY(!inner.contains(QStringLiteral("plasticFace")));

        QVector<GlamourPreset> faces{withFace(1), withFace(2), withFace(3)};
        // JSON has no reshaping values, so this 44 must survive the read, as must the landmarks.
        faces[2].plasticChin = 44;
        QVERIFY(GlamourPreset::jsonToEffect(obj, faces, QStringLiteral("autoImprove.portraits.")));
        for (int i = 0; i < 3; ++i) {
            QVERIFY(faces[i].isEqual(edited(0), true, true));
            QCOMPARE(faces[i].face.landmarks.first(), QPointF(i + 1, i + 1));
        }
        QCOMPARE(faces[2].plasticChin, 44);
        QCOMPARE(faces[0].plasticChin, 0);

        QJsonObject none;
        GlamourPreset::toJson(none, {});
        QVERIFY(none.isEmpty());
    }

    void jsonIntoEmptyListMakesOneRecord()
    {
        QJsonObject obj;
        GlamourPreset::toJson(obj, {edited(5)});
        // With no record to write to, the reader adds one; its face stays empty because JSON holds
        // none.
        QVector<GlamourPreset> list;
        QVERIFY(GlamourPreset::jsonToEffect(obj, list));
        QCOMPARE(list.size(), 1);
        QVERIFY(list[0].isEqual(edited(5), true, true));
        QVERIFY(list[0].face.landmarks.isEmpty());
    }

    void jsonMissingKeysKeepValues()
    {
        // A single key is enough. Each record takes the 40 and otherwise keeps its own state, so
        // the two end up with different skinToneAuto flags.
        const QJsonObject obj{{QStringLiteral("glamourJson"), QJsonObject{{QStringLiteral("skinSmooth"), 40}}}};
        QVector<GlamourPreset> list{edited(0), GlamourPreset()};
        QVERIFY(GlamourPreset::jsonToEffect(obj, list));
        QCOMPARE(list[0].skinSmooth, 40);
        QCOMPARE(list[0].eyesContrast, 1);
        QVERIFY(!list[0].skinToneAuto); // kept, not switched off
        QVERIFY(list[1].skinToneAuto);
        QCOMPARE(list[1].skinToneUICoord.x, -1.0f);
        QCOMPARE(list[1].skinSmooth, 40);
    }

    // Types are strict: text does not pass for a number, nor 1 for a flag. Ranges count too: 3e9
    // exceeds the int maximum of 2147483647, and -1e300 is beyond float, whose limit is about
    // 3.4e38.
    void jsonRejected_data()
    {
        QTest::addColumn<QJsonObject>("obj");
        auto inner = [](const char *k, const QJsonValue &v) {
            return QJsonObject{{QStringLiteral("glamourJson"), QJsonObject{{QLatin1String(k), v}}}};
        };
        QTest::newRow("no key") << QJsonObject{{QStringLiteral("eyesContrast"), 5}};
        QTest::newRow("not an object") << QJsonObject{{QStringLiteral("glamourJson"), 5}};
        QTest::newRow("value as text") << inner("eyesContrast", QStringLiteral("5"));
        QTest::newRow("fractional value") << inner("skinTone", 1.5);
        QTest::newRow("value beyond int") << inner("wrinkles", 3e9);
        QTest::newRow("flag as number") << inner("skinToneAuto", 1);
        QTest::newRow("coordinate as text") << inner("skinToneUICoord.x", QStringLiteral("0.5"));
        QTest::newRow("coordinate beyond float") << inner("skinToneUICoord.y", -1e300);
    }
    void jsonRejected()
    {
        QFETCH(QJsonObject, obj);
        QVector<GlamourPreset> list{edited(0)};
        QVERIFY(!GlamourPreset::jsonToEffect(obj, list));
        QCOMPARE(list.size(), 1);
        QVERIFY(sameValues(list[0], edited(0)));
        // The check has to come before a record is added to an empty list; otherwise refused input
        // would leave a default record behind.
        QVector<GlamourPreset> empty;
        QVERIFY(!GlamourPreset::jsonToEffect(obj, empty));
        QVERIFY(empty.isEmpty());
    }

    // A skin-tone channel outside 0..255 keeps its low byte, in JSON and in the file.
    void channelOutsideTheByte()
    {
        // 256 is 0x100, whose low byte is 0; the -1 put into the map below has the low byte 255.
        // Unlike an integer field beyond int, such a channel does not make the read fail.
        const QJsonObject obj{{QStringLiteral("glamourJson"), QJsonObject{{QStringLiteral("skinToneColor.r"), 256},
                                                                          {QStringLiteral("skinSmooth"), 40}}}};
        QVector<GlamourPreset> list{edited(0)};
        QVERIFY(GlamourPreset::jsonToEffect(obj, list));
        QCOMPARE(list[0].skinSmooth, 40);
        QCOMPARE(int(list[0].skinToneColor.r), 0);

        QVariantMap map;
        writeGlamourToMap(map, {edited(0), edited(10)});
        map.insert(QStringLiteral("glamourPresets[1].skinToneColor.b"), -1);
        const QVector<GlamourPreset> document{withFace(1), withFace(2)};
        QVector<GlamourPreset> read;
        QVERIFY(readGlamourFromMap(map, read, QString(), &document));
        QCOMPARE(read.size(), 2);
        QCOMPARE(int(read[1].skinToneColor.b), 255);
    }

    void mapRoundTripOnDocumentFaces()
    {
        const QVector<GlamourPreset> saved{edited(0), edited(10)};
        QVariantMap map;
        writeGlamourToMap(map, saved);
        // One size entry plus 41 values for each of the two records, 83 in all.
        QCOMPARE(map.size(), 1 + 2 * 41);
        QCOMPARE(map.value(QStringLiteral("glamourPresets.size")).toInt(), 2);
        QCOMPARE(map.value(QStringLiteral("glamourPresets[1].skinToneUICoord.z")).userType(), int(QMetaType::Float));
        QCOMPARE(map.value(QStringLiteral("glamourPresets[1].plasticBrowsHeight")).toInt(), 44);
        QCOMPARE(map.value(QStringLiteral("glamourPresets[1].plasticBrowsWidth")).toInt(), 43);

        const QVector<GlamourPreset> document{withFace(1), withFace(2)};
        // The list starts with one unrelated record and is replaced: it takes its length and faces
        // from the document and its values from the map.
        QVector<GlamourPreset> list{edited(50)};
        QVERIFY(readGlamourFromMap(map, list, QString(), &document));
        QCOMPARE(list.size(), 2);
        QVERIFY(sameValues(list[0], saved[0]));
        QVERIFY(sameValues(list[1], saved[1]));
        QCOMPARE(list[1].plasticBrowsHeight, 44);
        QCOMPARE(list[1].face.landmarks.first(), QPointF(2, 2));

        // Without an open document the list itself is the target.
        QVector<GlamourPreset> own{GlamourPreset(), GlamourPreset()};
        QVERIFY(readGlamourFromMap(map, own, QString(), nullptr));
        QVERIFY(sameValues(own[1], saved[1]));
    }

    void mapOtherFaceCountChangesNoValue_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("detected");
        QTest::newRow("two stored, three detected") << 2 << 3;
        QTest::newRow("N = 0") << 0 << 0;
        QTest::newRow("N = 0, two detected") << 0 << 2;
    }
    void mapOtherFaceCountChangesNoValue()
    {
        QFETCH(int, stored);
        QFETCH(int, detected);
        QVariantMap map;
        writeGlamourToMap(map, QVector<GlamourPreset>(stored, edited(0)));
        QVector<GlamourPreset> document;
        for (int i = 0; i < detected; ++i)
            document.append(withFace(i));
        // A differing count is no error: the read returns true, applies none of the stored values,
        // and the list ends up with the document's records, so the values from edited(30) are gone
        // as well. With no faces it ends up empty.
        QVector<GlamourPreset> list{edited(30)};
        QVERIFY(readGlamourFromMap(map, list, QString(), &document));
        QCOMPARE(list.size(), detected);
        for (const GlamourPreset &g : list)
            QVERIFY(sameValues(g, GlamourPreset()));
    }

    void mapMissingKeysKeepValues()
    {
        QVariantMap map;
        writeGlamourToMap(map, {edited(0)}, QStringLiteral("autoImprove.oldPortraits."));
        // A removed key leaves the value the record already had: true for the flag, 8 for the
        // chin. plasticChinHeight is still in the map and reads 0 + 23.
        map.remove(QStringLiteral("autoImprove.oldPortraits.glamourPresets[0].skinToneAuto"));
        map.remove(QStringLiteral("autoImprove.oldPortraits.glamourPresets[0].plasticChin"));
        QVector<GlamourPreset> list{GlamourPreset()};
        list[0].plasticChin = 8;
        QVERIFY(readGlamourFromMap(map, list, QStringLiteral("autoImprove.oldPortraits."), nullptr));
        QVERIFY(list[0].skinToneAuto);
        QCOMPARE(list[0].plasticChin, 8);
        QCOMPARE(list[0].plasticChinHeight, 23);

        // A map without the size entry has nothing to apply, which counts as success and not as a
        // refusal.
        QVector<GlamourPreset> untouched{edited(1)};
        QVERIFY(readGlamourFromMap(QVariantMap(), untouched, QString(), nullptr));
        QVERIFY(sameValues(untouched[0], edited(1)));
    }

    void mapRejected_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("N = 10^6") << "glamourPresets.size" << QVariant(1000000);
        QTest::newRow("negative count") << "glamourPresets.size" << QVariant(-2);
        QTest::newRow("NaN count") << "glamourPresets.size" << QVariant(qQNaN());
        // 3 also differs from the two faces of the document, which alone would be accepted. The
        // refusal comes from the absent third record, so that check must not be skipped when the
        // counts differ.
        QTest::newRow("truncated: 3 counted, 2 present") << "glamourPresets.size" << QVariant(3);
        QTest::newRow("NaN coordinate") << "glamourPresets[1].skinToneUICoord.x" << QVariant(qQNaN());
        QTest::newRow("value as text") << "glamourPresets[0].skinSmooth" << QVariant(QStringLiteral("a"));
        QTest::newRow("fractional value") << "glamourPresets[0].plasticEye" << QVariant(2.5);
    }
    void mapRejected()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QVariantMap map;
        // The map starts out valid and a row overwrites one entry, so a refusal can only stem from
        // that entry.
        writeGlamourToMap(map, {edited(0), edited(10)});
        map.insert(key, value);
        const QVector<GlamourPreset> document{withFace(1), withFace(2)};
        // A refusal must not leave the list half changed: it keeps its one record and does not
        // even take over the two faces of the document.
        QVector<GlamourPreset> list{edited(30)};
        TestSupport::LogCapture log;
        QVERIFY(!readGlamourFromMap(map, list, QString(), &document));
        QCOMPARE(list.size(), 1);
        QVERIFY(sameValues(list[0], edited(30)));
        QVERIFY(log.contains(QStringLiteral("Loading from file")));
    }
};

QTEST_MAIN(TestGlamourPreset)
#include "tst_glamourpreset.moc"
