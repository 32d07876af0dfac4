#include "../engine/enginetestview.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/shell/preferenceswidget.h"
#include "platform/screenscale.h"
#include "testsupport.h"
#include "tools/spotremoval.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

// The region tool on a 400 x 300 photo shown at view scale 0.5 in a view of
// 300 x 200 device pixels (its top-left at the view's origin).
class TestSpotRemoval : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    EngineTestView cpuView;
    Engine *engine = nullptr;
    Document *doc = nullptr;
    SpotRemoval *tool = nullptr;

    // Mouse events at a device point (the widget gets the logical one).
    void mouse(QEvent::Type type, const QPointF &device, Qt::MouseButton button = Qt::LeftButton)
    {
        const float s = screenScaleFactor();
        QMouseEvent event(type, device / s, button, type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
                          Qt::NoModifier);
        switch (type) {
        case QEvent::MouseButtonPress: tool->mousePressEvent(&event, doc); break;
        case QEvent::MouseMove: tool->mouseMoveEvent(&event, doc); break;
        default: tool->mouseReleaseEvent(&event, doc); break;
        }
    }
    void click(const QPointF &device)
    {
        mouse(QEvent::MouseButtonPress, device);
        mouse(QEvent::MouseButtonRelease, device);
    }
    void useTool(int mode, float displayScale)
    {
        setScreenScaleFactor(displayScale);
        engine->setMode(mode);
        tool = mode == 13 ? SpotRemoval::healingBrush() : SpotRemoval::spotRemoval();
        tool->view = &cpuView.widget;
        cpuView.widget.resize(qRound(300 / displayScale), qRound(200 / displayScale));
        tool->clearSelection();
        tool->applyPreset(doc); // as the tool's activation does: the brush takes its size
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        engine = Engine::instance();
        Engine::setUseGpu(false);
        engine->setCpuRenderer(&cpuView);
        QVERIFY(openFlatDocument(dir.path(), QSize(400, 300)));
        doc = engine->currentDocument();
        QVERIFY(SpotRemoval::spotRemoval() && SpotRemoval::healingBrush() && SpotRemoval::adjustmentBrush());
        QCOMPARE(engine->canvasTool(CanvasSlot::SpotRemoval), static_cast<CanvasTool *>(SpotRemoval::spotRemoval()));
    }
    void init()
    {
        doc->scale = 0.5f;
        doc->transform = QTransform::fromScale(0.5, 0.5);
        doc->preset.spotRemovalPreset.clear();
        doc->preset.healingBrushPreset.clear();
        doc->preset.regionSettings = RegionPreset();
        doc->preset.regionSettings.brushPreset.size = 10;
        AppPreferences::instance().spotRemovalMarkers = true;
        AppPreferences::instance().healingBrushMarkers = false;
        engine->spaceHeld = false;
        engine->colorPicking = false;
        // The view placement stays as set here: nothing re-places or renders.
        engine->computeSuspended = true;
    }
    void cleanupTestCase()
    {
        engine->computeSuspended = false;
        setScreenScaleFactor(0);
    }

    // The source sits diagonally beside a new spot, towards the middle of the view,
    // twice the brush size away; a click gives a path of 0.1 x sqrt(2).
    void sourceByQuadrant_data()
    {
        QTest::addColumn<float>("displayScale");
        QTest::addColumn<QPointF>("device");
        QTest::addColumn<QPointF>("shift");
        for (float s : {1.0f, 2.0f}) {
            const QByteArray tag = QByteArray::number(s);
            QTest::newRow("upper left " + tag) << s << QPointF(40, 40) << QPointF(20, 20);
            QTest::newRow("lower right " + tag) << s << QPointF(180, 140) << QPointF(-20, -20);
            QTest::newRow("upper right " + tag) << s << QPointF(180, 40) << QPointF(-20, 20);
            QTest::newRow("vertical middle " + tag) << s << QPointF(150, 40) << QPointF(-20, 20);
        }
    }
    void sourceByQuadrant()
    {
        QFETCH(float, displayScale);
        QFETCH(QPointF, device);
        QFETCH(QPointF, shift);
        useTool(12, displayScale);
        int selected = 0;
        const auto counter = connect(tool, &SpotRemoval::setPreset, this, [&selected] { ++selected; });
        click(device);
        disconnect(counter);
        QCOMPARE(doc->preset.spotRemovalPreset.size(), 1);
        const RegionPreset &r = doc->preset.spotRemovalPreset.first();
        QCOMPARE(QPointF(r.path.elementAt(0)), device * 2.0);
        QVERIFY(std::abs(r.path.length() - 0.1 * std::sqrt(2.0)) < 1e-6);
        QCOMPARE(QPointF(r.pathCopy.elementAt(0)) - QPointF(r.path.elementAt(0)), shift);
        QCOMPARE(r.boundCopy.boundingRect(), r.bound.boundingRect().translated(shift));
        QVERIFY(!r.mask.isNull());
        QCOMPARE(tool->selectedIndex, 0);
        QVERIFY(selected >= 1);
    }

    void lastAddedOverlappingSpotWins()
    {
        useTool(12, 1.0f);
        click(QPointF(60, 60));
        click(QPointF(64, 60)); // on the first spot, which is selected: it is dragged, no new spot
        QCOMPARE(doc->preset.spotRemovalPreset.size(), 1);
        tool->clearSelection();
        click(QPointF(64, 60)); // the first spot, not selected: selected and grabbed
        QCOMPARE(doc->preset.spotRemovalPreset.size(), 1);
        QCOMPARE(tool->selectedIndex, 0);
        // A second spot over the first, then a press over both selects the second.
        RegionPreset copy = doc->preset.spotRemovalPreset.first();
        doc->preset.spotRemovalPreset.append(copy);
        tool->clearSelection();
        mouse(QEvent::MouseButtonPress, QPointF(62, 60));
        QCOMPARE(tool->selectedIndex, 1);
        mouse(QEvent::MouseButtonRelease, QPointF(62, 60));
    }

    void dragMovesTargetOrSource()
    {
        useTool(12, 1.0f);
        click(QPointF(40, 40));
        const RegionPreset before = doc->preset.spotRemovalPreset.first();
        mouse(QEvent::MouseButtonPress, QPointF(40, 40));
        mouse(QEvent::MouseMove, QPointF(45, 43));
        mouse(QEvent::MouseButtonRelease, QPointF(45, 43));
        const RegionPreset &after = doc->preset.spotRemovalPreset.first();
        QCOMPARE(after.bound.boundingRect(), before.bound.boundingRect().translated(10, 6));
        QCOMPARE(after.boundCopy.boundingRect(), before.boundCopy.boundingRect());
        // On the source (20 image pixels = 10 device pixels lower right).
        mouse(QEvent::MouseButtonPress, QPointF(50, 50));
        mouse(QEvent::MouseMove, QPointF(52, 50));
        mouse(QEvent::MouseButtonRelease, QPointF(52, 50));
        const RegionPreset &moved = doc->preset.spotRemovalPreset.first();
        QCOMPARE(moved.boundCopy.boundingRect(), before.boundCopy.boundingRect().translated(4, 0));
    }

    void deleteKey()
    {
        useTool(12, 1.0f);
        QSignalSpy compute(tool, &SpotRemoval::compute);
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        tool->keyPressEvent(&del, doc);
        QCOMPARE(compute.count(), 1);
        click(QPointF(40, 40));
        QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
        tool->keyPressEvent(&other, doc);
        QCOMPARE(doc->preset.spotRemovalPreset.size(), 1);
        tool->keyPressEvent(&del, doc);
        QVERIFY(doc->preset.spotRemovalPreset.isEmpty());
        QCOMPARE(tool->selectedIndex, -1);
    }

    void strokeOutsideTheImageIsRemoved()
    {
        useTool(12, 1.0f);
        click(QPointF(290, 190)); // image point (580, 380), the photo is 400 x 300
        QVERIFY(doc->preset.spotRemovalPreset.isEmpty());
        QVERIFY(doc->images[SpotRemoval::StrokeOverlaySlot].isNull()
                || doc->images[SpotRemoval::StrokeOverlaySlot].constScanLine(0)[0] == 0);
    }

    // The fault mended: a new brush size on the selected spot rebuilds its outline and
    // mask, so the view, undo and a reopened file draw it at the same size.
    void sizeChangeRebuildsSelectedSpot()
    {
        useTool(12, 1.0f);
        click(QPointF(60, 60));
        const QSize before = doc->preset.spotRemovalPreset.first().mask.size();
        doc->preset.regionSettings.brushPreset.size = 20;
        tool->applyPreset(doc);
        const RegionPreset &r = doc->preset.spotRemovalPreset.first();
        QCOMPARE(r.brushPreset.size, 20.0f);
        QVERIFY(r.mask.width() > before.width() + 15);
        QCOMPARE(r.mask.size(), r.bound.boundingRect().size().toSize());
        RegionPreset rebuilt = r;
        rebuilt.updateStrokes();
        rebuilt.updateMask();
        QVERIFY(rebuilt.isEqual(r));
    }

    // The healing brush with its markers hidden starts a stroke at every press,
    // even over a region.
    void hiddenHealingMarkersStrokeEveryPress()
    {
        useTool(13, 1.0f);
        tool->waitForHeal = [](GmicThread &) { return false; }; // cancelled: the stroke goes
        int pressesSeen = 0;
        QObject counting; // the connection ends with this test
        QObject::connect(tool, &SpotRemoval::setPreset, &counting, [&] { ++pressesSeen; });
        RegionPreset existing;
        existing.path.moveTo(100, 100);
        existing.path.lineTo(120, 100);
        existing.brushPreset.size = 10;
        existing.updateStrokes();
        existing.updateMask();
        doc->preset.healingBrushPreset = {existing};
        mouse(QEvent::MouseButtonPress, QPointF(55, 50)); // over the existing region's middle
        QCOMPARE(doc->preset.healingBrushPreset.size(), 2);
        QCOMPARE(tool->selectedIndex, 1);
        mouse(QEvent::MouseButtonRelease, QPointF(55, 50));
        QCOMPARE(doc->preset.healingBrushPreset.size(), 1);
        QVERIFY(pressesSeen >= 1);
        tool->waitForHeal = nullptr;
    }

    // The overlay: the brush ring only over a blank cursor and not while panning or
    // picking a colour; a brush region's mask after the pointer rested 900 ms on it.
    void overlay()
    {
        useTool(13, 1.0f);
        AppPreferences::instance().healingBrushMarkers = true;
        QWidget &widget = cpuView.widget;
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QCursor::setPos(widget.mapToGlobal(QPoint(100, 100)));
        if (widget.mapFromGlobal(QCursor::pos()) != QPoint(100, 100))
            QSKIP("the platform does not move the pointer");
        auto paint = [&] {
            QImage canvas(300, 200, QImage::Format_ARGB32);
            canvas.fill(Qt::black);
            QPainter painter(&canvas);
            tool->drawUi(painter, &widget, doc);
            return canvas;
        };
        auto drawn = [](const QImage &image, QRgb (*test)(QRgb)) {
            int n = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    n += test(image.pixel(x, y)) ? 1 : 0;
            return n;
        };
        auto anything = [](QRgb c) -> QRgb { return (c & 0xffffff) != 0; };
        auto reddish = [](QRgb c) -> QRgb { return qRed(c) > 60 && qGreen(c) < 30 && qBlue(c) < 30; };

        widget.setCursor(Qt::ArrowCursor);
        QCOMPARE(drawn(paint(), anything), 0);
        widget.setCursor(Qt::BlankCursor);
        QVERIFY(drawn(paint(), anything) > 0);
        engine->spaceHeld = true;
        QCOMPARE(drawn(paint(), anything), 0);
        engine->spaceHeld = false;
        engine->colorPicking = true;
        QCOMPARE(drawn(paint(), anything), 0);
        engine->colorPicking = false;

        RegionPreset region;
        region.path.moveTo(180, 200);
        region.path.lineTo(220, 200); // its middle maps to the pointer
        region.brushPreset.size = 15;
        region.updateStrokes();
        region.updateMask();
        doc->preset.healingBrushPreset = {region};
        widget.setCursor(Qt::ArrowCursor);
        qint64 now = 1000;
        tool->clock = [&now] { return now; };
        QCOMPARE(drawn(paint(), reddish), 0); // the pointer arrives
        now += 500;
        QCOMPARE(drawn(paint(), reddish), 0);
        now += 401;
        QVERIFY(drawn(paint(), reddish) > 50);
        tool->clock = [] { return QDateTime::currentMSecsSinceEpoch(); };
        widget.hide();
    }
};

QTEST_MAIN(TestSpotRemoval)
#include "tst_spotremoval.moc"
