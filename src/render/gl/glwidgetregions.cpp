// Local corrections of the GL view: adjustment-brush, graduated and radial
// regions and the red-eye fix, each through its own mask.
#include "render/gl/glwidget.h"

#include "algorithms/gradientmask.h"
#include "core/logging.h"

#include <QLineF>
#include <QOpenGLFramebufferObject>
#include <QPainter>
#include <QVector2D>
#include <QVector3D>

#include <algorithm>
#include <cmath>

namespace {
// At or below this value a blur radius, blend share or sharpening amount counts as nothing and
// regionCorrection leaves the step out.
constexpr float PassThreshold = 0.001f;
// Gradient masks are halved only while both sides are larger than this, so a frame of 1000 by 250
// keeps its full-size mask.
constexpr int MaskFullSize = 256;

// Shared by prepareRegionBlur and regionCorrection: the blur is prepared by the same test that
// later asks for it, so the two must stay in step.
bool anyPartExposure(const RegionPreset &region)
{
    return std::any_of(std::begin(region.partExp), std::end(region.partExp),
                       [](const PartExpPreset &range) { return range.value != 0; });
}

QVector3D unitColour(const rgb8 &c)
{
    return QVector3D(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f);
}
}

// GL_RGBA images are sent premultiplied, which the GL_ONE, GL_ONE_MINUS_SRC_ALPHA blending in
// stampImage relies on; other formats go up as one grey byte per pixel.
void GLWidget::uploadMask(Texture &texture, QImage image, int format, int wrap)
{
    const QImage::Format qtFormat = format == GL_RGBA ? QImage::Format_RGBA8888_Premultiplied
                                                      : QImage::Format_Grayscale8;
    if (image.format() != qtFormat)
        image = image.convertToFormat(qtFormat);
    // The storage is reused while size and format match. The wrap mode has to be set again even
    // then, because the same mask texture serves passes that clamp to the edge and the spot pass
    // that clamps to a border.
    if (texture.isCreated() && texture.width() == image.width() && texture.height() == image.height()
        && texture.pixelFormat() == GLenum(format)) {
        texture.updatePixels(image.constBits());
        GLCALL(glFuncs, glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap));
        GLCALL(glFuncs, glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap));
    } else {
        texture.createTexture(std::move(image), format, GL_LINEAR, GL_LINEAR, wrap);
    }
}

// Starts at zero, the value for "region absent", so whatever the caller does not paint stays
// uncorrected.
QImage GLWidget::frameCanvas() const
{
    QImage canvas(targetFbo->size(), QImage::Format_Grayscale8);
    canvas.fill(0);
    return canvas;
}

void GLWidget::uploadFrameMask(const QImage &canvas, Texture &texture)
{
    // Framebuffer rows run bottom-up.
    uploadMask(texture, canvas.mirrored(false, true), GL_RED, GL_CLAMP_TO_EDGE);
}

// Runs a whole-frame step from currentFbo into targetFbo and swaps them, so the next step reads
// this result. The caller uploads maskTexture and sets the program's other uniforms first.
void GLWidget::drawMaskedStep(QOpenGLShaderProgram &program, int maskUnit)
{
    OpenGlFunc *f = glFuncs;
    GlPass::setupOutput(f, targetFbo, targetFbo->width(), targetFbo->height());
    program.bind();
    program.setUniformValue("tex", 0);
    program.setUniformValue("maskTex", maskUnit);
    maskTexture.bind(maskUnit);
    GlPass::sampleFramebuffer(f, 0, currentFbo);
    drawTexturedQuad(targetFbo->width(), targetFbo->height(), f);
    GLCALL(f, glActiveTexture(GL_TEXTURE0));
    swapFbos();
}

// One blurred copy serves the regions of the three lists, so the search stops at the first region
// with a part exposure. regionBlurFbo only borrows colorBlurFbo's buffer and is cleared first, so
// no pointer from an earlier preset stays behind.
void GLWidget::prepareRegionBlur()
{
    regionBlurFbo = nullptr;
    for (const QVector<RegionPreset> *list : {&preset.spotAdjustmentPreset, &preset.graduatedPreset, &preset.radialPreset})
        if (std::any_of(list->begin(), list->end(), anyPartExposure)) {
            prepareColorBlur();
            regionBlurFbo = colorBlurFbo;
            return;
        }
}

// The order is part of the result: each pass works on the frame left by the one before, so red
// eyes are corrected before a region changes their colour. regionCorrection reads regionBlurFbo,
// so prepareRegionBlur must have run for the same preset.
void GLWidget::regionPasses()
{
    redEyePass();
    portraitPass();
    brushRegionsPass();
    graduatedRegionsPass();
    radialRegionsPass();
}

// Brings targetFbo level with currentFbo before a step that draws only inside a box. After a boxed
// step and its swap the two differ only inside that box, so copying frameStale is enough; a null
// frameStale copies the whole frame.
void GLWidget::refreshTarget()
{
    OpenGlFunc *f = glFuncs;
    GlPass::setupOutput(f, targetFbo, targetFbo->width(), targetFbo->height());
    drawtex.bind();
    drawtex.setUniformValue("tex", 0);
    drawtex.setUniformValue("ssSize", QVector2D(0.0f, 0.0f));
    GlPass::sampleFramebuffer(f, 0, currentFbo);
    limitDrawing(frameStale, targetFbo->height());
    drawTexturedQuad(targetFbo->width(), targetFbo->height(), f);
    limitDrawing(QRect(), targetFbo->height());
}

void GLWidget::brushRegionsPass()
{
    const float s = params.viewScale;
    for (RegionPreset &region : preset.spotAdjustmentPreset) {
        if (region.mask.isNull())
            continue;
        // Image pixels relative to the frame's corner, not yet scaled. With the bounds at x 300,
        // the origin at 100 and a scale of 0.5, at.x is 200 and the mask shows from frame pixel
        // 100.
        const QPointF at = region.bound.boundingRect().topLeft() - frameOriginPoint();
        const QRectF shown(at * s, QSizeF(region.mask.size()) * s);
        if (!shown.intersects(QRectF(QPointF(0, 0), QSizeF(targetFbo->size()))))
            continue;
        QImage canvas = frameCanvas();
        {
            // The block ends the painter before the canvas is uploaded. Its scale lets both the
            // position and the mask stay in image pixels.
            QPainter painter(&canvas);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.scale(s, s);
            painter.drawImage(at, region.mask);
        }
        uploadFrameMask(canvas, maskTexture);
        // Two spare pixels on each side take in the soft edge that smooth scaling paints beyond
        // the exact rectangle.
        regionCorrection(region, shown.toAlignedRect().adjusted(-2, -2, 2, 2));
    }
}

namespace {
// Bounding box of the non-zero pixels of a grey canvas (null when all are zero).
QRect coverage(const QImage &canvas)
{
    // top stays at -1 until a row with a non-zero pixel turns up, and so also tells an empty
    // canvas at the end.
    int top = -1, bottom = -1, left = canvas.width(), right = -1;
    for (int y = 0; y < canvas.height(); ++y) {
        const uchar *row = canvas.constScanLine(y);
        int first = 0;
        while (first < canvas.width() && row[first] == 0)
            ++first;
        if (first == canvas.width())
            continue;
        int last = canvas.width() - 1;
        // Needs no lower bound: the row is known to hold a non-zero pixel at first, where the scan
        // stops at the latest.
        while (row[last] == 0)
            --last;
        if (top < 0)
            top = y;
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    // Both corners are inclusive, as QRect's two-point constructor takes them: a single pixel at
    // (5, 7) gives a box of 1 by 1.
    return top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}
}

// halve(w, h, scale) says whether the canvas may shrink once more, and paint draws the mask with
// the transform and origin it is given. The result is left in maskTexture, and the returned box is
// in frame pixels.
template <class Halve, class Paint>
QRect GLWidget::paintGradientMask(Halve halve, Paint paint)
{
    const int frameWidth = targetFbo->width(), frameHeight = targetFbo->height();
    int w = frameWidth, h = frameHeight;
    qreal scale = 1.0;
    // Smooth masks are painted smaller and enlarged by the texture filter.
    while (halve(w, h, scale)) {
        // Rounding makes the true share differ from scale: a width of 1001 becomes 501, a share of
        // 0.5005 rather than 0.5. scale therefore serves only the halving test and the margin, sx
        // and sy the geometry.
        w = qRound(w / 2.0);
        h = qRound(h / 2.0);
        scale *= 0.5;
    }
    // The texture is stretched over the whole frame: the mask is painted at the
    // canvas's own share of the frame on each axis (a rounded half is not exactly
    // one half), so that it lands on the frame pixels the saved render changes.
    const qreal sx = qreal(w) / frameWidth, sy = qreal(h) / frameHeight;
    const QTransform t = QTransform::fromScale(params.viewScale * sx, params.viewScale * sy);
    // The frame's origin in canvas pixels, scaled like the transform so that both refer to the
    // same grid.
    const QPointF o(frameOrigin[0] * params.viewScale * sx, frameOrigin[1] * params.viewScale * sy);
    QImage canvas(w, h, QImage::Format_Grayscale8);
    canvas.fill(0);
    paint(canvas, t, o);
    uploadFrameMask(canvas, maskTexture);
    const QRect reached = coverage(canvas);
    if (reached.isNull())
        return QRect(0, 0, 0, 0); // not null: nothing to mix
    // Back to frame pixels, with a margin for the filtering of a reduced mask.
    const int k = int(std::lround(1.0 / scale));
    // Rounds outwards. With sx at 0.5, canvas columns 10 to 19 become frame columns 20 to 39:
    // floor(10 / 0.5) is 20 and ceil(20 / 0.5) - 1 is 39.
    const QPoint first(int(std::floor(reached.left() / sx)), int(std::floor(reached.top() / sy)));
    const QPoint last(int(std::ceil((reached.right() + 1) / sx)) - 1, int(std::ceil((reached.bottom() + 1) / sy)) - 1);
    // One mask pixel covers k frame pixels, so the margin grows with the reduction: 2 pixels at
    // full size, 4 after one halving, 16 after three.
    return QRect(first, last).adjusted(-2 * k, -2 * k, 2 * k, 2 * k);
}

void GLWidget::graduatedRegionsPass()
{
    for (RegionPreset &region : preset.graduatedPreset) {
        // Length of the ramp in frame pixels. It limits the halving, because a short ramp on a
        // small canvas would be left with too few steps. On a 2000 by 1500 frame a ramp of 100 is
        // halved at 100, 50 and 25 and stops at 12.5, giving a canvas of 250 by 188.
        const qreal length = QLineF(region.startPoint, region.finishPoint).length() * params.viewScale;
        const QRect reached = paintGradientMask(
            [&](int w, int h, qreal scale) { return w > MaskFullSize && length * scale > 16 && h > MaskFullSize; },
            [&](QImage &canvas, const QTransform &t, const QPointF &o) { renderLinearGradientMask(canvas, region, t, o); });
        regionCorrection(region, reached);
    }
}

void GLWidget::radialRegionsPass()
{
    for (RegionPreset &region : preset.radialPreset) {
        // The shorter axis decides, since a thin ellipse loses its shape first. A side of 300 with
        // a feather of 100 allows three halvings and stops at 37.5; a feather of 20 or less keeps
        // the mask at full size.
        const qreal side = std::min(region.ellipse.width(), region.ellipse.height()) * params.viewScale;
        const qreal feather = region.feather;
        const QRect reached = paintGradientMask(
            [&](int w, int h, qreal scale) {
                return w > MaskFullSize && h > MaskFullSize && side * scale > 50 && feather * scale > 20;
            },
            [&](QImage &canvas, const QTransform &t, const QPointF &o) { renderRadialGradientMask(canvas, region, t, o); });
        regionCorrection(region, reached);
    }
}

// Corrects the frame through the mask that the caller has just put in maskTexture; bounds, in
// frame pixels, limits the drawing. Without a region blur one pass corrects and mixes. With one,
// the corrected frame goes to scratchFbo, is blurred, and a second pass mixes it in. Both ways end
// with a swap and with frameStale set to the drawn box.
void GLWidget::regionCorrection(RegionPreset &region, const QRect &bounds)
{
    OpenGlFunc *f = glFuncs;
    // A mask that reaches no pixel of the frame mixes nothing in.
    if (!bounds.isNull() && !bounds.intersects(QRect(QPoint(0, 0), targetFbo->size())))
        return;
    // Must come before the table is uploaded and before it is searched for non-zero entries below.
    region.exposure.updateTable();
    if (!scratchFbo || scratchFbo->size() != targetFbo->size()) {
        delete scratchFbo;
        scratchFbo = GlPass::newFramebuffer(targetFbo->size());
    }

    const float amount = region.unsharpMask.amount / 100.0f;
    // Scaled to the view so that the preview sharpens the same image distance: a radius of 4 at a
    // scale of 0.5 is 2 frame pixels.
    const float radius = region.unsharpMask.radius * params.viewScale;
    QOpenGLFramebufferObject *source = currentFbo;
    if (amount > PassThreshold && radius > PassThreshold) {
        QOpenGLFramebufferObject *blurred = sharpenBlurPass->runAsSaved(currentFbo, radius);
        if (!regionSharpFbo || regionSharpFbo->size() != scratchFbo->size()) {
            delete regionSharpFbo;
            regionSharpFbo = GlPass::newFramebuffer(scratchFbo->size());
        }
        // When the blur yields no buffer, source stays currentFbo and the region is corrected
        // without sharpening. The sharpened frame has a buffer of its own because currentFbo is
        // still needed unsharpened for the mix outside the mask.
        if (blurred) {
            sharpenPass->run(regionSharpFbo, currentFbo, blurred, amount,
                             float(region.unsharpMask.treshold) / 255.0f);
            source = regionSharpFbo;
        }
    }

    const bool partExposure = anyPartExposure(region);
    // Set anew for each region, so one without part exposure does not pick up the blur of the
    // region before it.
    colorBlurFbo = partExposure ? regionBlurFbo : nullptr;

    uploadExposureTable(region.exposure.table);
    RenderParams values;
    values.setPartExposure(region.partExp);
    RenderParams::buildContrastTable(region.contrast.value, region.contrast.mean, values.contrast);

    // Steps the region leaves at rest are built out of the program (bits as in colorCorrectionProgram).
    const bool balance = region.temp.value != 0 || region.tintPreset.value != 0;
    // The exposure table counts here as well: a region that changes only exposure still needs this
    // step, even with hue and saturation at zero.
    const bool hsl = region.hue.value != 0 || region.saturation.value != 0
                     || std::any_of(std::begin(region.exposure.table), std::end(region.exposure.table),
                                    [](int e) { return e != 0; });
    const bool toning = region.tonePreset.opacity > 0;
    // A set bit removes a step. A region with nothing but a saturation change gets 4 + 8 + 512 =
    // 524 and keeps only the step of bit 6.
    const int unused = (partExposure ? 0 : 1 << 2) | (balance ? 0 : 1 << 3) | (hsl ? 0 : 1 << 6) | (toning ? 0 : 1 << 9);

    const float blurRadius = RenderParams::blurEffectRadius(region.blur.value, params.viewScale, radiusSize);
    const float blurBlend = float(region.blur.blend) / 100.0f;
    const bool blurred = blurRadius > PassThreshold && blurBlend > PassThreshold;
    const QRect frame(QPoint(0, 0), targetFbo->size());
    // Clipped to the frame, because the box becomes the scissor rectangle and then frameStale.
    const QRect box = bounds.isNull() ? frame : bounds.intersected(frame);
    // Without a region blur the corrected pixels are mixed through the mask in the same
    // pass; outside the mask's box the target is brought level with the frame instead.
    const bool fused = !blurred;
    const bool boxed = box != frame;
    displayFbo = nullptr;
    QOpenGLFramebufferObject *out = fused ? targetFbo : scratchFbo;
    // Has to precede setupOutput: refreshTarget binds its own program and output. Without it the
    // swap would bring up old pixels outside the box.
    if (fused && boxed)
        refreshTarget();

    GlPass::setupOutput(f, out, out->width(), out->height());
    QOpenGLShaderProgram &p = *colorCorrectionProgram(unused | (fused ? MaskedVariant : 0), true);
    p.bind();
    // Texture units: 0 the untouched frame, 1 the colour blur, 2 the picture to correct, 3 the
    // mask, 4 the exposure table. Units 0 and 3 are used only by the masked variant.
    p.setUniformValue("tex", 2);
    p.setUniformValue("bluredTex", 1);
    p.setUniformValue("exposureTex", 4);
    p.setUniformValue("saturation", float(region.saturation.value));
    p.setUniformValueArray("contrast", values.contrast, 256, 1);
    p.setUniformValue("tempRefColor", unitColour(region.temp.refColor));
    p.setUniformValue("tempValue", region.temp.value);
    // A tint of 255 becomes 0.5; in the next line a hue of 90 degrees becomes 0.25 of a turn.
    p.setUniformValue("tint", float(region.tintPreset.value) / 510.0f);
    p.setUniformValue("hue", float(region.hue.value) / 360.0f);
    const std::pair<const char *, float> ranges[] = {
        {"ha0", values.ha0}, {"amp", values.amp}, {"lvl", values.lvl},
        {"wa0", values.wa0}, {"ampw", values.ampw}, {"lvlw", values.lvlw},
        {"sa0", values.sa0}, {"sats0", values.sats0}, {"amps", values.amps}, {"lvls", values.lvls},
        {"ba0", values.ba0}, {"satb0", values.satb0}, {"ampb", values.ampb}, {"lvlb", values.lvlb},
    };
    // Uniforms that the chosen variant was built without have no location, and Qt ignores setting
    // them, so the values need no conditions here.
    for (const auto &uniform : ranges)
        p.setUniformValue(uniform.first, uniform.second);
    p.setUniformValue("toneOpacity", float(region.tonePreset.opacity) / 100.0f);
    p.setUniformValue("toneColor", unitColour(region.tonePreset.color));
    p.setUniformValue("toneBlend", region.tonePreset.blend);
    exposureTexture.bind(4);
    GlPass::sampleFramebuffer(f, 2, source);
    if (colorBlurFbo)
        GlPass::sampleFramebuffer(f, 1, colorBlurFbo);
    if (fused) {
        p.setUniformValue("frameTex", 0);
        p.setUniformValue("maskTex", 3);
        maskTexture.bind(3);
        GlPass::sampleFramebuffer(f, 0, currentFbo);
    }
    // The blur reads the whole corrected frame.
    limitDrawing(blurred ? QRect() : box, out->height());
    drawTexturedQuad(out->width(), out->height(), f);
    // The scissor test is context state; left on, it would clip the passes that follow.
    limitDrawing(QRect(), out->height());
    GLCALL(f, glActiveTexture(GL_TEXTURE0));
    if (fused) {
        swapFbos();
        // After the swap targetFbo holds the frame from before this step, which differs from the
        // new one only inside box. The next refreshTarget copies just that.
        frameStale = box;
        return;
    }

    QOpenGLFramebufferObject *copy = blurPass->runAsSaved(scratchFbo, blurRadius);
    // If the blur gives no buffer, displayFbo stays null and the mix below takes the corrected but
    // unblurred scratchFbo.
    displayFbo = copy ? blendPass->run(copy, scratchFbo, blurBlend, targetFbo->size()) : nullptr;

    if (boxed)
        refreshTarget();
    GlPass::setupOutput(f, targetFbo, targetFbo->width(), targetFbo->height());
    maskShader.bind();
    maskShader.setUniformValue("tex1", 0);
    maskShader.setUniformValue("tex2", 1);
    maskShader.setUniformValue("mask", 2);
    maskTexture.bind(2);
    // tex1 is the frame before the correction and tex2 the corrected one; the mask chooses between
    // them within the box.
    GlPass::sampleFramebuffer(f, 0, currentFbo);
    GlPass::sampleFramebuffer(f, 1, displayFbo ? displayFbo : scratchFbo);
    limitDrawing(box, targetFbo->height());
    drawTexturedQuad(targetFbo->width(), targetFbo->height(), f);
    limitDrawing(QRect(), targetFbo->height());
    GLCALL(f, glActiveTexture(GL_TEXTURE0));
    swapFbos();
    frameStale = box;
}

void GLWidget::redEyePass()
{
    const QVector<RedEyesRegion> &eyes = preset.redEyesPreset.regions;
    if (eyes.isEmpty())
        return;
    // Only the red range, widened by half, loses saturation and lightness.
    float hue[RenderParams::Bands] = {}, saturation[RenderParams::Bands] = {}, lightness[RenderParams::Bands] = {};
    float lo[RenderParams::Bands], hi[RenderParams::Bands], soft[RenderParams::Bands];
    for (int i = 0; i < RenderParams::Bands; ++i) {
        const HslPreset &band = preset.hsl[i];
        // Only band 0 is widened, and the product is cut to whole degrees: a range of 45 becomes
        // 67. The limits come from the preset's own bands, so moving band 0 also moves what counts
        // as red here.
        const int range = i == 0 ? int(float(band.range) * 1.5f) : band.range;
        RenderParams::hueRange(band.centre, range, band.smooth, lo[i], hi[i], soft[i]);
    }
    saturation[0] = RenderParams::bandSaturation(-100);
    lightness[0] = -127.0f / 255.0f;

    const float s = params.viewScale;
    for (const RedEyesRegion &eye : eyes) {
        if (eye.mask.isNull())
            continue;
        QImage canvas = frameCanvas();
        {
            QPainter painter(&canvas);
            painter.scale(s, s);
            // eye.pos is the centre of the mask. A 20 by 20 mask at (200, 100) in a frame starting
            // at (50, 50) is drawn from (140, 40), in image pixels that the painter then scales.
            const QPointF corner = eye.pos - frameOriginPoint() - QPointF(eye.mask.width() / 2.0, eye.mask.height() / 2.0);
            painter.drawImage(corner, eye.mask);
        }
        uploadFrameMask(canvas, maskTexture);
        QOpenGLShaderProgram &p = redEyesShader;
        p.bind();
        p.setUniformValueArray("partHue", hue, RenderParams::Bands, 1);
        p.setUniformValueArray("partSaturation", saturation, RenderParams::Bands, 1);
        p.setUniformValueArray("lightness", lightness, RenderParams::Bands, 1);
        p.setUniformValueArray("hueMin", lo, RenderParams::Bands, 1);
        p.setUniformValueArray("hueMax", hi, RenderParams::Bands, 1);
        p.setUniformValueArray("hueSmooth", soft, RenderParams::Bands, 1);
        p.setUniformValue("bwEnabled", 0);
        p.setUniformValue("saturation", 0.0f);
        // The step swaps the buffers, so the next eye is corrected on top of this one.
        drawMaskedStep(p);
    }
}
