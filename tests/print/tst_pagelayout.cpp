/*
 * Checks the page layout code by comparing computed geometry and drawn pixels with numbers worked
 * out by hand. computeGeometry is tested alone through a data table. drawPages is run end to end
 * with a host that records the sheets it receives or, for previews, through the pages it returns.
 * drawMarkers is compared pixel by pixel on small white images. Most tests start from the same A4
 * format and 5 mm settings and change only the fields they are about. Rectangles have exclusive
 * right and bottom edges, so the last photo pixel lies at right - 1, bottom - 1.
 */
#include "pagelayout.h"
#include "testsupport.h"
#include "vekpageformatmanager.h"

#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <stdexcept>

using namespace PageLayout;

// Lets PageRect travel through QVariant, which addColumn and QFETCH need for the "photo" column.
// The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(PageRect)

namespace QTest {
// QCOMPARE calls this to print both rectangles when they differ. QtTest frees the returned text
// with delete[], so it has to come from qstrdup and not point into the temporary byte array.
template <> char *toString(const PageRect &r)
{
    return qstrdup(QStringLiteral("(%1, %2, %3, %4)").arg(r.left).arg(r.top).arg(r.right).arg(r.bottom).toLatin1());
}
} // namespace QTest

namespace {
// A4 in millimetres. The 300 dpi here does not fix the sheet size: the rows with dpiIndex 2 expect
// 4961 x 7016 pixels from this same format, so the resolution follows Settings::dpiIndex.
PageFormat a4()
{
    PageFormat f;
    f.formatGroup = 6;
    f.formatName = QStringLiteral("A4");
    f.pageUnits = PageUnits::Mm;
    f.pageWidth = 210;
    f.pageHeight = 297;
    f.pageDpi = 300;
    return f;
}

// Margins and spacing of 5 mm at dpiIndex 1, which is 300 dpi: 5 / 25.4 * 300 = 59.06, hence the
// 59 found all over the expected values. Orientation 1 is portrait and 0 is landscape. Copies and
// markers keep the defaults of Settings unless a test sets them.
Settings fiveMillimetres(int position, int orientation = 1)
{
    Settings s;
    s.dpiIndex = 1;
    s.orientation = orientation;
    s.marginLeft = s.marginTop = s.marginRight = s.marginBottom = 5;
    s.spacing = 5;
    s.position = position;
    return s;
}

// Keeps every sheet with its isLast flag, so sheets and last have the same length and order.
// Storing the QImage holds a shared reference to the sheet, which keeps its pixels as they were
// when it was handed over.
class RecordingHost : public Host
{
public:
    QVector<QImage> sheets;
    QVector<bool> last;
    // A negative value never stops the run. With n >= 0, stopped() turns true as soon as n sheets
    // have been handed over.
    int stopAfterSheets = -1;
    int advances = 0;
    bool finished = false, finishedStopped = false;

    bool stopped() const override { return stopAfterSheets >= 0 && sheets.size() >= stopAfterSheets; }
    void advance() override { ++advances; }
    void outputPage(const QImage &sheet, bool isLast) override
    {
        sheets << sheet;
        last << isLast;
    }
    void finish(bool s) override
    {
        finished = true;
        finishedStopped = s;
    }
};

// Returns fixed margins, or throws when fail is set, to show how the layout code copes with a
// driver error.
class FakePrinter : public PrinterMargins
{
public:
    PrinterMarginValues values;
    bool fail = false;
    bool hasPrinter() const override { return true; }
    PrinterMarginValues margins() const override
    {
        if (fail)
            throw std::runtime_error("driver");
        return values;
    }
};

// Pixels of axis-parallel runs, written out by hand for the marker tests.
struct PixelSet
{
    // A set, so corners where two runs cross count once. A run whose end lies before its start
    // adds nothing.
    QSet<QPair<int, int>> pixels;
    void hRun(int x0, int x1, int y) // x0 .. x1 inclusive
    {
        for (int x = x0; x <= x1; ++x)
            pixels.insert({x, y});
    }
    void vRun(int x, int y0, int y1)
    {
        for (int y = y0; y <= y1; ++y)
            pixels.insert({x, y});
    }
};

// Collects the black pixels of a 32-bit page. Any colour other than opaque black or white aborts
// the test program, so smoothed marker edges or a stray photo pixel cannot pass unnoticed. For
// that reason it suits only pages without coloured photos.
QSet<QPair<int, int>> blackPixels(const QImage &page)
{
    QSet<QPair<int, int>> result;
    for (int y = 0; y < page.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(page.constScanLine(y));
        for (int x = 0; x < page.width(); ++x) {
            const QRgb p = line[x];
            if (p == 0xFF000000u)
                result.insert({x, y});
            else if (p != 0xFFFFFFFFu)
                qFatal("unexpected pixel %08x at %d,%d", p, x, y);
        }
    }
    return result;
}

// PNG is lossless, so the tests can compare colours exactly after the photo has been loaded again.
// The file lives as long as the directory object does.
QString writeImage(const QTemporaryDir &dir, const QString &name, const QImage &img)
{
    const QString path = dir.filePath(name);
    if (!img.save(path, "PNG"))
        qFatal("cannot write fixture");
    return path;
}
} // namespace

// The temporary directory is shared by all tests of the class, so each photo is written under a
// name of its own.
class TestPageLayout : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void geometry_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("dpiIndex");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("position");
        QTest::addColumn<double>("margin");
        QTest::addColumn<QSize>("photoSize");
        QTest::addColumn<int>("copies");
        QTest::addColumn<QSize>("sheet");
        QTest::addColumn<int>("m");
        QTest::addColumn<PageRect>("photo");
        QTest::addColumn<int>("cols");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("sheets");
        QTest::addColumn<bool>("warning");

        // The table column is a plain int, so the enum values are converted here and turned back
        // with Mode(mode) in geometry().
        const int save = int(Mode::Save), preview = int(Mode::Preview);
        // A column needs 1200 + 59 pixels: (2480 - 2 * 59 + 59) / 1259 = 1.92 gives one column. In
        // height, (3508 - 2 * 59 + 59) / 959 = 3.59 gives three rows. Three copies fit on a sheet,
        // so the fourth starts a second one.
        QTest::newRow("A4 portrait, top-left, 3 + 1")
            << save << 1 << 1 << 0 << 5.0 << QSize(1200, 900) << 4 << QSize(2480, 3508) << 59
            << PageRect{59, 59, 1259, 959} << 1 << 3 << 2 << false;
        // Turning the paper swaps the sides: 3449 / 1259 = 2.7 gives two columns and 2421 / 959 =
        // 2.5 gives two rows, so four copies fill exactly one sheet.
        QTest::newRow("A4 landscape, 2 x 2")
            << save << 1 << 0 << 0 << 5.0 << QSize(1200, 900) << 4 << QSize(3508, 2480) << 59
            << PageRect{59, 59, 1259, 959} << 2 << 2 << 1 << false;
        QTest::newRow("landscape, fifth copy on a new sheet")
            << save << 1 << 0 << 0 << 5.0 << QSize(1200, 900) << 5 << QSize(3508, 2480) << 59
            << PageRect{59, 59, 1259, 959} << 2 << 2 << 2 << false;
        // The photo is scaled to the 2362 pixels between the margins, and 3000 * 2362 / 4000 =
        // 1771.5 rounds up to 1772, which puts the bottom edge at 59 + 1772 = 1831.
        QTest::newRow("4000x3000 shrunk with warning")
            << save << 1 << 1 << 0 << 5.0 << QSize(4000, 3000) << 2 << QSize(2480, 3508) << 59
            << PageRect{59, 59, 2421, 1831} << 1 << 1 << 2 << true;
        // 2527 / 2362 = 1.07, so the photo is shrunk to the printable width but without a warning.
        // The next row has 2600 / 2362 = 1.10 and does warn, so the two rows enclose the limit
        // between them.
        QTest::newRow("7 % larger shrunk without warning")
            << save << 1 << 1 << 0 << 5.0 << QSize(2527, 900) << 1 << QSize(2480, 3508) << 59
            << PageRect{59, 59, 2421, 59 + 841} << 1 << 3 << 1 << false;
        QTest::newRow("10 % larger warns")
            << save << 1 << 1 << 0 << 5.0 << QSize(2600, 900) << 1 << QSize(2480, 3508) << 59
            << PageRect{59, 59, 2421, 59 + 818} << 1 << 3 << 1 << true;
        // The grid of columns and rows plays no part in the sheet count here: both are 0, and
        // three copies still need three sheets.
        QTest::newRow("fill: the whole area, one per sheet")
            << save << 1 << 1 << 1 << 5.0 << QSize(1200, 900) << 3 << QSize(2480, 3508) << 59
            << PageRect{59, 59, 2421, 3449} << 0 << 0 << 3 << false;
        // The scaled photo is 2362 x 1772 and is centred in the 3390 pixels of usable height: 59 +
        // (3390 - 1772) / 2 = 868.
        QTest::newRow("fit") << save << 1 << 1 << 2 << 5.0 << QSize(1200, 900) << 3 << QSize(2480, 3508) << 59
                             << PageRect{59, 868, 2421, 2640} << 0 << 0 << 3 << false;
        QTest::newRow("stretch") << save << 1 << 1 << 3 << 5.0 << QSize(1200, 900) << 1 << QSize(2480, 3508) << 59
                                 << PageRect{59, 59, 2421, 3449} << 0 << 0 << 1 << false;
        // No scaling: the left edge is 59 + (2362 - 1200) / 2 = 640 and the top edge is 59 + (3390
        // - 900) / 2 = 1304.
        QTest::newRow("centre keeps the natural size")
            << save << 1 << 1 << 4 << 5.0 << QSize(1200, 900) << 1 << QSize(2480, 3508) << 59
            << PageRect{640, 1304, 1840, 2204} << 0 << 0 << 1 << false;
        // Without margins the photo takes the full 2480 pixels and becomes 1860 high, so it starts
        // at (3508 - 1860) / 2 = 824. The spacing stays at 5 mm, as only the margins are changed.
        QTest::newRow("fit without margins: 1 x 1")
            << save << 1 << 1 << 2 << 0.0 << QSize(1200, 900) << 3 << QSize(2480, 3508) << 0
            << PageRect{0, 824, 2480, 2684} << 1 << 1 << 3 << false;
        // All save measures are scaled by 1920 / 2480 = 0.774: 59 becomes 46, 1200 becomes 929 and
        // 900 becomes 697. Columns, rows and sheets have to match the first row of the table, or
        // the preview would show a different page split.
        QTest::newRow("preview on a 1920 screen")
            << preview << 1 << 1 << 0 << 5.0 << QSize(1200, 900) << 4 << QSize(1920, 2716) << 46
            << PageRect{46, 46, 46 + 929, 46 + 697} << 1 << 3 << 2 << false;
        // The photo keeps its 1200 x 900 pixels while the sheet doubles, so more copies fit: 4843
        // / 1318 = 3.7 gives three columns and 6898 / 1018 = 6.8 gives six rows.
        QTest::newRow("600 dpi top-left: natural pixels, half the paper size")
            << save << 2 << 1 << 0 << 5.0 << QSize(1200, 900) << 1 << QSize(4961, 7016) << 118
            << PageRect{118, 118, 1318, 1018} << 3 << 6 << 1 << false;
        QTest::newRow("600 dpi stretch: the same paper area")
            << save << 2 << 1 << 3 << 5.0 << QSize(1200, 900) << 1 << QSize(4961, 7016) << 118
            << PageRect{118, 118, 4843, 6898} << 0 << 0 << 1 << false;
    }

    void geometry()
    {
        QFETCH(int, mode);
        QFETCH(int, dpiIndex);
        QFETCH(int, orientation);
        QFETCH(int, position);
        QFETCH(double, margin);
        QFETCH(QSize, photoSize);
        QFETCH(int, copies);
        QFETCH(QSize, sheet);
        QFETCH(int, m);
        QFETCH(PageRect, photo);
        QFETCH(int, cols);
        QFETCH(int, rows);
        QFETCH(int, sheets);
        QFETCH(bool, warning);

        // The helper sets 5 mm margins first, and the margin column then replaces them. Spacing is
        // left alone, which is why its expected value below depends only on mode and resolution.
        Settings s = fiveMillimetres(position, orientation);
        s.dpiIndex = dpiIndex;
        s.marginLeft = s.marginTop = s.marginRight = s.marginBottom = margin;
        s.copies = copies + 0.9; // the field is truncated
        const Geometry g = computeGeometry(Mode(mode), a4(), s, photoSize.width(), photoSize.height(), nullptr, 1920);
        QVERIFY(g.valid);
        QCOMPARE(QSize(g.width, g.height), sheet);
        QCOMPARE(g.marginLeft, m);
        QCOMPARE(g.marginBottom, m);
        QCOMPARE(g.spacing, mode == int(Mode::Preview) ? 46 : dpiIndex == 2 ? 118 : 59);
        QCOMPARE(g.markerLength, g.spacing);
        QCOMPARE(g.photo, photo);
        QCOMPARE(g.cols, cols);
        QCOMPARE(g.rows, rows);
        QCOMPARE(g.copies, copies);
        QCOMPARE(g.sheets, sheets);
        QCOMPARE(g.warning, warning);
    }

    // Sheets of a save build: where every copy lands, white paper around, the flag of the last.
    void saveBuildSheets()
    {
        // The two corner pixels differ from the rest, so the checks below catch a copy that is
        // shifted by a pixel, mirrored or rescaled.
        QImage photo(1200, 900, QImage::Format_ARGB32);
        photo.fill(qRgb(200, 40, 10));
        photo.setPixel(0, 0, qRgb(1, 2, 3));
        photo.setPixel(1199, 899, qRgb(4, 5, 6));
        Source source{1200, 900, QImage(), writeImage(m_dir, QStringLiteral("photo.png"), photo)};
        Settings s = fiveMillimetres(TopLeft);
        s.copies = 4;
        s.markers = MarkersNormal;
        PageFormat f = a4();
        // drawPages takes the format by pointer and writes the resolution back into it, so the 0
        // set here has to read 300 after the run.
        f.pageDpi = 0;
        RecordingHost host;
        const Result r = drawPages(Mode::Save, &f, s, source, &host, nullptr, 0);
        QCOMPARE(f.pageDpi, 300);
        // A save build hands its sheets to the host and leaves Result::pages empty. previewBuild()
        // checks the opposite.
        QVERIFY(r.pages.isEmpty());
        QCOMPARE(r.sheetsOutput, 2);
        QCOMPARE(host.sheets.size(), 2);
        QCOMPARE(host.last, (QVector<bool>{false, true}));
        // One advance per copy, not per sheet: 3 + 1.
        QCOMPARE(host.advances, 4);
        QVERIFY(host.finished && !host.finishedStopped);

        const QImage &first = host.sheets[0];
        QCOMPARE(first.size(), QSize(2480, 3508));
        QCOMPARE(first.format(), QImage::Format_ARGB32);
        QCOMPARE(first.pixel(59, 59), qRgb(1, 2, 3));
        // The last photo pixel: 1259 and 959 are the exclusive edges of the cell.
        QCOMPARE(first.pixel(1258, 958), qRgb(4, 5, 6));
        QCOMPARE(first.pixel(59, 1018), qRgb(1, 2, 3));              // second row: 959 + 59
        QCOMPARE(first.pixel(59, 1977), qRgb(1, 2, 3));              // third row
        QCOMPARE(first.pixel(1259 + 59, 59), 0xFFFFFFFFu);           // no second column
        QCOMPARE(first.pixel(2000, 3000), 0xFFFFFFFFu);
        // Normal markers: ticks of L = 59 on the outer edges only.
        QCOMPARE(first.pixel(0, 58), 0xFF000000u);
        QCOMPARE(first.pixel(58, 58), 0xFF000000u);
        QCOMPARE(first.pixel(58, 0), 0xFF000000u);
        QCOMPARE(first.pixel(1259, 0), 0xFF000000u);
        QCOMPARE(first.pixel(1259 + 58, 58), 0xFF000000u);
        QCOMPARE(first.pixel(1259 + 59, 58), 0xFFFFFFFFu);
        QCOMPARE(first.pixel(58, 959), 0xFF000000u);  // x = 0 tick below the first copy
        QCOMPARE(first.pixel(58, 959 + 20), 0xFFFFFFFFu); // no bottom tick before the last row

        const QImage &second = host.sheets[1];
        QCOMPARE(second.pixel(59, 59), qRgb(1, 2, 3));
        // The second sheet holds only the fourth copy, so the place of its second row stays white.
        QCOMPARE(second.pixel(59, 1018), 0xFFFFFFFFu);
    }

    // A host that keeps no copy gets every sheet in one reused buffer, cleared in between.
    void reusedSheetStartsWhite()
    {
        // Reads one pixel during the call and keeps no reference to the sheet. That lets the
        // drawing code reuse the buffer, where a red pixel left over from the first sheet would
        // show up on the second.
        struct Host : PageLayout::Host
        {
            QVector<QRgb> firstCellRow2;
            void outputPage(const QImage &sheet, bool) override { firstCellRow2 << sheet.pixel(59, 1018); }
        } host;
        QImage photo(1200, 900, QImage::Format_ARGB32);
        photo.fill(Qt::red);
        Settings s = fiveMillimetres(TopLeft);
        s.copies = 4;
        PageFormat f = a4();
        drawPages(Mode::Save, &f, s, Source{1200, 900, QImage(), writeImage(m_dir, QStringLiteral("red.png"), photo)},
                  &host, nullptr, 0);
        QCOMPARE(host.firstCellRow2, (QVector<QRgb>{qRgb(255, 0, 0), 0xFFFFFFFFu}));
    }

    void previewBuild()
    {
        QImage preview(800, 600, QImage::Format_ARGB32);
        preview.fill(qRgb(0, 128, 255));
        // The layout uses the photo's real size of 1200 x 900, while the pixels come from the
        // smaller 800 x 600 image. The path is empty because a preview draws from the image it is
        // given.
        Source source{1200, 900, preview, QString()};
        Settings s = fiveMillimetres(TopLeft);
        s.copies = 4;
        PageFormat f = a4();
        RecordingHost host;
        const Result r = drawPages(Mode::Preview, &f, s, source, &host, nullptr, 1920);
        QCOMPARE(r.pages.size(), 2);
        QVERIFY(host.sheets.isEmpty());
        QCOMPARE(r.pages[0].size(), QSize(1920, 2716));
        QCOMPARE(r.pages[0].pixel(46, 46), qRgb(0, 128, 255));
        QCOMPARE(r.pages[0].pixel(46 + 928, 46 + 696), qRgb(0, 128, 255));
        QCOMPARE(r.pages[0].pixel(46 + 929, 46), 0xFFFFFFFFu);
        QCOMPARE(r.pages[0].pixel(45, 46), 0xFFFFFFFFu);
        // The second cell would start at 46 + 697 + 46 = 46 + 743. Only three copies fit on the
        // first page, so the second page has one copy and this place is white.
        QCOMPARE(r.pages[1].pixel(46, 46 + 743), 0xFFFFFFFFu);
        // A missing page format is reported through an invalid geometry.
        QVERIFY(!drawPages(Mode::Preview, nullptr, s, source, &host, nullptr, 1920).geometry.valid);
    }

    void fillCropsStretchDistorts()
    {
        // 300 x 200: red, green (80..219) and blue bands; fill on a tall area keeps the green middle.
        QImage photo(300, 200, QImage::Format_ARGB32);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 300; ++x)
                photo.setPixel(x, y, x < 80 ? qRgb(255, 0, 0) : x < 220 ? qRgb(0, 255, 0) : qRgb(0, 0, 255));
        Source source{300, 200, QImage(), writeImage(m_dir, QStringLiteral("bands.png"), photo)};
        PageFormat f = a4();
        RecordingHost fill;
        drawPages(Mode::Save, &f, fiveMillimetres(Fill), source, &fill, nullptr, 0);
        QCOMPARE(fill.sheets.size(), 1);
        // The area is 2362 x 3390, so a 200 pixel high photo keeps 200 * 2362 / 3390 = 139
        // columns, starting at (300 - 139) / 2 = 80. Columns 80 to 218 are all green. The samples
        // sit two pixels inside the left and right edges, where a wrong crop would show red or
        // blue first.
        for (int x : {61, 1240, 2418})
            QCOMPARE(fill.sheets[0].pixel(x, 1700), qRgb(0, 255, 0));

        RecordingHost stretch;
        drawPages(Mode::Save, &f, fiveMillimetres(Stretch), source, &stretch, nullptr, 0);
        // Stretching keeps all 300 columns at about 7.9 sheet pixels each, so the same three
        // places now show all three bands.
        QCOMPARE(stretch.sheets[0].pixel(61, 1700), qRgb(255, 0, 0));
        QCOMPARE(stretch.sheets[0].pixel(1240, 1700), qRgb(0, 255, 0));
        QCOMPARE(stretch.sheets[0].pixel(2418, 1700), qRgb(0, 0, 255));
        QCOMPARE(stretch.sheets[0].pixel(2421, 1700), 0xFFFFFFFFu);
    }

    void markers_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("cols");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("L");

        QTest::newRow("none") << int(MarkersNone) << 0 << 0 << 1 << 1 << 6;
        QTest::newRow("normal, single copy") << int(MarkersNormal) << 0 << 0 << 1 << 1 << 6;
        // Copy (1,1) of a 3 x 3 grid touches no outer edge, so no branch below applies and the
        // expected set stays empty.
        QTest::newRow("normal, inner copy") << int(MarkersNormal) << 1 << 1 << 3 << 3 << 6;
        // Copy (1,0) of a 2 x 2 grid lies in the top row and last column, so it gets the top and
        // right ticks only.
        QTest::newRow("normal, top-right copy") << int(MarkersNormal) << 1 << 0 << 2 << 2 << 6;
        QTest::newRow("crosses, L 6") << int(MarkersCrosses) << 0 << 0 << 1 << 1 << 6;
        QTest::newRow("crosses, L 59") << int(MarkersCrosses) << 0 << 0 << 1 << 1 << 59;
        QTest::newRow("lines") << int(MarkersLines) << 0 << 0 << 1 << 1 << 6;
    }

    // Every black pixel, against runs written out by hand (cell 100,100 .. 140,120, s = 4).
    void markers()
    {
        QFETCH(int, kind);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, cols);
        QFETCH(int, rows);
        QFETCH(int, L);
        const int l = 100, t = 100, r = 140, b = 120, s = 4;
        QImage page(260, 240, QImage::Format_ARGB32);
        page.fill(0xFFFFFFFFu);
        // Marker lines run just outside the cell, at l - 1 and t - 1 on one side and at r and b on
        // the other, because r and b are already the first pixels past the photo.
        drawMarkers(&page, PageRect{l, t, r, b}, kind, x, y, cols, rows, s, L);

        PixelSet e;
        if (kind == MarkersNormal) {
            if (x == 0) {
                e.hRun(l - L, l - 1, t - 1);
                e.hRun(l - L, l - 1, b);
            }
            if (y == 0) {
                e.vRun(l - 1, t - L, t - 1);
                e.vRun(r, t - L, t - 1);
            }
            if (x == cols - 1) {
                e.hRun(r, r + L - 1, t - 1);
                e.hRun(r, r + L - 1, b);
            }
            if (y == rows - 1) {
                e.vRun(l - 1, b, b + L - 1);
                e.vRun(r, b, b + L - 1);
            }
        } else if (kind == MarkersCrosses) {
            const int c = L == 6 ? 2 : 20; // 59 / 3 = 19.67: ends at -20 and +20
            e.hRun(l - c, l + c - 1, t - 1);
            e.vRun(l - 1, t - c, t + c - 1);
            e.hRun(r - c, r + c - 1, t - 1);
            e.vRun(r, t - c, t + c - 1);
            e.hRun(l - c, l + c - 1, b);
            e.vRun(l - 1, b - c, b + c - 1);
            e.hRun(r - c, r + c - 1, b);
            e.vRun(r, b - c, b + c - 1);
        } else if (kind == MarkersLines) {
            e.hRun(l - s, r + s - 1, t - 1);
            e.hRun(l - s, r + s - 1, b);
            e.vRun(l - 1, t - s, b + s - 1);
            e.vRun(r, t - s, b + s - 1);
        }
        QCOMPARE(blackPixels(page), e.pixels);
    }

    void markersClippedAtTheEdges()
    {
        QImage page(20, 20, QImage::Format_ARGB32);
        page.fill(0xFFFFFFFFu);
        // The lines lie on the outermost pixels of the 20 x 20 page and are far longer than it.
        // Clipped, they form its border: 4 * 20 pixels less 4 shared corners gives 4 * 19.
        drawMarkers(&page, PageRect{1, 1, 19, 19}, MarkersLines, 0, 0, 1, 1, 1000000, 1000000);
        // These ticks lie entirely off the page, so they must add no pixel to the count below.
        drawMarkers(&page, PageRect{-50, -50, 100, 100}, MarkersNormal, 0, 0, 1, 1, 5, 5);
        const QSet<QPair<int, int>> black = blackPixels(page);
        QVERIFY(black.contains({0, 0}));
        QVERIFY(black.contains({19, 19}));
        QCOMPARE(black.size(), 4 * 19);
    }

    void helpers()
    {
        // A zero side has no ratio to fit, so the bounds come back unchanged.
        QCOMPARE(fitBounds(PageRect{0, 0, 100, 50}, 0, 5), (PageRect{0, 0, 100, 50}));
        QCOMPARE(fitBounds(PageRect{0, 0, 100, 50}, 1, 1), (PageRect{25, 0, 75, 50}));
        // An image wider than the bounds overhangs equally on both sides: (100 - 200) / 2 = -50.
        QCOMPARE(centerImage(PageRect{0, 0, 100, 50}, 200, 10), (PageRect{-50, 20, 150, 30}));
        QCOMPARE(centerImage(300, 200, PageRect{59, 59, 2421, 3449}), (PageRect{80, 0, 219, 200}));
        // Here the result is the part of the image to cut out, not a place on the page: a 6:1
        // target takes the full width of 300 and 50 rows, starting at (200 - 50) / 2 = 75. A
        // target without width, as in the next line, keeps the whole image.
        QCOMPARE(centerImage(300, 200, PageRect{0, 0, 600, 100}), (PageRect{0, 75, 300, 125}));
        QCOMPARE(centerImage(300, 200, PageRect{0, 0, 0, 100}), (PageRect{0, 0, 300, 200}));
    }

    // An image that could not be loaded (0 x 0) gives one blank sheet, also with zero spacing.
    void zeroSizesDrawNothing()
    {
        PageFormat f = a4();
        f.pageUnits = PageUnits::Px;
        f.pageWidth = 600;
        f.pageHeight = 800;
        for (double spacing : {0.0, 5.0})
            for (int position : {0, 1, 2, 4}) {
                Settings s = fiveMillimetres(position);
                s.spacing = spacing;
                s.copies = 5;
                s.markers = MarkersNormal;
                RecordingHost host;
                const Result r = drawPages(Mode::Save, &f, s, Source{0, 0, QImage(), QStringLiteral("/none.jpg")}, &host,
                                           nullptr, 0);
                QVERIFY(r.geometry.valid);
                QVERIFY(!r.geometry.drawsPhotos);
                // One blank sheet whatever the number of copies, and without the markers that were
                // asked for.
                QCOMPARE(host.sheets.size(), 1);
                QCOMPARE(blackPixels(host.sheets[0]).size(), 0);
            }
        // Margins that leave no room.
        Settings wide = fiveMillimetres(TopLeft);
        // 150 + 150 mm is more than the 210 mm of the paper. The photo is black, so any part of it
        // that got drawn would be counted by blackPixels.
        wide.marginLeft = wide.marginRight = 150;
        RecordingHost host;
        QImage preview(8, 6, QImage::Format_ARGB32);
        preview.fill(Qt::black);
        const Result r = drawPages(Mode::Preview, &f, wide, Source{8, 6, preview, QString()}, &host, nullptr, 400);
        QCOMPARE(r.pages.size(), 1);
        QCOMPARE(blackPixels(r.pages[0]).size(), 0);

        // A paper of no size makes no sheet; neither does a preview without a screen width.
        PageFormat empty = a4();
        empty.pageWidth = 0;
        RecordingHost none;
        QVERIFY(!drawPages(Mode::Save, &empty, fiveMillimetres(TopLeft), Source{10, 10, QImage(), QString()}, &none,
                           nullptr, 0).geometry.valid);
        // An invalid geometry ends the run before the host is involved: it gets no sheet and no
        // finish call either.
        QVERIFY(none.sheets.isEmpty() && !none.finished);
        QVERIFY(!computeGeometry(Mode::Preview, a4(), fiveMillimetres(0), 10, 10, nullptr, 0).valid);
    }

    void oversizedSheetsAreRefused()
    {
        PageFormat huge = a4();
        huge.pageUnits = PageUnits::Cm;
        // 450 cm at 600 dpi is about 106,299 pixels a side, or some 45 GB for one 32-bit sheet.
        huge.pageWidth = huge.pageHeight = 450;
        Settings s = fiveMillimetres(Fit);
        s.dpiIndex = 2;
        s.copies = 99;
        RecordingHost host;
        // Must exist before drawPages runs, because the refusal is logged during that call.
        TestSupport::LogCapture log;
        const Result r = drawPages(Mode::Save, &huge, s, Source{100, 100, QImage(), QString()}, &host, nullptr, 0);
        QVERIFY(!r.geometry.valid);
        QVERIFY(!r.error.isEmpty());
        QVERIFY(host.sheets.isEmpty());
        QVERIFY(log.contains(QStringLiteral("DrawPages - EXCEPT")));

        // The preview of the same paper is one screen wide.
        s.copies = 1;
        const Geometry g = computeGeometry(Mode::Preview, huge, s, 100, 100, nullptr, 1920);
        QVERIFY(g.valid);
        QCOMPARE(QSize(g.width, g.height), QSize(1920, 1920));

        // A long strip is previewed narrower so that its height stays within the limits.
        PageFormat strip = huge;
        // 1 x 450 cm: at the full 1920 pixels of width the preview would be 864,000 pixels high.
        strip.pageWidth = 1;
        const Geometry gs = computeGeometry(Mode::Preview, strip, s, 100, 100, nullptr, 1920);
        QVERIFY(gs.valid);
        QVERIFY(gs.height <= MaxSheetSide);
        // Four bytes per pixel over all sheets. The cast keeps the product from overflowing an
        // int.
        QVERIFY(qint64(gs.width) * gs.height * 4 * gs.sheets <= PreviewBudgetBytes);
    }

    // 99 copies, one per sheet: the preview sheets shrink to stay within the budget.
    void previewOfManySheetsStaysInBudget()
    {
        Settings s = fiveMillimetres(Fit);
        s.dpiIndex = 2;
        s.copies = 99;
        const Geometry g = computeGeometry(Mode::Preview, a4(), s, 6000, 4000, nullptr, 1920);
        QVERIFY(g.valid);
        QCOMPARE(g.sheets, 99);
        QVERIFY(qint64(g.width) * g.height * 4 * g.sheets <= PreviewBudgetBytes);
        // At full width the 99 sheets would take about 1920 * 2715 * 4 * 99 bytes, roughly 2 GB,
        // so the width has to drop. The lower bound makes sure it is not cut down needlessly far.
        QVERIFY(g.width < 1920 && g.width > 800);
        // Height is derived from the reduced width with the ratio of the 600 dpi sheet, so the
        // preview keeps its proportions.
        QCOMPARE(g.height, qRound(g.width * 7016.0 / 4961));

        s.copies = 4; // few sheets keep the screen width
        QCOMPARE(computeGeometry(Mode::Preview, a4(), s, 6000, 4000, nullptr, 1920).width, 1920);
    }

    void cancelDropsTheSheetInProgress()
    {
        QImage photo(1200, 900, QImage::Format_ARGB32);
        photo.fill(Qt::blue);
        Source source{1200, 900, QImage(), writeImage(m_dir, QStringLiteral("blue.png"), photo)};
        Settings s = fiveMillimetres(TopLeft);
        s.copies = 7; // 3 + 3 + 1
        PageFormat f = a4();
        RecordingHost host;
        host.stopAfterSheets = 1;
        const Result r = drawPages(Mode::Save, &f, s, source, &host, nullptr, 0);
        QCOMPARE(r.sheetsOutput, 1);
        QCOMPARE(host.last, QVector<bool>{false});
        QVERIFY(host.finished && host.finishedStopped);
        // Three copies for the first sheet and one more: the stop is noticed only after the fourth
        // copy has been counted, and the sheet it belongs to is never handed over.
        QCOMPARE(host.advances, 4);
    }

    void printedSheetCoversThePrintableArea()
    {
        FakePrinter printer;
        printer.values = PrinterMarginValues{0.25f, 0.25f, 0.25f, 0.25f, 600, 600};
        Settings s = fiveMillimetres(TopLeft);
        s.marginLeft = s.marginTop = s.marginRight = s.marginBottom = 10;
        // 6.35 mm is the same 0.25 inch the fake printer reports as its margin.
        s.minimumLeft = s.minimumTop = s.minimumRight = s.minimumBottom = 6.35;
        Geometry g = computeGeometry(Mode::Print, a4(), s, 1200, 900, &printer, 0);
        // Each side loses 0.25 inch, 75 pixels at 300 dpi: 2480 - 150 = 2330 and 3508 - 150 =
        // 3358. The printer's own 600 dpi does not change the sheet size.
        QCOMPARE(QSize(g.width, g.height), QSize(2330, 3358));
        QCOMPARE(g.marginLeft, 43); // 10 - 6.35 mm
        // The preview puts the photo at the same distance from the paper's edge.
        const Geometry save = computeGeometry(Mode::Save, a4(), s, 1200, 900, nullptr, 0);
        QCOMPARE(g.marginLeft + 75, save.marginLeft + 0); // 6.35 mm = 75 px at 300 dpi

        // Landscape: the printer's left and right margins lie along the long side.
        printer.values = PrinterMarginValues{0.5f, 0, 0, 0, 600, 600};
        s.orientation = 0;
        g = computeGeometry(Mode::Print, a4(), s, 1200, 900, &printer, 0);
        // Only the long side shrinks, by 0.5 inch or 150 pixels: 3508 - 150 = 3358.
        QCOMPARE(QSize(g.width, g.height), QSize(3358, 2480));

        // A failing driver counts as no margins.
        printer.fail = true;
        TestSupport::LogCapture log;
        // The exception is caught and logged inside getPrinterMargins. The fake still holds a left
        // margin of 0.5, so the 0 below shows that the fallback values are returned. A null
        // printer gets the same 600 dpi.
        const PrinterMarginValues v = getPrinterMargins(&printer);
        QCOMPARE(v.resolutionX, 600);
        QCOMPARE(v.left, 0.f);
        QVERIFY(log.contains(QStringLiteral("GetPrinterMargins - EXCEPTION")));
        QCOMPARE(getPrinterMargins(nullptr).resolutionY, 600);
    }
};

// The test class is declared in this source file, so its moc output has to be included below for
// the Q_OBJECT parts to be compiled.
QTEST_MAIN(TestPageLayout)
#include "tst_pagelayout.moc"
