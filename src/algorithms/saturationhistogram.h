#pragma once
// Saturation statistics of a photograph for the tuning panel: the HSL
// saturation of each pixel, S = C / (1 - |2L - 1|), in byte units.
#include <QImage>

#include <array>

using SaturationCounts = std::array<qint64, 256>;

// Counts the pixels of the mid-dark band (lightness 6..126) by saturation bucket.
// Any format; the image is taken as RGB888. Rows run in parallel.
SaturationCounts saturationHistogram(const QImage &image);
// 256 x 256 RGB888, black with white bars from the bottom, the tallest bucket
// reaching the top; all black when nothing was counted.
QImage saturationHistogramImage(const SaturationCounts &counts);
// The image scaled to fit 768 x 768, each pixel of lightness 6..249 grey at its
// saturation, every other pixel grey 127. RGB888.
QImage saturationPicture(const QImage &image);
