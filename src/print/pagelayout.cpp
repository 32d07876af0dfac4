/*
 * Turns paper format, margins, spacing and photo size into a pixel layout, then draws the sheets
 * from it. computeGeometry runs layoutAt, for previews several times with a smaller width until
 * memory limits hold, and drawPages fills the grid copy by copy. Preview sheets are collected in
 * the result, while print and save hand each sheet to the Host. The sheet count of the layout and
 * the drawing loop step through columns and rows by the same rule, so a change to one must be made
 * in the other.
 */
#include "pagelayout.h"

#include "logs.h"
#include "vekimageutils.h"
#include "vekpageformatmanager.h"

#include <algorithm>
#include <cmath>
#include <exception>

// Falls back to default values when there is no printer, a resolution is not positive or the query
// throws. If margins() throws, the assignment never happens, so values still holds the defaults.
PrinterMarginValues getPrinterMargins(const PrinterMargins *printer)
{
    PrinterMarginValues values;
    if (!printer || !printer->hasPrinter())
        return values;
    try {
        values = printer->margins();
        if (values.resolutionX <= 0 || values.resolutionY <= 0)
            values = PrinterMarginValues();
    } catch (const std::exception &e) {
        Logs::writeError(QStringLiteral("GetPrinterMargins - EXCEPTION ") + QString::fromLocal8Bit(e.what()));
    } catch (...) {
        Logs::writeError(QStringLiteral("GetPrinterMargins - EXCEPTION"));
    }
    return values;
}

namespace PageLayout {

namespace {
// Keeps 64-bit results within ±2^30 so that the conversion to int cannot wrap.
int clampInt(qint64 v) { return int(std::clamp<qint64>(v, -(qint64(1) << 30), qint64(1) << 30)); }

int mmToPixels(double mm, int dpi) { return roundToInt(convertUnits(PageUnits::Mm, PageUnits::Px, float(mm), float(dpi))); }

int toPixels(const PageFormat &f, double value, int dpi)
{
    return roundToInt(convertUnits(f.pageUnits, PageUnits::Px, float(value), float(dpi)));
}

// The sheets a build makes: a new sheet starts whenever column and row are both back at 0.
int countSheets(int copies, int cols, int rows)
{
    // With 7 copies on 2 columns and 3 rows, the seventh copy finds both counters back at 0 and
    // opens sheet 2. A column or row count of 0 acts as 1, because the counter is stepped before
    // it is compared.
    int sheets = 0, x = 0, y = 0;
    for (int i = 0; i < copies; ++i) {
        if (x == 0 && y == 0)
            ++sheets;
        if (++x >= cols) {
            x = 0;
            ++y;
        }
        if (y >= rows)
            y = 0;
    }
    return sheets;
}

// Computes one layout without checking the sheet limits. All lengths are first turned into pixels
// at the build's resolution; a preview then scales them together to screenWidth. A result with
// valid still false must not be drawn.
Geometry layoutAt(Mode mode, const PageFormat &f, const Settings &st, int originalWidth, int originalHeight,
                  const PrinterMargins *printer, int screenWidth)
{
    Geometry g;
    const int d = g.dpi = resolutionFromIndex(st.dpiIndex);
    int W = 0, H = 0;
    if (mode == Mode::Print) {
        // Only the printable part of the paper; in landscape the printer's left and right
        // margins lie along the paper's long side.
        const PrinterMarginValues m = getPrinterMargins(printer);
        auto inch = [&](float v, int res) { return convertUnits(PageUnits::Inch, f.pageUnits, v, float(res), float(d)); };
        const double l = inch(m.left, m.resolutionX), r = inch(m.right, m.resolutionX);
        const double t = inch(m.top, m.resolutionY), b = inch(m.bottom, m.resolutionY);
        if (st.orientation == 0) {
            W = toPixels(f, f.pageHeight - l - r, d);
            H = toPixels(f, f.pageWidth - t - b, d);
        } else {
            W = toPixels(f, f.pageWidth - l - r, d);
            H = toPixels(f, f.pageHeight - t - b, d);
        }
    } else {
        // Preview and save lay out the whole paper, so no printer margins are taken off here.
        W = toPixels(f, f.pageWidth, d);
        H = toPixels(f, f.pageHeight, d);
        if (st.orientation == 0)
            std::swap(W, H);
    }
    if (W <= 0 || H <= 0 || (mode == Mode::Preview && screenWidth <= 0))
        return g;

    // In print mode the sheet already begins at the printable edge, so only the rest of a margin
    // counts: 10 mm with a minimum of 4 mm leaves 6 mm, and a margin below the minimum leaves 0.
    auto margin = [&](double value, double minimum) {
        return mmToPixels(mode == Mode::Print ? std::max(0.0, value - minimum) : value, d);
    };
    int mL = margin(st.marginLeft, st.minimumLeft), mT = margin(st.marginTop, st.minimumTop);
    int mR = margin(st.marginRight, st.minimumRight), mB = margin(st.marginBottom, st.minimumBottom);
    int s = mmToPixels(st.spacing, d);
    int L = mmToPixels(5, d);

    int cw = std::max(0, originalWidth), ch = std::max(0, originalHeight);
    // How many whole photos fit at natural size, spacing ignored. Taken before the preview
    // scaling, so rounding on a small preview cannot change the decision made with it below.
    const int cols0 = cw > 0 ? std::max(0, (W - mL - mR) / cw) : 0;
    const int rows0 = ch > 0 ? std::max(0, (H - mT - mB) / ch) : 0;

    if (mode == Mode::Preview) {
        // One factor for all lengths keeps the preview in proportion: a 2480 x 3508 sheet shown
        // 620 wide gives k = 0.25 and a height of 877.
        const double k = double(screenWidth) / W;
        const int oldW = W, oldH = H;
        W = screenWidth;
        H = roundToInt(double(screenWidth) * oldH / oldW);
        auto sc = [k](int v) { return roundToInt(k * v); };
        cw = sc(cw);
        ch = sc(ch);
        mL = sc(mL);
        mT = sc(mT);
        mR = sc(mR);
        mB = sc(mB);
        s = sc(s);
        L = sc(L);
    }
    g.width = W;
    g.height = H;
    g.marginLeft = mL;
    g.marginTop = mT;
    g.marginRight = mR;
    g.marginBottom = mB;
    g.spacing = s;
    g.markerLength = L;
    // The scaled height of a very flat sheet can round to 0, so the size is tested again.
    if (W <= 0 || H <= 0)
        return g;
    g.valid = true;
    // Fractions are cut off, so 2.9 copies become 2; 0 copies are valid and give 0 sheets.
    g.copies = std::clamp(int(std::trunc(st.copies)), 0, MaxCopies);

    const PageRect area{mL, mT, W - mR, H - mB};
    // drawsPhotos = false also keeps drawPages from loading the photo, so a blank sheet can be
    // made without a readable file.
    if (area.width() <= 0 || area.height() <= 0 || cw <= 0 || ch <= 0) {
        // Nothing to place (no image, or margins that leave no room): one blank sheet.
        g.drawsPhotos = false;
        g.cellWidth = std::max(0, cw);
        g.cellHeight = std::max(0, ch);
        g.cols = g.rows = 1;
        g.copies = std::min(g.copies, 1);
        g.sheets = g.copies;
        return g;
    }

    const int position = st.position;
    // The first cell at natural size, in the top-left corner inside the margins. The block below
    // changes it only if no whole photo fits or a position above 0 is chosen.
    PageRect photo{mL, mT, mL + cw, mT + ch};
    if (!(qint64(cols0) * rows0 >= 1 && position <= 0)) {
        if (area.width() < cw || area.height() < ch) {
            const PageRect fit = VekImageUtils::fitRect(area, cw, ch, VekImageUtils::AlignLeft, VekImageUtils::AlignTop);
            // Compares the width before and after shrinking: 1100 reduced to 1000 gives 1.10 and
            // warns, 1000 reduced to 950 gives about 1.05 and does not.
            g.warning = fit.width() > 0 && double(cw) / fit.width() > 1.07;
            cw = fit.width();
            ch = fit.height();
            photo = fit;
        }
        if (position > 0) {
            switch (position) {
            case Fill:
            case Stretch: photo = area; break;
            case Fit: photo = fitBounds(area, cw, ch); break;
            default: photo = centerImage(area, cw, ch); break;
            }
            // A position above 0 means one photo per sheet, so the cell becomes the whole sheet.
            // With margins larger than 0 the column and row counts below then come out as 0, which
            // the stepping treats as 1.
            cw = W;
            ch = H;
        }
    }
    g.photo = photo;
    g.cellWidth = cw;
    g.cellHeight = ch;
    g.drawsPhotos = photo.width() > 0 && photo.height() > 0;
    const qint64 stepX = qint64(cw) + s, stepY = qint64(ch) + s;
    // n photos need only n - 1 gaps, hence the extra s in the numerator: 1000 pixels of room, 300
    // wide cells and a spacing of 50 give 1050 / 350 = 3, and 3 x 300 + 2 x 50 is exactly 1000. A
    // step that is not positive would break the division, so it gives one column.
    g.cols = stepX > 0 ? clampInt(std::max<qint64>(0, (qint64(W) - mL - mR + s) / stepX)) : 1;
    g.rows = stepY > 0 ? clampInt(std::max<qint64>(0, (qint64(H) - mT - mB + s) / stepY)) : 1;
    g.sheets = countSheets(g.copies, g.cols, g.rows);
    return g;
}

bool fitsSheetLimits(const Geometry &g)
{
    // The product is formed in 64 bits, as two int sides could overflow.
    return g.width <= MaxSheetSide && g.height <= MaxSheetSide && qint64(g.width) * g.height <= MaxSheetPixels;
}

QImage newSheet(int w, int h)
{
    // QImage is null when the memory cannot be had; callers must test for that before drawing.
    QImage page(w, h, QImage::Format_ARGB32);
    if (!page.isNull())
        page.fill(0xFFFFFFFFu);
    return page;
}

// Draws src over the opaque page with its top-left corner at (left, top), clipped to the page.
void blit(QImage &page, const QImage &src, int left, int top)
{
    const int x0 = std::max(0, left), y0 = std::max(0, top);
    // The right and bottom ends are added in 64 bits because a clamped cell position plus the
    // image size may exceed int.
    const int x1 = int(std::min<qint64>(page.width(), qint64(left) + src.width()));
    const int y1 = int(std::min<qint64>(page.height(), qint64(top) + src.height()));
    if (x0 >= x1 || y0 >= y1)
        return;
    // bits() detaches a shared image, so it is called once before the parallel loop; the threads
    // then work on the raw pointer, and each row is written by one thread only.
    uchar *const dstBits = page.bits();
    const qsizetype dstStride = page.bytesPerLine();
#pragma omp parallel for schedule(static)
    for (int y = y0; y < y1; ++y) {
        auto *dst = reinterpret_cast<QRgb *>(dstBits + y * dstStride);
        const auto *s = reinterpret_cast<const QRgb *>(src.constScanLine(y - top));
        for (int x = x0; x < x1; ++x) {
            const QRgb p = s[x - left];
            const int a = qAlpha(p);
            if (a == 255) {
                dst[x] = p;
            } else if (a > 0) {
                const QRgb q = dst[x];
                // Adding 127 rounds the division to nearest: black with alpha 128 over white gives
                // (255 * 127 + 127) / 255 = 127. The result stays opaque, and pixels with alpha 0
                // leave the page as it is.
                auto mix = [a](int sc, int dc) { return (sc * a + dc * (255 - a) + 127) / 255; };
                dst[x] = qRgba(mix(qRed(p), qRed(q)), mix(qGreen(p), qGreen(q)), mix(qBlue(p), qBlue(q)), 255);
            }
        }
    }
}

// An axis-parallel line from (x1, y1) up to (x2, y2), the end point itself not drawn.
void markerLine(QImage *page, double fx1, double fy1, double fx2, double fy2)
{
    // Rounded before the ends are compared, so the axis test works on whole pixels. Slanted lines
    // and lines of length 0 draw nothing.
    const int x1 = roundToInt(fx1), y1 = roundToInt(fy1), x2 = roundToInt(fx2), y2 = roundToInt(fy2);
    const int w = page->width(), h = page->height();
    if (y1 == y2 && x1 != x2) {
        if (y1 < 0 || y1 >= h)
            return;
        // A line running backwards still includes its start and leaves out its end: from 10 to 7
        // becomes [8, 11), the pixels 8, 9 and 10.
        int from = x1 < x2 ? x1 : x2 + 1, to = x1 < x2 ? x2 : x1 + 1; // [from, to)
        from = std::max(from, 0);
        to = std::min(to, w);
        auto *row = reinterpret_cast<QRgb *>(page->scanLine(y1));
        for (int x = from; x < to; ++x)
            row[x] = 0xFF000000u;
    } else if (x1 == x2 && y1 != y2) {
        if (x1 < 0 || x1 >= w)
            return;
        int from = y1 < y2 ? y1 : y2 + 1, to = y1 < y2 ? y2 : y1 + 1;
        from = std::max(from, 0);
        to = std::min(to, h);
        for (int y = from; y < to; ++y)
            reinterpret_cast<QRgb *>(page->scanLine(y))[x1] = 0xFF000000u;
    }
}
} // namespace

int resolutionFromIndex(int dpiIndex)
{
    switch (dpiIndex) {
    case 0: return 200;
    case 2: return 600;
    // Any other index, negative ones included, falls back to 300.
    default: return 300;
    }
}

// Largest rectangle with the aspect w:h centred in area; it enlarges as well as shrinks. For a
// 1000 x 1000 area and a 200 x 100 photo, h2 is 500 and top and bottom each move in by 250. An
// empty photo size returns the area unchanged.
PageRect fitBounds(const PageRect &area, int w, int h)
{
    if (w < 1 || h < 1)
        return area;
    const int aw = area.width(), ah = area.height();
    PageRect r = area;
    if (double(aw) / ah < double(w) / h) {
        const qint64 h2 = qint64(aw) * h / w;
        // Both edges move by the same truncated half, so an odd remainder stays inside the result:
        // 5 spare pixels take off 2 at each side and leave the height one above h2.
        r.top = clampInt(area.top + (ah - h2) / 2);
        r.bottom = clampInt(area.bottom - (ah - h2) / 2);
    } else {
        const qint64 w2 = qint64(ah) * w / h;
        r.left = clampInt(area.left + (aw - w2) / 2);
        r.right = clampInt(area.right - (aw - w2) / 2);
    }
    return r;
}

// Keeps the size w x h exactly and does not scale; of an odd remainder the extra pixel goes to the
// right or bottom. An image larger than the area sticks out on both sides.
PageRect centerImage(const PageRect &area, int w, int h)
{
    PageRect r;
    r.left = area.left + (area.width() - w) / 2;
    r.top = area.top + (area.height() - h) / 2;
    r.right = r.left + w;
    r.bottom = r.top + h;
    return r;
}

PageRect centerImage(int sw, int sh, const PageRect &target)
{
    const int tw = target.width(), th = target.height();
    PageRect r{0, 0, sw, sh};
    if (tw < 1 || th < 1 || sw < 1 || sh < 1)
        return r;
    // A target relatively narrower than the source loses columns, otherwise rows are cut. For a
    // 3000 x 2000 source and a square target, c is 2000 and the crop runs from 500 to 2500.
    if (double(tw) / th < double(sw) / sh) {
        const qint64 c = qint64(tw) * sh / th;
        r.left = int((sw - c) / 2);
        r.right = int((sw + c) / 2);
    } else {
        const qint64 c = qint64(th) * sw / tw;
        r.top = int((sh - c) / 2);
        r.bottom = int((sh + c) / 2);
    }
    return r;
}

void drawMarkers(QImage *page, const PageRect &cell, int kind, int x, int y, int cols, int rows, int s, int L)
{
    if (!page || page->isNull())
        return;
    // Since right and bottom are exclusive, r and b already lie just outside the copy, while the
    // left and top lines need the - 1. That keeps the edge lines off the photo's own pixels.
    const double l = cell.left, t = cell.top, r = cell.right, b = cell.bottom;
    switch (kind) {
    case MarkersNormal:
        // These marks belong to the outer edge of the grid, so each side is drawn only by the
        // cells in its first or last column or row.
        if (x == 0) {
            markerLine(page, l - L, t - 1, l, t - 1);
            markerLine(page, l - L, b, l, b);
        }
        if (y == 0) {
            markerLine(page, l - 1, t - L, l - 1, t);
            markerLine(page, r, t - L, r, t);
        }
        if (x == cols - 1) {
            markerLine(page, r, t - 1, r + L, t - 1);
            markerLine(page, r, b, r + L, b);
        }
        if (y == rows - 1) {
            markerLine(page, l - 1, b, l - 1, b + L);
            markerLine(page, r, b, r, b + L);
        }
        break;
    case MarkersCrosses: {
        // Each arm reaches a third of the marker length to either side of the corner, so the
        // crosses also run over the photo's edge.
        const double c = L / 3.0;
        markerLine(page, l - c, t - 1, l + c, t - 1);
        markerLine(page, l - 1, t - c, l - 1, t + c);
        markerLine(page, r - c, t - 1, r + c, t - 1);
        markerLine(page, r, t - c, r, t + c);
        markerLine(page, l - c, b, l + c, b);
        markerLine(page, l - 1, b - c, l - 1, b + c);
        markerLine(page, r - c, b, r + c, b);
        markerLine(page, r, b - c, r, b + c);
        break;
    }
    case MarkersLines:
        // The lines run along the whole cell and on through the spacing around it; with a spacing
        // of 0 they end at the corners.
        markerLine(page, l - s, t - 1, r + s, t - 1);
        markerLine(page, l - s, b, r + s, b);
        markerLine(page, l - 1, t - s, l - 1, b + s);
        markerLine(page, r, t - s, r, b + s);
        break;
    default: break;
    }
}

Geometry computeGeometry(Mode mode, const PageFormat &format, const Settings &settings, int originalWidth,
                         int originalHeight, const PrinterMargins *printer, int screenWidth)
{
    Geometry g = layoutAt(mode, format, settings, originalWidth, originalHeight, printer, screenWidth);
    // Print and save sheets have a size fixed by paper and resolution, so one beyond the limits is
    // refused instead of reduced.
    if (mode != Mode::Preview) {
        if (g.valid && !fitsSheetLimits(g))
            g.valid = false;
        return g;
    }
    // Preview sheets are made narrower until each fits the sheet limits and all fit the budget.
    for (int attempt = 0; attempt < 12 && g.valid; ++attempt) {
        const double pixels = double(g.width) * g.height;
        double factor = 1.0;
        factor = std::min(factor, double(MaxSheetSide) / g.height);
        factor = std::min(factor, double(MaxSheetSide) / g.width);
        // Pixels grow with the square of the width, hence the square root when a pixel or byte
        // limit is turned into a width factor. The budget counts 4 bytes per pixel over all
        // sheets.
        factor = std::min(factor, std::sqrt(double(MaxSheetPixels) / pixels));
        if (g.sheets > 0)
            factor = std::min(factor, std::sqrt(double(PreviewBudgetBytes) / (4.0 * pixels * g.sheets)));
        if (factor >= 1.0)
            return g;
        // The extra 2 % absorbs rounding, so the next attempt is likely to pass: width 2000 with
        // factor 0.5 becomes 980. The layout is computed anew, because rounding at the new size
        // can change columns, rows and sheets.
        screenWidth = std::max(1, int(std::floor(g.width * factor * 0.98)));
        g = layoutAt(mode, format, settings, originalWidth, originalHeight, printer, screenWidth);
    }
    // After the last attempt only the limits for a single sheet make the layout invalid; the
    // shared budget alone does not.
    if (g.valid && !fitsSheetLimits(g))
        g.valid = false;
    return g;
}

// Loads and scales the photo once, then stamps it into every cell. Failures come back in
// result.error; an invalid layout or an unreadable photo returns before host->begin, so no output
// is started for it.
Result drawPages(Mode mode, PageFormat *format, const Settings &settings, const Source &source, Host *host,
                 const PrinterMargins *printer, int screenWidth)
{
    Result result;
    if (!format)
        return result;
    // Stands in for a missing host with its empty default methods, so the code below needs no null
    // tests.
    Host noHost;
    if (!host)
        host = &noHost;
    Logs::writeLog(QStringLiteral("DrawPages - Start"));
    format->pageDpi = resolutionFromIndex(settings.dpiIndex);
    const Geometry g = computeGeometry(mode, *format, settings, source.originalWidth, source.originalHeight, printer,
                                       screenWidth);
    result.geometry = g;
    if (!g.valid) {
        result.error = QStringLiteral("The paper format gives no sheet that can be made");
        Logs::writeError(QStringLiteral("DrawPages - EXCEPT sheet %1 x %2").arg(g.width).arg(g.height));
        return result;
    }

    try {
        // The copy drawn into every cell: cropped for fill, scaled to the cell once.
        QImage cellImage;
        if (g.drawsPhotos) {
            QImage image;
            if (mode == Mode::Preview) {
                image = source.preview;
            } else {
                QString error;
                if (!VekImageUtils::loadPictureToBitmap32(&image, source.path, -1, -1, &error)) {
                    // A failed load leaves no usable photo, which ends print and save further
                    // down.
                    Logs::writeError(QStringLiteral("Except Assign orig image: ") + error);
                } else if (image.size() != QSize(source.originalWidth, source.originalHeight)) {
                    // The cell was computed from the size in source, so a file whose size differs
                    // from it would be drawn distorted or wrongly cropped.
                    Logs::writeError(QStringLiteral("Except Assign orig image: not the photo the layout was made for"));
                    image = QImage();
                }
            }
            // The scaled copy is bounded like a sheet, since a cell can be larger than its sheet.
            // If it is too large, cellImage stays null.
            if (!image.isNull() && qint64(g.photo.width()) * g.photo.height() <= MaxSheetPixels) {
                const PageRect crop = settings.position == Fill ? centerImage(image.width(), image.height(), g.photo)
                                                                : PageRect{0, 0, image.width(), image.height()};
                if (crop != PageRect{0, 0, image.width(), image.height()})
                    image = image.copy(crop.left, crop.top, crop.width(), crop.height());
                // The target rectangle already carries the wanted shape, so the aspect is ignored
                // here. blit reads the pixels as QRgb and therefore needs the 32-bit format.
                cellImage = image.scaled(g.photo.width(), g.photo.height(), Qt::IgnoreAspectRatio,
                                         mode == Mode::Preview ? Qt::FastTransformation : Qt::SmoothTransformation)
                                .convertToFormat(QImage::Format_ARGB32);
                if (cellImage.isNull())
                    Logs::writeError(QStringLiteral("Except Assign prew image: out of memory"));
            }
            // Print and save output no sheets without the photo.
            if (cellImage.isNull() && mode != Mode::Preview) {
                result.error = QStringLiteral("The photo cannot be read");
                return result;
            }
        }

        host->begin(g);
        QImage page;
        int x = 0, y = 0;
        for (int copy = 0; copy < g.copies && !host->stopped(); ++copy) {
            if (mode != Mode::Preview) {
                host->processEvents();
                // Handling events may have brought a cancel; continue leads back to the loop
                // condition, which ends the loop before another copy is drawn.
                if (host->stopped())
                    continue;
                host->advance();
            }
            if (x == 0 && y == 0) {
                // A full sheet is handed on only when the next one begins. The last sheet is
                // therefore still in page after the loop, where it can be marked as last.
                if (!page.isNull()) {
                    if (mode == Mode::Preview) {
                        result.pages.append(std::move(page));
                    } else {
                        host->outputPage(page, false);
                        ++result.sheetsOutput;
                    }
                }
                // In preview the page was moved into the result and is null here, so each preview
                // sheet gets its own buffer.
                if (!page.isNull() && page.isDetached())
                    page.fill(0xFFFFFFFFu); // the host kept no copy: the buffer serves the next sheet
                else
                    page = newSheet(g.width, g.height);
                if (page.isNull()) {
                    result.error = QStringLiteral("Not enough memory for a sheet");
                    Logs::writeError(QStringLiteral("DrawPages - EXCEPT no memory for a sheet"));
                    break;
                }
            }
            // The first cell moved by whole steps, computed in 64 bits: left 100, cell width 300
            // and spacing 50 put column 2 at 800.
            const PageRect cell{clampInt(g.photo.left + (qint64(g.cellWidth) + g.spacing) * x),
                                clampInt(g.photo.top + (qint64(g.cellHeight) + g.spacing) * y),
                                clampInt(g.photo.right + (qint64(g.cellWidth) + g.spacing) * x),
                                clampInt(g.photo.bottom + (qint64(g.cellHeight) + g.spacing) * y)};
            if (!cellImage.isNull())
                blit(page, cellImage, cell.left, cell.top);
            if (g.drawsPhotos)
                drawMarkers(&page, cell, settings.markers, x, y, g.cols, g.rows, g.spacing, g.markerLength);
            // Same stepping as countSheets, so the sheets made agree with g.sheets unless the
            // build ends early.
            if (++x >= g.cols) {
                x = 0;
                ++y;
            }
            if (y >= g.rows)
                y = 0;
        }
        // Read once, so the last output and finish see the same answer. A cancelled preview keeps
        // its partly filled sheet.
        const bool stopped = host->stopped();
        if (!page.isNull()) {
            if (mode == Mode::Preview) {
                result.pages.append(std::move(page));
            } else if (!stopped) {
                host->outputPage(page, true);
                ++result.sheetsOutput;
            }
        }
        host->finish(stopped);
    } catch (const std::exception &e) {
        result.error = QString::fromLocal8Bit(e.what());
        Logs::writeError(QStringLiteral("DrawPages - EXCEPT ") + result.error);
    }
    Logs::writeLog(QStringLiteral("DrawPages - End"));
    return result;
}

} // namespace PageLayout
