// test-sources: presetsamples.cpp
#include "presets/preset.h"
#include "presetsamples.h"
#include "testsupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

// Exercises the effect form of Preset both ways: toJson fills a caller's object, and jsonToEffect
// applies such an object to an existing Preset. Qt Test runs stateOnly once per row of
// stateOnly_data.
class TestPresetJson : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip();
    void untouchedMembersKeepDefaults();
    void emptyObjectChangesNothing();
    void stateOnly_data();
    void stateOnly();
    void gradientsFollowImageSize();
    void keepsCallerKeys();
};

void TestPresetJson::roundTrip()
{
    const Preset source = PresetSamples::changedEffect();
    const QSize size(1000, 500);
    QJsonObject json;
    // Write and read must be given the same size here. Gradient coordinates are stored relative to
    // the image, so a different size on reading would scale the ellipse and break the comparison
    // with the source.
    source.toJson(json, size);
    // Through text, as the effect files store it.
    const QJsonObject reread = QJsonDocument::fromJson(QJsonDocument(json).toJson()).object();
    Preset read;
    read.jsonToEffect(reread, size);
    QVERIFY(read.isEqual(source, true, true, true));
    QCOMPARE(read.graduatedPreset.size(), 1);
    QCOMPARE(read.radialPreset.at(0).ellipse, source.radialPreset.at(0).ellipse);
    QCOMPARE(read.lutPreset.size(), 2);
}

void TestPresetJson::untouchedMembersKeepDefaults()
{
    // Members outside the effect form are neither written nor read.
    Preset source = PresetSamples::changedPreset();
    QJsonObject json;
    source.toJson(json, QSize(64, 48));
    // The key itself is the failure message, so a failing run names the member that leaked into
    // the JSON.
    for (const char *absent : {"exposure", "temp", "tint", "crop", "geometry", "labelPresets", "clipartPreset.size",
                               "sunraysPreset.amount", "rasterized", "croped", "denoiseUsed", "fgExtractUsed",
                               "spotRemovalPreset", "healingBrushPreset", "patchPreset", "mode"})
        QVERIFY2(!json.contains(QLatin1String(absent)), absent);

    Preset read;
    // The target starts as a default Preset, so a member equal to the blank one afterwards was not
    // set by the reader. This tells something only for members that changedPreset() moves away
    // from their defaults.
    read.jsonToEffect(json, QSize(64, 48));
    const Preset blank;
    QVERIFY(read.exposure.isEqual(blank.exposure));
    QVERIFY(read.temp.isEqual(blank.temp));
    QVERIFY(read.tintPreset.isEqual(blank.tintPreset));
    QVERIFY(read.cropPreset.isEqual(blank.cropPreset));
    QVERIFY(read.geometryPreset.isEqual(blank.geometryPreset));
    QVERIFY(read.spotRemovalPreset.isEmpty() && read.spotAdjustmentPreset.isEmpty());
    QVERIFY(read.healingBrushPreset.isEmpty() && read.patchPreset.isEmpty());
    QVERIFY(read.labelPresets.isEmpty() && read.clipartPresets.isEmpty());
    QVERIFY(read.redEyesPreset.isEqual(blank.redEyesPreset));
    QVERIFY(read.sunraysPreset.isEqual(blank.sunraysPreset, false));
    QVERIFY(!read.rasterized && !read.croped && !read.denoiseUsed && !read.fgExtractUsed);
    QVERIFY(read.originImg.isNull());
    // Only the first face's values travel.
    QCOMPARE(read.glamourPresets.size(), 1);
    // Indexing is fine here because a failed QCOMPARE on the size returns from the test first.
    QVERIFY(read.glamourPresets[0].isEqual(source.glamourPresets[0], true, true));
}

void TestPresetJson::emptyObjectChangesNothing()
{
    const Preset source = PresetSamples::changedPreset();
    // Starting from a copy of the changed sample rather than a default Preset makes a reader that
    // resets missing keys show up as a difference.
    Preset read = source;
    TestSupport::LogCapture log;
    read.jsonToEffect(QJsonObject(), QSize(10, 10));
    QVERIFY(read.isEqual(source, true, true, false));
    // A missing key is normal input, not an error, so it must not be logged either.
    QVERIFY(log.messages().isEmpty());
}

void TestPresetJson::stateOnly_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("negative") << QJsonValue(2) << 2;
    QTest::newRow("black and white") << QJsonValue(1) << 1;
    // A state that is not an accepted whole number ends as 0: 7 is out of range, the text "2" is
    // not converted, and 1.5 is neither truncated to 1 nor rounded to 2.
    QTest::newRow("out of range") << QJsonValue(7) << 0;
    QTest::newRow("text") << QJsonValue(QStringLiteral("2")) << 0;
    QTest::newRow("fraction") << QJsonValue(1.5) << 0;
}

void TestPresetJson::stateOnly()
{
    QFETCH(QJsonValue, value);
    QFETCH(int, expected);
    Preset read;
    read.jsonToEffect(QJsonObject{{QStringLiteral("state"), value}}, QSize(10, 10));
    QCOMPARE(read.state, expected);
    Preset reference;
    reference.state = expected;
    // Comparing whole presets, not just the state, proves that a lone key leaves the other
    // compared members at their defaults.
    QVERIFY(read.isEqual(reference, true, true, false));
}

void TestPresetJson::gradientsFollowImageSize()
{
    Preset source;
    RegionPreset radial;
    radial.ellipse = QRectF(125, 125, 375, 250); // fractions exact in float
    radial.startPoint = QPointF(250, 125);
    source.radialPreset = {radial};
    QJsonObject json;
    source.toJson(json, QSize(1000, 500));
    Preset read;
    // Worked through: 125/1000, 125/500, 375/1000 and 250/500 give 0.125, 0.25, 0.375 and 0.5,
    // which on 2000 x 1000 become 250, 250, 750 and 500. The start point goes from (250, 125)
    // through (0.25, 0.25) to (500, 250).
    read.jsonToEffect(json, QSize(2000, 1000));
    QCOMPARE(read.radialPreset.size(), 1);
    QCOMPARE(read.radialPreset[0].ellipse, QRectF(250, 250, 750, 500));
    QCOMPARE(read.radialPreset[0].startPoint, QPointF(500, 250));
}

void TestPresetJson::keepsCallerKeys()
{
    QJsonObject json{{QStringLiteral("name"), QStringLiteral("Warm")}, {QStringLiteral("state"), 1}};
    // toJson adds to the object it is given: a foreign key stays, while a key of its own, here the
    // old state 1, is overwritten with the preset's 0.
    Preset().toJson(json, QSize(10, 10));
    QCOMPARE(json.value(QStringLiteral("name")).toString(), QStringLiteral("Warm"));
    // The fallback -1 keeps a missing or non-numeric state from passing as the expected 0.
    QCOMPARE(json.value(QStringLiteral("state")).toInt(-1), 0);
}

QTEST_MAIN(TestPresetJson)
#include "tst_presetjson.moc"
