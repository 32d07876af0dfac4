#include "imagefiles/openlimits.h"

#include "../lang/gifscreen.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>

namespace OpenLimits {

namespace {

// Qt's format of a file by the signature of the formats the editor opens; empty for any other.
// Asking Qt's plugins instead lets each sniff the file, and some take seconds over a few bytes.
QByteArray signatureFormat(const QString &path)
{
    QFile file(path);
    const QByteArray h = file.open(QIODevice::ReadOnly) ? file.read(8) : QByteArray();
    if (h.startsWith("\xFF\xD8\xFF"))
        return "jpeg";
    if (h.startsWith("\x89PNG\r\n\x1A\n"))
        return "png";
    if (h.startsWith("GIF87a") || h.startsWith("GIF89a"))
        return "gif";
    if (h.startsWith("BM"))
        return "bmp";
    if (h.startsWith("II*\0") || h.startsWith("MM\0*"))
        return "tiff";
    return QByteArray();
}

// Fewest bytes a BMP file holds for its picture: uncompressed rows in full, an RLE picture
// at least an end-of-line code a row.
qint64 leastBmpBytes(const QString &path)
{
    QFile file(path);
    const BmpHeader h = bmpHeader(file.open(QIODevice::ReadOnly) ? file.read(34) : QByteArray());
    if (!h.valid)
        return 0;
    switch (h.compression) {
    case 0: case 3: case 6: // rows of pixels, padded to four bytes
        return h.pixelBytes();
    case 1: case 2: // run-length
        return 2 * h.height;
    default:
        return 0;
    }
}

// Fewest bytes a file of that format can hold a picture of that many pixels in: LZW codes of
// 12 bits expand to at most 4096 pixels, deflate to at most 1032 bytes (of at least one bit a
// pixel); no TIFF compression packs more than 4096 bytes of picture into one. Zero where the
// format has no such bound here.
qint64 leastFileBytes(const QByteArray &format, qint64 pixels, qint64 decoded, const QString &path)
{
    if (format == "gif")
        return pixels / 4096;
    if (format == "png")
        return pixels / (8 * 1032);
    if (format == "bmp")
        return leastBmpBytes(path);
    if (format == "tiff")
        return decoded / 4096;
    return 0;
}

// What a JPEG's markers say about its decode: whether it is progressive, how many scans it
// has, and the bytes of the coefficient buffers a progressive decode keeps.
struct JpegShape {
    bool progressive = false;
    int scans = 0;
    qint64 coefficientBytes = 0;
};

JpegShape jpegShape(const uchar *d, qint64 size)
{
    JpegShape shape;
    const auto u16 = [d](qint64 at) { return int(d[at]) << 8 | int(d[at + 1]); };
    qint64 pos = 2;
    while (pos + 4 <= size) {
        if (d[pos] != 0xFF) {
            ++pos;
            continue;
        }
        const uchar marker = d[pos + 1];
        if (marker == 0xFF) {
            ++pos;
            continue;
        }
        if (marker == 0xD9)
            break;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            pos += 2;
            continue;
        }
        const qint64 length = u16(pos + 2);
        const qint64 end = std::min(size, pos + 2 + length);
        if ((marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE) && pos + 10 <= size) {
            shape.progressive = true;
            const qint64 height = u16(pos + 5), width = u16(pos + 7);
            const int count = d[pos + 9];
            int maxH = 1, maxV = 1;
            for (int c = 0; c < count && pos + 12 + 3 * c < end; ++c) {
                maxH = std::max(maxH, d[pos + 11 + 3 * c] >> 4);
                maxV = std::max(maxV, d[pos + 11 + 3 * c] & 15);
            }
            for (int c = 0; c < count && pos + 12 + 3 * c < end; ++c) {
                const int h = std::max(1, d[pos + 11 + 3 * c] >> 4), v = std::max(1, d[pos + 11 + 3 * c] & 15);
                const qint64 blocksWide = (width * h + 8 * maxH - 1) / (8 * maxH);
                const qint64 blocksHigh = (height * v + 8 * maxV - 1) / (8 * maxV);
                // Buffers are whole sampling units of 64 two-byte coefficients a block.
                shape.coefficientBytes += (blocksWide + h - 1) / h * h * ((blocksHigh + v - 1) / v * v) * 128;
            }
        }
        pos = end;
        if (marker == 0xDA) {
            ++shape.scans;
            // Entropy-coded data: a 0xFF in it is followed by a zero or a restart marker.
            while (pos + 1 < size && !(d[pos] == 0xFF && d[pos + 1] != 0 && (d[pos + 1] < 0xD0 || d[pos + 1] > 0xD7)))
                ++pos;
        }
    }
    return shape;
}

QString tooLarge(const QSize &size)
{
    return QCoreApplication::translate("Engine", "The picture is too large (%1 x %2 pixels).")
        .arg(size.width())
        .arg(size.height());
}
} // namespace

qint64 decodedBytes(const QSize &size, QImage::Format format)
{
    if (size.width() <= 0 || size.height() <= 0)
        return 0;
    int depth = QImage::toPixelFormat(format).bitsPerPixel();
    if (format == QImage::Format_Invalid || depth <= 0)
        depth = 32;
    const qint64 line = (qint64(size.width()) * depth + 31) / 32 * 4;
    return line * size.height();
}

QString checkBeforeDecode(QImageReader &reader, const QStringList &formats)
{
    if (!QFileInfo(reader.fileName()).isFile())
        return QCoreApplication::translate("Engine", "The file does not exist or is not a file.");
    const QByteArray format = signatureFormat(reader.fileName());
    if (format.isEmpty() || !(formats.contains(QString::fromLatin1(format)) || (format == "jpeg" && formats.contains("jpg"))
                              || (format == "tiff" && formats.contains("tif"))))
        return QCoreApplication::translate("Engine", "The picture's format cannot be opened.");
    if (format == "jpeg") {
        const QString scans = checkJpegScans(reader.fileName());
        if (!scans.isEmpty())
            return scans;
    }
    reader.setFormat(format);
    reader.setAutoDetectImageFormat(false);
    QSize size = reader.size();
    if (format == "gif" && size.isValid())
        size = size.expandedTo(gifScreenSize(reader.fileName()));
    if (!size.isValid() || size.isEmpty())
        return QCoreApplication::translate("Engine", "The picture's size cannot be read.");
    if (qint64(size.width()) * size.height() > MaxPixels || decodedBytes(size, reader.imageFormat()) > MaxDecodedBytes)
        return tooLarge(size);
    return checkFileLength(reader.fileName(), format, size, reader.imageFormat());
}

QString checkFileLength(const QString &path, const QByteArray &format, const QSize &size, QImage::Format imageFormat)
{
    // A large picture declared by a file too short to hold it: refused before its buffer is taken.
    const qint64 decoded = decodedBytes(size, imageFormat);
    if (decoded > ContentCheckBytes
        && QFileInfo(path).size() < leastFileBytes(format, qint64(size.width()) * size.height(), decoded, path))
        return QCoreApplication::translate("Engine",
                                           "The file is too short for the picture it declares (%1 x %2 pixels).")
            .arg(size.width())
            .arg(size.height());
    return QString();
}

QString checkJpegScans(const QString &path, qint64 maxDecoderBytes, bool *progressive)
{
    QFile file(path);
    JpegShape shape;
    if (file.open(QIODevice::ReadOnly) && file.size() > 0) {
        if (const uchar *bytes = file.map(0, file.size())) {
            shape = jpegShape(bytes, file.size());
            file.unmap(const_cast<uchar *>(bytes));
        }
    }
    if (progressive)
        *progressive = shape.progressive;
    if (shape.scans > MaxJpegScans)
        return QCoreApplication::translate("Engine", "The picture has too many scans to decode.");
    if (shape.progressive && shape.coefficientBytes > maxDecoderBytes)
        return QCoreApplication::translate("Engine", "The picture needs too much memory to decode.");
    return QString();
}

QString checkDecoded(const QImage &image)
{
    if (qint64(image.width()) * image.height() > MaxPixels || image.sizeInBytes() > MaxDecodedBytes)
        return tooLarge(image.size());
    return QString();
}

BmpHeader bmpHeader(const QByteArray &h)
{
    BmpHeader out;
    if (h.size() < 26)
        return out;
    const auto u16 = [&h](int at) { return qint64(uchar(h[at])) | qint64(uchar(h[at + 1])) << 8; };
    const auto u32 = [&u16](int at) { return u16(at) | u16(at + 2) << 16; };
    out.offset = u32(10);
    out.header = u32(14);
    if (out.header == 12) {
        out.width = u16(18);
        out.height = u16(20);
        out.bits = u16(24);
    } else if (h.size() >= 34) {
        out.width = qAbs(qint64(qint32(quint32(u32(18)))));
        out.height = qAbs(qint64(qint32(quint32(u32(22)))));
        out.bits = u16(28);
        out.compression = u32(30);
    } else {
        return out;
    }
    out.valid = true;
    return out;
}

QStringList pictureFormats() { return {"jpg", "jpeg", "png", "bmp", "gif", "tif", "tiff"}; }

QImage readChecked(const QString &path, const QStringList &formats, QString *why,
                   QImageIOHandler::Transformations *declared)
{
    QImageReader reader(path);
    QString refusal = checkBeforeDecode(reader, formats);
    QImage image;
    if (refusal.isEmpty()) {
        // Without declared, upright as its orientation says (a camera JPEG as a viewer shows it).
        reader.setAutoTransform(!declared);
        if (declared)
            *declared = reader.transformation();
        image = reader.read();
        refusal = image.isNull() ? reader.errorString() : checkDecoded(image);
    }
    if (!refusal.isEmpty())
        image = QImage();
    if (why)
        *why = refusal;
    return image;
}

} // namespace OpenLimits
