#include "algorithms/blur.h"
#include "testsupport.h"

#include <QPainter>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <vector>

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

// The blur as its definition spells it out: RGBA8888, halved with Qt's smooth scaling
// while the radius is above 8, a 17-tap row pass, a quarter turn, the row pass again,
// the turn back, Qt's smooth scaling to the source size, RGB888. One mend: a sample left
// of the first pixel takes the first pixel, as on the right edge (truncating toward zero
// would extrapolate there and overshoot, even wrap, at the left and top edges).
void definitionRowPass(const QImage &s, QImage &d, float r)
{
    static const float weights[17] = {0.003924f, 0.008962f, 0.018331f, 0.033585f, 0.055119f, 0.081029f,
                                      0.106701f, 0.125858f, 0.13298f,  0.125858f, 0.106701f, 0.081029f,
                                      0.055119f, 0.033585f, 0.018331f, 0.008962f, 0.003924f};
    const int w = s.width();
    for (int y = 0; y < s.height(); ++y) {
        const uchar *in = s.constScanLine(y);
        uchar *out = d.scanLine(y);
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                float sum = 0;
                for (int i = 0; i < 17; ++i) {
                    const float p = float(x) + r * float(i - 8) / 8.0f;
                    const int n = int(p);
                    float v;
                    if (n >= w - 1)
                        v = in[(w - 1) * 4 + c];
                    else if (p < 0)
                        v = in[c];
                    else
                        v = (1 - (p - n)) * in[n * 4 + c] + (p - n) * in[(n + 1) * 4 + c];
                    sum += weights[i] * v;
                }
                out[x * 4 + c] = uchar(std::lround(sum));
            }
    }
}

QImage definitionBlur(const QImage &source, float radius)
{
    QImage work = source.convertToFormat(QImage::Format_RGBA8888);
    while (radius > 8 && work.width() > 4 && work.height() > 4) {
        work = work.scaled(qRound(work.width() * 0.5), qRound(work.height() * 0.5), Qt::IgnoreAspectRatio,
                           Qt::SmoothTransformation);
        radius *= 0.5f;
    }
    QImage tmp = work.copy();
    definitionRowPass(work, tmp, radius);
    tmp = tmp.transformed(QTransform().rotate(90));
    work = tmp.copy();
    definitionRowPass(tmp, work, radius);
    work = work.transformed(QTransform().rotate(270));
    if (work.size() != source.size())
        work = work.scaled(source.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return work.convertToFormat(QImage::Format_RGB888);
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

    // Within two levels of the definition at every radius, edges included.
    void followsDefinition_data()
    {
        QTest::addColumn<float>("radius");
        for (float r : {1.5f, 4.0f, 8.0f, 12.0f, 17.0f, 25.0f, 40.0f, 90.0f})
            QTest::newRow(qPrintable(QString::number(r))) << r;
    }
    void followsDefinition()
    {
        QFETCH(float, radius);
        const QImage src = pattern(203, 151);
        QImage out;
        blur(src, out, radius);
        const QImage expected = definitionBlur(src, radius);
        int worst = 0;
        QPoint at;
        for (int y = 0; y < src.height(); ++y)
            for (int x = 0; x < src.width() * 3; ++x) {
                const int d = std::abs(out.constScanLine(y)[x] - expected.constScanLine(y)[x]);
                if (d > worst) {
                    worst = d;
                    at = QPoint(x / 3, y);
                }
            }
        QVERIFY2(worst <= 2, qPrintable(QStringLiteral("%1 levels off at %2, %3").arg(worst).arg(at.x()).arg(at.y())));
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

    // One grey channel blurs exactly like each channel of the same picture in colour.
    void greyMatchesColour_data()
    {
        QTest::addColumn<float>("radius");
        QTest::newRow("small") << 2.5f;
        QTest::newRow("halved twice") << 30.0f;
    }
    void greyMatchesColour()
    {
        QFETCH(float, radius);
        const QImage grey = pattern(97, 61).convertToFormat(QImage::Format_Grayscale8);
        QImage one, three;
        blurGrey(grey, one, radius);
        blur(grey.convertToFormat(QImage::Format_RGB888), three, radius);
        QCOMPARE(one.format(), QImage::Format_Grayscale8);
        QCOMPARE(one, three.convertToFormat(QImage::Format_Grayscale8));
    }

    // Rows blurred one at a time, in bands taken in any order, are the rows of the whole
    // blur; radii that need halvings, or none at all, are left to the whole blur.
    void rowwiseMatchesWhole_data()
    {
        QTest::addColumn<float>("radius");
        QTest::addColumn<bool>("grey");
        QTest::newRow("under a pixel") << 0.6f << false;
        QTest::newRow("sharpening") << 1.3f << false;
        QTest::newRow("widest whole") << 8.0f << false;
        QTest::newRow("grey") << 3.5f << true;
    }
    void rowwiseMatchesWhole()
    {
        QFETCH(float, radius);
        QFETCH(bool, grey);
        QImage src = pattern(53, 71);
        if (grey)
            src = src.convertToFormat(QImage::Format_Grayscale8);
        QImage whole;
        if (grey)
            blurGrey(src, whole, radius);
        else
            blur(src, whole, radius);
        QVERIFY(RowwiseBlur::fits(src.size(), radius));
        RowwiseBlur rows(src, radius);
        QVERIFY(rows.valid());
        const int bpp = grey ? 1 : 3;
        std::vector<uchar> line(size_t(src.width() * bpp));
        for (int band : {3, 0, 2, 1}) {
            for (int y = band * 18; y < std::min(src.height(), band * 18 + 18); ++y) {
                rows.row(y, line.data());
                QVERIFY2(std::memcmp(line.data(), whole.constScanLine(y), line.size()) == 0,
                         qPrintable(QStringLiteral("row %1").arg(y)));
            }
        }
        QVERIFY(!RowwiseBlur::fits(src.size(), 8.5f));
        QVERIFY(!RowwiseBlur::fits(src.size(), 0.0f));
        QVERIFY(!RowwiseBlur(src, 30.0f).valid());
    }

    void resizedKeepsMeansAndFormat_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("a fifth") << QSize(20, 12);
        QTest::newRow("one axis") << QSize(100, 30);
        QTest::newRow("enlarged") << QSize(333, 123);
    }
    void resizedKeepsMeansAndFormat()
    {
        QFETCH(QSize, size);
        QImage flat(100, 60, QImage::Format_Grayscale8);
        flat.fill(77);
        const QImage out = resized(flat, size);
        QCOMPARE(out.size(), size);
        QCOMPARE(out.format(), QImage::Format_Grayscale8);
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
                QCOMPARE(int(out.constScanLine(y)[x]), 77);
        // A left half black, right half white stays dark left and light right.
        QImage split(100, 60, QImage::Format_Grayscale8);
        for (int y = 0; y < 60; ++y)
            std::memset(split.scanLine(y), 0, 50), std::memset(split.scanLine(y) + 50, 255, 50);
        const QImage s = resized(split, size);
        QCOMPARE(int(s.constScanLine(0)[0]), 0);
        QCOMPARE(int(s.constScanLine(0)[s.width() - 1]), 255);
    }
};

QTEST_MAIN(TestBlur)
#include "tst_blur.moc"
