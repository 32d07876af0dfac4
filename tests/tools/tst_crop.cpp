/*
 * Drives the crop tool with synthetic mouse events and direct calls, then checks the frame, angle
 * and images left in the document's preset. The engine, document, tool and panel are set up once
 * and shared, so a test that works on the document begins with setPhoto and may then choose a
 * ratio with selectRatio. drag sends press, move and release, and frame reads the result. Mouse
 * points are view pixels while frames are photo pixels: at scale 0.2 and origin 50, view x 150 is
 * photo x 500.
 */
#include "../engine/enginetestview.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/panels/composition/cropwidget.h"
#include "platform/screenscale.h"
#include "testsupport.h"
#include "tools/crop.h"

#include <QMouseEvent>
#include <QtTest>

#include <cmath>

// The crop tool with a fixed view transform: the photo at scale 0.2 with its
// origin at view (50, 50), in a CPU view of 300 x 200 device pixels.
class TestCrop : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    EngineTestView cpuView;
    Engine *engine = nullptr;
    Document *doc = nullptr;
    Crop *crop = nullptr;
    CropWidget *panel = nullptr;

    // Replaces all three images, because a rotation or cut in an earlier test changes them. The
    // crop settings, labels, cliparts, savedRect and pressed are cleared for the same reason. The
    // panel is left alone, so its ratio is chosen separately through selectRatio.
    void setPhoto(const QSize &size, float scale = 0.2f, QPointF offset = QPointF(50, 50))
    {
        QImage photo(size, QImage::Format_RGB888);
        photo.fill(QColor(120, 130, 140));
        Preset &p = doc->preset;
        p.originImg = photo;
        p.mainImg = photo;
        p.mainFileImg = photo;
        p.cropPreset = CropPreset();
        p.labelPresets.clear();
        p.clipartPresets.clear();
        doc->scale = scale;
        doc->transform = QTransform::fromTranslate(offset.x(), offset.y()).scale(scale, scale);
        crop->savedRect = QRectF();
        crop->pressed = false;
    }
    void selectRatio(int index, QSize custom = QSize(0, 0))
    {
        // A copy is changed, so the ratio is handed to the panel and not written to the document
        // here.
        Preset p = doc->preset;
        p.cropPreset.ratioIndex = index;
        p.cropPreset.customRatio = custom;
        panel->setPreset(p);
    }
    void mouse(QEvent::Type type, const QPointF &device)
    {
        // On release the left button is still the one that changed, but the set of buttons held
        // down is empty, as in a real Qt event.
        QMouseEvent event(type, device, Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        switch (type) {
        case QEvent::MouseButtonPress: crop->mousePressEvent(&event, doc); break;
        case QEvent::MouseMove: crop->mouseMoveEvent(&event, doc); break;
        default: crop->mouseReleaseEvent(&event, doc); break;
        }
    }
    void drag(const QPointF &from, const QPointF &to)
    {
        mouse(QEvent::MouseButtonPress, from);
        mouse(QEvent::MouseMove, to);
        mouse(QEvent::MouseButtonRelease, to);
    }
    QRectF frame() const { return doc->preset.cropPreset.rect; }
    // The view transform of scale 0.2f carries a rounding error of about 1e-7.
    static bool near(const QRectF &a, const QRectF &b)
    {
        return qAbs(a.x() - b.x()) < 1e-3 && qAbs(a.y() - b.y()) < 1e-3 && qAbs(a.width() - b.width()) < 1e-3
               && qAbs(a.height() - b.height()) < 1e-3;
    }

private slots:
    // The order matters: the document must be open before its pointer is taken, and doc and panel
    // must both exist before init() runs ahead of the first test, because selectRatio uses them.
    // The temporary directory is a member so that it outlives the whole run.
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        engine = Engine::instance();
        Engine::setUseGpu(false);
        engine->setCpuRenderer(&cpuView);
        QVERIFY(openFlatDocument(dir.path(), QSize(64, 48)));
        doc = engine->currentDocument();
        crop = engine->crop();
        QVERIFY(crop);
        QCOMPARE(engine->canvasTool(CanvasSlot::Crop), static_cast<CanvasTool *>(crop));
        setScreenScaleFactor(1);
        cpuView.widget.resize(300, 200);
        engine->computeSuspended = true;
        panel = new CropWidget;
        engine->setCropWidget(panel);
        panel->rebuildList();
        crop->viewWidget = &cpuView.widget;
    }
    void cleanupTestCase()
    {
        // The engine is detached first so that it is not left holding a pointer to the deleted
        // panel. The panel has no parent, so it is deleted by hand.
        engine->setCropWidget(nullptr);
        delete panel;
        engine->computeSuspended = false;
        setScreenScaleFactor(0);
    }
    // Qt Test calls this before each test function and data row, so a ratio chosen in one test
    // does not constrain the drags of the next.
    void init() { selectRatio(0); }

    void hitTest_data()
    {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<int>("code");
        // The frame (100, 100, 400, 300).
        QTest::newRow("10 px from the top-left corner") << QPointF(110, 100) << int(Crop::TopLeft);
        QTest::newRow("11 px along the top edge") << QPointF(111, 100) << int(Crop::Top);
        // The corner is (500, 400), so the point is off by 6 and 8, a distance of exactly 10.
        QTest::newRow("diagonal 10 px from bottom-right") << QPointF(506, 408) << int(Crop::BottomRight);
        QTest::newRow("right edge") << QPointF(505, 200) << int(Crop::Right);
        QTest::newRow("left edge just outside") << QPointF(91, 300) << int(Crop::Left);
        QTest::newRow("bottom edge midpoint") << QPointF(300, 400) << int(Crop::Bottom);
        QTest::newRow("inside") << QPointF(200, 200) << int(Crop::Inside);
        QTest::newRow("outside") << QPointF(50, 50) << int(Crop::Outside);
        // This is 11 px above the top edge at y = 100, while the left edge row at 9 px outside
        // still counts as a hit.
        QTest::newRow("outside beyond the edge band") << QPointF(300, 89) << int(Crop::Outside);
    }
    void hitTest()
    {
        QFETCH(QPointF, point);
        QFETCH(int, code);
        QCOMPARE(Crop::hitTest(QRectF(100, 100, 400, 300), point), code);
    }

    // The 3000 x 2000 photo is (50, 50, 600, 400) in the view.
    void keepAspectDragsFromTheFixedCorner()
    {
        setPhoto(QSize(3000, 2000));
        selectRatio(1);
        QCOMPARE(panel->currentRatio(), qMakePair(0, -1));
        // The bottom-right corner moves by (-100, -30) view pixels, which does not fit 3:2, so one
        // side has to be corrected. Following the width gives 500 / 0.2 = 2500 photo pixels,
        // following the height 370 / 0.2 * 1.5 = 2775. Both lie in the range checked below, so the
        // test does not prescribe which side leads.
        drag(QPointF(650, 450), QPointF(550, 420));
        QCOMPARE(frame().topLeft(), QPointF(0, 0));
        QVERIFY2(qAbs(frame().width() / frame().height() - 1.5) < 1e-3, qPrintable(QString::number(frame().width())));
        QVERIFY(frame().width() < 3000 && frame().width() > 2000);
    }

    void squareTopEdgeKeepsBottomAndCentre()
    {
        setPhoto(QSize(3000, 2000));
        // The custom ratio is the last entry of the panel's list.
        const int custom = panel->entries().size() - 1;
        selectRatio(custom, QSize(1, 1));
        QCOMPARE(panel->currentRatio(), qMakePair(1, 1));
        // 100 view pixels are 500 photo pixels, so the height becomes 2000 - 500 = 1500 with the
        // bottom still at 2000. The square is then 1500 wide around the centre x = 1500, which
        // puts its left side at 750.
        drag(QPointF(350, 50), QPointF(350, 150));
        QVERIFY(near(frame(), QRectF(750, 500, 1500, 1500)));
    }

    void neverBelowTenViewPixels()
    {
        setPhoto(QSize(3000, 2000));
        // The target lies far past the opposite corner; the frame has to stop at its minimum size
        // and not turn inside out.
        drag(QPointF(650, 450), QPointF(-400, -300));
        QVERIFY(near(frame(), QRectF(0, 0, 50, 50))); // 10 x 10 view pixels at scale 0.2
        drag(QPointF(50, 50), QPointF(900, 900));
        // Only the size is compared here; the position is replaced by the origin.
        QVERIFY(near(QRectF(QPointF(), frame().size()), QRectF(0, 0, 50, 50)));
    }

    void snapsWithinSixPixelsAtAngleZero()
    {
        setPhoto(QSize(3000, 2000));
        doc->preset.cropPreset.rect = QRectF(500, 500, 1500, 1000); // view (150, 150, 300, 200)
        // The photo's left border is at view x = 50, so x = 56 is exactly 6 px away and still
        // snaps to 0. The right side must stay at 500 + 1500 = 2000.
        drag(QPointF(150, 250), QPointF(56, 250));
        QCOMPARE(frame().left(), 0.0);
        QCOMPARE(frame().right(), 2000.0);
        // Starts from the border the first drag snapped to; 7 / 0.2 = 35 photo pixels.
        drag(QPointF(50, 250), QPointF(57, 250));
        QVERIFY(qAbs(frame().left() - 35.0) < 1e-3); // 7 px is beyond the snap
    }

    void slidesAlongARotatedBorder()
    {
        setPhoto(QSize(400, 300), 1.0f, QPointF(0, 0));
        doc->preset.cropPreset.angle = 10;
        crop->rotate();
        const QSize turned = doc->preset.mainImg.size();
        // The turned photo needs a larger box: 400 * cos 10 + 300 * sin 10 is about 446 pixels
        // wide.
        QVERIFY(turned.width() > 400);
        const QRectF start(turned.width() / 2.0 - 50, turned.height() / 2.0 - 40, 100, 80);
        doc->preset.cropPreset.rect = start;
        // Pressing inside the frame moves it. 400 pixels to the right would leave the photo, so
        // the move has to end at the slanted border.
        drag(start.center(), start.center() + QPointF(400, 0));
        const QRectF moved = frame();
        QCOMPARE(moved.size(), start.size());
        QVERIFY2(moved.center().x() > start.center().x() + 50, qPrintable(QString::number(moved.x())));
        QVERIFY(crop->insideRotatedImage(doc, moved));
        // The frame has to end right at the border: 2 pixels further to the right no longer fits.
        QVERIFY(!crop->insideRotatedImage(doc, moved.translated(2, 0)));
    }

    void oneTurnAroundTheCentreWraps()
    {
        setPhoto(QSize(400, 300), 1.0f, QPointF(0, 0));
        doc->preset.cropPreset.rect = QRectF(180, 130, 40, 40);
        const QPointF c(149, 99);
        const double radius = 90;
        mouse(QEvent::MouseButtonPress, c + QPointF(radius, 0));
        QCOMPARE(crop->hoverState, int(Crop::Outside));
        float previous = 0;
        for (int step = 1; step <= 12; ++step) {
            const double a = step * 30 * M_PI / 180;
            // The sine is negated because y grows downwards in the view, so the pointer goes
            // counterclockwise on screen.
            mouse(QEvent::MouseMove, c + QPointF(radius * std::cos(a), -radius * std::sin(a)));
            const float angle = doc->preset.cropPreset.angle;
            QVERIFY2(angle >= -180 && angle <= 180, qPrintable(QString::number(angle)));
            // Step 6 is at 180 degrees and step 7 at 210, which has to read as the same direction
            // within the range, 210 - 360 = -150. The sign therefore flips between these two
            // steps.
            if (step == 7)
                QVERIFY2(angle < 0 && previous > 0, qPrintable(QString("%1 %2").arg(previous).arg(angle)));
            previous = angle;
        }
        mouse(QEvent::MouseButtonRelease, c + QPointF(radius, 0));
        QVERIFY2(qAbs(doc->preset.cropPreset.angle) < 0.01f, qPrintable(QString::number(doc->preset.cropPreset.angle)));
    }

    // Every row and column stays, whichever way the quarter turn goes.
    void quarterTurnKeepsTheWholePhoto()
    {
        for (float angle : {90.0f, -90.0f, 270.0f, -270.0f}) {
            setPhoto(QSize(100, 60), 1.0f);
            doc->preset.cropPreset.angle = angle;
            crop->rotate();
            QCOMPARE(doc->preset.mainImg.size(), QSize(60, 100));
        }
    }

    void smallAnglesLeaveThePhotoAndHalfTurnMirrors()
    {
        setPhoto(QSize(40, 30), 1.0f);
        QImage photo(40, 30, QImage::Format_RGB888);
        photo.fill(Qt::black);
        photo.setPixelColor(0, 0, Qt::white);
        doc->preset.originImg = photo;
        for (float angle : {0.9f, -0.9f}) {
            doc->preset.cropPreset.angle = angle;
            crop->rotate();
            // Equal cache keys mean that mainImg shares the original's pixel data, so nothing was
            // resampled. The angle itself must still be kept.
            QCOMPARE(doc->preset.mainImg.cacheKey(), photo.cacheKey());
            QCOMPARE(doc->preset.cropPreset.angle, angle);
        }
        doc->preset.cropPreset.angle = 180;
        crop->rotate();
        QCOMPARE(doc->preset.mainImg.size(), photo.size());
        // A half turn takes pixel (0, 0) to (39, 29), the opposite corner of a 40 x 30 photo. The
        // single white pixel makes that visible.
        QCOMPARE(doc->preset.mainImg.pixelColor(39, 29), QColor(Qt::white));
        QCOMPARE(doc->preset.mainImg.pixelColor(0, 0), QColor(Qt::black));
    }

    void recropSnapsWithinTwoPixelsAtScaleOne()
    {
        setPhoto(QSize(200, 100), 1.0f);
        doc->preset.cropPreset.rect = QRectF(1, 10, 120, 89);
        crop->crop();
        // The left side is 1 pixel from 0 and the bottom, 10 + 89 = 99, is 1 pixel from 100, so
        // both snap. The top at 10 and the right at 121 are too far from a border and stay.
        QCOMPARE(frame(), QRectF(0, 10, 121, 90));
        QCOMPARE(doc->preset.mainImg.size(), QSize(121, 90));
        // recrop keeps the frame as it is.
        doc->preset.cropPreset.rect = QRectF(1, 10, 120, 89);
        crop->crop(true);
        QCOMPARE(frame(), QRectF(1, 10, 120, 89));
    }

    void subPixelFrameCutsOnePixel()
    {
        setPhoto(QSize(200, 100), 8.0f);
        // Both sides are shorter than a pixel, yet the cut must not give an empty image.
        doc->preset.cropPreset.rect = QRectF(50.2, 40.1, 0.3, 0.2);
        crop->crop(true);
        QCOMPARE(doc->preset.mainImg.size(), QSize(1, 1));
        QCOMPARE(doc->preset.croppedFileImg.size(), QSize(1, 1));
    }

    void labelsMoveWithTheCut()
    {
        setPhoto(QSize(200, 100), 1.0f);
        // The mode decides whether a cut shifts labels and cliparts; the second cut below repeats
        // the call in another mode.
        engine->setMode(1);
        LabelPreset label;
        label.pos = QPointF(100, 60);
        label.stickerPos = QPointF(30, 40);
        doc->preset.labelPresets = {label};
        ClipartPreset clipart;
        clipart.pos = QPointF(150, 90);
        doc->preset.clipartPresets = {clipart};
        doc->preset.cropPreset.rect = QRectF(20, 30, 100, 50);
        crop->crop(true);
        // Each position loses the frame's origin (20, 30): 100 - 20 = 80 and 60 - 30 = 30.
        QCOMPARE(doc->preset.labelPresets[0].pos, QPointF(80, 30));
        QCOMPARE(doc->preset.labelPresets[0].stickerPos, QPointF(10, 10));
        QCOMPARE(doc->preset.clipartPresets[0].pos, QPointF(130, 60));
        engine->setMode(6);
        // Outside the tool the cut leaves them.
        crop->crop(true);
        QCOMPARE(doc->preset.labelPresets[0].pos, QPointF(80, 30));
    }

    void fitKeepsATallFramePositive()
    {
        setPhoto(QSize(300, 3000), 0.1f, QPointF(0, 0));
        doc->preset.cropPreset.rect = QRectF(100, 0, 100, 3000);
        crop->savedRect = frame();
        crop->rotateAndUpdate(30);
        const QRectF fitted = frame();
        QVERIFY2(fitted.width() >= 1 && fitted.height() >= 1, qPrintable(QString("%1 x %2").arg(fitted.width()).arg(fitted.height())));
        // The frame was 100 x 3000, so its ratio of 30 must survive being fitted into the turned
        // photo.
        QVERIFY(qAbs(fitted.height() / fitted.width() - 30.0) < 0.01);
    }

    void resetGivesTheWholePhoto()
    {
        setPhoto(QSize(200, 100), 1.0f);
        doc->preset.cropPreset.rect = QRectF(10, 10, 50, 50);
        doc->preset.cropPreset.angle = 12;
        doc->preset.cropPreset.ratioIndex = 3;
        // Emitting the signal, as opposed to calling a method of the tool, also covers the
        // connection from the panel.
        emit panel->reset();
        QCOMPARE(frame(), QRectF(0, 0, 200, 100));
        QCOMPARE(doc->preset.cropPreset.angle, 0.0f);
        QCOMPARE(doc->preset.cropPreset.ratioIndex, 0);
        QCOMPARE(panel->currentEntry(), 0);
    }
};

QTEST_MAIN(TestCrop)
#include "tst_crop.moc"
