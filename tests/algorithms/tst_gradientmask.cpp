/*
 * Renders linear and radial gradient masks into 8-bit grey images and checks single pixels against
 * the region's geometry. Each case fills a RegionPreset, passes it with a transform and an offset
 * to the renderer, and reads the result back through grey(). Most expectations are ranges, which
 * leaves room for rounding along the ramp.
 */
#include "algorithms/gradientmask.h"
#include "presets/records/regionpreset.h"
#include "testsupport.h"

#include <QImage>
#include <QTransform>
#include <QtTest>

class TestGradientMask : public QObject
{
    Q_OBJECT
private slots:
    void linear_data();
    void linear();
    void linearFollowsTransformAndOffset();
    void radial_data();
    void radial();
};

namespace {
int grey(const QImage &img, int x, int y)
{
    // One byte per pixel is assumed, which holds for the Grayscale8 masks used here.
    return img.constScanLine(y)[x];
}
}

void TestGradientMask::linear_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");

    QTest::newRow("before start") << 0 << 255 << 255;
    QTest::newRow("start") << 10 << 250 << 255;
    // The ramp falls from 255 at x 10 to 0 at x 110, so x 60 is halfway, near 127.
    QTest::newRow("middle") << 60 << 120 << 135;
    QTest::newRow("near finish") << 108 << 0 << 5;
    QTest::newRow("beyond finish") << 130 << 0 << 0;
}

void TestGradientMask::linear()
{
    QFETCH(int, x);
    QFETCH(int, low);
    QFETCH(int, high);
    RegionPreset r;
    r.startPoint = QPointF(10, 0);
    r.finishPoint = QPointF(110, 0);
    QImage m(140, 4, QImage::Format_Grayscale8);
    renderLinearGradientMask(m, r, QTransform(), QPointF());
    QVERIFY2(grey(m, x, 2) >= low && grey(m, x, 2) <= high, qPrintable(QString::number(grey(m, x, 2))));
}

void TestGradientMask::linearFollowsTransformAndOffset()
{
    RegionPreset r;
    r.startPoint = QPointF(10, 0);
    r.finishPoint = QPointF(60, 0);
    QImage m(140, 4, QImage::Format_Grayscale8);
    // Scale 2 moves the line to 20..120; the offset shifts it back by 10.
    renderLinearGradientMask(m, r, QTransform::fromScale(2, 2), QPointF(10, 0));
    // After scale and offset the line runs from 10 to 110, so 5 lies before it, 60 in its middle
    // and 115 beyond it.
    QCOMPARE(grey(m, 5, 1), 255);
    QVERIFY(qAbs(grey(m, 60, 1) - 127) < 8);
    QCOMPARE(grey(m, 115, 1), 0);
}

void TestGradientMask::radial_data()
{
    QTest::addColumn<int>("feather");
    QTest::addColumn<bool>("invert");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");

    QTest::newRow("feather 0 centre") << 0 << true << QPoint(50, 50) << 0 << 0;
    // The ellipse has its centre at (50, 50) and a radius of 30, so y 78 is 28 away and inside,
    // while y 82 is 32 away and outside.
    QTest::newRow("feather 0 just inside") << 0 << true << QPoint(50, 78) << 0 << 0;
    QTest::newRow("feather 0 outside") << 0 << true << QPoint(50, 82) << 255 << 255;
    QTest::newRow("feather 0 not inverted") << 0 << false << QPoint(50, 50) << 255 << 255;
    QTest::newRow("feather 0 not inverted outside") << 0 << false << QPoint(95, 95) << 0 << 0;
    // At 25 of 30 from the centre a hard edge would give 0 here, so a value in between shows the
    // feathered band.
    QTest::newRow("feather 50 band") << 50 << true << QPoint(50, 75) << 40 << 215;
    QTest::newRow("feather 50 centre") << 50 << true << QPoint(50, 50) << 0 << 0;
}

void TestGradientMask::radial()
{
    QFETCH(int, feather);
    QFETCH(bool, invert);
    QFETCH(QPoint, at);
    QFETCH(int, low);
    QFETCH(int, high);
    RegionPreset r;
    // The last two numbers are width and height, so the ellipse spans 20 to 80 on both axes.
    r.ellipse = QRectF(20, 20, 60, 60);
    r.feather = feather;
    r.invert = invert;
    QImage m(100, 100, QImage::Format_Grayscale8);
    renderRadialGradientMask(m, r, QTransform(), QPointF());
    const int v = grey(m, at.x(), at.y());
    QVERIFY2(v >= low && v <= high, qPrintable(QString::number(v)));
}

QTEST_MAIN(TestGradientMask)
#include "tst_gradientmask.moc"
