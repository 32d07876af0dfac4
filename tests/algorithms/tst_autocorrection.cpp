/*
 * Checks the automatic corrections on small synthetic pictures whose expected values can mostly be
 * worked out by hand. Most tests build a picture, run one function on it and compare the values
 * written to a preset, and some also compare the changed pixels. The tuning values are global, so
 * they are reset before each test; otherwise the HDR tests that alter them would influence later
 * ones. The concurrency test instead runs the whole estimator sequence and compares threaded
 * results with serial ones.
 */
#include "algorithms/autocorrection.h"
#include "algorithms/blur.h"
#include "algorithms/correctionpasses.h"
#include "algorithms/imagestats.h"
#include "engine/engineplugins.h"
#include "presets/preset.h"
#include "presets/records/colorbalancepreset.h"
#include "presets/records/curvepreset.h"
#include "presets/tuningvalues.h"
#include "testsupport.h"

#include <QImage>
#include <QtTest>

#include <thread>

namespace {

// A single colour puts all pixels into one histogram bin per channel, the extreme case for
// functions that measure a range.
QImage filled(QRgb colour, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(colour);
    return image;
}

// A warm-cast picture with shadows, mid-tones and highlights, the same on every call.
QImage castPhoto(int width = 160, int height = 120)
{
    QImage image(width, height, QImage::Format_RGB888);
    // The fixed seed makes the noise repeatable, which whiteBalance needs when it compares against
    // a freshly built picture.
    quint32 seed = 777;
    for (int y = 0; y < height; ++y) {
        uchar *p = image.scanLine(y);
        for (int x = 0; x < width; ++x, p += 3) {
            // The unsigned product wraps at 32 bits by definition, so the sequence is the same on
            // every platform. Four of its upper bits give noise from 0 to 15.
            seed = seed * 214013u + 2531011u;
            const int n = int((seed >> 16) & 0x0f);
            // Ranges from 30 to at most 30 + 149 + 39 + 15 = 233. Red can therefore reach 273 and
            // needs the clip to 255, while blue stays at 5 or more.
            const int v = 30 + (x * 150) / width + (y * 40) / height + n;
            p[0] = uchar(qMin(255, v + 40));
            p[1] = uchar(qMin(255, v + 10));
            p[2] = uchar(qMax(0, v - 25));
        }
    }
    return image;
}

// The values an estimator sequence measures, as Engine::fillAutoCorrection runs it.
struct Estimates {
    int hdr = 0, exposure = 0, contrast = 0, vibrance = 0, skySaturation = 0, skyLightness = 0;
    QVector<QPointF> rgb, r;
    QImage image;
    bool operator==(const Estimates &o) const
    {
        // The numbers and pixels must match exactly; the curve points use QPointF's own
        // comparison, which tolerates tiny rounding differences.
        return hdr == o.hdr && exposure == o.exposure && contrast == o.contrast && vibrance == o.vibrance
            && skySaturation == o.skySaturation && skyLightness == o.skyLightness && rgb == o.rgb && r == o.r
            && image == o.image;
    }
};

// Takes the picture by value: QImage shares its pixels until the first write, so the caller's
// picture stays unchanged.
Estimates estimate(QImage image)
{
    Preset p;
    // The order matters because the steps work on the same picture: the curves change it, the blur
    // smooths the result, and the estimators then measure what is left.
    computeAutoCurves(image, p.autoImprove.curveValue);
    blur(image, image, 20.0f);
    computeAutoHdr(image, p);
    computeAutoExposure(image, p);
    computeAutoContrast(image, p);
    computeAutoVibrance(image, p);
    computeAutoSky(image, p);
    Estimates e;
    e.hdr = p.autoImprove.hdrValue;
    e.exposure = p.exposure.value;
    e.contrast = p.contrast.value;
    e.vibrance = p.vibrance.value;
    e.skySaturation = p.autoImprove.skySaturation;
    e.skyLightness = p.autoImprove.skyLightness;
    e.rgb = p.autoImprove.curveValue.rgb;
    e.r = p.autoImprove.curveValue.r;
    e.image = image;
    return e;
}

} // namespace

class TestAutoCorrection : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each test, so a changed hdrCoefficient or hdrBlur lasts for one
    // test only.
    void init() { TuningValues::setCurrent(TuningValues()); }

    void toneRanges_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QVector<int>>("values"); // blacks, whites, highlights, shadows
        // (a, b, c, e) = (129, 128, 127, 1)
        QTest::newRow("grey") << 128 << QVector<int>{-79, 100, -49, -100};
        // (256, 1, 0, 2)
        QTest::newRow("white") << 255 << QVector<int>{-100, -19, -48, 20};
        // b = 256: the highlight walk starts at bin 255, so (1, 256, 255, 256).
        QTest::newRow("black") << 0 << QVector<int>{49, 100, 100, -100};
    }

    void toneRanges()
    {
        QFETCH(int, level);
        QFETCH(QVector<int>, values);
        QImage image = filled(qRgb(level, level, level), 100, 80);
        Preset p;
        autoToneRanges(image, p);
        // Lists the four ranges in the order of the data column: blacks are at index 3, whites at
        // 2, highlights at 0 and shadows at 1.
        QCOMPARE((QVector<int>{p.partExp[3].value, p.partExp[2].value, p.partExp[0].value, p.partExp[1].value}),
                 values);
    }

    void lightSteps_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("exposure");
        QTest::addColumn<int>("contrast");
        QTest::newRow("grey") << 128 << -4 << 100;
        QTest::newRow("black") << 0 << 39 << 100;
        // An even histogram: span 249, slightly negative contrast.
        QTest::newRow("even") << -1 << 0 << -19;
    }

    void lightSteps()
    {
        QFETCH(int, level);
        QFETCH(int, exposure);
        QFETCH(int, contrast);
        QImage image = filled(qRgb(level, level, level), 64, 64);
        // A negative level selects the ramp, which overwrites every pixel of the fill.
        if (level < 0) {
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x) {
                    // Runs from 0 to 4095 / 16 = 255 and gives each level exactly 16 of the 4096
                    // pixels.
                    const int v = (y * 64 + x) / 16;
                    image.setPixel(x, y, qRgb(v, v, v));
                }
        } else {
            Preset p;
            // The exposure works on a deep copy, so the contrast below measures the original
            // pixels. Only the uniform pictures have their exposure checked.
            QImage copy = image.copy();
            autoExposure(copy, p);
            QCOMPARE(p.exposure.value, exposure);
        }
        Preset p;
        autoContrast(image, p);
        QCOMPARE(p.contrast.value, contrast);
    }

    // A neutral picture needs no white balance.
    void whiteBalance()
    {
        QImage grey = filled(qRgb(128, 128, 128), 64, 64);
        Preset p;
        // Non-zero start values show that the function really writes 0 instead of leaving the
        // preset alone.
        p.temp.value = 33;
        p.tintPreset.value = -12;
        autoWhiteBalance(grey, p);
        QCOMPARE(p.temp.value, 0);
        QCOMPARE(p.tintPreset.value, 0);

        // A yellow cast has b* > 0 in both tails: the temperature goes to the other side, -B.
        QImage warm = castPhoto();
        Preset q;
        autoWhiteBalance(warm, q);
        QVERIFY2(q.temp.value < 0, qPrintable(QString::number(q.temp.value)));
        // castPhoto returns the same pixels each time, so a difference proves that the correction
        // was applied to the picture.
        QVERIFY(warm != castPhoto());
    }

    void curves_data()
    {
        QTest::addColumn<double>("blackShare");
        QTest::addColumn<double>("darkRed");
        QTest::addColumn<bool>("stretched");
        // Means (120, 100, 80) give the spread 20, not 40: clip share 0.004 and e = 0.0156.
        // Black pixels over 0.4 % make the dark tail black; under it they are passed.
        // Under it both red tails end in the one bin of 120: no range, the channel stays straight.
        QTest::newRow("black 0.5 %") << 0.005 << 0.0 << true;
        QTest::newRow("black 0.3 %") << 0.003 << 0.0 << false;
    }

    void curves()
    {
        QFETCH(double, blackShare);
        QFETCH(double, darkRed);
        QFETCH(bool, stretched);
        const int width = 200, height = 100;
        QImage image = filled(qRgb(120, 100, 80), width, height);
        // Of 20000 pixels, 0.5 % is 100 and 0.3 % is 60, on either side of the 0.4 % limit of 80.
        const int blacks = int(blackShare * width * height);
        // At most 100 black pixels fit into the first row of 200, so the bottom right pixel read
        // below keeps the main colour.
        for (int i = 0; i < blacks; ++i)
            image.setPixel(i % width, i / width, qRgb(0, 0, 0));
        CurvePreset c;
        computeAutoCurves(image, c);
        QCOMPARE(c.rgb.size(), 4);
        // The two inner points move apart by e: 0.25 becomes 0.2344 and 0.75 becomes 0.7656.
        QVERIFY(qAbs(c.rgb[1].x() - (0.25 - 0.0156)) < 1e-6);
        QVERIFY(qAbs(c.rgb[2].x() - (0.75 + 0.0156)) < 1e-6);
        QCOMPARE(c.r.size(), 2);
        QCOMPARE(c.r[0].x(), darkRed);
        QCOMPARE(c.r[0].y(), 0.0);
        QCOMPARE(c.r[1].y(), 1.0);
        // The curves were applied: the mid colour is stretched to the top of the red range, or
        // stays where it was.
        const int red = qRed(image.pixel(width - 1, height - 1));
        if (stretched)
            QCOMPARE(red, 255);
        else
            QVERIFY2(qAbs(red - 120) <= 3, qPrintable(QString::number(red)));
    }

    // A uniform picture has no range to stretch: its channels stay straight and it stays grey.
    void curvesOnUniformPicture()
    {
        QImage image = filled(qRgb(128, 128, 128), 64, 32);
        CurvePreset c;
        computeAutoCurves(image, c);
        // Two points, (0, 0) and (1, 1), are the straight line that maps each value to itself.
        for (const QVector<QPointF> *channel : {&c.r, &c.g, &c.b})
            QCOMPARE(*channel, (QVector<QPointF>{QPointF(0, 0), QPointF(1, 1)}));
        QCOMPARE(image.pixelColor(10, 10), QColor(128, 128, 128));
    }

    // 5 % from each end: the 50 darkest and 50 lightest of 1000 pixels.
    void colourBalance()
    {
        QImage image = filled(qRgb(128, 128, 128), 100, 10);
        // Half of the first row becomes dark and half of the last row light, 50 pixels each, which
        // are exactly the 5 % tails.
        for (int x = 0; x < 50; ++x) {
            image.setPixel(x, 0, qRgb(10, 20, 30));
            image.setPixel(x, 9, qRgb(240, 230, 220));
        }
        ColorBalancePreset b;
        autoColorBalance(image, b);
        QCOMPARE(b.dark, (rgb8{10, 20, 30}));
        QCOMPARE(b.light, (rgb8{240, 230, 220}));
        // The red range is 240 - 10 = 230.
        QCOMPARE(b.range[0], 230);
        // Each channel is stretched between its own ends, so the tinted dark colour turns pure
        // black and the tinted light one pure white.
        QCOMPARE(image.pixelColor(0, 0), QColor(0, 0, 0));
        QCOMPARE(image.pixelColor(0, 9), QColor(255, 255, 255));

        ColorBalancePreset untouched;
        // A null image has no pixels to measure; the preset must keep its defaults.
        QImage empty;
        autoColorBalance(empty, untouched);
        QVERIFY(untouched.isEqual(ColorBalancePreset()));
    }

    void estimators_data()
    {
        QTest::addColumn<QString>("estimator");
        QTest::addColumn<int>("value");
        // k = 129 on a 768 x 768 grey picture.
        QTest::newRow("hdr") << "hdr" << 0;
        QTest::newRow("contrast") << "contrast" << 35;
        QTest::newRow("vibrance") << "vibrance" << 24;
        QTest::newRow("exposure") << "exposure" << -4;
    }

    void estimators()
    {
        QFETCH(QString, estimator);
        QFETCH(int, value);
        QImage image = filled(qRgb(128, 128, 128), 768, 768);
        // All rows rest on this k, so a wrong histogram fails here and not as a puzzling estimator
        // value.
        QCOMPARE(compressedHistogramK(image), 129);
        Preset p;
        // Starts away from 0, so that the expected 0 of the HDR row must have been written.
        p.autoImprove.hdrValue = 77;
        if (estimator == "hdr") {
            computeAutoHdr(image, p);
            QCOMPARE(p.autoImprove.hdrValue, value);
        } else if (estimator == "contrast") {
            computeAutoContrast(image, p);
            QCOMPARE(p.contrast.value, value);
        } else if (estimator == "vibrance") {
            computeAutoVibrance(image, p);
            QCOMPARE(p.vibrance.value, value);
        } else {
            computeAutoExposure(image, p);
            QCOMPARE(p.exposure.value, value);
        }
    }

    // Float divisions: a dark, narrow picture gets a positive strength that scales with the coefficient.
    void hdrStrength()
    {
        QImage image = filled(qRgb(0, 0, 0), 64, 64);
        for (int x = 0; x < 64; ++x)
            for (int y = 32; y < 64; ++y)
                image.setPixel(x, y, qRgb(255, 255, 255));
        QCOMPARE(compressedHistogramK(image), 2);
        Preset p;
        // computeAutoHdr also changes the picture, so each measurement starts from a fresh copy.
        QImage copy = image.copy();
        computeAutoHdr(copy, p);
        QCOMPARE(p.autoImprove.hdrValue, 39); // (1 - 2/255 - 0.6) * 20 * 5
        TuningValues::update([](TuningValues &t) { t.hdrCoefficient = 10; });
        copy = image.copy();
        computeAutoHdr(copy, p);
        // Half the coefficient gives 0.392 * 10 * 5 = 19.6, cut to 19, just as 39.2 became 39
        // above.
        QCOMPARE(p.autoImprove.hdrValue, 19);
    }

    // With the blur size 0 the pass measures the picture itself.
    void hdrBlurZero()
    {
        TuningValues::update([](TuningValues &t) { t.hdrBlur = 0; });
        QImage image = castPhoto(64, 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 8; ++x)
                image.setPixel(x, y, qRgb(0, 0, 0));
        Preset p;
        p.exposure.tableUp = QVector<float>(256, 0.5f);
        p.exposure.tableDown = QVector<float>(256, 0.5f);
        QImage measured = image.copy();
        computeAutoHdr(measured, p);
        QVERIFY(p.autoImprove.hdrValue > 0);
        // Repeats blur and pass by hand on the untouched picture, with the strength that
        // computeAutoHdr has just left in p.
        auto passWithRadius = [&](float radius) {
            QImage blurred, out = image.copy();
            blur(image, blurred, radius);
            applyHdrPass(out, blurred, p, 64, 64);
            return out;
        };
        QCOMPARE(measured, passWithRadius(0.0f));
        // A small radius must give another result; otherwise the equality above would not show
        // that the blur size was respected.
        QVERIFY(measured != passWithRadius(0.54f));
    }

    void sky_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<bool>("found");
        // The blue half covers 768 * 384 = 294912 pixels here, but only 100 * 50 = 5000 in the
        // small preview.
        QTest::newRow("768") << 768 << true;
        QTest::newRow("preview 100") << 100 << false;
    }

    // A clear blue upper half (hue 220, lightness 150) is a sky only at a size where it covers 95000 pixels.
    void sky()
    {
        QFETCH(int, side);
        QFETCH(bool, found);
        QImage image = filled(qRgb(90, 80, 70), side, side);
        const QColor blue = QColor::fromHsl(220, 90, 150);
        for (int y = 0; y < side / 2; ++y)
            for (int x = 0; x < side; ++x)
                image.setPixel(x, y, blue.rgb());
        Preset p;
        // Marker values: they must survive when no sky is found and be replaced when one is.
        p.autoImprove.skySaturation = -7;
        p.autoImprove.skyLightness = -7;
        const QImage mask = computeAutoSky(image, p);
        // The mask is checked at both sizes: it marks the blue half white even where the area is
        // too small to count as a sky.
        QCOMPARE(mask.size(), image.size());
        QCOMPARE(qRed(mask.pixel(0, 0)), 255);
        QCOMPARE(qRed(mask.pixel(0, side - 1)), 0);
        if (!found) {
            QCOMPARE(p.autoImprove.skySaturation, -7);
            QCOMPARE(p.autoImprove.skyLightness, -7);
            return;
        }
        // Every sky pixel has the weight 1 and the same saturation byte s: 50 (100 - s) 0.06.
        const ImageStats::HslBytes hsl = ImageStats::decomposeHsl(blue.red(), blue.green(), blue.blue());
        // The expected saturation assumes full weight for the blue, so its hue and lightness are
        // confirmed first.
        QVERIFY(hsl.hue >= 212 && hsl.hue <= 238 && hsl.l >= 130);
        // 50 * 0.06 is 3, which leaves 3 * (100 - s).
        QCOMPARE(p.autoImprove.skySaturation, 3 * (100 - hsl.s));
        QVERIFY(p.autoImprove.skyLightness > -100 && p.autoImprove.skyLightness < 0);
    }

    // Separate copies in two threads give the serial results.
    void concurrentCopies()
    {
        const QImage a = castPhoto(300, 200);
        // The second picture differs in size and content, so data shared between the two runs
        // would show up as a deviation from the serial result.
        QImage b = filled(qRgb(60, 120, 200), 200, 300);
        for (int y = 150; y < 300; ++y)
            for (int x = 0; x < 200; ++x)
                b.setPixel(x, y, qRgb(40 + x / 2, 90, 30 + y / 4));
        const Estimates serialA = estimate(a);
        const Estimates serialB = estimate(b);
        // Thread timing varies from run to run; repeating gives an overlap more chances to occur.
        for (int round = 0; round < 3; ++round) {
            Estimates threadA, threadB;
            std::thread first([&] { threadA = estimate(a); });
            std::thread second([&] { threadB = estimate(b); });
            // Both threads are joined before any check, because a failing QVERIFY returns at once,
            // and destroying a thread that is still joinable ends the program. The results may
            // also be read only after the join.
            first.join();
            second.join();
            QVERIFY(threadA == serialA);
            QVERIFY(threadB == serialB);
        }
    }

    void registration()
    {
        AutoCorrectionFunctions f;
        registerAutoCorrection(f);
        // An entry that registration did not fill would convert to false.
        for (const auto &step : f.steps)
            QVERIFY(step);
        QVERIFY(f.curves && f.hdr && f.exposure && f.contrast && f.vibrance && f.sky);
        // Step 1 is the exposure: it writes the same value as the function itself.
        QImage image = filled(qRgb(0, 0, 0), 16, 16);
        Preset p;
        f.steps[1](image, &p);
        // The same 39 as the black row of lightSteps, although this picture is only 16 x 16: the
        // value does not depend on the size here.
        QCOMPARE(p.exposure.value, 39);
    }
};

// Supplies main and runs the private slots as tests. The moc output is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestAutoCorrection)
#include "tst_autocorrection.moc"
