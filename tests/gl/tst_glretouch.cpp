// test-labels: gl
// The GL view's retouch layer: healing, patch and spot-removal stamps against
// the CPU painting of the same regions, the composite and the lens program.
#include "colorpassfixture.h"
#include "../render/renderfixture.h"

#include "engine/engine.h"

#include <QOpenGLFramebufferObject>
#include <QPainterPath>

#include <cmath>
#include <functional>

using namespace ColorPassFixture;

namespace {

// Turns a pixel rectangle into the path form in which regions store their outlines.
QPainterPath box(const QRect &r)
{
    QPainterPath path;
    path.addRect(QRectF(r));
    return path;
}

// 255 in the middle, falling to 0 at the edge.
QImage softDisk(const QSize &size)
{
    QImage m(size, QImage::Format_Grayscale8);
    const double cx = size.width() / 2.0, cy = size.height() / 2.0;
    for (int y = 0; y < size.height(); ++y) {
        uchar *p = m.scanLine(y);
        for (int x = 0; x < size.width(); ++x) {
            // Distance from the centre as a fraction of the half width and half height, measured
            // at pixel centres: 0 in the middle, 1 on the inscribed ellipse.
            const double d = std::hypot((x + 0.5 - cx) / cx, (y + 0.5 - cy) / cy);
            // Up to a distance of 0.6 the value is clamped to 255, then it falls evenly: at 0.8 it
            // is about half, 127. The corners lie beyond 1, turn negative and are clamped to 0.
            p[x] = uchar(std::clamp(int((1.0 - d) / 0.4 * 255.0), 0, 255));
        }
    }
    return m;
}

QImage stripes(const QSize &size)
{
    QImage img(size, QImage::Format_RGB888);
    // Red and blue change from column to column, green and blue from row to row, so a stamp that
    // lands one pixel off in either direction shows in the comparison.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            img.setPixel(x, y, qRgb(40 + (x * 9) % 200, 220 - (y * 7) % 180, (x + y) % 2 ? 30 : 230));
    return img;
}

// A spot holds no pixels of its own, only the source and target outlines. The mask takes its size
// from the source, so both rectangles should be equally large.
RegionPreset spot(const QRect &from, const QRect &to)
{
    RegionPreset r;
    r.boundCopy = box(from);
    r.bound = box(to);
    r.mask = softDisk(from.size());
    return r;
}

// Unlike a spot, a healing region brings its own pixels, so it needs no source outline. Pixels and
// mask are both as large as the target.
RegionPreset healing(const QRect &to)
{
    RegionPreset r;
    r.bound = box(to);
    r.heal = stripes(to.size());
    r.mask = softDisk(to.size());
    return r;
}

// A patch is placed by a point alone; neither an outline nor a mask is set here.
RegionPreset patchAt(const QPoint &at, const QSize &size)
{
    RegionPreset r;
    r.heal = stripes(size);
    r.healPos = at;
    return r;
}

struct StampRow {
    const char *name;
    std::function<void(Preset &)> edit;
};

// Each edit assigns whole lists, so a row holds exactly the stamps it names, whatever the state
// had before.
const std::vector<StampRow> &stampRows()
{
    static const std::vector<StampRow> rows = {
        {"healing", [](Preset &p) { p.healingBrushPreset = {healing(QRect(40, 30, 50, 40))}; }},
        {"patch", [](Preset &p) { p.patchPreset = {patchAt(QPoint(150, 60), QSize(60, 50))}; }},
        {"spot removal", [](Preset &p) { p.spotRemovalPreset = {spot(QRect(20, 20, 40, 40), QRect(200, 120, 40, 40))}; }},
        // The second spot copies the first one's result onward.
        {"overlapping spots", [](Preset &p) {
             // The first spot's target is the second one's source, so the result is right only if
             // the spots are applied in list order and each reads what the one before it left.
             p.spotRemovalPreset = {spot(QRect(20, 20, 40, 40), QRect(120, 80, 40, 40)),
                                    spot(QRect(120, 80, 40, 40), QRect(230, 140, 40, 40))};
         }},
        {"spot source at the edge", [](Preset &p) { p.spotRemovalPreset = {spot(QRect(-20, 150, 40, 40), QRect(150, 20, 40, 40))}; }},
        {"all three", [](Preset &p) {
             p.healingBrushPreset = {healing(QRect(40, 30, 50, 40))};
             p.patchPreset = {patchAt(QPoint(150, 60), QSize(60, 50))};
             // The source overlaps the healed box, so the copied spot contains healed pixels only
             // when healing is painted before spot removal.
             p.spotRemovalPreset = {spot(QRect(45, 35, 40, 40), QRect(200, 120, 40, 40))};
         }},
    };
    return rows;
}

// x in red, y in green: a bilinear read returns the read position exactly.
QImage ramps(const QSize &size)
{
    QImage img(size, QImage::Format_RGB888);
    // Dividing by the size less one makes the last column and row reach 255; it also means both
    // sides must be at least two pixels long.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            img.setPixel(x, y, qRgb(x * 255 / (size.width() - 1), y * 255 / (size.height() - 1), 128));
    return img;
}

// Where the lens program reads for output pixel (x, y).
QPointF lensSource(double x, double y, const QSizeF &size, double distortion)
{
    // The factor falls from 1 near the centre as r grows. A negative r, which comes from a
    // negative distortion, mirrors it about 1, so the bend goes the other way.
    auto bend = [](double r) {
        const double k = std::atan(r) / r;
        return r < 0 ? 2.0 - k : k;
    };
    const QPointF centre(size.width() / 2, size.height() / 2);
    // For 300 x 200 and a distortion of 40 this is about 360.6 * 35 / 40 = 315.5. The sign follows
    // the distortion, and 0 would divide by zero, so the caller handles that case before calling.
    const double radius = std::hypot(size.width(), size.height()) * 35.0 / distortion;
    // Scales by the inverse of the bend at the corner, so the corners of the picture map onto
    // themselves.
    const double scale = 1.0 / bend(std::hypot(centre.x(), centre.y()) / radius);
    const QPointF d = QPointF(x + 0.5, y + 0.5) - centre;
    const double r = std::hypot(d.x(), d.y()) / radius;
    // At the exact centre atan(r) / r would be 0 / 0; its limit there is 1.
    const double k = r == 0 ? 1.0 : bend(r);
    return centre + k * d * scale;
}

} // namespace

class TestGlRetouch : public QObject
{
    Q_OBJECT
private:
    GlRig rig;
    Preset base;
    QImage picture;

    // Renders another picture in the shared rig and puts the usual one back before returning, so
    // callers can check the result without upsetting later tests.
    QImage renderPainted(const QImage &painted, const Preset &state)
    {
        rig.view->setImage(painted);
        const QImage shown = rig.render(state);
        rig.view->setImage(picture);
        return shown;
    }

private slots:
    void initTestCase()
    {
        base = tunedPreset();
        picture = RenderFixture::photo(300, 200);
        if (!rig.open(picture))
            QSKIP("no OpenGL view here");
    }

    void stampsLandWherePainted_data()
    {
        QTest::addColumn<int>("row");
        for (size_t i = 0; i < stampRows().size(); ++i)
            QTest::newRow(stampRows()[i].name) << int(i);
    }

    // The reference paints the stamps into the picture on the CPU and then renders it with the
    // plain base. Both sides thus go through the same colour passes, and any difference comes from
    // the stamping.
    void stampsLandWherePainted()
    {
        QFETCH(int, row);
        Preset state = base;
        stampRows()[size_t(row)].edit(state);
        QImage painted = picture.copy();
        Engine::paintRetouchRegions(&painted, &state);
        // Guards against a row that paints nothing, which would make the comparison below
        // meaningless.
        QVERIFY(painted != picture);
        const QImage expected = renderPainted(painted, base);
        const Difference d = compareWhole(rig.render(state), expected);
        QVERIFY2(d.worst() <= 2 && d.worstMean() <= 0.2, qPrintable(d.text()));
    }

    // A stamp that changes nothing still draws through the layer: the composite
    // must equal the plain tile drawing, and the layer goes when retouching does.
    void identityCompositeEqualsTileDraw()
    {
        Preset state = base;
        RegionPreset none = healing(QRect(40, 30, 50, 40));
        // An empty mask keeps the stamp from changing a pixel, while the region still counts as
        // retouching and brings the layer into being.
        none.mask.fill(0);
        state.healingBrushPreset = {none};
        const QImage plain = rig.render(base);
        // This has to be checked before the first render with a stamp, since that is what creates
        // the layer.
        QVERIFY(!rig.view->retouchFbo[0]);
        QCOMPARE(compareWhole(rig.render(state), plain).worst(), 0);
        QVERIFY(rig.view->retouchFbo[0]);
        QCOMPARE(rig.view->retouchFbo[0]->size(), picture.size());
        // Going back to a state without stamps must release both buffers, not just leave them
        // unused.
        rig.render(base);
        QVERIFY(!rig.view->retouchFbo[0] && !rig.view->retouchFbo[1]);
    }

    // The image larger than the texture limit: a smaller layer, stamps still in
    // image pixels, scaled back by the composite.
    void reducedLayerKeepsImageCoordinates()
    {
        QImage grey(picture.size(), QImage::Format_RGB888);
        grey.fill(QColor(128, 128, 128));
        QPainter(&grey).fillRect(QRect(30, 30, 40, 40), Qt::red);
        // The limit is set before the picture is loaded, so that the load already works under it.
        rig.view->setTileSizeLimit(128);
        rig.view->setImage(grey);
        Preset state = base;
        RegionPreset moved = spot(QRect(30, 30, 40, 40), QRect(200, 120, 40, 40));
        // A full mask copies the red square with hard edges, which makes its centre easy to
        // measure.
        moved.mask.fill(255);
        state.spotRemovalPreset = {moved};
        const QImage shown = rig.render(state);
        // The layer's size is noted before the rig is restored, as loading the picture again may
        // alter the layer. A missing layer gives an invalid size, so the check fails instead of
        // reading a null pointer.
        const QSize layer = rig.view->retouchFbo[0] ? rig.view->retouchFbo[0]->size() : QSize();
        rig.view->setTileSizeLimit(0);
        rig.view->setImage(picture);
        QCOMPARE(layer, QSize(128, 128));
        double sx = 0, sy = 0, n = 0;
        // The search begins at (150, 100), which leaves out the original red square at 30 to 69
        // and finds only the copy.
        for (int y = 100; y < shown.height(); ++y)
            for (int x = 150; x < shown.width(); ++x)
                if (qRed(shown.pixel(x, y)) > 200 && qGreen(shown.pixel(x, y)) < 60) {
                    sx += x;
                    sy += y;
                    ++n;
                }
        // The whole copy has 40 * 40 = 1600 pixels. Scaling blurs its rim, so somewhat fewer are
        // asked for.
        QVERIFY(n > 1000);
        // The target covers 200 to 239 and 120 to 159, so its centre lies at 219.5 and 139.5.
        QVERIFY2(std::abs(sx / n - 219.5) < 2 && std::abs(sy / n - 139.5) < 2,
                 qPrintable(QString("red centre %1, %2").arg(sx / n).arg(sy / n)));
    }

    void lensDistortion_data()
    {
        QTest::addColumn<double>("distortion");
        QTest::newRow("0: plain copy") << 0.0;
        QTest::newRow("barrel") << 40.0;
        QTest::newRow("negative: the 2 - k branch") << -40.0;
    }

    void lensDistortion()
    {
        QFETCH(double, distortion);
        const QImage image = ramps(picture.size());
        // A default state is used instead of the tuned base, because the colours encode positions
        // and must not be altered by colour controls.
        Preset state;
        state.geometryPreset.distortion = float(distortion);
        state.updateTables();
        rig.view->setImage(image);
        const QImage shown = rig.render(state);
        rig.view->setImage(picture);
        // Without distortion the output has to match the input to within one level, and lensSource
        // can't be called with 0.
        if (distortion == 0.0) {
            QVERIFY(compareWhole(shown, image).worst() <= 1);
            return;
        }
        const QSizeF size(image.size());
        int worst = 0;
        // The samples keep clear of the borders, where the read position could fall outside the
        // picture.
        for (int y = 40; y < 160; y += 10) {
            for (int x = 60; x < 240; x += 10) {
                const QPointF at = lensSource(x, y, size, distortion);
                // lensSource counts from the picture's edge, with pixel centres at a half, so 0.5
                // is taken off to get a column number. Reading at x = 55.05 gives 54.55 * 255 /
                // 299, a red of about 46.5.
                const double r = (at.x() - 0.5) * 255.0 / (size.width() - 1);
                const double g = (at.y() - 0.5) * 255.0 / (size.height() - 1);
                const QRgb c = shown.pixel(x, y);
                worst = std::max({worst, int(std::lround(std::abs(qRed(c) - r))), int(std::lround(std::abs(qGreen(c) - g)))});
            }
        }
        QVERIFY2(worst <= 2, qPrintable(QString("worst %1").arg(worst)));
        // The bend itself is visible: far from the centre the read moves by pixels.
        const QPointF corner = lensSource(60, 40, size, distortion);
        // At 40 the read for output x = 60 lands near 55.05 instead of 60.5, a shift of over 5
        // pixels. A smaller shift might slip through the tolerance above even if no bending took
        // place.
        QVERIFY(std::abs(corner.x() - 60.5) > 3);
    }
};

QTEST_MAIN(TestGlRetouch)
#include "tst_glretouch.moc"
