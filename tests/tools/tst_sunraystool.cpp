// The sun-ray canvas tool: dragging the sun through the engine's routing, the
// fast previews while dragging, the display scale, and the marker's timing and
// visibility.
#include "../engine/enginetestview.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/shell/histogramwidget.h"
#include "platform/screenscale.h"
#include "testsupport.h"
#include "tools/sunrays.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

// A 400 x 200 photo shown at half size, the image's origin at the view's origin.
class TestSunraysTool : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    EngineTestView cpuView;
    HistogramWidget histogram;
    Engine *engine = nullptr;
    Document *doc = nullptr;
    Sunrays *tool = nullptr;

    void mouse(QEvent::Type type, const QPointF &widgetPos)
    {
        QMouseEvent event(type, widgetPos, Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        switch (type) {
        case QEvent::MouseButtonPress: engine->mousePressEvent(&cpuView.widget, &event); break;
        case QEvent::MouseMove: engine->mouseMoveEvent(&cpuView.widget, &event); break;
        default: engine->mouseReleaseEvent(&cpuView.widget, &event); break;
        }
    }
    // The marker drawn over a transparent view picture.
    QImage overlay()
    {
        QImage view(400, 300, QImage::Format_ARGB32_Premultiplied);
        view.fill(Qt::transparent);
        QPainter painter(&view);
        engine->drawOverlay(painter, &cpuView.widget);
        return view;
    }
    static int opaquePixels(const QImage &image)
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += qAlpha(image.pixel(x, y)) > 0;
        return n;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        engine = Engine::instance();
        Engine::setUseGpu(false);
        engine->setCpuRenderer(&cpuView);
        engine->setHistogram(&histogram);
        engine->canvasRepaint = [](QWidget *) {};
        QVERIFY(openFlatDocument(dir.path(), QSize(400, 200)));
        doc = engine->currentDocument();
        tool = engine->sunrays;
        QCOMPARE(engine->canvasTool(CanvasSlot::Sunrays), static_cast<CanvasTool *>(tool));
        QVERIFY(!tool->marker.isNull());
        QCOMPARE(tool->marker.size(), QSize(53, 51));
        setScreenScaleFactor(1);
        cpuView.widget.resize(300, 200);
        doc->transform = QTransform::fromScale(0.5, 0.5);
        doc->viewRect = QRectF(0, 0, 200, 100);
        doc->images[2] = QImage(200, 100, QImage::Format_RGB888);
        doc->preset.sunraysPreset.amount = 60;
        engine->setMode(25, true);
    }

    void cleanupTestCase()
    {
        engine->setMode(0);
        engine->setHistogram(nullptr);
        engine->setCpuRenderer(nullptr);
        engine->canvasRepaint = nullptr;
        setScreenScaleFactor(0);
        engine->closeDocument();
    }

    void init()
    {
        tool->pressed = false;
        tool->fastMode = false;
        tool->delayTimer.stop();
        tool->fadeTimer.stop();
        tool->markerOpacity = 0.0f;
        histogram.enabled = true;
        doc->preset.sunraysPreset.pos = QPointF(0.25, 0.25);
        cpuView.renders = 0;
    }

    void moveWithoutPressChangesNothing()
    {
        mouse(QEvent::MouseMove, QPointF(150, 50));
        QCOMPARE(doc->preset.sunraysPreset.pos, QPointF(0.25, 0.25));
        QCOMPARE(cpuView.renders, 0);
        QCOMPARE(tool->markerOpacity, 0.0f);
        QVERIFY(!tool->delayTimer.isActive());
    }

    // Press and moves follow the mouse in fast mode with the histogram held;
    // the release renders at normal quality and leaves the sun where it was.
    void dragMovesTheSun()
    {
        mouse(QEvent::MouseButtonPress, QPointF(100, 50));
        QVERIFY(tool->isPressed() && tool->fastMode && engine->canvasObjectSelected());
        QVERIFY(!histogram.enabled);
        QCOMPARE(doc->preset.sunraysPreset.pos, QPointF(0.5, 0.5));
        QCOMPARE(tool->raySize, QSize(128, 256)); // the small polar buffers
        QCOMPARE(doc->images[8].size(), QSize(200, 100));
        const QImage atCentre = doc->images[7].copy();
        mouse(QEvent::MouseMove, QPointF(20, 80));
        QCOMPARE(doc->preset.sunraysPreset.pos, QPointF(0.1, 0.8));
        QVERIFY(doc->images[7] != atCentre);
        // Beside the photo the sun goes outside it.
        mouse(QEvent::MouseMove, QPointF(250, -30));
        QCOMPARE(doc->preset.sunraysPreset.pos, QPointF(1.25, -0.3));
        QCOMPARE(cpuView.renders, 3);
        mouse(QEvent::MouseButtonRelease, QPointF(10, 10));
        QCOMPARE(doc->preset.sunraysPreset.pos, QPointF(1.25, -0.3));
        QVERIFY(!tool->isPressed() && !tool->fastMode && !engine->canvasObjectSelected());
        QVERIFY(histogram.enabled);
        QCOMPARE(tool->raySize, QSize(256, 512));
        QCOMPARE(cpuView.renders, 4);
        QCOMPARE(tool->markerOpacity, 1.0f);
    }

    void releaseWithoutPressRestores()
    {
        histogram.enabled = false;
        tool->fastMode = true;
        mouse(QEvent::MouseButtonRelease, QPointF(100, 50));
        QVERIFY(histogram.enabled && !tool->fastMode);
        QCOMPARE(cpuView.renders, 1);
        QCOMPARE(tool->markerOpacity, 1.0f);
        QVERIFY(tool->delayTimer.isActive());
        QCOMPARE(doc->preset.sunraysPreset.pos, QPointF(0.25, 0.25));
    }

    void displayScaleTwo()
    {
        setScreenScaleFactor(2);
        mouse(QEvent::MouseButtonPress, QPointF(100, 50));
        mouse(QEvent::MouseButtonRelease, QPointF(100, 50));
        setScreenScaleFactor(1);
        // View point (200, 100), image point (400, 200): the photo's far corner.
        QCOMPARE(doc->preset.sunraysPreset.pos, QPointF(1.0, 1.0));
        QCOMPARE(Sunrays::sunPosition(QPointF(100.4, 49.6), doc), QPointF(0.5, 0.5));
    }

    // 3 s at full opacity, then 76 steps of 20 ms; the next tick stops the fade.
    void markerTiming()
    {
        tool->showMarker();
        QVERIFY(tool->delayTimer.isActive() && !tool->fadeTimer.isActive());
        QCOMPARE(tool->delayTimer.interval(), 3000);
        tool->delayTimeout();
        QVERIFY(!tool->delayTimer.isActive() && tool->fadeTimer.isActive());
        QCOMPARE(tool->fadeTimer.interval(), 20);
        for (int i = 0; i < 75; ++i)
            tool->fadeTimeout();
        QVERIFY(tool->markerOpacity > 0.0f);
        tool->fadeTimeout();
        QVERIFY(tool->markerOpacity <= 0.0f);
        QVERIFY(tool->fadeTimer.isActive());
        tool->fadeTimeout();
        QVERIFY(!tool->fadeTimer.isActive());
        // Any interaction brings it back at full opacity.
        tool->showMarker();
        QCOMPARE(tool->markerOpacity, 1.0f);
        QVERIFY(!tool->fadeTimer.isActive());
    }

    // Drawn only while the sun lies outside the photo, centred on the sun's view point.
    void markerOnlyOutside()
    {
        tool->showMarker();
        doc->preset.sunraysPreset.pos = QPointF(1.0, 1.0); // the far corner counts as inside
        QCOMPARE(opaquePixels(overlay()), 0);
        doc->preset.sunraysPreset.pos = QPointF(1.25, 0.5); // view point (250, 50)
        const QImage shown = overlay();
        QVERIFY(opaquePixels(shown) > 300);
        QVERIFY(qAlpha(shown.pixel(250, 50)) > 200);
        QCOMPARE(qAlpha(shown.pixel(200, 50)), 0);
        // A faded marker draws nothing and stops the fade.
        tool->markerOpacity = -0.001f;
        tool->fadeTimer.start(20);
        QCOMPARE(opaquePixels(overlay()), 0);
        QVERIFY(!tool->fadeTimer.isActive());
    }
};

QTEST_MAIN(TestSunraysTool)
#include "tst_sunraystool.moc"
