// The patch tool on a textured photo: the lasso, the drag of its copy and the
// patch made at the drop.
#include "../engine/enginetestview.h"
#include "algorithms/patchTool/patchTool.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "platform/screenscale.h"
#include "testsupport.h"
#include "tools/patch.h"

#include <QMouseEvent>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {

// Fine grain whose brightness rises from left (about 100) to right (about 160).
QImage photo()
{
    QImage image(300, 160, QImage::Format_RGB888);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Integer division gives 100 at x = 0 and 159 at x = 299, one step every 5 pixels.
            const int base = 100 + x / 5;
            const quint32 hash = (quint32(x) * 73856093u) ^ (quint32(y) * 19349663u);
            // The top 5 bits of the wrapped product give 0 to 31, so the grain runs from -16 to
            // 15. It depends on x and y alone, which makes the photo the same in every run.
            const int detail = int((hash * 2654435761u) >> 27) - 16;
            const int v = qBound(0, base + detail, 255);
            image.setPixel(x, y, qRgb(v, v, v));
        }
    return image;
}

// An empty list gives 0 instead of a division by zero.
double mean(const QVector<double> &v)
{
    double s = 0;
    for (double x : v)
        s += x;
    return v.isEmpty() ? 0 : s / v.size();
}

// Pearson correlation, from -1 to 1. Means and spread are divided out, so a patch whose brightness
// was shifted still matches its source. Both lists must have the same length, and neither may be
// constant, or the divisor is 0.
double correlation(const QVector<double> &a, const QVector<double> &b)
{
    const double ma = mean(a), mb = mean(b);
    double sab = 0, saa = 0, sbb = 0;
    for (int i = 0; i < a.size(); ++i) {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    return sab / std::sqrt(saa * sbb);
}

} // namespace

// A test calls lasso() to mark the area to repair, then drag() to carry its copy to the place that
// supplies the texture, and reads the outcome through patched(). The mouse helpers call the tool
// directly with image points. Tests that swap mainImg put the original back themselves, as init
// does not.
class TestPatch : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    EngineTestView cpuView;
    Engine *engine = nullptr;
    Document *doc = nullptr;
    Patch *tool = nullptr;
    // The undamaged photo, used to restore mainImg and as the reference for texture and
    // brightness.
    QImage original;

    // Mouse events at an image point (the view shows the photo at scale 1).
    void mouse(QEvent::Type type, const QPointF &image, Qt::MouseButton button = Qt::LeftButton)
    {
        // Mapping through the document's transform lets tests use image points wherever the view
        // places the photo.
        const QPointF at = doc->transform.map(image);
        QMouseEvent event(type, at, button, type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
        switch (type) {
        case QEvent::MouseButtonPress: tool->mousePressEvent(&event, doc); break;
        case QEvent::MouseMove: tool->mouseMoveEvent(&event, doc); break;
        default: tool->mouseReleaseEvent(&event, doc); break;
        }
    }
    // A round lasso around centre.
    void lasso(const QPointF &centre, double radius)
    {
        mouse(QEvent::MouseButtonPress, centre + QPointF(radius, 0));
        // Steps of 10 degrees from 10 to 350; the press and the release both use the point at 0
        // degrees, which closes the circle.
        for (int i = 1; i < 36; ++i) {
            const double a = i * M_PI / 18;
            mouse(QEvent::MouseMove, centre + radius * QPointF(std::cos(a), std::sin(a)));
        }
        mouse(QEvent::MouseButtonRelease, centre + QPointF(radius, 0));
    }
    // The callers start at the centre of the lasso, so the press lands inside the marked area. The
    // distance from from to to is the offset between the repaired area and its source.
    void drag(const QPointF &from, const QPointF &to)
    {
        mouse(QEvent::MouseButtonPress, from);
        mouse(QEvent::MouseMove, (from + to) / 2);
        mouse(QEvent::MouseMove, to);
        mouse(QEvent::MouseButtonRelease, to);
    }
    // The shown image: mainImg with the patches drawn.
    QImage patched() const { return Patch::patchSource(doc->preset); }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        engine = Engine::instance();
        Engine::setUseGpu(false);
        engine->setCpuRenderer(&cpuView);
        original = photo();
        const QString path = dir.filePath(QStringLiteral("stripes.png"));
        // PNG is lossless, so the opened pixels can be compared with original.
        QVERIFY(original.save(path));
        QCOMPARE(engine->open(path), Engine::Opened);
        doc = engine->currentDocument();
        tool = Patch::instance();
        QVERIFY(tool);
        // The helpers bypass the engine, so this checks that the engine uses the same tool object.
        QCOMPARE(engine->canvasTool(CanvasSlot::Patch), static_cast<CanvasTool *>(tool));
        setScreenScaleFactor(1.0f);
    }
    void init()
    {
        engine->setMode(27);
        // The widget is larger than the 300 x 160 photo, which therefore fits at scale 1.
        cpuView.widget.resize(400, 300);
        engine->setScale(1.0f);
        QCOMPARE(doc->transform.m11(), 1.0);
        doc->preset.patchPreset.clear();
        // Drops a lasso that an earlier test may have left behind.
        tool->resetRegionSettings();
        engine->patchPending = false;
    }

    void lassoClampsAndCloses()
    {
        // A reference to the live settings, so the checks below see the path as it grows.
        const RegionPreset &r = doc->preset.regionSettings;
        mouse(QEvent::MouseButtonPress, QPointF(250, 100));
        QCOMPARE(tool->state, int(Patch::Lasso));
        mouse(QEvent::MouseMove, QPointF(400, 100));
        mouse(QEvent::MouseMove, QPointF(400, -50));
        mouse(QEvent::MouseMove, QPointF(250, 20));
        QVERIFY((r.path.currentPosition() - QPointF(250, 20)).manhattanLength() <= 1);
        // Element 0 is the press. The move to x = 400 is held at the last column, 299, and the
        // move to y = -50 at row 0.
        QCOMPARE(r.path.elementAt(1).x, 299.0);
        QCOMPARE(r.path.elementAt(2).y, 0.0);
        mouse(QEvent::MouseButtonRelease, QPointF(200, 150));
        QCOMPARE(tool->state, int(Patch::Idle));
        QVERIFY(engine->patchPending);
        // The point lies among the corners (250, 100), (299, 100), (299, 0) and (250, 20), so it
        // is inside once the outline is closed.
        QVERIFY(r.path.contains(QPointF(280, 60)));
        QVERIFY(QRectF(0, 0, 300, 160).contains(r.path.boundingRect()));
        QVERIFY(!tool->algorithms->spans.isEmpty());
        // Other buttons start nothing; a press outside the image only records itself.
        mouse(QEvent::MouseButtonPress, QPointF(50, 50), Qt::RightButton);
        QCOMPARE(tool->state, int(Patch::Idle));
        mouse(QEvent::MouseButtonPress, QPointF(-20, 50));
        QCOMPARE(tool->state, int(Patch::Idle));
        mouse(QEvent::MouseButtonRelease, QPointF(-20, 50));
        // The press and release outside the image must leave the finished lasso in place.
        QVERIFY(!r.path.isEmpty());
    }

    void dropMakesOnePatch()
    {
        // A dark blob in the destination; the source lies 110 pixels right, where the
        // stripes are brighter (about +22).
        QImage damaged = original;
        // The corners of this 30 x 30 blob are about 21 pixels from (70, 80), so the lasso of
        // radius 25 covers it fully.
        for (int y = 65; y < 95; ++y)
            for (int x = 55; x < 85; ++x)
                damaged.setPixel(x, y, qRgb(10, 10, 10));
        doc->preset.mainImg = damaged;
        const QPointF centre(70, 80), shift(110, 0);
        lasso(centre, 25);
        drag(centre, centre + shift);
        QCOMPARE(doc->preset.patchPreset.size(), 1);
        // The drop uses up the lasso: nothing is pending and the path is empty, while the result
        // lives on as an entry with its own heal image.
        QVERIFY(!engine->patchPending);
        const RegionPreset &entry = doc->preset.patchPreset.first();
        QVERIFY(!entry.heal.isNull());
        QVERIFY(doc->preset.regionSettings.path.isEmpty());

        const QImage shown = patched();
        QVector<double> inside, source, ring;
        for (int y = 0; y < 160; ++y)
            for (int x = 0; x < 300; ++x) {
                const double d = std::hypot(x - centre.x(), y - centre.y());
                // Radius 18 stays clear of the patch edge at 25. The ring from 26 to 30 lies just
                // outside the lasso and shows the brightness that the patch has to meet.
                if (d < 18) {
                    inside << qGray(shown.pixel(x, y));
                    // The source is read 110 columns to the right in the undamaged photo, at most
                    // near x = 198, so it stays inside the image.
                    source << qGray(original.pixel(x + int(shift.x()), y));
                } else if (d > 26 && d < 30) {
                    ring << qGray(original.pixel(x, y));
                }
            }
        // High correlation proves that the grain comes from the drop point.
        const double r = correlation(inside, source);
        QVERIFY2(r > 0.9, qPrintable(QString::number(r)));
        // The source is about 110 / 5 = 22 levels brighter, so a plain copy would miss this limit
        // of 3.
        QVERIFY2(std::abs(mean(inside) - mean(ring)) <= 3,
                 qPrintable(QStringLiteral("%1 vs %2").arg(mean(inside)).arg(mean(ring))));

        // A new press inside the old area starts a new lasso; a drop without a move makes none.
        lasso(QPointF(230, 80), 20);
        // With no move between press and release there is no offset to copy from, so the patch
        // count stays at 1 and the path is emptied.
        mouse(QEvent::MouseButtonPress, QPointF(230, 80));
        mouse(QEvent::MouseButtonRelease, QPointF(230, 80));
        QCOMPARE(doc->preset.patchPreset.size(), 1);
        QVERIFY(doc->preset.regionSettings.path.isEmpty());
        doc->preset.mainImg = original;
    }

    void earlierPatchesFeedLaterOnes()
    {
        // A flat bright blob at (140, 80): no texture of its own.
        QImage damaged = original;
        // The corners of this 36 x 36 blob are about 25 pixels from (140, 80), inside the lasso of
        // radius 28.
        for (int y = 62; y < 98; ++y)
            for (int x = 122; x < 158; ++x)
                damaged.setPixel(x, y, qRgb(250, 250, 250));
        doc->preset.mainImg = damaged;
        // First the blob gets the texture from 60 pixels left.
        lasso(QPointF(140, 80), 28);
        drag(QPointF(140, 80), QPointF(80, 80));
        QCOMPARE(doc->preset.patchPreset.size(), 1);
        // Then an area at (250, 80) takes its texture from there: the texture of (80, 80).
        lasso(QPointF(250, 80), 16);
        // In mainImg this source is still the flat blob; only the image with the first patch drawn
        // in has texture there.
        drag(QPointF(250, 80), QPointF(140, 80));
        QCOMPARE(doc->preset.patchPreset.size(), 2);
        const QImage shown = patched();
        QVector<double> inside, first;
        for (int y = 70; y < 90; ++y)
            for (int x = 240; x < 260; ++x)
                if (std::hypot(x - 250, y - 80) < 10) {
                    inside << qGray(shown.pixel(x, y));
                    // The offsets add up: 250 - 110 = 140 for the second patch and 140 - 60 = 80
                    // for the first, so 170 in all.
                    first << qGray(original.pixel(x - 170, y));
                }
        const double r = correlation(inside, first);
        // Taken from the flat blob, the second patch would have no grain to match, so passing
        // shows that it was built on the first.
        QVERIFY2(r > 0.9, qPrintable(QString::number(r)));
        doc->preset.mainImg = original;
    }
};

QTEST_MAIN(TestPatch)
#include "tst_patch.moc"
