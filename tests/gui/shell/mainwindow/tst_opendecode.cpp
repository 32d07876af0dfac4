// test-sources: ../../../imagefiles/exifjpeg.cpp
// Opening decodes on a worker thread: the main window goes on handling events while a
// hostile or a slow file decodes, Cancel returns to the photo that was open, closing the
// window or asking for another photo stops the decode, and every
// decoding bomb is refused within a capped address space and a few seconds. An oriented
// photo is turned into memory kept from the last one of its size. A camera JPEG's EXIF
// resolution is the document's and the saved files'.
#include "../../../imagefiles/exifjpeg.h"
#include "engine/engine.h"
#include "gui/dialogs/resizedialog.h"
#include "gui/dialogs/savedialog.h"
#include "gui/shell/mainwindow/mainwindow.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/widgets/buttons.h"
#include "hostilefiles.h"
#include "imagefiles/imagereader.h"
#include "imagefiles/openimagefile.h"
#include "slowdown.h"
#include "testsupport.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Ticks every 10 ms and keeps the longest time the event loop left between two ticks
// (from start() to the first tick and from the last tick to stop() included).
class GapMeter : public QObject
{
public:
    GapMeter()
    {
        timer.setInterval(10);
        timer.setTimerType(Qt::PreciseTimer);
        connect(&timer, &QTimer::timeout, this, [this] { tick(); });
    }
    void start()
    {
        longest = 0;
        clock.start();
        last = 0;
        timer.start();
    }
    qint64 stop()
    {
        tick();
        timer.stop();
        return longest;
    }
    // Runs at every tick, after the gap is taken.
    std::function<void()> onTick;
    qint64 longest = 0;

private:
    void tick()
    {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
        if (onTick)
            onTick();
    }
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0;
};

qint64 peakResidentMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) / 1024;
}

QDialog *progressDialog(QWidget &window) { return window.findChild<QDialog *>(QStringLiteral("openProgress")); }

} // namespace

class TestOpenDecode : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    QStringList warnings;
    // The main window waits this long at most between two of its event loop's turns.
    const qint64 MaxGapMs = 100 * TestSupport::slowdown();

    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return QString();
        return path;
    }
    QString writeSmallPhoto()
    {
        QImage image(40, 20, QImage::Format_RGB888);
        image.fill(QColor(200, 120, 40));
        const QString path = dir.filePath(QStringLiteral("earlier.jpg"));
        return image.save(path, "JPG", 95) ? path : QString();
    }
    // The window shown with a small photo open: the photo an open that stops leaves open.
    Document *openEarlier(MainWindow &window)
    {
        window.resize(900, 700);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return nullptr;
        window.openImageAction(writeSmallPhoto());
        return Engine::instance()->currentDocument();
    }
    // A valid progressive photo large enough to take a while to decode.
    QString writeSlowPhoto()
    {
        const QString path = dir.filePath(QStringLiteral("slow.jpg"));
        if (QFile::exists(path))
            return path;
        QImage image(4000, 3000, QImage::Format_RGB888);
        for (int y = 0; y < image.height(); ++y) {
            uchar *row = image.scanLine(y);
            for (int x = 0; x < image.width(); ++x) {
                row[3 * x] = uchar(x * 7 + y);
                row[3 * x + 1] = uchar((x ^ y) * 3);
                row[3 * x + 2] = uchar(y * 5 - x);
            }
        }
        QImageWriter writer(path, "jpeg");
        writer.setQuality(92);
        writer.setProgressiveScanWrite(true);
        return writer.write(image) ? path : QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        MainWindow::setWarningRunner([this](QWidget *, const QString &title, const QString &text) {
            warnings << title + QLatin1Char('|') + text;
        });
    }
    void cleanupTestCase() { MainWindow::setWarningRunner(nullptr); }
    void init() { warnings.clear(); }
    void cleanup() { Engine::instance()->closeDocument(); }

    // Each bomb, opened through the window over a photo, is refused with the warning while
    // the window keeps turning its event loop, within 1.5 GB more address space and 10 s;
    // the earlier photo stays open.
    void bombsStayBoundedAndResponsive_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("progressive JPEG, one scan 20000 times") << "scans.jpg" << HostileFiles::progressiveJpeg(20000);
        QTest::newRow("progressive JPEG, 16000 square 4:4:4") << "coefficients.jpg"
                                                              << HostileFiles::progressiveJpeg(0, 16000);
        QTest::newRow("64-byte RLE8 BMP, 16000 square")
            << "rle.bmp" << HostileFiles::bmpHeader(16000, 16000, 8, 1, QByteArray("\0\1", 2));
        QTest::newRow("70-byte 32-bit BMP, 16000 square")
            << "deep.bmp" << HostileFiles::bmpHeader(16000, 16000, 32, 0, QByteArray(16, '\x7f'));
        QTest::newRow("TIFF, 16000 square, 64 bytes of data") << "short.tif" << HostileFiles::tiffHeader(16000, 16000);
        QTest::newRow("GIF, 20617 x 10830") << "short.gif" << HostileFiles::gifHeader(20617, 10830);
        QTest::newRow("GIF, 1 x 1 frame on a 20000 x 13000 screen") << "screen.gif"
                                                                    << HostileFiles::gifHeader(20000, 13000, 1, 1);
        QTest::newRow("PNG, 16000 square, empty data") << "short.png" << HostileFiles::pngHeader(16000, 16000);
        QTest::newRow("16-bit grey PNG, 16000 square") << "grey.png" << HostileFiles::pngHeader(16000, 16000, 16, 0);
        QTest::newRow("RAW, 20000 square") << "huge.dng" << HostileFiles::dngHeader(20000, 20000);
    }
    void bombsStayBoundedAndResponsive()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        MainWindow window;
        Engine *engine = Engine::instance();
        Document *before = openEarlier(window);
        QVERIFY(before);
        const QString earlier = before->path;
        const QString title = window.windowTitle();
        const QString path = write(name, bytes);
        QVERIFY(!path.isEmpty());

        GapMeter meter;
        QElapsedTimer clock;
        qint64 gap = 0, elapsed = 0;
        {
            TestSupport::AddressSpaceCap cap(qint64(1536) << 20);
            clock.start();
            meter.start();
            window.openImageAction(path);
            gap = meter.stop();
            elapsed = clock.elapsed();
        }
        qInfo().noquote() << name << "longest gap" << gap << "ms, took" << elapsed << "ms, peak resident"
                          << peakResidentMiB() << "MiB";
        QCOMPARE(warnings.size(), 1);
        QCOMPARE(engine->currentDocument(), before);
        QCOMPARE(before->path, earlier);
        QCOMPARE(window.windowTitle(), title);
        // One wait of a loaded machine is allowed for; a decode on the window's thread is not.
        QVERIFY2(gap < 5 * MaxGapMs, qPrintable(QStringLiteral("the window waited %1 ms").arg(gap)));
        QVERIFY(elapsed < 10000);
    }

    // A slow photo shows the progress; Cancel leaves the earlier photo open as it was, and
    // opening it again goes through with the window turning its loop while it decodes.
    void cancelKeepsEarlierPhotoThenOpens()
    {
        const QString slow = writeSlowPhoto();
        QVERIFY(!slow.isEmpty());
        MainWindow window;
        Engine *engine = Engine::instance();
        Document *before = openEarlier(window);
        QVERIFY(before);
        const QString earlier = before->path;
        const QImage earlierImage = before->preset.mainImg;
        const QString title = window.windowTitle();

        // Cancel as soon as the progress dialog is there.
        GapMeter meter;
        bool sawDecoding = false;
        meter.onTick = [&] {
            QDialog *dialog = progressDialog(window);
            if (!sawDecoding && dialog) {
                sawDecoding = true;
                QPushButton *cancel = dialog->findChild<QPushButton *>();
                QVERIFY(cancel);
                cancel->click();
            }
        };
        meter.start();
        window.openImageAction(slow);
        meter.stop();
        QVERIFY(sawDecoding);
        QVERIFY(warnings.isEmpty());
        QCOMPARE(engine->currentDocument(), before);
        QCOMPARE(before->path, earlier);
        QCOMPARE(before->preset.mainImg, earlierImage);
        QCOMPARE(window.windowTitle(), title);

        // Opened in full: the progress moves, and while the dialog is there (from the start
        // of the open) the window never waits long.
        int bestProgress = 0;
        qint64 decodingGap = 0;
        qint64 lastTick = 0;
        bool decoding = true;
        bool wasShown = false;
        int longGaps = 0;
        QElapsedTimer clock;
        meter.onTick = [&] {
            if (!decoding)
                return;
            const qint64 now = clock.elapsed();
            QDialog *dialog = progressDialog(window);
            // The wait up to the first tick counts even when the dialog never came; the one
            // in which the dialog first painted does not.
            const bool shown = dialog && dialog->isVisible();
            if ((dialog || lastTick == 0) && shown == wasShown) {
                decodingGap = std::max(decodingGap, now - lastTick);
                longGaps += now - lastTick >= MaxGapMs ? 1 : 0;
            }
            lastTick = now;
            wasShown = shown;
            decoding = dialog != nullptr;
            if (QProgressBar *bar = dialog ? dialog->findChild<QProgressBar *>() : nullptr)
                bestProgress = std::max(bestProgress, bar->value());
        };
        clock.start();
        meter.start();
        window.openImageAction(slow);
        meter.stop();
        qInfo() << "slow photo: longest gap while decoding" << decodingGap << "ms, gaps of 100 ms and more" << longGaps
                << ", progress seen" << bestProgress;
        QVERIFY(warnings.isEmpty());
        Document *doc = engine->currentDocument();
        QVERIFY(doc && doc != before);
        QCOMPARE(doc->path, slow);
        QCOMPARE(doc->preset.originImg.size(), QSize(4000, 3000));
        QVERIFY(window.windowTitle().endsWith(QStringLiteral("slow.jpg")));
        QVERIFY(bestProgress > 0);
        // A loaded machine may hold the thread back now and then; the decode itself never does.
        QVERIFY2(longGaps <= 2 && decodingGap < 5 * MaxGapMs,
                 qPrintable(QStringLiteral("the window waited %1 ms, %2 times 100 ms or more").arg(decodingGap).arg(longGaps)));
    }

    // Cancel stops the decode soon after the click, also of a large TIFF (whose reader
    // would map the file and decode on past the reads) and of a large GIF (whose reader
    // would first clear a picture of the whole screen). The earlier photo stays open.
    void cancelStopsEveryFormat_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("TIFF, 16000 square, LZW") << "large.tif";
        QTest::newRow("GIF, 16000 square") << "large.gif";
    }
    void cancelStopsEveryFormat()
    {
        QFETCH(QString, name);
        QString path;
        if (name.endsWith(QLatin1String(".gif"))) {
            path = write(name, HostileFiles::gifPicture(16000, 16000));
        } else {
            path = dir.filePath(name);
            QImage grey(16000, 16000, QImage::Format_Grayscale8);
            grey.fill(90);
            QImageWriter writer(path, "tiff");
            writer.setCompression(1);
            QVERIFY(writer.write(grey));
        }
        QVERIFY(!path.isEmpty());
        MainWindow window;
        Engine *engine = Engine::instance();
        Document *before = openEarlier(window);
        QVERIFY(before);
        const QString earlier = before->path;

        GapMeter meter;
        bool clicked = false;
        QElapsedTimer sinceCancel;
        meter.onTick = [&] {
            QDialog *dialog = progressDialog(window);
            if (clicked || !dialog || !dialog->isVisible())
                return;
            clicked = true;
            sinceCancel.start();
            dialog->findChild<QPushButton *>()->click();
        };
        meter.start();
        window.openImageAction(path);
        const qint64 gap = meter.stop();
        QVERIFY(clicked);
        QTRY_VERIFY_WITH_TIMEOUT(!engine->openDecoding(), 120000);
        const qint64 stopped = sinceCancel.elapsed();
        qInfo().noquote() << name << "decode ended" << stopped << "ms after Cancel; longest gap" << gap
                          << "ms; peak resident" << peakResidentMiB() << "MiB";
        QVERIFY(warnings.isEmpty());
        QCOMPARE(engine->currentDocument(), before);
        QCOMPARE(before->path, earlier);
        QVERIFY2(stopped < 1000 * TestSupport::slowdown(),
                 qPrintable(QStringLiteral("the decode went on %1 ms after Cancel").arg(stopped)));
    }

    // A large GIF opens with the pixels Qt's reader gives it.
    void largeGifOpensWhole_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("one colour") << HostileFiles::gifPicture(4200, 4000);
        QTest::newRow("pattern") << HostileFiles::gifPattern(4200, 4001, false);
        QTest::newRow("pattern, interlaced") << HostileFiles::gifPattern(4200, 4001, true);
    }
    void largeGifOpensWhole()
    {
        QFETCH(QByteArray, bytes);
        const QString path = write(QStringLiteral("whole.gif"), bytes);
        QVERIFY(!path.isEmpty());
        MainWindow window;
        QVERIFY(openEarlier(window));
        window.openImageAction(path);
        Document *doc = Engine::instance()->currentDocument();
        QVERIFY(doc && doc->path == path);
        QVERIFY(warnings.isEmpty());
        QImage expected = QImage(path).convertToFormat(QImage::Format_RGB888);
        QCOMPARE(expected.width(), 4200);
        Engine::limitImage(expected);
        QCOMPARE(doc->preset.originImg, expected);
    }

    // While a photo decodes, closing the window stops the decode and the photo never opens
    // into the closed window; a second open request replaces the running one and opens.
    void closeOrSecondOpenStopsTheDecode_data()
    {
        QTest::addColumn<bool>("close");
        QTest::newRow("window closed") << true;
        QTest::newRow("second photo asked for") << false;
    }
    void closeOrSecondOpenStopsTheDecode()
    {
        QFETCH(bool, close);
        // The rating poll of closing stays away.
        QSettings().setValue(QStringLiteral("SocialPollCount"), 2);
        const QString slow = writeSlowPhoto();
        const QString second = TestSupport::fixture(QStringLiteral("skimage/astronaut.png"));
        QVERIFY(!slow.isEmpty());
        MainWindow window;
        Engine *engine = Engine::instance();
        Document *before = openEarlier(window);
        QVERIFY(before);
        const QString earlier = before->path;
        const QString title = window.windowTitle();

        GapMeter meter;
        bool acted = false;
        QElapsedTimer stopClock;
        meter.onTick = [&] {
            if (acted || !progressDialog(window))
                return;
            acted = true;
            stopClock.start();
            if (close)
                window.close();
            else
                window.openImageAction(second);
        };
        meter.start();
        window.openImageAction(slow);
        meter.stop();
        QVERIFY(acted);
        QVERIFY(warnings.isEmpty());
        Document *doc = engine->currentDocument();
        if (close) {
            QVERIFY(!window.isVisible());
            QCOMPARE(doc, before);
            QCOMPARE(doc->path, earlier);
            QCOMPARE(window.windowTitle(), title);
            QTRY_VERIFY(!engine->openDecoding());
            qInfo() << "closed while decoding: the decode ended" << stopClock.elapsed() << "ms after the close";
        } else {
            QVERIFY(doc && doc != before);
            QCOMPARE(doc->path, second);
            const QImage shipped = QImage(second).convertToFormat(QImage::Format_RGB888);
            QCOMPARE(doc->preset.originImg, shipped);
            QVERIFY(window.windowTitle().endsWith(QStringLiteral("astronaut.png")));
        }
    }

    // Once a 24 MP photo has decoded, the window's own work on it before the first render
    // (the working images, the contrast mean, the histogram's picture; the stage the window
    // logs as "Precompute & init presets") stays within one event-loop wait: what goes over
    // the whole photo was done by the worker, with the same results.
    void workAfterDecodeStaysShort()
    {
        const QString path = dir.filePath(QStringLiteral("large.jpg"));
        QImage image(6000, 4000, QImage::Format_RGB888);
        for (int y = 0; y < image.height(); ++y) {
            uchar *row = image.scanLine(y);
            for (int x = 0; x < image.width(); ++x) {
                row[3 * x] = uchar(x / 24 + y / 40);
                row[3 * x + 1] = uchar(y / 16);
                row[3 * x + 2] = uchar(255 - x / 24);
            }
        }
        QVERIFY(image.save(path, "JPG", 90));
        MainWindow window;
        window.resize(900, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        TestSupport::LogCapture log;
        window.openImageAction(path);
        Document *doc = Engine::instance()->currentDocument();
        QVERIFY(doc);
        QCOMPARE(doc->preset.originImg.size(), QSize(6000, 4000));
        ContrastPreset contrast;
        contrast.computeMean(doc->preset.originImg);
        QCOMPARE(doc->preset.contrast.mean, contrast.mean);
        const QRegularExpression stage(QStringLiteral("Precompute & init presets (\\d+) ms"));
        qint64 ms = -1;
        for (const QString &message : log.messages())
            if (const QRegularExpressionMatch m = stage.match(message); m.hasMatch())
                ms = m.captured(1).toLongLong();
        qInfo() << "24 MP photo: the window's work after the decode" << ms << "ms";
        QVERIFY(ms >= 0);
        QVERIFY2(ms < MaxGapMs, qPrintable(QStringLiteral("the window waited %1 ms").arg(ms)));
    }

    // A photo stored turned opens upright, its pixels those of the file turned as its
    // orientation says; the next photo of that size turns into the same memory, though
    // memory let go in between is taken by something else.
    void orientedPhotoTurnsIntoKeptMemory_data()
    {
        QTest::addColumn<int>("orientation");
        for (int o = 2; o <= 8; ++o)
            QTest::addRow("orientation %d", o) << o;
    }
    void orientedPhotoTurnsIntoKeptMemory()
    {
        QFETCH(int, orientation);
        auto stored = [&](const QString &name, int seed) {
            QImage image(1201, 803, QImage::Format_RGB888);
            for (int y = 0; y < image.height(); ++y) {
                uchar *row = image.scanLine(y);
                for (int x = 0; x < image.width(); ++x) {
                    row[3 * x] = uchar(x / 5 + seed * 40);
                    row[3 * x + 1] = uchar(y / 3 + seed * 10);
                    row[3 * x + 2] = uchar((x + y) / 7 - seed * 20);
                }
            }
            using namespace ExifJpeg;
            const QString path = dir.filePath(QStringLiteral("%1-%2.jpg").arg(name).arg(orientation));
            return ExifJpeg::write(path, jpeg(image, tiff({shortValue(Orientation, quint16(orientation))}, {})))
                       ? path : QString();
        };
        auto upright = [](const QString &path) {
            QImageReader reader(path);
            reader.setAutoTransform(true);
            return reader.read().convertToFormat(QImage::Format_RGB888);
        };
        const QString first = stored(QStringLiteral("first"), 1), second = stored(QStringLiteral("second"), 2);
        QVERIFY(!first.isEmpty() && !second.isEmpty());
        const QSize size = orientation >= 5 ? QSize(803, 1201) : QSize(1201, 803);
        QCOMPARE(upright(first).size(), size);

        MainWindow window;
        window.resize(900, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        Engine *engine = Engine::instance();
        window.openImageAction(first);
        QVERIFY(engine->currentDocument());
        QCOMPARE(engine->currentDocument()->images[0], upright(first));
        QCOMPARE(engine->currentDocument()->preset.originImg, upright(first));
        const uchar *memory = engine->currentDocument()->images[0].constBits();
        engine->closeDocument();
        QCoreApplication::processEvents();
        // Memory of that size let go in between goes to other uses.
        const std::vector<std::vector<char>> elsewhere(4, std::vector<char>(size_t(upright(first).sizeInBytes()), 1));

        window.openImageAction(second);
        QVERIFY(engine->currentDocument());
        QCOMPARE(engine->currentDocument()->images[0], upright(second));
        QCOMPARE(engine->currentDocument()->preset.originImg, upright(second));
        QCOMPARE(engine->currentDocument()->images[0].constBits(), memory);
        for (const std::vector<char> &other : elsewhere)
            QVERIFY(other.data() != reinterpret_cast<const char *>(memory));
    }

    // A TIFF stored turned (its orientation tag, as cameras and scanners write it) opens
    // upright, as the folder strip and other viewers show it, and saves upright.
    void orientedTiffOpensUpright_data()
    {
        QTest::addColumn<int>("transformation");
        for (int t = QImageIOHandler::TransformationMirror; t <= QImageIOHandler::TransformationRotate270; ++t)
            QTest::addRow("transformation %d", t) << t;
    }
    void orientedTiffOpensUpright()
    {
        QFETCH(int, transformation);
        const QImage shipped(TestSupport::fixture(QStringLiteral("skimage/coffee.png")));
        QVERIFY(!shipped.isNull());
        const QString path = dir.filePath(QStringLiteral("turned-%1.tif").arg(transformation));
        QImageWriter writer(path, "tiff");
        writer.setTransformation(QImageIOHandler::Transformations(transformation));
        QVERIFY2(writer.write(shipped.convertToFormat(QImage::Format_RGB888)), qPrintable(writer.errorString()));
        QImageReader reader(path);
        reader.setAutoTransform(true);
        const QImage upright = reader.read().convertToFormat(QImage::Format_RGB888);
        QCOMPARE(upright.size(), transformation & QImageIOHandler::TransformationRotate90
                                     ? shipped.size().transposed() : shipped.size());

        MainWindow window;
        window.resize(900, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.openImageAction(path);
        Document *doc = Engine::instance()->currentDocument();
        QVERIFY(doc);
        QCOMPARE(doc->preset.originImg, upright);
        QCOMPARE(OpenImageFile::readOriented(path, QSize(), false).convertToFormat(QImage::Format_RGB888), upright);
        const QString saved = dir.filePath(QStringLiteral("turned-%1-saved.tif").arg(transformation));
        QVERIFY(Engine::instance()->save(saved, 0));
        QImageReader savedReader(saved);
        savedReader.setAutoTransform(true);
        QCOMPARE(savedReader.read().convertToFormat(QImage::Format_RGB888), upright);
    }

    // The shipped camera JPEG gives its 300 dpi only in its EXIF block: it opens at 300 dpi,
    // and saved through the window as TIFF, PNG or JPEG the file holds its pixels at 300 dpi.
    // The EXIF resolution a saved JPEG carries agrees with its JFIF density, also when Resize
    // and save writes it at 200 dpi.
    void exifResolutionTravels_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("tif") << "tif";
        QTest::newRow("png") << "png";
        QTest::newRow("jpg") << "jpg";
    }
    void exifResolutionTravels()
    {
        QFETCH(QString, suffix);
        QString saved = dir.filePath(QStringLiteral("hubble.") + suffix);
        MainWindow::setSaveDialogRunner([&](QWidget *, const QString &, const QString &, const QString &, QString *) {
            return saved;
        });
        MainWindow::setDialogRunner([](QDialog *dialog) {
            if (auto *resize = qobject_cast<ResizeDialog *>(dialog)) {
                resize->dpiSpinBox->setValue(200);
                resize->completeButton->click();
            } else if (auto *options = qobject_cast<SaveDialog *>(dialog)) {
                options->completeButton->click();
            }
            return dialog->result();
        });
        const auto restore = qScopeGuard([] {
            MainWindow::setSaveDialogRunner(nullptr);
            MainWindow::setDialogRunner(nullptr);
            Engine::instance()->saveResizeUnit = -1;
        });
        // The dots per inch of a file and, where it carries them, of its EXIF resolution tags.
        const auto resolution = [](const QString &path, int &exifDpi) {
            ImageMetadata reread;
            if (!ImageReader::readFile(path, reread))
                return -1;
            const QMap<quint16, QByteArray> exif = ExifJpeg::modelTags(reread.bitmap.get(), FIMD_EXIF_MAIN);
            const QByteArray x = exif.value(0x011A);
            const bool inches = exif.value(0x0128) == QByteArray("\x03\0\x01\0\0\0\x02\0", 8);
            exifDpi = x.size() == 14 && exif.value(0x011B) == x && inches
                          ? qRound(double(qFromLittleEndian<quint32>(x.constData() + 6))
                                   / qFromLittleEndian<quint32>(x.constData() + 10))
                          : -1;
            // Read apart from the editor's reader as well.
            return qRound(QImage(path).dotsPerMeterX() / 39.37007874016) == reread.dpi ? reread.dpi : -1;
        };
        MainWindow window;
        window.resize(900, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.openImageAction(TestSupport::fixture(QStringLiteral("skimage/hubble_deep_field.jpg")));
        Document *doc = Engine::instance()->currentDocument();
        QVERIFY(doc);
        QCOMPARE(doc->source.dpi, 300);

        QAction *command = suffix == "tif" ? window.form()->actionTIFF
                           : suffix == "png" ? window.form()->actionPNG : window.form()->actionJPEG;
        command->trigger();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
        int exifDpi = 0;
        QCOMPARE(resolution(saved, exifDpi), 300);
        if (suffix == "jpg")
            QCOMPARE(exifDpi, 300);
        const QImage shown = doc->images[0].convertToFormat(QImage::Format_RGB888);
        const QImage pixels = QImage(saved).convertToFormat(QImage::Format_RGB888);
        QCOMPARE(pixels.size(), shown.size());
        if (suffix != "jpg") {
            QCOMPARE(pixels, shown);
            return;
        }
        qint64 difference = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width() * 3; ++x)
                difference += qAbs(int(pixels.constScanLine(y)[x]) - int(shown.constScanLine(y)[x]));
        QVERIFY2(difference < qint64(shown.width()) * shown.height() * 3 * 3, qPrintable(QString::number(difference)));

        saved = dir.filePath(QStringLiteral("hubble-200dpi.jpg"));
        window.modeResizeAndSaveActivate();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
        QCOMPARE(resolution(saved, exifDpi), 200);
        QCOMPARE(exifDpi, 200);
        QCOMPARE(QImage(saved).size(), shown.size());
    }

    // The synchronous open still decodes on the worker and gives the same photo.
    void synchronousOpenWaitsForTheWorker()
    {
        const QString slow = writeSlowPhoto();
        Engine *engine = Engine::instance();
        QCOMPARE(int(engine->open(slow)), int(Engine::Opened));
        QCOMPARE(engine->currentDocument()->preset.originImg.size(), QSize(4000, 3000));
        QCOMPARE(engine->imageMetadata().value(QStringLiteral("FileName")), QStringLiteral("slow.jpg"));
    }
};

QTEST_MAIN(TestOpenDecode)
#include "tst_opendecode.moc"
