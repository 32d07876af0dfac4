/*
 * Checks how pictures are fitted, resized, loaded and handed to FreeImage. The loading tests write
 * their bytes to a temporary directory and go through loadPictureToBitmap32(), then compare the
 * size, pixels and format of the bitmap or the exact error text. One large table feeds it damaged
 * or oversized files, which must be refused while the process's address space is capped. The
 * expected messages tell which check refused a file, so changing a limit or the order of the
 * checks can move a row from one message to another.
 */
#include "hostilefiles.h"
#include "testsupport.h"
#include "vekimageutils.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

#include <FreeImage.h>

using namespace VekImageUtils;

// Needed for PageRect as a test column in fitRect_data() and fitRect(); the macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(PageRect)

namespace {
// A JPEG whose Exif orientation tag says "turn a quarter clockwise to view".
QByteArray jpegWithOrientation(const QImage &stored, quint16 orientation)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    stored.save(&buffer, "JPEG", 95);
    // The lengths are passed explicitly because the literals contain zero bytes, at which
    // QByteArray would otherwise stop. The SHORT value fills the first two bytes of a four-byte
    // field, high byte first, so two padding bytes follow; the last four zeros mean that there is
    // no further directory.
    const QByteArray tiff = QByteArray("MM\0*\0\0\0\x08", 8)      // big-endian header, IFD at 8
                            + QByteArray("\0\x01", 2)               // one entry
                            + QByteArray("\x01\x12\0\x03\0\0\0\x01", 8) // Orientation, SHORT, 1
                            + QByteArray(1, char(orientation >> 8)) + QByteArray(1, char(orientation & 0xFF))
                            + QByteArray("\0\0", 2) + QByteArray("\0\0\0\0", 4);
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    // The length of a JPEG segment includes its own two bytes but not the marker: 6 + 26 bytes of
    // payload give 34, stored high byte first as 0x00 0x22.
    const int length = payload.size() + 2;
    QByteArray app1("\xFF\xE1", 2);
    app1.append(char(length >> 8)).append(char(length & 0xFF)).append(payload);
    // The first two bytes are the start-of-image marker, which must stay in front; the Exif
    // segment goes directly after it.
    return jpeg.left(2) + app1 + jpeg.mid(2);
}

// Compares each colour channel on its own, limits included, and ignores alpha. The default of 12
// leaves room for JPEG loss.
bool near(QRgb a, QRgb b, int tolerance = 12)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
           && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}
} // namespace

class TestImageUtils : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    // Rectangles are written left, top, right, bottom. Alignment 0 keeps the left or top edge, 1
    // the right or bottom edge, 2 centres, and the rows with 7 expect centring as well.
    void fitRect_data()
    {
        QTest::addColumn<PageRect>("rect");
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("horizontal");
        QTest::addColumn<int>("vertical");
        QTest::addColumn<PageRect>("expected");
        // The area is 2362 wide, so the height becomes 2362 * 3000 / 4000 = 1771.5, rounded to
        // 1772, and the bottom 59 + 1772 = 1831.
        QTest::newRow("photo on A4 area, left top") << PageRect{59, 59, 2421, 3449} << 4000 << 3000 << 0 << 0
                                                    << PageRect{59, 59, 2421, 1831};
        QTest::newRow("square centred in 600x800") << PageRect{0, 0, 600, 800} << 10 << 10 << 2 << 2
                                                   << PageRect{0, 100, 600, 700};
        QTest::newRow("square, right bottom") << PageRect{0, 0, 600, 800} << 10 << 10 << 1 << 1
                                              << PageRect{0, 200, 600, 800};
        // Here the height limits: 600 * 3 / 4 = 450 wide, leaving 350 of the 800. Centred, the box
        // starts at 10 + 175 = 185; aligned right, it starts at 810 - 450 = 360.
        QTest::newRow("tall box in wide rect, centred") << PageRect{10, 0, 810, 600} << 3 << 4 << 7 << 7
                                                        << PageRect{185, 0, 635, 600};
        QTest::newRow("tall box, left") << PageRect{10, 0, 810, 600} << 3 << 4 << 0 << 2 << PageRect{10, 0, 460, 600};
        QTest::newRow("tall box, right") << PageRect{10, 0, 810, 600} << 3 << 4 << 1 << 2 << PageRect{360, 0, 810, 600};
        // A box with a zero side has no aspect ratio and a rectangle without width has no room, so
        // in both cases the rectangle comes back unchanged.
        QTest::newRow("zero box leaves the rect") << PageRect{1, 2, 30, 40} << 0 << 5 << 0 << 0 << PageRect{1, 2, 30, 40};
        QTest::newRow("empty rect stays") << PageRect{5, 5, 5, 50} << 4 << 3 << 0 << 0 << PageRect{5, 5, 5, 50};
    }

    void fitRect()
    {
        QFETCH(PageRect, rect);
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(int, horizontal);
        QFETCH(int, vertical);
        QFETCH(PageRect, expected);
        // Qualified because the test slot of the same name hides the namespace function, even with
        // the using directive.
        QCOMPARE(VekImageUtils::fitRect(rect, w, h, horizontal, vertical), expected);
    }

    void resize_data()
    {
        QTest::addColumn<QSize>("from");
        QTest::addColumn<QSize>("to");
        QTest::addColumn<bool>("keepAspect");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("4000x3000 to 800x600") << QSize(4000, 3000) << QSize(800, 600) << true << QSize(800, 600);
        // The smaller factor wins: 800 / 3000 is about 0.27 and 600 / 4000 is 0.15, so the result
        // is 450 x 600. The next row shows that pictures are enlarged too.
        QTest::newRow("3000x4000 into 800x600") << QSize(3000, 4000) << QSize(800, 600) << true << QSize(450, 600);
        QTest::newRow("400x300 enlarged") << QSize(400, 300) << QSize(800, 600) << true << QSize(800, 600);
        QTest::newRow("distorted without aspect") << QSize(300, 400) << QSize(800, 600) << false << QSize(800, 600);
        QTest::newRow("same size") << QSize(64, 48) << QSize(64, 48) << true << QSize(64, 48);
    }

    void resize()
    {
        QFETCH(QSize, from);
        QFETCH(QSize, to);
        QFETCH(bool, keepAspect);
        QFETCH(QSize, expected);
        QImage img(from, QImage::Format_ARGB32);
        img.fill(qRgba(10, 200, 30, 128));
        QVERIFY(resizeBitmap32(&img, to.width(), to.height(), keepAspect));
        QCOMPARE(img.size(), expected);
        QCOMPARE(img.format(), QImage::Format_ARGB32);
        // The tolerances allow for rounding during resampling. Alpha is read in the corner, where
        // blending with anything outside the picture would show first.
        QVERIFY(near(img.pixel(expected.width() / 2, expected.height() / 2), qRgb(10, 200, 30), 2));
        QVERIFY(std::abs(qAlpha(img.pixel(0, 0)) - 128) <= 1);
    }

    void resizeLimits()
    {
        QVERIFY(!resizeBitmap32(nullptr, 10, 10, true));
        QImage img(10, 10, QImage::Format_ARGB32);
        // 100000 x 100000 pixels would need 40 GB at four bytes each, and their number no longer
        // fits 32 bits. A refused resize must leave the image as it was.
        QVERIFY(!resizeBitmap32(&img, 100000, 100000, false));
        QCOMPARE(img.size(), QSize(10, 10));
    }

    void rotatedJpegLoadsUpright()
    {
        // Stored 40 x 20: left half red, right half blue; viewed turned clockwise, red is on top.
        QImage stored(40, 20, QImage::Format_RGB32);
        // setPixel() stores the picture unturned; only the Exif tag added below asks for the turn.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x)
                stored.setPixel(x, y, x < 20 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
        const QString path = m_dir.filePath(QStringLiteral("turned.jpg"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(jpegWithOrientation(stored, 6));
        f.close();

        // The old 5 x 5 content and the "x" in the error text prove that a successful load
        // replaces the bitmap and clears the message.
        QImage bitmap(5, 5, QImage::Format_ARGB32);
        QString error = QStringLiteral("x");
        QVERIFY(loadPictureToBitmap32(&bitmap, path, -1, -1, &error));
        QCOMPARE(error, QString());
        QCOMPARE(bitmap.size(), QSize(20, 40));
        QCOMPARE(bitmap.format(), QImage::Format_ARGB32);
        // The colours meet at row 20 after the turn; both samples lie well away from it, as JPEG
        // blurs colour across edges.
        QVERIFY(near(bitmap.pixel(10, 5), qRgb(255, 0, 0)));
        QVERIFY(near(bitmap.pixel(10, 34), qRgb(0, 0, 255)));
        QCOMPARE(qAlpha(bitmap.pixel(3, 3)), 255);

        // A size hint lets the JPEG decode reduced, never below the hint.
        QImage big(1600, 1200, QImage::Format_RGB32);
        big.fill(Qt::gray);
        const QString bigPath = m_dir.filePath(QStringLiteral("big.jpg"));
        QVERIFY(big.save(bigPath, "JPEG"));
        QVERIFY(loadPictureToBitmap32(&bitmap, bigPath, 350, 250, &error));
        // Decoding at a quarter gives 400 x 300, which still covers 350 x 250; an eighth would
        // give 200 x 150 and fall short of the hint.
        QCOMPARE(bitmap.size(), QSize(400, 300));
    }

    void pngAlphaKept()
    {
        QImage src(4, 2, QImage::Format_ARGB32);
        src.fill(qRgba(200, 100, 50, 255));
        src.setPixel(1, 0, qRgba(10, 20, 30, 0));
        src.setPixel(2, 1, qRgba(40, 80, 120, 77));
        const QString path = m_dir.filePath(QStringLiteral("alpha.png"));
        QVERIFY(src.save(path, "PNG"));
        QImage bitmap;
        QString error;
        QVERIFY(loadPictureToBitmap32(&bitmap, path, -1, -1, &error));
        QCOMPARE(bitmap.format(), QImage::Format_ARGB32);
        // Only alpha is compared for the fully transparent pixel, as its colour is not visible.
        QCOMPARE(qAlpha(bitmap.pixel(1, 0)), 0);
        QCOMPARE(bitmap.pixel(2, 1), qRgba(40, 80, 120, 77));
        QCOMPARE(bitmap.pixel(0, 0), qRgba(200, 100, 50, 255));

        // The same colours and alpha reach the output library's bitmap.
        FreeImagePtr dib = bitmap32ToFreeImage(bitmap);
        QVERIFY(dib);
        QCOMPARE(int(FreeImage_GetBPP(dib.get())), 32);
        RGBQUAD q;
        // The bitmap is two rows high, so row 0 here is y = 1 in Qt: the pixel written as 40, 80,
        // 120 with alpha 77.
        QVERIFY(FreeImage_GetPixelColor(dib.get(), 2, 0, &q)); // FreeImage rows count from the bottom
        QCOMPARE(int(q.rgbRed), 40);
        QCOMPARE(int(q.rgbBlue), 120);
        QCOMPARE(int(q.rgbReserved), 77);
        // A null image must give an empty pointer instead of a bitmap without pixels.
        QVERIFY(!bitmap32ToFreeImage(QImage()));
    }

    // Files that declare more than they hold are refused from their header, before any decoding,
    // within a capped address space.
    void hostileFilesRefused_data()
    {
        // The file name is a column of its own because some rows give the bytes an extension that
        // does not match them. An empty error means that the file must be refused with some
        // message, whichever it is.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        const QString tooLarge = QStringLiteral("LoadPictureToBitmap32: image too large");
        // 16384 * 16384 pixels of 8 bytes come to 2 GiB, so the depth counts as well as the width
        // and height.
        QTest::newRow("16-bit RGBA PNG, 16384 square") << "deep.png" << HostileFiles::pngHeader(16384, 16384, 16, 6) << tooLarge;
        // Qt sizes a GIF by its first frame but decodes it onto the whole screen.
        QTest::newRow("GIF, 23000 square screen, 10 x 10 frame") << "screen.gif"
                                                                  << HostileFiles::gifHeader(23000, 23000, 10, 10) << tooLarge;
        QTest::newRow("PSD, 30000 square") << "big.psd" << HostileFiles::psdHeader(30000, 30000) << tooLarge;
        // Found by fuzzing: FreeImage writes past a buffer for a depth it does not know.
        QTest::newRow("PSD of depth 93") << "depth.psd" << (HostileFiles::psdHeader(8, 14, 3, 93) + QByteArray(31, '\x30'))
                                         << QStringLiteral("Invalid image format");
        // 0xfffffff6 is 4294967286 unsigned but -10 as a signed 32-bit number, so this row also
        // covers a dimension that could change sign.
        QTest::newRow("PSD of 65532 channels") << "channels.psd"
                                               << (HostileFiles::psdHeader(8, 0xfffffff6u, 65532, 8) + QByteArray(31, '\x30'))
                                               << QStringLiteral("Invalid image format");
        QTest::newRow("PCX with short lines") << "short.pcx" << HostileFiles::pcxShortLines()
                                              << QStringLiteral("Invalid image format");
        QTest::newRow("icon holding a 30000 square PNG") << "icon.ico"
                                                         << HostileFiles::iconWrapping(HostileFiles::pngHeader(30000, 30000))
                                                         << tooLarge;
        // 4294967295 squared overflowed a 64-bit product and passed both limits.
        QTest::newRow("icon holding a 4294967295 square PNG")
            << "huge.ico" << HostileFiles::iconWrapping(HostileFiles::pngHeader(4294967295u, 4294967295u)) << tooLarge;
        QTest::newRow("the same icon named .jpg") << "icon.jpg"
                                                  << HostileFiles::iconWrapping(HostileFiles::pngHeader(30000, 30000))
                                                  << QString();
        // Found by fuzzing: FreeImage wrote past its palette for an entry over the icon's own header.
        QTest::newRow("icon entry at the start of the file")
            << "entry.ico"
            << QByteArray::fromBase64("AAABAAEAAAAEAAAAIAAAAQAEAAAAAAAA/9j/4QCIRXhpZgAASUkqAAgAAAAEAA8BAgAHAAAAPgAAABABAgADAAAxVgAAABIBAwABAAAABgAACgoGCAsMCwoMCQoKCv/bAEMBAgICAgICBQMDBQoHBgcKCgoKCgorCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgr/wAARCAAMABADASIAAhEBAxEB/8QAHwAAAQUBAQEBAQEAAAAAAAAAAAECAz0AIEQAAAB4AAAEBQYHCAmnqKmqsrO0tba3uLm6wsPExcbHyMnK0tPU1dbX2Nna4uPk5ebn6Onq8vP09fYAFgAAACh+AAAAAAAA9/j5+v/aAAwDAQACEQMRAD8A+IfhR+xT/qv+JR6fwV9M/Cj9in/Vf8Sn0/gr6k+FPwp8F/u/+JZ6dx/hX0z8KPhT4L/d/wDEs7DuP8Kz4x8X8197f7zw/o2+PGdfudJdIA==")
            << QStringLiteral("Invalid image format");
        // Found by fuzzing: Qt's GIF reader, chosen by the name, decoded these bytes to tell their format.
        QTest::newRow("unsigned frame named .gif")
            << "frame.gif" << QByteArray::fromBase64("R0koAAAAAAAAAIAAAAAAAP///yz/Cv8EAACIiIiIiIiIiIiIiIiIiIiIiIiIAAABAAEAAgICRAEAOw==")
            << QStringLiteral("Invalid image format");
        // The content is a vector page, not a PNG; the name alone must not get it through.
        QTest::newRow("SVG named .png") << "page.png" << HostileFiles::svgPage() << QStringLiteral("Invalid image format");
        // Of a length some cameras write without a header: FreeImage asked every reader and LibRaw
        // took the bytes for a photograph.
        QTest::newRow("1.5 MB of one byte named .jpg") << "camera.jpg" << QByteArray(1581060, '\x55')
                                                        << QStringLiteral("Invalid image format");
        // Found by fuzzing: FreeImage took 16 s to fill 4104 x 4112 pixels from 160 bytes.
        QByteArray tga(18, '\0');
        // An uncompressed true-colour TGA header with little-endian sizes: 4104 is 0x1008, stored
        // as 0x08 0x10, and 4112 is 0x1010.
        tga[2] = 2;
        tga[12] = char(4104 & 0xff), tga[13] = char(4104 >> 8), tga[14] = char(4112 & 0xff), tga[15] = char(4112 >> 8);
        tga[16] = 16;
        // Found by fuzzing: a colour map of 82-bit entries made FreeImage ask for a negative size.
        QTest::newRow("TGA of an unknown map depth") << "map.tga" << QByteArray::fromBase64("AAKgAAAAAFRSVUVWSVNJT04tWEZJTEUuAA==")
                                                     << QStringLiteral("Invalid image format");
        QTest::newRow("TGA whose identification runs past the end") << "id.tga"
                                                                     << QByteArray::fromBase64("CAAKAAAAAAAAgQAAQgADACAgWQA=")
                                                                     << QStringLiteral("Invalid image format");
        // At 16 bits per pixel the picture needs 4104 * 4112 * 2 = 33,751,296 bytes, while the
        // file has 18 + 142 = 160.
        QTest::newRow("TGA far shorter than its size") << "short.tga" << (tga + QByteArray(142, '\x10'))
                                                       << QStringLiteral("LoadPictureToBitmap32: file too short for its image size");
        // Decoded with a converted copy, each would take 2 GB and more.
        QTest::newRow("35-byte GIF, 1 x 1 frame on a 20000 x 14000 screen")
            << "screen14.gif" << HostileFiles::gifHeader(20000, 14000, 1, 1) << tooLarge;
        QTest::newRow("70-byte 32-bit BMP, 17000 square")
            << "deep.bmp" << HostileFiles::bmpHeader(17000, 17000, 32, 0, QByteArray(16, '\x7f')) << tooLarge;
        // One byte per pixel would be 289 MB, but as a 32-bit bitmap the picture takes 17000 *
        // 17000 * 4 = 1156 MB.
        QTest::newRow("grey PNG, 17000 square") << "grey.png" << HostileFiles::pngHeader(17000, 17000, 8, 0) << tooLarge;
        // Within the size limits, but far more than the file holds: refused as the editor refuses it.
        const QString tooShort = QStringLiteral("LoadPictureToBitmap32: file too short for its image size");
        // 12000 square takes 576 MB at 32 bits and passes the size limit that stops 17000 square,
        // so these rows reach the later check of the file's length.
        QTest::newRow("GIF, 12000 square screen") << "screen12.gif" << HostileFiles::gifHeader(12000, 12000, 1, 1)
                                                   << tooShort;
        QTest::newRow("64-byte RLE8 BMP, 12000 square")
            << "rle.bmp" << HostileFiles::bmpHeader(12000, 12000, 8, 1, QByteArray("\0\1", 2)) << tooShort;
        QTest::newRow("grey PNG, 12000 square, empty data") << "grey12.png" << HostileFiles::pngHeader(12000, 12000, 8, 0)
                                                            << tooShort;
        // Progressive JPEGs as the editor bounds them: scans and the decoder's own memory.
        const QString scans = QStringLiteral("LoadPictureToBitmap32: progressive JPEG beyond the decoding limits");
        QTest::newRow("progressive JPEG, one scan 20000 times") << "scans.jpg" << HostileFiles::progressiveJpeg(20000)
                                                               << scans;
        // A picture within the size limit (740 MB) whose coefficients take 1.1 GB more.
        QTest::newRow("progressive JPEG, 13600 square 4:4:4") << "coefficients.jpg"
                                                              << HostileFiles::progressiveJpeg(0, 13600) << scans;
        // The same bytes as in the first progressive row: the scan limit must hold under another
        // extension too.
        QTest::newRow("progressive JPEG, 20000 scans, named .mask") << "scans.mask" << HostileFiles::progressiveJpeg(20000)
                                                                    << scans;
    }
    void hostileFilesRefused()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        const QString path = m_dir.filePath(name);
        {
            // The block closes the file, so that all bytes are on disk before the loader opens it
            // by name.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(bytes), qint64(bytes.size()));
        }
        QImage bitmap;
        QString why;
        {
            // The cap is 768 MiB and ends with the block, before the results are compared. A
            // loader that first allocated the declared size of the largest pictures would run into
            // it.
            TestSupport::AddressSpaceCap cap(qint64(768) << 20);
            QVERIFY(!loadPictureToBitmap32(&bitmap, path, -1, -1, &why));
        }
        QVERIFY(bitmap.isNull());
        if (error.isEmpty())
            QVERIFY(!why.isEmpty());
        else
            QCOMPARE(why, error);
    }

    // Depth counts, but a small 16-bit picture still loads.
    void deepPngLoads()
    {
        // Eight bytes per pixel, but only 64 * 48 * 8 = 24,576 bytes in all, in contrast to the
        // 16384 square PNG above.
        QImage deep(64, 48, QImage::Format_RGBA64);
        deep.fill(QColor(10, 200, 30));
        const QString path = m_dir.filePath(QStringLiteral("deep16.png"));
        QVERIFY(deep.save(path, "PNG"));
        QImage bitmap;
        QString why;
        QVERIFY(loadPictureToBitmap32(&bitmap, path, -1, -1, &why));
        QCOMPARE(bitmap.size(), QSize(64, 48));
    }

    void loadErrors()
    {
        QString error;
        // The missing target is reported before the file is looked at: x.png does not exist
        // either, yet the message is about the bitmap.
        QVERIFY(!loadPictureToBitmap32(nullptr, m_dir.filePath("x.png"), -1, -1, &error));
        QCOMPARE(error, QStringLiteral("Bitmap32 for LoadPictureToBitmap32 is nil"));
        QImage bitmap(3, 3, QImage::Format_ARGB32);
        QVERIFY(!loadPictureToBitmap32(&bitmap, m_dir.filePath("none.png"), -1, -1, &error));
        QCOMPARE(error, QStringLiteral("File not found"));
        const QString junk = m_dir.filePath(QStringLiteral("junk.jpg"));
        QFile f(junk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Begins like a JPEG, so a look at the first bytes is not enough to refuse it; the rest
        // cannot be decoded.
        f.write("\xFF\xD8\xFF not really a picture");
        f.close();
        QVERIFY(!loadPictureToBitmap32(&bitmap, junk, -1, -1, &error));
        QCOMPARE(error, QStringLiteral("Invalid image format"));
        // The bitmap started as 3 x 3, so a failed decode must clear the target and not leave an
        // old picture that could be taken for the new one.
        QVERIFY(bitmap.isNull());
    }
};

QTEST_MAIN(TestImageUtils)
#include "tst_imageutils.moc"
