#pragma once
// Large single-picture GIF files decoded row by row into RGB888, so that a cancelled
// decode stops at the next row (Qt's reader first clears a picture of the whole screen,
// which on a large screen takes seconds that nothing can stop).
#include <QImage>
#include <QString>

class DecodeControl;

namespace GifDecode {
// Pictures below this many pixels are left to Qt's reader.
constexpr qint64 MinPixels = qint64(1) << 24;

// Decodes path into image (Format_RGB888) when the file's first picture covers the whole
// screen, has no transparent colour and decodes completely; false, with image null, for
// any other file (the caller falls back to the general reader) and when cancelled.
bool read(const QString &path, QImage &image, qint64 maxPixels, DecodeControl *control = nullptr);
}
