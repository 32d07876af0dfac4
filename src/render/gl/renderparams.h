#pragma once
// Values the view's shader programs read, derived from the edit state before
// every render: normalised floats, the contrast table, the curves table, radii
// in framebuffer pixels, the vignetting rectangle and the smoothing footprint.
#include "presets/preset.h"

#include <QByteArray>
#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QTransform>

// What the current document tells a render besides its edit state.
struct RenderViewInput {
    float viewScale = 1.0f;       // document view scale of this view
    QPointF viewOffset;           // document view position of this view
    QSize uneditedImageSize;      // unedited working image (blur and grain scale)
    QSize sourceImageSize;        // size of the tiles being drawn (smoothing footprint)
    QRectF imageRectInView;       // image rectangle in view coordinates
    QTransform viewTransform;     // image to view
    QSize vignettingImageSize;    // working image size after the geometry crop, rounded
};

struct RenderParams {
    static constexpr int Bands = 8;
    static constexpr int CurveCount = 4;
    static constexpr int KernelSize = 49;

    float partHue[Bands] = {};
    float partSaturation[Bands] = {};
    float lightness[Bands] = {};
    float hueMin[Bands] = {};
    float hueMax[Bands] = {};
    float hueSmooth[Bands] = {};
    float bw[Bands] = {};
    int bwEnabled = 0;
    float saturation = 0.0f;
    float vibranceValue = 0.0f;
    float contrast[256] = {};
    float ha0 = 0, amp = 0, lvl = 0;
    float wa0 = 0, ampw = 0, lvlw = 0;
    float sa0 = 0, sats0 = 0, amps = 0, lvls = 0;
    float ba0 = 0, satb0 = 0, ampb = 0, lvlb = 0;
    float tempRefColor[3] = {};
    int tempValue = 0;
    float tint = 0.0f;
    float ssFactor = 0.3f;
    float viewScale = 1.0f;
    QPointF viewOffset;
    QColor backgroundColor;
    float blurRadius = 0.0f;
    float blurBlend = 0.0f;
    float sharpenAmount = 0.0f;
    float sharpenRadius = 0.0f;
    float sharpenThreshold = 0.0f;
    float distortion = 0.0f;
    double vignettingRect[4] = {-1.0, -1.0, 2.0, 2.0}; // left, top, width, height
    float vAmount = 0, vMidpoint = 0, vFeather = 0, vRoundness = 0, vHighlights = 0, vAspect = 1;
    float vignettingS = 0, vignettingH = 0, vThreshold = 0;
    float lightCb[3] = {1, 1, 1};
    float darkCb[3] = {};
    float toneOpacity = 0.0f;
    float toneColor[3] = {};
    int toneMode = 0;
    int toneBlend = 0;
    float grainValue = 0, grainDark = 0, grainGray = 0, grainLight = 0, grainSize = 0, grainSeed = 0;
    float clarityValue = 0.0f;
    QByteArray curves;  // 4 rows of 256 bytes: master, red, green, blue
    QPointF ssSize;     // smoothing footprint in texture units; (0, 0) = off

    // Fills every value from state; its vignetting area and grain parameters are
    // updated in place first (state is the view's own copy).
    void prepare(Preset &state, const RenderViewInput &view);

    // The four partial-exposure ranges: highlights, shadows, whites, blacks.
    void setPartExposure(const PartExpPreset ranges[4]);
    // Limits and soft edge of a hue range in hue units, from degrees.
    static void hueRange(int centre, int range, int smooth, float &lo, float &hi, float &soft);
    // Saturation shift of a hue range: over 255, raises x 2.5, cuts x 5.
    static float bandSaturation(int saturation);

    // contrast[n] = clamp((mean + k (n - mean)) / 255, 0, 1), k = value / 200 + 1.
    static void buildContrastTable(int value, int mean, float table[256]);
    // The four curve rows; a curve with fewer than two points is the identity ramp.
    static QByteArray buildCurvesTable(const CurvePreset &curves);
    // Blur-effect radius in framebuffer pixels.
    static float blurEffectRadius(int value, float viewScale, const QSize &uneditedImageSize);
    // Smoothing footprint for a minified view; (0, 0) unless 0 < viewScale < 1.
    static QPointF smoothingSize(float viewScale, float ssFactor, const QSize &sourceSize);
    // Fixed 7 x 7 smoothing weights, row-major: outer product of the normalised
    // Gaussian of sigma 1.5 at -3..3, each weight rounded to five decimals.
    static const float *smoothingKernel();
};
