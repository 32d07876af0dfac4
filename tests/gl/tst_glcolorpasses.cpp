// test-labels: gl
// Edge cases of the GL view's sun-ray, sky, colour-correction and HDR passes.
#include "colorpassfixture.h"

#include "algorithms/colorfunctions.h"

using namespace ColorPassFixture;

namespace {

// With one colour everywhere, the mean of a pixel's surroundings equals the pixel, so a test can
// work out the expected result from that colour alone.
QImage uniformPicture(const QSize &size, const QColor &color)
{
    QImage image(size, QImage::Format_RGB888);
    image.fill(color);
    return image;
}

// Hue (degrees), saturation and lightness (0..1) of a pixel.
void hslOf(QRgb c, float &h, float &s, float &l)
{
    const QColor color(c);
    // QColor reports a hue of -1 for a grey, which becomes -360 here, so hues are comparable only
    // between coloured pixels.
    h = float(color.hslHueF()) * 360.0f;
    s = float(color.hslSaturationF());
    l = float(color.lightnessF());
}

// Rotates the channels; offset lifts the blacks.
LutPreset smallLut(int opacity, float offset = 0.0f)
{
    constexpr int n = 2;
    std::vector<float> data(size_t(n) * n * n * 3);
    for (int b = 0; b < n; ++b)
        for (int g = 0; g < n; ++g)
            for (int r = 0; r < n; ++r) {
                const size_t i = LutPreset::entryIndex(n, r, g, b);
                // Red takes the blue input, green the red and blue the green, so pure red comes
                // out as pure green at offset 0. An offset of 0.3 moves 0 to 0.3 and keeps 1 at 1,
                // which changes the table but not its size.
                data[i] = float(b) * (1.0f - offset) + offset;
                data[i + 1] = float(r) * (1.0f - offset) + offset;
                data[i + 2] = float(g) * (1.0f - offset) + offset;
            }
    LutPreset lut;
    lut.setTable(n, std::move(data));
    lut.opacity = opacity;
    return lut;
}

} // namespace

// One rig serves all tests, and init() puts its tool mode, textures and picture back before each
// of them. A test edits a copy of the base state, renders it and compares the result with the base
// render or with a value worked out by hand.
class TestGlColorPasses : public QObject
{
    Q_OBJECT
private:
    GlRig rig;
    Preset base;
    QImage picture;

    QImage render(const Preset &state) { return rig.render(state); }

private slots:
    void initTestCase()
    {
        base = tunedPreset();
        picture = gridPicture();
        if (!rig.open(picture))
            QSKIP("no OpenGL view here");
    }

    // Qt Test calls this before every test function and every data row. Tests may therefore
    // replace the picture or set a layer without undoing it, but a test that changes another field
    // of the host must restore it or have it reset here.
    void init()
    {
        rig.host.toolMode = 0;
        rig.view->setToneTexture(QImage());
        rig.view->setRaysTexture(QImage());
        rig.view->setImage(picture);
    }

    // States that must render exactly as the untouched state.
    void noEffect_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("LUT opacity 0") << 0;
        QTest::newRow("LUT without a table") << 1;
        QTest::newRow("tone blend 1") << 2;
        QTest::newRow("texture toning without a texture") << 3;
        QTest::newRow("texture toning in geometry mode") << 4;
        QTest::newRow("HDR without exposure tables") << 5;
        QTest::newRow("sun rays without a layer") << 6;
        QTest::newRow("sun rays amount 0") << 7;
        QTest::newRow("colour balance with an empty range") << 8;
        QTest::newRow("temperature with a black reference") << 9;
    }

    void noEffect()
    {
        QFETCH(int, kind);
        // Rendered before the switch, because some cases also change the tool mode or the textures
        // of the rig, and the reference must not see that.
        const QImage expected = render(base);
        Preset state = base;
        switch (kind) {
        case 0:
            // The table rotates the channels, so even a slight use of it at opacity 0 would show
            // in the coloured patches.
            state.lutPreset = smallLut(0);
            break;
        case 1:
            state.lutPreset.opacity = 100;
            break;
        case 2:
            state.tonePreset.opacity = 100;
            state.tonePreset.blend = 1;
            break;
        case 3:
            // init() has cleared the toning texture, so mode 1 has nothing to read even at full
            // opacity.
            state.tonePreset.opacity = 100;
            state.tonePreset.mode = 1;
            break;
        case 4:
            state.tonePreset.opacity = 100;
            state.tonePreset.mode = 1;
            // Unlike the case above, a texture is present, so tool mode 2 is the one thing left
            // that can keep the red out of the picture.
            rig.view->setToneTexture(uniformPicture(picture.size(), Qt::red));
            rig.host.toolMode = 2;
            break;
        case 5:
            state.autoImprove.hdrValue = 80;
            state.exposure.tableUp.clear();
            state.exposure.tableDown.clear();
            break;
        case 6:
            state.sunraysPreset.amount = 100;
            break;
        case 7:
            // The reverse of the case above: the layer is present and the amount is 0.
            rig.view->setRaysTexture(uniformPicture(picture.size(), Qt::yellow));
            state.sunraysPreset.amount = 0;
            break;
        case 8:
            // The blue channel's points meet; red and green keep the identity range.
            state.colorBalancePreset.dark = rgb8{0, 0, 120};
            // The blue range is 120 - 120 = 0 wide, which a stretch to the full range cannot
            // divide by. The expected result is an untouched blue channel.
            state.colorBalancePreset.light = rgb8{255, 255, 120};
            break;
        case 9:
            state.temp.value = 50;
            state.temp.refColor = rgb8{0, 0, 0};
            break;
        }
        // Both pictures come from the same view, so no rounding allowance is needed and one
        // differing level fails the test.
        QCOMPARE(compare(render(state), expected).worst(), 0);
    }

    void blurredCopyOnlyForClarityAndPartialExposure_data()
    {
        QTest::addColumn<int>("clarity");
        // A range of -1 leaves all partial exposures alone. Each row turns on at most one control,
        // so a control that fails to request the blurred copy cannot be covered by another that
        // does.
        QTest::addColumn<int>("range");
        QTest::addColumn<bool>("made");
        // This row stands before those that make the copy. The view is shared, and the null check
        // would also catch a framebuffer still held from an earlier render.
        QTest::newRow("none") << 0 << -1 << false;
        QTest::newRow("clarity") << 40 << -1 << true;
        for (int i = 0; i < PartExpPreset::RangeCount; ++i)
            QTest::newRow(qPrintable(QStringLiteral("partial exposure %1").arg(i))) << 0 << i << true;
    }

    void blurredCopyOnlyForClarityAndPartialExposure()
    {
        QFETCH(int, clarity);
        QFETCH(int, range);
        QFETCH(bool, made);
        Preset state = base;
        state.clarityPreset.value = clarity;
        if (range >= 0)
            state.partExp[range].value = 50;
        render(state);
        QCOMPARE(rig.view->colorBlurFbo != nullptr, made);
    }

    void blackAndWhiteGivesEqualChannels()
    {
        Preset state = base;
        state.state = 1;
        state.bw[0] = 60;
        state.bw[3] = -60;
        const QImage shown = render(state);
        // Counts the pixels whose channels are not all equal, each comparison adding 0 or 1. Two
        // comparisons per pixel are enough, as red equal to green and green equal to blue make all
        // three equal.
        int coloured = 0;
        for (int y = 0; y < shown.height(); ++y) {
            const uchar *p = shown.constScanLine(y);
            for (int x = 0; x < shown.width(); ++x, p += 3)
                coloured += p[0] != p[1] || p[1] != p[2];
        }
        QCOMPARE(coloured, 0);
        // The band weights do change lightness.
        Preset plain = base;
        // The reference is black and white too, with the base weights. Against the coloured
        // picture the loss of colour alone could exceed the limit of 5.
        plain.state = 1;
        QVERIFY(compare(shown, render(plain)).worst() > 5);
    }

    void positiveVibranceKeepsGreys()
    {
        Preset state = base;
        state.vibrance.value = 100;
        const QImage shown = render(state);
        const QImage plain = render(base);
        // The row lies 8 lines below the block of patches and must hold only greys, as it is
        // expected to come out unchanged to the last bit.
        const int rampRow = Patch * Patches + 8;
        QCOMPARE(shown.copy(0, rampRow, shown.width(), 1), plain.copy(0, rampRow, shown.width(), 1));
        // The rest of the picture must change clearly, or the test would also pass with vibrance
        // ignored.
        QVERIFY(compare(shown, plain).worst() > 10);
    }

    // At view scale 1 and above the toning texture is read without smoothing:
    // source-over at full opacity shows the texture itself.
    void textureToningUnsmoothedAtScaleOne()
    {
        // The texture has the picture's size, so at scale 1 one texel falls on one pixel and the
        // two pictures can be compared directly.
        const QImage texture = toneTexturePicture(picture.size());
        rig.view->setToneTexture(texture);
        Preset state = base;
        state.tonePreset.mode = 1;
        state.tonePreset.blend = 0;
        state.tonePreset.opacity = 100;
        const QImage shown = render(state);
        // The view's parameters are those of the last paint, so this check has to follow the
        // render. A zero size stands for no smoothing.
        QCOMPARE(rig.view->params.ssSize, QPointF(0, 0));
        QVERIFY(compare(shown, texture.convertToFormat(QImage::Format_RGB888)).worst() <= 1);
    }

    void skyChangesBlueNotRed()
    {
        // Left half a 225-degree blue, right half red.
        QImage two(picture.size(), QImage::Format_RGB888);
        two.fill(QColor::fromHslF(225.0 / 360.0, 0.5, 0.5));
        for (int y = 0; y < two.height(); ++y)
            for (int x = two.width() / 2; x < two.width(); ++x)
                two.setPixelColor(x, y, QColor::fromHslF(0.0, 0.5, 0.5));
        rig.view->setImage(two);
        const QImage plain = render(base);
        Preset state = base;
        state.autoImprove.skySaturation = 60;
        const QImage shown = render(state);
        // Both points lie 20 pixels in from the side edges, far from the seam in the middle. By
        // the scale in the next test, saturation rises by 60 x 2.5 / 255 x 0.5 = 0.29, which takes
        // the blue channel from about 191 to 229, well over the limit of 20.
        const QPoint blue(20, 100), red(two.width() - 20, 100);
        QVERIFY(qAbs(qBlue(shown.pixel(blue)) - qBlue(plain.pixel(blue))) > 20);
        QCOMPARE(shown.pixel(red), plain.pixel(red));
    }

    // Negative sky saturation is scaled by 5 / 255, positive by 2.5 / 255:
    // -20 and +40 move a mid-saturated blue by the same amount.
    void skySaturationScales()
    {
        rig.view->setImage(uniformPicture(picture.size(), QColor::fromHslF(225.0 / 360.0, 0.5, 0.5)));
        float h, s0, l, sUp, sDown;
        hslOf(render(base).pixel(50, 50), h, s0, l);
        Preset state = base;
        // 40 x 2.5 and 20 x 5 both make 100, so from a saturation of 0.5 the two renders should
        // land near 0.696 and 0.304.
        state.autoImprove.skySaturation = 40;
        hslOf(render(state).pixel(50, 50), h, sUp, l);
        state.autoImprove.skySaturation = -20;
        hslOf(render(state).pixel(50, 50), h, sDown, l);
        // Mask lightness 1 - |2 L - 1| = 1 and saturation 0.5: shift = 100 / 255 x 0.5.
        QVERIFY(qAbs((sUp - s0) - 0.196f) < 0.02f);
        QVERIFY(qAbs((s0 - sDown) - 0.196f) < 0.02f);
    }

    void skyOffAllocatesNothing()
    {
        // A new view is needed because an earlier test may have left a scratch framebuffer in the
        // shared one. It must be opened again at once, as init() uses the view before every later
        // test.
        rig.view.reset();
        QVERIFY(rig.open(picture));
        render(base);
        QVERIFY(!rig.view->scratchFbo);
        Preset state = base;
        // Lightness alone is set, so the pass has to run even while the sky saturation stays at
        // its base value.
        state.autoImprove.skyLightness = 10;
        render(state);
        QVERIFY(rig.view->scratchFbo);
    }

    // Surroundings of mean 0.5 leave only the saturation reduction s x (1 - 0.4 v).
    void hdrAtMidGrey()
    {
        const QColor colour(178, 102, 102); // mean 127.33 / 255
        rig.view->setImage(uniformPicture(picture.size(), colour));
        Preset state = base;
        state.autoImprove.hdrValue = 60;
        float h0, s0, l0, h, s, l;
        hslOf(render(base).pixel(40, 40), h0, s0, l0);
        hslOf(render(state).pixel(40, 40), h, s, l);
        // The factor is 1 - 0.4 x 0.6 = 0.76. This colour has a saturation of 76 / 230 = 0.33, so
        // about 0.25 is expected, while lightness and hue may move only by rounding.
        QVERIFY(qAbs(s - s0 * 0.76f) < 0.01f);
        QVERIFY(qAbs(l - l0) < 0.005f);
        QVERIFY(qAbs(h - h0) < 1.0f);
    }

    void hdrOffChangesNothing()
    {
        Preset state = base;
        state.autoImprove.hdrValue = 0;
        // Read before both renders, so a texture or framebuffer made for HDR at value 0 would
        // raise the total even if the picture stayed the same.
        const quint64 before = GlObjectCount::total();
        QCOMPARE(compare(render(state), render(base)).worst(), 0);
        QCOMPARE(GlObjectCount::total(), before);
    }

    // Sun-ray and sun colours by temperature, over a black picture with look 0:
    // a full ray gives c x 0.5, a full sun st x 1.5.
    void sunRayColours_data()
    {
        QTest::addColumn<int>("temperature");
        QTest::addColumn<QColor>("layer");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("rays at 0") << 0 << QColor(255, 0, 0) << QColor(128, 128, 128);
        // The layer's red channel carries the rays and its green channel the sun. Here the ray
        // colour is about (1, 0.76, 0.25), and half of it gives 128, 97 and 32.
        QTest::newRow("rays at 100") << 100 << QColor(255, 0, 0) << QColor(128, 97, 32);
        QTest::newRow("sun at 0") << 0 << QColor(0, 255, 0) << QColor(255, 255, 255);
        // The sun colour is (1, 0.5, 0). Times 1.5, red passes 1 and is cut to 255, green becomes
        // 0.75 or 191, and blue stays 0.
        QTest::newRow("sun at 100") << 100 << QColor(0, 255, 0) << QColor(255, 191, 0);
    }

    void sunRayColours()
    {
        QFETCH(int, temperature);
        QFETCH(QColor, layer);
        QFETCH(QColor, expected);
        rig.view->setImage(uniformPicture(picture.size(), Qt::black));
        rig.view->setRaysTexture(uniformPicture(picture.size(), layer));
        Preset state = base;
        state.sunraysPreset.amount = 100;
        state.sunraysPreset.look = 0;
        // Both temperatures are set alike, since each row's layer has only one channel filled and
        // the other temperature has nothing to colour.
        state.sunraysPreset.raysTemp = temperature;
        state.sunraysPreset.sunTemp = temperature;
        const QColor shown = render(state).pixelColor(30, 30);
        QVERIFY2(qAbs(shown.red() - expected.red()) <= 1 && qAbs(shown.green() - expected.green()) <= 1
                     && qAbs(shown.blue() - expected.blue()) <= 1,
                 qPrintable(shown.name()));
    }

    // A black layer still lifts the picture: q = (1 - 2 look) p p + 2 look p.
    void blackLayerLiftsByLook()
    {
        rig.view->setImage(uniformPicture(picture.size(), QColor(64, 128, 192)));
        rig.view->setRaysTexture(uniformPicture(picture.size(), Qt::black));
        Preset state = base;
        state.sunraysPreset.amount = 100;
        state.sunraysPreset.look = 50;
        const QColor shown = render(state).pixelColor(30, 30);
        const int channels[3] = {shown.red(), shown.green(), shown.blue()};
        const int input[3] = {64, 128, 192};
        for (int c = 0; c < 3; ++c) {
            const double p = input[c] / 255.0;
            // The weights of 0.5 correspond to a look of 0.25 in the formula above, for a setting
            // of 50. An input of 128 gives p = 0.502 and q = 0.377, or about 96, where p x p alone
            // would give 64.
            const double q = 0.5 * p * p + 0.5 * p;
            QVERIFY(qAbs(channels[c] - q * 255.0) <= 1.0);
        }
    }

    // A second paint of the same state makes no texture and no framebuffer.
    void repaintAllocatesNothing()
    {
        rig.view->setToneTexture(toneTexturePicture(picture.size()));
        rig.view->setRaysTexture(uniformPicture(picture.size(), QColor(80, 40, 0)));
        Preset state = base;
        state.sunraysPreset.amount = 50;
        state.clarityPreset.value = 30;
        state.partExp[1].value = 40;
        state.curvePreset.rgb = {{0, 0}, {0.5, 0.6}, {1, 1}};
        state.lutPreset = smallLut(50);
        state.tonePreset.mode = 1;
        state.tonePreset.opacity = 30;
        state.autoImprove.skySaturation = 30;
        state.autoImprove.hdrValue = 40;
        // Called once the curve and the exposure are set, so that the tables derived from them
        // match the values in both renders.
        state.updateTables();
        const QImage first = render(state);
        // The count is taken after the first render, which may create whatever the many active
        // passes need. Only the second render has to manage without new objects.
        const quint64 before = GlObjectCount::total();
        const QImage second = render(state);
        QCOMPARE(GlObjectCount::total(), before);
        QCOMPARE(second, first);
        // A changed table is uploaded into the existing cube.
        state.lutPreset = smallLut(50, 0.3f);
        // The new table has the same edge length of 2 as the old one, so it fits the existing
        // cube. The picture must change, which shows that the upload took place, while the object
        // count below stays as it was.
        QVERIFY(render(state) != first);
        QCOMPARE(GlObjectCount::total(), before);
    }
};

QTEST_MAIN(TestGlColorPasses)
#include "tst_glcolorpasses.moc"
