/*
 * Checks three colour records: the values derived from their fields, when two of them count as
 * equal, and what their JSON and map forms carry. Setting a field directly does not refresh the
 * derived values, so the tests call updateRange or updateParams before they look at results. The
 * readers take a group of keys when its guard key is present and otherwise leave the record as it
 * was.
 */
#include "presets/records/autoimprovecbpreset.h"
#include "presets/records/colorbalancepreset.h"
#include "presets/records/grainpreset.h"
#include "testsupport.h"

#include <QtTest>
#include <cstdlib>

class TestColorGrainPresets : public QObject
{
    Q_OBJECT
private slots:
    void colorBalanceRange_data()
    {
        QTest::addColumn<int>("light");
        QTest::addColumn<int>("dark");
        QTest::addColumn<int>("range");
        QTest::addColumn<int>("in");
        QTest::addColumn<int>("out");
        QTest::newRow("identity") << 255 << 0 << 255 << 77 << 77;
        // A channel maps as (in - dark) * 255 / range with the fraction dropped: (125 - 50) * 255
        // / 150 = 127.5 gives 127. Input 20 would give -51 and 230 would give 306, hence the
        // limits 0 and 255 in the next two rows.
        QTest::newRow("stretched") << 200 << 50 << 150 << 125 << 127;
        QTest::newRow("clamped below dark") << 200 << 50 << 150 << 20 << 0;
        QTest::newRow("clamped above light") << 200 << 50 << 150 << 230 << 255;
        // A range of 0 or below cannot stretch anything, and 0 would be a division by zero, so the
        // input passes through unchanged.
        QTest::newRow("equal colours") << 128 << 128 << 0 << 90 << 90;
        QTest::newRow("reversed") << 10 << 20 << -10 << 90 << 90;
    }
    void colorBalanceRange()
    {
        QFETCH(int, light);
        QFETCH(int, dark);
        QFETCH(int, range);
        QFETCH(int, in);
        QFETCH(int, out);
        ColorBalancePreset p;
        p.light = rgb8{uint8_t(light), 255, uint8_t(light)};
        p.dark = rgb8{uint8_t(dark), 0, uint8_t(dark)};
        p.updateRange();
        QCOMPARE(p.range[0], range);
        QCOMPARE(p.range[1], 255);
        QCOMPARE(p.range[2], range);
        QCOMPARE(int(p.applyChannel(0, uint8_t(in))), out);
        QCOMPARE(int(p.applyChannel(1, uint8_t(in))), in);
    }

    void colorBalanceForms()
    {
        ColorBalancePreset p;
        p.light = rgb8{250, 240, 230};
        p.dark = rgb8{5, 6, 7};
        QJsonObject json;
        ColorBalancePreset::toJson(json, p);
        ColorBalancePreset j;
        ColorBalancePreset::jsonToEffect(json, j);
        QVERIFY(j.isEqual(p));
        QCOMPARE(j.range[0], 255); // the JSON reader leaves the range alone

        QVariantMap map;
        ColorBalancePreset::toMap(map, p);
        ColorBalancePreset m;
        ColorBalancePreset::fromMap(map, m);
        QVERIFY(m.isEqual(p));
        // fromMap does refresh the range: 250 - 5 = 245. updateRange was not called on p, yet m
        // equals p above, so isEqual looks at the colours and not at the range.
        QCOMPARE(m.range[0], 245);

        // Groups are read only when their guard key is present.
        ColorBalancePreset untouched;
        untouched.dark = rgb8{1, 1, 1};
        ColorBalancePreset::jsonToEffect(QJsonObject{{QStringLiteral("colorBalancePreset.light.r"), 3}}, untouched);
        ColorBalancePreset::fromMap(QVariantMap{{QStringLiteral("colorBalancePreset.dark.r"), 3}}, untouched);
        QCOMPARE(int(untouched.dark.r), 1);
        // A byte keeps the low eight bits.
        ColorBalancePreset::jsonToEffect(QJsonObject{{QStringLiteral("colorBalancePreset.dark.r"), 257}}, untouched);
        // 257 & 255 is 1, the value dark.r held before. That the group was read shows in light.r
        // below, which becomes 0 because its key is absent.
        QCOMPARE(int(untouched.dark.r), 1);
        QCOMPARE(int(untouched.light.r), 0);
    }

    void grainParameters()
    {
        GrainPreset g;
        QCOMPARE(g.value, 0);
        QCOMPARE(g.dark, 25);
        QCOMPARE(g.gray, 35);
        QCOMPARE(g.light, 10);
        QCOMPARE(g.size, 20);
        g.value = 100;
        g.updateParams(1.0f, 1000, 500);
        QCOMPARE(g.grainValue, 0.075f);
        QCOMPARE(qRound(g.grainSize * 10), 1419);
        QCOMPARE(g.grainDark, 0.25f);
        QCOMPARE(g.grainGray, 0.35f);
        QCOMPARE(g.grainLight, 0.1f);
        QVERIFY(g.grainSeed >= 0.0f && g.grainSeed <= 1.0f);

        GrainPreset small = g;
        small.size = 0;
        small.updateParams(0.5f, 1000, 500);
        // The first argument scales the grain value in proportion: 0.075 at 1.0 becomes 0.0375 at
        // 0.5.
        QCOMPARE(small.grainValue, 0.075f * 0.5f);

        // The seed depends on the size only and leaves the shared generator alone.
        std::srand(4242);
        const int expected = std::rand();
        std::srand(4242);
        // other gets a different value, scale and image size, so the equal seed has to come from
        // the shared size of 20. The rand() below must still give the first draw after
        // srand(4242), which fails if updateParams draws from the shared generator or reseeds it.
        GrainPreset other = g;
        other.value = 3;
        other.updateParams(2.0f, 10, 10);
        QCOMPARE(other.grainSeed, g.grainSeed);
        QCOMPARE(std::rand(), expected);
        // First draw of the classic generator seeded with 20.
        QCOMPARE(g.grainSeed, float((20u * 214013u + 2531011u) >> 16 & 0x7fff) / 32767.0f);

        // A degenerate image size leaves no infinity behind.
        other.updateParams(1.0f, 0, 0);
        QVERIFY(qIsFinite(other.grainSize));
    }

    void grainForms()
    {
        GrainPreset g;
        QJsonObject json{{QStringLiteral("grainPreset.value"), 40}};
        GrainPreset::jsonToEffect(json, g);
        QCOMPARE(g.value, 40);
        // The default size of 20 became 0: once the guard key is found, absent members are
        // overwritten. The map reader at the end finds no grainPreset.value and keeps the 20.
        QCOMPARE(g.size, 0);
        g.size = 12;
        g.grainValue = 9.0f;
        GrainPreset h;
        QVERIFY(!h.isEqual(g));
        QVariantMap map;
        GrainPreset::toMap(map, g);
        GrainPreset::fromMap(map, h);
        QVERIFY(h.isEqual(g));
        GrainPreset keep;
        GrainPreset::fromMap(QVariantMap{{QStringLiteral("grainPreset.size"), 1}}, keep);
        QCOMPARE(keep.size, 20);
    }

    void autoColorBalanceRecord()
    {
        AutoImproveCbPreset a, b;
        b.lightOld = rgb8{1, 2, 3};
        b.rOld = {QPointF(0, 0), QPointF(1, 1)};
        // The old colours and curves take no part in equality; the flag decides.
        QVERIFY(a.isEqual(b));
        b.value = true;
        QVERIFY(!a.isEqual(b));

        QJsonObject json;
        AutoImproveCbPreset::toJson(json, b);
        QCOMPARE(json.size(), 1);
        AutoImproveCbPreset::jsonToEffect(json, a);
        QVERIFY(a.value);
        QVERIFY(a.rOld.isEmpty());
        // A JSON number is not a boolean, so it reads as false and clears the flag.
        AutoImproveCbPreset::jsonToEffect(QJsonObject{{QStringLiteral("autoImproveCbPreset"), 1}}, a);
        QVERIFY(!a.value);

        // Empty curves write four sizes of 0 and no points.
        AutoImproveCbPreset empty;
        QVariantMap map;
        AutoImproveCbPreset::toMap(map, empty);
        QCOMPARE(map.value(QStringLiteral("autoImproveCb.gOld.size")).toInt(), 0);
        // Four curve sizes, the flag, and r, g and b of two old colours make 11.
        QCOMPARE(map.size(), 11);

        b.darkOld = rgb8{9, 8, 7};
        b.rgbOld = {QPointF(0, 0), QPointF(0.3, 0.4), QPointF(1, 1)};
        map.clear();
        AutoImproveCbPreset::toMap(map, b);
        AutoImproveCbPreset c;
        // A leftover point that must vanish, because the map holds gOld with size 0.
        c.gOld = {QPointF(0.5, 0.5)};
        AutoImproveCbPreset::fromMap(map, c);
        QVERIFY(c.value);
        QCOMPARE(c.lightOld, b.lightOld);
        QCOMPARE(c.darkOld, b.darkOld);
        QCOMPARE(c.rgbOld, b.rgbOld);
        QCOMPARE(c.rOld, b.rOld);
        QVERIFY(c.gOld.isEmpty());

        // Without any key of the group the record stays as it was.
        AutoImproveCbPreset d = c;
        AutoImproveCbPreset::fromMap(QVariantMap{{QStringLiteral("other"), 1}}, d);
        QCOMPARE(d.rgbOld, c.rgbOld);
        QVERIFY(d.value);
    }

    void autoColorBalanceHostileCounts_data()
    {
        QTest::addColumn<QVariant>("count");
        QTest::newRow("negative") << QVariant(-5);
        QTest::newRow("huge") << QVariant(2000000000);
        QTest::newRow("more than present") << QVariant(4);
        QTest::newRow("not a number") << QVariant(QStringLiteral("x"));
    }
    void autoColorBalanceHostileCounts()
    {
        QFETCH(QVariant, count);
        AutoImproveCbPreset rec;
        rec.rgbOld = {QPointF(0, 0), QPointF(1, 1)};
        rec.rOld = {QPointF(0.2, 0.2)};
        QVariantMap map;
        AutoImproveCbPreset::toMap(map, rec);
        map.insert(QStringLiteral("autoImproveCb.rgbOld.size"), count);
        // rOld starts equal to rec and rgbOld gets a marker point of its own. A refused count must
        // leave the marker in place without emptying the other curve, so the refusal is per curve,
        // and the log names the one concerned.
        AutoImproveCbPreset read = rec;
        read.rgbOld = {QPointF(0.5, 0.6)};
        TestSupport::LogCapture log;
        AutoImproveCbPreset::fromMap(map, read);
        QCOMPARE(read.rgbOld, QVector<QPointF>({QPointF(0.5, 0.6)}));
        QCOMPARE(read.rOld, rec.rOld);
        QVERIFY(log.contains(QStringLiteral("autoImproveCb.rgbOld")));
    }
};

QTEST_MAIN(TestColorGrainPresets)
#include "tst_colorgrainpresets.moc"
