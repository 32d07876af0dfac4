// test-sources: exifjpeg.cpp
#include "exifjpeg.h"
#include "imagefiles/imagereader.h"
#include "imagefiles/photodecoder.h"
#include "testsupport.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/inotify.h>
#include <unistd.h>

using namespace ExifJpeg;
using Map = QMap<QString, QString>;

namespace {

// A picture whose four quadrants have different colours, so any turn or mirror shows.
QImage quadrants(int w = 96, int h = 48)
{
    QImage img(w, h, QImage::Format_RGB888);
    QPainter p(&img);
    p.fillRect(0, 0, w / 2, h / 2, QColor(220, 30, 30));
    p.fillRect(w / 2, 0, w - w / 2, h / 2, QColor(30, 200, 30));
    p.fillRect(0, h / 2, w / 2, h - h / 2, QColor(30, 30, 220));
    p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, QColor(230, 230, 40));
    return img;
}

bool sameQuadrants(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return false;
    for (QPoint c : {QPoint(1, 1), QPoint(3, 1), QPoint(1, 3), QPoint(3, 3)}) {
        const QPoint at(c.x() * a.width() / 4, c.y() * a.height() / 4);
        const QColor x = a.pixelColor(at), y = b.pixelColor(at);
        if (qAbs(x.red() - y.red()) > 30 || qAbs(x.green() - y.green()) > 30 || qAbs(x.blue() - y.blue()) > 30)
            return false;
    }
    return true;
}

// What a viewer shows: the pixels turned upright by the file's orientation tag.
QImage viewed(const QString &path)
{
    QImageReader r(path);
    r.setAutoTransform(true);
    return r.read().convertToFormat(QImage::Format_RGB888);
}

QByteArray cameraExif(int orientation)
{
    return tiff({shortValue(Orientation, quint16(orientation)), ascii(Make, "Vekcam"), ascii(Model, "V-100 Mark II"),
                 ascii(DateTime, "2021:05:04 10:11:12"), ascii(Artist, QString::fromUtf8("Zoë Ørsted").toUtf8()),
                 utf16Bytes(XPComment, QString::fromUtf8("Grüße ☀ aus Köln"))},
                {rational(ExposureTime, 1, 125), rational(FNumber, 28, 10), shortValue(ISOSpeedRatings, 200),
                 rational(FocalLength, 185, 10)});
}

Map cameraMap(int orientation)
{
    return Map{{"ISOSpeedRatings", "200"}, {"FocalLength", "19"},     {"FNumber", "2.8"},
               {"ExposureTime", "1/125"},  {"Orientation", QString::number(orientation)},
               {"Make", "Vekcam"},         {"Model", "V-100 Mark II"}, {"DateTime", "2021:05:04 10:11:12"}};
}

// Runs the reader thread the way the Engine does.
bool readWithThread(ImageReader &reader, const QString &path)
{
    reader.wait();
    reader.metadata.clear();
    reader.metadata.insert(QStringLiteral("FileName"), QFileInfo(path).fileName());
    reader.setFileName(path);
    QSignalSpy spy(&reader, &ImageReader::fillMeta);
    reader.start();
    reader.wait();
    return spy.count() == 1;
}

// JPEG bytes (as Qt writes them) without their JFIF segment (unit -1), or with it giving
// that density unit and 96 dots a unit.
QByteArray withJfif(QByteArray bytes, int unit)
{
    const int at = bytes.indexOf(QByteArray("\xFF\xE0\0\x10JFIF\0", 9));
    if (at < 0 || unit < 0)
        return at < 0 ? QByteArray() : bytes.remove(at, 18);
    bytes[at + 11] = char(unit);
    qToBigEndian<quint16>(96, bytes.data() + at + 12);
    qToBigEndian<quint16>(96, bytes.data() + at + 14);
    return bytes;
}

// The dots per inch the EXIF IFD0 resolution tags of a bitmap give; 0 without them.
double exifDpi(FIBITMAP *bitmap)
{
    const QMap<quint16, QByteArray> main = modelTags(bitmap, FIMD_EXIF_MAIN);
    const QByteArray x = main.value(0x011A), y = main.value(0x011B), unit = main.value(0x0128);
    if (x.size() != 14 || y != x)
        return 0;
    const double scale = unit.size() == 8 && qFromLittleEndian<quint16>(unit.constData() + 6) == 3 ? 2.54 : 1;
    return scale * qFromLittleEndian<quint32>(x.constData() + 6) / qFromLittleEndian<quint32>(x.constData() + 10);
}

ImageMetadata readSource(const QString &path)
{
    ImageMetadata m;
    if (!ImageReader::readFile(path, m))
        qWarning("cannot read %s", qPrintable(path));
    return m;
}

} // namespace

class TestImageReader : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    QString file(const QString &name) const { return dir.filePath(name); }

private slots:
    void fNumberScale_data()
    {
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("2.8") << 28.f / 10 << "2.8";
        QTest::newRow("2.9 snaps down") << 29.f / 10 << "2.8";
        QTest::newRow("3.0 midpoint snaps up") << 3.f << "3.2";
        QTest::newRow("below scale") << 0.65f << "0.7";
        QTest::newRow("last entry") << 90.f << "90";
        QTest::newRow("above scale") << 95.f << "90";
        QTest::newRow("5.6") << 5.6f << "5.6";
        QTest::newRow("f/22") << 22.f << "22";
        QTest::newRow("not a number") << std::numeric_limits<float>::quiet_NaN() << "0.7";
    }
    void fNumberScale()
    {
        QFETCH(float, value);
        QFETCH(QString, text);
        QCOMPARE(fNumberText(value), text);
    }

    void exposureText_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("d");
        QTest::addColumn<QString>("text");
        QTest::newRow("1/250") << 1 << 250 << "1/250";
        QTest::newRow("3/10 truncates") << 3 << 10 << "1/3";
        QTest::newRow("30 s") << 30 << 1 << "30";
        QTest::newRow("2/1") << 2 << 1 << "2";
        QTest::newRow("15/10") << 15 << 10 << "1.5";
        QTest::newRow("zero denominator") << 5 << 0 << "inf";
    }
    void exposureText()
    {
        QFETCH(int, n);
        QFETCH(int, d);
        QFETCH(QString, text);
        QCOMPARE(formatRational(n, d), text);
    }

    // Every orientation code is read; the table of camera values comes out as displayed.
    void readsCameraJpeg_data()
    {
        QTest::addColumn<int>("orientation");
        for (int code = 1; code <= 8; ++code)
            QTest::newRow(qPrintable(QString::number(code))) << code;
    }
    void readsCameraJpeg()
    {
        QFETCH(int, orientation);
        const QString path = file(QStringLiteral("camera%1.jpg").arg(orientation));
        QVERIFY(write(path, jpeg(quadrants(), cameraExif(orientation))));

        ImageReader reader;
        QVERIFY(readWithThread(reader, path));
        Map expected = cameraMap(orientation);
        expected.insert(QStringLiteral("FileName"), QFileInfo(path).fileName());
        QCOMPARE(reader.metadata, expected);
        QCOMPARE(reader.artist, QString::fromUtf8("Zoë Ørsted"));
        QCOMPARE(reader.comment, QString::fromUtf8("Grüße ☀ aus Köln"));
        QVERIFY(reader.bitmap);
        QCOMPARE(int(FreeImage_GetWidth(reader.bitmap.get())), 8);
    }

    // Values whose type or size does not match what the key needs are ignored.
    void ignoresMalformedTags()
    {
        const QString path = file(QStringLiteral("malformed.jpg"));
        QVector<Entry> ifd0{{Orientation, 5, 1, QByteArray(8, 1)},           // rational instead of short
                            {Make, 1, 3, QByteArray("abc")},                 // bytes instead of text
                            ascii(Model, "Good"),
                            {XPComment, 3, 2, QByteArray("\x41\0\x42\0", 4)}};  // shorts instead of bytes
        QVector<Entry> exif{{FNumber, 3, 1, QByteArray("\x02\0", 2)},        // short instead of rational
                            rational(FocalLength, 50, 0),                    // zero denominator
                            rational(ExposureTime, 0, 1),                    // zero exposure
                            {ISOSpeedRatings, 4, 1, QByteArray("\x64\0\0\0", 4)}};
        QVERIFY(write(path, jpeg(quadrants(), tiff(ifd0, exif))));
        ImageMetadata m;
        QVERIFY(ImageReader::readFile(path, m));
        QCOMPARE(m.metadata, (Map{{"Model", "Good"}}));
        QVERIFY(m.comment.isEmpty());
    }

    // The EXIF check and FreeImage see the same bytes: after its signature is probed, a
    // JPEG is opened once, so a file rewritten in between cannot reach the parser unchecked.
    void jpegIsReadOnce()
    {
        const QString path = file(QStringLiteral("once.jpg"));
        QVERIFY(write(path, jpeg(quadrants(), cameraExif(1))));
        const int watcher = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(watcher >= 0);
        QVERIFY(inotify_add_watch(watcher, QFile::encodeName(path).constData(), IN_OPEN | IN_CLOSE_NOWRITE) >= 0);
        ImageMetadata m;
        QVERIFY(ImageReader::readFile(path, m));
        // Closes come between the opens, so the kernel does not merge them.
        int opens = 0;
        char events[4096];
        for (ssize_t n; (n = ::read(watcher, events, sizeof events)) > 0;)
            for (ssize_t at = 0; at < n; at += ssize_t(sizeof(inotify_event)) + reinterpret_cast<inotify_event *>(events + at)->len)
                opens += (reinterpret_cast<inotify_event *>(events + at)->mask & IN_OPEN) ? 1 : 0;
        ::close(watcher);
        QCOMPARE(opens, 2);
        QCOMPARE(m.metadata, cameraMap(1));
    }

    void readsPngWithoutExif()
    {
        const QString path = file(QStringLiteral("plain.png"));
        QImage img = quadrants();
        img.setDotsPerMeterX(qRound(300 * 39.37007874016));
        img.setDotsPerMeterY(img.dotsPerMeterX());
        QVERIFY(img.save(path));
        ImageReader reader;
        QVERIFY(readWithThread(reader, path));
        QCOMPARE(reader.metadata, (Map{{"FileName", "plain.png"}}));
        QVERIFY(reader.artist.isEmpty() && reader.comment.isEmpty());
        QCOMPARE(reader.thumbnailWidth, -1);
        QCOMPARE(reader.dpi, 300);

        // A failed read leaves no resolution from the photograph before it.
        const QString bad = file(QStringLiteral("bad.png"));
        QVERIFY(write(bad, "not an image at all"));
        TestSupport::LogCapture log;
        QVERIFY(!readWithThread(reader, bad));
        QVERIFY(log.contains(QStringLiteral("FreeImage: can't open file")));
        QCOMPARE(reader.dpi, -1);
        QVERIFY(!reader.bitmap);
        QCOMPARE(reader.metadata, (Map{{"FileName", "bad.png"}}));

        reader.setResolution(QSize(4000, 3000));
        QCOMPARE(reader.metadata.value("Resolution"), QStringLiteral("4000 x 3000"));
    }

    // Author and comment go out in the encodings they are read in; dropping metadata drops them too.
    void writtenTagsKeepTheirEncoding()
    {
        const QString in = file(QStringLiteral("camera1.jpg"));
        QVERIFY(write(in, jpeg(quadrants(), cameraExif(1))));
        ImageMetadata source = readSource(in);
        source.artist = QString::fromUtf8("Łukasz Ñandú");
        source.comment = QString::fromUtf8("Überblick – 北京 🙂");
        ImageReader writer;
        for (FREE_IMAGE_FORMAT fif : {FIF_JPEG, FIF_TIFF}) {
            ImageMetadata written;
            ImageReader::readTags(writer.outputBitmap(quadrants(), fif, source).get(), written);
            QCOMPARE(written.artist, source.artist);
            QCOMPARE(written.comment, source.comment);
            QCOMPARE(written.metadata.value("Make"), QStringLiteral("Vekcam"));
        }
        writer.deleteMetadata = true;
        ImageMetadata dropped;
        ImageReader::readTags(writer.outputBitmap(quadrants(), FIF_JPEG, source).get(), dropped);
        QVERIFY(dropped.metadata.isEmpty());
        QVERIFY(dropped.artist.isEmpty() && dropped.comment.isEmpty());
    }

    // The shot's EXIF and GPS data go into a saved TIFF or PNG, and from a TIFF (written
    // big-endian, as some scanners and editors do) or a PNG into a saved TIFF, JPEG or PNG,
    // value for value.
    void exifTravels_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("jpg to tif") << "jpg" << "tif";
        QTest::newRow("tif to tif") << "tif" << "tif";
        QTest::newRow("tif to jpg") << "tif" << "jpg";
        // Its links to the EXIF and GPS IFDs typed IFD instead of LONG.
        QTest::newRow("tif with IFD links to jpg") << "tif13" << "jpg";
        QTest::newRow("jpg to png") << "jpg" << "png";
        QTest::newRow("tif to png") << "tif" << "png";
        // The PNG written from the camera JPEG, its EXIF data in an eXIf chunk.
        QTest::newRow("png to jpg") << "png" << "jpg";
        QTest::newRow("png to tif") << "png" << "tif";
    }
    void exifTravels()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        const QString in = file(QStringLiteral("shot.") + from.left(3));
        const Entry latitude{0x0002, 5, 3, rational(0, 48, 1).data + rational(0, 51, 1).data + rational(0, 30, 1).data};
        QByteArray bytes = from != "tif" && from != "tif13" ? jpeg(quadrants(), cameraExif(1))
                                         : tiffFile(true, {rational(ExposureTime, 1, 125), shortValue(ISOSpeedRatings, 200),
                                                           srational(0x9204, -2, 3)},
                                                    {ascii(0x0001, "N"), latitude});
        if (from == "tif13") {
            const int ifd0 = int(qFromBigEndian<quint32>(bytes.constData() + 4));
            for (int e = ifd0 + 2; e < ifd0 + 2 + 12 * qFromBigEndian<quint16>(bytes.constData() + ifd0); e += 12)
                if (const quint16 tag = qFromBigEndian<quint16>(bytes.constData() + e); tag == 0x8769 || tag == 0x8825)
                    qToBigEndian<quint16>(13, bytes.data() + e + 2);
        }
        QVERIFY(write(in, bytes));
        if (from == "png") {
            const QString camera = file(QStringLiteral("shot-camera.jpg"));
            QVERIFY(write(camera, bytes));
            QVERIFY(ImageReader().save(quadrants(), in, 0, readSource(camera)));
        }
        const ImageMetadata source = readSource(in);
        QCOMPARE(source.metadata.value("ExposureTime"), QStringLiteral("1/125"));
        QCOMPARE(source.metadata.value("ISOSpeedRatings"), QStringLiteral("200"));
        if (from.startsWith("tif")) {
            QCOMPARE(modelTags(source.bitmap.get(), FIMD_EXIF_EXIF).value(0x9204),
                     QByteArray("\x0A\0\x01\0\0\0", 6) + srational(0, -2, 3).data);
            QCOMPARE(modelTags(source.bitmap.get(), FIMD_EXIF_GPS).value(0x0002),
                     QByteArray("\x05\0\x03\0\0\0", 6) + latitude.data);
        }

        const QString out = file(QStringLiteral("saved-from-%1.%2").arg(from, to));
        QVERIFY(ImageReader().save(quadrants(), out, to == "jpg" ? 95 : 0, source));
        QString readable = out;
        if (to == "png") {
            // FreeImage reads no PNG's EXIF chunk: its TIFF structure is read from a JPEG.
            QFile png(out);
            QVERIFY(png.open(QIODevice::ReadOnly));
            const QByteArray bytes = png.readAll();
            const int at = bytes.indexOf("eXIf");
            QVERIFY(at >= 12);
            readable = file(QStringLiteral("from-png-%1.jpg").arg(from));
            QVERIFY(write(readable, jpeg(quadrants(), bytes.mid(at + 4, int(qFromBigEndian<quint32>(bytes.constData() + at - 4))))));
        }
        const ImageMetadata reread = readSource(readable);
        for (const char *key : {"Make", "Model", "DateTime", "ExposureTime", "FNumber", "FocalLength", "ISOSpeedRatings"})
            QCOMPARE(reread.metadata.value(key), source.metadata.value(key));
        QCOMPARE(reread.artist, source.artist);
        QCOMPARE(reread.comment, source.comment);
        QMap<quint16, QByteArray> exif = modelTags(reread.bitmap.get(), FIMD_EXIF_EXIF);
        // A JPEG's block, and a PNG's, gives the size of the picture written.
        if (to != "tif") {
            QCOMPARE(exif.take(0xA002), QByteArray("\x04\0\x01\0\0\0\x60\0\0\0", 10));
            QCOMPARE(exif.take(0xA003), QByteArray("\x04\0\x01\0\0\0\x30\0\0\0", 10));
        }
        // A PNG source gives its own picture's size, which no saved file takes over.
        QMap<quint16, QByteArray> expected = modelTags(source.bitmap.get(), FIMD_EXIF_EXIF);
        expected.remove(0xA002);
        expected.remove(0xA003);
        QCOMPARE(exif, expected);
        QCOMPARE(modelTags(reread.bitmap.get(), FIMD_EXIF_GPS), modelTags(source.bitmap.get(), FIMD_EXIF_GPS));
        QVERIFY(sameQuadrants(viewed(out), quadrants()));
    }

    // A PNG's eXIf chunk is checked as a JPEG's EXIF block is: a damaged one is left unread
    // and the photo's other metadata still read.
    void pngExifIsCheckedFirst()
    {
        const QString camera = file(QStringLiteral("checked.jpg"));
        QVERIFY(write(camera, jpeg(quadrants(), cameraExif(1))));
        const QString png = file(QStringLiteral("checked.png"));
        ImageMetadata source = readSource(camera);
        source.dpi = 300;
        QVERIFY(ImageReader().save(quadrants(), png, 0, source));
        QFile f(png);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        const int at = bytes.indexOf("eXIf");
        QVERIFY(at >= 12);
        qToLittleEndian<quint32>(0xFFFFFF00u, bytes.data() + at + 4 + 4);  // IFD0 far past the chunk
        QVERIFY(f.seek(0) && f.write(bytes) == bytes.size());
        f.close();
        ImageMetadata m;
        QVERIFY(ImageReader::readFile(png, m));
        QVERIFY(m.metadata.value("Make").isEmpty());
        QCOMPARE(m.dpi, 300);
    }

    // A photo's IPTC data goes into a saved JPEG or TIFF whole: its character set (FreeImage
    // drops the envelope record, which turned UTF-8 captions into Latin-1 ones in every other
    // program), the record version and the keywords in their order; none with metadata deleted.
    void iptcTravels_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("jpg to tif") << "jpg" << "tif" << false;
        QTest::newRow("jpg to jpg") << "jpg" << "jpg" << false;
        QTest::newRow("tif to jpg") << "tif" << "jpg" << false;
        QTest::newRow("tif to tif") << "tif" << "tif" << false;
        QTest::newRow("metadata deleted") << "jpg" << "tif" << true;
    }
    void iptcTravels()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, deleted);
        const QByteArray utf8 = iptcDataset(1, 90, "\x1B%G");
        const QByteArray version = iptcDataset(2, 0, QByteArray("\0\x04", 2));
        const QByteArray beach = iptcDataset(2, 25, "beach"), sea = iptcDataset(2, 25, "sea");
        const QByteArray caption = iptcDataset(2, 120, QString::fromUtf8("Zoë am Meer – 北").toUtf8());
        const QByteArray datasets = utf8 + version + beach + sea + iptcDataset(2, 80, "Zoe") + caption;
        const QString in = file(QStringLiteral("captioned.") + from);
        QByteArray tagged = datasets + QByteArray(4 - datasets.size() % 4, '\0');
        QVERIFY(write(in, from == "jpg" ? withIptc(jpeg(quadrants(), cameraExif(1)), datasets)
                                        : tiffFile(false, {rational(ExposureTime, 1, 125)}, {ascii(0x0001, "N")},
                                                   {{0x83BB, 4, quint32(tagged.size() / 4), tagged}})));
        const ImageMetadata source = readSource(in);
        const QMap<quint16, QByteArray> iptc = modelTags(source.bitmap.get(), FIMD_IPTC);
        QCOMPARE(iptc.value(0x0219).mid(6), QByteArray("beach;sea"));

        ImageReader writer;
        writer.deleteMetadata = deleted;
        const QString out = file(QStringLiteral("captioned-saved.") + to);
        QVERIFY(writer.save(quadrants(), out, to == "jpg" ? 90 : 0, source));
        QFile saved(out);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray bytes = saved.readAll();
        if (deleted) {
            QVERIFY(modelTags(readSource(out).bitmap.get(), FIMD_IPTC).isEmpty());
            QVERIFY(!bytes.contains(caption));
            return;
        }
        QCOMPARE(modelTags(readSource(out).bitmap.get(), FIMD_IPTC), iptc);
        for (const QByteArray &dataset : {utf8, version, beach, sea, caption})
            QVERIFY2(bytes.contains(dataset), dataset.toHex().constData());
        QVERIFY(bytes.indexOf(utf8) < bytes.indexOf(version));
        QVERIFY(bytes.indexOf(beach) < bytes.indexOf(sea));
    }

    void resolutionIsWritten()
    {
        ImageMetadata source;
        source.dpi = 240;
        const QString path = file(QStringLiteral("dpi.tif"));
        QVERIFY(ImageReader().save(quadrants(), path, 0, source));
        QCOMPARE(readSource(path).dpi, 240);
    }

    // A JPEG without a JFIF density (as cameras write them) takes its resolution from its
    // EXIF IFD0, in inches or centimetres; a JFIF density comes first. Saved at another
    // resolution (as Resize and save does), the JPEG gives that one in JFIF and EXIF alike.
    void exifResolution_data()
    {
        QTest::addColumn<int>("jfifUnit");  // -1: no JFIF segment
        QTest::addColumn<quint32>("numerator");
        QTest::addColumn<quint32>("denominator");
        QTest::addColumn<int>("exifUnit");
        QTest::addColumn<int>("dpi");
        QTest::newRow("exif only") << -1 << 3000000u << 10000u << 2 << 300;
        QTest::newRow("jfif without a unit") << 0 << 300u << 1u << 2 << 300;
        QTest::newRow("jfif and exif disagree") << 1 << 300u << 1u << 2 << 96;
        QTest::newRow("exif in cm") << -1 << 11811u << 100u << 3 << 300;
    }
    void exifResolution()
    {
        QFETCH(int, jfifUnit);
        QFETCH(quint32, numerator);
        QFETCH(quint32, denominator);
        QFETCH(int, exifUnit);
        QFETCH(int, dpi);
        const QString in = file(QStringLiteral("res-%1.jpg").arg(QTest::currentDataTag()));
        const QByteArray exif = tiff({rational(0x011A, numerator, denominator),
                                      rational(0x011B, numerator, denominator),
                                      shortValue(0x0128, quint16(exifUnit)), ascii(Make, "Vekcam")},
                                     {});
        QVERIFY(write(in, withJfif(jpeg(quadrants(), exif), jfifUnit)));
        ImageMetadata source = readSource(in);
        QCOMPARE(source.dpi, dpi);

        source.dpi = 200;
        const QString out = file(QStringLiteral("res-%1-saved.jpg").arg(QTest::currentDataTag()));
        QVERIFY(ImageReader().save(quadrants(), out, 90, source));
        const ImageMetadata saved = readSource(out);
        QCOMPARE(saved.dpi, 200);
        QCOMPARE(qRound(exifDpi(saved.bitmap.get())), 200);
        QCOMPARE(saved.metadata.value("Make"), QStringLiteral("Vekcam"));
        QVERIFY(sameQuadrants(viewed(out), quadrants()));
    }

    // A turned photograph saved with its metadata shows upright in a viewer and keeps its values.
    void savedPhotographStaysUpright_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QString>("suffix");
        for (int code = 1; code <= 8; ++code)
            QTest::newRow(qPrintable(QStringLiteral("jpg %1").arg(code))) << code << "jpg";
        QTest::newRow("png 6") << 6 << "png";
        QTest::newRow("tif 5") << 5 << "tif";
        QTest::newRow("bmp 8") << 8 << "bmp";
    }
    void savedPhotographStaysUpright()
    {
        QFETCH(int, orientation);
        QFETCH(QString, suffix);
        const QString in = file(QStringLiteral("camera%1.jpg").arg(orientation));
        QVERIFY(write(in, jpeg(quadrants(), cameraExif(orientation))));
        const QImage display = viewed(in);
        const ImageMetadata source = readSource(in);

        const QString out = file(QStringLiteral("upright%1.%2").arg(orientation).arg(suffix));
        ImageReader writer;
        QVERIFY(writer.save(display, out, suffix == "jpg" ? 95 : 0, source));
        QVERIFY(sameQuadrants(viewed(out), display));
        if (suffix == "jpg") {
            const ImageMetadata reread = readSource(out);
            QCOMPARE(reread.metadata, cameraMap(orientation));
            QCOMPARE(reread.artist, source.artist);
        }
    }

    // Each save writes the metadata it is given, whatever the shared reader read last.
    void saveUsesItsOwnSource()
    {
        const QString a = file(QStringLiteral("a.jpg"));
        const QString b = file(QStringLiteral("b.jpg"));
        QVERIFY(write(a, jpeg(quadrants(), tiff({shortValue(Orientation, 1), ascii(Make, "Alpha")}, {}))));
        QVERIFY(write(b, jpeg(quadrants(), tiff({shortValue(Orientation, 6), ascii(Make, "Beta")}, {}))));

        ImageReader reader;
        QVERIFY(readWithThread(reader, a));
        const ImageMetadata sourceA = reader.source();
        QVERIFY(readWithThread(reader, b));

        const QString out = file(QStringLiteral("a-saved.jpg"));
        QVERIFY(reader.save(quadrants(), out, 90, sourceA));
        const ImageMetadata reread = readSource(out);
        QCOMPARE(reread.metadata.value("Make"), QStringLiteral("Alpha"));
        QCOMPARE(reread.metadata.value("Orientation"), QStringLiteral("1"));
        QVERIFY(sameQuadrants(viewed(out), quadrants()));
    }

    // Dropping metadata writes the displayed picture and no tag at all, author and comment included.
    void deleteMetadataDropsEverything_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("jpg") << "jpg";
        QTest::newRow("tif") << "tif";
    }
    void deleteMetadataDropsEverything()
    {
        QFETCH(QString, suffix);
        const QString in = file(QStringLiteral("camera6.jpg"));
        QVERIFY(write(in, jpeg(quadrants(), cameraExif(6))));
        const QImage display = viewed(in);
        const ImageMetadata source = readSource(in);

        ImageReader writer;
        writer.deleteMetadata = true;
        const QString out = file(QStringLiteral("stripped.") + suffix);
        QVERIFY(writer.save(display, out, 0, source));
        const ImageMetadata reread = readSource(out);
        QVERIFY2(reread.metadata.isEmpty(), qPrintable(QStringList(reread.metadata.keys()).join(',')));
        QVERIFY(reread.artist.isEmpty());
        QVERIFY(reread.comment.isEmpty());
        QVERIFY(sameQuadrants(QImage(out).convertToFormat(QImage::Format_RGB888), display));
    }

    // A camera JPEG's EXIF block holds a small picture of the photo as shot. The saved JPEG
    // keeps the block's tags but neither that picture nor a way to it: its thumbnail is the
    // saved photo's.
    void savedJpegDropsTheShotsThumbnail()
    {
        const QImage shot = quadrants(40, 30);
        QByteArray shotBytes;
        QBuffer buffer(&shotBytes);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && shot.save(&buffer, "JPEG", 90));
        const QString in = file(QStringLiteral("withshot.jpg"));
        QVERIFY(write(in, jpeg(quadrants(400, 300), withThumbnail(cameraExif(6), shotBytes))));
        const ImageMetadata source = readSource(in);
        QCOMPARE(source.thumbnailWidth, 40);

        QImage edited(300, 400, QImage::Format_RGB888);
        edited.fill(QColor(20, 20, 220));
        const QString out = file(QStringLiteral("edited.jpg"));
        QVERIFY(ImageReader().save(edited, out, 90, source));
        QFile saved(out);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // The picture's coded data, after the tables every JPEG of that quality shares.
        QVERIFY(!saved.readAll().contains(shotBytes.right(66).left(64)));
        QCOMPARE(readSource(out).metadata, cameraMap(6));
        const FreeImageBitmap loaded = adoptFreeImage(loadFreeImage(out, 0));
        FIBITMAP *thumbnail = loaded ? FreeImage_GetThumbnail(loaded.get()) : nullptr;
        QVERIFY(thumbnail);
        RGBQUAD c;
        QVERIFY(FreeImage_GetPixelColor(thumbnail, 2, 2, &c));
        QVERIFY2(c.rgbBlue > 150 && c.rgbRed < 100, qPrintable(QStringLiteral("%1 %2 %3").arg(c.rgbRed).arg(c.rgbGreen).arg(c.rgbBlue)));
    }

    void thumbnailIsRewritten()
    {
        ImageMetadata source;
        source.thumbnailWidth = 40;
        const QString out = file(QStringLiteral("thumb.jpg"));
        ImageReader writer;
        QVERIFY(writer.save(quadrants(400, 200), out, 90, source));
        QCOMPARE(readSource(out).thumbnailWidth, 40);
        QVERIFY(writer.save(quadrants(400, 200), out, 90, ImageMetadata()));
        QCOMPARE(readSource(out).thumbnailWidth, -1);
    }

    // The source's RGB colour profile stays with the written picture in every format, also
    // when the EXIF is dropped; a profile of another colour space is not copied.
    void colourProfileTravels_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("dropExif");
        QTest::addColumn<QByteArray>("space");
        QTest::addColumn<bool>("developed");
        QTest::newRow("jpg to jpg") << "jpg" << "jpg" << false << QByteArray("RGB ") << false;
        QTest::newRow("jpg to png") << "jpg" << "png" << false << QByteArray("RGB ") << false;
        QTest::newRow("jpg to tif") << "jpg" << "tif" << false << QByteArray("RGB ") << false;
        QTest::newRow("png to jpg") << "png" << "jpg" << false << QByteArray("RGB ") << false;
        QTest::newRow("tif to jpg") << "tif" << "jpg" << false << QByteArray("RGB ") << false;
        QTest::newRow("EXIF dropped") << "jpg" << "jpg" << true << QByteArray("RGB ") << false;
        QTest::newRow("grey profile") << "jpg" << "jpg" << false << QByteArray("GRAY") << false;
        QTest::newRow("CMYK profile") << "jpg" << "jpg" << false << QByteArray("CMYK") << false;
        // A RAW file's pixels come developed into sRGB, whatever profile its TIFF structure holds.
        QTest::newRow("developed") << "tif" << "jpg" << false << QByteArray("RGB ") << true;
    }
    void colourProfileTravels()
    {
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(bool, dropExif);
        QFETCH(QByteArray, space);
        QFETCH(bool, developed);
        const QString in = file(QStringLiteral("wide.") + source);
        QImage wide = quadrants();
        wide.setColorSpace(QColorSpace(QColorSpace::AdobeRgb));
        QVERIFY(wide.save(in));
        if (space != "RGB ") {
            QFile f(in);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QByteArray bytes = f.readAll();
            const int header = bytes.indexOf("acsp") - 36;
            QVERIFY(header > 0 && bytes.mid(header + 16, 4) == "RGB ");
            bytes.replace(header + 16, 4, space);
            QVERIFY(f.seek(0) && f.write(bytes) == bytes.size());
        }
        // Decoded as the editor opens a photo.
        DecodeControl control;
        const DecodedPhoto decoded = PhotoDecoder::decodeFile(in, control);
        QVERIFY(decoded.metadataRead);
        ImageMetadata metadata = decoded.metadata;
        if (developed)
            ImageReader::settleColourProfile(metadata, QColorSpace(), true);

        ImageReader writer;
        writer.deleteMetadata = dropExif;
        const QString out = file(QStringLiteral("wide-out.") + target);
        QVERIFY(writer.save(decoded.image, out, 95, metadata));
        const QImage written(out);
        QVERIFY(sameQuadrants(written.convertToFormat(QImage::Format_RGB888), wide));
        if (space == "RGB " && !developed)
            QCOMPARE(written.colorSpace(), QColorSpace(QColorSpace::AdobeRgb));
        else
            QVERIFY(!written.colorSpace().isValid());
    }

    void saveRefusesWithoutWriting_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("nullImage");
        QTest::newRow("gif") << "out.gif" << false;
        QTest::newRow("no extension") << "out" << false;
        QTest::newRow("unknown extension") << "out.xyz" << false;
        QTest::newRow("null image") << "null.jpg" << true;
        QTest::newRow("missing folder") << "no/such/folder/out.jpg" << false;
    }
    void saveRefusesWithoutWriting()
    {
        QFETCH(QString, name);
        QFETCH(bool, nullImage);
        ImageReader writer;
        QVERIFY(!writer.save(nullImage ? QImage() : quadrants(), file(name), 90, ImageMetadata()));
        QVERIFY(!QFile::exists(file(name)));
    }

    // Files that are no images, or cut short in their header, fail with a log line.
    void unreadableFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        const QByteArray full = jpeg(quadrants(), cameraExif(6));
        QTest::newRow("empty") << QByteArray() << "empty.jpg";
        QTest::newRow("text") << QByteArray("hello, world") << "text.jpg";
        QTest::newRow("jpeg cut in EXIF") << full.left(60) << "cut60.jpg";
        QTest::newRow("jpeg cut after EXIF") << full.left(400) << "cut400.jpg";
        QTest::newRow("png signature only") << QByteArray("\x89PNG\r\n\x1a\n", 8) << "sig.png";
        // EXIF blocks whose offsets point outside themselves are refused before they are parsed.
        QTest::newRow("exif IFD over the header") << jpeg(quadrants(), QByteArray("II*\0\0\0\0\0", 8)) << "ifd0.jpg";
        QByteArray manyEntries = tiff({ascii(Make, "Vekcam")}, {});
        manyEntries[8] = '\x40';
        QTest::newRow("exif entry count past the end") << jpeg(quadrants(), manyEntries) << "count.jpg";
        QByteArray farValue = tiff({ascii(Model, "A long model name")}, {});
        farValue[8 + 2 + 8] = '\x70';
        QTest::newRow("exif value past the end") << jpeg(quadrants(), farValue) << "value.jpg";
        QTest::newRow("tiff header only") << QByteArray("II*\0\x08\0\0\0", 8) << "head.tif";
        // A length some cameras write without a header: no reader but LibRaw's may take it.
        QTest::newRow("1.5 MB of one byte") << QByteArray(1581060, '\x55') << "camera.jpg";
    }
    void unreadableFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        const QString path = file(name);
        QVERIFY(write(path, bytes));
        TestSupport::LogCapture log;
        ImageReader reader;
        QVERIFY(!readWithThread(reader, path));
        QVERIFY(log.contains(QStringLiteral("FreeImage: can't open file")));
        QVERIFY(!reader.bitmap);
    }

    // Files the EXIF check cannot finish are refused before FreeImage parses them, and
    // the log says why.
    void refusedBeforeParsing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("logged");
        const QByteArray broken = jpeg(quadrants(), QByteArray("II*\0\0\0\0\0", 8));
        QByteArray comments;
        for (int i = 0; i < 4096; ++i)
            comments += QByteArray("\xFF\xFE\x00\x02", 4);
        QTest::newRow("EXIF after 4096 segments") << broken.left(2) + comments + broken.mid(2)
                                                  << "too many segments";
        // FreeImage reads past a marker its decoder does not know without taking a length.
        QTest::newRow("EXIF after an unknown marker") << broken.left(2) + QByteArray("\xFF\xFD\xFF\xFE\x00\x02", 6)
                                                             + broken.mid(2) << "malformed block";
        QTest::newRow("EXIF after a segment of length 0") << broken.left(2) + QByteArray("\xFF\xFE\x00\x00", 4)
                                                                + broken.mid(2) << "malformed block";
        QTest::newRow("malformed EXIF") << broken << "malformed block";
        QTest::newRow("missing file") << QByteArray() << "cannot read";
    }
    void refusedBeforeParsing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, logged);
        const QString path = file(QStringLiteral("refused.jpg"));
        QFile::remove(path);
        if (!bytes.isEmpty())
            QVERIFY(write(path, bytes));
        TestSupport::LogCapture log;
        ImageMetadata m;
        QVERIFY(!ImageReader::readFile(path, m));
        QVERIFY2(log.contains(logged), qPrintable(log.messages().join('\n')));
        QCOMPARE(log.count(QStringLiteral("Exif:")), 1);
    }

    // FreeImage reads a TIFF's IPTC datasets past their tag unless they are sound, and
    // corrupts its heap on those of a big-endian file: such a file's metadata is not read
    // (its photo still opens without it); a sound block is.
    void tiffIptcIsCheckedFirst_data()
    {
        QTest::addColumn<bool>("big");
        QTest::addColumn<QByteArray>("iptc");
        QTest::addColumn<bool>("read");
        const QByteArray keywords = iptcDataset(2, 0, QByteArray("\0\x04", 2)) + iptcDataset(2, 25, "beach")
                                    + iptcDataset(2, 25, "sea") + iptcDataset(2, 120, "ok");  // 32 bytes
        QByteArray past = keywords + QByteArray(4, '\0');
        past[past.size() - 7] = 100;  // the caption's length
        QTest::newRow("sound") << false << keywords + QByteArray(4, '\0') << true;
        QTest::newRow("a dataset past the tag") << false << past << false;
        QTest::newRow("datasets up to the tag's end") << false << keywords << false;
        QTest::newRow("no application record") << false << iptcDataset(1, 90, "\x1B%G") + QByteArray(4, '\0') << false;
        QTest::newRow("big-endian file") << true << keywords + QByteArray(4, '\0') << false;
    }
    void tiffIptcIsCheckedFirst()
    {
        QFETCH(bool, big);
        QFETCH(QByteArray, iptc);
        QFETCH(bool, read);
        // Stored as four-byte numbers, as most writers do: the file holds the datasets' bytes.
        QByteArray numbers = iptc;
        for (int i = 0; big && i + 4 <= numbers.size(); i += 4)
            std::reverse(numbers.begin() + i, numbers.begin() + i + 4);
        const QString path = file(QStringLiteral("iptc.tif"));
        QVERIFY(write(path, tiffFile(big, {rational(ExposureTime, 1, 125)}, {ascii(0x0001, "N")},
                                     {{0x83BB, 4, quint32(iptc.size() / 4), numbers}})));
        TestSupport::LogCapture log;
        ImageMetadata m;
        QCOMPARE(ImageReader::readFile(path, m), read);
        if (read)
            QCOMPARE(modelTags(m.bitmap.get(), FIMD_IPTC).value(0x0219).mid(6), QByteArray("beach;sea"));
        else
            QVERIFY2(log.contains(QStringLiteral("metadata block left unread")), qPrintable(log.messages().join('\n')));
    }

    // FreeImage reads a TIFF's Photoshop resources and ends the program on a thumbnail whose
    // width passes the int range, or reads past its buffer for a header whose numbers disagree:
    // such a file's metadata is not read.
    void photoshopThumbnailIsCheckedFirst_data()
    {
        QTest::addColumn<quint32>("width");
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("cut");
        QTest::addColumn<bool>("read");
        QTest::newRow("sound") << quint32(16) << 24 << 0 << true;
        QTest::newRow("width past the int range") << quint32(0x80000010) << 24 << 0 << false;
        QTest::newRow("bits a pixel that disagree") << quint32(16) << 255 << 0 << false;
        QTest::newRow("resource past the tag") << quint32(16) << 24 << 8 << false;
    }
    void photoshopThumbnailIsCheckedFirst()
    {
        QFETCH(quint32, width);
        QFETCH(int, bits);
        QFETCH(int, cut);
        QFETCH(bool, read);
        QByteArray resources = photoshopThumbnail(width, quint16(bits));
        resources.chop(cut);
        const QString path = file(QStringLiteral("photoshop.tif"));
        QVERIFY(write(path, tiffFile(false, {rational(ExposureTime, 1, 125)}, {ascii(0x0001, "N")},
                                     {{0x8649, 1, quint32(resources.size()), resources}})));
        TestSupport::LogCapture log;
        ImageMetadata m;
        QCOMPARE(ImageReader::readFile(path, m), read);
        QCOMPARE(m.metadata.value("ExposureTime"), read ? QStringLiteral("1/125") : QString());
        QCOMPARE(log.contains(QStringLiteral("metadata block left unread")), !read);
    }

    void readsCanonRaw()
    {
        const QString path = TestSupport::fixture(QStringLiteral("IMG_5952.CR2"));
        QVERIFY2(QFile::exists(path), qPrintable(path));
        ImageMetadata m;
        QVERIFY(ImageReader::readFile(path, m));
        QCOMPARE(m.metadata, (Map{{"ISOSpeedRatings", "640"}, {"FocalLength", "22"}, {"FNumber", "22"},
                                  {"ExposureTime", "1/400"}, {"Orientation", "1"}, {"Make", "Canon"},
                                  {"Model", "EOS 30D"}, {"DateTime", "2009:07:21 13:03:20"}}));
        QCOMPARE(m.artist, QStringLiteral("unknown"));
    }
};

QTEST_MAIN(TestImageReader)
#include "tst_imagereader.moc"
