// The patch algorithms: masks, the selection band, the membrane fill against the
// plain weighted sum, the patch blend and the auxiliary filters.
#include "algorithms/patchTool/openCVandQImage.h"
#include "algorithms/patchTool/patchTool.h"
#include "testsupport.h"

#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QtTest>

#include <opencv2/core.hpp>

#include <cmath>

namespace {

// The membrane fill by its definition, summed pixel by pixel in long double.
void exactFill(QImage &image, const QImage &mask)
{
    struct B {
        int c[3], x, y;
    };
    QVector<B> boundary;
    const int w = image.width(), h = image.height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Masked pixels are the ones to be filled, so their colours must not feed the sum.
            if (mask.constScanLine(y)[x])
                continue;
            bool edge = false;
            // The limits keep the 3 x 3 neighbourhood inside the image. The pixel itself is
            // visited too, but it is unmasked and adds nothing.
            for (int ny = qMax(0, y - 1); ny <= qMin(h - 1, y + 1); ++ny)
                for (int nx = qMax(0, x - 1); nx <= qMin(w - 1, x + 1); ++nx)
                    edge |= mask.constScanLine(ny)[nx] != 0;
            if (edge) {
                // Three bytes a pixel: the image has to be RGB888. The colours are copied, so
                // filling the image later cannot alter the sums.
                const uchar *p = image.constScanLine(y) + 3 * x;
                boundary.append({{p[0], p[1], p[2]}, x, y});
            }
        }
    // An empty list means that the mask is empty or covers everything. In the second case the
    // weights would stay 0 and the division below would fail.
    if (boundary.isEmpty())
        return;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!mask.constScanLine(y)[x])
                continue;
            long double sum[3] = {0, 0, 0}, weights = 0;
            for (const B &b : boundary) {
                // The weight is one over the squared distance, which cannot be zero because a
                // boundary pixel is never masked. Boundary values of 100 at distance 1 and 200 at
                // distance 2 weigh 1 and 0.25, giving (100 + 50) / 1.25 = 120.
                const long double inv = 1.0L / ((x - b.x) * (x - b.x) + (y - b.y) * (y - b.y));
                weights += inv;
                for (int k = 0; k < 3; ++k)
                    sum[k] += b.c[k] * inv;
            }
            // The mean is cut to a whole number, not rounded.
            for (int k = 0; k < 3; ++k)
                image.scanLine(y)[3 * x + k] = uchar(int(sum[k] / weights));
        }
}

// Smooth waves with noise in red and green, and a ramp from left to right in blue. The fixed seed
// repeats the noise from run to run.
QImage texture(const QSize &size, quint32 seed)
{
    QImage image(size, QImage::Format_RGB888);
    QRandomGenerator random(seed);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            // The base stays between 30 and 150, so red reaches at most 189 and green lies between
            // 125 and 214; the bounds do not clip them.
            const int base = 90 + int(60 * std::sin(x * 0.05) * std::cos(y * 0.07));
            image.setPixel(x, y, qRgb(qBound(0, base + int(random.bounded(40)), 255),
                                      qBound(0, 200 - base / 2 + int(random.bounded(30)), 255),
                                      qBound(0, (x * 255) / size.width(), 255)));
        }
    return image;
}

// The painter does not smooth edges unless asked, so the mask holds just 0 and 255. Parts of the
// disc beyond the image are cut off.
QImage discMask(const QSize &size, const QPointF &centre, double radius)
{
    QImage mask(size, QImage::Format_Grayscale8);
    mask.fill(0);
    QPainter painter(&mask);
    // A pen would draw an outline and widen the disc beyond its radius.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(centre, radius, radius);
    return mask;
}

int countNonZero(const cv::Mat &m) { return cv::countNonZero(m); }

} // namespace

// The tests read the tool's outlineMask, spans and selection directly. Each test that needs a
// PatchTool makes its own, so no selection carries over.
class TestPatchTool : public QObject
{
    Q_OBJECT
private slots:
    void polygonMaskAreas_data()
    {
        QTest::addColumn<QPolygonF>("polygon");
        QTest::addColumn<int>("area");
        // The corners lie at 2 and 12 across and at 3 and 8 down. With both ends counted, that is
        // 11 columns by 6 rows.
        QTest::newRow("square, outline included") << QPolygonF(QRectF(2, 3, 10, 5)) << 11 * 6;
        // Cutting the fractions gives the same corners as the row above; rounding would turn 2.9
        // into 3 and 12.7 into 13.
        QTest::newRow("truncated corners") << QPolygonF(QVector<QPointF>{QPointF(2.9, 3.9), QPointF(12.7, 3.2), QPointF(12.5, 8.9), QPointF(2.2, 8.1)})
                                           << 11 * 6;
        // Fewer than three points enclose no area, and not even the line between them may be
        // drawn.
        QTest::newRow("two points draw nothing") << QPolygonF(QVector<QPointF>{QPointF(1, 1), QPointF(9, 9)}) << 0;
        // The rows hold 11, 10 and so on down to 1 pixel, which adds up to 66.
        QTest::newRow("triangle") << QPolygonF(QVector<QPointF>{QPointF(0, 0), QPointF(10, 0), QPointF(0, 10)}) << 66;
    }
    void polygonMaskAreas()
    {
        QFETCH(QPolygonF, polygon);
        QFETCH(int, area);
        cv::Mat mask = cv::Mat::zeros(20, 20, CV_8UC1);
        fillPolygonMask(mask, polygon);
        QCOMPARE(countNonZero(mask), area);
    }

    void selectionBandAndSpans()
    {
        PatchTool tool;
        tool.setSelection(200, 100, QPolygonF(QRectF(40, 20, 80, 60)));
        QCOMPARE(tool.outlineMask.rows, 100);
        QCOMPARE(tool.outlineMask.cols, 200);
        // OpenCV takes the row first, so x and y change places here.
        const auto at = [&tool](int x, int y) { return int(tool.outlineMask.at<uchar>(y, x)); };
        // Column 80 is the middle of the top edge at y 20, far from the corners, so just the
        // distance to that edge matters.
        QVERIFY2(at(80, 20) > 200, qPrintable(QString::number(at(80, 20)))); // on the outline
        QVERIFY(at(80, 24) < at(80, 21));
        // About 8 pixels in and out the band has fallen to a few tens, 3 pixels further to nothing.
        for (int y : {28, 12}) {
            QVERIFY2(at(80, y) > 5 && at(80, y) < 60, qPrintable(QString::number(at(80, y))));
            // The neighbour two pixels nearer the outline must be brighter: 14 for y 12, and 26
            // for y 28.
            QVERIFY(at(80, y) < at(80, y < 20 ? y + 2 : y - 2));
        }
        QVERIFY(at(80, 31) <= 5);
        QVERIFY(at(80, 9) <= 5);
        QCOMPARE(at(80, 50), 0); // interior
        QCOMPARE(at(5, 5), 0);
        // Rows 20 to 80 make 61 with both ends counted. The first row's single span begins at 0
        // although the selection begins at x 40.
        QCOMPARE(tool.spans.size(), 61);
        QCOMPARE(tool.spans.first(), (QVector<PatchTool::Span>{{0, 80}}));

        // A lasso partly outside keeps the part inside; the band runs along the cut edge.
        tool.setSelection(200, 100, QPolygonF(QRectF(150, 50, 100, 100)));
        QVERIFY(tool.selection.boundingRect().right() <= 200);
        // The lasso reaches x 250 and is cut at the image's border, so the last column counts as
        // outline and is bright.
        QVERIFY(at(199, 75) > 150);
    }

    void constantSurroundingsFillConstant()
    {
        QImage image(60, 40, QImage::Format_RGB888);
        image.fill(QColor(10, 120, 250));
        const QImage mask = discMask(image.size(), QPointF(30, 20), 12);
        // The masked pixels are blackened first, so the right colour can come from the
        // surroundings alone.
        QImage inside = image;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x)
                if (mask.constScanLine(y)[x])
                    inside.setPixel(x, y, qRgb(0, 0, 0));
        fillFromBoundary(inside, mask);
        // A weighted mean of equal values is that value. The comparison is exact, so a sum that
        // fell just short and was cut from 250 to 249 would fail.
        QCOMPARE(inside, image);

        // A mask over every pixel leaves no boundary: nothing changes.
        QImage full(8, 8, QImage::Format_Grayscale8);
        full.fill(255);
        // The two images share pixels until one is written to, so before keeps the old content
        // whatever the fill does to copy.
        QImage copy = texture(QSize(8, 8), 3), before = copy;
        fillFromBoundary(copy, full);
        QCOMPARE(copy, before);
    }

    // The grouped sums stay within one level of the plain sum.
    void membraneMatchesExactSum_data()
    {
        QTest::addColumn<int>("radius");
        QTest::addColumn<QPoint>("centre");
        QTest::newRow("20") << 20 << QPoint(60, 60);
        QTest::newRow("60") << 60 << QPoint(100, 100);
        QTest::newRow("100") << 100 << QPoint(120, 120);
        // The disc would reach from x -50 to 70, so its left part is missing and has no boundary
        // on that side.
        QTest::newRow("cut by the edge") << 60 << QPoint(10, 100);
    }
    void membraneMatchesExactSum()
    {
        QFETCH(int, radius);
        QFETCH(QPoint, centre);
        // The image leaves 60 pixels beyond the disc's diameter: radius 20 gives 100 x 100.
        const QSize size(2 * radius + 60, 2 * radius + 60);
        const QImage source = texture(size, quint32(radius));
        const QImage mask = discMask(size, centre, radius);
        QImage fast = source, exact = source;
        fillFromBoundary(fast, mask);
        exactFill(exact, mask);
        int worst = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < 3 * size.width(); ++x)
                worst = qMax(worst, qAbs(int(fast.constScanLine(y)[x]) - int(exact.constScanLine(y)[x])));
        QVERIFY2(worst <= 1, qPrintable(QString::number(worst)));
    }

    // Source and destination the same: inside the mask m + d for even positive d,
    // m - 1 for d of 0 or 1 (m the membrane, d the difference from it).
    void identityPatch_data()
    {
        QTest::addColumn<int>("membrane");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("expected");
        // All rows fit one rule: with h as half of d rounded down, the result is m + 2h, less 1
        // when h is 0 or below. So d = 3 has h = 1 and gives 102, while d = -3 has h = -2 and
        // gives 100 - 4 - 1 = 95.
        QTest::newRow("d = 0") << 100 << 100 << 99;
        QTest::newRow("d = 1") << 100 << 101 << 99;
        QTest::newRow("d = 2") << 100 << 102 << 102;
        QTest::newRow("d = 40") << 100 << 140 << 140;
        QTest::newRow("d = -2") << 100 << 98 << 97;
        QTest::newRow("d = -3") << 100 << 97 << 95;
        QTest::newRow("d = 3") << 100 << 103 << 102;
    }
    void identityPatch()
    {
        QFETCH(int, membrane);
        QFETCH(int, value);
        QFETCH(int, expected);
        // A flat image with one different pixel in the middle of a 1-pixel mask.
        QImage image(9, 9, QImage::Format_RGB888);
        image.fill(QColor(membrane, membrane, membrane));
        image.setPixel(4, 4, qRgb(value, value, value));
        QImage mask(9, 9, QImage::Format_Grayscale8);
        mask.fill(0);
        // All eight neighbours have the flat colour, so the membrane at this pixel is exactly that
        // colour.
        mask.scanLine(4)[4] = 255;
        QPoint at;
        const QImage patch = makePatchImage(image, mask, 0, 0, 0, 0, &at);
        QCOMPARE(at, QPoint(0, 0));
        QCOMPARE(patch.size(), QSize(9, 9));
        QCOMPARE(qRed(patch.pixel(4, 4)), expected);
        QCOMPARE(qAlpha(patch.pixel(4, 4)), 255);
        // Pixels outside the mask are transparent, so drawing the patch leaves what lies under
        // them as it was.
        QCOMPARE(qAlpha(patch.pixel(0, 0)), 0);
    }

    void sourceCutAtTheEdge()
    {
        const QImage image = texture(QSize(100, 80), 7);
        const QImage mask = discMask(QSize(30, 30), QPointF(15, 15), 12);
        QPoint at;
        // The source starts 10 pixels left of the image: the patch keeps the part inside.
        const QImage patch = makePatchImage(image, mask, 50, 30, -10, 20, &at);
        // Ten of the mask's 30 columns fall outside, which leaves 20, and the position moves along
        // by the same ten, from 50 to 60. The rows from 20 to 50 fit into the height of 80.
        QCOMPARE(patch.size(), QSize(20, 30));
        QCOMPARE(at, QPoint(60, 30));
        // This source lies wholly outside the 100 x 80 image, so nothing is left to patch.
        QVERIFY(makePatchImage(image, mask, 50, 30, 200, 200, &at).isNull());
    }

    void histogramTies()
    {
        PatchTool tool;
        // With the outline included, the selection covers all 4 x 2 pixels, four of each colour,
        // which makes the tie.
        tool.setSelection(4, 2, QPolygonF(QRectF(0, 0, 3, 1)));
        QImage image(4, 2, QImage::Format_RGB888);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                image.setPixel(x, y, x < 2 ? qRgb(200, 10, 10) : qRgb(20, 30, 40));
        int c0 = -1, c1 = -1, c2 = -1;
        tool.calcMaxHistogramColorInSelected(image, tool.selection.boundingRect(), c0, c1, c2);
        QCOMPARE(QVector<int>({c0, c1, c2}), QVector<int>({20, 30, 40})); // the smaller first byte wins a tie

        // An empty selection leaves the outputs as they were.
        PatchTool empty;
        int a = 1, b = 2, c = 3;
        // The rectangle spans the whole image, but without a selection no pixel is counted.
        empty.calcMaxHistogramColorInSelected(image, QRect(0, 0, 4, 2), a, b, c);
        QCOMPARE(QVector<int>({a, b, c}), QVector<int>({1, 2, 3}));
    }

    void highPassFilter_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("RGB888") << int(QImage::Format_RGB888);
        QTest::newRow("ARGB32") << int(QImage::Format_ARGB32);
        QTest::newRow("RGB32") << int(QImage::Format_RGB32);
    }
    void highPassFilter()
    {
        QFETCH(int, format);
        QImage flat(64, 48, QImage::Format(format));
        flat.fill(QColor(90, 160, 30));
        PatchTool tool;
        const QImage out = tool.highPassFilter(&flat);
        QCOMPARE(out.size(), flat.size());
        QCOMPARE(int(out.format()), format);
        // A flat picture has no detail: every colour byte comes out as 127.
        for (int y = 0; y < out.height(); y += 7)
            for (int x = 0; x < out.width(); x += 5) {
                // QImage::pixel returns the colours whatever their order in memory, so the same
                // checks serve all three formats.
                const QRgb p = out.pixel(x, y);
                QCOMPARE(qRed(p), 127);
                QCOMPARE(qGreen(p), 127);
                QCOMPARE(qBlue(p), 127);
            }
        // A null pointer is accepted and gives a null image.
        QVERIFY(tool.highPassFilter(nullptr).isNull());
        const QImage blurred = tool.bluredImage(&flat, 5);
        QCOMPARE(blurred.size(), flat.size());
        // Blurring a flat picture has to give back the same colour.
        QCOMPARE(QColor(blurred.pixel(10, 10)), QColor(90, 160, 30));
    }

    // Without cloning the 4- and 1-channel matrices share the image's pixels; the
    // 3-channel ones still get their own, after a warning.
    void conversionsWithoutClone_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("shares");
        QTest::newRow("ARGB32") << int(QImage::Format_ARGB32) << true;
        QTest::newRow("Grayscale8") << int(QImage::Format_Grayscale8) << true;
        // RGB32 has four bytes a pixel like ARGB32, but it becomes a 3-channel matrix and so
        // cannot share them.
        QTest::newRow("RGB32") << int(QImage::Format_RGB32) << false;
        QTest::newRow("RGB888") << int(QImage::Format_RGB888) << false;
    }
    void conversionsWithoutClone()
    {
        QFETCH(int, format);
        QFETCH(bool, shares);
        // A matrix that shares pixels does not keep them alive: the image has to outlive it.
        const QImage image = texture(QSize(5, 4), 1).convertToFormat(QImage::Format(format));
        TestSupport::LogCapture log;
        const cv::Mat m = qImageToCvMat(image, false);
        // constBits leaves the image's buffer where it is, whereas bits could detach it and spoil
        // the comparison of addresses.
        QCOMPARE(m.data == image.constBits(), shares);
        QCOMPARE(log.contains(QStringLiteral("Conversion requires cloning")), !shares);
        const QImage back = cvMatToQImage(m);
        QCOMPARE(back.size(), image.size());
        // The way back copies even when the matrix shares the first image's pixels.
        QVERIFY(back.constBits() != m.data);
    }

    void copySelectionMovesThePixels()
    {
        PatchTool tool;
        const QPolygonF destination(QRectF(2, 2, 3, 3));
        tool.setSelection(20, 20, destination);
        cv::Mat m(20, 20, CV_8UC3, cv::Scalar(0, 0, 0));
        m.at<cv::Vec3b>(12, 11) = cv::Vec3b(7, 8, 9);
        // The shift of 9 and 10 makes the point (2, 2) take its pixel from x 11 and y 12, the one
        // set above with its row first.
        const cv::Mat out = tool.copySelection(m, destination, destination.translated(9, 10));
        QCOMPARE(int(out.at<cv::Vec3b>(2, 2)[2]), 9);
        // The selection is copied into a new matrix; the one passed in stays black at the
        // destination.
        QCOMPARE(int(m.at<cv::Vec3b>(2, 2)[2]), 0);
        const cv::Mat inpainted = tool.inpaintImage(m, destination, 3, 0);
        QCOMPARE(inpainted.rows, 20);
        // An empty matrix is accepted and gives an empty one back.
        QVERIFY(tool.inpaintImage(cv::Mat(), destination, 3, 0).empty());
    }
};

QTEST_MAIN(TestPatchTool)
#include "tst_patchtool.moc"
