#include "vekimageutils.h"

#include "vekfilesutils.h"
#include "imagefiles/freeimageformat.h"
#include "gifscreen.h"
#include "imagefiles/openlimits.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>

#include <FreeImage.h>

#include <algorithm>
#include <cmath>

namespace VekImageUtils {

static_assert(MaxImagePixels == OpenLimits::MaxPixels && MaxImageBytes == OpenLimits::MaxDecodedBytes,
              "the print program loads what the editor opens");

namespace {
int rounded(double v) { return int(std::nearbyint(v)); }

const QString TooLarge = QStringLiteral("LoadPictureToBitmap32: image too large");
const QString TooShort = QStringLiteral("LoadPictureToBitmap32: file too short for its image size");
const QString TooManyScans = QStringLiteral("LoadPictureToBitmap32: progressive JPEG beyond the decoding limits");
constexpr qint64 MaxPackingRatio = 1024;

bool sizeAllowed(qint64 w, qint64 h, int bitsPerPixel)
{
    // Sizes come from headers (up to 2^32 - 1 a side): bound one factor before multiplying.
    if (w < 1 || h < 1 || w > MaxImagePixels / h)
        return false;
    return w * h * std::max(bitsPerPixel, 32) / 8 <= MaxImageBytes;
}

// A format of the image file list, by Qt's name for it.
bool qtFormatListed(const QByteArray &format)
{
    return !format.isEmpty() && VekFilesUtils::isImageFile(QStringLiteral("x.") + QString::fromLatin1(format));
}

// A format of the image file list, by any of the extensions FreeImage gives it.
bool freeImageFormatListed(FREE_IMAGE_FORMAT fif)
{
    const char *list = FreeImage_GetFIFExtensionList(fif);
    if (!list)
        return false;
    const QStringList extensions = QString::fromLatin1(list).split(QLatin1Char(','));
    for (const QString &e : extensions)
        if (VekFilesUtils::isImageFile(QStringLiteral("x.") + e.trimmed()))
            return true;
    return false;
}

template <typename T> qint64 little(const QByteArray &b, int at) { return qFromLittleEndian<T>(b.constData() + at); }
template <typename T> qint64 big(const QByteArray &b, int at) { return qFromBigEndian<T>(b.constData() + at); }

// An icon's directory declares at most 256 x 256, while its entries may hold any PNG or DIB:
// every entry's own header must give an allowed size (Qt decodes them before any check).
bool iconEntriesAllowed(const QString &fileName)
{
    QFile file(fileName);
    const QByteArray head = file.open(QIODevice::ReadOnly) ? file.read(6) : QByteArray();
    if (head.size() < 6)
        return false;
    const int count = int(little<quint16>(head, 4));
    const QByteArray entries = file.read(qint64(count) * 16);
    if (entries.size() < count * 16)
        return false;
    for (int i = 0; i < count; ++i) {
        if (!file.seek(little<quint32>(entries, i * 16 + 12)))
            return false;
        const QByteArray image = file.read(24);
        if (image.size() < 24)
            return false;
        const bool allowed = image.startsWith("\x89PNG")
                                 ? sizeAllowed(big<quint32>(image, 16), big<quint32>(image, 20), 64)
                                 : sizeAllowed(std::abs(qint64(little<qint32>(image, 4))),
                                               std::abs(qint64(little<qint32>(image, 8))) / 2, 32);
        if (!allowed)
            return false;
    }
    return true;
}

// FreeImage reads past its line buffer when a PCX header's line length does not hold the width.
bool pcxHeaderIsSound(const QString &fileName)
{
    QFile file(fileName);
    const QByteArray h = file.open(QIODevice::ReadOnly) ? file.read(128) : QByteArray();
    if (h.size() < 128)
        return false;
    const int bpp = uchar(h[3]), planes = uchar(h[65]), bytesPerLine = int(little<quint16>(h, 66));
    const qint64 width = little<quint16>(h, 8) - little<quint16>(h, 4) + 1;
    const qint64 height = little<quint16>(h, 10) - little<quint16>(h, 6) + 1;
    if (uchar(h[0]) != 0x0A || uchar(h[2]) > 1 || width < 1 || height < 1 || bytesPerLine < 1)
        return false;
    const bool known = (planes == 1 && (bpp == 1 || bpp == 2 || bpp == 4 || bpp == 8))
                       || (planes == 3 && bpp == 8) || (planes == 4 && (bpp == 1 || bpp == 8));
    return known && qint64(bytesPerLine) * 8 >= width * bpp;
}

// FreeImage sizes its buffers wrongly for a Photoshop header of an unknown depth or mode.
bool psdHeaderIsSound(const QString &fileName)
{
    QFile file(fileName);
    const QByteArray h = file.open(QIODevice::ReadOnly) ? file.read(26) : QByteArray();
    if (h.size() < 26 || !h.startsWith("8BPS"))
        return false;
    const qint64 version = big<quint16>(h, 4), channels = big<quint16>(h, 12), depth = big<quint16>(h, 22);
    const qint64 mode = big<quint16>(h, 24);
    return (version == 1 || version == 2) && channels >= 1 && channels <= 56
           && (depth == 1 || depth == 8 || depth == 16 || depth == 32)
           && (mode <= 4 || mode == 7 || mode == 8 || mode == 9) && big<quint32>(h, 14) >= 1 && big<quint32>(h, 18) >= 1
           && big<quint32>(h, 14) <= 300000 && big<quint32>(h, 18) <= 300000;
}

// FreeImage sizes its buffers from a Targa header's colour map, depth and length as they
// come: a negative size for a depth it does not know or a header longer than the file.
bool tgaHeaderIsSound(const QString &fileName)
{
    QFile file(fileName);
    const QByteArray h = file.open(QIODevice::ReadOnly) ? file.read(18) : QByteArray();
    if (h.size() < 18)
        return false;
    const int mapType = uchar(h[1]), type = uchar(h[2]), mapDepth = uchar(h[7]), depth = uchar(h[16]);
    const auto depthKnown = [](int bits) { return bits == 8 || bits == 15 || bits == 16 || bits == 24 || bits == 32; };
    const bool mapped = type == 1 || type == 9;
    // The identification field and the colour map must lie within the file, with pixels after them.
    const qint64 mapBytes = mapType == 1 ? little<quint16>(h, 5) * ((mapDepth + 7) / 8) : 0;
    if (18 + uchar(h[0]) + mapBytes >= file.size())
        return false;
    return (type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11) && mapType <= 1
           && (mapped ? mapType == 1 && depthKnown(mapDepth) && depth == 8 : mapType == 0 || depthKnown(mapDepth))
           && depthKnown(depth) && little<quint16>(h, 12) >= 1 && little<quint16>(h, 14) >= 1;
}

// Identifies the file by signature (else by name) and reads its header only: the format must
// be listed and the declared size allowed. FIF_UNKNOWN with error set when the file is refused.
FREE_IMAGE_FORMAT freeImageFormatToLoad(const QByteArray &name, const QString &fileName, QString *error)
{
    const FREE_IMAGE_FORMAT fif = freeImageFileFormat(fileName);
    // Qt reads the icons it can; FreeImage's icon reader writes past its palette for some headers.
    if (fif == FIF_UNKNOWN || fif == FIF_ICO || !FreeImage_FIFSupportsReading(fif) || !freeImageFormatListed(fif)
        || !FreeImage_FIFSupportsNoPixels(fif) || (fif == FIF_PCX && !pcxHeaderIsSound(fileName))
        || (fif == FIF_PSD && !psdHeaderIsSound(fileName)) || (fif == FIF_TARGA && !tgaHeaderIsSound(fileName)))
        return FIF_UNKNOWN;
    // FreeImage's JPEG reader has no scan or memory limit of its own.
    if (fif == FIF_JPEG && !OpenLimits::checkJpegScans(fileName).isEmpty()) {
        *error = TooManyScans;
        return FIF_UNKNOWN;
    }
    FreeImagePtr header(FreeImage_Load(fif, name.constData(), FIF_LOAD_NOPIXELS));
    if (!header)
        return FIF_UNKNOWN;
    const qint64 w = FreeImage_GetWidth(header.get()), h = FreeImage_GetHeight(header.get());
    const int bpp = int(FreeImage_GetBPP(header.get()));
    if (!sizeAllowed(w, h, bpp)) {
        *error = TooLarge;
        return FIF_UNKNOWN;
    }
    // FreeImage's readers spend seconds filling a large picture from a file that stops short;
    // none of its formats packs more than about a thousand bytes of picture into one.
    if (QFileInfo(fileName).size() * MaxPackingRatio < w * h * std::max(bpp, 8) / 8) {
        *error = TooShort;
        return FIF_UNKNOWN;
    }
    return fif;
}

// Loads through FreeImage the formats Qt has no reader for.
bool loadWithFreeImage(const QString &fileName, QImage *out, QString *error)
{
    const QByteArray name = QFile::encodeName(fileName);
    const FREE_IMAGE_FORMAT fif = freeImageFormatToLoad(name, fileName, error);
    if (fif == FIF_UNKNOWN)
        return false;
    FIBITMAP *dib = FreeImage_Load(fif, name.constData(), fif == FIF_JPEG ? JPEG_EXIFROTATE : 0);
    if (!dib)
        return false;
    FreeImagePtr source(dib);
    const qint64 w = FreeImage_GetWidth(dib), h = FreeImage_GetHeight(dib);
    if (!sizeAllowed(w, h, int(FreeImage_GetBPP(dib)))) {
        *error = TooLarge;
        return false;
    }
    FreeImagePtr bits32(FreeImage_ConvertTo32Bits(dib));
    if (!bits32)
        return false;
    QImage img(int(w), int(h), QImage::Format_ARGB32);
    if (img.isNull())
        return false;
    for (int y = 0; y < int(h); ++y) {
        // FreeImage keeps rows bottom-up, BGRA in memory like ARGB32 on little-endian machines.
        const BYTE *src = FreeImage_GetScanLine(bits32.get(), int(h) - 1 - y);
        auto *dst = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < int(w); ++x)
            dst[x] = qRgba(src[4 * x + FI_RGBA_RED], src[4 * x + FI_RGBA_GREEN], src[4 * x + FI_RGBA_BLUE],
                           src[4 * x + FI_RGBA_ALPHA]);
    }
    *out = img;
    return true;
}
} // namespace

PageRect fitRect(const PageRect &rect, int w, int h, int horizontal, int vertical)
{
    PageRect r = rect;
    const int rw = rect.width(), rh = rect.height();
    if (w < 1 || h < 1 || rw <= 0 || rh <= 0)
        return r;
    if (double(w) / h > double(rw) / rh) {
        r.left = rect.left;
        r.top = rounded((rh - double(rw) * h / w) / 2 + rect.top);
        r.right = r.left + rw;
        r.bottom = rounded(double(rw) * h / w) + r.top;
    } else {
        r.left = rounded((rw - double(rh) * w / h) / 2 + rect.left);
        r.top = rect.top;
        r.right = rounded(double(rh) * w / h) + r.left;
        r.bottom = r.top + rh;
    }
    const int fw = r.width(), fh = r.height();
    if (horizontal == AlignLeft) {
        r.left = rect.left;
        r.right = r.left + fw;
    } else if (horizontal == AlignRight) {
        r.right = rect.right;
        r.left = r.right - fw;
    }
    if (vertical == AlignTop) {
        r.top = rect.top;
        r.bottom = r.top + fh;
    } else if (vertical == AlignBottom) {
        r.bottom = rect.bottom;
        r.top = r.bottom - fh;
    }
    return r;
}

bool loadPictureToBitmap32(QImage *bitmap, const QString &fileName, int width, int height, QString *error)
{
    QString dummy;
    QString &err = error ? *error : dummy;
    err.clear();
    if (!bitmap) {
        err = QStringLiteral("Bitmap32 for LoadPictureToBitmap32 is nil");
        return false;
    }
    if (!QFileInfo(fileName).isFile()) {
        err = QStringLiteral("File not found");
        return false;
    }
    *bitmap = QImage();
    QImage loaded;
    {
        QImageReader reader(fileName);
        reader.setAutoTransform(true);
        if (QFileInfo(fileName).suffix().compare(QLatin1String("mask"), Qt::CaseInsensitive) == 0) {
            reader.setFormat("jpeg");
            reader.setDecideFormatFromContent(false);
        } else {
            // By the file's signature: Qt's reader named by the suffix may decode the file to
            // decide (its GIF reader fills a 65535-pixel frame from a few bytes).
            reader.setDecideFormatFromContent(true);
        }
        // Qt decodes only the listed formats it can size; FreeImage gets the rest.
        const QByteArray format = reader.format();
        QSize natural = qtFormatListed(format) ? reader.size() : QSize();
        if (format == "gif" && natural.isValid())
            natural = natural.expandedTo(gifScreenSize(fileName));
        if (natural.isValid()
            && (!sizeAllowed(natural.width(), natural.height(), QImage::toPixelFormat(reader.imageFormat()).bitsPerPixel())
                || ((format == "ico" || format == "cur") && !iconEntriesAllowed(fileName)))) {
            err = TooLarge;
            return false;
        }
        // As the editor opens a photo: a large picture needs a file long enough to hold it.
        if (natural.isValid() && !OpenLimits::checkFileLength(fileName, format, natural, reader.imageFormat()).isEmpty()) {
            err = TooShort;
            return false;
        }
        // And a progressive JPEG within the editor's scan and decoder memory limits.
        if (natural.isValid() && format == "jpeg" && !OpenLimits::checkJpegScans(fileName).isEmpty()) {
            err = TooManyScans;
            return false;
        }
        if (width > 0 && height > 0 && natural.isValid() && format == "jpeg") {
            // Reduced decoding: the smallest scale of 1/2, 1/4, 1/8 still no smaller than asked.
            int k = 1;
            while (k < 8 && natural.width() / (2 * k) >= width && natural.height() / (2 * k) >= height)
                k *= 2;
            if (k > 1)
                reader.setScaledSize(QSize((natural.width() + k - 1) / k, (natural.height() + k - 1) / k));
        }
        if (natural.isValid())
            loaded = reader.read();
    }
    if (loaded.isNull() && !loadWithFreeImage(fileName, &loaded, &err))
        loaded = QImage();
    if (!err.isEmpty())
        return false;
    if (loaded.width() < 1 || loaded.height() < 1) {
        err = QStringLiteral("Invalid image format");
        return false;
    }
    if (!sizeAllowed(loaded.width(), loaded.height(), loaded.depth())) {
        err = TooLarge;
        return false;
    }
    *bitmap = std::move(loaded).convertToFormat(QImage::Format_ARGB32);
    if (bitmap->isNull()) {
        err = QStringLiteral("LoadPictureToBitmap32: out of memory");
        return false;
    }
    return true;
}

bool isTooLargeError(const QString &error)
{
    return error == TooLarge || error == TooManyScans || error.endsWith(QLatin1String("out of memory"));
}

bool resizeBitmap32(QImage *bitmap, int width, int height, bool keepAspect)
{
    if (!bitmap)
        return false;
    if (bitmap->width() == width && bitmap->height() == height)
        return true;
    if (keepAspect) {
        const PageRect r = fitRect(PageRect{0, 0, width, height}, bitmap->width(), bitmap->height(), AlignHCenter,
                                   AlignVCenter);
        width = r.width();
        height = r.height();
    }
    if (width < 0 || height < 0 || qint64(width) * height > MaxImagePixels)
        return false;
    if (width == 0 || height == 0 || bitmap->isNull()) {
        *bitmap = width && height ? QImage(width, height, QImage::Format_ARGB32) : QImage();
        if (!bitmap->isNull())
            bitmap->fill(Qt::transparent);
        return true;
    }
    const QImage scaled = bitmap->scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_ARGB32);
    if (scaled.isNull())
        return false;
    *bitmap = scaled;
    return true;
}

void FreeImageDeleter::operator()(FIBITMAP *bitmap) const
{
    if (bitmap)
        FreeImage_Unload(bitmap);
}

FreeImagePtr bitmap32ToFreeImage(const QImage &bitmap)
{
    if (bitmap.isNull())
        return nullptr;
    const QImage src = bitmap.convertToFormat(QImage::Format_ARGB32);
    const int w = src.width(), h = src.height();
    FreeImagePtr dib(FreeImage_Allocate(w, h, 32, FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK));
    if (!dib)
        return nullptr;
    for (int y = 0; y < h; ++y) {
        const auto *s = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        BYTE *d = FreeImage_GetScanLine(dib.get(), h - 1 - y);
        for (int x = 0; x < w; ++x) {
            d[4 * x + FI_RGBA_RED] = BYTE(qRed(s[x]));
            d[4 * x + FI_RGBA_GREEN] = BYTE(qGreen(s[x]));
            d[4 * x + FI_RGBA_BLUE] = BYTE(qBlue(s[x]));
            d[4 * x + FI_RGBA_ALPHA] = BYTE(qAlpha(s[x]));
        }
    }
    return dib;
}

} // namespace VekImageUtils
