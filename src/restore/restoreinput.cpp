#include "restore/restoreinput.h"

#include "openlimits.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PhotoRestore {

namespace {

// Empty when the file behind fd (of size bytes) is an uncompressed BMP that holds every row
// of its picture, as the editor writes them: a compressed one can declare far more pixels than
// its bytes carry.
QString checkPlainBitmap(int fd, qint64 size)
{
    unsigned char h[34] = {};
    if (::pread(fd, h, sizeof h, 0) != qint64(sizeof h) || h[0] != 'B' || h[1] != 'M')
        return QStringLiteral("not a BMP file");
    const auto u16 = [&h](int at) { return qint64(h[at]) | qint64(h[at + 1]) << 8; };
    const auto u32 = [&u16](int at) { return u16(at) | u16(at + 2) << 16; };
    const qint64 offset = u32(10), headerSize = u32(14);
    qint64 width, height, bits, compression = 0;
    if (headerSize == 12) {
        width = u16(18);
        height = u16(20);
        bits = u16(24);
    } else if (headerSize >= 40) {
        width = qAbs(qint64(qint32(quint32(u32(18)))));
        height = qAbs(qint64(qint32(quint32(u32(22)))));
        bits = u16(28);
        compression = u32(30);
    } else {
        return QStringLiteral("not a BMP file");
    }
    // Rows of pixels (3 and 6 only say where the channels lie).
    if (compression != 0 && compression != 3 && compression != 6)
        return QStringLiteral("a compressed BMP file");
    if (width <= 0 || height <= 0 || bits <= 0 || bits > 32)
        return QStringLiteral("a BMP file without a picture");
    const qint64 rows = (width * bits + 31) / 32 * 4 * height;
    if (offset + rows > size)
        return QStringLiteral("the file is too short for the picture it declares (%1 x %2 pixels)")
            .arg(width)
            .arg(height);
    return QString();
}

} // namespace

QImage readInputBitmap(const QString &path, QString &why)
{
    // Opened without waiting, so a FIFO or a device is refused rather than read; the checks and
    // the decode then go through this descriptor, so the file cannot be swapped meanwhile.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        why = QStringLiteral("cannot open %1").arg(path);
        return QImage();
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        why = QStringLiteral("%1 is not a regular file").arg(path);
        return QImage();
    }
    QString refusal = checkPlainBitmap(fd, qint64(info.st_size));
    if (!refusal.isEmpty()) {
        ::close(fd);
        why = QStringLiteral("cannot read %1: %2").arg(path, refusal);
        return QImage();
    }
    const QImage image =
        OpenLimits::readChecked(QStringLiteral("/proc/self/fd/%1").arg(fd), {QStringLiteral("bmp")}, &refusal);
    ::close(fd);
    if (image.isNull()) {
        why = QStringLiteral("cannot read %1: %2").arg(path, refusal);
        return QImage();
    }
    return image;
}

} // namespace PhotoRestore
