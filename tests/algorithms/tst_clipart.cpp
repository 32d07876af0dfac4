/*
 * Tests clipart layers in two ways: separate Clipart objects draw lists of layers onto plain
 * images whose pixels are read back, and the engine's own tool is driven by made-up mouse and key
 * events on an open document. The separate objects start with an empty picture cache and a read
 * count of zero, which the cache tests rely on. The canvas tests share one document, opened in
 * initTestCase(); init() restores its view, empties its layers and clears the pick before each
 * test. They fill the document's own list, pick a layer, drag between points in view pixels and
 * then check the layer in image pixels.
 */
#include "../engine/enginetestview.h"
#include "algorithms/clipart.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "platform/screenscale.h"
#include "presets/preset.h"
#include "testsupport.h"

#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtConcurrent>
#include <QtTest>

#include <sys/stat.h>

#include <cmath>

namespace {
// `pos` is the centre of the layer and `size` its extent before rotation, both in image pixels;
// `angle` is in degrees. A size of 0 x 0 stands for "not chosen yet" and is filled in by
// updateCliparts(). Fields not set here keep the preset's defaults.
ClipartPreset layer(const QString &path, const QPointF &pos, const QSizeF &size, float angle = 0)
{
    ClipartPreset c;
    c.image = path;
    c.pos = pos;
    c.size = size;
    c.angle = angle;
    return c;
}

// Returns an empty string when saving fails, which initTestCase() checks for all three pictures.
QString savePicture(const QString &folder, const QString &name, const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    const QString path = QDir(folder).filePath(name);
    return image.save(path) ? path : QString();
}

// The CRC-32 that PNG chunks carry, worked out bit by bit with the low bit first: the register
// starts as all ones and is complemented at the end.
quint32 crc32Of(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (char byte : bytes) {
        // The cast matters where char is signed: a byte such as 0x89 would otherwise be widened to
        // 0xffffff89 and spoil the upper 24 bits.
        crc ^= quint8(byte);
        // 0 - (crc & 1) is all ones when the low bit is set and 0 otherwise, so the polynomial is
        // mixed in only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG whose header declares width x height and which holds no picture data.
QByteArray pngHeader(quint32 width, quint32 height)
{
    // Starts with the chunk type because the checksum covers type and data, but not the length in
    // front of them.
    QByteArray ihdr("IHDR");
    // Big-endian, as PNG wants: 20000 is 0x4e20 and becomes 00 00 4e 20.
    for (quint32 v : {width, height})
        for (int shift : {24, 16, 8, 0})
            ihdr.append(char((v >> shift) & 0xff));
    // 8 bits per channel, RGBA, then compression, filter and interlace method 0. With the two
    // sizes that makes 13 data bytes, the 0x0d of the length below.
    ihdr.append(char(8)).append(char(6)).append(char(0)).append(char(0)).append(char(0));
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    // The explicit count of 4 is needed: read as a C string, this literal would end at its first
    // zero byte.
    png.append(QByteArray("\0\0\0\x0d", 4)).append(ihdr);
    const quint32 crc = crc32Of(ihdr);
    for (int shift : {24, 16, 8, 0})
        png.append(char((crc >> shift) & 0xff));
    return png;
}
}

// The clipart painter on plain images, and the clipart tool on a 400 x 300 photo shown
// at view scale 0.5 (image origin at the view origin).
class TestClipart : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    EngineTestView cpuView;
    QWidget view;
    // Borrowed pointers, set in initTestCase(); the test never deletes them.
    Engine *engine = nullptr;
    Document *doc = nullptr;
    Clipart *tool = nullptr;
    QString wide;   // 200 x 100 opaque red
    QString tall;   // 100 x 200
    QString square; // 20 x 20 opaque red

    // Takes its own copy of the list, while the Clipart comes by reference so that its cache and
    // read count carry over from one call to the next. The white ground lets tests work out
    // opacity as a mix with 255.
    QImage paint(QVector<ClipartPreset> layers, const QSize &size, Clipart &painterClipart,
                 const QTransform &transform = QTransform(), bool toDisplay = false)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painterClipart.draw(painter, layers, transform, size, QPointF(), QRectF(), toDisplay);
        // Ends painting before the image is handed back, so it is not passed on with a painter
        // still active on it.
        painter.end();
        return image;
    }
    // Calls the tool's handlers directly, without a widget or an event loop, so the effect is
    // complete on return. On release the set of held buttons is empty, since the button is already
    // up by then.
    void mouse(QEvent::Type type, const QPointF &p)
    {
        QMouseEvent event(type, p, Qt::LeftButton, type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        switch (type) {
        case QEvent::MouseButtonPress: tool->mousePressEvent(&event, doc); break;
        case QEvent::MouseMove: tool->mouseMoveEvent(&event, doc); break;
        default: tool->mouseReleaseEvent(&event, doc); break;
        }
    }
    // One single move covers the whole way, so the result must follow from start and end alone.
    void drag(const QPointF &from, const QPointF &to)
    {
        mouse(QEvent::MouseButtonPress, from);
        mouse(QEvent::MouseMove, to);
        mouse(QEvent::MouseButtonRelease, to);
    }
    // A reference into the document's preset: tests edit the same list that the tool changes.
    QVector<ClipartPreset> &layers() { return doc->preset.clipartPresets; }
    QPointF centre(int i) { return tool->centreOf(layers()[i], doc); }
    // A point of layer i given in its own unrotated frame, on the view.
    QPointF onView(int i, const QPointF &local)
    {
        // `local` is in view pixels from the layer's centre. At scale 0.5 a 200 x 100 layer
        // measures 100 x 50 on the view, so its top left corner is (-50, -25).
        QTransform turn;
        turn.rotate(layers()[i].angle);
        return centre(i) + turn.map(local);
    }
    // Presses and releases on one spot, which picks without moving. The old pick is cleared first,
    // so that no handle of another layer can take the press.
    void pick(int i)
    {
        tool->resetSelection();
        mouse(QEvent::MouseButtonPress, centre(i));
        mouse(QEvent::MouseButtonRelease, centre(i));
        QCOMPARE(tool->selection(), i);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        wide = savePicture(dir.path(), QStringLiteral("wide.png"), QSize(200, 100), Qt::red);
        tall = savePicture(dir.path(), QStringLiteral("tall.png"), QSize(100, 200), Qt::red);
        square = savePicture(dir.path(), QStringLiteral("square.png"), QSize(20, 20), Qt::red);
        QVERIFY(!wide.isEmpty() && !tall.isEmpty() && !square.isEmpty());
        engine = Engine::instance();
        Engine::setUseGpu(false);
        engine->setCpuRenderer(&cpuView);
        QVERIFY(openFlatDocument(dir.path(), QSize(400, 300)));
        doc = engine->currentDocument();
        tool = engine->clipart();
        QVERIFY(tool);
        setScreenScaleFactor(1);
        view.resize(300, 200);
        engine->computeSuspended = true;
        // The mouse handlers receive no widget; drawing the overlay once is what passes `view` to
        // the tool. The one-pixel image is there only because a painter needs a device.
        QImage probe(1, 1, QImage::Format_RGB32);
        QPainter p(&probe);
        tool->drawOverlay(p, &view, doc);
    }
    void init()
    {
        setScreenScaleFactor(1);
        // These three must agree: 400 x 300 at 0.5 fills a view rectangle of 200 x 150.
        doc->scale = 0.5f;
        doc->transform = QTransform::fromScale(0.5, 0.5);
        doc->viewRect = QRectF(0, 0, 200, 150);
        layers().clear();
        tool->resetSelection();
    }
    void cleanupTestCase()
    {
        engine->computeSuspended = false;
        setScreenScaleFactor(0);
    }

    // ---- cache and default size ----

    void defaultSize_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QSize>("image");
        QTest::addColumn<QSizeF>("expected");
        // The longer side comes to 500 in all three rows, whichever side it is and however small
        // the picture: the 20 x 20 square is enlarged to it.
        QTest::newRow("wide") << QStringLiteral("wide.png") << QSize(3000, 2000) << QSizeF(500, 250);
        QTest::newRow("tall") << QStringLiteral("tall.png") << QSize(3000, 2000) << QSizeF(250, 500);
        QTest::newRow("square") << QStringLiteral("square.png") << QSize(3000, 2000) << QSizeF(500, 500);
        // The longer side is 1; the shorter keeps a pixel too.
        QTest::newRow("tiny image: longer side 1") << QStringLiteral("wide.png") << QSize(7, 7) << QSizeF(1, 1);
    }
    void defaultSize()
    {
        QFETCH(QString, picture);
        QFETCH(QSize, image);
        QFETCH(QSizeF, expected);
        Clipart clipart;
        QVector<ClipartPreset> list{layer(dir.filePath(picture), QPointF(10, 10), QSizeF(0, 0))};
        clipart.updateCliparts(image, list);
        QCOMPARE(list[0].size, expected);
        // A sized layer keeps its size, also when its picture changes.
        list[0].image = tall;
        // In the tiny row the image also grows from 7 x 7 to 3000 x 2000, and the layer still
        // stays at 1 x 1.
        clipart.updateCliparts(QSize(3000, 2000), list);
        QCOMPARE(list[0].size, expected);
    }

    // The cache is keyed by path: three layers on two files make two entries and two reads. The
    // entry for `wide` outlives its first layer and goes with the second, and the count staying at
    // 2 shows that `tall` is not read again.
    void sharedEntryDroppedWithItsLastLayer()
    {
        Clipart clipart;
        QVector<ClipartPreset> list{layer(wide, QPointF(), QSizeF(10, 5)), layer(wide, QPointF(), QSizeF(10, 5)),
                                    layer(tall, QPointF(), QSizeF(5, 10))};
        clipart.updateCliparts(QSize(100, 100), list);
        QCOMPARE(clipart.pictureCache().size(), 2);
        QCOMPARE(clipart.pictureReads(), 2);
        list.removeFirst();
        clipart.updateCliparts(QSize(100, 100), list);
        QVERIFY(clipart.pictureCache().contains(wide));
        list.removeFirst();
        clipart.updateCliparts(QSize(100, 100), list);
        QVERIFY(!clipart.pictureCache().contains(wide));
        QCOMPARE(clipart.pictureReads(), 2);
    }

    // A failed path is remembered: three draws lead to one read and one log line.
    void unreadablePathLoggedOnce()
    {
        TestSupport::LogCapture log;
        Clipart clipart;
        const QString missing = dir.filePath(QStringLiteral("missing.png"));
        QVector<ClipartPreset> list{layer(missing, QPointF(50, 50), QSizeF(0, 0))};
        for (int i = 0; i < 3; ++i)
            paint(list, QSize(100, 100), clipart);
        QCOMPARE(log.count(QStringLiteral("not found")), 1);
        QCOMPARE(clipart.pictureReads(), 1);
        QCOMPARE(list[0].size, QSizeF(0, 0));
    }

    void refusedFiles()
    {
        // A pipe would block the reader; a huge file or a huge declared picture is not decoded.
        const QString fifo = dir.filePath(QStringLiteral("pipe.png"));
        // Opening a pipe that has no writer waits, so a loader that tried it would show up here as
        // a hanging test.
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QVERIFY(Clipart::loadPicture(fifo).isNull());
        QFile big(dir.filePath(QStringLiteral("big.png")));
        QVERIFY(big.open(QIODevice::WriteOnly));
        big.write(pngHeader(10, 10));
        // Sets the length to one byte over the limit without writing the bytes in between.
        QVERIFY(big.resize(Clipart::MaxPictureBytes + 1));
        big.close();
        QVERIFY(Clipart::loadPicture(big.fileName()).isNull());
        QFile huge(dir.filePath(QStringLiteral("huge.png")));
        QVERIFY(huge.open(QIODevice::WriteOnly));
        // The file has only 33 bytes but declares 400 million pixels, about 1.6 GB at 4 bytes
        // each, so the size has to be judged from the header before decoding.
        huge.write(pngHeader(20000, 20000));
        huge.close();
        QVERIFY(Clipart::loadPicture(huge.fileName()).isNull());
        // An ordinary picture still loads, so the loader does not simply refuse everything.
        QVERIFY(!Clipart::loadPicture(square).isNull());
    }

    // ---- drawing ----

    void emptyListKeepsThePainterActive()
    {
        QImage image(10, 10, QImage::Format_RGB32);
        QPainter painter(&image);
        Clipart clipart;
        QVector<ClipartPreset> none;
        // The painter belongs to the caller: draw() must neither end it nor leave it on another
        // device, also when there is nothing to draw.
        clipart.draw(painter, none, QTransform(), image.size(), QPointF(), QRectF(), false);
        QVERIFY(painter.isActive());
        QCOMPARE(painter.device(), &image);
    }

    void largePictureResampledSmallOneNot()
    {
        QImage large(400, 400, QImage::Format_ARGB32);
        large.fill(Qt::blue);
        bool prescaled = false;
        // Shrinking from 400 to 5 pixels gives a resampled copy. The 50 x 50 picture shown at 100
        // x 100 below comes back at its own size. The flag starts false and is true before the
        // second call, so each call has to write it.
        const QImage shown = Clipart::displayedPicture(large, 5, 5, &prescaled);
        QVERIFY(prescaled);
        QCOMPARE(shown.size(), QSize(5, 5));
        const QImage small = Clipart::displayedPicture(large.scaled(50, 50), 100, 100, &prescaled);
        QVERIFY(!prescaled);
        QCOMPARE(small.size(), QSize(50, 50));
    }

    void shadowOffset_data()
    {
        QTest::addColumn<float>("angle");
        QTest::addColumn<QPointF>("expected");
        // The angle runs clockwise from straight up and the length is twice the shift: 2 * 10 *
        // (sin 135, -cos 135) = (14.142, 14.142), to the right and down because y grows downward.
        QTest::newRow("135") << 135.0f << QPointF(14.142, 14.142);
        QTest::newRow("0 goes up") << 0.0f << QPointF(0, -20);
        QTest::newRow("180 goes down") << 180.0f << QPointF(0, 20);
    }
    void shadowOffset()
    {
        QFETCH(float, angle);
        QFETCH(QPointF, expected);
        const QPointF o = Clipart::shadowOffset(angle, 10);
        QVERIFY2(std::abs(o.x() - expected.x()) < 0.01 && std::abs(o.y() - expected.y()) < 0.01,
                 qPrintable(QString("%1,%2").arg(o.x()).arg(o.y())));
    }

    void opacityAppliesToPictureAndShadow()
    {
        // A 20 x 20 red square at 50 %, its sharp shadow (80 %) 20 pixels below it.
        ClipartPreset c = layer(square, QPointF(50, 40), QSizeF(20, 20));
        c.opacity = 50;
        c.shadowOpacity = 80;
        c.shadowSoftness = 0;
        c.shadowAngle = 180;
        c.shadowShift = 10;
        Clipart clipart;
        const QImage image = paint({c}, QSize(100, 100), clipart);
        // The picture covers y 30 to 50 and the shadow, moved down by 20, y 50 to 70, so this
        // pixel is red over white alone: green is 255 * 0.5, about 128.
        const QColor picture = image.pixelColor(50, 40);
        QVERIFY2(std::abs(picture.red() - 255) <= 2 && std::abs(picture.green() - 128) <= 3,
                 qPrintable(picture.name()));
        const QColor shadow = image.pixelColor(50, 62); // below the picture: shadow alone
        // The layer's opacity also weakens the shadow: 0.5 * 0.8 = 0.4 black over white leaves 255
        // * 0.6 = 153.
        QVERIFY2(std::abs(shadow.red() - 153) <= 3 && shadow.red() == shadow.blue(), qPrintable(shadow.name()));
        QCOMPARE(image.pixelColor(50, 80), QColor(Qt::white));
        // No shadow strength: nothing below the picture.
        c.shadowOpacity = 0;
        c.shadowSoftness = 30;
        QCOMPARE(paint({c}, QSize(100, 100), clipart).pixelColor(50, 62), QColor(Qt::white));
    }

    void edgeLayersShowAtDisplayScale2()
    {
        // View pixels are twice the painter's: a layer near the view's far corner still shows.
        setScreenScaleFactor(2);
        Clipart clipart;
        // Position 170 lies outside the 100-pixel image as it stands, but halved it is 85, and the
        // 20-pixel square covers 80 to 90. Comparing the undivided position with the image size
        // would drop the layer.
        const QImage image = paint({layer(square, QPointF(170, 170), QSizeF(20, 20))}, QSize(100, 100), clipart,
                                   QTransform(), true);
        // Set back before the checks, because a failed QCOMPARE returns at once.
        setScreenScaleFactor(1);
        QCOMPARE(image.pixelColor(85, 85), QColor(Qt::red));
        QCOMPARE(image.pixelColor(70, 85), QColor(Qt::white));
    }

    void twoPaintersDrawAtOnceWithOwnCaches()
    {
        QVector<ClipartPreset> list{layer(wide, QPointF(100, 100), QSizeF(80, 40)),
                                    layer(tall, QPointF(60, 60), QSizeF(40, 80))};
        list[0].shadowOpacity = 60;
        Clipart a, b;
        // The list is captured by value, so each thread works from its own copy, and paint() uses
        // no member of the test. The result() calls below wait for both threads, which keeps `a`
        // and `b` alive long enough.
        auto run = [this, list](Clipart *clipart) {
            QImage last;
            for (int i = 0; i < 20; ++i)
                last = paint(list, QSize(200, 200), *clipart);
            return last;
        };
        QFuture<QImage> first = QtConcurrent::run(run, &a);
        QFuture<QImage> second = QtConcurrent::run(run, &b);
        QCOMPARE(first.result(), second.result());
        QCOMPARE(a.pictureReads(), 2);
        QCOMPARE(b.pictureReads(), 2);
        // Different pixel addresses show that each object decoded the file for itself instead of
        // sharing one buffer.
        QVERIFY(a.pictureCache().value(wide).constBits() != b.pictureCache().value(wide).constBits());
    }

    // ---- canvas tool ----

    void overlapPicksTheLater()
    {
        layers() = {layer(wide, QPointF(200, 150), QSizeF(200, 100)), layer(wide, QPointF(220, 160), QSizeF(200, 100))};
        QSignalSpy ui(tool, &Clipart::setUi);
        // View point (105, 78) is image point (210, 156), which lies inside both layers.
        mouse(QEvent::MouseButtonPress, QPointF(105, 78));
        mouse(QEvent::MouseButtonRelease, QPointF(105, 78));
        QCOMPARE(tool->selection(), 1);
        // One signal for the whole click: press and release do not each send their own.
        QCOMPARE(ui.count(), 1);
        // A press on empty photo clears the pick; dragging then changes nothing.
        QSignalSpy enable(tool, &Clipart::checkUiEnable);
        const QVector<ClipartPreset> before = layers();
        // Starts at image point (380, 280), outside both layers, and ends on top of the second
        // one, which must not be picked up on the way.
        drag(QPointF(190, 140), QPointF(150, 100));
        QCOMPARE(tool->selection(), -1);
        QVERIFY(enable.count() >= 1);
        QCOMPARE(layers()[1].pos, before[1].pos);
    }

    void cornerGrabRadius_data()
    {
        QTest::addColumn<double>("distance");
        QTest::addColumn<int>("handle");
        QTest::newRow("9 px grabs the corner") << 9.0 << int(FrameHandles::TopLeft);
        QTest::newRow("10 px misses") << 10.0 << int(FrameHandles::None);
    }
    void cornerGrabRadius()
    {
        QFETCH(double, distance);
        QFETCH(int, handle);
        layers() = {layer(wide, QPointF(200, 150), QSizeF(200, 100))};
        pick(0);
        // Measured outward from the corner in view pixels, so a miss lands on empty photo and
        // clears the pick.
        const QPointF corner = onView(0, QPointF(-50, -25)) - QPointF(distance, 0);
        mouse(QEvent::MouseButtonPress, corner);
        mouse(QEvent::MouseButtonRelease, corner);
        if (handle == int(FrameHandles::None)) {
            QCOMPARE(tool->selection(), -1);
        } else {
            QCOMPARE(tool->selection(), 0);
            QCOMPARE(tool->grabbedHandle(), handle);
        }
    }

    void rotateMarkerOfUnpickedLayerNotGrabbable()
    {
        layers() = {layer(wide, QPointF(200, 150), QSizeF(200, 100))};
        // The rotate marker sits 27 view pixels above the top edge, here 52 above the centre. The
        // same point finds nothing before the layer is picked and the marker afterwards.
        const QPointF marker = onView(0, QPointF(0, -25 - 27));
        QCOMPARE(tool->clipartAt(marker.toPoint(), true, doc, layers()), -1);
        pick(0);
        mouse(QEvent::MouseButtonPress, marker);
        QCOMPARE(tool->grabbedHandle(), int(FrameHandles::Rotate));
        mouse(QEvent::MouseButtonRelease, marker);
    }

    void cornerAndEdgeDrags()
    {
        layers() = {layer(wide, QPointF(200, 150), QSizeF(200, 100))};
        pick(0);
        // Corner to twice its distance from the centre.
        drag(onView(0, QPointF(50, 25)), onView(0, QPointF(100, 50)));
        // The drag ends at twice the distance from the centre, 50 to 100 and 25 to 50, so both
        // sides double; 400 is also the widest the image allows.
        QCOMPARE(layers()[0].size, QSizeF(400, 200));
        // The top edge across the centre: the height stays positive, the width unchanged.
        layers()[0].size = QSizeF(200, 100);
        drag(onView(0, QPointF(0, -25)), onView(0, QPointF(0, 50)));
        // The edge goes from 25 above the centre to 50 below it; only the distance counts, so 100
        // * 50 / 25 = 200.
        QCOMPARE(layers()[0].size, QSizeF(200, 200));
        // The right edge to twice its distance doubles only the width.
        layers()[0].size = QSizeF(100, 100);
        drag(onView(0, QPointF(25, 0)), onView(0, QPointF(50, 0)));
        QCOMPARE(layers()[0].size, QSizeF(200, 100));
    }

    void sizeLimits()
    {
        layers() = {layer(wide, QPointF(200, 150), QSizeF(200, 100))};
        pick(0);
        // Far out: each side stops at the working image's side.
        drag(onView(0, QPointF(50, 25)), onView(0, QPointF(1000, 500)));
        // The drag asks for 20 times the size, 4000 x 2000. Each side is cut on its own, to 400
        // and 300, so the 2:1 shape is not kept here.
        QCOMPARE(layers()[0].size, QSizeF(400, 300));
        // Onto the centre: never below 1.
        layers()[0].size = QSizeF(200, 100);
        drag(onView(0, QPointF(50, 25)), centre(0));
        QCOMPARE(layers()[0].size, QSizeF(1, 1));
    }

    void rotationWraps_data()
    {
        QTest::addColumn<float>("start");
        QTest::addColumn<double>("turn");
        QTest::addColumn<float>("expected");
        // 170 + 30 = 200 is stored as 200 - 360 = -160; the other row mirrors it, -200 becoming
        // 160.
        QTest::newRow("170 + 30") << 170.0f << 30.0 << -160.0f;
        QTest::newRow("-170 - 30") << -170.0f << -30.0 << 160.0f;
    }
    void rotationWraps()
    {
        QFETCH(float, start);
        QFETCH(double, turn);
        QFETCH(float, expected);
        layers() = {layer(wide, QPointF(200, 150), QSizeF(200, 100), start)};
        pick(0);
        const QPointF from = onView(0, QPointF(0, -52));
        QTransform t;
        t.rotate(turn);
        // Turns the arm from the centre to the marker without changing its length, so the drag is
        // a pure rotation by `turn`.
        const QPointF to = centre(0) + t.map(from - centre(0));
        drag(from, to);
        QVERIFY2(std::abs(layers()[0].angle - expected) < 0.5f, qPrintable(QString::number(layers()[0].angle)));
    }

    void moveAtHalfScaleDoubles()
    {
        layers() = {layer(wide, QPointF(200, 150), QSizeF(200, 100))};
        pick(0);
        drag(centre(0), centre(0) + QPointF(10, 0));
        // 10 view pixels at scale 0.5 are 20 image pixels, so x goes from 200 to 220.
        QCOMPARE(layers()[0].pos, QPointF(220, 150));
        QVERIFY(!tool->isDragging());
    }

    void deleteKeyAndSelection()
    {
        layers() = {layer(wide, QPointF(100, 100), QSizeF(50, 50)), layer(wide, QPointF(200, 150), QSizeF(50, 50)),
                    layer(wide, QPointF(300, 200), QSizeF(50, 50))};
        // Index 5 does not exist among three layers and gives no selection.
        tool->setCurrSelection(5, layers());
        QCOMPARE(tool->selection(), -1);
        tool->setCurrSelection(1, layers());
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        tool->keyPressEvent(&del, doc);
        QCOMPARE(layers().size(), 2);
        // The former third layer has moved up, so it was the middle one that went. The selection
        // does not pass to it, and a second Delete therefore removes nothing.
        QCOMPARE(layers()[1].pos, QPointF(300, 200));
        QCOMPARE(tool->selection(), -1);
        tool->keyPressEvent(&del, doc);
        QCOMPARE(layers().size(), 2);
    }

    void resetEmptiesListAndCache()
    {
        layers() = {layer(wide, QPointF(100, 100), QSizeF(50, 50))};
        // Fills the cache first; without this the later check for an empty cache would prove
        // nothing.
        tool->updateDocumentCliparts(doc, layers());
        QVERIFY(!tool->pictureCache().isEmpty());
        tool->setCurrSelection(0, layers());
        tool->reset(layers());
        QVERIFY(layers().isEmpty());
        QVERIFY(tool->pictureCache().isEmpty());
        QCOMPARE(tool->selection(), -1);
    }
};

// Creates the application object before the test object, which the QWidget member needs.
QTEST_MAIN(TestClipart)
#include "tst_clipart.moc"
