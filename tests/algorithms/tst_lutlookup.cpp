/*
 * Checks a colour lookup table applied to 8-bit pixels, both one pixel at a time through
 * applyLutToPixel and in blocks through the ColorRows kernels. A slow double-precision version of
 * the interpolation judges the per-pixel lookup over the whole colour cube, and that lookup then
 * serves as the yardstick for the block kernels. Tables are random where agreement is tested, and
 * identity, swapped or constant where the right answer can be worked out by hand. A block run
 * needs prepare to have accepted the preset first, with its opacity already set.
 */
#include "algorithms/colorrows.h"
#include "algorithms/lut.h"
#include "testsupport.h"

#include <QtTest>

#include <cmath>
#include <random>

namespace {
// Straight from the definition: grid coordinate v * (N - 1) / 255 per channel, indices from
// the coordinate rounded to float, trilinear along red, then green, then blue, in double.
void reference(const std::vector<float> &table, int n, int opacity, const uint8_t in[3], uint8_t out[3])
{
    // Red runs fastest and blue slowest, with three floats per grid point. With n = 5, point (4,
    // 4, 4) starts at float (24 * 5 + 4) * 3 = 372. The size_t cast keeps the whole index out of
    // int.
    auto entry = [&](int r, int g, int b, int k) { return double(table[((size_t(b) * n + g) * n + r) * 3 + size_t(k)]); };
    int lo[3], hi[3];
    double f[3];
    const double scale = double(n - 1) / 255.0;
    for (int c = 0; c < 3; ++c) {
        const double x = in[c] * scale;
        // Rounding to float first pulls a coordinate that is a hair off a whole number onto it.
        // Byte 255 therefore gives lo = hi = n - 1, and hi cannot run past the last grid plane.
        lo[c] = int(std::floor(float(x)));
        hi[c] = int(std::ceil(float(x)));
        // Taken from the unrounded x, so it can be close to 1 when float(x) rounded up to a whole
        // number. That does no harm: lo equals hi there, and both weights fall on the same entry.
        f[c] = double(float(x - std::trunc(x)));
    }
    const int o = std::clamp(opacity, 0, 100);
    for (int k = 0; k < 3; ++k) {
        // The eight corners of the cell shrink to four along red, two along green and one along
        // blue. The first index picks the green plane, the second the blue plane.
        double alongRed[2][2];
        for (int gi = 0; gi < 2; ++gi)
            for (int bi = 0; bi < 2; ++bi) {
                const int g = gi ? hi[1] : lo[1], b = bi ? hi[2] : lo[2];
                alongRed[gi][bi] = (1 - f[0]) * entry(lo[0], g, b, k) + f[0] * entry(hi[0], g, b, k);
            }
        const double alongGreen0 = (1 - f[1]) * alongRed[0][0] + f[1] * alongRed[1][0];
        const double alongGreen1 = (1 - f[1]) * alongRed[0][1] + f[1] * alongRed[1][1];
        // Scaled to byte levels before truncation: 199.9995 becomes 200 with the thousandth added,
        // while 199.99 stays 199. The clamp comes first, so the sum cannot reach 256.
        const double value = ((1 - f[2]) * alongGreen0 + f[2] * alongGreen1) * 255;
        // A value less than a thousandth below a whole level is that level.
        const double clamped = value < 0 ? 0 : value > 255 ? 255 : std::trunc(value + 0.001);
        // v (1 - o) + C o truncated, in whole numbers: exact at every strength
        out[k] = uint8_t((in[k] * (100 - o) + int(clamped) * o) / 100);
    }
}

// A fixed seed makes a failing run repeatable. The stride of 7 shares no factor with the 3
// channels, so the entries put on byte steps (0, 7, 14 and so on) fall on red, green and blue in
// turn; 0.5, for example, becomes 127/255.
std::vector<float> randomTable(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(0.0f, 1.0f);
    std::vector<float> t(size_t(n) * n * n * 3);
    for (float &v : t)
        v = dist(rng);
    // Some entries exactly on byte steps, where truncation is most sensitive.
    for (size_t i = 0; i < t.size(); i += 7)
        t[i] = float(int(t[i] * 255) / 255.0);
    return t;
}

// A table that maps each grid point to itself, or with red and blue traded.
std::vector<float> gridTable(int n, bool swapRedBlue)
{
    std::vector<float> t(size_t(n) * n * n * 3);
    for (int b = 0; b < n; ++b)
        for (int g = 0; g < n; ++g)
            for (int r = 0; r < n; ++r) {
                // Same layout as the reference reads. With the swap and n = 33, the point at red
                // 32, blue 0 holds red 0 and blue 1. n must be at least 2, or the division by n -
                // 1 fails.
                float *e = &t[((size_t(b) * n + g) * n + r) * 3];
                e[0] = float(swapRedBlue ? b : r) / (n - 1);
                e[1] = float(g) / (n - 1);
                e[2] = float(swapRedBlue ? r : b) / (n - 1);
            }
    return t;
}

std::vector<float> identityTable(int n) { return gridTable(n, false); }
std::vector<float> swapTable(int n) { return gridTable(n, true); }

// The swap table with 0.8 green + 0.2 red, worked in float, as red.
std::vector<float> mixTable(int n)
{
    // Green and blue keep their swapped values; only the first float of each entry is replaced.
    // The two weights add up to 1, so the mix stays within the range of its inputs apart from
    // float rounding.
    std::vector<float> t = swapTable(n);
    for (int b = 0; b < n; ++b)
        for (int g = 0; g < n; ++g)
            for (int r = 0; r < n; ++r)
                t[LutPreset::entryIndex(n, r, g, b)] = 0.8f * float(g) / float(n - 1) + 0.2f * float(r) / float(n - 1);
    return t;
}
}

// Qt Test runs the private slots as tests and calls a slot ending in _data first to fill the rows
// for its namesake. QFETCH finds a column by its name and type, so both must match the addColumn
// call.
class TestLutLookup : public QObject
{
    Q_OBJECT
private slots:
    void everyColourMatchesReference_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("opacity");
        QTest::newRow("N = 2") << 2 << 100;
        QTest::newRow("N = 17, opacity 37") << 17 << 37;
        QTest::newRow("N = 33") << 33 << 100;
    }

    void everyColourMatchesReference()
    {
        QFETCH(int, size);
        QFETCH(int, opacity);
        // The seed depends on size and opacity, 17037 for the second row, so each row has its own
        // table. rowPass uses the same formula and thus gets the same tables.
        const std::vector<float> table = randomTable(size, unsigned(size * 1000 + opacity));
        LutPreset lut;
        QVERIFY(lut.setTable(size, table));
        lut.opacity = opacity;
        // Mismatches are counted and verified after the loop, because QVERIFY returns from the
        // function on failure and a return may not leave an OpenMP region. The reduction gives
        // each thread its own counter; lut and table are only read.
        long long mismatches = 0;
        int firstBad = -1;
#pragma omp parallel for reduction(+ : mismatches) schedule(dynamic, 4)
        for (int r = 0; r < 256; ++r) {
            for (int g = 0; g < 256; ++g) {
                for (int b = 0; b < 256; ++b) {
                    const uint8_t in[3] = {uint8_t(r), uint8_t(g), uint8_t(b)};
                    uint8_t px[3] = {in[0], in[1], in[2]};
                    uint8_t expected[3];
                    applyLutToPixel(lut, px);
                    reference(table, size, opacity, in, expected);
                    if (px[0] != expected[0] || px[1] != expected[1] || px[2] != expected[2]) {
                        ++mismatches;
#pragma omp critical
                        // Shared by the threads, hence the critical section. The last writer wins,
                        // so the message shows one example, not necessarily the lowest colour.
                        // Packed as hex, colour 1, 2, 3 reads 10203.
                        firstBad = (r << 16) | (g << 8) | b;
                    }
                }
            }
        }
        QVERIFY2(mismatches == 0, qPrintable(QString("%1 colours differ, e.g. %2").arg(mismatches).arg(firstBad, 6, 16)));
    }

    // The row pass of the colour pass: the lookup's bytes on every colour; an identity table
    // leaves every byte exact.
    void rowPass_data() { everyColourMatchesReference_data(); }
    void rowPass()
    {
        QFETCH(int, size);
        QFETCH(int, opacity);
        LutPreset lut;
        QVERIFY(lut.setTable(size, randomTable(size, unsigned(size * 1000 + opacity))));
        lut.opacity = opacity;
        ColorRows::Lut rows;
        // prepare returns true when there is work to do; the identity tables at the end of this
        // test expect false.
        QVERIFY(rows.prepare(lut));
        int worst = 0;
        for (int r = 0; r < 256; ++r)
            for (int g = 0; g < 256; g += ColorRows::Block) {
                ColorRows::Planes planes;
                // Each red-green pair meets a single blue here, which keeps the pass short. Blue
                // steps by 37, which is odd, so it takes 256 steps to repeat: red 5 at i = 7 gives
                // 264 % 256 = 8.
                for (int i = 0; i < ColorRows::Block; ++i) {
                    planes.c[0][i] = float(r);
                    planes.c[1][i] = float((g + i) % 256);
                    planes.c[2][i] = float((i * 37 + r) % 256);
                }
                ColorRows::lut(planes, rows, ColorRows::Block);
                for (int i = 0; i < ColorRows::Block; ++i) {
                    uint8_t px[3] = {uint8_t(r), uint8_t((g + i) % 256), uint8_t((i * 37 + r) % 256)};
                    applyLutToPixel(lut, px);
                    for (int c = 0; c < 3; ++c)
                        worst = std::max(worst, std::abs(int(planes.c[c][i]) - px[c]));
                }
            }
        QVERIFY2(worst == 0, qPrintable(QString("%1 levels off").arg(worst)));

        // Grid steps of 1/32 are exact in float and steps of 1/31 are not, so recognising an
        // identity has to allow for rounded entries too.
        for (int n : {32, 33}) {
            LutPreset identity;
            QVERIFY(identity.setTable(n, identityTable(n)));
            QVERIFY(!rows.prepare(identity)); // nothing to do: the pass leaves the bytes alone
        }
    }

    // Both row kernels against the lookup, every colour: byte for byte, also where a domain
    // makes both grid planes of an axis one.
    void rowKernelsMatchLookup_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("opacity");
        QTest::addColumn<float>("domainMin");
        QTest::addColumn<float>("domainMax");
        QTest::newRow("N = 2") << 2 << 100 << 0.0f << 1.0f;
        QTest::newRow("N = 17, opacity 37") << 17 << 37 << 0.0f << 1.0f;
        QTest::newRow("N = 33") << 33 << 100 << 0.0f << 1.0f;
        QTest::newRow("N = 65, opacity 80") << 65 << 80 << 0.0f << 1.0f;
        // Bytes 0 to 25 lie below 0.1 (25.5) and 179 to 255 above 0.7 (178.5), so this row
        // exercises the clamped ends as well as the inside.
        QTest::newRow("N = 9, domain 0.1 .. 0.7, opacity 80") << 9 << 80 << 0.1f << 0.7f;
    }
    void rowKernelsMatchLookup()
    {
        QFETCH(int, size);
        QFETCH(int, opacity);
        QFETCH(float, domainMin);
        QFETCH(float, domainMax);
        const std::vector<float> table = randomTable(size, unsigned(size * 7 + opacity));
        LutPreset lut;
        QVERIFY(lut.setTable(size, table, {{domainMin, domainMin, domainMin}}, {{domainMax, domainMax, domainMax}}));
        lut.opacity = opacity;
        ColorRows::Lut rows;
        QVERIFY(rows.prepare(lut));
        // One counter per kernel, so a failure tells which is off: 0 for lut, 1 for lutPortable.
        long long differ[2] = {0, 0};
        for (int r = 0; r < 256; ++r)
            for (int g = 0; g < 256; ++g) {
                // The kernels write their result over their input, so each needs planes of its
                // own.
                ColorRows::Planes planes[2];
                for (ColorRows::Planes &p : planes)
                    for (int b = 0; b < ColorRows::Block; ++b) {
                        p.c[0][b] = float(r);
                        p.c[1][b] = float(g);
                        p.c[2][b] = float(b);
                    }
                ColorRows::lut(planes[0], rows, ColorRows::Block);
                ColorRows::lutPortable(planes[1], rows, ColorRows::Block);
                for (int b = 0; b < ColorRows::Block; ++b) {
                    uint8_t px[3] = {uint8_t(r), uint8_t(g), uint8_t(b)};
                    applyLutToPixel(lut, px);
                    // Compared as floats, so a kernel that left a fraction in the plane would be
                    // counted, not just one that is a whole level off.
                    for (int k = 0; k < 3; ++k)
                        for (int kernel = 0; kernel < 2; ++kernel)
                            differ[kernel] += planes[kernel].c[k][b] != float(px[k]);
                }
            }
        QCOMPARE(differ[0], 0LL);
        QCOMPARE(differ[1], 0LL);
    }

    // A table that swaps red and blue (or makes red 0.8 green + 0.2 red) moves whole values
    // exactly, at every strength, in the lookup and in both row kernels: the result is the
    // exact mix, truncated.
    void channelSwapIsExact_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("mix");
        QTest::newRow("N = 17") << 17 << false;
        QTest::newRow("N = 33") << 33 << false;
        QTest::newRow("N = 65") << 65 << false;
        QTest::newRow("N = 33, red of green and red") << 33 << true;
    }
    void channelSwapIsExact()
    {
        QFETCH(int, size);
        QFETCH(bool, mix);
        LutPreset lut;
        QVERIFY(lut.setTable(size, mix ? mixTable(size) : swapTable(size)));
        QString firstBad;
        long long bad = 0;
        // Starts at 1 because strength 0 leaves the pixel as it is and there would be no swap to
        // see.
        for (int opacity = 1; opacity <= 100; ++opacity) {
            lut.opacity = opacity;
            // The kernels receive only rows and planes, so the strength reaches them through
            // prepare, which must run again after every change of opacity.
            ColorRows::Lut rows;
            QVERIFY(rows.prepare(lut));
            for (int r = 0; r < 256; ++r) {
                ColorRows::Planes planes[2];
                for (ColorRows::Planes &p : planes)
                    for (int b = 0; b < ColorRows::Block; ++b) {
                        p.c[0][b] = float(r);
                        // Green is tied to red and blue, so it varies without a third loop; 7 * r
                        // + b wraps at 256.
                        p.c[1][b] = float((r * 7 + b) % 256);
                        p.c[2][b] = float(b);
                    }
                ColorRows::lut(planes[0], rows, ColorRows::Block);
                ColorRows::lutPortable(planes[1], rows, ColorRows::Block);
                for (int b = 0; b < ColorRows::Block; ++b) {
                    const int g = (r * 7 + b) % 256;
                    // Whole-number form of 0.8 g + 0.2 r, truncated: g = 10, r = 3 gives 86 / 10 =
                    // 8. The true mix has a fraction of .0, .2, .4, .6 or .8, so the thousandth
                    // added before truncation can only repair a whole value that float left
                    // slightly short.
                    const int red = mix ? (8 * g + 2 * r) / 10 : b;
                    // With r = 100, b = 201 and opacity 37 the swapped red is (6300 + 7437) / 100
                    // = 137. Green needs no blend, as it maps to itself.
                    const int expected[3] = {(r * (100 - opacity) + red * opacity) / 100, g,
                                             (b * (100 - opacity) + r * opacity) / 100};
                    uint8_t px[3] = {uint8_t(r), uint8_t(g), uint8_t(b)};
                    applyLutToPixel(lut, px);
                    for (int k = 0; k < 3; ++k) {
                        const int got[3] = {px[k], int(planes[0].c[k][b]), int(planes[1].c[k][b])};
                        // The count sits behind the &&, so it rises only for wrong values, and its
                        // old value of 0 singles out the first one for the message.
                        for (int v : got)
                            if (v != expected[k] && bad++ == 0)
                                firstBad = QString("opacity %1, rgb %2 %3 %4, channel %5: %6 instead of %7")
                                               .arg(opacity).arg(r).arg(g).arg(b).arg(k).arg(v).arg(expected[k]);
                    }
                }
            }
        }
        QVERIFY2(bad == 0, qPrintable(QString("%1 values differ; %2").arg(bad).arg(firstBad)));
    }

    // The row pass declines identity tables, so the per-pixel lookup is tested on them here, along
    // the grey diagonal. One table is read back in red, the other in green.
    void identityTables()
    {
        LutPreset lut33, lut32;
        QVERIFY(lut33.setTable(33, identityTable(33)));
        QVERIFY(lut32.setTable(32, identityTable(32)));
        // Both give every level back, also where 31sts in float fall a hair below it.
        for (int v = 0; v < 256; ++v) {
            uint8_t a[3] = {uint8_t(v), uint8_t(v), uint8_t(v)};
            applyLutToPixel(lut33, a);
            QCOMPARE(int(a[0]), v);
            uint8_t b[3] = {uint8_t(v), uint8_t(v), uint8_t(v)};
            applyLutToPixel(lut32, b);
            QCOMPARE(int(b[1]), v);
        }
    }

    void opacity_data()
    {
        QTest::addColumn<int>("opacity");
        QTest::addColumn<int>("expected"); // input 100, table value 200
        QTest::newRow("0") << 0 << 100;
        QTest::newRow("50") << 50 << 150;
        QTest::newRow("100") << 100 << 200;
        // Without the clamp, -40 would give (14000 - 8000) / 100 = 60, and 400 would give 500,
        // which wraps to 244 in a byte.
        QTest::newRow("negative clamps to 0") << -40 << 100;
        QTest::newRow("above 100 clamps, never wraps") << 400 << 200;
    }

    void opacity()
    {
        QFETCH(int, opacity);
        QFETCH(int, expected);
        LutPreset lut;
        // 24 floats are 2 * 2 * 2 points of 3 channels. With all of them equal the interpolation
        // weights do not matter, and the half level keeps rounding errors well away from the edges
        // of level 200.
        QVERIFY(lut.setTable(2, std::vector<float>(24, 200.5f / 255)));
        lut.opacity = opacity;
        uint8_t px[3] = {100, 100, 100};
        applyLutToPixel(lut, px);
        QCOMPARE(int(px[0]), expected);
        QCOMPARE(int(px[2]), expected);
    }

    void topByteReadsLastGridPoint()
    {
        std::vector<float> t(size_t(5 * 5 * 5 * 3), 0.0f);
        // Only the red of the last grid point is set. Any noticeable weight on a neighbouring
        // point would pull red below 255, and reading the wrong channel would lift green above 0.
        t[LutPreset::entryIndex(5, 4, 4, 4)] = 1.0f;
        LutPreset lut;
        QVERIFY(lut.setTable(5, t));
        uint8_t px[3] = {255, 255, 255};
        applyLutToPixel(lut, px);
        QCOMPARE(int(px[0]), 255);
        QCOMPARE(int(px[1]), 0);
    }

    // DOMAIN_MIN / DOMAIN_MAX map inputs onto the grid at lookup, exactly also where the
    // domain ends fall between grid points.
    void domainMapsInputs_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<int>("in");
        QTest::addColumn<int>("out");
        QTest::newRow("2 points, max 0.5: a quarter is half way") << QByteArray("DOMAIN_MAX 0.5 0.5 0.5\n") << 64 << 128;
        QTest::newRow("2 points, max 0.5: above the domain clamps") << QByteArray("DOMAIN_MAX 0.5 0.5 0.5\n") << 200 << 255;
        QTest::newRow("2 points, min 0.2: below the domain clamps") << QByteArray("DOMAIN_MIN 0.2 0.2 0.2\n") << 20 << 0;
        // 153 / 255 is 0.6, and (0.6 - 0.2) / 0.8 is 0.5, so the result is 127.5, truncated to
        // 127. In the first row 64 / 255 / 0.5 gives 0.502, or level 128.
        QTest::newRow("2 points, min 0.2") << QByteArray("DOMAIN_MIN 0.2 0.2 0.2\n") << 153 << 127;
        QTest::newRow("unit domain") << QByteArray() << 100 << 100;
    }
    void domainMapsInputs()
    {
        QFETCH(QByteArray, head);
        QFETCH(int, in);
        QFETCH(int, out);
        // The eight points are listed with red changing fastest, so the second line is pure red.
        // The head comes before the size line and is empty for the unit domain.
        const QByteArray identity = head + "LUT_3D_SIZE 2\n0 0 0\n1 0 0\n0 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n1 1 1\n";
        LutPreset lut;
        QVERIFY(lut.loadCubeText(identity, QStringLiteral("domain.cube")));
        uint8_t px[3] = {uint8_t(in), uint8_t(in), uint8_t(in)};
        applyLutToPixel(lut, px);
        // One level of slack, since a result such as 127.5 sits between two bytes. The bytes are
        // promoted to int, so the difference may go negative before abs.
        for (int k = 0; k < 3; ++k)
            QVERIFY2(std::abs(px[k] - out) <= 1, qPrintable(QString::number(px[k])));
    }

    void noTableLeavesPixel()
    {
        const LutPreset none;
        uint8_t px[3] = {1, 2, 3};
        applyLutToPixel(none, px);
        // Packs the three channels into one number, 1 * 10000 + 2 * 100 + 3, so a single
        // comparison covers them all and also notices a swap.
        QCOMPARE(int(px[0]) * 10000 + px[1] * 100 + px[2], 10203);
    }
};

// The class with Q_OBJECT lives in a source file, so its moc output has to be included below it,
// where the class is already defined.
QTEST_MAIN(TestLutLookup)
#include "tst_lutlookup.moc"
