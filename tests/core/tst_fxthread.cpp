/*
 * Checks the multi-threaded colour pass from single pixels up to whole images. Most tests start
 * from a Preset with neutral tuning values, switch on some steps, and send an image through a
 * fresh FxPool; the outcome is compared with hand-worked colours or with referencePixel, which
 * applies the steps one after another to one pixel. Further tests require the same bytes for
 * different worker counts, since rows are split between threads. The remaining ones drive FxThread
 * objects directly to check the shared countdown and the refusal of images that do not fit.
 */
#include "render/cpu/fxpool.h"
#include "render/cpu/fxthread.h"
#include "algorithms/colorrows.h"
#include "algorithms/lut.h"
#include "algorithms/tonepixel.h"
#include "presets/records/curvepreset.h"
#include "presets/preset.h"
#include "testsupport.h"
#include "core/threadpool.h"

#include <QImage>
#include <QtTest>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace {
// Every kind of colour: ramps of red and green, a pattern in blue, grey rows.
QImage colourful(int w = 256, int h = 200)
{
    // Both sizes must be at least 2, because the ramps divide by w - 1 and h - 1.
    QImage img(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y) {
        uchar *row = img.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const int v = (x * 255) / (w - 1);
            // Each tenth row is grey, so steps that treat equal channels separately, such as
            // vibrance, get tested too.
            if (y % 10 == 0) {
                row[x * 3] = row[x * 3 + 1] = row[x * 3 + 2] = uchar(v);
                continue;
            }
            row[x * 3] = uchar(v);
            row[x * 3 + 1] = uchar((y * 255) / (h - 1));
            row[x * 3 + 2] = uchar((x * 7 + y * 13) % 256);
        }
    }
    return img;
}

QImage onePixel(const QColor &c)
{
    // As the only pixel of its image this one has position 0, 0, which the vignette cases rely on
    // as the corner of the area.
    QImage img(1, 1, QImage::Format_RGB888);
    img.setPixelColor(0, 0, c);
    return img;
}

// Tuning values a document gets from the tuning panel.
Preset tunedPreset()
{
    Preset p;
    p.vignettingPreset.vignettingH = 0.6f;
    p.vignettingPreset.vignettingS = 0.4f;
    p.vignettingPreset.vThreshold = 0.4f;
    // The range of 30 degrees on either side lets neighbouring bands overlap in places: 30 and 60
    // share hues, 120 and 180 only touch.
    const int centres[8] = {0, 30, 60, 120, 180, 240, 280, 320};
    for (int i = 0; i < 8; ++i) {
        p.hsl[i].centre = centres[i];
        p.hsl[i].range = 30;
        p.hsl[i].smooth = 10;
    }
    return p;
}

QImage render(const QImage &src, const Preset &p, int workers, const QImage *sharpen = nullptr,
              const QImage *blurred = nullptr, const QImage *mask = nullptr)
{
    // A new pool for each call keeps one render from inheriting state from another. A null
    // sharpen, blurred or mask pointer means that the image is absent.
    FxPool pool(workers);
    QImage out;
    pool.render(src, out, p, sharpen, blurred, mask);
    return out;
}

LutPreset invertingLut()
{
    // Two points per axis, so 8 entries of 3 floats. An entry holds the opposite corner of the
    // cube, and interpolating between them gives 1 - v for values in between.
    std::vector<float> data(2 * 2 * 2 * 3);
    for (int b = 0; b < 2; ++b)
        for (int g = 0; g < 2; ++g)
            for (int r = 0; r < 2; ++r) {
                float *e = data.data() + LutPreset::entryIndex(2, r, g, b);
                e[0] = float(1 - r);
                e[1] = float(1 - g);
                e[2] = float(1 - b);
            }
    LutPreset lut;
    // The data goes in through setTable together with its size, so the table and the size that
    // indexes it are set in one step.
    lut.setTable(2, data);
    lut.name = "invert";
    return lut;
}

using Edit = std::function<void(Preset &)>;

// A grid of colours: 18 levels a channel, red across, green in runs of 18 columns, blue down.
QImage gridImage()
{
    // 324 x 18 pixels give each of the 5832 combinations once; the top level is 17 * 15 = 255, so
    // both ends of the byte range are covered.
    QImage img(18 * 18, 18, QImage::Format_RGB888);
    for (int y = 0; y < 18; ++y) {
        uchar *row = img.scanLine(y);
        for (int x = 0; x < 18 * 18; ++x) {
            row[x * 3] = uchar((x % 18) * 15);
            row[x * 3 + 1] = uchar((x / 18) * 15);
            row[x * 3 + 2] = uchar(y * 15);
        }
    }
    return img;
}

// The colour steps one pixel at a time with integer bytes between them, written out
// from the step definitions (no images: sharpening, clarity and grain are left out).
// rowLut: the LUT step as the row pass does it, so that its own level of tolerance
// (tested alone) is not amplified by the steps after it.
void referencePixel(const Preset &p, uint8_t *px, float x, float y, bool rowLut)
{
    // With rowLut set, a table that prepare turns down leaves the pixel alone; the other branch is
    // not tried as a fallback.
    ColorRows::Lut lut;
    if (rowLut && lut.prepare(p.lutPreset)) {
        ColorRows::Planes planes;
        // Loads one pixel at index 0 of the three planes, so the row code can be run with a length
        // of 1.
        for (int c = 0; c < 3; ++c)
            planes.c[c][0] = px[c];
        ColorRows::lut(planes, lut, 1);
        for (int c = 0; c < 3; ++c)
            px[c] = uint8_t(planes.c[c][0]);
    } else if (!rowLut && p.lutPreset.opacity != 0 && p.lutPreset.size() != 0) {
        applyLutToPixel(p.lutPreset, px);
    }
    const CurvePreset &cv = p.curvePreset;
    if (cv.rgb.size() >= 2 || cv.r.size() >= 2 || cv.g.size() >= 2 || cv.b.size() >= 2) {
        auto curve = [](const QVector<QPointF> &points, int v) {
            // Fewer than two points define no curve, and the value passes through unchanged.
            if (points.size() < 2)
                return v;
            QByteArray lut;
            buildCurveLut(points, lut, 256);
            return int(uint8_t(lut[v]));
        };
        // The channel's own curve runs first and the common rgb curve works on its result;
        // swapping them would change the colours.
        for (int c = 0; c < 3; ++c)
            px[c] = uint8_t(curve(cv.rgb, curve(c == 0 ? cv.r : c == 1 ? cv.g : cv.b, px[c])));
    }
    if (p.contrast.value != 0) {
        uint8_t table[256];
        buildContrastTable(p.contrast.value, p.contrast.mean, table);
        for (int c = 0; c < 3; ++c)
            px[c] = table[px[c]];
    }
    // The preset value only switches the step on here, while the shift comes from refColor. A
    // reference that setReference refuses, such as black, skips the step.
    WhiteBalance wb;
    if (p.temp.value != 0 && wb.setReference(p.temp.refColor))
        wb.apply(px);
    if (p.tintPreset.value != 0)
        tintPixel(p.tintPreset.value, px);
    // Applied without a condition, so a balance that has not been edited has to map each value to
    // itself.
    for (int c = 0; c < 3; ++c)
        px[c] = p.colorBalancePreset.applyChannel(c, px[c]);
    const int v = p.vibrance.value;
    // The mean is taken before the channels change, because the loop below overwrites them one at
    // a time.
    const int m1 = (px[0] + px[1] + px[2]) / 3;
    if (v < 0) {
        // Negative vibrance moves a channel towards the mean: at -100 the formula reduces to the
        // mean itself, so (200, 100, 0) becomes (100, 100, 100).
        for (int c = 0; c < 3; ++c)
            px[c] = uint8_t(clampTrunc(float(px[c]) - float(m1 - px[c]) * float(v) / 100.0f));
    } else if (v > 0) {
        const int mx = std::max({px[0], px[1], px[2]}), mn = std::min({px[0], px[1], px[2]});
        // A grey pixel has no spread to increase, and skipping it also keeps px[0] - mn below from
        // being zero.
        if (mx != mn) {
            float f = float(v) / 100.0f;
            // Where red is the largest channel the strength drops to between 0.3 and 0.6 of its
            // value, depending on how far green and blue lie apart.
            if (px[0] == mx)
                f = f * (1.0f + std::min(1.0f, std::fabs(float(px[1] - px[2]) / float(px[0] - mn)))) * 0.3f;
            // For (100, 150, 200) at vibrance 100 the spread a is 0.392, s1 is 1.608 and s2 is
            // 1.977, which gives c1 = (36, 135, 234) after truncation.
            const float a = float(mx - mn) / 255.0f, s1 = f * (2.0f - a), s2 = 1.0f + s1 * (1.0f - a);
            int c1[3], c2[3];
            for (int c = 0; c < 3; ++c)
                c1[c] = int(float(px[c]) * s2 - s1 * float(mn));
            // Scaling by m1 / m2 restores the old mean. In the same example m1 is 150 and m2 is
            // 135, so c2 = (40, 150, 260). A mean of 0 on either side gives black and avoids the
            // division.
            const int m2 = (c1[0] + c1[1] + c1[2]) / 3;
            for (int c = 0; c < 3; ++c)
                c2[c] = m1 == 0 || m2 == 0 ? 0 : c1[c] * m1 / m2;
            const int top = std::max({c2[0], c2[1], c2[2]});
            for (int c = 0; c < 3; ++c) {
                // If the top channel overshoots, the distances from m2 are shrunk until it lands
                // on 255. With top 260 the factor is 120 / 125 = 0.96, and (40, 150, 260) becomes
                // (43, 149, 255).
                if (top >= 256 && m1 != 0 && m2 != 0)
                    c2[c] = int(float(c2[c] - m2) * float(255 - m2) / float(top - m2) + float(m2));
                px[c] = uint8_t(clampByte(c2[c]));
            }
        }
    }
    // Black and white ignores the saturation setting, so it is forced to 0 before it can count as
    // a shift.
    const bool bw = p.state == 1;
    const int saturation = bw ? 0 : p.saturation.value;
    // Tells whether any step really needs the HSL values. Without this, the integer trip through
    // HSL would lose levels on untouched pixels: pure red has lightness 127, which converts back
    // to at most 254.
    bool shifts = saturation != 0 || p.exposure.value != 0;
    for (int i = 0; i < HslPreset::BandCount; ++i)
        shifts = shifts || (bw ? p.bw[i] != 0 : p.hsl[i].hue || p.hsl[i].saturation || p.hsl[i].lightness);
    int H, S, L;
    rgbToHsl(px, H, S, L);
    // The weight is largest for saturated colours of middle lightness and zero for greys, black
    // and white. Pure red has L = 127 and S = 255, which gives 0.996. It is computed once, so the
    // bands do not alter it for each other.
    const float mask = (1.0f - std::fabs((float(L) - 127.5f) / 127.5f)) * float(S) / 255.0f;
    for (int i = 0; i < HslPreset::BandCount; ++i) {
        const HslPreset &band = p.hsl[i];
        // Reads the current H, which earlier bands may have moved, so the bands must run in index
        // order.
        const float w = hueRangeWeight(band.centre - band.range, band.centre + band.range,
                                       std::min(band.range, band.smooth), H);
        if (bw) {
            L = int(float(L) + w * float(p.bw[i]) * 2.0f * mask);
        } else {
            // Lowering saturation acts twice as strongly as raising it: 50 becomes 125, while -60
            // becomes -300.
            const float k = band.saturation >= 0 ? float(band.saturation) * 2.5f : float(band.saturation) * 5.0f;
            H = int(float(H) + float(band.hue) * w);
            S = int(float(S) + w * k * mask);
            L = int(float(L) + w * float(band.lightness) * mask);
        }
    }
    // Saturation comes before exposure, and both work on the HSL values left by the bands.
    // Changing this order would change the result.
    if (saturation != 0)
        S = saturateHslS(S, saturation);
    if (p.exposure.value != 0)
        applyToneLevelPixel(p.exposure, H, S, L);
    if (shifts)
        hslToRgb(((H % 360) + 360) % 360, clampByte(S), clampByte(L), px);
    if (bw) {
        // The fractions are added first and truncated once. Pure red gives 255 * 0.3333 = 84.99
        // and so 84.
        const uint8_t g = uint8_t(clampTrunc(std::clamp(px[0] * 0.3333f, 0.0f, 255.0f)
                                             + std::clamp(px[1] * 0.3334f, 0.0f, 255.0f)
                                             + std::clamp(px[2] * 0.3333f, 0.0f, 255.0f)));
        px[0] = px[1] = px[2] = g;
    }
    // The vignette comes last, so it also darkens or lightens the result of the black and white
    // mix.
    if (p.vignettingPreset.amount != 0)
        vignettePixel(p.vignettingPreset, px, x, y);
}
}

// Lets a std::function travel through the QVariant storage of the test tables. The macro has to
// stand at global scope, ahead of the addColumn and QFETCH calls that use Edit.
Q_DECLARE_METATYPE(Edit)

class TestFxThread : public QObject
{
    Q_OBJECT
private slots:
    void neutralPresetCopies()
    {
        const QImage src = colourful();
        QImage out = render(src, Preset(), 3);
        QCOMPARE(out, src);
        // The tuning values alone must not change a pixel, otherwise the tests built on
        // tunedPreset would measure more than their own step.
        out = render(src, tunedPreset(), 1);
        QCOMPARE(out, src);
    }

    // One row per colour step: a known pixel through a Preset with only that step set.
    void steps_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QColor>("in");
        QTest::addColumn<QColor>("out");
        QTest::newRow("LUT inverts") << Edit([](Preset &p) { p.lutPreset = invertingLut(); })
                                     << QColor(0, 255, 0) << QColor(255, 0, 255);
        QTest::newRow("LUT at half opacity") << Edit([](Preset &p) {
            p.lutPreset = invertingLut();
            // Halfway between 0 and 255 is 127.5, which is truncated to 127 for all three
            // channels.
            p.lutPreset.opacity = 50;
        }) << QColor(0, 255, 0) << QColor(127, 127, 127);
        QTest::newRow("red curve only") << Edit([](Preset &p) {
            p.curvePreset.r = {QPointF(0, 0), QPointF(0.5, 0.25), QPointF(1, 1)};
            p.curvePreset.rgb.clear();
            p.curvePreset.g.clear();
            p.curvePreset.b.clear();
        }) << QColor(128, 128, 128) << QColor(64, 128, 128);
        QTest::newRow("contrast 100") << Edit([](Preset &p) { p.contrast.value = 100; })
                                      << QColor(0, 100, 255) << QColor(0, 86, 255);
        QTest::newRow("contrast around a pivot") << Edit([](Preset &p) {
            // At -100 the distance to the pivot is halved: 0 becomes 50, 200 becomes 150, and 100
            // stays.
            p.contrast.value = -100;
            p.contrast.mean = 100;
        }) << QColor(0, 100, 200) << QColor(50, 100, 150);
        QTest::newRow("temperature, white reference") << Edit([](Preset &p) {
            p.temp.value = 30;
            p.temp.refColor = rgb8{255, 255, 255};
        }) << QColor(100, 150, 200) << QColor(91, 151, 199);
        QTest::newRow("temperature, black reference") << Edit([](Preset &p) {
            p.temp.value = 30;
            p.temp.refColor = rgb8{0, 0, 0};
        }) << QColor(100, 150, 200) << QColor(100, 150, 200);
        QTest::newRow("black skips temperature, tint keeps green 0") << Edit([](Preset &p) {
            p.temp.value = 30;
            p.temp.refColor = rgb8{255, 190, 130};
            p.tintPreset.value = 50;
        }) << QColor(0, 0, 0) << QColor(0, 0, 0);
        QTest::newRow("tint") << Edit([](Preset &p) { p.tintPreset.value = 40; })
                              << QColor(245, 245, 245) << QColor(245, 235, 245);
        QTest::newRow("colour balance") << Edit([](Preset &p) {
            // Each channel is stretched from its own dark..light range: (110 - 10) / 200 * 255 =
            // 127.5, kept as 127. updateRange is called after the two ends are set.
            p.colorBalancePreset.dark = rgb8{10, 20, 30};
            p.colorBalancePreset.light = rgb8{210, 220, 230};
            p.colorBalancePreset.updateRange();
        }) << QColor(110, 120, 130) << QColor(127, 127, 127);
        QTest::newRow("vibrance -100 greys") << Edit([](Preset &p) { p.vibrance.value = -100; })
                                             << QColor(200, 100, 0) << QColor(100, 100, 100);
        QTest::newRow("vibrance 100") << Edit([](Preset &p) { p.vibrance.value = 100; })
                                      << QColor(100, 150, 200) << QColor(43, 149, 255);
        // The integer mean of (2, 0, 0) is 0, so this takes the branch that gives black.
        QTest::newRow("vibrance, mean 0") << Edit([](Preset &p) { p.vibrance.value = 50; })
                                          << QColor(2, 0, 0) << QColor(0, 0, 0);
        QTest::newRow("vibrance, grey") << Edit([](Preset &p) { p.vibrance.value = 80; })
                                        << QColor(90, 90, 90) << QColor(90, 90, 90);
        // Without saturation only the lightness remains: (200 + 50) / 2 = 125.
        QTest::newRow("saturation -100") << Edit([](Preset &p) { p.saturation.value = -100; })
                                         << QColor(200, 50, 50) << QColor(125, 125, 125);
        // Hue 0 moves to 120, and the lightness truncated to 127 allows a peak of 254, not 255.
        QTest::newRow("red band to green") << Edit([](Preset &p) { p.hsl[0].hue = 120; })
                                           << QColor(255, 0, 0) << QColor(0, 254, 0);
        QTest::newRow("exposure") << Edit([](Preset &p) {
            // The value switches the step on; the amount comes from the table, here 20 added to a
            // lightness of 100.
            p.exposure.value = 50;
            std::fill(std::begin(p.exposure.table), std::end(p.exposure.table), 20);
        }) << QColor(100, 100, 100) << QColor(120, 120, 120);
        QTest::newRow("black and white") << Edit([](Preset &p) { p.state = 1; })
                                         << QColor(255, 0, 0) << QColor(84, 84, 84);
        QTest::newRow("black and white ignores saturation") << Edit([](Preset &p) {
            p.state = 1;
            p.saturation.value = 100;
        }) << QColor(255, 0, 0) << QColor(84, 84, 84);
        // Lightness 127 + 50 * 2 * 0.996 = 226 in the red band: (255, 197, 197), then the grey mix.
        QTest::newRow("black and white, red weight") << Edit([](Preset &p) {
            p.state = 1;
            p.bw[0] = 50;
        }) << QColor(255, 0, 0) << QColor(216, 216, 216);
        QTest::newRow("white vignette at the corner") << Edit([](Preset &p) { p.vignettingPreset.amount = 100; })
                                                      << QColor(10, 10, 10) << QColor(255, 255, 255);
        QTest::newRow("dark vignette at the corner") << Edit([](Preset &p) { p.vignettingPreset.amount = -50; })
                                                     << QColor(100, 60, 20) << QColor(50, 30, 10);
    }
    void steps()
    {
        QFETCH(Edit, edit);
        QFETCH(QColor, in);
        QFETCH(QColor, out);
        // The edit goes on top of the tuned preset, so only the step it names is active.
        Preset p = tunedPreset();
        edit(p);
        QCOMPARE(render(onePixel(in), p, 1).pixelColor(0, 0), out);
    }

    // Every step, and all of them together, over a grid of colours: within one level of
    // the step definitions, and the same bytes from 1, 2, 5 and 8 workers.
    void colourGrid_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::newRow("LUT") << Edit([](Preset &p) {
            p.lutPreset = invertingLut();
            p.lutPreset.opacity = 70;
        });
        QTest::newRow("curves and contrast") << Edit([](Preset &p) {
            p.curvePreset.rgb = {QPointF(0, 0.05), QPointF(0.5, 0.6), QPointF(1, 0.95)};
            p.curvePreset.b = {QPointF(0, 0), QPointF(0.3, 0.4), QPointF(1, 1)};
            p.contrast.value = 40;
            p.contrast.mean = 110;
        });
        QTest::newRow("temperature and tint") << Edit([](Preset &p) {
            p.temp.value = 30;
            p.temp.refColor = rgb8{255, 200, 150};
            p.tintPreset.value = -35;
        });
        QTest::newRow("colour balance") << Edit([](Preset &p) {
            p.colorBalancePreset.dark = rgb8{10, 20, 0};
            p.colorBalancePreset.light = rgb8{240, 220, 250};
            p.colorBalancePreset.updateRange();
        });
        QTest::newRow("vibrance 70") << Edit([](Preset &p) { p.vibrance.value = 70; });
        QTest::newRow("vibrance -60") << Edit([](Preset &p) { p.vibrance.value = -60; });
        QTest::newRow("hue bands") << Edit([](Preset &p) {
            p.hsl[0].hue = 40;
            p.hsl[2].saturation = -60;
            p.hsl[3].saturation = 50;
            p.hsl[5].lightness = -30;
        });
        QTest::newRow("saturation up") << Edit([](Preset &p) { p.saturation.value = 60; });
        QTest::newRow("saturation down") << Edit([](Preset &p) { p.saturation.value = -45; });
        QTest::newRow("exposure down") << Edit([](Preset &p) {
            p.exposure.value = -40;
            // The table runs from -3 for black to -45 for white, so bright pixels lose more.
            for (int i = 0; i < 256; ++i)
                p.exposure.table[i] = -(i / 6) - 3;
        });
        QTest::newRow("exposure up") << Edit([](Preset &p) {
            p.exposure.value = 40;
            for (int i = 0; i < 256; ++i)
                p.exposure.table[i] = (255 - i) / 5;
        });
        QTest::newRow("black and white") << Edit([](Preset &p) {
            p.state = 1;
            p.bw[1] = 40;
            p.bw[4] = -30;
        });
        QTest::newRow("vignette, light and round") << Edit([](Preset &p) {
            p.vignettingPreset.amount = 60;
            p.vignettingPreset.roundness = 40;
            p.vignettingPreset.aspect = 1.5f;
        });
        QTest::newRow("vignette, dark and square") << Edit([](Preset &p) {
            p.vignettingPreset.amount = -70;
            p.vignettingPreset.roundness = -60;
            p.vignettingPreset.feather = 0;
            p.vignettingPreset.highlights = 40;
        });
        QTest::newRow("everything") << Edit([](Preset &p) {
            p.lutPreset = invertingLut();
            p.lutPreset.opacity = 20;
            p.contrast.value = 25;
            p.temp.value = 20;
            p.temp.refColor = rgb8{255, 220, 190};
            p.tintPreset.value = 15;
            p.vibrance.value = 35;
            p.hsl[1].hue = -20;
            p.hsl[4].saturation = 30;
            p.saturation.value = 20;
            p.exposure.value = 30;
            for (int i = 0; i < 256; ++i)
                p.exposure.table[i] = (255 - i) / 10;
            // The tests with several steps on also check their order, as each one starts from the
            // rounded bytes of the one before.
            p.vignettingPreset.amount = -40;
        });
    }
    void colourGrid()
    {
        QFETCH(Edit, edit);
        Preset p = tunedPreset();
        edit(p);
        const QImage src = gridImage();
        const QImage out = render(src, p, 1);
        const VignettingPreset &vg = p.vignettingPreset;
        int worst = 0;
        for (int y = 0; y < src.height(); ++y)
            for (int x = 0; x < src.width(); ++x) {
                uint8_t px[3];
                std::copy_n(src.constScanLine(y) + 3 * x, 3, px);
                // Maps the pixel index into the vignette area. Dividing by the width and not by
                // width - 1 means that the last column stays just short of the right edge, at 323
                // / 324 of the way.
                referencePixel(p, px, vg.areaLeft + (vg.areaRight - vg.areaLeft) * float(x) / float(src.width()),
                               vg.areaTop + (vg.areaBottom - vg.areaTop) * float(y) / float(src.height()),
                               QByteArray(QTest::currentDataTag()) != "LUT");
                for (int c = 0; c < 3; ++c)
                    worst = std::max(worst, std::abs(out.constScanLine(y)[3 * x + c] - px[c]));
            }
        // One level is allowed against the reference, while the runs with more workers must match
        // the single worker exactly.
        QVERIFY2(worst <= 1, qPrintable(QStringLiteral("%1 levels off").arg(worst)));
        for (int workers : {2, 5, 8})
            QCOMPARE(render(src, p, workers), out);
    }

    // Steps that read the sharpening, blurred and mask images.
    void imageInputs()
    {
        const QImage src = onePixel(QColor(120, 120, 120));
        const QImage soft = onePixel(QColor(100, 100, 100));
        Preset p = tunedPreset();
        p.unsharpMask.amount = 25;  // d = 20 * 0.25 * 2
        p.unsharpMask.treshold = 0;
        QCOMPARE(render(src, p, 1, &soft).pixelColor(0, 0), QColor(130, 130, 130));
        // The step is switched on but its image is absent, so the pixel must come back unchanged.
        QCOMPARE(render(src, p, 1).pixelColor(0, 0), QColor(120, 120, 120));

        p = tunedPreset();
        p.clarityPreset.value = 100;  // d = 20 * 25 * 0.01 * 2, never cut by the threshold
        QCOMPARE(render(src, p, 1, nullptr, &soft).pixelColor(0, 0), QColor(130, 130, 130));
        QCOMPARE(render(src, p, 1).pixelColor(0, 0), QColor(120, 120, 120));

        p = tunedPreset();
        p.partExp[1].value = 100;
        p.partExp[1].amp = 20;
        const QImage dark = onePixel(QColor(20, 20, 20));
        // The same case as the lifted shadows in the tone tests: 20 * 3.76 gives 75. The dark
        // image serves as its own blurred neighbourhood.
        QCOMPARE(render(dark, p, 1, nullptr, &dark).pixelColor(0, 0), QColor(75, 75, 75));
        QCOMPARE(render(dark, p, 1).pixelColor(0, 0), QColor(20, 20, 20));

        // A full vibrance mask keeps the pixel as it entered the step.
        p = tunedPreset();
        p.vibrance.value = 100;
        QImage mask(1, 1, QImage::Format_Grayscale8);
        mask.fill(255);
        const QImage colour = onePixel(QColor(100, 150, 200));
        QCOMPARE(render(colour, p, 1, nullptr, nullptr, &mask).pixelColor(0, 0), QColor(100, 150, 200));
        // A mask of 0 gives the full vibrance result worked out in the steps table, so the mask
        // scale runs from full effect to none.
        mask.fill(0);
        QCOMPARE(render(colour, p, 1, nullptr, nullptr, &mask).pixelColor(0, 0), QColor(43, 149, 255));
    }

    void grainIsGreyNoise()
    {
        const QImage src = colourful(300, 200);
        Preset p = tunedPreset();
        p.grainPreset.value = 80;
        // The parameters depend on the image size, so they are updated before rendering.
        p.grainPreset.updateParams(1.0f, src.width(), src.height());
        const QImage out = render(src, p, 2);
        int changed = 0;
        for (int y = 0; y < src.height(); ++y)
            for (int x = 0; x < src.width(); ++x) {
                const QColor a = src.pixelColor(x, y), b = out.pixelColor(x, y);
                const int d = b.green() - a.green();
                // Values near 0 or 255 are left out, because clamping there could cut the noise on
                // one channel and not on the others.
                if (a.red() > 20 && a.red() < 235 && a.blue() > 20 && a.blue() < 235 && a.green() > 20
                    && a.green() < 235) {
                    QCOMPARE(b.red() - a.red(), d);  // the same amount on every channel
                    QCOMPARE(b.blue() - a.blue(), d);
                }
                changed += d != 0;
            }
        // Guards against grain that does next to nothing: more than 15,000 of the 60,000 pixels
        // must differ.
        QVERIFY(changed > src.width() * src.height() / 4);
    }

    // The same bytes whatever the number of workers, with every step on.
    void workersAgree()
    {
        // 173 rows do not divide evenly by 2, 5 or 8, so the stripes cannot all have equal height.
        const QImage src = colourful(301, 173);
        QImage soft;
        // Shrinking and enlarging again is a cheap blur. The conversion makes sure that the result
        // is RGB888 whatever format the scaling returns.
        soft = src.scaled(40, 30).scaled(src.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                   .convertToFormat(QImage::Format_RGB888);
        Preset p = tunedPreset();
        p.contrast.value = 30;
        p.partExp[0].value = -40;
        p.partExp[3].value = 30;
        p.saturation.value = 20;
        p.vibrance.value = 40;
        p.exposure.value = 30;
        for (int i = 0; i < 256; ++i)
            p.exposure.table[i] = (255 - i) / 10;
        p.temp.value = 20;
        p.temp.refColor = rgb8{255, 220, 190};
        p.tintPreset.value = 10;
        p.clarityPreset.value = 40;
        p.hsl[2].hue = 15;
        p.hsl[4].saturation = -30;
        p.hsl[5].lightness = 25;
        p.curvePreset.rgb = {QPointF(0, 0.05), QPointF(0.5, 0.55), QPointF(1, 0.95)};
        p.lutPreset = invertingLut();
        p.lutPreset.opacity = 20;
        p.unsharpMask.amount = 60;
        p.vignettingPreset.amount = -40;
        p.grainPreset.value = 30;
        p.grainPreset.updateParams(1.0f, src.width(), src.height());
        const QImage one = render(src, p, 1, &soft, &soft);
        // Without this check, a pass that merely copied its input would satisfy the comparisons
        // below.
        QVERIFY(one != src);
        for (int workers : {2, 5, 8})
            QCOMPARE(render(src, p, workers, &soft, &soft), one);
        // More workers than rows: empty stripes write nothing.
        const QImage strip = src.copy(0, 0, 50, 3);
        QCOMPARE(render(strip, p, 8, nullptr, nullptr), render(strip, p, 1, nullptr, nullptr));
    }

    // Each batch emits done once; the countdowns of two pools are independent.
    void countdownPerPool()
    {
        const QImage src = colourful(64, 64);
        QImage dstA(src.size(), QImage::Format_RGB888), dstB(src.size(), QImage::Format_RGB888);
        const Preset p;
        ThreadPool poolA, poolB;
        FxThread a1, a2, b1;
        // a1 and a2 share the countdown of poolA while b1 uses that of poolB; finishing b1 must
        // not count for the others.
        a1.setCountdown(poolA.countdown());
        a2.setCountdown(poolA.countdown());
        b1.setCountdown(poolB.countdown());
        std::atomic<int> doneA{0}, doneB{0};
        auto countA = [&] { ++doneA; };
        // A direct connection runs the lambda in the worker thread, so the count is up to date
        // once wait returns and no event loop is needed. The counters are atomic for the same
        // reason.
        connect(&a1, &FxThread::done, this, countA, Qt::DirectConnection);
        connect(&a2, &FxThread::done, this, countA, Qt::DirectConnection);
        connect(&b1, &FxThread::done, this, [&] { ++doneB; }, Qt::DirectConnection);

        // Both members of the batch get their parameters before either starts; the last argument
        // is the number of workers in it. The images and the preset are passed by pointer and must
        // outlive the run.
        a1.setParams(&src, &dstA, nullptr, 0, 32, &p, 2);
        a2.setParams(&src, &dstA, nullptr, 32, 32, &p, 2);  // empty range still counts down
        b1.setParams(&src, &dstB, nullptr, 0, 64, &p, 1);
        b1.start();
        b1.wait();
        QCOMPARE(doneB.load(), 1);
        a1.start();
        a1.wait();
        // One of two workers has finished, so done must not have been emitted yet.
        QCOMPARE(doneA.load(), 0);
        a2.start();
        a2.wait();
        QCOMPARE(doneA.load(), 1);

        // Two pools rendering at the same time each finish every batch once.
        FxPool first(3), second(4);
        std::atomic<int> firstDone{0}, secondDone{0};
        auto watch = [this](FxPool &pool, std::atomic<int> &counter) {
            // Listens to every worker, since any of them may be the last of a batch. The total
            // then shows whether exactly one emitted per round.
            for (QThread *t : pool.pool().threads())
                connect(static_cast<FxThread *>(t), &FxThread::done, this, [&counter] { ++counter; },
                        Qt::DirectConnection);
        };
        watch(first, firstDone);
        watch(second, secondDone);
        constexpr int Rounds = 20;
        auto loop = [&](FxPool &pool) {
            // Each loop has its own output image; the source and the preset are shared but only
            // read.
            QImage out;
            for (int i = 0; i < Rounds; ++i)
                pool.render(src, out, p);
        };
        // std::ref is needed because std::thread copies its arguments, and the pools must be the
        // very ones being watched.
        std::thread t1(loop, std::ref(first));
        std::thread t2(loop, std::ref(second));
        t1.join();
        t2.join();
        // Read after both joins, so no batch is still running.
        QCOMPARE(firstDone.load(), Rounds);
        QCOMPARE(secondDone.load(), Rounds);
    }

    // Images of the wrong size or format are never read out of bounds.
    void mismatchedImages()
    {
        TestSupport::LogCapture log;
        const QImage src = colourful(20, 20);
        Preset p = tunedPreset();
        p.clarityPreset.value = 50;
        p.unsharpMask.amount = 50;
        const QImage small(5, 5, QImage::Format_RGB888);
        QImage out = render(src, p, 2, &small, &small);
        QCOMPARE(out, src);  // clarity and sharpening skipped, colour balance and the rest neutral

        FxThread worker;
        QImage wrongDst(10, 10, QImage::Format_RGB888);
        wrongDst.fill(Qt::red);
        // The range of 20 rows suits the source but is twice the height of the target, so the
        // worker must refuse the whole job and leave the red pixels alone.
        worker.setParams(&src, &wrongDst, nullptr, 0, 20, &p, 1);
        worker.start();
        worker.wait();
        QCOMPARE(wrongDst.pixelColor(0, 0), QColor(Qt::red));
        QVERIFY(log.contains("Colour pass"));
    }
};

QTEST_MAIN(TestFxThread)
#include "tst_fxthread.moc"
