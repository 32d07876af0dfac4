/*
 * Checks how an edit state and a description of the view become the numbers that the GL programs
 * read. The static helpers for the contrast table, curves table, blur radius and smoothing are
 * tested alone with small worked values, then prepare() is run on a full state to check the
 * scaling of each kind of setting. prepare() also works on what is already there: it can keep an
 * earlier value in the parameters, and it writes the vignetting aspect back into the state passed
 * in.
 */
#include "testsupport.h"

#include "render/gl/renderparams.h"

#include <QtTest>

#include <cmath>

// The values the view's programs read, derived from an edit state.
class TestRenderParams : public QObject
{
    Q_OBJECT
private:
    // A 3000 x 2000 picture drawn from the view's origin. Its sides add up to 5000, which makes
    // the size factor of the blur radius exactly 1.
    static RenderViewInput view(float scale = 1.0f)
    {
        RenderViewInput v;
        v.viewScale = scale;
        v.uneditedImageSize = QSize(3000, 2000);
        v.sourceImageSize = QSize(3000, 2000);
        v.imageRectInView = QRectF(0, 0, 3000 * scale, 2000 * scale);
        v.viewTransform = QTransform::fromScale(scale, scale);
        v.vignettingImageSize = QSize(3000, 2000);
        return v;
    }

private slots:
    // The rows fit mean + k x (level - mean) with k = 1 + value / 200, divided by 255 and held
    // within 0 to 1. For value 100, mean 127 and level 167 that is 127 + 1.5 x 40 = 187; for value
    // 200 and level 255 it is 383, cut to 1.
    void contrastTable_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("mean");
        QTest::addColumn<int>("level");
        QTest::addColumn<float>("expected");
        QTest::newRow("0 is identity") << 0 << 90 << 200 << 200 / 255.0f;
        QTest::newRow("0 is identity at 0") << 0 << 127 << 0 << 0.0f;
        QTest::newRow("-200 flattens to the mean") << -200 << 100 << 3 << 100 / 255.0f;
        QTest::newRow("-200 flattens high levels") << -200 << 100 << 250 << 100 / 255.0f;
        QTest::newRow("mean keeps its level") << 100 << 140 << 140 << 140 / 255.0f;
        QTest::newRow("k 1.5") << 100 << 127 << 167 << (127 + 1.5f * 40) / 255.0f;
        QTest::newRow("clamped high") << 200 << 127 << 255 << 1.0f;
        QTest::newRow("clamped low") << 200 << 127 << 0 << 0.0f;
    }

    void contrastTable()
    {
        QFETCH(int, value);
        QFETCH(int, mean);
        QFETCH(int, level);
        QFETCH(float, expected);
        float table[256];
        RenderParams::buildContrastTable(value, mean, table);
        QVERIFY2(std::fabs(table[level] - expected) < 1e-6f, qPrintable(QString::number(table[level])));
    }

    void curvesTable()
    {
        CurvePreset curves;
        curves.r = {QPointF(0, 0)}; // one point: identity
        curves.g = {QPointF(0, 255), QPointF(255, 0)};
        QByteArray expectedGreen;
        // The expected green row comes from the same curve builder, so the two end values checked
        // after the loop pin the inversion down independently.
        buildCurveLut(curves.g, expectedGreen, 256);
        const QByteArray table = RenderParams::buildCurvesTable(curves);
        QCOMPARE(table.size(), 4 * 256);
        // The table is four rows of 256 bytes in the order master, red, green, blue. A curve with
        // no points or a single one must give the identity.
        for (int i = 0; i < 256; ++i) {
            QCOMPARE(quint8(table[i]), quint8(i));           // master, empty
            QCOMPARE(quint8(table[256 + i]), quint8(i));     // red, one point
            QCOMPARE(table[512 + i], expectedGreen[i]);      // green
            QCOMPARE(quint8(table[768 + i]), quint8(i));     // blue
        }
        QCOMPARE(quint8(table[512]), quint8(255));
        QCOMPARE(quint8(table[512 + 255]), quint8(0));
    }

    void blurRadius_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<float>("scale");
        QTest::addColumn<float>("expected");
        // (3000 + 2000) / 5000 = 1
        QTest::newRow("zero") << 0 << 1.0f << 0.0f;
        // 50 x 50 / 500 = 5, then times the view scale, so the blur looks the same at any zoom.
        QTest::newRow("50") << 50 << 1.0f << 5.0f;
        QTest::newRow("50 at half scale") << 50 << 0.5f << 2.5f;
        // The value enters as value x |value|, which keeps the sign that a plain square would
        // lose.
        QTest::newRow("negative") << -50 << 1.0f << -5.0f;
    }

    void blurRadius()
    {
        QFETCH(int, value);
        QFETCH(float, scale);
        QFETCH(float, expected);
        QCOMPARE(RenderParams::blurEffectRadius(value, scale, QSize(3000, 2000)), expected);
    }

    void prepare()
    {
        Preset state;
        state.hsl[2].hue = 90;
        // The two directions scale differently: -255 becomes -5, while +255 becomes only 2.5.
        state.hsl[2].saturation = -255;
        state.hsl[3].saturation = 255;
        state.hsl[2].lightness = 51;
        state.hsl[2].centre = 60;
        state.hsl[2].range = 30;
        // Wider than the range of 30 on purpose, to show the cut; entry 3 has a smooth of 10
        // within its range and keeps it.
        state.hsl[2].smooth = 45;
        state.hsl[3].range = 30;
        state.hsl[3].smooth = 10;
        state.bw[1] = 51;
        state.state = 1;
        state.unsharpMask.amount = 150.0f;
        state.unsharpMask.radius = 2.0f;
        state.unsharpMask.treshold = 51;
        state.blur.value = 100;
        state.blur.blend = 40;
        state.vignettingPreset.feather = 0;
        state.vignettingPreset.midpoint = 75;
        state.vignettingPreset.amount = -30;
        state.tintPreset.value = 128;
        state.clarityPreset.value = 40;
        state.partExp[0].value = 7;
        state.partExp[0].level = 50;
        state.partExp[3].sat = 9;
        state.colorBalancePreset.light = rgb8{255, 102, 0};
        state.gpuSharpness = 30;

        RenderParams p;
        p.prepare(state, view(0.5f));
        // Hues are fractions of the full circle: 90 / 360.
        QCOMPARE(p.partHue[2], 0.25f);
        QCOMPARE(p.partSaturation[2], -5.0f);
        QCOMPARE(p.partSaturation[3], 2.5f);
        // Levels from 0 to 255 become fractions: 51 / 255 = 0.2.
        QCOMPARE(p.lightness[2], 0.2f);
        // Centre 60 with a range of 30 covers 30 to 90 degrees.
        QCOMPARE(p.hueMin[2], 30 / 360.0f);
        QCOMPARE(p.hueMax[2], 90 / 360.0f);
        QCOMPARE(p.hueSmooth[2], 30 / 360.0f); // smooth cut to range
        QCOMPARE(p.hueSmooth[3], 10 / 360.0f);
        QCOMPARE(p.bw[1], 0.2f);
        QCOMPARE(p.bwEnabled, 1);
        QCOMPARE(p.sharpenAmount, 1.5f);
        // Radii follow the zoom: 2 x 0.5 = 1 pixel in the view.
        QCOMPARE(p.sharpenRadius, 1.0f);
        QCOMPARE(p.sharpenThreshold, 0.2f);
        QCOMPARE(p.blurRadius, 10.0f); // 100 * 100 / 500 * 0.5 * 1
        QCOMPARE(p.blurBlend, 0.4f);
        QCOMPARE(p.vFeather, 24.0f);
        QCOMPARE(p.vMidpoint, 11.0f);
        QCOMPARE(p.vAmount, -0.3f);
        QCOMPARE(p.tint, 128 / 510.0f); // the saved render's tint term
        // Clarity is divided by 400, not by 100 like the sharpening amount.
        QCOMPARE(p.clarityValue, 0.1f);
        QCOMPARE(p.ha0, 7.0f);
        QCOMPARE(p.lvl, 0.5f);
        // This one is read from entry 3 of partExp, while ha0 and lvl come from entry 0.
        QCOMPARE(p.satb0, 9.0f);
        QCOMPARE(p.lightCb[1], 0.4f);
        QCOMPARE(p.ssFactor, 0.3f);
        QCOMPARE(p.viewScale, 0.5f);
        // Zoomed out: footprint (1 / 0.5) x 0.3 in texture units.
        QVERIFY(std::fabs(p.ssSize.x() - 0.6 / 3000) < 1e-9 && std::fabs(p.ssSize.y() - 0.6 / 2000) < 1e-9);
        QCOMPARE(p.curves.size(), 1024);

        // An unknown state keeps the previous black-and-white switch.
        state.state = 7;
        // Runs on the same object as before, since only then is there an earlier black-and-white
        // switch to keep.
        p.prepare(state, view(1.0f));
        QCOMPARE(p.bwEnabled, 1);
        QCOMPARE(p.ssSize, QPointF(0, 0)); // scale exactly 1: no smoothing
    }

    void vignettingRect_data()
    {
        QTest::addColumn<QRectF>("viewRect");
        QTest::addColumn<QRectF>("expected");
        // Image 400 x 300 shown at half size from (10, 20).
        QTest::newRow("whole image") << QRectF(10, 20, 200, 150) << QRectF(-1, -1, 2, 2);
        // The expected rectangle is x, y, width and height in coordinates running from -1 to 1
        // across the image. View point (110, 20) is image point (200, 0), giving 200 / 200 - 1 = 0
        // and -1; 100 x 75 view pixels are 200 x 150 image pixels, giving a size of 1 x 1.
        QTest::newRow("right half, top half") << QRectF(110, 20, 100, 75) << QRectF(0, -1, 1, 1);
    }

    void vignettingRect()
    {
        QFETCH(QRectF, viewRect);
        QFETCH(QRectF, expected);
        Preset state;
        RenderViewInput v = view(0.5f);
        v.imageRectInView = viewRect;
        // Points are scaled first and moved afterwards: image (200, 0) goes to (100 + 10, 0 + 20).
        v.viewTransform = QTransform::fromTranslate(10, 20).scale(0.5, 0.5);
        v.vignettingImageSize = QSize(400, 300);
        RenderParams p;
        p.prepare(state, v);
        const QRectF got(p.vignettingRect[0], p.vignettingRect[1], p.vignettingRect[2], p.vignettingRect[3]);
        // Compared with an absolute tolerance, because Qt's relative float comparison is of no use
        // where the expected value is 0.
        const bool same = std::fabs(got.x() - expected.x()) < 1e-6 && std::fabs(got.y() - expected.y()) < 1e-6
                          && std::fabs(got.width() - expected.width()) < 1e-6
                          && std::fabs(got.height() - expected.height()) < 1e-6;
        QVERIFY2(same, qPrintable(QString("%1 %2 %3 %4").arg(got.x()).arg(got.y())
                                                          .arg(got.width()).arg(got.height())));
        QCOMPARE(p.vAspect, 400.0f / 300.0f);
        // Updated on the view's copy.
        QCOMPARE(state.vignettingPreset.aspect, 400.0f / 300.0f);
    }

    void smoothingSize_data()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<QPointF>("expected");
        // The footprint is 1 / 0.25 x 0.3 = 1.2 pixels, divided by each image side to get texture
        // units.
        QTest::newRow("zoomed out") << 0.25f << QPointF(1.2 / 1000, 1.2 / 500);
        QTest::newRow("scale 1") << 1.0f << QPointF(0, 0);
        QTest::newRow("zoomed in") << 2.0f << QPointF(0, 0);
        // Scale 0 has to give no smoothing instead of a division by zero.
        QTest::newRow("scale 0") << 0.0f << QPointF(0, 0);
    }

    void smoothingSize()
    {
        QFETCH(float, scale);
        QFETCH(QPointF, expected);
        const QPointF got = RenderParams::smoothingSize(scale, 0.3f, QSize(1000, 500));
        QVERIFY(std::fabs(got.x() - expected.x()) < 1e-9 && std::fabs(got.y() - expected.y()) < 1e-9);
    }

    void smoothingKernel()
    {
        const float *k = RenderParams::smoothingKernel();
        // The 7 x 7 weights are stored row by row, so 24 = 7 x 3 + 3 is the centre, and 0 and 48
        // are opposite corners.
        QCOMPARE(k[24], 0.07327f);
        QCOMPARE(k[0], 0.00134f);
        QCOMPARE(k[48], 0.00134f);
        double sum = 0;
        for (int y = 0; y < 7; ++y) {
            for (int x = 0; x < 7; ++x) {
                sum += k[7 * y + x];
                // Equality across the diagonal and from left to right together also imply equality
                // from top to bottom.
                QCOMPARE(k[7 * y + x], k[7 * x + y]);
                QCOMPARE(k[7 * y + x], k[7 * y + (6 - x)]);
            }
        }
        // The five-digit weights add up to slightly more than 1, so the exact sum is checked; a
        // single mistyped digit would shift it.
        QVERIFY2(std::fabs(sum - 1.00003) < 1e-6, qPrintable(QString::number(sum, 'g', 8)));
    }
};

QTEST_MAIN(TestRenderParams)
#include "tst_renderparams.moc"
