// Sun-ray layer: determinism, the blend formula, the sun finder, and the layer in
// full renders and history steps.
#include "engine/document.h"
#include "engine/engine.h"
#include "engine/engineplugins.h"
#include "render/cpu/cpurenderer.h"
#include "testsupport.h"
#include "tools/sunrays.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <omp.h>

#include <cmath>

namespace {
// Dark picture with a bright soft spot at (x, y).
QImage spotPicture(int w, int h, int x, int y)
{
    QImage img(w, h, QImage::Format_RGB888);
    img.fill(QColor(40, 50, 60));
    QPainter painter(&img);
    QRadialGradient glow(QPointF(x, y), std::min(w, h) / 6.0);
    glow.setColorAt(0, QColor(255, 250, 230));
    glow.setColorAt(1, QColor(40, 50, 60));
    painter.fillRect(img.rect(), glow);
    return img;
}

SunraysPreset raysAt(double x, double y)
{
    SunraysPreset p;
    p.amount = 80;
    p.pos = QPointF(x, y);
    return p;
}

// A document of its own, outside the engine, viewing the whole photo at a third.
struct LooseDocument {
    Document doc;
    explicit LooseDocument(const QImage &photo)
    {
        doc.preset.mainImg = photo;
        doc.images[2] = QImage(photo.size() / 3, QImage::Format_RGB888);
        doc.transform = QTransform::fromScale(1.0 / 3.0, 1.0 / 3.0);
        doc.viewRect = QRectF(QPointF(0, 0), QSizeF(photo.size()) / 3.0);
    }
};

// The blend of one channel as written out.
int blended(int P, int ray, int glow, const SunraysPreset &p, int c)
{
    const float a = p.amount / 100.0f, L = p.look / 200.0f;
    const float rt = p.raysTemp / 100.0f, st = p.sunTemp / 100.0f;
    const float rayTint[3] = {1.0f, 1.0f - 0.24f * rt, 1.0f - 0.75f * rt};
    const float sunTint[3] = {1.0f, 1.0f - 0.5f * st, 1.0f - st};
    const float o = ray / 255.0f, w = glow / 255.0f, u = P / 255.0f;
    const float v = (2 * L + 0.5f) * o, t = L + rayTint[c] * o;
    const float X = 2 * u * t + (1 - 2 * t) * u * u + rayTint[c] * v + 1.5f * sunTint[c] * w * w;
    const float r = a * 255 * X + (1 - a) * P;
    return r > 255 ? 255 : r < 0 ? 0 : int(r);
}
// fromPolar as first written: the direction from the library's atan, per pixel.
QImage referenceFromPolar(const QImage &polar, QSize size, const QPointF &pos, int length, int glowRadius)
{
    QImage layer(size, QImage::Format_RGB888);
    const int w = size.width(), h = size.height(), wp = polar.width(), hp = polar.height();
    const int cx = int(float(w) * float(pos.x())), cy = int(float(h) * float(pos.y()));
    const float half = float(w + h) * 0.5f, radialScale = (2.0f * float(wp) / half) / 0.5f;
    const float lengthCut = float(100 - length) / 10.0f, glowCut = float(100 - glowRadius) / 10.0f;
    const auto at = [&](int x, int y, int c) -> float {
        if (y < 0 || y >= hp)
            return 0.0f;
        return float(polar.constScanLine(y)[std::clamp(x, 0, wp - 1) * 3 + c]);
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float dx = float(x - cx), dy = float(y - cy);
            const float r = std::sqrt(dx * dx + dy * dy);
            const float column = std::min(r * radialScale, float(wp + 1));
            const float d = dx == 0.0f ? 1.0f : dx;
            float a = std::atan(dy / d);
            if (d > 0.0f && dy < 0.0f)
                a += 6.283184f;
            else if (d < 0.0f)
                a += 3.141592f;
            const float row = a / 6.283184f * float(hp - 1);
            const int x0 = int(std::floor(column)), y0 = int(std::floor(row));
            const float fx = column - float(x0), fy = row - float(y0);
            const float fade[2] = {std::max(0.0f, 1.0f - lengthCut * (r / half)), std::max(0.0f, 1.0f - glowCut * (r / half))};
            uchar *out = layer.scanLine(y) + x * 3;
            for (int c = 0; c < 2; ++c) {
                const float v = (1.0f - fy) * ((1.0f - fx) * at(x0, y0, c) + fx * at(x0 + 1, y0, c))
                                + fy * ((1.0f - fx) * at(x0, y0 + 1, c) + fx * at(x0 + 1, y0 + 1, c));
                out[c] = uchar(std::clamp(int(v * fade[c]), 0, 255));
            }
            out[2] = 0;
        }
    return layer;
}

// The largest difference of two RGB888 images of one size, and how many bytes differ.
std::pair<int, int> difference(const QImage &a, const QImage &b)
{
    int worst = 0, count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int i = 0; i < a.width() * 3; ++i) {
            const int d = std::abs(a.constScanLine(y)[i] - b.constScanLine(y)[i]);
            worst = std::max(worst, d);
            count += d != 0;
        }
    return {worst, count};
}
} // namespace

class TestSunrays : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void sameSettingsSameLayerOnAnyThreadCount()
    {
        const QImage photo = spotPicture(600, 400, 420, 120);
        const SunraysPreset p = raysAt(0.7, 0.3);
        QImage layer[2], shown[2];
        const int threads[2] = {1, 8};
        for (int i = 0; i < 2; ++i) {
            omp_set_num_threads(threads[i]);
            LooseDocument loose(photo);
            Sunrays rays;
            rays.prepareRays(photo, p, &loose.doc, false);
            layer[i] = loose.doc.images[7];
            shown[i] = loose.doc.images[8];
        }
        omp_set_num_threads(omp_get_num_procs());
        QCOMPARE(layer[0].size(), QSize(1024, 682)); // fitted into 1024²
        QCOMPARE(layer[0].format(), QImage::Format_RGB888);
        QCOMPARE(layer[0], layer[1]);
        QCOMPARE(shown[0].size(), QSize(200, 133));
        QCOMPARE(qBlue(layer[0].pixel(300, 300)), 0);
        QCOMPARE(shown[0], shown[1]);
        // Rays and glow are brightest near the sun, none far away with the default length.
        const auto red = [&](int x, int y) { return qRed(layer[0].pixel(x, y)); };
        const double f = 1024.0 / 600.0;
        QVERIFY(qGreen(layer[0].pixel(int(422 * f), int(122 * f))) > 100);
        QVERIFY(red(int(440 * f), int(140 * f)) > red(20, 670) || red(20, 670) == 0);
    }

    void randomChangesNoiseAndBeams()
    {
        Sunrays a, b, c;
        for (Sunrays *s : {&a, &b, &c}) {
            s->polarSource = QImage(s->raySize, QImage::Format_Grayscale8);
            s->polarSource.fill(200);
            s->angleNoise = s->glowStripes = s->polarRays = QImage(s->raySize, QImage::Format_RGB888);
            s->angleNoise.detach();
            s->glowStripes.detach();
            s->polarRays.detach();
        }
        a.drawRays(60, 3, 70, 15, 70, 30);
        b.drawRays(60, 3, 70, 15, 70, 30);
        c.drawRays(60, 4, 70, 15, 70, 30);
        QCOMPARE(a.polarRays, b.polarRays);
        QVERIFY(a.angleNoise != c.angleNoise);
        QVERIFY(a.glowStripes != c.glowStripes);
        // Direction 0 and direction 2π meet: the first and last rows of the noise are close.
        QVERIFY(std::abs(qRed(a.angleNoise.pixel(0, 0)) - qRed(a.angleNoise.pixel(0, a.raySize.height() - 1))) < 40);
    }

    // Radius 0 adds no disc; with no glow either the green channel stays dark.
    void radiusZeroHasNoDisc()
    {
        Sunrays s;
        s.polarSource = QImage(s.raySize, QImage::Format_Grayscale8);
        s.polarSource.fill(255);
        s.angleNoise = QImage(s.raySize, QImage::Format_RGB888);
        s.glowStripes = QImage(s.raySize, QImage::Format_RGB888);
        s.polarRays = QImage(s.raySize, QImage::Format_RGB888);
        s.drawRays(60, 0, 70, 0, 0, 30);
        for (int y = 0; y < s.raySize.height(); y += 37)
            for (int x = 0; x < s.raySize.width(); ++x)
                QCOMPARE(qGreen(s.polarRays.pixel(x, y)), 0);
        s.drawRays(60, 0, 70, 50, 0, 30);
        QVERIFY(qGreen(s.polarRays.pixel(2, 10)) > 200); // the disc near the sun
        QCOMPARE(qGreen(s.polarRays.pixel(200, 10)), 0); // none beyond its extent
    }

    // Length and glow radius 100: no fall-off, the far layer keeps the polar values.
    void fullLengthKeepsTheRays()
    {
        QImage polar(16, 8, QImage::Format_RGB888);
        polar.fill(QColor(200, 100, 0));
        QImage layer(64, 64, QImage::Format_RGB888);
        Sunrays::fromPolar(polar, layer, QPointF(0.5, 0.5), 0.5f, 100, 100);
        QCOMPARE(qRed(layer.pixel(63, 63)), 200);
        QCOMPARE(qGreen(layer.pixel(0, 0)), 100);
        Sunrays::fromPolar(polar, layer, QPointF(0.5, 0.5), 0.5f, 0, 0);
        QCOMPARE(qRed(layer.pixel(0, 0)), 0); // length 0 ends the rays at a tenth of (W + H) / 2
        QVERIFY(qRed(layer.pixel(33, 32)) > 150);
    }

    void blendFollowsTheFormula()
    {
        QImage photo(8, 2, QImage::Format_RGB888);
        QImage rays(8, 2, QImage::Format_RGB888);
        for (int x = 0; x < 8; ++x) {
            photo.setPixelColor(x, 0, QColor(x * 36, 255 - x * 30, 128));
            photo.setPixelColor(x, 1, QColor(10, 20, 30));
            rays.setPixelColor(x, 0, QColor(x * 32, 255 - x * 36, 0));
            rays.setPixelColor(x, 1, QColor(0, 0, 0));
        }
        SunraysPreset p = raysAt(0.5, 0.5);
        p.look = 70;
        p.raysTemp = 40;
        p.sunTemp = 80;
        QImage out = photo;
        Sunrays::blendRays(out, rays, p);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 8; ++x) {
                const QRgb in = photo.pixel(x, y), r = rays.pixel(x, y), o = out.pixel(x, y);
                QCOMPARE(qRed(o), blended(qRed(in), qRed(r), qGreen(r), p, 0));
                QCOMPARE(qGreen(o), blended(qGreen(in), qRed(r), qGreen(r), p, 1));
                QCOMPARE(qBlue(o), blended(qBlue(in), qRed(r), qGreen(r), p, 2));
            }

        // Amount 0 leaves the photo as it is.
        QImage same = photo;
        p.amount = 0;
        Sunrays::blendRays(same, rays, p);
        QCOMPARE(same, photo);
    }

    // Rays of another size are scaled first, with one message; a photo in another
    // format is blended as RGB888 and keeps its format.
    void blendScalesAndConverts()
    {
        const QImage photo = spotPicture(90, 60, 30, 30);
        QImage rays(30, 20, QImage::Format_RGB888);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x)
                rays.setPixelColor(x, y, QColor(x * 8, y * 12, 0));
        const SunraysPreset p = raysAt(0.5, 0.5);
        QImage direct = photo, small = rays;
        {
            TestSupport::LogCapture log;
            Sunrays::blendRays(direct, small, p);
            QCOMPARE(log.count(QStringLiteral("Sunrays::blendRays")), 1);
        }
        QImage prescaled = rays.scaled(photo.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QImage expected = photo;
        Sunrays::blendRays(expected, prescaled, p);
        QCOMPARE(direct, expected);

        QImage argb = photo.convertToFormat(QImage::Format_ARGB32);
        QImage layer = prescaled;
        Sunrays::blendRays(argb, layer, p);
        QCOMPARE(argb.format(), QImage::Format_ARGB32);
        QCOMPARE(argb.convertToFormat(QImage::Format_RGB888), expected);
    }

    void sunFoundOnTheBrightestSpot()
    {
        SunraysPreset p;
        Sunrays::findSunPosition(spotPicture(1000, 500, 300, 100), &p);
        QVERIFY2(std::abs(p.pos.x() - 0.3) < 0.03 && std::abs(p.pos.y() - 0.2) < 0.03,
                 qPrintable(QString("%1 %2").arg(p.pos.x()).arg(p.pos.y())));
        QImage black(64, 64, QImage::Format_RGB888);
        black.fill(Qt::black);
        p.pos = QPointF(0.5, 0.5);
        Sunrays::findSunPosition(black, &p);
        QCOMPARE(p.pos, QPointF(0, 0));
    }

    // A sun far outside: the glow vanishes, the rays keep their direction pattern.
    // A photo too small for a crop gives an empty layer, read from nowhere outside it.
    void sunOutsideAndTinyPhotos()
    {
        const QImage photo = spotPicture(300, 200, 150, 100);
        LooseDocument loose(photo);
        Sunrays rays;
        rays.prepareRays(photo, raysAt(-3.0, -3.0), &loose.doc, false);
        const QImage &layer = loose.doc.images[7];
        int glow = 0;
        for (int y = 0; y < layer.height(); y += 7)
            for (int x = 0; x < layer.width(); x += 7)
                glow = std::max(glow, qGreen(layer.pixel(x, y)));
        QCOMPARE(glow, 0);

        QImage tiny(5, 2, QImage::Format_RGB888);
        tiny.fill(Qt::white);
        LooseDocument small(tiny);
        Sunrays other;
        other.prepareRays(tiny, raysAt(0.5, 0.5), &small.doc, true);
        QCOMPARE(small.doc.images[7].size(), tiny.size());
        QCOMPARE(small.doc.images[7].pixelColor(2, 1), QColor(Qt::black));
    }

    // A 1 x 1 photo and a sun absurdly far away (or not a number) read nothing
    // outside the buffers; the far sun gives rays without glow.
    void degeneratePhotosAndPositions_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPointF>("pos");
        QTest::newRow("1x1") << QSize(1, 1) << QPointF(0.5, 0.5);
        QTest::newRow("far right") << QSize(300, 200) << QPointF(1e12, 0.5);
        QTest::newRow("far up-left") << QSize(300, 200) << QPointF(-1e30, -1e30);
        QTest::newRow("nan") << QSize(300, 200) << QPointF(std::nan(""), 0.5);
    }
    void degeneratePhotosAndPositions()
    {
        QFETCH(QSize, size);
        QFETCH(QPointF, pos);
        const QImage photo = spotPicture(size.width(), size.height(), size.width() / 2, size.height() / 2);
        LooseDocument loose(photo);
        loose.doc.images[2] = QImage(QSize(10, 10), QImage::Format_RGB888);
        Sunrays rays;
        rays.prepareRays(photo, raysAt(pos.x(), pos.y()), &loose.doc, false);
        const QImage &layer = loose.doc.images[7];
        QVERIFY(!layer.isNull());
        int glow = 0;
        for (int y = 0; y < layer.height(); ++y)
            for (int x = 0; x < layer.width(); ++x)
                glow = std::max(glow, qGreen(layer.pixel(x, y)));
        // (A 1 x 1 photo is fitted into 1024² like any other and lit all over.)
        if (size.width() > 1)
            QCOMPARE(glow, 0);
        QCOMPARE(loose.doc.images[8].size(), QSize(10, 10));
        QImage blended = photo;
        Sunrays::blendRays(blended, loose.doc.images[7], raysAt(pos.x(), pos.y()));
        QCOMPARE(blended.size(), photo.size());
    }

    // Amount 0 leaves the document's layers untouched.
    // The polar source read straight from the photo equals the grey crop's; the
    // layer's directions are within a level of the library's atan; the smooth view
    // cut within a level of Qt's smooth scaling.
    void stepsMatchTheirReferences()
    {
        const QImage photo = spotPicture(900, 600, 600, 200);
        LooseDocument loose(photo);
        Sunrays rays;
        SunraysPreset p = raysAt(0.62, 0.31);
        p.length = 70;
        p.glowRadius = 40;
        rays.prepareRays(photo, p, &loose.doc, true);

        QImage polar(rays.raySize, QImage::Format_Grayscale8);
        Sunrays::toPolar(Sunrays::cropAroundSun(p.pos, Sunrays::CropFactor, photo), polar);
        QCOMPARE(rays.polarSource, polar);

        const QImage &layer = loose.doc.images[7];
        const auto [worst, count] = difference(layer, referenceFromPolar(rays.polarRays, layer.size(), p.pos, p.length,
                                                                         p.glowRadius));
        QVERIFY2(worst <= 1 && count * 1000 < layer.width() * layer.height() * 3,
                 qPrintable(QStringLiteral("%1 %2").arg(worst).arg(count)));

        const QImage qtScaled = layer.scaled(loose.doc.images[2].size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const auto [viewWorst, viewCount] = difference(loose.doc.images[8], qtScaled.convertToFormat(QImage::Format_RGB888));
        QVERIFY2(viewWorst <= 1, qPrintable(QStringLiteral("%1 %2").arg(viewWorst).arg(viewCount)));
    }

    void amountZeroChangesNothing()
    {
        const QImage photo = spotPicture(120, 80, 60, 40);
        LooseDocument loose(photo);
        const QImage before(7, 7, QImage::Format_RGB888);
        loose.doc.images[7] = before;
        SunraysPreset p = raysAt(0.5, 0.5);
        p.amount = 0;
        Sunrays().prepareRays(photo, p, &loose.doc, true);
        QCOMPARE(loose.doc.images[7].size(), QSize(7, 7));
        QVERIFY(loose.doc.images[8].isNull());
    }

    // Through the engine: the full render blends the full-size layer (a neutral edit
    // otherwise), and an undo step to other rays rebuilds it.
    void fullRenderAndHistoryShowTheRays()
    {
        Engine *engine = Engine::instance();
        QVERIFY(Engine::plugins().blendRays); // baking the rays uses the same blend
        CpuRenderer renderer;
        renderer.resize(160, 120);
        engine->setCpuRenderer(&renderer);
        const QString path = dir.filePath(QStringLiteral("sun.png"));
        const QImage photo = spotPicture(240, 160, 170, 50);
        QVERIFY(photo.save(path));
        QCOMPARE(engine->open(path), Engine::Opened);
        Document *doc = engine->currentDocument();
        QVERIFY(doc);
        doc->preset.sunraysPreset = raysAt(170.0 / 240, 50.0 / 160);
        engine->computeSync();
        QVERIFY(renderer.resultImage());
        const QImage full = renderer.resultImage()->convertToFormat(QImage::Format_RGB888);
        renderer.deleteResultImage();

        LooseDocument loose(doc->preset.mainImg);
        Sunrays rays;
        rays.prepareRays(doc->preset.mainImg, doc->preset.sunraysPreset, &loose.doc, true);
        QImage expected = doc->preset.mainImg.convertToFormat(QImage::Format_RGB888);
        Sunrays::blendRays(expected, loose.doc.images[7], doc->preset.sunraysPreset);
        QCOMPARE(full, expected);
        QVERIFY(full != doc->preset.mainImg.convertToFormat(QImage::Format_RGB888));

        Preset other = doc->preset;
        other.sunraysPreset.random = 9;
        doc->images[7] = QImage();
        engine->restoreFromHistory(other);
        QCOMPARE(doc->images[7].size(), photo.size());
        engine->setCpuRenderer(nullptr);
        engine->closeDocument();
    }
};

QTEST_MAIN(TestSunrays)
#include "tst_sunrays.moc"
