#include "algorithms/blur.h"
#include "testsupport.h"

#include <QPainter>
#include <QtTest>

#include <cmath>

namespace {
// Blocks, a diagonal ramp and a bright left and bottom border: edges everywhere.
QImage pattern(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y) {
        uchar *row = img.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const bool block = ((x / 7) + (y / 5)) % 2;
            row[x * 3] = uchar(x == 0 || y == h - 1 ? 255 : block ? 230 : 20);
            row[x * 3 + 1] = uchar((x * 255) / std::max(1, w - 1));
            row[x * 3 + 2] = uchar(((x + y) * 37) % 256);
        }
    }
    return img;
}

int maxDifference(const QImage &a, const QImage &b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar *ra = a.constScanLine(y), *rb = b.constScanLine(y);
        for (int i = 0; i < a.width() * 3; ++i)
            worst = std::max(worst, std::abs(ra[i] - rb[i]));
    }
    return worst;
}

double meanDifference(const QImage &a, const QImage &b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar *ra = a.constScanLine(y), *rb = b.constScanLine(y);
        for (int i = 0; i < a.width() * 3; ++i)
            sum += std::abs(ra[i] - rb[i]);
    }
    return sum / (double(a.width()) * a.height() * 3);
}
}

class TestBlur : public QObject
{
    Q_OBJECT
private slots:
    void radiusZeroIsIdentity()
    {
        const QImage src = pattern(40, 30);
        QImage out;
        blur(src, out, 0.0f);
        QCOMPARE(out.format(), QImage::Format_RGB888);
        QCOMPARE(out, src);
        // Another source format comes back converted.
        const QImage argb = src.convertToFormat(QImage::Format_ARGB32);
        blur(argb, out, 0.0f);
        QCOMPARE(out, src);
    }

    void shape_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<float>("radius");
        QTest::newRow("5 x 5 at radius 100") << QSize(5, 5) << 100.0f;
        QTest::newRow("4 wide is never halved") << QSize(4, 50) << 300.0f;
        QTest::newRow("one pixel wide") << QSize(1, 9) << 3.0f;
        QTest::newRow("odd size halved twice") << QSize(101, 57) << 30.0f;
    }
    // Size and format are kept, and a flat image stays flat whatever the halving.
    void shape()
    {
        QFETCH(QSize, size);
        QFETCH(float, radius);
        QImage flat(size, QImage::Format_RGB888);
        flat.fill(QColor(90, 140, 200));
        QImage out;
        blur(flat, out, radius);
        QCOMPARE(out.size(), size);
        QCOMPARE(out.format(), QImage::Format_RGB888);
        QCOMPARE(maxDifference(out, flat), 0);

        const QImage src = pattern(size.width(), size.height());
        blur(src, out, radius);
        QCOMPARE(out.size(), size);
    }

    // Halving starts just above 8 and changes the result only a little.
    void halvingThreshold()
    {
        const QImage src = pattern(160, 120);
        QImage at8, above;
        blur(src, at8, 8.0f);
        blur(src, above, 8.01f);
        QVERIFY(at8 != above);
        QVERIFY2(meanDifference(at8, above) < 3.0, qPrintable(QString::number(meanDifference(at8, above))));
    }

    // Edges are clamped the same way on every side: blurring a mirrored image
    // gives the mirrored blur, and no value leaves the source's range.
    void edgesAreSymmetric_data()
    {
        QTest::addColumn<float>("radius");
        QTest::newRow("2.5") << 2.5f;
        QTest::newRow("4") << 4.0f;
        QTest::newRow("7.3") << 7.3f;
    }
    void edgesAreSymmetric()
    {
        QFETCH(float, radius);
        const QImage src = pattern(37, 23);
        QImage direct, mirrored;
        blur(src, direct, radius);
        for (const auto &flip : {std::make_pair(true, false), std::make_pair(false, true)}) {
            blur(src.mirrored(flip.first, flip.second), mirrored, radius);
            QVERIFY2(maxDifference(direct, mirrored.mirrored(flip.first, flip.second)) <= 1,
                     flip.first ? "left and right edges differ" : "top and bottom edges differ");
        }
        // A bright first column next to dark ones never overshoots.
        QImage step(20, 3, QImage::Format_RGB888);
        step.fill(Qt::black);
        for (int y = 0; y < 3; ++y)
            std::fill_n(step.scanLine(y), 3, uchar(255));
        blur(step, direct, radius);
        const uchar *row = direct.constScanLine(1);
        QVERIFY(row[0] > row[3] && row[3] >= row[6]);
    }

    void inPlaceAndNegative()
    {
        const QImage src = pattern(64, 48);
        QImage separate;
        blur(src, separate, 12.0f);
        QImage same = src;
        blur(same, same, 12.0f);
        QCOMPARE(same, separate);
        QCOMPARE(src, pattern(64, 48));  // the source is never changed

        // A destination whose pixels are shared elsewhere is replaced, never written through.
        QImage target = pattern(64, 48);
        const QImage shared = target;
        blur(src, target, 3.0f);
        QCOMPARE(shared, pattern(64, 48));
        QImage reused = target;
        reused.detach();
        blur(src, reused, 3.0f);
        QCOMPARE(reused, target);

        QImage negative;
        blur(src, negative, -12.0f);
        QCOMPARE(negative, separate);
        blur(src, negative, -3.0f);
        blur(src, separate, 3.0f);
        QCOMPARE(negative, separate);
    }

    void nullSource()
    {
        QImage out(3, 3, QImage::Format_RGB888);
        blur(QImage(), out, 5.0f);
        QVERIFY(out.isNull());
    }

    void withAlpha()
    {
        QImage src(20, 10, QImage::Format_RGBA8888);
        src.fill(QColor(255, 0, 0, 0));
        for (int y = 0; y < 10; ++y)
            for (int x = 10; x < 20; ++x)
                src.setPixelColor(x, y, QColor(0, 0, 255, 255));
        QImage out;
        blurWithAlpha(src, out, 4.0f);
        QCOMPARE(out.format(), QImage::Format_RGBA8888);
        QCOMPARE(out.size(), src.size());
        const QColor edge = out.pixelColor(10, 5);
        QVERIFY(edge.alpha() > 60 && edge.alpha() < 200);
        QVERIFY(edge.red() > 60);  // colours blurred as stored, not weighted by alpha
        QCOMPARE(out.pixelColor(0, 5).alpha(), 0);
        QCOMPARE(out.pixelColor(19, 5).alpha(), 255);
    }

    void qtBlurDrawsOver()
    {
        QImage src(16, 16, QImage::Format_ARGB32_Premultiplied);
        src.fill(Qt::transparent);
        QPainter(&src).fillRect(6, 6, 4, 4, Qt::white);
        QImage dst(16, 16, QImage::Format_ARGB32_Premultiplied);
        dst.fill(Qt::black);
        blurQt(src, &dst, 4.0f);
        QVERIFY(qRed(dst.pixel(4, 8)) > 0);         // light spread outward
        QVERIFY(qRed(dst.pixel(8, 8)) < 255);       // and the centre softened
        QCOMPARE(qAlpha(dst.pixel(0, 0)), 255);
    }

    void smallAndHalf()
    {
        QImage spike(5, 5, QImage::Format_RGB888);
        spike.fill(Qt::black);
        spike.setPixelColor(2, 2, QColor(240, 240, 240));
        QImage out;
        blurSmall(spike, out, 1.5f);  // [1/2, 0, 1/2] each way
        QCOMPARE(out.pixelColor(2, 2).red(), 0);
        QCOMPARE(out.pixelColor(1, 1).red(), 60);
        QCOMPARE(out.pixelColor(2, 1).red(), 0);

        QImage four(4, 2, QImage::Format_RGB888);
        four.fill(Qt::black);
        four.setPixelColor(0, 0, QColor(100, 0, 0));
        four.setPixelColor(1, 1, QColor(101, 0, 0));
        const QImage half = halfSize(four);
        QCOMPARE(half.size(), QSize(2, 1));
        QCOMPARE(half.format(), QImage::Format_RGBA8888);
        QCOMPARE(half.pixelColor(0, 0).red(), 50);  // 201 / 4 rounded
        QCOMPARE(half.pixelColor(0, 0).alpha(), 255);
    }
};

QTEST_MAIN(TestBlur)
#include "tst_blur.moc"
