/*
 * Assembles image files byte by byte in memory, so that the size a header declares does not depend
 * on how much data follows it. Small helpers write numbers in either byte order, and chunk() adds
 * the length and checksum PNG needs. The header builders concatenate fields in file order, so
 * offsets are computed from field sizes and have to change with them. Two GIF builders also pack
 * LZW codes, and the JPEG builder edits the segments of a picture written by Qt. Nothing is kept
 * between calls.
 */
#include "hostilefiles.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <algorithm>
#include <vector>

namespace HostileFiles {

namespace {
QByteArray be32(quint32 v)
{
    QByteArray b;
    for (int i = 3; i >= 0; --i)
        b.append(char((v >> (8 * i)) & 0xff));
    return b;
}

// Keeps only the low 16 bits, as le16() does: 70000 is written as 4464.
QByteArray be16(quint32 v) { return QByteArray(1, char((v >> 8) & 0xff)) + char(v & 0xff); }

QByteArray le16(quint32 v) { return QByteArray(1, char(v & 0xff)) + char((v >> 8) & 0xff); }

quint32 crc32(const QByteArray &bytes)
{
    // The CRC-32 of PNG, lowest bit first. 0u - (c & 1u) is all ones when that bit is set and zero
    // otherwise, so the polynomial is applied without a branch.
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
    // The length counts the data alone, but the checksum covers type and data; an empty IDAT has
    // length 0 and still a checksum over its four type bytes.
    return be32(quint32(data.size())) + body + be32(crc32(body));
}
} // namespace

QByteArray gifHeader(quint32 width, quint32 height, quint32 frameWidth, quint32 frameHeight)
{
    // One zero is enough to replace both frame dimensions by the screen's.
    if (frameWidth == 0 || frameHeight == 0) {
        frameWidth = width;
        frameHeight = height;
    }
    // The last four bytes are the frame flags, the LZW minimum code size 2, an empty sub-block
    // that ends the data at once, and the trailer.
    return QByteArray("GIF89a") + le16(width) + le16(height) + QByteArray("\0\0\0", 3) + ',' + le16(0) + le16(0)
           + le16(frameWidth) + le16(frameHeight) + QByteArray("\0\x02\x00;", 4);
}

QByteArray gifPicture(quint32 width, quint32 height)
{
    QByteArray gif = QByteArray("GIF89a") + le16(width) + le16(height) + QByteArray("\x80\0\0", 3);
    gif += QByteArray("\x10\x20\x30\xff\xff\xff", 6); // two colours
    gif += ',' + le16(0) + le16(0) + le16(width) + le16(height) + '\0' + '\x02';
    // Codes of 3 bits and up: 4 clears, 5 ends, new entries from 6. After the first code each
    // one repeats colour 0 one pixel longer than the last, until the table is full; the code
    // size follows the decoder's table, which grows from the second code on.
    QByteArray data;
    quint32 bits = 0;
    int held = 0, codeSize = 3, next = 6;
    // Packs codes from the lowest bit up. Fewer than 8 bits are held between calls and a code has
    // at most 12, so 32 bits suffice. The first codes 4, 0 and 6 of 3 bits each give 0x184, of
    // which byte 0x84 is written and one bit stays held.
    auto put = [&](int code) {
        bits |= quint32(code) << held;
        for (held += codeSize; held >= 8; held -= 8, bits >>= 8)
            data.append(char(bits & 0xff));
    };
    put(4);
    put(0);
    // The code 0 just written is the first pixel. A run of n pixels has code n + 4 from n = 2 on:
    // code 6 is two pixels, code 7 three. Each is used just as the decoder creates it; a shorter
    // last run uses an entry that exists already.
    qint64 left = qint64(width) * height - 1;
    int run = 2;
    while (left > 0) {
        const int length = int(std::min<qint64>(left, run));
        put(length == 1 ? 0 : length + 4);
        left -= length;
        // The code size goes from 3 to 4 bits when next reaches 8, and stops at 12. Once next is
        // 4096 no entry is added, so run stays at 4091 and code 4095 repeats until the pixels run
        // out.
        if (next < 4096) {
            if (++next == (1 << codeSize) && codeSize < 12)
                ++codeSize;
            if (next < 4096)
                ++run;
        }
    }
    put(5);
    if (held > 0)
        data.append(char(bits & 0xff));
    // GIF data comes in sub-blocks with a one-byte length, hence at most 255 bytes each; the zero
    // byte added after the loop ends them.
    for (int i = 0; i < data.size(); i += 255) {
        const QByteArray block = data.mid(i, 255);
        gif += char(block.size()) + block;
    }
    return gif + '\0' + ';';
}

QByteArray gifPattern(quint32 width, quint32 height, bool interlaced)
{
    QByteArray gif = QByteArray("GIF89a") + le16(width) + le16(height) + QByteArray("\x87\0\0", 3);
    for (int i = 0; i < 256; ++i)
        gif += QByteArray(1, char(i)) + char(255 - i) + char((i * 37) & 0xff);
    gif += ',' + le16(0) + le16(0) + le16(width) + le16(height) + char(interlaced ? 0x40 : 0) + '\x08';
    // Stored rows: every eighth from 0, every eighth from 4, every fourth from 2, every second from 1.
    std::vector<quint32> rows;
    // Start and step of each pass. For height 10 the rows are 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
    const quint32 passes[4][2] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
    for (const auto &pass : passes)
        for (quint32 y = pass[0]; y < height; y += pass[1])
            rows.push_back(y);
    QByteArray data;
    quint32 bits = 0;
    int held = 0, count = 0;
    auto put = [&](int code) {
        bits |= quint32(code) << held;
        for (held += 9; held >= 8; held -= 8, bits >>= 8)
            data.append(char(bits & 0xff));
    };
    put(256);
    for (quint32 n = 0; n < height; ++n) {
        // n counts rows in stored order and y is the row of the picture, so both layouts decode to
        // the same image.
        const quint32 y = interlaced ? rows[n] : n;
        for (quint32 x = 0; x < width; ++x, ++count) {
            // The decoder adds an entry for each code after the first, from 258 on. 250 codes take
            // it to 506 at most, below the 512 where codes would grow to 10 bits.
            if (count == 250) {
                put(256);
                count = 0;
            }
            put(int((x * 7 + y * 13) % 200));
        }
    }
    put(257);
    if (held > 0)
        data.append(char(bits & 0xff));
    for (int i = 0; i < data.size(); i += 255) {
        const QByteArray block = data.mid(i, 255);
        gif += char(block.size()) + block;
    }
    return gif + '\0' + ';';
}

QByteArray pngHeader(quint32 width, quint32 height, int bitDepth, int colourType)
{
    // IHDR has 13 bytes; the last three zeros select the standard compression and filter methods
    // and no interlacing.
    const QByteArray ihdr = be32(width) + be32(height) + char(bitDepth) + char(colourType) + QByteArray(3, '\0');
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", QByteArray())
           + chunk("IEND", QByteArray());
}

QByteArray svgPage()
{
    // At 4 bytes a pixel, a full rendering would take 3.6 GB.
    return QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"30000\" height=\"30000\">"
                      "<rect width=\"100%\" height=\"100%\"/></svg>");
}

QByteArray iconWrapping(const QByteArray &entry)
{
    QByteArray ico = le16(0) + le16(1) + le16(1);
    // A width and height byte of 0 means 256 in an icon directory. The 6-byte header and this
    // 16-byte entry give the offset 22 below.
    ico += QByteArray(2, '\0') + le16(0) + le16(1) + le16(32);
    const quint32 size = quint32(entry.size()), offset = 22;
    ico += le16(size & 0xffff) + le16(size >> 16) + le16(offset & 0xffff) + le16(offset >> 16);
    return ico + entry;
}

QByteArray psdHeader(quint32 width, quint32 height, int channels, int depth)
{
    QByteArray psd("8BPS");
    psd += be16(1) + QByteArray(6, '\0') + be16(quint32(channels));
    // Photoshop files store the height first.
    psd += be32(height) + be32(width);
    psd += be16(quint32(depth)) + be16(3);   // RGB
    psd += be32(0) + be32(0) + be32(0);      // colour data, resources, layers
    psd += be16(0);                          // raw image data follows (none)
    return psd;
}

QByteArray pcxShortLines()
{
    // Fields not set below stay zero, including both minimums and ymax, which makes the picture
    // one row high. Byte 65 is the number of planes and bytes 66 and 67 are the line length.
    QByteArray pcx(128, '\0');
    pcx[0] = 0x0A;
    pcx[1] = 5;
    pcx[2] = 1;
    pcx[3] = 8;
    pcx.replace(8, 2, le16(999)); // xmax: 1000 columns
    pcx[65] = 1;
    pcx.replace(66, 2, le16(2));
    pcx.replace(68, 2, le16(1));
    // 0xC1 is a run of one whose value is the next byte, so these bytes decode in pairs.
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
    // The directory takes 2 + 15 * 12 + 4 = 186 bytes after the 8-byte header, so the make string
    // is at 194 and the sensor data at 202. A new tag needs a higher entry count, and the tags
    // stay in ascending order.
    const quint32 entries = 15, ifdSize = 2 + entries * 12 + 4, makeAt = 8 + ifdSize, dataAt = makeAt + 8;
    // Each value has to be exactly four bytes, padded where it is shorter, or all later entries
    // and offsets shift. Tag 279 declares a strip of 4294967295 bytes, while 64 follow.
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

QByteArray bmpHeader(quint32 width, quint32 height, int bits, int compression, const QByteArray &data)
{
    auto le32 = [](quint32 v) { return le16(v & 0xffff) + le16(v >> 16); };
    const quint32 colours = bits <= 8 ? 1 : 0;
    // File header, info header and palette: pixel data starts at 58 with the one palette entry and
    // at 54 without.
    const quint32 offset = 14 + 40 + 4 * colours;
    QByteArray info = le32(40) + le32(width) + le32(height) + le16(1) + le16(quint32(bits)) + le32(quint32(compression))
                      + le32(quint32(data.size())) + le32(2835) + le32(2835) + le32(colours) + le32(0);
    const QByteArray palette = colours ? QByteArray("\x80\x80\x80\0", 4) : QByteArray();
    return QByteArray("BM") + le32(offset + quint32(data.size())) + le32(0) + le32(offset) + info + palette + data;
}

QByteArray tiffHeader(quint32 width, quint32 height)
{
    auto le32 = [](quint32 v) { return le16(v & 0xffff) + le16(v >> 16); };
    // Three 16-bit sample depths do not fit in an entry's four bytes, so they are stored behind
    // the directory at 122, and the pixels follow at 128.
    const quint32 entries = 9, bitsAt = 8 + 2 + entries * 12 + 4, dataAt = bitsAt + 6;
    const quint16 tags[entries][2] = {{256, 4}, {257, 4}, {258, 3}, {259, 3}, {262, 3},
                                      {273, 4}, {277, 3}, {278, 4}, {279, 4}};
    const quint32 counts[entries] = {1, 1, 3, 1, 1, 1, 1, 1, 1};
    const QByteArray values[entries] = {le32(width), le32(height), le32(bitsAt),  le16(1) + le16(0), le16(2) + le16(0),
                                        le32(dataAt), le16(3) + le16(0), le32(height), le32(width * 3 * height)};
    QByteArray tiff = QByteArray("II*\0", 4) + le32(8) + le16(entries);
    for (quint32 i = 0; i < entries; ++i)
        tiff += le16(tags[i][0]) + le16(tags[i][1]) + le32(counts[i]) + values[i];
    return tiff + le32(0) + le16(8) + le16(8) + le16(8) + QByteArray(64, char(0x40));
}

namespace {
// A progressive JPEG of a small picture, as Qt writes it.
QByteArray smallProgressiveJpeg()
{
    QImage image(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            image.setPixel(x, y, qRgb(x * 4, y * 4, (x ^ y) * 4));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    writer.setQuality(90);
    // An empty result on failure passes through jpegSegments() and progressiveJpeg() unchanged, so
    // callers get an empty array.
    return writer.write(image) ? bytes : QByteArray();
}

// Start and end of each segment (marker included) up to the end of the file; a scan's
// entropy-coded data belongs to its SOS segment.
QVector<QPair<int, int>> jpegSegments(const QByteArray &jpeg)
{
    QVector<QPair<int, int>> segments;
    int at = 2;
    while (at + 4 <= jpeg.size() && uchar(jpeg[at]) == 0xFF) {
        const uchar marker = uchar(jpeg[at + 1]);
        if (marker == 0xD9)
            break;
        // The length field counts itself but not the two marker bytes.
        int end = at + 2 + (uchar(jpeg[at + 2]) << 8 | uchar(jpeg[at + 3]));
        if (marker == 0xDA) {
            // Within scan data, FF 00 is a stuffed byte and FF D0 to FF D7 are restart markers;
            // any other marker ends the scan.
            while (end + 1 < jpeg.size()
                   && !(uchar(jpeg[end]) == 0xFF && uchar(jpeg[end + 1]) != 0
                        && (uchar(jpeg[end + 1]) < 0xD0 || uchar(jpeg[end + 1]) > 0xD7)))
                ++end;
        }
        segments.append(qMakePair(at, end));
        at = end;
    }
    return segments;
}
} // namespace

QByteArray progressiveJpeg(int repeats, quint16 side)
{
    QByteArray jpeg = smallProgressiveJpeg();
    const QVector<QPair<int, int>> segments = jpegSegments(jpeg);
    int scans = 0;
    for (const auto &segment : segments) {
        const uchar marker = uchar(jpeg[segment.first + 1]);
        // The frame segment comes before the scans, so it is already changed when the second scan
        // returns below. Bytes are overwritten in place, which keeps the segment positions valid.
        if (marker == 0xC2 && side) {
            // The frame: height, width, then 1 x 1 sampling for every component (4:4:4).
            jpeg[segment.first + 5] = char(side >> 8);
            jpeg[segment.first + 6] = char(side & 0xff);
            jpeg[segment.first + 7] = char(side >> 8);
            jpeg[segment.first + 8] = char(side & 0xff);
            for (int c = 0; c < uchar(jpeg[segment.first + 9]); ++c)
                jpeg[segment.first + 11 + 3 * c] = 0x11;
        }
        // A copy takes the scan header and its data, but not tables stored in segments of their
        // own. With repeats = 3 the scan stands four times in a row.
        if (marker == 0xDA && ++scans == 2 && repeats > 0) {
            const QByteArray scan = jpeg.mid(segment.first, segment.second - segment.first);
            QByteArray copies;
            copies.reserve(scan.size() * repeats);
            for (int i = 0; i < repeats; ++i)
                copies += scan;
            return jpeg.left(segment.second) + copies + jpeg.mid(segment.second);
        }
    }
    return jpeg;
}

} // namespace HostileFiles
