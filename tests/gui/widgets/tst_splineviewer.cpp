// The curve editor of the tuning panel: grabbing, adding, dragging out and the
// sampled natural spline.
#include "gui/widgets/splineviewer.h"
#include "testsupport.h"

#include <QSignalSpy>
#include <QtTest>
#include <cmath>

class TestSplineViewer : public QObject
{
    Q_OBJECT

    static void press(SplineViewer &w, QPointF at)
    {
        QMouseEvent e(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &e);
    }
    static void move(SplineViewer &w, QPointF at)
    {
        QMouseEvent e(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &e);
    }
    static void release(SplineViewer &w, QPointF at)
    {
        QMouseEvent e(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &e);
    }

private slots:
    // Squared distance below 80 grabs the point and moves it to the rounded press;
    // exactly 80 adds a new point in x order.
    void pressGrabsOrAdds_data()
    {
        QTest::addColumn<QPointF>("middle");
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QPointF>("moved");
        // (107.6, 104.6) rounds to (108, 105): 7.5² + 4.75² = 78.8 from the middle point.
        QTest::newRow("distance² 78.8 grabs") << QPointF(100.5, 100.25) << QPointF(107.6, 104.6) << 3 << 1
                                             << QPointF(108, 105);
        // (104.3, 107.7) rounds to (104, 108): 4² + 8² = 80.
        QTest::newRow("distance² 80 adds") << QPointF(100, 100) << QPointF(104.3, 107.7) << 4 << 2 << QPointF(104, 108);
        QTest::newRow("left of all inserts at 0") << QPointF(100, 100) << QPointF(10.4, 50.6) << 4 << 0
                                                  << QPointF(10, 51);
        QTest::newRow("right of all appends") << QPointF(100, 100) << QPointF(250, 20) << 4 << 3 << QPointF(250, 20);
    }
    void pressGrabsOrAdds()
    {
        QFETCH(QPointF, middle);
        QFETCH(QPointF, at);
        QFETCH(int, count);
        QFETCH(int, selected);
        QFETCH(QPointF, moved);
        SplineViewer w;
        w.resize(296, 296);
        w.setPoints({QPointF(40, 200), middle, QPointF(200, 60)});
        QSignalSpy changed(&w, &SplineViewer::changed);
        press(w, at);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(w.points().size(), count);
        QCOMPARE(w.selectedIndex(), selected);
        QCOMPARE(w.points().at(selected), moved);
        release(w, at);
        QCOMPARE(w.selectedIndex(), -1);
    }

    void pointAtUsesSquaredDistanceBelow80()
    {
        SplineViewer w;
        w.setPoints({QPointF(0, 0)});
        QCOMPARE(w.pointAt(8, 3.87), 0); // 64 + 14.98
        QCOMPARE(w.pointAt(8, 4), -1);   // 80
        QCOMPARE(w.pointAt(-4, -8), -1);
    }

    // A point dragged onto the border stays; one pixel beyond removes it.
    void dragOutDeletes_data()
    {
        QTest::addColumn<QPointF>("to");
        QTest::addColumn<bool>("kept");
        QTest::newRow("right edge") << QPointF(296, 150) << true;
        QTest::newRow("top edge") << QPointF(150, 0) << true;
        QTest::newRow("past right") << QPointF(297, 150) << false;
        QTest::newRow("past bottom") << QPointF(150, 297) << false;
        QTest::newRow("past left") << QPointF(-1, 150) << false;
    }
    void dragOutDeletes()
    {
        QFETCH(QPointF, to);
        QFETCH(bool, kept);
        SplineViewer w;
        w.resize(296, 296);
        w.setPoints({QPointF(40, 200), QPointF(150, 150)});
        QSignalSpy changed(&w, &SplineViewer::changed);
        press(w, QPointF(150, 150));
        move(w, to);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(w.points().size(), kept ? 2 : 1);
        QCOMPARE(w.selectedIndex(), kept ? 1 : -1);
        if (kept)
            QCOMPARE(w.points().at(1), to);
        // Without a selection a move does nothing.
        release(w, to);
        move(w, QPointF(10, 10));
        QCOMPARE(changed.count(), 2);
    }

    void firstPointAndFewerThanTwo()
    {
        SplineViewer w;
        w.resize(296, 296);
        QVERIFY(w.values().isEmpty());
        press(w, QPointF(50.5, 60.2));
        QCOMPARE(w.points(), (QVector<QPointF>{QPointF(51, 60)}));
        QVERIFY(w.sampleCurve().isEmpty());
        QVERIFY(w.values().isEmpty());
    }

    // Two points: the straight line between them; values run from the bottom
    // grid line (0) to the top one (1).
    void twoPointsGiveALine()
    {
        SplineViewer w;
        w.resize(296, 296);
        w.setPoints({QPointF(20, 276), QPointF(276, 20)});
        const QVector<QPointF> samples = w.sampleCurve();
        QCOMPARE(samples.size(), 256);
        for (const QPointF &p : samples)
            QVERIFY(std::fabs((p.x() - 20) - (276 - p.y())) < 1e-3);
        const QVector<float> v = w.values();
        QCOMPARE(v.size(), 256);
        QCOMPARE(v.first(), 0.0f);
        QCOMPARE(v.last(), 1.0f);
        QVERIFY(std::fabs(v[128] - 0.5f) < 0.01f);
    }

    // The natural spline through three points: exact at the knots, zero second
    // derivative at the ends.
    void naturalSplineThroughKnots()
    {
        const QVector<double> xs{0, 1, 3}, ys{0, 2, 1};
        const QVector<CubicSegment> s = naturalCubicSpline(xs, ys);
        QCOMPARE(s.size(), 2);
        auto at = [&](int k, double x) {
            const double t = x - s[k].x0;
            return s[k].a + s[k].b * t + s[k].c * t * t + s[k].d * t * t * t;
        };
        QCOMPARE(at(0, 0), 0.0);
        QVERIFY(std::fabs(at(0, 1) - 2) < 1e-12 && std::fabs(at(1, 1) - 2) < 1e-12);
        QVERIFY(std::fabs(at(1, 3) - 1) < 1e-12);
        QCOMPARE(s[0].c, 0.0);
        QVERIFY(std::fabs(s[1].c + 3 * s[1].d * 2) < 1e-12); // y''(3) = 0
    }

    // A point dragged past its neighbour, or two points on one x: every sample stays
    // finite and inside the points' x span.
    void crossingGivesNoNaN()
    {
        SplineViewer w;
        w.resize(296, 296);
        w.setPoints({QPointF(40, 200), QPointF(100, 100), QPointF(200, 60)});
        press(w, QPointF(100, 100));
        move(w, QPointF(240, 150)); // past the last point, not re-sorted
        QCOMPARE(w.points().at(1), QPointF(240, 150));
        press(w, QPointF(40, 120)); // same x as the first point
        QCOMPARE(w.points().size(), 4);
        for (const QPointF &p : w.sampleCurve()) {
            QVERIFY(std::isfinite(p.x()) && std::isfinite(p.y()));
            QVERIFY(p.x() >= 40 && p.x() <= 240);
        }
        for (float v : w.values())
            QVERIFY(std::isfinite(v));
        QImage canvas(296, 296, QImage::Format_ARGB32);
        w.render(&canvas); // paints without trouble
    }
};

QTEST_MAIN(TestSplineViewer)
#include "tst_splineviewer.moc"
