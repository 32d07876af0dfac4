/*
 * Reduces images to histograms over luminance or channel bytes and converts single colours between
 * RGB, HSL and Lab. The histogram builders visit the pixels of an RGB888 working image; the tail
 * functions then read only those histograms, from either end, until a pixel budget is used up.
 * Luminance and HSL read tables built on first use and fall back to the direct formula for inputs
 * outside 0..255.
 */
#include "algorithms/imagestats.h"

#include <QImage>
#include <algorithm>
#include <cmath>

namespace ImageStats {

namespace {

// The three products of the luminance byte, each clamped, by channel byte: the same
// doubles the formula gives, looked up.
struct LuminanceProducts {
    double red[256], green[256], blue[256];
    LuminanceProducts()
    {
        constexpr float kr = 0.2126f;
        constexpr float kg = 0.7152f;
        constexpr float kb = 0.0722f;
        for (int v = 0; v < 256; ++v) {
            red[v] = std::clamp(double(kr) * v, 0.0, 255.0);
            green[v] = std::clamp(double(kg) * v, 0.0, 255.0);
            blue[v] = std::clamp(double(kb) * v, 0.0, 255.0);
        }
    }
};

// Built by the first call and shared afterwards; C++ initialises a function's static once even
// when several threads arrive together.
const LuminanceProducts &luminanceProducts()
{
    static const LuminanceProducts products;
    return products;
}

// r, g and b index the tables unchecked, so they must be 0..255. The sum is truncated: pure red
// gives 0.2126 * 255 = 54.2, so 54.
inline int luminanceOf(const LuminanceProducts &t, int r, int g, int b)
{
    return std::clamp(int(t.red[r] + t.green[g] + t.blue[b]), 0, 255);
}

} // namespace

int luminanceByte(int r, int g, int b)
{
    // A negative or larger value has a bit set above the low eight, so one test catches any
    // channel the 256-entry tables can't hold.
    if ((r | g | b) & ~0xff) {
        constexpr float kr = 0.2126f;
        constexpr float kg = 0.7152f;
        constexpr float kb = 0.0722f;
        const double pr = std::clamp(double(kr) * r, 0.0, 255.0);
        const double pg = std::clamp(double(kg) * g, 0.0, 255.0);
        const double pb = std::clamp(double(kb) * b, 0.0, 255.0);
        return std::clamp(int(pr + pg + pb), 0, 255);
    }
    return luminanceOf(luminanceProducts(), r, g, b);
}

QImage workingImage(const QImage &image)
{
    if (image.format() == QImage::Format_RGB888)
        return image;
    return image.convertToFormat(QImage::Format_RGB888);
}

namespace {

// Calls visit(r, g, b) for every pixel of the image, row by row.
template <typename Visit>
void forEachPixel(const QImage &source, Visit visit)
{
    // The step of 3 below relies on RGB888. Rows are fetched one by one because QImage pads them
    // to a multiple of four bytes. A null image has height 0 and visits nothing.
    const QImage image = workingImage(source);
    for (int y = 0; y < image.height(); ++y) {
        const uchar *p = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x, p += 3)
            visit(p[0], p[1], p[2]);
    }
}

// Step 0 is bin 0 from the low end and bin 255 from the high end.
int binIndex(int step, HistogramEnd from)
{
    return from == HistogramEnd::Low ? step : 255 - step;
}

} // namespace

Histogram luminanceHistogram(const QImage &image)
{
    // The braces zero the counters; a plain std::array of int would start with undefined values.
    Histogram histogram{};
    const LuminanceProducts &t = luminanceProducts();
    forEachPixel(image, [&](int r, int g, int b) { ++histogram[luminanceOf(t, r, g, b)]; });
    return histogram;
}

ColourSumHistogram luminanceColourHistogram(const QImage &image)
{
    ColourSumHistogram histogram;
    const LuminanceProducts &t = luminanceProducts();
    forEachPixel(image, [&](int r, int g, int b) {
        const int v = luminanceOf(t, r, g, b);
        ++histogram.count[v];
        histogram.sumR[v] += r;
        histogram.sumG[v] += g;
        histogram.sumB[v] += b;
    });
    return histogram;
}

ChannelHistograms channelHistograms(const QImage &image)
{
    ChannelHistograms h;
    auto add = [](ValueSumHistogram &column, int v) {
        ++column.count[v];
        column.sum[v] += v;
    };
    const LuminanceProducts &t = luminanceProducts();
    // Each pixel adds one to all four columns, so their counts have the same total.
    forEachPixel(image, [&](int r, int g, int b) {
        add(h.red, r);
        add(h.green, g);
        add(h.blue, b);
        add(h.luminance, luminanceOf(t, r, g, b));
    });
    return h;
}

int binCountWalk(const Histogram &histogram, double limit, HistogramEnd from)
{
    qint64 sum = 0;
    int count = 0;
    for (int step = 0; step < 256; ++step) {
        // Tested before adding, so the bin that crosses the limit is counted too: bins of 5, 5, 5
        // with limit 7 give 2. A negative limit gives 0.
        if (double(sum) <= limit) {
            sum += histogram[binIndex(step, from)];
            ++count;
        }
    }
    return count;
}

namespace {

// Whole bins from the chosen end while limit > count; addBin adds a bin's sums.
template <typename Tail, typename AddBin>
Tail walkTail(const Histogram &count, double limit, HistogramEnd from, int initialCount, AddBin addBin)
{
    Tail tail;
    // The initial count uses up part of the limit but adds nothing to the sums.
    tail.count = initialCount;
    // Strict, unlike binCountWalk: with bins of 5, 5, 5 and limit 10 this stops after two bins,
    // while binCountWalk counts three.
    for (int step = 0; step < 256 && limit > double(tail.count); ++step) {
        const int bin = binIndex(step, from);
        tail.count += count[bin];
        addBin(tail, bin);
    }
    return tail;
}

} // namespace

// Hands back the count and the sums; the division for a mean is left to the caller.
ColourTail tailMean(const ColourSumHistogram &histogram, double limit, HistogramEnd from, int initialCount)
{
    return walkTail<ColourTail>(histogram.count, limit, from, initialCount, [&](ColourTail &tail, int bin) {
        tail.sumR += histogram.sumR[bin];
        tail.sumG += histogram.sumG[bin];
        tail.sumB += histogram.sumB[bin];
    });
}

ValueTail tailMean(const ValueSumHistogram &histogram, double limit, HistogramEnd from, int initialCount)
{
    return walkTail<ValueTail>(histogram.count, limit, from, initialCount,
                               [&](ValueTail &tail, int bin) { tail.sum += histogram.sum[bin]; });
}

namespace {

using real = long double;

// Saturation of a colour by its largest and smallest byte: C / (1 - |2L - 1| + 1e-10).
real saturationOf(real max, real C)
{
    const real L = max - C / 2.0L;
    // For black and white the bracket is 0 and so is C; the small term turns 0 / 0 into a
    // saturation of 0.
    return C / (1.0L - std::fabs(2.0L * L - 1.0L) + real(1e-10f));
}

// The divisions of decomposeHsl that depend on bytes alone, worked out once:
// byte / 255 and the saturation by (max, min).
struct HslTables {
    real fraction[256];
    float saturation[256 * 256];
    uint8_t lightness[256 * 256];
    HslTables()
    {
        for (int v = 0; v < 256; ++v)
            fraction[v] = v / 255.0L;
        // Both tables are indexed by max * 256 + min, so only the entries with mn <= mx are
        // filled.
        for (int mx = 0; mx < 256; ++mx)
            for (int mn = 0; mn <= mx; ++mn) {
                const real C = fraction[mx] - fraction[mn];
                saturation[mx * 256 + mn] = float(saturationOf(fraction[mx], C));
                // Truncated, not rounded: bytes 255 and 0 give 127.5, stored as 127.
                lightness[mx * 256 + mn] = uint8_t(int((fraction[mx] - C / 2.0L) * 255.0L));
            }
    }
};

const HslTables &hslTables()
{
    static const HslTables tables;
    return tables;
}

} // namespace

namespace {

// Hue fraction H of decomposeHsl, with the largest channel and the chroma C.
inline float hueOf(real r, real g, real b, real &max, real &C)
{
    real m, y, k1, k2;
    // Two comparisons find the largest channel: green against blue, then red against the winner.
    // Each outcome carries its own offset k, so one formula below serves all orders. Pure green
    // takes k2 = -1/3 with w = y = 0, and the absolute value gives 1/3, or 120 degrees.
    if (g < b) {
        m = b;
        y = g;
        k1 = -1.0L;
        k2 = real(2.0f / 3.0f);
    } else {
        m = g;
        y = b;
        k1 = 0.0L;
        k2 = real(-1.0f / 3.0f);
    }
    real k, w;
    if (r < m) {
        max = m;
        k = k2;
        w = r;
    } else {
        max = r;
        k = k1;
        w = m;
    }
    C = max - std::min(w, y);
    // A grey has C = 0 and w = y, so the small term keeps the quotient at 0 and the hue comes out
    // as 0.
    return float(std::fabs((w - y) / (6.0L * C + real(1e-10f)) + k));
}

} // namespace

HslBytes decomposeHsl(int R, int G, int B)
{
    HslBytes out;
    real max, C;
    if (((R | G | B) & ~0xff) == 0) {
        const HslTables &t = hslTables();
        const float H = hueOf(t.fraction[R], t.fraction[G], t.fraction[B], max, C);
        const int extremes = std::max({R, G, B}) * 256 + std::min({R, G, B});
        out.hue = int(std::fabs(H) * 360.0f);
        out.saturation = t.saturation[extremes];
        out.l = t.lightness[extremes];
    } else {
        const float H = hueOf(R / 255.0L, G / 255.0L, B / 255.0L, max, C);
        out.hue = int(std::fabs(H) * 360.0f);
        out.saturation = float(saturationOf(max, C));
        out.l = int((max - C / 2.0L) * 255.0L);
    }
    out.s = int(out.saturation * 255.0f);
    // max and C were set by hueOf in whichever branch ran above.
    out.lightness = max - C / 2.0L;
    return out;
}

void hslBytes(int R, int G, int B, int &hue, int &s, int &l)
{
    // Same split as decomposeHsl: values that can't index the tables take the full route.
    if (((R | G | B) & ~0xff) != 0) {
        const HslBytes hsl = decomposeHsl(R, G, B);
        hue = hsl.hue;
        s = hsl.s;
        l = hsl.l;
        return;
    }
    const HslTables &t = hslTables();
    real max, C;
    const float H = hueOf(t.fraction[R], t.fraction[G], t.fraction[B], max, C);
    const int extremes = std::max({R, G, B}) * 256 + std::min({R, G, B});
    hue = int(std::fabs(H) * 360.0f);
    s = int(t.saturation[extremes] * 255.0f);
    l = t.lightness[extremes];
}

rgb8 composeHsl(float hueDegrees, float s, float l)
{
    const float x = hueDegrees / 360.0f * 6.0f;
    // x counts sixths of the colour circle. Each ramp is lowered by 0.5 so that the channels
    // spread evenly around l. Hue 120 with s = 1 and l = 0.5 has x = 2, ramps -0.5, 0.5, -0.5 and
    // C = 1, which gives 0, 255, 0.
    const float pr = std::clamp(std::fabs(x - 3.0f) - 1.0f, 0.0f, 1.0f) - 0.5f;
    const float pg = std::clamp(2.0f - std::fabs(x - 2.0f), 0.0f, 1.0f) - 0.5f;
    const float pb = std::clamp(2.0f - std::fabs(x - 4.0f), 0.0f, 1.0f) - 0.5f;
    const float C = (1.0f - std::fabs(2.0f * l - 1.0f)) * s;
    auto channel = [&](float p) {
        // Clamped to the int16 range because converting a float outside it is undefined. Only the
        // low byte is kept, so s and l must stay within 0..1: a value of 256 would wrap to 0.
        const float v = std::clamp((p * C + l) * 255.0f, -32768.0f, 32767.0f);
        return uint8_t(int16_t(v) & 0xFF);
    };
    rgb8 out;
    out.r = channel(pr);
    out.g = channel(pg);
    out.b = channel(pb);
    return out;
}

LabAB srgbToLab(int r, int g, int b)
{
    // Undoes the sRGB transfer curve and scales to 0..100, the scale of the white point divisors
    // below. White therefore gets X, Y and Z close to 1, and a and b close to 0.
    auto linear = [](int byte) {
        const float c = float(byte) / 255.0f;
        float v;
        if (c > 0.04045f)
            v = float(std::pow(double((c + 0.055f) / 1.055f), double(2.4f)));
        else
            v = c / 12.92f;
        return v * 100.0f;
    };
    const float R = linear(r);
    const float G = linear(g);
    const float B = linear(b);
    const float X = (0.4124f * R + 0.3576f * G + 0.1805f * B) / 95.047f;
    const float Y = (0.2126f * R + 0.7152f * G + 0.0722f * B) / 100.0f;
    const float Z = (0.0193f * R + 0.1192f * G + 0.9505f * B) / 108.883f;
    // Cube root, with a straight line near 0 where the root would become infinitely steep.
    auto f = [](float t) {
        if (t > 0.008856f)
            return float(std::pow(double(t), double(1.0f / 3.0f)));
        return 7.787f * t + 0.13793103f;
    };
    LabAB lab;
    lab.a = float(500.0f * (f(X) - f(Y)));
    lab.b = float(200.0f * (f(Y) - f(Z)));
    return lab;
}

} // namespace ImageStats
