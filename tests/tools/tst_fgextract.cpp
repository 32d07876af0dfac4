// The background-removal tool: segmentation from strokes, edge smoothing, the cut-out
// with its grown and blurred edge, background placement, the final render, and the
// canvas side (strokes, frame handles, cursor).
#include "../engine/enginetestview.h"
#include "algorithms/gmicthread.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "platform/screenscale.h"
#include "testsupport.h"
#include "tools/fgextract.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// Runs one G'MIC command on a worker thread and blocks until it has finished. The thread gets
// pointers to the caller's list and to a local flag, so returning before wait() would leave it
// writing to storage that is gone. The images in the list are changed in place.
bool realGmic(const QString &command, gmic_list<float> &list)
{
    bool ok = true;
    GmicThread thread;
    thread.setCommand(command, &list, &ok);
    thread.start();
    thread.wait();
    return ok;
}

// Divides the offset from the centre by the half axes, so the outline lies at distance 1 and
// counts as inside. For the ellipse (80, 60) 240 x 180 the half axes are 120 and 90, and (320,
// 150) gives exactly 1. The rectangle needs a non-zero width and height.
bool insideEllipse(double x, double y, const QRectF &r)
{
    const double dx = (x - r.center().x()) / (r.width() / 2), dy = (y - r.center().y()) / (r.height() / 2);
    return dx * dx + dy * dy <= 1.0;
}

// A striped ellipse on a noisy, differently coloured background.
QImage ellipsePhoto(const QSize &size, const QRectF &ellipse)
{
    QImage photo(size, QImage::Format_RGB888);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            // The noise is computed from the coordinates, so each run sees the same photo. It
            // spans -8 to 8, which keeps red at 192 to 208 in the object and 24 to 56 in the
            // background, and no channel leaves 0 to 255.
            const int n = int((x * 7 + y * 13) % 17) - 8;
            if (insideEllipse(x + 0.5, y + 0.5, ellipse))
                photo.setPixel(x, y, qRgb(200 + n, 150 + 10 * ((x / 6) % 2) + n, 40 + n));
            else
                photo.setPixel(x, y, qRgb(40 + 2 * n, 90 + 2 * n + 15 * ((y / 9) % 2), 170 + n));
        }
    return photo;
}

QImage greyImage(const QSize &size, int value)
{
    QImage image(size, QImage::Format_Grayscale8);
    image.fill(value);
    return image;
}
} // namespace

// Drives the tool in two ways: by writing the preset's strokes, masks and step directly and then
// calling one stage, or by sending mouse events through the engine as the canvas would. The engine
// and the tool are shared by all tests, while init() opens a new photo before each one, so
// anything a test changes on the tool itself has to be reset or overwritten.
class TestFgExtract : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    EngineTestView cpuView;
    Engine *engine = nullptr;
    // The document of the latest openPhoto(), replaced before each test. It belongs to the engine.
    Document *doc = nullptr;
    FgExtract *tool = nullptr;
    // The G'MIC commands in the order the tool asked for them, filled only while the recordGmic()
    // runner is installed.
    QStringList commands;
    // The object's outline in photo pixels. Working images are larger by workScale.
    QRectF ellipse{80, 60, 240, 180};

    // Looked up through doc on each call, so it follows the document that openPhoto() has just
    // opened.
    FgExtractPreset &fg() { return doc->preset.fgExtractPreset; }
    // Installs a runner that notes each command before running it. With succeed false the command
    // is still noted but G'MIC is never started and the tool sees a failure.
    void recordGmic(bool succeed = true)
    {
        commands.clear();
        FgExtract::setGmicRunner([this, succeed](const QString &command, gmic_list<float> &list) {
            commands << command;
            return succeed && realGmic(command, list);
        });
    }
    // Saves the photo as PNG, which is lossless, and opens it through the engine as a user would.
    // The mode is set before the tool is initialised with the new document, because the later
    // mouse and overlay calls go through the engine to the tool of the current mode.
    void openPhoto(const QImage &photo)
    {
        const QString path = dir.filePath(QStringLiteral("photo%1.png").arg(qrand()));
        QVERIFY(photo.save(path));
        QCOMPARE(engine->open(path), Engine::Opened);
        doc = engine->currentDocument();
        engine->setMode(20);
        tool->init(doc);
    }
    // The painted pixels are thrown away. What counts is the side effect: the tool learns its view
    // from the overlay and ignores the mouse until then, so tests with mouse events paint once
    // first.
    void paintOverlay()
    {
        QImage canvas(10, 10, QImage::Format_ARGB32);
        QPainter painter(&canvas);
        engine->drawOverlay(painter, &cpuView.widget);
    }
    // Positions are in the widget's logical pixels. The engine side applies the screen scale and
    // the document's transform, so a test can check that whole chain.
    void mouse(QEvent::Type type, const QPointF &local)
    {
        // As in Qt, the set of held buttons no longer contains the left one at its own release.
        QMouseEvent event(type, local, Qt::LeftButton, type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        if (type == QEvent::MouseButtonPress)
            engine->mousePressEvent(&cpuView.widget, &event);
        else if (type == QEvent::MouseMove)
            engine->mouseMoveEvent(&cpuView.widget, &event);
        else
            engine->mouseReleaseEvent(&cpuView.widget, &event);
    }
    void drag(const QPointF &from, const QPointF &to)
    {
        mouse(QEvent::MouseButtonPress, from);
        mouse(QEvent::MouseMove, (from + to) / 2);
        mouse(QEvent::MouseMove, to);
        mouse(QEvent::MouseButtonRelease, to);
    }
    // Object placed at (100, 100) 100 x 100 on a 400 x 300 photo, step index 2, identity view.
    void placeObject()
    {
        // The step is written directly, without setStep(), so no mask is needed and the object is
        // not cut from the photo. The overlay is painted last, with the transform and scale
        // already in place.
        fg().currStep = 2;
        fg().object = QImage(100, 100, QImage::Format_ARGB32);
        fg().currRect = QRectF(100, 100, 100, 100);
        fg().angle = 0;
        doc->transform = QTransform();
        doc->scale = 1;
        setScreenScaleFactor(1.0f);
        paintOverlay();
    }

private slots:
    // Rendering goes to the CPU test view, so a test can put its own image in cpuView.result and
    // no GPU is needed.
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        engine = Engine::instance();
        Engine::setUseGpu(false);
        engine->setCpuRenderer(&cpuView);
        tool = FgExtract::instance();
        QVERIFY(tool);
    }
    // The scale factor and the runner are global and outlive a test, so both are reset before the
    // photo is opened.
    void init()
    {
        setScreenScaleFactor(1.0f);
        FgExtract::setGmicRunner(nullptr);
        openPhoto(ellipsePhoto(QSize(400, 300), ellipse));
    }
    // Some runners capture local variables of their test by reference. They must be gone once the
    // test function has returned, also when it stopped at a failed check.
    void cleanup() { FgExtract::setGmicRunner(nullptr); }

    void strokesGiveTheObjectMask()
    {
        recordGmic();
        const float k = tool->workScale;
        // The 400 x 300 photo is worked on at 1024 x 768, so k is 2.56 and the strokes below are
        // multiplied by it.
        QCOMPARE(tool->workImage.size(), QSize(1024, 768));
        QPainter painter(&fg().lines);
        painter.setPen(QPen(Qt::green, 8));
        painter.drawLine(QPointF(150, 150) * k, QPointF(250, 150) * k);
        painter.setPen(QPen(Qt::red, 8));
        // The red frame runs from (30, 30) to (370, 270) in photo pixels, outside the ellipse's
        // box of (80, 60) to (320, 240), so it marks background only.
        painter.drawRect(QRectF(30 * k, 30 * k, 340 * k, 240 * k));
        // The painter has to let go of the strokes image before the tool reads it.
        painter.end();
        tool->extract(doc);
        // Segmentation comes first and smoothing second. The smoothing text is the one
        // smoothCommand(30) gives.
        QCOMPARE(commands, (QStringList{FgExtract::WatershedCommand, QStringLiteral("-blur 0.3%")}));
        int both = 0, either = 0;
        for (int y = 0; y < fg().mask.height(); ++y)
            for (int x = 0; x < fg().mask.width(); ++x) {
                // The centre of the working pixel is mapped back to the photo. Column 512 gives
                // 512.5 / 2.56 = 200.2, close to the ellipse's middle.
                const bool truth = insideEllipse((x + 0.5) / k, (y + 0.5) / k, ellipse);
                // Only full white counts as object; a grey value would count as a miss.
                const bool found = fg().mask.constScanLine(y)[x] == 255;
                both += truth && found;
                either += truth || found;
            }
        // Intersection over union punishes both missing and surplus pixels. A mask that is white
        // everywhere would reach only about 0.47 here, the ellipse's share of the photo.
        const double iou = double(both) / either;
        QVERIFY2(iou >= 0.95, qPrintable(QString::number(iou)));
        QVERIFY(!fg().cMask.isEmpty());
    }

    // The edge passes give the bytes of running them one by one over whole images.
    void edgePassesKeepTheirSteps_data()
    {
        QTest::addColumn<int>("extend");
        QTest::addColumn<int>("blur");
        QTest::newRow("extend and blur") << 60 << 40;
        QTest::newRow("shrink and blur") << -60 << 40;
        QTest::newRow("extend only") << 80 << 0;
        QTest::newRow("blur only") << 0 << 100;
    }
    // Computes the expected mask with separate G'MIC runs and compares it byte for byte with
    // blurExtend(). The reference goes back to bytes after each pass, so keeping fractions from
    // the first blur into the second could change the result.
    void edgePassesKeepTheirSteps()
    {
        QFETCH(int, extend);
        QFETCH(int, blur);
        tool->sourceImage = QImage(400, 300, QImage::Format_RGB888);
        tool->sourceImage.fill(Qt::gray);
        fg().maskPainted = greyImage(QSize(400, 300), 0);
        {
            // The inner block ends the painter before the mask is read. Without antialiasing the
            // ellipse holds only 0 and 255.
            QPainter painter(&fg().maskPainted);
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::white);
            painter.drawEllipse(QRectF(120, 90, 150, 110));
        }
        fg().rect = FgExtract::paintedBounds(fg().maskPainted);
        // The cut is the painted box plus a margin, so a grown or blurred edge has room around the
        // shape.
        const QRect cut = FgExtract::objectRect(fg().rect, QSize(400, 300), QRect(0, 0, 400, 300));
        fg().object = tool->sourceImage.copy(cut).convertToFormat(QImage::Format_ARGB32);
        fg().s3Extend = extend;
        fg().s3Blur = blur;
        // Reference: bytes between the passes.
        QImage expected = fg().maskPainted.copy(cut);
        // Loads the bytes into a one-plane float image, runs the command on it and turns each
        // float back into a byte with the rule given. The next pass starts from those bytes.
        const auto pass = [&](const QString &command, auto toByte) {
            gmic_list<float> list;
            list.assign(1);
            list._data[0].assign(unsigned(expected.width()), unsigned(expected.height()), 1, 1);
            for (int y = 0; y < expected.height(); ++y)
                for (int x = 0; x < expected.width(); ++x)
                    list._data[0](unsigned(x), unsigned(y)) = expected.constScanLine(y)[x];
            QVERIFY(realGmic(command, list));
            for (int y = 0; y < expected.height(); ++y)
                for (int x = 0; x < expected.width(); ++x)
                    expected.scanLine(y)[x] = toByte(list._data[0](unsigned(x), unsigned(y)));
        };
        // The blur is the same for growing and shrinking; the threshold decides. A blurred value
        // of 120 becomes 255 when extending, since all that the blur reached above 1 is kept, and
        // 0 when shrinking, where only values above 254 survive.
        if (extend != 0)
            pass(FgExtract::extendCommand(extend), [extend](float v) { return uchar(v > (extend > 0 ? 1.f : 254.f) ? 255 : 0); });
        // The fraction is cut off, not rounded, so 200.9 gives 200.
        if (blur != 0)
            pass(FgExtract::blurCommand(blur), [](float v) { return uchar(std::clamp(int(v), 0, 255)); });
        FgExtract::setGmicRunner(realGmic);
        tool->blurExtend(doc);
        QCOMPARE(fg().maskObject, expected);
        // The finished mask must also be the object's alpha. Every fifth column of every seventh
        // row is enough to notice a shifted or skipped copy.
        for (int y = 0; y < expected.height(); y += 7)
            for (int x = 0; x < expected.width(); x += 5)
                QCOMPARE(qAlpha(fg().object.pixel(x, y)), int(expected.constScanLine(y)[x]));
        // A second run over the kept buffers gives the same bytes.
        fg().object = tool->sourceImage.copy(cut).convertToFormat(QImage::Format_ARGB32);
        // The object was cut again just above, so its alpha starts opaque and only the tool's own
        // buffers carry over from the first run.
        tool->blurExtend(doc);
        QCOMPARE(fg().maskObject, expected);
    }

    void noStrokeMakesEverythingObject()
    {
        recordGmic();
        // Starting from black shows that the white result is written by extract() and not left
        // over from opening the photo.
        fg().mask.fill(0);
        tool->extract(doc);
        // Without a stroke there is nothing to grow from, so the watershed is skipped and only the
        // smoothing runs.
        QCOMPARE(commands, QStringList{QStringLiteral("-blur 0.3%")});
        QCOMPARE(fg().mask, greyImage(tool->workImage.size(), 255));
        QCOMPARE(fg().maskSmoothed, greyImage(tool->workImage.size(), 255));
    }

    // Red is a background seed at any of the opacities tried, while green is an object seed only
    // when fully opaque: alpha 254 already gives 0, which is no seed. The stroke's soft green rim
    // therefore stays undecided.
    void seedTable_data()
    {
        QTest::addColumn<QColor>("stroke");
        QTest::addColumn<int>("seed");
        QTest::newRow("red opaque") << QColor(255, 0, 0, 255) << 127;
        QTest::newRow("red faint") << QColor(255, 0, 0, 40) << 127;
        QTest::newRow("green opaque") << QColor(0, 255, 0, 255) << 255;
        QTest::newRow("green 254") << QColor(0, 255, 0, 254) << 0;
        QTest::newRow("none") << QColor(0, 0, 0, 0) << 0;
    }
    void seedTable()
    {
        QFETCH(QColor, stroke);
        QFETCH(int, seed);
        fg().lines.fill(Qt::transparent);
        fg().lines.setPixel(5, 5, stroke.rgba());
        fg().lines.setPixel(0, 0, qRgba(255, 0, 0, 255)); // some stroke, so the watershed runs
        // No seed has this value, so it shows that the runner was never called with the watershed.
        float seen = -1;
        FgExtract::setGmicRunner([&](const QString &command, gmic_list<float> &list) {
            // The second image of the list holds the seeds, stored row by row, so this is the
            // pixel at (5, 5) where the stroke was set. Returning false afterwards ends the
            // extraction early.
            if (command == FgExtract::WatershedCommand)
                seen = list._data[1]._data[5 * list._data[1]._width + 5];
            return false;
        });
        tool->extract(doc);
        QCOMPARE(int(seen), seed);
    }

    // Values are percentages of the image size in G'MIC's sense. Extending by 10 and by -10 gives
    // the same text, because the sign only matters for the threshold applied after the blur.
    void commandTexts_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("expected");
        QTest::newRow("smooth 30") << FgExtract::smoothCommand(30) << "-blur 0.3%";
        QTest::newRow("smooth 0") << FgExtract::smoothCommand(0) << "-blur 0%";
        QTest::newRow("extend 10") << FgExtract::extendCommand(10) << "-blur 0.03%";
        QTest::newRow("extend -10") << FgExtract::extendCommand(-10) << "-blur 0.03%";
        QTest::newRow("blur 10") << FgExtract::blurCommand(10) << "-blur 0.042%";
    }
    void commandTexts()
    {
        QFETCH(QString, command);
        QFETCH(QString, expected);
        QCOMPARE(command, expected);
    }

    // A failed command must leave the smoothed mask, the working mask and its packed copy as they
    // were, so that the three still agree.
    void gmicFailureChangesNoMask()
    {
        fg().lines.fill(Qt::transparent);
        fg().lines.setPixel(3, 3, qRgba(255, 0, 0, 255));
        fg().lines.setPixel(300, 300, qRgba(0, 255, 0, 255));
        // One black pixel makes this mask differ from the all-white one that an extraction without
        // strokes gives. Packing it at once keeps cMask in step.
        fg().mask.setPixel(1, 1, 0);
        fg().packMask();
        // QImage and QByteArray share their data until one side is written to, so these copies
        // keep the old contents.
        const QImage mask = fg().mask, smoothed = fg().maskSmoothed;
        const QByteArray packed = fg().cMask;
        recordGmic(false);
        tool->extract(doc);
        // The failed watershed ends the run, so smoothing is not tried.
        QCOMPARE(commands.size(), 1);
        QCOMPARE(fg().mask, mask);
        QCOMPARE(fg().maskSmoothed, smoothed);
        QCOMPARE(fg().cMask, packed);
    }

    // A painted area one row high is refused and no object is cut. One more pixel in the next row
    // makes the box two rows high, and the step is accepted.
    void thinMaskRefusesStep3()
    {
        fg().currStep = 1;
        fg().maskPainted = greyImage(QSize(400, 300), 0);
        for (int x = 10; x < 200; ++x)
            fg().maskPainted.scanLine(40)[x] = 255;
        QVERIFY(!tool->setStep(2));
        QVERIFY(fg().object.isNull());
        fg().maskPainted.scanLine(41)[20] = 255;
        QVERIFY(tool->setStep(2));
        // QRect corners are inclusive, so this box is 190 x 2. Adding 10 on each side gives the
        // 210 x 22 below, starting at (0, 30).
        QCOMPARE(fg().rect, QRect(QPoint(10, 40), QPoint(199, 41)));
        // margin (400 + 300) x 0.014 + 1 = 10.8, truncated to 10
        QCOMPARE(fg().currRect, QRectF(0, 30, 210, 22));
        QCOMPARE(fg().object.size(), QSize(210, 22));
        // Object pixel (50, 10) is photo pixel (50, 40), on the painted row. Pixel (5, 0) is photo
        // pixel (5, 30), well off it.
        QVERIFY(qAlpha(fg().object.pixel(50, 10)) > 200);
        QCOMPARE(qAlpha(fg().object.pixel(5, 0)), 0);
    }

    // A 4000 x 3500 object is blurred at half size when either edge setting is used. With both at
    // 0 the runner is never called, so the size seen stays the invalid default QSize().
    void largeObjectHalvedOnlyWhenNeeded_data()
    {
        QTest::addColumn<int>("extend");
        QTest::addColumn<int>("blur");
        QTest::addColumn<QSize>("worked");
        QTest::newRow("neither") << 0 << 0 << QSize();
        QTest::newRow("extend") << 10 << 0 << QSize(2000, 1750);
        QTest::newRow("blur") << 0 << 10 << QSize(2000, 1750);
    }
    void largeObjectHalvedOnlyWhenNeeded()
    {
        QFETCH(int, extend);
        QFETCH(int, blur);
        QFETCH(QSize, worked);
        tool->sourceImage = QImage(4000, 3500, QImage::Format_RGB888);
        fg().maskPainted = greyImage(QSize(4000, 3500), 255);
        fg().rect = QRect(0, 0, 4000, 3500);
        fg().object = QImage(4000, 3500, QImage::Format_ARGB32);
        fg().s3Extend = extend;
        fg().s3Blur = blur;
        QSize seen;
        // Reports success without touching the image, so the white mask passes through unchanged
        // and only the working size is under test.
        FgExtract::setGmicRunner([&](const QString &, gmic_list<float> &list) {
            seen = QSize(int(list._data[0]._width), int(list._data[0]._height));
            return true;
        });
        tool->blurExtend(doc);
        QCOMPARE(seen, worked);
        // The mask comes back at the object's full size even when it was worked on at half size.
        QCOMPARE(fg().maskObject.size(), QSize(4000, 3500));
        QCOMPARE(qAlpha(fg().object.pixel(2000, 1750)), 255);
    }

    // The centre keeps its relative place and the shape keeps its proportions. In "too tall" the
    // centre (25, 50) moves to (25, 25), and the 50 x 100 box is halved to 25 x 50 to fit the
    // height, which puts its left edge at 12.5. In "too wide" the limit is the width of 40, so 100
    // x 20 becomes 40 x 8.
    void placementTable_data()
    {
        QTest::addColumn<QRectF>("place");
        QTest::addColumn<QRectF>("oldBg");
        QTest::addColumn<QRectF>("newBg");
        QTest::addColumn<QRectF>("expected");
        QTest::newRow("same") << QRectF(10, 20, 30, 40) << QRectF(0, 0, 100, 100) << QRectF(0, 0, 100, 100)
                              << QRectF(10, 20, 30, 40);
        QTest::newRow("doubled") << QRectF(40, 40, 20, 20) << QRectF(0, 0, 100, 100) << QRectF(0, 0, 200, 200)
                                 << QRectF(80, 80, 40, 40);
        QTest::newRow("too tall") << QRectF(0, 0, 50, 100) << QRectF(0, 0, 100, 100) << QRectF(0, 0, 100, 50)
                                  << QRectF(12.5, 0, 25, 50);
        QTest::newRow("too wide") << QRectF(0, 40, 100, 20) << QRectF(0, 0, 100, 100) << QRectF(0, 0, 40, 160)
                                  << QRectF(0, 76, 40, 8);
    }
    void placementTable()
    {
        QFETCH(QRectF, place);
        QFETCH(QRectF, oldBg);
        QFETCH(QRectF, newBg);
        QFETCH(QRectF, expected);
        const QRectF r = FgExtract::carryPlacement(place, oldBg, newBg);
        QVERIFY2(std::abs(r.x() - expected.x()) < 1e-3 && std::abs(r.y() - expected.y()) < 1e-3
                     && std::abs(r.width() - expected.width()) < 1e-3 && std::abs(r.height() - expected.height()) < 1e-3,
                 qPrintable(QStringLiteral("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())));
    }

    void backgroundLoading()
    {
        const QString path = dir.filePath(QStringLiteral("bg.png"));
        QImage bg(800, 600, QImage::Format_RGB888);
        bg.fill(QColor(10, 20, 30));
        QVERIFY(bg.save(path));
        // The new background is twice the photo in both directions, so this placement should
        // become (200, 200) 100 x 100.
        fg().currRect = QRectF(100, 100, 50, 50);
        // A plain colour loads nothing.
        fg().toneMode = 0;
        fg().bgPath = path;
        // Success with the photo still in place: the path is ignored in this tone mode.
        QVERIFY(tool->loadBackground(doc, true));
        QCOMPARE(doc->preset.mainImg.size(), QSize(400, 300));
        // A picture: placement carried over, crop the whole picture, tone colour its mean.
        fg().toneMode = 1;
        QVERIFY(tool->loadBackground(doc, true));
        QCOMPARE(doc->preset.mainImg.size(), QSize(800, 600));
        QCOMPARE(fg().currRect, QRectF(200, 200, 100, 100));
        QCOMPARE(doc->preset.cropPreset.rect, QRectF(0, 0, 800, 600));
        QCOMPARE(fg().toneColor, (rgb8{10, 20, 30}));
        QCOMPARE(fg().bgLoadedPath, path);
        // An unreadable one: the photo comes back.
        fg().bgPath = dir.filePath(QStringLiteral("missing.png"));
        // The load reports failure, yet the document is left with an image of the photo's size and
        // not with the previous background.
        QVERIFY(!tool->loadBackground(doc, true));
        QCOMPARE(doc->preset.mainImg.size(), QSize(400, 300));
        // From a zero-size background the placement stays; an empty image keeps the tone colour.
        doc->preset.mainImg = QImage();
        fg().bgPath = path;
        fg().toneColor = rgb8{1, 2, 3};
        tool->averageColor(doc);
        QCOMPARE(fg().toneColor, (rgb8{1, 2, 3}));
        fg().currRect = QRectF(5, 6, 7, 8);
        QVERIFY(tool->loadBackground(doc, true));
        QCOMPARE(fg().currRect, QRectF(5, 6, 7, 8));
    }

    // The cut-out is 60 pixels wide. Placed 120 wide it is enlarged twice, so the 800 x 600 render
    // is halved and the object gets its own resolution back. Placed 30 wide it is already reduced,
    // and the render keeps its size.
    void resultImageScale_data()
    {
        QTest::addColumn<double>("placedWidth");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("twice as wide") << 120.0 << QSize(400, 300);
        QTest::newRow("narrower") << 30.0 << QSize(800, 600);
    }
    void resultImageScale()
    {
        QFETCH(double, placedWidth);
        QFETCH(QSize, expected);
        cpuView.result = QImage(800, 600, QImage::Format_ARGB32);
        cpuView.result.fill(Qt::transparent);
        fg().currStep = 2;
        fg().maskPainted = greyImage(QSize(200, 100), 0);
        fg().rect = QRect(100, 100, 50, 50); // margin 5.2: the rectangle is 60 wide
        fg().object = QImage(60, 60, QImage::Format_ARGB32);
        fg().currRect = QRectF(0, 0, placedWidth, placedWidth);
        const QImage exported = tool->resultImage(true);
        QCOMPARE(exported.size(), expected);
        QVERIFY(!fg().transparentBg);
        // Apply makes the render the photo.
        QVERIFY(tool->resultImage(false).isNull());
        QCOMPARE(doc->preset.mainImg.size(), expected);
        QCOMPARE(doc->preset.originImg.format(), QImage::Format_RGB888);
    }

    // ---- canvas ----

    void strokesLandInWorkingPixels()
    {
        // A failing runner keeps G'MIC out of this test; only the stroke's pixels matter.
        FgExtract::setGmicRunner([](const QString &, gmic_list<float> &) { return false; });
        setScreenScaleFactor(2.0f);
        doc->transform = QTransform::fromScale(0.5, 0.5);
        doc->scale = 0.5f;
        paintOverlay();
        fg().s1Brush = 0;
        fg().s1BrushSize = 4;
        // local (20, 15) -> device (40, 30) -> image (80, 60) -> working x 2.56
        mouse(QEvent::MouseButtonPress, QPointF(20, 15));
        // History is held back from press to release, so a stroke is not recorded half drawn.
        QCOMPARE(engine->historyEnabled, false);
        mouse(QEvent::MouseButtonRelease, QPointF(20, 15));
        QVERIFY(engine->historyEnabled);
        // 80 x 2.56 = 204.8 and 60 x 2.56 = 153.6, which round to (205, 154).
        const QPoint at = (QPointF(80, 60) * tool->workScale).toPoint();
        QCOMPARE(fg().lines.pixel(at), qRgba(0, 255, 0, 255));
        // Twenty working pixels to the side must be clear, which bounds the size of the dab.
        QCOMPARE(qAlpha(fg().lines.pixel(at + QPoint(20, 0))), 0);
    }

    // Moves add nothing to the history; the release adds one step for the whole stroke, so one
    // undo takes it back.
    void oneHistoryStepPerRelease()
    {
        FgExtract::setGmicRunner([](const QString &, gmic_list<float> &) { return false; });
        paintOverlay();
        const int before = doc->history.size();
        mouse(QEvent::MouseButtonPress, QPointF(50, 50));
        for (int i = 1; i < 6; ++i)
            mouse(QEvent::MouseMove, QPointF(50 + 10 * i, 50));
        QCOMPARE(doc->history.size(), before);
        mouse(QEvent::MouseButtonRelease, QPointF(110, 50));
        QCOMPARE(doc->history.size(), before + 1);
    }

    // The release never arrives here. Leaving the mode has to switch the history back on, since
    // the flag sits on the shared engine and would stay off for later edits.
    void historyComesBackWhenTheModeEnds()
    {
        paintOverlay();
        mouse(QEvent::MouseButtonPress, QPointF(50, 50));
        QVERIFY(!engine->historyEnabled);
        engine->setMode(6);
        QVERIFY(engine->historyEnabled);
    }

    // The box's centre is (150, 150). Pulling the corner from 50 to 60 pixels off the centre on
    // each axis scales by 1.2, giving 120 x 120 at (90, 90). The outside drag goes from right of
    // the centre to below it, a clockwise quarter turn. "too small" would leave a box of about 4
    // pixels, so the old one stays.
    void frameDrags_data()
    {
        QTest::addColumn<QPointF>("from");
        QTest::addColumn<QPointF>("to");
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<float>("angle");
        // corner: scale about the centre
        QTest::newRow("corner") << QPointF(100, 100) << QPointF(90, 90) << QRectF(90, 90, 120, 120) << 0.0f;
        QTest::newRow("inside") << QPointF(150, 150) << QPointF(170, 140) << QRectF(120, 90, 100, 100) << 0.0f;
        QTest::newRow("outside") << QPointF(300, 150) << QPointF(150, 300) << QRectF(100, 100, 100, 100) << 90.0f;
        QTest::newRow("too small") << QPointF(100, 100) << QPointF(148, 148) << QRectF(100, 100, 100, 100) << 0.0f;
    }
    void frameDrags()
    {
        QFETCH(QPointF, from);
        QFETCH(QPointF, to);
        QFETCH(QRectF, rect);
        QFETCH(float, angle);
        placeObject();
        mouse(QEvent::MouseButtonPress, from);
        mouse(QEvent::MouseMove, to);
        mouse(QEvent::MouseButtonRelease, to);
        const QRectF r = fg().currRect;
        QVERIFY2(std::abs(r.x() - rect.x()) < 0.5 && std::abs(r.y() - rect.y()) < 0.5
                     && std::abs(r.width() - rect.width()) < 0.5 && std::abs(r.height() - rect.height()) < 0.5,
                 qPrintable(QStringLiteral("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())));
        // The difference is taken modulo 360, so 180 and -180 count as equal; the next check holds
        // the stored angle to its range.
        QVERIFY2(std::abs(std::remainder(fg().angle - angle, 360.0f)) < 0.01f, qPrintable(QString::number(fg().angle)));
        QVERIFY(fg().angle >= -180 && fg().angle <= 180);
    }

    void angleWraps()
    {
        placeObject();
        // Set after placeObject(), which puts the angle to 0.
        fg().angle = 179;
        // a clockwise turn of 10 degrees on the screen about the centre (150, 150)
        const QPointF c(150, 150);
        const QPointF a = c + QPointF(150, 0);
        // The y axis points down, so a positive sine is a clockwise turn. The radius of 150 keeps
        // both points outside the box.
        const QPointF b = c + QPointF(150 * std::cos(qDegreesToRadians(10.0)), 150 * std::sin(qDegreesToRadians(10.0)));
        mouse(QEvent::MouseButtonPress, a);
        mouse(QEvent::MouseMove, b);
        mouse(QEvent::MouseButtonRelease, b);
        // 179 + 10 = 189, stored as -171.
        QVERIFY2(fg().angle < -165 && fg().angle > -175, qPrintable(QString::number(fg().angle)));
    }

    // The cursor is not the brush plus a fixed margin: 8 gives 13 and 40 gives 43. Both sides are
    // odd, so there is a true middle pixel.
    void cursorSizes_data()
    {
        QTest::addColumn<int>("brush");
        QTest::addColumn<int>("side");
        QTest::newRow("8") << 8 << 13;
        QTest::newRow("40") << 40 << 43;
    }
    void cursorSizes()
    {
        QFETCH(int, brush);
        QFETCH(int, side);
        doc->transform = QTransform();
        doc->scale = 1;
        fg().currStep = 0;
        fg().s1BrushSize = brush;
        paintOverlay();
        QCOMPARE(tool->cursorImage.size(), QSize(side, side));
        // The image the tool keeps and the one set on the widget must agree in size.
        QCOMPARE(cpuView.widget.cursor().pixmap().size(), QSize(side, side));
    }

    void noEffectBeforeTheFirstOverlay()
    {
        // The tool is shared, so it still holds the view from earlier tests unless it is cleared
        // here.
        tool->view = nullptr;
        const QImage lines = fg().lines;
        mouse(QEvent::MouseButtonPress, QPointF(50, 50));
        mouse(QEvent::MouseButtonRelease, QPointF(50, 50));
        QCOMPARE(fg().lines, lines);
        QVERIFY(engine->historyEnabled);
    }
};


// Supplies main() with the application object that the widget needs and runs the private slots.
// The moc file follows because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestFgExtract)
#include "tst_fgextract.moc"
