#include "vekimageutils.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <FreeImage.h>

#include <cmath>

namespace VekImageUtils {

namespace {
int rounded(double v) { return int(std::nearbyint(v)); }

// Loads through FreeImage the formats Qt has no reader for.
bool loadWithFreeImage(const QString &fileName, QImage *out)
{
    const QByteArray name = QFile::encodeName(fileName);
    FREE_IMAGE_FORMAT fif = FreeImage_GetFileType(name.constData(), 0);
    if (fif == FIF_UNKNOWN)
        fif = FreeImage_GetFIFFromFilename(name.constData());
    if (fif == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(fif))
        return false;
    FIBITMAP *dib = FreeImage_Load(fif, name.constData(), fif == FIF_JPEG ? JPEG_EXIFROTATE : 0);
    if (!dib)
        return false;
    FreeImagePtr source(dib);
    const qint64 w = FreeImage_GetWidth(dib), h = FreeImage_GetHeight(dib);
    if (w < 1 || h < 1 || w * h > MaxImagePixels)
        return false;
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
        }
        const QSize natural = reader.size();
        if (natural.isValid() && qint64(natural.width()) * natural.height() > MaxImagePixels) {
            err = QStringLiteral("LoadPictureToBitmap32: image too large");
            return false;
        }
        if (width > 0 && height > 0 && natural.isValid() && reader.format() == "jpeg") {
            // Reduced decoding: the smallest scale of 1/2, 1/4, 1/8 still no smaller than asked.
            int k = 1;
            while (k < 8 && natural.width() / (2 * k) >= width && natural.height() / (2 * k) >= height)
                k *= 2;
            if (k > 1)
                reader.setScaledSize(QSize((natural.width() + k - 1) / k, (natural.height() + k - 1) / k));
        }
        loaded = reader.read();
    }
    if (loaded.isNull() && !loadWithFreeImage(fileName, &loaded))
        loaded = QImage();
    if (loaded.width() < 1 || loaded.height() < 1) {
        err = QStringLiteral("Invalid image format");
        return false;
    }
    *bitmap = loaded.convertToFormat(QImage::Format_ARGB32);
    if (bitmap->isNull()) {
        err = QStringLiteral("LoadPictureToBitmap32: out of memory");
        return false;
    }
    return true;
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
