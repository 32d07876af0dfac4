#include "algorithms/geometry.h"

#include "core/logging.h"
#include "core/threadpool.h"
#include "engine/document.h"
#include "platform/largeimage.h"
#include "platform/screenscale.h"
#include "tools/cropguides.h"

#include <QPainter>
#include <QPolygonF>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

// Row kernels are built for AVX2 and for any x86-64; neither uses fused
// multiply-add, so both give the same bytes.
// Not under ThreadSanitizer: it instruments the clones' resolver, which runs before it starts.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define PIXEL_KERNEL __attribute__((target_clones("avx2", "default")))
#else
#define PIXEL_KERNEL
#endif

namespace {

constexpr uchar Fill = 255; // uncovered areas are opaque white

// The lens model: a destination point samples the source at
// c + (p - c) * f(|p - c| / k) * n.
struct Lens {
    float cx, cy, k, n;

    Lens(int w, int h, int distortion)
        : cx(float(w / 2))
        , cy(float(h / 2))
        , k(std::sqrt(float(w) * float(w) + float(h) * float(h)) * 35.0f / float(distortion))
    {
        n = 1.0f / shape(std::sqrt(cx * cx + cy * cy) / k);
    }

    static float shape(float r)
    {
        if (r == 0.0f)
            return 1.0f;
        const float f = std::atan(r) / r;
        return r < 0.0f ? 2.0f - f : f;
    }

    // Scale of the offset from the centre at squared distance d2.
    float factor(float d2) const { return shape(std::sqrt(d2) / k) * n; }
};

bool hasTransform(const GeometryPreset &g)
{
    return g.vertical != 0 || g.horizontal != 0 || g.angle != 0.0f || g.flipHorizontal || g.flipVertical
           || g.aspect != 0;
}

int roundHalfUp(double v) { return int(std::floor(v + 0.5)); }

// The keystone quad moved by the offsets, then the rotation, aspect and mirroring
// about the centre (W / 2, H / 2). A quad that cannot be mapped keeps the identity.
QTransform buildTransform(const QPoint &tl, const QPoint &tr, const QPoint &br, const QPoint &bl, double W, double H,
                          const GeometryPreset &g)
{
    const float v = float(g.vertical) / 100.0f;
    const float h = float(g.horizontal) / 100.0f;
    const float a = v * float(W) * 0.075f;
    const float b = h * float(H) * 0.075f;
    const float P = float(W) * std::abs(h * 0.1875f);
    const float Q = float(H) * std::abs(v * 0.1875f);
    const auto moved = [](const QPoint &c, float dx, float dy) {
        return QPointF(std::trunc(double(c.x()) + double(dx)), std::trunc(double(c.y()) + double(dy)));
    };
    const QPolygonF from{QVector<QPointF>{tl, tr, br, bl}};
    const QPolygonF to{QVector<QPointF>{moved(tl, a - P, b - Q), moved(tr, -a + P, -b - Q), moved(br, a + P, b + Q),
                                        moved(bl, -a - P, -b + Q)}};
    QTransform t;
    if (!QTransform::quadToQuad(from, to, t)) {
        qWarning() << "Geometry: degenerate keystone quad" << to;
        t.reset();
    }
    const float s = 1.0f + float(g.aspect) / 1000.0f;
    t.translate(W / 2, H / 2);
    t.scale(g.flipHorizontal ? -1 : 1, g.flipVertical ? -1 : 1);
    t.scale(2.0f - s, s);
    t.rotate(g.angle);
    t.translate(-W / 2, -H / 2);
    return t;
}

// Narrows e to what the transform leaves covered. Non-finite corners narrow nothing.
void narrow(Geometry::Edges &e, const QTransform &t, const GeometryPreset &g)
{
    QPointF tl = t.map(QPointF(e.left, e.top));
    QPointF tr = t.map(QPointF(e.right, e.top));
    QPointF br = t.map(QPointF(e.right, e.bottom));
    QPointF bl = t.map(QPointF(e.left, e.bottom));
    if (g.flipHorizontal) {
        std::swap(tl, tr);
        std::swap(bl, br);
    }
    if (g.flipVertical) {
        std::swap(tl, bl);
        std::swap(tr, br);
    }
    for (const QPointF &p : {tl, tr, br, bl})
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            return;
    const auto trunc = [](double v) { return int(std::clamp(v, -1e9, 1e9)); };
    e.left = std::max(e.left, trunc(std::max(tl.x(), bl.x())));
    e.right = std::min(e.right, trunc(std::min(tr.x(), br.x())));
    e.top = std::max(e.top, trunc(std::max(tl.y(), tr.y())));
    e.bottom = std::min(e.bottom, trunc(std::min(bl.y(), br.y())));
}

bool usable(const Geometry::Edges &e) { return e.right > e.left && e.bottom > e.top; }

// Makes image an RGB888 image of size with memory of its own, keeping its memory
// when it already is one; false when memory is short.
bool prepareWork(QImage &image, const QSize &size)
{
    if (image.size() != size || image.format() != QImage::Format_RGB888 || !image.isDetached()) {
        image = QImage();
        image = newLargeImage(size, QImage::Format_RGB888);
    }
    return !image.isNull();
}

// Nearest-neighbour scaling of an RGB888 image to the size of out (RGB888).
void scaleNearest(const QImage &image, QImage &out)
{
    const int sw = image.width(), sh = image.height(), dw = out.width(), dh = out.height();
    std::vector<int> columns(static_cast<size_t>(dw));
    for (int x = 0; x < dw; ++x)
        columns[size_t(x)] = std::min(sw - 1, int(qint64(x) * sw / dw)) * 3;
    const int *const from = columns.data();
    uchar *const bits = out.bits();
    const qsizetype stride = out.bytesPerLine();
    const size_t rowBytes = size_t(dw) * 3;
    RowWorkers::run(dh, RowChunk, [&](int first, int last) {
        // A row that samples the same source row as the one above is copied from it.
        int lastSource = -1;
        for (int y = first; y < last; ++y) {
            const int sy = std::min(sh - 1, int(qint64(y) * sh / dh));
            uchar *o = bits + qsizetype(y) * stride;
            if (sy == lastSource) {
                std::memcpy(o, o - stride, rowBytes);
                continue;
            }
            const uchar *in = image.constScanLine(sy);
            for (int x = 0; x < dw; ++x) {
                const uchar *p = in + from[x];
                o[x * 3] = p[0];
                o[x * 3 + 1] = p[1];
                o[x * 3 + 2] = p[2];
            }
            lastSource = sy;
        }
    });
}

// One pass of the lens correction over rows of its output.
struct LensRows {
    const float *table;
    const uchar *src;
    qsizetype srcStride;
    uchar *out;
    qsizetype outStride;
    int w, h, width, left, top;
    float cx, cy;
};

constexpr float LensSteps = 8.0f;

// The source position of every pixel of an output row.
PIXEL_KERNEL void lensPositions(float *__restrict xs, float *__restrict ys, const float *__restrict table, int width,
                                int left, float dy, float cx, float cy)
{
    for (int ox = 0; ox < width; ++ox) {
        const float dx = float(ox + left) - cx;
        const float t = std::sqrt(dx * dx + dy * dy) * LensSteps;
        const int i = int(t);
        const float f = table[i] + (table[i + 1] - table[i]) * (t - float(i));
        xs[ox] = cx + dx * f;
        ys[ox] = cy + dy * f;
    }
}

PIXEL_KERNEL void lensRows(const LensRows &j, int first, int last)
{
    const float cx = j.cx, cy = j.cy, fw = float(j.w), fh = float(j.h);
    const int W = j.w, H = j.h, width = j.width;
    const uchar *const src = j.src;
    const qsizetype stride = j.srcStride;
    const auto pixel = [src, stride, W, H](int x, int y, int c) -> float {
        return (x >= 0 && x < W && y >= 0 && y < H) ? float(src[y * stride + x * 3 + c]) : float(Fill);
    };
    std::vector<float> positions(size_t(width) * 2);
    float *const xs = positions.data(), *const ys = xs + width;
    for (int oy = first; oy < last; ++oy) {
        uchar *__restrict o = j.out + qsizetype(oy) * j.outStride;
        lensPositions(xs, ys, j.table, width, j.left, float(oy + j.top) - cy, cx, cy);
        for (int ox = 0; ox < width; ++ox, o += 3) {
            const float sx = xs[ox], sy = ys[ox];
            if (!(sx > -1.0f && sx < fw && sy > -1.0f && sy < fh)) {
                o[0] = o[1] = o[2] = Fill;
                continue;
            }
            const float fx0 = std::floor(sx), fy0 = std::floor(sy);
            const int x0 = int(fx0), y0 = int(fy0);
            const float fx = sx - fx0, fy = sy - fy0;
            const float w00 = (1.0f - fx) * (1.0f - fy), w10 = fx * (1.0f - fy);
            const float w11 = fx * fy, w01 = (1.0f - fx) * fy;
            if (x0 >= 0 && y0 >= 0 && x0 + 1 < W && y0 + 1 < H) {
                const uchar *p0 = src + y0 * stride + x0 * 3;
                const uchar *p1 = p0 + stride;
                for (int c = 0; c < 3; ++c) {
                    const float v = w00 * p0[c] + w10 * p0[c + 3] + w11 * p1[c + 3] + w01 * p1[c];
                    o[c] = uchar(std::clamp(int(v), 0, 255));
                }
            } else {
                for (int c = 0; c < 3; ++c) {
                    const float v = w00 * pixel(x0, y0, c) + w10 * pixel(x0 + 1, y0, c)
                                    + w11 * pixel(x0 + 1, y0 + 1, c) + w01 * pixel(x0, y0 + 1, c);
                    o[c] = uchar(std::clamp(int(v), 0, 255));
                }
            }
        }
    }
}

// The lens correction of front into out, whose pixel (x, y) is the corrected pixel
// (x, y) + origin. Every pixel is sampled bilinearly; neighbours outside the image
// count as the fill colour.
void distort(const QImage &front, QImage &out, int distortion, const QPoint &origin)
{
    const int w = front.width(), h = front.height();
    const Lens lens(w, h, distortion);
    // The factor by distance from the centre, in steps of 1/8 pixel, read with
    // linear interpolation (the shape is smooth: the error is far below a pixel).
    const float farthest = std::sqrt(std::max(lens.cx, float(w) - lens.cx) * std::max(lens.cx, float(w) - lens.cx)
                                     + std::max(lens.cy, float(h) - lens.cy) * std::max(lens.cy, float(h) - lens.cy));
    std::vector<float> factors(static_cast<size_t>(farthest * LensSteps) + 3);
    for (size_t i = 0; i < factors.size(); ++i) {
        const float d = float(i) / LensSteps;
        factors[i] = lens.factor(d * d);
    }
    const LensRows job{factors.data(), front.constBits(), front.bytesPerLine(), out.bits(), out.bytesPerLine(),
                       w, h, out.width(), origin.x(), origin.y(), lens.cx, lens.cy};
    RowWorkers::run(out.height(), RowChunk, [&job](int first, int last) { lensRows(job, first, last); });
}

// An edge of the mapped picture: a x + b y + c is the signed distance in output
// pixels, positive inside.
struct EdgeLine {
    double a = 0.0, b = 0.0, c = 1e9;
};

// The four edges of the w x h picture mapped by t, or false when they enclose no area.
bool pictureEdges(const QTransform &t, int w, int h, EdgeLine (&edges)[4])
{
    const QPointF q[4] = {t.map(QPointF(0, 0)), t.map(QPointF(w, 0)), t.map(QPointF(w, h)), t.map(QPointF(0, h))};
    QPointF centre(0, 0);
    for (const QPointF &p : q) {
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            return false;
        centre += p / 4.0;
    }
    double area = 0.0;
    for (int i = 0; i < 4; ++i) {
        const QPointF &p = q[i], &n = q[(i + 1) % 4];
        area += p.x() * n.y() - n.x() * p.y();
        const double dx = n.x() - p.x(), dy = n.y() - p.y(), length = std::hypot(dx, dy);
        if (!(length > 1e-9))
            continue;
        EdgeLine e{-dy / length, dx / length, 0.0};
        e.c = -(e.a * p.x() + e.b * p.y());
        if (e.a * centre.x() + e.b * centre.y() + e.c < 0) {
            e.a = -e.a;
            e.b = -e.b;
            e.c = -e.c;
        }
        edges[i] = e;
    }
    return std::abs(area) > 1e-9;
}

// One pass of the keystone stage over rows of its output.
struct KeystoneRows {
    QTransform inv;
    EdgeLine edges[4];
    bool affine;
    const uchar *src;
    qsizetype srcStride;
    uchar *out;
    qsizetype outStride;
    int w, h, width, left, top;
};

// Projective positions of a row's pixels in 1/65536 pixel; a position that is not
// a number goes to the edge.
PIXEL_KERNEL void projectivePositions(int *__restrict xs, int *__restrict ys, int width, double fx, double fy,
                                      double fw, double m11, double m12, double m13, double maxX, double maxY)
{
    for (int ox = 0; ox < width; ++ox) {
        const double step = double(ox);
        const double w = fw + m13 * step;
        const double iw = w == 0.0 ? 16384.0 : 1.0 / w;
        double px = (fx + m11 * step) * iw - 0.5, py = (fy + m12 * step) * iw - 0.5;
        px = px > -2.0 ? (px < maxX ? px : maxX) : -2.0;
        py = py > -2.0 ? (py < maxY ? py : maxY) : -2.0;
        xs[ox] = int(std::floor(px * 65536.0));
        ys[ox] = int(std::floor(py * 65536.0));
    }
}

// The part of each pixel of a row the mapped picture covers, 0..255, from the
// distances of the pixel centres to its four edges.
PIXEL_KERNEL void rowCoverage(uchar *__restrict cover, int width, double b0, double b1, double b2, double b3, double a0,
                              double a1, double a2, double a3)
{
    for (int ox = 0; ox < width; ++ox) {
        const double step = double(ox);
        const double d0 = b0 + a0 * step, d1 = b1 + a1 * step, d2 = b2 + a2 * step, d3 = b3 + a3 * step;
        const double inside = std::min(std::min(d0, d1), std::min(d2, d3));
        const double share = std::clamp(0.5 + d0, 0.0, 1.0) * std::clamp(0.5 + d1, 0.0, 1.0)
                             * std::clamp(0.5 + d2, 0.0, 1.0) * std::clamp(0.5 + d3, 0.0, 1.0);
        const int part = int(share * 255.0 + 0.5);
        cover[ox] = uchar(inside >= 0.5 ? 255 : (inside <= -0.5 ? 0 : part));
    }
}

PIXEL_KERNEL void keystoneRows(const KeystoneRows &j, int first, int last)
{
    constexpr int RunChunk = 2048;
    const double m11 = j.inv.m11(), m12 = j.inv.m12(), m13 = j.inv.m13(), m21 = j.inv.m21(), m22 = j.inv.m22();
    const double m23 = j.inv.m23(), m33 = j.inv.m33(), mdx = j.inv.dx(), mdy = j.inv.dy();
    const EdgeLine e0 = j.edges[0], e1 = j.edges[1], e2 = j.edges[2], e3 = j.edges[3];
    const int W = j.w, H = j.h, width = j.width, left = j.left;
    const bool isAffine = j.affine;
    const uchar *const src = j.src;
    const qsizetype stride = j.srcStride;
    const int stepX = int(m11 * 65536.0), stepY = int(m12 * 65536.0);
    std::vector<int> positions(size_t(width) * 2);
    int *const xs = positions.data(), *const ys = xs + width;
    std::vector<uchar> covers(static_cast<size_t>(width));
    uchar *const cover = covers.data();
    for (int oy = first; oy < last; ++oy) {
        uchar *__restrict o = j.out + qsizetype(oy) * j.outStride;
        const double cx = left + 0.5, cy = oy + j.top + 0.5;
        rowCoverage(cover, width, e0.a * cx + e0.b * cy + e0.c, e1.a * cx + e1.b * cy + e1.c, e2.a * cx + e2.b * cy + e2.c,
                    e3.a * cx + e3.b * cy + e3.c, e0.a, e1.a, e2.a, e3.a);
        if (!isAffine) {
            projectivePositions(xs, ys, width, m21 * cy + m11 * cx + mdx, m22 * cy + m12 * cx + mdy,
                                m23 * cy + m13 * cx + m33, m11, m12, m13, double(W) + 1.0, double(H) + 1.0);
        } else {
            // The painter's affine path steps through the row's fully covered run in
            // 1/65536 pixel from the run's start, starting afresh every RunChunk
            // pixels; a partly covered pixel is a run of its own.
            double runStart = 0.0, runEnd = double(W);
            for (const EdgeLine &e : {e0, e1, e2, e3}) {
                const double need = 0.5 * (std::abs(e.a) + std::abs(e.b)) - e.b * cy - e.c;
                if (e.a > 1e-12)
                    runStart = std::max(runStart, std::ceil(need / e.a - 0.5));
                else if (e.a < -1e-12)
                    runEnd = std::min(runEnd, std::floor(need / e.a - 0.5) + 1.0);
                else if (need > 0.0)
                    runEnd = runStart;
            }
            const int run0 = int(std::clamp(runStart, 0.0, double(W))), run1 = int(std::clamp(runEnd, 0.0, double(W)));
            const auto fixedAt = [cy](int X, double a, double b, double c) {
                return int(std::clamp((b * cy + a * (X + 0.5) + c) * 65536.0, -1e9, 1e9)) - 32768;
            };
            for (int ox = 0; ox < width; ++ox) {
                const int X = ox + left;
                int sx, sy;
                if (X >= run0 && X < run1) {
                    const int from = run0 + (X - run0) / RunChunk * RunChunk;
                    sx = fixedAt(from, m11, m21, mdx) + (X - from) * stepX;
                    sy = fixedAt(from, m12, m22, mdy) + (X - from) * stepY;
                } else {
                    sx = fixedAt(X, m11, m21, mdx);
                    sy = fixedAt(X, m12, m22, mdy);
                }
                xs[ox] = std::clamp(sx, -2 * 65536, (W + 1) * 65536);
                ys[ox] = std::clamp(sy, -2 * 65536, (H + 1) * 65536);
            }
        }
        for (int ox = 0; ox < width; ++ox, o += 3) {
            const int share = cover[ox];
            if (share == 0) {
                o[0] = o[1] = o[2] = Fill;
                continue;
            }
            const int sx = xs[ox], sy = ys[ox];
            const int x1 = sx >> 16, y1 = sy >> 16;
            const bool interior = x1 >= 0 && y1 >= 0 && x1 < W - 1 && y1 < H - 1;
            const int xa = std::clamp(x1, 0, W - 1) * 3, xb = std::clamp(x1 + 1, 0, W - 1) * 3;
            const uchar *r1 = src + std::clamp(y1, 0, H - 1) * stride;
            const uchar *r2 = src + std::clamp(y1 + 1, 0, H - 1) * stride;
            int v[3];
            if (isAffine && interior) {
                // The painter's affine path weighs in sixteenths, at once.
                const int dx = ((sx & 0xffff) + 0x800) >> 12, dy = ((sy & 0xffff) + 0x800) >> 12;
                const int wxy = dx * dy;
                const int wtl = 256 - 16 * dx - 16 * dy + wxy, wtr = 16 * dx - wxy, wbl = 16 * dy - wxy;
                for (int c = 0; c < 3; ++c)
                    v[c] = (r1[xa + c] * wtl + r1[xb + c] * wtr + r2[xa + c] * wbl + r2[xb + c] * wxy) >> 8;
            } else {
                // Otherwise in 1/256, rows first, each step truncated.
                const int dx = (sx & 0xffff) >> 8, dy = (sy & 0xffff) >> 8;
                for (int c = 0; c < 3; ++c) {
                    const int l = (r1[xa + c] * (256 - dy) + r2[xa + c] * dy) >> 8;
                    const int r = (r1[xb + c] * (256 - dy) + r2[xb + c] * dy) >> 8;
                    v[c] = (l * (256 - dx) + r * dx) >> 8;
                }
            }
            if (share == 255) {
                o[0] = uchar(v[0]);
                o[1] = uchar(v[1]);
                o[2] = uchar(v[2]);
            } else {
                for (int c = 0; c < 3; ++c)
                    o[c] = uchar((v[c] * share + 255 * (255 - share) + 127) / 255);
            }
        }
    }
}

// front drawn through t over white into out, whose pixel (x, y) is the output pixel
// (x, y) + origin, as a smooth, antialiased painter draws it: each pixel centre is
// mapped back into front and sampled bilinearly (positions clamped to the picture),
// then laid over white by the part of the pixel the mapped picture covers.
void keystone(const QImage &front, QImage &out, const QTransform &t, const QPoint &origin)
{
    const int w = front.width(), h = front.height();
    bool invertible = false;
    KeystoneRows job{t.inverted(&invertible), {}, false, front.constBits(), front.bytesPerLine(), out.bits(),
                     out.bytesPerLine(), w, h, out.width(), origin.x(), origin.y()};
    if (!invertible || !pictureEdges(t, w, h, job.edges)) {
        out.fill(Qt::white);
        return;
    }
    job.affine = job.inv.m13() == 0.0 && job.inv.m23() == 0.0 && job.inv.m33() == 1.0;
    RowWorkers::run(out.height(), RowChunk, [&job](int first, int last) { keystoneRows(job, first, last); });
}

} // namespace

Geometry::Geometry()
    : imgFront(new QImage)
    , imgBack(new QImage)
{
}

Geometry::~Geometry()
{
    delete imgFront;
    delete imgBack;
}

bool Geometry::corrects(const GeometryPreset &g) { return g.distortion != 0 || hasTransform(g); }

QRect Geometry::keptRect(int w, int h, const GeometryPreset &g, QTransform *pixels)
{
    Edges e{0, 0, w, h};
    if (g.distortion != 0)
        e = distortionEdges(w, h, g.distortion);
    if (hasTransform(g)) {
        const QTransform t = pixelTransform(w, h, g);
        narrow(e, t, g);
        if (pixels)
            *pixels = t;
    }
    return g.constrainCrop && usable(e) ? QRect(e.left, e.top, e.right - e.left, e.bottom - e.top) : QRect(0, 0, w, h);
}

Geometry::LensModel Geometry::lensModel(int w, int h, int distortion)
{
    if (distortion == 0 || w <= 0 || h <= 0)
        return {};
    const Lens lens(w, h, distortion);
    return {lens.cx, lens.cy, lens.k, lens.n};
}

Geometry::Edges Geometry::distortionEdges(int w, int h, int distortion)
{
    Edges e{0, 0, w, h};
    if (distortion <= 0 || w <= 0 || h <= 0)
        return e;
    const Lens lens(w, h, distortion);
    const int cx = w / 2, cy = h / 2;
    int topLast = -1, bottomFirst = h + 1, leftLast = -1, rightFirst = w + 1;
    for (int i = 0; i < h; ++i) {
        const float d = float(i - cy);
        const float y = lens.cy + d * lens.factor(d * d);
        if (i < cy && y < 0.0f)
            topLast = i;
        if (i > cy && y > float(h) && bottomFirst == h + 1)
            bottomFirst = i;
    }
    for (int i = 0; i < w; ++i) {
        const float d = float(i - cx);
        const float x = lens.cx + d * lens.factor(d * d);
        if (i < cx && x < 0.0f)
            leftLast = i;
        if (i > cx && x > float(w) && rightFirst == w + 1)
            rightFirst = i;
    }
    e.left = std::max(leftLast + 1, 0);
    e.right = std::min(rightFirst - 2, w);
    e.top = std::max(topLast + 1, 0);
    e.bottom = std::min(bottomFirst - 2, h);
    return e;
}

void Geometry::computeTransform(QRectF &rect, const Document *doc, QTransform &transform)
{
    if (doc)
        computeTransform(rect, doc->preset.geometryPreset, transform);
}

void Geometry::computeTransform(QRectF &rect, const GeometryPreset &g, QTransform &transform)
{
    const int w = int(rect.width()), h = int(rect.height());
    Edges e = distortionEdges(w, h, g.distortion);
    if (hasTransform(g)) {
        // The quad of the picture's pixels, as the saved render corrects it, so that the
        // view draws the same picture cut to the same rectangle.
        const double x = rect.x(), y = rect.y(), W = rect.width(), H = rect.height();
        const int right = roundHalfUp(x + W) - 1, bottom = roundHalfUp(y + H) - 1;
        const QPoint tl(roundHalfUp(x), roundHalfUp(y)), tr(right, roundHalfUp(y));
        const QPoint br(right, bottom), bl(roundHalfUp(x), bottom);
        transform = buildTransform(tl, tr, br, bl, W, H, g);
        narrow(e, transform, g);
    }
    // A rectangle with nothing inside leaves the result uncut.
    if (g.constrainCrop && usable(e))
        rect = QRectF(e.left, e.top, e.right - e.left, e.bottom - e.top);
}

QTransform Geometry::pixelTransform(int w, int h, const GeometryPreset &g)
{
    return buildTransform(QPoint(0, 0), QPoint(w - 1, 0), QPoint(w - 1, h - 1), QPoint(0, h - 1), w, h, g);
}

void Geometry::computeOne(const QImage &src, QImage &dst, const Document *doc)
{
    if (doc)
        computeOne(src, dst, doc->preset.geometryPreset);
    else
        dst = src;
}

void Geometry::computeOne(const QImage &src, QImage &dst, const GeometryPreset &g)
{
    if (src.isNull()) {
        dst = src;
        return;
    }
    const QImage input = src.format() == QImage::Format_RGB888 ? src : src.convertToFormat(QImage::Format_RGB888);
    const int w = input.width(), h = input.height();
    const bool lens = g.distortion != 0, transformed = hasTransform(g);
    if (!lens && !transformed) {
        dst = input;
        return;
    }
    QTransform t;
    // Only the part that is kept is rendered.
    const QRect kept = keptRect(w, h, g, &t);
    if (lens && transformed && !prepareWork(*imgBack, input.size())) {
        qCritical() << "can't create imgBack";
        dst = input;
        return;
    }
    QImage result = results.take(kept.width(), kept.height());
    if (result.isNull()) {
        qCritical() << "can't create imgFront";
        dst = input;
        return;
    }
    if (lens && transformed) {
        distort(input, *imgBack, g.distortion, QPoint(0, 0));
        keystone(*imgBack, result, t, kept.topLeft());
    } else if (lens) {
        distort(input, result, g.distortion, kept.topLeft());
    } else {
        keystone(input, result, t, kept.topLeft());
    }
    dst = result;
}

void Geometry::compute(Document *doc)
{
    if (!doc)
        return;
    Preset &p = doc->preset;
    const GeometryPreset g = p.geometryPreset;
    const float zoom = doc->scale;
    // The last result is let go first, so that its buffer can take the new one.
    p.mainFileImg = QImage();
    if (zoom < 1.0f && (source.width() > 1500 || source.height() > 1000)) {
        const QImage from = source.convertToFormat(QImage::Format_RGB888);
        const QSize reduced(std::max(1, int(std::lround(from.width() * zoom))),
                            std::max(1, int(std::lround(from.height() * zoom))));
        if (!prepareWork(*imgFront, reduced)) {
            qCritical() << "can't create imgFront";
            p.mainImg = from;
            p.mainFileImg = p.mainImg;
            return;
        }
        scaleNearest(from, *imgFront);
        QImage work;
        computeOne(*imgFront, work, g);
        const QSize full(std::max(1, int(std::lround(work.width() / zoom))),
                         std::max(1, int(std::lround(work.height() / zoom))));
        p.mainImg = QImage();
        QImage out = results.take(full.width(), full.height());
        if (out.isNull()) {
            qCritical() << "can't create imgFront";
            out = work.copy();
        } else {
            scaleNearest(work, out);
        }
        p.mainImg = out;
    } else {
        if (!source.isNull())
            p.mainImg = source;
        const QImage input = p.mainImg.convertToFormat(QImage::Format_RGB888);
        p.mainImg = QImage();
        computeOne(input, p.mainImg, g);
    }
    p.mainImg = p.mainImg.convertToFormat(QImage::Format_RGB888);
    p.mainFileImg = p.mainImg;
}

void Geometry::recomputeFromSource(Document *doc)
{
    if (!doc)
        return;
    // Without the uncorrected image, mainImg already holds the result.
    if (source.isNull())
        return;
    doc->preset.mainImg = source;
    source = QImage();
    compute(doc);
    // The tool is left: its reusable buffers go.
    *imgFront = QImage();
    *imgBack = QImage();
    results.clear();
}

void Geometry::setSource(Document *doc)
{
    if (doc)
        source = doc->preset.mainImg;
}

void Geometry::drawGrid(QPainter &painter, QWidget *view, const Document *doc)
{
    if (!doc || !view || !doc->preset.geometryPreset.showGrid)
        return;
    const float s = screenScaleFactor();
    painter.save();
    painter.scale(1.0 / double(s), 1.0 / double(s));
    drawGuideGrid(&painter, QRectF(0, 0, std::lround(view->width() * s), std::lround(view->height() * s)));
    painter.restore();
}
