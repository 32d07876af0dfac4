/*
 * Decodes one Canon raw file with RawReader and compares size and pixels with what LibRaw gives
 * when driven directly, then feeds the reader inputs it must refuse. The expected pixels pass
 * through RawReader::LibRawImageToQImage, so that conversion is also checked on its own with small
 * hand-written buffers. The failure tests look at the return value, the caller's image and the
 * captured log, because a refusal has to leave the image alone and still be reported.
 */
#include "imagefiles/rawreader.h"
#include "testsupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <libraw.h>

class TestRawReader : public QObject
{
    Q_OBJECT
private slots:
    void decodesCanonRaw()
    {
        const QString path = TestSupport::fixture(QStringLiteral("IMG_5952.CR2"));
        QVERIFY2(QFile::exists(path), qPrintable(path));

        // The size the camera's file describes, after LibRaw's own orientation handling.
        LibRaw probe;
        // Opening reads the metadata only, and adjust_sizes_info_only works out the final size
        // without decoding. It alters the size fields of its object, so the real decode further
        // down uses a second LibRaw.
        QCOMPARE(probe.open_file(QFile::encodeName(path).constData()), int(LIBRAW_SUCCESS));
        QCOMPARE(probe.adjust_sizes_info_only(), int(LIBRAW_SUCCESS));
        const QSize expected(probe.imgdata.sizes.iwidth, probe.imgdata.sizes.iheight);
        QVERIFY(expected.width() > 1000);

        // The capture has to exist before open() runs, since the timing lines checked at the end
        // are written during that call.
        TestSupport::LogCapture log;
        QImage image;
        QVERIFY(RawReader().open(path, image));
        QCOMPARE(image.format(), QImage::Format_RGB888);
        QCOMPARE(image.size(), expected);

        // A real picture, not a flat or grey fill.
        int chroma = 0;
        // Samples a sparse grid and keeps the widest gap between the strongest and weakest channel
        // of one pixel. A grey pixel gives 0, while (120, 100, 90) gives 30 and would pass.
        for (int y = 0; y < image.height(); y += 97)
            for (int x = 0; x < image.width(); x += 89) {
                const QColor c = image.pixelColor(x, y);
                chroma = qMax(chroma, qMax(c.red(), qMax(c.green(), c.blue())) - qMin(c.red(), qMin(c.green(), c.blue())));
            }
        QVERIFY(chroma > 20);

        // The bytes of LibRaw's own 8-bit memory image, copied once.
        LibRaw reference;
        // Both parameters must be set before dcraw_process and must agree with the reader's own,
        // otherwise the byte comparison fails on a correct picture.
        reference.imgdata.params.output_bps = 8;
        reference.imgdata.params.use_camera_wb = 1;
        QCOMPARE(reference.open_file(QFile::encodeName(path).constData()), int(LIBRAW_SUCCESS));
        QCOMPARE(reference.unpack(), int(LIBRAW_SUCCESS));
        QCOMPARE(reference.dcraw_process(), int(LIBRAW_SUCCESS));
        int error = 0;
        libraw_processed_image_t *memory = reference.dcraw_make_mem_image(&error);
        QVERIFY(memory);
        const QImage expectedBytes = RawReader::LibRawImageToQImage(memory->data, memory->data_size, memory->width,
                                                                   memory->height, memory->colors, memory->bits);
        // LibRaw allocated this block and the caller has to release it. The comparison comes after
        // the release, so expectedBytes must hold its own pixels and not point into the block.
        LibRaw::dcraw_clear_mem(memory);
        QVERIFY(image == expectedBytes);

        // One timing line per step, in order, with cumulative milliseconds.
        const QStringList labels{"rawProcessor.open_file", "rawProcessor.unpack", "rawProcessor.dcraw_process",
                                 "rawProcessor.dcraw_make_mem_image", "LibRawImageToQImage"};
        QStringList timing;
        for (const QString &m : log.messages())
            if (m.contains(QStringLiteral("\033[38;5;11m")))
                timing << m;
        QCOMPARE(timing.size(), labels.size());
        // Starting at -1 lets a first step of 0 ms pass. Equal neighbours pass too, as a quick
        // step may not advance the count.
        qint64 last = -1;
        for (int i = 0; i < labels.size(); ++i) {
            QVERIFY2(timing[i].contains(labels[i]), qPrintable(timing[i]));
            const auto match = QRegularExpression(QStringLiteral("(\\d+) ms")).match(timing[i]);
            QVERIFY(match.hasMatch());
            QVERIFY(match.captured(1).toLongLong() >= last);
            last = match.captured(1).toLongLong();
        }
    }

    void rejectsFilesThatAreNoRaw_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        // A valid picture under a raw file's extension, so accepting by name or by readability as
        // an image would fail this row.
        QImage jpegSource(64, 32, QImage::Format_RGB888);
        jpegSource.fill(Qt::darkCyan);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        jpegSource.save(&buffer, "JPEG");
        QTest::newRow("jpeg renamed") << jpeg << "photo.cr2";
        QTest::newRow("empty") << QByteArray() << "empty.nef";
        QByteArray cr2;
        QFile real(TestSupport::fixture(QStringLiteral("IMG_5952.CR2")));
        if (real.open(QIODevice::ReadOnly))
            cr2 = real.read(4096);
        QTest::newRow("truncated cr2") << cr2 << "cut.cr2";
    }
    void rejectsFilesThatAreNoRaw()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();

        // A filled image shows whether a failed open() touches its output; an empty one could not
        // reveal that it had been cleared.
        QImage image(3, 2, QImage::Format_RGB888);
        image.fill(Qt::red);
        const QImage before = image;
        TestSupport::LogCapture log;
        QVERIFY(!RawReader().open(path, image));
        QCOMPARE(image, before);
        bool logged = false;
        // One message must carry both the text and the path; finding them in separate messages is
        // not enough.
        for (const QString &m : log.messages())
            logged = logged || (m.contains(QStringLiteral("Cannot unpack")) && m.contains(path));
        QVERIFY(logged);
    }

    void missingFileFails()
    {
        QImage image;
        TestSupport::LogCapture log;
        QVERIFY(!RawReader().open(QStringLiteral("/nonexistent/folder/x.cr2"), image));
        QVERIFY(image.isNull());
        QVERIFY(log.contains(QStringLiteral("Cannot unpack")));
    }

    void convertsSamples_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("colors");
        QTest::addColumn<int>("bits");
        // An empty value means the conversion must return a null image.
        QTest::addColumn<QByteArray>("rgb");  // 2 x 1 pixels
        QTest::newRow("rgb 8 bit") << QByteArray("\x01\x02\x03\x04\x05\x06", 6) << 3 << 8
                                   << QByteArray("\x01\x02\x03\x04\x05\x06", 6);
        QTest::newRow("grey") << QByteArray("\x10\x20", 2) << 1 << 8 << QByteArray("\x10\x10\x10\x20\x20\x20", 6);
        // Two pixels of three 2-byte samples make 12 bytes. Only the byte at the lower address of
        // each pair counts, so no 0xA0 may appear in the result.
        QTest::newRow("rgb 16 bit: first byte of each sample")
            << QByteArray("\x01\xA0\x02\xA0\x03\xA0\x04\xA0\x05\xA0\x06\xA0", 12) << 3 << 16
            << QByteArray("\x01\x02\x03\x04\x05\x06", 6);
        // Sample widths round up to whole bytes: 07 00 and 09 00 are two grey samples, 7 and 9,
        // each repeated for red, green and blue.
        QTest::newRow("12 bit takes two bytes") << QByteArray("\x07\x00\x09\x00", 4) << 1 << 12
                                                << QByteArray("\x07\x07\x07\x09\x09\x09", 6);
        // Two pixels of three 1-byte samples need 6 bytes, and only 5 are given.
        QTest::newRow("too few bytes") << QByteArray("\x01\x02\x03\x04\x05", 5) << 3 << 8 << QByteArray();
        QTest::newRow("no colours") << QByteArray("\x01\x02", 2) << 0 << 8 << QByteArray();
    }
    void convertsSamples()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, colors);
        QFETCH(int, bits);
        QFETCH(QByteArray, rgb);
        const QImage img = RawReader::LibRawImageToQImage(reinterpret_cast<const uchar *>(data.constData()), data.size(),
                                                          2, 1, colors, bits);
        if (rgb.isEmpty()) {
            QVERIFY(img.isNull());
            return;
        }
        QCOMPARE(img.format(), QImage::Format_RGB888);
        QCOMPARE(img.size(), QSize(2, 1));
        // Compares just the 6 pixel bytes, because QImage pads each scan line to a multiple of
        // four, here 8.
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(img.constScanLine(0)), 6), rgb);
    }
};

QTEST_MAIN(TestRawReader)
#include "tst_rawreader.moc"
