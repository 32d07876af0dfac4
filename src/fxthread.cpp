/*
 * Applies a preset's colour adjustments to a range of rows of an RGB888 image on a worker thread.
 * Several workers can render separate row ranges of one destination and share a BatchCountdown,
 * through which the end of the batch is announced. Call setCountdown before setParams, because
 * setParams resets whichever countdown is current, then start the thread. The run condenses the
 * preset into a Run and lookup tables once, then sends each row through a fixed chain of per-pixel
 * steps. Images and preset are borrowed and must stay alive and unchanged until the run ends.
 */
#include "fxthread.h"

#include "algorithms/lut.h"
#include "logging.h"
#include "presets/curvepreset.h"
#include "presets/detailpresets.h"
#include "presets/preset.h"
#include "threadpool.h"

#include <QImage>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <cmath>

namespace {
// Every row fetch of every worker: fetching a writable row of a shared image may copy it.
QMutex rowMutex;

// Passing this test means the rows can be walked at three bytes per pixel alongside those of like,
// without further checks.
bool matches(const QImage *image, const QImage &like)
{
    return image && !image->isNull() && image->size() == like.size() && image->format() == QImage::Format_RGB888;
}

// Rounding down keeps the result non-negative for negative input: -0.25 gives 0.75.
inline float fract(float v) { return v - std::floor(v); }

// Needs a < b, since equal bounds would divide by zero at v == a. For example, ramp(0.2, 0.4, 0.3)
// is 0.5.
inline float ramp(float a, float b, float v)
{
    return v < a ? 0.0f : v > b ? 1.0f : (v - a) / (b - a);
}
}

// Settings of one run, read from the Preset once before the first row.
struct FxThread::Run {
    int width = 0;
    int height = 0;
    // Bytes per mask pixel; 0 means there is no usable mask.
    int maskStride = 0;
    bool sharpen = false;
    float sharpenFactor = 0.0f;
    float sharpenThreshold = 0.0f;
    bool lut = false;
    // Like the other preset pointers here, this leads into the caller's Preset and owns nothing.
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
};

FxThread::FxThread() : QThread(nullptr) {}

// The running thread still uses the countdown, so the wait has to come before the delete. A shared
// countdown belongs to the caller and is left alone.
FxThread::~FxThread()
{
    wait();
    delete ownCountdown;
}

// The row range is half open: end itself is not rendered. With a shared countdown, set up the
// whole batch before starting its first worker, because each call resets the count.
void FxThread::setParams(const QImage *source, QImage *destination, const QImage *sharpening, int begin, int end,
                         const Preset *p, int workerCount)
{
    srcImage = source;
    dstImage = destination;
    sharpenImage = sharpening;
    rowBegin = begin;
    rowEnd = end;
    preset = p;
    // Only this thread reports to its own countdown, so the count is 1 whatever the caller passed.
    if (!countdown) {
        ownCountdown = new BatchCountdown;
        countdown = ownCountdown;
        workerCount = 1;
    } else if (countdown == ownCountdown) {
        workerCount = 1;
    }
    countdown->reset(workerCount);
}

// Feeds clarity and the partial exposure step; prepare turns both off when size or format differ
// from the source.
void FxThread::setBlurredImage(const QImage *image)
{
    blurredImage = image;
}

// Holds for one run only, as run clears it at the end, unlike the blurred image, which stays set.
void FxThread::setVibranceMask(const QImage *image)
{
    vibranceMask = image;
}

// Null returns to the private countdown, which may not exist yet; setParams then creates it.
void FxThread::setCountdown(BatchCountdown *shared)
{
    countdown = shared ? shared : ownCountdown;
}

// Decides which steps run at all, so processRow can test plain flags and rely on the images behind
// them being usable.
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
        // The limits are not wrapped here: centre 0 with range 30 gives -30 to 30.
        hueMin[i] = band.centre - band.range;
        hueMax[i] = band.centre + band.range;
        // The soft edge can't be wider than the distance from the band's centre to its limit.
        hueSmooth[i] = std::min(band.range, band.smooth);
        r.bandHue[i] = band.hue;
        r.bandSaturation[i] = band.saturation;
        r.bandLightness[i] = band.lightness;
        r.bw[i] = p.bw[i];
        // A band without shifts changes nothing and is skipped.
        const bool shifts = r.blackAndWhite ? p.bw[i] != 0 : band.hue != 0 || band.saturation != 0 || band.lightness != 0;
        // The list has eight slots, so BandCount must not grow beyond that without enlarging the
        // arrays in Run.
        if (shifts)
            r.activeBands[r.bandCount++] = i;
        // Looks at the shifts of both modes, unlike the list above. A black and white run whose
        // bands only have colour shifts therefore still takes the HSL round trip, with an empty
        // list.
        if (band.hue != 0 || band.saturation != 0 || band.lightness != 0 || p.bw[i] != 0)
            r.hueBands = true;
    }

    const CurvePreset &c = p.curvePreset;
    // A curve needs two points to count; one such curve is enough to switch the step on.
    r.curves = c.rgb.size() >= 2 || c.r.size() >= 2 || c.g.size() >= 2 || c.b.size() >= 2;
    if (r.curves) {
        auto build = [](const QVector<QPointF> &curve, QByteArray &lut) {
            if (curve.size() >= 2) {
                buildCurveLut(curve, lut, 256);
                return;
            }
            // processRow looks up each table without asking whether its curve was set, so a
            // missing curve becomes the identity.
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
    // The sharpening image alone switches this step on; an amount of 50 gives a factor of 1.
    r.sharpen = matches(sharpenImage, *srcImage);
    r.sharpenFactor = p.unsharpMask.amount * 0.01f * 2.0f;
    r.sharpenThreshold = unsharpThreshold(p.unsharpMask.treshold, smoothK);
    r.lutPreset = &p.lutPreset;
    r.lut = p.lutPreset.opacity != 0 && p.lutPreset.size() != 0;
    r.clarity = p.clarityPreset.value != 0 && haveBlurred;
    // A value of 100 gives 0.5, a quarter of what the same sharpening amount would give.
    r.clarityFactor = float(p.clarityPreset.value) * 0.25f * 0.01f * 2.0f;
    r.clarityThreshold = unsharpThreshold(0, smoothK);
    r.partExp = partExpState.active() && haveBlurred;
    // The reference colour is only set for a non-zero value, and a refused one turns the step off.
    r.temperature = p.temp.value != 0 && whiteBalance.setReference(p.temp.refColor);
    r.tint = p.tintPreset.value;
    r.balance = &p.colorBalancePreset;
    const ColorBalancePreset &cb = p.colorBalancePreset;
    // Black as the dark point and a full range of 255 in each channel is the neutral setting.
    r.colorBalance = !(cb.dark == rgb8{0, 0, 0} && cb.range[0] == 255 && cb.range[1] == 255 && cb.range[2] == 255);
    r.vibrance = p.vibrance.value;
    r.blackAndWhite = p.state == 1;
    r.saturation = r.blackAndWhite ? 0 : p.saturation.value;
    r.exposure = p.exposure.value != 0;
    r.exposurePreset = &p.exposure;
    r.hsl = r.hueBands || r.saturation != 0 || r.exposure;
    r.vignette = &p.vignettingPreset;
    r.vignetting = p.vignettingPreset.amount != 0;
    r.shape = Vignette(p.vignettingPreset);
    r.aspect = p.vignettingPreset.aspect;
    r.grainPreset = &p.grainPreset;
    r.grain = p.grainPreset.value != 0;

    // A mask of another size or format is ignored. RGB888 gives a stride of 3, of which the first
    // channel is read, and Grayscale8 gives 1.
    r.maskStride = 0;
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
        // Callers may pass a range that overshoots the image; the excess rows are dropped.
        const int begin = std::max(rowBegin, 0);
        const int end = std::min(rowEnd, r.height);
        const bool useBlurred = r.clarity || r.partExp;
        for (int y = begin; y < end; ++y) {
            const uchar *src, *blurred = nullptr, *sharpen = nullptr, *mask = nullptr;
            uchar *dst;
            {
                // The lock covers only the pointer fetches. scanLine may detach a shared image and
                // move its rows, whereas the pixel work touches separate rows and can run in
                // parallel.
                QMutexLocker lock(&rowMutex);
                src = srcImage->constScanLine(y);
                dst = dstImage->scanLine(y);
                if (useBlurred)
                    blurred = blurredImage->constScanLine(y);
                if (r.sharpen)
                    sharpen = sharpenImage->constScanLine(y);
                if (r.maskStride)
                    mask = vibranceMask->constScanLine(y);
            }
            processRow(r, src, dst, blurred, sharpen, mask, y);
        }
    } else if (rowBegin < rowEnd) {
        TLOG_ERROR << "Colour pass: missing or mismatched images, rows not rendered";
    }
    vibranceMask = nullptr;
    // Reached on the error path too, so one worker with bad input does not keep the rest of the
    // batch from completing.
    if (countdown && countdown->finishOne())
        emit done();
}

// Each step works on the 8-bit result of the one before, so changing their order changes the
// picture. The blurred, sharpen and mask pointers may be null and are only read under their flags.
void FxThread::processRow(const Run &r, const uint8_t *src, uint8_t *dst, const uint8_t *blurred,
                          const uint8_t *sharpen, const uint8_t *mask, int row)
{
    const VignettingPreset &vg = *r.vignette;
    // Maps the row into the preset's area, so that a partial picture gets its own section of
    // vignette and grain. With an area from 0.25 to 0.75 and 100 rows, row 50 gives 0.5.
    const float y = vg.areaTop + (vg.areaBottom - vg.areaTop) * float(row) / float(r.height);
    const uint8_t *cRgb = reinterpret_cast<const uint8_t *>(curveRgb.constData());
    const uint8_t *cR = reinterpret_cast<const uint8_t *>(curveR.constData());
    const uint8_t *cG = reinterpret_cast<const uint8_t *>(curveG.constData());
    const uint8_t *cB = reinterpret_cast<const uint8_t *>(curveB.constData());

    for (int col = 0; col < r.width; ++col) {
        uint8_t p[3] = {src[0], src[1], src[2]};
        src += 3;

        if (r.sharpen) {
            for (int c = 0; c < 3; ++c)
                p[c] = uint8_t(unsharpChannel(p[c], sharpen[c], r.sharpenFactor, r.sharpenThreshold, smoothK));
            sharpen += 3;
        }
        if (r.lut)
            applyLutToPixel(*r.lutPreset, p);
        if (r.clarity)
            for (int c = 0; c < 3; ++c)
                p[c] = uint8_t(unsharpChannel(p[c], blurred[col * 3 + c], r.clarityFactor, r.clarityThreshold,
                                              smoothK));
        if (r.curves) {
            // The channel's own curve comes first and the common one second: red 100 raised to 120
            // by its curve is then looked up at 120.
            p[0] = cRgb[cR[p[0]]];
            p[1] = cRgb[cG[p[1]]];
            p[2] = cRgb[cB[p[2]]];
        }
        if (r.contrast) {
            p[0] = contrastTable[p[0]];
            p[1] = contrastTable[p[1]];
            p[2] = contrastTable[p[2]];
        }
        if (r.partExp)
            adjustTonePixel(partExpState, p, blurred + col * 3);
        if (r.temperature)
            whiteBalance.apply(p);
        if (r.tint != 0)
            tintPixel(r.tint, p);
        if (r.colorBalance)
            for (int c = 0; c < 3; ++c)
                p[c] = r.balance->applyChannel(c, p[c]);

        if (r.vibrance != 0) {
            // Kept for the mask, which blends the original back in after a positive vibrance.
            const uint8_t before[3] = {p[0], p[1], p[2]};
            const int m1 = (p[0] + p[1] + p[2]) / 3;
            if (r.vibrance < 0) {
                // Pulls each channel towards the mean: at -50 with mean 100, a value of 160
                // becomes 130, and at -100 it would reach 100.
                for (int c = 0; c < 3; ++c)
                    p[c] = uint8_t(clampTrunc(float(p[c]) - float(m1 - p[c]) * float(r.vibrance) / 100.0f));
            } else {
                const int mx = std::max({p[0], p[1], p[2]});
                const int mn = std::min({p[0], p[1], p[2]});
                if (mx != mn) {
                    float f = float(r.vibrance) / 100.0f;
                    if (p[0] == mx)
                        f = f * (1.0f + std::min(1.0f, std::fabs(float(p[1] - p[2]) / float(p[0] - mn)))) * 0.3f;
                    // Spreads the channels away from the minimum, less strongly the more saturated
                    // the pixel already is. With f = 0.4, (200, 120, 80) becomes (215, 109, 56),
                    // whose mean is 126 instead of 133.
                    const float a = float(mx - mn) / 255.0f;
                    const float s1 = f * (2.0f - a);
                    const float s2 = 1.0f + s1 * (1.0f - a);
                    int c1[3];
                    for (int c = 0; c < 3; ++c)
                        c1[c] = int(float(p[c]) * s2 - s1 * float(mn));
                    const int m2 = (c1[0] + c1[1] + c1[2]) / 3;
                    // Also guards the division by m2 below.
                    if (m1 == 0 || m2 == 0) {
                        p[0] = p[1] = p[2] = 0;
                    } else {
                        // Integer quotients through a double: exact, as no fraction is closer than 1 / m2 to a whole.
                        int c2[3];
                        for (int c = 0; c < 3; ++c)
                            c2[c] = int(double(c1[c] * m1) / double(m2));
                        const int top = std::max({c2[0], c2[1], c2[2]});
                        // Shrinks the distances from m2 so that the largest channel lands on 255,
                        // instead of clipping it and shifting the hue. With m2 = 100 and top =
                        // 300, a value of 60 becomes 69.
                        if (top >= 256)
                            for (int &v : c2)
                                v = int(float(v - m2) * float(255 - m2) / float(top - m2) + float(m2));
                        for (int c = 0; c < 3; ++c)
                            p[c] = uint8_t(clampByte(c2[c]));
                    }
                }
                if (mask) {
                    // White in the mask keeps the original pixel and black takes the full effect.
                    const float k = float(mask[col * r.maskStride]) / 255.0f;
                    for (int c = 0; c < 3; ++c)
                        p[c] = uint8_t(int(float(before[c]) * k + float(p[c]) * (1.0f - k)));
                }
            }
        }

        if (r.hsl) {
            int H, S, L;
            rgbToHsl(p, H, S, L);
            if (r.hueBands) {
                // Fades band shifts of saturation and lightness to nothing at black, white and
                // grey. It is computed once, before the loop, so earlier bands do not alter it;
                // the hue, in contrast, is updated in place and the next band's weight sees the
                // new value.
                const float bandMask = (1.0f - std::fabs((float(L) - 127.5f) / 127.5f)) * float(S) / 255.0f;
                for (int b = 0; b < r.bandCount; ++b) {
                    const int i = r.activeBands[b];
                    const float w = hueRangeWeight(hueMin[i], hueMax[i], hueSmooth[i], H);
                    if (w == 0.0f)
                        continue;
                    if (r.blackAndWhite) {
                        // Here bw = 50 at full weight and a mask of 0.5 adds 50 to the lightness.
                        L = int(float(L) + w * float(r.bw[i]) * 2.0f * bandMask);
                    } else {
                        const int bs = r.bandSaturation[i];
                        // Lowering acts twice as strongly as raising: +20 becomes 50, while -20
                        // becomes -100.
                        const float k = bs >= 0 ? float(bs) * 2.5f : float(bs) * 5.0f;
                        H = int(float(H) + float(r.bandHue[i]) * w);
                        S = int(float(S) + w * k * bandMask);
                        L = int(float(L) + w * float(r.bandLightness[i]) * bandMask);
                    }
                }
            }
            if (r.saturation != 0)
                S = saturateHslS(S, r.saturation);
            if (r.exposure)
                applyToneLevelPixel(*r.exposurePreset, H, S, L);
            // The remainder keeps its sign, so -30 has to be turned into 330. S and L may have
            // left 0 to 255 in the steps above and are only clamped in the call below.
            H %= 360;
            if (H < 0)
                H += 360;
            hslToRgb(H, clampByte(S), clampByte(L), p);
        }

        if (r.blackAndWhite) {
            auto part = [](float v) { return std::clamp(v, 0.0f, 255.0f); };
            // Runs after the HSL step, so the band lightness shifts show up in the grey. Each part
            // is clamped before summing, which means a negative weight adds nothing rather than
            // darkening.
            const uint8_t g = uint8_t(clampTrunc(part(p[0] * toBw[0]) + part(p[1] * toBw[1]) + part(p[2] * toBw[2])));
            p[0] = p[1] = p[2] = g;
        }

        // Computed even without a vignette, because the grain needs it too.
        const float x = vg.areaLeft + (vg.areaRight - vg.areaLeft) * float(col) / float(r.width);
        if (r.vignetting)
            r.shape.apply(p, x, y);

        // The noise depends only on position, seed and settings, so splitting the rows among
        // workers leaves no seams.
        if (r.grain) {
            const GrainPreset &gp = *r.grainPreset;
            const float va = r.aspect;
            const float p0x = (2.0f * x * gp.grainSize - 1.0f) * va;
            const float p0y = 2.0f * y * va * gp.grainSize - 1.0f;
            // Sine and cosine of a fixed turn, which keeps the noise lattice from lining up with
            // pixel rows and columns.
            const float cs = 0.1452804f, sn = 0.9893905f;
            const float u = (p0x * cs - p0y * sn) / va * 0.5f + 0.5f;
            const float w = (p0y * cs + p0x * sn) * 0.5f + 0.5f;
            const float seed = gp.grainSeed * 0.1f + 1.0f;
            // Hashes a lattice point into a pseudo-random gradient with components from -5 to 3.
            // Having no state, it gives neighbouring cells the same gradient at a shared corner.
            auto gradient = [&](float qx, float qy, float &gx, float &gy) {
                const float z = std::sin(12.9898f * qx + 78.233f * qy) * 43758.5453f * seed;
                gx = (fract(z) * 2.0f - 1.0f) * 4.0f - 1.0f;
                gy = (fract(1.2154f * z) * 2.0f - 1.0f) * 4.0f - 1.0f;
            };
            // Gradient noise: each corner's gradient is multiplied with the offset from that
            // corner, and the four results are blended linearly by the position within the cell.
            auto pnoise = [&](float px, float py) {
                const float fx = std::floor(px), fy = std::floor(py);
                const float ix = ONE * fx + ONEHALF, iy = ONE * fy + ONEHALF;
                const float dx = px - fx, dy = py - fy;
                float gx, gy;
                gradient(ix, iy, gx, gy);
                const float e00 = gx * dx + gy * dy;
                gradient(ix + ONE, iy, gx, gy);
                const float e10 = gx * (dx - 1.0f) + gy * dy;
                gradient(ix, iy + ONE, gx, gy);
                const float e01 = gx * dx + gy * (dy - 1.0f);
                gradient(ix + ONE, iy + ONE, gx, gy);
                const float e11 = gx * (dx - 1.0f) + gy * (dy - 1.0f);
                const float a = e00 * (1.0f - dx) + e10 * dx;
                const float b = e01 * (1.0f - dx) + e11 * dx;
                return a * (1.0f - dy) + b * dy;
            };
            float noise = 0.0f;
            float scale = 1.0f, weight = 1.0f;
            // The second octave has twice the frequency and half the weight.
            for (int octave = 0; octave < 2; ++octave) {
                float n = pnoise(u * scale, w * scale);
                // pow gives NaN for a negative base with a fractional exponent, so the magnitude
                // is raised and the sign put back.
                n = n < 0.0f ? -std::pow(-n, 1.5f) : std::pow(n, 1.5f);
                noise += (n + 0.05f) * weight;
                scale *= 2.0f;
                weight *= 0.5f;
            }
            noise *= gp.grainValue;
            const float gray = float(p[0] + p[1] + p[2]) / 768.0f;
            const float low = ramp(0.2f, 0.4f, gray), high = ramp(0.6f, 0.8f, gray);
            // The three weights add up to 1, as high only rises once low has reached 1. At gray =
            // 0.3, low is 0.5 and high is 0, which mixes the dark and middle settings equally.
            const float tone = (1.0f - low) * gp.grainDark + low * (1.0f - high) * gp.grainGray + high * gp.grainLight;
            noise *= std::clamp(tone, 0.0f, 1.0f);
            // One amount for the three channels keeps the grain free of colour, except where a
            // channel is clamped.
            const int add = int(noise * 255.0f);
            for (int c = 0; c < 3; ++c)
                p[c] = uint8_t(clampByte(p[c] + add));
        }

        dst[0] = p[0];
        dst[1] = p[1];
        dst[2] = p[2];
        dst += 3;
    }
}
