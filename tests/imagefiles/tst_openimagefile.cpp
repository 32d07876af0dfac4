// test-sources: exifjpeg.cpp
#include "exifjpeg.h"
#include "hostilefiles.h"
#include "imagefiles/openimagefile.h"
#include "testsupport.h"

#include <QFile>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <libraw.h>

namespace {
constexpr int W = 80, H = 60;

// Left half red, right half blue.
QImage halves(const QSize &size)
{
    QImage image(size, QImage::Format_RGB888);
    image.fill(Qt::blue);
    // The painter is a temporary that ends with this statement, so painting is complete before the
    // image is returned.
    QPainter(&image).fillRect(0, 0, size.width() / 2, size.height(), Qt::red);
    return image;
}

// Wide thresholds, so that JPEG loss and scaling do not matter; pixels near the border between the
// halves may be neither red nor blue.
bool isRed(const QColor &c) { return c.red() > 180 && c.blue() < 80; }
bool isBlue(const QColor &c) { return c.blue() > 180 && c.red() < 80; }

// Rows coded by their index in the green channel.
QImage rowCoded(int width, int height)
{
    // The row number has to fit a colour channel, so heights up to 256 work; the tallest used here
    // is 106.
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, QColor(0, y, 0));
    return image;
}

// A run over numbered names whose thumbnails are made by the test: each call is
// journalled and may act on the loader (as the strip does while an image is made).
struct Run
{
    // Base names in the order the thumbnails were asked for, including those the loader drops
    // afterwards.
    QStringList made;
    QList<QPair<int, int>> sent;  // (numItem, startPos)
    int finished = 0;
    // Runs inside makeThumbnail, before the image is returned; call counts from 1, so call 3 is
    // the third image made.
    std::function<void(OpenImageFile &, int call)> during;
    // Thumbnails of an older generation are dropped by the strip: never confirmed.
    int confirmFrom = 0;
};

QStringList names(int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QStringLiteral("f%1.jpg").arg(i);
    return out;
}

// Runs open() on the calling thread and returns when the run is over. The hook and both
// connections must be in place before open(), and run is captured by reference, so it has to
// outlive the loading.
void runSynchronously(OpenImageFile &loader, Run &run)
{
    loader.makeThumbnail = [&](const QString &path) {
        // Journalled before the hook acts, so an image that is dropped because of that hook still
        // appears in the list.
        run.made << QFileInfo(path).completeBaseName();
        if (run.during)
            run.during(loader, run.made.size());
        return QImage(W, H, QImage::Format_RGB888);
    };
    QObject::connect(&loader, &OpenImageFile::sendIcon, [&](const QImage &, int numItem, int startPos, int generation) {
        run.sent << qMakePair(numItem, startPos);
        // The icon's position is relative to the window, while a confirmation takes the index in
        // the whole list: item 2 of a window starting at 5 is index 7. The connection is direct,
        // so the confirmation arrives before the emit returns.
        if (generation >= run.confirmFrom)
            loader.setFlagLoading(numItem + startPos);
    });
    QObject::connect(&loader, &OpenImageFile::finished, [&] { ++run.finished; });
    loader.open();
}

QStringList seq(int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QStringLiteral("f%1").arg(i);
    return out;
}
} // namespace

class TestOpenImageFile : public QObject
{
    Q_OBJECT
private slots:
    void decodeSize_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("landscape 4000 x 3000") << QSize(4000, 3000) << QSize(80, 60);
        // A portrait is fitted to the width: 80 * 4000 / 3000 = 106.67, cut to 106. The landscape
        // rows are fitted to the height instead, as in 60 * 4000 / 3000 = 80.
        QTest::newRow("portrait 3000 x 4000") << QSize(3000, 4000) << QSize(80, 106);
        // A square follows the height too and comes out narrower than the 80 wanted; coverCrop()
        // makes up the difference by scaling.
        QTest::newRow("square") << QSize(1000, 1000) << QSize(60, 60);
        QTest::newRow("unknown size") << QSize(-1, -1) << QSize(60, 60);
        // The expected QSize() is the invalid size, -1 x -1, not an empty 0 x 0.
        QTest::newRow("zero width: no division") << QSize(0, 500) << QSize();
        QTest::newRow("zero height") << QSize(500, 0) << QSize();
        // The pixel count, 2400000000, is beyond a signed 32-bit int, yet the width must still
        // come out as 60 * 60000 / 40000 = 90.
        QTest::newRow("no overflow") << QSize(60000, 40000) << QSize(90, 60);
    }
    void decodeSize()
    {
        QFETCH(QSize, source);
        QFETCH(QSize, expected);
        QCOMPARE(OpenImageFile::decodeSize(source, W, H), expected);
    }

    void coverCropCuts_data()
    {
        QTest::addColumn<QSize>("decoded");
        QTest::addColumn<int>("firstRow");
        QTest::newRow("80 x 60: no crop") << QSize(80, 60) << 0;
        // The surplus is cut equally above and below: (106 - 60) / 2 = 23.
        QTest::newRow("80 x 106: from y 23") << QSize(80, 106) << 23;
        // The width sets the scale, 80 / 60, giving 80 x 80; then (80 - 60) / 2 = 10 rows go from
        // the top.
        QTest::newRow("60 x 60 scaled to 80 x 80: from y 10") << QSize(60, 60) << 10;
    }
    void coverCropCuts()
    {
        QFETCH(QSize, decoded);
        QFETCH(int, firstRow);
        const QImage out = OpenImageFile::coverCrop(rowCoded(decoded.width(), decoded.height()), W, H);
        QCOMPARE(out.size(), QSize(W, H));
        // The square is scaled by 4/3 first: its row 10 holds source row 7 or 8.
        const int expected = decoded == QSize(60, 60) ? qRound(firstRow * 0.75) : firstRow;
        // The green value of the top row names the source row it came from. For the square, 10 *
        // 0.75 = 7.5 rounds to 8, and the tolerance of 1 covers the blending of neighbouring rows.
        QVERIFY2(qAbs(out.pixelColor(40, 0).green() - expected) <= 1,
                 qPrintable(QString::number(out.pixelColor(40, 0).green())));
    }

    void readerThumbnails_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("landscape") << QSize(4000, 3000) << 1 << "jpg";
        QTest::newRow("portrait, upper-case suffix") << QSize(600, 800) << 1 << "JPG";
        // Orientation 0 is no EXIF value here: it selects the PNG branch, which writes no
        // orientation tag.
        QTest::newRow("square png") << QSize(1000, 1000) << 0 << "png";
        QTest::newRow("orientation 6: turned before the crop") << QSize(400, 300) << 6 << "jpg";
    }
    void readerThumbnails()
    {
        QFETCH(QSize, size);
        QFETCH(int, orientation);
        QFETCH(QString, suffix);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("photo.") + suffix);
        // The namespace is opened only inside this branch, where its write(), jpeg() and tiff()
        // build a JPEG with a single orientation entry.
        if (orientation > 0) {
            using namespace ExifJpeg;
            QVERIFY(write(path, jpeg(halves(size), tiff({shortValue(Orientation, quint16(orientation))}, {}))));
        } else {
            QVERIFY(halves(size).save(path, "PNG"));
        }
        const QImage thumb = OpenImageFile(W, H).loadThumbnail(path);
        QCOMPARE(thumb.size(), QSize(W, H));
        if (orientation == 6) {
            // Turned clockwise, the red left half is on top.
            QVERIFY(isRed(thumb.pixelColor(40, 5)));
            // The probes lie 5 rows from the top and bottom edges, well away from the colour
            // border, which the turn has made horizontal.
            QVERIFY(isBlue(thumb.pixelColor(40, 55)));
        } else {
            // In these rows the crop removes rows only or nothing at all, so red stays on the left
            // and blue on the right.
            QVERIFY(isRed(thumb.pixelColor(5, 30)));
            QVERIFY(isBlue(thumb.pixelColor(75, 30)));
        }
    }

    void suffixChoosesTheDecoder_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("plain");
        QTest::newRow("JPG") << "JPG" << true;
        QTest::newRow("tiff") << "tiff" << true;
        QTest::newRow("cr2") << "cr2" << false;
        QTest::newRow("dng") << "dng" << false;
        QTest::newRow("xyz") << "xyz" << false;
    }
    void suffixChoosesTheDecoder()
    {
        QFETCH(QString, suffix);
        QFETCH(bool, plain);
        QCOMPARE(OpenImageFile::isPlainSuffix(suffix), plain);
        // A JPEG under a RAW suffix goes to LibRaw, which cannot open it.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("photo.") + suffix);
        // The format is named explicitly because Qt cannot derive one from suffixes such as cr2 or
        // xyz. The content is a valid picture in each row, so a null thumbnail can only come from
        // the decoder the suffix selects.
        QVERIFY(halves(QSize(64, 48)).save(path, suffix.startsWith(QLatin1String("tif"), Qt::CaseInsensitive) ? "TIFF" : "JPEG"));
        QCOMPARE(OpenImageFile(W, H).loadThumbnail(path).isNull(), !plain);
    }

    void hostileFilesGiveNullThumbnails_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        // 100000 x 100000 is 10000000000 pixels, about 40 GB at 4 bytes each, declared by a header
        // alone.
        QTest::newRow("png declaring 100000 x 100000") << HostileFiles::pngHeader(100000, 100000) << "big.png";
        QTest::newRow("dng declaring 100000 x 100000") << HostileFiles::dngHeader(100000, 100000) << "big.dng";
        QTest::newRow("empty jpg") << QByteArray() << "empty.jpg";
        QTest::newRow("text as png") << QByteArray("not a picture") << "text.png";
        // Qt's scaled JPEG decode still keeps every coefficient and decodes every scan.
        QTest::newRow("progressive jpg, one scan 20000 times") << HostileFiles::progressiveJpeg(20000) << "scans.jpg";
        // At 4:4:4 the three components are stored in full size: 16000 * 16000 * 3 coefficients of
        // 2 bytes make about 1.5 GB, however small the scaled result is.
        QTest::newRow("progressive jpg, 16000 square 4:4:4") << HostileFiles::progressiveJpeg(0, 16000) << "coefficients.jpg";
    }
    void hostileFilesGiveNullThumbnails()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QTemporaryDir dir;
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closing flushes the buffered bytes; loadThumbnail() opens the file again by its name.
        file.close();
        // Lives until the end of the function, so the load below runs under it; 2 << 30 is 2 GiB.
        TestSupport::AddressSpaceCap cap(qint64(2) << 30);
        QVERIFY(OpenImageFile(W, H).loadThumbnail(file.fileName()).isNull());
    }

    // A GIF within the open limits whose frame Qt decodes onto a 16000 square screen: its
    // strip thumbnail is skipped, not decoded in full (1 GB), while a small one is made.
    void largeFullDecodesAreSkipped()
    {
        QTemporaryDir dir;
        // A comment block makes the file long enough for the open checks (one byte per 4096 pixels).
        QByteArray gif = HostileFiles::gifHeader(16000, 16000, 1, 1);
        // A GIF comment extension: this two-byte introducer, then sub-blocks of a length byte
        // (255) and that many data bytes. The 400 sub-blocks add 400 * 256 = 102400 bytes, above
        // the 16000 * 16000 / 4096 = 62500 needed.
        QByteArray comment("!\xFE");
        for (int i = 0; i < 400; ++i)
            comment += char(255) + QByteArray(255, 'c');
        // The zero length byte that ends the extension. It has to be appended as a char, since a
        // "\0" string literal would count as empty.
        comment += '\0';
        // 13 bytes are the GIF signature (6) and the logical screen descriptor (7), so the comment
        // goes in right behind them.
        gif.insert(13, comment);
        QFile file(dir.filePath(QStringLiteral("screen.gif")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(gif);
        file.close();
        QVERIFY(file.size() > 16000LL * 16000 / 4096);
        // On Linux, writing 5 here resets the process's peak resident size to its present size.
        // Without that, a higher peak from an earlier test would hide what this load uses.
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
            QSKIP("the peak of the resident memory cannot be reset here");
        clear.close();
        // Reads a line such as "VmHWM:  12345 kB" and returns 12345, or 0 if there is no such
        // line. Both returns have to be long long, because the lambda's return type is deduced
        // from them.
        const auto peakKiB = [] {
            QFile status(QStringLiteral("/proc/self/status"));
            status.open(QIODevice::ReadOnly);
            for (const QByteArray &line : status.readAll().split('\n'))
                if (line.startsWith("VmHWM:"))
                    return line.mid(6).trimmed().split(' ').value(0).toLongLong();
            return 0LL;
        };
        const qint64 before = peakKiB();
        QVERIFY(OpenImageFile(W, H).loadThumbnail(file.fileName()).isNull());
        // The limit is 256 MiB in KiB. A full 16000 square frame at 4 bytes a pixel takes
        // 1024000000 bytes, about 976 MiB, so a full decode would show clearly.
        QVERIFY2(peakKiB() - before < 256 * 1024, qPrintable(QString::number(peakKiB() - before)));

        QImage small(800, 600, QImage::Format_RGB32);
        small.fill(Qt::darkGreen);
        const QString smallPath = dir.filePath(QStringLiteral("small.png"));
        QVERIFY(small.save(smallPath));
        QVERIFY(!OpenImageFile(W, H).loadThumbnail(smallPath).isNull());
    }

    void cameraPreviewTurnedByFlip()
    {
        const QString path = TestSupport::fixture(QStringLiteral("IMG_5952.CR2"));
        QVERIFY2(QFile::exists(path), qPrintable(path));
        // LibRaw is asked directly for the size of the embedded preview, so the expected value
        // does not come from the class under test.
        LibRaw probe;
        QCOMPARE(probe.open_file(QFile::encodeName(path).constData()), int(LIBRAW_SUCCESS));
        QCOMPARE(probe.unpack_thumb(), int(LIBRAW_SUCCESS));
        QSize embedded(probe.imgdata.thumbnail.twidth, probe.imgdata.thumbnail.theight);
        const int flip = probe.imgdata.sizes.flip;
        // These flip values, as codes or in degrees, are quarter turns, which swap width and
        // height; a half turn leaves the size as it is.
        if (flip == 5 || flip == 6 || flip == 90 || flip == 270)
            embedded.transpose();

        const QImage preview = OpenImageFile::loadRawPreview(path);
        QCOMPARE(preview.size(), embedded);
        const QImage thumb = OpenImageFile(W, H).loadThumbnail(path);
        QCOMPARE(thumb.size(), QSize(W, H));
        // A photo, not a fill.
        int spread = 0;
        // Compares every seventh pixel of row 30 with the one at x 40; a thumbnail of one flat
        // colour would give a spread of 0.
        for (int x = 0; x < W; x += 7)
            spread = qMax(spread, qAbs(qGray(thumb.pixel(x, 30)) - qGray(thumb.pixel(40, 30))));
        QVERIFY(spread > 10);
    }

    void turnsByEveryTransformation_data()
    {
        // Bits of QImageIOHandler::Transformation: 1 mirror, 2 flip, 4 rotate 90. The others are
        // sums, such as 3 = 1 + 2 for a half turn. The source is not square, so a missing quarter
        // turn shows in the size as well.
        QTest::addColumn<int>("t");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("redCorner");  // where the top-left red pixel lands
        // 2 x 3 source with one red pixel at (0, 0).
        QTest::newRow("none") << 0 << QSize(2, 3) << QPoint(0, 0);
        QTest::newRow("mirror") << 1 << QSize(2, 3) << QPoint(1, 0);
        QTest::newRow("flip") << 2 << QSize(2, 3) << QPoint(0, 2);
        QTest::newRow("rotate 180") << 3 << QSize(2, 3) << QPoint(1, 2);
        QTest::newRow("rotate 90") << 4 << QSize(3, 2) << QPoint(2, 0);
        // The mirror comes before the turn: (0, 0) goes to (1, 0), and the clockwise turn of a
        // 3-row image sends (x, y) to (2 - y, x), giving (2, 1). Turning first would end
        // elsewhere.
        QTest::newRow("mirror and rotate 90") << 5 << QSize(3, 2) << QPoint(2, 1);
        QTest::newRow("flip and rotate 90") << 6 << QSize(3, 2) << QPoint(0, 0);
        QTest::newRow("rotate 270") << 7 << QSize(3, 2) << QPoint(0, 1);
    }
    void turnsByEveryTransformation()
    {
        QFETCH(int, t);
        QFETCH(QSize, size);
        QFETCH(QPoint, redCorner);
        QImage source(2, 3, QImage::Format_RGB888);
        source.fill(Qt::black);
        source.setPixelColor(0, 0, Qt::red);
        const QImage out = OpenImageFile::applyOrientation(source, QImageIOHandler::Transformations(t));
        QCOMPARE(out.size(), size);
        QCOMPARE(out.pixelColor(redCorner), QColor(Qt::red));
    }

    // ---- the loading run ----

    void windowMoveDuringAnImage_data()
    {
        QTest::addColumn<int>("atCall");
        QTest::addColumn<QStringList>("made");
        QTest::addColumn<int>("sentBeforeMove");
        // Window 0..9 of 15 files moves forward by 5 while an image is made.
        QTest::newRow("index below the shift: from the window start")
            << 3 << (seq(0, 2) + seq(5, 14)) << 2;
        // Call 8 is making f7 when the window becomes 5..14. Index 7 is still inside, so f7 is
        // made again; f5 and f6 were confirmed before the move and are not.
        QTest::newRow("index inside the new window: same index")
            << 8 << (seq(0, 7) + seq(7, 14)) << 7;
    }
    void windowMoveDuringAnImage()
    {
        QFETCH(int, atCall);
        QFETCH(QStringList, made);
        QFETCH(int, sentBeforeMove);
        // The window is 10 names from index 0, with shift 0. The folder need not exist, since
        // makeThumbnail replaces the reading of files.
        OpenImageFile loader(names(15), QStringLiteral("/none/"), W, H, 10, 0, 0);
        Run run;
        run.during = [&](OpenImageFile &l, int call) {
            if (call == atCall)
                l.addFiles(5, 5);
        };
        runSynchronously(loader, run);
        QCOMPARE(run.made, made);
        QCOMPARE(run.finished, 1);
        // The image being made when the window moved was dropped.
        QCOMPARE(run.sent.size(), made.size() - 1);
        // Icons sent before the move carry the old start 0, later ones the new start 5; the
        // receiver needs this to turn an item number into a list index.
        for (int k = 0; k < sentBeforeMove; ++k)
            QCOMPARE(run.sent[k], qMakePair(k, 0));
        for (int k = sentBeforeMove; k < run.sent.size(); ++k)
            QCOMPARE(run.sent[k].second, 5);
    }

    void shiftedRunMakesOnlyNewEntries_data()
    {
        QTest::addColumn<int>("shift");
        QTest::addColumn<QStringList>("made");
        // The window 10..19 has already been moved, so only the entries that came in are new: the
        // last three, from 10 + 10 - 3 = 17, or for a negative shift the first ones.
        QTest::newRow("forward 3") << 3 << seq(17, 19);
        QTest::newRow("back 2") << -2 << seq(10, 11);
        QTest::newRow("whole window") << 0 << seq(10, 19);
    }
    void shiftedRunMakesOnlyNewEntries()
    {
        QFETCH(int, shift);
        QFETCH(QStringList, made);
        OpenImageFile loader(names(30), QStringLiteral("/none/"), W, H, 10, 10, shift);
        Run run;
        runSynchronously(loader, run);
        QCOMPARE(run.made, made);
    }

    void stopDropsTheImageAndSendsNothingMore()
    {
        OpenImageFile loader(names(10), QStringLiteral("/none/"), W, H, 10, 0, 0);
        Run run;
        run.during = [](OpenImageFile &l, int call) {
            if (call == 3)
                l.deleteOIF();
        };
        runSynchronously(loader, run);
        // f2 is journalled but not sent, which leaves f0 and f1; finished is emitted for a stopped
        // run as well.
        QCOMPARE(run.made.size(), 3);
        QCOMPARE(run.sent.size(), 2);
        QCOMPARE(run.finished, 1);
    }

    void confirmationFarFromTheWindowChangesNothing()
    {
        OpenImageFile loader(names(20), QStringLiteral("/none/"), W, H, 5, 10, 0);
        loader.setFlagLoading(3);    // 7 before the window of 5
        loader.setFlagLoading(-3);   // not an index at all
        loader.setFlagLoading(40);
        loader.setFlagLoading(12);   // in the window: confirmed, not made
        // The first argument is the shift and the second the new start: 10 - 7 = 3. f3 now belongs
        // to the window and is still made, so the earlier confirmation of index 3 left no mark.
        loader.addBackFiles(-7, 3);  // the window is now 3..7
        Run run;
        runSynchronously(loader, run);
        // The move is seen after the first image, which is made again; f12 left
        // the window and comes back unconfirmed.
        QCOMPARE(run.made, QStringList({"f3", "f3", "f4", "f5", "f6", "f7"}));
    }

    void removeItemKeepsOrSetsTheWindowCount_data()
    {
        QTest::addColumn<int>("numItem");
        QTest::addColumn<int>("maxCount");
        QTest::addColumn<QStringList>("made");
        // The removal is seen after the first image, which is made again.
        QTest::newRow("-1 keeps 10") << 5 << -1 << (seq(0, 0) + seq(0, 4) + seq(6, 10));
        // The count covers the list after the removal: f0 to f4 and f6 to f9 are 9 names. With -1
        // the window keeps 10 and reaches f10.
        QTest::newRow("9 sets 9") << 5 << 9 << (seq(0, 0) + seq(0, 4) + seq(6, 9));
        // No name is removed, but the window count of 9 still takes effect, so the run ends at f8.
        QTest::newRow("index outside the list") << 40 << 9 << (seq(0, 0) + seq(0, 8));
    }
    void removeItemKeepsOrSetsTheWindowCount()
    {
        QFETCH(int, numItem);
        QFETCH(int, maxCount);
        QFETCH(QStringList, made);
        OpenImageFile loader(names(20), QStringLiteral("/none/"), W, H, 10, 0, 0);
        loader.removeItem(numItem, 0, maxCount);
        Run run;
        runSynchronously(loader, run);
        QCOMPARE(run.made, made);
    }

    void removalDuringAnImageGoesBackOne()
    {
        OpenImageFile loader(names(6), QStringLiteral("/none/"), W, H, 6, 0, 0);
        Run run;
        // Icons of generation 0 stay unconfirmed. That is why the run returns to f0 after f5,
        // while f2 to f5, sent after the removal, are made no further time.
        run.confirmFrom = 1;
        run.during = [](OpenImageFile &l, int call) {
            if (call == 3)
                l.removeItem(1, 0, -1);  // f1 leaves; f2 is now index 1
        };
        runSynchronously(loader, run);
        // f0 and f1 were sent before the removal and are made again: the strip
        // drops thumbnails of an older generation.
        QCOMPARE(run.made, QStringList({"f0", "f1", "f2", "f2", "f3", "f4", "f5", "f0"}));
        QCOMPARE(run.finished, 1);
    }

    // Real files: made ahead on other threads or each in turn, a run sends the same
    // thumbnails in the same order, whatever the strip does meanwhile.
    void madeAheadAsInTurn_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("none") << "none" << seq(0, 7);
        // The move comes once f2 has been sent, so f3 drops out and the run goes on with the new
        // window 4..11.
        QTest::newRow("window moves by 4") << "move" << (seq(0, 2) + seq(4, 11));
        QTest::newRow("stop") << "stop" << seq(0, 2);
        // After the removal the window of 8 holds f0 and f2 to f8. The run first goes on to f8,
        // then returns for f0 and f2, whose first icons were of the older generation.
        QTest::newRow("f1 removed") << "remove" << (seq(0, 8) + QStringList{"f0", "f2"});
    }
    void madeAheadAsInTurn()
    {
        QFETCH(QString, action);
        QFETCH(QStringList, sent);
        QTemporaryDir dir;
        const QStringList all = names(12);
        // Each file its own grey, so a thumbnail tells which file it was made of.
        for (int k = 0; k < all.size(); ++k) {
            QImage image(64, 48, QImage::Format_RGB888);
            // The greys run from 10 to 230 in steps of 20, so the tolerance of 3 used below cannot
            // mistake one file for its neighbour.
            image.fill(QColor(20 * k + 10, 20 * k + 10, 20 * k + 10));
            QVERIFY(image.save(dir.filePath(all[k]), "JPEG"));
        }
        QList<QImage> inTurn;
        // The first pass, in turn, fills inTurn; the second is compared with it, so the order of
        // the two values matters.
        for (const bool ahead : {false, true}) {
            OpenImageFile loader(all, dir.path() + QLatin1Char('/'), W, H, 8, 0, 0);
            // Setting the hook makes the loader work through the images one by one. It calls the
            // loader's own loadThumbnail(), so both passes use the same decoding.
            if (!ahead)
                loader.makeThumbnail = [&loader](const QString &path) { return loader.loadThumbnail(path); };
            // A copy of the list that follows the removal below, so that an index sent by the
            // loader still finds the right name.
            QStringList files = all, sentNames;
            QList<QImage> images;
            int finished = 0;
            connect(&loader, &OpenImageFile::finished, [&] { ++finished; });
            connect(&loader, &OpenImageFile::sendIcon, [&](const QImage &image, int numItem, int startPos, int gen) {
                const QString name = files.value(numItem + startPos);
                sentNames << QFileInfo(name).completeBaseName();
                images << image;
                const int grey = 20 * all.indexOf(name) + 10;
                QVERIFY2(qAbs(qGray(image.pixel(W / 2, H / 2)) - grey) <= 3, qPrintable(name));
                // Acts once only: after the removal, index 2 belongs to f3 and is sent again, but
                // with generation 1.
                if (gen == 0 && numItem + startPos == 2) {
                    if (action == "move")
                        loader.addFiles(4, 4);
                    else if (action == "stop")
                        loader.deleteOIF();
                    else if (action == "remove") {
                        loader.removeItem(1, 0, -1);
                        files.removeAt(1);
                        return;  // the strip drops thumbnails of the older generation
                    }
                }
                if (action != "remove" || gen == 1)
                    loader.setFlagLoading(numItem + startPos);
            });
            loader.open();
            QCOMPARE(sentNames, sent);
            QCOMPARE(finished, 1);
            QVERIFY(!loader.isWorking());
            if (ahead) {
                // Checked before the loop, which indexes inTurn by the positions of this pass.
                QCOMPARE(images.size(), inTurn.size());
                for (int k = 0; k < images.size(); ++k)
                    QCOMPARE(images[k], inTurn[k]);
            }
            inTurn = images;
        }
    }

    // Confirmations come late (the strip's thread is busy): the loader waits for
    // them instead of making the same thumbnails again and again.
    void waitsForLateConfirmations()
    {
        // Created without a parent, because an object with a parent cannot be moved to another
        // thread.
        auto *loader = new OpenImageFile(names(5), QStringLiteral("/none/"), W, H, 5, 0, 0);
        // Atomic because the hook counts on the loader's thread while the test reads the value on
        // its own.
        QAtomicInt calls = 0;
        loader->makeThumbnail = [&calls](const QString &) {
            calls.fetchAndAddOrdered(1);
            return QImage(W, H, QImage::Format_RGB888);
        };
        QThread thread;
        loader->moveToThread(&thread);
        connect(&thread, &QThread::started, loader, &OpenImageFile::open);
        // Direct, so that quit() runs on the loader's thread. The QThread object belongs to the
        // test's thread, which is blocked in wait() below; a queued quit() would not be delivered
        // and the wait would time out.
        connect(loader, &OpenImageFile::finished, &thread, &QThread::quit, Qt::DirectConnection);
        QList<int> sent;
        // Queued to the test's thread, so sent is touched by one thread only. Nothing is confirmed
        // here, which plays the part of a busy receiver.
        connect(loader, &OpenImageFile::sendIcon, this, [&](const QImage &, int numItem, int startPos, int) {
            sent << numItem + startPos;
        }, Qt::QueuedConnection);
        QSignalSpy finished(loader, &OpenImageFile::finished);
        thread.start();
        QTRY_COMPARE(sent.size(), 5);
        // All five icons have arrived, yet the run is still open because no confirmation has been
        // given.
        QVERIFY(loader->isWorking());
        QCOMPARE(int(calls), 5);
        // Called directly from this thread, as the loader's own thread is still inside open() and
        // would not process a queued call.
        for (int index : sent)
            loader->setFlagLoading(index);
        QVERIFY(thread.wait(10000));
        // Still 5 after the run has ended: waiting did not cause any thumbnail to be made a second
        // time.
        QCOMPARE(int(calls), 5);
        QCOMPARE(finished.size(), 1);
        QVERIFY(!loader->isWorking());
        // Only after wait() has succeeded, when the loader's thread no longer runs any of its
        // code.
        delete loader;
    }

    void stopEndsAWaitingRun()
    {
        auto *loader = new OpenImageFile(names(3), QStringLiteral("/none/"), W, H, 3, 0, 0);
        loader->makeThumbnail = [](const QString &) { return QImage(); };
        QThread thread;
        loader->moveToThread(&thread);
        connect(&thread, &QThread::started, loader, &OpenImageFile::open);
        connect(loader, &OpenImageFile::finished, &thread, &QThread::quit, Qt::DirectConnection);
        // Taken on this thread: a spy would fill its list on the loader's.
        QList<QImage> icons;
        connect(loader, &OpenImageFile::sendIcon, this,
                [&icons](const QImage &icon, int, int, int) { icons << icon; }, Qt::QueuedConnection);
        thread.start();
        QTRY_COMPARE(icons.size(), 3);
        // Null thumbnails are sent like any other; nothing confirms them.
        QVERIFY(icons.first().isNull());
        // Despite its name, this ends the run and does not free the loader, which is deleted
        // below. It is called from the test's thread while open() waits on the other, so it has to
        // wake that wait.
        loader->deleteOIF();
        QVERIFY(thread.wait(10000));
        delete loader;
    }
};

QTEST_MAIN(TestOpenImageFile)
#include "tst_openimagefile.moc"
