// test-sources: ../imagefiles/exifjpeg.cpp
#include "../imagefiles/exifjpeg.h"
#include "engine/engine.h"
#include "hostilefiles.h"
#include "imagefiles/jpegdecode.h"
#include "imagefiles/openlimits.h"
#include "platform/screenscale.h"
#include "platform/showinfolder.h"
#include "platform/uilanguage.h"
#include "presets/documentfallback.h"
#include "render/cpu/cpuviewport.h"
#include "testsupport.h"

#include <QBuffer>
#include <QClipboard>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QMimeDatabase>
#include <QPainter>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>
#include <QtConcurrent>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace {

// The CPU view as the engine sees it: a widget of a chosen size that counts requests.
class TestCpuView : public CpuViewPort
{
public:
    QWidget widget;
    int renders = 0, waits = 0, clears = 0;
    QWidget *viewWidget() override { return &widget; }
    void wait() override { ++waits; }
    void clear() override { ++clears; }
    void setParamAndRender(bool) override { ++renders; }
    void setImage(QImage *, QPoint) override {}
};

// Upright test picture: four coloured quadrants, wider than high.
QImage quadrants(int w = 64, int h = 32)
{
    QImage img(w, h, QImage::Format_RGB888);
    QPainter p(&img);
    p.fillRect(0, 0, w / 2, h / 2, Qt::red);
    p.fillRect(w / 2, 0, w - w / 2, h / 2, Qt::green);
    p.fillRect(0, h / 2, w / 2, h - h / 2, Qt::blue);
    p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, Qt::white);
    return img;
}

// The stored pixels of an upright picture for an EXIF orientation, built pixel by
// pixel: orientation n means "display = T_n(stored)".
QImage storedFor(const QImage &up, int n)
{
    const int W = up.width(), H = up.height();
    const bool swap = n >= 5;
    QImage out(swap ? H : W, swap ? W : H, QImage::Format_RGB888);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            int ux = x, uy = y; // upright coordinates shown by stored (x, y)
            switch (n) {
            case 2: ux = W - 1 - x; break;
            case 3: ux = W - 1 - x; uy = H - 1 - y; break;
            case 4: uy = H - 1 - y; break;
            case 5: ux = y; uy = x; break;
            case 6: ux = W - 1 - y; uy = x; break;
            case 7: ux = W - 1 - y; uy = H - 1 - x; break;
            case 8: ux = y; uy = H - 1 - x; break;
            default: break;
            }
            out.setPixel(x, y, up.pixel(ux, uy));
        }
    return out;
}

bool near(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) < 40 && qAbs(qGreen(a) - qGreen(b)) < 40 && qAbs(qBlue(a) - qBlue(b)) < 40;
}

// A CMYK JPEG of an RGB picture (inverted channels, as Adobe writes them).
bool writeCmykJpeg(const QString &path, const QImage &rgb)
{
    std::FILE *file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!file)
        return false;
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = JDIMENSION(rgb.width());
    info.image_height = JDIMENSION(rgb.height());
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(size_t(rgb.width()) * 4);
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb c = rgb.pixel(x, int(info.next_scanline));
            const int k = 255 - std::max({qRed(c), qGreen(c), qBlue(c)});
            // Inverted CMYK: 255 means no ink.
            row[size_t(x) * 4 + 0] = JSAMPLE(255 - (k == 255 ? 0 : (255 - qRed(c) - k) * 255 / (255 - k)));
            row[size_t(x) * 4 + 1] = JSAMPLE(255 - (k == 255 ? 0 : (255 - qGreen(c) - k) * 255 / (255 - k)));
            row[size_t(x) * 4 + 2] = JSAMPLE(255 - (k == 255 ? 0 : (255 - qBlue(c) - k) * 255 / (255 - k)));
            row[size_t(x) * 4 + 3] = JSAMPLE(255 - k);
        }
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&info, &p, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
    return true;
}

} // namespace

class TestEngine : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    TestCpuView cpuView;
    Engine *engine = nullptr;

    QString writePng(const QString &name, const QImage &img)
    {
        const QString path = dir.filePath(name);
        if (!img.save(path, "PNG"))
            return QString();
        return path;
    }
    // Opens a plain picture of the given size as the current document.
    void openPicture(int w, int h)
    {
        QImage img(w, h, QImage::Format_RGB888);
        img.fill(Qt::gray);
        const QString path = writePng(QStringLiteral("pic_%1x%2.png").arg(w).arg(h), img);
        QVERIFY(!path.isEmpty());
        QCOMPARE(int(engine->open(path)), int(Engine::Opened));
        engine->setMode(0);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        setScreenScaleFactor(1.0f);
        engine = Engine::instance();
        cpuView.widget.resize(1000, 1000);
        engine->setCpuRenderer(&cpuView);
    }
    void init()
    {
        Engine::setUseGpu(false);
        engine->computeSuspended = false;
        engine->splitView = false;
        engine->normalView = false;
        engine->setMode(0);
    }

    void singleInstance()
    {
        QFuture<Engine *> other = QtConcurrent::run([] { return Engine::instance(); });
        QCOMPARE(other.result(), Engine::instance());
        QCOMPARE(engine, Engine::instance());
        QVERIFY(engine->glamourWidget() == nullptr);
        QVERIFY(engine->histogram() == nullptr);
        // G'MIC's command library is ready before the first save needs it.
        QVERIFY(engine->gmicLibraryReady());
    }

    void setMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("withDocument");
        QTest::addColumn<bool>("gpu");
        QTest::addColumn<int>("expectedStart"); // 3 opened, -1 closed, 7 untouched
        const QSet<int> closing{0, 6, 7, 10, 11, 28};
        const QSet<int> untouched{19, 26};
        for (int m = 0; m <= 31; ++m)
            for (bool doc : {true, false})
                for (bool gpu : {true, false}) {
                    int expected = closing.contains(m) ? -1 : (untouched.contains(m) || m >= 30) ? 7 : 3;
                    QTest::addRow("mode %d %s gpu %s", m, doc ? "doc" : "nodoc", gpu ? "on" : "off")
                        << m << doc << gpu << expected;
                }
    }
    void setMode()
    {
        QFETCH(int, mode);
        QFETCH(bool, withDocument);
        QFETCH(bool, gpu);
        QFETCH(int, expectedStart);
        Engine::setUseGpu(gpu);
        openPicture(40, 30);
        Document *doc = engine->currentDocument();
        QVERIFY(doc);
        if (!withDocument)
            engine->closeDocument();
        doc = engine->currentDocument();
        QCOMPARE(doc != nullptr, withDocument);
        if (doc) {
            doc->historyPos = 3;
            doc->localHistoryStart = 7;
            doc->preset.mode = -5;
        }
        QSignalSpy buttons(engine, &Engine::checkHistoryButtons);
        engine->setMode(mode);
        QCOMPARE(engine->mode(), mode);
        // Closing a local history range refreshes the buttons as well.
        const bool closesRange = doc && QList<int>{0, 6, 7, 10, 11, 28}.contains(mode);
        QCOMPARE(buttons.count(), closesRange ? 2 : 1);
        if (doc) {
            QCOMPARE(doc->preset.mode, mode);
            QCOMPARE(doc->localHistoryStart, expectedStart);
        }
    }

    void noDocumentAccessors()
    {
        openPicture(10, 10);
        engine->closeDocument();
        QVERIFY(engine->currentDocument() == nullptr);
        QVERIFY(engine->document() == nullptr);
        QVERIFY(!DocumentFallback::baseExposure().has_value());
        const int clears = cpuView.clears;
        engine->closeDocument();
        QCOMPARE(cpuView.clears, clears + 1);
        openPicture(10, 10);
        QVERIFY(DocumentFallback::baseExposure().has_value());
    }

    void orientation_data()
    {
        QTest::addColumn<int>("orientation");
        for (int n = 1; n <= 8; ++n)
            QTest::addRow("orientation %d", n) << n;
    }
    void orientation()
    {
        QFETCH(int, orientation);
        const QImage up = quadrants();
        const QByteArray exif = ExifJpeg::tiff({ExifJpeg::shortValue(ExifJpeg::Orientation, quint16(orientation))}, {});
        const QString path = dir.filePath(QStringLiteral("orient%1.jpg").arg(orientation));
        QVERIFY(ExifJpeg::write(path, ExifJpeg::jpeg(storedFor(up, orientation), exif)));
        QCOMPARE(int(engine->open(path)), int(Engine::Opened));
        const QImage opened = engine->currentDocument()->images[0];
        QCOMPARE(opened.size(), up.size());
        QCOMPARE(opened.format(), QImage::Format_RGB888);
        for (QPoint p : {QPoint(16, 8), QPoint(48, 8), QPoint(16, 24), QPoint(48, 24)})
            QVERIFY2(near(opened.pixel(p), up.pixel(p)), qPrintable(QStringLiteral("at %1,%2").arg(p.x()).arg(p.y())));
        QCOMPARE(engine->imageMetadata().value(QStringLiteral("Orientation")).toInt(), orientation);
        QCOMPARE(engine->imageMetadata().value(QStringLiteral("FileName")), QFileInfo(path).fileName());
        // The reader's report completes the map and goes with the document.
        QCoreApplication::processEvents();
        const QString resolution = QStringLiteral("%1 x %2").arg(up.width()).arg(up.height());
        QCOMPARE(engine->imageMetadata().value(QStringLiteral("Resolution")), resolution);
        QCOMPARE(engine->currentDocument()->source.metadata.value(QStringLiteral("Resolution")), resolution);
    }

    void sizeLimit_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("expected");
        QTest::newRow("6400 x 4096 whole") << 6400 << int(Engine::Opened);
        QTest::newRow("6401 x 4096 reduced") << 6401 << int(Engine::OpenedReduced);
    }
    void sizeLimit()
    {
        QFETCH(int, width);
        QFETCH(int, expected);
        QImage img(width, 4096, QImage::Format_RGB888);
        img.fill(Qt::darkGreen);
        const QString path = writePng(QStringLiteral("big%1.png").arg(width), img);
        img = QImage();
        QCOMPARE(int(engine->open(path)), expected);
        const QSize size = engine->currentDocument()->images[0].size();
        QVERIFY(qint64(size.width()) * size.height() * 3 <= Engine::ImageByteLimit);
        if (expected == Engine::Opened)
            QCOMPARE(size, QSize(6400, 4096));
        else
            QVERIFY(size.width() < width && size.width() > 6300);
    }

    void limitImageBound_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("reduced");
        QTest::newRow("at the limit") << QSize(6400, 4096) << false;
        QTest::newRow("one column over") << QSize(6401, 4096) << true;
        QTest::newRow("one row over, tall") << QSize(4096, 6401) << true;
        QTest::newRow("twice") << QSize(8000, 6554) << true;
    }
    void limitImageBound()
    {
        QFETCH(QSize, size);
        QFETCH(bool, reduced);
        QImage img(size, QImage::Format_Grayscale8);
        img.fill(90);
        QCOMPARE(Engine::limitImage(img), reduced);
        QVERIFY(qint64(img.width()) * img.height() * 3 <= Engine::ImageByteLimit);
        if (reduced)
            QVERIFY(qAbs(double(img.width()) / img.height() - double(size.width()) / size.height()) < 0.01);
    }

    void unreadableKeepsDocument_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("broken jpeg") << "broken.jpg";
        QTest::newRow("broken raw") << "broken.CR2";
        QTest::newRow("missing") << "missing.png";
        QTest::newRow("huge declared size") << "huge.png";
    }
    void unreadableKeepsDocument()
    {
        QFETCH(QString, name);
        openPicture(20, 10);
        Document *before = engine->currentDocument();
        before->historyPos = 2;
        const QString path = dir.filePath(name);
        if (name == QLatin1String("huge.png")) {
            // A header claiming 30000 x 30000 pixels and an empty image data chunk.
            const QByteArray png = HostileFiles::pngHeader(30000, 30000);
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(png);
        } else if (!name.startsWith(QLatin1String("missing"))) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("this is not a picture");
        }
        TestSupport::LogCapture log;
        QCOMPARE(int(engine->open(path)), int(Engine::OpenFailed));
        QCOMPARE(engine->currentDocument(), before);
        QCOMPARE(before->historyPos, 2);
        QVERIFY(!engine->lastOpenError().isEmpty());
        if (name == QLatin1String("huge.png"))
            QVERIFY(engine->lastOpenError().contains(QStringLiteral("too large")));
        QVERIFY(log.contains(QStringLiteral("cant load image")));
        QCOMPARE(engine->rawFile, name.endsWith(QLatin1String(".CR2")));
        // Threads owned by the engine are stopped and joined.
        engine->stopThreads();
        QVERIFY(!engine->imageReader.isRunning());
    }

    // Bombs: refused before decoding by the bytes their header declares (depth included) or by
    // a format the editor does not list, within a capped address space; the open photo stays.
    void hostileFilesRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        QTest::newRow("16-bit RGBA PNG, 16384 square") << "deep.png" << HostileFiles::pngHeader(16384, 16384, 16, 6)
                                                       << QStringLiteral("too large");
        // Within the pixel and byte bounds, but far more than the file can hold.
        QTest::newRow("8-bit RGB PNG, 16000 square, empty data")
            << "short.png" << HostileFiles::pngHeader(16000, 16000) << QStringLiteral("too short");
        QTest::newRow("24-byte GIF, 20617 x 10830") << "short.gif" << HostileFiles::gifHeader(20617, 10830)
                                                     << QStringLiteral("too short");
        // Found by fuzzing: Qt sizes a GIF by its first frame but decodes onto its whole screen.
        QTest::newRow("GIF, 11308 square screen, 153 x 11308 frame")
            << "screen.gif" << HostileFiles::gifHeader(11308, 11308, 153, 11308) << QStringLiteral("too short");
        QTest::newRow("SVG") << "page.svg" << HostileFiles::svgPage() << QStringLiteral("format cannot be opened");
        QTest::newRow("SVG named .png") << "page.png" << HostileFiles::svgPage() << QString();
        QTest::newRow("icon holding a 30000 square PNG, named .jpg")
            << "icon.jpg" << HostileFiles::iconWrapping(HostileFiles::pngHeader(30000, 30000)) << QString();
        QTest::newRow("icon") << "icon.ico" << HostileFiles::iconWrapping(HostileFiles::pngHeader(30000, 30000))
                              << QStringLiteral("format cannot be opened");
        // Found by fuzzing: asking Qt's plugins which format this is took 27 s.
        QTest::newRow("127 bytes no plugin claims") << "sniff.gif"
                                                    << (QByteArray("PN") + QByteArray(120, ',') + QByteArray("G\r\n\x1a\n"))
                                                    << QStringLiteral("format cannot be opened");
        QTest::newRow("RAW, 20000 square") << "huge.dng" << HostileFiles::dngHeader(20000, 20000)
                                           << QStringLiteral("RAW");
        QTest::newRow("64-byte RLE8 BMP, 16000 square")
            << "rle.bmp" << HostileFiles::bmpHeader(16000, 16000, 8, 1, QByteArray("\0\1", 2)) << QStringLiteral("too short");
        QTest::newRow("70-byte 32-bit BMP, 16000 square")
            << "deep.bmp" << HostileFiles::bmpHeader(16000, 16000, 32, 0, QByteArray(16, '\x7f')) << QStringLiteral("too short");
        QTest::newRow("TIFF, 16000 square, 64 bytes of data")
            << "short.tif" << HostileFiles::tiffHeader(16000, 16000) << QStringLiteral("too short");
        // The coefficients of a progressive 16000 square 4:4:4 picture take 1.5 GB on top of it.
        QTest::newRow("progressive JPEG, 16000 square 4:4:4")
            << "coefficients.jpg" << HostileFiles::progressiveJpeg(0, 16000) << QStringLiteral("too much memory");
        QTest::newRow("progressive JPEG, one scan 20000 times")
            << "scans.jpg" << HostileFiles::progressiveJpeg(20000) << QStringLiteral("too many scans");
    }
    void hostileFilesRefused()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        openPicture(20, 10);
        Document *before = engine->currentDocument();
        const QString path = dir.filePath(name);
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(bytes), qint64(bytes.size()));
        }
        Engine::OpenError result;
        TestSupport::LogCapture log;
        {
            TestSupport::AddressSpaceCap cap(qint64(768) << 20);
            result = engine->open(path);
        }
        QCOMPARE(int(result), int(Engine::OpenFailed));
        if (name.endsWith(QLatin1String(".dng")))
            QVERIFY(log.contains(QStringLiteral("declared size")));
        QCOMPARE(engine->currentDocument(), before);
        QVERIFY(!engine->lastOpenError().isEmpty());
        if (!error.isEmpty())
            QVERIFY2(engine->lastOpenError().contains(error), qPrintable(engine->lastOpenError()));
    }

    // A JPEG's markers tell its scans and a progressive decode's coefficient memory before
    // anything is decoded.
    void jpegScansWalked_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("progressive");
        QTest::addColumn<QString>("error");
        QTest::newRow("progressive, a few scans") << HostileFiles::progressiveJpeg(10) << true << QString();
        QTest::newRow("progressive, 480 more scans") << HostileFiles::progressiveJpeg(480) << true << QString();
        QTest::newRow("progressive, 600 more scans") << HostileFiles::progressiveJpeg(600) << true
                                                    << QStringLiteral("too many scans");
        QTest::newRow("progressive, 4000 square 4:4:4") << HostileFiles::progressiveJpeg(0, 4000) << true << QString();
        QTest::newRow("progressive, 16000 square 4:4:4") << HostileFiles::progressiveJpeg(0, 16000) << true
                                                        << QStringLiteral("too much memory");
        QImage picture(64, 48, QImage::Format_RGB888);
        picture.fill(Qt::darkCyan);
        QByteArray baseline;
        QBuffer buffer(&baseline);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(picture.save(&buffer, "JPEG", 90));
        QTest::newRow("baseline") << baseline << false << QString();
    }
    void jpegScansWalked()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, progressive);
        QFETCH(QString, error);
        const QString path = dir.filePath(QStringLiteral("walked.jpg"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(bytes), qint64(bytes.size()));
        f.close();
        bool found = !progressive;
        const QString why = OpenLimits::checkJpegScans(path, OpenLimits::MaxJpegDecoderBytes, &found);
        QCOMPARE(found, progressive);
        if (error.isEmpty())
            QVERIFY2(why.isEmpty(), qPrintable(why));
        else
            QVERIFY2(why.contains(error), qPrintable(why));
        // The decoder's own limits agree with the walk.
        QImage image;
        QString refusal;
        JpegDecode::read(path, image, OpenLimits::MaxPixels, &refusal);
        QCOMPARE(refusal.isEmpty(), error.isEmpty());
    }

    // JPEG kinds through the open path: decoded straight to RGB888 where libjpeg can, CMYK by
    // the general reader, a cut-short file still opening as far as its data goes.
    void jpegKindsOpen_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("colour, with its profile") << "colour";
        QTest::newRow("grey") << "grey";
        QTest::newRow("CMYK") << "cmyk";
        QTest::newRow("cut short") << "cut";
    }
    void jpegKindsOpen()
    {
        QFETCH(QString, kind);
        const QImage up = quadrants(64, 32);
        const QString path = dir.filePath(kind + QStringLiteral(".jpg"));
        if (kind == QLatin1String("cmyk")) {
            QVERIFY(writeCmykJpeg(path, up));
        } else {
            QImage stored = kind == QLatin1String("grey") ? up.convertToFormat(QImage::Format_Grayscale8) : up;
            if (kind == QLatin1String("colour"))
                stored.setColorSpace(QColorSpace::SRgbLinear);
            QVERIFY(stored.save(path, "JPEG", 95));
            if (kind == QLatin1String("cut")) {
                QFile f(path);
                QVERIFY(f.open(QIODevice::ReadWrite));
                QVERIFY(f.resize(f.size() - 40)); // the end of the scan and its end marker
            }
        }
        QImage direct;
        QCOMPARE(JpegDecode::read(path, direct, OpenLimits::MaxPixels), kind != QLatin1String("cmyk"));
        QCOMPARE(int(engine->open(path)), int(Engine::Opened));
        const QImage opened = engine->currentDocument()->images[0];
        QCOMPARE(opened.format(), QImage::Format_RGB888);
        QCOMPARE(opened.size(), up.size());
        const QImage reference = QImage(path).convertToFormat(QImage::Format_RGB888);
        if (kind != QLatin1String("cmyk")) {
            // The same decoder as the general reader's: the same bytes.
            QCOMPARE(direct, reference);
            QCOMPARE(opened.convertToFormat(QImage::Format_RGB888), reference);
        }
        if (kind == QLatin1String("colour"))
            QCOMPARE(direct.colorSpace(), QColorSpace(QColorSpace::SRgbLinear));
        const QImage expected = kind == QLatin1String("grey") ? up.convertToFormat(QImage::Format_Grayscale8) : up;
        for (QPoint p : {QPoint(16, 8), QPoint(48, 8)})
            if (kind != QLatin1String("cut"))
                QVERIFY2(near(opened.pixel(p), expected.pixel(p)),
                         qPrintable(QStringLiteral("at %1,%2").arg(p.x()).arg(p.y())));
        // Over the pixel bound the direct path declines and the general reader's checks decide.
        QVERIFY(!JpegDecode::read(path, direct, 64 * 32 - 1));
        QVERIFY(direct.isNull());
    }

    // A photo decodes into the memory of one of its size let go before, never into that of
    // one still held; its bytes are the general reader's either way.
    void jpegDecodeReusesLetGoMemory()
    {
        const QString first = dir.filePath(QStringLiteral("reuse-a.jpg"));
        const QString second = dir.filePath(QStringLiteral("reuse-b.jpg"));
        QVERIFY(quadrants(640, 480).save(first, "JPEG", 90));
        QVERIFY(quadrants(640, 480).mirrored(true, false).save(second, "JPEG", 90));
        QImage a, b;
        QVERIFY(JpegDecode::read(first, a, OpenLimits::MaxPixels));
        QVERIFY(JpegDecode::read(second, b, OpenLimits::MaxPixels));
        QVERIFY(a.constBits() != b.constBits());
        const uchar *memory = a.constBits();
        a = QImage();
        QImage c;
        QVERIFY(JpegDecode::read(second, c, OpenLimits::MaxPixels));
        QCOMPARE(c.constBits(), memory);
        QCOMPARE(c, QImage(second).convertToFormat(QImage::Format_RGB888));
        QCOMPARE(b, QImage(second).convertToFormat(QImage::Format_RGB888));
    }

    // The byte bound counts depth: a small 16-bit picture opens, the size after decoding is checked too.
    void decodedBytes()
    {
        QCOMPARE(OpenLimits::decodedBytes(QSize(16384, 16384), QImage::Format_RGBA64), qint64(1) << 31);
        QCOMPARE(OpenLimits::decodedBytes(QSize(3, 2), QImage::Format_RGB888), qint64(24));
        QCOMPARE(OpenLimits::decodedBytes(QSize(10, 10), QImage::Format_Invalid), qint64(400));
        QVERIFY(OpenLimits::checkDecoded(QImage(64, 64, QImage::Format_RGBA64)).isEmpty());
        QImage deep(64, 48, QImage::Format_RGBA64);
        deep.fill(QColor(10, 200, 30));
        const QString path = dir.filePath(QStringLiteral("deep16.png"));
        QVERIFY(deep.save(path, "PNG"));
        QCOMPARE(int(engine->open(path)), int(Engine::Opened));
        QCOMPARE(engine->currentDocument()->images[0].size(), QSize(64, 48));
    }

    void rawBySuffix_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("raw");
        QTest::newRow("upper") << "/a/IMG_0001.CR2" << true;
        QTest::newRow("lower") << "/a/img_0001.cr2" << true;
        QTest::newRow("nef") << "photo.Nef" << true;
        QTest::newRow("ends in raw letters") << "/a/picture.draw" << false;
        QTest::newRow("no suffix") << "/a/raw" << false;
        QTest::newRow("raw folder") << "/a/b.raw/photo.jpg" << false;
        QTest::newRow("jpeg") << "photo.JPG" << false;
    }
    void rawBySuffix()
    {
        QFETCH(QString, path);
        QFETCH(bool, raw);
        QCOMPARE(Engine::isRawFile(path), raw);
    }

    void clipboardImageOpens()
    {
        QImage img = quadrants(30, 20);
        QGuiApplication::clipboard()->setImage(img);
        QObject context;
        connect(engine, &Engine::openImageRequested, &context, [this](const QString &path, bool) { engine->open(path); });
        engine->openImageFromClipboard();
        Document *doc = engine->currentDocument();
        QVERIFY(doc);
        QVERIFY(doc->path.startsWith(engine->dataPath() + QStringLiteral("cache/clipboard_")));
        QCOMPARE(doc->images[0].size(), QSize(30, 20));

        QGuiApplication::clipboard()->setText(QStringLiteral("no image"));
        TestSupport::LogCapture log;
        engine->openImageFromClipboard();
        QCOMPARE(engine->currentDocument(), doc);
        QVERIFY(log.contains(QStringLiteral("!mimeData->hasImage()")));

        QSignalSpy clipart(engine, &Engine::modeClipartActivate);
        QGuiApplication::clipboard()->setImage(img);
        engine->pasteImageFromClipboard();
        QCOMPARE(clipart.count(), 1);
    }

    void failedCacheWriteGivesNoPath()
    {
        const QString cache = engine->dataPath() + QStringLiteral("cache");
        QDir(cache).removeRecursively();
        QFile blocker(cache);
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
        blocker.close();
        TestSupport::LogCapture log;
        QVERIFY(engine->saveImageToCache(quadrants()).isEmpty());
        QVERIFY(log.contains(QStringLiteral("saveImageToCache")));
        QVERIFY(QFile::remove(cache));
        const QString path = engine->saveImageToCache(quadrants());
        QVERIFY(!path.isEmpty());
        QCOMPARE(QImage(path).size(), quadrants().size());
    }

    void languageTable_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("code");
        QTest::newRow("german") << "de_DE.UTF-8" << "de";
        QTest::newRow("austrian") << "de_AT" << "de";
        QTest::newRow("czech") << "cs_CZ.UTF-8" << "cs";
        QTest::newRow("english") << "en_GB.UTF-8" << "en";
        QTest::newRow("spanish") << "es_ES" << "es";
        QTest::newRow("french modifier") << "fr_FR.UTF-8@euro" << "fr";
        QTest::newRow("italian") << "it_IT" << "it";
        QTest::newRow("dutch") << "nl_NL.UTF-8" << "nl";
        QTest::newRow("polish") << "pl_PL.UTF-8" << "pl";
        QTest::newRow("brazilian") << "pt_BR.UTF-8" << "pt";
        QTest::newRow("turkish") << "tr_TR" << "tr";
        QTest::newRow("russian") << "ru_RU.UTF-8" << "en";
        QTest::newRow("japanese") << "ja_JP.UTF-8" << "en";
        QTest::newRow("C") << "C" << "en";
        QTest::newRow("C.UTF-8") << "C.UTF-8" << "en";
        QTest::newRow("empty") << "" << "en";
    }
    void languageTable()
    {
        QFETCH(QString, lang);
        QFETCH(QString, code);
        QCOMPARE(languageCodeForLocaleName(lang), code);
    }

    void storedLanguage_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("fileSuffix");
        QTest::newRow("de") << "de" << "de" << "de";
        QTest::newRow("pt") << "pt" << "pt" << "pt-br";
        QTest::newRow("ru") << "ru" << "" << "";
        QTest::newRow("RU-ru") << "RU-ru" << "" << "";
    }
    void storedLanguage()
    {
        QFETCH(QString, stored);
        QFETCH(QString, code);
        QFETCH(QString, fileSuffix);
        QSettings().setValue(QStringLiteral("lang"), stored);
        QCOMPARE(Engine::languageCode(), code);
        const QStringList files = Engine::translationFiles(Engine::languageCode());
        QVERIFY(files.at(0).endsWith(QStringLiteral("/lang/lang_") + fileSuffix));
        QVERIFY(files.at(1).endsWith(QStringLiteral("/lang/qtbase_") + fileSuffix));
        QCOMPARE(Engine::localeResourcePath().startsWith(QStringLiteral("://resources/locale/")), true);
    }
    void firstRunStoresSystemLanguage()
    {
        QSettings().remove(QStringLiteral("lang"));
        const QString first = Engine::languageCode();
        QCOMPARE(QSettings().value(QStringLiteral("lang")).toString(), systemLanguageCode());
        QCOMPARE(Engine::languageCode(), first);
    }

    // The installed desktop entry offers the editor for every type it opens.
    void desktopEntryCoversFormats()
    {
        QFile entry(QStringLiteral(TESSALY_SOURCE_DIR "/share/applications/tessaly.desktop"));
        QVERIFY(entry.open(QIODevice::ReadOnly | QIODevice::Text));
        QStringList listed;
        for (const QByteArray &line : entry.readAll().split('\n'))
            if (line.startsWith("MimeType="))
                listed = QString::fromUtf8(line.mid(9)).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        QVERIFY(listed.contains(QStringLiteral("image/jpeg")));
        QMimeDatabase db;
        for (const QString &suffix : Engine::supportedFormats()) {
            const QMimeType type = db.mimeTypeForFile(QStringLiteral("x.") + suffix, QMimeDatabase::MatchExtension);
            if (type.isDefault() || !type.name().startsWith(QLatin1String("image/")))
                continue;
            QVERIFY2(listed.contains(type.name()), qPrintable(suffix + QLatin1Char(' ') + type.name()));
        }
        QCOMPARE(Engine::supportedFormats().size(), 45);
    }

    void campaign()
    {
        QImage img = quadrants(8, 8);
        const QString path = dir.filePath(QStringLiteral("photo.JPG"));
        QVERIFY(img.save(path, "JPG"));
        QCOMPARE(int(engine->open(path)), int(Engine::Opened));
        QCOMPARE(engine->utmCampaign(), QStringLiteral("&utm_campaign=JPG"));
        engine->fileSuffix = QStringLiteral("j&g x");
        QCOMPARE(engine->utmCampaign(), QStringLiteral("&utm_campaign=j%26g%20x"));
        engine->rawFile = true;
        QCOMPARE(engine->utmCampaign(), QStringLiteral("&utm_campaign=raw"));
        engine->rawFile = false;
    }

    // Resetting the document drops what the tools baked in: the working image
    // and crop go back to the opened picture, the applied flags are cleared.
    void resetDocumentRestoresTheOpenedPicture()
    {
        openPicture(64, 48);
        Document *doc = engine->currentDocument();
        QImage baked(64, 48, QImage::Format_RGB888);
        baked.fill(Qt::red);
        doc->preset.originImg = baked;
        doc->preset.croppedFileImg = baked.copy(0, 0, 10, 10);
        doc->preset.cropPreset.rect = QRectF(1, 2, 10, 10);
        engine->retouchApplied = true;
        engine->geometryCommitted = true;
        engine->resetDocument();
        QVERIFY(!engine->retouchApplied && !engine->geometryCommitted);
        QCOMPARE(doc->preset.cropPreset.rect, QRectF(0, 0, 64, 48));
        QCOMPARE(doc->preset.originImg.pixelColor(5, 5), QColor(Qt::gray));
        QCOMPARE(doc->preset.croppedFileImg.size(), QSize(64, 48));
        QCOMPARE(doc->preset.mainImg.pixelColor(5, 5), QColor(Qt::gray));
        engine->closeDocument();
        engine->resetDocument(); // no document: nothing happens
    }

    void helpers()
    {
        QImage img = quadrants(5, 3);
        const QImage copy = img;
        invertImage(img);
        QCOMPARE(img.pixel(0, 0), qRgb(0, 255, 255));
        invertImage(img);
        QCOMPARE(img, copy);
        QImage none;
        invertImage(none);
        QVERIFY(none.isNull());
        setScreenScaleFactor(1.5f);
        QCOMPARE(previewThumbnailWidth(), 202);
        setScreenScaleFactor(1.0f);
        QCOMPARE(previewThumbnailWidth(), 135);

        QVERIFY(!showInFolder(dir.filePath(QStringLiteral("no such file.jpg"))));
        QVERIFY(!showInFolder(QString()));

        const QTransform t = composeViewTransform(QPointF(500, 400), 2.0f, QPointF(10, 5), QPointF(100, 50));
        QCOMPARE(t.map(QPointF(110, 55)), QPointF(500, 400));
        QCOMPARE(t.map(QPointF(111, 55)), QPointF(502, 400));
        const QRectF m = mapRectByCorners(QRectF(0, 0, 10, 4), QTransform().scale(-1, 1));
        QCOMPARE(m, QRectF(0, 0, -10, 4));
    }

    void scaleClamp_data()
    {
        QTest::addColumn<float>("requested");
        QTest::addColumn<float>("stored");
        QTest::newRow("tiny") << 0.001f << 0.005f;
        QTest::newRow("huge") << 100.0f << 32.0f;
        QTest::newRow("inside") << 2.0f << 2.0f;
    }
    void scaleClamp()
    {
        QFETCH(float, requested);
        QFETCH(float, stored);
        openPicture(300, 200);
        QSignalSpy zoom(engine, &Engine::zoomChanged);
        engine->setScale(requested);
        QCOMPARE(engine->currentDocument()->scale, stored);
        QCOMPARE(zoom.count(), 1);
        QCOMPARE(engine->lastFitMultiplier(), -1.0f);
    }

    void fitExample_data()
    {
        QTest::addColumn<float>("mul");
        QTest::addColumn<float>("used");
        QTest::newRow("0.99") << 0.99f << 0.99f;
        QTest::newRow("zero") << 0.0f << 0.99f;
        QTest::newRow("negative") << -2.0f << 0.99f;
        QTest::newRow("half") << 0.5f << 0.5f;
    }
    void fitExample()
    {
        QFETCH(float, mul);
        QFETCH(float, used);
        openPicture(2000, 1000);
        engine->fitInView(mul);
        Document *doc = engine->currentDocument();
        QCOMPARE(doc->scale, 1000.0f / 2001.0f * used);
        QCOMPARE(engine->lastFitMultiplier(), used);
        // Smaller than the view: centred, the view image covers exactly the image.
        const QRectF r = doc->viewRect;
        QVERIFY(qAbs(r.center().x() - 500) < 1e-3 && qAbs(r.center().y() - 500) < 1e-3);
        QCOMPARE(doc->images[2].size(), QSize(qRound(r.width()), qRound(r.height())));
    }

    void toolFit()
    {
        openPicture(2000, 1000);
        engine->setMode(1);
        engine->fitInView(0.5f);
        QCOMPARE(engine->currentDocument()->scale, 1000.0f / 2001.0f * 0.95f);
        engine->setScale(3.0f);
        engine->zoomIn();
        QCOMPARE(engine->currentDocument()->scale, 1000.0f / 2001.0f * 0.95f);
    }

    void placement_data()
    {
        QTest::addColumn<QSize>("image");
        QTest::addColumn<float>("scale");
        QTest::addColumn<QPointF>("pos");
        QTest::addColumn<QRectF>("viewRect");
        // 400 x 300 at 1: centred in 1000 x 1000 whatever the position.
        QTest::newRow("small centred") << QSize(400, 300) << 1.0f << QPointF(0, 0) << QRectF(300, 350, 400, 300);
        QTest::newRow("small scrolled") << QSize(400, 300) << 1.0f << QPointF(150, -90) << QRectF(300, 350, 400, 300);
        // 3000 x 3000 at 1: covers the view; a position beyond the edges is pulled back.
        QTest::newRow("large centre") << QSize(3000, 3000) << 1.0f << QPointF(0, 0) << QRectF(0, 0, 1000, 1000);
        QTest::newRow("large far right") << QSize(3000, 3000) << 1.0f << QPointF(5000, 5000) << QRectF(0, 0, 1000, 1000);
        QTest::newRow("large far left") << QSize(3000, 3000) << 1.0f << QPointF(-5000, 0) << QRectF(0, 0, 1000, 1000);
        // Wide image: large in x, centred in y.
        QTest::newRow("wide") << QSize(3000, 500) << 1.0f << QPointF(-9000, 300) << QRectF(0, 250, 1000, 500);
        // Below 0.5 the view image is pre-scaled.
        QTest::newRow("zoomed out") << QSize(1600, 1200) << 0.25f << QPointF(0, 0) << QRectF(300, 350, 400, 300);
    }
    void placement()
    {
        QFETCH(QSize, image);
        QFETCH(float, scale);
        QFETCH(QPointF, pos);
        QFETCH(QRectF, viewRect);
        openPicture(image.width(), image.height());
        Document *doc = engine->currentDocument();
        engine->setScale(scale);
        engine->setPos(pos);
        const QRectF r = doc->viewRect;
        QVERIFY2(qAbs(r.x() - viewRect.x()) < 1 && qAbs(r.y() - viewRect.y()) < 1 && qAbs(r.width() - viewRect.width()) < 1
                     && qAbs(r.height() - viewRect.height()) < 1,
                 qPrintable(QStringLiteral("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())));
        QCOMPARE(doc->images[2].size(), QSize(qRound(r.width()), qRound(r.height())));
        QCOMPARE(doc->originPos, doc->pos);
        // The grey picture reaches the view image.
        QVERIFY(near(doc->images[2].pixel(doc->images[2].width() / 2, doc->images[2].height() / 2), qRgb(160, 160, 164)));
    }

    void zoomInOutRestores_data()
    {
        QTest::addColumn<QPointF>("shift");
        QTest::newRow("centre") << QPointF(0, 0);
        QTest::newRow("off centre") << QPointF(120, -75);
    }
    void zoomInOutRestores()
    {
        QFETCH(QPointF, shift);
        openPicture(4000, 3000);
        engine->setScale(1.0f);
        engine->setPos(QPointF(200, 100));
        Document *doc = engine->currentDocument();
        const float scale = doc->scale;
        const QPointF pos = doc->pos;
        const QTransform t = doc->transform;
        engine->zoomInShift(shift);
        QVERIFY(doc->scale > scale);
        engine->zoomOutShift(shift);
        QVERIFY(qAbs(doc->scale - scale) < 1e-5f);
        QVERIFY(qAbs(doc->pos.x() - pos.x()) < 0.01 && qAbs(doc->pos.y() - pos.y()) < 0.01);
        QVERIFY(qAbs(doc->transform.m11() - t.m11()) < 1e-5 && qAbs(doc->transform.dx() - t.dx()) < 0.05
                && qAbs(doc->transform.dy() - t.dy()) < 0.05);
    }

    void fitRect_data()
    {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<float>("scale");
        QTest::newRow("snap 1.04") << QRectF(100, 100, 1000 / 1.04, 500) << 1.0f;
        QTest::newRow("zoom 2") << QRectF(1000, 1000, 500, 400) << 2.0f;
        QTest::newRow("zoom 0.25") << QRectF(0, 0, 4000, 3000) << 0.25f;
    }
    void fitRect()
    {
        QFETCH(QRectF, rect);
        QFETCH(float, scale);
        openPicture(4000, 3000);
        engine->fitInView();
        engine->fitRectInView(rect);
        QVERIFY2(qAbs(engine->currentDocument()->scale - scale) < 1e-5f, qPrintable(QString::number(engine->currentDocument()->scale)));
        QCOMPARE(engine->lastFitMultiplier(), -1.0f);
    }
    void fitRectKeepsLargerScale()
    {
        openPicture(400, 300);
        engine->setScale(2.0f);
        engine->fitRectInView(QRectF(0, 0, 400, 300)); // 2.5: the image at 2.5 is not smaller than the view
        QCOMPARE(engine->currentDocument()->scale, 2.5f);
        engine->setScale(3.0f);
        engine->fitRectInView(QRectF(0, 0, 800, 800)); // 1.25 would show the whole image smaller: keep 3
        QCOMPARE(engine->currentDocument()->scale, 3.0f);
    }

    void computeRules()
    {
        openPicture(200, 100);
        int reads = 0;
        QObject context;
        connect(engine, &Engine::readPreset, &context, [&reads](Preset &) { ++reads; });
        QSignalSpy start(engine, &Engine::startCompute);
        const int renders = cpuView.renders;
        engine->computeSuspended = true;
        engine->compute();
        engine->computeOnly();
        engine->setScale(2.0f);
        QCOMPARE(reads, 0);
        QCOMPARE(start.count(), 0);
        QCOMPARE(cpuView.renders, renders);
        engine->computeSuspended = false;
        engine->compute();
        QCOMPARE(reads, 1);
        QCOMPARE(start.count(), 1);
        QCOMPARE(cpuView.renders, renders + 1);
    }

    void gpuPlacementPaintsNothing()
    {
        openPicture(300, 200);
        Engine::setUseGpu(true);
        Document *doc = engine->currentDocument();
        doc->imageOffset = QPointF(7, 9);
        doc->images[2] = QImage();
        QSignalSpy zoom(engine, &Engine::zoomChanged);
        engine->setScale(2.0f);
        QCOMPARE(zoom.count(), 1);
        QCOMPARE(doc->scale, 2.0f);
        QCOMPARE(doc->imageOffset, QPointF(7, 9));
        QVERIFY(doc->images[2].isNull());
    }

    void glViewHostSide()
    {
        GlViewHost *host = engine;
        engine->closeDocument();
        GlViewDocument none;
        QVERIFY(!host->renderDocument(false, false, none));
        float scale = 0;
        QPointF position;
        QVERIFY(!host->viewResized(false, scale, position));

        openPicture(300, 200);
        Document *doc = engine->currentDocument();
        engine->setScale(2.0f);
        doc->preset.tonePreset.opacity = 40;
        GlViewDocument edited;
        QVERIFY(host->renderDocument(false, false, edited));
        QCOMPARE(edited.source, &doc->preset);
        QCOMPARE(edited.view.viewScale, 2.0f);
        QCOMPARE(edited.viewTranslation, QPointF(doc->transform.dx(), doc->transform.dy()));
        QCOMPARE(edited.mainImageSize, QSize(300, 200));
        GlViewDocument origin;
        QVERIFY(host->renderDocument(true, true, origin));
        QCOMPARE(origin.source, &doc->comparePreset);
        QCOMPARE(doc->comparePreset.tonePreset.opacity, 0); // reset to the base state
        QCOMPARE(origin.viewTranslation, edited.viewTranslation);

        QVERIFY(host->viewResized(false, scale, position));
        QCOMPARE(scale, 2.0f);
        engine->computeSuspended = true;
        QVERIFY(host->openingImage());
        engine->computeSuspended = false;
    }

    void splitViewPlacesSecondView()
    {
        openPicture(300, 200);
        Document *doc = engine->currentDocument();
        doc->originOffset = QPointF(-1, -1);
        engine->setScale(1.0f);
        QCOMPARE(doc->originOffset, QPointF(-1, -1));
        QVERIFY(doc->images[1].isNull());
        engine->splitView = true;
        engine->setScale(1.0f);
        QCOMPARE(doc->originOffset, QPointF(350, 400));
        QCOMPARE(doc->images[1].size(), QSize(300, 200));
    }
};

QTEST_MAIN(TestEngine)
#include "tst_engine.moc"
