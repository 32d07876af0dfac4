/*
 * Measures saturation with integer arithmetic on the largest and smallest channel of each pixel.
 * The histogram reads its buckets from a table built once, while the picture calls the same
 * formula directly. Threads count into arrays of their own and add them to the shared total at the
 * end. The bar image takes those counts and scales its columns to the fullest bucket.
 */
#include "algorithms/saturationhistogram.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Saturation bucket of a pixel from max + min (sum) and max - min (chroma):
// trunc(255 * chroma / (255 - |sum - 255|)), exact in integers.
inline int saturationByte(int chroma, int sum)
{
    // Channels 200 and 100 as extremes give sum 300 and chroma 100, so 255 - 45 = 210 and 25500 /
    // 210 = 121. The denominator is 0 for pure black and pure white, which count as unsaturated.
    const int denominator = 255 - std::abs(sum - 255);
    return denominator <= 0 ? 0 : std::min(255, 255 * chroma / denominator);
}

// The counted band has max + min in 12..253, so the bucket only needs a table
// of sum x chroma for sums below 256.
struct BucketTable {
    std::vector<uint8_t> bucket; // [sum * 256 + chroma]
    BucketTable()
        : bucket(256 * 256, 0)
    {
        // Chroma cannot exceed the sum, because the smallest channel is at least 0; the entries
        // beyond it stay 0 and are not looked up.
        for (int sum = 1; sum < 256; ++sum)
            for (int chroma = 0; chroma <= std::min(sum, 255); ++chroma)
                bucket[size_t(sum * 256 + chroma)] = uint8_t(saturationByte(chroma, sum));
    }
};

const BucketTable &bucketTable()
{
    // Built on the first call; C++ makes the initialisation of a local static safe between
    // threads.
    static const BucketTable table;
    return table;
}

} // namespace

SaturationCounts saturationHistogram(const QImage &source)
{
    SaturationCounts total{};
    const QImage image = source.format() == QImage::Format_RGB888 ? source : source.convertToFormat(QImage::Format_RGB888);
    if (image.isNull())
        return total;
    const uint8_t *table = bucketTable().bucket.data();
    const int width = image.width();
    const int height = image.height();
    const uchar *bits = image.constBits();
    const qsizetype stride = image.bytesPerLine();
#pragma omp parallel
    {
        // One array per thread avoids contention on the total. With nowait a thread merges as soon
        // as it runs out of rows, and the barrier at the end of the parallel region ensures that
        // every merge is done before the return.
        SaturationCounts counts{};
#pragma omp for schedule(dynamic, 16) nowait
        for (int y = 0; y < height; ++y) {
            const uchar *p = bits + y * stride;
            for (int x = 0; x < width; ++x, p += 3) {
                const int mx = std::max(std::max(p[0], p[1]), p[2]);
                const int mn = std::min(std::min(p[0], p[1]), p[2]);
                const int sum = mx + mn;
                // Lightness trunc(sum / 2) in 6..126.
                if (sum >= 12 && sum <= 253)
                    ++counts[table[sum * 256 + (mx - mn)]];
            }
        }
#pragma omp critical(saturationHistogramSum)
        for (int i = 0; i < 256; ++i)
            total[size_t(i)] += counts[size_t(i)];
    }
    return total;
}

QImage saturationHistogramImage(const SaturationCounts &counts)
{
    QImage out(256, 256, QImage::Format_RGB888);
    out.fill(Qt::black);
    const qint64 m = *std::max_element(counts.begin(), counts.end());
    // Also keeps the division by m below from dividing by zero.
    if (m <= 0)
        return out;
    for (int j = 0; j < 256; ++j) {
        // The fullest bucket gives top 0 and is white from row 1 down, half of it gives 128, and
        // an empty one gives 256 and draws nothing.
        const int top = int(256.0 - 256.0 * double(counts[size_t(j)]) / double(m));
        for (int i = std::max(0, top + 1); i < 256; ++i) {
            uchar *p = out.scanLine(i) + 3 * j;
            p[0] = p[1] = p[2] = 255;
        }
    }
    return out;
}

QImage saturationPicture(const QImage &image)
{
    QImage out = image.scaled(768, 768, Qt::KeepAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB888);
    for (int y = 0; y < out.height(); ++y) {
        uchar *p = out.scanLine(y);
        for (int x = 0; x < out.width(); ++x, p += 3) {
            const int mx = std::max(std::max(p[0], p[1]), p[2]);
            const int mn = std::min(std::min(p[0], p[1]), p[2]);
            const int l = (mx + mn) / 2;
            // Sums reach 499 here, beyond the table's 255, so the formula is called directly.
            const int grey = l >= 6 && l <= 249 ? saturationByte(mx - mn, mx + mn) : 127;
            p[0] = p[1] = p[2] = uchar(grey);
        }
    }
    return out;
}
