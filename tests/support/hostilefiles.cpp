#include "hostilefiles.h"

namespace HostileFiles {

namespace {
QByteArray be32(quint32 v)
{
    QByteArray b;
    for (int i = 3; i >= 0; --i)
        b.append(char((v >> (8 * i)) & 0xff));
    return b;
}

QByteArray be16(quint32 v) { return QByteArray(1, char((v >> 8) & 0xff)) + char(v & 0xff); }

QByteArray le16(quint32 v) { return QByteArray(1, char(v & 0xff)) + char((v >> 8) & 0xff); }

quint32 crc32(const QByteArray &bytes)
{
    quint32 c = 0xffffffffu;
    for (char ch : bytes) {
        c ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return ~c;
}

QByteArray chunk(const QByteArray &type, const QByteArray &data)
{
    const QByteArray body = type + data;
    return be32(quint32(data.size())) + body + be32(crc32(body));
}
} // namespace

QByteArray gifHeader(quint32 width, quint32 height, quint32 frameWidth, quint32 frameHeight)
{
    if (frameWidth == 0 || frameHeight == 0) {
        frameWidth = width;
        frameHeight = height;
    }
    return QByteArray("GIF89a") + le16(width) + le16(height) + QByteArray("\0\0\0", 3) + ',' + le16(0) + le16(0)
           + le16(frameWidth) + le16(frameHeight) + QByteArray("\0\x02\x00;", 4);
}

QByteArray pngHeader(quint32 width, quint32 height, int bitDepth, int colourType)
{
    const QByteArray ihdr = be32(width) + be32(height) + char(bitDepth) + char(colourType) + QByteArray(3, '\0');
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", QByteArray())
           + chunk("IEND", QByteArray());
}

QByteArray svgPage()
{
    return QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"30000\" height=\"30000\">"
                      "<rect width=\"100%\" height=\"100%\"/></svg>");
}

QByteArray iconWrapping(const QByteArray &entry)
{
    QByteArray ico = le16(0) + le16(1) + le16(1);
    ico += QByteArray(2, '\0') + le16(0) + le16(1) + le16(32);
    const quint32 size = quint32(entry.size()), offset = 22;
    ico += le16(size & 0xffff) + le16(size >> 16) + le16(offset & 0xffff) + le16(offset >> 16);
    return ico + entry;
}

QByteArray psdHeader(quint32 width, quint32 height, int channels, int depth)
{
    QByteArray psd("8BPS");
    psd += be16(1) + QByteArray(6, '\0') + be16(quint32(channels));
    psd += be32(height) + be32(width);
    psd += be16(quint32(depth)) + be16(3);   // RGB
    psd += be32(0) + be32(0) + be32(0);      // colour data, resources, layers
    psd += be16(0);                          // raw image data follows (none)
    return psd;
}

QByteArray pcxShortLines()
{
    QByteArray pcx(128, '\0');
    pcx[0] = 0x0A;
    pcx[1] = 5;
    pcx[2] = 1;
    pcx[3] = 8;
    pcx.replace(8, 2, le16(999)); // xmax: 1000 columns
    pcx[65] = 1;
    pcx.replace(66, 2, le16(2));
    pcx.replace(68, 2, le16(1));
    return pcx + QByteArray(25, char(0xC1));
}

QByteArray dngHeader(quint32 width, quint32 height)
{
    auto le32 = [](quint32 v) { return le16(v & 0xffff) + le16(v >> 16); };
    struct Entry
    {
        quint16 tag, type;
        quint32 count;
        QByteArray value; // up to 4 bytes, stored in place
    };
    const QByteArray make("Canon\0\0\0", 8);
    const quint32 entries = 15, ifdSize = 2 + entries * 12 + 4, makeAt = 8 + ifdSize, dataAt = makeAt + 8;
    const Entry list[entries] = {
        {254, 4, 1, le32(0)},
        {256, 4, 1, le32(width)},
        {257, 4, 1, le32(height)},
        {258, 3, 1, le16(16) + le16(0)},
        {259, 3, 1, le16(1) + le16(0)},
        {262, 3, 1, le16(32803) + le16(0)},
        {271, 2, 6, le32(makeAt)},
        {273, 4, 1, le32(dataAt)},
        {277, 3, 1, le16(1) + le16(0)},
        {278, 4, 1, le32(height)},
        {279, 4, 1, le32(0xffffffffu)},
        {33421, 3, 2, le16(2) + le16(2)},
        {33422, 1, 4, QByteArray("\0\1\1\2", 4)},
        {50706, 1, 4, QByteArray("\1\4\0\0", 4)},
        {50708, 2, 4, QByteArray("Cam\0", 4)},
    };
    QByteArray dng = QByteArray("II*\0", 4) + le32(8) + le16(entries);
    for (const Entry &e : list)
        dng += le16(e.tag) + le16(e.type) + le32(e.count) + e.value;
    return dng + le32(0) + make + QByteArray(64, char(0x40));
}

} // namespace HostileFiles
