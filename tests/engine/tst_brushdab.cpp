/*
 * Checks the round brush stamp: the gradient and pen derived from its parameters, the stamp as an
 * image, strokes along a path and the cursor marks. Every test sets the parameters first, as the
 * later calls draw with them. Painting goes into small images whose pixels are read only after the
 * painter has ended or finished the call. Degenerate input such as empty paths, lines without
 * length and radii near zero must neither hang nor paint stray pixels.
 */
#include "engine/brushdab.h"
#include "testsupport.h"

#include <QtTest>

namespace {
int grey(const QImage &img, int x, int y) { return qGray(img.pixel(x, y)); }
}

class TestBrushDab : public QObject
{
    Q_OBJECT
private slots:
    void parameters_data()
    {
        QTest::addColumn<float>("feather");
        QTest::addColumn<float>("opacity");
        QTest::addColumn<bool>("invert");
        QTest::addColumn<double>("stop");
        QTest::addColumn<int>("centre");
        // The expected stops follow 1 - feather / 200, with a feather under 0.5 treated as 0.5:
        // 0.5 gives 0.9975, 50 gives 0.75 and 100 gives 0.5. The stop therefore never reaches 1,
        // where it would meet the outer one.
        QTest::newRow("hard") << 0.0f << 100.0f << false << 0.9975 << 255;
        QTest::newRow("feather 0.4") << 0.4f << 100.0f << false << 0.9975 << 255;
        QTest::newRow("feather 0.5") << 0.5f << 100.0f << false << 0.9975 << 255;
        QTest::newRow("soft") << 100.0f << 100.0f << false << 0.5 << 255;
        QTest::newRow("soft inverted") << 100.0f << 100.0f << true << 0.5 << 0;
        // Half of 255 is 127.5, cut to 127. The inverted centre is 127 as well, since the
        // remaining half is cut in the same way.
        QTest::newRow("half opacity") << 50.0f << 50.0f << false << 0.75 << 127;
        QTest::newRow("half opacity inverted") << 50.0f << 50.0f << true << 0.75 << 127;
    }
    void parameters()
    {
        QFETCH(float, feather);
        QFETCH(float, opacity);
        QFETCH(bool, invert);
        QFETCH(double, stop);
        QFETCH(int, centre);
        BrushDab dab(false);
        dab.setParameters(20.0f, feather, opacity, invert);
        QCOMPARE(dab.radius(), 20.0f);
        // The hard radius is the middle stop times the radius: for feather 50 that is 20 * 0.75 =
        // 15.
        QVERIFY(qAbs(dab.hardRadius() - 20.0 * stop) < 1e-4);
        const QGradientStops stops = dab.gradient().stops();
        QCOMPARE(stops.size(), 3);
        QVERIFY(qAbs(stops.at(1).first - stop) < 1e-6);
        QCOMPARE(stops.at(0).second.red(), centre);
        // The rim does not depend on the opacity; it is plain black, or white when inverted.
        QCOMPARE(stops.at(2).second, invert ? QColor(Qt::white) : QColor(Qt::black));
        QCOMPARE(dab.pen().width(), 40);
        QCOMPARE(dab.pen().capStyle(), Qt::RoundCap);
    }

    void toImage()
    {
        BrushDab dab(false);
        dab.setParameters(10.0f, 0.0f, 100.0f, false);
        const QImage img = dab.toImage();
        // Twice the radius plus one gives 21 pixels, which puts the centre on the whole pixel (10,
        // 10).
        QCOMPARE(img.size(), QSize(21, 21));
        QCOMPARE(img.format(), QImage::Format_Grayscale8);
        QCOMPARE(grey(img, 10, 10), 255);
        QCOMPARE(grey(img, 0, 0), 0);
        // The last column and row lie a full radius from the centre and must be black, so the
        // stamp has no cut edge there.
        for (int i = 0; i < 21; ++i) {
            QCOMPARE(grey(img, 20, i), 0);
            QCOMPARE(grey(img, i, 20), 0);
        }
    }

    void strokeSkipsEmptyPaths()
    {
        BrushDab dab(false);
        dab.setParameters(5.0f, 100.0f, 100.0f, false);
        QImage img(40, 40, QImage::Format_Grayscale8);
        img.fill(0);
        QPainter p(&img);
        // A shift that is not zero makes it visible if paintStroke() fails to restore the caller's
        // transform, even when it returns early.
        p.translate(3, 4);
        QPainterPath moveOnly;
        moveOnly.moveTo(20, 20);
        dab.paintStroke(&p, QPainterPath(), QPainter::CompositionMode_Lighten);
        dab.paintStroke(&p, moveOnly, QPainter::CompositionMode_Lighten);
        QCOMPARE(p.transform(), QTransform::fromTranslate(3, 4));
        // A line of length 0 gets the end stamp alone.
        QPainterPath dot;
        dot.moveTo(20, 20);
        // QPainterPath drops a line to the point it is already at, so the line is drawn to another
        // point first and its end is then moved back onto the start.
        dot.lineTo(30, 20);
        dot.setElementPositionAt(1, 20, 20);
        QVERIFY(!dot.isEmpty());
        QCOMPARE(dot.length(), 0.0);
        dab.paintStroke(&p, dot, QPainter::CompositionMode_Lighten);
        QCOMPARE(p.transform(), QTransform::fromTranslate(3, 4));
        p.end();
        // The stamp lands in device coordinates, whatever the caller's transform.
        QCOMPARE(grey(img, 20, 20), 255);
        // (23, 24) is where the centre would lie if the caller's shift of (3, 4) were applied to
        // the stamp; it would then be 255.
        QCOMPARE(grey(img, 23, 24) < 255, true);
        QCOMPARE(grey(img, 30, 30), 0);
    }

    void strokeGrey_data()
    {
        QTest::addColumn<float>("radius");
        QTest::addColumn<float>("opacity");
        QTest::addColumn<int>("expected");
        // A long stroke stamps hundreds of half-opacity dabs on each pixel;
        // Lighten keeps the single dab's grey.
        QTest::newRow("overlapping dabs") << 10.0f << 50.0f << 127;
        // Radii of 0 or next to 0 (from a damaged file) must still end.
        QTest::newRow("zero radius") << 0.0f << 100.0f << 0;
        QTest::newRow("tiny radius") << 1e-9f << 100.0f << 0;
    }
    void strokeGrey()
    {
        QFETCH(float, radius);
        QFETCH(float, opacity);
        BrushDab dab(false);
        dab.setParameters(radius, 100.0f, opacity, false);
        QImage img(120, 40, QImage::Format_Grayscale8);
        img.fill(0);
        QPainter p(&img);
        QPainterPath path;
        path.moveTo(15, 20);
        path.lineTo(105, 20);
        // Going back over the same line doubles the dabs on each pixel, which would show at once
        // if they added up.
        path.lineTo(15, 20);
        dab.paintStroke(&p, path, QPainter::CompositionMode_Lighten);
        p.end();
        int maxGrey = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                maxGrey = qMax(maxGrey, grey(img, x, y));
        // The maximum over the whole image shows that nothing is brighter than a single dab, and
        // the pixel in the middle of the line shows that the stroke really reaches that grey.
        QTEST(maxGrey, "expected");
        QTEST(grey(img, 60, 20), "expected");
    }

    void cursorMarks()
    {
        // A small hard radius gets ticks but no centre cross.
        BrushDab dab(false);
        dab.setParameters(20.0f, 100.0f, 100.0f, false); // hard radius 10
        QImage img(80, 80, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        QPainter p(&img);
        dab.drawCursorLines(&p, QPointF(40, 40));
        p.end();
        QCOMPARE(qAlpha(img.pixel(40, 40)), 0);
        // The tick sits on the outer radius, 20 pixels to the right of the centre.
        QVERIFY(qAlpha(img.pixel(60, 40)) > 0);

        // Without feather the hard radius is 30 * 0.9975 = 29.925, large enough for the centre
        // cross that the brush above did not get.
        dab.setParameters(30.0f, 0.0f, 100.0f, false);
        QImage big(100, 100, QImage::Format_ARGB32);
        big.fill(Qt::transparent);
        QPainter q(&big);
        dab.drawCursor(&q, QPointF(50, 50), true, true);
        q.end();
        QVERIFY(qAlpha(big.pixel(50, 50)) > 0);
        QImage plain(100, 100, QImage::Format_ARGB32);
        plain.fill(Qt::transparent);
        QPainter r(&plain);
        // Only the first flag differs from the drawing before. The centre stays empty while the
        // mark 30 pixels to the right, on the radius, is still drawn.
        dab.drawCursor(&r, QPointF(50, 50), false, true);
        r.end();
        QCOMPARE(qAlpha(plain.pixel(50, 50)), 0);
        QVERIFY(qAlpha(plain.pixel(80, 50)) > 0);
    }
};

QTEST_MAIN(TestBrushDab)
#include "tst_brushdab.moc"
