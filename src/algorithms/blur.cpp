#include "algorithms/blur.h"

#include "core/threadpool.h"

#include <QPainter>

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <vector>

// Qt's own blur, exported by QtWidgets.
Q_DECL_IMPORT void qt_blurImage(QPainter *p, QImage &blurImage, qreal radius, bool quality, bool alphaOnly,
                                int transposed);

namespace {

constexpr int kTaps = 17;
// Weights of the taps at radius * (i - 8) / 8.
constexpr float kWeights[kTaps] = {0.003924f, 0.008962f, 0.018331f, 0.033585f, 0.055119f, 0.081029f,
                                   0.106701f, 0.125858f, 0.13298f,  0.125858f, 0.106701f, 0.081029f,
                                   0.055119f, 0.033585f, 0.018331f, 0.008962f, 0.003924f};
constexpr float kMaxRadius = 8.0f;
constexpr int kMinHalvingSide = 4;

// The taps merged into weights at whole-pixel offsets: a tap between two
// pixels splits its weight between them.
BlurKernel makeKernel(float radius)
{
    const int lo = int(std::floor(-radius)) - 1;
    const int hi = int(std::floor(radius)) + 1;
    std::vector<double> w(size_t(hi - lo + 1), 0.0);
    for (int i = 0; i < kTaps; ++i) {
        const double d = double(radius) * (i - 8) / 8.0;
        const double n = std::floor(d);
        const double f = d - n;
        w[size_t(int(n) - lo)] += kWeights[i] * (1.0 - f);
        w[size_t(int(n) + 1 - lo)] += kWeights[i] * f;
    }
    BlurKernel k;
    for (int o = lo; o <= hi; ++o) {
        const double v = w[size_t(o - lo)];
        if (v == 0.0)
            continue;
        k.offsets.push_back(o);
        k.weights.push_back(float(v));
        k.reach = std::max(k.reach, std::abs(o));
    }
    return k;
}

// Built for AVX-512, AVX2 and any x86-64 (or once elsewhere); none contracts to fused
// multiply-add, so all give the same bytes.
// Not under ThreadSanitizer: it instruments the clones' resolver, which runs before it starts.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define BLUR_KERNEL __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define BLUR_KERNEL
#endif
#if defined(__GNUC__)
#define ALWAYS_INLINE inline __attribute__((always_inline))
#else
#define ALWAYS_INLINE inline
#endif

constexpr int kChunk = 1024;  // floats of one accumulator block, kept in L1

ALWAYS_INLINE void accumulate(float *__restrict acc, const uchar *__restrict src, int n, float w)
{
#pragma omp simd
    for (int i = 0; i < n; ++i)
        acc[i] += w * float(src[i]);
}

ALWAYS_INLINE void accumulate(float *__restrict acc, const float *__restrict src, int n, float w)
{
#pragma omp simd
    for (int i = 0; i < n; ++i)
        acc[i] += w * src[i];
}

ALWAYS_INLINE void store(const float *__restrict acc, uchar *__restrict dst, int n)
{
#pragma omp simd
    for (int i = 0; i < n; ++i) {
        const float v = acc[i] + 0.5f;  // sums are never negative
        dst[i] = uchar(v >= 255.0f ? 255 : int(v));
    }
}


// out[i] = sum over the kernel of weight * rows[j][i], block by block.
template <typename Sample>
ALWAYS_INLINE void combineRows(const BlurKernel &k, const Sample *const *rows, uchar *out, int n)
{
    alignas(64) float acc[kChunk];
    for (int start = 0; start < n; start += kChunk) {
        const int len = std::min(kChunk, n - start);
        std::fill_n(acc, len, 0.0f);
        for (size_t j = 0; j < k.offsets.size(); ++j)
            accumulate(acc, rows[j] + start, len, k.weights[j]);
        store(acc, out + start, len);
    }
}

BLUR_KERNEL void combine(const BlurKernel &k, const uchar *const *rows, uchar *out, int n)
{
    combineRows(k, rows, out, n);
}

BLUR_KERNEL void combine(const BlurKernel &k, const float *const *rows, uchar *out, int n)
{
    combineRows(k, rows, out, n);
}

// The source row s of n bytes as floats into mid.
BLUR_KERNEL void widen(const uchar *__restrict s, float *__restrict mid, int n)
{
#pragma omp simd
    for (int i = 0; i < n; ++i)
        mid[i] = float(s[i]);
}

// Blurs single rows of bpp-byte pixels; one per thread.
class RowBlur
{
public:
    RowBlur(const BlurKernel &k, int width, int bpp)
        : k(k), width(width), bpp(bpp), padded(size_t(width + 2 * k.reach) * bpp), taps(k.offsets.size())
    {
        for (size_t j = 0; j < taps.size(); ++j)
            taps[j] = padded.data() + (k.offsets[j] + k.reach) * bpp;
    }

    void run(const uchar *s, uchar *out)
    {
        const int n = width * bpp;
        // The row as floats, widened by the kernel's reach with the edge pixels.
        float *pad = padded.data();
        for (int i = 0; i < k.reach; ++i)
            for (int c = 0; c < bpp; ++c) {
                pad[i * bpp + c] = s[c];
                pad[(k.reach + width + i) * bpp + c] = s[n - bpp + c];
            }
        widen(s, pad + k.reach * bpp, n);
        combine(k, taps.data(), out, n);
    }

private:
    const BlurKernel &k;
    const int width;
    const int bpp;
    std::vector<float> padded;
    std::vector<const float *> taps;
};

// Rows of a blur without halvings: each row of the source blurred across once into a
// ring of the window's rows, then the rows of the ring combined down. Rows asked for in
// rising order find most of their rows in the ring already.
class RingRows
{
public:
    RingRows(const uchar *bits, qsizetype stride, int width, int height, int bpp, const BlurKernel &k,
             std::vector<uchar> &ring, std::vector<int> &ringRow)
        : bits(bits), stride(stride), height(height), n(width * bpp), k(k),
          window(k.offsets.back() - k.offsets.front() + 1), ring(ring), ringRow(ringRow), across(k, width, bpp),
          rows(k.offsets.size())
    {
        ring.resize(size_t(window) * n);
        ringRow.assign(size_t(window), -1);
    }

    void row(int y, uchar *out)
    {
        for (size_t j = 0; j < rows.size(); ++j)
            rows[j] = blurredRow(std::clamp(y + k.offsets[j], 0, height - 1));
        combine(k, rows.data(), out, n);
    }

private:
    const uchar *blurredRow(int sy)
    {
        const size_t slot = size_t(sy % window);
        uchar *r = ring.data() + slot * n;
        if (ringRow[slot] != sy) {
            across.run(bits + sy * stride, r);
            ringRow[slot] = sy;
        }
        return r;
    }

    const uchar *bits;
    const qsizetype stride;
    const int height;
    const int n;
    const BlurKernel &k;
    const int window;
    std::vector<uchar> &ring;
    std::vector<int> &ringRow;
    RowBlur across;
    std::vector<const uchar *> rows;
};

// Blurs src into dst (same size, bpp bytes per pixel): across each row, then
// down each column. The row workers take bands of output rows; each keeps the
// row-blurred source rows it needs in a small ring (its own, kept between calls),
// so no full intermediate image is made.
void blurPasses(const QImage &src, QImage &dst, const BlurKernel &k, int bpp)
{
    const int width = src.width(), height = src.height();
    const uchar *srcBits = src.constBits();
    uchar *dstBits = dst.bits();
    const qsizetype srcStride = src.bytesPerLine(), dstStride = dst.bytesPerLine();
    const int window = k.offsets.back() - k.offsets.front() + 1;
    // Bands long against the window (each band blurs window - 1 rows twice), about four a worker.
    const int band = std::max({4 * window, 32, height / (4 * std::max(1, omp_get_max_threads()))});
    RowWorkers::run(height, band, [&](int first, int last) {
        thread_local std::vector<uchar> ring;
        thread_local std::vector<int> ringRow;
        RingRows rows(srcBits, srcStride, width, height, bpp, k, ring, ringRow);
        for (int y = first; y < last; ++y)
            rows.row(y, dstBits + y * dstStride);
    });
}

// Source pixels and weights of one output pixel along one axis.
struct Taps {
    int first = 0;
    int count = 0;
    float weight[3] = {};
};

// Area average for a reduction by at most two: output i covers [i * s, (i + 1) * s).
std::vector<Taps> shrinkTaps(int from, int to)
{
    std::vector<Taps> taps(static_cast<size_t>(to));
    const double s = double(from) / to;
    for (int i = 0; i < to; ++i) {
        const double a = i * s, b = (i + 1) * s;
        Taps &t = taps[size_t(i)];
        t.first = int(std::floor(a));
        for (int j = t.first; j < b && j < from && t.count < 3; ++j) {
            const double overlap = std::min(b, double(j + 1)) - std::max(a, double(j));
            t.weight[t.count++] = float(overlap / s);
        }
    }
    return taps;
}

// Linear interpolation between pixel centres, edges held.
std::vector<Taps> growTaps(int from, int to)
{
    std::vector<Taps> taps(static_cast<size_t>(to));
    const double s = double(from) / to;
    for (int i = 0; i < to; ++i) {
        const double p = std::clamp((i + 0.5) * s - 0.5, 0.0, double(from - 1));
        Taps &t = taps[size_t(i)];
        t.first = std::min(int(p), from - 1);
        const float f = float(p - t.first);
        t.count = t.first + 1 < from ? 2 : 1;
        t.weight[0] = t.count == 2 ? 1.0f - f : 1.0f;
        t.weight[1] = t.count == 2 ? f : 0.0f;
    }
    return taps;
}

// Separable resampling of a BPP-byte image through per-axis taps into out,
// which has the output size and the source's format.
template <int BPP>
void resample(const QImage &src, QImage &out, const std::vector<Taps> &tx, const std::vector<Taps> &ty)
{
    const int width = out.width(), height = out.height();
    const uchar *srcBits = src.constBits();
    uchar *outBits = out.bits();
    const qsizetype srcStride = src.bytesPerLine(), outStride = out.bytesPerLine();
    const int len = src.width() * BPP;
    RowWorkers::run(height, RowChunk, [&](int firstRow, int lastRow) {
        // Two spare pixels of zeros: every output pixel reads three taps, unused ones weigh 0.
        std::vector<float> row(static_cast<size_t>(len + 2 * BPP), 0.0f);
        for (int y = firstRow; y < lastRow; ++y) {
            const Taps &v = ty[size_t(y)];
            std::fill_n(row.begin(), len, 0.0f);
            for (int k = 0; k < v.count; ++k)
                accumulate(row.data(), srcBits + (v.first + k) * srcStride, len, v.weight[k]);
            uchar *o = outBits + y * outStride;
            for (int x = 0; x < width; ++x) {
                const Taps &h = tx[size_t(x)];
                const float *r = row.data() + size_t(h.first) * BPP;
                for (int c = 0; c < BPP; ++c) {
                    // Truncated like Qt's smooth scaling (a hair above, so exact means stay whole);
                    // a tap of weight 0 adds an exact zero.
                    const float sum = 0.001f + h.weight[0] * r[c] + h.weight[1] * r[BPP + c] + h.weight[2] * r[2 * BPP + c];
                    o[x * BPP + c] = uchar(sum >= 255.0f ? 255 : int(sum));
                }
            }
        }
    });
}

void resample(const QImage &src, QImage &out, const std::vector<Taps> &tx, const std::vector<Taps> &ty, int bpp)
{
    if (bpp == 1)
        resample<1>(src, out, tx, ty);
    else if (bpp == 3)
        resample<3>(src, out, tx, ty);
    else
        resample<4>(src, out, tx, ty);
}

QImage shrink(const QImage &src, const QSize &size, int bpp)
{
    QImage out(size, src.format());
    resample(src, out, shrinkTaps(src.width(), size.width()), shrinkTaps(src.height(), size.height()), bpp);
    return out;
}

// Scales src up into out (already of the target size and src's format).
void grow(const QImage &src, QImage &out, int bpp)
{
    resample(src, out, growTaps(src.width(), out.width()), growTaps(src.height(), out.height()), bpp);
}

int bytesPerPixel(QImage::Format format)
{
    return format == QImage::Format_Grayscale8 ? 1 : format == QImage::Format_RGB888 ? 3 : 4;
}

// The blur in format (Grayscale8, RGB888 or RGBA8888), of the source's size, into reuse
// (whose memory is used when it can be).
void blurInto(const QImage &source, float radius, QImage::Format format, QImage &reuse)
{
    QImage work;
    if (format == QImage::Format_RGB888 && source.format() != QImage::Format_RGB888)
        work = source.convertToFormat(QImage::Format_RGBA8888).convertToFormat(QImage::Format_RGB888);
    else
        work = source.convertToFormat(format);
    const int bpp = bytesPerPixel(format);
    const BlurPlan plan = blurPlan(work.size(), radius);
    for (const QSize &size : plan.halvings)
        work = shrink(work, size, bpp);
    const BlurKernel &k = plan.kernel;
    // A lone whole tap (radius 0) gives every byte back: the source itself is the result.
    if (plan.identity()) {
        reuse = work;
        return;
    }
    // The result goes into the caller's image when it is ours alone, of the right
    // shape and not the pixels being read.
    if (reuse.size() != source.size() || reuse.format() != format || !reuse.isDetached()
        || reuse.constBits() == work.constBits())
        reuse = QImage(source.size(), format);
    if (work.size() == source.size()) {
        blurPasses(work, reuse, k, bpp);
        return;
    }
    QImage small(work.size(), format);
    blurPasses(work, small, k, bpp);
    grow(small, reuse, bpp);
}

} // namespace

struct RowwiseBlur::Ring {
    std::vector<uchar> ring;
    std::vector<int> ringRow;
    RingRows rows;

    Ring(const QImage &image, const BlurKernel &k)
        : rows(image.constBits(), image.bytesPerLine(), image.width(), image.height(),
               bytesPerPixel(image.format()), k, ring, ringRow)
    {
    }
};

RowwiseBlur::RowwiseBlur(const QImage &image, float radius)
{
    if (image.isNull() || (image.format() != QImage::Format_RGB888 && image.format() != QImage::Format_Grayscale8)
        || !fits(image.size(), radius))
        return;
    kernel = blurPlan(image.size(), radius).kernel;
    ring = new Ring(image, kernel);
}

RowwiseBlur::~RowwiseBlur()
{
    delete ring;
}

int RowwiseBlur::window(const QSize &size, float radius)
{
    const BlurPlan plan = blurPlan(size, radius);
    if (!plan.halvings.empty() || plan.identity() || size.isEmpty() || plan.kernel.offsets.empty())
        return 0;
    return plan.kernel.offsets.back() - plan.kernel.offsets.front() + 1;
}

void RowwiseBlur::row(int y, uchar *out)
{
    if (ring)
        ring->rows.row(y, out);
}

BlurPlan blurPlan(const QSize &size, float radius)
{
    BlurPlan plan;
    float r = std::fabs(radius);
    if (!std::isfinite(r))
        r = 0.0f;
    QSize at = size;
    while (r > kMaxRadius && at.width() > kMinHalvingSide && at.height() > kMinHalvingSide) {
        at = QSize(qRound(at.width() * 0.5), qRound(at.height() * 0.5));
        plan.halvings.push_back(at);
        r *= 0.5f;
    }
    plan.kernel = makeKernel(r);
    return plan;
}

void blur(const QImage &source, QImage &destination, float radius)
{
    if (source.isNull()) {
        destination = QImage();
        return;
    }
    blurInto(source, radius, QImage::Format_RGB888, destination);
}

void blurGrey(const QImage &source, QImage &destination, float radius)
{
    if (source.isNull()) {
        destination = QImage();
        return;
    }
    blurInto(source, radius, QImage::Format_Grayscale8, destination);
}

QImage resized(const QImage &source, const QSize &size)
{
    if (source.isNull() || size.isEmpty())
        return QImage();
    QImage::Format format = source.format();
    if (format != QImage::Format_Grayscale8 && format != QImage::Format_RGB888 && format != QImage::Format_RGBA8888)
        format = QImage::Format_RGBA8888;
    QImage work = source.convertToFormat(format);
    const int bpp = bytesPerPixel(format);
    // Halves first, along the axes more than twice too long.
    while (work.width() > 2 * size.width() || work.height() > 2 * size.height()) {
        const int w = work.width() > 2 * size.width() ? qRound(work.width() * 0.5) : work.width();
        const int h = work.height() > 2 * size.height() ? qRound(work.height() * 0.5) : work.height();
        QImage half(w, h, format);
        resample(work, half, w < work.width() ? shrinkTaps(work.width(), w) : growTaps(w, w),
                 h < work.height() ? shrinkTaps(work.height(), h) : growTaps(h, h), bpp);
        work = half;
    }
    if (work.size() == size)
        return work;
    auto taps = [](int from, int to) { return to < from ? shrinkTaps(from, to) : growTaps(from, to); };
    QImage out(size, format);
    resample(work, out, taps(work.width(), size.width()), taps(work.height(), size.height()), bpp);
    return out;
}

void blurWithAlpha(const QImage &source, QImage &destination, float radius)
{
    if (source.isNull()) {
        destination = QImage();
        return;
    }
    blurInto(source, radius, QImage::Format_RGBA8888, destination);
}

void blurQt(const QImage &source, QPaintDevice *destination, float radius)
{
    if (source.isNull() || !destination)
        return;
    QImage copy = source.copy();
    QPainter painter(destination);
    qt_blurImage(&painter, copy, qreal(radius), false, false, 0);
    painter.end();
}

void blurSmall(const QImage &source, QImage &destination, float radius)
{
    if (source.isNull()) {
        destination = QImage();
        return;
    }
    const QImage src = source.convertToFormat(QImage::Format_RGB888);
    if (destination.size() != src.size() || destination.format() != QImage::Format_RGB888)
        destination = src.copy();
    const float a = radius / 3.0f * 2.0f;
    auto mix = [a](int left, int centre, int right) {
        const float v = a * float(left + right) / 2.0f + (1.0f - a) * float(centre);
        return uchar(!(v > 0.0f) ? 0 : v >= 255.0f ? 255 : int(v));
    };
    const int width = src.width(), height = src.height();
    const int n = width * 3;
    QImage across = src.copy();
    for (int y = 0; y < height; ++y) {
        const uchar *s = src.constScanLine(y);
        uchar *d = across.scanLine(y);
        for (int j = 3; j < n - 3; ++j)
            d[j] = mix(s[j - 3], s[j], s[j + 3]);
    }
    for (int y = 1; y < height - 1; ++y) {
        const uchar *up = across.constScanLine(y - 1);
        const uchar *mid = across.constScanLine(y);
        const uchar *down = across.constScanLine(y + 1);
        uchar *d = destination.scanLine(y);
        for (int j = 0; j < n; ++j)
            d[j] = mix(up[j], mid[j], down[j]);
    }
}

QImage halfSize(const QImage &source)
{
    const QImage src = source.convertToFormat(QImage::Format_RGBA8888);
    const int w = src.width() / 2, h = src.height() / 2;
    if (w <= 0 || h <= 0)
        return QImage();
    QImage out(w, h, QImage::Format_RGBA8888);
    const float ay = float(src.height()) / float(h);
    const float ax = float(src.width()) / float(w);
    auto index = [](float v, int limit) { return std::min(int(std::lround(v)), limit - 1); };
    for (int i = 0; i < h; ++i) {
        const uchar *rb = src.constScanLine(index(ay * i, src.height()));
        const uchar *rc = src.constScanLine(index(ay * i + ay / 2, src.height()));
        uchar *d = out.scanLine(i);
        for (int x = 0; x < w; ++x) {
            const int e = index(ax * x, src.width()) * 4;
            const int f = index(ax * x + ax / 2, src.width()) * 4;
            for (int c = 0; c < 3; ++c)
                d[x * 4 + c] = uchar(std::lround((rb[e + c] + rb[f + c] + rc[e + c] + rc[f + c]) / 4.0));
            d[x * 4 + 3] = 255;
        }
    }
    return out;
}
