/*
 * Checks the pixel statistics helpers: luminance, histograms, walks over histogram bins, and
 * conversions to and from HSL and to Lab. The histogram and tail cases share one six-pixel image
 * whose bins can be worked out by hand, while the colour conversions use tables of known values.
 * One case also recomputes the HSL formula in long double and demands exact equality, so a faster
 * way of dividing may not change a single result.
 */
#include "algorithms/imagestats.h"
#include "testsupport.h"

#include <QImage>
#include <QtTest>

#include <cmath>
#include <numeric>

using namespace ImageStats;

namespace {

// A 3 x 2 image with known pixels, stored as 32-bit so the helpers must convert it.
QImage smallImage()
{
    QImage image(3, 2, QImage::Format_RGB32);
    const QRgb pixels[6] = {qRgb(0, 0, 0),     qRgb(255, 255, 255), qRgb(255, 0, 0),
                            qRgb(10, 10, 10), qRgb(10, 10, 10),    qRgb(0, 0, 255)};
    // Fills row by row: i = 4 goes to column 1, row 1.
    for (int i = 0; i < 6; ++i)
        image.setPixel(i % 3, i / 3, pixels[i]);
    return image;
}

} // namespace

class TestImageStats : public QObject
{
    Q_OBJECT
private slots:
    void luminance_data()
    {
        QTest::addColumn<int>("r");
        QTest::addColumn<int>("g");
        QTest::addColumn<int>("b");
        QTest::addColumn<int>("y");
        QTest::newRow("red") << 255 << 0 << 0 << 54;
        QTest::newRow("green") << 0 << 255 << 0 << 182;
        QTest::newRow("blue") << 0 << 0 << 255 << 18;
        QTest::newRow("white") << 255 << 255 << 255 << 255;
        // The sum is 117.65 and 117 is expected, so the result is cut off and not rounded.
        QTest::newRow("mixed") << 200 << 100 << 50 << 117;  // 42.52 + 71.52 + 3.61
    }

    void luminance()
    {
        QFETCH(int, r);
        QFETCH(int, g);
        QFETCH(int, b);
        QFETCH(int, y);
        QCOMPARE(luminanceByte(r, g, b), y);
    }

    // The weights add up to 1, so a grey should map to itself. Because the result is truncated, a
    // sum that lands just below v would give v - 1, which is why each level is tried.
    void luminanceOfGreyIsTheGrey()
    {
        for (int v = 0; v < 256; ++v)
            QCOMPARE(luminanceByte(v, v, v), v);
    }

    void histograms()
    {
        const QImage image = smallImage();
        const Histogram h = luminanceHistogram(image);
        // Black falls in bin 0, the two dark greys in 10, blue in 18, red in 54 and white in 255,
        // which accounts for all six pixels.
        QCOMPARE(h[0], 1);
        QCOMPARE(h[10], 2);
        QCOMPARE(h[54], 1);
        QCOMPARE(h[18], 1);
        QCOMPARE(h[255], 1);
        QCOMPARE(std::accumulate(h.begin(), h.end(), 0), 6);

        const ColourSumHistogram c = luminanceColourHistogram(image);
        QCOMPARE(c.count[10], 2);
        // The sums add up the channel values of the pixels in a luminance bin: two greys of red 10
        // give 20.
        QCOMPARE(c.sumR[10], qint64(20));
        QCOMPARE(c.sumR[54], qint64(255));
        QCOMPARE(c.sumB[18], qint64(255));
        QCOMPARE(c.sumG[255], qint64(255));

        const ChannelHistograms ch = channelHistograms(image);
        // Here the bins are the channel's own values. White and pure red both have red 255, so the
        // count is 2 and the sum 510.
        QCOMPARE(ch.red.count[255], 2);
        QCOMPARE(ch.red.sum[255], qint64(510));
        QCOMPARE(ch.red.count[0], 2);
        QCOMPARE(ch.blue.count[255], 2);
        // Black, red and blue have no green.
        QCOMPARE(ch.green.count[0], 3);
        QCOMPARE(ch.luminance.count[10], 2);
        QCOMPARE(ch.luminance.sum[10], qint64(20));
        QCOMPARE(workingImage(image).format(), QImage::Format_RGB888);
    }

    void binCountWalk_data()
    {
        QTest::addColumn<QVector<int>>("bins");  // pairs of bin index and count
        QTest::addColumn<double>("limit");
        QTest::addColumn<bool>("fromHigh");
        QTest::addColumn<int>("taken");
        // The bin that takes the sum over the limit is counted too: bins 0 to 4 keep it at 0, bin
        // 5 makes it 3, so six bins are taken.
        QTest::newRow("empty bins up to the first full one") << QVector<int>{5, 3} << 0.0 << false << 6;
        // A total of 3 stays under the limit, so the walk takes all 256 bins.
        QTest::newRow("never exceeded") << QVector<int>{5, 3} << 10.0 << false << 256;
        // Bins 0 and 1 add up to exactly 4, which is not over the limit; bin 2 makes it 9 and ends
        // the walk after three bins.
        QTest::newRow("sum equal to limit goes on") << QVector<int>{0, 2, 1, 2, 2, 5} << 4.0 << false << 3;
        // Bins 255 down to 250 are six, and the 4 found in bin 250 already exceeds 3, so bin 100
        // is not reached.
        QTest::newRow("from the top") << QVector<int>{250, 4, 100, 9} << 3.0 << true << 6;
    }

    void binCountWalk()
    {
        QFETCH(QVector<int>, bins);
        QFETCH(double, limit);
        QFETCH(bool, fromHigh);
        QFETCH(int, taken);
        // The braces zero the bins, which matters because the loop below sets just the listed
        // ones.
        Histogram h{};
        for (int i = 0; i + 1 < bins.size(); i += 2)
            h[bins[i]] = bins[i + 1];
        QCOMPARE(ImageStats::binCountWalk(h, limit, fromHigh ? HistogramEnd::High : HistogramEnd::Low), taken);
    }

    void tailMeans()
    {
        const ColourSumHistogram c = luminanceColourHistogram(smallImage());
        // Limit 0 (an empty image) takes no bin.
        ColourTail tail = tailMean(c, 0.0, HistogramEnd::Low, 0);
        QCOMPARE(tail.count, qint64(0));
        QCOMPARE(tail.sumR, qint64(0));

        // Whole bins while the count is below the limit: bins 0 and 10 from the bottom.
        tail = tailMean(c, 2.0, HistogramEnd::Low, 0);
        // Bin 0 brings the count to 1, still below 2, so bin 10 is taken whole and the count ends
        // at 3, past the limit.
        QCOMPARE(tail.count, qint64(3));
        QCOMPARE(tail.sumR, qint64(20));
        tail = tailMean(c, 1.0, HistogramEnd::High, 0);
        QCOMPARE(tail.count, qint64(1));
        QCOMPARE(tail.sumG, qint64(255));
        tail = tailMean(c, 100.0, HistogramEnd::High, 0);
        QCOMPARE(tail.count, qint64(6));
        // The limit is more than the image holds, so the whole image is summed: 255 + 255 + 10 +
        // 10 = 530.
        QCOMPARE(tail.sumR, qint64(530));

        const ChannelHistograms ch = channelHistograms(smallImage());
        // The initial count is part of the result and of the comparison: 1 is below 2, so bin 255
        // adds its two pixels and the count becomes 3.
        ValueTail value = tailMean(ch.red, 2.0, HistogramEnd::High, 1);  // initial count 1
        QCOMPARE(value.count, qint64(3));
        QCOMPARE(value.sum, qint64(510));
        // The initial count already equals the limit, so no bin is taken and the sum stays 0.
        value = tailMean(ch.red, 1.0, HistogramEnd::High, 1);
        QCOMPARE(value.count, qint64(1));
        QCOMPARE(value.sum, qint64(0));
    }

    void decomposeHsl_data()
    {
        QTest::addColumn<int>("r");
        QTest::addColumn<int>("g");
        QTest::addColumn<int>("b");
        QTest::addColumn<int>("hue");
        QTest::addColumn<int>("s");
        QTest::addColumn<int>("l");
        QTest::newRow("black") << 0 << 0 << 0 << 0 << 0 << 0;
        QTest::newRow("grey") << 100 << 100 << 100 << 0 << 0 << 100;
        QTest::newRow("white") << 255 << 255 << 255 << 0 << 0 << 255;
        // Lightness is 127.5 before it is cut to a byte, hence 127.
        QTest::newRow("red") << 255 << 0 << 0 << 0 << 255 << 127;
        QTest::newRow("green") << 0 << 255 << 0 << 120 << 255 << 127;
        QTest::newRow("blue") << 0 << 0 << 255 << 240 << 255 << 127;
        QTest::newRow("orange") << 255 << 128 << 0 << 30 << 255 << 127;
        // Chroma is 64 and lightness 96 of 255, so saturation is 64 / 192, a third, which gives
        // byte 85.
        QTest::newRow("dull purple") << 128 << 64 << 128 << 300 << 85 << 96;
    }

    void decomposeHsl()
    {
        QFETCH(int, r);
        QFETCH(int, g);
        QFETCH(int, b);
        QFETCH(int, hue);
        QFETCH(int, s);
        QFETCH(int, l);
        const HslBytes hsl = ImageStats::decomposeHsl(r, g, b);
        QCOMPARE(hsl.hue, hue);
        QCOMPARE(hsl.s, s);
        QCOMPARE(hsl.l, l);
        QVERIFY(qAbs(double(hsl.lightness) * 255.0 - hsl.l) < 1.0);
    }

    // The looked-up divisions give the bytes and fractions of the formula itself.
    void decomposeHslMatchesTheFormula()
    {
        using real = long double;
        // The steps and offsets sample the colour cube at 86 * 51 * 85 points instead of all 16.7
        // million.
        for (int R = 0; R < 256; R += 3)
            for (int G = 1; G < 256; G += 5)
                for (int B = 2; B < 256; B += 3) {
                    const real r = R / 255.0L, g = G / 255.0L, b = B / 255.0L;
                    // Sorts the channels in two steps: first the larger of green and blue becomes
                    // m, then red is compared with it. After that max is the largest channel and w
                    // and y are the other two.
                    const bool below = g < b;
                    const real m = below ? b : g, y = below ? g : b;
                    const real k1 = below ? -1.0L : 0.0L, k2 = below ? real(2.0f / 3.0f) : real(-1.0f / 3.0f);
                    const bool redBelow = r < m;
                    const real max = redBelow ? m : r, k = redBelow ? k2 : k1, w = redBelow ? r : m;
                    const real C = max - std::min(w, y);
                    // The tiny term avoids a division by zero when the channels are equal. H is a
                    // fraction of a full turn: for 255, 1, 2 it is |1 / 1524 - 1|, about 0.9993,
                    // which becomes hue 359.
                    const float H = float(std::fabs((w - y) / (6.0L * C + real(1e-10f)) + k));
                    const real L = max - C / 2.0L;
                    const float S = float(C / (1.0L - std::fabs(2.0L * L - 1.0L) + real(1e-10f)));
                    const HslBytes hsl = ImageStats::decomposeHsl(R, G, B);
                    int hue = -1, sb = -1, lb = -1;
                    ImageStats::hslBytes(R, G, B, hue, sb, lb);
                    // Fractions are compared without a tolerance, and the bytes from hslBytes()
                    // must agree with those from decomposeHsl().
                    if (hsl.hue != int(std::fabs(H) * 360.0f) || hsl.saturation != S || hsl.lightness != L
                        || hsl.s != int(S * 255.0f) || hsl.l != int(L * 255.0L) || hue != hsl.hue || sb != hsl.s
                        || lb != hsl.l)
                        QFAIL(qPrintable(QStringLiteral("%1 %2 %3").arg(R).arg(G).arg(B)));
                }
    }

    void decomposeGreyLevels()
    {
        for (int v = 0; v < 256; ++v) {
            const HslBytes hsl = ImageStats::decomposeHsl(v, v, v);
            QCOMPARE(hsl.hue, 0);
            QCOMPARE(hsl.s, 0);
            // Dividing by 255 and multiplying back can end just below v, and truncation then gives
            // v - 1.
            QVERIFY2(hsl.l == v || hsl.l == v - 1, qPrintable(QString::number(v)));
        }
    }

    void composeHsl_data()
    {
        QTest::addColumn<float>("hue");
        QTest::addColumn<float>("s");
        QTest::addColumn<float>("l");
        QTest::addColumn<int>("r");
        QTest::addColumn<int>("g");
        QTest::addColumn<int>("b");
        QTest::newRow("red") << 0.0f << 1.0f << 0.5f << 255 << 0 << 0;
        QTest::newRow("green") << 120.0f << 1.0f << 0.5f << 0 << 255 << 0;
        QTest::newRow("blue") << 240.0f << 1.0f << 0.5f << 0 << 0 << 255;
        QTest::newRow("yellow") << 60.0f << 1.0f << 0.5f << 255 << 255 << 0;
        QTest::newRow("grey") << 200.0f << 0.0f << 0.4f << 102 << 102 << 102;
        QTest::newRow("white") << 10.0f << 0.7f << 1.0f << 255 << 255 << 255;
        // Chroma is 0.25, so the channels run from 0.625 to 0.875, which truncates to 159 and 223.
        QTest::newRow("pale cyan") << 180.0f << 0.5f << 0.75f << 159 << 223 << 223;
    }

    void composeHsl()
    {
        QFETCH(float, hue);
        QFETCH(float, s);
        QFETCH(float, l);
        QFETCH(int, r);
        QFETCH(int, g);
        QFETCH(int, b);
        const rgb8 c = ImageStats::composeHsl(hue, s, l);
        QCOMPARE(QVector<int>({c.r, c.g, c.b}), QVector<int>({r, g, b}));
    }

    // Hue is kept in whole degrees and the other two as truncated bytes, so the way back is not
    // exact. Steps of 17 include both 0 and 255 in each channel, and a drift of up to 6 is
    // accepted.
    void hslRoundTripStaysClose()
    {
        for (int r = 0; r < 256; r += 17)
            for (int g = 0; g < 256; g += 17)
                for (int b = 0; b < 256; b += 17) {
                    const HslBytes hsl = ImageStats::decomposeHsl(r, g, b);
                    const rgb8 c = ImageStats::composeHsl(float(hsl.hue), hsl.s / 255.0f, hsl.l / 255.0f);
                    QVERIFY2(qAbs(c.r - r) <= 6 && qAbs(c.g - g) <= 6 && qAbs(c.b - b) <= 6,
                             qPrintable(QString("%1 %2 %3").arg(r).arg(g).arg(b)));
                }
    }

    void srgbToLab_data()
    {
        QTest::addColumn<int>("r");
        QTest::addColumn<int>("g");
        QTest::addColumn<int>("b");
        QTest::addColumn<float>("a");
        QTest::addColumn<float>("bStar");
        QTest::newRow("white") << 255 << 255 << 255 << 0.005f << -0.01f;
        QTest::newRow("grey") << 128 << 128 << 128 << 0.003f << -0.006f;
        QTest::newRow("red") << 255 << 0 << 0 << 80.109f << 67.22f;
        QTest::newRow("green") << 0 << 255 << 0 << -86.185f << 83.181f;
        QTest::newRow("blue") << 0 << 0 << 255 << 79.197f << -107.864f;
        QTest::newRow("tan") << 200 << 150 << 100 << 12.762f << 33.558f;
        // In sRGB decoding 10 and 5 fall below the 0.04045 threshold and take the linear part,
        // while 20 lies above it.
        QTest::newRow("dark, linear branch") << 10 << 20 << 5 << -5.922f << 5.628f;
    }

    void srgbToLab()
    {
        QFETCH(int, r);
        QFETCH(int, g);
        QFETCH(int, b);
        QFETCH(float, a);
        QFETCH(float, bStar);
        const LabAB lab = ImageStats::srgbToLab(r, g, b);
        QVERIFY2(qAbs(lab.a - a) < 0.02f, qPrintable(QString::number(lab.a)));
        QVERIFY2(qAbs(lab.b - bStar) < 0.02f, qPrintable(QString::number(lab.b)));
    }
};

QTEST_MAIN(TestImageStats)
#include "tst_imagestats.moc"
