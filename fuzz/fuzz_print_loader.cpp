// Image files through the print program's loader (Qt, then FreeImage). The first byte picks
// the file name's suffix among the listed image formats.
#include "fuzzfile.h"
#include "vekimageutils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QStringList suffixes = {"jpg", "png", "tif", "gif", "bmp", "pcx", "psd", "ico",
                                         "cur", "tga", "jp2", "j2k", "wbmp", "mask"};
    const QString path = FuzzFile::writeWithSuffix(data, size, suffixes);
    if (path.isEmpty())
        return 0;
    QImage bitmap;
    QString error;
    if (VekImageUtils::loadPictureToBitmap32(&bitmap, path, -1, -1, &error)
        && (bitmap.isNull() || qint64(bitmap.width()) * bitmap.height() > VekImageUtils::MaxImagePixels))
        __builtin_trap();
    return 0;
}
