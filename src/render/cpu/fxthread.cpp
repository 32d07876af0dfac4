/*
 * Applies a preset's colour settings to rows of an RGB888 image. A run condenses the preset into
 * flags, factors and lookup tables, fetches the image pointers under a lock, then works through
 * rows from the shared queue or from its own band. Each row passes block by block through float
 * planes, in a fixed order from sharpening to grain, and is stored as bytes again. The tables
 * belong to the worker, while images, preset, queue and countdown are only pointed to. The setters
 * take no lock, so they have to be called before the thread starts.
 */
#include "render/cpu/fxthread.h"

#include "algorithms/blur.h"
#include "algorithms/colorrows.h"
#include "algorithms/grainnoise.h"
#include "core/logging.h"
#include "core/threadpool.h"
#include "presets/preset.h"
#include "presets/records/curvepreset.h"
#include "presets/records/detailpresets.h"
#include "presets/records/grainpreset.h"
#include "render/cpu/renderrows.h"

#include <QImage>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {
// Every row fetch of every worker: fetching a writable row of a shared image may copy it.
QMutex rowMutex;

// Accepts null, so optional inputs can be tested directly. The size has to agree because rows and
// columns of like are used to index image.
bool matches(const QImage *image, const QImage &like)
{
    return image && !image->isNull() && image->size() == like.size() && image->format() == QImage::Format_RGB888;
}

// Linear rise from 0 at a to 1 at b: ramp(0.2, 0.4, 0.3) gives 0.5. a must be below b.
inline float ramp(float a, float b, float v)
{
    return v < a ? 0.0f : v > b ? 1.0f : (v - a) / (b - a);
}

// The corner gradients of the noise cell each octave read last: neighbouring pixels
// mostly fall in the same cell.
struct GrainCells {
    // NaN equals nothing, so the first pixel of each octave fails the cell comparison and loads
    // its gradients.
    float fx[2] = {NAN, NAN};
    float fy[2] = {NAN, NAN};
    // Indexed by octave, corner (0 the cell's own, 1 next in x, 2 next in y, 3 next in both) and x
    // or y component.
    float g[2][4][2] = {};
};

// Film grain added to every channel of the pixel at x, y (-1..1) whose channels sum to sum.
float grainAt(const GrainPreset &gp, float va, float x, float y, float sum, GrainCells &cells)
{
    const float p0x = (2.0f * x * gp.grainSize - 1.0f) * va;
    const float p0y = 2.0f * y * va * gp.grainSize - 1.0f;
    // Cosine and sine of a turn of about 81.6 degrees, which keeps the noise cells from lining up
    // with the pixel rows.
    const float cs = 0.1452804f, sn = 0.9893905f;
    const float u = (p0x * cs - p0y * sn) / va * 0.5f + 0.5f;
    const float w = (p0y * cs + p0x * sn) * 0.5f + 0.5f;
    const int shift = GrainNoise::shift(gp.grainSeed);
    const uint8_t *table = GrainNoise::table().data();
    auto gradient = [&](float cx, float cy, float &gx, float &gy) {
        // The bit mask wraps cell numbers into the table, which needs Side to be a power of two.
        // Negative cells wrap too: -1 becomes Side - 1.
        const int mask = GrainNoise::Side - 1;
        const uint8_t *t = table + 2 * (((int(cy) + shift) & mask) * GrainNoise::Side + ((int(cx) + shift) & mask));
        // Maps a byte to -5..3: 0 gives -5 and 255 gives 3.
        gx = (float(t[0]) / 255.0f * 2.0f - 1.0f) * 4.0f - 1.0f;
        gy = (float(t[1]) / 255.0f * 2.0f - 1.0f) * 4.0f - 1.0f;
    };
    auto pnoise = [&](int octave, float px, float py) {
        const float fx = std::floor(px), fy = std::floor(py);
        const float dx = px - fx, dy = py - fy;
        float(&g)[4][2] = cells.g[octave];
        // The key is the cell alone, so cached gradients hold only while the grain preset stays
        // the same; processRow starts each row with fresh cells.
        if (!(fx == cells.fx[octave] && fy == cells.fy[octave])) {
            gradient(fx, fy, g[0][0], g[0][1]);
            gradient(fx + 1.0f, fy, g[1][0], g[1][1]);
            gradient(fx, fy + 1.0f, g[2][0], g[2][1]);
            gradient(fx + 1.0f, fy + 1.0f, g[3][0], g[3][1]);
            cells.fx[octave] = fx;
            cells.fy[octave] = fy;
        }
        // Each corner contributes its gradient times the distance from that corner, and the four
        // are mixed linearly by dx and dy. Exactly on a cell corner the result is 0.
        const float e00 = g[0][0] * dx + g[0][1] * dy;
        const float e10 = g[1][0] * (dx - 1.0f) + g[1][1] * dy;
        const float e01 = g[2][0] * dx + g[2][1] * (dy - 1.0f);
        const float e11 = g[3][0] * (dx - 1.0f) + g[3][1] * (dy - 1.0f);
        const float a = e00 * (1.0f - dx) + e10 * dx;
        const float b = e01 * (1.0f - dx) + e11 * dx;
        return a * (1.0f - dy) + b * dy;
    };
    float noise = 0.0f;
    float scale = 1.0f, weight = 1.0f;
    for (int octave = 0; octave < 2; ++octave) {
        float n = pnoise(octave, u * scale, w * scale);
        // pow of a negative base with exponent 1.5 is NaN, so the sign is taken out first: -0.25
        // becomes -0.125.
        n = n < 0.0f ? -std::pow(-n, 1.5f) : std::pow(n, 1.5f);
        // The second octave has twice the frequency and half the weight, so the 0.05 bias adds up
        // to 0.075 before grainValue scales it.
        noise += (n + 0.05f) * weight;
        scale *= 2.0f;
        weight *= 0.5f;
    }
    noise *= gp.grainValue;
    const float gray = sum / 768.0f;
    const float low = ramp(0.2f, 0.4f, gray), high = ramp(0.6f, 0.8f, gray);
    // The three weights sum to 1, since high only leaves 0 once low has reached 1. A gray of 0.3
    // gives low 0.5 and high 0, so half grainDark and half grainGray.
    const float tone = (1.0f - low) * gp.grainDark + low * (1.0f - high) * gp.grainGray + high * gp.grainLight;
    noise *= std::clamp(tone, 0.0f, 1.0f);
    return noise * 255.0f;
}
}

// Settings of one run, read from the Preset once before the first row.
struct FxThread::Run {
    int width = 0;
    int height = 0;
    // Bytes per mask pixel, 3 or 1; 0 means the vibrance step runs without a mask.
    int maskStride = 0;
    bool sharpen = false;
    float sharpenFactor = 0.0f;
    float sharpenThreshold = 0.0f;
    bool lut = false;
    const LutPreset *lutPreset = nullptr;
    bool clarity = false;
    float clarityFactor = 0.0f;
    float clarityThreshold = 0.0f;
    bool curves = false;
    bool contrast = false;
    bool partExp = false;
    bool temperature = false;
    int tint = 0;
    bool colorBalance = false;
    const ColorBalancePreset *balance = nullptr;
    int vibrance = 0;
    bool hueBands = false;
    int activeBands[8] = {};  // bands with a shift, in order
    int bandCount = 0;
    bool hsl = false;
    bool blackAndWhite = false;
    int saturation = 0;
    bool exposure = false;
    const ExposurePreset *exposurePreset = nullptr;
    int bandHue[8] = {};
    int bandSaturation[8] = {};
    int bandLightness[8] = {};
    int bw[8] = {};
    bool vignetting = false;
    const VignettingPreset *vignette = nullptr;
    Vignette shape{VignettingPreset()};
    bool grain = false;
    const GrainPreset *grainPreset = nullptr;
    float aspect = 1.0f;
    bool tones = false;         // curves or contrast, through toneTable
    ColorRows::HslStep hslStep;
    bool any = false;           // some step changes pixels
};

FxThread::FxThread() : QThread(nullptr) {}

FxThread::~FxThread()
{
    // The thread must have ended before the countdown and tables it uses are destroyed.
    wait();
    delete ownCountdown;
}

void FxThread::setParams(const QImage *source, QImage *destination, const QImage *sharpening, int begin, int end,
                         const Preset *p, int workerCount)
{
    srcImage = source;
    dstImage = destination;
    sharpenImage = sharpening;
    rowBegin = begin;
    rowEnd = end;
    preset = p;
    // Without a shared countdown the worker makes its own once and reuses it. The count is then
    // forced to 1, because no other worker would count it down.
    if (!countdown) {
        ownCountdown = new BatchCountdown;
        countdown = ownCountdown;
        workerCount = 1;
    } else if (countdown == ownCountdown) {
        workerCount = 1;
    }
    // With a shared countdown every worker's call resets the same object, so all workers must be
    // set up with the same count before the first one starts.
    countdown->reset(workerCount);
}

// Stays in force for later runs; null returns the worker to its own band.
void FxThread::setRowQueue(RowQueue *rows)
{
    queue = rows;
}

// Only used when the run has no matching sharpening image.
void FxThread::setSharpenRadius(float radius)
{
    sharpenRadius = radius;
}

// Kept after the run, so the owner has to clear or replace it before the image goes away.
void FxThread::setBlurredImage(const QImage *image)
{
    blurredImage = image;
}

void FxThread::setVibranceMask(const QImage *image)
{
    vibranceMask = image;
}

void FxThread::setFinalTable(const uint8_t (*table)[256])
{
    finalTable = table;
}

void FxThread::setCountdown(BatchCountdown *shared)
{
    // Null falls back to the worker's own countdown, which may not exist until the next setParams
    // creates it.
    countdown = shared ? shared : ownCountdown;
}

// Fills r and the member tables that processRow reads. run has already checked that the preset and
// source exist. A step whose input image is missing or of another size is switched off here, so
// the row code needs no such checks.
void FxThread::prepare(Run &r)
{
    const Preset &p = *preset;
    r.width = srcImage->width();
    r.height = srcImage->height();

    buildContrastTable(p.contrast.value, p.contrast.mean, contrastTable);
    partExpState.fill(p.partExp);
    r.contrast = p.contrast.value != 0;

    r.blackAndWhite = p.state == 1;
    r.hueBands = false;
    r.bandCount = 0;
    for (int i = 0; i < HslPreset::BandCount; ++i) {
        const HslPreset &band = p.hsl[i];
        // The limits are not wrapped here: centre 10 with range 20 gives -10..30. The smoothing is
        // capped at the range, so smooth 35 becomes 20.
        hueMin[i] = band.centre - band.range;
        hueMax[i] = band.centre + band.range;
        hueSmooth[i] = std::min(band.range, band.smooth);
        r.bandHue[i] = band.hue;
        r.bandSaturation[i] = band.saturation;
        r.bandLightness[i] = band.lightness;
        r.bw[i] = p.bw[i];
        // A band without shifts changes nothing and is skipped.
        const bool shifts = r.blackAndWhite ? p.bw[i] != 0 : band.hue != 0 || band.saturation != 0 || band.lightness != 0;
        if (shifts)
            r.activeBands[r.bandCount++] = i;
        // Looks at the colour and the black and white values whatever the mode, so it can be set
        // while bandCount is 0.
        if (band.hue != 0 || band.saturation != 0 || band.lightness != 0 || p.bw[i] != 0)
            r.hueBands = true;
    }

    const CurvePreset &c = p.curvePreset;
    // A curve needs two points to count; one such curve is enough to turn the step on.
    r.curves = c.rgb.size() >= 2 || c.r.size() >= 2 || c.g.size() >= 2 || c.b.size() >= 2;
    if (r.curves) {
        auto build = [](const QVector<QPointF> &curve, QByteArray &lut) {
            if (curve.size() >= 2) {
                buildCurveLut(curve, lut, 256);
                return;
            }
            // Channels without a curve get an identity table, because the tone table below chains
            // the channel and RGB curves without asking which exist.
            lut.resize(256);
            for (int i = 0; i < 256; ++i)
                lut[i] = char(i);
        };
        build(c.rgb, curveRgb);
        build(c.r, curveR);
        build(c.g, curveG);
        build(c.b, curveB);
    }

    const bool haveBlurred = matches(blurredImage, *srcImage);
    // The amount is not tested: an owner leaves sharpening out by giving neither a matching image
    // nor a usable radius.
    r.sharpen = matches(sharpenImage, *srcImage) || (sharpenRadius > 0.0f && RowwiseBlur::fits(srcImage->size(), sharpenRadius));
    // A percentage doubled: amount 50 gives factor 1.
    r.sharpenFactor = p.unsharpMask.amount * 0.01f * 2.0f;
    r.sharpenThreshold = unsharpThreshold(p.unsharpMask.treshold, smoothK);
    r.lutPreset = &p.lutPreset;
    // prepare comes last so that the table is only built for a LUT in use; if it fails, the step
    // is skipped.
    r.lut = p.lutPreset.opacity != 0 && p.lutPreset.size() != 0 && lutTable.prepare(p.lutPreset);
    r.clarity = p.clarityPreset.value != 0 && haveBlurred;
    // A quarter of the sharpening scale: value 100 gives 0.5.
    r.clarityFactor = float(p.clarityPreset.value) * 0.25f * 0.01f * 2.0f;
    r.clarityThreshold = unsharpThreshold(0, smoothK);
    r.partExp = partExpState.active() && haveBlurred;
    r.temperature = p.temp.value != 0 && whiteBalance.setReference(p.temp.refColor);
    r.tint = p.tintPreset.value;
    r.balance = &p.colorBalancePreset;
    const ColorBalancePreset &cb = p.colorBalancePreset;
    // Dark 0 with range 255 in all channels is the neutral setting.
    r.colorBalance = !(cb.dark == rgb8{0, 0, 0} && cb.range[0] == 255 && cb.range[1] == 255 && cb.range[2] == 255);
    r.vibrance = p.vibrance.value;
    r.blackAndWhite = p.state == 1;
    // Black and white ignores the saturation setting, as the grey step would discard it.
    r.saturation = r.blackAndWhite ? 0 : p.saturation.value;
    r.exposure = p.exposure.value != 0;
    r.exposurePreset = &p.exposure;
    // Hue bands, saturation and exposure share one pass, so any of them turns it on.
    r.hsl = r.hueBands || r.saturation != 0 || r.exposure;
    r.vignette = &p.vignettingPreset;
    r.vignetting = p.vignettingPreset.amount != 0;
    r.shape = Vignette(p.vignettingPreset);
    r.aspect = p.vignettingPreset.aspect;
    r.grainPreset = &p.grainPreset;
    r.grain = p.grainPreset.value != 0;

    // Curves then contrast, and the colour balance, as one table per channel each.
    r.tones = r.curves || r.contrast;
    // Folding the steps into tables costs 256 entries per channel instead of work per pixel. The
    // balance keeps a table of its own because partial exposure, temperature and tint run between
    // the two.
    for (int c = 0; c < 3; ++c) {
        const QByteArray &channel = c == 0 ? curveR : c == 1 ? curveG : curveB;
        for (int v = 0; v < 256; ++v) {
            int t = v;
            // Channel curve first, then the RGB curve: if red 100 maps to 120 and the RGB curve
            // maps 120 to 130, contrast sees 130. The casts matter because QByteArray holds char,
            // which may be negative from 128 up.
            if (r.curves)
                t = uint8_t(curveRgb[uint8_t(channel[t])]);
            if (r.contrast)
                t = contrastTable[t];
            toneTable[c][v] = float(t);
            balanceTable[c][v] = float(cb.applyChannel(c, uint8_t(v)));
        }
    }

    ColorRows::HslStep &h = r.hslStep;
    h.blackAndWhite = r.blackAndWhite;
    h.bandCount = r.hueBands ? r.bandCount : 0;
    // Packs the active bands to the front: with bands 2 and 5 active, they land in slots 0 and 1.
    for (int b = 0; b < h.bandCount; ++b) {
        const int i = r.activeBands[b];
        h.hueMin[b] = float(hueMin[i]);
        h.hueMax[b] = float(hueMax[i]);
        h.hueSmooth[b] = float(hueSmooth[i]);
        h.hueShift[b] = float(r.bandHue[i]);
        const int bs = r.bandSaturation[i];
        // Negative shifts count double: 40 becomes 100, but -40 becomes -200.
        h.satShift[b] = bs >= 0 ? float(bs) * 2.5f : float(bs) * 5.0f;
        h.lightShift[b] = float(r.blackAndWhite ? r.bw[i] : r.bandLightness[i]);
    }
    h.saturation = r.saturation;
    h.exposure = r.exposure;
    h.fillExposure(p.exposure.table);

    // A new step has to be added here as well, or a preset using it alone would take the plain
    // copy in processRow.
    r.any = r.sharpen || r.lut || r.clarity || r.tones || r.partExp || r.temperature || r.tint != 0
            || r.colorBalance || r.vibrance != 0 || r.hsl || r.blackAndWhite || r.vignetting || r.grain;

    r.maskStride = 0;
    // A mask of another size or format is ignored rather than reported. RGB888 has depth 24,
    // giving 3; Grayscale8 gives 1.
    if (vibranceMask && !vibranceMask->isNull() && vibranceMask->size() == srcImage->size()
        && (vibranceMask->format() == QImage::Format_RGB888 || vibranceMask->format() == QImage::Format_Grayscale8))
        r.maskStride = vibranceMask->depth() / 8;
}

void FxThread::run()
{
    if (preset && srcImage && !srcImage->isNull() && srcImage->format() == QImage::Format_RGB888
        && matches(dstImage, *srcImage)) {
        Run r;
        prepare(r);
        // prepare sets these flags only when the blurred image matches, so its pointer is not
        // touched otherwise.
        const bool useBlurred = r.clarity || r.partExp;
        // Base pointers once: a writable fetch of a shared image copies it, which must
        // happen once and before any worker writes (owners detach it before starting).
        const uchar *src, *blurred = nullptr, *sharpen = nullptr, *mask = nullptr;
        uchar *dst;
        {
            QMutexLocker lock(&rowMutex);
            src = srcImage->constBits();
            dst = dstImage->bits();
            if (useBlurred)
                blurred = blurredImage->constBits();
            if (matches(sharpenImage, *srcImage))
                sharpen = sharpenImage->constBits();
            if (r.maskStride)
                mask = vibranceMask->constBits();
        }
        // Rows are addressed by stride, not width * 3, because QImage pads lines to 4 bytes: 5
        // pixels take 15 bytes but 16 per line.
        const qsizetype srcStride = srcImage->bytesPerLine(), dstStride = dstImage->bytesPerLine();
        const qsizetype blurredStride = useBlurred ? blurredImage->bytesPerLine() : 0;
        const qsizetype sharpenStride = sharpen ? sharpenImage->bytesPerLine() : 0;
        const qsizetype maskStride = r.maskStride ? vibranceMask->bytesPerLine() : 0;
        // Without a sharpening image the worker blurs the rows it renders itself.
        std::unique_ptr<RowwiseBlur> rowBlur;
        std::vector<uchar> sharpenRow;
        if (r.sharpen && !sharpen) {
            rowBlur = std::make_unique<RowwiseBlur>(*srcImage, sharpenRadius);
            // One row of scratch space, overwritten for each row rendered.
            sharpenRow.resize(size_t(r.width) * 3);
        }
        auto rows = [&](int first, int last) {
            // Clips to the image, so a chunk 96..112 of a 100-row image renders 96..99.
            for (int y = std::max(first, 0); y < std::min(last, r.height); ++y) {
                const uchar *sharpenLine = sharpen ? sharpen + y * sharpenStride : nullptr;
                if (rowBlur) {
                    rowBlur->row(y, sharpenRow.data());
                    sharpenLine = sharpenRow.data();
                }
                processRow(r, src + y * srcStride, dst + y * dstStride, blurred ? blurred + y * blurredStride : nullptr,
                           sharpenLine, mask ? mask + y * maskStride : nullptr, y);
            }
        };
        if (queue) {
            int first, last;
            while (queue->take(first, last))
                rows(first, last);
        } else {
            rows(rowBegin, rowEnd);
        }
    } else if (rowBegin < rowEnd || queue) {
        TLOG_ERROR << "Colour pass: missing or mismatched images, rows not rendered";
    }
    // Cleared on the failure path too, so neither pointer leaks into a later run.
    vibranceMask = nullptr;
    finalTable = nullptr;
    // Reached even when nothing was rendered, because the batch only completes once every worker
    // has counted itself off. It comes last, after the final write to the image and members.
    if (countdown && countdown->finishOne())
        emit done();
}

void FxThread::processRow(const Run &r, const uint8_t *src, uint8_t *dst, const uint8_t *blurred,
                          const uint8_t *sharpen, const uint8_t *mask, int row)
{
    // With no active step the bytes are copied without the trip through floats, but the final
    // table still applies.
    if (!r.any) {
        std::memcpy(dst, src, size_t(r.width) * 3);
        if (finalTable)
            solidRow(dst, r.width, finalTable);
        return;
    }
    using ColorRows::Block;
    const VignettingPreset &vg = *r.vignette;
    // Places the row inside the preset's area: top -1, bottom 1, row 50 of 200 gives -0.5.
    const float y = vg.areaTop + (vg.areaBottom - vg.areaTop) * float(row) / float(r.height);
    ColorRows::Planes planes;
    float *R = planes.c[0], *G = planes.c[1], *B = planes.c[2];
    alignas(32) float xs[Block];
    // Lives for the whole row, so a noise cell that spans two blocks is not loaded twice.
    GrainCells cells;

    for (int x0 = 0; x0 < r.width; x0 += Block) {
        // The last block may be shorter than Block.
        const int n = std::min(Block, r.width - x0);
        ColorRows::load(src + 3 * x0, planes, n);
        if (r.sharpen)
            ColorRows::unsharp(planes, sharpen + 3 * x0, n, r.sharpenFactor, r.sharpenThreshold, smoothK);
        if (r.lut)
            ColorRows::lut(planes, lutTable, n);
        if (r.clarity)
            ColorRows::unsharp(planes, blurred + 3 * x0, n, r.clarityFactor, r.clarityThreshold, smoothK);
        if (r.tones)
            ColorRows::lookup(planes, toneTable, n);
        if (r.partExp)
            adjustToneRow(partExpState, R, G, B, blurred + 3 * x0, n);
        if (r.temperature)
            ColorRows::whiteBalance(planes, whiteBalance.matrix(), n);
        if (r.tint != 0)
            ColorRows::tint(planes, r.tint, n);
        if (r.colorBalance)
            ColorRows::lookup(planes, balanceTable, n);
        if (r.vibrance != 0)
            ColorRows::vibrance(planes, r.vibrance, mask ? mask + x0 * r.maskStride : nullptr, r.maskStride, n);
        if (r.hsl)
            ColorRows::hsl(planes, r.hslStep, n);
        // Grey follows the hue bands because they need the hue that it removes.
        if (r.blackAndWhite)
            ColorRows::grey(planes, n);
        // Vignetting and grain share these positions, counted from the row's start so that blocks
        // join without a seam.
        if (r.vignetting || r.grain)
            for (int i = 0; i < n; ++i)
                xs[i] = vg.areaLeft + (vg.areaRight - vg.areaLeft) * float(x0 + i) / float(r.width);
        if (r.vignetting)
            r.shape.applyRow(R, G, B, xs, y, n);
        if (r.grain)
            for (int i = 0; i < n; ++i) {
                // The grain is added in full and the sum rounded once, as the view does.
                const float add = grainAt(*r.grainPreset, r.aspect, xs[i], y, R[i] + G[i] + B[i], cells);
                // add was computed from all three channels before any of them changes, and the
                // same amount goes to each.
                R[i] = std::clamp(std::round(R[i] + add), 0.0f, 255.0f);
                G[i] = std::clamp(std::round(G[i] + add), 0.0f, 255.0f);
                B[i] = std::clamp(std::round(B[i] + add), 0.0f, 255.0f);
            }
        ColorRows::store(planes, dst + 3 * x0, n);
        // Works on the stored bytes, so it has to follow store.
        if (finalTable)
            solidRow(dst + 3 * x0, n, finalTable);
    }
}
