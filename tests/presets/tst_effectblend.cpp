/*
 * Checks how blendEffect() fades an effect by a strength from 0 to 1. Most tests blend the same
 * strong effect over a default preset: full strength must give the effect back, zero must bring
 * the scaled values to neutral, and half must truncate. Neutral depends on the value, being 0 for
 * most numbers, white for the light colour and the diagonal for curves. Settings outside the
 * scaled set pass through at any strength, and the base preset decides whether face values are
 * scaled.
 */
#include "presets/effectblend.h"
#include "testsupport.h"

#include <QtTest>

namespace {

// An effect that moves every scaled value away from neutral.
Preset strongEffect()
{
    Preset p;
    // Many of the integers are odd on purpose, so that halving them leaves a fraction and
    // halfStrengthTruncates() can tell truncation from rounding.
    p.saturation.value = -25;
    p.contrast.value = 25;
    p.hsl[2].hue = 31;
    p.hsl[2].saturation = -41;
    p.hsl[2].lightness = 17;
    p.bw[3] = 21;
    p.partExp[1].value = -33;
    p.blur.value = 40;
    p.blur.blend = 80;
    p.unsharpMask.amount = 30.0f;
    p.unsharpMask.radius = 2.0f;
    p.vignettingPreset.amount = -45;
    p.vignettingPreset.midpoint = 30;
    p.tonePreset.opacity = 45;
    p.lutPreset.opacity = 70;
    p.grainPreset.value = 40;
    p.grainPreset.size = 33;
    p.clarityPreset.value = 15;
    p.colorBalancePreset.light = rgb8{200, 255, 100};
    p.colorBalancePreset.dark = rgb8{30, 0, 11};
    p.exposure.value = 20;
    p.temp.value = -30;
    // Both end points lie off the corners, so zero strength has to move them as well as the middle
    // point.
    p.curvePreset.rgb = {{0.0, 0.125}, {0.5, 0.75}, {1.0, 0.875}};
    RegionPreset region;
    region.exposure.value = 50;
    region.contrast.value = -21;
    region.unsharpMask.amount = 10.0f;
    region.feather = 70;
    p.graduatedPreset = {region};
    p.radialPreset = {region};
    // Comes after the last assignment, so that whatever is derived from the values is built from
    // the final ones.
    p.updateTables();
    return p;
}

} // namespace

class TestEffectBlend : public QObject
{
    Q_OBJECT
private slots:
    void fullStrengthKeepsTheEffect()
    {
        const Preset effect = strongEffect();
        QVERIFY(blendEffect(effect, Preset(), 1.0f).isEqual(effect, false, false, true));
    }

    void fullStrengthBlackAndWhiteBecomesDesaturated()
    {
        Preset effect = strongEffect();
        // In this state the effect fades through saturation: full strength gives state 0 with
        // saturation -100, whatever the effect's own -25 says, and zero strength gives 0.
        effect.state = 1;
        const Preset result = blendEffect(effect, Preset(), 1.0f);
        QCOMPARE(result.state, 0);
        QCOMPARE(result.saturation.value, -100);
        QCOMPARE(blendEffect(effect, Preset(), 0.0f).saturation.value, 0);
    }

    void zeroStrengthIsNeutral()
    {
        const Preset effect = strongEffect();
        const Preset r = blendEffect(effect, Preset(), 0.0f);
        // The integers whose neutral is 0. Blur fades through blend while its value stays at 40,
        // and exposure is scaled inside regions but not for the whole picture.
        for (int v : {r.saturation.value, r.contrast.value, r.hsl[2].hue, r.hsl[2].saturation, r.hsl[2].lightness,
                      r.bw[3], r.partExp[1].value, r.blur.blend, r.vignettingPreset.amount, r.tonePreset.opacity,
                      r.lutPreset.opacity, r.grainPreset.value, r.clarityPreset.value,
                      r.graduatedPreset[0].exposure.value, r.radialPreset[0].contrast.value})
            QCOMPARE(v, 0);
        QCOMPARE(r.unsharpMask.amount, 0.0f);
        QCOMPARE(r.colorBalancePreset.light, (rgb8{255, 255, 255}));
        QCOMPARE(r.colorBalancePreset.dark, (rgb8{0, 0, 0}));
        QCOMPARE(r.curvePreset.rgb.first(), QPointF(0, 0));
        QCOMPARE(r.curvePreset.rgb.last(), QPointF(1, 1));
        // The middle point keeps its x and drops from 0.75 to y = x, so the curve no longer
        // changes anything.
        QCOMPARE(r.curvePreset.rgb[1].y(), r.curvePreset.rgb[1].x());
        // Not scaled: the effect's other values and the region geometry.
        QCOMPARE(r.exposure.value, 20);
        QCOMPARE(r.temp.value, -30);
        QCOMPARE(r.blur.value, 40);
        QCOMPARE(r.unsharpMask.radius, 2.0f);
        QCOMPARE(r.vignettingPreset.midpoint, 30);
        QCOMPARE(r.grainPreset.size, 33);
        QCOMPARE(r.graduatedPreset[0].feather, 70);
    }

    void halfStrengthTruncates_data()
    {
        QTest::addColumn<int>("got");
        QTest::addColumn<int>("expected");
        // Blending happens once, while the rows are built. Each row then carries a finished number
        // and its expected value.
        const Preset r = blendEffect(strongEffect(), Preset(), 0.5f);
        QTest::newRow("contrast 25") << r.contrast.value << 12;
        // Half of -25 is -12.5 and becomes -12: negative values are cut toward zero, not rounded
        // down.
        QTest::newRow("saturation -25") << r.saturation.value << -12;
        // The light colour fades toward 255, not 0: 255 - 55 / 2 is 227.5 and becomes 227. The
        // dark colour fades toward 0, so 11 becomes 5.
        QTest::newRow("light 200") << int(r.colorBalancePreset.light.r) << 227;
        QTest::newRow("light 100") << int(r.colorBalancePreset.light.b) << 177;
        QTest::newRow("dark 11") << int(r.colorBalancePreset.dark.b) << 5;
        QTest::newRow("hsl -41") << r.hsl[2].saturation << -20;
        QTest::newRow("part exposure -33") << r.partExp[1].value << -16;
        QTest::newRow("region contrast -21") << r.radialPreset[0].contrast.value << -10;
        QTest::newRow("region exposure 50") << r.graduatedPreset[0].exposure.value << 25;
    }
    void halfStrengthTruncates()
    {
        QFETCH(int, got);
        QFETCH(int, expected);
        QCOMPARE(got, expected);
    }

    void curveMovesTowardTheDiagonal()
    {
        Preset effect;
        effect.curvePreset.r = {{0.0, 0.0}, {0.5, 0.8}, {1.0, 1.0}};
        effect.curvePreset.g = {{0.5, 0.5}};
        const Preset r = blendEffect(effect, Preset(), 0.5f);
        QCOMPARE(r.curvePreset.r.size(), 3);
        QCOMPARE(r.curvePreset.r[0], QPointF(0, 0));
        // Halfway between 0.8 and the diagonal's 0.5. The small tolerance allows for
        // floating-point rounding in the blend.
        QVERIFY(qAbs(r.curvePreset.r[1].y() - 0.65) < 1e-6);
        QCOMPARE(r.curvePreset.r[1].x(), 0.5);
        QCOMPARE(r.curvePreset.r[2], QPointF(1, 1));
        QCOMPARE(r.curvePreset.g, effect.curvePreset.g); // fewer than two points: unchanged
    }

    void facesBlendOnlyWhenTheBaseHasFaces()
    {
        Preset effect;
        GlamourPreset face;
        face.plasticFace = 60;
        effect.glamourPresets = {face};
        Preset withFaces;
        // One default face in the base is enough to turn scaling on, giving 60 * 0.5 = 30. With a
        // base that has no faces, the effect's 60 comes through unscaled.
        withFaces.glamourPresets = {GlamourPreset()};
        QCOMPARE(blendEffect(effect, withFaces, 0.5f).glamourPresets[0].plasticFace, 30);
        QCOMPARE(blendEffect(effect, Preset(), 0.5f).glamourPresets[0].plasticFace, 60);
    }
};

QTEST_MAIN(TestEffectBlend)
#include "tst_effectblend.moc"
