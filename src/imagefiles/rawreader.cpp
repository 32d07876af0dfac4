/*
 * Turns a camera RAW file into an RGB888 picture by running LibRaw's stages in order: open,
 * unpack, process, copy out. The declared size is checked between opening and unpacking, so an
 * oversized file is refused before its pixel data is unpacked. Three-colour 8-bit output is copied
 * straight into the picture; other output goes through LibRaw's own memory image and is repacked.
 * Progress and cancelling pass through a callback that LibRaw calls as it works.
 */
#include "imagefiles/rawreader.h"

#include "core/logging.h"
#include "imagefiles/decodecontrol.h"
#include "imagefiles/openlimits.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMutex>

#include <libraw.h>

#include <algorithm>
#include <memory>

// The processing buffer takes four 16-bit samples a pixel.
bool RawReader::sizeAllowed(const LibRaw &processor, const QString &path)
{
    const libraw_image_sizes_t &s = processor.imgdata.sizes;
    // The larger of the visible and the full sensor size counts on each side. At 8 bytes a pixel
    // the byte bound is the tighter one: 12000 x 10000 takes 960,000,000 bytes and passes, 12000 x
    // 12000 takes 1,152,000,000 and is refused.
    const qint64 width = std::max<qint64>(s.width, s.raw_width), height = std::max<qint64>(s.height, s.raw_height);
    if (width > 0 && height > 0 && width * height <= OpenLimits::MaxPixels
        && width * height * 8 <= OpenLimits::MaxDecodedBytes)
        return true;
    TLOG_ERROR << "Cannot unpack" << path << "declared size" << width << "x" << height;
    return false;
}

QMutex &RawReader::headerLock()
{
    static QMutex headers;
    return headers;
}

int RawReader::openFile(LibRaw &processor, const QString &path)
{
    // Held only until open_file returns, so unpacking and processing run without it. The mutex is
    // not recursive: a caller already holding headerLock() would deadlock here.
    QMutexLocker lock(&headerLock());
    return processor.open_file(QFile::encodeName(path).constData(), INT64(MaxBufferedSize));
}

namespace {
// LibRaw's stages are single bits in the order it runs them, up to the conversion to RGB.
int followStage(void *data, LibRaw_progress stage, int, int)
{
    auto *control = static_cast<DecodeControl *>(data);
    int index = 0;
    // Turns the stage's bit into its position: stage 32 gives 5, reported as 5 of 20. Later stages
    // stop at 20.
    while (index < 20 && (1 << index) < int(stage))
        ++index;
    control->report(index, 20);
    // A non-zero value makes LibRaw abandon the stage, whose error code then fails the step in
    // open().
    return control->cancelled() ? 1 : 0;
}
}

bool RawReader::open(const QString &path, QImage &image, DecodeControl *control)
{
    QElapsedTimer timer;
    timer.start();
    auto processor = std::make_unique<LibRaw>(0);
    processor->imgdata.params.output_bps = 8;
    processor->imgdata.params.use_camera_wb = 1;
    processor->imgdata.params.max_raw_memory_mb = unsigned(OpenLimits::MaxDecodedBytes >> 20);
    if (control)
        processor->set_progress_handler(followStage, control);

    // Logs either the error or the time since open() began, not the time of that step alone.
    auto step = [&](int result, const char *label) {
        if (result != LIBRAW_SUCCESS) {
            TLOG_ERROR << "Cannot unpack" << path << libraw_strerror(result);
            return false;
        }
        TLOG_TIMING << label << timer.elapsed() << "ms";
        return true;
    };

    // The order matters: the sizes are known only after open_file, and the first failure skips the
    // rest.
    if (!step(openFile(*processor, path), "rawProcessor.open_file")
        || !sizeAllowed(*processor, path)
        || !step(processor->unpack(), "rawProcessor.unpack")
        || !step(processor->dcraw_process(), "rawProcessor.dcraw_process"))
        return false;

    // 8-bit RGB goes straight from LibRaw's image into the picture: one copy.
    int width = 0, height = 0, colors = 0, bits = 0;
    processor->get_mem_image_format(&width, &height, &colors, &bits);
    if (colors == 3 && bits == 8 && width > 0 && height > 0) {
        QImage picture(width, height, QImage::Format_RGB888);
        if (picture.isNull()) {
            TLOG_ERROR << "Cannot unpack" << path << "no memory for" << width << "x" << height;
            return false;
        }
        // QImage pads its rows to four bytes, so LibRaw is given the row length; the final 0 asks
        // for RGB order rather than BGR.
        if (!step(processor->copy_mem_image(picture.bits(), int(picture.bytesPerLine()), 0),
                  "rawProcessor.dcraw_make_mem_image"))
            return false;
        image = picture;
        TLOG_TIMING << "LibRawImageToQImage" << timer.elapsed() << "ms";
        return true;
    }

    int error = LIBRAW_SUCCESS;
    libraw_processed_image_t *processed = processor->dcraw_make_mem_image(&error);
    // A null result without an error code must count as a failure, since processed is dereferenced
    // below.
    if (!processed && error == LIBRAW_SUCCESS)
        error = LIBRAW_UNSPECIFIED_ERROR;
    if (!step(error, "rawProcessor.dcraw_make_mem_image")) {
        LibRaw::dcraw_clear_mem(processed);
        return false;
    }
    QImage picture;
    if (processed->type == LIBRAW_IMAGE_BITMAP)
        picture = LibRawImageToQImage(processed->data, processed->data_size, processed->width, processed->height,
                                      processed->colors, processed->bits);
    // The picture holds its own copy of the pixels, so LibRaw's block can go before the result is
    // checked.
    LibRaw::dcraw_clear_mem(processed);
    if (picture.isNull()) {
        TLOG_ERROR << "Cannot unpack" << path << "unexpected processed image";
        return false;
    }
    image = picture;
    TLOG_TIMING << "LibRawImageToQImage" << timer.elapsed() << "ms";
    return true;
}

QImage RawReader::LibRawImageToQImage(const uchar *data, qint64 dataSize, int width, int height, int colors, int bits)
{
    if (!data || width <= 0 || height <= 0 || colors <= 0 || bits <= 0)
        return QImage();
    // Rounded up to whole bytes: 16 bits give 2 a sample, so three colours take 6 a pixel.
    const qint64 sampleBytes = (bits + 7) / 8;
    const qint64 pixelBytes = colors * sampleBytes;
    if (qint64(width) * height * pixelBytes > dataSize)
        return QImage();
    QImage out(width, height, QImage::Format_RGB888);
    if (out.isNull())
        return out;
    for (int y = 0; y < height; ++y) {
        const uchar *src = data + qint64(y) * width * pixelBytes;
        uchar *dst = out.scanLine(y);
        for (int x = 0; x < width; ++x, src += pixelBytes, dst += 3) {
            if (colors == 3) {
                dst[0] = src[0];
                dst[1] = src[sampleBytes];
                dst[2] = src[2 * sampleBytes];
            } else {
                dst[0] = dst[1] = dst[2] = src[0];
            }
        }
    }
    return out;
}
