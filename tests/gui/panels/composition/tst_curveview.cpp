// The curve editor driven by mouse events on a 200 x 200 plot, read back
// through curvePreset(): insertion, the 0.025 gaps, removal, the kept end
// points, pinning, and the square layout.
#include "gui/panels/composition/curveview.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QtTest>

namespace {
// Side of the view in pixels, which makes one pixel 0.005 in curve units. The coordinates used
// below are multiples of 0.005, so they land on whole pixels and come back without rounding loss.
constexpr int Side = 200;

// Turns curve units into widget pixels. Curve y grows upwards and widget y downwards, hence the
// flip: (0.5, 0.8) becomes pixel (100, 40).
QPoint px(double x, double y) { return QPoint(qRound(x * Side), qRound(Side - y * Side)); }

// Delivers the event straight to the view and returns once it is handled, so the caller can read
// the curve on the next line. The view needn't be shown for this.
void send(CurveView &view, QEvent::Type type, const QPoint &pos, Qt::MouseButton button = Qt::LeftButton)
{
    // Follows Qt's convention: a release no longer counts its button as held, and a move names no
    // button of its own but reports the held one.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(pos), view.mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : button,
                      held, Qt::NoModifier);
    QApplication::sendEvent(&view, &event);
}

// Fills the master curve alone; the other three keep what a new CurvePreset holds.
CurvePreset withMaster(const QVector<QPointF> &points)
{
    CurvePreset p;
    p.rgb = points;
    return p;
}

// Start curve with two interior points, at indexes 1 and 2. The gaps of 0.3 and 0.4 leave room to
// insert or drag on either side.
const QVector<QPointF> Four{{0, 0}, {0.3, 0.3}, {0.7, 0.7}, {1, 1}};

// Compares in order, so the same points in another order differ. The tolerance of 1e-6 absorbs
// floating-point noise but is far below one pixel (0.005).
bool samePoints(const QVector<QPointF> &a, const QVector<QPointF> &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (qAbs(a[i].x() - b[i].x()) > 1e-6 || qAbs(a[i].y() - b[i].y()) > 1e-6)
            return false;
    return true;
}

QString text(const QVector<QPointF> &points)
{
    QStringList parts;
    for (const QPointF &p : points)
        parts << QStringLiteral("(%1,%2)").arg(p.x()).arg(p.y());
    return parts.join(' ');
}
} // namespace

// Each test slot gets its own view from init(), and a slot with a _data partner runs once per row,
// again with a new view. Tests send events through send() and read the result from curvePreset(),
// dragIndex() and the two signals.
class TestCurveView : public QObject
{
    Q_OBJECT

    std::unique_ptr<CurveView> view;

private slots:
    void init()
    {
        view = std::make_unique<CurveView>();
        // px() assumes exactly this size, so a test that sends events must not resize the view
        // first.
        view->resize(Side, Side);
    }

    void newViewHoldsDiagonals()
    {
        const CurvePreset p = view->curvePreset();
        for (const QVector<QPointF> *curve : {&p.rgb, &p.r, &p.g, &p.b})
            QVERIFY(samePoints(*curve, {{0, 0}, {1, 1}}));
        QCOMPARE(view->channel(), 0);
        QCOMPARE(view->sizeHint(), QSize(304, 304));
    }

    // A press of any button between points inserts a point and drags it.
    void pressInsertsAndDrags_data()
    {
        QTest::addColumn<int>("button");
        QTest::newRow("left") << int(Qt::LeftButton);
        QTest::newRow("right") << int(Qt::RightButton);
    }
    void pressInsertsAndDrags()
    {
        QFETCH(int, button);
        QSignalSpy changed(view.get(), &CurveView::valueChanged);
        QSignalSpy manual(view.get(), &CurveView::manualValueChanged);
        send(*view, QEvent::MouseButtonPress, px(0.5, 0.8), Qt::MouseButton(button));
        // The new point sorts in between the two ends, so it takes index 1 and is held for the
        // drag at once.
        QCOMPARE(view->dragIndex(), 1);
        QVERIFY(samePoints(view->curvePreset().rgb, {{0, 0}, {0.5, 0.8}, {1, 1}}));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(manual.count(), 1);
        send(*view, QEvent::MouseMove, px(0.4, 0.6), Qt::MouseButton(button));
        QVERIFY2(samePoints(view->curvePreset().rgb, {{0, 0}, {0.4, 0.6}, {1, 1}}), qPrintable(text(view->curvePreset().rgb)));
        send(*view, QEvent::MouseButtonRelease, px(0.4, 0.6), Qt::MouseButton(button));
        QCOMPARE(view->dragIndex(), -1);
        // One valueChanged came from the press; move and release together add two more.
        // manualValueChanged stays at the single one from the press, so a whole drag counts as one
        // manual edit.
        QCOMPARE(changed.count(), 3);
        QCOMPARE(manual.count(), 1);
    }

    // Presses that insert nothing: within 0.025 of a point in x, left of or beyond the ends.
    void pressInsertsNothing_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        // 0.32 is 0.02 from the point at 0.3, inside the 0.025 gap. The y of 0.9 is far from that
        // point, so the press doesn't grab it either.
        QTest::newRow("just right of a point") << 0.32 << 0.9;
        QTest::newRow("just left of a point") << 0.68 << 0.1;
        QTest::newRow("far from the curve near the first point") << 0.02 << 0.9;
    }
    void pressInsertsNothing()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        view->setCurves(withMaster(Four));
        // The spies are made after setCurves(), so they count the press alone.
        QSignalSpy changed(view.get(), &CurveView::valueChanged);
        QSignalSpy manual(view.get(), &CurveView::manualValueChanged);
        send(*view, QEvent::MouseButtonPress, px(x, y));
        QVERIFY(samePoints(view->curvePreset().rgb, Four));
        QCOMPARE(view->dragIndex(), -1);
        // Both signals fire once even though the curve is unchanged; a listener can't take them as
        // proof of a new point.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(manual.count(), 1);
    }

    // Right press and double-click remove interior points only; the middle button does nothing.
    void removal_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("doubleClick");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        // Points expected afterwards, out of the four in the start curve: 3 means removed, 4 means
        // kept.
        QTest::addColumn<int>("count");
        QTest::newRow("right on interior") << int(Qt::RightButton) << false << 0.3 << 0.3 << 3;
        QTest::newRow("right on first") << int(Qt::RightButton) << false << 0.0 << 0.0 << 4;
        QTest::newRow("right on last") << int(Qt::RightButton) << false << 1.0 << 1.0 << 4;
        QTest::newRow("middle on interior") << int(Qt::MiddleButton) << false << 0.7 << 0.7 << 4;
        QTest::newRow("double-click interior") << int(Qt::LeftButton) << true << 0.7 << 0.7 << 3;
        QTest::newRow("double-click last") << int(Qt::LeftButton) << true << 1.0 << 1.0 << 4;
    }
    void removal()
    {
        QFETCH(int, button);
        QFETCH(bool, doubleClick);
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(int, count);
        view->setCurves(withMaster(Four));
        QSignalSpy changed(view.get(), &CurveView::valueChanged);
        QSignalSpy manual(view.get(), &CurveView::manualValueChanged);
        // The double-click is sent without the press that normally comes before it, so the row
        // tests the double-click handling alone.
        send(*view, doubleClick ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress, px(x, y),
             Qt::MouseButton(button));
        QCOMPARE(view->curvePreset().rgb.size(), count);
        // No row leaves a point held, not even those where the pressed point stays in the curve.
        QCOMPARE(view->dragIndex(), -1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(manual.count(), 1);
    }

    // A double-click on an empty spot: the first press inserts, the double-click removes it again.
    void doubleClickOnEmptySpotLeavesCurve()
    {
        // The events come in the order Qt gives for a real double-click. The curve goes from two
        // points to three and back to two.
        send(*view, QEvent::MouseButtonPress, px(0.5, 0.8));
        send(*view, QEvent::MouseButtonRelease, px(0.5, 0.8));
        send(*view, QEvent::MouseButtonDblClick, px(0.5, 0.8));
        QVERIFY(samePoints(view->curvePreset().rgb, {{0, 0}, {1, 1}}));
    }

    // Drags stop 0.025 short of the neighbours and pin y into 0..1.
    void dragLimits_data()
    {
        QTest::addColumn<QPointF>("grab");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<int>("index");
        QTest::addColumn<QPointF>("result");
        // The neighbour sits at 0.7, so x stops at 0.7 - 0.025 = 0.675, while y follows the mouse
        // to 0.5.
        QTest::newRow("past the right neighbour") << QPointF(0.3, 0.3) << px(0.9, 0.5) << 1 << QPointF(0.675, 0.5);
        QTest::newRow("past the left neighbour") << QPointF(0.7, 0.7) << px(0.1, 0.5) << 2 << QPointF(0.325, 0.5);
        // End points aren't fixed in x: the first one moves right until 0.025 before its
        // neighbour, 0.3 - 0.025 = 0.275.
        QTest::newRow("first point to the right") << QPointF(0, 0) << px(0.6, 0.2) << 0 << QPointF(0.275, 0.2);
        QTest::newRow("last point up and down") << QPointF(1, 1) << px(1.0, 0.4) << 3 << QPointF(1.0, 0.4);
        // Raw pixels outside the widget: row -40 would be y = 1.2 and is pinned to 1. In the next
        // row, 260 would be -0.3 and is pinned to 0.
        QTest::newRow("above the plot") << QPointF(0.3, 0.3) << QPoint(60, -40) << 1 << QPointF(0.3, 1.0);
        QTest::newRow("below the plot") << QPointF(0.7, 0.7) << QPoint(140, 260) << 2 << QPointF(0.7, 0.0);
    }
    void dragLimits()
    {
        QFETCH(QPointF, grab);
        QFETCH(QPoint, to);
        QFETCH(int, index);
        QFETCH(QPointF, result);
        view->setCurves(withMaster(Four));
        send(*view, QEvent::MouseButtonPress, px(grab.x(), grab.y()));
        // Pressing on an existing point grabs it instead of inserting one.
        QCOMPARE(view->dragIndex(), index);
        send(*view, QEvent::MouseMove, to);
        // The index is still right after the move, because a dragged point can't pass its
        // neighbours.
        const QPointF p = view->curvePreset().rgb.at(index);
        QVERIFY2(qAbs(p.x() - result.x()) < 1e-6 && qAbs(p.y() - result.y()) < 1e-6,
                 qPrintable(text(view->curvePreset().rgb)));
        // Dragging far past a neighbour neither removes nor merges points.
        QCOMPARE(view->curvePreset().rgb.size(), 4);
    }

    // Only the current channel is edited.
    void channelChoice()
    {
        // The channel is chosen before the curves are loaded, which also shows that setCurves()
        // keeps the choice. Channel 2 edits the g curve.
        view->setChannel(2);
        view->setCurves(CurvePreset());
        send(*view, QEvent::MouseButtonPress, px(0.5, 0.8));
        const CurvePreset p = view->curvePreset();
        QCOMPARE(p.g.size(), 3);
        QCOMPARE(p.rgb.size(), 2);
        QCOMPARE(p.r.size(), 2);
    }

    void setCurvesRepairsAndClamps()
    {
        CurvePreset p;
        // An empty curve and, in the next line, a single point are both too short to draw, so each
        // is replaced by the diagonal.
        p.rgb = {};
        p.r = {QPointF(0.5, 0.5)};
        // Here each coordinate is clamped by itself: -0.2 becomes 0, 1.4 and 1.3 become 1, and the
        // 0.1 stays.
        p.g = {QPointF(-0.2, 0.1), QPointF(0.5, 1.4), QPointF(1.3, 1)};
        QSignalSpy changed(view.get(), &CurveView::valueChanged);
        view->setCurves(p);
        const CurvePreset back = view->curvePreset();
        QVERIFY(samePoints(back.rgb, {{0, 0}, {1, 1}}));
        QVERIFY(samePoints(back.r, {{0, 0}, {1, 1}}));
        QVERIFY(samePoints(back.g, {{0, 0.1}, {0.5, 1}, {1, 1}}));
        // Loading curves is silent even when they are repaired, so a caller can fill the view
        // without setting off an edit.
        QCOMPARE(changed.count(), 0);
        // Points at the edges are drawn 3 pixels inside.
        const QVector<QPointF> &drawn = view->pointPath(2);
        // The point (0, 0.1) belongs at pixel (0, 180). Only x is moved in to 3; the inset is for
        // drawing, and the stored curve above still has x = 0.
        QCOMPARE(drawn.first(), QPointF(3, Side - 0.1 * Side));
        QCOMPARE(drawn.at(1).y(), 3.0);
        QCOMPARE(view->curvePath(2).first().x(), 3.0);
        // The right edge gets the same inset: 200 - 3 = 197.
        QCOMPARE(view->curvePath(2).last().x(), double(Side - 3));
    }

    void wideResizeKeepsSquare()
    {
        QSignalSpy changed(view.get(), &CurveView::valueChanged);
        view->resize(300, 200);
        view->show();
        // Qt holds back the resize event of a hidden widget until it is shown, so the width limit
        // is checked only once the window is up.
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        // The limit follows the height of 200, not the 300 asked for.
        QCOMPARE(view->maximumWidth(), 200);
        QCOMPARE(changed.count(), 0);
        view->grab(); // paints without failing
    }
};

QTEST_MAIN(TestCurveView)
#include "tst_curveview.moc"
