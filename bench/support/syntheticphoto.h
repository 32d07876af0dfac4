#pragma once
#include <QImage>

namespace Bench {
constexpr int PhotoWidth = 6000;
constexpr int PhotoHeight = 4000;

// A 24 MP RGB888 photograph-like picture: smooth gradients, a sky, shapes and noise,
// the same bytes on every call.
QImage syntheticPhoto(int width = PhotoWidth, int height = PhotoHeight);

// Megapixels of an image, for the "MP/s" counters.
inline double megapixels(const QImage &img) { return double(img.width()) * img.height() / 1e6; }
}
