// Colour passes of the GL view: sun rays, sky, colour correction and HDR.
#include "render/gl/glwidget.h"

#include "algorithms/grainnoise.h"
#include "render/gl/glviewhost.h"
#include "render/gl/shadersource.h"

#include "core/logging.h"
#include "presets/tuningvalues.h"
#include "render/cpu/renderrows.h"

#include <QOpenGLFramebufferObject>
#include <QVector2D>
#include <QVector3D>

#include <algorithm>
#include <iterator>
#include <cmath>
#include <vector>

namespace {
// View mode in which colorCorrectionPass does without the tone texture.
constexpr int GeometryMode = 2;
// Index of the one hue band that skyPass changes; the other bands keep zero saturation and
// lightness shifts.
constexpr int SkyBand = 5;
const float SkyHueShift[RenderParams::Bands] = {};

// Steps of the colour-correction program that a build may leave out.
const char *const OptionalSteps[] = {"NO_LUT", "NO_CLARITY", "NO_PARTIAL_EXPOSURE", "NO_WHITE_BALANCE",
                                     "NO_COLOR_BALANCE", "NO_VIBRANCE", "NO_HSL", "NO_VIGNETTING", "NO_GRAIN",
                                     "NO_TONE"};
// Sits above the ten OptionalSteps bits, so region programs and plain ones can share one map
// without their keys meeting.
constexpr int RegionVariant = 1 << 16;

// Returns false for a count of zero.
bool anyNonZero(const float *values, int count)
{
    return std::any_of(values, values + count, [](float v) { return v != 0.0f; });
}
}

// Draws a quad over the whole target with two sets of texture coordinates: unit 0 runs from 0 to
// 1, and unit 1 gives the position inside vignettingRect, which is x, y, width, height. A rect of
// {100, 50, 800, 600} gives 100 to 900 across and 50 to 650 down. The caller must have set the
// output and bound its program and textures first.
void GLWidget::drawAreaQuad()
{
    OpenGlFunc *f = glFuncs;
    const float w = float(targetFbo->width()), h = float(targetFbo->height());
    const float x0 = float(params.vignettingRect[0]), y0 = float(params.vignettingRect[1]);
    const float x1 = float(params.vignettingRect[0] + params.vignettingRect[2]);
    const float y1 = float(params.vignettingRect[1] + params.vignettingRect[3]);
    f->glBegin(GL_QUADS);
    f->glMultiTexCoord2f(GL_TEXTURE0, 0.0f, 0.0f);
    // At y = h the unit 0 coordinate is 0 while the area coordinate is y1, so the two run in
    // opposite vertical directions. Changing one corner means changing its pair as well.
    f->glMultiTexCoord2f(GL_TEXTURE1, x0, y1);
    f->glVertex2f(0.0f, h);
    f->glMultiTexCoord2f(GL_TEXTURE0, 1.0f, 0.0f);
    f->glMultiTexCoord2f(GL_TEXTURE1, x1, y1);
    f->glVertex2f(w, h);
    f->glMultiTexCoord2f(GL_TEXTURE0, 1.0f, 1.0f);
    f->glMultiTexCoord2f(GL_TEXTURE1, x1, y0);
    f->glVertex2f(w, 0.0f);
    f->glMultiTexCoord2f(GL_TEXTURE0, 0.0f, 1.0f);
    f->glMultiTexCoord2f(GL_TEXTURE1, x0, y0);
    f->glVertex2f(0.0f, 0.0f);
    f->glEnd();
    // glGetError is not allowed between glBegin and glEnd, so errors are collected once here and
    // not call by call.
    GlCheck::drainErrors(f, " area quad");
}

// Blends the rays texture over currentFbo into targetFbo and then swaps. The early return draws
// nothing and skips the swap, so the following pass still reads the same image.
void GLWidget::sunRaysPass()
{
    const SunraysPreset &rays = preset.sunraysPreset;
    if (rays.amount == 0 || raysTextureMissing || !raysTexture.isCreated())
        return;
    OpenGlFunc *f = glFuncs;
    GlPass::setupOutput(f, targetFbo, targetFbo->width(), targetFbo->height());
    raysBlendShader.bind();
    raysBlendShader.setUniformValue("ssSize", params.ssSize);
    raysBlendShader.setUniformValueArray("ssKernel", RenderParams::smoothingKernel(), RenderParams::KernelSize, 1);
    raysBlendShader.setUniformValue("tex", 0);
    raysBlendShader.setUniformValue("rays", 1);
    raysBlendShader.setUniformValue("amount", float(rays.amount) / 100.0f);
    raysBlendShader.setUniformValue("look", float(rays.look) / 200.0f);
    // With raysTemp and sunTemp both 50, c is (1, 0.88, 0.625) and st is (1, 0.75, 0.5); at 0 both
    // are plain white.
    const float rt = float(rays.raysTemp) / 100.0f, st = float(rays.sunTemp) / 100.0f;
    raysBlendShader.setUniformValue("c", QVector3D(1.0f, 1.0f - 0.24f * rt, 1.0f - 0.75f * rt));
    raysBlendShader.setUniformValue("st", QVector3D(1.0f, 1.0f - 0.5f * st, 1.0f - st));
    GlPass::sampleFramebuffer(f, 0, currentFbo);
    raysTexture.bind(1);
    drawAreaQuad();
    // The rays were bound on unit 1, so unit 0 is made active again, as the other passes here also
    // do before they end.
    GLCALL(f, glActiveTexture(GL_TEXTURE0));
    swapFbos();
}

// Works in three draws: the blurred image goes through skyCC into scratchFbo, that result is
// blurred again to give a soft mask, and the sky program then combines the sharp current image
// with the mask. Nothing is drawn to targetFbo before both blurs have succeeded, so a failed blur
// simply leaves the pass out.
void GLWidget::skyPass()
{
    const int s = preset.autoImprove.skySaturation;
    const int l = preset.autoImprove.skyLightness;
    if ((s == 0 && l == 0) || !workingSize.isValid() || workingSize.isEmpty())
        return;
    OpenGlFunc *f = glFuncs;
    const TuningValues tv = TuningValues::current();
    // Ties the blur radii to the picture size and zoom: a radiusSize of 1920 x 1152 at viewScale
    // 0.5 gives 3072 / 768 * 0.5 * 0.5 = 1.
    const float span = float(radiusSize.width() + radiusSize.height()) / 768.0f * params.viewScale * 0.5f;
    QOpenGLFramebufferObject *blurred = blurPass->run(currentFbo, float(tv.skyColorBlur) * span);
    if (!blurred)
        return;

    // scratchFbo is owned by the widget and kept between frames; it is replaced only when the
    // target size changes. Deleting the null pointer on first use does nothing.
    if (!scratchFbo || scratchFbo->size() != targetFbo->size()) {
        delete scratchFbo;
        scratchFbo = GlPass::newFramebuffer(targetFbo->size());
    }
    GlPass::setupOutput(f, scratchFbo, scratchFbo->width(), scratchFbo->height());
    skyCC.bind();
    skyCC.setUniformValue("tex", 0);
    GlPass::sampleFramebuffer(f, 0, blurred);
    drawTexturedQuad(scratchFbo->width(), scratchFbo->height(), f);

    QOpenGLFramebufferObject *mask = colorBlurPass->run(scratchFbo, float(tv.skyMaskBlur) * span);
    if (!mask)
        return;

    float saturation[RenderParams::Bands] = {};
    float lightness[RenderParams::Bands] = {};
    // Negative values act twice as strongly as positive ones: -51 gives -1.0, while 51 gives 0.5.
    saturation[SkyBand] = s < 0 ? float(s) / 255.0f * 5.0f : float(s) / 255.0f * 2.5f;
    lightness[SkyBand] = float(l) / 255.0f;

    GlPass::setupOutput(f, targetFbo, targetFbo->width(), targetFbo->height());
    sky.bind();
    sky.setUniformValue("tex", 0);
    sky.setUniformValue("blured", 1);
    sky.setUniformValueArray("partHue", SkyHueShift, RenderParams::Bands, 1);
    sky.setUniformValueArray("partSaturation", saturation, RenderParams::Bands, 1);
    sky.setUniformValueArray("lightness", lightness, RenderParams::Bands, 1);
    sky.setUniformValueArray("hueMin", params.hueMin, RenderParams::Bands, 1);
    sky.setUniformValueArray("hueMax", params.hueMax, RenderParams::Bands, 1);
    sky.setUniformValueArray("hueSmooth", params.hueSmooth, RenderParams::Bands, 1);
    // The colour comes from the unblurred image on unit 0; only the mask on unit 1 is blurred.
    GlPass::sampleFramebuffer(f, 0, currentFbo);
    GlPass::sampleFramebuffer(f, 1, mask);
    drawTexturedQuad(targetFbo->width(), targetFbo->height(), f);
    GLCALL(f, glActiveTexture(GL_TEXTURE0));
    swapFbos();
}

// Fills colorBlurFbo for the clarity and partial exposure steps. It can stay null, which is why
// colorCorrectionPass tests it before sampling.
void GLWidget::prepareColorBlur()
{
    const TuningValues tv = TuningValues::current();
    // A radiusSize whose sides add up to 5000 gives exactly partExposureRadius at viewScale 1, and
    // half of it at 0.5.
    const float radius = float(radiusSize.width() + radiusSize.height()) / 5000.0f * params.viewScale
                         * tv.partExposureRadius;
    colorBlurFbo = colorBlurPass->runAsSaved(currentFbo, radius);
}

void GLWidget::uploadLut()
{
    // One cube texture, uploaded again only when the table changes.
    const LutPreset &lut = preset.lutPreset;
    // Tables are compared by address, not by content, so an equal table stored elsewhere is
    // uploaded again. The table is read below without a null check; colorCorrectionPass calls this
    // only when the preset's size is not zero.
    const LutPreset::Table *table = lut.table();
    if (lutTexture && uploadedLut.table() == table)
        return;
    // The grid in floats, read point by point: the program interpolates as the saved render does.
    const int n = table->size;
    // The cast comes first so that the whole product is computed in size_t. A grid of 64 has
    // 262144 points and needs 1048576 floats.
    std::vector<float> volume(size_t(n) * n * n * 4);
    // Turns packed RGB into RGBA: point 5 is read from data[15..17] and written to volume[20..22],
    // with its alpha in volume[23].
    for (size_t i = 0, count = size_t(n) * n * n; i < count; ++i) {
        for (int c = 0; c < 3; ++c)
            volume[4 * i + size_t(c)] = table->data[3 * i + size_t(c)];
        volume[4 * i + 3] = 1.0f;
    }
    OpenGlFunc *f = glFuncs;
    // The texture name is created once. Later tables redefine its storage through glTexImage3D, so
    // the grid size may change from one table to the next.
    if (!lutTexture) {
        GLCALL(f, glGenTextures(1, &lutTexture));
        GlObjectCount::add();
    }
    // Unit 6 is the one colorCorrectionPass gives to lutTexure, so the upload leaves the bindings
    // of the other units alone.
    GLCALL(f, glActiveTexture(GL_TEXTURE6));
    GLCALL(f, glBindTexture(GL_TEXTURE_3D, lutTexture));
    GLCALL(f, glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
    GLCALL(f, glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE));
    GLCALL(f, glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE));
    // Only level 0 is uploaded. The default minifying filter expects mipmaps and would leave the
    // texture incomplete, so the filter has to be set.
    GLCALL(f, glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GL_NEAREST));
    GLCALL(f, glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_NEAREST));
    GLCALL(f, glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA32F, n, n, n, 0, GL_RGBA, GL_FLOAT, volume.data()));
    GLCALL(f, glActiveTexture(GL_TEXTURE0));
    // Recorded after the upload, as this is what the early return compares against next time.
    uploadedLut = lut;
}

// Needs the GL context to be current when there is a texture to delete. Both fields are cleared in
// either case, so the next uploadLut creates a texture and fills it again.
void GLWidget::releaseLut()
{
    if (lutTexture && glFuncs)
        GLCALL(glFuncs, glDeleteTextures(1, &lutTexture));
    lutTexture = 0;
    uploadedLut = LutPreset();
}

// Returns a program without the steps whose bits are set in unused, building it on first use and
// keeping it in colorCorrectionVariants. Bit i stands for OptionalSteps[i]: a value of 5 defines
// NO_LUT and NO_PARTIAL_EXPOSURE. The widget keeps ownership of the returned program.
QOpenGLShaderProgram *GLWidget::colorCorrectionProgram(int unused, bool region)
{
    QOpenGLShaderProgram &full = region ? colorCorrectionRetouch : colorCorrection;
    if (unused == 0)
        return &full;
    const int key = region ? unused | RegionVariant : unused;
    auto found = colorCorrectionVariants.find(key);
    if (found == colorCorrectionVariants.end()) {
        QString defines;
        for (int step = 0; step < int(std::size(OptionalSteps)); ++step)
            if (unused & (1 << step))
                defines += QStringLiteral("#define %1\n").arg(QLatin1String(OptionalSteps[step]));
        // MASKED is defined only for region programs; without region the bit adds no define.
        if (region && (unused & MaskedVariant))
            defines += QStringLiteral("#define MASKED\n");
        auto program = std::make_unique<QOpenGLShaderProgram>();
        const QString name = region ? QStringLiteral("colorCorrectionRetouch") : QStringLiteral("colorCorrection");
        if (!ShaderSource::buildProgram(*program, name, ShaderSource::ResourceFolder, defines))
            program.reset();
        // A failed build is stored as a null entry, so it is not tried again on every frame; the
        // return below then falls back to the full program.
        found = colorCorrectionVariants.emplace(key, std::move(program)).first;
    }
    return found->second ? found->second.get() : &full;
}

// GL_RG8 cannot hold negative numbers, so each signed entry is split: positive values go to red
// and the size of negative ones to green, both capped at 255. An entry of 40 becomes (40, 0), -300
// becomes (0, 255) and 0 becomes (0, 0).
void GLWidget::uploadExposureTable(const int table[256])
{
    uchar exposure[256 * 2];
    for (int i = 0; i < 256; ++i) {
        const int e = table[i];
        exposure[2 * i] = uchar(e >= 1 ? std::min(e, 255) : 0);
        exposure[2 * i + 1] = uchar(e <= 0 ? std::min(-e, 255) : 0);
    }
    // The table has 256 entries each time, so the texture is created once and only its pixels are
    // replaced afterwards.
    if (!exposureTexture.isCreated())
        exposureTexture.createTexture(GL_RG8, 256, 1, GL_RG, GL_UNSIGNED_BYTE, GL_LINEAR, GL_LINEAR,
                                      GL_CLAMP_TO_EDGE, exposure, false);
    else
        exposureTexture.updatePixels(exposure);
}

// Precomputes the result of blending the solid tone colour with each of the 256 levels per
// channel, so the program can look it up. Called only for tone mode 0 with an opacity above zero.
void GLWidget::uploadToneLevels()
{
    const TonePreset &tone = preset.tonePreset;
    uchar table[3][256];
    solidFillTable(paintBlendMode(tone.blend), tone.opacity / 100.0, QColor(tone.color.r, tone.color.g, tone.color.b),
                   table);
    uchar levels[256 * 3];
    // solidFillTable writes one row per channel, while the texture wants RGB triples: table[1][10]
    // moves to levels[31].
    for (int v = 0; v < 256; ++v)
        for (int c = 0; c < 3; ++c)
            levels[3 * v + c] = table[c][v];
    // Nearest filtering returns the entry for a level as it is, without mixing it with its
    // neighbours.
    if (!toneLevelsTexture.isCreated())
        toneLevelsTexture.createTexture(GL_RGB8, 256, 1, GL_RGB, GL_UNSIGNED_BYTE, GL_NEAREST, GL_NEAREST,
                                        GL_CLAMP_TO_EDGE, levels, false);
    else
        toneLevelsTexture.updatePixels(levels);
}

// Runs the main colour step in a fixed order: make the helper textures, work out which steps are
// idle, pick the matching program, set its uniforms, bind the textures, draw and swap. The helpers
// come first because the blur does its own drawing and would disturb an output or program set up
// earlier.
void GLWidget::colorCorrectionPass()
{
    OpenGlFunc *f = glFuncs;
    // Cleared for each run, so a blur left from an earlier frame is not sampled when neither
    // clarity nor partial exposure is in use.
    colorBlurFbo = nullptr;
    const bool partExposure = preset.partExp[0].value != 0 || preset.partExp[1].value != 0
                              || preset.partExp[2].value != 0 || preset.partExp[3].value != 0;
    if (params.clarityValue != 0.0f || partExposure)
        prepareColorBlur();

    const bool useLut = preset.lutPreset.opacity != 0 && preset.lutPreset.size() != 0;
    if (useLut)
        uploadLut();

    // Uploaded even when the table is all zero, because exposureTexture is bound below without a
    // condition.
    uploadExposureTable(preset.exposure.table);
    const bool solidToning = params.toneMode == 0 && params.toneOpacity > 0.0f;
    if (solidToning)
        uploadToneLevels();

    // Texture toning that has no usable texture, or runs in GeometryMode, gets opacity 0 below.
    // That also marks the tone step as unused, so nothing reads the unbound unit 0.
    const bool textureToning = params.toneMode == 1 && !toneTextureMissing && viewHost->mode() != GeometryMode;
    const float toneOpacity = params.toneMode == 1 && !textureToning ? 0.0f : params.toneOpacity;

    const bool bw = params.bwEnabled == 1;
    // Black and white uses its own band weights in place of the hue, saturation and lightness
    // shifts, so only the set in use decides whether the band step is needed.
    const bool bands = bw ? anyNonZero(params.bw, RenderParams::Bands)
                          : anyNonZero(params.partHue, RenderParams::Bands)
                                || anyNonZero(params.partSaturation, RenderParams::Bands)
                                || anyNonZero(params.lightness, RenderParams::Bands);
    const bool exposureShift = std::any_of(std::begin(preset.exposure.table), std::end(preset.exposure.table),
                                           [](int e) { return e != 0; });
    // The neutral colour balance is 0 for each dark channel but 1 for each light channel.
    const bool balance = params.darkCb[0] != 0.0f || params.darkCb[1] != 0.0f || params.darkCb[2] != 0.0f
                         || params.lightCb[0] != 1.0f || params.lightCb[1] != 1.0f || params.lightCb[2] != 1.0f;
    // The order must match OptionalSteps entry by entry, since the position becomes the bit
    // number. The HSL entry also depends on the exposure table, and ignores saturation in black
    // and white.
    const bool unusedSteps[] = {
        !useLut, params.clarityValue == 0.0f, !partExposure, params.tempValue == 0 && params.tint == 0.0f,
        !balance, params.vibranceValue == 0.0f, !bands && (bw || params.saturation == 0.0f) && !exposureShift,
        params.vAmount == 0.0f, !(params.grainValue > 0.0f), !(toneOpacity > 0.0f),
    };
    // With only the LUT and grain in use, bits 0 and 8 stay clear and unused is 1023 - 1 - 256 =
    // 766.
    int unused = 0;
    for (int step = 0; step < int(std::size(unusedSteps)); ++step)
        unused |= unusedSteps[step] ? 1 << step : 0;

    GlPass::setupOutput(f, targetFbo, targetFbo->width(), targetFbo->height());
    QOpenGLShaderProgram &p = *colorCorrectionProgram(unused);
    p.bind();
    // These unit numbers must agree with the bind calls further down. Uniforms are set for
    // left-out steps too; a name the program lacks has no location and is ignored.
    p.setUniformValue("toneTexure", 0);
    p.setUniformValue("bluredTex", 1);
    p.setUniformValue("tex", 2);
    p.setUniformValue("curveTex", 4);
    p.setUniformValue("exposureTex", 5);
    p.setUniformValue("lutTexure", 6);
    p.setUniformValue("toneLevels", 7);
    p.setUniformValue("noiseTex", 3);
    const std::pair<const char *, const float *> bandArrays[] = {
        {"partHue", params.partHue}, {"partSaturation", params.partSaturation}, {"lightness", params.lightness},
        {"hueMin", params.hueMin}, {"hueMax", params.hueMax}, {"hueSmooth", params.hueSmooth}, {"bw", params.bw},
    };
    for (const auto &uniform : bandArrays)
        p.setUniformValueArray(uniform.first, uniform.second, RenderParams::Bands, 1);
    p.setUniformValue("bwEnabled", params.bwEnabled);
    p.setUniformValue("tempValue", params.tempValue);
    p.setUniformValueArray("contrast", params.contrast, 256, 1);
    const std::pair<const char *, float> floats[] = {
        {"saturation", params.saturation}, {"vibranceValue", params.vibranceValue},
        {"clarityValue", params.clarityValue}, {"tint", params.tint},
        {"ha0", params.ha0}, {"amp", params.amp}, {"lvl", params.lvl},
        {"wa0", params.wa0}, {"ampw", params.ampw}, {"lvlw", params.lvlw},
        {"sa0", params.sa0}, {"sats0", params.sats0}, {"amps", params.amps}, {"lvls", params.lvls},
        {"ba0", params.ba0}, {"satb0", params.satb0}, {"ampb", params.ampb}, {"lvlb", params.lvlb},
        {"vAmount", params.vAmount}, {"vMidpoint", params.vMidpoint}, {"vFeather", params.vFeather},
        {"vRoundness", params.vRoundness}, {"vHighlights", params.vHighlights}, {"vAspect", params.vAspect},
        {"vignettingS", params.vignettingS}, {"vignettingH", params.vignettingH}, {"vThreshold", params.vThreshold},
        {"grainValue", params.grainValue}, {"grainDark", params.grainDark}, {"grainGray", params.grainGray},
        {"grainLight", params.grainLight}, {"grainSize", params.grainSize},
        {"grainShift", float(GrainNoise::shift(params.grainSeed))},
    };
    for (const auto &uniform : floats)
        p.setUniformValue(uniform.first, uniform.second);
    const std::pair<const char *, const float *> colours[] = {
        {"tempRefColor", params.tempRefColor}, {"lightCb", params.lightCb}, {"darkCb", params.darkCb},
        {"toneColor", params.toneColor},
    };
    for (const auto &uniform : colours)
        p.setUniformValue(uniform.first, QVector3D(uniform.second[0], uniform.second[1], uniform.second[2]));
    p.setUniformValue("toneMode", params.toneMode);
    p.setUniformValue("toneBlend", params.toneBlend);
    p.setUniformValue("toneOpacity", toneOpacity);
    // Half the size of one target pixel, measured in area units: an area 800 wide on a target 400
    // wide gives 800 / (2 * 400) = 1.
    p.setUniformValue("areaHalfPixel", QVector2D(float(params.vignettingRect[2]) / (2.0f * float(targetFbo->width())),
                                                 float(params.vignettingRect[3]) / (2.0f * float(targetFbo->height()))));
    p.setUniformValue("ssSize", params.ssSize);
    p.setUniformValueArray("ssKernel", RenderParams::smoothingKernel(), RenderParams::KernelSize, 1);
    // Without a LUT the uniforms still get harmless values: opacity 0, size 1 and a domain from 0
    // to 1.
    p.setUniformValue("lutOpacity", useLut ? float(preset.lutPreset.opacity) / 100.0f : 0.0f);
    p.setUniformValue("lutSize", float(useLut ? preset.lutPreset.size() : 1));
    const LutPreset::Table *lutTable = useLut ? preset.lutPreset.table() : nullptr;
    const std::array<float, 3> lutMin = lutTable ? lutTable->domainMin : std::array<float, 3>{{0, 0, 0}};
    const std::array<float, 3> lutMax = lutTable ? lutTable->domainMax : std::array<float, 3>{{1, 1, 1}};
    p.setUniformValue("lutDomainMin", QVector3D(lutMin[0], lutMin[1], lutMin[2]));
    p.setUniformValue("lutDomainMax", QVector3D(lutMax[0], lutMax[1], lutMax[2]));

    GlPass::sampleFramebuffer(f, 2, currentFbo);
    curvesTexture.bind(4);
    if (colorBlurFbo)
        GlPass::sampleFramebuffer(f, 1, colorBlurFbo);
    if (textureToning)
        toneTexture.bind(0);
    exposureTexture.bind(5);
    // The same test clears the grain bit above, so the noise texture is bound exactly when the
    // grain step is in use.
    if (params.grainValue > 0.0f)
        noiseTexture.bind(3);
    if (solidToning)
        toneLevelsTexture.bind(7);
    // uploadLut returns without binding when the table is unchanged, so the cube has to be bound
    // here for the draw.
    if (useLut) {
        GLCALL(f, glActiveTexture(GL_TEXTURE6));
        GLCALL(f, glBindTexture(GL_TEXTURE_3D, lutTexture));
    }
    drawAreaQuad();
    // Takes the cube off unit 6 again, so that no 3D binding is left behind for later drawing.
    if (useLut) {
        GLCALL(f, glActiveTexture(GL_TEXTURE6));
        GLCALL(f, glBindTexture(GL_TEXTURE_3D, 0));
    }
    GLCALL(f, glActiveTexture(GL_TEXTURE0));
    swapFbos();
}

// Pixels are replaced in place only when the table has the same length; otherwise the texture is
// created anew. GL_R8 keeps values from 0 to 1 in 256 steps, so anything outside that range is
// clamped.
void GLWidget::uploadHdrTable(Texture &texture, const QVector<float> &table)
{
    if (texture.isCreated() && texture.width() == table.size())
        texture.updatePixels(table.constData());
    else
        texture.createTexture(GL_R8, table.size(), 1, GL_RED, GL_FLOAT, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE,
                              const_cast<float *>(table.constData()), false);
}

// Blends the current image with a blurred copy through the two exposure tables. An empty table, an
// empty working size or a failed blur leaves the image as it was, without a swap.
void GLWidget::hdrPass()
{
    const int value = preset.autoImprove.hdrValue;
    const QVector<float> &up = preset.exposure.tableUp;
    const QVector<float> &down = preset.exposure.tableDown;
    if (value == 0 || up.isEmpty() || down.isEmpty() || !workingSize.isValid() || workingSize.isEmpty())
        return;
    OpenGlFunc *f = glFuncs;
    // The blur effect's radius formula, with the tuning value as strength.
    const float radius = RenderParams::blurEffectRadius(TuningValues::current().hdrBlur, params.viewScale, radiusSize);
    QOpenGLFramebufferObject *blurred = blurPass->runAsSaved(currentFbo, radius);
    if (!blurred)
        return;
    // Both tables are uploaded before the output and the program are set up, and bound on units 2
    // and 3 for the draw.
    uploadHdrTable(hdrUpTexture, up);
    uploadHdrTable(hdrDownTexture, down);

    GlPass::setupOutput(f, targetFbo, targetFbo->width(), targetFbo->height());
    hdr.bind();
    hdr.setUniformValue("tex", 0);
    hdr.setUniformValue("blured", 1);
    hdr.setUniformValue("expValuesUp", 2);
    hdr.setUniformValue("expValuesDown", 3);
    hdr.setUniformValue("hdrValue", float(value) / 100.0f);
    GlPass::sampleFramebuffer(f, 0, currentFbo);
    GlPass::sampleFramebuffer(f, 1, blurred);
    hdrUpTexture.bind(2);
    hdrDownTexture.bind(3);
    drawTexturedQuad(targetFbo->width(), targetFbo->height(), f);
    GLCALL(f, glActiveTexture(GL_TEXTURE0));
    swapFbos();
}
