// Portrait retouch of the GL view: per-face skin, eye, brow, lip and teeth
// steps, each limited by the soft mask of its face part.
#include "render/gl/glwidget.h"

#include "core/logging.h"
#include "presets/tuningvalues.h"

#include <QOpenGLFramebufferObject>
#include <QVector3D>

#include <algorithm>
#include <cmath>

namespace {
// These numbers are handed to Face::partMask, so they must agree with its numbering. Value 1 is
// not used by the steps here.
enum FacePart {
    SkinPart = 0,
    RightBrowPart = 2,
    LeftBrowPart = 3,
    RightEyeAreaPart = 4,
    LeftEyeAreaPart = 5,
    RightUnderEyePart = 6,
    LeftUnderEyePart = 7,
    LipsPart = 8,
    RednessPart = 9,
    GlarePart = 10,
    ShadowPart = 11,
    RightIrisPart = 12,
    LeftIrisPart = 13,
    TeethPart = 14,
};
constexpr int SoftLight = 21;

// Maps bytes to the 0 to 1 range of the programs: 255 becomes 1.0.
QVector3D unitColour(const rgb8 &c)
{
    return QVector3D(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f);
}

// Hue, saturation and lightness as the programs compute them.
void toHsl(const float c[3], float &h, float &s, float &l)
{
    // Sorts the channels without a full sort: p takes the larger of green and blue with its hue
    // offset, then q compares that with red, so q[0] ends as the largest. Pure green gives q = (1,
    // 0, -1/3, 0), hence chroma 1, hue 1/3, lightness 0.5 and saturation 1.
    float p[4], q[4];
    if (c[1] < c[2])
        p[0] = c[2], p[1] = c[1], p[2] = -1.0f, p[3] = 2.0f / 3.0f;
    else
        p[0] = c[1], p[1] = c[2], p[2] = 0.0f, p[3] = -1.0f / 3.0f;
    if (c[0] < p[0])
        q[0] = p[0], q[1] = p[1], q[2] = p[3], q[3] = c[0];
    else
        q[0] = c[0], q[1] = p[1], q[2] = p[2], q[3] = p[0];
    const float chroma = q[0] - std::min(q[3], q[1]);
    // The tiny constants here and in the saturation prevent a division by zero. A grey has chroma
    // 0 and comes out with hue 0 and saturation 0.
    h = std::fabs((q[3] - q[1]) / (6.0f * chroma + 1e-10f) + q[2]);
    l = q[0] - chroma * 0.5f;
    s = chroma / (1.0f - std::fabs(2.0f * l - 1.0f) + 1e-10f);
}

// Reverses toHsl: hue 1/3 with saturation 1 and lightness 0.5 gives (0, 1, 0). Only the hue ramp
// is clamped, so a saturation above 1 can push a channel outside 0 to 1 and the caller has to
// clamp.
void fromHsl(float h, float s, float l, float out[3])
{
    const float rgb[3] = {std::fabs(6.0f * h - 3.0f) - 1.0f, 2.0f - std::fabs(6.0f * h - 2.0f),
                          2.0f - std::fabs(6.0f * h - 4.0f)};
    const float chroma = (1.0f - std::fabs(2.0f * l - 1.0f)) * s;
    for (int i = 0; i < 3; ++i)
        out[i] = (std::clamp(rgb[i], 0.0f, 1.0f) - 0.5f) * chroma + l;
}
}

// Makes a more saturated version of the base colour, keeping its hue and lightness apart from
// rounding. The base (200, 150, 121) has hue 22, saturation 106 and lightness 160; saturation
// rises to 206 and the result is (236, 139, 83).
void GLWidget::skinToneTarget(const uchar base[3], uchar out[3])
{
    const float c[3] = {base[0] / 255.0f, base[1] / 255.0f, base[2] / 255.0f};
    float h, s, l;
    toHsl(c, h, s, l);
    const int hue = int(h * 360.0f);
    // A base saturation above 156 reaches the limit of 256, slightly more than 1.0 after the
    // division by 255. The clamp in the last loop catches any channel that then leaves the byte
    // range.
    const int saturation = std::clamp(int(s * 255.0f) + 100, 0, 256);
    const int lightness = int(l * 255.0f);
    float rgb[3];
    fromHsl(float(hue) / 360.0f, float(saturation) / 255.0f, float(lightness) / 255.0f, rgb);
    for (int i = 0; i < 3; ++i)
        out[i] = uchar(std::clamp(int(rgb[i] * 255.0f), 0, 255));
}

// Places one or two part masks at their own positions on a frame canvas and uploads it to texture.
// Passing two lets one draw treat both eyes or both brows. Each upload replaces the texture's
// former contents, so it must come before the draws that rely on it.
void GLWidget::uploadFaceMask(const FacePartMask &first, const FacePartMask *second, Texture &texture)
{
    QImage canvas = frameCanvas();
    LayerCanvas layers = layerCanvas(&canvas);
    if (second)
        layers.render(first.image, first.pos, second->image, second->pos);
    else
        layers.render(first.image, first.pos);
    uploadFrameMask(canvas, texture);
}

// Goes through the faces one by one and runs a step only when its setting is not zero. The steps
// share maskTexture, so each part uploads its mask before drawing. Blurs are taken from currentFbo
// at the moment a step runs, which makes the order of the steps part of the result.
void GLWidget::portraitPass()
{
    if (preset.glamourPresets.isEmpty())
        return;
    OpenGlFunc *f = glFuncs;
    const TuningValues tv = TuningValues::current();
    const float s = params.viewScale;
    for (const GlamourPreset &g : qAsConst(preset.glamourPresets)) {
        const Face &face = g.face;
        // A face without a mask image is left out completely, including the steps that use other
        // parts.
        if (face.faceMask.image.isNull())
            continue;
        // The pointer from partMask is dereferenced unchecked, so each part number used below must
        // yield a mask.
        auto part = [&face](int k) -> const FacePartMask & { return *face.partMask(k); };
        // Mask width in image pixels; the blur radii below multiply it by viewScale, so the effect
        // follows both the face size and the zoom.
        auto width = [&](int k) { return float(part(k).image.width()); };

        // Less glare paints the skin colour over it (in full at -133); more glare lifts the
        // bright pixels as the lip gloss does.
        if (g.skinGlare < 0) {
            uploadFaceMask(part(GlarePart), nullptr, maskTexture);
            gSkinGlareShader.bind();
            gSkinGlareShader.setUniformValue("color", unitColour(face.faceColor));
            gSkinGlareShader.setUniformValue("opacity", std::min(-float(g.skinGlare) / 133.0f, 1.0f));
            drawMaskedStep(gSkinGlareShader);
        } else if (g.skinGlare > 0) {
            uploadFaceMask(part(GlarePart), nullptr, maskTexture);
            gEnhanceGlare.bind();
            gEnhanceGlare.setUniformValue("value", float(g.skinGlare) / 100.0f);
            drawMaskedStep(gEnhanceGlare);
        }

        if (g.skinRedness != 0) {
            uploadFaceMask(part(RednessPart), nullptr, maskTexture);
            gSkinRednessShader.bind();
            // 1/18 of the hue circle is 20 degrees.
            gSkinRednessShader.setUniformValue("hue", 1.0f / 18.0f);
            gSkinRednessShader.setUniformValue("opacity", float(g.skinRedness) / 100.0f);
            drawMaskedStep(gSkinRednessShader);
        }

        if (g.skinTone != 0) {
            uploadFaceMask(part(SkinPart), nullptr, maskTexture);
            // The shadow mask needs a texture of its own, because this step reads it on unit 2
            // together with the skin mask.
            uploadFaceMask(part(ShadowPart), nullptr, shadowMaskTexture);
            const rgb8 base = g.skinToneAuto ? face.faceColor : g.skinToneColor;
            const uchar baseBytes[3] = {base.r, base.g, base.b};
            uchar target[3];
            skinToneTarget(baseBytes, target);
            const ColorBalancePreset &levels = face.skinColorBalance;
            QOpenGLShaderProgram &p = gSkinToneShader;
            p.bind();
            p.setUniformValue("shadowMask", 2);
            p.setUniformValue("lightCb", unitColour(levels.light));
            p.setUniformValue("darkCb", unitColour(levels.dark));
            p.setUniformValue("skinToneColor", QVector3D(target[0] / 255.0f, target[1] / 255.0f, target[2] / 255.0f));
            p.setUniformValue("skinToneColorOpacity", 0.5f);
            // A skinTone of 60 gives 0.2 here and 0.6 for the shadow opacity below.
            p.setUniformValue("skinToneOpacity", float(g.skinTone) / 300.0f);
            p.setUniformValue("shadowOpacity", float(g.skinTone) / 100.0f);
            p.setUniformValue("skinToneBlendMode", tv.skinToneBlendMode);
            shadowMaskTexture.bind(2);
            drawMaskedStep(p);
        }

        if (g.skinSmooth != 0) {
            const float a = width(SkinPart) * s;
            // A skin mask 300 pixels wide at viewScale 0.5 gives a = 150, and a tuning value of 20
            // then means a radius of 3. The two blurs come from separate pass objects because the
            // draw samples both together.
            QOpenGLFramebufferObject *blurred = blurPass->run(currentFbo, a * float(tv.skinBlurRadius) / 1000.0f);
            QOpenGLFramebufferObject *highPass = sharpenBlurPass->run(currentFbo, a * float(tv.highPassRadius) / 1000.0f);
            uploadFaceMask(part(SkinPart), nullptr, maskTexture);
            // If either blur fails, only the smoothing is left out; the steps after it still run.
            if (blurred && highPass) {
                QOpenGLShaderProgram &p = gSkinSmoothShader;
                p.bind();
                p.setUniformValue("bluredTex", 1);
                p.setUniformValue("highPassTex", 2);
                p.setUniformValue("opacity", float(g.skinSmooth) / 100.0f);
                p.setUniformValue("blendMode", tv.skinBlurBlendMode);
                p.setUniformValue("smoothATreshold", float(face.smoothAThreshold));
                p.setUniformValue("smoothBTreshold", float(face.smoothBThreshold));
                GlPass::sampleFramebuffer(f, 1, blurred);
                GlPass::sampleFramebuffer(f, 2, highPass);
                drawMaskedStep(p, 3);
            }
        }

        if (g.eyesContrast != 0) {
            uploadFaceMask(part(RightIrisPart), &part(LeftIrisPart), maskTexture);
            float table[256];
            // The iris uses a fixed pivot of 24, while the eye area step below uses the measured
            // eyesMean. An eyesContrast of 50 gives an opacity of 0.2.
            RenderParams::buildContrastTable(g.eyesContrast, 24, table);
            gIrisContrast.bind();
            gIrisContrast.setUniformValueArray("contrast", table, 256, 1);
            gIrisContrast.setUniformValue("opacity", float(g.eyesContrast) / 250.0f);
            drawMaskedStep(gIrisContrast);
        }

        // eyesContrast therefore acts twice, first on the irises and then on the whole eye area.
        // The radius is one percent of the right eye's mask width and serves both eyes.
        if (g.eyesSharpness != 0 || g.eyesContrast != 0) {
            uploadFaceMask(part(RightEyeAreaPart), &part(LeftEyeAreaPart), maskTexture);
            facePartSharpContrast(g.eyesSharpness, g.eyesContrast, face.eyesMean, width(RightEyeAreaPart) * s * 0.01f);
        }

        if (g.browsSharpness != 0 || g.browsContrast != 0) {
            uploadFaceMask(part(RightBrowPart), &part(LeftBrowPart), maskTexture);
            facePartSharpContrast(g.browsSharpness, g.browsContrast, face.browsMean, width(RightBrowPart) * s * 0.01f);
        }

        if (g.lipsHue != 0 || g.lipsSaturation != 0 || g.lipsLightness != 0 || g.lipsSharpness != 0
            || g.lipsContrast != 0 || g.lipsGlare != 0) {
            // One upload serves up to three draws, since facePartSharpContrast, gHSL and
            // gEnhanceGlare all work through the lips mask and none of them replaces it.
            uploadFaceMask(part(LipsPart), nullptr, maskTexture);
            if (g.lipsSharpness != 0 || g.lipsContrast != 0)
                facePartSharpContrast(g.lipsSharpness, g.lipsContrast, face.lipsMean, width(LipsPart) * s * 0.01f);
            if (g.lipsHue != 0 || g.lipsSaturation != 0 || g.lipsLightness != 0) {
                gHSL.bind();
                gHSL.setUniformValue("hue", float(g.lipsHue) / 360.0f);
                gHSL.setUniformValue("saturation", float(g.lipsSaturation) * 0.25f);
                gHSL.setUniformValue("lightness", float(g.lipsLightness) / 255.0f);
                drawMaskedStep(gHSL);
            }
            if (g.lipsGlare != 0) {
                gEnhanceGlare.bind();
                gEnhanceGlare.setUniformValue("value", float(g.lipsGlare) / 100.0f);
                drawMaskedStep(gEnhanceGlare);
            }
        }

        if (g.teethWhiteness != 0) {
            uploadFaceMask(part(TeethPart), nullptr, maskTexture);
            gHSL.bind();
            gHSL.setUniformValue("hue", 0.0f);
            // Whitening takes colour away and adds light: a value of 20 gives saturation -7.5 and
            // lightness 30/255, the same as lipsSaturation -30 with lipsLightness 30.
            gHSL.setUniformValue("saturation", -0.375f * float(g.teethWhiteness));
            gHSL.setUniformValue("lightness", 1.5f * float(g.teethWhiteness) / 255.0f);
            drawMaskedStep(gHSL);
        }

        if (g.eyesShadow != 0) {
            // The two sides are drawn separately because each has its own cheek colour and a
            // radius taken from its own mask.
            reduceEyeShadow(part(RightUnderEyePart), face.rightCheekColor, g.eyesShadow);
            reduceEyeShadow(part(LeftUnderEyePart), face.leftCheekColor, g.eyesShadow);
        }
    }
}

// Sharpens and adds contrast in one draw, limited by whatever mask the caller has just uploaded to
// maskTexture. The contrast table is built around pivot, for which the callers pass the mean of
// the face part.
void GLWidget::facePartSharpContrast(int sharpness, int contrast, int pivot, float radius)
{
    OpenGlFunc *f = glFuncs;
    float table[256];
    RenderParams::buildContrastTable(contrast, pivot, table);
    QOpenGLFramebufferObject *blurred = nullptr;
    // The blur runs before the program is bound, as it does its own drawing. With no sharpness, or
    // when the blur fails, blurred stays null and sharpAmount becomes 0, so the contrast part
    // still works.
    if (sharpness != 0)
        blurred = blurPass->runAsSaved(currentFbo, radius);
    QOpenGLShaderProgram &p = gSharpContrast;
    p.bind();
    p.setUniformValue("sharpBluredTex", 2);
    p.setUniformValueArray("contrast", table, 256, 1);
    // A contrast of 40 gives an opacity of 0.1.
    p.setUniformValue("opacityContrast", float(contrast) / 400.0f);
    p.setUniformValue("sharpAmount", blurred ? float(sharpness) / 100.0f : 0.0f);
    p.setUniformValue("sharpTreshold", 0.0f);
    if (blurred)
        GlPass::sampleFramebuffer(f, 2, blurred);
    drawMaskedStep(p);
}

// Lightens the area under one eye using the colour of the cheek on the same side. It uploads its
// own mask, so whatever maskTexture held before is lost after the call.
void GLWidget::reduceEyeShadow(const FacePartMask &area, const rgb8 &colour, int strength)
{
    OpenGlFunc *f = glFuncs;
    const TuningValues tv = TuningValues::current();
    // A mask 100 pixels wide at viewScale 0.5 with a highPassRadius of 20 gives 2 * 100 * 0.5 * 20
    // / 1000 = 2.
    const float radius = 2.0f * float(area.image.width()) * params.viewScale * float(tv.highPassRadius) / 1000.0f;
    QOpenGLFramebufferObject *highPass = sharpenBlurPass->run(currentFbo, radius);
    // Returns before the mask upload and the draw, so a failed blur leaves the image and
    // maskTexture as they were.
    if (!highPass)
        return;
    uploadFaceMask(area, nullptr, maskTexture);
    QOpenGLShaderProgram &p = gReduceEyeShadow;
    p.bind();
    p.setUniformValue("highPassTex", 2);
    p.setUniformValue("opacity", float(strength) / 100.0f);
    p.setUniformValue("blendMode", tv.skinBlurBlendMode);
    p.setUniformValue("toneColor", unitColour(colour));
    GlPass::sampleFramebuffer(f, 2, highPass);
    drawMaskedStep(p, 3);
}
