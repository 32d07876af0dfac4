#pragma once
// Measurements and colour conversions shared by the automatic corrections:
// the luminance byte, histograms with their tail walks, HSL on bytes and the
// sRGB to Lab conversion. All are pure functions of their inputs. Images are
// working copies in QImage::Format_RGB888.
#include "gui/widgets/rgb8.h"

#include <QtGlobal>
#include <array>
#include <cstdint>

class QImage;

namespace ImageStats {

// Luminance byte 0..255 (Rec. 709 weights).
int luminanceByte(int r, int g, int b);

// Copy of image in Format_RGB888 (the image itself when it already is).
QImage workingImage(const QImage &image);

using Histogram = std::array<int, 256>;

// Counter v = number of pixels whose luminance byte is v.
Histogram luminanceHistogram(const QImage &image);

// Per luminance byte: pixel count and the sums of the red, green and blue bytes.
struct ColourSumHistogram {
    Histogram count{};
    std::array<qint64, 256> sumR{};
    std::array<qint64, 256> sumG{};
    std::array<qint64, 256> sumB{};
};
ColourSumHistogram luminanceColourHistogram(const QImage &image);

// Per value: number of pixels with that value in the column and the sum of those values.
struct ValueSumHistogram {
    Histogram count{};
    std::array<qint64, 256> sum{};
};
struct ChannelHistograms {
    ValueSumHistogram red;
    ValueSumHistogram green;
    ValueSumHistogram blue;
    ValueSumHistogram luminance;
};
ChannelHistograms channelHistograms(const QImage &image);

enum class HistogramEnd { Low, High };  // walk from bin 0 upward, or from bin 255 downward

// Bins taken from the chosen end up to and including the first one that makes
// the running sum exceed limit (256 when it never does).
int binCountWalk(const Histogram &histogram, double limit, HistogramEnd from);

// Whole bins taken from the chosen end while limit > count.
struct ColourTail {
    qint64 count = 0;
    qint64 sumR = 0;
    qint64 sumG = 0;
    qint64 sumB = 0;
};
ColourTail tailMean(const ColourSumHistogram &histogram, double limit, HistogramEnd from, int initialCount);

struct ValueTail {
    qint64 count = 0;
    qint64 sum = 0;
};
ValueTail tailMean(const ValueSumHistogram &histogram, double limit, HistogramEnd from, int initialCount);

struct HslBytes {
    int hue = 0;               // whole degrees 0..359
    int s = 0;                 // saturation byte
    int l = 0;                 // lightness byte
    float saturation = 0.0f;   // saturation 0..1 the byte comes from
    long double lightness = 0; // lightness 0..1 the byte comes from
};
HslBytes decomposeHsl(int r, int g, int b);
// The three bytes of decomposeHsl alone, for pixel loops.
void hslBytes(int r, int g, int b, int &hue, int &s, int &l);

// Hue in degrees, saturation and lightness as fractions 0..1.
rgb8 composeHsl(float hueDegrees, float s, float l);

struct LabAB {
    float a = 0.0f;
    float b = 0.0f;
};
// a* and b* of an sRGB colour (D65 white).
LabAB srgbToLab(int r, int g, int b);

} // namespace ImageStats
