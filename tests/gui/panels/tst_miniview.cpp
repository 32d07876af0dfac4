// The magnifier: its region against the photo's edges, the denoise command
// texts and the noise falling on a noisy patch, the pick on the main view, and
// the sharpness preview following the unsharp amount.
// test-sources: ../../support/toolframeharness.cpp
#include "algorithms/denoise.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/panels/improvements/colorcorrectionwidget.h"
#include "gui/panels/improvements/sharpnesswidget.h"
#include "gui/panels/miniview.h"
#include "toolframeharness.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QtTest>

#include <cmath>

using ToolFrameHarness::Frame;

namespace {
// A grey patch with noise from a fixed generator.
QImage noisy(int side, int amplitude)
{
    // Each of the three channels gets its own noise, hence side * 3 bytes in a row. The seed is
    // fixed, so every run and both denoise paths work on the same patch.
    QImage image(side, side, QImage::Format_RGB888);
    quint32 state = 12345;
    for (int y = 0; y < side; ++y) {
        uchar *row = image.scanLine(y);
        for (int x = 0; x < side * 3; ++x) {
            // A linear congruential step; the unsigned 32-bit product is meant to wrap. The upper
            // bits are used for the noise since the low bits of such a generator repeat quickly.
            state = state * 214013u + 2531011u;
            // With amplitude 40 the remainder by 81 is 0 to 80, and minus 40 gives -40 to 40, so
            // the bytes lie between 88 and 168. The clamp matters for amplitudes above 127.
            const int n = int((state >> 16) & 0x7fff) % (2 * amplitude + 1) - amplitude;
            row[x] = uchar(qBound(0, 128 + n, 255));
        }
    }
    return image;
}

// Standard deviation over all channel bytes together, as the root of the mean square less the
// squared mean. It reads three bytes a pixel through scan lines, so the image must be in a 24-bit
// format and must not be empty; padding at the end of a row is left out.
double deviation(const QImage &image)
{
    double sum = 0, sq = 0;
    qint64 n = 0;
    for (int y = 0; y < image.height(); ++y) {
        const uchar *row = image.constScanLine(y);
        for (int x = 0; x < image.width() * 3; ++x, ++n) {
            sum += row[x];
            sq += double(row[x]) * row[x];
        }
    }
    const double mean = sum / n;
    return std::sqrt(sq / n - mean * mean);
}

// Hands a main-view mouse event straight to the magnifier's handlers, without a real widget in
// between. A type other than MouseMove is delivered as a press.
void mainEvent(MiniView *view, QEvent::Type type, const QPoint &pos, Document *doc)
{
    QMouseEvent event(type, pos, pos, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    if (type == QEvent::MouseMove)
        view->mainMouseMove(&event, doc);
    else
        view->mainMousePress(&event, doc);
}
} // namespace

class TestMiniView : public QObject
{
    Q_OBJECT
private slots:
    void region_data()
    {
        QTest::addColumn<QSize>("image");
        QTest::addColumn<QPoint>("offset");
        QTest::addColumn<QRect>("region");
        QTest::addColumn<QPoint>("stored");
        // Worked for the first rows: (1000 - 175) / 2 is 412 in whole pixels and (800 - 175) / 2
        // is 312. An offset of -900 would leave the photo, so it is stored as -412, which puts the
        // left edge at 412 - 412 = 0.
        QTest::newRow("centre") << QSize(1000, 800) << QPoint(0, 0) << QRect(412, 312, 175, 175) << QPoint(0, 0);
        QTest::newRow("past the left and top") << QSize(1000, 800) << QPoint(-900, -700) << QRect(0, 0, 175, 175)
                                               << QPoint(-412, -312);
        // At the far side the stored 414 gives 412 + 414 = 826, and only 174 pixels remain up to
        // 1000. The region is therefore one pixel smaller than the box.
        QTest::newRow("past the right and bottom") << QSize(1000, 800) << QPoint(900, 700)
                                                   << QRect(826, 626, 174, 174) << QPoint(414, 314);
        // A photo smaller than the box in both directions is shown whole, whatever offset was
        // asked for.
        QTest::newRow("small photo") << QSize(100, 60) << QPoint(30, -20) << QRect(0, 0, 100, 60) << QPoint(-36, -56);
    }
    void region()
    {
        QFETCH(QSize, image);
        QFETCH(QPoint, offset);
        QFETCH(QRect, region);
        QFETCH(QPoint, stored);
        // regionFor corrects the offset in place, so it works on a copy and the corrected value is
        // compared with the stored column.
        QPoint o = offset;
        QCOMPARE(MiniView::regionFor(image, QSize(175, 175), o), region);
        QCOMPARE(o, stored);
        // A stored offset gives the same region again.
        QCOMPARE(MiniView::regionFor(image, QSize(175, 175), o), region);
    }

    void commandTexts_data()
    {
        QTest::addColumn<int>("strength");
        QTest::addColumn<QString>("command");
        // The first number is the strength divided by ten but no less than 1, so 1 and 10 give the
        // same text and 15 gives 1.5. The last number stays at 2 up to 30 and then rises, to 3 at
        // 45 and 6 at 100.
        QTest::newRow("1") << 1 << "-denoise_haar 1,0,2";
        QTest::newRow("10") << 10 << "-denoise_haar 1,0,2";
        QTest::newRow("15") << 15 << "-denoise_haar 1.5,0,2";
        QTest::newRow("30") << 30 << "-denoise_haar 3,0,2";
        QTest::newRow("45") << 45 << "-denoise_haar 4.5,0,3";
        QTest::newRow("100") << 100 << "-denoise_haar 10,0,6";
    }
    void commandTexts()
    {
        QFETCH(int, strength);
        QFETCH(QString, command);
        QCOMPARE(Denoise::command(strength), command);
    }

    // Both the joint run and the per-channel run lower the noise of the patch.
    void noiseFalls()
    {
        // Both runs start from copies of one patch, because each denoises its image in place.
        const QImage patch = noisy(64, 40);
        QImage joint = patch;
        QVERIFY(Denoise::denoiseJoint(joint, 50));
        QImage split = patch;
        // The callback answers true for whatever threads it is given, and the run then has to
        // report Done.
        QCOMPARE(Denoise::denoiseChannels(split, 50, [](const QList<GmicThread *> &) { return true; }),
                 Denoise::Outcome::Done);
        // Noise spread evenly over -40 to 40 has a deviation of about 23.4, so two thirds of it
        // asks both results to fall below roughly 15.6.
        const double before = deviation(patch);
        // The Haar denoise is randomised: a clear fall, not an exact one.
        QVERIFY2(deviation(joint) < before * 2 / 3, qPrintable(QString("%1 of %2").arg(deviation(joint)).arg(before)));
        QVERIFY2(deviation(split) < before * 2 / 3, qPrintable(QString("%1 of %2").arg(deviation(split)).arg(before)));
    }

    // The pick: armed by the button, kept by a press outside the view, used by a press inside.
    void pickOnTheMainView()
    {
        // Walks one pick from start to end: not armed, armed by the button, a press outside, a
        // press inside, and a further press after the pick is used up.
        Frame frame(QList<PanelRow>{});
        QVERIFY(frame.openPhoto(QSize(1200, 900)));
        Document *doc = frame.document();
        ColorCorrectionWidget *page = frame.window()->colorCorrectionWidget;
        QVERIFY(page);
        SharpnessWidget *sharpness = page->sharpnessWidget();
        MiniView *view = sharpness->miniView();
        QVERIFY(!sharpness->magnifierRow->isHidden());
        QCOMPARE(Engine::instance()->canvasTool(CanvasSlot::SharpnessMagnifier), view->canvasTool());
        // The renderer widget is looked up by its object name, with the window's central widget as
        // the fallback. Its size is used for the canvas drawn on below.
        QWidget *mainView = frame.window()->findChild<QWidget *>(QStringLiteral("cpuRenderer"));
        if (!mainView)
            mainView = frame.window()->centralWidget();
        QImage canvas(mainView->size(), QImage::Format_ARGB32);
        {
            // The inner block ends the painter before anything else happens to its image. After a
            // frame drawn for this widget, the magnifier must name it as its main view.
            QPainter painter(&canvas);
            view->drawFrame(painter, mainView, doc);
        }
        QCOMPARE(view->mainView(), mainView);
        QVERIFY(!view->isPicking());

        sharpness->minizoomButton->click();
        QVERIFY(view->isPicking());
        // The x of -5 lies left of the view, so the press misses the photo and the pick has to
        // stay armed.
        mainEvent(view, QEvent::MouseButtonPress, QPoint(-5, 10), doc);
        QVERIFY(view->isPicking());
        const QPoint before = view->regionOffset();
        // A point close to the view's corner, far from where the region starts, so that a
        // successful pick cannot leave the offset unchanged.
        const QPoint click(2, 2);
        mainEvent(view, QEvent::MouseMove, click, doc);
        mainEvent(view, QEvent::MouseButtonPress, click, doc);
        QVERIFY(!view->isPicking());
        QVERIFY(view->regionOffset() != before);
        // A press without an armed pick changes nothing.
        const QPoint chosen = view->regionOffset();
        mainEvent(view, QEvent::MouseButtonPress, QPoint(50, 50), doc);
        QCOMPARE(view->regionOffset(), chosen);
    }

    // The sharpness preview is the region with the document's edits.
    void sharpnessPreviewFollowsEdits()
    {
        Frame frame(QList<PanelRow>{});
        QImage photo = noisy(600, 20);
        QVERIFY(frame.openPhoto(photo));
        Document *doc = frame.document();
        ColorCorrectionWidget *page = frame.window()->colorCorrectionWidget;
        // The Sharpness tab has to be the current one, since the magnifier is visible, and waited
        // for below, as part of that tab.
        page->setCurrentTab(2);
        MiniView *view = page->sharpnessWidget()->miniView();
        QTRY_VERIFY(view->isVisible());
        // The preview is computed by a direct call, so the test does not depend on when the panel
        // would have refreshed it by itself.
        view->compute();
        const QImage plain = view->preview();
        QVERIFY(!plain.isNull());
        QCOMPARE(plain.size(), view->lastRegion().size());
        doc->preset.exposure.value = 60;
        // The exposure is written straight into the preset, past the panel, so its tables have to
        // be brought up to date before the second compute reads them.
        doc->preset.updateTables();
        view->compute();
        const QImage brighter = view->preview();
        QCOMPARE(brighter.size(), plain.size());
        // The photo's content and the region are the same in both previews, so a mean difference
        // above 5 has to come from the exposure.
        QVERIFY(ToolFrameHarness::difference(brighter, plain) > 5);
    }
};

QTEST_MAIN(TestMiniView)
#include "tst_miniview.moc"
