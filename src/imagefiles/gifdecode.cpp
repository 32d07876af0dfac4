/*
 * Decodes the first picture of a memory-mapped GIF straight into the rows of an RGB888 image. The
 * header, palettes, extensions and picture descriptor are read in file order through one Bytes
 * cursor, which CodeReader then shares to gather LZW codes from the sub-blocks. Each code unfolds
 * into palette indices on a stack, and rowOf says where each finished row belongs. Bytes does not
 * check its reads, so has() must come before byte(), le16() and take(). The caller's image is set
 * only after the last row, so any earlier return leaves it null.
 */
#include "imagefiles/gifdecode.h"

#include "imagefiles/decodecontrol.h"

#include <QFile>

#include <cstring>
#include <vector>

namespace {

class Bytes
{
public:
    Bytes(const uchar *data, qint64 size) : m_data(data), m_size(size) {}
    bool has(qint64 n) const { return m_pos + n <= m_size; }
    uchar byte() { return m_data[m_pos++]; }
    int le16()
    {
        const int v = m_data[m_pos] | m_data[m_pos + 1] << 8;
        m_pos += 2;
        return v;
    }
    const uchar *take(qint64 n)
    {
        const uchar *at = m_data + m_pos;
        m_pos += n;
        return at;
    }
    // Skips sub-blocks up to their terminator; false when the file ends first.
    bool skipBlocks()
    {
        while (has(1)) {
            const int n = byte();
            if (n == 0)
                return true;
            if (!has(n))
                return false;
            m_pos += n;
        }
        return false;
    }
    qint64 pos() const { return m_pos; }

private:
    const uchar *m_data;
    qint64 m_size;
    qint64 m_pos = 0;
};

// The codes of the picture's sub-blocks, least significant bit first.
class CodeReader
{
public:
    explicit CodeReader(Bytes &bytes) : m_bytes(bytes) {}
    // -1 when the data ends.
    int next(int size)
    {
        // New bytes go in above the bits already held. With sizes up to 12, at most 11 + 8 = 19 of
        // the 32 bits are in use.
        while (m_held < size) {
            if (m_left == 0) {
                // A length of 0 is the terminator and ends the data too. Checking the whole
                // sub-block here lets its bytes be read unchecked below; after a -1 the reader
                // must not be used again.
                if (!m_bytes.has(1) || (m_left = m_bytes.byte()) == 0 || !m_bytes.has(m_left))
                    return -1;
            }
            m_bits |= quint32(m_bytes.byte()) << m_held;
            m_held += 8;
            --m_left;
        }
        const int code = int(m_bits & ((1u << size) - 1));
        m_bits >>= size;
        m_held -= size;
        return code;
    }

private:
    Bytes &m_bytes;
    quint32 m_bits = 0;
    int m_held = 0;
    int m_left = 0;
};

// Output rows of an interlaced or a plain picture.
int rowOf(int n, int height, bool interlaced)
{
    if (!interlaced)
        return n;
    // First row and step of each pass. For height 10 the passes hold 2, 1, 2 and 5 rows, so n = 3
    // skips the first two passes and gives row 2.
    const int passes[4][2] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
    for (const auto &pass : passes) {
        const int count = (height - pass[0] + pass[1] - 1) / pass[1];
        if (n < count)
            return pass[0] + n * pass[1];
        n -= count;
    }
    return -1;
}

} // namespace

bool GifDecode::read(const QString &path, QImage &image, qint64 maxPixels, DecodeControl *control)
{
    image = QImage();
    QFile file(path);
    // The signature takes 6 bytes and the screen descriptor 7, so the reads up to the first
    // palette need no further check.
    if (!file.open(QIODevice::ReadOnly) || file.size() < 13)
        return false;
    const uchar *data = file.map(0, file.size());
    if (!data)
        return false;
    Bytes in(data, file.size());
    const uchar *header = in.take(6);
    if (std::memcmp(header, "GIF87a", 6) != 0 && std::memcmp(header, "GIF89a", 6) != 0)
        return false;
    const int width = in.le16(), height = in.le16();
    const int flags = in.byte();
    in.take(2);
    if (width <= 0 || height <= 0 || qint64(width) * height > maxPixels || qint64(width) * height < MinPixels)
        return false;
    uchar palette[256][3] = {};
    int colours = 0;
    auto readPalette = [&](int bits) {
        // At most 2 << 7 = 256 colours, which is what palette holds. A picture's own table
        // replaces the screen's, and colours with it.
        colours = 2 << (bits & 7);
        if (!in.has(3 * colours))
            return false;
        std::memcpy(palette, in.take(3 * colours), size_t(3 * colours));
        return true;
    };
    if ((flags & 0x80) && !readPalette(flags))
        return false;

    // Extensions up to the first picture; a transparent colour is left to Qt's reader.
    while (true) {
        if (!in.has(1))
            return false;
        const int block = in.byte();
        if (block == ',')
            break;
        if (block != '!' || !in.has(1))
            return false;
        const int label = in.byte();
        if (label == 0xF9) {
            if (!in.has(1))
                return false;
            const int n = in.byte();
            // Bit 0 of the first byte flags a transparent colour.
            if (n < 1 || !in.has(n) || (in.take(n)[0] & 1))
                return false;
        }
        if (!in.skipBlocks())
            return false;
    }
    if (!in.has(9))
        return false;
    const int left = in.le16(), top = in.le16(), frameWidth = in.le16(), frameHeight = in.le16();
    const int frameFlags = in.byte();
    if (left != 0 || top != 0 || frameWidth != width || frameHeight != height)
        return false;
    if ((frameFlags & 0x80) && !readPalette(frameFlags))
        return false;
    if (colours == 0 || !in.has(1))
        return false;
    const int minSize = in.byte();
    if (minSize < 2 || minSize > 8)
        return false;

    QImage out(width, height, QImage::Format_RGB888);
    if (out.isNull())
        return false;
    const bool interlaced = frameFlags & 0x40;
    // Codes below clear stand for themselves. With minSize 8, clear is 256, end is 257, the first
    // new string gets 258 and codes start at 9 bits.
    const int clear = 1 << minSize, end = clear + 1;
    std::vector<quint16> prefix(4096);
    std::vector<uchar> suffix(4096), stack(4097);
    for (int i = 0; i < clear; ++i)
        suffix[size_t(i)] = uchar(i);
    CodeReader codes(in);
    int size = minSize + 1, next = clear + 2, previous = -1, first = 0;
    int row = 0, x = 0;
    uchar *line = out.scanLine(rowOf(0, height, interlaced));
    while (row < height) {
        const int code = codes.next(size);
        if (code < 0)
            return false;
        if (code == clear) {
            size = minSize + 1;
            next = clear + 2;
            previous = -1;
            continue;
        }
        if (code == end)
            return false;
        int sp = 0, c = code;
        if (previous < 0) {
            // Right after a clear no strings exist yet, so the first code must be a plain index.
            if (code >= clear)
                return false;
            stack[size_t(sp++)] = uchar(code);
            first = code;
        } else {
            if (code > next || (code == next && next >= 4096))
                return false;
            // The code names the string about to be added: the previous one followed by its own
            // first index. That last index goes on the stack first, because the stack is emptied
            // in reverse.
            if (code == next) {
                stack[size_t(sp++)] = uchar(first);
                c = previous;
            }
            // Walks from the string's last index to its first. A prefix is always a smaller code
            // than its entry, so the walk ends.
            while (c >= clear) {
                stack[size_t(sp++)] = suffix[size_t(c)];
                c = prefix[size_t(c)];
            }
            first = c;
            stack[size_t(sp++)] = uchar(first);
            if (next < 4096) {
                prefix[size_t(next)] = quint16(previous);
                suffix[size_t(next)] = uchar(first);
                // Adding entry 511 makes next 512, so the following code is read with 10 bits.
                // Once 4096 entries exist, the table stays as it is until a clear.
                if (++next == (1 << size) && size < 12)
                    ++size;
            }
        }
        previous = code;
        // Indices left over after the last row are dropped, and no end code is needed then.
        while (sp > 0 && row < height) {
            const int index = stack[size_t(--sp)];
            if (index >= colours)
                return false;
            std::memcpy(line + 3 * x, palette[index], 3);
            if (++x == width) {
                x = 0;
                if (++row < height) {
                    if (control) {
                        control->report(in.pos(), file.size());
                        if (control->cancelled())
                            return false;
                    }
                    line = out.scanLine(rowOf(row, height, interlaced));
                }
            }
        }
    }
    image = out;
    return true;
}
