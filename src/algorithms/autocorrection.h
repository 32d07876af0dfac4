#pragma once
// The automatic light and colour correction and the auto-improve estimators.
// Each measures a working copy (Format_RGB888), writes its values into the
// record it is given and applies them to the copy, so the next step measures
// the corrected picture. They keep no state; the tuning values are read once a
// call. Any thread may run them, each on its own image and Preset.
#include <QImage>

class CurvePreset;
struct AutoCorrectionFunctions;
struct ColorBalancePreset;
struct Preset;

// Light steps of the automatic correction.
void autoToneRanges(QImage &image, Preset &preset);
void autoExposure(QImage &image, Preset &preset);
void autoContrast(QImage &image, Preset &preset);
void autoWhiteBalance(QImage &image, Preset &preset);
// Levels of each channel and a softer master curve, from the tails of the histograms.
void computeAutoCurves(QImage &image, CurvePreset &curves);
// Dark and light colours of a colour balance from the histogram's tails.
void autoColorBalance(QImage &image, ColorBalancePreset &balance);
// The same measurement without applying it; false (balance unchanged) when the
// tails are not usable.
bool measureColorBalance(const QImage &image, ColorBalancePreset &balance);

// Auto-improve estimators.
void computeAutoHdr(QImage &image, Preset &preset);
void computeAutoExposure(QImage &image, Preset &preset);
void computeAutoContrast(QImage &image, Preset &preset);
void computeAutoVibrance(QImage &image, Preset &preset);
// Sets the sky values when a large enough blue sky fills the upper half; the
// result is the sky weight of every pixel as a grey RGB888 mask.
QImage computeAutoSky(const QImage &image, Preset &preset);

// The luminance histogram with every counter raised to the power 0.8, and
// k = the smaller of the walks from either end against 5 % of the pixels.
int compressedHistogramK(const QImage &image);

// Puts the steps and estimators into the engine's table (steps by kind number).
void registerAutoCorrection(AutoCorrectionFunctions &functions);
