// Writes the patch panel's tutorial animation (data/tutorials/patch.gif) and its
// information icon (src/resources/styles/dark/i.png). Qt writes no GIF, so the
// animation goes through the small GIF89a writer below.
// Usage: make_patch_tutorial <source root>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// ---- GIF writer: 256-colour global palette, looping, LZW-coded frames ----

class BitWriter
{
public:
    // Packs codes of varying width into bytes, lowest bit first, and cuts the bytes into GIF
    // sub-blocks, each led by its length. It keeps a reference to out, which must outlive the
    // writer, and the data is incomplete until finish has run.
    explicit BitWriter(QByteArray &out) : m_out(out) {}
    void write(int code, int bits)
    {
        // At most 7 bits wait from the previous call and a code has up to 12, so 19 of the 32 bits
        // are in use at most. Writing 256 in 9 bits to an empty accumulator pushes a zero byte and
        // leaves a single 1 bit.
        m_acc |= quint32(code) << m_count;
        m_count += bits;
        while (m_count >= 8) {
            push(uchar(m_acc & 0xff));
            m_acc >>= 8;
            m_count -= 8;
        }
    }
    void finish()
    {
        // Left-over bits go out as one last byte with zeros in its upper part.
        if (m_count > 0)
            push(uchar(m_acc & 0xff));
        m_acc = 0;
        m_count = 0;
        // The partial block has to go out before the terminator, because a reader stops at the
        // zero length byte.
        flushBlock();
        m_out.append(char(0)); // block terminator
    }

private:
    void push(uchar byte)
    {
        m_block.append(char(byte));
        // 255 is the largest length the single leading byte can hold.
        if (m_block.size() == 255)
            flushBlock();
    }
    void flushBlock()
    {
        // An empty block would be written as length zero, which ends the image data too early.
        if (m_block.isEmpty())
            return;
        m_out.append(char(m_block.size()));
        m_out.append(m_block);
        m_block.clear();
    }
    QByteArray &m_out;
    QByteArray m_block;
    quint32 m_acc = 0;
    int m_count = 0;
};

// Grows the current string while the table knows it together with the next pixel. Otherwise it
// writes the string's code and stores the longer string as a new entry. The pixels must not be
// empty, since the first one is read unchecked.
void lzwEncode(QByteArray &out, const QByteArray &pixels)
{
    constexpr int MinCodeSize = 8, Clear = 256, End = 257, MaxCode = 4095;
    out.append(char(MinCodeSize));
    BitWriter bits(out);
    // Indexed by string code times 256 plus the next byte, with -1 for an unknown pair. That is
    // 1,048,576 ints, about 4 MB, for each call.
    std::vector<int> table(size_t(MaxCode + 1) * 256, -1);
    // maxCode is the last code in use. 256 and 257 are reserved, so the first stored string
    // becomes 258.
    int codeSize = MinCodeSize + 1, maxCode = End;
    bits.write(Clear, codeSize);
    int current = uchar(pixels.at(0));
    for (int i = 1; i < pixels.size(); ++i) {
        const int next = uchar(pixels.at(i));
        int &entry = table[size_t(current) * 256 + size_t(next)];
        if (entry >= 0) {
            current = entry;
            continue;
        }
        bits.write(current, codeSize);
        entry = ++maxCode;
        // The width grows once the newest entry no longer fits: storing entry 512 moves the
        // following codes from 9 to 10 bits.
        if (maxCode >= (1 << codeSize))
            ++codeSize;
        if (maxCode == MaxCode) {
            // The clear code goes out at the old width, as the reader resets its own width after
            // reading it. Restarting at 4095 keeps codes within the 12 bits GIF allows.
            bits.write(Clear, codeSize);
            std::fill(table.begin(), table.end(), -1);
            codeSize = MinCodeSize + 1;
            maxCode = End;
        }
        current = next;
    }
    bits.write(current, codeSize);
    // The reader counts an entry for the last code too before it reads the end code.
    if (maxCode + 1 >= (1 << codeSize) && codeSize < 12)
        ++codeSize;
    // With maxCode at 511, for example, the end code goes out in 10 bits rather than 9.
    bits.write(End, codeSize);
    bits.finish();
}

// GIF stores numbers with the low byte first, so 240 becomes F0 00. Bits above the sixteenth are
// dropped.
void append16(QByteArray &out, int value)
{
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

// frames: indices into palette (256 entries), each width x height bytes.
QByteArray gifFile(int width, int height, const QVector<QRgb> &palette, const QVector<QByteArray> &frames,
                   const QVector<int> &delays)
{
    QByteArray out("GIF89a");
    append16(out, width);
    append16(out, height);
    out.append(char(0xf7)); // global table of 256 entries, 8-bit resolution
    out.append(char(0));
    out.append(char(0));
    // The header promises 256 colours, so a shorter palette is filled up with black and entries
    // past 256 are ignored.
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < palette.size() ? palette.at(i) : 0;
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    // The length is passed explicitly because the block contains zero bytes, where a plain string
    // append would stop. The loop count of zero means repeat without end.
    out.append("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (int f = 0; f < frames.size(); ++f) {
        out.append("\x21\xf9\x04\x04", 4); // graphic control: keep the frame
        // Delays are in hundredths of a second. A frame without an entry gets 10.
        append16(out, delays.value(f, 10));
        out.append(char(0));
        out.append(char(0));
        out.append(char(0x2c));
        append16(out, 0);
        append16(out, 0);
        append16(out, width);
        append16(out, height);
        // No local colour table and no interlacing, so the frame uses the global palette and plain
        // row order.
        out.append(char(0));
        lzwEncode(out, frames.at(f));
    }
    out.append(char(0x3b));
    return out;
}

// ---- the animation ----

// 6 x 6 x 6 colour cube and 40 greys.
QVector<QRgb> makePalette()
{
    // paletteIndex computes positions from this order: the cube fills 0 to 215 with red changing
    // slowest, and the greys fill 216 to 255.
    QVector<QRgb> palette;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                palette << qRgb(r * 51, g * 51, b * 51);
    for (int i = 0; i < 40; ++i)
        palette << qRgb(i * 255 / 39, i * 255 / 39, i * 255 / 39);
    return palette;
}

uchar paletteIndex(QRgb c)
{
    const int r = qRed(c), g = qGreen(c), b = qBlue(c);
    // Nearly grey pixels use the finer grey ramp. (100, 102, 98) averages 100, and 100 * 39 / 255
    // is 15, so the index is 231.
    if (qAbs(r - g) < 6 && qAbs(g - b) < 6)
        return uchar(216 + (r + g + b) / 3 * 39 / 255);
    // Adding 25 before dividing rounds each channel to the nearest step of 51. (200, 100, 50)
    // gives steps 4, 2 and 1, so the index is 144 + 12 + 1 = 157.
    return uchar(((r + 25) / 51) * 36 + ((g + 25) / 51) * 6 + (b + 25) / 51);
}

QByteArray indexed(const QImage &frame)
{
    QByteArray bytes;
    bytes.reserve(frame.width() * frame.height());
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            bytes.append(char(paletteIndex(frame.pixel(x, y))));
    return bytes;
}

QImage meadow(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    // The fixed seed makes the noise the same on each run, so the output can be reproduced.
    quint32 seed = 12345;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            seed = seed * 214013u + 2531011u;
            // Five bits of the generator give noise from -16 to 15, which the green, red and blue
            // channels share so that brightness varies more than hue.
            const int noise = int((seed >> 16) & 31) - 16;
            const double t = double(y) / size.height();
            const int g = int(150 + 40 * std::sin(x * 0.15) * std::cos(y * 0.2)) + noise;
            image.setPixel(x, y, qRgb(qBound(0, int(60 + 40 * t) + noise, 255), qBound(0, g, 255),
                                      qBound(0, int(40 + 20 * t) + noise / 2, 255)));
        }
    return image;
}

QPainterPath lasso(const QPointF &centre)
{
    QPainterPath path;
    // Counting up to and including 24 repeats the first point, which closes the outline with 25
    // path elements.
    for (int i = 0; i <= 24; ++i) {
        const double a = i * 2 * M_PI / 24;
        const QPointF p = centre + QPointF(34 * std::cos(a) + 3 * std::sin(3 * a), 22 * std::sin(a));
        i ? path.lineTo(p) : path.moveTo(p);
    }
    return path;
}

void drawOutline(QPainter &p, const QPainterPath &path)
{
    p.setBrush(Qt::NoBrush);
    // The wider black stroke goes first, leaving a dark edge of half a pixel on both sides of the
    // white line. It stays visible on grass and scratch alike.
    p.setPen(QPen(Qt::black, 2.2));
    p.drawPath(path);
    p.setPen(QPen(Qt::white, 1.2));
    p.drawPath(path);
}

void drawPointer(QPainter &p, const QPointF &at)
{
    QPainterPath arrow;
    arrow.moveTo(at);
    arrow.lineTo(at + QPointF(0, 14));
    arrow.lineTo(at + QPointF(4, 10));
    arrow.lineTo(at + QPointF(8, 13));
    arrow.lineTo(at + QPointF(9, 12));
    arrow.lineTo(at + QPointF(6, 9));
    arrow.lineTo(at + QPointF(10, 8));
    arrow.closeSubpath();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPath(arrow);
}

bool writeAnimation(const QString &path)
{
    const QSize size(240, 120);
    const QImage clean = meadow(size);
    // Painting on the copy leaves clean untouched, and the last frame needs it. The scratch lies
    // wholly inside the lasso drawn later.
    QImage damaged = clean;
    {
        QPainter p(&damaged);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(245, 240, 230), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(45, 45), QPointF(80, 75));
        p.drawLine(QPointF(80, 75), QPointF(92, 62));
    }
    const QPointF from(68, 60), to(176, 60);
    const QPainterPath outline = lasso(from);
    QVector<QImage> frames;
    QVector<int> delays;
    // Drawing the lasso.
    for (int step = 1; step <= 6; ++step) {
        QImage f = damaged;
        QPainter p(&f);
        p.setRenderHint(QPainter::Antialiasing);
        const double part = step / 6.0;
        QPainterPath partial;
        const int n = outline.elementCount();
        // With 25 elements, step 1 draws 4 points, step 2 draws 8 and step 6 the whole outline.
        for (int i = 0; i < int(n * part); ++i)
            i ? partial.lineTo(outline.elementAt(i)) : partial.moveTo(outline.elementAt(i));
        drawOutline(p, partial);
        drawPointer(p, partial.isEmpty() ? from : partial.currentPosition());
        frames << f;
        delays << 20;
    }
    // Dragging the copy onto clean meadow.
    for (int step = 0; step <= 5; ++step) {
        QImage f = damaged;
        QPainter p(&f);
        p.setRenderHint(QPainter::Antialiasing);
        // The copy moves right by 21.6 pixels a frame, from 0 to 108, while the original outline
        // stays in place.
        const QPointF shift = (to - from) * (step / 5.0);
        drawOutline(p, outline);
        drawOutline(p, outline.translated(shift));
        drawPointer(p, from + shift);
        frames << f;
        delays << 20;
    }
    // Dropped: the lassoed area takes the texture under the copy.
    QImage done = damaged;
    {
        QPainter p(&done);
        // The clip limits the drawing to the lasso. Undamaged meadow is painted there at its own
        // position, which covers the scratch without a visible seam.
        p.setClipPath(outline);
        p.drawImage(QPointF(0, 0), clean);
    }
    frames << done;
    // The result stays for 2.5 seconds before the loop restarts, against 0.2 seconds for each
    // earlier frame.
    delays << 250;
    QVector<QByteArray> indices;
    for (const QImage &f : frames)
        indices << indexed(f);
    QFile file(path);
    // QFile does not create folders, so opening fails if the target folder does not exist.
    return file.open(QIODevice::WriteOnly)
           && file.write(gifFile(size.width(), size.height(), makePalette(), indices, delays)) > 0;
}

bool writeInfoIcon(const QString &path)
{
    QImage icon(20, 21, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 200, 200));
    p.drawEllipse(QRectF(1, 1.5, 18, 18));
    p.setBrush(QColor(40, 42, 46));
    // Dot, bar and disc are all centred on x 10, so a change of width needs a matching change of
    // the left edge.
    p.drawEllipse(QRectF(8.6, 4.5, 2.8, 2.8));
    p.drawRoundedRect(QRectF(8.7, 8.5, 2.6, 8), 1, 1);
    p.end();
    return icon.save(path, "PNG");
}

} // namespace

int main(int argc, char **argv)
{
    // Has to be set before the application object, which picks its platform plugin while it is
    // constructed. It lets the tool run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Checked after the application object, which removes the options Qt handles itself from argc.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_patch_tutorial <source root>\n");
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    const bool ok = writeAnimation(root.filePath(QStringLiteral("data/tutorials/patch.gif")))
                    && writeInfoIcon(root.filePath(QStringLiteral("src/resources/styles/dark/i.png")));
    if (!ok)
        std::fprintf(stderr, "make_patch_tutorial: could not write the files\n");
    return ok ? 0 : 1;
}
