/*
 * Bounds pictures by pixel count and by decoded memory, once from the header before pixels are
 * allocated and once on the finished image. Both checks return an empty string when the picture
 * may be opened and the sentence for the user otherwise.
 */
#include "openlimits.h"

#include <QCoreApplication>
#include <QImageReader>

namespace OpenLimits {

namespace {
QString tr(const char *text) { return QCoreApplication::translate("Engine", text); }

QString tooLarge(const QSize &size)
{
    return tr("The picture is too large (%1 x %2 pixels).").arg(size.width()).arg(size.height());
}
} // namespace

qint64 decodedBytes(const QSize &size, QImage::Format format)
{
    if (size.width() <= 0 || size.height() <= 0)
        return 0;
    int depth = QImage::toPixelFormat(format).bitsPerPixel();
    if (format == QImage::Format_Invalid || depth <= 0)
        depth = 32;
    // Rows are padded to whole 32-bit words, and 64-bit arithmetic keeps huge sizes from
    // overflowing. Ten pixels of 24 bits are 240 bits, so (240 + 31) / 32 = 8 words, or 32 bytes.
    const qint64 line = (qint64(size.width()) * depth + 31) / 32 * 4;
    return line * size.height();
}

QString checkBeforeDecode(QImageReader &reader, const QStringList &formats)
{
    const QByteArray format = reader.format().toLower();
    if (format.isEmpty() || !formats.contains(QString::fromLatin1(format)))
        return format.isEmpty() ? reader.errorString()
                                : tr("The picture's format (%1) cannot be opened.").arg(QString::fromLatin1(format));
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return tr("The picture's size cannot be read.");
    if (qint64(size.width()) * size.height() > MaxPixels || decodedBytes(size, reader.imageFormat()) > MaxDecodedBytes)
        return tooLarge(size);
    return QString();
}

// Measures the real image, whose row padding and format can differ from what the header promised.
QString checkDecoded(const QImage &image)
{
    if (qint64(image.width()) * image.height() > MaxPixels || image.sizeInBytes() > MaxDecodedBytes)
        return tooLarge(image.size());
    return QString();
}

} // namespace OpenLimits
