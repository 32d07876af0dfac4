#include "exifjpeg.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>

#include <algorithm>

namespace ExifJpeg {

namespace {
QByteArray le16(quint16 v)
{
    QByteArray b(2, 0);
    qToLittleEndian(v, b.data());
    return b;
}
QByteArray le32(quint32 v)
{
    QByteArray b(4, 0);
    qToLittleEndian(v, b.data());
    return b;
}

// Appends one IFD at out's end; values longer than 4 bytes go after it.
void appendIfd(QByteArray &out, QVector<Entry> entries)
{
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.tag < b.tag; });
    const int start = out.size();
    quint32 dataOffset = quint32(start + 2 + 12 * entries.size() + 4);
    QByteArray data;
    out += le16(quint16(entries.size()));
    for (const Entry &e : entries) {
        out += le16(e.tag) + le16(e.type) + le32(e.count);
        if (e.data.size() <= 4) {
            out += e.data + QByteArray(4 - e.data.size(), 0);
        } else {
            out += le32(dataOffset + quint32(data.size()));
            data += e.data;
            if (data.size() % 2)
                data += '\0';
        }
    }
    out += le32(0);
    out += data;
}
} // namespace

Entry shortValue(quint16 tag, quint16 value) { return {tag, 3, 1, le16(value)}; }
Entry rational(quint16 tag, quint32 numerator, quint32 denominator) { return {tag, 5, 1, le32(numerator) + le32(denominator)}; }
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
    QByteArray out("II*\0", 4);
    out += le32(8);
    if (exif.isEmpty()) {
        appendIfd(out, ifd0);
        return out;
    }
    // IFD0 first with a pointer to the EXIF IFD that follows it.
    ifd0.append({0x8769, 4, 1, le32(0)});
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
    qToBigEndian(quint16(payload.size() + 2), length.data());
    app1 += length + payload;
    return bytes.left(2) + app1 + bytes.mid(2);
}

bool write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace ExifJpeg
