/*
 * Fills masked areas smoothly from their surroundings and moves image texture from one place to
 * another, either through fillFromBoundary or in Lab colour over an inpainted background. The
 * boundary fill builds a tree of pixel groups once and then walks it in parallel for small blocks
 * of pixels; makePatchImage runs it on both the destination and the source and adds their
 * difference in texture. The PatchTool methods that work on selected pixels share the spans
 * written by setSelection, so that call has to come first. applyMy also reads the outline band
 * made there.
 */
#include "algorithms/patchTool/patchTool.h"

#include "algorithms/patchTool/openCVandQImage.h"
#include "core/logging.h"

#include <QElapsedTimer>

#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Masks

void fillPolygonMask(cv::Mat &mask, const QPolygonF &polygon)
{
    // The inner vector is the single closed contour that drawContours expects. Truncation maps 3.9
    // to 3 and -0.5 to 0.
    std::vector<std::vector<cv::Point>> contour(1);
    contour[0].reserve(size_t(polygon.size()));
    for (const QPointF &p : polygon)
        contour[0].emplace_back(int(p.x()), int(p.y()));
    if (contour[0].size() < 3)
        return;
    // Only the outline is drawn here. It also keeps thin parts in the mask whose found contour has
    // fewer than 3 points and is skipped below.
    cv::drawContours(mask, contour, 0, cv::Scalar(255), 1, cv::LINE_8, cv::noArray(), INT_MAX);
    std::vector<std::vector<cv::Point>> found;
    // RETR_LIST returns outer and inner borders alike, and each is filled on its own, so the loops
    // of a self-crossing lasso become solid instead of leaving holes. Anything already drawn in
    // the mask is found and filled too.
    cv::findContours(mask, found, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE);
    for (size_t i = 0; i < found.size(); ++i)
        if (found[i].size() >= 3)
            cv::drawContours(mask, found, int(i), cv::Scalar(255), cv::FILLED, cv::LINE_8);
}

// ---------------------------------------------------------------------------------------------
// Membrane fill
//
// The weighted mean over all boundary pixels is summed through a two-level grouping of the
// boundary: a group far enough from the pixel counts by its moments about its centre (up to
// the second order), a near group pixel by pixel. The result stays within a level of the
// plain sum.

namespace {

struct BoundaryPixel {
    float c[3];
    int x, y;
};

// Moments of one group of boundary pixels about its centre, for the weight (0) and the
// three channels (1..3): sums, first and second moments. Groups form a tree over the
// boundary pixels in Z order: a node covers a range of pixels and its children split it.
struct Group {
    // The centre is the mean position of the group's pixels, and radius2 is the squared distance
    // from it to the farthest one. A single pixel has radius2 0.
    double cx = 0, cy = 0, radius2 = 0;
    double s[4] = {};
    // Entry 0 is zero up to rounding, because the centre is the unweighted mean. The channel
    // entries are not, as they lean towards the brighter pixels.
    double dx[4] = {}, dy[4] = {};
    double mxx[4] = {}, mxy[4] = {}, myy[4] = {};
    int first = 0, last = 0;          // pixels [first, last)
    int child = -1, childCount = 0;   // children [child, child + childCount) of the node list
};

// A group is summed by its moments when the pixel lies farther than this many group radii.
constexpr double FarRatio = 4.0;
// A node of at most this many pixels stays a leaf and is summed pixel by pixel when near.
constexpr int LeafPixels = 24;

void buildMoments(Group &g, const BoundaryPixel *pixels)
{
    // The range must not be empty, since n is a divisor, and the moments must still be zero, since
    // they are added to. The centre needs a pass of its own because the offsets below are measured
    // from it.
    const double n = g.last - g.first;
    double sx = 0, sy = 0;
    for (int i = g.first; i < g.last; ++i) {
        sx += pixels[i].x;
        sy += pixels[i].y;
    }
    g.cx = sx / n;
    g.cy = sy / n;
    for (int i = g.first; i < g.last; ++i) {
        const BoundaryPixel &p = pixels[i];
        const double ex = p.x - g.cx, ey = p.y - g.cy;
        g.radius2 = std::max(g.radius2, ex * ex + ey * ey);
        const double w[4] = {1.0, p.c[0], p.c[1], p.c[2]};
        for (int k = 0; k < 4; ++k) {
            g.s[k] += w[k];
            g.dx[k] += w[k] * ex;
            g.dy[k] += w[k] * ey;
            g.mxx[k] += w[k] * ex * ex;
            g.mxy[k] += w[k] * ex * ey;
            g.myy[k] += w[k] * ey * ey;
        }
    }
}

// Interleaves the bits, x on the even places and y on the odd ones: x = 3, y = 1 gives 5 + 2 = 7.
// Pixels in the same square of side 2^level share code >> (2 * level), so after sorting each
// square is one contiguous range. Coordinates must be non-negative.
quint64 zOrder(int x, int y)
{
    quint64 code = 0;
    for (int b = 0; b < 31; ++b)
        code |= (quint64((x >> b) & 1) << (2 * b)) | (quint64((y >> b) & 1) << (2 * b + 1));
    return code;
}

// Splits node i (pixels sorted in Z order, keys alike) into its quadrants at level bit.
void buildTree(std::vector<Group> &nodes, int i, const BoundaryPixel *pixels, const std::vector<quint64> &keys, int bit)
{
    // Nodes are addressed by index throughout, because push_back below may move the vector and
    // leave a reference dangling.
    buildMoments(nodes[size_t(i)], pixels);
    const int first = nodes[size_t(i)].first, last = nodes[size_t(i)].last;
    if (last - first <= LeafPixels || bit < 0)
        return;
    // Descend until the range splits into more than one quadrant.
    int level = bit;
    // The keys are sorted, so if the first and last agree at this level, everything between them
    // does too. Skipping such levels avoids chains of nodes with a single child.
    while (level >= 0 && (keys[size_t(first)] >> (2 * level)) == (keys[size_t(last - 1)] >> (2 * level)))
        --level;
    // Reached only when all keys in the range are equal, which distinct pixel positions rule out
    // for a range this long.
    if (level < 0)
        return;
    std::vector<std::pair<int, int>> parts;
    int start = first;
    // k == last closes the final part and is tested first, so keys is not read past the range. The
    // higher bits are equal here, so at most four parts result.
    for (int k = first + 1; k <= last; ++k)
        if (k == last || (keys[size_t(k)] >> (2 * level)) != (keys[size_t(start)] >> (2 * level))) {
            parts.emplace_back(start, k);
            start = k;
        }
    // All children are appended before any of them is split. That keeps them adjacent, as child
    // and childCount require; grandchildren land behind them.
    const int child = int(nodes.size());
    nodes[size_t(i)].child = child;
    nodes[size_t(i)].childCount = int(parts.size());
    for (const auto &part : parts) {
        Group g;
        g.first = part.first;
        g.last = part.second;
        nodes.push_back(g);
    }
    for (int c = 0; c < int(parts.size()); ++c)
        buildTree(nodes, child + c, pixels, keys, level - 1);
}

} // namespace

// Collects the boundary pixels, builds the tree over them and evaluates the weighted mean at each
// masked pixel. An image that is not 24-bit, a mask that is not 8-bit or a difference in size
// leaves the image untouched without a message.
void fillFromBoundary(QImage &image, const QImage &mask)
{
    const int w = image.width(), h = image.height();
    if (image.isNull() || mask.size() != image.size() || image.depth() != 24 || mask.depth() != 8)
        return;
    // scanLine() detaches a shared image, so the copy has to be made once here rather than by
    // several threads at the same time.
    image.detach(); // rows are written from several threads below
    const QImage &m = mask;
    auto inside = [&m](int x, int y) { return m.constScanLine(y)[x] != 0; };

    std::vector<BoundaryPixel> boundary;
#pragma omp parallel
    {
        std::vector<BoundaryPixel> local;
#pragma omp for schedule(static)
        for (int y = 0; y < h; ++y) {
            const uchar *row = image.constScanLine(y);
            for (int x = 0; x < w; ++x) {
                if (inside(x, y))
                    continue;
                bool edge = false;
                // The neighbourhood is clipped to the image, so a masked pixel at the image's edge
                // gets no boundary from outside.
                for (int ny = std::max(0, y - 1); ny <= std::min(h - 1, y + 1) && !edge; ++ny)
                    for (int nx = std::max(0, x - 1); nx <= std::min(w - 1, x + 1); ++nx)
                        if (inside(nx, ny)) {
                            edge = true;
                            break;
                        }
                if (edge)
                    local.push_back({{float(row[3 * x]), float(row[3 * x + 1]), float(row[3 * x + 2])}, x, y});
            }
        }
#pragma omp critical
        // Threads arrive here in any order. The sort that follows restores one fixed order, as no
        // two pixels share a code, so the result does not depend on the number of threads.
        boundary.insert(boundary.end(), local.begin(), local.end());
    }
    // Happens when the mask is all zero or covers the whole image. Past this point the sum of
    // weights, a divisor below, is above zero.
    if (boundary.empty())
        return;

    // The tree of groups over the boundary in Z order.
    std::sort(boundary.begin(), boundary.end(),
              [](const BoundaryPixel &a, const BoundaryPixel &b) { return zOrder(a.x, a.y) < zOrder(b.x, b.y); });
    std::vector<quint64> keys(boundary.size());
    for (size_t i = 0; i < boundary.size(); ++i)
        keys[i] = zOrder(boundary[i].x, boundary[i].y);
    const BoundaryPixel *pixels = boundary.data();
    std::vector<Group> nodes(1);
    nodes[0].last = int(boundary.size());
    // Coordinates use bits 0 to 30, so 30 is the topmost level.
    buildTree(nodes, 0, pixels, keys, 30);

    // Pixels are taken in blocks: the tree is walked once per block, and a group far
    // from the whole block is summed by its moments for each of the block's pixels.
    constexpr int Block = 8;
    const int blocksX = (w + Block - 1) / Block, blocksY = (h + Block - 1) / Block;
#pragma omp parallel
    {
        std::vector<int> stack;
        double px[Block * Block], py[Block * Block], acc[4][Block * Block];
#pragma omp for schedule(dynamic, 1)
        // Blocks do not overlap, and only masked pixels are written while the colours come from
        // the boundary list, so the threads need no lock. Blocks differ much in cost, many having
        // no masked pixel, hence the dynamic schedule.
        for (int b = 0; b < blocksX * blocksY; ++b) {
            const int x0 = (b % blocksX) * Block, y0 = (b / blocksX) * Block;
            const int x1 = std::min(w, x0 + Block), y1 = std::min(h, y0 + Block);
            int n = 0;
            for (int y = y0; y < y1; ++y) {
                const uchar *maskRow = mask.constScanLine(y);
                for (int x = x0; x < x1; ++x)
                    if (maskRow[x]) {
                        px[n] = x;
                        py[n] = y;
                        ++n;
                    }
            }
            if (n == 0)
                continue;
            for (auto &a : acc)
                std::fill(a, a + n, 0.0);
            // Starts at the root. For each block, every boundary pixel is counted once, either by
            // itself or within the moments of one group that holds it.
            stack.assign(1, 0);
            while (!stack.empty()) {
                const Group &g = nodes[size_t(stack.back())];
                stack.pop_back();
                // Distance along x from the group's centre to the nearest column of the block, 0
                // when it lies within. For columns 8 to 15, a centre at 20 gives 5 and one at 3
                // also gives 5.
                const double ex = std::max({double(x0) - g.cx, 0.0, g.cx - double(x1 - 1)});
                const double ey = std::max({double(y0) - g.cy, 0.0, g.cy - double(y1 - 1)});
                // With a radius of 3 the centre must lie more than 12 pixels from the block. The
                // strict comparison also keeps a one-pixel group from being taken at distance 0,
                // so the division below stays finite.
                if (ex * ex + ey * ey > FarRatio * FarRatio * g.radius2) {
                    for (int k = 0; k < 4; ++k) {
                        const double s0 = g.s[k], dx = g.dx[k], dy = g.dy[k], mxx = g.mxx[k], mxy = g.mxy[k],
                                     myy = g.myy[k], trace = mxx + myy;
                        double *out = acc[k];
                        for (int i = 0; i < n; ++i) {
                            const double ux = g.cx - px[i], uy = g.cy - py[i];
                            const double inv = 1.0 / (ux * ux + uy * uy), inv2 = inv * inv;
                            const double quad = ux * ux * mxx + 2.0 * ux * uy * mxy + uy * uy * myy;
                            // Second-order expansion of 1 / |u + e|^2 summed over the group, with
                            // u from the pixel to the centre and e from the centre to a boundary
                            // pixel. Two pixels of weight 1 at e = -1 and 1 on the x axis with u =
                            // 10 give 0.02 - 0.0002 + 0.0008 = 0.0206, against 1/81 + 1/121 =
                            // 0.02061.
                            out[i] += s0 * inv - (2.0 * (ux * dx + uy * dy) + trace) * inv2 + 4.0 * quad * inv2 * inv;
                        }
                    }
                    continue;
                }
                if (g.childCount == 0) {
                    for (int j = g.first; j < g.last; ++j) {
                        const BoundaryPixel &p = pixels[j];
                        const double c0 = p.c[0], c1 = p.c[1], c2 = p.c[2], bx = p.x, by = p.y;
                        for (int i = 0; i < n; ++i) {
                            // The distance cannot be 0: the pixels in px and py have a non-zero
                            // mask, boundary pixels a zero one.
                            const double ux = px[i] - bx, uy = py[i] - by;
                            const double wgt = 1.0 / (ux * ux + uy * uy);
                            acc[0][i] += wgt;
                            acc[1][i] += wgt * c0;
                            acc[2][i] += wgt * c1;
                            acc[3][i] += wgt * c2;
                        }
                    }
                    continue;
                }
                for (int c = 0; c < g.childCount; ++c)
                    stack.push_back(g.child + c);
            }
            // The small lift keeps a quotient that should be whole from truncating one down.
            for (int i = 0; i < n; ++i) {
                uchar *out = image.scanLine(int(py[i])) + 3 * int(px[i]);
                for (int k = 0; k < 3; ++k)
                    out[k] = uchar(std::clamp(int(acc[k + 1][i] / acc[0][i] + 1e-6), 0, 255));
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The patch

QImage makePatchImage(const QImage &image, const QImage &mask, int dx, int dy, int sx, int sy, QPoint *position)
{
    // The part of the source area inside the image; m is the same part in mask coordinates. With
    // sx = -5 and a mask 20 wide, r covers columns 0 to 14 and m columns 5 to 19, and the
    // destination shifts by the same 5.
    const QRect r = QRect(QPoint(sx, sy), mask.size()).intersected(image.rect());
    if (r.isEmpty() || mask.isNull())
        return QImage();
    const QRect m = r.translated(-sx, -sy);
    // The fill accepts only 24-bit images with 8-bit masks, and the byte loop below counts three
    // bytes per pixel.
    const QImage src = image.convertToFormat(QImage::Format_RGB888);
    QImage maskPart = mask.copy(m).convertToFormat(QImage::Format_Grayscale8);
    QImage destination = src.copy(m.translated(dx, dy));
    const QImage source = src.copy(r);
    QImage membrane = source;
    membrane.detach();
    // Both areas become smooth colour fields led by their surroundings. Source minus membrane is
    // then the texture alone, and destination is the base it is added to.
    fillFromBoundary(destination, maskPart);
    fillFromBoundary(membrane, maskPart);

    const int w = destination.width(), h = destination.height();
#pragma omp parallel for schedule(static)
    for (int y = 0; y < h; ++y) {
        const uchar *s = source.constScanLine(y);
        const uchar *mm = membrane.constScanLine(y);
        uchar *d = destination.scanLine(y);
        for (int i = 0; i < 3 * w; ++i) {
            // Halves the difference around 127 and then doubles it back. A difference of 40 gives
            // hi = 147 and adds 294 - 254 = 40; one of -40 gives 107 and adds 214 - 255 = -41.
            const float hp = float(int(s[i]) - int(mm[i])) * 0.5f + 127.0f;
            const int hi = hp < 0.0f ? 0 : hp > 255.0f ? 255 : int(hp);
            const int out = int(d[i]) + 2 * hi - (hi < 128 ? 255 : 254);
            d[i] = uchar(std::clamp(out, 0, 255));
        }
    }
    // Has to follow the loop, since it turns the 24-bit image into a format with alpha. The pixels
    // outside the mask become transparent here.
    destination.setAlphaChannel(maskPart);
    if (position)
        *position = QPoint(dx + m.left(), dy + m.top());
    return destination;
}

// ---------------------------------------------------------------------------------------------
// PatchTool

struct PatchTool::Histograms {
    // One counter per colour at each depth: 4^3, 16^3, 64^3 and 256^3. Together they take about 68
    // MB.
    ColorHistogram h2{64}, h4{4096}, h6{262144}, h8{16777216};
};

void PatchTool::ColorHistogram::clear() { std::fill(counts.get(), counts.get() + size, 0u); }

// Constructor and destructor are defined here because the unique_ptr member needs the complete
// Histograms type, which the header only declares.
PatchTool::PatchTool() = default;
PatchTool::~PatchTool() = default;

PatchTool::Histograms &PatchTool::histograms()
{
    if (!m_histograms)
        m_histograms.reset(new Histograms);
    return *m_histograms;
}

// Replaces the selection, the spans and the band together. If the clipped lasso is empty, spans
// stays empty and the band zero, so the methods that walk the spans find no pixel.
void PatchTool::setSelection(int width, int height, const QPolygonF &lasso)
{
    const QRect image(0, 0, width, height);
    // The clipping polygon has its corner at (width, height), so the selection may reach one
    // column or row past the image. Readers of the spans therefore check their bounds.
    selection = lasso.toPolygon().intersected(QPolygon(image, false));
    spans.clear();
    outlineMask = cv::Mat::zeros(std::max(height, 0), std::max(width, 0), CV_8UC1);
    const QRect b = selection.boundingRect();
    if (b.isEmpty() || width <= 0 || height <= 0)
        return;
    cv::Mat local = cv::Mat::zeros(b.height(), b.width(), CV_8UC1);
    fillPolygonMask(local, QPolygonF(selection.translated(-b.left(), -b.top())));
    std::vector<std::vector<cv::Point>> contours;
    // Some OpenCV versions write into the input of findContours, and local is still needed for the
    // spans. The offset puts the contours into image coordinates.
    cv::Mat scratch = local.clone();
    cv::findContours(scratch, contours, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE, cv::Point(b.left(), b.top()));
    // Thick, dark strokes come first and thinner, brighter ones cover their middle: t = 16 draws
    // 15, t = 9 draws 127 and t = 1 draws 255. In the reverse order the last stroke would leave 15
    // everywhere.
    for (int t = 16; t >= 1; --t) {
        const int v = int((1.0 - (t - 1) * 0.0625) * 255);
        for (size_t i = 0; i < contours.size(); ++i)
            if (contours[i].size() >= 3)
                cv::drawContours(outlineMask, contours, int(i), cv::Scalar(v), t, cv::LINE_8);
    }
    // Smooths the steps of about 16 levels between the strokes.
    cv::GaussianBlur(outlineMask, outlineMask, cv::Size(5, 5), 0, 0, cv::BORDER_DEFAULT);
    // Rows count from the top of the bounding box and columns from its left, both ends included: a
    // row 0 1 1 1 0 1 gives (1, 3) and (5, 5).
    spans.resize(b.height());
    for (int y = 0; y < b.height(); ++y) {
        const uchar *row = local.ptr<uchar>(y);
        for (int x = 0; x < b.width();) {
            if (!row[x]) {
                ++x;
                continue;
            }
            const int first = x;
            while (x < b.width() && row[x])
                ++x;
            spans[y].append(Span(first, x - 1));
        }
    }
}

// rect places the spans in the image: its top and left belong to row 0 and column 0 of the spans.
// An image that is not 24-bit is not counted, so the outputs keep their values.
void PatchTool::calcMaxHistogramColorInSelected(const QImage &image, const QRect &rect, int &c0, int &c1, int &c2)
{
    QElapsedTimer timer;
    timer.start();
    Histograms &hs = histograms();
    // The counters survive between calls and must be zeroed. This touches some 17 million of them
    // however small the selection is.
    for (ColorHistogram *h : {&hs.h2, &hs.h4, &hs.h6, &hs.h8})
        h->clear();
    if (image.depth() == 24) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            const int row = y - rect.top();
            if (y < 0 || y >= image.height() || row >= spans.size())
                continue;
            const uchar *line = image.constScanLine(y);
            for (const Span &run : spans.at(row))
                for (int x = std::max(0, run.first + rect.left()); x <= run.second + rect.left() && x < image.width(); ++x) {
                    const uchar *p = line + 3 * x;
                    // The upper bits of each channel form the index: (200, 100, 50) gives 3, 1, 0
                    // and counter 52 here, and 12, 6, 3 one level finer.
                    ++hs.h2.counts[(p[0] >> 6) * 16 + (p[1] >> 6) * 4 + (p[2] >> 6)];
                    ++hs.h4.counts[(p[0] >> 4) * 256 + (p[1] >> 4) * 16 + (p[2] >> 4)];
                    ++hs.h6.counts[(p[0] >> 2) * 4096 + (p[1] >> 2) * 64 + (p[2] >> 2)];
                    ++hs.h8.counts[p[0] * 65536 + p[1] * 256 + p[2]];
                }
        }
    }
    // Coarse to fine: the winner of each level bounds the search of the next; ties go to
    // the first counter visited.
    int w[3] = {0, 0, 0};
    bool found = false;
    const ColorHistogram *levels[4] = {&hs.h2, &hs.h4, &hs.h6, &hs.h8};
    for (int level = 0; level < 4; ++level) {
        const int bits = 2 * (level + 1);
        // Each winner splits into 4 values per channel, so a level visits 64 counters: a winning 3
        // leads to 12 to 15. The result is the best colour within the winning coarse cells, which
        // need not have the highest single count overall.
        const int base[3] = {level ? w[0] * 4 : 0, level ? w[1] * 4 : 0, level ? w[2] * 4 : 0};
        const int extent = 4;
        uint32_t best = 0;
        int win[3] = {-1, -1, -1};
        for (int a = base[0]; a < base[0] + extent; ++a)
            for (int b = base[1]; b < base[1] + extent; ++b)
                for (int c = base[2]; c < base[2] + extent; ++c) {
                    const uint32_t n = levels[level]->counts[(a << (2 * bits)) + (b << bits) + c];
                    if (n > best) {
                        best = n;
                        win[0] = a, win[1] = b, win[2] = c;
                    }
                }
        // Can only happen at the first level, with nothing counted, because a counter above zero
        // has at least one such counter below it.
        if (win[0] < 0) {
            found = false;
            break;
        }
        found = true;
        std::copy(win, win + 3, w);
    }
    if (found) {
        c0 = w[0];
        c1 = w[1];
        c2 = w[2];
    }
    TLOG_TIMING << "histogram" << timer.elapsed();
}

cv::Mat PatchTool::inpaintImage(const cv::Mat &image, const QPolygonF &area, int radius, int blurSize)
{
    if (!image.data || image.empty()) {
        qDebug() << "Can't imdecode";
        return cv::Mat();
    }
    cv::Mat mask = cv::Mat::zeros(image.rows, image.cols, CV_8UC1);
    fillPolygonMask(mask, area);
    cv::Mat result;
    cv::inpaint(image, mask, result, radius, cv::INPAINT_TELEA);
    // The blur runs over the whole matrix, not just the area. applyMy relies on that, as it reads
    // the smooth colour at the source pixels as well.
    if (blurSize >= 1) {
        cv::Mat blurred;
        cv::blur(result, blurred, cv::Size(blurSize, blurSize), cv::Point(-1, -1), cv::BORDER_DEFAULT);
        return blurred;
    }
    return result;
}

namespace {

// Calls copy(sourceRow, destinationRow, sourceX, destinationX) for every selected pixel
// whose source and destination lie inside a matrix of rows x cols.
template <class Copy>
void forSelectedPixels(const QVector<QVector<PatchTool::Span>> &spans, const QPolygonF &destination,
                       const QPolygonF &source, int rows, int cols, Copy copy)
{
    // Only the top left corners are used, to line up row and column 0 of the spans with each
    // polygon. Both polygons should therefore be shifted copies of the selection.
    const QRect rd = destination.toPolygon().boundingRect();
    const QRect rs = source.toPolygon().boundingRect();
    for (int j = 0; j < spans.size(); ++j) {
        const int sy = rs.top() + j, dy = rd.top() + j;
        if (sy < 0 || sy >= rows || dy < 0 || dy >= rows)
            continue;
        for (const PatchTool::Span &run : spans.at(j))
            for (int x = std::max(0, run.first + rs.left()); x <= std::min(cols - 1, run.second + rs.left()); ++x) {
                const int dx = x - rs.left() + rd.left();
                if (dx >= 0 && dx < cols)
                    copy(sy, dy, x, dx);
            }
    }
}

cv::Mat labForm(const cv::Mat &bgr)
{
    cv::Mat f, lab, out;
    // Float Lab conversion expects channels from 0 to 1 and gives L from 0 to 100. The factor 8
    // then stores eighths in 16 bits, so L = 50 becomes 400.
    bgr.convertTo(f, CV_32FC3, 1.0 / 255.0);
    cv::cvtColor(f, lab, cv::COLOR_BGR2Lab);
    lab.convertTo(out, CV_16SC3, 8.0);
    return out;
}

} // namespace

cv::Mat PatchTool::copySelection(const cv::Mat &matrix, const QPolygonF &destination, const QPolygonF &source)
{
    cv::Mat result = matrix.clone();
    // Reads come from matrix and writes go to the clone, so overlapping areas do not feed copied
    // pixels back in. Three bytes per pixel are assumed.
    forSelectedPixels(spans, destination, source, matrix.rows, matrix.cols, [&](int sy, int dy, int sx, int dx) {
        std::copy_n(matrix.ptr<uchar>(sy) + 3 * sx, 3, result.ptr<uchar>(dy) + 3 * dx);
    });
    return result;
}

cv::Mat PatchTool::applyMy(cv::Mat image, const QPolygonF &destination, const QPolygonF &source)
{
    QElapsedTimer timer;
    timer.start();
    const cv::Mat l1 = labForm(image);
    // Pixels outside the selection keep these values. Since l1 is only read, source and
    // destination may overlap.
    cv::Mat l2 = l1.clone();
    const cv::Mat l3 = labForm(inpaintImage(image, destination, 7, 51));
    // A band made for another image size is ignored, and the patch then applies at full strength
    // up to its edge.
    const bool band = outlineMask.rows == image.rows && outlineMask.cols == image.cols;
    forSelectedPixels(spans, destination, source, image.rows, image.cols, [&](int sy, int dy, int sx, int dx) {
        const int a = band ? outlineMask.at<uchar>(dy, dx) : 0;
        const cv::Vec3s &d1 = l1.at<cv::Vec3s>(dy, dx), &s1 = l1.at<cv::Vec3s>(sy, sx);
        const cv::Vec3s &d3 = l3.at<cv::Vec3s>(dy, dx), &s3 = l3.at<cv::Vec3s>(sy, sx);
        cv::Vec3s &out = l2.at<cv::Vec3s>(dy, dx);
        for (int c = 0; c < 3; ++c) {
            // The source's detail over its blurred colour is put on the blurred destination, and a
            // blends the old pixel back in near the outline. With s1 = 400, s3 = 360 and d3 = 480
            // the patch value is 520; with d1 = 440 and a = 127 the result is 480.
            const int v = (d1[c] * a + (s1[c] + d3[c] - s3[c]) * (255 - a)) / 255;
            out[c] = short(std::clamp(v, -1024, 1023));
        }
    });
    cv::Mat f, bgr, result;
    l2.convertTo(f, CV_32FC3, 0.125);
    cv::cvtColor(f, bgr, cv::COLOR_Lab2BGR);
    bgr.convertTo(result, CV_8UC3, 255.0);
    TLOG_TIMING << "applyMy" << timer.elapsed();
    return result;
}

// kernel must be odd and positive, as GaussianBlur requires when sigma is 0 and derived from it. A
// null pointer or an unsupported format gives a null image.
QImage PatchTool::bluredImage(const QImage *image, int kernel)
{
    QElapsedTimer timer;
    timer.start();
    const cv::Mat m = image ? qImageToCvMat(*image, true) : cv::Mat();
    if (!m.data || m.empty()) {
        TLOG_ERROR << "Can't imdecode";
        return QImage();
    }
    cv::Mat b;
    cv::GaussianBlur(m, b, cv::Size(kernel, kernel), 0, 0, cv::BORDER_DEFAULT);
    const QImage result = cvMatToQImage(b);
    TLOG_TIMING << "bluredImage" << timer.elapsed();
    return result;
}

QImage PatchTool::highPassFilter(const QImage *image)
{
    const cv::Mat m = image ? qImageToCvMat(*image, true) : cv::Mat();
    if (!m.data || m.empty()) {
        TLOG_ERROR << "error: image not read from file\n\n";
        return QImage();
    }
    cv::Mat b;
    cv::GaussianBlur(m, b, cv::Size(51, 51), 0, 0, cv::BORDER_DEFAULT);
    // The blurred copy in the input's byte layout (an RGB32 input comes back as RGB888).
    QImage blurred = cvMatToQImage(b);
    // The loop below compares byte by byte, so both images need the same layout. An Indexed8 input
    // is left out because its Grayscale8 blur already has one byte per pixel.
    if (blurred.format() != image->format() && image->format() != QImage::Format_Indexed8)
        blurred = blurred.convertToFormat(image->format());
    QImage out(image->width(), image->height(), image->format());
    if (image->format() == QImage::Format_Indexed8)
        out.setColorTable(image->colorTable());
    for (int y = 0; y < image->height(); ++y) {
        const uchar *in = image->constScanLine(y);
        const uchar *bl = blurred.constScanLine(y);
        uchar *o = out.scanLine(y);
        const int n = std::min(image->bytesPerLine(), blurred.bytesPerLine());
        // The halved difference is centred on 127: 200 over 150 gives 152, and 150 over 200 gives
        // 102. The range is -1 to 254, so only the lower end needs a limit.
        for (int i = 0; i < n; ++i)
            o[i] = uchar(std::max(((int(in[i]) - int(bl[i])) >> 1) + 127, 0));
    }
    return out;
}
