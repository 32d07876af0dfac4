/*
 * Packs an image into one compressed block and rebuilds it. The block is a big-endian 32-bit
 * payload length, the prefix qUncompress expects, followed by a zlib stream of the pixel rows and
 * an 8-byte trailer with width and height. Packing feeds zlib row by row; unpacking checks the
 * announced length, then the trailer, then the row stride before it copies pixels. Failures are
 * logged and give a null result.
 */
#include "algorithms/rle.h"

#include "core/logging.h"

#include <QtEndian>

#include <zlib.h>

#include <algorithm>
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
    // The 8 extra bytes are the trailer. The limit also keeps the int and uInt casts below in
    // range: 1 GiB plus the margin of compressBound stays under 2^31.
    if (pixelBytes <= 0 || pixelBytes + 8 > MaxPayloadBytes) {
        TLOG_ERROR << "Rle: image too large to pack" << image.size();
        return QByteArray();
    }
    try {
        // The rows as stored, their padding written as zeros (Qt leaves it
        // uninitialised, and equal images must pack to equal bytes), then width and
        // height: streamed into one deflate run, the same bytes as compressing them
        // from one buffer, without that buffer.
        const qsizetype stride = image.bytesPerLine();
        // Bytes of a row that hold pixels: 10 pixels of 24 bits use 30 of a 32-byte stride,
        // leaving 2 to be fed as zeros.
        const qsizetype used = (qsizetype(image.width()) * image.depth() + 7) / 8;
        const uLong total = uLong(pixelBytes + 8);
        // compressBound is the worst case, so the output cannot run out and a single Z_FINISH call
        // can end the stream.
        QByteArray packed(int(4 + compressBound(total)), Qt::Uninitialized);
        qToBigEndian<quint32>(quint32(total), packed.data());
        z_stream stream{};
        if (deflateInit(&stream, 1) != Z_OK) {
            TLOG_ERROR << "Rle: deflate failed";
            return QByteArray();
        }
        stream.next_out = reinterpret_cast<Bytef *>(packed.data() + 4);
        stream.avail_out = uInt(packed.size() - 4);
        bool ok = true;
        const auto feed = [&](const uchar *bytes, qsizetype count, int flush) {
            stream.next_in = const_cast<Bytef *>(bytes);
            stream.avail_in = uInt(count);
            const int result = deflate(&stream, flush);
            // Input left over would mean that deflate ran out of output space, so it counts as a
            // failure too.
            ok = ok && (result == Z_OK || result == Z_STREAM_END) && stream.avail_in == 0;
        };
        const uchar zeros[8] = {};
        for (int y = 0; y < image.height() && ok; ++y) {
            feed(image.constScanLine(y), used, Z_NO_FLUSH);
            for (qsizetype pad = stride - used; pad > 0 && ok; pad -= qsizetype(sizeof zeros))
                feed(zeros, std::min(pad, qsizetype(sizeof zeros)), Z_NO_FLUSH);
        }
        uchar trailer[8];
        qToLittleEndian<qint32>(image.width(), trailer);
        qToLittleEndian<qint32>(image.height(), trailer + 4);
        stream.next_in = trailer;
        stream.avail_in = 8;
        // After a failed feed the finishing call is skipped, but control still reaches deflateEnd,
        // which frees zlib's state on both paths.
        const int last = ok ? deflate(&stream, Z_FINISH) : Z_STREAM_ERROR;
        const qsizetype written = qsizetype(stream.total_out);
        deflateEnd(&stream);
        if (last != Z_STREAM_END) {
            TLOG_ERROR << "Rle: deflate failed";
            return QByteArray();
        }
        packed.resize(int(4 + written));
        packed.squeeze();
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
    // Checked before qUncompress runs, so that a few bytes cannot announce a huge payload: 100
    // bytes of data allow at most 96 * 1032 + 64 = 99136. The lower bound is the trailer alone.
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
        // A failed qUncompress gives an empty array, which this also catches because expected is
        // at least 8.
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
        // Rows are padded to whole 32-bit words: width 10 at 24 bits gives (240 + 31) / 32 * 4 =
        // 32 bytes.
        const qint64 stride = ((qint64(width) * depth + 31) / 32) * 4;
        if (stride * height != qint64(payload.size()) - 8) {
            TLOG_ERROR << "Rle: pixel data does not match the image size" << width << height;
            return QImage();
        }
        QImage image(width, height, format);
        // The single memcpy below is right only if the new image has exactly the stride that was
        // computed.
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
