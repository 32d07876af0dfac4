/*
 * Allocates large pixel buffers on huge-page boundaries and wraps them in images that free them.
 * Buffers under four huge pages, 8 MiB, take the ordinary route.
 */
#include "platform/largeimage.h"

#include <cstdlib>
#include <limits>

#include <sys/mman.h>

namespace {
constexpr size_t HugePage = size_t(2) << 20;
}

uchar *allocateLargePixels(size_t bytes)
{
    // At least one byte is requested because malloc(0) may return null, which callers would take
    // for lack of memory.
    if (bytes < 4 * HugePage)
        return static_cast<uchar *>(std::malloc(std::max<size_t>(bytes, 1)));
    void *pixels = nullptr;
    const size_t rounded = (bytes + HugePage - 1) / HugePage * HugePage;
    if (posix_memalign(&pixels, HugePage, rounded) != 0)
        return nullptr;
    madvise(pixels, rounded, MADV_HUGEPAGE); // advice only: ignored where unsupported
    return static_cast<uchar *>(pixels);
}

// Memory from posix_memalign is also released with free, so one function serves both branches.
void freeLargePixels(void *pixels) { std::free(pixels); }

QImage newLargeImage(QSize size, QImage::Format format)
{
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    if (size.isEmpty() || depth <= 0 || depth % 8 != 0)
        return QImage(size, format);
    // Scan lines are padded to four bytes: ten RGB888 pixels need 30 bytes and get 32.
    const qint64 lineBytes = (qint64(size.width()) * (depth / 8) + 3) / 4 * 4;
    const qint64 bytes = lineBytes * size.height();
    if (bytes < qint64(4 * HugePage) || lineBytes > std::numeric_limits<int>::max())
        return QImage(size, format);
    uchar *pixels = allocateLargePixels(size_t(bytes));
    if (!pixels)
        return QImage();
    return QImage(pixels, size.width(), size.height(), int(lineBytes), format, freeLargePixels, pixels);
}
