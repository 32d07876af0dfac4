/*
 * Checks reduceImage against Qt's own smooth scaling on generated pictures, allowing one level of
 * difference in a byte, and checks exactly the cases where the result is known beforehand: null
 * input, an empty target, a flat colour and an unchanged size. The pictures come from photoLike,
 * whose generator has a fixed seed, so a failure can be repeated. maxDifference reads both images
 * by the layout of the first, so size and format have to be compared before it is called.
 */
#include "algorithms/reduce.h"
#include "testsupport.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

// Gradients with mild local noise, the kind of content previews are made of.
QImage photoLike(int w, int h, QImage::Format format)
{
    QImage img(w, h, QImage::Format_ARGB32);
    QRandomGenerator rng(7);
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // The noise lies in -4..4. It is added to red and blue but subtracted from green, so
            // the channels don't move together. With w = 600, x = 300 and n = 4, red is 127 + 4 =
            // 131.
            const int n = int(rng.bounded(9)) - 4;
            row[x] = qRgba(qBound(0, 255 * x / w + n, 255), qBound(0, 255 * y / h - n, 255),
                           qBound(0, (x + y) % 200 + n, 255), qBound(0, 128 + 127 * x / w, 255));
        }
    }
    return img.convertToFormat(format);
}

// Largest difference of any byte of two images of one size and format.
int maxDifference(const QImage &a, const QImage &b)
{
    int worst = 0;
    // Counts the bytes that hold pixels and leaves out the padding at the end of a row, whose
    // content is undefined: 150 pixels of 24 bits give 450 bytes, although the row takes up 452.
    const int bytes = a.width() * a.depth() / 8;
    for (int y = 0; y < a.height(); ++y)
        for (int i = 0; i < bytes; ++i)
            worst = std::max(worst, std::abs(int(a.constScanLine(y)[i]) - int(b.constScanLine(y)[i])));
    return worst;
}

} // namespace

class TestReduce : public QObject
{
    Q_OBJECT
private slots:
    void nullAndEmpty()
    {
        QVERIFY(reduceImage(QImage(), QSize(10, 10)).isNull());
        QVERIFY(reduceImage(photoLike(20, 20, QImage::Format_RGB888), QSize(0, 5)).isNull());
    }

    void matchesQtSmoothScaling_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("target");
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("outFormat");
        QTest::newRow("rgb888 whole factor") << QSize(600, 400) << QSize(150, 100) << int(QImage::Format_RGB888)
                                             << int(QImage::Format_RGB888);
        QTest::newRow("rgb888 odd factor") << QSize(601, 397) << QSize(135, 89) << int(QImage::Format_RGB888)
                                           << int(QImage::Format_RGB888);
        QTest::newRow("rgb32 one axis") << QSize(500, 300) << QSize(77, 300) << int(QImage::Format_RGB32)
                                        << int(QImage::Format_RGB888);
        QTest::newRow("argb32 premultiplied") << QSize(400, 300) << QSize(123, 45)
                                              << int(QImage::Format_ARGB32_Premultiplied)
                                              << int(QImage::Format_ARGB32_Premultiplied);
        QTest::newRow("grey converted") << QSize(320, 240) << QSize(100, 70) << int(QImage::Format_Grayscale8)
                                        << int(QImage::Format_RGB888);
        // One growing side is enough for this case: the width goes from 50 to 80 while the height
        // halves.
        QTest::newRow("enlarging falls back") << QSize(50, 40) << QSize(80, 20) << int(QImage::Format_RGB888)
                                              << int(QImage::Format_RGB888);
    }

    void matchesQtSmoothScaling()
    {
        QFETCH(QSize, source);
        QFETCH(QSize, target);
        QFETCH(int, format);
        QFETCH(int, outFormat);
        const QImage src = photoLike(source.width(), source.height(), QImage::Format(format));
        const QImage ours = reduceImage(src, target, QImage::Format(outFormat));
        QCOMPARE(ours.size(), target);
        QCOMPARE(int(ours.format()), outFormat);
        const QImage qt = src.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format(outFormat));
        QVERIFY2(maxDifference(ours, qt) <= 1, qPrintable(QString::number(maxDifference(ours, qt))));
    }

    void flatColourStaysExact()
    {
        // Neither factor is whole (999 / 131 is about 7.6), so source pixels are shared between
        // neighbours with unequal weights. Weights that don't add up exactly would shift the
        // colour by a level.
        QImage src(999, 777, QImage::Format_RGB888);
        src.fill(QColor(12, 200, 254));
        const QImage out = reduceImage(src, QSize(131, 17));
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
                QCOMPARE(out.pixel(x, y), qRgb(12, 200, 254));
    }

    void sameSizeIsAConversion()
    {
        const QImage src = photoLike(64, 48, QImage::Format_RGB32);
        // No tolerance here: the picture must not be resampled. The call also shows that the
        // output is RGB888 when no format is given.
        QCOMPARE(reduceImage(src, src.size()), src.convertToFormat(QImage::Format_RGB888));
    }
};

QTEST_MAIN(TestReduce)
#include "tst_reduce.moc"
