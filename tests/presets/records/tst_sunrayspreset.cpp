/*
 * Checks how sun-ray settings are compared, written to a QVariant map and read back. The tests
 * mostly start from one sample preset, alter a single field or map entry, and then look at the
 * returned flag and at what the preset holds afterwards. Writing and reading use the same keys, so
 * a map made by toFile serves as the valid base that the clamping and rejection cases spoil.
 * Captured log output is part of the contract here: a silent comparison must log nothing, and one
 * failure must give one message.
 */
#include "presets/records/sunrayspreset.h"
#include "testsupport.h"

#include <QtTest>

#include <limits>

using VariantMap = QMap<QString, QVariant>;
Q_DECLARE_METATYPE(VariantMap)

namespace {
// Combines the preset's silent comparison with Qt's own fuzzy point comparison, so the position is
// judged by two independent rules. Passing false keeps a mismatch found here out of any log
// capture the calling test has open.
bool sameFields(const SunraysPreset &a, const SunraysPreset &b)
{
    return a.isEqual(b, false) && a.pos == b.pos;
}

SunraysPreset sample()
{
    // The twelve integers differ from each other and from the defaults listed in defaults(), so a
    // field that is dropped or swapped on its way through the map cannot go unnoticed.
    SunraysPreset p;
    p.amount = 55;
    p.smooth = 1;
    p.look = 2;
    p.number = 3;
    p.length = 4;
    p.raysTemp = 5;
    p.radius = 6;
    p.glowAmount = 7;
    p.glowRadius = 8;
    p.sunTemp = 9;
    p.penetration = 10;
    p.random = 11;
    p.pos = QPointF(-0.25, 1.75);
    return p;
}
}

class TestSunraysPreset : public QObject
{
    Q_OBJECT
private slots:
    void defaults()
    {
        const SunraysPreset p;
        // Paired by index with actual[] below. A new integer field needs an entry in both arrays
        // at the same place, and a higher loop bound.
        const int expected[] = {0, 30, 30, 60, 90, 30, 15, 70, 60, 30, 70, 0};
        const int actual[] = {p.amount, p.smooth, p.look, p.number, p.length, p.raysTemp, p.radius,
                              p.glowAmount, p.glowRadius, p.sunTemp, p.penetration, p.random};
        for (int i = 0; i < 12; ++i)
            QCOMPARE(actual[i], expected[i]);
        QCOMPARE(p.pos, QPointF(0, 0));
    }

    void isEqual_data()
    {
        // Values 0 to 11 index the pointer array ints[] in isEqual(), so names[] below must keep
        // that order. The value -2 selects pos.y.
        QTest::addColumn<int>("field"); // -1: pos.x by delta
        QTest::addColumn<double>("delta");
        QTest::addColumn<bool>("equal");
        QTest::addColumn<QString>("logged");
        // The two pos.x rows bracket the tolerance: a shift of 1e-13 still counts as equal, one of
        // 1e-11 does not.
        QTest::newRow("pos 1e-13") << -1 << 1e-13 << true << QString();
        QTest::newRow("pos 1e-11") << -1 << 1e-11 << false << "SunraysPreset::pos";
        QTest::newRow("pos.y 1e-11") << -2 << 1e-11 << false << "SunraysPreset::pos";
        const char *names[] = {"amount", "smooth", "look", "number", "length", "raysTemp",
                               "radius", "glowAmount", "glowRadius", "sunTemp", "penetration", "random"};
        for (int i = 0; i < 12; ++i)
            QTest::newRow(names[i]) << i << 1.0 << false << QString("SunraysPreset::") + names[i];
    }

    void isEqual()
    {
        QFETCH(int, field);
        QFETCH(double, delta);
        QFETCH(bool, equal);
        QFETCH(QString, logged);
        const SunraysPreset a = sample();
        SunraysPreset b = a;
        // The pointers refer to members of b, so adding through them changes exactly one field of
        // the copy while a stays as the reference.
        int *ints[] = {&b.amount, &b.smooth, &b.look, &b.number, &b.length, &b.raysTemp, &b.radius,
                       &b.glowAmount, &b.glowRadius, &b.sunTemp, &b.penetration, &b.random};
        // Position shifts need their own branches because the integer branch converts delta to
        // int, which would turn 1e-11 into 0 and change nothing.
        if (field == -1)
            b.pos.rx() += delta;
        else if (field == -2)
            b.pos.ry() += delta;
        else
            *ints[field] += int(delta);

        // Capturing starts before the first comparison, so the silent call is checked as well. The
        // log is cleared before the second call to keep the two results apart.
        TestSupport::LogCapture quiet;
        QCOMPARE(a.isEqual(b, false), equal);
        QVERIFY(quiet.messages().isEmpty());
        quiet.clear();
        QCOMPARE(a.isEqual(b, true), equal);
        // Equal presets must stay silent even with logging on. For unequal ones the single line
        // has to open with the colour escape and end with the field's qualified name.
        if (equal) {
            QVERIFY(quiet.messages().isEmpty());
        } else {
            QCOMPARE(quiet.messages().size(), 1);
            QVERIFY(quiet.messages().first().startsWith("\033[38;5;14m"));
            QVERIFY2(quiet.messages().first().endsWith(" " + logged), qPrintable(quiet.messages().first()));
        }
    }

    void firstDifferenceIsLogged()
    {
        SunraysPreset a, b;
        // Two fields differ from their defaults of 30 and 90. Only smooth may be reported, so the
        // comparison has to stop at its first difference and test smooth before length.
        b.smooth = 1;
        b.length = 1;
        TestSupport::LogCapture log;
        QVERIFY(!a.isEqual(b, true));
        QCOMPARE(log.messages().size(), 1);
        QVERIFY(log.messages().first().endsWith("SunraysPreset::smooth"));
    }

    void mapRoundTrip()
    {
        VariantMap map;
        map.insert("sunraysPreset.amount", 1); // overwritten
        const SunraysPreset written = sample();
        SunraysPreset::toFile(map, written);
        // Twelve integers and the position. The amount inserted beforehand is replaced, not added,
        // so it does not raise the count.
        QCOMPARE(map.size(), 13);
        QCOMPARE(map.value("sunraysPreset.amount").userType(), int(QMetaType::Int));
        QCOMPARE(map.value("sunraysPreset.pos").userType(), int(QMetaType::QPointF));
        SunraysPreset read;
        QVERIFY(SunraysPreset::fromFile(map, read));
        QVERIFY(sameFields(read, written));
    }

    void readWithMissingKeys()
    {
        SunraysPreset prepared = sample();
        VariantMap map;
        // An absent record is a success, not an error: the return value tells of unusable data,
        // and the caller's preset is left alone.
        QVERIFY(SunraysPreset::fromFile(map, prepared)); // no amount: nothing read
        QVERIFY(sameFields(prepared, sample()));

        map.insert("sunraysPreset.amount", 80);
        map.insert("sunraysPreset.length", 40);
        QVERIFY(SunraysPreset::fromFile(map, prepared));
        SunraysPreset expected = sample();
        expected.amount = 80;
        expected.length = 40;
        QVERIFY(sameFields(prepared, expected)); // missing keys keep their values, pos included
    }

    void clampsOutOfRange()
    {
        VariantMap map;
        SunraysPreset::toFile(map, sample());
        // Integers outside their range are pulled to the nearest bound and the read still
        // succeeds: 1000000000 becomes 100 and -5 becomes 0.
        map["sunraysPreset.number"] = 1000000000;
        map["sunraysPreset.radius"] = -5;
        map["sunraysPreset.smooth"] = "44"; // a numeric string still reads
        SunraysPreset p;
        QVERIFY(SunraysPreset::fromFile(map, p));
        QCOMPARE(p.number, 100);
        QCOMPARE(p.radius, 0);
        QCOMPARE(p.smooth, 44);
    }

    void rejectsUnusableValues_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("text") << "sunraysPreset.look" << QVariant("abc");
        // QVariant's own toInt() would round 1.5 to 2 and report success, so reading has to notice
        // the fraction itself.
        QTest::newRow("fraction") << "sunraysPreset.look" << QVariant(1.5);
        QTest::newRow("nan int") << "sunraysPreset.amount" << QVariant(nan);
        QTest::newRow("nan pos") << "sunraysPreset.pos" << QVariant(QPointF(nan, 0));
        QTest::newRow("inf pos") << "sunraysPreset.pos" << QVariant(QPointF(0, inf));
        // Finite, yet refused. Unlike the integers, a far position is not clamped, although the
        // sample's 1.75 is accepted.
        QTest::newRow("far pos") << "sunraysPreset.pos" << QVariant(QPointF(1e9, 0));
        QTest::newRow("pos as text") << "sunraysPreset.pos" << QVariant("0.5");
        QTest::newRow("list") << "sunraysPreset.random" << QVariant(QVariantList{1, 2});
    }

    void rejectsUnusableValues()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        VariantMap map;
        // The other entries stay valid and hold defaults, which differ from the sample in p. If a
        // read stored them before meeting the bad one, the later comparison with sample() would
        // fail, so a refused read must change nothing.
        SunraysPreset::toFile(map, SunraysPreset());
        map[key] = value;
        SunraysPreset p = sample();
        TestSupport::LogCapture log;
        QVERIFY(!SunraysPreset::fromFile(map, p));
        QVERIFY(sameFields(p, sample()));
        QCOMPARE(log.messages().size(), 1);
    }
};

QTEST_MAIN(TestSunraysPreset)
#include "tst_sunrayspreset.moc"
