// Face retouch, red-eye and sky passes of the CPU render.
#include "render/cpu/cpurendererthread.h"

#include "algorithms/blur.h"
#include "algorithms/colorfunctions.h"
#include "algorithms/hueband.h"
#include "presets/preset.h"
#include "presets/tuningvalues.h"
#include "render/cpu/renderrows.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
// CIE L*a*b* (D65) back to sRGB, channels 0..1 before clamping.
void labToRgb(float l, float a, float b, float *rgb)
{
    // Undoes the Lab formulas: L gives fy, and a and b are offsets from it. For L = 100 and a = b
    // = 0 all three are 1, which is the white point and gives RGB white.
    const float fy = (l + 16.0f) / 116.0f;
    const float fx = fy + a / 500.0f;
    const float fz = fy - b / 200.0f;
    auto inv = [](float f) {
        const float f3 = f * f * f;
        // Below the cube-root range Lab uses a straight line, and its inverse has to switch at the
        // same point.
        return f3 > 0.008856f ? f3 : (f - 16.0f / 116.0f) / 7.787f;
    };
    const float x = inv(fx) * 95.047f / 100.0f;
    const float y = inv(fy);
    const float z = inv(fz) * 108.883f / 100.0f;
    const float lin[3] = {3.2406f * x - 1.5372f * y - 0.4986f * z, -0.9689f * x + 1.8758f * y + 0.0415f * z,
                          0.0557f * x - 0.204f * y + 1.057f * z};
    for (int i = 0; i < 3; ++i) {
        const float v = lin[i];
        // The straight part of the sRGB curve also takes negative values, which out-of-gamut
        // colours produce and for which pow would give NaN.
        rgb[i] = v > 0.0031308f ? 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f : 12.92f * v;
    }
}

// The bright-area lift of the glare steps: lightness 176 and above moves by amount.
void glarePixel(uint8_t *p, int amount)
{
    int h, s, l;
    rgbToHsl(p, h, s, l);
    if (l < 176)
        return;
    // Fades the lift in: k is 1/45 at lightness 176 and reaches 1 at 220, so no edge shows at the
    // threshold. With amount 100, lightness 220 rises by 35 to 255.
    const float k = std::min(float(l - 175) / 45.0f, 1.0f);
    hslToRgb(h, clampByte(s), clampTrunc(float(l) + float(amount) * 0.35f * k), p);
}

// Hue shift, saturation and lightness amounts of the lip colour and teeth steps.
void hslStep(uint8_t *p, int hueShift, int satAmount, int lightAmount)
{
    int h, s, l;
    rgbToHsl(p, h, s, l);
    // One turn of correction is enough as long as the shift stays within 360 degrees either way.
    h += hueShift;
    if (h < 0)
        h += 360;
    if (h >= 360)
        h -= 360;
    // A positive amount acts more strongly on colours that are already saturated, and grey stays
    // grey: at amount 40, 128 becomes 192. A negative amount scales evenly, and -100 removes the
    // colour.
    s = satAmount > 0 ? int(float(s) * (float(s) / 255.0f * float(satAmount) / 40.0f + 1.0f))
                      : int(float(s) * float(satAmount + 100) / 100.0f);
    l += lightAmount / 3;
    hslToRgb(h, clampByte(s), clampByte(l), p);
}

// Linear-light recombination of a base value with the detail of s over its blur: the
// high pass centred on half a level, so no detail adds nothing.
inline int detailOnBase(int base, int s, int blurred)
{
    // Example: base 100 with a pixel of 130 over a blur of 120 gives 110.
    return clampByte(base + s - blurred);
}

QImage greyMask(const QImage &mask)
{
    return mask.format() == QImage::Format_Grayscale8 ? mask : mask.convertToFormat(QImage::Format_Grayscale8);
}
}

// Brings a mask from picture coordinates into the working image: the corner goes through toView
// and the size through scale, then the extra zoom. A 300 pixel wide mask at scale 0.5 and zoom 2
// becomes 150, then 300. The result stays invalid for a null mask, a size that rounds to nothing
// or a place outside the image, and callers must test valid before using it.
CpuRendererThread::Placement CpuRendererThread::placeMask(const QImage &mask, const QPointF &topLeft,
                                                          bool display, bool darkDisplay)
{
    Placement place;
    if (mask.isNull())
        return place;
    const QPointF p = toView(topLeft);
    QSize size(qRound(mask.width() * scale), qRound(mask.height() * scale));
    size = QSize(qRound(size.width() * extraTransform.m11()), qRound(size.height() * extraTransform.m11()));
    const QRectF r(p, size);
    if (size.isEmpty() || !r.intersects(QRectF(working().rect())))
        return place;
    place.mask = greyMask(mask.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    place.rect = r;
    place.valid = !place.mask.isNull();
    // The tint is painted into the working image itself, before the caller copies its patch, so
    // the step that follows processes the tinted pixels.
    if (place.valid && display) {
        QImage shown(place.mask.size(), QImage::Format_ARGB32);
        shown.fill(darkDisplay ? Qt::black : Qt::white);
        shown.setAlphaChannel(place.mask);
        QPainter painter(&working());
        painter.setOpacity(0.75);
        painter.drawImage(p, shown);
    }
    return place;
}

QImage CpuRendererThread::patchUnder(const Placement &place)
{
    // QImage::copy fills parts beyond the image with zero, so the patch has the full size of the
    // rectangle even when the face runs over the border.
    return working().copy(place.rect.toRect()).convertToFormat(QImage::Format_RGB888);
}

// Blurs the area under a placement and returns it in the size of patchUnder, so the two can be
// walked row by row together.
QImage CpuRendererThread::blurUnder(const Placement &place, float radius)
{
    const QRect inner = place.rect.toRect();
    // The margin lets the blur see real neighbours beyond the patch: radius 2.5 gives 3 + 4 = 7
    // pixels on each side.
    const int margin = int(std::ceil(std::abs(radius))) + 4;
    // Cutting to the image keeps the zero pixels outside it from darkening the blur near the
    // border.
    const QRect outer = inner.adjusted(-margin, -margin, margin, margin).intersected(working().rect());
    QImage wide;
    blur(working().copy(outer).convertToFormat(QImage::Format_RGB888), wide, radius);
    return wide.copy(inner.translated(-outer.topLeft()));
}

// Blends a processed patch back through its mask. The patch itself gains an alpha channel and is
// no longer RGB888 afterwards, so each step takes a fresh one. An opacity of 0 or less draws
// nothing, and values above 1 count as 1.
void CpuRendererThread::drawPatch(QImage &patch, const Placement &place, qreal opacity, int compositionMode)
{
    if (opacity <= 0.0)
        return;
    QImage m = place.mask;
    // The rectangle's rounding can differ by a pixel from the mask's size, and setAlphaChannel
    // needs both to be equal.
    if (m.size() != patch.size())
        m = m.scaled(patch.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    patch.setAlphaChannel(m);
    QPainter painter(&working());
    painter.setOpacity(std::min(opacity, 1.0));
    painter.setCompositionMode(paintBlendMode(compositionMode));
    painter.drawImage(place.rect.toRect().topLeft(), patch);
}

// The common frame for steps that treat each pixel on its own: place the mask, copy the patch, run
// perPixel on every RGB triple and blend the result back. The mask limits the effect only at the
// blend, so perPixel also sees pixels outside it.
template <class F>
void CpuRendererThread::pixelStep(const QImage &mask, const QPointF &pos, bool display, qreal opacity, F perPixel,
                                  bool darkDisplay)
{
    const Placement place = placeMask(mask, pos, display, darkDisplay);
    if (!place.valid)
        return;
    QImage s = patchUnder(place);
    const int width = s.width();
    forEachRow(s, [&](uchar *p, int) {
        for (int x = 0; x < width; ++x)
            perPixel(p + 3 * x);
    });
    drawPatch(s, place, opacity);
}

// Runs up to two passes over one area. The contrast pass copies its patch after the sharpened one
// has been drawn, so it builds on that result.
void CpuRendererThread::sharpenAndContrast(int sharpness, int contrast, int pivot, const QImage &mask,
                                           const QPointF &pos, bool display)
{
    if (sharpness == 0 && contrast == 0)
        return;
    const Placement place = placeMask(mask, pos, display);
    if (!place.valid)
        return;
    if (sharpness != 0) {
        QImage s = patchUnder(place);
        // The radius is 1% of the mask's width, so sharpening looks alike at different zooms: 200
        // pixels give radius 2.
        const QImage b = blurUnder(place, place.mask.width() / 100.0f);
        // Sharpness 50 gives a factor of 1.
        const float factor = float(sharpness) * 0.01f * 2.0f;
        const float threshold = unsharpThreshold(0, softness);
        const int width = s.width();
        const float soft = softness;
        forEachRow(s, b, [&](uchar *p, const uchar *q, int) {
            for (int i = 0; i < width * 3; ++i)
                p[i] = uint8_t(unsharpChannel(p[i], q[i], factor, threshold, soft));
        });
        drawPatch(s, place, 1.0);
    }
    if (contrast != 0) {
        QImage s = patchUnder(place);
        uint8_t table[256];
        buildContrastTable(contrast, pivot, table);
        const int width = s.width();
        forEachRow(s, [&](uchar *p, int) {
            for (int i = 0; i < width * 3; ++i)
                p[i] = table[p[i]];
        });
        // The table already holds the contrast; the opacity weakens it further, to a quarter at
        // contrast 100.
        drawPatch(s, place, contrast / 400.0);
    }
}

// Applies the retouch settings of each face in a fixed order. Each step reads the working image as
// the previous ones left it, so moving a step changes the result. Steps with a zero setting are
// skipped, and so is a face without a face mask.
void CpuRendererThread::applyGlamour()
{
    const TuningValues tv = TuningValues::current();
    for (const GlamourPreset &g : qAsConst(preset->glamourPresets)) {
        const Face &face = g.face;
        if (face.faceMask.image.isNull())
            continue;

        // Negative glare covers shiny areas with the flat face colour, fully at -133. The copied
        // patch serves only for its size and format, as fill replaces its pixels.
        if (g.skinGlare < 0) {
            const Placement place = placeMask(face.glareMask.image, face.glareMask.pos, tv.showGlareMask, true);
            if (place.valid) {
                QImage s = patchUnder(place);
                s.fill(QColor(face.faceColor.r, face.faceColor.g, face.faceColor.b, 255));
                drawPatch(s, place, -g.skinGlare / 133.0);
            }
        } else if (g.skinGlare > 0) {
            // The strength is part of the pixel function here, so the patch is blended at full
            // opacity.
            pixelStep(face.glareMask.image, face.glareMask.pos, tv.showGlareMask, 1.0,
                      [&](uint8_t *p) { glarePixel(p, g.skinGlare); }, true);
        }

        if (g.skinRedness != 0)
            pixelStep(face.rednessMask.image, face.rednessMask.pos, tv.showRednessMask, g.skinRedness / 100.0,
                      [](uint8_t *p) {
                          int h, sat, l;
                          rgbToHsl(p, h, sat, l);
                          // Turns red hues towards yellow and wraps at 360: 10 becomes 30, and 350
                          // becomes 10.
                          h += 20;
                          if (h >= 360)
                              h -= 360;
                          hslToRgb(h, clampByte(sat), clampByte(l), p);
                      });

        // The placement the smoothing step works in: the face, or the wrinkle area after the wrinkle step.
        Placement current;
        if (g.skinTone != 0 || g.skinSmooth != 0 || g.skinLighting != 0) {
            const Placement tone = placeMask(face.shadowMask.image, face.shadowMask.pos, false);
            // Placed even when smoothing alone is asked for, because the smoothing step further
            // down relies on current.
            current = placeMask(face.faceMask.image, face.faceMask.pos, tv.showFaceMask);
            if ((g.skinTone != 0 || g.skinLighting != 0) && current.valid) {
                const ColorBalancePreset &levels = face.skinColorBalance;
                QImage s = patchUnder(current);
                const int width = s.width();
                // Evens out the skin with the face's own levels before the tint goes on.
                forEachRow(s, [&](uchar *p, int) {
                    for (int x = 0; x < width; ++x, p += 3)
                        for (int c = 0; c < 3; ++c)
                            p[c] = levels.applyChannel(c, p[c]);
                });
                // Automatic tone takes the colour stored with the face; otherwise the chosen
                // colour is used.
                const rgb8 base = g.skinToneAuto ? face.faceColor : g.skinToneColor;
                uint8_t toneRgb[3] = {base.r, base.g, base.b};
                {
                    int h, sat, l;
                    rgbToHsl(toneRgb, h, sat, l);
                    // The tint is made more vivid, up to the limit of 255, as it covers the skin
                    // at half strength and is then thinned again by the tone's opacity.
                    hslToRgb(h, std::min(sat + 100, 255), l, toneRgb);
                    QPainter painter(&s);
                    painter.setOpacity(0.5);
                    painter.fillRect(s.rect(), QColor(toneRgb[0], toneRgb[1], toneRgb[2]));
                }
                drawPatch(s, current, g.skinTone / 300.0, tv.skinToneBlendMode);

                // Integer division: settings from -2 to 2 give 0 and skip the lighting step.
                const int lighting = g.skinLighting / 3;
                if (lighting != 0 && baseExposure.tableUp.size() == ExposurePreset::TableSize
                    && baseExposure.tableDown.size() == ExposurePreset::TableSize) {
                    // A copy, so the base exposure stays as it is for the next face.
                    ExposurePreset exposure = baseExposure;
                    exposure.value = lighting;
                    exposure.updateTable(); // complete tables and a non-zero value: reads only this record
                    // Copied again, since the tone patch has been drawn into the working image in
                    // the meantime.
                    QImage s2 = patchUnder(current);
                    forEachRow(s2, [&](uchar *p, int) {
                        for (int x = 0; x < width; ++x, p += 3) {
                            int h, sat, l;
                            rgbToHsl(p, h, sat, l);
                            applyToneLevelPixel(exposure, h, sat, l);
                            hslToRgb(h, clampByte(sat), clampByte(l), p);
                        }
                    });
                    drawPatch(s2, current, 1.0);
                }
                if (tone.valid && g.skinTone != 0) {
                    // Here the shadow mask serves as the picture: its greys are blended in soft
                    // light to deepen or lift the skin. The face mask, stretched to the same size,
                    // becomes the alpha that limits it.
                    QImage t = tone.mask.convertToFormat(QImage::Format_RGB888);
                    Placement toneArea = tone;
                    toneArea.mask = current.mask.scaled(t.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
                    drawPatch(t, toneArea, g.skinTone / 100.0, QPainter::CompositionMode_SoftLight);
                }
            }
        }

        if (g.wrinkles != 0) {
            // Replaces the face placement, so smoothing after this step works in the skin mask's
            // area, and is skipped if that mask could not be placed.
            current = placeMask(face.skinMask.image, face.skinMask.pos, tv.wrinklesShowMask);
            if (current.valid) {
                QImage s = patchUnder(current);
                QImage b;
                blur(s, b, float(current.mask.width() * tv.wrinklesBlurRadius) / 250.0f);
                const QImage weight =
                    greyMask(face.wrinklesMask.scaled(current.mask.size(), Qt::IgnoreAspectRatio,
                                                      Qt::FastTransformation));
                uint8_t skin[3] = {g.skinToneColor.r, g.skinToneColor.g, g.skinToneColor.b};
                int h0, s0, l0;
                rgbToHsl(skin, h0, s0, l0);
                // The window lies around the hue of the chosen skin colour, with ramps at both
                // ends. For hue 20 and range 30 it runs from -10 to 50 with ramps of 15; hue 355
                // wraps to -5 and gets weight 5/15, about 0.33.
                const int halfWidth = tv.wrinklesMaskRange;
                const int start = h0 - halfWidth, end = h0 + halfWidth;
                const int ramp = std::max(1, halfWidth / 2);
                const int width = s.width(), height = s.height();
                const bool haveWeight = !weight.isNull();
                const float strength = tv.wrinklesStrength;
                forEachRow(s, b, [&](uchar *p, const uchar *q, int y) {
                    // The outermost rows and, below, columns stay unchanged, as does everything
                    // when there is no wrinkle mask.
                    if (!haveWeight || y < 1 || y > height - 2 || y >= weight.height())
                        return;
                    const uchar *wrow = weight.constScanLine(y);
                    for (int x = 1; x < width - 1 && x < weight.width(); ++x) {
                        uchar *px = p + 3 * x;
                        int h, sat, l;
                        rgbToHsl(px, h, sat, l);
                        // Brings the hue into the turn that begins at start, so a window across 0
                        // needs no special case.
                        while (h < start)
                            h += 360;
                        while (h >= start + 360)
                            h -= 360;
                        float a = 0.0f;
                        if (h >= start && h <= end) {
                            if (h < start + ramp)
                                a = float(h - start) / float(ramp);
                            else if (h > end - ramp)
                                a = float(end - h) / float(ramp);
                            else
                                a = 1.0f;
                        }
                        // Hue weight, wrinkle mask and strength multiply. The cap at 1 keeps the
                        // mix below from going past the blurred pixel.
                        const float w = std::min(a * float(wrow[x]) / 255.0f * strength, 1.0f);
                        for (int c = 0; c < 3; ++c)
                            px[c] = uint8_t(clampTrunc((1.0f - w) * float(px[c]) + w * float(q[3 * x + c])));
                    }
                });
                drawPatch(s, current, g.wrinkles / 100.0);
            }
        }

        // Smooths by swapping the coarse tones for a wide blur and adding back the fine detail,
        // which is the pixel minus a second blur. Pores and hairs survive while blotches even out.
        if (g.skinSmooth != 0 && current.valid) {
            QImage s = patchUnder(current);
            // Both radii are thousandths of the mask's width: a width of 400 with a value of 10
            // gives 4 pixels.
            const QImage coarse = blurUnder(current, float(current.mask.width() * tv.skinBlurRadius) / 1000.0f);
            const QImage fine = blurUnder(current, float(current.mask.width() * tv.highPassRadius) / 1000.0f);
            const float aLimit = float(face.smoothAThreshold), bLimit = float(face.smoothBThreshold);
            const int width = s.width();
            forEachRow(s, [&](uchar *p, int y) {
                const uchar *c, *f;
#pragma omp critical
                {
                    // Rows may be handled by several OpenMP threads, so these lookups take turns;
                    // the pixel work after them writes to its own row alone.
                    c = coarse.constScanLine(y);
                    f = fine.constScanLine(y);
                }
                for (int i = 0; i < width * 3; i += 3) {
                    uint8_t v[3];
                    for (int k = 0; k < 3; ++k)
                        v[k] = uint8_t(detailOnBase(c[i + k], p[i + k], f[i + k]));
                    float X, Y, Z, L, A, B;
                    rgbToXyz(v, X, Y, Z);
                    xyzToLab(X, Y, Z, L, A, B);
                    float out[3];
                    // Caps the red and yellow parts of the colour at the face's limits and leaves
                    // lower values alone, so flushed spots are pulled back without tinting the
                    // rest.
                    labToRgb(L, std::min(A, aLimit), std::min(B, bLimit), out);
                    for (int k = 0; k < 3; ++k)
                        p[i + k] = uint8_t(clampTrunc(out[k] * 255.0f + 0.5f));
                }
            });
            drawPatch(s, current, g.skinSmooth / 100.0, tv.skinBlurBlendMode);
        }

        if (g.eyesContrast != 0) {
            uint8_t table[256];
            const float k = float(g.eyesContrast) / 200.0f + 1.0f;
            // Contrast around the dark level 24. With a setting of 100, k is 1.5, so 64 becomes 84
            // and 10 becomes 3.
            for (int i = 0; i < 256; ++i)
                table[i] = uint8_t(clampTrunc(float(i - 24) * k + 24.0f));
            for (const FacePartMask *part : {&face.rightEyeMask, &face.leftEyeMask})
                pixelStep(part->image, part->pos, tv.showEyesMask, g.eyesContrast / 250.0, [&](uint8_t *p) {
                    // The table acts fully up to a mean of 100 and fades out to 150, so bright
                    // parts of the eye keep their values. A mean of 125 gives half table, half
                    // original.
                    const int n = (p[0] + p[1] + p[2]) / 3;
                    if (n > 149)
                        return;
                    for (int c = 0; c < 3; ++c) {
                        if (n >= 101) {
                            const float t = float(n - 100) / 50.0f;
                            p[c] = uint8_t(clampTrunc((1.0f - t) * float(table[p[c]]) + t * float(p[c])));
                        } else {
                            p[c] = table[p[c]];
                        }
                    }
                });
        }

        // The eye contrast acts a second time here, now through the eye area mask and around the
        // mean stored with the face.
        sharpenAndContrast(g.eyesSharpness, g.eyesContrast, face.eyesMean, face.rightEyeAreaMask.image,
                           face.rightEyeAreaMask.pos, tv.showEyesMask);
        sharpenAndContrast(g.eyesSharpness, g.eyesContrast, face.eyesMean, face.leftEyeAreaMask.image,
                           face.leftEyeAreaMask.pos, tv.showEyesMask);
        sharpenAndContrast(g.browsSharpness, g.browsContrast, face.browsMean, face.rightBrowMask.image,
                           face.rightBrowMask.pos, false);
        sharpenAndContrast(g.browsSharpness, g.browsContrast, face.browsMean, face.leftBrowMask.image,
                           face.leftBrowMask.pos, false);
        sharpenAndContrast(g.lipsSharpness, g.lipsContrast, face.lipsMean, face.lipsMask.image, face.lipsMask.pos,
                           tv.showLipsMask);

        // The saturation setting is divided as an integer, so values from -3 to 3 change nothing.
        if (g.lipsHue != 0 || g.lipsSaturation != 0 || g.lipsLightness != 0)
            pixelStep(face.lipsMask.image, face.lipsMask.pos, tv.showLipsMask, 1.0,
                      [&](uint8_t *p) { hslStep(p, g.lipsHue, g.lipsSaturation / 4, g.lipsLightness); });
        if (g.teethWhiteness != 0) {
            // Whitening takes colour out and adds light. A setting of 40 gives saturation -15 and
            // light 60, of which hslStep applies a third, 20.
            const int sat = int(-1.5f * float(g.teethWhiteness)) / 4;
            const int light = int(1.5f * float(g.teethWhiteness));
            pixelStep(face.teethMask.image, face.teethMask.pos, tv.showLipsMask, 1.0,
                      [&](uint8_t *p) { hslStep(p, 0, sat, light); });
        }
        // Runs after the lip colour step, so the lightness threshold in glarePixel sees the new
        // lip colour.
        if (g.lipsGlare != 0)
            pixelStep(face.lipsMask.image, face.lipsMask.pos, tv.showLipsMask, 1.0,
                      [&](uint8_t *p) { glarePixel(p, g.lipsGlare); });

        if (g.eyesShadow != 0) {
            // Each under-eye area takes the colour measured beside it.
            const std::pair<const FacePartMask *, rgb8> areas[2] = {{&face.rightUnderEyeMask, face.rightCheekColor},
                                                                    {&face.leftUnderEyeMask, face.leftCheekColor}};
            for (const auto &area : areas) {
                const Placement place = placeMask(area.first->image, area.first->pos, tv.showEyesShadowMask);
                if (!place.valid)
                    continue;
                QImage s = patchUnder(place);
                const QImage b = blurUnder(place, float(place.mask.width() * 2 * tv.highPassRadius) / 1000.0f);
                const uint8_t colour[3] = {area.second.r, area.second.g, area.second.b};
                const int width = s.width();
                forEachRow(s, b, [&](uchar *p, const uchar *q, int) {
                    for (int x = 0; x < width; ++x, p += 3, q += 3) {
                        int h1, s1, l1;
                        rgbToHsl(p, h1, s1, l1);
                        uint8_t lifted[3];
                        // Puts the fine structure of the skin on the flat cheek colour, which
                        // drops the shadow but keeps the texture.
                        for (int c = 0; c < 3; ++c)
                            lifted[c] = uint8_t(detailOnBase(colour[c], p[c], q[c]));
                        int h2, s2, l2;
                        rgbToHsl(lifted, h2, s2, l2);
                        // The target is 12% lighter than the rebuilt colour. Darker pixels are
                        // raised to it, pixels 40 or more above keep their lightness, and those
                        // between are mixed: with d = 150, 170 gives f = 0.5 and ends at 160.
                        const int d = int(std::lround(float(l2) * 1.12f));
                        int l;
                        if (l1 >= d + 40)
                            l = l1;
                        else if (l1 >= d) {
                            const float f = float(l1 - d) / 40.0f;
                            l = int(std::lround(float(d) * (1.0f - f) + float(l1) * f));
                        } else
                            l = d;
                        hslToRgb(h2, clampByte(int(std::lround(float(s2) * 1.25f))), clampByte(l), p);
                    }
                });
                drawPatch(s, place, g.eyesShadow / 100.0);
            }
        }

        // Drawn after all steps of this face so that they do not alter the lines. The outline
        // points are fractions of the source size and are scaled up before toView.
        if (tv.showFaceFrame) {
            QPainter painter(&working());
            painter.setPen(QPen(Qt::green, 1));
            for (const QPolygonF *outline : {&face.jaw, &face.rightBrow, &face.leftBrow, &face.noseBridge,
                                             &face.noseBase, &face.rightEye, &face.leftEye, &face.outerLips,
                                             &face.innerLips}) {
                QPolygonF mapped;
                for (const QPointF &pt : *outline)
                    mapped << toView(QPointF(pt.x() * sourceWidth, pt.y() * sourceHeight));
                painter.drawPolyline(mapped);
            }
        }
    }
}

// Removes the colour from red pixels and darkens them under each eye region's mask, using the HSL
// band adjustment with just the first band active.
void CpuRendererThread::applyRedEyes()
{
    const QVector<RedEyesRegion> &regions = preset->redEyesPreset.regions;
    if (regions.isEmpty())
        return;
    HueBands bands; // every shift 0 but the red band's
    for (int i = 0; i < HueBands::Count; ++i) {
        const HslPreset &b = preset->hsl[i];
        // The red band is made half as wide again to catch more reds: a range of 30 becomes 45.
        const int width = i == 0 ? int(1.5f * float(b.range)) : b.range;
        bands.start[i] = b.centre - width;
        bands.end[i] = b.centre + width;
        // The feather may not exceed the band's half width, or the ramps would reach past the
        // centre.
        bands.feather[i] = std::min(width, b.smooth);
        bands.hue[i] = bands.saturation[i] = bands.lightness[i] = 0;
    }
    bands.saturation[0] = -100;
    bands.lightness[0] = -127;

    QImage &w = working();
    for (const RedEyesRegion &eye : regions) {
        if (eye.mask.isNull())
            continue;
        const QPointF c = toView(eye.pos);
        QSize size(qRound(eye.mask.width() * scale), qRound(eye.mask.height() * scale));
        size = QSize(qRound(size.width() * extraTransform.m11()), qRound(size.height() * extraTransform.m11()));
        // The position is the centre of the eye, unlike the face masks, which are placed by their
        // top left corner.
        const QRectF r(c.x() - size.width() / 2.0, c.y() - size.height() / 2.0, size.width(), size.height());
        if (size.isEmpty() || !r.intersects(QRectF(w.rect())))
            continue;
        QImage s = w.copy(r.toRect()).convertToFormat(QImage::Format_RGB888);
        const QImage scaled = greyMask(eye.mask.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        // Keeping the aspect ratio can make the scaled mask smaller than the patch, while the
        // alpha channel needs the exact size. Whatever it does not cover stays 0 and leaves the
        // photo unchanged.
        QImage m(s.size(), QImage::Format_Grayscale8);
        m.fill(0);
        {
            QPainter mp(&m);
            mp.drawImage(0, 0, scaled);
        }
        const int width = s.width();
        forEachRow(s, [&](uchar *p, int) {
            for (int x = 0; x < width; ++x)
                adjustHueBands(bands, p + 3 * x);
        });
        s.setAlphaChannel(m);
        QPainter painter(&w);
        painter.drawImage(QPoint(int(std::round(r.x())), int(std::round(r.y()))), s);
    }
}

// Changes saturation and lightness of sky-blue areas in three stages: blur the picture, turn the
// blurred hues into a grey mask, and mix the adjusted pixels in through that mask. When both
// settings are 0 the mask kept in skyMask is dropped.
void CpuRendererThread::applySky()
{
    const AutoImprovePreset &ai = preset->autoImprove;
    QImage &w = working();
    if ((ai.skySaturation == 0 && ai.skyLightness == 0) || w.isNull()) {
        skyMask = QImage();
        return;
    }
    const TuningValues tv = TuningValues::current();
    // Ties the blur radii to the rendered size. A 4000 x 2000 source at scale 0.256 has a mean
    // side of 768 and gives 1; twice the scale gives 2.
    const float span = scale * float(sourceWidth + sourceHeight) * 0.5f / 768.0f;
    // The mask is taken from blurred colours, so noise and small details do not tear holes into
    // it.
    blur(w, skyMask, float(tv.skyColorBlur) * span);

    HueBands bands;
    // Takes the band limits from the preset but clears its shifts, which leaves band 5 as the only
    // one that changes colours here.
    bands.fill(*preset);
    for (int i = 0; i < HueBands::Count; ++i)
        bands.hue[i] = bands.saturation[i] = bands.lightness[i] = 0;
    bands.saturation[5] = ai.skySaturation;
    bands.lightness[5] = ai.skyLightness;

    const int width = skyMask.width();
    forEachRow(skyMask, [&](uchar *p, int) {
        for (int x = 0; x < width; ++x, p += 3) {
            int h, s, l;
            rgbToHsl(p, h, s, l);
            if (h < 193)
                h += 360;
            if (h > 257)
                h -= 360;
            // Full weight for hues 212 to 238, with ramps on both sides: 202 and 248 both give
            // 9/19 of 255, cut to 120. Other hues stay 0.
            int v = 0;
            if (h >= 194 && h <= 211)
                v = int(float(h - 193) / 19.0f * 255.0f);
            else if (h >= 212 && h <= 238)
                v = 255;
            else if (h >= 239 && h <= 256)
                v = int(float(257 - h) / 19.0f * 255.0f);
            // The mask overwrites the blurred picture in place and stays RGB with equal channels;
            // the mix below reads the first one.
            p[0] = p[1] = p[2] = uint8_t(v);
        }
    });
    // The second blur softens the borders of the mask, so the change fades out at the horizon and
    // around objects.
    blur(skyMask, skyMask, float(tv.skyMaskBlur) * span);

    const int ww = w.width();
    forEachRow(w, skyMask, [&](uchar *p, const uchar *m, int) {
        for (int x = 0; x < ww; ++x, p += 3, m += 3) {
            uint8_t a[3] = {p[0], p[1], p[2]};
            // Works on a copy of the pixel, so the original is still there for the mix; a mask
            // value of 0 leaves it unchanged.
            adjustHueBands(bands, a);
            const float c = float(m[0]) / 255.0f;
            for (int k = 0; k < 3; ++k)
                p[k] = uint8_t(clampTrunc((1.0f - c) * float(p[k]) + c * float(a[k])));
        }
    });
}
