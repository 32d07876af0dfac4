/*
 * Applies the colour settings of one region to the pixels its mask selects, reading from source
 * and writing to output. setParams hands over the images, then run checks them, prepares tables
 * and factors once, and processes rows. Several threads can share one picture, either by taking
 * row ranges from a common queue or by interleaving rows by index and count. For each pixel the
 * order is sharpening, contrast, tone, white balance, tint and finally the hue, saturation and
 * exposure step.
 */
#include "maskcorrectionthread.h"

#include "algorithms/colorfunctions.h"
#include "logging.h"
#include "presets/regionpreset.h"
#include "threadpool.h"

#include <QImage>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>

// One mutex for all callers, created on first use; since C++11 the initialisation of a local
// static is thread-safe.
QMutex &renderRowMutex()
{
    static QMutex mutex;
    return mutex;
}

namespace {
// The row loop reads three bytes per pixel at the same x and y in these images, so size and format
// must match exactly.
bool sameRgb(const QImage *image, const QImage &like)
{
    return image && !image->isNull() && image->size() == like.size() && image->format() == QImage::Format_RGB888;
}
}

MaskCorrectionThread::MaskCorrectionThread() : QThread(nullptr) {}

MaskCorrectionThread::~MaskCorrectionThread()
{
    // The thread object must not be destroyed while run is still going; this blocks until it has
    // ended.
    wait();
}

void MaskCorrectionThread::setParams(const RegionPreset *region_, QImage *output_, const QImage *reference_,
                                     const QImage *mask_, const QImage *sharpening_, const QImage *source_,
                                     int index_, int count_)
{
    // Bare pointers are kept without copying, so the region and the images must stay alive and
    // unchanged in size until run has returned.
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
    // The optional images are not tested here: a missing reference or sharpening image switches
    // its own step off below, while any failure here skips the whole region.
    if (!region || !source || source->isNull() || source->format() != QImage::Format_RGB888 || count <= 0
        || index < 0 || !sameRgb(output, *source) || !mask || mask->size() != source->size()
        || mask->format() != QImage::Format_Grayscale8) {
        TLOG_ERROR << "Mask correction: missing or mismatched images, region skipped";
        return;
    }
    const RegionPreset &rg = *region;
    const int contrast = rg.contrast.value;
    // The table is filled under the same condition that guards its use in the row loop, so a stale
    // one is not read.
    if (contrast != 0)
        buildContrastTable(contrast, rg.contrast.mean, contrastTable);
    const bool toneOn = rg.partExp[0].value != 0 || rg.partExp[1].value != 0 || rg.partExp[2].value != 0
                        || rg.partExp[3].value != 0;
    if (toneOn)
        tone.fill(rg.partExp);
    // The tone step needs the reference pixels; without a fitting image it is left out even when
    // tone values are set.
    const bool useReference = toneOn && sameRgb(reference, *source);
    const bool useSharpening = sameRgb(sharpening, *source);
    // An amount of 50 gives a factor of 1.0, and 100 gives 2.0.
    const float amountFactor = rg.unsharpMask.amount * 0.01f * 2.0f;
    const float threshold = unsharpThreshold(rg.unsharpMask.treshold, softness);
    WhiteBalance whiteBalance;
    // The reference colour is set up for a non-zero value only, and the step also stays off when
    // setReference returns false.
    const bool tempOn = rg.temp.value != 0 && whiteBalance.setReference(rg.temp.refColor);
    const int tint = rg.tintPreset.value;
    const int hue = rg.hue.value;
    const int saturation = rg.saturation.value;
    const bool exposureOn = rg.exposure.value != 0;
    const bool hslOn = hue != 0 || saturation != 0 || exposureOn;

    const int width = source->width(), height = source->height();
    // Base pointers once: a writable fetch of a shared image copies it (owners detach first).
    const uchar *sBits, *mBits, *rBits = nullptr, *uBits = nullptr;
    uchar *oBits;
    {
        // bits() may detach a shared image and move its data, so threads fetch their pointers one
        // at a time; the rows themselves are then processed without the lock.
        QMutexLocker lock(&renderRowMutex());
        sBits = source->constBits();
        oBits = output->bits();
        mBits = mask->constBits();
        if (useReference)
            rBits = reference->constBits();
        if (useSharpening)
            uBits = sharpening->constBits();
    }
    auto row = [&](int y) {
        // Offsets use bytesPerLine, as QImage pads its rows and width * 3 may fall short of the
        // real distance.
        const uchar *s = sBits + y * source->bytesPerLine();
        uchar *o = oBits + y * output->bytesPerLine();
        const uchar *m = mBits + y * mask->bytesPerLine();
        const uchar *r = rBits ? rBits + y * reference->bytesPerLine() : nullptr;
        const uchar *u = uBits ? uBits + y * sharpening->bytesPerLine() : nullptr;
        for (int x = 0; x < width; ++x) {
            // The mask works as a switch: 0 leaves the output pixel as it is, any other value
            // applies the full correction without blending.
            if (m[x] == 0)
                continue;
            uint8_t p[3] = {s[x * 3], s[x * 3 + 1], s[x * 3 + 2]};
            if (u)
                for (int c = 0; c < 3; ++c)
                    p[c] = uint8_t(unsharpChannel(p[c], u[x * 3 + c], amountFactor, threshold, softness));
            if (contrast != 0)
                for (uint8_t &c : p)
                    c = contrastTable[c];
            if (r)
                adjustTonePixel(tone, p, r + x * 3);
            if (tempOn)
                whiteBalance.apply(p);
            if (tint != 0)
                tintPixel(tint, p);
            if (hslOn) {
                int h, sat, l;
                rgbToHsl(p, h, sat, l);
                if (hue != 0) {
                    // Brings the sum back into the circle: 350 + 20 = 370 becomes 10, and 10 - 20
                    // = -10 becomes 350.
                    h += hue;
                    if (h > 360)
                        h -= 360;
                    else if (h < 0)
                        h += 360;
                }
                if (saturation != 0)
                    sat = saturateHslS(sat, saturation);
                if (exposureOn)
                    applyToneLevelPixel(rg.exposure, h, sat, l);
                // The exposure step receives h too, and 360 may be left from above, so it is
                // reduced to 0 to 359 before the conversion.
                h %= 360;
                if (h < 0)
                    h += 360;
                hslToRgb(h, clampByte(sat), clampByte(l), p);
            }
            o[x * 3] = p[0];
            o[x * 3 + 1] = p[1];
            o[x * 3 + 2] = p[2];
        }
    };
    if (queue) {
        int first, last;
        // Threads take ranges until the queue is empty, so a quick one does more rows; last is
        // exclusive and is cut at the image height.
        while (queue->take(first, last))
            for (int y = first; y < std::min(last, height); ++y)
                row(y);
    } else {
        // Without a queue the rows are dealt out in turn: with index 1 and count 4 this thread
        // does rows 1, 5, 9 and so on.
        for (int y = index; y < height; y += count)
            row(y);
    }
}

void MaskCorrectionThread::setRowQueue(RowQueue *rows)
{
    // The queue is not owned and must outlive run; a null pointer selects the interleaved rows.
    queue = rows;
}
