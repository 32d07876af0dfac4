/*
 * Builds edit states and images from fixed numbers and small seeds, so that a test gets the same
 * content on each call and can tell list entries apart. changeTone() sets the tone members which
 * both changedEffect() and changedPreset() start from, and these two then add their own regions,
 * faces and images. Both also reach sampleLut(), which writes a file below the user data directory
 * when it is not there yet, so that directory must be writable.
 */
#include "presetsamples.h"

#include "platform/apppaths.h"

#include <QDir>
#include <QPainterPath>

namespace PresetSamples {

// Each byte is (7 * x + 13 * y + 31 * seed) modulo 256, where x counts bytes and not pixels. With
// seed 6 the first pixel is (186, 193, 200) and the second row starts at 199.
QImage image(int w, int h, int seed)
{
    QImage img(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y) {
        uchar *row = img.scanLine(y);
        // Only the colour bytes are written. A width of 10 uses 30 bytes of a 32-byte line and the
        // two padding bytes stay undefined, so compare pixels and not raw lines.
        for (int x = 0; x < w * 3; ++x)
            row[x] = uchar((x * 7 + y * 13 + seed * 31) & 0xff);
    }
    return img;
}

// The seed shifts the brush, some of the tone values and the path, so regions in different lists
// do not look alike. Seed 2 gives size 14.5, feather 42, opacity 78 and a path from (12, 10) over
// (30, 27) to (50, 12).
RegionPreset strokeRegion(int seed)
{
    RegionPreset r;
    r.brushPreset.size = 12.5f + seed;
    r.brushPreset.feather = 40 + seed;
    r.brushPreset.opacity = 80 - seed;
    r.hue.value = 5 + seed;
    r.saturation.value = -7;
    r.temp.value = 12;
    r.exposure.value = -15;
    for (int i = 0; i < PartExpPreset::RangeCount; ++i)
        r.partExp[i].value = i * 3 + seed;
    r.unsharpMask.amount = 0.75f;
    r.unsharpMask.radius = 2.5f;
    r.unsharpMask.treshold = 6;
    r.tintPreset.value = 9;
    r.blur.value = 4;
    r.blur.blend = 70;
    r.contrast.value = 11;
    r.tonePreset.opacity = 33;
    r.tonePreset.color = rgb8{10, 20, 30};
    r.tonePreset.blend = 21;
    QPainterPath path;
    path.moveTo(10 + seed, 10);
    path.lineTo(30, 25 + seed);
    path.lineTo(50, 12);
    r.path = path;
    r.feather = 35;
    r.invert = false;
    // The outlines are built from the path, so this has to follow the assignment of the path.
    r.updateStrokes();
    return r;
}

// Returns the name relative to the user data directory, not the full path. An existing file is
// kept as it is, so a changed table below takes effect only once the old file is gone.
QString sampleLut()
{
    const QString name = QStringLiteral("lut/sample.cube.bin");
    const QString path = QDir(AppPaths::userDataPath()).filePath(name);
    if (!QFile::exists(path)) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        std::vector<float> data;
        // Red runs fastest and blue slowest, which gives 8 entries or 24 floats. The entry for red
        // 1, green 0, blue 1 is (0.9, 0, 0.8), so the table is not an identity.
        for (int b = 0; b < 2; ++b)
            for (int g = 0; g < 2; ++g)
                for (int r = 0; r < 2; ++r) {
                    data.push_back(r * 0.9f);
                    data.push_back(g * 0.8f);
                    data.push_back(b * 0.7f + 0.1f);
                }
        LutPreset lut;
        lut.setTable(2, data);
        lut.save(path);
    }
    return name;
}

static void changeTone(Preset &p)
{
    // The formulas give each band its own values, so mixed-up bands show. Band 1 gets hue 2,
    // saturation -3, lightness 5 and a bw value of -10.
    for (int i = 0; i < HslPreset::BandCount; ++i) {
        p.hsl[i].hue = i + 1;
        p.hsl[i].saturation = -2 * i - 1;
        p.hsl[i].lightness = 3 * i + 2;
        p.bw[i] = 10 * i - 20;
    }
    p.contrast.value = 17;
    for (int i = 0; i < PartExpPreset::RangeCount; ++i)
        p.partExp[i].value = 4 * i - 6;
    p.saturation.value = -23;
    p.vibrance.value = 29;
    p.clarityPreset.value = 13;
    p.blur.value = 6;
    p.blur.blend = 55;
    p.unsharpMask.amount = 1.5f;
    p.unsharpMask.radius = 2.25f;
    p.unsharpMask.treshold = 7;
    p.vignettingPreset.amount = -30;
    p.vignettingPreset.midpoint = 40;
    p.vignettingPreset.roundness = 15;
    p.vignettingPreset.feather = 65;
    p.vignettingPreset.highlights = 20;
    p.tonePreset.opacity = 45;
    p.tonePreset.color = rgb8{200, 100, 50};
    p.tonePreset.mode = 1;
    p.tonePreset.imgName = QStringLiteral("paper.jpg");
    p.tonePreset.blend = 13;
    p.autoImprove.value = 60;
    p.autoImprove.portrait = true;
    p.autoImprove.hdr = false;
    p.autoImprove.sky = true;
    p.autoImprove.exposureValue = 12;
    p.autoImprove.exposureOld = 3;
    p.autoImproveCb.value = true;
    p.autoImproveCb.lightOld = rgb8{250, 240, 230};
    p.autoImproveCb.darkOld = rgb8{5, 6, 7};
    p.colorBalancePreset.light = rgb8{240, 230, 220};
    p.colorBalancePreset.dark = rgb8{10, 15, 20};
    p.colorBalancePreset.updateRange();
    p.grainPreset.value = 40;
    p.grainPreset.dark = 30;
    p.grainPreset.gray = 20;
    p.grainPreset.light = 15;
    p.grainPreset.size = 25;
    p.curvePreset.rgb = {QPointF(0, 0.1), QPointF(0.5, 0.6), QPointF(1, 0.9)};
    p.curvePreset.g = {QPointF(0, 0), QPointF(0.25, 0.5), QPointF(1, 1)};
    // The argument is evaluated first, so the file exists before load() is given its name.
    p.lutPreset.load(sampleLut());
    p.lutPreset.opacity = 70;
    p.state = 1;
}

// Face values of the effect form (the face-shape values belong to one photograph).
static GlamourPreset face(int seed, bool withShape)
{
    GlamourPreset g;
    g.eyesContrast = 10 + seed;
    g.skinSmooth = 20 + seed;
    g.lipsHue = -5;
    g.skinToneColor = rgb8{120, 90, 80};
    g.skinToneAuto = false;
    g.skinToneUICoord = {0.25f, 0.5f, 0.75f};
    // Only the faces in glamourPresets of changedPreset() ask for a shape value. The effect and
    // the portraits of autoImprove go without it.
    if (withShape)
        g.plasticNoseWidth = 7 + seed;
    return g;
}

// Unlike changedPreset(), this leaves exposure, temp, tint, crop and geometry at their defaults.
// Its regions carry only gradient or ellipse geometry and have no brush path.
Preset changedEffect()
{
    Preset p;
    changeTone(p);
    RegionPreset graduated;
    graduated.saturation.value = 14;
    graduated.startPoint = QPointF(125, 62.5);
    graduated.finishPoint = QPointF(750, 437.5);
    graduated.feather = 20;
    p.graduatedPreset = {graduated};
    RegionPreset radial;
    radial.exposure.value = 25;
    radial.ellipse = QRectF(250, 125, 500, 250);
    radial.rotate = 30;
    radial.invert = false;
    p.radialPreset = {radial};
    p.glamourPresets = {face(0, false)};
    return p;
}

// Each strokeRegion() call gets its own seed from 1 to 7, so a region that ends up in the wrong
// list is noticed.
Preset changedPreset()
{
    Preset p;
    changeTone(p);
    p.exposure.value = -35;
    p.temp.value = 27;
    p.tintPreset.value = -11;
    p.cropPreset.rect = QRectF(8, 6, 48, 36);
    p.cropPreset.angle = 2.5f;
    p.geometryPreset.distortion = 3;
    p.geometryPreset.vertical = -4;
    p.geometryPreset.horizontal = 5;
    p.geometryPreset.aspect = -6;
    p.geometryPreset.angle = 1.75f;
    p.geometryPreset.flipHorizontal = true;
    p.geometryPreset.flipVertical = true;
    p.geometryPreset.constrainCrop = false;
    p.geometryPreset.showGrid = true;
    p.spotRemovalPreset = {strokeRegion(1)};
    // The copy is the path moved by (20, 5), so it starts at (31, 15) instead of (11, 10).
    // strokeRegion() built the outlines before the copy existed, hence the second updateStrokes().
    p.spotRemovalPreset[0].pathCopy = p.spotRemovalPreset[0].path.translated(20, 5);
    p.spotRemovalPreset[0].updateStrokes();
    p.spotAdjustmentPreset = {strokeRegion(2), strokeRegion(3)};
    p.graduatedPreset = {strokeRegion(4)};
    p.graduatedPreset[0].startPoint = QPointF(5, 6);
    p.graduatedPreset[0].finishPoint = QPointF(40, 30);
    p.radialPreset = {strokeRegion(5)};
    p.radialPreset[0].ellipse = QRectF(4, 5, 30, 20);
    p.radialPreset[0].rotate = 15;
    p.healingBrushPreset = {strokeRegion(6)};
    p.healingBrushPreset[0].heal = image(16, 12, 6);
    p.patchPreset = {strokeRegion(7)};
    p.patchPreset[0].heal = image(10, 8, 7);
    p.patchPreset[0].healPos = QPoint(3, 4);
    LabelPreset label;
    label.text = QStringLiteral("Hello");
    label.color = rgb8{1, 2, 3};
    label.font = QStringLiteral("DejaVu Sans");
    label.bold = true;
    label.opacity = 80;
    label.size = 40;
    label.angle = 12;
    label.pos = QPointF(20, 30);
    label.outline = 2;
    label.shadowOpacity = 50;
    // The first entry is a text label and this one a sticker, so one list covers both kinds.
    LabelPreset sticker;
    sticker.sticker = QStringLiteral("stickers/star.png");
    sticker.stickerOpacity = 60;
    sticker.stickerAngle = 45;
    sticker.stickerPos = QPointF(11, 12);
    sticker.stickerSize = QPointF(30, 40);
    sticker.stack = 2;
    p.labelPresets = {label, sticker};
    // The seeds make the two faces differ, with eyesContrast 10 and 11 and nose width 7 and 8, so
    // a swapped order shows.
    p.glamourPresets = {face(0, true), face(1, true)};
    RedEyesRegion eye;
    eye.mask = QImage(9, 9, QImage::Format_Grayscale8);
    // A new QImage has undefined pixels, so without the fill two calls could give different masks.
    eye.mask.fill(200);
    eye.pos = QPointF(22.5, 17);
    p.redEyesPreset.regions = {eye};
    ClipartPreset clip;
    clip.image = QStringLiteral("clipart/leaf.png");
    clip.pos = QPointF(30, 20);
    clip.size = QSizeF(25, 15);
    clip.angle = 33;
    clip.opacity = 90;
    clip.shadowOpacity = 40;
    clip.shadowSoftness = 12;
    clip.shadowAngle = 200;
    clip.shadowShift = 4;
    clip.stack = 1;
    p.clipartPresets = {clip};
    p.clipartsOverLabels = true;
    p.autoImprove.portraits = {face(2, false)};
    p.autoImprove.oldPortraits = {face(3, false)};
    p.autoImproveCb.rgbOld = {QPointF(0, 0), QPointF(0.5, 0.4), QPointF(1, 1)};
    p.autoImproveCb.rOld = {QPointF(0, 0.1), QPointF(1, 0.9)};
    p.autoImproveCb.gOld = {QPointF(0, 0), QPointF(1, 1)};
    p.autoImproveCb.bOld = {QPointF(0, 0.2), QPointF(1, 1)};
    p.sunraysPreset.amount = 55;
    p.sunraysPreset.number = 40;
    p.sunraysPreset.random = 7;
    p.sunraysPreset.pos = QPointF(0.25, 0.75);
    p.rasterized = true;
    p.croped = true;
    p.denoiseUsed = true;
    p.fgExtractUsed = true;
    p.originImg = image(64, 48, 1);
    // A deep copy has the same pixels as originImg but its own memory.
    p.mainImg = p.originImg.copy();
    // 48 x 36 is the size of the crop rectangle set above, which lies inside the 64 x 48 original.
    // Different seeds keep the two cropped images apart.
    p.croppedFileImg = image(48, 36, 2);
    p.mainFileImg = image(48, 36, 3);
    return p;
}

// Takes over only the number of faces, not their values: for changedPreset() the result is two
// default faces.
QVector<GlamourPreset> facesFor(const Preset &p)
{
    return QVector<GlamourPreset>(p.glamourPresets.size());
}

} // namespace PresetSamples
