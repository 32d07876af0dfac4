// Feeds crafted metadata to the image reader's tag parsing. The first byte picks the route:
// even: tags of any type and size attached to a bitmap through FreeImage's metadata API;
// odd: the bytes as the EXIF block of a small JPEG file read the way the reader thread does.
#include "imagefiles/imagereader.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QImage>
#include <QtEndian>

#include <cstddef>
#include <cstdint>

namespace {

const char *const Keys[] = {"ISOSpeedRatings", "FocalLength", "FNumber", "ExposureTime", "Orientation", "Make",
                            "Model",           "DateTime",    "Artist",  "XPComment",    "Other"};
const FREE_IMAGE_MDTYPE Types[] = {FIDT_BYTE,  FIDT_ASCII,    FIDT_SHORT,  FIDT_LONG,   FIDT_RATIONAL,
                                   FIDT_SBYTE, FIDT_UNDEFINED, FIDT_SSHORT, FIDT_SLONG, FIDT_SRATIONAL,
                                   FIDT_FLOAT, FIDT_DOUBLE,   FIDT_IFD,    FIDT_PALETTE, FIDT_LONG8};
const int TypeWidths[] = {1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4, 4, 8};

void craftedTags(const uint8_t *data, size_t size)
{
    FreeImageBitmap bitmap = adoptFreeImage(FreeImage_Allocate(8, 8, 24));
    size_t at = 0;
    while (at + 4 <= size) {
        const int model = data[at] % (FIMD_EXIF_RAW + 1);
        const char *key = Keys[data[at + 1] % (sizeof Keys / sizeof *Keys)];
        const int typeIndex = data[at + 2] % (sizeof Types / sizeof *Types);
        const size_t count = data[at + 3] % 16;
        at += 4;
        const size_t length = count * size_t(TypeWidths[typeIndex]);
        if (at + length > size)
            break;
        FITAG *tag = FreeImage_CreateTag();
        FreeImage_SetTagKey(tag, key);
        FreeImage_SetTagType(tag, Types[typeIndex]);
        FreeImage_SetTagCount(tag, DWORD(count));
        FreeImage_SetTagLength(tag, DWORD(length));
        if (length > 0)
            FreeImage_SetTagValue(tag, data + at);
        FreeImage_SetMetadata(FREE_IMAGE_MDMODEL(model), bitmap.get(), key, tag);
        FreeImage_DeleteTag(tag);
        at += length;
    }
    ImageMetadata out;
    ImageReader::readTags(bitmap.get(), out);
}

QByteArray smallJpeg()
{
    QImage img(16, 16, QImage::Format_RGB888);
    img.fill(Qt::gray);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "JPEG", 80);
    return bytes;
}

// Through the reader's own path: EXIF check, FreeImage load, metadata carrier and tags.
void exifInJpeg(const uint8_t *data, size_t size)
{
    static const QByteArray jpeg = smallJpeg();
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("input.jpg"));
    size = std::min<size_t>(size, 65000);
    const QByteArray payload = QByteArray("Exif\0\0", 6) + QByteArray(reinterpret_cast<const char *>(data), int(size));
    QByteArray length(2, 0);
    qToBigEndian(quint16(payload.size() + 2), length.data());
    const QByteArray file = jpeg.left(2) + QByteArray("\xFF\xE1", 2) + length + payload + jpeg.mid(2);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size())
        return;
    out.close();

    ImageMetadata read;
    if (!ImageReader::readFile(path, read))
        return;
    // The save path: the carrier's metadata cloned onto a fresh bitmap and read again.
    ImageReader writer;
    ImageMetadata again;
    ImageReader::readTags(writer.outputBitmap(QImage(4, 4, QImage::Format_RGB888), FIF_JPEG, read).get(), again);
}

void quiet(FREE_IMAGE_FORMAT, const char *) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool init = [] {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        FreeImage_SetOutputMessage(quiet);
        return true;
    }();
    (void)init;
    if (size < 1)
        return 0;
    if (data[0] % 2 == 0)
        craftedTags(data + 1, size - 1);
    else
        exifInJpeg(data + 1, size - 1);
    return 0;
}
