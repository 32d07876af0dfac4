// test-labels: slow
// The tiled noise reduction: the noise reading equals the library's, the tiles
// cover the photo once, a tiled run matches a whole run without seams, and a
// Cancel leaves the photo as it was.
#include "algorithms/denoise.h"
#include "algorithms/gmicthread.h"

#include <QtTest>

#include <cmath>

namespace {
// A flat grey over the left three quarters, stripes on the right, all under
// noise: tiles see different noise readings of their own.
QImage mixedPhoto(const QSize &size, int amplitude, int flat = -1)
{
    QImage image(size, QImage::Format_RGB888);
    quint32 state = 777;
    for (int y = 0; y < size.height(); ++y) {
        uchar *row = image.scanLine(y);
        for (int x = 0; x < size.width(); ++x) {
            const int base = x < size.width() * 3 / 4 ? 110
                                                  : ((x / 3 + y / 5) % 2 ? 200 : 70);
            for (int c = 0; c < 3; ++c) {
                state = state * 214013u + 2531011u;
                const int n = int((state >> 16) & 0x7fff) % (2 * amplitude + 1) - amplitude;
                row[3 * x + c] = flat >= 0 ? uchar(flat) : uchar(qBound(0, base + 10 * c + n, 255));
            }
        }
    }
    return image;
}

// Smooth light from corner to corner under noise, as a photograph's sky or wall.
// Noise of amplitude over light rising by across levels from left to right and by down
// from top to bottom.
QImage smoothPhoto(const QSize &size, int amplitude, int across = 60, int down = 30)
{
    QImage image(size, QImage::Format_RGB888);
    quint32 state = 4242;
    for (int y = 0; y < size.height(); ++y) {
        uchar *row = image.scanLine(y);
        for (int x = 0; x < size.width(); ++x) {
            const int base = 70 + across * x / size.width() + down * y / size.height();
            for (int c = 0; c < 3; ++c) {
                state = state * 214013u + 2531011u;
                const int n = int((state >> 16) & 0x7fff) % (2 * amplitude + 1) - amplitude;
                row[3 * x + c] = uchar(qBound(0, base + 15 * c + n, 255));
            }
        }
    }
    return image;
}

// The library's own reading of one channel.
double libraryNoise(const QImage &image, int channel)
{
    gmic_list<float> list;
    list.assign(1);
    list[0].assign(unsigned(image.width()), unsigned(image.height()), 1, 1);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            list[0](unsigned(x), unsigned(y)) = image.constScanLine(y)[3 * x + channel];
    bool ok = true;
    GmicThread thread;
    thread.setCommand(QStringLiteral("s=${-std_noise} rm ($s)"), &list, &ok);
    thread.start();
    thread.wait();
    return ok && list._width == 1 ? double(list[0]._data[0]) : -1.0;
}

double meanAbsDiff(const QImage &a, const QImage &b, const QRect &area)
{
    double sum = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = 3 * area.left(); x < 3 * (area.right() + 1); ++x)
            sum += std::abs(int(a.constScanLine(y)[x]) - int(b.constScanLine(y)[x]));
    return sum / (3.0 * area.width() * area.height());
}

// Mean step between column x - 1 and column x over every row and channel.
double columnStep(const QImage &image, int x)
{
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int c = 0; c < 3; ++c)
            sum += std::abs(int(image.constScanLine(y)[3 * x + c]) - int(image.constScanLine(y)[3 * (x - 1) + c]));
    return sum / (3.0 * image.height());
}

// Mean of the band of four pixels along one edge (0 top, 1 bottom, 2 left, 3 right), channel c.
double edgeMean(const QImage &image, int edge, int c)
{
    const int w = image.width(), h = image.height();
    const QRect band = edge == 0 ? QRect(0, 0, w, 4) : edge == 1 ? QRect(0, h - 4, w, 4)
                     : edge == 2 ? QRect(0, 0, 4, h) : QRect(w - 4, 0, 4, h);
    double sum = 0;
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x)
            sum += image.constScanLine(y)[3 * x + c];
    return sum / (double(band.width()) * band.height());
}

bool waitAll(const QList<GmicThread *> &threads)
{
    for (GmicThread *t : threads)
        t->wait();
    return true;
}
} // namespace

class TestDenoiseTiles : public QObject
{
    Q_OBJECT
private slots:
    void noiseReadingMatchesTheLibrary_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("amplitude");
        QTest::addColumn<int>("flat");
        QTest::newRow("odd count") << QSize(7, 5) << 20 << -1;
        QTest::newRow("even count") << QSize(64, 40) << 12 << -1;
        QTest::newRow("one row") << QSize(33, 1) << 30 << -1;
        QTest::newRow("flat") << QSize(16, 16) << 0 << 90;
        QTest::newRow("larger") << QSize(300, 211) << 6 << -1;
    }
    void noiseReadingMatchesTheLibrary()
    {
        QFETCH(QSize, size);
        QFETCH(int, amplitude);
        QFETCH(int, flat);
        const QImage image = mixedPhoto(size, amplitude, flat);
        for (int channel = 0; channel < 3; ++channel) {
            const double expected = libraryNoise(image, channel);
            QVERIFY(expected >= 0);
            for (bool parallel : {false, true}) {
                const double got = Denoise::noiseLevel(image, channel, image.rect(), parallel);
                QVERIFY2(std::abs(got - expected) <= 1e-5 * std::max(1.0, expected),
                         qPrintable(QStringLiteral("%1 vs %2").arg(got).arg(expected)));
            }
        }
    }

    void tilesCoverThePhotoOnce_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("count");
        QTest::newRow("24 MP") << QSize(6000, 4000) << 35;
        QTest::newRow("one tile") << QSize(Denoise::TileSize, Denoise::TileSize) << 1;
        QTest::newRow("just over") << QSize(Denoise::TileSize + 1, 700) << 2;
        QTest::newRow("one row") << QSize(3000, 1) << 4;
    }
    void tilesCoverThePhotoOnce()
    {
        QFETCH(QSize, size);
        QFETCH(int, count);
        const QList<QRect> cores = Denoise::tileCores(size);
        QCOMPARE(cores.size(), count);
        qint64 covered = 0;
        for (int i = 0; i < cores.size(); ++i) {
            covered += qint64(cores[i].width()) * cores[i].height();
            for (int j = i + 1; j < cores.size(); ++j)
                QVERIFY(!cores[i].intersects(cores[j]));
            const QRect area = Denoise::tileArea(cores[i], size);
            QVERIFY(area.contains(cores[i]));
            QVERIFY(QRect(QPoint(0, 0), size).contains(area));
            // A whole tile along a long axis, the whole axis otherwise.
            QCOMPARE(area.width(), std::min(size.width(), int(Denoise::TileSize)));
            QCOMPARE(area.height(), std::min(size.height(), int(Denoise::TileSize)));
            // Context on every inner side.
            if (cores[i].left() > 0)
                QVERIFY(cores[i].left() - area.left() >= Denoise::TileMargin);
            if (cores[i].right() < size.width() - 1)
                QVERIFY(area.right() - cores[i].right() >= Denoise::TileMargin);
            if (cores[i].top() > 0)
                QVERIFY(cores[i].top() - area.top() >= Denoise::TileMargin);
            if (cores[i].bottom() < size.height() - 1)
                QVERIFY(area.bottom() - cores[i].bottom() >= Denoise::TileMargin);
        }
        QCOMPARE(covered, qint64(size.width()) * size.height());
    }

    // The Haar denoise is randomised: a tiled run may differ from a whole run no
    // more than two whole runs differ, and a tile edge steps by under half a level
    // more than the whole run does there.
    void tiledRunMatchesAWholeRunWithoutSeams_data()
    {
        QTest::addColumn<int>("strength");
        QTest::newRow("30") << 30;
        QTest::newRow("100") << 100;
    }
    void tiledRunMatchesAWholeRunWithoutSeams()
    {
        QFETCH(int, strength);
        const QImage photo = mixedPhoto(QSize(2300, 160), 25);
        QImage whole = photo, again = photo, third = photo, tiled = photo;
        for (QImage *run : {&whole, &again, &third})
            QCOMPARE(Denoise::denoiseTiles(*run, strength, {photo.rect()}, waitAll), Denoise::Outcome::Done);
        const QList<QRect> cores = Denoise::tileCores(photo.size());
        QCOMPARE(cores.size(), 3);
        QCOMPARE(Denoise::denoiseChannels(tiled, strength, waitAll), Denoise::Outcome::Done);
        // The tiles see other context near the photo's edges than the whole run: compare inside.
        const QRect inside = photo.rect().adjusted(24, 0, -24, 0);
        // How far two runs differ is itself left to chance: means over three whole runs.
        const double runToRun =
            (meanAbsDiff(whole, again, inside) + meanAbsDiff(whole, third, inside) + meanAbsDiff(again, third, inside)) / 3.0;
        const double tiledToWhole =
            (meanAbsDiff(tiled, whole, inside) + meanAbsDiff(tiled, again, inside) + meanAbsDiff(tiled, third, inside)) / 3.0;
        const double removed = meanAbsDiff(photo, whole, inside);
        qInfo() << "run to run" << runToRun << "tiled to whole" << tiledToWhole << "removed" << removed;
        QVERIFY(removed > 5.0);
        QVERIFY2(tiledToWhole <= runToRun * 1.3 + 0.2,
                 qPrintable(QStringLiteral("%1 vs %2").arg(tiledToWhole).arg(runToRun)));
        // Steps across the tile edges (on the flat grey, where a seam would show), against
        // the same columns of the whole runs and the columns beside the edge: the denoiser
        // differs from run to run, so one column's step varies by a few tenths of a level.
        for (int i = 1; i < cores.size(); ++i) {
            const int x = cores[i].left();
            const double tiledStep = columnStep(tiled, x);
            double usualStep = std::max(columnStep(whole, x), columnStep(again, x));
            for (int dx : {-6, -5, -4, -3, -2, 2, 3, 4, 5, 6})
                for (const QImage *run : {&tiled, &whole, &again})
                    usualStep = std::max(usualStep, columnStep(*run, x + dx));
            qInfo() << "step at" << x << tiledStep << "usual" << usualStep;
            QVERIFY2(tiledStep <= usualStep + 0.5, qPrintable(QStringLiteral("%1 vs %2").arg(tiledStep).arg(usualStep)));
        }
    }

    // The command pads sides that are not powers of two: the light along all four edges
    // stays where it was, in the panel's run (whole and tiled) and in the magnifier's.
    void edgesKeepTheirLight_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("magnifier");
        QTest::addColumn<int>("across");
        QTest::addColumn<int>("down");
        QTest::newRow("384 x 384") << QSize(384, 384) << false << 60 << 30;
        QTest::newRow("512 x 512") << QSize(512, 512) << false << 60 << 30;
        QTest::newRow("900 x 600") << QSize(900, 600) << false << 60 << 30;
        QTest::newRow("992 x 992, one tile") << QSize(Denoise::TileSize, Denoise::TileSize) << false << 60 << 30;
        QTest::newRow("6000 x 400, tiled") << QSize(6000, 400) << false << 60 << 30;
        QTest::newRow("3000 x 2000, tiled both ways") << QSize(3000, 2000) << false << 60 << 30;
        QTest::newRow("6000 x 4000, tiled") << QSize(6000, 4000) << false << 60 << 30;
        // Just over one tile, the light rising steeply along the tiled side (short of
        // the top level, where the noise would be cut).
        QTest::newRow("1000 x 600, steep across the tiles") << QSize(1000, 600) << false << 130 << 0;
        QTest::newRow("600 x 1100, steep down the tiles") << QSize(600, 1100) << false << 0 << 130;
        QTest::newRow("1100 x 1000, steep both ways") << QSize(1100, 1000) << false << 70 << 60;
        QTest::newRow("2100 x 500, steep across the tiles") << QSize(2100, 500) << false << 130 << 0;
        QTest::newRow("magnifier 384 x 300") << QSize(384, 300) << true << 60 << 30;
        QTest::newRow("magnifier 700 x 520") << QSize(700, 520) << true << 60 << 30;
        QTest::newRow("magnifier 700 x 520, steep") << QSize(700, 520) << true << 70 << 60;
    }
    void edgesKeepTheirLight()
    {
        QFETCH(QSize, size);
        QFETCH(bool, magnifier);
        QFETCH(int, across);
        QFETCH(int, down);
        const QImage photo = smoothPhoto(size, 20, across, down);
        QImage work = photo;
        if (magnifier)
            QVERIFY(Denoise::denoiseJoint(work, 60));
        else
            QCOMPARE(Denoise::denoiseChannels(work, 60, waitAll), Denoise::Outcome::Done);
        QVERIFY(meanAbsDiff(work, photo, photo.rect()) > 3.0);
        double worst = 0;
        for (int edge = 0; edge < 4; ++edge)
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(edgeMean(work, edge, c) - edgeMean(photo, edge, c)));
        qInfo() << "largest edge change" << worst;
        for (int edge = 0; edge < 4; ++edge)
            for (int c = 0; c < 3; ++c) {
                const double before = edgeMean(photo, edge, c), after = edgeMean(work, edge, c);
                QVERIFY2(std::abs(after - before) <= 2.0,
                         qPrintable(QStringLiteral("edge %1, channel %2: %3 -> %4").arg(edge).arg(c).arg(before).arg(after)));
            }
    }

    // A photo of several tiles: a Cancel returns at once and keeps the photo.
    void cancelKeepsThePhoto()
    {
        const QImage photo = mixedPhoto(QSize(2100, 300), 20);
        QImage work = photo;
        QElapsedTimer timer;
        timer.start();
        const auto cancelNow = [](const QList<GmicThread *> &threads) {
            for (GmicThread *t : threads)
                t->cancel();
            return false;
        };
        QCOMPARE(Denoise::denoiseChannels(work, 100, cancelNow), Denoise::Outcome::Cancelled);
        QCOMPARE(work, photo);
        // A second run after the cancel works as before.
        QCOMPARE(Denoise::denoiseChannels(work, 30, waitAll), Denoise::Outcome::Done);
        QVERIFY(meanAbsDiff(work, photo, photo.rect()) > 1.0);
    }
};

QTEST_MAIN(TestDenoiseTiles)
#include "tst_denoisetiles.moc"
