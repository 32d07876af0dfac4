// The red-eye tool: pupil masks, clicks that add pupils, and the hit test.
#include "../engine/enginetestview.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "platform/screenscale.h"
#include "testsupport.h"
#include "tools/redeyes.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

// A 200 x 100 photo shown at view scale 2 (device pixels = 2 x image pixels).
class TestRedEyes : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    EngineTestView cpuView;
    Engine *engine = nullptr;
    Document *doc = nullptr;
    RedEyes *tool = nullptr;

    // Goes through the engine rather than straight to the tool, so the held space bar has its
    // effect. Event positions are in logical pixels, hence the division by the screen scale
    // factor.
    void press(const QPointF &device, Qt::MouseButton button = Qt::LeftButton)
    {
        QMouseEvent event(QEvent::MouseButtonPress, device / screenScaleFactor(), button, button, Qt::NoModifier);
        engine->mousePressEvent(&cpuView.widget, &event);
    }
    // The pixels are not examined, so a tiny canvas is enough; the call matters because it makes
    // the tool remember the widget as its view.
    void paintOverlay()
    {
        QImage canvas(10, 10, QImage::Format_ARGB32);
        QPainter painter(&canvas);
        engine->drawOverlay(painter, &cpuView.widget);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        engine = Engine::instance();
        Engine::setUseGpu(false);
        engine->setCpuRenderer(&cpuView);
        QVERIFY(openFlatDocument(dir.path(), QSize(200, 100)));
        doc = engine->currentDocument();
        tool = RedEyes::instance();
        QVERIFY(tool);
        setScreenScaleFactor(1.0f);
    }
    void init()
    {
        engine->setMode(18);
        // scale and transform are set together and must agree, since the expected positions rest
        // on a factor of 2.
        doc->scale = 2.0f;
        doc->transform = QTransform::fromScale(2, 2);
        doc->preset.redEyesPreset = RedEyesPreset();
        engine->spaceHeld = false;
    }

    void maskTable_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("15") << 15;
        QTest::newRow("1") << 1;
        QTest::newRow("40") << 40;
    }
    void maskTable()
    {
        QFETCH(int, size);
        const QImage mask = RedEyes::pupilMask(size);
        QCOMPARE(mask.size(), QSize(2 * size, 2 * size));
        QCOMPARE(mask.format(), QImage::Format_Grayscale8);
        for (int y = 0; y < mask.height(); ++y)
            for (int x = 0; x < mask.width(); ++x) {
                // Measures from the pixel centre, hence the 0.5, to the mask centre at (size,
                // size).
                const double d = std::hypot(x + 0.5 - size, y + 0.5 - size);
                const int v = mask.constScanLine(y)[x];
                // For size 15, pixels up to 12 from the centre must be nearly full and those from
                // 15.75 on must be 0. The soft rim between them is left unchecked.
                if (d <= 0.85 * size - 0.75)
                    QVERIFY2(v >= 250, qPrintable(QStringLiteral("%1,%2: %3").arg(x).arg(y).arg(v)));
                else if (d >= size + 0.75)
                    QCOMPARE(v, 0);
            }
        // A mask of size 1 has just 2 x 2 pixels, each about 0.7 from the centre, so its corner is
        // not outside the circle.
        if (size > 1) {
            QCOMPARE(int(mask.constScanLine(size)[size]), 255);
            QCOMPARE(int(mask.constScanLine(0)[0]), 0);
        }
    }

    void clicksAddPupils()
    {
        // Nothing before the view was painted once in the mode.
        tool->view = nullptr;
        // Without a view the press must be ignored; paintOverlay() then supplies one.
        press(QPointF(40, 60));
        QVERIFY(doc->preset.redEyesPreset.regions.isEmpty());
        paintOverlay();
        QCOMPARE(tool->view, &cpuView.widget);

        // Nothing while the space bar pans.
        engine->spaceHeld = true;
        press(QPointF(40, 60));
        QVERIFY(doc->preset.redEyesPreset.regions.isEmpty());
        engine->spaceHeld = false;

        doc->preset.redEyesPreset.brushSize = 15;
        press(QPointF(40, 60));
        press(QPointF(40, 60), Qt::RightButton); // any button, also on an existing pupil
        // The new size applies to later clicks only; the first pupil keeps its 30 x 30 mask.
        doc->preset.redEyesPreset.brushSize = 4;
        press(QPointF(-10, 10)); // left of the image
        const RedEyesPreset &r = doc->preset.redEyesPreset;
        // Three of the five presses count, as the one without a view and the one with the space
        // bar held added nothing.
        QCOMPARE(r.regions.size(), 3);
        QCOMPARE(r.regions.at(0).pos, QPointF(20, 30));
        QCOMPARE(r.regions.at(0).mask.size(), QSize(30, 30));
        // View point (-10, 10) halves to (-5, 5), which is kept as it is and not moved into the
        // image.
        QCOMPARE(r.regions.at(2).pos, QPointF(-5, 5));
        QCOMPARE(r.regions.at(2).mask.size(), QSize(8, 8));
        // The pupil added last becomes the selected one.
        QCOMPARE(r.selected, 2);

        // Hit test: view point (40, 60) is image (20, 30); the rim counts, the lowest index wins.
        QCOMPARE(tool->regionAt(QPoint(40, 60), doc), 0);
        QCOMPARE(tool->regionAt(QPoint(40 + 30, 60), doc), 0); // 15 image pixels right: on the rim
        // 32 view pixels are 16 image pixels, one more than the radius of 15.
        QCOMPARE(tool->regionAt(QPoint(40 + 32, 60), doc), -1);
        QCOMPARE(tool->regionAt(QPoint(-10, 10), doc), 2);
    }
};

QTEST_MAIN(TestRedEyes)
#include "tst_redeyes.moc"
