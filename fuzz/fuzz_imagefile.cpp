// Feeds whole image files to the reader thread's work on an opened photo: the JPEG
// EXIF check, FreeImage's header and metadata load and the tag parsing. The first byte
// picks the file name's suffix; the rest is the file.
#include "imagefiles/imagereader.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {
const char *const Suffixes[] = {"jpg", "jpeg", "png", "bmp", "gif", "tif", "tiff", "cr2"};

// The reader sends FreeImage's complaints to the Qt log, which stays quiet here.
void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

QTemporaryDir *folder = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler(quiet);
    folder = new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QString path = folder->filePath(QStringLiteral("input.")
                                          + QLatin1String(Suffixes[data[0] % (sizeof Suffixes / sizeof *Suffixes)]));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || out.write(reinterpret_cast<const char *>(data + 1), qint64(size - 1)) != qint64(size - 1))
        return 0;
    out.close();

    ImageMetadata read;
    if (ImageReader::readFile(path, read)) {
        // The save path: the carrier's metadata cloned onto a fresh bitmap and read again.
        ImageReader writer;
        ImageMetadata again;
        ImageReader::readTags(writer.outputBitmap(QImage(4, 4, QImage::Format_RGB888), FIF_JPEG, read).get(), again);
    }
    QFile::remove(path);
    return 0;
}
