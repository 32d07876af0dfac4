#pragma once
// Pixel passes of the automatic corrections: each applies one value of a Preset
// to a working copy (Format_RGB888) in place, so the next measuring step sees
// the corrected picture. Rows go to the row workers; every pass gives the same
// bytes on any number of threads.
#include "algorithms/colorfunctions.h"
#include "gui/widgets/rgb8.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRect>

#include <cstdint>

struct ColorBalancePreset;
class CurvePreset;
struct Preset;
struct TemperaturePreset;

// Every R, G and B byte replaced by its entry of table (256 entries).
void applyContrastTable(QImage &image, const uint8_t *table);

// The exposure table of preset in HSL: lightness moves, saturation eases.
void applyExposurePass(QImage &image, const Preset &preset);

// Local lightness compression of autoImprove.hdrValue against blurred (image's
// size); width and height are the image's.
void applyHdrPass(QImage &image, const QImage &blurred, const Preset &preset, int width, int height);

// Highlights, shadows, whites and blacks of preset.partExp against blurred.
void applyToneRanges(QImage &image, const QImage &blurred, const Preset &preset);

// Vibrance of preset: negative values pull toward grey.
void applyVibrance(QImage &image, const Preset &preset);

// White-balance correction of one pixel for a temperature record. Keeps the
// matrix of the last reference colour; one functor per thread.
class TemperatureFunctor
{
public:
    // Nothing for a value of 0 or a black pixel.
    void apply(const TemperaturePreset &temperature, uint8_t *rgb);

private:
    WhiteBalance balance;
    rgb8 reference;
    bool prepared = false;
    bool usable = false;
};

// Temperature, then tint.
void applyWhiteBalance(QImage &image, const Preset &preset);

// Per-channel levels stretch between the record's dark and light colours.
void applyColorBalance(QImage &image, const ColorBalancePreset &balance);

// 256-entry byte table of a curve; the identity for fewer than two points.
QByteArray curveTable(const QVector<QPointF> &curve);
// Channel table first, then the master table: R = rgb[r[R]] ...
void applyCurveTables(QImage &image, const QByteArray &rgb, const QByteArray &r, const QByteArray &g,
                      const QByteArray &b);
// The same with the tables of a curve record.
void applyCurveTables(QImage &image, const CurvePreset &curves);

// Recolours window of image (RGB888, clipped to it) with colour's HSL hue and
// saturation at each pixel's own HSL lightness, weighted by mask (Grayscale8):
// pixel (x, y) reads mask byte (x - left + columnOffset, y - top + rowOffset).
void recolorWindow(QImage &image, const QImage &mask, const QColor &colour, const QRect &window, int rowOffset,
                   int columnOffset);
