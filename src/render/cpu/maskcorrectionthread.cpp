/*
 * Applies one region's corrections to the pixels under its mask. The work checks the images,
 * prepares tables and factors, fetches the pointers under the shared lock, then takes rows from a
 * queue or every count-th row. Blocks with an empty mask are passed over; the others go through
 * float planes and are either blended with the source or written over the masked pixels. Tables
 * and tone state are members, so one object can do only one such job at a time.
 */
#include "render/cpu/maskcorrectionthread.h"

#include "algorithms/colorfunctions.h"
#include "algorithms/colorrows.h"
#include "core/logging.h"
#include "core/threadpool.h"
#include "presets/records/regionpreset.h"

#include <QImage>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <cstring>

QMutex &renderRowMutex()
{
    // A function-local static is built on first use, and C++ makes that safe when several threads
    // arrive together.
    static QMutex mutex;
    return mutex;
}

namespace {
bool sameRgb(const QImage *image, const QImage &like)
{
    return image && !image->isNull() && image->size() == like.size() && image->format() == QImage::Format_RGB888;
}
}

MaskCorrectionThread::MaskCorrectionThread() : QThread(nullptr) {}

MaskCorrectionThread::~MaskCorrectionThread()
{
    wait();
}

// Stores pointers only; region and images must stay alive until the work ends.
void MaskCorrectionThread::setParams(const RegionPreset *region_, QImage *output_, const QImage *reference_,
                                     const QImage *mask_, const QImage *sharpening_, const QImage *source_,
                                     int index_, int count_)
{
    region = region_;
    output = output_;
    reference = reference_;
    mask = mask_;
    sharpening = sharpening_;
    source = source_;
    index = index_;
    count = count_;
}

void MaskCorrectionThread::run()
{
    process();
}

void MaskCorrectionThread::process()
{
    // count must be positive, or the striped loop at the end would never advance. The reference
    // and sharpening images are not checked here: a mismatch only drops their step.
    if (!region || !source || source->isNull() || source->format() != QImage::Format_RGB888 || count <= 0
        || index < 0 || !sameRgb(output, *source) || !mask || mask->size() != source->size()
        || mask->format() != QImage::Format_Grayscale8) {
        TLOG_ERROR << "Mask correction: missing or mismatched images, region skipped";
        return;
    }
    const RegionPreset &rg = *region;
    const int contrast = rg.contrast.value;
    // Skipped at 0, which may leave an old table; the lookup is skipped then too.
    if (contrast != 0)
        buildContrastTable(contrast, rg.contrast.mean, contrastTable);
    const bool toneOn = rg.partExp[0].value != 0 || rg.partExp[1].value != 0 || rg.partExp[2].value != 0
                        || rg.partExp[3].value != 0;
    if (toneOn)
        tone.fill(rg.partExp);
    const bool useReference = toneOn && sameRgb(reference, *source);
    const bool useSharpening = sameRgb(sharpening, *source);
    // Amount 25 gives a factor of 0.5.
    const float amountFactor = rg.unsharpMask.amount * 0.01f * 2.0f;
    const float threshold = unsharpThreshold(rg.unsharpMask.treshold, softness);
    WhiteBalance whiteBalance;
    const bool tempOn = rg.temp.value != 0 && whiteBalance.setReference(rg.temp.refColor);
    const int tint = rg.tintPreset.value;
    ColorRows::HslStep hsl;
    hsl.hueTurn = float(rg.hue.value);
    hsl.saturation = rg.saturation.value;
    hsl.exposure = rg.exposure.value != 0;
    hsl.fillExposure(rg.exposure.table);
    // The lookup takes one table per channel, so the single contrast table is repeated as floats.
    for (int i = 0; i < 256; ++i)
        contrastPlanes[0][i] = contrastPlanes[1][i] = contrastPlanes[2][i] = float(contrastTable[i]);
    const bool hslOn = rg.hue.value != 0 || hsl.saturation != 0 || hsl.exposure;

    const int width = source->width(), height = source->height();
    // Base pointers once: a writable fetch of a shared image copies it (owners detach first).
    const uchar *sBits, *mBits, *rBits = nullptr, *uBits = nullptr;
    uchar *oBits;
    {
        QMutexLocker lock(&renderRowMutex());
        sBits = source->constBits();
        oBits = output->bits();
        mBits = mask->constBits();
        if (useReference)
            rBits = reference->constBits();
        if (useSharpening)
            uBits = sharpening->constBits();
    }
    ColorRows::Planes planes;
    float *R = planes.c[0], *G = planes.c[1], *B = planes.c[2];
    auto row = [&](int y) {
        uchar *o = oBits + y * output->bytesPerLine();
        // Rows flagged here build on what the output already holds, such as an earlier region's
        // result. The array is indexed by y and needs an entry for every image row.
        const uchar *s = rowsInOutput && rowsInOutput[y] ? o : sBits + y * source->bytesPerLine();
        const uchar *m = mBits + y * mask->bytesPerLine();
        const uchar *r = rBits ? rBits + y * reference->bytesPerLine() : nullptr;
        const uchar *u = uBits ? uBits + y * sharpening->bytesPerLine() : nullptr;
        for (int x0 = 0; x0 < width; x0 += ColorRows::Block) {
            const int n = std::min(ColorRows::Block, width - x0);
            const uchar *mb = m + x0;
            if (std::all_of(mb, mb + n, [](uchar v) { return v == 0; })) {
                // Blending promises a complete output, so unmasked source pixels are copied over.
                // When s and o are the same memory there is nothing to copy.
                if (blend && s != o)
                    std::memcpy(o + 3 * x0, s + 3 * x0, size_t(3 * n));
                continue;
            }
            ColorRows::load(s + 3 * x0, planes, n);
            if (u)
                ColorRows::unsharp(planes, u + 3 * x0, n, amountFactor, threshold, softness);
            if (contrast != 0)
                ColorRows::lookup(planes, contrastPlanes, n);
            // r is only set when some partial exposure is on, so tone has been filled by then.
            if (r)
                adjustToneRow(tone, R, G, B, r + 3 * x0, n);
            if (tempOn)
                ColorRows::whiteBalance(planes, whiteBalance.matrix(), n);
            if (tint != 0)
                ColorRows::tint(planes, tint, n);
            if (hslOn)
                ColorRows::hsl(planes, hsl, n);
            if (blend) {
                // Must come before store, since s may be the very bytes being overwritten. With
                // mask 51, corrected 200 and source 100, (10200 + 20400 + 127) / 255 gives 120.
                ColorRows::blendMasked(planes, s + 3 * x0, mb, n);
                ColorRows::store(planes, o + 3 * x0, n);
                continue;
            }
            // Pixels outside the mask keep what the output holds.
            uchar *ob = o + 3 * x0;
            // Without blending the mask is a switch: any value but 0 takes the full correction.
            for (int i = 0; i < n; ++i)
                if (mb[i] != 0) {
                    // The cast drops fractions and does not clamp, so the steps before must leave
                    // values within 0..255.
                    ob[3 * i] = uchar(R[i]);
                    ob[3 * i + 1] = uchar(G[i]);
                    ob[3 * i + 2] = uchar(B[i]);
                }
        }
    };
    if (queue) {
        int first, last;
        while (queue->take(first, last))
            for (int y = first; y < std::min(last, height); ++y)
                row(y);
    } else {
        // Worker 1 of 4 takes rows 1, 5, 9 and so on, so no two workers write the same row.
        for (int y = index; y < height; y += count)
            row(y);
    }
}

void MaskCorrectionThread::setRowQueue(RowQueue *rows)
{
    queue = rows;
}

void MaskCorrectionThread::setBlend(bool on)
{
    blend = on;
}

void MaskCorrectionThread::setRowsInOutput(const uint8_t *rows)
{
    rowsInOutput = rows;
}
