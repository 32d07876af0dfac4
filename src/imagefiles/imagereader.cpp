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
#include <QImage>
#include <QHash>
#include <QMap>
#include <QMutex>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTransform>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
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

// count 0: one value per byte.
void setTag(FIBITMAP *bitmap, FREE_IMAGE_MDMODEL model, const char *key, WORD id, FREE_IMAGE_MDTYPE type,
            const QByteArray &bytes, DWORD count = 0)
{
    FITAG *tag = FreeImage_CreateTag();
    if (!tag)
        return;
    FreeImage_SetTagKey(tag, key);
    FreeImage_SetTagID(tag, id);
    FreeImage_SetTagType(tag, type);
    const DWORD length = DWORD(bytes.size());
    FreeImage_SetTagCount(tag, count ? count : length);
    FreeImage_SetTagLength(tag, length);
    FreeImage_SetTagValue(tag, bytes.constData());
    FreeImage_SetMetadata(model, bitmap, key, tag);
    FreeImage_DeleteTag(tag);
}

// The bytes of bitmap's metadata tag key of model in block, and the tag in tag when given;
// false without one.
bool metadataBlock(FIBITMAP *bitmap, FREE_IMAGE_MDMODEL model, const char *key, QByteArray &block, FITAG **tag = nullptr)
{
    FITAG *found = nullptr;
    if (!bitmap || !FreeImage_GetMetadata(model, bitmap, key, &found) || !found || !FreeImage_GetTagValue(found)
        || FreeImage_GetTagLength(found) > DWORD(std::numeric_limits<int>::max()))
        return false;
    block = QByteArray(static_cast<const char *>(FreeImage_GetTagValue(found)), int(FreeImage_GetTagLength(found)));
    if (tag)
        *tag = found;
    return true;
}

// Sets the turn an XMP packet gives (tiff:Orientation, an attribute or an element) to code:
// readers that find no EXIF tag take it from there.
void setXmpOrientation(FIBITMAP *bitmap, int code)
{
    FITAG *tag = nullptr;
    QByteArray packet;
    if (!metadataBlock(bitmap, FIMD_XMP, "XMLPacket", packet, &tag))
        return;
    static const QRegularExpression turn(QStringLiteral("(tiff:Orientation\\s*=\\s*[\"'])\\d+|(<tiff:Orientation>\\s*)\\d+"));
    // Latin-1 both ways keeps every byte of the packet as it was.
    const QString text = QString::fromLatin1(packet.constData(), packet.size());
    QString turned;
    int from = 0;
    for (QRegularExpressionMatchIterator it = turn.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        turned += text.midRef(from, m.capturedStart() - from);
        turned += m.captured(1) + m.captured(2) + QString::number(code);
        from = m.capturedEnd();
    }
    if (from == 0)
        return;
    turned += text.midRef(from);
    setTag(bitmap, FIMD_XMP, "XMLPacket", FreeImage_GetTagID(tag), FreeImage_GetTagType(tag), turned.toLatin1());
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

// Where the resolution values of an EXIF block's IFD0 lie (0 when absent), its unit and
// where that lies. Only single rationals inside the block are taken.
struct ExifResolution
{
    quint64 x = 0, y = 0;
    quint16 unit = 2;  // inch, when the block gives none
    quint64 unitAt = 0;
};

bool exifResolution(const TiffBytes &t, ExifResolution &r)
{
    const quint64 ifd0 = t.u32(4);
    if (ifd0 + 2 > t.size)
        return false;
    const quint64 end = ifd0 + 2 + 12 * quint64(t.u16(ifd0));
    if (end > t.size)
        return false;
    for (quint64 e = ifd0 + 2; e < end; e += 12) {
        const quint16 tag = t.u16(e), type = t.u16(e + 2);
        if ((tag == 0x011A || tag == 0x011B) && type == FIDT_RATIONAL && t.u32(e + 4) == 1
            && quint64(t.u32(e + 8)) + 8 <= t.size) {
            (tag == 0x011A ? r.x : r.y) = t.u32(e + 8);
        } else if (tag == 0x0128 && type == FIDT_SHORT && t.u32(e + 4) == 1) {
            r.unit = t.u16(e + 8);
            r.unitAt = e + 8;
        }
    }
    return r.x != 0;
}

bool openExifBlock(QByteArray &block, TiffBytes &t)
{
    constexpr int Prefix = 6;  // "Exif\0\0"
    return block.startsWith(QByteArray("Exif\0\0", Prefix))
        && TiffBytes::open(reinterpret_cast<uchar *>(block.data()) + Prefix, size_t(block.size() - Prefix), t);
}

// The raw EXIF block FreeImage keeps of a JPEG ("Exif\0\0" and a TIFF structure) in block,
// and its tag in tag when given; false without one.
bool rawExifBlock(FIBITMAP *bitmap, QByteArray &block, FITAG **tag = nullptr)
{
    return metadataBlock(bitmap, FIMD_EXIF_RAW, "ExifRaw", block, tag);
}

// The dots per inch an EXIF block's IFD0 gives, 0 when it gives none between 1 and 10000.
double exifDpi(QByteArray block)
{
    TiffBytes t;
    ExifResolution r;
    if (!openExifBlock(block, t) || !exifResolution(t, r) || (r.unit != 2 && r.unit != 3) || t.u32(r.x + 4) == 0)
        return 0;
    const double dpi = double(t.u32(r.x)) / t.u32(r.x + 4) * (r.unit == 3 ? 2.54 : 1);
    return dpi >= 1 && dpi <= 10000 ? dpi : 0;
}

// The block with its IFD0 resolution set to dpi, in the unit the block gives, so that it
// agrees with the density the file is written with.
QByteArray withExifDpi(QByteArray block, int dpi)
{
    TiffBytes t;
    ExifResolution r;
    if (dpi <= 0 || !openExifBlock(block, t) || !exifResolution(t, r))
        return block;
    // Without an absolute unit the resolution is only an aspect ratio: inches then.
    if (r.unit != 2 && r.unit != 3 && r.unitAt)
        t.little ? qToLittleEndian<quint16>(2, t.p + r.unitAt) : qToBigEndian<quint16>(2, t.p + r.unitAt);
    const bool cm = r.unit == 3;
    const quint32 n = quint32(dpi) * (cm ? 50 : 1), d = cm ? 127 : 1;
    for (const quint64 at : {r.x, r.y}) {
        if (!at)
            continue;
        t.little ? qToLittleEndian<quint32>(n, t.p + at) : qToBigEndian<quint32>(n, t.p + at);
        t.little ? qToLittleEndian<quint32>(d, t.p + at + 4) : qToBigEndian<quint32>(d, t.p + at + 4);
    }
    return block;
}

// A camera's EXIF block carries a small picture of the photo as shot in the IFD after IFD0.
// Written beside an edited photo it would show the unedited one, cut-away parts included, to
// every program that reads it: that IFD, its values and the picture's bytes are blanked and
// IFD0 no longer points to it. The writer adds the fresh thumbnail on its own.
QByteArray withoutThumbnail(QByteArray block)
{
    TiffBytes t;
    if (!openExifBlock(block, t))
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

// One entry of an IFD being written. field holds the entry's last four bytes as they stand
// (a value or an offset already in the file) when value is null.
struct IfdEntry
{
    quint16 tag;
    quint16 type;
    quint32 count;
    QByteArray value;
    QByteArray field;
};

// The IFD0 tags that describe the shot or its author, not how the pixels are stored.
bool describesTheShot(quint16 tag)
{
    switch (tag) {
    case 0x010D: case 0x010E: case 0x010F: case 0x0110: case 0x0131: case 0x0132: case 0x013B:
    case 0x013C: case 0x4746: case 0x4749: case 0x8298:
    case 0x9C9B: case 0x9C9C: case 0x9C9D: case 0x9C9E: case 0x9C9F:
        return true;
    default:
        return false;
    }
}

// The tags of one metadata model, sorted, as entries to write. Tags of types a TIFF IFD
// cannot hold, or shorter than their count says, are left out; so are text and "XP" tags
// that hold nothing.
QVector<IfdEntry> modelEntries(FIBITMAP *bitmap, FREE_IMAGE_MDMODEL model, bool (*keep)(quint16))
{
    QVector<IfdEntry> entries;
    if (!bitmap || FreeImage_GetMetadataCount(model, bitmap) == 0)
        return entries;
    FITAG *tag = nullptr;
    FIMETADATA *handle = FreeImage_FindFirstMetadata(model, bitmap, &tag);
    if (!handle)
        return entries;
    do {
        if (!tag || !keep(FreeImage_GetTagID(tag)))
            continue;
        const int type = FreeImage_GetTagType(tag);
        const quint64 bytes = quint64(FreeImage_GetTagCount(tag)) * typeWidth(type);
        const void *value = FreeImage_GetTagValue(tag);
        if (type < FIDT_BYTE || type > FIDT_DOUBLE || !value || bytes == 0 || FreeImage_GetTagLength(tag) < bytes
            || bytes > quint64(std::numeric_limits<int>::max()))
            continue;
        const QByteArray data(static_cast<const char *>(value), int(bytes));
        const quint16 id = FreeImage_GetTagID(tag);
        const bool textual = type == FIDT_ASCII || (id >= 0x9C9B && id <= 0x9C9F);
        if (textual && data.count('\0') == data.size())
            continue;
        entries.append({id, quint16(type), FreeImage_GetTagCount(tag), data, {}});
    } while (FreeImage_FindNextMetadata(handle, &tag));
    FreeImage_FindCloseMetadata(handle);
    std::sort(entries.begin(), entries.end(), [](const IfdEntry &a, const IfdEntry &b) { return a.tag < b.tag; });
    entries.erase(std::unique(entries.begin(), entries.end(),
                              [](const IfdEntry &a, const IfdEntry &b) { return a.tag == b.tag; }),
                  entries.end());
    return entries;
}

void appendLittle32(QByteArray &bytes, quint32 v)
{
    char b[4];
    qToLittleEndian<quint32>(v, b);
    bytes.append(b, 4);
}

void appendLittle16(QByteArray &bytes, quint16 v)
{
    char b[2];
    qToLittleEndian<quint16>(v, b);
    bytes.append(b, 2);
}

// Appends a little-endian IFD with the values that do not fit in its entries, at a word
// boundary; offsets count from base. Returns the IFD's offset, 0 when it cannot be written.
quint32 appendIfd(QByteArray &bytes, int base, QVector<IfdEntry> entries, quint32 next)
{
    std::sort(entries.begin(), entries.end(), [](const IfdEntry &a, const IfdEntry &b) { return a.tag < b.tag; });
    if (entries.isEmpty() || entries.size() > 0xFFFF)
        return 0;
    quint64 size = 2 + 12 * quint64(entries.size()) + 4;
    for (const IfdEntry &e : entries)
        size += e.value.size() > 4 ? quint64(e.value.size()) + 1 : 0;
    const quint64 at = quint64(bytes.size() - base) + (bytes.size() - base) % 2;
    if (at + size > std::numeric_limits<quint32>::max()
        || quint64(bytes.size()) + size + 1 > quint64(std::numeric_limits<int>::max()))
        return 0;
    if ((bytes.size() - base) % 2)
        bytes.append('\0');
    QByteArray outside;
    const quint64 valuesAt = at + 2 + 12 * quint64(entries.size()) + 4;
    appendLittle16(bytes, quint16(entries.size()));
    for (const IfdEntry &e : entries) {
        appendLittle16(bytes, e.tag);
        appendLittle16(bytes, e.type);
        appendLittle32(bytes, e.count);
        if (e.value.isNull()) {
            bytes.append(e.field.leftJustified(4, '\0', true));
        } else if (e.value.size() <= 4) {
            bytes.append(e.value.leftJustified(4, '\0', true));
        } else {
            appendLittle32(bytes, quint32(valuesAt + quint64(outside.size())));
            outside.append(e.value);
            if (outside.size() % 2)
                outside.append('\0');
        }
    }
    appendLittle32(bytes, next);
    bytes.append(outside);
    return quint32(at);
}

IfdEntry pointerEntry(quint16 tag, quint32 offset)
{
    QByteArray field;
    appendLittle32(field, offset);
    return {tag, quint16(FIDT_LONG), 1, {}, field};
}

bool anyTag(quint16) { return true; }
bool notStructural(quint16 tag)
{
    // The maker's notes hold offsets into the file they came from; the pixel size is the
    // stored picture's, and the link to the interoperability IFD is written afresh.
    return tag != 0x927C && tag != 0xA002 && tag != 0xA003 && tag != 0xA005;
}

// Appends the EXIF, interoperability and GPS IFDs of a bitmap's metadata and an IFD0 that
// holds the given entries, the shot's IFD0 tags they lack and the links to the others.
// With pixelSize, the EXIF IFD gives the bitmap's size (a JPEG's block must).
// Returns IFD0's offset from base; 0 when there is nothing to add (no tag from the metadata
// and no entry with a new value).
quint32 appendExifIfds(QByteArray &bytes, int base, FIBITMAP *metadata, QVector<IfdEntry> ifd0, quint32 next,
                       bool pixelSize)
{
    QVector<IfdEntry> exif = modelEntries(metadata, FIMD_EXIF_EXIF, notStructural);
    if (!exif.isEmpty() && pixelSize) {
        QByteArray width, height;
        appendLittle32(width, FreeImage_GetWidth(metadata));
        appendLittle32(height, FreeImage_GetHeight(metadata));
        exif.append({0xA002, quint16(FIDT_LONG), 1, width, {}});
        exif.append({0xA003, quint16(FIDT_LONG), 1, height, {}});
    }
    if (const quint32 interop = appendIfd(bytes, base, modelEntries(metadata, FIMD_EXIF_INTEROP, anyTag), 0))
        exif.append(pointerEntry(0xA005, interop));
    QVector<IfdEntry> added = modelEntries(metadata, FIMD_EXIF_MAIN, describesTheShot);
    if (const quint32 at = appendIfd(bytes, base, exif, 0))
        added.append(pointerEntry(0x8769, at));
    if (const quint32 at = appendIfd(bytes, base, modelEntries(metadata, FIMD_EXIF_GPS, anyTag), 0))
        added.append(pointerEntry(0x8825, at));
    const bool changed = std::any_of(ifd0.cbegin(), ifd0.cend(), [](const IfdEntry &e) { return !e.value.isNull(); });
    if (added.isEmpty() && !changed)
        return 0;
    for (const IfdEntry &e : added) {
        const bool present = std::any_of(ifd0.cbegin(), ifd0.cend(), [&](const IfdEntry &o) { return o.tag == e.tag; });
        if (!present)
            ifd0.append(e);
    }
    return appendIfd(bytes, base, ifd0, next);
}

// Reads an IFD of a TIFF file, its values' bytes as the file holds them. Values of unknown
// types, maker's notes and values past the budget in all (by default 64 KiB, what a JPEG's
// EXIF block can hold) are left out; cut, when given, is set when the budget left one out.
// With only, those tags alone are read. Empty when the IFD is not in the file.
QVector<IfdEntry> readIfd(QFile &file, bool little, quint64 at, quint64 budget = 65536, bool *cut = nullptr,
                          std::initializer_list<quint16> only = {})
{
    QVector<IfdEntry> entries;
    const auto u16 = [little](const char *p) { return little ? qFromLittleEndian<quint16>(p) : qFromBigEndian<quint16>(p); };
    const auto u32 = [little](const char *p) { return little ? qFromLittleEndian<quint32>(p) : qFromBigEndian<quint32>(p); };
    if (!file.seek(qint64(at)))
        return entries;
    const QByteArray head = file.read(2);
    if (head.size() != 2)
        return entries;
    const QByteArray table = file.read(12 * qint64(u16(head.constData())));
    for (int e = 0; e + 12 <= table.size(); e += 12) {
        const char *p = table.constData() + e;
        const quint16 tag = u16(p), type = u16(p + 2);
        const quint32 count = u32(p + 4);
        const size_t width = typeWidth(type);
        const quint64 bytes = quint64(count) * width;
        // Links to other IFDs come as LONG or as IFD values.
        if (type < FIDT_BYTE || (type > FIDT_DOUBLE && type != FIDT_IFD) || bytes == 0 || tag == 0x927C
            || (only.size() > 0 && std::find(only.begin(), only.end(), tag) == only.end()))
            continue;
        if (bytes > budget) {
            if (cut)
                *cut = true;
            continue;
        }
        budget -= bytes;
        QByteArray value(p + 8, 4);
        if (bytes > 4) {
            if (!file.seek(qint64(u32(p + 8))))
                continue;
            value = file.read(qint64(bytes));
        }
        if (quint64(value.size()) < bytes)
            continue;
        value.truncate(int(bytes));
        entries.append({tag, type, count, value, {}});
    }
    return entries;
}

// Entries read from a big-endian file with their numbers turned little-endian.
QVector<IfdEntry> littleEndian(QVector<IfdEntry> entries)
{
    for (IfdEntry &e : entries) {
        // Rationals are two numbers of four bytes each.
        const int unit = (e.type == FIDT_RATIONAL || e.type == FIDT_SRATIONAL) ? 4 : int(typeWidth(e.type));
        for (int i = 0; unit > 1 && i + unit <= e.value.size(); i += unit)
            std::reverse(e.value.begin() + i, e.value.begin() + i + unit);
    }
    return entries;
}

quint32 pointerIn(const QVector<IfdEntry> &entries, quint16 tag)
{
    for (const IfdEntry &e : entries)
        if (e.tag == tag && (e.type == FIDT_LONG || e.type == FIDT_IFD) && e.value.size() == 4)
            return qFromLittleEndian<quint32>(e.value.constData());
    return 0;
}

// Puts entries in place of a model's tags; a tag keeps the key FreeImage gave its number.
void replaceModel(FIBITMAP *bitmap, FREE_IMAGE_MDMODEL model, const QVector<IfdEntry> &entries)
{
    QHash<quint16, QByteArray> keys;
    FITAG *tag = nullptr;
    if (FreeImage_GetMetadataCount(model, bitmap) > 0) {
        if (FIMETADATA *handle = FreeImage_FindFirstMetadata(model, bitmap, &tag)) {
            do {
                if (tag && FreeImage_GetTagKey(tag))
                    keys.insert(FreeImage_GetTagID(tag), FreeImage_GetTagKey(tag));
            } while (FreeImage_FindNextMetadata(handle, &tag));
            FreeImage_FindCloseMetadata(handle);
        }
    }
    FreeImage_SetMetadata(model, bitmap, nullptr, nullptr);
    for (const IfdEntry &e : entries) {
        if (e.tag == 0xA005)
            continue;
        const QByteArray key = keys.value(e.tag, QByteArray("Tag0x") + QByteArray::number(e.tag, 16));
        setTag(bitmap, model, key.constData(), e.tag, FREE_IMAGE_MDTYPE(e.type), e.value, e.count);
    }
}

enum class TiffKind { None, Classic, Other };

// Reads a TIFF file's header: its byte order and where IFD0 lies.
TiffKind tiffHeader(QFile &file, bool &little, quint32 &ifd0)
{
    const QByteArray header = file.read(8);
    little = header.startsWith("II");
    if (header.size() != 8 || (!little && !header.startsWith("MM")))
        return TiffKind::None;
    const char *h = header.constData();
    if ((little ? qFromLittleEndian<quint16>(h + 2) : qFromBigEndian<quint16>(h + 2)) != 42)
        return TiffKind::Other;
    ifd0 = little ? qFromLittleEndian<quint32>(h + 4) : qFromBigEndian<quint32>(h + 4);
    return TiffKind::Classic;
}

// FreeImage reads a TIFF's EXIF rationals through floating point (-2/3 comes back as -35/34,
// 1/125 of a big-endian file as 124) and skips its GPS IFD; of a RAW file LibRaw hands on
// four EXIF tags. The EXIF, interoperability and GPS IFDs are read from the file instead.
// True when the file's EXIF IFD was read.
bool readTiffExif(const QString &path, FIBITMAP *bitmap)
{
    QFile file(path);
    bool little = true;
    quint32 ifd0At = 0;
    if (!bitmap || !file.open(QIODevice::ReadOnly) || tiffHeader(file, little, ifd0At) != TiffKind::Classic)
        return false;
    const auto read = [&](quint32 at, std::initializer_list<quint16> only) {
        const QVector<IfdEntry> entries = at ? readIfd(file, little, at, 65536, nullptr, only) : QVector<IfdEntry>();
        return little ? entries : littleEndian(entries);
    };
    // Only its links: IFD0's own values (a long XMP packet, strip tables) need not be read.
    const QVector<IfdEntry> ifd0 = read(ifd0At, {0x8769, 0x8825});
    const auto take = [&](quint32 at, FREE_IMAGE_MDMODEL model) {
        QVector<IfdEntry> entries = read(at, {});
        if (!entries.isEmpty())
            replaceModel(bitmap, model, entries);
        return entries;
    };
    const QVector<IfdEntry> exif = take(pointerIn(ifd0, 0x8769), FIMD_EXIF_EXIF);
    take(pointerIn(exif, 0xA005), FIMD_EXIF_INTEROP);
    take(pointerIn(ifd0, 0x8825), FIMD_EXIF_GPS);
    dropEmptyModels(bitmap);
    return !exif.isEmpty();
}

constexpr const char *IptcCharacterSetKey = "IptcCharacterSet";

// A bitmap's IPTC model as IIM datasets, the character set kept beside it first. FreeImage
// joins keywords and supplemental categories with ';': each goes back into a dataset of its own.
QByteArray iptcDatasets(FIBITMAP *bitmap)
{
    QMap<quint16, QList<QByteArray>> values;  // by record and dataset, as IIM orders them
    FITAG *tag = nullptr;
    FIMETADATA *handle = FreeImage_GetMetadataCount(FIMD_IPTC, bitmap) > 0
                             ? FreeImage_FindFirstMetadata(FIMD_IPTC, bitmap, &tag) : nullptr;
    if (!handle)
        return {};
    size_t setSize = 0;
    FITAG *set = nullptr;
    if (FreeImage_GetMetadata(FIMD_CUSTOM, bitmap, IptcCharacterSetKey, &set) && set)
        if (const uchar *p = tagBytes(set, {FIDT_UNDEFINED}, 1, setSize))
            values[0x015A] += QByteArray(reinterpret_cast<const char *>(p), int(setSize));
    do {
        size_t size = 0;
        const quint16 id = tag ? FreeImage_GetTagID(tag) : 0;
        const uchar *p = tag ? tagBytes(tag, {FIDT_ASCII, FIDT_BYTE, FIDT_UNDEFINED, FIDT_SHORT, FIDT_SSHORT}, 1, size)
                             : nullptr;
        if (!p || id >> 8 < 1 || id >> 8 > 9)
            continue;
        QByteArray value(reinterpret_cast<const char *>(p), int(size));
        const FREE_IMAGE_MDTYPE type = FreeImage_GetTagType(tag);
        if (type == FIDT_SHORT || type == FIDT_SSHORT) {
            value.resize(2);
            qToBigEndian(qFromUnaligned<quint16>(p), value.data());
        } else if (type == FIDT_ASCII) {
            while (value.endsWith('\0'))
                value.chop(1);
        }
        if (id == 0x0219 || id == 0x0214)
            values[id] += value.split(';');
        else
            values[id] += value;
    } while (FreeImage_FindNextMetadata(handle, &tag));
    FreeImage_FindCloseMetadata(handle);
    QByteArray out;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        for (const QByteArray &value : it.value()) {
            if (value.size() > 0x7FFF)
                continue;
            out.append('\x1C').append(char(it.key() >> 8)).append(char(it.key() & 0xFF));
            out.append(char(value.size() >> 8)).append(char(value.size() & 0xFF)).append(value);
        }
    return out;
}

// The value of the character-set dataset (1:90) among IIM datasets; empty without one.
QByteArray iptcCharacterSet(const QByteArray &iim)
{
    for (int at = 0; at + 5 <= iim.size() && iim[at] == '\x1C';) {
        const int length = (uchar(iim[at + 3]) << 8) | uchar(iim[at + 4]);
        if (iim[at + 1] == 1 && iim[at + 2] == 90)
            return iim.mid(at + 5, length);
        at += 5 + length;
    }
    return {};
}

// Walks the Photoshop image resources in bytes from the given offset: each a signature, a
// number, a Pascal name padded to an even size, the data's size and the data, padded to an
// even size. visit sees each resource's number and data and may end the walk by returning
// false. False when a resource does not lie within the bytes.
bool walkPhotoshopResources(const QByteArray &bytes, int at, const std::function<bool(quint16, const QByteArray &)> &visit)
{
    while (at + 12 <= bytes.size()) {
        const quint16 id = qFromBigEndian<quint16>(bytes.constData() + at + 4);
        const int sizeAt = at + 6 + ((1 + uchar(bytes[at + 6]) + 1) & ~1);
        if (sizeAt + 4 > bytes.size())
            return false;
        const quint32 size = qFromBigEndian<quint32>(bytes.constData() + sizeAt);
        if (size > quint32(bytes.size() - sizeAt - 4))
            return false;
        if (!visit(id, bytes.mid(sizeAt + 4, int(size))))
            return true;
        at = sizeAt + 4 + int((size + 1) & ~1u);
    }
    return true;
}

// The IIM datasets of a JPEG's Photoshop segments (their resource 0x0404).
QByteArray photoshopIptc(const QByteArray &segments)
{
    static const QByteArray Signature("Photoshop 3.0\0", 14);
    QByteArray iim;
    if (segments.startsWith(Signature))
        walkPhotoshopResources(segments, Signature.size(), [&](quint16 id, const QByteArray &data) {
            if (id == 0x0404)
                iim = data;
            return id != 0x0404;
        });
    return iim;
}

// A Photoshop thumbnail resource as Photoshop writes it: a header of 28 bytes (format, width,
// height, bytes a row, bytes in all, bytes stored, bits a pixel, planes) whose numbers agree,
// then the JPEG data (format 1) or the raw rows (format 0).
bool photoshopThumbnailIsSound(const QByteArray &data)
{
    if (data.size() < 28)
        return false;
    const auto u32 = [&](int at) { return quint64(qFromBigEndian<quint32>(data.constData() + at)); };
    const quint64 format = u32(0), width = u32(4), height = u32(8), row = u32(12), total = u32(16), stored = u32(20);
    const quint64 held = quint64(data.size() - 28);
    return width >= 1 && width <= 0xFFFF && height >= 1 && height <= 0xFFFF
           && qFromBigEndian<quint16>(data.constData() + 24) == 24 && qFromBigEndian<quint16>(data.constData() + 26) == 1
           && row == (width * 24 + 31) / 32 * 4 && total == row * height
           && ((format == 1 && stored <= held) || (format == 0 && total <= held));
}

// FreeImage parses a TIFF's Photoshop resources (tag 34377) and its reading of a thumbnail
// (resources 0x0409 and 0x040C) trusts the thumbnail's header: a width past the int range
// ended the program, a header whose numbers disagree had it read past its buffer.
// Sound: every resource within the tag and every thumbnail as Photoshop writes it.
bool photoshopResourcesAreSound(const QByteArray &resources)
{
    bool sound = true;
    const bool walked = walkPhotoshopResources(resources, 0, [&](quint16 id, const QByteArray &data) {
        if (id == 0x0409 || id == 0x040C)
            sound = photoshopThumbnailIsSound(data);
        return sound;
    });
    return walked && sound;
}

// FreeImage's IPTC reader starts at the application record and drops the character set:
// kept with the model, UTF-8 captions stay UTF-8 for the programs that read the saved file.
void keepIptcCharacterSet(FIBITMAP *bitmap, const QByteArray &iim)
{
    const QByteArray set = iptcCharacterSet(iim);
    // FreeImage's IPTC model takes no tag it has no name for.
    if (!set.isEmpty() && FreeImage_GetMetadataCount(FIMD_IPTC, bitmap) > 0)
        setTag(bitmap, FIMD_CUSTOM, IptcCharacterSetKey, 0x015A, FIDT_UNDEFINED, set);
}

// JPEG bytes with an APPn segment (marker) holding payload, placed after the APPn segments
// the file has, before the tables. Unchanged when the payload would not fit a segment.
QByteArray withAppSegment(const QByteArray &jpeg, uchar marker, const QByteArray &payload)
{
    if (payload.size() > 65533 || !jpeg.startsWith("\xFF\xD8"))
        return jpeg;
    int at = 2;
    while (at + 4 <= jpeg.size() && uchar(jpeg[at]) == 0xFF && uchar(jpeg[at + 1]) >= 0xE0 && uchar(jpeg[at + 1]) <= 0xEF)
        at += 2 + qFromBigEndian<quint16>(jpeg.constData() + at + 2);
    if (at > jpeg.size())
        return jpeg;
    char head[4] = {'\xFF', char(marker)};
    qToBigEndian<quint16>(quint16(payload.size() + 2), head + 2);
    return jpeg.left(at) + QByteArray(head, 4) + payload + jpeg.mid(at);
}

// JPEG bytes with an APP13 segment holding the IIM datasets. Unchanged when they would not
// fit a segment.
QByteArray withIptcSegment(const QByteArray &jpeg, const QByteArray &iim)
{
    if (iim.isEmpty())
        return jpeg;
    QByteArray payload = QByteArray("Photoshop 3.0\0" "8BIM\x04\x04\0\0", 22);
    char size[4];
    qToBigEndian<quint32>(quint32(iim.size()), size);
    payload.append(size, 4).append(iim);
    if (payload.size() % 2)
        payload.append('\0');
    return withAppSegment(jpeg, 0xED, payload);
}

// JPEG bytes with an APP1 segment holding the XMP packet of bitmap, after the EXIF block.
// Unchanged without a packet or when it would not fit a segment.
QByteArray withXmpSegment(const QByteArray &jpeg, FIBITMAP *bitmap)
{
    QByteArray packet;
    if (!metadataBlock(bitmap, FIMD_XMP, "XMLPacket", packet))
        return jpeg;
    return withAppSegment(jpeg, 0xE1, QByteArray("http://ns.adobe.com/xap/1.0/", 29) + packet);
}

// FreeImage reads a TIFF's IPTC datasets (tag 33723) as if the tag held four times its bytes:
// a dataset running past the tag, a last dataset ending it, or no "1C 02" pair (where its
// walk starts) has it read past its buffer, and in a big-endian file it turns that many
// numbers round, writing past the buffer. So the tag is taken only from a little-endian file,
// its datasets within the tag, the first such pair starting one, and a byte that starts
// none after them. Its Photoshop resources must be sound too. True when the file has no
// such tags or sound ones; iim receives the IPTC tag's bytes.
bool tiffMetadataIsSound(const QString &path, QByteArray &iim)
{
    constexpr quint64 MaxIptcBytes = 16 << 20;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true;  // FreeImage fails on it the same way
    bool little = true;
    quint32 ifd0At = 0;
    switch (tiffHeader(file, little, ifd0At)) {
    case TiffKind::None: return true;    // not a TIFF after all
    case TiffKind::Other: return false;  // a BigTIFF's IFDs are not read here
    case TiffKind::Classic: break;
    }
    bool cut = false;
    const QVector<IfdEntry> ifd0 = readIfd(file, little, ifd0At, MaxIptcBytes, &cut, {0x83BB, 0x8649});
    if (cut)
        return false;
    const auto photoshop = std::find_if(ifd0.cbegin(), ifd0.cend(), [](const IfdEntry &e) { return e.tag == 0x8649; });
    if (photoshop != ifd0.cend() && !photoshopResourcesAreSound(photoshop->value))
        return false;
    const auto iptc = std::find_if(ifd0.cbegin(), ifd0.cend(), [](const IfdEntry &e) { return e.tag == 0x83BB; });
    if (iptc == ifd0.cend())
        return true;
    if (!little)
        return false;
    const QByteArray &b = iptc->value;
    iim = b;
    const int n = b.size();
    int start = -1;
    for (int i = 0; i + 1 < n && start < 0; ++i)
        if (b[i] == '\x1C' && b[i + 1] == '\x02')
            start = i;
    bool startsOne = false;
    int offset = 0;
    while (offset < n && b[offset] == '\x1C') {
        startsOne = startsOne || offset == start;
        if (offset + 5 > n)
            return false;
        offset += 5 + ((uchar(b[offset + 3]) << 8) | uchar(b[offset + 4]));
    }
    return startsOne && offset < n;
}

// FreeImage's TIFF writer leaves the EXIF tags out and cuts the IPTC datasets to the first.
// They are added after the file is encoded: the IPTC datasets and the EXIF IFDs at its end
// and a copy of IFD0 that holds and links to them, which the header then points to. The
// file comes back unchanged when it is not a little-endian TIFF.
QByteArray withShotTags(QByteArray file, FIBITMAP *metadata)
{
    TiffBytes t;
    if (!TiffBytes::open(reinterpret_cast<uchar *>(file.data()), size_t(file.size()), t) || !t.little)
        return file;
    const quint64 ifd0 = t.u32(4);
    if (ifd0 + 2 > t.size || ifd0 + 2 + 12 * quint64(t.u16(ifd0)) + 4 > t.size)
        return file;
    QVector<IfdEntry> entries;
    const quint64 end = ifd0 + 2 + 12 * quint64(t.u16(ifd0));
    QByteArray iptc = iptcDatasets(metadata);
    // FreeImage's reader reads on until a byte that starts no dataset.
    if (!iptc.isEmpty())
        iptc.append(QByteArray(4 - iptc.size() % 4, '\0'));
    for (quint64 e = ifd0 + 2; e < end; e += 12)
        if (iptc.isEmpty() || t.u16(e) != 0x83BB)
            entries.append({t.u16(e), t.u16(e + 2), t.u32(e + 4), {}, file.mid(int(e + 8), 4)});
    // Stored as LONG values, as most writers do.
    if (!iptc.isEmpty())
        entries.append({0x83BB, quint16(FIDT_LONG), quint32(iptc.size() / 4), iptc, {}});
    const quint32 next = t.u32(end);
    const int before = file.size();
    const quint32 at = appendExifIfds(file, 0, metadata, entries, next, false);
    if (at == 0) {
        file.truncate(before);
        return file;
    }
    qToLittleEndian<quint32>(at, file.data() + 4);
    return file;
}

// An EXIF block ("Exif\0\0" and a little-endian TIFF structure) built from a bitmap's
// metadata models, for a JPEG whose source kept none; empty when there is nothing to write
// or it would not fit in a JPEG segment.
QByteArray exifBlock(FIBITMAP *metadata)
{
    QByteArray block("Exif\0\0II*\0\0\0\0\0", 14);
    const quint32 at = appendExifIfds(block, 6, metadata, {}, 0, true);
    if (at == 0 || block.size() > 65533)
        return {};
    qToLittleEndian<quint32>(at, block.data() + 10);
    return block;
}

// The CRC-32 a PNG chunk ends with.
quint32 pngCrc(const QByteArray &bytes)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (char b : bytes)
        c = table[(c ^ uchar(b)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// PNG bytes with an eXIf chunk holding a bitmap's EXIF data right after the header chunk;
// FreeImage's PNG writer writes none. Unchanged when there is none to write.
QByteArray withExifChunk(const QByteArray &png, FIBITMAP *metadata)
{
    const QByteArray tiff = exifBlock(metadata).mid(6);
    if (tiff.isEmpty() || png.size() < 33 || png.mid(12, 4) != "IHDR")
        return png;
    const QByteArray chunk = QByteArray("eXIf") + tiff;
    char length[4], crc[4];
    qToBigEndian<quint32>(quint32(tiff.size()), length);
    qToBigEndian<quint32>(pngCrc(chunk), crc);
    return png.left(33) + QByteArray(length, 4) + chunk + QByteArray(crc, 4) + png.mid(33);
}

// The models whose tags go into a TIFF through withShotTags.
constexpr FREE_IMAGE_MDMODEL ShotModels[] = {FIMD_EXIF_MAIN, FIMD_EXIF_EXIF, FIMD_EXIF_GPS, FIMD_EXIF_MAKERNOTE,
                                              FIMD_EXIF_INTEROP, FIMD_IPTC};

bool hasShotTags(FIBITMAP *bitmap)
{
    for (FREE_IMAGE_MDMODEL model : ShotModels)
        if (FreeImage_GetMetadataCount(model, bitmap) > 0)
            return true;
    return false;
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

// Walks a JPEG's segments up to the image data and checks every EXIF block in them; the
// first Photoshop segment goes to photoshop when given, and jfifDensity is set when a JFIF
// segment gives the density in an absolute unit (the decoder takes the last one's). A file
// whose walk cannot be finished is not passed on.
ExifCheck jpegExifIsSound(QIODevice &file, QByteArray *photoshop = nullptr, bool *jfifDensity = nullptr)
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
        } else if (marker == 0xE0 && jfifDensity && length >= 14) {
            const QByteArray payload = file.read(length);
            if (payload.size() >= 14 && payload.startsWith(QByteArray("JFIF\0", 5)))
                *jfifDensity = (payload[7] == 1 || payload[7] == 2) && (payload[8] || payload[9]);
        } else if (marker == 0xED && photoshop && photoshop->isEmpty()) {
            *photoshop = file.read(length);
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

// FreeImage parses EXIF data only in JPEGs. A PNG's eXIf chunk (before its image data) is
// checked as a JPEG's block is and parsed inside a JPEG of one pixel, its tags taken into the
// bitmap's models. Its orientation is left out: a PNG's pixels are shown as stored, as the
// folder strip shows them.
void readPngExif(const QString &path, FIBITMAP *bitmap)
{
    QFile file(path);
    if (!bitmap || !file.open(QIODevice::ReadOnly) || file.read(8) != QByteArray("\x89PNG\r\n\x1A\n", 8))
        return;
    QByteArray exif;
    for (int chunks = 0; chunks < 4096 && exif.isEmpty(); ++chunks) {
        const QByteArray head = file.read(8);
        if (head.size() != 8 || head.endsWith("IDAT") || head.endsWith("IEND"))
            return;
        const quint32 length = qFromBigEndian<quint32>(head.constData());
        if (head.endsWith("eXIf")) {
            // At most what a JPEG segment holds with its "Exif" prefix.
            if (length > 65527)
                return;
            exif = file.read(qint64(length));
            if (exif.size() != int(length))
                return;
        } else if (!file.seek(file.pos() + qint64(length) + 4)) {
            return;
        }
    }
    if (exif.isEmpty() || !exifBlockIsSound(reinterpret_cast<const uchar *>(exif.constData()), size_t(exif.size())))
        return;
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    QImage pixel(1, 1, QImage::Format_RGB888);
    pixel.fill(Qt::black);
    if (!buffer.open(QIODevice::WriteOnly) || !pixel.save(&buffer, "JPEG"))
        return;
    buffer.close();
    jpeg = withAppSegment(jpeg, 0xE1, QByteArray("Exif\0\0", 6) + exif);
    const FreeImageBitmap parsed = adoptFreeImage(loadJpegFromMemory(jpeg, FIF_LOAD_NOPIXELS));
    for (FREE_IMAGE_MDMODEL model : {FIMD_EXIF_MAIN, FIMD_EXIF_EXIF, FIMD_EXIF_GPS, FIMD_EXIF_INTEROP}) {
        FITAG *tag = nullptr;
        FIMETADATA *handle = parsed && FreeImage_GetMetadataCount(model, parsed.get()) > 0
                                 ? FreeImage_FindFirstMetadata(model, parsed.get(), &tag) : nullptr;
        if (!handle)
            continue;
        do {
            const char *key = tag ? FreeImage_GetTagKey(tag) : nullptr;
            if (key && !(model == FIMD_EXIF_MAIN && qstrcmp(key, "Orientation") == 0))
                FreeImage_SetMetadata(model, bitmap, key, tag);
        } while (FreeImage_FindNextMetadata(handle, &tag));
        FreeImage_FindCloseMetadata(handle);
    }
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
    // FreeImage's TIFF writer writes none of the EXIF tags and only the first IPTC dataset,
    // and crashes on an EXIF tag its TIFF library does not know in IFD0 (some files carry
    // them there), in the picture's or in its thumbnail's metadata (a thumbnail made by
    // FreeImage gets a copy). The picture's EXIF and IPTC models are held apart while it
    // encodes and written after; the thumbnail's metadata goes.
    // FreeImage's JPEG writer writes the IPTC record version as 2, the keywords backwards and
    // no character set, and puts the XMP packet before the EXIF block, where readers that take
    // the first APP1 segment for the EXIF one miss the photo's turn: both models are held apart
    // there too and go into segments of ours, after the EXIF block.
    const bool tiff = fif == FIF_TIFF;
    if (FIBITMAP *thumbnail = tiff ? FreeImage_GetThumbnail(bitmap) : nullptr)
        for (int model = FIMD_COMMENTS; model <= FIMD_EXIF_RAW; ++model)
            FreeImage_SetMetadata(FREE_IMAGE_MDMODEL(model), thumbnail, nullptr, nullptr);
    FreeImageBitmap held;
    const bool jpegHeld = fif == FIF_JPEG
                          && (FreeImage_GetMetadataCount(FIMD_IPTC, bitmap) > 0 || FreeImage_GetMetadataCount(FIMD_XMP, bitmap) > 0);
    if ((tiff && hasShotTags(bitmap)) || jpegHeld) {
        held = adoptFreeImage(FreeImage_Allocate(8, 8, 24));
        if (!held || !FreeImage_CloneMetadata(held.get(), bitmap)) {
            FreeImage_CloseMemory(memory);
            return false;
        }
        if (tiff)
            for (FREE_IMAGE_MDMODEL model : ShotModels)
                FreeImage_SetMetadata(model, bitmap, nullptr, nullptr);
        else
            for (FREE_IMAGE_MDMODEL model : {FIMD_IPTC, FIMD_XMP})
                FreeImage_SetMetadata(model, bitmap, nullptr, nullptr);
    }
    bool ok = FreeImage_SaveToMemory(fif, bitmap, memory, flags);
    if (held)
        FreeImage_CloneMetadata(bitmap, held.get());
    BYTE *data = nullptr;
    DWORD size = 0;
    ok = ok && FreeImage_AcquireMemory(memory, &data, &size) && data && size > 0;
    QByteArray tagged;
    const bool png = fif == FIF_PNG && hasShotTags(bitmap);
    if (ok && (held || png) && size < DWORD(std::numeric_limits<int>::max())) {
        const QByteArray encoded(reinterpret_cast<const char *>(data), int(size));
        tagged = png    ? withExifChunk(encoded, bitmap)
                 : tiff ? withShotTags(encoded, held.get())
                        : withIptcSegment(withXmpSegment(encoded, held.get()), iptcDatasets(held.get()));
        data = reinterpret_cast<BYTE *>(tagged.data());
        size = DWORD(tagged.size());
    }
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
    QByteArray photoshop, tiffIptc;  // where the IPTC datasets come from
    bool jpeg = false;
    bool jfifDensity = false;
    const FREE_IMAGE_FORMAT format = freeImageFileFormat(path);
    switch (format) {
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
        switch (jpegExifIsSound(buffer, &photoshop, &jfifDensity)) {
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
    case FIF_TIFF:
        if (!tiffMetadataIsSound(path, tiffIptc)) {
            TLOG_ERROR << "TIFF: metadata block left unread in" << path;
            return false;
        }
        break;
    case FIF_PNG: case FIF_BMP: case FIF_GIF: case FIF_RAW:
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
    keepIptcCharacterSet(read.bitmap.get(), jpeg ? photoshopIptc(photoshop) : tiffIptc);
    if (format == FIF_PNG)
        readPngExif(path, read.bitmap.get());
    // Most camera RAW files are TIFF structures too, with more EXIF tags than LibRaw hands on.
    if (format == FIF_TIFF || format == FIF_RAW) {
        const bool exifRead = readTiffExif(path, read.bitmap.get());
        // LibRaw's block then holds less than the models: a saved JPEG gets one built from them.
        if (exifRead && format == FIF_RAW)
            FreeImage_SetMetadata(FIMD_EXIF_RAW, read.bitmap.get(), nullptr, nullptr);
    }
    // The editor keeps the decoded numbers as they are, so an RGB colour profile still
    // describes them when the result is written (settleColourProfile drops it for RAW files).
    copyRgbProfile(loaded.get(), read.bitmap.get());
    loaded.reset();
    // Without a JFIF density FreeImage gives its default: cameras write the resolution in EXIF.
    QByteArray exif;
    if (jpeg && !jfifDensity && rawExifBlock(read.bitmap.get(), exif)) {
        const double dpi = exifDpi(exif);
        if (dpi > 0) {
            FreeImage_SetDotsPerMeterX(read.bitmap.get(), unsigned(qRound(dpi * DotsPerMeterPerInch)));
            FreeImage_SetDotsPerMeterY(read.bitmap.get(), unsigned(qRound(dpi * DotsPerMeterPerInch)));
        }
    }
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
    const int code = turnBack ? source.metadata.value(QStringLiteral("Orientation")).toShort() : 1;
    QImage picture = image;
    if (turnBack)
        picture = picture.transformed(storedOrientation(code), Qt::FastTransformation);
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
            // The resolution written: the source's, or the one the clone took over.
            const int dpi = source.dpi > 0 ? source.dpi
                                           : qRound(FreeImage_GetDotsPerMeterX(out.get()) / DotsPerMeterPerInch);
            FITAG *raw = nullptr;
            QByteArray block;
            if (rawExifBlock(out.get(), block, &raw)) {
                setTag(out.get(), FIMD_EXIF_RAW, "ExifRaw", FreeImage_GetTagID(raw), FreeImage_GetTagType(raw),
                       withExifDpi(withoutThumbnail(block), dpi));
            } else if (fif == FIF_JPEG) {
                // FreeImage's JPEG writer writes only a kept block: TIFF and most RAW sources have none.
                const QByteArray block = exifBlock(out.get());
                if (!block.isEmpty())
                    setTag(out.get(), FIMD_EXIF_RAW, "ExifRaw", 0, FIDT_BYTE, block);
            }
            // The pixels stay in display orientation, so no tag may turn them again.
            if (!turnBack)
                FreeImage_SetMetadata(FIMD_EXIF_MAIN, out.get(), "Orientation", nullptr);
            setXmpOrientation(out.get(), code);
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
