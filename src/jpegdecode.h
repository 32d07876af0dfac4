#pragma once
// JPEG files decoded by libjpeg straight into RGB888 rows, with their ICC profile.
#include <QImage>
#include <QString>

namespace JpegDecode {
// Scans a progressive file may have.
constexpr int MaxScans = 500;
// Memory libjpeg may take for itself (a progressive file's coefficients): with the picture
// of the largest allowed size, decoding stays within 1.5 GB.
constexpr qint64 MaxDecoderBytes = qint64(640) << 20;

// Decodes path into image (Format_RGB888, no orientation applied). False, with image
// null, for files this path does not take (CMYK, a picture above maxPixels) or cannot
// read; the caller then falls back to the general reader, which reports the reason.
// A file refused as hostile (too many scans, too much decoder memory) sets refusal: it
// must not go to any other reader.
bool read(const QString &path, QImage &image, qint64 maxPixels, QString *refusal = nullptr);
}
