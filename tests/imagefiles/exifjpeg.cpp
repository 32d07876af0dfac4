/*
 * Lays out EXIF, IPTC and Photoshop blocks byte by byte, wraps them into JPEG or TIFF bytes, and
 * reads tags back through FreeImage for comparison. Entries carry little-endian value bytes, and
 * appendIfd turns them round when the target is big-endian. IFD offsets count from the first byte
 * of the buffer, so a TIFF structure must be finished before jpeg puts it behind other bytes. The
 * usual path is tiff, then withThumbnail if wanted, then jpeg, then withIptc.
 */
#include "exifjpeg.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>

#include <FreeImage.h>

#include <algorithm>

namespace ExifJpeg {

namespace {
// The type of v fixes how many bytes are written, so callers cast to the exact width a field
// needs.
template<typename T>
QByteArray number(T v, bool big = false)
{
    QByteArray b(int(sizeof v), 0);
    if (big)
        qToBigEndian(v, b.data());
    else
        qToLittleEndian(v, b.data());
    return b;
}
QByteArray le16(quint16 v) { return number(v); }
QByteArray le32(quint32 v) { return number(v); }

// Little-endian value bytes in big-endian order: each number of the type turned round.
QByteArray bigEndian(const Entry &e)
{
    // A unit of 1 leaves bytes and text as they are. A rational 1/125 turns from 01 00 00 00 7D 00
    // 00 00 into 00 00 00 01 00 00 00 7D: its halves keep their places.
    int unit = 1;
    switch (e.type) {
    case 3: case 8: unit = 2; break;              // shorts
    case 4: case 5: case 9: case 10: case 11: unit = 4; break;  // longs, each half of a rational, floats
    case 12: unit = 8; break;                     // doubles
    default: break;
    }
    QByteArray data = e.data;
    for (int i = 0; i + unit <= data.size(); i += unit)
        std::reverse(data.begin() + i, data.begin() + i + unit);
    return data;
}

// Appends one IFD at out's end; values longer than 4 bytes go after it.
void appendIfd(QByteArray &out, QVector<Entry> entries, bool big = false)
{
    const auto u16 = [big](quint16 v) { return number(v, big); };
    const auto u32 = [big](quint32 v) { return number(v, big); };
    // TIFF wants entries in ascending tag order. The vector is a copy, so the caller's order stays
    // as it was, which tiff relies on.
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.tag < b.tag; });
    const int start = out.size();
    // The first byte after this IFD: 2 for the entry count, 12 an entry, 4 for the link. Three
    // entries at offset 8 give 8 + 2 + 36 + 4 = 50.
    quint32 dataOffset = quint32(start + 2 + 12 * entries.size() + 4);
    QByteArray data;
    out += u16(quint16(entries.size()));
    for (const Entry &e : entries) {
        out += u16(e.tag) + u16(e.type) + u32(e.count);
        const QByteArray value = big ? bigEndian(e) : e.data;
        if (value.size() <= 4) {
            // Short values sit at the left of the field in both byte orders: a big-endian short 1
            // becomes 00 01 00 00.
            out += value + QByteArray(4 - value.size(), 0);
        } else {
            out += u32(dataOffset + quint32(data.size()));
            data += value;
            // Keeps the next value at an even offset, provided the IFD starts at one.
            if (data.size() % 2)
                data += '\0';
        }
    }
    out += u32(0);
    out += data;
}
} // namespace

Entry shortValue(quint16 tag, quint16 value) { return {tag, 3, 1, le16(value)}; }
Entry rational(quint16 tag, quint32 numerator, quint32 denominator) { return {tag, 5, 1, le32(numerator) + le32(denominator)}; }
Entry srational(quint16 tag, qint32 numerator, qint32 denominator)
{
    return {tag, 10, 1, le32(quint32(numerator)) + le32(quint32(denominator))};
}
// The count takes in the closing NUL, so "N" has count 2.
Entry ascii(quint16 tag, const QByteArray &text) { return {tag, 2, quint32(text.size() + 1), text + '\0'}; }

Entry utf16Bytes(quint16 tag, const QString &text)
{
    QByteArray bytes;
    for (QChar c : text + QChar(0))
        bytes += le16(c.unicode());
    return {tag, 1, quint32(bytes.size()), bytes};
}

QByteArray tiff(QVector<Entry> ifd0, QVector<Entry> exif)
{
    // The explicit length keeps the NUL, at which a plain C string would end.
    QByteArray out("II*\0", 4);
    out += le32(8);
    if (exif.isEmpty()) {
        appendIfd(out, ifd0);
        return out;
    }
    // IFD0 first with a pointer to the EXIF IFD that follows it.
    ifd0.append({0x8769, 4, 1, le32(0)});
    // A trial run finds where IFD0 ends. The pointer's value lies inside its entry, so filling it
    // in does not change that size. With only a Make of "Vekcam" besides it, the EXIF IFD starts
    // at 8 + 2 + 24 + 4 + 8 = 46.
    QByteArray probe = out;
    appendIfd(probe, ifd0);
    ifd0.last().data = le32(quint32(probe.size()));
    appendIfd(out, ifd0);
    appendIfd(out, exif);
    return out;
}

QByteArray withThumbnail(QByteArray tiffBytes, const QByteArray &thumbnail)
{
    // IFD0 starts at 8; its link to the next IFD follows its entries.
    const int link = 8 + 2 + 12 * qFromLittleEndian<quint16>(tiffBytes.constData() + 8);
    const quint32 ifd1 = quint32(tiffBytes.size());
    tiffBytes.replace(link, 4, le32(ifd1));
    // The three values of IFD1 fit in their entries, so the thumbnail follows its link directly;
    // another entry would change the 3 here.
    const quint32 picture = ifd1 + 2 + 3 * 12 + 4;
    appendIfd(tiffBytes, {{0x0103, 3, 1, le16(6)}, {0x0201, 4, 1, le32(picture)},
                          {0x0202, 4, 1, le32(quint32(thumbnail.size()))}});
    return tiffBytes + thumbnail;
}

QByteArray jpeg(const QImage &image, const QByteArray &tiffBytes)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiffBytes;
    QByteArray app1("\xFF\xE1", 2);
    QByteArray length(2, 0);
    // The length counts its own two bytes but not the marker. It has 16 bits, so the payload may
    // hold at most 65533 bytes.
    qToBigEndian(quint16(payload.size() + 2), length.data());
    app1 += length + payload;
    return bytes.left(2) + app1 + bytes.mid(2);
}

QByteArray iptcDataset(quint8 record, quint8 dataset, const QByteArray &value)
{
    // Record 2, dataset 25 with "sea" gives 1C 02 19 00 03 73 65 61.
    return QByteArray("\x1C", 1) + char(record) + char(dataset) + number(quint16(value.size()), true) + value;
}

QByteArray photoshopThumbnail(quint32 width, quint16 bits)
{
    // Rows are padded to four bytes: width 16 gives 48 a row and 576 in all. The product is taken
    // in 64 bits, then cut to 32: width 0x80000010 gives a row of 0x80000030, and twelve of them
    // wrap to 576 as well.
    const quint32 row = quint32((quint64(width) * 24 + 31) / 32 * 4), total = row * 12;
    QByteArray thumbnail = number(quint32(0), true) + number(width, true) + number(quint32(12), true)
                           + number(row, true) + number(total, true) + number(total, true)
                           + number(bits, true)         // bits a pixel (24 when sound)
                           + number(quint16(1), true)   // planes
                           + QByteArray(int(std::min<quint32>(total, 4096)), '\0');
    return QByteArray("8BIM\x04\x0C\0\0", 8) + number(quint32(thumbnail.size()), true) + thumbnail;
}

QByteArray withIptc(const QByteArray &jpegBytes, const QByteArray &datasets)
{
    // A Photoshop segment with one IPTC resource: "8BIM", 0x0404, an empty name, the size.
    QByteArray resource = QByteArray("Photoshop 3.0\0" "8BIM\x04\x04\0\0", 22) + number(quint32(datasets.size()), true)
                          + datasets;
    // The padding comes after the resource's size was written, so only the segment length counts
    // it.
    if (resource.size() % 2)
        resource += '\0';
    QByteArray app13("\xFF\xED", 2);
    app13 += number(quint16(resource.size() + 2), true) + resource;
    return jpegBytes.left(2) + app13 + jpegBytes.mid(2);
}

QByteArray tiffFile(bool big, const QVector<Entry> &exif, const QVector<Entry> &gps, QVector<Entry> ifd0,
                    const QImage &picture)
{
    QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    const bool grey = rgb.isNull();
    QByteArray pixels;
    if (grey) {
        rgb = QImage(2, 2, QImage::Format_RGB888);
        pixels = QByteArray("\x20\x60\xA0\xE0", 4);
    } else {
        // Copied row by row because QImage pads its lines to four bytes, while the strip must be
        // packed.
        for (int y = 0; y < rgb.height(); ++y)
            pixels += QByteArray(reinterpret_cast<const char *>(rgb.constScanLine(y)), rgb.width() * 3);
    }
    QByteArray out(big ? "MM\0*" : "II*\0", 4);
    // A placeholder for the offset of IFD0, which is written last so that the places of the pixels
    // and the other two IFDs are known by then.
    out += number(quint32(0), big);
    out += pixels;
    if (out.size() % 2)
        out += '\0';
    const quint32 exifAt = quint32(out.size());
    appendIfd(out, exif, big);
    if (out.size() % 2)
        out += '\0';
    const quint32 gpsAt = quint32(out.size());
    appendIfd(out, gps, big);
    if (out.size() % 2)
        out += '\0';
    out.replace(4, 4, number(quint32(out.size()), big));
    const quint16 samples = grey ? 1 : 3;
    // Values are little endian here even for a big-endian file, as appendIfd turns them. The strip
    // offset is 8 because the pixels follow the header directly.
    ifd0 += {{0x0100, 4, 1, le32(quint32(rgb.width()))}, {0x0101, 4, 1, le32(quint32(rgb.height()))},
             {0x0102, 3, samples, grey ? le16(8) : le16(8) + le16(8) + le16(8)}, shortValue(0x0103, 1),
             shortValue(0x0106, grey ? 1 : 2), ascii(Make, "Vekcam"), {0x0111, 4, 1, le32(8)},
             shortValue(0x0115, samples), {0x0116, 4, 1, le32(quint32(rgb.height()))},
             {0x0117, 4, 1, le32(quint32(pixels.size()))}, {0x8769, 4, 1, le32(exifAt)}, {0x8825, 4, 1, le32(gpsAt)}};
    appendIfd(out, ifd0, big);
    return out;
}

QMap<quint16, QByteArray> modelTags(FIBITMAP *bitmap, int modelNumber)
{
    const auto model = FREE_IMAGE_MDMODEL(modelNumber);
    QMap<quint16, QByteArray> tags;
    FITAG *tag = nullptr;
    if (!bitmap || FreeImage_GetMetadataCount(model, bitmap) == 0)
        return tags;
    FIMETADATA *handle = FreeImage_FindFirstMetadata(model, bitmap, &tag);
    if (!handle)
        return tags;
    do {
        const QByteArray value(static_cast<const char *>(FreeImage_GetTagValue(tag)), int(FreeImage_GetTagLength(tag)));
        // The value starts at byte 6 of the result. Type and count are put in little endian
        // whatever the file's byte order, so tags from different files compare equal.
        tags.insert(FreeImage_GetTagID(tag), le16(quint16(FreeImage_GetTagType(tag))) + le32(FreeImage_GetTagCount(tag)) + value);
    } while (FreeImage_FindNextMetadata(handle, &tag));
    FreeImage_FindCloseMetadata(handle);
    return tags;
}

bool write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace ExifJpeg
