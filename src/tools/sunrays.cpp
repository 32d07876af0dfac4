#include "tools/sunrays.h"

#include "algorithms/blur.h"
#include "core/threadpool.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/shell/histogramwidget.h"
#include "platform/largeimage.h"
#include "platform/screenscale.h"
#include "render/cpu/cpuviewport.h"
#include "render/gl/glwidget.h"

#include <QDebug>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr float TwoPi = 6.283184f;
constexpr float Pi = 3.141592f;
constexpr float RandMax = 32767.0f;

// The classic linear congruential generator with results 0..32767, local to a call so
// that the pattern depends on the seed alone.
class ClassicRandom
{
public:
    explicit ClassicRandom(int seed) : state(uint32_t(seed)) {}
    int next()
    {
        state = state * 214013u + 2531011u;
        return int((state >> 16) & 0x7fffu);
    }

private:
    uint32_t state;
};

// A grey linear gradient down the rows: stops (position, grey), spread padded.
class GreyGradient
{
public:
    void add(float t, float grey) { stops.emplace_back(t, grey); }

    // The gradient at the centre of each of height rows, into the first byte of every
    // pixel of image (all bytes of the row take it).
    void paint(QImage &image) const
    {
        std::vector<std::pair<float, float>> s = stops;
        std::stable_sort(s.begin(), s.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        const int h = image.height();
        const int bytes = image.width() * 3;
        for (int y = 0; y < h; ++y) {
            const float t = (float(y) + 0.5f) / float(h);
            float v = 0.0f;
            if (s.empty())
                v = 0.0f;
            else if (t <= s.front().first)
                v = s.front().second;
            else if (t >= s.back().first)
                v = s.back().second;
            else {
                for (size_t i = 1; i < s.size(); ++i) {
                    if (t <= s[i].first) {
                        const float span = s[i].first - s[i - 1].first;
                        const float f = span > 0.0f ? (t - s[i - 1].first) / span : 1.0f;
                        v = s[i - 1].second + (s[i].second - s[i - 1].second) * f;
                        break;
                    }
                }
            }
            std::memset(image.scanLine(y), std::clamp(int(std::lround(v)), 0, 255), size_t(bytes));
        }
    }

private:
    std::vector<std::pair<float, float>> stops;
};

// A bilinear sample of a one-byte channel with pixel access through at(x, y).
template <typename At>
float bilinear(float x, float y, At at)
{
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const float dx = x - float(x0), dy = y - float(y0);
    return (1.0f - dy) * ((1.0f - dx) * at(x0, y0) + dx * at(x0 + 1, y0))
           + dy * ((1.0f - dx) * at(x0, y0 + 1) + dx * at(x0 + 1, y0 + 1));
}

// trunc(size × fraction); a sun placed absurdly far away (or not a number) stays
// far outside without overflowing.
int sunCoordinate(int size, double fraction)
{
    constexpr float Far = 1e8f;
    const float v = float(size) * float(fraction);
    if (!(v > -Far))
        return -int(Far);
    return v < Far ? int(v) : int(Far);
}

bool isRgb888(const QImage &image) { return image.format() == QImage::Format_RGB888; }

// atan(t) to within a few float steps, in plain arithmetic the compiler can put
// into vector code: t folded into [0, 1], then below tan(pi / 12) by the addition
// theorem, then a short series (its remainder is below 1e-7).
inline float atanSeries(float t)
{
    const float a = std::abs(t);
    const float folded = std::min(a, 1.0f / a);
    constexpr float Tan30 = 0.57735027f, Tan15 = 0.26794919f;
    const float moved = (folded - Tan30) / (1.0f + Tan30 * folded);
    const float x = folded > Tan15 ? moved : folded;
    const float x2 = x * x;
    float r = x * (1.0f + x2 * (-1.0f / 3.0f + x2 * (1.0f / 5.0f + x2 * (-1.0f / 7.0f + x2 * (1.0f / 9.0f)))));
    r = folded > Tan15 ? r + 0.52359878f : r;
    r = a > 1.0f ? 1.57079633f - r : r;
    return std::copysign(r, t);
}

// The polar resampling of a w x h grey picture whose pixels at(x, y) gives (x and y
// may lie one pixel beyond its edges): row i of polar looks in direction i, column j
// at distance j steps from the centre.
template <class At>
void samplePolar(int w, int h, At at, QImage &polar)
{
    const int wp = polar.width(), hp = polar.height();
    const int cx = int(float(w) * 0.5f), cy = int(float(h) * 0.5f);
    const float radialStep = (float(w - 2) * 0.5f) / float(wp);
    const float angleStep = TwoPi / float(hp);
    std::vector<float> cosTab(static_cast<size_t>(hp)), sinTab(static_cast<size_t>(hp));
    for (int i = 0; i < hp; ++i) {
        cosTab[size_t(i)] = std::cos(float(i) * angleStep) * radialStep;
        sinTab[size_t(i)] = std::sin(float(i) * angleStep) * radialStep;
    }
    uchar *dst = polar.bits();
    const qsizetype dstStride = polar.bytesPerLine();
    RowWorkers::run(hp, RowChunk, [&](int first, int last) {
        for (int i = first; i < last; ++i) {
            uchar *row = dst + i * dstStride;
            for (int j = 0; j < wp; ++j) {
                const float x = float(j) * cosTab[size_t(i)] + float(cx);
                const float y = float(j) * sinTab[size_t(i)] + float(cy);
                row[j] = uchar(std::clamp(int(bilinear(x, y, at)), 0, 255));
            }
        }
    });
}

// toPolar of the grey square cropAroundSun would cut from source (RGB888), read
// straight from source: the same grey levels (qGray) at the same positions.
void polarFromSource(const QImage &source, const QPoint &topLeft, int side, QImage &polar)
{
    const int w = source.width(), h = source.height();
    const uchar *src = source.constBits();
    const qsizetype srcStride = source.bytesPerLine();
    // A crop pixel (clamped to the crop) is the grey of its source pixel, black outside.
    const auto at = [&](int x, int y) {
        const int sx = topLeft.x() + std::clamp(x, 0, side - 1), sy = topLeft.y() + std::clamp(y, 0, side - 1);
        if (sx < 0 || sy < 0 || sx >= w || sy >= h)
            return 0.0f;
        const uchar *p = src + sy * srcStride + sx * 3;
        return float(qGray(p[0], p[1], p[2]));
    };
    samplePolar(side, side, at, polar);
}

// Per layer row of fromPolar: the polar position and the fall-offs of every pixel.
struct PolarRow {
    std::vector<float> column, row, fadeRed, fadeGreen;
    explicit PolarRow(int width)
        : column(size_t(width)), row(size_t(width)), fadeRed(size_t(width)), fadeGreen(size_t(width))
    {
    }
};

// Not under ThreadSanitizer: it instruments the clones' resolver, which runs before it starts.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define PIXEL_KERNEL __attribute__((target_clones("avx2", "default")))
#else
#define PIXEL_KERNEL
#endif

PIXEL_KERNEL void polarPositions(float *__restrict column, float *__restrict row, float *__restrict fadeRed,
                                 float *__restrict fadeGreen, int width, float dy, int cx, float radialScale,
                                 float lastColumn, float rows, float half, float lengthCut, float glowCut)
{
    for (int x = 0; x < width; ++x) {
        const float dx = float(x - cx);
        const float r = std::sqrt(dx * dx + dy * dy);
        // Beyond the last column every sample takes the row's last pixel.
        column[x] = std::min(r * radialScale, lastColumn);
        const float d = dx == 0.0f ? 1.0f : dx;
        float a = atanSeries(dy / d);
        a += d < 0.0f ? Pi : (dy < 0.0f ? TwoPi : 0.0f);
        row[x] = a / TwoPi * rows;
        fadeRed[x] = std::max(0.0f, 1.0f - lengthCut * (r / half));
        fadeGreen[x] = std::max(0.0f, 1.0f - glowCut * (r / half));
    }
}

// Rows of fromPolar's layer. pairs holds, per polar pixel, its red and green and
// those of its right neighbour (the last pixel repeats), one byte each, with two
// rows of zeros below the last row.
struct PolarLayer {
    const uint32_t *pairs;
    uchar *dst;
    qsizetype dstStride;
    int w, wp, hp, cx, cy;
    float radialScale, half, lengthCut, glowCut;
};

// One layer row from the positions and fall-offs of its pixels: both channels
// from one set of four neighbours; a row outside the polar image reads 0. Column
// and row are never negative, so int() is their floor.
PIXEL_KERNEL void polarSamples(uchar *__restrict out, const float *__restrict columns, const float *__restrict rows,
                               const float *__restrict fadeRed, const float *__restrict fadeGreen,
                               const uint32_t *__restrict pairs, int w, int wp, int hp)
{
    for (int x = 0; x < w; ++x) {
        const float column = columns[x], row = rows[x];
        const int x0 = int(column), y0 = int(row);
        const float fx = column - float(x0), fy = row - float(y0);
        const int at = std::min(y0, hp) * wp + std::min(x0, wp - 1);
        const uint32_t top = pairs[at], bottom = pairs[at + wp];
        const float r0 = float(top & 255u), g0 = float((top >> 8) & 255u);
        const float r1 = float((top >> 16) & 255u), g1 = float(top >> 24);
        const float r2 = float(bottom & 255u), g2 = float((bottom >> 8) & 255u);
        const float r3 = float((bottom >> 16) & 255u), g3 = float(bottom >> 24);
        const float red = (1.0f - fy) * ((1.0f - fx) * r0 + fx * r1) + fy * ((1.0f - fx) * r2 + fx * r3);
        const float green = (1.0f - fy) * ((1.0f - fx) * g0 + fx * g1) + fy * ((1.0f - fx) * g2 + fx * g3);
        out[x * 3] = uchar(std::clamp(int(red * fadeRed[x]), 0, 255));
        out[x * 3 + 1] = uchar(std::clamp(int(green * fadeGreen[x]), 0, 255));
        out[x * 3 + 2] = 0; // unused: cleared so that equal layers compare equal
    }
}

void polarLayerRows(const PolarLayer &j, int first, int last)
{
    PolarRow at(j.w);
    for (int y = first; y < last; ++y) {
        polarPositions(at.column.data(), at.row.data(), at.fadeRed.data(), at.fadeGreen.data(), j.w, float(y - j.cy),
                       j.cx, j.radialScale, float(j.wp + 1), float(j.hp - 1), j.half, j.lengthCut, j.glowCut);
        polarSamples(j.dst + y * j.dstStride, at.column.data(), at.row.data(), at.fadeRed.data(), at.fadeGreen.data(),
                     j.pairs, j.w, j.wp, j.hp);
    }
}

// sum[i] += weight * line[i] for n bytes.
PIXEL_KERNEL void accumulateRow(float *__restrict sum, const uchar *__restrict line, int n, float weight)
{
    for (int i = 0; i < n; ++i)
        sum[i] += weight * float(line[i]);
}

// The weights of a reduction: destination pixel i is the sum over k < taps of
// weight[i * taps + k] times source pixel first[i] + k; sources outside 0..limit-1 weigh 0
// (and are read as the nearest inside, which the zero weight cancels).
struct Taps {
    int taps = 1;
    std::vector<int> first;
    std::vector<float> weight;

    Taps(int count, int start, int length, int limit)
        : first(size_t(count))
    {
        const double step = double(length) / double(count);
        taps = int(std::ceil(step)) + 1;
        weight.assign(size_t(count) * size_t(taps), 0.0f);
        for (int i = 0; i < count; ++i) {
            const double from = start + i * step, to = from + step;
            const int f = int(std::floor(from));
            first[size_t(i)] = f;
            for (int k = 0; k < taps && double(f + k) < to; ++k) {
                const double cover = std::min(to, double(f + k + 1)) - std::max(from, double(f + k));
                if (f + k >= 0 && f + k < limit && cover > 0.0)
                    weight[size_t(i) * size_t(taps) + size_t(k)] = float(cover / step);
            }
        }
    }
};

// The mean of the source area each pixel of dst covers, over the rectangle cut of
// src (RGB888; zero outside it), for a cut at least as large as dst both ways.
void areaScaled(const QImage &src, const QRect &cut, QImage &dst)
{
    const int dw = dst.width(), dh = dst.height(), sw = src.width(), sh = src.height();
    const Taps columns(dw, cut.x(), cut.width(), sw), rows(dh, cut.y(), cut.height(), sh);
    // Source columns as byte offsets, kept inside the row.
    std::vector<int> offsets(size_t(dw) * size_t(columns.taps));
    for (int x = 0; x < dw; ++x)
        for (int k = 0; k < columns.taps; ++k)
            offsets[size_t(x) * size_t(columns.taps) + size_t(k)] = std::clamp(columns.first[size_t(x)] + k, 0, sw - 1) * 3;
    const uchar *srcBits = src.constBits();
    const qsizetype srcStride = src.bytesPerLine();
    uchar *dstBits = dst.bits();
    const qsizetype dstStride = dst.bytesPerLine();
    RowWorkers::run(dh, RowChunk, [&](int first, int last) {
        const int taps = columns.taps;
        const float *const wx = columns.weight.data();
        const int *const at = offsets.data();
        // The source rows of a destination row summed down first, then across.
        std::vector<float> column(size_t(sw) * 3);
        for (int y = first; y < last; ++y) {
            std::fill(column.begin(), column.end(), 0.0f);
            for (int k = 0; k < rows.taps; ++k) {
                const float wy = rows.weight[size_t(y) * size_t(rows.taps) + size_t(k)];
                if (wy != 0.0f)
                    accumulateRow(column.data(), srcBits + (rows.first[size_t(y)] + k) * srcStride, sw * 3, wy);
            }
            const float *sum = column.data();
            uchar *out = dstBits + y * dstStride;
            for (int x = 0; x < dw; ++x, out += 3) {
                float r = 0.0f, g = 0.0f, b = 0.0f;
                for (int m = 0; m < taps; ++m) {
                    const float w = wx[x * taps + m];
                    const float *p = sum + at[x * taps + m];
                    r += w * p[0];
                    g += w * p[1];
                    b += w * p[2];
                }
                out[0] = uchar(std::clamp(int(r + 0.5f), 0, 255));
                out[1] = uchar(std::clamp(int(g + 0.5f), 0, 255));
                out[2] = uchar(std::clamp(int(b + 0.5f), 0, 255));
            }
        }
    });
}

// The histogram follows the render again once the drag is over.
void setHistogramUpdates(bool on)
{
    if (HistogramWidget *histogram = Engine::instance()->histogram())
        histogram->enabled = on;
}

} // namespace

Sunrays::Sunrays()
    : marker(QStringLiteral("://resources/sunraysMarker.png"))
{
    connect(&delayTimer, &QTimer::timeout, this, &Sunrays::delayTimeout);
    connect(&fadeTimer, &QTimer::timeout, this, &Sunrays::fadeTimeout);
}

// ---- the canvas tool ----

QPointF Sunrays::sunPosition(const QPointF &widgetPos, const Document *doc)
{
    const float s = screenScaleFactor();
    const QPointF view(std::round(float(std::round(widgetPos.x())) * s), std::round(float(std::round(widgetPos.y())) * s));
    const QPointF image = doc->transform.inverted().map(view);
    const QSize size = doc->preset.mainImg.size();
    if (size.isEmpty())
        return QPointF(0, 0);
    return QPointF(image.x() / size.width(), image.y() / size.height());
}

void Sunrays::mousePressEvent(QMouseEvent *event, Document *document)
{
    if (!event || !document)
        return;
    setHistogramUpdates(false);
    pressed = true;
    fastMode = true;
    document->preset.sunraysPreset.pos = sunPosition(event->localPos(), document);
    Engine::instance()->compute();
    showMarker();
}

void Sunrays::mouseMoveEvent(QMouseEvent *event, Document *document)
{
    if (!pressed || !event || !document)
        return;
    document->preset.sunraysPreset.pos = sunPosition(event->localPos(), document);
    Engine::instance()->compute();
    showMarker();
}

void Sunrays::mouseReleaseEvent(QMouseEvent *, Document *)
{
    setHistogramUpdates(true);
    fastMode = false;
    Engine::instance()->compute();
    pressed = false;
    showMarker();
}

void Sunrays::showMarker()
{
    fadeTimer.stop();
    delayTimer.start(MarkerDelay);
    markerOpacity = 1.0f;
}

void Sunrays::delayTimeout()
{
    delayTimer.stop();
    fadeTimer.start(FadeInterval);
}

void Sunrays::fadeTimeout()
{
    if (markerOpacity <= 0.0f) {
        fadeTimer.stop();
        return;
    }
    markerOpacity -= FadeStep;
    // The active view repaints its overlay.
    Engine *engine = Engine::instance();
    QWidget *view = nullptr;
    if (Engine::useGpu())
        view = engine->glWidget();
    else if (engine->cpuRenderer())
        view = engine->cpuRenderer()->viewWidget();
    if (!view)
        return;
    if (engine->canvasRepaint)
        engine->canvasRepaint(view);
    else
        view->update();
}

void Sunrays::drawOverlay(QPainter &painter, QWidget *, Document *doc)
{
    if (markerOpacity <= 0.0f) {
        fadeTimer.stop();
        return;
    }
    if (!doc || marker.isNull())
        return;
    const QSize size = doc->preset.mainImg.size();
    const QPointF sun(doc->preset.sunraysPreset.pos.x() * size.width(), doc->preset.sunraysPreset.pos.y() * size.height());
    // Shown only while the sun lies outside the photo (edges count as inside).
    const double x = std::round(sun.x()), y = std::round(sun.y());
    if (x >= 0 && y >= 0 && x <= size.width() && y <= size.height())
        return;
    const QPointF target = doc->transform.map(sun) - QPointF(marker.width() / 2, marker.height() / 2);
    // Far off the view: nothing to draw (and no coordinates a painter cannot take).
    if (!(std::abs(target.x()) < 1e6 && std::abs(target.y()) < 1e6))
        return;
    const double s = screenScaleFactor();
    painter.save();
    painter.scale(1.0 / s, 1.0 / s);
    painter.setOpacity(double(markerOpacity));
    painter.drawImage(target, marker);
    painter.restore();
}

// ---- rendering ----

void Sunrays::setSourceImage(const QImage &image)
{
    sourceCache = image.isNull() ? QImage() : image.scaled(1024, 1024, Qt::KeepAspectRatio, Qt::FastTransformation);
}

QImage Sunrays::cropAroundSun(const QPointF &pos, float factor, const QImage &source)
{
    const int w = source.width(), h = source.height();
    const int side = int(float((w + h) / 2) * factor);
    if (side <= 0)
        return QImage();
    const int cx = sunCoordinate(w, pos.x()), cy = sunCoordinate(h, pos.y());
    // copy() fills the part outside the source with zeros: black.
    return source.copy(cx - side / 2, cy - side / 2, side, side).convertToFormat(QImage::Format_Grayscale8);
}

void Sunrays::toPolar(const QImage &crop, QImage &polar)
{
    const int w = crop.width(), h = crop.height();
    const int wp = polar.width(), hp = polar.height();
    if (wp <= 0 || hp <= 0)
        return;
    if (w < MinCropSide || h < MinCropSide) {
        polar.fill(0);
        return;
    }
    const uchar *src = crop.constBits();
    const qsizetype srcStride = crop.bytesPerLine();
    // Every sample lies inside the crop; the clamp only guards rounding at its rim.
    const auto at = [&](int x, int y) {
        return float(src[std::clamp(y, 0, h - 1) * srcStride + std::clamp(x, 0, w - 1)]);
    };
    samplePolar(w, h, at, polar);
}

void Sunrays::drawRays(int number, int random, int penetration, int radius, int glowAmount, int smooth)
{
    const int w = raySize.width(), h = raySize.height();
    const float pen = float(penetration) / 100.0f;
    const float g = 2.5f - float(smooth) / 40.0f;
    const float lift = float(smooth) / 400.0f;

    ClassicRandom rng(random + 100);

    // Direction noise: up to 64 grey stops of alternating sign, joined at 0 and 1.
    GreyGradient noise;
    const float k = (1.0f - float(number) / 100.0f) * 7.0f + 1.0f;
    int first = 127, last = 127;
    for (int i = 0; i < 64; ++i) {
        const float r = float(rng.next());
        const float t = ((r / RandMax - 0.5f) * 0.0078125f + float(i) * 0.015625f + 0.0078125f) * k + 0.02f;
        if (t > 0.98f)
            break;
        const int n = int(float(rng.next()) * 127.0f / RandMax);
        const int grey = (i % 2 == 1) ? 127 + n : 127 - n;
        noise.add(t, float(grey));
        if (i == 0)
            first = grey;
        last = grey;
    }
    noise.add(0.0f, float((first + last) / 2));
    noise.add(1.0f, float((first + last) / 2));
    noise.paint(angleNoise);

    // Disc extent along the distance axis.
    const float discEnd = (100.0f - float(radius)) / 100.0f * float(w);

    // Eight glow beams; a beam's end beyond 1 is cut there at its interpolated level.
    GreyGradient beams;
    const float jitter = float(rng.next()) / RandMax * 0.05f;
    for (int b = 0; b < 8; ++b) {
        const float t = float(b) * 0.125f + 0.03125f + jitter;
        beams.add(t - 0.03125f, 0.0f);
        if (t <= 1.0f) {
            beams.add(t, 255.0f);
            if (t + 0.03125f <= 1.0f)
                beams.add(t + 0.03125f, 0.0f);
            else
                beams.add(1.0f, 255.0f * (1.0f - (1.0f - t) / 0.03125f));
        } else if (t - 0.03125f < 1.0f) {
            beams.add(1.0f, 255.0f * (1.0f - (t - 1.0f) / 0.03125f));
        }
    }
    beams.paint(glowStripes);

    // Tables.
    float contrast[256];
    for (int s = 0; s < 256; ++s)
        contrast[s] = 0.5f - 0.5f * std::cos(float(s) / 255.0f * Pi);
    const float discSpan = float(w) - discEnd;
    const bool disc = radius >= 0 && discSpan > 0.0f;
    std::vector<float> fade(size_t(w), 0.0f), discU(size_t(w), -1.0f), profile(size_t(w), 0.0f);
    QPainterPath path(QPointF(0.0, 0.2));
    path.cubicTo(QPointF(0.2, 0.0), QPointF(0.0, 1.0), QPointF(0.2, 1.0));
    path.cubicTo(QPointF(0.5, 1.0), QPointF(0.5, 1.0), QPointF(0.5, 0.0));
    path.cubicTo(QPointF(0.5, 0.0), QPointF(0.5, 0.0), QPointF(1.0, 0.0));
    for (int j = 0; j < w; ++j) {
        if (disc) {
            const float u = (float(w - j) - discEnd) / discSpan;
            discU[size_t(j)] = u;
            fade[size_t(j)] = 0.5f - 0.5f * std::cos(u * Pi);
        }
        profile[size_t(j)] = 255.0f * float(path.pointAtPercent(double(j) / double(w)).y());
    }
    const float glowCut = (100.0f - float(glowAmount)) / 100.0f;

    const uchar *srcBits = polarSource.constBits();
    const qsizetype srcStride = polarSource.bytesPerLine();
    const uchar *noiseBits = angleNoise.constBits();
    const qsizetype noiseStride = angleNoise.bytesPerLine();
    const uchar *beamBits = glowStripes.constBits();
    const qsizetype beamStride = glowStripes.bytesPerLine();
    uchar *outBits = polarRays.bits();
    const qsizetype outStride = polarRays.bytesPerLine();
#pragma omp parallel for schedule(static)
    for (int i = 0; i < h; ++i) {
        const uchar *src = srcBits + i * srcStride;
        const float tf = contrast[noiseBits[i * noiseStride]];
        const float ts = contrast[beamBits[i * beamStride]];
        uchar *out = outBits + i * outStride;
        int e = 0;
        for (int j = 0; j < w; ++j) {
            const float c = float(src[j]) / 255.0f;
            const float q = float(j) / float(w);
            const float b = lift + g * (0.5f * tf + 0.5f * c) - g * (1.0f - 0.5f * pen);
            int v = int(b * profile[size_t(j)]);
            v = std::min(std::max(v, e), 255);
            e = v;
            const float gl = std::max(0.0f, 1.0f - q - glowCut);
            int green = int(gl * pen * c * 255.0f * ts);
            const float u = discU[size_t(j)];
            if (disc && u > 0.0f && u <= 1.0f) {
                const float c2 = c > 0.5f ? 1.0f : 2.0f * c;
                green = std::min(255, int(c2 * fade[size_t(j)] * pen * 1.5f * 255.0f + float(green)));
            }
            out[j * 3] = uchar(v);
            out[j * 3 + 1] = uchar(std::clamp(green, 0, 255));
            out[j * 3 + 2] = 0;
        }
    }
}

void Sunrays::fromPolar(const QImage &polarRays, QImage &layer, const QPointF &pos, float factor, int length,
                        int glowRadius)
{
    const int w = layer.width(), h = layer.height();
    const int wp = polarRays.width(), hp = polarRays.height();
    if (w <= 0 || h <= 0 || wp <= 0 || hp <= 0)
        return;
    const int cx = sunCoordinate(w, pos.x()), cy = sunCoordinate(h, pos.y());
    const float half = float(w + h) * 0.5f;
    const float radialScale = (2.0f * float(wp) / half) / factor;
    const float lengthCut = float(100 - length) / 10.0f;
    const float glowCut = float(100 - glowRadius) / 10.0f;
    std::vector<uint32_t> pairs(size_t(hp + 2) * size_t(wp), 0u);
    for (int y = 0; y < hp; ++y) {
        const uchar *line = polarRays.constScanLine(y);
        for (int x = 0; x < wp; ++x) {
            const uchar *l = line + x * 3, *r = line + std::min(x + 1, wp - 1) * 3;
            pairs[size_t(y) * size_t(wp) + size_t(x)] = uint32_t(l[0]) | uint32_t(l[1]) << 8 | uint32_t(r[0]) << 16
                                                        | uint32_t(r[1]) << 24;
        }
    }
    const PolarLayer job{pairs.data(), layer.bits(), layer.bytesPerLine(), w, wp, hp, cx, cy, radialScale, half,
                         lengthCut, glowCut};
    RowWorkers::run(h, RowChunk, [&job](int first, int last) { polarLayerRows(job, first, last); });
}

void Sunrays::prepareRays(const QImage &photo, const SunraysPreset &p, Document *document, bool fullResolution)
{
    if (p.amount == 0 || !document || photo.isNull())
        return;
    if (fastMode) {
        sourceSize = QSize(1024, 1024);
        raySize = QSize(128, 256);
        if (sourceCache.isNull())
            sourceCache = photo.scaled(sourceSize, Qt::KeepAspectRatio, Qt::FastTransformation);
    } else if (fullResolution) {
        sourceSize = photo.size();
        raySize = QSize(256, 1024);
        sourceCache = photo;
    } else {
        sourceSize = QSize(1024, 1024);
        raySize = QSize(256, 512);
        if (sourceCache.isNull())
            sourceCache = photo.scaled(sourceSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }

    if (polarSource.size() != raySize || polarSource.format() != QImage::Format_Grayscale8)
        polarSource = QImage(raySize, QImage::Format_Grayscale8);
    for (QImage *image : {&angleNoise, &glowStripes, &polarRays})
        if (image->size() != raySize || !isRgb888(*image))
            *image = QImage(raySize, QImage::Format_RGB888);

    QImage &layer = document->images[7];
    if (layer.size() != sourceCache.size() || !isRgb888(layer) || !layer.isDetached()) {
        layer = QImage();
        layer = newLargeImage(sourceCache.size(), QImage::Format_RGB888);
    }
    const int W = sourceCache.width(), H = sourceCache.height();
    const int side = int(float((W + H) / 2) * CropFactor);
    if (side < MinCropSide) {
        // No room around the sun (a photo of a few pixels): a layer without rays.
        layer.fill(0);
    } else {
        if (isRgb888(sourceCache)) {
            const QPoint centre(sunCoordinate(W, p.pos.x()), sunCoordinate(H, p.pos.y()));
            polarFromSource(sourceCache, centre - QPoint(side / 2, side / 2), side, polarSource);
        } else {
            toPolar(cropAroundSun(p.pos, CropFactor, sourceCache), polarSource);
        }
        drawRays(p.number, p.random, p.penetration, p.radius, p.glowAmount, p.smooth);
        fromPolar(polarRays, layer, p.pos, CropFactor, p.length, p.glowRadius);
    }

    // The visible part at the view image's size.
    const QImage &view = document->images[2];
    const QSize viewSize = view.isNull() ? layer.size() : view.size();
    const float ratio = float(sourceCache.height()) / float(photo.height());
    bool invertible = false;
    const QTransform toImage = document->transform.inverted(&invertible);
    const QRectF visible = invertible && !document->viewRect.isEmpty() ? toImage.mapRect(document->viewRect)
                                                                       : QRectF(QPointF(0, 0), QSizeF(photo.size()));
    const QRect cut(int(float(std::max(0.0, visible.x())) * ratio), int(float(std::max(0.0, visible.y())) * ratio),
                    int(float(visible.width()) * ratio), int(float(visible.height()) * ratio));
    QImage &shown = document->images[8];
    if (cut.isEmpty() || viewSize.isEmpty()) {
        shown = QImage(viewSize.isEmpty() ? QSize(1, 1) : viewSize, QImage::Format_RGB888);
        shown.fill(0);
        return;
    }
    if (!fastMode && cut.width() >= viewSize.width() && cut.height() >= viewSize.height()) {
        // Smooth reduction: each view pixel the mean of the layer area it covers.
        if (shown.size() != viewSize || !isRgb888(shown) || !shown.isDetached())
            shown = QImage(viewSize, QImage::Format_RGB888);
        areaScaled(layer, cut, shown);
        return;
    }
    // The whole layer in view needs no copy before the scaling.
    const QImage part = cut == layer.rect() ? layer : layer.copy(cut);
    shown = part.scaled(viewSize, Qt::IgnoreAspectRatio, fastMode ? Qt::FastTransformation : Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_RGB888);
}

void Sunrays::blendRays(QImage &photo, QImage &rays, const SunraysPreset &p)
{
    if (p.amount == 0 || photo.isNull() || rays.isNull())
        return;
    if (rays.size() != photo.size()) {
        qDebug() << "\033[38;5;208m" << "Sunrays::blendRays" << photo.size() << rays.size();
        rays = rays.scaled(photo.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                   .convertToFormat(QImage::Format_RGB888);
    } else if (!isRgb888(rays)) {
        rays = rays.convertToFormat(QImage::Format_RGB888);
    }
    const QImage::Format photoFormat = photo.format();
    if (photoFormat != QImage::Format_RGB888)
        photo = photo.convertToFormat(QImage::Format_RGB888);

    const float a = float(p.amount) / 100.0f;
    const float look = float(p.look) / 200.0f;
    const float rt = float(p.raysTemp) / 100.0f, st = float(p.sunTemp) / 100.0f;
    const float rayTint[3] = {1.0f, 1.0f - 0.24f * rt, 1.0f - 0.75f * rt};
    const float sunTint[3] = {1.0f, 1.0f - 0.5f * st, 1.0f - st};
    const int w = photo.width(), h = photo.height();
    uchar *dstBits = photo.bits();
    const qsizetype dstStride = photo.bytesPerLine();
    const uchar *rayBits = rays.constBits();
    const qsizetype rayStride = rays.bytesPerLine();
#pragma omp parallel for schedule(static)
    for (int y = 0; y < h; ++y) {
        uchar *px = dstBits + y * dstStride;
        const uchar *ray = rayBits + y * rayStride;
        for (int x = 0; x < w; ++x, px += 3, ray += 3) {
            const float o = float(ray[0]) / 255.0f, gw = float(ray[1]) / 255.0f;
            const float v = (2.0f * look + 0.5f) * o;
            for (int c = 0; c < 3; ++c) {
                const float P = float(px[c]);
                const float u = P / 255.0f;
                const float t = look + rayTint[c] * o;
                const float X = 2.0f * u * t + (1.0f - 2.0f * t) * u * u + rayTint[c] * v + 1.5f * sunTint[c] * gw * gw;
                const float result = a * 255.0f * X + (1.0f - a) * P;
                px[c] = result > 255.0f ? 255 : result < 0.0f ? 0 : uchar(int(result));
            }
        }
    }
    if (photoFormat != QImage::Format_RGB888)
        photo = photo.convertToFormat(photoFormat);
}

void Sunrays::findSunPosition(const QImage &image, SunraysPreset *p)
{
    if (!p || image.isNull())
        return;
    QImage small = image.scaled(512, 512, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    blur(small, small, 50.0f);
    const QImage grey = small.convertToFormat(QImage::Format_Grayscale8);
    int best = 0, bestX = 0, bestY = 0;
    for (int y = 511; y >= 0; --y) {
        const uchar *row = grey.constScanLine(y);
        for (int x = 0; x < 512; ++x)
            if (row[x] > best) {
                best = row[x];
                bestX = x;
                bestY = y;
            }
    }
    p->pos = QPointF(bestX / 512.0, bestY / 512.0);
}
