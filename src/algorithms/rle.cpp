#include "algorithms/rle.h"

#include "logging.h"

#include <QtEndian>
#include <cstring>
#include <new>

namespace {

// Deflate cannot shrink data by more than about 1032:1.
constexpr qint64 kMaxRatio = 1032;

} // namespace

QByteArray Rle::compress32(const QImage &image)
{
    if (image.isNull())
        return QByteArray();
    const qint64 pixelBytes = image.sizeInBytes();
    if (pixelBytes <= 0 || pixelBytes + 8 > MaxPayloadBytes) {
        TLOG_ERROR << "Rle: image too large to pack" << image.size();
        return QByteArray();
    }
    try {
        // Rows as stored, with their padding written as zeros: Qt leaves it uninitialised,
        // and equal images must pack to equal bytes.
        QByteArray payload(int(pixelBytes + 8), Qt::Uninitialized);
        const qsizetype stride = image.bytesPerLine();
        const qsizetype used = (qsizetype(image.width()) * image.depth() + 7) / 8;
        char *out = payload.data();
        for (int y = 0; y < image.height(); ++y, out += stride) {
            std::memcpy(out, image.constScanLine(y), size_t(used));
            std::memset(out + used, 0, size_t(stride - used));
        }
        qToLittleEndian<qint32>(image.width(), out);
        qToLittleEndian<qint32>(image.height(), out + 4);
        const QByteArray packed = qCompress(payload, 1);
        if (packed.isEmpty()) {
            TLOG_ERROR << "Rle: qCompress failed";
            return QByteArray();
        }
        return packed;
    } catch (const std::bad_alloc &) {
        TLOG_ERROR << "Rle: out of memory while packing";
        return QByteArray();
    }
}

QImage Rle::decompress32(const QByteArray &data, QImage::Format format)
{
    if (data.isNull())
        return QImage();
    if (data.size() < 4) {
        TLOG_ERROR << "Rle: packed data truncated";
        return QImage();
    }
    const qint64 expected = qFromBigEndian<quint32>(data.constData());
    if (expected < 8 || expected > MaxPayloadBytes || expected > qint64(data.size() - 4) * kMaxRatio + 64) {
        TLOG_ERROR << "Rle: packed data announces an impossible size";
        return QImage();
    }
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    if (format == QImage::Format_Invalid || depth < 8) {
        TLOG_ERROR << "Rle: unsupported pixel format" << format;
        return QImage();
    }
    try {
        const QByteArray payload = qUncompress(data);
        if (payload.size() != expected) {
            TLOG_ERROR << "Rle: packed data does not decompress";
            return QImage();
        }
        const char *end = payload.constData() + payload.size() - 8;
        const qint32 width = qFromLittleEndian<qint32>(end);
        const qint32 height = qFromLittleEndian<qint32>(end + 4);
        if (width <= 0 || height <= 0) {
            TLOG_ERROR << "Rle: bad image size" << width << height;
            return QImage();
        }
        const qint64 stride = ((qint64(width) * depth + 31) / 32) * 4;
        if (stride * height != qint64(payload.size()) - 8) {
            TLOG_ERROR << "Rle: pixel data does not match the image size" << width << height;
            return QImage();
        }
        QImage image(width, height, format);
        if (image.isNull() || image.bytesPerLine() != stride) {
            TLOG_ERROR << "Rle: cannot allocate the image" << width << height;
            return QImage();
        }
        std::memcpy(image.bits(), payload.constData(), size_t(stride * height));
        return image;
    } catch (const std::bad_alloc &) {
        TLOG_ERROR << "Rle: out of memory while unpacking";
        return QImage();
    }
}
