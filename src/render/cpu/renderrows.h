#pragma once
// Row loops of the CPU render passes: rows go in small chunks to whichever row
// worker is free (RowWorkers). A written image is detached once, before the
// workers start, so no row fetch copies it.
#include "core/threadpool.h"
#include "presets/records/tonepresets.h"

#include <QColor>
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

// f(row, y) for every row of image.
template <class F>
void forEachRow(QImage &image, F f)
{
    uchar *bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    RowWorkers::run(image.height(), RowChunk, [&](int first, int last) {
        for (int y = first; y < last; ++y)
            f(bits + y * stride, y);
    });
}

// f(row, otherRow, y): other is read only and has image's size.
template <class F>
void forEachRow(QImage &image, const QImage &other, F f)
{
    uchar *bits = image.bits();
    const uchar *otherBits = other.constBits();
    const qsizetype stride = image.bytesPerLine(), otherStride = other.bytesPerLine();
    RowWorkers::run(image.height(), RowChunk, [&](int first, int last) {
        for (int y = first; y < last; ++y)
            f(bits + y * stride, otherBits + y * otherStride, y);
    });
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
    const int top = area.top();
    uchar *dstBits = dst.bits();
    const qsizetype dstStride = dst.bytesPerLine(), srcStride = src.bytesPerLine(), maskStride = mask.bytesPerLine();
    const uchar *srcBits = src.constBits(), *maskBits = mask.constBits();
    RowWorkers::run(area.height(), RowChunk, [&](int first, int last) {
        for (int i = first; i < last; ++i) {
            const int y = top + i;
            uchar *d = dstBits + y * dstStride + 3 * x0;
            const uchar *s = srcBits + (y - at.y()) * srcStride + 3 * sx;
            const uchar *m = maskBits + (y - at.y()) * maskStride + sx;
            for (int x = 0; x < width; ++x, d += 3, s += 3) {
                const int a = m[x];
                for (int c = 0; c < 3; ++c)
                    d[c] = uchar((s[c] * a + d[c] * (255 - a) + 127) / 255);
            }
        }
    });
}

// A solid colour painted over an opaque RGB888 image changes each channel by its own
// level alone: table[c][v] is what QPainter makes of level v of channel c, found by
// painting one row of every level the same way.
inline void solidFillTable(QPainter::CompositionMode mode, qreal opacity, const QColor &color, uchar table[3][256])
{
    QImage ramp(256, 1, QImage::Format_RGB888);
    uchar *p = ramp.bits();
    for (int v = 0; v < 256; ++v)
        p[3 * v] = p[3 * v + 1] = p[3 * v + 2] = uchar(v);
    {
        QPainter painter(&ramp);
        painter.setCompositionMode(mode);
        painter.setOpacity(opacity);
        painter.fillRect(ramp.rect(), color);
    }
    const uchar *q = ramp.constBits();
    for (int v = 0; v < 256; ++v)
        for (int c = 0; c < 3; ++c)
            table[c][v] = q[3 * v + c];
}

// The levels of width RGB888 pixels through table[c] per channel.
inline void solidRow(uchar *row, int width, const uchar (*table)[256])
{
    for (int x = 0; x < width; ++x, row += 3) {
        row[0] = table[0][row[0]];
        row[1] = table[1][row[1]];
        row[2] = table[2][row[2]];
    }
}

// fillRect(image.rect(), color) with mode and opacity, for an RGB888 image, through
// solidFillTable on the row workers.
inline void fillSolid(QImage &image, QPainter::CompositionMode mode, qreal opacity, const QColor &color)
{
    uchar table[3][256];
    solidFillTable(mode, opacity, color, table);
    const int width = image.width();
    forEachRow(image, [&](uchar *row, int) { solidRow(row, width, table); });
}

// A solid colour painted into dst (RGB888) through mask (Grayscale8, its top-left corner
// at `at`) with mode and opacity: the painter's bytes, painted in bands of rows on the
// row workers (each pixel depends on itself alone).
inline void paintColorThroughMask(QImage &dst, const QPoint &at, const QImage &mask, const QColor &color,
                                  QPainter::CompositionMode mode, qreal opacity)
{
    const QRect area = QRect(at, mask.size()).intersected(dst.rect());
    if (area.isEmpty() || dst.format() != QImage::Format_RGB888)
        return;
    uchar *dstBits = dst.bits();
    const qsizetype dstStride = dst.bytesPerLine();
    RowWorkers::run(area.height(), RowChunk * 4, [&](int first, int last) {
        const int top = area.top() + first, rows = last - first;
        QImage band(dstBits + top * dstStride, dst.width(), rows, int(dstStride), QImage::Format_RGB888);
        QImage layer(mask.width(), rows, QImage::Format_RGB888);
        layer.fill(color);
        layer.setAlphaChannel(mask.copy(0, top - at.y(), mask.width(), rows));
        QPainter painter(&band);
        painter.setCompositionMode(mode);
        painter.setOpacity(opacity);
        painter.drawImage(QPoint(at.x(), 0), layer);
    });
}
