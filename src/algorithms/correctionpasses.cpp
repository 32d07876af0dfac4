/*
 * Rewrites the pixels of RGB888 images in place, one correction a function; an image of another
 * format comes back unchanged, without an error. Where an output byte depends only on its own
 * channel's byte, as for contrast, colour balance and curves, the correction is first reduced to
 * 256-entry tables and applyChannelTables does the rest. Exposure and HDR take each pixel to HSL
 * and return through storeHsl, and the other per-pixel passes also go through forEachPixel. White
 * balance and recolouring run their own RowWorkers loops, because one needs a functor for each
 * chunk and the other a window and a mask offset.
 */
#include "algorithms/correctionpasses.h"

#include "algorithms/imagestats.h"
#include "algorithms/tonepixel.h"
#include "presets/preset.h"
#include "presets/records/colorbalancepreset.h"
#include "presets/records/curvepreset.h"
#include "render/cpu/renderrows.h"

#include <algorithm>
#include <cmath>

namespace {

using ChannelTables = uint8_t[3][256];

// f(pixel) for every pixel of an RGB888 image.
template <class F>
void forEachPixel(QImage &image, F f)
{
    if (image.isNull() || image.format() != QImage::Format_RGB888)
        return;
    const int width = image.width();
    forEachRow(image, [&](uchar *row, int) {
        for (int x = 0; x < width; ++x, row += 3)
            f(row);
    });
}

// f(pixel, blurredPixel); blurred must have image's size and format.
template <class F>
void forEachPixel(QImage &image, const QImage &blurred, F f)
{
    // Both rows advance in step without further checks, so a blurred image of another size or
    // format would be read out of bounds; the pass is skipped instead.
    if (image.isNull() || image.format() != QImage::Format_RGB888 || blurred.size() != image.size()
        || blurred.format() != QImage::Format_RGB888)
        return;
    const int width = image.width();
    forEachRow(image, blurred, [&](uchar *row, const uchar *other, int) {
        for (int x = 0; x < width; ++x, row += 3, other += 3)
            f(row, other);
    });
}

void applyChannelTables(QImage &image, const ChannelTables &t)
{
    forEachPixel(image, [&t](uchar *p) {
        p[0] = t[0][p[0]];
        p[1] = t[1][p[1]];
        p[2] = t[2][p[2]];
    });
}

// HSL of a pixel back to its bytes; s and l are clamped.
inline void storeHsl(uchar *p, int hue, int s, int l)
{
    const rgb8 c = ImageStats::composeHsl(float(hue), float(clampByte(s)) / 255.0f, float(clampByte(l)) / 255.0f);
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
}

} // namespace

void applyContrastTable(QImage &image, const uint8_t *table)
{
    ChannelTables t;
    for (auto &channel : t)
        std::copy(table, table + 256, channel);
    applyChannelTables(image, t);
}

void applyExposurePass(QImage &image, const Preset &preset)
{
    const ExposurePreset &exposure = preset.exposure;
    forEachPixel(image, [&exposure](uchar *p) {
        int h, s, l;
        ImageStats::hslBytes(p[0], p[1], p[2], h, s, l);
        applyToneLevelPixel(exposure, h, s, l);
        storeHsl(p, h, s, l);
    });
}

void applyHdrPass(QImage &image, const QImage &blurred, const Preset &preset, int width, int height)
{
    if (image.width() != width || image.height() != height)
        return;
    const QVector<float> &up = preset.exposure.tableUp;
    const QVector<float> &down = preset.exposure.tableDown;
    // Without both tables lightness and saturation stay, yet the pixel still makes the round trip
    // through HSL.
    const bool tables = !up.isEmpty() && !down.isEmpty();
    const float strength = float(preset.autoImprove.hdrValue) / 100.0f;
    const LightnessPowers &pw = lightnessPowers();
    forEachPixel(image, blurred, [&](uchar *p, const uchar *q) {
        int hue, s, l;
        ImageStats::hslBytes(p[0], p[1], p[2], hue, s, l);
        if (tables) {
            // The blurred surroundings decide the direction: darker than 127 gives a positive g
            // and lightens, brighter darkens. At strength 1 a blurred mean of 27 gives g = 100 and
            // a = 39.4; a table entry of 0.5 then makes m = int(100.4 * 0.5) = 50 levels.
            const int g = 127 - (q[0] + q[1] + q[2]) / 3;
            const float a = float(g) / 127.0f * 50.0f * strength;
            const QVector<float> &t = a > 0.0f ? up : down;
            // A table shorter than 256 entries serves the levels beyond its end with its last
            // entry.
            const int index = std::min(clampByte(l), t.size() - 1);
            const int m = int(a / 100.0f * 255.0f * t[index]);
            // Taken before l moves: the saturation factors below belong to the old lightness.
            const int lc = clampByte(l);
            const float sf = float(s);
            if (m < 0) {
                // Darkening slides from the fall7 factor to the fall25 factor and reaches the
                // second in full at m = -51, as 5 * 51 = 255. An m of 0 enters neither branch, so
                // s keeps its value.
                const float w = std::min(-5.0f * float(m) / 255.0f, 1.0f);
                s = int(sf * pw.fall7[lc] * (1.0f - w) + sf * pw.fall25[lc] * w);
            } else if (m >= 1) {
                const float u = std::min(float(m) / 255.0f, 1.0f);
                s = int(sf * (1.0f - u) + sf * (1.0f - pw.root[lc]) * u);
            }
            l += m;
        }
        storeHsl(p, hue % 360, s, l);
    });
}

void applyToneRanges(QImage &image, const QImage &blurred, const Preset &preset)
{
    ToneState state;
    // Filled once before the rows start; the lambda only refers to it, so it must outlive the
    // call.
    state.fill(preset.partExp);
    forEachPixel(image, blurred, [&state](uchar *p, const uchar *q) { adjustTonePixel(state, p, q); });
}

namespace {

// A negative v moves each channel toward the mean by that share: with v = -0.5 and mean 100, 200
// becomes 150. A positive v spreads the channels away from the smallest one, then scales them back
// to the old mean.
void vibrancePixel(uchar *p, float v)
{
    const int R = p[0], G = p[1], B = p[2];
    const int mean = (R + G + B) / 3;
    if (v < 0.0f) {
        for (int c = 0; c < 3; ++c)
            p[c] = uint8_t(clampTrunc(float(p[c]) - v * float(mean - p[c])));
        return;
    }
    const int mx = std::max({R, G, B});
    // Grey has no spread to widen, and leaving here also keeps the division by o below from
    // dividing by zero.
    const int mn = std::min({R, G, B});
    if (mx == mn)
        return;
    const float o = float(mx - mn);
    float h = v;
    if (R == mx) {
        // A pixel whose red is largest, ties included, gets only 0.3 to 0.6 of the push, the more
        // the further green and blue lie apart.
        const float t = std::fabs(float(G - B) / o);
        h = h * (t > 1.0f ? 2.0f : t + 1.0f) * 0.3f;
    }
    // The push weakens as the spread o grows. For (60, 120, 60) and v = 0.5, o is 60, h becomes
    // 0.882 and k 1.675, so u is (47, 148, 47) and its mean 80 equals the old one.
    h = h * (2.0f - o / 255.0f);
    const float k = h * (1.0f - o / 255.0f) + 1.0f;
    int u[3];
    for (int c = 0; c < 3; ++c)
        u[c] = int(k * float(p[c]) - h * float(mn));
    const int a = (u[0] + u[1] + u[2]) / 3;
    // No mean to scale by: the pixel stays.
    if (a <= 0)
        return;
    const float scale = float(mean) / float(a);
    int e[3];
    for (int c = 0; c < 3; ++c)
        e[c] = int(scale * float(u[c]));
    const int top = std::max({e[0], e[1], e[2]});
    if (top > 255 && top - a > 0) {
        // Draws all three channels toward a by one factor so that the largest lands on 255, which
        // keeps their proportions around a where plain clamping would cut only the top. With a =
        // 100 and top = 410 the factor is 0.5, and a channel of 40 becomes 70.
        const float squeeze = float(255 - a) / float(top - a);
        for (int &x : e)
            x = int(float(a) + squeeze * float(x - a));
    }
    for (int c = 0; c < 3; ++c)
        p[c] = uint8_t(clampByte(e[c]));
}

} // namespace

void applyVibrance(QImage &image, const Preset &preset)
{
    const int value = preset.vibrance.value;
    if (value == 0)
        return;
    const float v = float(value) / 100.0f;
    forEachPixel(image, [v](uchar *p) { vibrancePixel(p, v); });
}

void TemperatureFunctor::apply(const TemperaturePreset &temperature, uint8_t *rgb)
{
    if (temperature.value == 0 || (rgb[0] | rgb[1] | rgb[2]) == 0)
        return;
    // The prepared flag covers the first call, when reference holds no colour that was set up. The
    // result of setReference is kept too, so a refused colour is not tried again for every pixel.
    if (!prepared || reference != temperature.refColor) {
        usable = balance.setReference(temperature.refColor);
        reference = temperature.refColor;
        prepared = true;
    }
    if (usable)
        balance.apply(rgb);
}

void applyWhiteBalance(QImage &image, const Preset &preset)
{
    const TemperaturePreset &temperature = preset.temp;
    const int tint = preset.tintPreset.value;
    if ((temperature.value == 0 && tint == 0) || image.isNull() || image.format() != QImage::Format_RGB888)
        return;
    const int width = image.width();
    // Taken once before the workers start, since bits() detaches a shared image.
    uchar *bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    RowWorkers::run(image.height(), RowChunk, [&](int first, int last) {
        // The functor changes its own state while it runs, so each chunk has one of its own and
        // sets up its matrix at most once for this single reference colour.
        TemperatureFunctor functor;
        for (int y = first; y < last; ++y) {
            uchar *p = bits + y * stride;
            for (int x = 0; x < width; ++x, p += 3) {
                functor.apply(temperature, p);
                if (tint != 0)
                    tintPixel(tint, p);
            }
        }
    });
}

void applyColorBalance(QImage &image, const ColorBalancePreset &balance)
{
    ChannelTables t;
    for (int c = 0; c < 3; ++c)
        for (int v = 0; v < 256; ++v)
            t[c][v] = balance.applyChannel(c, uint8_t(v));
    applyChannelTables(image, t);
}

QByteArray curveTable(const QVector<QPointF> &curve)
{
    QByteArray lut(256, '\0');
    if (curve.size() < 2) {
        for (int i = 0; i < 256; ++i)
            lut[i] = char(i);
        return lut;
    }
    buildCurveLut(curve, lut, 256);
    return lut;
}

void applyCurveTables(QImage &image, const QByteArray &rgb, const QByteArray &r, const QByteArray &g,
                      const QByteArray &b)
{
    if (rgb.size() < 256 || r.size() < 256 || g.size() < 256 || b.size() < 256)
        return;
    ChannelTables t;
    const QByteArray *channel[3] = {&r, &g, &b};
    // Folds two lookups into one table. The casts matter because QByteArray holds char, which may
    // be signed: a byte of 200 would otherwise index at -56.
    for (int c = 0; c < 3; ++c)
        for (int v = 0; v < 256; ++v)
            t[c][v] = uint8_t(rgb[uint8_t(channel[c]->at(v))]);
    applyChannelTables(image, t);
}

void applyCurveTables(QImage &image, const CurvePreset &curves)
{
    applyCurveTables(image, curveTable(curves.rgb), curveTable(curves.r), curveTable(curves.g), curveTable(curves.b));
}

namespace {

// HSL lightness byte of a colour by its largest and smallest channel, as QColor gives it.
const uint8_t *lightnessByExtremes()
{
    // Built on first use; C++ makes other threads wait until it is complete. Lightness depends
    // only on the two extremes, so (mx, mn, mn) stands for every colour that has them: 200 and 100
    // give 150. Entries with mn above mx stay 0 and are not looked up.
    static const auto table = [] {
        std::vector<uint8_t> t(256 * 256, 0);
        for (int mx = 0; mx < 256; ++mx)
            for (int mn = 0; mn <= mx; ++mn)
                t[mx * 256 + mn] = uint8_t(QColor(mx, mn, mn).lightness());
        return t;
    }();
    return table.data();
}

} // namespace

void recolorWindow(QImage &image, const QImage &mask, const QColor &colour, const QRect &window, int rowOffset,
                   int columnOffset)
{
    // The mask offsets count from the corner of this clipped area, not of window: a window
    // starting at x = -10 reads its first mask byte at columnOffset, not ten bytes further.
    const QRect area = window.intersected(image.rect());
    // These bounds are what allow the loop below to read the mask unchecked.
    if (area.isEmpty() || image.format() != QImage::Format_RGB888 || mask.format() != QImage::Format_Grayscale8
        || rowOffset < 0 || columnOffset < 0 || area.height() + rowOffset > mask.height()
        || area.width() + columnOffset > mask.width())
        return;
    // The recoloured pixel depends only on the lightness: one colour per level.
    const int hue = colour.hslHue();
    const int saturation = colour.saturation();
    uint8_t shade[256][3];
    for (int l = 0; l < 256; ++l) {
        const QColor c = QColor::fromHsl(hue, saturation, l, 255);
        shade[l][0] = uint8_t(c.red());
        shade[l][1] = uint8_t(c.green());
        shade[l][2] = uint8_t(c.blue());
    }
    const uint8_t *lightness = lightnessByExtremes();
    const int left = area.left(), top = area.top(), width = area.width();
    uchar *bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const uchar *maskBits = mask.constBits();
    const qsizetype maskStride = mask.bytesPerLine();
    RowWorkers::run(area.height(), RowChunk, [&](int first, int last) {
        for (int i = first; i < last; ++i) {
            uchar *p = bits + (top + i) * stride + 3 * left;
            const uchar *m = maskBits + (i + rowOffset) * maskStride + columnOffset;
            for (int k = 0; k < width; ++k, p += 3) {
                const int mx = std::max({p[0], p[1], p[2]});
                const int mn = std::min({p[0], p[1], p[2]});
                const uint8_t *to = shade[lightness[mx * 256 + mn]];
                // A mask byte of 0 keeps the pixel and 255 replaces it. With 51, a is 0.2, and a
                // channel of 100 going to 200 becomes 120.
                const float a = float(m[k]) / 255.0f;
                const float b = 1.0f - a;
                // Rounded: truncated, every light dab over the same place took a level
                // off, and a brush passing again and again darkened the photo.
                for (int c = 0; c < 3; ++c)
                    p[c] = uint8_t(int(b * float(p[c]) + a * float(to[c]) + 0.5f));
            }
        }
    });
}
