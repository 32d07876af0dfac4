/*
 * Checks that a list of clipart layers survives being written to a variant map and read back, and
 * that a bad map cannot disturb the list already held. layer() builds records with known values,
 * toVariantMap writes them, keys are then changed or left out, and fromVariantMap has to accept,
 * clamp or refuse the result. Lists are compared with identical() and not with the class's own
 * isEqual, which forgives small differences and is itself under test.
 */
#include "presets/records/clipartpreset.h"
#include "testsupport.h"

#include <QtTest>

#include <limits>

using VariantMap = QMap<QString, QVariant>;

namespace {
// These values differ from the ones checked in defaults(), so a field lost on the way shows up as
// a mismatch. Position and stack follow x: layer(..., -20) sits at (-20, -19.5) with stack 20,
// which keeps two layers of one list apart.
ClipartPreset layer(const QString &image, double x)
{
    ClipartPreset c;
    c.image = image;
    c.pos = QPointF(x, x + 0.5);
    c.size = QSizeF(320.25, 200);
    c.angle = -37.5f;
    c.opacity = 64;
    c.shadowOpacity = 40;
    c.shadowSoftness = 12;
    c.shadowAngle = 200.0f;
    c.shadowShift = 7;
    c.stack = int(x) + 40;
    return c;
}

// Floats and integers must match exactly here, while QPointF and QSizeF bring Qt's own fuzzy
// operators. The counts are compared first because the loop indexes b with a's bounds.
bool identical(const QVector<ClipartPreset> &a, const QVector<ClipartPreset> &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        const ClipartPreset &x = a[i], &y = b[i];
        if (x.image != y.image || x.pos != y.pos || x.size != y.size || x.angle != y.angle || x.opacity != y.opacity
            || x.shadowOpacity != y.shadowOpacity || x.shadowSoftness != y.shadowSoftness
            || x.shadowAngle != y.shadowAngle || x.shadowShift != y.shadowShift || x.stack != y.stack)
            return false;
    }
    return true;
}
}

class TestClipartPreset : public QObject
{
    Q_OBJECT
private slots:
    void defaults()
    {
        const ClipartPreset c;
        QVERIFY(c.image.isEmpty());
        QCOMPARE(c.pos, QPointF(0, 0));
        QCOMPARE(c.size, QSizeF(0, 0));
        QCOMPARE(c.angle, 0.0f);
        QCOMPARE(c.opacity, 100);
        QCOMPARE(c.shadowOpacity, 0);
        QCOMPARE(c.shadowSoftness, 30);
        QCOMPARE(c.shadowAngle, 135.0f);
        QCOMPARE(c.shadowShift, 10);
    }

    void isEqual_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("delta");
        QTest::addColumn<QString>("logged"); // empty: equal
        // The limit for positions and sizes lies between 1e-13 and 1e-11. Doubles near 10 are
        // about 1.8e-15 apart, so even the smaller delta really changes the value.
        QTest::newRow("pos 1e-13") << "pos.x" << 1e-13 << "";
        QTest::newRow("pos 1e-11") << "pos.x" << 1e-11 << "pos";
        QTest::newRow("pos.y 1e-11") << "pos.y" << 1e-11 << "pos";
        QTest::newRow("size 1e-13") << "size.h" << 1e-13 << "";
        QTest::newRow("size 1e-11") << "size.h" << 1e-11 << "size";
        // 10.1 stored as a float is about 10.1000004, so the difference is slightly above 0.1 and
        // must still count as equal.
        QTest::newRow("angle 0.1") << "angle" << 0.1 << "";
        QTest::newRow("angle 0.2") << "angle" << 0.2 << "angle";
        QTest::newRow("shadowAngle 0.1") << "shadowAngle" << 0.1 << "";
        QTest::newRow("shadowAngle 0.2") << "shadowAngle" << 0.2 << "shadowAngle";
        QTest::newRow("image") << "image" << 0.0 << "image";
        QTest::newRow("opacity") << "opacity" << 1.0 << "opacity";
        // Both opacities differ, yet one name is logged: shadowOpacity is compared before opacity,
        // and the first difference ends the comparison.
        QTest::newRow("opacity and shadowOpacity") << "both opacities" << 1.0 << "shadowOpacity";
        QTest::newRow("shadowSoftness") << "shadowSoftness" << 1.0 << "shadowSoftness";
        QTest::newRow("shadowShift") << "shadowShift" << 1.0 << "shadowShift";
        QTest::newRow("stack") << "stack" << 1.0 << "stack";
    }

    void isEqual()
    {
        QFETCH(QString, field);
        QFETCH(double, delta);
        QFETCH(QString, logged);
        ClipartPreset a = layer("a.png", 10);
        a.angle = 10.0f;
        a.shadowAngle = 10.0f;
        ClipartPreset b = a;
        if (field == "pos.x") b.pos.rx() += delta;
        if (field == "pos.y") b.pos.ry() += delta;
        if (field == "size.h") b.size.rheight() += delta;
        if (field == "angle") b.angle = float(10.0 + delta);
        if (field == "shadowAngle") b.shadowAngle = float(10.0 + delta);
        if (field == "image") b.image = "A.png";
        if (field == "opacity" || field == "both opacities") b.opacity += 1;
        if (field == "both opacities") b.shadowOpacity += 1;
        if (field == "shadowSoftness") b.shadowSoftness += 1;
        if (field == "shadowShift") b.shadowShift += 1;
        if (field == "stack") b.stack += 1;

        // One capture spans both calls. The call with false must leave it empty, or the count of 1
        // expected after the call with true would be off.
        TestSupport::LogCapture log;
        QCOMPARE(a.isEqual(b, false), logged.isEmpty());
        QVERIFY(log.messages().isEmpty());
        QCOMPARE(a.isEqual(b, true), logged.isEmpty());
        if (logged.isEmpty()) {
            QVERIFY(log.messages().isEmpty());
        } else {
            QCOMPARE(log.messages().size(), 1);
            QCOMPARE(log.messages().first(), "\033[38;5;14m ClipartPreset::" + logged);
        }
    }

    void mapRoundTrip()
    {
        const QVector<ClipartPreset> written{layer("cliparts/Animals/cat.png", 5), layer("/home/u/pic.png", -20)};
        VariantMap map;
        ClipartPreset::toVariantMap(map, written);
        // One count key plus ten keys for each of the two layers, 21 in all.
        QCOMPARE(map.size(), 1 + 2 * 10);
        QCOMPARE(map.value("clipartPreset.size").toInt(), 2);
        // The size is stored as a QPointF, width as x and height as y; a QSizeF in the variant
        // would come back from toPointF as (0, 0).
        QCOMPARE(map.value("clipartPreset[1].size").toPointF(), QPointF(320.25, 200));
        QCOMPARE(map.value("clipartPreset[0].angle").userType(), int(QMetaType::Float));
        // Starts with one default layer, so appending instead of replacing would be noticed.
        QVector<ClipartPreset> read{ClipartPreset()};
        QVERIFY(ClipartPreset::fromVariantMap(map, read));
        QVERIFY(identical(read, written));

        VariantMap empty;
        ClipartPreset::toVariantMap(empty, {});
        QCOMPARE(empty.size(), 1);
        // read still holds two layers here. A count of 0 empties it, unlike a missing count key,
        // which leaves the list alone.
        QVERIFY(ClipartPreset::fromVariantMap(empty, read));
        QVERIFY(read.isEmpty());
    }

    void missingKeysKeepDefaults()
    {
        VariantMap map;
        map.insert("clipartPreset.size", 1);
        map.insert("clipartPreset[0].image", "x.png");
        map.insert("clipartPreset[0].shadowShift", 3);
        // operator[] on a non-const QMap inserts missing keys; the copy catches a reader that
        // looks keys up that way.
        const VariantMap before = map;
        QVector<ClipartPreset> read;
        QVERIFY(ClipartPreset::fromVariantMap(map, read));
        QCOMPARE(read.size(), 1);
        ClipartPreset expected;
        expected.image = "x.png";
        expected.shadowShift = 3;
        QVERIFY(identical(read, {expected}));
        QCOMPARE(read[0].opacity, 100);
        QCOMPARE(map, before); // reading adds no keys

        QVector<ClipartPreset> untouched{layer("keep.png", 1)};
        QVERIFY(ClipartPreset::fromVariantMap(VariantMap(), untouched)); // no count key
        QVERIFY(identical(untouched, {layer("keep.png", 1)}));
    }

    void clampsIntegers()
    {
        VariantMap map;
        // Starts from a complete map and bends three integers. Numbers out of range are pulled to
        // the nearest limit and the read still succeeds: 250 becomes 100 and -4 becomes 0.
        ClipartPreset::toVariantMap(map, {layer("a.png", 0)});
        map["clipartPreset[0].opacity"] = 250;
        map["clipartPreset[0].shadowSoftness"] = 1000000;
        map["clipartPreset[0].shadowShift"] = -4;
        QVector<ClipartPreset> read;
        QVERIFY(ClipartPreset::fromVariantMap(map, read));
        QCOMPARE(read[0].opacity, 100);
        QCOMPARE(read[0].shadowSoftness, 100);
        QCOMPARE(read[0].shadowShift, 0);
    }

    void rejectsHostileMaps_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("negative count") << "clipartPreset.size" << QVariant(-1);
        QTest::newRow("huge count") << "clipartPreset.size" << QVariant(1000000);
        QTest::newRow("count beyond keys") << "clipartPreset.size" << QVariant(3);
        QTest::newRow("count text") << "clipartPreset.size" << QVariant("two");
        QTest::newRow("count nan") << "clipartPreset.size" << QVariant(nan);
        // toInt would round 1.5 to 2, which matches the two layers present, so the fraction itself
        // has to be noticed.
        QTest::newRow("count fraction") << "clipartPreset.size" << QVariant(1.5);
        QTest::newRow("nan pos") << "clipartPreset[1].pos" << QVariant(QPointF(nan, 1));
        QTest::newRow("huge pos") << "clipartPreset[0].pos" << QVariant(QPointF(1e300, 1));
        QTest::newRow("negative size") << "clipartPreset[0].size" << QVariant(QPointF(-1, 1));
        QTest::newRow("nan angle") << "clipartPreset[0].angle" << QVariant(float(nan));
        QTest::newRow("angle text") << "clipartPreset[1].shadowAngle" << QVariant("south");
        QTest::newRow("opacity text") << "clipartPreset[0].opacity" << QVariant("x");
        QTest::newRow("image not text") << "clipartPreset[1].image" << QVariant(QPointF(1, 1));
    }

    void rejectsHostileMaps()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        VariantMap map;
        ClipartPreset::toVariantMap(map, {layer("a.png", 0), layer("b.png", 1)});
        map[key] = value;
        const QVector<ClipartPreset> before{layer("keep.png", 3)};
        QVector<ClipartPreset> list = before;
        TestSupport::LogCapture log;
        QVERIFY(!ClipartPreset::fromVariantMap(map, list));
        // The list must be unchanged even when the bad key belongs to layer 1 and layer 0 was
        // readable, so nothing may reach the caller's list before the whole map has passed.
        QVERIFY(identical(list, before));
        QCOMPARE(log.messages().size(), 1);
    }

    void metaType()
    {
        // A second registration must leave the type usable under the same name.
        ClipartPreset::registerMetaType();
        ClipartPreset::registerMetaType();
        QVERIFY(QMetaType::type("ClipartPreset") != QMetaType::UnknownType);
        const QVariant v = QVariant::fromValue(layer("m.png", 2));
        QCOMPARE(v.userType(), QMetaType::type("ClipartPreset"));
        QVERIFY(identical({v.value<ClipartPreset>()}, {layer("m.png", 2)}));
    }
};

QTEST_MAIN(TestClipartPreset)
#include "tst_clipartpreset.moc"
