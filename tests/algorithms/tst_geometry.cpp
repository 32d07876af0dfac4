// The geometry corrections: the transform and visible rectangle the GPU view
// uses, the corrected image of the CPU path, the reduced working copy and the
// alignment grid.
#include "algorithms/geometry.h"
#include "engine/document.h"
#include "platform/screenscale.h"

#include <QPainter>
#include <QWidget>
#include <QtTest>

#include <cmath>
#include <omp.h>
#include <functional>

namespace {

// A picture without white: any white pixel of a result is uncovered area.
QImage fixture(int w = 200, int h = 120)
{
    QImage img(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y) {
        uchar *line = img.scanLine(y);
        for (int x = 0; x < w; ++x) {
            line[x * 3] = uchar(20 + (x * 180) / w);
            line[x * 3 + 1] = uchar(20 + (y * 180) / h);
            line[x * 3 + 2] = uchar((x + y) % 7 == 0 ? 200 : 60);
        }
    }
    return img;
}

bool white(const QImage &img, int x, int y)
{
    const uchar *p = img.constScanLine(y) + x * 3;
    return p[0] == 255 && p[1] == 255 && p[2] == 255;
}

GeometryPreset values(const std::function<void(GeometryPreset &)> &set)
{
    GeometryPreset g;
    set(g);
    return g;
}

// The keystone stage as a smooth, antialiased QPainter draws it over white: the
// reference the direct pass is held to.
QImage paintedKeystone(const QImage &src, const GeometryPreset &g)
{
    QImage out(src.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(Geometry::pixelTransform(src.width(), src.height(), g));
    painter.drawImage(0, 0, src.convertToFormat(QImage::Format_RGB32));
    painter.end();
    return out.convertToFormat(QImage::Format_RGB888);
}

} // namespace

using Setter = std::function<void(GeometryPreset &)>;
Q_DECLARE_METATYPE(Setter)

class TestGeometry : public QObject
{
    Q_OBJECT
private slots:
    void transformAndImage_data()
    {
        QTest::addColumn<Setter>("set");
        QTest::addColumn<bool>("identity");  // computeTransform leaves the transform alone
        QTest::addColumn<int>("shrinks");     // 0 whole, 1 inside on every side
        QTest::addColumn<bool>("whiteCorners");
        QTest::addColumn<bool>("exactSize"); // CPU size equals the rectangle (else within a pixel)

        QTest::newRow("all zero") << Setter([](GeometryPreset &g) { g.constrainCrop = false; }) << true << 0 << false << true;
        QTest::newRow("all zero, constrained") << Setter([](GeometryPreset &) {}) << true << 0 << false << true;
        QTest::newRow("distortion 50") << Setter([](GeometryPreset &g) { g.distortion = 50; }) << true << 1 << false
                                       << true;
        QTest::newRow("distortion -50") << Setter([](GeometryPreset &g) { g.distortion = -50; }) << true << 0 << false
                                        << true;
        QTest::newRow("angle 5") << Setter([](GeometryPreset &g) { g.angle = 5; }) << false << 1 << false << false;
        QTest::newRow("angle 5, free") << Setter([](GeometryPreset &g) {
            g.angle = 5;
            g.constrainCrop = false;
        }) << false << 0 << true << true;
        QTest::newRow("flip") << Setter([](GeometryPreset &g) { g.flipHorizontal = true; }) << false << 0 << false
                              << false;
        QTest::newRow("keystone and distortion") << Setter([](GeometryPreset &g) {
            g.distortion = 30;
            g.vertical = 40;
            g.horizontal = -20;
        }) << false << 1 << false << false;
    }

    // The rectangle of computeTransform, the transform's identity and the size and
    // corners of the CPU result, for one fixture.
    void transformAndImage()
    {
        QFETCH(Setter, set);
        QFETCH(bool, identity);
        QFETCH(int, shrinks);
        QFETCH(bool, whiteCorners);
        QFETCH(bool, exactSize);
        const QImage src = fixture();
        const GeometryPreset g = values(set);
        const QTransform marker = QTransform::fromTranslate(3, 4);
        QTransform t = marker;
        QRectF rect(0, 0, 200.7, 120.2);
        Geometry::computeTransform(rect, g, t);
        QCOMPARE(t == marker, identity);
        if (!g.constrainCrop)
            QCOMPARE(rect, QRectF(0, 0, 200.7, 120.2));
        else if (shrinks == 0)
            QCOMPARE(rect, QRectF(0, 0, 200, 120));
        else
            QVERIFY2(rect.left() > 0 && rect.top() > 0 && rect.right() < 200 && rect.bottom() < 120,
                     qPrintable(QStringLiteral("%1 %2 %3 %4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height())));

        Geometry geometry;
        QImage out;
        geometry.computeOne(src, out, g);
        QVERIFY(!out.isNull());
        if (!g.constrainCrop) {
            QCOMPARE(out.size(), src.size());
        } else {
            const QSize expected(int(rect.width()), int(rect.height()));
            if (exactSize)
                QCOMPARE(out.size(), expected);
            else
                QVERIFY2(std::abs(out.width() - expected.width()) <= 1 && std::abs(out.height() - expected.height()) <= 1,
                         qPrintable(QStringLiteral("%1x%2").arg(out.width()).arg(out.height())));
        }
        const int r = out.width() - 1, b = out.height() - 1;
        QCOMPARE(white(out, 0, 0) && white(out, r, 0) && white(out, r, b) && white(out, 0, b), whiteCorners);
        if (!whiteCorners)
            QVERIFY(!white(out, 0, 0) && !white(out, r, b));
        // The same call again gives the same bytes (work images reused).
        QImage again;
        geometry.computeOne(src, again, g);
        QCOMPARE(again, out);
    }

    void unchangedCopy()
    {
        const QImage src = fixture();
        Geometry geometry;
        QImage out;
        geometry.computeOne(src, out, values([](GeometryPreset &g) { g.constrainCrop = false; }));
        QCOMPARE(out, src);
    }

    void mirror()
    {
        const QImage src = fixture();
        Geometry geometry;
        QImage out;
        geometry.computeOne(src, out, values([](GeometryPreset &g) { g.flipHorizontal = true; }));
        const QImage expected = src.mirrored(true, false);
        int worst = 0;
        double sum = 0;
        for (int y = 0; y < src.height(); ++y)
            for (int i = 0; i < src.width() * 3; ++i) {
                const int d = std::abs(out.constScanLine(y)[i] - expected.constScanLine(y)[i]);
                worst = std::max(worst, d);
                sum += d;
            }
        // Smooth sampling rounds by a level or two; a shift would differ by far more.
        const double mean = sum / (src.width() * src.height() * 3);
        QVERIFY2(worst <= 2 && mean < 1.0, qPrintable(QStringLiteral("%1 %2").arg(worst).arg(mean)));
    }

    void keystoneMatchesPainter_data()
    {
        QTest::addColumn<Setter>("set");
        QTest::newRow("keystone") << Setter([](GeometryPreset &g) { g.vertical = 40; g.horizontal = -20; });
        QTest::newRow("angle") << Setter([](GeometryPreset &g) { g.angle = 3.7f; });
        QTest::newRow("all but the lens") << Setter([](GeometryPreset &g) {
            g.vertical = -25;
            g.horizontal = 60;
            g.angle = -6.2f;
            g.aspect = 70;
            g.flipVertical = true;
        });
    }

    // The direct keystone pass against a painter drawing the same transform: within a
    // level inside the picture, a coverage blend of a few levels along its edges.
    void keystoneMatchesPainter()
    {
        QFETCH(Setter, set);
        GeometryPreset g = values(set);
        g.constrainCrop = false;
        QImage src(240, 160, QImage::Format_RGB888);
        for (int y = 0; y < src.height(); ++y)
            for (int x = 0; x < src.width(); ++x) {
                uchar *p = src.scanLine(y) + x * 3;
                p[0] = uchar(128 + 100 * std::sin(x * 0.11) * std::cos(y * 0.07));
                p[1] = uchar(30 + (x * y) % 190);
                p[2] = uchar((x / 9 + y / 9) % 2 ? 220 : 35);
            }
        const QImage expected = paintedKeystone(src, g);
        Geometry geometry;
        QImage out;
        geometry.computeOne(src, out, g);
        QCOMPARE(out.size(), expected.size());
        int worst = 0, worstEdge = 0, apart = 0;
        double sum = 0;
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x) {
                // Pixels next to white ones lie on the picture's edge.
                bool edge = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = std::clamp(x + dx, 0, out.width() - 1), ny = std::clamp(y + dy, 0, out.height() - 1);
                        edge = edge || expected.pixel(nx, ny) == qRgb(255, 255, 255);
                    }
                for (int c = 0; c < 3; ++c) {
                    const int d = std::abs(out.constScanLine(y)[x * 3 + c] - expected.constScanLine(y)[x * 3 + c]);
                    sum += d;
                    apart += d > 1;
                    int &bound = edge ? worstEdge : worst;
                    bound = std::max(bound, d);
                }
            }
        const int values = out.width() * out.height() * 3;
        // The painter places a row's pixels by adding a rounded step, so where a
        // sixteenth-pixel weight is a tie it may take the neighbouring one: a few
        // values on the sharpest steps differ by up to a sixteenth of the range.
        QVERIFY2(apart * 100 < values && sum / values < 0.1 && worst <= 16,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(apart).arg(sum / values).arg(worst)));
        QVERIFY2(worstEdge <= 24, qPrintable(QString::number(worstEdge)));
    }

    void aspectScalesAboutTheCentre()
    {
        QRectF rect(0, 0, 200, 120);
        QTransform t;
        Geometry::computeTransform(rect, values([](GeometryPreset &g) { g.aspect = 100; }), t);
        const QPointF p = t.map(QPointF(100 + 50, 60 + 20));
        QVERIFY(std::abs(p.x() - (100 + 45)) < 1e-3);
        QVERIFY(std::abs(p.y() - (60 + 22)) < 1e-3);
    }

    void keystone_data()
    {
        QTest::addColumn<int>("vertical");
        QTest::newRow("+100") << 100;
        QTest::newRow("-100") << -100;
    }

    // The upper edge narrowed (widened) by 2 * 0.075 * W, the lower one widened
    // (narrowed), the picture 2 * 0.1875 * H higher; the view's transform moves the
    // corner pixels as the saved render's does.
    void keystone()
    {
        QFETCH(int, vertical);
        const double W = 400, H = 300;
        QRectF rect(0, 0, W, H);
        QTransform t;
        const GeometryPreset g = values([vertical](GeometryPreset &v) { v.vertical = vertical; });
        Geometry::computeTransform(rect, g, t);
        const QPointF tl = t.map(QPointF(0, 0)), tr = t.map(QPointF(W - 1, 0));
        const QPointF bl = t.map(QPointF(0, H - 1)), br = t.map(QPointF(W - 1, H - 1));
        const double edge = 2 * 0.075 * W * (vertical > 0 ? 1 : -1);
        QVERIFY(std::abs((tr.x() - tl.x()) - (W - 1 - edge)) <= 1);
        QVERIFY(std::abs((br.x() - bl.x()) - (W - 1 + edge)) <= 1);
        QVERIFY(std::abs((bl.y() - tl.y()) - (H - 1 + 2 * 0.1875 * H)) <= 1);
        QCOMPARE(t, Geometry::pixelTransform(int(W), int(H), g));
    }

    // A damaged record: a quad that folds over leaves the whole, uncut picture.
    void damagedValuesKeepTheImage()
    {
        const QImage src = fixture();
        const GeometryPreset g = values([](GeometryPreset &v) { v.vertical = 5000; v.horizontal = -5000; });
        QRectF rect(0, 0, 200, 120);
        QTransform t;
        Geometry::computeTransform(rect, g, t);
        QVERIFY(rect.width() > 0 && rect.height() > 0);
        Geometry geometry;
        QImage out;
        geometry.computeOne(src, out, g);
        QVERIFY(!out.isNull() && !out.size().isEmpty());

        // A rectangle of no width cannot be mapped: the keystone stays the identity.
        QRectF line(0, 0, 0, 10);
        QTransform m;
        Geometry::computeTransform(line, values([](GeometryPreset &v) { v.flipVertical = true; v.constrainCrop = false; }), m);
        QCOMPARE(m.map(QPointF(0, 0)), QPointF(0, 10));
    }

    // With source set, repeated compute calls start from it; zoomed out, the result
    // keeps the full-size dimensions.
    void computeFromSource()
    {
        Document doc;
        doc.preset.mainImg = fixture(4000, 3000);
        doc.preset.geometryPreset.distortion = 40;
        doc.preset.geometryPreset.angle = 3;
        Geometry geometry;
        geometry.setSource(&doc);
        QRectF rect(0, 0, 4000, 3000);
        QTransform t;
        Geometry::computeTransform(rect, &doc, t);

        doc.scale = 0.25f;
        geometry.compute(&doc);
        const QImage first = doc.preset.mainImg;
        QVERIFY2(std::abs(first.width() - rect.width()) <= 10 && std::abs(first.height() - rect.height()) <= 10,
                 qPrintable(QStringLiteral("%1x%2").arg(first.width()).arg(first.height())));
        geometry.compute(&doc);
        QCOMPARE(doc.preset.mainImg, first);
        QCOMPARE(doc.preset.mainFileImg, first);

        // Leaving the tool: full detail, the source released.
        geometry.recomputeFromSource(&doc);
        QVERIFY(geometry.source.isNull());
        QVERIFY(std::abs(doc.preset.mainImg.width() - rect.width()) <= 1);
        QVERIFY(doc.preset.mainImg != first);
    }

    // The same bytes with one thread and with all of them.
    void threadCountDoesNotMatter()
    {
        const QImage src = fixture(640, 480);
        const GeometryPreset g = values([](GeometryPreset &v) { v.distortion = -35; v.vertical = 30; v.angle = -4; });
        Geometry geometry;
        QImage all, one;
        geometry.computeOne(src, all, g);
        const int threads = omp_get_max_threads();
        omp_set_num_threads(1);
        geometry.computeOne(src, one, g);
        omp_set_num_threads(threads);
        QCOMPARE(one, all);
    }

    void grid_data()
    {
        QTest::addColumn<float>("scale");
        QTest::newRow("1") << 1.0f;
        QTest::newRow("2") << 2.0f;
    }

    // Strokes over the whole view, not only the photo; nothing without showGrid.
    void grid()
    {
        QFETCH(float, scale);
        setScreenScaleFactor(scale);
        QWidget view;
        view.resize(330, 210);
        QImage canvas(int(330 * scale), int(210 * scale), QImage::Format_ARGB32);
        canvas.fill(Qt::transparent);
        Document doc;
        {
            QPainter painter(&canvas);
            painter.scale(scale, scale); // the view's painter works in logical pixels
            Geometry::drawGrid(painter, &view, &doc);
        }
        QCOMPARE(canvas.pixel(canvas.width() / 2, canvas.height() / 2), 0u);
        QImage none = canvas;
        doc.preset.geometryPreset.showGrid = true;
        {
            QPainter painter(&canvas);
            painter.scale(scale, scale);
            Geometry::drawGrid(painter, &view, &doc);
        }
        setScreenScaleFactor(0);
        QVERIFY(canvas != none);
        const int step = int(50 * scale);
        // Every band of one grid step, across and down, holds a stroke that runs
        // from one edge to the other.
        const auto column = [&canvas](int x) {
            return qAlpha(canvas.pixel(x, 0)) && qAlpha(canvas.pixel(x, canvas.height() - 1));
        };
        const auto row = [&canvas](int y) {
            return qAlpha(canvas.pixel(0, y)) && qAlpha(canvas.pixel(canvas.width() - 1, y));
        };
        for (int start = 0; start + step <= canvas.width(); start += step) {
            bool found = false;
            for (int x = start; x < start + step && !found; ++x)
                found = column(x);
            QVERIFY2(found, qPrintable(QString::number(start)));
        }
        for (int start = 0; start + step <= canvas.height(); start += step) {
            bool found = false;
            for (int y = start; y < start + step && !found; ++y)
                found = row(y);
            QVERIFY2(found, qPrintable(QString::number(start)));
        }
    }
};

QTEST_MAIN(TestGeometry)
#include "tst_geometry.moc"
