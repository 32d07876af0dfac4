#include "imagefiles/jpegdecode.h"

#include "core/imagebufferpool.h"
#include "imagefiles/decodecontrol.h"

#include <QColorSpace>
#include <QCoreApplication>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <algorithm>

#include <jpeglib.h>
#include <jerror.h>

namespace {

struct ErrorExit {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    bool tooManyScans = false;
    bool cancelled = false;
};

// The progress manager first, so that libjpeg's pointer to it leads to the control.
struct Progress {
    jpeg_progress_mgr manager;
    DecodeControl *control = nullptr;
};

// The pixels of decoded photos: a photo of the size of one let go before decodes into
// its memory, touched already, instead of fresh memory.
QImage decodeTarget(int width, int height)
{
    static QMutex mutex;
    static ImageBufferPool pool;
    QMutexLocker lock(&mutex);
    return pool.take(width, height);
}

void leave(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorExit *>(info->err)->jump, 1); }

// A progressive file may repeat its scans without end; real ones have a few dozen.
// Called for every row group of every pass, which also reports progress and stops a
// cancelled decode.
void limitScans(j_common_ptr info)
{
    const auto *d = reinterpret_cast<j_decompress_ptr>(info);
    if (d->input_scan_number > JpegDecode::MaxScans) {
        reinterpret_cast<ErrorExit *>(info->err)->tooManyScans = true;
        leave(info);
    }
    const auto *progress = reinterpret_cast<const Progress *>(info->progress);
    if (DecodeControl *control = progress->control) {
        if (control->cancelled()) {
            reinterpret_cast<ErrorExit *>(info->err)->cancelled = true;
            leave(info);
        }
        const jpeg_progress_mgr &m = progress->manager;
        const qint64 within = m.pass_limit > 0 ? std::min<qint64>(1000 * m.pass_counter / m.pass_limit, 1000) : 0;
        control->report(m.completed_passes * 1000 + within, std::max(1, m.total_passes) * 1000);
    }
}
// Warnings on damaged data: the decoder goes on as far as it can.
void quiet(j_common_ptr, int) {}

// The libjpeg part: nothing here owns memory a longjmp could leak, the result is the
// caller's, and the decoder struct is destroyed on both paths.
bool decode(std::FILE *file, QImage *image, QByteArray *icc, qint64 maxPixels, QString *refusal,
            DecodeControl *control)
{
    jpeg_decompress_struct info;
    ErrorExit error;
    Progress progress;
    progress.manager.progress_monitor = limitScans;
    progress.control = control;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = leave;
    error.manager.emit_message = quiet;
    if (setjmp(error.jump)) {
        if (error.cancelled)
            *refusal = QCoreApplication::translate("Engine", "Opening was cancelled.");
        else if (error.tooManyScans)
            *refusal = QCoreApplication::translate("Engine", "The picture has too many scans to decode.");
        else if (error.manager.msg_code == JERR_NO_BACKING_STORE)
            *refusal = QCoreApplication::translate("Engine", "The picture needs too much memory to decode.");
        jpeg_destroy_decompress(&info);
        *image = QImage();
        return false;
    }
    jpeg_create_decompress(&info);
    info.progress = &progress.manager;
    // Progressive files keep every coefficient of the picture: beyond this they are refused
    // (libjpeg has no backing store) instead of taking memory on top of the picture's own.
    info.mem->max_memory_to_use = long(JpegDecode::MaxDecoderBytes);
    jpeg_stdio_src(&info, file);
    jpeg_save_markers(&info, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&info, TRUE);
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK
        || qint64(info.image_width) * info.image_height > maxPixels) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    JOCTET *profile = nullptr;
    unsigned int profileLength = 0;
    if (jpeg_read_icc_profile(&info, &profile, &profileLength) && profile) {
        *icc = QByteArray(reinterpret_cast<const char *>(profile), int(profileLength));
        std::free(profile);
    }
    info.out_color_space = JCS_EXT_RGB;
    jpeg_start_decompress(&info);
    *image = decodeTarget(int(info.output_width), int(info.output_height));
    if (image->isNull() || info.output_components != 3) {
        jpeg_destroy_decompress(&info);
        *image = QImage();
        return false;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image->scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace

bool JpegDecode::read(const QString &path, QImage &image, qint64 maxPixels, QString *refusal, DecodeControl *control)
{
    image = QImage();
    QString refused;
    std::FILE *file = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!file)
        return false;
    QByteArray icc;
    const bool ok = decode(file, &image, &icc, maxPixels, &refused, control);
    if (refusal)
        *refusal = refused;
    std::fclose(file);
    if (ok && !icc.isEmpty()) {
        const QColorSpace space = QColorSpace::fromIccProfile(icc);
        if (space.isValid())
            image.setColorSpace(space);
    }
    return ok;
}
