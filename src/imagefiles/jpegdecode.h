#pragma once
// JPEG files decoded by libjpeg straight into RGB888 rows, with their ICC profile.
#include <QImage>
#include <QString>

#include "imagefiles/openlimits.h"

class DecodeControl;

namespace JpegDecode {
// Scans a progressive file may have.
constexpr int MaxScans = OpenLimits::MaxJpegScans;
// Memory libjpeg may take for itself (a progressive file's coefficients): with the picture
// of the largest allowed size, decoding stays within 1.5 GB.
constexpr qint64 MaxDecoderBytes = OpenLimits::MaxJpegDecoderBytes;

// Decodes path into image (Format_RGB888, no orientation applied). False, with image
// null, for files this path does not take (CMYK, a picture above maxPixels) or cannot
// read; the caller then falls back to the general reader, which reports the reason.
// A file refused as hostile (too many scans, too much decoder memory) sets refusal: it
// must not go to any other reader. A control, when given, follows the decode's progress;
// cancelling it stops the decode with a refusal.
bool read(const QString &path, QImage &image, qint64 maxPixels, QString *refusal = nullptr,
          DecodeControl *control = nullptr);
}
