#include "restore/restoreinput.h"

#include "imagefiles/openlimits.h"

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
    QByteArray first(34, '\0');
    if (::pread(fd, first.data(), first.size(), 0) != first.size() || !first.startsWith("BM"))
        return QStringLiteral("not a BMP file");
    const OpenLimits::BmpHeader h = OpenLimits::bmpHeader(first);
    if (!h.valid || (h.header != 12 && h.header < 40))
        return QStringLiteral("not a BMP file");
    // Rows of pixels (3 and 6 only say where the channels lie).
    if (h.compression != 0 && h.compression != 3 && h.compression != 6)
        return QStringLiteral("a compressed BMP file");
    if (h.width <= 0 || h.height <= 0 || h.bits <= 0 || h.bits > 32)
        return QStringLiteral("a BMP file without a picture");
    if (h.offset > size || h.pixelBytes() > size - h.offset)
        return QStringLiteral("the file is too short for the picture it declares (%1 x %2 pixels)")
            .arg(h.width)
            .arg(h.height);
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
