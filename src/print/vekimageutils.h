#pragma once
#include "pagerect.h"

#include <QImage>
#include <QString>

#include <memory>

struct FIBITMAP;

// Image routines of the print program. Bitmaps are QImage::Format_ARGB32.
namespace VekImageUtils {

enum HorizontalAlign { AlignLeft = 0, AlignRight = 1, AlignHCenter = 2 };
enum VerticalAlign { AlignTop = 0, AlignBottom = 1, AlignVCenter = 2 };

// The editor's open limits, so that whatever it hands over is loaded: images larger than
// this many pixels are not loaded,
constexpr qint64 MaxImagePixels = qint64(1) << 28;
// nor those whose decoded form (at the depth the decoder produces, at least 32 bits) takes
// more bytes than this. A 32-bit picture is converted in place.
constexpr qint64 MaxImageBytes = qint64(1) << 30;

// The largest rectangle of aspect w : h inside rect, placed by the alignments (any other
// value centres). A box of width or height below 1 leaves rect unchanged.
PageRect fitRect(const PageRect &rect, int w, int h, int horizontal, int vertical);

// Loads a picture, turned upright by its orientation tag, into bitmap as ARGB32 (opaque unless
// the file has alpha). width and height > 0 let a JPEG decode at a reduced scale no smaller than
// that. Only formats of the image file list are read, and only after their header shows a size
// within MaxImagePixels and MaxImageBytes. Returns false with error text on failure; bitmap is
// then empty.
bool loadPictureToBitmap32(QImage *bitmap, const QString &fileName, int width, int height, QString *error);

// True when the error text of loadPictureToBitmap32 says the picture exceeds the limits.
bool isTooLargeError(const QString &error);

// Resizes with linear resampling; with keepAspect the size is that of fitRect in width × height.
// false for a missing bitmap or a size beyond MaxImagePixels.
bool resizeBitmap32(QImage *bitmap, int width, int height, bool keepAspect);

struct FreeImageDeleter
{
    void operator()(FIBITMAP *bitmap) const;
};
using FreeImagePtr = std::unique_ptr<FIBITMAP, FreeImageDeleter>;
// A 32-bit FreeImage bitmap with the same colours and alpha; null for an empty bitmap.
FreeImagePtr bitmap32ToFreeImage(const QImage &bitmap);
}
