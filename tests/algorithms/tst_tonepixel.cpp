/*
 * Checks the tone and vignette arithmetic for single pixels, and the row form of the tone step
 * against its pixel form. Four range presets fill a ToneState, which is then applied to an RGB
 * triple together with the triple of its neighbourhood; pixels are changed in place. Some expected
 * values are worked out by hand, others only assert a direction such as darker or brighter. The
 * row test takes the pixel form as its reference, so the hand-worked cases also support the row
 * form.
 */
#include "algorithms/tonepixel.h"
#include "presets/records/detailpresets.h"
#include "presets/records/tonepresets.h"
#include "testsupport.h"

#include <QtTest>

#include <cmath>

namespace {
struct Pixel {
    int r, g, b;
};

// Partial exposure of one pixel against a neighbourhood; ranges are highlights,
// shadows, whites, blacks.
Pixel tone(const PartExpPreset *ranges, Pixel p, Pixel q)
{
    // fill must run before the state is used, and it reads four entries in the fixed order given
    // above. The casts expect components within 0..255, as larger values would wrap.
    ToneState state;
    state.fill(ranges);
    uint8_t px[3] = {uint8_t(p.r), uint8_t(p.g), uint8_t(p.b)};
    const uint8_t qx[3] = {uint8_t(q.r), uint8_t(q.g), uint8_t(q.b)};
    adjustTonePixel(state, px, qx);
    return {px[0], px[1], px[2]};
}

VignettingPreset vignette(int amount)
{
    // The fields not set here keep their defaults; tests that need highlights, roundness or aspect
    // set them on the returned copy.
    VignettingPreset v;
    v.amount = amount;
    v.vignettingH = 0.6f;
    v.vignettingS = 0.4f;
    v.vThreshold = 0.4f;
    return v;
}
}


class TestTonePixel : public QObject
{
    Q_OBJECT
private slots:
    void shadows_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("out");
        // The factor g multiplies the pixel: 20 * 3.76 = 75.2 is kept as 75, and 20 * 0.5 = 10.
        QTest::newRow("lifted") << 100 << 75;   // w = 150 / 50 - 0.24, g = 3.76
        QTest::newRow("lowered") << -50 << 10;  // w capped at 1, g = 0.5
    }
    void shadows()
    {
        QFETCH(int, value);
        QFETCH(int, out);
        // Only entry 1, the shadows, gets a value; the pixel serves as its own neighbourhood, as
        // in a flat dark area.
        PartExpPreset ranges[4];
        ranges[1].value = value;
        ranges[1].amp = 20;
        const Pixel p = tone(ranges, {20, 20, 20}, {20, 20, 20});
        QCOMPARE(p.r, out);
        QCOMPARE(p.g, out);
        QCOMPARE(p.b, out);
    }

    void neutralLeavesPixels()
    {
        PartExpPreset ranges[4];
        // Level, sat and amp are set while value is left alone, so these three must not make the
        // state active by themselves.
        for (auto &r : ranges) {
            r.level = 50;
            r.sat = 30;
            r.amp = 10;
        }
        ToneState state;
        state.fill(ranges);
        QVERIFY(!state.active());
        for (int v = 0; v < 256; v += 3) {
            // The neighbourhood differs from the pixel on purpose: an inactive state must not let
            // it leak into the result.
            const Pixel p = tone(ranges, {v, 255 - v, v / 2}, {200, 10, 90});
            QCOMPARE(p.r, v);
            QCOMPARE(p.g, 255 - v);
            QCOMPARE(p.b, v / 2);
        }
    }

    void blacksTable()
    {
        PartExpPreset ranges[4];
        ranges[3].value = -100;
        ranges[3].sat = 80;  // ignored when blacks are lowered
        ToneState state;
        state.fill(ranges);
        QVERIFY(state.active());
        QCOMPARE(state.blacks.saturation, 0.0f);
        // The table stretches values around 127 by 1.3, truncates, then clamps. Entry 0 is 127 -
        // 165.1 = -38.1 and becomes 0, entry 127 stays 127, and entry 255 is 127 + 166.4 = 293.4
        // and becomes 255.
        for (int j = 0; j < 256; ++j)
            QCOMPARE(int(state.blacksTable[j]), std::clamp(int(1.3f * float(j - 127) + 127.0f), 0, 255));
        QCOMPARE(int(state.blacksTable[0]), 0);
        QCOMPARE(int(state.blacksTable[255]), 255);
        // Lowered blacks darken a dark pixel, raised highlights brighten a light one.
        QVERIFY(tone(ranges, {30, 30, 30}, {30, 30, 30}).r < 30);
        // A separate set of ranges, so that the blacks above play no part; highlights at -100 must
        // take a light pixel down.
        PartExpPreset light[4];
        light[0].value = -100;
        light[0].amp = 20;
        QVERIFY(tone(light, {220, 220, 220}, {220, 220, 220}).r < 220);
    }

    void vignette_data()
    {
        QTest::addColumn<int>("amount");
        QTest::addColumn<float>("x");
        QTest::addColumn<float>("y");
        QTest::addColumn<int>("in");
        QTest::addColumn<int>("out");
        QTest::newRow("off at the corner") << 0 << 1.0f << 1.0f << 100 << 100;
        QTest::newRow("off at the centre") << 0 << 0.0f << 0.0f << 100 << 100;
        // q = atan(0.4706 * -9.333) * 0.4 + 0.6 = 0.0612
        QTest::newRow("white, weak at the centre") << 100 << 0.0f << 0.0f << 100 << 109;
        QTest::newRow("white, full at the corner") << 100 << 1.0f << 1.0f << 100 << 255;
        QTest::newRow("dark, full at the corner") << -100 << 1.0f << 1.0f << 100 << 0;
        // Half strength at a corner halves the value, and the negative x shows that the left side
        // counts like the right.
        QTest::newRow("dark, half at the corner") << -50 << -1.0f << 1.0f << 100 << 50;
    }
    void vignette()
    {
        QFETCH(int, amount);
        QFETCH(float, x);
        QFETCH(float, y);
        QFETCH(int, in);
        QFETCH(int, out);
        uint8_t px[3] = {uint8_t(in), uint8_t(in), uint8_t(in)};
        // The leading :: is needed because this slot has the same name as the helper and hides it
        // inside the class.
        vignettePixel(::vignette(amount), px, x, y);
        QCOMPARE(int(px[0]), out);
        QCOMPARE(int(px[2]), out);
    }

    // Highlights above the threshold are spared by a dark vignette; roundness
    // changes how far the corner lies.
    void vignetteShape()
    {
        VignettingPreset v = ::vignette(-100);
        v.highlights = 100;
        uint8_t bright[3] = {250, 250, 250};
        vignettePixel(v, bright, 1.0f, 1.0f);
        QVERIFY(bright[0] > 200);
        // 60 / 255 is about 0.24, below the vThreshold of 0.4, so this pixel gets no protection
        // and goes fully black.
        uint8_t dark[3] = {60, 60, 60};
        vignettePixel(v, dark, 1.0f, 1.0f);
        QCOMPARE(int(dark[0]), 0);

        v = ::vignette(-50);
        v.aspect = 1.5f;
        // Both signs of roundness are tried at a wide aspect. Only the order is asserted, centre
        // brighter than corner, not exact values.
        for (int roundness : {-100, -40, 40, 100}) {
            v.roundness = roundness;
            uint8_t centre[3] = {100, 100, 100};
            vignettePixel(v, centre, 0.0f, 0.0f);
            uint8_t corner[3] = {100, 100, 100};
            vignettePixel(v, corner, 1.0f, 1.0f);
            QVERIFY2(centre[0] > corner[0], qPrintable(QString::number(roundness)));
        }
    }

    // The row form gives the pixel form's bytes on a grid of colours and neighbourhoods.
    void rowMatchesPixel_data()
    {
        QTest::addColumn<QVector<int>>("values"); // highlights, shadows, whites, blacks
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("sat");
        QTest::addColumn<int>("amp");
        QTest::newRow("shadows up") << QVector<int>{0, 60, 0, 0} << 40 << 30 << 20;
        QTest::newRow("shadows down") << QVector<int>{0, -70, 0, 0} << 0 << 0 << 0;
        QTest::newRow("highlights down, whites up") << QVector<int>{-50, 0, 40, 0} << 70 << 50 << 10;
        QTest::newRow("blacks down") << QVector<int>{0, 0, 0, -60} << 30 << 20 << 40;
        QTest::newRow("blacks up") << QVector<int>{0, 0, 0, 45} << 100 << 100 << 5;
        QTest::newRow("all four") << QVector<int>{80, -30, -90, 20} << 55 << 65 << 30;
    }
    void rowMatchesPixel()
    {
        QFETCH(QVector<int>, values);
        QFETCH(int, level);
        QFETCH(int, sat);
        QFETCH(int, amp);
        PartExpPreset ranges[4];
        for (int i = 0; i < 4; ++i) {
            ranges[i].value = values[i];
            ranges[i].level = level;
            ranges[i].sat = sat;
            // Gives the four ranges different amps, for example 20, 27, 34 and 41, so that mixing
            // up two ranges would show.
            ranges[i].amp = amp + 7 * i;
        }
        ToneState state;
        state.fill(ranges);
        constexpr int N = 256;
        // The row form takes three separate float planes but an interleaved byte neighbourhood,
        // hence the two layouts.
        float row[3][N];
        uint8_t blurred[3 * N];
        int mismatches = 0;
        for (int r = 0; r < 256; r += 5)
            for (int g = 0; g < 256; g += 15) {
                // adjustToneRow overwrites the planes, so they are refilled for every pair of r
                // and g. The cast wraps i * 7 + r into a byte, which varies the neighbourhood
                // along the row.
                for (int i = 0; i < N; ++i) {
                    row[0][i] = float(r);
                    row[1][i] = float(g);
                    row[2][i] = float(i);
                    blurred[3 * i] = uint8_t(i * 7 + r);
                    blurred[3 * i + 1] = uint8_t(255 - g);
                    blurred[3 * i + 2] = uint8_t(i);
                }
                adjustToneRow(state, row[0], row[1], row[2], blurred, N);
                for (int i = 0; i < N; ++i) {
                    uint8_t px[3] = {uint8_t(r), uint8_t(g), uint8_t(i)};
                    adjustTonePixel(state, px, blurred + 3 * i);
                    for (int c = 0; c < 3; ++c)
                        mismatches += row[c][i] != float(px[c]);
                }
            }
        QCOMPARE(mismatches, 0);
    }
};

QTEST_MAIN(TestTonePixel)
#include "tst_tonepixel.moc"
