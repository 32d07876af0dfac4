/*
 * Checks per-pixel colour arithmetic against numbers that can be worked out on paper: HSL and Lab
 * conversion, hue weights, contrast, tint, saturation, tone levels, white balance and sharpening.
 * The table-driven tests come in pairs: the _data slot declares typed columns and fills rows, and
 * Qt Test runs the slot of the same name once per row, where QFETCH reads the columns by name. The
 * slots share no state, so each can run alone. Many expected values rest on truncation to int, so
 * rounding instead in a tested function shows up here.
 */
#include "algorithms/colorfunctions.h"
#include "presets/records/tonepresets.h"
#include "testsupport.h"

#include <QtTest>

#include <cmath>

class TestColorFunctions : public QObject
{
    Q_OBJECT
private slots:
    void hslRoundTrip_data()
    {
        QTest::addColumn<int>("r");
        QTest::addColumn<int>("g");
        QTest::addColumn<int>("b");
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("s");
        QTest::addColumn<int>("l");
        // A pure colour has its largest channel at 255 and its smallest at 0, so the lightness is
        // 255 / 2 = 127.5, kept as 127.
        QTest::newRow("red") << 255 << 0 << 0 << 0 << 255 << 127;
        QTest::newRow("green") << 0 << 255 << 0 << 120 << 255 << 127;
        QTest::newRow("blue") << 0 << 0 << 255 << 240 << 255 << 127;
        QTest::newRow("magenta") << 255 << 0 << 255 << 300 << 255 << 127;
        // Black, white and grey have equal channels and so no hue. Both hue and saturation must
        // come out as 0 rather than from a division by the zero channel spread.
        QTest::newRow("black") << 0 << 0 << 0 << 0 << 0 << 0;
        QTest::newRow("white") << 255 << 255 << 255 << 0 << 0 << 255;
        QTest::newRow("grey") << 128 << 128 << 128 << 0 << 0 << 128;
    }
    void hslRoundTrip()
    {
        QFETCH(int, r);
        QFETCH(int, g);
        QFETCH(int, b);
        QFETCH(int, h);
        QFETCH(int, s);
        QFETCH(int, l);
        const uint8_t px[3] = {uint8_t(r), uint8_t(g), uint8_t(b)};
        // Only the forward conversion is compared here; hslCoversAllColours runs the way back
        // through hslToRgb.
        int H, S, L;
        rgbToHsl(px, H, S, L);
        QCOMPARE(H, h);
        QCOMPARE(S, s);
        QCOMPARE(L, l);
    }

    // Every byte colour converts to a hue 0..359 and back to within a few levels
    // (both directions truncate, and the hue has whole degrees).
    void hslCoversAllColours()
    {
        int worst = 0;
        // A step of 5 divides 255 evenly, so both ends of each channel are visited: 52 levels per
        // channel, 140608 colours.
        for (int r = 0; r < 256; r += 5)
            for (int g = 0; g < 256; g += 5)
                for (int b = 0; b < 256; b += 5) {
                    const uint8_t px[3] = {uint8_t(r), uint8_t(g), uint8_t(b)};
                    int h, s, l;
                    rgbToHsl(px, h, s, l);
                    // The upper end is open: 360 would be a second name for hue 0.
                    QVERIFY(h >= 0 && h < 360);
                    QVERIFY(s >= 0 && s <= 255 && l >= 0 && l <= 255);
                    uint8_t back[3];
                    hslToRgb(h, s, l, back);
                    for (int c = 0; c < 3; ++c)
                        worst = std::max(worst, std::abs(int(back[c]) - int(px[c])));
                }
        QVERIFY2(worst <= 6, qPrintable(QString::number(worst)));
    }

    void hueRangeWeight_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("feather");
        QTest::addColumn<int>("hue");
        QTest::addColumn<float>("weight");
        // A negative start lets the range cross 0: hue 350 counts as -10, which is 20 degrees
        // inside the low edge and past the 10 degree feather, so the weight is full.
        QTest::newRow("wraps through 0") << -30 << 30 << 10 << 350 << 1.0f;
        QTest::newRow("positive start does not wrap") << 330 << 30 << 10 << 5 << 0.0f;
        // The weight rises linearly from the edge inwards over the feather: (5 - 0) / 20 = 0.25
        // here and (60 - 50) / 20 = 0.5 in the next row.
        QTest::newRow("soft low edge") << 0 << 60 << 20 << 5 << 0.25f;
        QTest::newRow("soft high edge") << 0 << 60 << 20 << 50 << 0.5f;
        QTest::newRow("on the edge") << 0 << 60 << 20 << 60 << 0.0f;
        // With a feather of 0 there is no ramp to divide by; a hue just inside the edge already
        // has full weight.
        QTest::newRow("no feather") << 0 << 60 << 0 << 1 << 1.0f;
    }
    void hueRangeWeight()
    {
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(int, feather);
        QFETCH(int, hue);
        QFETCH(float, weight);
        // The leading :: is needed because inside the class the plain name finds this slot, which
        // takes no arguments.
        QCOMPARE(::hueRangeWeight(start, end, feather, hue), weight);
    }

    void lab_data()
    {
        QTest::addColumn<int>("r");
        QTest::addColumn<int>("g");
        QTest::addColumn<int>("b");
        QTest::addColumn<float>("L");
        QTest::addColumn<float>("A");
        QTest::addColumn<float>("B");
        QTest::newRow("white") << 255 << 255 << 255 << 100.0f << 0.0f << 0.0f;
        QTest::newRow("black") << 0 << 0 << 0 << 0.0f << 0.0f << 0.0f;
        QTest::newRow("red") << 255 << 0 << 0 << 53.24f << 80.09f << 67.20f;
        QTest::newRow("blue") << 0 << 0 << 255 << 32.30f << 79.19f << -107.86f;
    }
    void lab()
    {
        QFETCH(int, r);
        QFETCH(int, g);
        QFETCH(int, b);
        QFETCH(float, L);
        QFETCH(float, A);
        QFETCH(float, B);
        const uint8_t px[3] = {uint8_t(r), uint8_t(g), uint8_t(b)};
        // The results are in lower case and the expected columns in capitals; bb is the b* result,
        // because b already holds the blue byte.
        float x, y, z, l, a, bb;
        rgbToXyz(px, x, y, z);
        xyzToLab(x, y, z, l, a, bb);
        QVERIFY2(std::fabs(l - L) < 0.1f && std::fabs(a - A) < 0.2f && std::fabs(bb - B) < 0.2f,
                 qPrintable(QString("%1 %2 %3").arg(l).arg(a).arg(bb)));
    }

    void contrastTable()
    {
        uint8_t table[256];
        // Contrast 100 gives a slope of 1.5 around the pivot 127, which maps to itself. The top
        // entry would be 1.5 * 128 + 127 = 319 and is clamped to 255.
        buildContrastTable(100, 127, table);
        QCOMPARE(int(table[0]), 0);    // -63.5 clamped
        QCOMPARE(int(table[255]), 255);
        QCOMPARE(int(table[127]), 127);
        QCOMPARE(int(table[100]), 86); // 1.5 * -27 + 127 = 86.5
        // With contrast 0 the table must be the identity whatever the pivot is.
        buildContrastTable(0, 90, table);
        for (int i = 0; i < 256; ++i)
            QCOMPARE(int(table[i]), i);
    }

    void tint_data()
    {
        QTest::addColumn<int>("grey");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("green");
        // Half the value comes off green, so 40 means 20 levels at full strength. Within 20 levels
        // of white the strength falls as (255 - mean) / 20: at 245 it is 0.5, and 245 - 10 = 235.
        QTest::newRow("highlight mean 245 halves") << 245 << 40 << 235;
        QTest::newRow("mean 236 scales 19/20") << 236 << 40 << 217;
        QTest::newRow("mid-tone full") << 128 << 40 << 108;
        // The shadows mirror the highlights with a strength of mean / 20, and a negative value
        // adds green: 19 + 20 * 19 / 20 = 38.
        QTest::newRow("mean 19 scales 19/20") << 19 << -40 << 38;
        QTest::newRow("mean 10 halves") << 10 << -40 << 20;
        QTest::newRow("black untouched") << 0 << 100 << 0;
        QTest::newRow("white untouched") << 255 << 100 << 255;
    }
    void tint()
    {
        QFETCH(int, grey);
        QFETCH(int, value);
        QFETCH(int, green);
        uint8_t px[3] = {uint8_t(grey), uint8_t(grey), uint8_t(grey)};
        tintPixel(value, px);
        QCOMPARE(int(px[1]), green);
        QCOMPARE(int(px[0]), grey);
        QCOMPARE(int(px[2]), grey);
    }

    void saturation()
    {
        // -100 removes all saturation and -50 half of it, while +100 multiplies by 3.5. So 255
        // becomes 892, outside the byte range, and a caller has to clamp.
        QCOMPARE(saturateHslS(200, -100), 0);
        QCOMPARE(saturateHslS(200, -50), 100);
        QCOMPARE(saturateHslS(255, 100), int(255 * 3.5));  // clamped later
        QCOMPARE(saturateHslS(0, 100), 0);
    }

    void toneLevel()
    {
        ExposurePreset e;
        // The table is indexed by lightness and holds the signed number of levels to add, so only
        // pixels at l = 200 are moved by this entry.
        e.table[200] = -5;
        int h = 10, s = 200, l = 200;
        applyToneLevelPixel(e, h, s, l);
        // s1 halfway to s (1 - 0.784^7) (q = 0.5), s2 = s (1 - 0.784^2.5), u = 25/255.
        const double s2 = 200 * (1 - std::pow(200 / 255.0, 2.5));
        // In numbers, s1 is about 181.7 and s2 about 91.0; with weights 230/255 and 25/255 they
        // give 172.85, truncated to 172.
        const double s1 = 200 * (1 - std::pow(200 / 255.0, 7)) * 0.5 + 200 * 0.5;
        QCOMPARE(s, int(s1 * (1 - 25 / 255.0) + s2 * 25 / 255.0));
        QCOMPARE(l, 195);
        QCOMPARE(h, 10);

        // -9 goes nine tenths of the way toward g1, -10 all of it: no step between them.
        e.table[200] = -9;
        // The call changes s and l in place, so both are set again before each run.
        s = 200;
        l = 200;
        applyToneLevelPixel(e, h, s, l);
        const int nine = s;
        e.table[200] = -10;
        s = 200;
        l = 200;
        applyToneLevelPixel(e, h, s, l);
        const double g1 = 200 * (1 - std::pow(200 / 255.0, 7));
        const double g2 = 200 * (1 - std::pow(200 / 255.0, 2.5));
        QCOMPARE(s, int(g1 + (g2 - g1) * 50 / 255.0));
        // At -10 the saturation is 149.28, cut to 149, so -9 has to land between 150 and 154:
        // slightly more colour left, without a jump.
        QVERIFY(nine > s && nine <= s + 5);

        e.table[100] = 51;  // q = 0.2
        s = 100;
        l = 100;
        applyToneLevelPixel(e, h, s, l);
        // Raising the lightness uses a square root curve: 80 + 0.2 * 37.4 = 87.5, truncated to 87.
        QCOMPARE(s, int(0.8 * 100 + (1 - std::sqrt(100 / 255.0)) * 100 * 0.2));
        QCOMPARE(l, 151);

        // Lightness beyond the byte range is weighted as if clamped.
        e.table[0] = -20;
        s = 100;
        // A lightness of -30 reads the entry for 0, but the shift is added to the unclamped value:
        // -30 - 20 = -50.
        l = -30;
        applyToneLevelPixel(e, h, s, l);
        QCOMPARE(s, 100);
        QCOMPARE(l, -50);
    }

    void whiteBalance()
    {
        WhiteBalance wb;
        // Black offers no channel ratios to correct by, so it is refused and the caller is told
        // through the return value.
        QVERIFY(!wb.setReference(rgb8{0, 0, 0}));
        // A white reference is nearly neutral: the cone matrix and its given
        // inverse do not cancel exactly, so blue-heavy colours lose some red
        // (computed in double precision: 91.93, 151.62, 199.95).
        QVERIFY(wb.setReference(rgb8{255, 255, 255}));
        uint8_t px[3] = {100, 150, 200};
        wb.apply(px);
        QCOMPARE(QString("%1 %2 %3").arg(px[0]).arg(px[1]).arg(px[2]), QString("91 151 199"));

        // A warm reference is taken as white: a mid grey turns cool, black and white stay.
        QVERIFY(wb.setReference(rgb8{255, 200, 150}));
        uint8_t grey[3] = {128, 128, 128};
        wb.apply(grey);
        QVERIFY2(grey[2] > grey[0] + 20, qPrintable(QString("%1 %2 %3").arg(grey[0]).arg(grey[1]).arg(grey[2])));
        uint8_t black[3] = {0, 0, 0};
        wb.apply(black);
        // OR is 0 only if all three channels are 0; the AND further down is 255 only if all three
        // are 255.
        QCOMPARE(int(black[0] | black[1] | black[2]), 0);
        uint8_t white[3] = {255, 255, 255};
        wb.apply(white);
        QCOMPARE(int(white[0] & white[1] & white[2]), 255);
    }

    void unsharp()
    {
        const float softness = 100.0f;
        // Threshold 0: the full difference is added.
        QCOMPARE(unsharpChannel(120, 100, 0.5f, unsharpThreshold(0, softness), softness), 130);
        // A difference under a threshold of 3 (1.2 levels) is softened, a larger one is not.
        const float t = unsharpThreshold(3, softness);
        QCOMPARE(unsharpChannel(101, 100, 1.0f, unsharpThreshold(0, softness), softness), 102);
        QCOMPARE(unsharpChannel(101, 100, 1.0f, t, softness), 101);  // k = (1 + 98.8) / 100
        // Twice the one-level difference is 2, above the 1.2 levels, so it is added in full.
        // Softened it would be 102.996 and truncate to 102.
        QCOMPARE(unsharpChannel(101, 100, 2.0f, t, softness), 103);
        QCOMPARE(unsharpChannel(200, 100, 2.0f, t, softness), 255);
        QCOMPARE(unsharpChannel(0, 100, 2.0f, t, softness), 0);
    }
};

// QTEST_MAIN supplies main(). The include after it brings in the moc output, which has to follow
// the class because Q_OBJECT is used in a .cpp file.
QTEST_MAIN(TestColorFunctions)
#include "tst_colorfunctions.moc"
