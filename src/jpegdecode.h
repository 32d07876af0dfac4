#pragma once
// JPEG files decoded by libjpeg straight into RGB888 rows, with their ICC profile.
#include <QImage>
#include <QString>

namespace JpegDecode {
// Decodes path into image (Format_RGB888, no orientation applied). False, with image
// null, for files this path does not take (CMYK, a picture above maxPixels) or cannot
// read; the caller then falls back to the general reader, which reports the reason.
bool read(const QString &path, QImage &image, qint64 maxPixels);
}
