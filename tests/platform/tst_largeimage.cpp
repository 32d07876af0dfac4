/*
 * Creates images with newLargeImage and compares their layout with plain QImages of the same size
 * and format. It then writes to the pixels to show that the image can be changed in place and that
 * copies are independent.
 */
#include "platform/largeimage.h"

#include <QtTest>

// Large images on their own memory behave as any image that owns its pixels.
class TestLargeImage : public QObject
{
    Q_OBJECT
private slots:
    void ownsWritablePixels_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("format");
        QTest::newRow("small RGB888") << QSize(7, 3) << int(QImage::Format_RGB888);
        // A row takes 6001 * 3 = 18003 bytes, which QImage pads to 18004, so the comparison of
        // bytesPerLine covers the padding.
        QTest::newRow("24 MP RGB888, odd width") << QSize(6001, 4000) << int(QImage::Format_RGB888);
        QTest::newRow("large ARGB32") << QSize(3000, 2000) << int(QImage::Format_ARGB32);
        QTest::newRow("empty") << QSize(0, 5) << int(QImage::Format_RGB888);
    }
    void ownsWritablePixels()
    {
        QFETCH(QSize, size);
        QFETCH(int, format);
        QImage image = newLargeImage(size, QImage::Format(format));
        const QImage reference(size, QImage::Format(format));
        QCOMPARE(image.size(), reference.size());
        QCOMPARE(image.format(), reference.format());
        QCOMPARE(image.bytesPerLine(), reference.bytesPerLine());
        if (size.isEmpty()) {
            // An empty size gives a null image, which has no pixels for the checks below.
            QVERIFY(image.isNull());
            return;
        }
        // constBits() does not detach, so a changed address after fill() can only come from the
        // fill itself.
        const uchar *before = image.constBits();
        image.fill(Qt::red);
        QCOMPARE(image.constBits(), before); // written in place
        QImage copy = image;
        copy.setPixel(0, 0, qRgb(0, 0, 255));
        QCOMPARE(image.pixel(0, 0), qRgb(255, 0, 0)); // a copy detaches
        QCOMPARE(image.pixel(size.width() - 1, size.height() - 1), qRgb(255, 0, 0));
    }
};

QTEST_MAIN(TestLargeImage)
#include "tst_largeimage.moc"
