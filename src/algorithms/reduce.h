#pragma once
// Parallel area-averaging reduction: each output pixel is the mean of the
// source area it covers, partial pixels at the edges weighted by coverage
// (the box filter of Qt's smooth scaling, within one level of it).
#include <QImage>
#include <QSize>

// src scaled to exactly `size` (aspect ratio ignored; use QSize::scaled for
// a fitted size), smooth, converted to `format`. Directions that enlarge fall
// back to Qt's smooth scaling. A null source or an empty size gives a null image.
// Sources with alpha are averaged premultiplied.
QImage reduceImage(const QImage &src, const QSize &size, QImage::Format format = QImage::Format_RGB888);
