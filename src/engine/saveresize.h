#pragma once
// Units and size limits of a resized save, shared by the resize dialog and the
// engine so that both turn a value into the same number of pixels.
#include <QtGlobal>

#include <cmath>

namespace SaveResize {

enum Unit { Pixels = 0, Millimeters = 1, Centimeters = 2, Inches = 3, Percent = 4 };

// A resized picture has at most this many pixels a side and in total.
constexpr int MaxSide = 65535;
constexpr qint64 MaxPixels = qint64(1) << 28;

// Pixels of value in unit at dpi; side is the image side a percentage refers to.
// Not truncated; NaN stays NaN.
inline double toPixels(double value, int unit, int dpi, int side)
{
    switch (unit) {
    case Millimeters: return value * dpi / 25.4;
    case Centimeters: return value * dpi / 2.54;
    case Inches: return value * dpi;
    case Percent: return value * side / 100.0;
    default: return value;
    }
}

// The value in unit of a number of pixels (inverse of toPixels).
inline double fromPixels(double pixels, int unit, int dpi, int side)
{
    switch (unit) {
    case Millimeters: return dpi > 0 ? pixels / dpi * 25.4 : 0.0;
    case Centimeters: return dpi > 0 ? pixels / dpi * 2.54 : 0.0;
    case Inches: return dpi > 0 ? pixels / dpi : 0.0;
    case Percent: return side > 0 ? pixels / side * 100.0 : 0.0;
    default: return pixels;
    }
}

// Rounded pixels of a value, 0 when not finite, negative or beyond MaxSide.
inline int pixelSide(double value, int unit, int dpi, int side)
{
    const double v = toPixels(value, unit, dpi, side);
    if (!std::isfinite(v) || v < 0.0 || v >= MaxSide + 1.0)
        return 0;
    return int(std::lround(v));
}

inline bool withinLimits(qint64 width, qint64 height)
{
    return width >= 1 && height >= 1 && width <= MaxSide && height <= MaxSide && width * height <= MaxPixels;
}

} // namespace SaveResize
