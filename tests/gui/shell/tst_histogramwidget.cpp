/*
 * Tests how the histogram panel reduces a photo, when it computes, what it draws and what its
 * exposure line says. A typical test hands over a photo with setImage, asks for a run with compute
 * and calls finishComputation, which brings the finished drawing to the front image, where pixels
 * are counted. computationCount goes up when a run starts, so it reveals requests that were
 * skipped or merged. Two tests call the static functions of HistogramThread with no panel. The
 * screen scale factor is shared between tests, and cleanup resets it.
 */
#include "gui/shell/histogramwidget.h"
#include "gui/widgets/drawwidget.h"
#include "platform/screenscale.h"

#include <QLabel>
#include <QPainter>
#include <QtTest>

#include <set>

namespace {
QImage solid(const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_RGB888);
    image.fill(colour);
    return image;
}

// Red, green and blue bands over a grey ramp.
QImage colourful(const QSize &size)
{
    QImage image(size, QImage::Format_RGB888);
    QPainter painter(&image);
    QLinearGradient ramp(0, 0, size.width(), 0);
    ramp.setColorAt(0, Qt::black);
    ramp.setColorAt(1, Qt::white);
    painter.fillRect(image.rect(), ramp);
    // Each band takes a quarter of the height and the ramp shows in the rest: at 200 by 120 the
    // bands fill rows 0 to 89 and the ramp rows 90 to 119.
    const int band = size.height() / 4;
    painter.fillRect(0, 0, size.width(), band, QColor(220, 40, 30));
    painter.fillRect(0, band, size.width(), band, QColor(30, 200, 40));
    painter.fillRect(0, 2 * band, size.width(), band, QColor(40, 50, 210));
    return image;
}

// Pixels of the drawing that are neither background nor grey.
int colouredPixels(const QImage &drawing)
{
    int count = 0;
    for (int y = 0; y < drawing.height(); ++y)
        for (int x = 0; x < drawing.width(); ++x) {
            const QColor c = drawing.pixelColor(x, y);
            if (qAbs(c.red() - c.green()) > 20 || qAbs(c.green() - c.blue()) > 20)
                ++count;
        }
    return count;
}

// Counts by weighted brightness, so the hue matters: pure green comes to 127 and is lit, pure red
// comes to 87 and is not.
int litPixels(const QImage &drawing)
{
    int count = 0;
    for (int y = 0; y < drawing.height(); ++y)
        for (int x = 0; x < drawing.width(); ++x)
            if (qGray(drawing.pixel(x, y)) > 120)
                ++count;
    return count;
}
}

class TestHistogramWidget : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and data row, also after a failure, so the
    // factor of 1.5 set further down cannot leak into another test.
    void cleanup() { setScreenScaleFactor(0); }

    // The longer side is brought down to 512: 4000 by 3000 is scaled by 512 / 4000 = 0.128, which
    // gives 384 for the shorter side. A smaller photo is not enlarged.
    void reducesToAtMost512_data()
    {
        QTest::addColumn<QSize>("photo");
        QTest::addColumn<QSize>("reduced");
        QTest::addColumn<float>("scale");
        QTest::newRow("small photo at its own size") << QSize(400, 300) << QSize(400, 300) << 1.0f;
        QTest::newRow("landscape") << QSize(4000, 3000) << QSize(512, 384) << 0.128f;
        QTest::newRow("portrait") << QSize(3000, 4000) << QSize(384, 512) << 0.128f;
    }

    void reducesToAtMost512()
    {
        QFETCH(QSize, photo);
        QFETCH(QSize, reduced);
        QFETCH(float, scale);
        HistogramWidget panel;
        panel.setImage(solid(photo, Qt::gray), QImage());
        QCOMPARE(panel.sourceImage().size(), reduced);
        QCOMPARE(panel.sourceImage().format(), QImage::Format_RGB888);
        QCOMPARE(panel.scaleFactor(), scale);
        // QCOMPARE allows doubles far less tolerance than floats, so the float is widened here;
        // 0.128 written as a double would not match it.
        QCOMPARE(panel.coordinateTransform().m11(), qreal(scale));
        QCOMPARE(panel.computationCount(), 0); // taking a photo computes nothing
    }

    void unchangedPresetComputesOnceUnlessForced()
    {
        HistogramWidget panel;
        panel.setImage(colourful(QSize(200, 120)), QImage());
        Preset preset;
        preset.exposure.value = 5;
        panel.compute(preset, false);
        panel.finishComputation();
        QCOMPARE(panel.computationCount(), 1);
        panel.compute(preset, false);
        panel.finishComputation();
        QCOMPARE(panel.computationCount(), 1);
        panel.compute(preset, true);
        panel.finishComputation();
        QCOMPARE(panel.computationCount(), 2);
    }

    void requestsDuringAComputationMergeIntoOne()
    {
        HistogramWidget panel;
        panel.setImage(colourful(QSize(300, 200)), QImage());
        Preset first;
        panel.compute(first, true);
        QVERIFY(!panel.isIdle());
        // While the first run is under way, 10, 20 and 30 wait in turn and each replaces the one
        // before. Only 30 is computed, so four requests cost two runs.
        for (int exposure : {10, 20, 30}) {
            Preset later;
            later.exposure.value = exposure;
            panel.compute(later, false);
        }
        QVERIFY(panel.isPending());
        QCOMPARE(panel.computationCount(), 1);
        panel.finishComputation(); // draws the first and starts the follow-up
        QCOMPARE(panel.computationCount(), 2);
        QVERIFY(!panel.isPending());
        panel.finishComputation();
        QCOMPARE(panel.computationCount(), 2);
        QCOMPARE(panel.lastComputed().exposure.value, 30);
        QVERIFY(panel.isIdle());
        // A late finish report of the first run changes nothing.
        QTest::qWait(20);
        QCOMPARE(panel.computationCount(), 2);
    }

    // Emptying the drawing while a request waits: the request runs into an image of its own.
    void redrawWithAWaitingRequest()
    {
        HistogramWidget panel;
        panel.setImage(colourful(QSize(300, 200)), QImage());
        Preset first;
        panel.compute(first, true);
        Preset later;
        later.exposure.value = 40;
        panel.compute(later, false);
        QVERIFY(panel.isPending());
        // redraw drops the front drawing but leaves a run under way with a back image to draw
        // into, so one finish brings a drawing to the front, with exposure 40 as the last
        // computed.
        panel.redraw();
        QVERIFY(!panel.frontImage());
        QVERIFY(!panel.isIdle());
        QVERIFY(panel.backImage());
        panel.finishComputation();
        QCOMPARE(panel.computationCount(), 2);
        QCOMPARE(panel.lastComputed().exposure.value, 40);
        QVERIFY(panel.frontImage() && !panel.frontImage()->isNull());
        QVERIFY(colouredPixels(*panel.frontImage()) > 0);
    }

    void blackAndWhiteDrawsOneGreyGraph()
    {
        HistogramWidget panel;
        panel.drawWidget()->resize(256, 80);
        panel.setImage(colourful(QSize(320, 240)), QImage());
        Preset colour;
        panel.compute(colour, true);
        panel.finishComputation();
        QCOMPARE(panel.lastComputed().histogram.channel, 0);
        QVERIFY(colouredPixels(*panel.frontImage()) > 100);

        Preset blackAndWhite;
        // State 1 selects channel 4, the single grey graph, in place of channel 0. The lit count
        // below is needed as well, since an empty drawing would have no coloured pixels either.
        blackAndWhite.state = 1;
        panel.compute(blackAndWhite, true);
        panel.finishComputation();
        QCOMPARE(panel.lastComputed().histogram.channel, 4);
        QCOMPARE(colouredPixels(*panel.frontImage()), 0);
        QVERIFY(litPixels(*panel.frontImage()) > 100);
    }

    void flatGreyPhotoDraws_data()
    {
        QTest::addColumn<int>("state");
        QTest::newRow("luminosity: five bins, peak 0") << 1;
        QTest::newRow("colours") << 0;
    }

    void flatGreyPhotoDraws()
    {
        QFETCH(int, state);
        HistogramWidget panel;
        panel.drawWidget()->resize(256, 80);
        panel.setImage(solid(QSize(300, 200), QColor(128, 128, 128)), QImage());
        Preset preset;
        preset.state = state;
        panel.compute(preset, true);
        panel.finishComputation();
        const QImage &drawing = *panel.frontImage();
        // Only the few columns around the grey level are lit.
        const int lit = litPixels(drawing);
        QVERIFY(lit > 0);
        // For a drawing of 256 by 80 the limit is 2560 pixels, the area of 32 full columns.
        QVERIFY(lit < drawing.width() * drawing.height() / 8);
    }

    void peakOfZeroLightsNothing()
    {
        // The result is the row where a column starts in a drawing 80 high: 80 lights nothing, 0
        // fills the height, and a count above the peak gives a negative row. A peak of 0 must not
        // be divided by.
        QCOMPARE(HistogramThread::columnTop(500, 0, 80), 80);
        QCOMPARE(HistogramThread::columnTop(0, 100, 80), 80);
        QCOMPARE(HistogramThread::columnTop(100, 100, 80), 0);
        QVERIFY(HistogramThread::columnTop(200, 100, 80) < 0);
    }

    void jitterDependsOnlyOnTheIndex()
    {
        std::set<int> seen;
        for (quint32 n = 0; n < 1000; ++n) {
            const int j = HistogramThread::jitter(n);
            QVERIFY(j >= -2 && j <= 2);
            QCOMPARE(HistogramThread::jitter(n), j);
            seen.insert(j);
        }
        // With the range checked above, five distinct values mean that -2, -1, 0, 1 and 2 all
        // occur.
        QCOMPARE(int(seen.size()), 5);
        // Every pixel lands in each array once, clamped at the ends.
        HistogramData data;
        // White is level 255, so jitter and clamping put all 7 * 5 = 35 pixels in bins 253 to 255
        // of each array.
        HistogramThread::count(solid(QSize(7, 5), Qt::white), data);
        for (int array = 0; array < 4; ++array) {
            int sum = 0;
            for (int bin = 0; bin < 256; ++bin)
                sum += data.bins[array][bin];
            QCOMPARE(sum, 35);
            QCOMPARE(data.bins[array][255] + data.bins[array][254] + data.bins[array][253], 35);
        }
    }

    void disabledPanelKeepsItsDrawing()
    {
        HistogramWidget panel;
        panel.setImage(colourful(QSize(200, 100)), QImage());
        Preset preset;
        panel.compute(preset, true);
        panel.finishComputation();
        const QImage before = *panel.frontImage();
        panel.enabled = false;
        Preset changed;
        changed.exposure.value = 60;
        // Even a changed preset with force is ignored while the panel is disabled: it is idle at
        // once and no run is counted.
        panel.compute(changed, true);
        QVERIFY(panel.isIdle());
        QCOMPARE(panel.computationCount(), 1);
        QCOMPARE(*panel.frontImage(), before);
    }

    void drawingImagesFollowTheScreenScale()
    {
        setScreenScaleFactor(1.5f);
        HistogramWidget panel;
        panel.drawWidget()->resize(300, 80);
        panel.setImage(colourful(QSize(120, 80)), QImage());
        Preset preset;
        panel.compute(preset, true);
        // 300 by 80 at a factor of 1.5 is 450 by 120. The back image has this size as soon as the
        // run starts, before it is finished.
        QCOMPARE(panel.backImage()->size(), QSize(450, 120));
        panel.finishComputation();
        QCOMPARE(panel.frontImage()->size(), QSize(450, 120));
        panel.redraw();
        QVERIFY(!panel.frontImage());
        QVERIFY(!panel.drawWidget()->image);
    }

    void exifLine_data()
    {
        QTest::addColumn<QVariantMap>("meta");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("visible");
        // The labels hold the ISO value, then focal length with aperture, then exposure time. A
        // missing value gives a dash, and a focal length alone keeps its trailing space. With no
        // value at all the labels are hidden though they still hold dashes.
        QTest::newRow("only the aperture") << QVariantMap{{"FNumber", "2.8"}}
                                           << QStringList{"-", "f/2.8", "-"} << true;
        QTest::newRow("only the focal length") << QVariantMap{{"FocalLength", "50"}}
                                               << QStringList{"-", "50 mm ", "-"} << true;
        QTest::newRow("all") << QVariantMap{{"ISOSpeedRatings", "400"}, {"FocalLength", "35"}, {"FNumber", "4"},
                                            {"ExposureTime", "1/125"}}
                             << QStringList{"ISO 400", "35 mm f/4", "1/125"} << true;
        QTest::newRow("empty") << QVariantMap() << QStringList{"-", "-", "-"} << false;
    }

    void exifLine()
    {
        QFETCH(QVariantMap, meta);
        QFETCH(QStringList, texts);
        QFETCH(bool, visible);
        HistogramWidget panel;
        panel.showExifInfo({{"ISOSpeedRatings", "100"}}); // visible before
        QMap<QString, QString> map;
        for (auto it = meta.cbegin(); it != meta.cend(); ++it)
            map.insert(it.key(), it.value().toString());
        panel.showExifInfo(map);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(panel.exifLabel(i + 2)->text(), texts.at(i));
            // isHidden is asked because the panel itself is not shown, so isVisible would be false
            // for each label whatever showExifInfo did.
            QCOMPARE(!panel.exifLabel(i + 2)->isHidden(), visible);
        }
    }
};

QTEST_MAIN(TestHistogramWidget)
#include "tst_histogramwidget.moc"
