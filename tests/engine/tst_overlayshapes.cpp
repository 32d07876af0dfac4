/*
 * Checks the on-canvas editing aids without a main window: frame handles, link arrows, selection
 * shapes and the brush that builds them. Hit tests call the handles directly and compare the
 * returned code and the cursor left on a widget. Drawing tests paint onto a transparent image and
 * ask only whether something became visible, not how it looks. The screen scale factor is global
 * state shared by the tests, so it is set before each one and some tests then override it.
 */
#include "engine/overlayshapes.h"
#include "platform/screenscale.h"
#include "testsupport.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <QtTest>

namespace {

// Only the 200 x 200 canvas is scanned, so a shape drawn wholly outside it counts as nothing
// painted. Callers therefore pass coordinates within that range. One pixel with non-zero alpha is
// enough for true.
bool paintsAnything(const std::function<void(QPainter *)> &draw)
{
    QImage canvas(200, 200, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    draw(&painter);
    // Painting is finished before the pixels are read.
    painter.end();
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if (qAlpha(canvas.pixel(x, y)))
                return true;
    return false;
}

// The left button is given both as the cause and as held, so a move event reads as a drag. Only
// the local position is supplied.
QMouseEvent mouseAt(QEvent::Type type, const QPointF &p)
{
    return QMouseEvent(type, p, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
}

} // namespace

class TestOverlayShapes : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and again before each data row, so a factor set
    // by resourcesLoad or arrowLength does not leak into the next run.
    void init() { setScreenScaleFactor(1.0f); }
    void cleanupTestCase() { setScreenScaleFactor(0.0f); }

    // The rectangle spans x 100 to 300 and y 100 to 200. In the expected codes, corners and edges
    // count clockwise from 0 at the top left, 8 is inside, 9 rotates and 10 is a miss. With edges
    // off the corners still respond, but a point 1 px inside the top edge gives 8.
    void hitTest_data()
    {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<bool>("withEdges");
        QTest::addColumn<bool>("marker");
        QTest::addColumn<bool>("grabbing");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("cursor");
        const QRectF r(100, 100, 200, 100);
        // A cursor built from a pixmap reports this shape, so the rows can recognise the rotate
        // cursor without comparing images.
        const int rotate = int(Qt::BitmapCursor);
        // The point is 3 and 4 px off the corner, 5 px in a straight line, and must still hit it.
        QTest::newRow("top-left corner") << r << QPointF(103, 104) << true << true << false << 0
                                         << int(Qt::SizeFDiagCursor);
        QTest::newRow("top-right corner") << r << QPointF(300, 100) << false << true << false << 2
                                          << int(Qt::SizeBDiagCursor);
        QTest::newRow("bottom-left corner") << r << QPointF(100, 200) << false << true << false << 6
                                            << int(Qt::SizeBDiagCursor);
        QTest::newRow("right edge") << r << QPointF(300, 150) << true << true << false << 3 << int(Qt::SizeHorCursor);
        QTest::newRow("bottom edge") << r << QPointF(200, 200) << true << true << false << 5
                                     << int(Qt::SizeVerCursor);
        QTest::newRow("edges off: inside") << r << QPointF(200, 101) << false << true << false << 8
                                           << int(Qt::OpenHandCursor);
        QTest::newRow("edges off: outside") << r << QPointF(305, 150) << false << true << false << 10
                                            << int(Qt::ArrowCursor);
        QTest::newRow("grabbing inside") << r << QPointF(150, 150) << true << true << true << 8
                                         << int(Qt::ClosedHandCursor);
        QTest::newRow("rotate marker") << r << QPointF(200, 75) << true << true << false << 9 << rotate;
        QTest::newRow("no marker: outside rotates") << r << QPointF(200, 75) << true << false << false << 9 << rotate;
        // A frame flipped upwards puts its lower corners beside the marker: the marker wins.
        const QRectF flipped(100, 100, 10, -30);
        // The negative height puts the bottom at y = 70, so (105, 72) is 28 px above the middle of
        // the top and also 5 and 2 px from both lower corners. With the marker off, the next row
        // expects the bottom right corner, 4.
        QTest::newRow("marker beats corner") << flipped << QPointF(105, 72) << true << true << false << 9 << rotate;
        QTest::newRow("corner without marker") << flipped << QPointF(105, 72) << true << false << false << 4
                                               << int(Qt::SizeFDiagCursor);
    }
    void hitTest()
    {
        QFETCH(QRectF, rect);
        QFETCH(QPointF, point);
        QFETCH(bool, withEdges);
        QFETCH(bool, marker);
        QFETCH(bool, grabbing);
        QFETCH(int, code);
        QFETCH(int, cursor);
        FrameHandles handles(false);
        handles.rotateMarker = marker;
        QWidget widget;
        // No row expects this cursor, so the check passes only if hitTest sets one itself, even
        // the plain arrow on a miss.
        widget.setCursor(Qt::WaitCursor);
        QCOMPARE(handles.hitTest(rect, point, &widget, grabbing, 0.0f, withEdges), code);
        QCOMPARE(int(widget.cursor().shape()), cursor);
    }

    // The point lies exactly on a corner, yet without a widget the result is a miss.
    void hitTestWithoutWidget()
    {
        FrameHandles handles(false);
        QCOMPARE(handles.hitTest(QRectF(0, 0, 50, 50), QPointF(0, 0), nullptr, false, 0.0f, true), 10);
    }

    void resourcesLoad()
    {
        // The factor is set before either object is built. Both see 2, so the difference in marker
        // size comes from the constructor flag alone.
        setScreenScaleFactor(2.0f);
        FrameHandles scaled(true), plain(false);
        QVERIFY(!plain.markerImage.isNull());
        QVERIFY(!plain.rotateMarkerImage.isNull());
        QVERIFY(!plain.rotateCursor.pixmap().isNull());
        QCOMPARE(scaled.markerImage.size(), plain.markerImage.size() * 2);
    }

    // 67.9 and 68 pin the switch from diagonal to horizontal. -400 is a full turn past -40 and
    // must act like its neighbour -45, so angles outside one turn have to wrap.
    void setResizeCursor_data()
    {
        QTest::addColumn<float>("angle");
        QTest::addColumn<int>("shape");
        QTest::newRow("-45") << -45.0f << int(Qt::SizeFDiagCursor);
        QTest::newRow("67.9") << 67.9f << int(Qt::SizeBDiagCursor);
        QTest::newRow("68") << 68.0f << int(Qt::SizeHorCursor);
        QTest::newRow("180") << 180.0f << int(Qt::SizeVerCursor);
        QTest::newRow("360") << 360.0f << int(Qt::SizeVerCursor);
        QTest::newRow("-400") << -400.0f << int(Qt::SizeFDiagCursor);
    }
    void setResizeCursor()
    {
        QFETCH(float, angle);
        QFETCH(int, shape);
        QWidget widget;
        FrameHandles::setResizeCursor(&widget, angle);
        QCOMPARE(int(widget.cursor().shape()), shape);
    }

    void frameDrawsHandles()
    {
        FrameHandles handles(false);
        QVERIFY(paintsAnything([&](QPainter *p) { handles.draw(p, QRectF(40, 60, 100, 80)); }));
        QVERIFY(paintsAnything([&](QPainter *p) { handles.drawMarkers(p, QRectF(40, 60, 100, 80)); }));
    }

    void arrowLength_data()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<float>("length");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("29 px") << 1.0f << 29.0f << false;
        QTest::newRow("30 px") << 1.0f << 30.0f << true;
        // At scale 1.5 the gaps of a 30 px arrow meet: no direction, nothing drawn.
        QTest::newRow("ends coincide") << 1.5f << 30.0f << false;
        QTest::newRow("scaled 40 px") << 1.5f << 40.0f << true;
    }
    void arrowLength()
    {
        QFETCH(float, scale);
        QFETCH(float, length);
        QFETCH(bool, drawn);
        setScreenScaleFactor(scale);
        LinkArrow arrow(true);
        QCOMPARE(paintsAnything([&](QPainter *p) { arrow.drawLink(p, QPointF(50, 50), QPointF(50 + length, 50)); }),
                 drawn);
    }

    // The 30 px minimum seen in arrowLength belongs to drawLink: draw still paints at 5 px. With
    // equal ends there is no direction and nothing appears.
    void arrowHeadAlone()
    {
        LinkArrow arrow(false);
        QVERIFY(paintsAnything([&](QPainter *p) { arrow.draw(p, QPointF(50, 50), QPointF(55, 50)); }));
        QVERIFY(!paintsAnything([&](QPainter *p) { arrow.draw(p, QPointF(50, 50), QPointF(50, 50)); }));
    }

    void selectionMask()
    {
        SelectionShape shape;
        shape.addCircle(QPointF(10, 10), 5); // no mask yet: only the path grows
        // A QImage made this way has undefined pixels, so the black expected at (20, 20) means
        // addCircle must write the background too. That point is about 14 px from both centres,
        // outside either radius of 5.
        shape.mask() = QImage(40, 40, QImage::Format_ARGB32);
        shape.addCircle(QPointF(30, 30), 5);
        // This circle was added before the mask existed, so the second addCircle has to fill the
        // mask from the whole path, not just from the new circle.
        QCOMPARE(shape.mask().pixel(10, 10), qRgb(255, 255, 255));
        QCOMPARE(shape.mask().pixel(30, 30), qRgb(255, 255, 255));
        QCOMPARE(shape.mask().pixel(20, 20), qRgb(0, 0, 0));
        QVERIFY(shape.contains(QPointF(30, 30)));
        shape.offsetFrom(QPointF(0, 0)); // moves by the centre of its bounds, (20, 20)
        // The second circle's centre, (30, 30), moved by (20, 20).
        QVERIFY(shape.contains(QPointF(50, 50)));
    }

    void brushBuildsAndExtendsShapes()
    {
        SelectionShapeBrush brush;
        brush.setRadius(10);
        // One full press, move and release, so each call starts from an unpressed brush.
        auto stroke = [&](const QPointF &from, const QPointF &to) {
            QMouseEvent press = mouseAt(QEvent::MouseButtonPress, from), move = mouseAt(QEvent::MouseMove, to);
            brush.mousePressEvent(&press);
            brush.mouseMoveEvent(&move);
            brush.mouseReleaseEvent();
        };
        QMouseEvent idle = mouseAt(QEvent::MouseMove, QPointF(5, 5));
        brush.mouseMoveEvent(&idle); // not pressed: nothing
        QVERIFY(brush.shapes.isEmpty());

        // A move of under half a pixel must still leave a shape, as a plain click would.
        stroke(QPointF(100, 100), QPointF(100.4, 100.4));
        QCOMPARE(brush.shapes.size(), 1);
        QVERIFY(brush.shapes[0].contains(QPointF(100, 100)));
        stroke(QPointF(100, 100), QPointF(115, 100)); // inside: extends the shape
        QCOMPARE(brush.shapes.size(), 1);
        // With radius 10 the stroke reaches x = 125. The first shape ended near 110, so 122 is
        // covered only if it grew.
        QVERIFY(brush.shapes[0].contains(QPointF(122, 100)));

        SelectionShape later;
        later.addCircle(QPointF(100, 100), 3);
        brush.append(later);
        // The stroke reaches y = 150, so (100, 145) tells which of the two overlapping shapes was
        // extended.
        stroke(QPointF(100, 100), QPointF(100, 140)); // two shapes under the press: the later grows
        QCOMPARE(brush.shapes.size(), 2);
        QVERIFY(brush.shapes[1].contains(QPointF(100, 145)));
        QVERIFY(!brush.shapes[0].contains(QPointF(100, 145)));
        // Compares addresses: shapeAt returns a pointer to the element held in the brush's list,
        // and the later shape wins here as well.
        QCOMPARE(brush.shapeAt(QPointF(100, 100)), &brush.shapes[1]);
        QVERIFY(!brush.shapeAt(QPointF(0, 0)));
        QVERIFY(paintsAnything([&](QPainter *p) { brush.drawCursor(p, QPointF(50, 50)); }));
        QVERIFY(paintsAnything([&](QPainter *p) { brush.shapes[0].draw(p); }));
    }
};

// Supplies a main with a QApplication, which the widgets and cursors in these tests need.
QTEST_MAIN(TestOverlayShapes)
#include "tst_overlayshapes.moc"
