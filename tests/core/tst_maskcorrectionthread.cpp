/*
 * Checks the per-pixel colour correction that worker threads apply to a region of an image through
 * a greyscale mask. Most tests build a RegionPreset with one or two settings, run it through the
 * correct() helper and compare exact pixel values. The helper gives the workers separate source
 * and output images, while blendInPlace uses one image for both and hands out rows through a
 * shared RowQueue. The workers get addresses of the caller's images and preset, so each test
 * starts them all, waits for them all and only then reads the result.
 */
#include "algorithms/colorfunctions.h"
#include "render/cpu/maskcorrectionthread.h"
#include "presets/records/regionpreset.h"
#include "render/cpu/renderrows.h"
#include "core/threadpool.h"
#include "testsupport.h"

#include <QImage>
#include <QtTest>

#include <memory>
#include <vector>

namespace {
// Both sides must be at least 2, because the red and green ramps divide by w - 1 and h - 1;
// onePixel() serves the 1x1 cases. Red runs from 0 to 255 across, green from 0 to 255 down, and
// blue wraps at 256, so neighbouring rows and columns differ and a misplaced row shows up.
QImage gradient(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixelColor(x, y, QColor((x * 255) / (w - 1), (y * 255) / (h - 1), (x * y) % 256));
    return img;
}

// Runs count workers over the region and returns the output.
QImage correct(const RegionPreset &region, const QImage &source, const QImage &mask, int count = 3,
               const QImage *reference = nullptr, const QImage *sharpening = nullptr)
{
    // Starting from the source means that pixels the workers leave alone already hold their
    // expected value.
    QImage output = source;
    std::vector<std::unique_ptr<MaskCorrectionThread>> workers;
    for (int i = 0; i < count; ++i) {
        workers.emplace_back(new MaskCorrectionThread);
        // Every worker gets the same images plus its own index and the total, which is all that
        // tells them apart when no row queue is set.
        workers.back()->setParams(&region, &output, reference, &mask, sharpening, &source, i, count);
    }
    for (auto &w : workers)
        w->start();
    // Waiting must end before the return, since the workers write into the local output, and
    // before the vector destroys them.
    for (auto &w : workers)
        w->wait();
    return output;
}

// With every byte at 255 no pixel is excluded, so a test sees the effect of the preset alone.
QImage fullMask(const QSize &size)
{
    QImage mask(size, QImage::Format_Grayscale8);
    mask.fill(255);
    return mask;
}

QImage onePixel(int r, int g, int b)
{
    QImage img(1, 1, QImage::Format_RGB888);
    img.setPixelColor(0, 0, QColor(r, g, b));
    return img;
}
}

class TestMaskCorrectionThread : public QObject
{
    Q_OBJECT
private slots:
    // Painted in place through a soft mask by workers sharing a row queue: the same bytes as
    // correcting a copy and blending it back, for any number of workers.
    void blendInPlace()
    {
        const QImage src = gradient(300, 37);
        QImage mask(src.size(), QImage::Format_Grayscale8);
        // The mask is 0 left of x = 100, then climbs by 2 per column and 1 per row up to 255. In
        // row 0, x = 110 gives 20, x = 227 gives 254 and x = 228 is capped at 255, so the blend
        // meets excluded, partial and full pixels.
        for (int y = 0; y < mask.height(); ++y)
            for (int x = 0; x < mask.width(); ++x)
                mask.scanLine(y)[x] = uchar(x < 100 ? 0 : std::min(255, (x - 100) * 2 + y));
        RegionPreset region;
        region.exposure.value = 30;
        // The exposure table falls from 31 at index 0 to 0 from index 248 on, so dark and bright
        // entries differ.
        for (int i = 0; i < 256; ++i)
            region.exposure.table[i] = (255 - i) / 8;
        region.contrast.value = 25;
        region.hue.value = 40;
        region.saturation.value = -30;
        region.tintPreset.value = 20;
        QImage expected = src.copy();
        // Without setBlend() a mask value of 1 already gives the full correction, as maskAndRows
        // shows, so the soft edge has to be added here as a second step.
        blendThroughMask(expected, QPoint(0, 0), correct(region, src, mask), mask);
        for (int count : {1, 2, 5, 8}) {
            QImage image = src.copy();
            RowQueue rows;
            // The queue is filled with the image height before any worker starts, and each round
            // uses a new queue because the previous one has been drawn from.
            rows.reset(image.height(), RowChunk);
            std::vector<std::unique_ptr<MaskCorrectionThread>> workers;
            for (int i = 0; i < count; ++i) {
                workers.emplace_back(new MaskCorrectionThread);
                // The same image is both output and source, so a row corrected twice or read after
                // being written would differ from the expected bytes.
                workers.back()->setParams(&region, &image, nullptr, &mask, nullptr, &image, i, count);
                workers.back()->setRowQueue(&rows);
                workers.back()->setBlend(true);
            }
            for (auto &w : workers)
                w->start();
            for (auto &w : workers)
                w->wait();
            QCOMPARE(image, expected);
        }
    }

    void defaultsCopyMaskedPixels()
    {
        const QImage src = gradient(31, 17);
        const QImage out = correct(RegionPreset(), src, fullMask(src.size()));
        QCOMPARE(out, src);
    }

    // Pixels outside the mask keep the source; every row is done by exactly one worker.
    void maskAndRows()
    {
        const QImage src = gradient(40, 23);
        QImage mask(src.size(), QImage::Format_Grayscale8);
        mask.fill(0);
        // The value 1 is the smallest that counts as inside the mask, yet the expected tint below
        // is the full one.
        for (int y = 0; y < src.height(); ++y)
            for (int x = 20; x < 40; ++x)
                mask.scanLine(y)[x] = 1;
        RegionPreset region;
        region.tintPreset.value = 60;
        // 23 rows do not divide evenly among 4 workers, which also covers the leftover rows.
        const QImage out = correct(region, src, mask, 4);
        for (int y = 0; y < src.height(); ++y)
            for (int x = 0; x < src.width(); ++x) {
                uint8_t px[3] = {uint8_t(src.pixelColor(x, y).red()), uint8_t(src.pixelColor(x, y).green()),
                                 uint8_t(src.pixelColor(x, y).blue())};
                if (x >= 20)
                    tintPixel(60, px);
                QCOMPARE(out.pixelColor(x, y), QColor(px[0], px[1], px[2]));
            }
        // One worker has no split to get wrong, so equality shows that the result does not depend
        // on the number of workers.
        QCOMPARE(correct(region, src, mask, 1), out);
    }

    void steps_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QColor>("in");
        QTest::addColumn<QColor>("out");
        QTest::newRow("contrast 100") << "contrast" << QColor(0, 100, 255) << QColor(0, 86, 255);
        QTest::newRow("tint at mean 245") << "tint" << QColor(245, 245, 245) << QColor(245, 235, 245);
        // Grey comes from the midpoint of the largest and smallest channel, (200 + 50) / 2 = 125,
        // not from the channel average, which would be 100.
        QTest::newRow("saturation -100") << "desaturate" << QColor(200, 50, 50) << QColor(125, 125, 125);
        QTest::newRow("black skips temperature") << "temperature" << QColor(0, 0, 0) << QColor(0, 0, 0);
        QTest::newRow("black reference skips temperature") << "black reference" << QColor(90, 120, 200)
                                                            << QColor(90, 120, 200);
    }
    void steps()
    {
        QFETCH(QString, step);
        QFETCH(QColor, in);
        QFETCH(QColor, out);
        RegionPreset region;
        // The names must match those in steps_data(); an unknown one leaves the preset at its
        // defaults, which copy the pixel.
        if (step == "contrast")
            region.contrast.value = 100;
        else if (step == "tint")
            region.tintPreset.value = 40;
        else if (step == "desaturate")
            region.saturation.value = -100;
        else if (step == "temperature") {
            region.temp.value = 50;
            region.temp.refColor = rgb8{255, 180, 120};
        } else if (step == "black reference") {
            region.temp.value = 50;
            region.temp.refColor = rgb8{0, 0, 0};
        }
        const QImage src = onePixel(in.red(), in.green(), in.blue());
        QCOMPARE(correct(region, src, fullMask(src.size()), 1).pixelColor(0, 0), out);
    }

    void hueShiftWraps()
    {
        RegionPreset region;
        // 300 + 200 = 500 passes the end of the circle and wraps to 500 - 360 = 140. Lightness is
        // (255 + 0) / 2 = 127 in whole numbers, the value passed to hslToRgb below.
        region.hue.value = 200;
        const QImage src = onePixel(255, 0, 255);  // hue 300
        uint8_t expected[3];
        hslToRgb(140, 255, 127, expected);
        QCOMPARE(correct(region, src, fullMask(src.size()), 1).pixelColor(0, 0),
                 QColor(expected[0], expected[1], expected[2]));
    }

    void warmReferenceCools()
    {
        RegionPreset region;
        region.temp.value = 50;
        region.temp.refColor = rgb8{255, 190, 130};
        const QImage src = onePixel(128, 128, 128);
        const QColor c = correct(region, src, fullMask(src.size()), 1).pixelColor(0, 0);
        // Only the direction is checked: a reference with more red than blue must push neutral
        // grey towards blue.
        QVERIFY(c.blue() > c.red());
    }

    // Partial exposure reads the reference; a missing or wrongly sized reference skips it.
    void partialExposure()
    {
        const QImage src = onePixel(20, 20, 20);
        RegionPreset region;
        region.partExp[1].value = 100;
        region.partExp[1].amp = 20;
        QCOMPARE(correct(region, src, fullMask(src.size()), 1, &src).pixelColor(0, 0), QColor(75, 75, 75));
        QCOMPARE(correct(region, src, fullMask(src.size()), 1).pixelColor(0, 0), QColor(20, 20, 20));
        // The pixels are never filled in, so the size alone has to make the worker skip the step.
        const QImage wrong(2, 2, QImage::Format_RGB888);
        QCOMPARE(correct(region, src, fullMask(src.size()), 1, &wrong).pixelColor(0, 0), QColor(20, 20, 20));
    }

    void sharpening()
    {
        const QImage src = onePixel(120, 120, 120);
        const QImage soft = onePixel(100, 100, 100);
        RegionPreset region;
        region.unsharpMask.amount = 25;   // d = 20 * 0.25 * 2 = 10
        region.unsharpMask.treshold = 0;
        QCOMPARE(correct(region, src, fullMask(src.size()), 1, nullptr, &soft).pixelColor(0, 0),
                 QColor(130, 130, 130));
        // A null image behind a valid pointer is a different case from the nullptr the other tests
        // pass, and it must also leave the pixel at 120.
        const QImage none;
        QCOMPARE(correct(region, src, fullMask(src.size()), 1, nullptr, &none).pixelColor(0, 0),
                 QColor(120, 120, 120));
    }

    // A mask of another size would be read out of bounds: the region is skipped.
    void mismatchedMaskSkips()
    {
        TestSupport::LogCapture log;
        const QImage src = gradient(8, 8);
        RegionPreset region;
        // The tint is needed so that an unchanged image proves the skip; a default preset would
        // leave it unchanged anyway.
        region.tintPreset.value = 50;
        QCOMPARE(correct(region, src, fullMask(QSize(4, 4)), 2), src);
        QVERIFY(log.contains("Mask correction"));
    }
};

QTEST_MAIN(TestMaskCorrectionThread)
#include "tst_maskcorrectionthread.moc"
