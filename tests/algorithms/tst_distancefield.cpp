// Signed distance image, chamfer glows and the smoothstep threshold on small pictures.
#include "algorithms/distancefield.h"

#include <QtTest>

namespace {
QImage grey(int w, int h, int value = 0)
{
    // A new QImage holds uninitialised memory, so the fill is what makes the background known.
    QImage image(w, h, QImage::Format_Grayscale8);
    image.fill(value);
    return image;
}

// One byte per pixel lets x index the row directly; this holds for Grayscale8 images only, and x
// and y are not range-checked.
int at(const QImage &image, int x, int y) { return image.constScanLine(y)[x]; }
} // namespace

// Each test paints a small picture, changes it in place and compares exact bytes, so a different
// rounding in the algorithms shows up here.
class TestDistanceField : public QObject
{
    Q_OBJECT
private slots:
    void signedDistanceAtTheBoundary()
    {
        // Left half dark, right half light, 40 x 20.
        QImage image(40, 20, QImage::Format_RGB32);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x)
                image.setPixel(x, y, x < 20 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        signedDistanceField(image, 1.0f);
        // The boundary runs between columns 19 and 20. The two levels beside it mirror each other
        // around the middle of the byte range: 181 + 74 = 255.
        QCOMPARE(qGray(image.pixel(20, 10)), 181); // light next to dark
        QCOMPARE(qGray(image.pixel(19, 10)), 74);  // dark next to light
        QCOMPARE(image.pixel(10, 10), qRgb(0, 0, 0));
        QCOMPARE(qAlpha(image.pixel(30, 10)), 255);
    }

    // With no dark pixel, the picture's own border has to act as the boundary: a border pixel
    // stays between middle and white, while the centre, 15 pixels in, reaches full white.
    void signedDistanceWithoutDarkPixels()
    {
        QImage image(30, 30, QImage::Format_RGB32);
        image.fill(Qt::white);
        signedDistanceField(image, 4.0f);
        const int edge = qGray(image.pixel(0, 15));
        QVERIFY2(edge > 128 && edge < 255, qPrintable(QString::number(edge)));
        QCOMPARE(qGray(image.pixel(15, 15)), 255);
    }

    void glowRowOfOneWhitePixel()
    {
        QImage image = grey(41, 21);
        image.scanLine(10)[20] = 255;
        glowChamfer3(image, 10.0f);
        QCOMPARE(at(image, 21, 10), 229);
        QCOMPARE(at(image, 21, 11), 218);
        // Radius 10 gives 25.5 levels per pixel, but the bytes fall by 26 each step: 255, 229, 203
        // and so on to 21, then held at 0 instead of wrapping.
        const int row[] = {229, 203, 177, 151, 125, 99, 73, 47, 21, 0, 0};
        for (int i = 0; i < 11; ++i)
            QCOMPARE(at(image, 21 + i, 10), row[i]);
        QCOMPARE(at(image, 19, 10), 229);
    }

    void glowFiveReachesTheKnightNeighbours()
    {
        QImage image = grey(21, 21);
        image.scanLine(10)[10] = 255;
        glowChamfer5(image, 10.0f);
        // 255 - sqrt(5) x 25.5 = 197.98
        QCOMPARE(at(image, 12, 11), 197);
        QCOMPARE(at(image, 11, 10), 229);
    }

    void smallImagesUnchanged_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("five");
        // Each width is one pixel short of the mask, while the height is ample.
        QTest::newRow("3x3 on 2 x 100") << 2 << 100 << false;
        QTest::newRow("5x5 on 4 x 100") << 4 << 100 << true;
    }
    void smallImagesUnchanged()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, five);
        QImage image = grey(width, height);
        image.scanLine(50)[1] = 255;
        // A deep copy, so the in-place run cannot alter the reference.
        const QImage before = image.copy();
        five ? glowChamfer5(image, 10.0f) : glowChamfer3(image, 10.0f);
        QCOMPARE(image, before);
    }

    void smoothstepBytes_data()
    {
        QTest::addColumn<float>("halfWidth");
        QTest::addColumn<int>("in");
        QTest::addColumn<int>("out");
        QTest::newRow("64 below") << 64.0f << 64 << 0;
        // The ramp spans 128 - 64 to 128 + 64; its midpoint is 127.5, cut to 127.
        QTest::newRow("middle") << 64.0f << 128 << 127;
        QTest::newRow("192") << 64.0f << 192 << 254;
        QTest::newRow("193") << 64.0f << 193 << 255;
        QTest::newRow("255") << 64.0f << 255 << 255;
        // With no ramp, a level equal to the threshold still goes to 0.
        QTest::newRow("hard below") << 0.0f << 128 << 0;
        QTest::newRow("hard above") << 0.0f << 129 << 255;
        QTest::newRow("negative width") << -5.0f << 200 << 255;
    }
    void smoothstepBytes()
    {
        QFETCH(float, halfWidth);
        QFETCH(int, in);
        QFETCH(int, out);
        QImage image = grey(300, 7, in);
        smoothstepThreshold(image, 128.0f, halfWidth);
        QCOMPARE(at(image, 0, 0), out);
        // The last pixel of the last row shows that the whole picture was processed.
        QCOMPARE(at(image, 299, 6), out);
    }
};

QTEST_MAIN(TestDistanceField)
#include "tst_distancefield.moc"
