/*
 * Renders a synthetic photo through chosen passes and checks the result pixel by pixel. The render
 * tests fill a Preset, call render() and compare the working or output image with the source, with
 * a second render or with values computed in the test. The face and red-eye tests share
 * workingOnly() to switch the other passes off; changedInside() shows that an effect took place
 * and changedOutside() that it did not spill over. The last test leaves render() out and holds
 * paintColorThroughMask() against a plain QPainter drawing.
 */
#include "algorithms/colorfunctions.h"
#include "presets/documentfallback.h"
#include "render/cpu/renderrows.h"
#include "renderfixture.h"
#include "syntheticface.h"
#include "testsupport.h"

#include <QtTest>

#include <atomic>

using namespace RenderFixture;
using namespace SyntheticFace;

namespace {
// Only the passes that change the working image before the colour workers.
Options workingOnly()
{
    Options o;
    // Clearing the whole set first makes the result independent of whatever Options switches on by
    // default.
    o.passes.fill(false);
    o.passes[5] = true; // glamour
    o.passes[6] = true; // red eyes
    return o;
}

// Counts differing pixels that lie outside the allowed region; the tests expect 0. The loops run
// over the size of a, so b must be at least as large.
int changedOutside(const QImage &a, const QImage &b, const QRegion &allowed)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (!allowed.contains(QPoint(x, y)) && a.pixel(x, y) != b.pixel(x, y))
                ++n;
    return n;
}

// Counts differing pixels within r, whose edges are inclusive. There is no clipping, so r must lie
// inside both images.
int changedInside(const QImage &a, const QImage &b, const QRect &r)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                ++n;
    return n;
}

// Builds two opposite ramps, so that lighting has something to work with. The up table falls from
// 0.3 at index 0 while the down table rises from 0; at index 51 they hold 0.24 and 0.06.
ExposurePreset exposureWithTables()
{
    ExposurePreset e;
    e.tableUp.resize(ExposurePreset::TableSize);
    e.tableDown.resize(ExposurePreset::TableSize);
    for (int i = 0; i < ExposurePreset::TableSize; ++i) {
        e.tableUp[i] = 0.3f * (1.0f - i / 255.0f);
        e.tableDown[i] = 0.3f * (i / 255.0f);
    }
    return e;
}
}

// Qt Test runs the private slots as tests. A slot whose name ends in _data is not a test itself:
// it supplies the rows for the slot of the same name without the suffix.
class TestRenderPasses : public QObject
{
    Q_OBJECT
private slots:
    void faceComponents_data();
    void faceComponents();
    void faceWithoutFaceMaskIsUntouched();
    void partMaskOffImageSkipsOnlyItsComponent();
    void skinGlareExtremes();
    void eyeContrastSparesBrightPixels();
    void teethWhiteness();
    void zeroSkinLevelRangeMeansNoStretch();
    void skinLightingReadsTheHandedExposure();
    void redEyesDarkenRedsInsideTheView();
    void skyCorrectionFollowsBlueHues();
    void globalBlurBlend();
    void colourThroughMaskInBands_data();
    void colourThroughMaskInBands();
};

// Each row sets one glamour field and names the parts it may touch. The field text must be spelled
// as in the names list of faceComponents(), because it is looked up there.
void TestRenderPasses::faceComponents_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("value");
    QTest::addColumn<QVector<int>>("masks"); // the parts whose rectangles may change

    QTest::newRow("skin glare") << "skinGlare" << 100 << QVector<int>{10};
    QTest::newRow("skin redness") << "skinRedness" << 100 << QVector<int>{9};
    QTest::newRow("skin tone") << "skinTone" << 100 << QVector<int>{0};
    QTest::newRow("wrinkles") << "wrinkles" << 100 << QVector<int>{1};
    QTest::newRow("skin smoothing") << "skinSmooth" << 100 << QVector<int>{0};
    QTest::newRow("eye contrast") << "eyesContrast" << 100 << QVector<int>{4, 5};
    QTest::newRow("eye sharpness") << "eyesSharpness" << 100 << QVector<int>{4, 5};
    QTest::newRow("brow sharpness") << "browsSharpness" << 100 << QVector<int>{2, 3};
    QTest::newRow("brow contrast") << "browsContrast" << 100 << QVector<int>{2, 3};
    QTest::newRow("lip sharpness") << "lipsSharpness" << 100 << QVector<int>{8};
    QTest::newRow("lip contrast") << "lipsContrast" << 100 << QVector<int>{8};
    QTest::newRow("lip hue") << "lipsHue" << 60 << QVector<int>{8};
    QTest::newRow("lip saturation") << "lipsSaturation" << 80 << QVector<int>{8};
    QTest::newRow("lip lightness") << "lipsLightness" << 60 << QVector<int>{8};
    QTest::newRow("lip glare") << "lipsGlare" << 100 << QVector<int>{8};
    QTest::newRow("teeth") << "teethWhiteness" << 40 << QVector<int>{14};
    QTest::newRow("under-eye shadow") << "eyesShadow" << 100 << QVector<int>{6, 7};
}

// Sets a single field on an otherwise untouched synthetic face, then demands a change in every
// listed part and none elsewhere.
void TestRenderPasses::faceComponents()
{
    QFETCH(QString, field);
    QFETCH(int, value);
    QFETCH(QVector<int>, masks);
    GlamourPreset g = syntheticFace();
    // This array and the names list below run in parallel: position i in one must mean the same
    // field as position i in the other. A new field has to be added to both at the same place.
    int *fields[] = {&g.skinGlare, &g.skinRedness, &g.skinTone, &g.wrinkles, &g.skinSmooth, &g.eyesContrast,
                     &g.eyesSharpness, &g.browsSharpness, &g.browsContrast, &g.lipsSharpness, &g.lipsContrast,
                     &g.lipsHue, &g.lipsSaturation, &g.lipsLightness, &g.lipsGlare, &g.teethWhiteness,
                     &g.eyesShadow};
    const QStringList names = {"skinGlare", "skinRedness", "skinTone", "wrinkles", "skinSmooth", "eyesContrast",
                               "eyesSharpness", "browsSharpness", "browsContrast", "lipsSharpness", "lipsContrast",
                               "lipsHue", "lipsSaturation", "lipsLightness", "lipsGlare", "teethWhiteness",
                               "eyesShadow"};
    *fields[names.indexOf(field)] = value;
    Preset p;
    p.glamourPresets.append(g);
    const QImage src = photo();
    const QImage out = render(p, src, workingOnly()).working;
    QRegion allowed;
    // Each part is checked separately, so with masks 4 and 5 a change to just one eye still fails.
    // The rectangles are also joined, because the outside check must exempt all of them at once.
    for (int m : masks) {
        allowed += partRect(m);
        QVERIFY2(changedInside(out, src, partRect(m)) > 0, qPrintable(QString("mask %1 unchanged").arg(m)));
    }
    QCOMPARE(changedOutside(out, src, allowed), 0);
}

// With a null face mask the whole face is skipped, even though four components are set to full
// strength and their own part masks are left in place. The result must equal the source exactly.
void TestRenderPasses::faceWithoutFaceMaskIsUntouched()
{
    GlamourPreset g = syntheticFace();
    g.face.faceMask.image = QImage();
    g.skinRedness = g.eyesContrast = g.lipsHue = g.skinSmooth = 100;
    Preset p;
    p.glamourPresets.append(g);
    const QImage src = photo();
    QCOMPARE(render(p, src, workingOnly()).working, src);
}

// Moves the redness mask far away and also asks for white teeth. The teeth must still change and
// nothing else may, so one part without a place on the photo must not end the work on the rest of
// the face.
void TestRenderPasses::partMaskOffImageSkipsOnlyItsComponent()
{
    GlamourPreset g = syntheticFace();
    g.face.rednessMask.pos = QPointF(500, 500);
    g.skinRedness = 100;
    g.teethWhiteness = 40;
    Preset p;
    p.glamourPresets.append(g);
    const QImage src = photo();
    const QImage out = render(p, src, workingOnly()).working;
    QVERIFY(changedInside(out, src, partRect(14)) > 0);
    QCOMPARE(changedOutside(out, src, QRegion(partRect(14))), 0);
}

// Covers both ends of the glare setting in part 10. At -133 the whole rectangle must become one
// flat colour; at 100 only light pixels may change.
void TestRenderPasses::skinGlareExtremes()
{
    const QImage src = photo();
    const QRect r = partRect(10);
    GlamourPreset g = syntheticFace();
    g.skinGlare = -133;
    Preset p;
    p.glamourPresets.append(g);
    QImage out = render(p, src, workingOnly()).working;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            QCOMPARE(out.pixelColor(x, y), QColor(200, 150, 120));

    p.glamourPresets[0].skinGlare = 100;
    out = render(p, src, workingOnly()).working;
    int brightened = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            // The lightness is taken from the source, not the result, since it decides which
            // pixels are eligible. A pixel at 175 must stay as it was, while one at 176 may
            // change. The 3 * x step relies on the photo having three bytes per pixel.
            int h, s, l;
            const uint8_t *px = src.constScanLine(y) + 3 * x;
            rgbToHsl(px, h, s, l);
            if (l < 176)
                QCOMPARE(out.pixel(x, y), src.pixel(x, y));
            else if (out.pixel(x, y) != src.pixel(x, y))
                ++brightened;
        }
    QVERIFY(brightened > 0);
}

// Contrast on the dark eye parts, 12 and 13, must leave pixels alone once their channel mean
// reaches 150.
void TestRenderPasses::eyeContrastSparesBrightPixels()
{
    GlamourPreset g = syntheticFace();
    g.eyesContrast = 150;
    // Only the dark-part step: no eye-area masks.
    g.face.rightEyeAreaMask.image = g.face.leftEyeAreaMask.image = QImage();
    Preset p;
    p.glamourPresets.append(g);
    const QImage src = photo();
    const QImage out = render(p, src, workingOnly()).working;
    int darkChanged = 0;
    for (int m : {12, 13}) {
        const QRect r = partRect(m);
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const uint8_t *px = src.constScanLine(y) + 3 * x;
                // The mean uses integer division: (200, 150, 120) sums to 470 and gives 156, so
                // that pixel must not change. Darker pixels are merely counted, as not every one
                // has to move.
                if ((px[0] + px[1] + px[2]) / 3 >= 150)
                    QCOMPARE(out.pixel(x, y), src.pixel(x, y));
                else if (out.pixel(x, y) != src.pixel(x, y))
                    ++darkChanged;
            }
    }
    QVERIFY(darkChanged > 0);
}

// Recomputes one whitened pixel by hand and compares it exactly, which pins down the arithmetic as
// well as the direction of the change.
void TestRenderPasses::teethWhiteness()
{
    GlamourPreset g = syntheticFace();
    g.teethWhiteness = 40; // saturation amount -15, lightness +20
    Preset p;
    p.glamourPresets.append(g);
    const QImage src = photo();
    const QImage out = render(p, src, workingOnly()).working;
    // A point slightly inside the teeth rectangle rather than its corner.
    const QPoint at = partRect(14).topLeft() + QPoint(2, 1);
    const uint8_t *px = src.constScanLine(at.y()) + 3 * at.x();
    int h, s, l;
    rgbToHsl(px, h, s, l);
    uint8_t expected[3];
    // Saturation is scaled while lightness is shifted. The cast truncates, so a saturation of 101
    // becomes 85.85 and then 85; rounding to 86 instead could miss the expected bytes.
    hslToRgb(h, clampByte(int(float(s) * 85.0f / 100.0f)), clampByte(l + 20), expected);
    QCOMPARE(out.pixelColor(at), QColor(expected[0], expected[1], expected[2]));
}

// A range of 0 in all three channels must give the same picture as a range of 255 with dark at 0.
// The two renders are compared with each other, so no absolute colours are fixed here.
void TestRenderPasses::zeroSkinLevelRangeMeansNoStretch()
{
    GlamourPreset g = syntheticFace();
    g.face.skinColorBalance.dark = rgb8{0, 0, 0};
    g.face.skinColorBalance.range[0] = g.face.skinColorBalance.range[1] = g.face.skinColorBalance.range[2] = 0;
    g.skinTone = 100;
    Preset p;
    p.glamourPresets.append(g);
    const QImage src = photo();
    const QImage withZero = render(p, src, workingOnly()).working;
    // The same as an identity stretch.
    p.glamourPresets[0].face.skinColorBalance.range[0] = 255;
    p.glamourPresets[0].face.skinColorBalance.range[1] = 255;
    p.glamourPresets[0].face.skinColorBalance.range[2] = 255;
    QCOMPARE(withZero, render(p, src, workingOnly()).working);
}

// Skin lighting must take its base exposure from the options. The first render has none and must
// leave the photo alone; the second gets the tables and must change part 0 only.
void TestRenderPasses::skinLightingReadsTheHandedExposure()
{
    // Counts calls to the document provider, which must stay at 0 through both renders. Being
    // atomic, it can be raised from any thread.
    std::atomic<int> documentReads{0};
    DocumentFallback::setBaseExposureProvider([&]() -> std::optional<ExposurePreset> {
        ++documentReads;
        return std::nullopt;
    });
    GlamourPreset g = syntheticFace();
    g.skinLighting = 90;
    Preset p;
    p.glamourPresets.append(g);
    const QImage src = photo();

    Options opt = workingOnly();
    QCOMPARE(render(p, src, opt).working, src); // no base record handed in: nothing to light with
    opt.baseExposure = exposureWithTables();
    const QImage lit = render(p, src, opt).working;
    QVERIFY(changedInside(lit, src, partRect(0)) > 0);
    QCOMPARE(changedOutside(lit, src, QRegion(partRect(0))), 0);
    QCOMPARE(documentReads.load(), 0);
    DocumentFallback::setBaseExposureProvider({});
}

// Two red-eye regions are given, one on the photo and one off it. The first must darken reds
// within its own square, and the second must have no effect.
void TestRenderPasses::redEyesDarkenRedsInsideTheView()
{
    Preset p;
    p.hsl[0].centre = 0;
    p.hsl[0].range = 30;
    p.hsl[0].smooth = 10;
    QImage m(10, 10, QImage::Format_Grayscale8);
    m.fill(255);
    p.redEyesPreset.regions.append({m, QPointF(40, 40)});
    p.redEyesPreset.regions.append({m, QPointF(-100, 40)}); // off the view
    const QImage src = photo();
    const QImage out = render(p, src, workingOnly()).working;
    // Region positions are centres: a 10 by 10 mask at (40, 40) starts at 40 - 5 = 35. The one at
    // x = -100 ends left of the image.
    const QRect r(35, 35, 10, 10);
    QCOMPARE(changedOutside(out, src, QRegion(r)), 0);
    int darker = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            int h0, s0, l0, h1, s1, l1;
            rgbToHsl(src.constScanLine(y) + 3 * x, h0, s0, l0);
            rgbToHsl(out.constScanLine(y) + 3 * x, h1, s1, l1);
            // No pixel may gain lightness or saturation. Not all need to darken, but more than
            // half of the 100 must.
            QVERIFY(l1 <= l0 && s1 <= s0);
            darker += l1 < l0;
        }
    QVERIFY(darker > 50);
}

// Lowers the sky lightness and checks how far the effect reaches from hue 225, using a source with
// known hues instead of the photo.
void TestRenderPasses::skyCorrectionFollowsBlueHues()
{
    // Columns of hue 180, 200, 225, 250, 270 degrees.
    QImage src(50, 10, QImage::Format_RGB888);
    const int hues[5] = {180, 200, 225, 250, 270};
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 50; ++x)
            hslToRgb(hues[x / 10], 180, 128, src.scanLine(y) + 3 * x);
    Preset p;
    // Bands are spaced 45 degrees apart, which puts band 5 at 5 * 45 = 225, the centre this test
    // relies on.
    for (int i = 0; i < HslPreset::BandCount; ++i) {
        p.hsl[i].centre = i * 45;
        p.hsl[i].range = 30;
        p.hsl[i].smooth = 10;
    }
    p.hsl[5].centre = 225;
    p.autoImprove.skyLightness = -80;
    Options opt;
    opt.passes.fill(false);
    opt.passes[9] = true;
    const Result sky = render(p, src, opt);
    p.autoImprove.skyLightness = 0;
    const Result none = render(p, src, opt);
    QCOMPARE(none.output, render(Preset(), src, opt).output); // both 0: no mask, no change
    QCOMPARE(sky.working.pixel(5, 5), none.working.pixel(5, 5));   // 180: outside
    QCOMPARE(sky.working.pixel(45, 5), none.working.pixel(45, 5)); // 270: outside
    int h, s, l0, l1;
    // Column x / 10 selects the hue, so x = 25 samples 225 degrees and x = 15 samples 200. The
    // second check can reuse l0 because all columns were built with the same lightness, 128.
    rgbToHsl(none.working.constScanLine(5) + 3 * 25, h, s, l0);
    rgbToHsl(sky.working.constScanLine(5) + 3 * 25, h, s, l1);
    QVERIFY(l1 < l0 - 10);
    rgbToHsl(sky.working.constScanLine(5) + 3 * 15, h, s, l1);
    QVERIFY(l1 < l0); // 200 degrees: on the ramp
}

// Renders without blur, with full blur and with a blend of 99, then rebuilds the third from the
// first two byte by byte.
void TestRenderPasses::globalBlurBlend()
{
    const QImage src = photo();
    Options opt;
    Preset p;
    const QImage plain = render(p, src, opt).output;
    p.blur.value = 60;
    const QImage full = render(p, src, opt).output;
    p.blur.blend = 99;
    const QImage blended = render(p, src, opt).output;
    QVERIFY(full != plain);
    for (int y = 0; y < src.height(); ++y)
        for (int i = 0; i < src.width() * 3; ++i) {
            const int b = full.constScanLine(y)[i], o = plain.constScanLine(y)[i];
            // The sum is truncated: 100 blurred and 50 plain give 99.5, hence 99. The weight is
            // written as 1.0f - 0.99f because 0.01f is a slightly different float and could tip a
            // byte.
            QCOMPARE(int(blended.constScanLine(y)[i]), int(float(b) * 0.99f + (1.0f - 0.99f) * float(o)));
        }
}

// A region's colour painted through its mask in bands of rows gives the bytes of one
// painter drawing the whole masked layer, also where the mask hangs over the edges.
void TestRenderPasses::colourThroughMaskInBands_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QPoint>("at");
    QTest::newRow("overlay inside") << int(QPainter::CompositionMode_Overlay) << QPoint(7, 5);
    // At (-13, -40) the mask loses 13 columns and 40 rows. At (90, 70) on the 140 by 150 photo, 50
    // of its 120 columns and 80 of its 130 rows remain.
    QTest::newRow("multiply over the top left") << int(QPainter::CompositionMode_Multiply) << QPoint(-13, -40);
    QTest::newRow("screen over the bottom right") << int(QPainter::CompositionMode_Screen) << QPoint(90, 70);
    QTest::newRow("source over") << int(QPainter::CompositionMode_SourceOver) << QPoint(3, 11);
}

void TestRenderPasses::colourThroughMaskInBands()
{
    QFETCH(int, mode);
    QFETCH(QPoint, at);
    const QImage src = photo(140, 150);
    QImage mask(120, 130, QImage::Format_Grayscale8);
    // A slanted pattern varies the alpha along both axes, so a band that starts at the wrong mask
    // row shows up. For example, x = 10 and y = 20 give 330 % 256 = 74.
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            mask.scanLine(y)[x] = uchar((x * 7 + y * 13) % 256);
    const QColor color(230, 120, 40);

    QImage expected = src.copy();
    {
        QImage layer(mask.size(), QImage::Format_RGB888);
        layer.fill(color);
        layer.setAlphaChannel(mask);
        // The painter lives in its own block so that it has finished with the image before the
        // comparison.
        QPainter painter(&expected);
        painter.setCompositionMode(QPainter::CompositionMode(mode));
        painter.setOpacity(0.35);
        painter.drawImage(at, layer);
    }
    QImage banded = src.copy();
    paintColorThroughMask(banded, at, mask, color, QPainter::CompositionMode(mode), 0.35);
    // Without this check, the test would also pass if neither way of painting had any effect.
    QVERIFY(banded != src);
    QCOMPARE(banded, expected);
}

// The Q_OBJECT class is defined in this source file, so the output of moc has to be included here,
// after the class.
QTEST_MAIN(TestRenderPasses)
#include "tst_renderpasses.moc"
