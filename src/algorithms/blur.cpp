#include "algorithms/blur.h"

#include <QPainter>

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
struct Kernel {
    std::vector<int> offsets;
    std::vector<float> weights;
    int reach = 0;  // largest |offset|
};

Kernel makeKernel(float radius)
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
    Kernel k;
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

inline void accumulate(float *acc, const uchar *src, int n, float w)
{
    for (int i = 0; i < n; ++i)
        acc[i] += w * float(src[i]);
}

inline void store(const float *acc, uchar *dst, int n)
{
    for (int i = 0; i < n; ++i) {
        const float v = acc[i] + 0.5f;  // sums are never negative
        dst[i] = uchar(v >= 255.0f ? 255 : int(v));
    }
}

// Blurs the rows of src into dst (same size and format, bpp bytes per pixel).
void rowPass(const QImage &src, QImage &dst, const Kernel &k, int bpp)
{
    const int width = src.width(), height = src.height();
    const int n = width * bpp;
    const uchar *srcBits = src.constBits();
    uchar *dstBits = dst.bits();
    const qsizetype srcStride = src.bytesPerLine(), dstStride = dst.bytesPerLine();
#pragma omp parallel if (qint64(height) * n > 65536)
    {
        std::vector<uchar> padded(size_t(width + 2 * k.reach) * bpp);
        std::vector<float> acc(static_cast<size_t>(n));
#pragma omp for schedule(static)
        for (int y = 0; y < height; ++y) {
            const uchar *s = srcBits + y * srcStride;
            uchar *pad = padded.data();
            for (int i = 0; i < k.reach; ++i) {
                std::copy(s, s + bpp, pad + i * bpp);
                std::copy(s + n - bpp, s + n, pad + (k.reach + width + i) * bpp);
            }
            std::copy(s, s + n, pad + k.reach * bpp);
            std::fill(acc.begin(), acc.end(), 0.0f);
            for (size_t j = 0; j < k.offsets.size(); ++j)
                accumulate(acc.data(), pad + (k.offsets[j] + k.reach) * bpp, n, k.weights[j]);
            store(acc.data(), dstBits + y * dstStride, n);
        }
    }
}

// Blurs the columns of src into dst, whole rows at a time.
void columnPass(const QImage &src, QImage &dst, const Kernel &k, int bpp)
{
    const int width = src.width(), height = src.height();
    const int n = width * bpp;
    const uchar *srcBits = src.constBits();
    uchar *dstBits = dst.bits();
    const qsizetype srcStride = src.bytesPerLine(), dstStride = dst.bytesPerLine();
#pragma omp parallel if (qint64(height) * n > 65536)
    {
        std::vector<float> acc(static_cast<size_t>(n));
#pragma omp for schedule(static)
        for (int y = 0; y < height; ++y) {
            std::fill(acc.begin(), acc.end(), 0.0f);
            for (size_t j = 0; j < k.offsets.size(); ++j) {
                const int row = std::clamp(y + k.offsets[j], 0, height - 1);
                accumulate(acc.data(), srcBits + row * srcStride, n, k.weights[j]);
            }
            store(acc.data(), dstBits + y * dstStride, n);
        }
    }
}

// The blur in format (RGB888 or RGBA8888); returns an image of the source's size.
QImage blurred(const QImage &source, float radius, QImage::Format format)
{
    QImage work;
    if (format == QImage::Format_RGB888 && source.format() != QImage::Format_RGB888)
        work = source.convertToFormat(QImage::Format_RGBA8888).convertToFormat(QImage::Format_RGB888);
    else
        work = source.convertToFormat(format);
    float r = std::fabs(radius);
    if (!std::isfinite(r))
        r = 0.0f;
    while (r > kMaxRadius && work.width() > kMinHalvingSide && work.height() > kMinHalvingSide) {
        work = work.scaled(qRound(work.width() * 0.5), qRound(work.height() * 0.5), Qt::IgnoreAspectRatio,
                           Qt::SmoothTransformation)
                   .convertToFormat(format);
        r *= 0.5f;
    }
    const Kernel k = makeKernel(r);
    const int bpp = format == QImage::Format_RGB888 ? 3 : 4;
    QImage tmp(work.size(), format);
    rowPass(work, tmp, k, bpp);
    QImage out(work.size(), format);
    columnPass(tmp, out, k, bpp);
    if (out.size() != source.size())
        out = out.scaled(source.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(format);
    return out;
}

} // namespace

void blur(const QImage &source, QImage &destination, float radius)
{
    if (source.isNull()) {
        destination = QImage();
        return;
    }
    destination = blurred(source, radius, QImage::Format_RGB888);
}

void blurWithAlpha(const QImage &source, QImage &destination, float radius)
{
    if (source.isNull()) {
        destination = QImage();
        return;
    }
    destination = blurred(source, radius, QImage::Format_RGBA8888);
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
