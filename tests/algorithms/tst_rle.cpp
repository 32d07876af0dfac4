/*
 * Checks how a QImage is packed into a zlib byte array and unpacked again. The expected bytes are
 * built by hand: scan lines with zeroed padding, then width and height as little-endian 32-bit
 * integers, run through qCompress at level 1. Good data is compared byte for byte and then
 * unpacked, while broken data goes through the same unpacking call and has to end in a null image
 * plus a log line. The slots ending in _data build the rows that the slot of the same name
 * fetches.
 */
#include "algorithms/rle.h"
#include "testsupport.h"

#include <QtEndian>
#include <QtTest>

namespace {

QImage grey3x2()
{
    // QImage aligns scan lines to 4 bytes, so a width of 3 leaves one padding byte; index 3 below
    // is that byte and still lies inside the row.
    QImage img(3, 2, QImage::Format_Grayscale8);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            img.scanLine(y)[x] = uchar(10 * (y * 3 + x) + 1);
    img.scanLine(0)[3] = 0xEE; // padding is packed as zeros
    img.scanLine(1)[3] = 0xDD;
    return img;
}

// Packed form of an arbitrary payload, so broken size fields can be tried.
QByteArray packed(const QByteArray &pixels, qint32 width, qint32 height)
{
    // Pixels and sizes are not checked against each other, so a caller can pair 8 bytes with a
    // claim of 4 x 3 pixels.
    QByteArray payload = pixels;
    char sizes[8];
    qToLittleEndian<qint32>(width, sizes);
    qToLittleEndian<qint32>(height, sizes + 4);
    payload.append(sizes, 8);
    return qCompress(payload, 1);
}

} // namespace

class TestRle : public QObject
{
    Q_OBJECT
private slots:
    void nullInNullOut()
    {
        QVERIFY(Rle::compress32(QImage()).isNull());
        QVERIFY(Rle::decompress32(QByteArray(), QImage::Format_Grayscale8).isNull());
    }

    void layoutOfAGreyImage()
    {
        const QImage img = grey3x2();
        const QByteArray data = Rle::compress32(img);
        const QByteArray payload = qUncompress(data);
        // Two rows of 4 bytes plus the 8-byte trailer make 16. The pixels are 1, 11, 21 and 31,
        // 41, 51, with a zero after each three.
        QCOMPARE(payload.size(), 16);
        QCOMPARE(payload.left(8), QByteArray("\x01\x0b\x15\x00\x1f\x29\x33\x00", 8));
        QCOMPARE(payload.mid(8), QByteArray("\x03\x00\x00\x00\x02\x00\x00\x00", 8));
        // Packing the payload again must give the same bytes, which pins the compression level as
        // well as the content.
        QCOMPARE(data, qCompress(payload, 1));
        const QImage back = Rle::decompress32(data, QImage::Format_Grayscale8);
        // QImage equality looks at pixels and not at padding, so the 0xEE and 0xDD in img do not
        // matter here.
        QCOMPARE(back, img);
        QCOMPARE(back.format(), QImage::Format_Grayscale8);

        QImage other = img;
        other.scanLine(0)[3] = 0x11; // different padding, same picture
        QCOMPARE(Rle::compress32(other), data);
    }

    // Rows streamed one by one pack to the bytes of compressing the laid-out rows at
    // once, over many deflate blocks and with row padding.
    void streamedRowsPackLikeOneBuffer_data()
    {
        QTest::addColumn<QImage::Format>("format");
        QTest::addColumn<QSize>("size");
        QTest::newRow("grey, padded rows") << QImage::Format_Grayscale8 << QSize(1501, 733);
        QTest::newRow("argb") << QImage::Format_ARGB32 << QSize(640, 480);
    }
    void streamedRowsPackLikeOneBuffer()
    {
        QFETCH(QImage::Format, format);
        QFETCH(QSize, size);
        QImage image(size, format);
        // The fixed seed and the wrapping unsigned arithmetic give the same image on every run.
        quint32 state = 99;
        for (int y = 0; y < size.height(); ++y) {
            uchar *row = image.scanLine(y);
            // Running to bytesPerLine puts the pattern into the padding too, so padding copied
            // through unchanged would show up in the comparison.
            for (int x = 0; x < image.bytesPerLine(); ++x) {
                state = state * 1103515245u + 12345u;
                // Smooth areas, edges and noise: long matches and literals alike.
                row[x] = uchar((x / 7 + y / 5) % 3 == 0 ? (state >> 24) : (x + y) / 9);
            }
        }
        QByteArray payload;
        // Bytes that hold pixels, rounded up from bits: 1501 grey pixels use 1501 of 1504 bytes
        // and leave 3 as padding, 640 ARGB pixels use 2560 and leave none.
        const qsizetype used = (qsizetype(size.width()) * image.depth() + 7) / 8;
        for (int y = 0; y < size.height(); ++y) {
            payload.append(reinterpret_cast<const char *>(image.constScanLine(y)), int(used));
            payload.append(QByteArray(int(image.bytesPerLine() - used), '\0'));
        }
        char trailer[8];
        qToLittleEndian<qint32>(size.width(), trailer);
        qToLittleEndian<qint32>(size.height(), trailer + 4);
        payload.append(trailer, 8);
        const QByteArray packed = Rle::compress32(image);
        QCOMPARE(packed, qCompress(payload, 1));
        QCOMPARE(Rle::decompress32(packed, format), image.convertToFormat(format));
    }

    void roundTrip_data()
    {
        QTest::addColumn<QImage>("image");
        QImage argb(17, 5, QImage::Format_ARGB32);
        argb.fill(qRgba(0, 255, 0, 128));
        argb.setPixel(3, 4, qRgba(255, 0, 0, 255));
        QImage wide(1025, 3, QImage::Format_Grayscale8);
        wide.fill(255);
        QTest::newRow("ARGB strokes") << argb;
        QTest::newRow("odd-width grey") << wide;
        QTest::newRow("one pixel") << QImage(1, 1, QImage::Format_Grayscale8);
    }
    void roundTrip()
    {
        QFETCH(QImage, image);
        // The one-pixel image was created without contents, so it needs a defined value before it
        // is packed.
        if (image.format() == QImage::Format_Grayscale8 && image.width() == 1)
            image.fill(42);
        QCOMPARE(Rle::decompress32(Rle::compress32(image), image.format()), image);
    }

    void brokenDataGivesNullImage_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("format");
        const int grey = QImage::Format_Grayscale8;
        const QByteArray good = Rle::compress32(grey3x2());
        const QByteArray eight(8, '\x01');
        // qCompress puts the unpacked length in front as 4 big-endian bytes: byte 0 weighs most,
        // and raising byte 3 turns 16 into 17.
        QByteArray hugeClaim = good;
        hugeClaim[0] = '\x7f'; // announces ~2 GB from a few bytes
        QByteArray lyingLength = good;
        lyingLength[3] = char(lyingLength[3] + 1);
        QTest::newRow("empty") << QByteArray("") << grey;
        QTest::newRow("three bytes") << QByteArray("\x00\x00\x10", 3) << grey;
        // A zlib stream ends in a 4-byte checksum, so this cut leaves the checksum incomplete.
        QTest::newRow("truncated stream") << good.left(good.size() - 3) << grey;
        QTest::newRow("announced size too large") << hugeClaim << grey;
        QTest::newRow("announced size wrong") << lyingLength << grey;
        QTest::newRow("garbage") << QByteArray(40, '\x5a') << grey;
        QTest::newRow("payload shorter than 8") << qCompress(QByteArray("abc"), 1) << grey;
        QTest::newRow("width 0") << packed(QByteArray(), 0, 2) << grey;
        QTest::newRow("negative height") << packed(eight, 4, -2) << grey;
        // 4 x 3 grey pixels need 12 bytes and 4 x 1 need 4; the payload has 8, so a mismatch is
        // refused in either direction.
        QTest::newRow("too few pixels") << packed(eight, 4, 3) << grey;
        QTest::newRow("too many pixels") << packed(eight, 4, 1) << grey;
        QTest::newRow("N = 10^6 rows") << packed(eight, 4, 1000000) << grey;
        QTest::newRow("area overflows") << packed(eight, 0x7fffffff, 0x7fffffff) << grey;
        // 3 x 2 pixels at 4 bytes each would need 24 bytes, but the payload has 8.
        QTest::newRow("grey data read as ARGB") << good << int(QImage::Format_ARGB32);
        QTest::newRow("invalid format") << good << int(QImage::Format_Invalid);
    }
    void brokenDataGivesNullImage()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, format);
        // The capture has to exist before the call, as a refusal must also be logged.
        TestSupport::LogCapture log;
        QVERIFY(Rle::decompress32(data, QImage::Format(format)).isNull());
        QVERIFY(log.contains(QStringLiteral("Rle")));
    }
};

QTEST_MAIN(TestRle)
#include "tst_rle.moc"
