#include "imagefiles/imagereader.h"

#include "core/logging.h"
#include "imagefiles/freeimageformat.h"
#include "imagefiles/openlimits.h"
#include "imagefiles/rawreader.h"
#include "imagefiles/savefailure.h"
#include <QBuffer>
#include <QColorSpace>

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <QTransform>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <mutex>

namespace {

constexpr double DotsPerMeterPerInch = 39.37007874016;

void logFreeImageMessage(FREE_IMAGE_FORMAT fif, const char *message)
{
    TLOG_ERROR << "FreeImage:" << (fif >= 0 ? FreeImage_GetFormatFromFIF(fif) : "") << (message ? message : "");
}

// FreeImage's own complaints go to our log; installed once for the process.
void installMessageHandler()
{
    static std::once_flag once;
    std::call_once(once, [] { FreeImage_SetOutputMessage(logFreeImageMessage); });
}

// For a model whose list exists but is empty (a TIFF with a colour profile and no other
// tag gives one), FreeImage's walk over the model hands out a dangling tag.
void dropEmptyModels(FIBITMAP *bitmap)
{
    for (int model = FIMD_COMMENTS; model <= FIMD_EXIF_RAW; ++model)
        if (FreeImage_GetMetadataCount(FREE_IMAGE_MDMODEL(model), bitmap) == 0)
            FreeImage_SetMetadata(FREE_IMAGE_MDMODEL(model), bitmap, nullptr, nullptr);
}

// Attaches an ICC profile whose data colour space is RGB; others (CMYK, grey) do not
// describe the 24-bit pixels the editor writes.
void setRgbProfile(FIBITMAP *to, const void *data, size_t size)
{
    if (!to || !data || size < 128)
        return;
    const auto *header = static_cast<const uchar *>(data);
    if (qFromBigEndian<quint32>(header) > size || std::memcmp(header + 16, "RGB ", 4) != 0
        || std::memcmp(header + 36, "acsp", 4) != 0)
        return;
    FreeImage_CreateICCProfile(to, const_cast<void *>(data), long(size));
}

void copyRgbProfile(FIBITMAP *from, FIBITMAP *to)
{
    if (const FIICCPROFILE *profile = from ? FreeImage_GetICCProfile(from) : nullptr)
        setRgbProfile(to, profile->data, profile->size);
}

// FreeImage's wide-character calls exist only on Windows: pass the file system's encoding.
QByteArray nativePath(const QString &path) { return QFile::encodeName(path); }

size_t typeWidth(int type)
{
    switch (type) {
    case FIDT_BYTE: case FIDT_ASCII: case FIDT_SBYTE: case FIDT_UNDEFINED: return 1;
    case FIDT_SHORT: case FIDT_SSHORT: return 2;
    case FIDT_LONG: case FIDT_SLONG: case FIDT_FLOAT: case FIDT_IFD: case FIDT_PALETTE: return 4;
    case FIDT_RATIONAL: case FIDT_SRATIONAL: case FIDT_DOUBLE: case FIDT_LONG8: case FIDT_SLONG8: case FIDT_IFD8: return 8;
    default: return 0;
    }
}

// The bytes of a tag when its type is one of the expected ones and it holds at least
// minBytes; null otherwise. size receives the number of bytes that may be read.
const uchar *tagBytes(FITAG *tag, std::initializer_list<FREE_IMAGE_MDTYPE> types, size_t minBytes, size_t &size)
{
    const FREE_IMAGE_MDTYPE type = FreeImage_GetTagType(tag);
    bool typeOk = false;
    for (FREE_IMAGE_MDTYPE t : types)
        typeOk = typeOk || t == type;
    const void *value = FreeImage_GetTagValue(tag);
    if (!typeOk || !value || FreeImage_GetTagCount(tag) < 1)
        return nullptr;
    size = FreeImage_GetTagLength(tag);
    // Never trust the length beyond what the count and the type's size say is there.
    size = std::min<size_t>(size, size_t(FreeImage_GetTagCount(tag)) * typeWidth(type));
    if (size < minBytes)
        return nullptr;
    return static_cast<const uchar *>(value);
}

bool readShort(FITAG *tag, quint16 &v)
{
    size_t size = 0;
    const uchar *p = tagBytes(tag, {FIDT_SHORT}, sizeof(quint16), size);
    if (!p)
        return false;
    std::memcpy(&v, p, sizeof v);
    return true;
}

template<typename T>
bool readRational(FITAG *tag, std::initializer_list<FREE_IMAGE_MDTYPE> types, T &n, T &d)
{
    size_t size = 0;
    const uchar *p = tagBytes(tag, types, 2 * sizeof(T), size);
    if (!p)
        return false;
    std::memcpy(&n, p, sizeof n);
    std::memcpy(&d, p + sizeof n, sizeof d);
    return true;
}

// Bytes up to the first NUL, never past the tag's end.
bool readText(FITAG *tag, QByteArray &text)
{
    size_t size = 0;
    const uchar *p = tagBytes(tag, {FIDT_ASCII}, 0, size);
    if (!p)
        return false;
    const void *nul = std::memchr(p, 0, size);
    text = QByteArray(reinterpret_cast<const char *>(p), nul ? int(static_cast<const uchar *>(nul) - p) : int(size));
    return true;
}

// Little-endian UTF-16 code units up to the first 0, never past the tag's end.
bool readUtf16(FITAG *tag, QString &text)
{
    size_t size = 0;
    const uchar *p = tagBytes(tag, {FIDT_BYTE, FIDT_UNDEFINED}, 0, size);
    if (!p)
        return false;
    text.clear();
    for (size_t i = 0; i + 1 < size; i += 2) {
        const quint16 unit = qFromLittleEndian<quint16>(p + i);
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    return true;
}

// The transform that turns a picture in display orientation back into the orientation in
// which a file with this EXIF code stores its pixels.
QTransform storedOrientation(int code)
{
    QTransform t;
    switch (code) {
    case 2: t.scale(-1, 1); break;
    case 3: t.rotate(180); break;
    case 4: t.scale(-1, 1); t.rotate(180); break;
    case 5: t.scale(1, -1); t.rotate(-90); break;
    case 6: t.rotate(-90); break;
    case 7: t.scale(1, -1); t.rotate(90); break;
    case 8: t.rotate(90); break;
    default: break;
    }
    return t;
}

// Whether the file written keeps the orientation tag of the cloned metadata: the JPEG writer
// stores the source's raw EXIF block. Other writers may drop the tag (the TIFF writer does here),
// so their pixels stay in display orientation.
bool carriesOrientation(FREE_IMAGE_FORMAT fif, FIBITMAP *carrier)
{
    FITAG *tag = nullptr;
    return fif == FIF_JPEG && carrier && FreeImage_GetMetadata(FIMD_EXIF_RAW, carrier, "ExifRaw", &tag) && tag;
}

FREE_IMAGE_FORMAT formatFromName(const QString &path)
{
    if (QFileInfo(path).suffix().isEmpty())
        return FIF_UNKNOWN;
    return FreeImage_GetFIFFromFilename(nativePath(path).constData());
}

void setTag(FIBITMAP *bitmap, FREE_IMAGE_MDMODEL model, const char *key, WORD id, FREE_IMAGE_MDTYPE type,
            const QByteArray &bytes)
{
    FITAG *tag = FreeImage_CreateTag();
    if (!tag)
        return;
    FreeImage_SetTagKey(tag, key);
    FreeImage_SetTagID(tag, id);
    FreeImage_SetTagType(tag, type);
    const DWORD length = DWORD(bytes.size());
    FreeImage_SetTagCount(tag, length);
    FreeImage_SetTagLength(tag, length);
    FreeImage_SetTagValue(tag, bytes.constData());
    FreeImage_SetMetadata(model, bitmap, key, tag);
    FreeImage_DeleteTag(tag);
}

// Reads the numbers of a TIFF structure (an EXIF block after its "Exif\0\0") in its byte order.
struct TiffBytes
{
    uchar *p;
    size_t size;
    bool little;
    quint16 u16(size_t at) const { return little ? qFromLittleEndian<quint16>(p + at) : qFromBigEndian<quint16>(p + at); }
    quint32 u32(size_t at) const { return little ? qFromLittleEndian<quint32>(p + at) : qFromBigEndian<quint32>(p + at); }
    // False when the header is not a TIFF one.
    static bool open(uchar *p, size_t size, TiffBytes &out)
    {
        out = TiffBytes{p, size, p && size >= 8 && p[0] == 'I' && p[1] == 'I'};
        return size >= 8 && (out.little || (p[0] == 'M' && p[1] == 'M')) && out.u16(2) == 42;
    }
};

// FreeImage's EXIF parser trusts the offsets and entry counts of the block. Before a JPEG
// goes to it, every IFD that parser follows (IFD0, the next IFD, the EXIF, GPS and
// interoperability IFDs) and every value stored outside its entry must lie inside the block.
bool exifBlockIsSound(const uchar *p, size_t size)
{
    TiffBytes t;
    if (!TiffBytes::open(const_cast<uchar *>(p), size, t))
        return false;

    QVector<quint32> pending{t.u32(4)};
    QVector<quint32> seen;
    bool first = true;
    while (!pending.isEmpty()) {
        const quint64 at = pending.takeLast();
        if (seen.contains(quint32(at)))
            continue;
        seen.append(quint32(at));
        if (seen.size() > 32 || at + 2 > size)
            return false;
        const quint64 entries = t.u16(at);
        const quint64 end = at + 2 + 12 * entries;
        if (end > size)
            return false;
        for (quint64 e = at + 2; e < end; e += 12) {
            const quint16 tag = t.u16(e);
            const quint64 bytes = quint64(t.u32(e + 4)) * typeWidth(t.u16(e + 2));
            if (bytes > 4 && quint64(t.u32(e + 8)) + bytes > size)
                return false;
            if (tag == 0x8769 || tag == 0x8825 || tag == 0xA005)
                pending.append(t.u32(e + 8));
        }
        if (first && end + 4 <= size && t.u32(end) != 0)
            pending.append(t.u32(end));
        first = false;
    }
    return true;
}

// A camera's EXIF block carries a small picture of the photo as shot in the IFD after IFD0.
// Written beside an edited photo it would show the unedited one, cut-away parts included, to
// every program that reads it: that IFD, its values and the picture's bytes are blanked and
// IFD0 no longer points to it. The writer adds the fresh thumbnail on its own.
QByteArray withoutThumbnail(QByteArray block)
{
    constexpr int Prefix = 6;  // "Exif\0\0"
    TiffBytes t;
    if (!block.startsWith(QByteArray("Exif\0\0", Prefix))
        || !TiffBytes::open(reinterpret_cast<uchar *>(block.data()) + Prefix, size_t(block.size() - Prefix), t))
        return block;
    const auto blank = [&](quint64 from, quint64 bytes) {
        if (from < t.size)
            std::memset(t.p + from, 0, size_t(std::min<quint64>(bytes, t.size - from)));
    };
    const quint64 ifd0 = t.u32(4);
    if (ifd0 + 2 > t.size)
        return block;
    const quint64 next = ifd0 + 2 + 12 * quint64(t.u16(ifd0));
    if (next + 4 > t.size)
        return block;
    const quint64 ifd1 = t.u32(next);
    blank(next, 4);
    if (ifd1 == 0 || ifd1 + 2 > t.size)
        return block;
    const quint64 end = std::min<quint64>(ifd1 + 2 + 12 * quint64(t.u16(ifd1)) + 4, t.size);
    quint64 pictureAt = 0, pictureBytes = 0;
    for (quint64 e = ifd1 + 2; e + 12 <= end; e += 12) {
        const quint16 tag = t.u16(e), type = t.u16(e + 2);
        const quint64 bytes = quint64(t.u32(e + 4)) * typeWidth(type);
        // One offset and one length, as every camera writes them (JPEG or a single strip).
        const quint64 value = type == FIDT_SHORT ? t.u16(e + 8) : t.u32(e + 8);
        if (tag == 0x0201 || tag == 0x0111)
            pictureAt = value;
        else if (tag == 0x0202 || tag == 0x0117)
            pictureBytes = value;
        if (bytes > 4)
            blank(t.u32(e + 8), bytes);
    }
    if (pictureBytes > 0)
        blank(pictureAt, pictureBytes);
    blank(ifd1, end - ifd1);
    return block;
}

enum class ExifCheck { Sound, Malformed, Unfinished };

enum class MarkerKind { Sized, Bare, Fatal };

// How FreeImage's JPEG decoder takes a marker: segments it reads with their length; the
// ones it stops at; and the rest (restart markers, stuffed zeros, and markers it does not
// know, after which FreeImage goes on) without a length.
MarkerKind jpegMarkerKind(uchar marker)
{
    switch (marker) {
    case 0xC0: case 0xC1: case 0xC2: case 0xC4: case 0xC9: case 0xCA: case 0xCC:
    case 0xDB: case 0xDC: case 0xDD: case 0xFE:
        return MarkerKind::Sized;
    case 0xC3: case 0xC5: case 0xC6: case 0xC7: case 0xC8: case 0xCB: case 0xCD: case 0xCE: case 0xCF:
    case 0xD8:
        return MarkerKind::Fatal;
    default:
        return marker >= 0xE0 && marker <= 0xEF ? MarkerKind::Sized : MarkerKind::Bare;
    }
}

// Walks a JPEG's segments up to the image data and checks every EXIF block in them.
// A file whose walk cannot be finished is not passed on.
ExifCheck jpegExifIsSound(QIODevice &file)
{
    uchar head[4];
    if (file.read(reinterpret_cast<char *>(head), 2) != 2 || head[0] != 0xFF || head[1] != 0xD8)
        return ExifCheck::Sound;  // not a JPEG after all: nothing to check here
    for (int segments = 0; segments < 4096; ++segments) {
        // Like the decoder: skip stray bytes up to the next 0xFF, then fill bytes.
        char c = 0;
        while (file.getChar(&c) && uchar(c) != 0xFF) {
        }
        while (uchar(c) == 0xFF && file.getChar(&c)) {
        }
        const uchar marker = uchar(c);
        if (file.atEnd() || marker == 0xDA || marker == 0xD9)
            return ExifCheck::Sound;  // the image data starts; FreeImage judges the rest
        switch (jpegMarkerKind(marker)) {
        case MarkerKind::Fatal:
            return ExifCheck::Sound;  // the decoder gives up here: nothing after it is parsed
        case MarkerKind::Bare:
            continue;
        case MarkerKind::Sized:
            break;
        }
        if (file.read(reinterpret_cast<char *>(head), 2) != 2)
            return ExifCheck::Sound;
        // A length below 2 is read as an empty segment, as the decoder does.
        const int length = std::max((head[0] << 8 | head[1]) - 2, 0);
        if (marker == 0xE1) {
            const QByteArray payload = file.read(length);
            if (payload.startsWith(QByteArray("Exif\0\0", 6))
                && !exifBlockIsSound(reinterpret_cast<const uchar *>(payload.constData()) + 6, size_t(payload.size() - 6)))
                return ExifCheck::Malformed;
        } else if (file.pos() + length > file.size() || !file.seek(file.pos() + length)) {
            return ExifCheck::Sound;
        }
    }
    return ExifCheck::Unfinished;
}

} // namespace

FreeImageBitmap adoptFreeImage(FIBITMAP *bitmap)
{
    return bitmap ? FreeImageBitmap(bitmap, FreeImage_Unload) : FreeImageBitmap();
}

FIBITMAP *loadFreeImage(const QString &path, int flags)
{
    installMessageHandler();
    const QByteArray name = nativePath(path);
    const FREE_IMAGE_FORMAT fif = freeImageFileFormat(path);
    if (fif == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(fif))
        return nullptr;
    QMutexLocker lock(fif == FIF_RAW ? &RawReader::headerLock() : nullptr);
    return FreeImage_Load(fif, name.constData(), flags);
}

namespace {
// The bitmap of JPEG bytes already in memory; null when they are no JPEG.
FIBITMAP *loadJpegFromMemory(QByteArray &bytes, int flags)
{
    installMessageHandler();
    FIMEMORY *memory = FreeImage_OpenMemory(reinterpret_cast<BYTE *>(bytes.data()), DWORD(bytes.size()));
    if (!memory)
        return nullptr;
    FIBITMAP *bitmap = FreeImage_ValidateFromMemory(FIF_JPEG, memory)
        ? FreeImage_LoadFromMemory(FIF_JPEG, memory, flags)
        : nullptr;
    FreeImage_CloseMemory(memory);
    return bitmap;
}
} // namespace

namespace {
thread_local bool t_diskFull = false;
}

void SaveFailure::clear() { t_diskFull = false; }
bool SaveFailure::diskFull() { return t_diskFull; }
void SaveFailure::setDiskFull(bool full) { t_diskFull = full; }

bool saveFreeImage(FIBITMAP *bitmap, const QString &path, int flags)
{
    SaveFailure::clear();
    installMessageHandler();
    if (!bitmap)
        return false;
    const FREE_IMAGE_FORMAT fif = formatFromName(path);
    if (fif == FIF_UNKNOWN || !FreeImage_FIFSupportsWriting(fif)
        || !FreeImage_FIFSupportsExportBPP(fif, int(FreeImage_GetBPP(bitmap))))
        return false;

    // Encode in memory, then replace the file in one step.
    FIMEMORY *memory = FreeImage_OpenMemory();
    if (!memory)
        return false;
    bool ok = FreeImage_SaveToMemory(fif, bitmap, memory, flags);
    BYTE *data = nullptr;
    DWORD size = 0;
    ok = ok && FreeImage_AcquireMemory(memory, &data, &size) && data && size > 0;
    if (ok) {
        // Unbuffered, so that the system's reason for a failed write is the one read here.
        QSaveFile file(path);
        int reason = 0;
        auto step = [&reason](auto op) {
            errno = 0;
            const bool done = op();
            if (!done)
                reason = errno;
            return done;
        };
        ok = step([&] { return file.open(QIODevice::WriteOnly | QIODevice::Unbuffered); })
             && step([&] { return file.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size); })
             && step([&] { return file.commit(); });
        if (!ok) {
            const bool full = reason == ENOSPC || reason == EDQUOT;
            SaveFailure::setDiskFull(full);
            TLOG_ERROR << "FreeImage: can't write file" << path << file.errorString() << (full ? "(disk full)" : "");
        }
    } else {
        TLOG_ERROR << "FreeImage: can't encode file" << path;
    }
    FreeImage_CloseMemory(memory);
    return ok;
}

QString formatRational(int numerator, int denominator)
{
    if (numerator < denominator && numerator != 0)
        return QStringLiteral("1/") + QString::number(denominator / numerator);
    return QString::number(double(numerator) / double(denominator), 'g', 6);
}

QString fNumberText(float value)
{
    const QVector<double> &t = ImageReader::standardFNumbers();
    const double x = value;
    if (!(x >= t.first()))  // also catches NaN
        return QString::number(t.first(), 'g', 6);
    if (x >= t.last())
        return QString::number(t.last(), 'g', 6);
    int i = 1;
    while (!(x < t[i]))
        ++i;
    const double middle = (t[i - 1] + t[i]) / 2;
    return QString::number(x < middle ? t[i - 1] : t[i], 'g', 6);
}

const QVector<double> &ImageReader::standardFNumbers()
{
    static const QVector<double> scale{0.7, 0.8, 0.9, 0.95, 1.0, 1.1, 1.2, 1.4, 1.6, 1.8, 2.0, 2.2, 2.5, 2.8, 3.2,
                                       3.5, 4.0, 4.5, 5.0, 5.6, 6.3, 7.1, 8,  9,   10,  11,  13,  14,  16,  18,
                                       20,  22,  25,  29,  32,  36,  40,  45, 51,  57,  64,  72,  80,  90};
    return scale;
}

ImageReader::ImageReader(QObject *parent)
    : QThread(parent)
{
}

ImageReader::~ImageReader() { wait(); }

void ImageReader::setFileName(const QString &path) { fileName = path; }

ImageMetadata ImageReader::source() const
{
    ImageMetadata m;
    m.metadata = metadata;
    m.artist = artist;
    m.comment = comment;
    m.dpi = dpi;
    m.thumbnailWidth = thumbnailWidth;
    m.bitmap = bitmap;
    return m;
}

void ImageReader::setResolution(const QSize &size)
{
    metadata.insert(QStringLiteral("Resolution"), QString::number(size.width()) + QStringLiteral(" x ") + QString::number(size.height()));
}

void ImageReader::run()
{
    artist.clear();
    comment.clear();
    bitmap.reset();
    thumbnailWidth = -1;
    dpi = -1;  // never keep the previous photograph's resolution

    ImageMetadata read;
    if (!readFile(fileName, read)) {
        TLOG_ERROR << "FreeImage: can't open file" << fileName;
        return;
    }
    adopt(read);
    emit fillMeta();
}

void ImageReader::adopt(const ImageMetadata &read)
{
    for (auto it = read.metadata.cbegin(); it != read.metadata.cend(); ++it)
        metadata.insert(it.key(), it.value());
    artist = read.artist;
    comment = read.comment;
    dpi = read.dpi;
    thumbnailWidth = read.thumbnailWidth;
    bitmap = read.bitmap;
}

bool ImageReader::readFile(const QString &path, ImageMetadata &out)
{
    // Only the formats the editor opens reach FreeImage's parsers, and JPEGs only with a sound
    // EXIF block. A JPEG is read once: the checked bytes are the ones FreeImage parses.
    QByteArray jpegBytes;
    bool jpeg = false;
    switch (freeImageFileFormat(path)) {
    case FIF_JPEG: {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.size() > OpenLimits::MaxDecodedBytes) {
            TLOG_ERROR << "Exif: cannot read" << path << file.errorString();
            return false;
        }
        jpegBytes = file.readAll();
        if (file.error() != QFileDevice::NoError || jpegBytes.size() > OpenLimits::MaxDecodedBytes) {
            TLOG_ERROR << "Exif: cannot read" << path << file.errorString();
            return false;
        }
        jpeg = true;
        QBuffer buffer(&jpegBytes);
        buffer.open(QIODevice::ReadOnly);
        switch (jpegExifIsSound(buffer)) {
        case ExifCheck::Sound:
            break;
        case ExifCheck::Malformed:
            TLOG_ERROR << "Exif: malformed block in" << path;
            return false;
        case ExifCheck::Unfinished:
            TLOG_ERROR << "Exif: too many segments before the image data in" << path;
            return false;
        }
        break;
    }
    case FIF_PNG: case FIF_BMP: case FIF_GIF: case FIF_TIFF: case FIF_RAW:
        break;
    default:
        return false;
    }
    // Only the header and metadata are needed: the Engine decodes the pixels itself.
    FreeImageBitmap loaded = adoptFreeImage(jpeg ? loadJpegFromMemory(jpegBytes, FIF_LOAD_NOPIXELS)
                                                  : loadFreeImage(path, FIF_LOAD_NOPIXELS));
    if (!loaded)
        return false;

    ImageMetadata read;
    if (FIBITMAP *thumbnail = FreeImage_GetThumbnail(loaded.get()))
        read.thumbnailWidth = int(FreeImage_GetWidth(thumbnail));
    // A tiny bitmap keeps the metadata (and resolution) for later saves without holding the
    // pixels; its own pixels are never used, so it is not worth rescaling the photograph.
    read.bitmap = adoptFreeImage(FreeImage_Allocate(8, 8, 24));
    if (!read.bitmap || !FreeImage_CloneMetadata(read.bitmap.get(), loaded.get()))
        return false;
    dropEmptyModels(read.bitmap.get());
    // The editor keeps the decoded numbers as they are, so an RGB colour profile still
    // describes them when the result is written (settleColourProfile drops it for RAW files).
    copyRgbProfile(loaded.get(), read.bitmap.get());
    loaded.reset();
    read.dpi = qRound(FreeImage_GetDotsPerMeterX(read.bitmap.get()) / DotsPerMeterPerInch);
    readTags(read.bitmap.get(), read);
    out = read;
    return true;
}

void ImageReader::settleColourProfile(ImageMetadata &source, const QColorSpace &decoded, bool developed)
{
    FIBITMAP *carrier = source.bitmap.get();
    if (!carrier)
        return;
    if (developed) {
        FreeImage_DestroyICCProfile(carrier);
        return;
    }
    const FIICCPROFILE *held = FreeImage_GetICCProfile(carrier);
    if ((held && held->size > 0) || !decoded.isValid())
        return;
    const QByteArray icc = decoded.iccProfile();
    setRgbProfile(carrier, icc.constData(), size_t(icc.size()));
}

void ImageReader::readTags(FIBITMAP *bitmap, ImageMetadata &out)
{
    if (!bitmap)
        return;
    for (int model = FIMD_COMMENTS; model <= FIMD_EXIF_RAW; ++model) {
        FITAG *tag = nullptr;
        FIMETADATA *handle = FreeImage_FindFirstMetadata(FREE_IMAGE_MDMODEL(model), bitmap, &tag);
        if (handle) {
            do {
                if (!tag)
                    continue;
                const char *keyText = FreeImage_GetTagKey(tag);
                const QByteArray key = keyText ? QByteArray(keyText) : QByteArray();
                if (key == "ISOSpeedRatings" || key == "Orientation") {
                    quint16 v = 0;
                    if (readShort(tag, v))
                        out.metadata.insert(QString::fromLatin1(key), QString::number(v));
                } else if (key == "FocalLength") {
                    quint32 n = 0, d = 0;
                    if (readRational(tag, {FIDT_RATIONAL}, n, d) && d != 0)
                        out.metadata.insert(QString::fromLatin1(key), QString::number(std::round(double(n) / d), 'g', 6));
                } else if (key == "FNumber") {
                    quint32 n = 0, d = 0;
                    if (readRational(tag, {FIDT_RATIONAL}, n, d) && d != 0)
                        out.metadata.insert(QString::fromLatin1(key), fNumberText(float(double(n) / d)));
                } else if (key == "ExposureTime") {
                    qint32 n = 0, d = 0;
                    if (readRational(tag, {FIDT_RATIONAL, FIDT_SRATIONAL}, n, d) && n != 0)
                        out.metadata.insert(QString::fromLatin1(key), formatRational(n, d));
                } else if (key == "Make" || key == "Model" || key == "DateTime") {
                    QByteArray text;
                    if (readText(tag, text))
                        out.metadata.insert(QString::fromLatin1(key), QString::fromLatin1(text));
                } else if (key == "Artist") {
                    QByteArray text;
                    if (readText(tag, text))
                        out.artist = QString::fromUtf8(text);
                } else if (key == "XPComment") {
                    readUtf16(tag, out.comment);
                }
            } while (FreeImage_FindNextMetadata(handle, &tag));
        }
        FreeImage_FindCloseMetadata(handle);
    }
}

bool ImageReader::save(const QImage &image, const QString &path, int flags, const ImageMetadata &source) const
{
    if (image.isNull())
        return false;
    const FREE_IMAGE_FORMAT fif = formatFromName(path);
    if (fif == FIF_UNKNOWN || !FreeImage_FIFSupportsWriting(fif) || !FreeImage_FIFSupportsExportBPP(fif, 24)) {
        TLOG_ERROR << "FreeImage: can't write this format" << path;
        return false;
    }
    const FreeImageBitmap out = outputBitmap(image, fif, source);
    return out && saveFreeImage(out.get(), path, flags);
}

FreeImageBitmap ImageReader::outputBitmap(const QImage &image, FREE_IMAGE_FORMAT fif, const ImageMetadata &source) const
{
    const bool keep = !deleteMetadata;
    FIBITMAP *carrier = keep ? source.bitmap.get() : nullptr;
    const bool turnBack = keep && source.metadata.contains(QStringLiteral("Orientation")) && carriesOrientation(fif, carrier);
    QImage picture = image;
    if (turnBack) {
        const int code = source.metadata.value(QStringLiteral("Orientation")).toShort();
        picture = picture.transformed(storedOrientation(code), Qt::FastTransformation);
    }
    // Transposing transforms hand back 32-bit pixels; the copy below reads three bytes a pixel.
    if (picture.format() != QImage::Format_RGB888)
        picture = picture.convertToFormat(QImage::Format_RGB888);

    const int width = picture.width();
    const int height = picture.height();
    FreeImageBitmap out = adoptFreeImage(FreeImage_Allocate(width, height, 24, 0xFF, 0xFF00, 0xFF0000));
    if (!out) {
        TLOG_ERROR << "FreeImage: can't allocate" << width << "x" << height;
        return out;
    }
    for (int y = 0; y < height; ++y) {
        const uchar *src = picture.constScanLine(y);
        BYTE *dst = FreeImage_GetScanLine(out.get(), height - 1 - y);
        for (int x = 0; x < width; ++x) {
            dst[3 * x + FI_RGBA_RED] = src[3 * x];
            dst[3 * x + FI_RGBA_GREEN] = src[3 * x + 1];
            dst[3 * x + FI_RGBA_BLUE] = src[3 * x + 2];
        }
    }

    if (keep) {
        if (carrier) {
            FreeImage_CloneMetadata(out.get(), carrier);
            FITAG *raw = nullptr;
            if (FreeImage_GetMetadata(FIMD_EXIF_RAW, out.get(), "ExifRaw", &raw) && raw && FreeImage_GetTagValue(raw)) {
                const QByteArray block(static_cast<const char *>(FreeImage_GetTagValue(raw)),
                                       int(FreeImage_GetTagLength(raw)));
                setTag(out.get(), FIMD_EXIF_RAW, "ExifRaw", FreeImage_GetTagID(raw), FreeImage_GetTagType(raw),
                       withoutThumbnail(block));
            }
            // The pixels stay in display orientation, so no tag may turn them again.
            if (!turnBack)
                FreeImage_SetMetadata(FIMD_EXIF_MAIN, out.get(), "Orientation", nullptr);
        }
        setTag(out.get(), FIMD_EXIF_MAIN, "Artist", 0x013B, FIDT_ASCII, source.artist.toUtf8().append('\0'));
        // Written as it is read: little-endian UTF-16 ending in a 0 code unit.
        QByteArray utf16;
        for (QChar c : source.comment + QChar(0)) {
            const ushort u = c.unicode();
            utf16.append(char(u & 0xFF)).append(char(u >> 8));
        }
        setTag(out.get(), FIMD_EXIF_MAIN, "XPComment", 0x9C9C, FIDT_BYTE, utf16);
    }
    // Not metadata about the shot: without it the colours change in every viewer.
    copyRgbProfile(source.bitmap.get(), out.get());
    if (source.thumbnailWidth > 0) {
        FreeImageBitmap thumbnail = adoptFreeImage(FreeImage_MakeThumbnail(out.get(), source.thumbnailWidth, TRUE));
        if (thumbnail)
            FreeImage_SetThumbnail(out.get(), thumbnail.get());
    }
    if (source.dpi > 0) {
        const unsigned dpm = unsigned(qRound(source.dpi * DotsPerMeterPerInch));
        FreeImage_SetDotsPerMeterX(out.get(), dpm);
        FreeImage_SetDotsPerMeterY(out.get(), dpm);
    }
    return out;
}
