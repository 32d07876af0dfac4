/*
 * Decodes a whole file through libjpeg or LibRaw directly, as a yardstick for decoding speed. The
 * pixels are discarded after DoNotOptimize has kept the work alive, and the caller learns only
 * whether the decoding succeeded.
 */
#include "decodereferences.h"

#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <libraw.h>

#include <QFile>

#include <cstdio>
#include <vector>

namespace Bench {

bool decodeLikeDjpeg(const QString &path)
{
    FILE *file = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!file)
        return false;
    jpeg_decompress_struct info;
    jpeg_error_mgr error;
    // The error manager must be in place before the decompressor is created, since creating it can
    // already report errors.
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    // Reading the header sets a default output colour space, so RGB is chosen after it and before
    // decompression starts, which also fixes the output size used below.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    std::vector<JSAMPLE> pixels(size_t(info.output_width) * info.output_height * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels.data() + size_t(info.output_scanline) * info.output_width * 3;
        // Each call advances output_scanline, which moves the row pointer and ends the loop.
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    benchmark::DoNotOptimize(pixels.data());
    return true;
}

bool decodeLikeDcrawEmu(const QString &path)
{
    LibRaw processor(0);
    processor.imgdata.params.use_camera_wb = 1;
    processor.imgdata.params.output_bps = 8;
    // The steps depend on each other in this order, and the first failure skips the rest.
    if (processor.open_file(QFile::encodeName(path).constData()) != LIBRAW_SUCCESS
        || processor.unpack() != LIBRAW_SUCCESS || processor.dcraw_process() != LIBRAW_SUCCESS)
        return false;
    int error = 0;
    libraw_processed_image_t *image = processor.dcraw_make_mem_image(&error);
    benchmark::DoNotOptimize(image);
    LibRaw::dcraw_clear_mem(image);
    return image != nullptr;
}

} // namespace Bench
