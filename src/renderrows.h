#pragma once
// OpenMP row loops of the CPU render passes. Row pointers are fetched inside
// one critical section: a writable fetch of an implicitly shared image may
// copy it, which must happen once and before any other thread reads it.
#include "presets/tonepresets.h"

#include <QImage>
#include <QPainter>

// Composition mode of a stored blend number; anything QPainter does not blend
// with (raster operations, unknown numbers such as linear light) falls back to Overlay.
inline QPainter::CompositionMode paintBlendMode(int number)
{
    if (number < QPainter::CompositionMode_SourceOver || number > QPainter::CompositionMode_Exclusion)
        return QPainter::CompositionMode_Overlay;
    return QPainter::CompositionMode(number);
}

// True when any of the four partial-exposure values is set.
inline bool anyPartExp(const PartExpPreset *ranges)
{
    for (int i = 0; i < PartExpPreset::RangeCount; ++i)
        if (ranges[i].value != 0)
            return true;
    return false;
}

// f(row, y) for every row of image, rows split statically over the threads.
template <class F>
void forEachRow(QImage &image, F f)
{
    const int height = image.height();
#pragma omp parallel for schedule(static)
    for (int y = 0; y < height; ++y) {
        uchar *row;
#pragma omp critical
        row = image.scanLine(y);
        f(row, y);
    }
}

// f(row, otherRow, y): other is read only and has image's size.
template <class F>
void forEachRow(QImage &image, const QImage &other, F f)
{
    const int height = image.height();
#pragma omp parallel for schedule(static)
    for (int y = 0; y < height; ++y) {
        uchar *row;
        const uchar *otherRow;
#pragma omp critical
        {
            row = image.scanLine(y);
            otherRow = other.constScanLine(y);
        }
        f(row, otherRow, y);
    }
}

// Paints src (RGB888) into dst (RGB888) with its top-left corner at `at`,
// weighted by mask (Grayscale8 of src's size): dst = (src m + dst (255 - m)) / 255,
// rounded. Parts outside dst are dropped.
inline void blendThroughMask(QImage &dst, const QPoint &at, const QImage &src, const QImage &mask)
{
    const QRect area = QRect(at, src.size()).intersected(dst.rect());
    if (area.isEmpty() || mask.size() != src.size() || src.format() != QImage::Format_RGB888
        || dst.format() != QImage::Format_RGB888 || mask.format() != QImage::Format_Grayscale8)
        return;
    const int x0 = area.left(), width = area.width(), sx = x0 - at.x();
    const int top = area.top(), rows = area.height();
#pragma omp parallel for schedule(static)
    for (int i = 0; i < rows; ++i) {
        const int y = top + i;
        uchar *d;
        const uchar *s, *m;
#pragma omp critical
        {
            d = dst.scanLine(y) + 3 * x0;
            s = src.constScanLine(y - at.y()) + 3 * sx;
            m = mask.constScanLine(y - at.y()) + sx;
        }
        for (int x = 0; x < width; ++x, d += 3, s += 3) {
            const int a = m[x];
            if (a == 0)
                continue;
            for (int c = 0; c < 3; ++c)
                d[c] = uchar((s[c] * a + d[c] * (255 - a) + 127) / 255);
        }
    }
}
