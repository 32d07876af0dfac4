#pragma once
// Packs an image into a compressed byte array and back: the pixel memory with its row
// padding, then width and height (signed 32-bit little-endian), compressed with qCompress
// at level 1. The pixel format is not stored; the reader supplies it.
#include <QByteArray>
#include <QImage>

class Rle
{
public:
    // A null image, or a failed packing (logged), gives a null array.
    static QByteArray compress32(const QImage &image);
    // A null array gives a null image; so does data whose size fields or length do not
    // describe an image of the given format exactly (logged).
    static QImage decompress32(const QByteArray &data, QImage::Format format);

    // Largest unpacked payload accepted.
    static constexpr qint64 MaxPayloadBytes = qint64(1) << 30;
};
