/*
 * Settles on one FreeImage reader for a file by weighing its suffix, its first eight bytes and
 * FreeImage's own check, in an order where a RAW suffix is tried first and a known signature then
 * overrules any other suffix.
 */
#include "imagefiles/freeimageformat.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

namespace {
FREE_IMAGE_FORMAT formatBySignature(const QByteArray &h)
{
    if (h.startsWith("\xFF\xD8\xFF"))
        return FIF_JPEG;
    if (h.startsWith("\x89PNG\r\n\x1A\n"))
        return FIF_PNG;
    if (h.startsWith("GIF87a") || h.startsWith("GIF89a"))
        return FIF_GIF;
    if (h.startsWith("BM"))
        return FIF_BMP;
    // The explicit length keeps the NUL bytes: as a plain literal, "MM\0*" would end after "MM"
    // and match far more files.
    if (h.startsWith(QByteArray("II*\0", 4)) || h.startsWith(QByteArray("MM\0*", 4)))
        return FIF_TIFF;
    if (h.startsWith("8BPS"))
        return FIF_PSD;
    if (h.startsWith(QByteArray("\0\0\1\0", 4)))
        return FIF_ICO;
    return FIF_UNKNOWN;
}
} // namespace

FREE_IMAGE_FORMAT freeImageFileFormat(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const FREE_IMAGE_FORMAT byName =
        QFileInfo(path).suffix().isEmpty() ? FIF_UNKNOWN : FreeImage_GetFIFFromFilename(name.constData());
    QFile file(path);
    // Unreadable: the reader of its name reports the failure.
    if (!file.open(QIODevice::ReadOnly))
        return byName;
    const FREE_IMAGE_FORMAT bySignature = formatBySignature(file.read(8));
    file.close();
    // Camera RAW files mostly carry a TIFF signature: only those named so go to LibRaw.
    if (byName == FIF_RAW && FreeImage_Validate(FIF_RAW, name.constData()))
        return FIF_RAW;
    if (bySignature != FIF_UNKNOWN)
        return bySignature;
    // RAW can still stand here when its check failed above; it is then refused, not tried again.
    if (byName == FIF_UNKNOWN || byName == FIF_RAW || !FreeImage_Validate(byName, name.constData()))
        return FIF_UNKNOWN;
    return byName;
}
