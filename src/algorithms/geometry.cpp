#include "algorithms/geometry.h"

#include "document.h"
#include "logging.h"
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

namespace {

constexpr uchar Fill = 255; // uncovered areas are opaque white
constexpr int StripeRows = 64;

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

// Makes image an RGB888 or RGB32 image of size with memory of its own, reusing
// its memory when it already is one.
void reuse(QImage &image, const QSize &size, QImage::Format format)
{
    if (image.size() != size || image.format() != format || !image.isDetached())
        image = QImage(size, format);
}

// Nearest-neighbour scaling of an RGB888 image into out, parallel over rows
// on the same threads as the passes.
QImage scaledFast(const QImage &image, const QSize &size, QImage &out)
{
    reuse(out, size, QImage::Format_RGB888);
    if (out.isNull() || image.isNull())
        return out;
    const int sw = image.width(), sh = image.height(), dw = size.width(), dh = size.height();
    std::vector<int> columns(static_cast<size_t>(dw));
    for (int x = 0; x < dw; ++x)
        columns[size_t(x)] = std::min(sw - 1, int(qint64(x) * sw / dw)) * 3;
    const int *const from = columns.data();
    uchar *const bits = out.bits();
    const qsizetype stride = out.bytesPerLine();
    const size_t rowBytes = size_t(dw) * 3;
#pragma omp parallel
    {
        // A row that samples the same source row as this thread's last one is copied from it.
        int lastSource = -1;
        const uchar *lastRow = nullptr;
#pragma omp for schedule(static)
        for (int y = 0; y < dh; ++y) {
            const int sy = std::min(sh - 1, int(qint64(y) * sh / dh));
            uchar *o = bits + qsizetype(y) * stride;
            if (sy == lastSource) {
                std::memcpy(o, lastRow, rowBytes);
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
            lastRow = o;
        }
    }
    return out;
}

// The lens correction of front into back; every output pixel is sampled
// bilinearly, neighbours outside the image count as the fill colour.
void distort(const QImage &front, QImage &back, int distortion)
{
    const int w = front.width(), h = front.height();
    const Lens lens(w, h, distortion);
    // The factor by distance from the centre, in steps of 1/8 pixel, read with
    // linear interpolation (the shape is smooth: the error is far below a pixel).
    constexpr float Steps = 8.0f;
    const float farthest = std::sqrt(std::max(lens.cx, float(w) - lens.cx) * std::max(lens.cx, float(w) - lens.cx)
                                     + std::max(lens.cy, float(h) - lens.cy) * std::max(lens.cy, float(h) - lens.cy));
    std::vector<float> factors(static_cast<size_t>(farthest * Steps) + 3);
    for (size_t i = 0; i < factors.size(); ++i) {
        const float d = float(i) / Steps;
        factors[i] = lens.factor(d * d);
    }
    const float *const table = factors.data();
    std::vector<const uchar *> rows(static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        rows[size_t(y)] = front.constScanLine(y);
    uchar *const outBits = back.bits();
    const qsizetype outStride = back.bytesPerLine();
    const auto pixel = [&rows, w, h](int x, int y, int c) -> float {
        return (x >= 0 && x < w && y >= 0 && y < h) ? float(rows[size_t(y)][x * 3 + c]) : float(Fill);
    };
#pragma omp parallel for schedule(dynamic, 8)
    for (int y = 0; y < h; ++y) {
        uchar *out = outBits + qsizetype(y) * outStride;
        const float dy = float(y) - lens.cy;
        for (int x = 0; x < w; ++x) {
            const float dx = float(x) - lens.cx;
            const float t = std::sqrt(dx * dx + dy * dy) * Steps;
            const int i = int(t);
            const float f = table[i] + (table[i + 1] - table[i]) * (t - float(i));
            const float sx = lens.cx + dx * f;
            const float sy = lens.cy + dy * f;
            uchar *o = out + x * 3;
            if (!(sx > -1.0f && sx < float(w) && sy > -1.0f && sy < float(h))) {
                o[0] = o[1] = o[2] = Fill;
                continue;
            }
            const float fx0 = std::floor(sx), fy0 = std::floor(sy);
            const int x0 = int(fx0), y0 = int(fy0);
            const float fx = sx - fx0, fy = sy - fy0;
            const float w00 = (1.0f - fx) * (1.0f - fy), w10 = fx * (1.0f - fy);
            const float w11 = fx * fy, w01 = (1.0f - fx) * fy;
            if (x0 >= 0 && y0 >= 0 && x0 + 1 < w && y0 + 1 < h) {
                const uchar *p0 = rows[size_t(y0)] + x0 * 3;
                const uchar *p1 = rows[size_t(y0 + 1)] + x0 * 3;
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

// front drawn through t into back over white, in stripes of fixed height so the
// bytes do not depend on the number of threads. The painter works on 32-bit
// pixels, its fast format; rows are converted on the way in and out.
void drawTransformed(const QImage &front, QImage &back, const QTransform &t, QImage &source)
{
    const int w = back.width(), h = back.height();
    const int fw = front.width(), fh = front.height();
    reuse(source, front.size(), QImage::Format_RGB32);
    if (source.isNull()) {
        qCritical() << "can't create imgFront";
        back.fill(Qt::white);
        return;
    }
    uchar *const sourceBits = source.bits();
    const qsizetype sourceStride = source.bytesPerLine();
#pragma omp parallel for schedule(static)
    for (int y = 0; y < fh; ++y) {
        const uchar *in = front.constScanLine(y);
        auto *out = reinterpret_cast<QRgb *>(sourceBits + qsizetype(y) * sourceStride);
        for (int x = 0; x < fw; ++x)
            out[x] = qRgb(in[x * 3], in[x * 3 + 1], in[x * 3 + 2]);
    }
    uchar *const bits = back.bits();
    const qsizetype stride = back.bytesPerLine();
    const int stripes = (h + StripeRows - 1) / StripeRows;
#pragma omp parallel
    {
        QImage part(w, StripeRows, QImage::Format_RGB32);
#pragma omp for schedule(dynamic, 1)
        for (int i = 0; i < stripes; ++i) {
            const int top = i * StripeRows;
            const int rows = std::min(StripeRows, h - top);
            part.fill(Qt::white);
            {
                QPainter painter(&part);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                painter.setTransform(t * QTransform::fromTranslate(0, -top));
                painter.drawImage(0, 0, source);
            }
            for (int y = 0; y < rows; ++y) {
                const auto *in = reinterpret_cast<const QRgb *>(part.constScanLine(y));
                uchar *out = bits + qsizetype(top + y) * stride;
                for (int x = 0; x < w; ++x) {
                    out[x * 3] = uchar(qRed(in[x]));
                    out[x * 3 + 1] = uchar(qGreen(in[x]));
                    out[x * 3 + 2] = uchar(qBlue(in[x]));
                }
            }
        }
    }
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
        const double x = rect.x(), y = rect.y(), W = rect.width(), H = rect.height();
        const QPoint tl(roundHalfUp(x), roundHalfUp(y)), tr(roundHalfUp(x + W), roundHalfUp(y));
        const QPoint br(roundHalfUp(x + W), roundHalfUp(y + H)), bl(roundHalfUp(x), roundHalfUp(y + H));
        transform = buildTransform(tl, tr, br, bl, W, H, g);
        narrow(e, transform, g);
    }
    // A rectangle with nothing inside leaves the result uncut.
    if (g.constrainCrop && usable(e))
        rect = QRectF(e.left, e.top, e.right - e.left, e.bottom - e.top);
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
    *imgFront = src.format() == QImage::Format_RGB888 ? src : src.convertToFormat(QImage::Format_RGB888);
    const int w = src.width(), h = src.height();
    // The back image is written: it gets its own memory of the right size.
    const auto prepareBack = [this, &src]() {
        if (imgBack->size() != src.size() || imgBack->format() != QImage::Format_RGB888 || !imgBack->isDetached())
            *imgBack = QImage(src.size(), QImage::Format_RGB888);
        if (imgBack->isNull()) {
            qCritical() << "can't create imgBack";
            return false;
        }
        return true;
    };
    Edges e{0, 0, w, h};
    if (g.distortion != 0) {
        if (!prepareBack()) {
            dst = *imgFront;
            return;
        }
        distort(*imgFront, *imgBack, g.distortion);
        std::swap(imgFront, imgBack);
        e = distortionEdges(w, h, g.distortion);
    }
    if (hasTransform(g)) {
        if (!prepareBack()) {
            dst = *imgFront;
            return;
        }
        const QTransform t = buildTransform(QPoint(0, 0), QPoint(w - 1, 0), QPoint(w - 1, h - 1), QPoint(0, h - 1),
                                            w, h, g);
        narrow(e, t, g);
        drawTransformed(*imgFront, *imgBack, t, imgPaint);
        std::swap(imgFront, imgBack);
    }
    if (g.constrainCrop && usable(e) && (e.left != 0 || e.top != 0 || e.right != w || e.bottom != h))
        dst = imgFront->copy(e.left, e.top, e.right - e.left, e.bottom - e.top);
    else
        dst = *imgFront;
}

void Geometry::compute(Document *doc)
{
    if (!doc)
        return;
    Preset &p = doc->preset;
    const GeometryPreset g = p.geometryPreset;
    const float zoom = doc->scale;
    if (zoom < 1.0f && (source.width() > 1500 || source.height() > 1000)) {
        const QImage from = source.convertToFormat(QImage::Format_RGB888);
        const QSize reduced(std::max(1, int(std::lround(from.width() * zoom))),
                            std::max(1, int(std::lround(from.height() * zoom))));
        QImage work;
        scaledFast(from, reduced, work);
        computeOne(work, work, g);
        const QSize full(std::max(1, int(std::lround(work.width() / zoom))),
                         std::max(1, int(std::lround(work.height() / zoom))));
        // The last result is let go first, so its memory takes the new one.
        p.mainImg = QImage();
        p.mainFileImg = QImage();
        p.mainImg = scaledFast(work, full, imgFull);
    } else {
        if (!source.isNull())
            p.mainImg = source;
        p.mainImg = p.mainImg.convertToFormat(QImage::Format_RGB888);
        computeOne(p.mainImg, p.mainImg, g);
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
    imgFull = QImage();
    imgPaint = QImage();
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
