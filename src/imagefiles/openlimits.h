#pragma once
// Bounds on what the editor decodes from a file, checked before and after decoding.
#include <QImage>
#include <QImageIOHandler>
#include <QString>
#include <QStringList>

#include <limits>

class QImageReader;

namespace OpenLimits {

// The most bytes a decoded picture may take: every 8-bit picture of the pixel bound fits.
constexpr qint64 MaxDecodedBytes = qint64(1) << 30;
// The most pixels, whatever their depth (the working copy takes 3 bytes a pixel).
constexpr qint64 MaxPixels = MaxDecodedBytes / 4;

// Above this many decoded bytes a file must be long enough to hold its picture; smaller
// damaged files still open as far as they go.
constexpr qint64 ContentCheckBytes = qint64(64) << 20;

// A progressive JPEG decoder keeps every coefficient of the picture and decodes every scan the
// file holds: real files have a few dozen scans.
constexpr int MaxJpegScans = 500;
constexpr qint64 MaxJpegDecoderBytes = qint64(640) << 20;

// Bytes of a picture of that size in that format; the worst of Qt's 8-bit formats
// (4 bytes a pixel) when the format is not known.
qint64 decodedBytes(const QSize &size, QImage::Format format);

// Empty when the reader may go on to decode; otherwise why it must not. The format found
// from the file's signature must be one of formats (the suffixes the editor lists); the reader
// is then set to that format alone (a JPEG passes checkJpegScans),
// and the size the header declares within MaxPixels and, at the depth the reader will produce,
// within MaxDecodedBytes; a large picture needs a file long enough to hold it.
QString checkBeforeDecode(QImageReader &reader, const QStringList &formats);
// Empty when the file is long enough for a picture of size in Qt's format (a name as
// QImageReader::format gives it) decoded to imageFormat; checked above ContentCheckBytes.
QString checkFileLength(const QString &path, const QByteArray &format, const QSize &size, QImage::Format imageFormat);
// Empty when the JPEG file at path, if progressive, has at most MaxJpegScans scans and
// coefficients within maxDecoderBytes (found by walking its markers, nothing decoded);
// progressive, when given, says whether it is.
QString checkJpegScans(const QString &path, qint64 maxDecoderBytes = MaxJpegDecoderBytes, bool *progressive = nullptr);
// Empty when a decoded picture is within the bounds.
QString checkDecoded(const QImage &image);

// What the first 34 bytes of a BMP file declare (header is the size of its info header; the
// compression is 0 for a 12-byte header). valid is false when too few bytes were given.
struct BmpHeader {
    bool valid = false;
    qint64 offset = 0, header = 0, width = 0, height = 0, bits = 0, compression = 0;
    // Bytes of one uncompressed row, padded to four bytes.
    qint64 rowBytes() const { return (width * bits + 31) / 32 * 4; }
    // Bytes of all its rows, at most the largest integer: the declared sizes' product can exceed it.
    qint64 pixelBytes() const
    {
        return height && rowBytes() > std::numeric_limits<qint64>::max() / height ? std::numeric_limits<qint64>::max()
                                                                                  : rowBytes() * height;
    }
};
BmpHeader bmpHeader(const QByteArray &first34);

// The formats the editor opens (besides camera RAW files).
QStringList pictureFormats();
// A picture from outside (a photo's inserted picture, a sticker) read through the same checks
// as an opened photo: checkBeforeDecode with formats, then checkDecoded. Null when refused or
// unreadable; why, when given, says why. With declared, the picture comes as stored and
// declared receives the orientation its format declares; without, it comes turned upright.
QImage readChecked(const QString &path, const QStringList &formats = pictureFormats(), QString *why = nullptr,
                   QImageIOHandler::Transformations *declared = nullptr);

} // namespace OpenLimits
