/*
 * Derives correction settings for a picture from its own pixel statistics, stores them in the
 * caller's record and usually runs the matching pass on the picture. Most routes go from a
 * histogram to the size or mean of its dark and bright ends, then through a formula, often
 * weighted by the tuning values, to a setting. Because the passes change the image in place, the
 * order of calls matters: a later step measures what an earlier one left. The sky estimator
 * differs, as it leaves its source alone and returns a mask. The last function binds these
 * routines to the engine's table.
 */
#include "algorithms/autocorrection.h"

#include "algorithms/blur.h"
#include "algorithms/colorfunctions.h"
#include "algorithms/correctionpasses.h"
#include "algorithms/imagestats.h"
#include "core/threadpool.h"
#include "engine/engineplugins.h"
#include "presets/preset.h"
#include "presets/records/colorbalancepreset.h"
#include "presets/records/curvepreset.h"
#include "presets/tuningvalues.h"

#include <algorithm>
#include <atomic>
#include <cmath>

using namespace ImageStats;

namespace {

// The product is an int, so the picture may have at most 2,147,483,647 pixels. A null image gives
// 0, which the callers that divide by the count test for.
int pixelCount(const QImage &image)
{
    return image.width() * image.height();
}

// Nearest integer, halves away from zero.
int rounded(float v)
{
    return int(std::lround(v));
}

int clampValue(int v, int lo, int hi)
{
    return std::clamp(v, lo, hi);
}

// Weights the 256 bins by their value instead of visiting the pixels again. The sum is 64-bit, and
// each count is widened before the multiplication, because about 8.4 million pixels of value 255
// already exceed an int.
qint64 luminanceSum(const QImage &image)
{
    const Histogram h = luminanceHistogram(image);
    qint64 sum = 0;
    for (int v = 0; v < 256; ++v)
        sum += qint64(h[v]) * v;
    return sum;
}

// Contrast table of the Preset's value around its mean, applied.
void applyContrast(QImage &image, const Preset &preset)
{
    uint8_t table[256];
    buildContrastTable(preset.contrast.value, preset.contrast.mean, table);
    applyContrastTable(image, table);
}

// The value is stored before updateTable(), and the pass comes last, so that it runs with a table
// refreshed for the new value. No clamping happens here; the value goes in as the caller computed
// it.
void applyExposure(QImage &image, Preset &preset, int value)
{
    preset.exposure.value = value;
    preset.exposure.updateTable();
    applyExposurePass(image, preset);
}

// Both ends of one luminance histogram. Check valid() before passing either end to meanColour(),
// which divides by the count.
struct Tails {
    ColourTail dark;
    ColourTail bright;
    bool valid() const { return dark.count > 0 && bright.count > 0; }
};

// The limit is a number of pixels, not a share; callers multiply their share by the pixel count
// first.
Tails colourTails(const QImage &image, double limit)
{
    const ColourSumHistogram h = luminanceColourHistogram(image);
    return {tailMean(h, limit, HistogramEnd::Low, 0), tailMean(h, limit, HistogramEnd::High, 0)};
}

// The fraction of each mean is dropped: a red sum of 500 over 3 pixels gives 166.
rgb8 meanColour(const ColourTail &tail)
{
    return rgb8{uint8_t(clampByte(int(tail.sumR / tail.count))), uint8_t(clampByte(int(tail.sumG / tail.count))),
                uint8_t(clampByte(int(tail.sumB / tail.count)))};
}

} // namespace

void autoToneRanges(QImage &image, Preset &preset)
{
    const TuningValues t = TuningValues::current();
    const Histogram h = luminanceHistogram(image);
    // The tail size is 7 % of the pixels, so 1000 pixels give 70. Below 15 pixels it truncates to
    // 0, the walks are skipped and the four values come from the shifts alone.
    const qint64 s = qint64(double(pixelCount(image)) * 0.07);
    int a = 0, b = 0, c = 0, e = 0;
    if (s > 0) {
        // Here a becomes the number of bins, counted from black, needed to hold s pixels. With s =
        // 70 and bins of 30, 25 and 40, the sum goes 30, 55, 95 and a ends at 3.
        qint64 sum = h[0];
        a = 1;
        while (s > sum && a < 256)
            sum += h[a++];
        sum = h[255];
        b = 1;
        while (s > sum && b < 256)
            sum += h[255 - b++];
        // The next s pixels are counted from bin a upwards, so c is the width of the band just
        // above the dark tail. The test keeps the first read inside the table, since the do loop
        // takes one bin before it checks anything.
        if (a < 256) {
            sum = 0;
            do
                sum += h[a + c++];
            while (a + c < 256 && sum < s);
        }
        // Nearly all pixels in bin 0 make b 256: the walk then starts at the last bin.
        const int start = std::min(b, 255);
        sum = h[start];
        e = 1;
        for (int i = start - 1; s > sum && i >= 0; --i, ++e)
            sum += h[i];
    }
    PartExpPreset *ranges = preset.partExp;
    ranges[3].value = clampValue(t.blacksShift - int(float(a) * t.blacksPower), -100, 100);
    ranges[2].value = clampValue(int(float(b) * t.whitesPower) - t.whitesShift, -100, 100);
    ranges[0].value = clampValue(int(float(e) * t.highlightsPower) - t.highlightsShift, -100, 100);
    ranges[1].value = clampValue(t.shadowsShift - int(float(c) * t.shadowsPower), -100, 100);

    // The blurred copy must be made before applyToneRanges() changes the image, so that both
    // inputs show the same uncorrected picture.
    QImage blurred;
    blur(image, blurred, t.partExposureRadius);
    applyToneRanges(image, blurred, preset);
}

// The mean is a whole number here, unlike in computeAutoExposure(). With a shift of 120, a mean of
// 100 and a power of 0.5 the value is 10. An empty image returns early, before the division.
void autoExposure(QImage &image, Preset &preset)
{
    const int n = pixelCount(image);
    if (n <= 0)
        return;
    const TuningValues t = TuningValues::current();
    const int mean = int(luminanceSum(image) / n);
    applyExposure(image, preset, rounded(float(t.exposureShift - mean) * t.exposurePower));
}

void autoContrast(QImage &image, Preset &preset)
{
    const TuningValues t = TuningValues::current();
    const Histogram h = luminanceHistogram(image);
    // Half a percent of the pixels, rounded: 1000 pixels give 5.
    const int limit = int(float(pixelCount(image)) / 200.0f + 0.5f);
    // The two ends are moved one bin further inwards than the walks. Walks of 9 and 14 give dark
    // 10 and bright 240, a range of 230. With a positive contrastPower, a wider range lowers the
    // contrast value. Only contrast.value is written; the table also uses contrast.mean as it
    // already stands in the Preset.
    const int dark = binCountWalk(h, limit, HistogramEnd::Low) + 1;
    const int bright = 255 - binCountWalk(h, limit, HistogramEnd::High) - 1;
    const int w = int(float(bright - dark) * t.contrastPower);
    preset.contrast.value = clampValue(t.contrastShift - w, -100, 100);
    applyContrast(image, preset);
}

// Adds the Lab a and b of the dark and bright mean colours and sets the opposite sign, to pull the
// cast back towards neutral. With b of 4 and 6 and a wbTempPower of 0.5, temp becomes -5. If
// either tail is empty, Preset and image stay as they were.
void autoWhiteBalance(QImage &image, Preset &preset)
{
    const TuningValues t = TuningValues::current();
    const Tails tails = colourTails(image, double(float(pixelCount(image)) * t.whiteBalanceRange));
    if (!tails.valid())
        return;
    const rgb8 dark = meanColour(tails.dark);
    const rgb8 bright = meanColour(tails.bright);
    const LabAB labDark = srgbToLab(dark.r, dark.g, dark.b);
    const LabAB labBright = srgbToLab(bright.r, bright.g, bright.b);
    const float a = (labDark.a + labBright.a) * t.wbTintPower;
    const float b = (labDark.b + labBright.b) * t.wbTempPower;
    preset.temp.value = clampValue(rounded(-b), -100, 100);
    preset.temp.updateRefColor();
    preset.tintPreset.value = clampValue(rounded(-a), -100, 100);
    applyWhiteBalance(image, preset);
}

namespace {

// Index 0, 1, 2 is red, green, blue. Each channel is walked in its own histogram, so a triple need
// not be the colour of any real pixel.
struct ChannelMeans {
    int dark[3] = {};
    int bright[3] = {};
};

ChannelMeans channelMeans(const ChannelHistograms &h, double limit)
{
    ChannelMeans m;
    const ValueSumHistogram *columns[3] = {&h.red, &h.green, &h.blue};
    for (int c = 0; c < 3; ++c) {
        const ValueTail dark = tailMean(*columns[c], limit, HistogramEnd::Low, 1);
        const ValueTail bright = tailMean(*columns[c], limit, HistogramEnd::High, 1);
        m.dark[c] = int(dark.sum / dark.count);
        m.bright[c] = int(bright.sum / bright.count);
    }
    return m;
}

// Largest of |G - B|, B - R (signed) and |R - G|.
int colourSpread(const int *rgb)
{
    return std::max({std::abs(rgb[1] - rgb[2]), rgb[2] - rgb[0], std::abs(rgb[0] - rgb[1])});
}

} // namespace

void computeAutoCurves(QImage &image, CurvePreset &curves)
{
    const ChannelHistograms h = channelHistograms(image);
    const float n = float(pixelCount(image));
    // Measures twice: the 5 % tails give the colour spread, and the spread then sets how much the
    // real measurement clips. A spread of 50 clips 1 % at each end; a spread of 2 or less falls to
    // the floor of 0.05 %.
    const ChannelMeans first = channelMeans(h, double(n * 0.05f));
    const int spread = std::max(colourSpread(first.dark), colourSpread(first.bright));
    const float clip = std::clamp(float(spread) * 0.0002f, 0.0005f, 0.9f);
    const ChannelMeans m = channelMeans(h, double(n * clip));

    // Same order as the means. A channel with dark 51 and bright 204 gets the points (0.2, 0) and
    // (0.8, 1), which stretches that range to full scale.
    QVector<QPointF> *channel[3] = {&curves.r, &curves.g, &curves.b};
    // A channel without a range between its tails (a uniform picture) keeps its straight curve;
    // a vertical step would turn it white.
    for (int c = 0; c < 3; ++c)
        *channel[c] = m.bright[c] > m.dark[c]
                          ? QVector<QPointF>{QPointF(m.dark[c] / 255.0, 0.0), QPointF(m.bright[c] / 255.0, 1.0)}
                          : QVector<QPointF>{QPointF(0.0, 0.0), QPointF(1.0, 1.0)};
    // Moves the quarter points outwards and so flattens the middle of the master curve. A spread
    // of 100 puts them at 0.172 and 0.828; a spread of 0 leaves a straight line. The cap of 0.125,
    // reached at a spread of 161, keeps the four x positions in rising order.
    const float e = std::min(float(spread) * 0.00078f, 0.125f);
    curves.rgb = {QPointF(0.0, 0.0), QPointF(double(0.25f - e), 0.25), QPointF(double(0.75f + e), 0.75),
                  QPointF(1.0, 1.0)};
    applyCurveTables(image, curves);
}

bool measureColorBalance(const QImage &image, ColorBalancePreset &balance)
{
    const TuningValues t = TuningValues::current();
    // The tuning value is in thousandths of the picture: 5 means about 5000 pixels out of a
    // million.
    const Tails tails = colourTails(image, double(t.colorBalanceRange / 1000.0f * float(pixelCount(image))));
    if (!tails.valid())
        return false;
    balance.light = meanColour(tails.bright);
    balance.dark = meanColour(tails.dark);
    balance.updateRange();
    return true;
}

void autoColorBalance(QImage &image, ColorBalancePreset &balance)
{
    if (measureColorBalance(image, balance))
        applyColorBalance(image, balance);
}

// The power shrinks tall bins most: 100000 becomes 10000, while 1 stays 1. The limit still comes
// from the real pixel count, so a single large peak cannot end a walk as early as it would in the
// plain histogram.
int compressedHistogramK(const QImage &image)
{
    Histogram h = luminanceHistogram(image);
    for (int &v : h)
        v = int(float(std::pow(double(v), double(0.8f))));
    const int limit = int(float(pixelCount(image)) * 0.05f);
    const int m = 1 + binCountWalk(h, limit, HistogramEnd::Low);
    const int o = 1 + binCountWalk(h, limit, HistogramEnd::High);
    return std::min(m, o);
}

void computeAutoHdr(QImage &image, Preset &preset)
{
    const TuningValues t = TuningValues::current();
    const int k = compressedHistogramK(image);
    // With a positive coefficient, a larger k means less HDR. For k = 51, a shift of 10 and a
    // coefficient of 25 this is 0.7 * 125 = 87.5, stored as 87. Negative results become 0.
    const float strength =
        (1.0f - float(k) / 255.0f - float(t.hdrShift) / 100.0f) * float(t.hdrCoefficient) * 5.0f;
    preset.autoImprove.hdrValue = clampValue(int(strength), 0, 100);
    // Squaring loses the sign, so it is put back: 50 gives 1.5 and -50 gives -1.5. blur() itself
    // works with the absolute radius.
    const float h = float(t.hdrBlur);
    const float radius = (h < 0.0f ? -1.0f : 1.0f) * h * h / 500.0f * 0.3f;
    QImage blurred;
    blur(image, blurred, radius);
    applyHdrPass(image, blurred, preset, image.width(), image.height());
}

void computeAutoExposure(QImage &image, Preset &preset)
{
    const int n = pixelCount(image);
    if (n <= 0)
        return;
    const TuningValues t = TuningValues::current();
    // Keeps the fraction of the mean. The rounded result is then scaled by the coefficient, where
    // 25 is neutral: a value of 10 stays 10, and a coefficient of 50 makes it 20.
    const float mean = float(double(luminanceSum(image)) / double(n));
    const int e = rounded((float(t.exposureShift) - mean) * t.exposurePower);
    applyExposure(image, preset, int(float(t.exposureCoefficient) / 25.0f * float(e)));
}

void computeAutoContrast(QImage &image, Preset &preset)
{
    const TuningValues t = TuningValues::current();
    const int k = compressedHistogramK(image);
    // For k = 61 and a coefficient of 40 this is 20.75 * 0.8 = 16.6, stored as 16. With a positive
    // coefficient, k of 33 or less makes the result negative.
    const float value = (float(k) * 0.75f - 25.0f) * float(t.contrastCoefficient) * 0.02f;
    preset.contrast.value = clampValue(int(value), -100, 100);
    applyContrast(image, preset);
}

void computeAutoVibrance(QImage &image, Preset &preset)
{
    const TuningValues t = TuningValues::current();
    // Whole counts: the rows may be counted in any order.
    std::atomic<qint64> weakCount{0}, strongCount{0};
    const int width = image.width();
    // The lambda holds references to locals, so run() must finish every band before it returns.
    // Each band counts in its own variable and adds to the shared totals once, not once per pixel.
    RowWorkers::run(image.height(), RowChunk, [&](int first, int last) {
        qint64 weakRows = 0;
        for (int y = first; y < last; ++y) {
            const uchar *p = image.constScanLine(y);
            for (int x = 0; x < width; ++x, p += 3) {
                int hue, s, l;
                hslBytes(p[0], p[1], p[2], hue, s, l);
                weakRows += clampByte(s) < 70 ? 1 : 0;
            }
        }
        weakCount += weakRows;
        strongCount += qint64(last - first) * width - weakRows;
    });
    // Starting both at 1 keeps the division defined for an empty image. Totals of 800 weak and 200
    // strong give a share of 0.6, and a coefficient of 42 then gives 25. More strong than weak
    // pixels turn the share negative.
    const qint64 weak = 1 + weakCount, strong = 1 + strongCount;
    const float total = float(weak + strong);
    const float share = float(weak) / total - float(strong) / total;
    preset.vibrance.value = clampValue(int(share * float(t.vibranceCoefficient)), -100, 100);
    applyVibrance(image, preset);
}

QImage computeAutoSky(const QImage &source, Preset &preset)
{
    const TuningValues t = TuningValues::current();
    const QImage image = workingImage(source);
    QImage mask(image.size(), QImage::Format_RGB888);
    // Adds up the sky weight of the upper half only. No pixel weighs more than 1, so a 400 x 400
    // picture, with 80000 pixels there, cannot pass the threshold of 95000.
    float upper = 0.0f;
    // Both start at 1 because they are divisors below.
    qint64 coloured = 1, weighted = 1;
    qint64 sumL = 0, sumS = 0;
    const int half = image.height() / 2;
    for (int y = 0; y < image.height(); ++y) {
        const uchar *p = image.constScanLine(y);
        uchar *out = mask.scanLine(y);
        for (int x = 0; x < image.width(); ++x, p += 3, out += 3) {
            int h, s, m;
            hslBytes(p[0], p[1], p[2], h, s, m);
            if (m <= 79) {
                out[0] = out[1] = out[2] = 0;
                continue;
            }
            // Hue weight with sloping sides: it climbs from 1/19 at 194 to 18/19 at 211, stays 1
            // from 212 to 238 and falls back to 1/19 at 256. This avoids hard edges in the mask.
            float u = 0.0f;
            if (h >= 194 && h <= 211)
                u = float(h - 193) / 19.0f;
            else if (h >= 212 && h <= 238)
                u = 1.0f;
            else if (h >= 239 && h <= 256)
                u = float(257 - h) / 19.0f;
            // Fades in with m: 80 gives 0, 105 gives 0.5, and 130 or more gives 1.
            const float v = std::min(float(m - 80) / 50.0f, 1.0f);
            const float w = u * v;
            if (y < half)
                upper += w;
            out[0] = out[1] = out[2] = uint8_t(clampTrunc(w * 255.0f));
            const float c = w * (1.0f - float(std::abs(m - 127)) / 127.0f) * (float(s) / 255.0f);
            if (c > 0.0f)
                ++coloured;
            if (w > 0.0f)
                ++weighted;
            // Both sums drop their fraction at every pixel, so a contribution of 0.9 to a sum of 0
            // adds nothing. Summing in floating point and truncating once would change the
            // results.
            sumL = qint64(double(sumL) + double(m) * double(c));
            sumS = qint64(double(sumS) + double(w) * double(s));
        }
    }
    // An absolute area: small previews never find a sky.
    if (upper > 95000.0f) {
        // With a coefficient of 20 and means of 61, saturation becomes 46 and lightness 19. The
        // lightness mean is of m times c, not of m alone. Below the threshold both Preset fields
        // keep their earlier values.
        const float k = float(t.skyCoefficient);
        preset.autoImprove.skySaturation =
            clampValue(int(k * (100.0f - float(sumS) / float(weighted)) * 0.06f), 0, 100);
        preset.autoImprove.skyLightness =
            clampValue(int(k * (float(sumL) / float(coloured) - 45.0f) * 0.06f), -100, 100);
    }
    return mask;
}

// The index in steps selects the routine, so these numbers must match the caller's. The lambdas
// dereference the Preset pointer without a test, so it must not be null.
void registerAutoCorrection(AutoCorrectionFunctions &f)
{
    f.steps[0] = [](QImage &image, Preset *p) { autoToneRanges(image, *p); };
    f.steps[1] = [](QImage &image, Preset *p) { autoExposure(image, *p); };
    f.steps[2] = [](QImage &image, Preset *p) { autoContrast(image, *p); };
    f.steps[3] = [](QImage &image, Preset *p) { autoWhiteBalance(image, *p); };
    f.curves = [](QImage &image, CurvePreset &curves) { computeAutoCurves(image, curves); };
    f.hdr = [](QImage &image, Preset *p) { computeAutoHdr(image, *p); };
    f.exposure = [](QImage &image, Preset *p) { computeAutoExposure(image, *p); };
    f.contrast = [](QImage &image, Preset *p) { computeAutoContrast(image, *p); };
    f.vibrance = [](QImage &image, Preset *p) { computeAutoVibrance(image, *p); };
    // The mask is dropped here; callers through the table get only the two sky values in the
    // Preset.
    f.sky = [](QImage &image, Preset *p) { computeAutoSky(image, *p); };
}
