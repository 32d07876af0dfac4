#include "jpegdecode.h"

#include <QColorSpace>
#include <QCoreApplication>
#include <QFile>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <jerror.h>

namespace {

struct ErrorExit {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    bool tooManyScans = false;
};

void leave(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorExit *>(info->err)->jump, 1); }

// A progressive file may repeat its scans without end; real ones have a few dozen.
void limitScans(j_common_ptr info)
{
    const auto *d = reinterpret_cast<j_decompress_ptr>(info);
    if (d->input_scan_number > JpegDecode::MaxScans) {
        reinterpret_cast<ErrorExit *>(info->err)->tooManyScans = true;
        leave(info);
    }
}
// Warnings on damaged data: the decoder goes on as far as it can.
void quiet(j_common_ptr, int) {}

// The libjpeg part: nothing here owns memory a longjmp could leak, the result is the
// caller's, and the decoder struct is destroyed on both paths.
bool decode(std::FILE *file, QImage *image, QByteArray *icc, qint64 maxPixels, QString *refusal)
{
    jpeg_decompress_struct info;
    ErrorExit error;
    jpeg_progress_mgr progress;
    progress.progress_monitor = limitScans;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = leave;
    error.manager.emit_message = quiet;
    if (setjmp(error.jump)) {
        if (error.tooManyScans)
            *refusal = QCoreApplication::translate("Engine", "The picture has too many scans to decode.");
        else if (error.manager.msg_code == JERR_NO_BACKING_STORE)
            *refusal = QCoreApplication::translate("Engine", "The picture needs too much memory to decode.");
        jpeg_destroy_decompress(&info);
        *image = QImage();
        return false;
    }
    jpeg_create_decompress(&info);
    info.progress = &progress;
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
    *image = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB888);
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

bool JpegDecode::read(const QString &path, QImage &image, qint64 maxPixels, QString *refusal)
{
    image = QImage();
    QString refused;
    std::FILE *file = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!file)
        return false;
    QByteArray icc;
    const bool ok = decode(file, &image, &icc, maxPixels, &refused);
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
