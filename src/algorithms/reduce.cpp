/*
 * Shrinks an image by area averaging, so each output pixel is the mean of the source area it
 * covers, partly covered pixels counting by their share. The weights are worked out once per axis;
 * each output row then sums its source rows into a float buffer and reduces that buffer along x.
 * Rows are independent and run in parallel. Enlarging on either axis is left to Qt.
 */
#include "algorithms/reduce.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The source pixels one output pixel covers along one axis, with their weights
// (coverage / pixel span, so they add up to 1).
struct Span
{
    int first = 0;
    int count = 0;
    int weights = 0; // offset into the weight table
};

void buildSpans(int srcLength, int dstLength, std::vector<Span> &spans, std::vector<float> &weights)
{
    // With 10 source and 4 output pixels the step is 2.5. Output pixel 1 covers 2.5 to 5, which is
    // pixels 2 to 4 with weights 0.2, 0.4 and 0.4.
    const double step = double(srcLength) / dstLength;
    spans.resize(dstLength);
    weights.clear();
    weights.reserve(size_t(srcLength) + 2 * size_t(dstLength));
    for (int i = 0; i < dstLength; ++i) {
        const double begin = i * step;
        const double end = std::min(double(srcLength), (i + 1) * step);
        const int first = int(begin);
        // An end on a whole number excludes the pixel starting there, and the inner max keeps at
        // least one pixel in the span.
        const int last = std::min(srcLength - 1, std::max(first, int(std::ceil(end)) - 1));
        Span &s = spans[size_t(i)];
        s.first = first;
        s.count = last - first + 1;
        s.weights = int(weights.size());
        for (int p = first; p <= last; ++p) {
            const double cover = std::min(end, double(p + 1)) - std::max(begin, double(p));
            weights.push_back(float(std::max(0.0, cover) / step));
        }
    }
}

// Sums `count` source rows into acc (length n), each scaled by its weight.
void accumulateRows(const QImage &src, const Span &span, const float *w, int n, float *acc)
{
    std::fill(acc, acc + n, 0.f);
    for (int k = 0; k < span.count; ++k) {
        const uchar *row = src.constScanLine(span.first + k);
        const float wk = w[k];
        for (int i = 0; i < n; ++i)
            acc[i] += wk * float(row[i]);
    }
}

template <int C>
void reduceRow(const float *acc, const std::vector<Span> &spans, const float *weights, uchar *out, int width)
{
    for (int x = 0; x < width; ++x) {
        const Span &s = spans[size_t(x)];
        const float *w = weights + s.weights;
        // Spans count pixels while acc holds channels, hence the factor C.
        const float *p = acc + C * s.first;
        float sum[C] = {};
        for (int k = 0; k < s.count; ++k, p += C)
            for (int c = 0; c < C; ++c)
                sum[c] += w[k] * p[c];
        for (int c = 0; c < C; ++c)
            out[C * x + c] = uchar(std::min(255.f, std::max(0.f, sum[c] + 0.5f)));
    }
}

} // namespace

QImage reduceImage(const QImage &src, const QSize &size, QImage::Format format)
{
    if (src.isNull() || size.isEmpty())
        return QImage();
    if (size.width() > src.width() || size.height() > src.height())
        return src.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(format);
    if (size == src.size())
        return src.convertToFormat(format);

    // Work on 3- or 4-byte pixels as they lie in memory.
    QImage source = src;
    switch (src.format()) {
    case QImage::Format_RGB888:
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32_Premultiplied:
        break;
    default:
        // Averaging premultiplied colours keeps transparent pixels from tinting their neighbours.
        source = src.convertToFormat(src.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                           : QImage::Format_RGB32);
    }
    const int channels = source.format() == QImage::Format_RGB888 ? 3 : 4;
    const int width = size.width(), height = size.height();
    QImage out(size, source.format());
    if (out.isNull())
        return QImage();

    std::vector<Span> xSpans, ySpans;
    std::vector<float> xWeights, yWeights;
    buildSpans(source.width(), width, xSpans, xWeights);
    buildSpans(source.height(), height, ySpans, yWeights);

    const int n = source.width() * channels;
    // bits() may detach the image, so it is called once before the threads start; they write
    // through the plain pointer.
    uchar *const bits = out.bits();
    const qsizetype stride = out.bytesPerLine();
#pragma omp parallel
    {
        // Each thread reuses its own buffer, which accumulateRows clears for every row.
        std::vector<float> acc(size_t(n) + 4);
#pragma omp for schedule(dynamic, 4)
        for (int y = 0; y < height; ++y) {
            const Span &s = ySpans[size_t(y)];
            accumulateRows(source, s, yWeights.data() + s.weights, n, acc.data());
            uchar *row = bits + y * stride;
            if (channels == 3)
                reduceRow<3>(acc.data(), xSpans, xWeights.data(), row, width);
            else
                reduceRow<4>(acc.data(), xSpans, xWeights.data(), row, width);
        }
    }
    return out.format() == format ? out : out.convertToFormat(format);
}
