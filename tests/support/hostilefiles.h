#pragma once
// Small files that declare far more than they hold, for the tests and fuzz seeds of the readers.
#include <QByteArray>
#include <QtGlobal>

namespace HostileFiles {

// A PNG with a valid header of that size and format and an empty image data chunk.
QByteArray pngHeader(quint32 width, quint32 height, int bitDepth = 8, int colourType = 2);
// A GIF whose logical screen is width x height, with one frame of the given size (the
// screen's when zero) and no image data.
QByteArray gifHeader(quint32 width, quint32 height, quint32 frameWidth = 0, quint32 frameHeight = 0);
// A whole GIF of that size in one colour, its LZW codes as long as they grow (about
// 100 KB for 16000 x 16000): small, and slow to decode.
QByteArray gifPicture(quint32 width, quint32 height);
// A GIF of that size whose pixels take 200 colours of a 256-colour table in a diagonal
// pattern, stored plainly or interlaced, its codes all of 9 bits (a clear every 250).
QByteArray gifPattern(quint32 width, quint32 height, bool interlaced);
// An SVG document of 30000 x 30000 pixels.
QByteArray svgPage();
// An icon whose directory declares 256 x 256 and whose one entry is the given image.
QByteArray iconWrapping(const QByteArray &entry);
// A Photoshop header of that size, with no image data.
QByteArray psdHeader(quint32 width, quint32 height, int channels = 3, int depth = 16);
// A PCX header of 1000 x 1 at 8 bits whose line length (2 bytes) cannot hold the width.
QByteArray pcxShortLines();

// A DNG (camera RAW) whose one image declares that size, with a few bytes of sensor data.
QByteArray dngHeader(quint32 width, quint32 height);

// A BMP of that size, depth and compression (0 none, 1 RLE8) holding data; one palette
// entry at 8 bits and below.
QByteArray bmpHeader(quint32 width, quint32 height, int bits, int compression, const QByteArray &data);
// An uncompressed 8-bit RGB TIFF of that size with 64 bytes of pixel data.
QByteArray tiffHeader(quint32 width, quint32 height);
// A small progressive JPEG whose second scan comes repeats more times; with side, its frame
// declares side x side pixels at 4:4:4 (the scans stay those of the small picture).
QByteArray progressiveJpeg(int repeats, quint16 side = 0);

} // namespace HostileFiles
