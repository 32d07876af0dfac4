// test-labels: gl slow
// The GL view's colour passes against the CPU render of the same state.
#include "colorpassfixture.h"
#include "../render/renderfixture.h"

#include <functional>

using namespace ColorPassFixture;

namespace {

using TunedState::bendingLut;

// Rows whose CPU steps work in whole degrees and bytes of hue, saturation and lightness
// (hue bands, saturation, exposure, black and white, sky, HDR, and mixes with them) are
// held to the tolerance of such steps; all others to the same formula's.
constexpr Tolerance IntegerHsl = Tolerance::Hsl;

// One control setting to compare. The edit is applied to a copy of the base state, the texture
// flag hands both renderers the toning texture, and the tolerance limits how far their pictures
// may differ.
struct Row {
    const char *name;
    std::function<void(Preset &)> edit;
    bool texture = false;
    Tolerance tolerance = Tolerance::Same;
};

// The table is built on the first call and shared by parity_data() and parity(), which pass a row
// between them as its index. A new row therefore needs no other registration.
const std::vector<Row> &rows()
{
    static const std::vector<Row> table = {
        {"LUT 33 at 60 %", [](Preset &p) { p.lutPreset = bendingLut(60); }},
        {"clarity", [](Preset &p) { p.clarityPreset.value = 60; }},
        {"curves", [](Preset &p) {
             p.curvePreset.rgb = {{0, 0}, {0.25, 0.18}, {0.75, 0.86}, {1, 1}};
             // The red curve does not end in the corners: 0 goes to 0.05 and 1 to 0.97, so red is
             // treated differently from green and blue at both ends of the range.
             p.curvePreset.r = {{0, 0.05}, {0.5, 0.58}, {1, 0.97}};
         }},
        {"contrast +", [](Preset &p) { p.contrast.value = 60; }},
        {"contrast -", [](Preset &p) { p.contrast.value = -60; }},
        {"highlights +", [](Preset &p) { p.partExp[0].value = 60; }},
        {"highlights -", [](Preset &p) { p.partExp[0].value = -60; }},
        {"shadows +", [](Preset &p) { p.partExp[1].value = 60; }},
        {"shadows -", [](Preset &p) { p.partExp[1].value = -60; }},
        {"whites +", [](Preset &p) { p.partExp[2].value = 60; }},
        {"whites -", [](Preset &p) { p.partExp[2].value = -60; }},
        {"blacks +", [](Preset &p) { p.partExp[3].value = 60; }},
        {"blacks -", [](Preset &p) { p.partExp[3].value = -60; }},
        {"temperature and tint", [](Preset &p) {
             p.temp.value = 40;
             p.tintPreset.value = 30;
         }},
        {"colour balance", [](Preset &p) {
             p.colorBalancePreset.dark = rgb8{20, 10, 0};
             p.colorBalancePreset.light = rgb8{235, 245, 250};
         }},
        {"vibrance +", [](Preset &p) { p.vibrance.value = 60; }},
        {"vibrance -", [](Preset &p) { p.vibrance.value = -60; }},
        {"hue bands", [](Preset &p) {
             p.hsl[0].hue = 20; // the red band wraps below 0
             p.hsl[0].saturation = 40;
             p.hsl[0].lightness = 20;
             p.hsl[4].saturation = -50;
             p.hsl[5].lightness = -30;
         }, false, IntegerHsl},
        {"saturation +", [](Preset &p) { p.saturation.value = 50; }, false, IntegerHsl},
        {"saturation -", [](Preset &p) { p.saturation.value = -50; }},
        {"exposure +", [](Preset &p) { p.exposure.value = 50; }, false, IntegerHsl},
        {"exposure -", [](Preset &p) { p.exposure.value = -50; }, false, IntegerHsl},
        {"black and white", [](Preset &p) {
             p.state = 1;
             p.bw[0] = 40;
             p.bw[4] = -40;
         }, false, IntegerHsl},
        {"vignetting +", [](Preset &p) { p.vignettingPreset.amount = 60; }},
        {"vignetting -", [](Preset &p) {
             p.vignettingPreset.amount = -60;
             p.vignettingPreset.highlights = 30;
         }},
        {"toning multiply", [](Preset &p) {
             p.tonePreset.opacity = 60;
             p.tonePreset.blend = 13;
         }},
        {"toning screen", [](Preset &p) {
             p.tonePreset.opacity = 60;
             p.tonePreset.blend = 14;
         }},
        {"toning overlay", [](Preset &p) {
             p.tonePreset.opacity = 60;
             p.tonePreset.blend = 15;
         }},
        {"texture toning", [](Preset &p) {
             p.tonePreset.opacity = 70;
             // Mode 1 takes the toning from the texture, which is why this row sets the texture
             // flag. Without the flag parity() would give both renderers a null image.
             p.tonePreset.mode = 1;
             p.tonePreset.blend = 15;
         }, true},
        {"sky +", [](Preset &p) {
             p.autoImprove.skySaturation = 60;
             p.autoImprove.skyLightness = 20;
         }, false, IntegerHsl},
        {"sky -", [](Preset &p) {
             p.autoImprove.skySaturation = -40;
             p.autoImprove.skyLightness = -20;
         }, false, IntegerHsl},
        {"HDR", [](Preset &p) { p.autoImprove.hdrValue = 60; }, false, IntegerHsl},
        {"typical mix", TunedState::typicalEdit, false, IntegerHsl},
        {"vibrance with sky", [](Preset &p) {
             p.vibrance.value = 60;
             p.autoImprove.skySaturation = 40;
         }, false, IntegerHsl},
        {"look, tone and colour mix", TunedState::lookEdit},
    };
    return table;
}

// Gives the reference picture for a state through the render fixture and keeps only its output. A
// null texture means that the state is rendered without one.
QImage cpuRender(const Preset &state, const QImage &picture, const QImage &texture)
{
    RenderFixture::Options options;
    options.texture = texture;
    return RenderFixture::render(state, picture, options).output;
}

} // namespace

// The rig, the base state and the pictures are made once and shared by all tests. Each test edits
// a copy of the base, which must stay unchanged because it is also the reference for measuring a
// control's effect.
class TestGlColorParity : public QObject
{
    Q_OBJECT
private:
    GlRig rig;
    Preset base;
    QImage picture;
    QImage texture;

private slots:
    void initTestCase()
    {
        base = tunedPreset();
        picture = gridPicture();
        // The texture has the size of the picture, so each texel has its own pixel in both
        // renderers.
        texture = toneTexturePicture(picture.size());
        // A skip in initTestCase() skips the whole class, so the tests below can rely on an open
        // view.
        if (!rig.open(picture))
            QSKIP("no OpenGL view here");
    }

    void untouchedStateMatches()
    {
        // No tolerance is allowed here. With the base state equal in both renderers, a difference
        // in a parity row comes from the control that the row sets.
        const Preset state = base;
        QCOMPARE(compare(rig.render(state), cpuRender(state, picture, QImage())).worst(), 0);
    }

    void parity_data()
    {
        QTest::addColumn<int>("row");
        // The index is stored instead of the row, as an int needs no meta-type declaration to be a
        // test column.
        for (size_t i = 0; i < rows().size(); ++i)
            QTest::newRow(rows()[i].name) << int(i);
    }

    void parity()
    {
        QFETCH(int, row);
        const Row &r = rows()[size_t(row)];
        Preset state = base;
        r.edit(state);
        // This must follow the edit and precede both renders, so that the tables derived from the
        // edited values are up to date in the one state that both renderers receive.
        state.updateTables();
        // Set for every row, with a null image where none is wanted, because the view is shared
        // and would otherwise keep the texture of an earlier row.
        rig.view->setToneTexture(r.texture ? texture : QImage());
        const QImage cpu = cpuRender(state, picture, r.texture ? texture : QImage());
        const QImage gl = rig.render(state);
        const Difference d = compare(gl, cpu);
        // Both views show the control: a control that neither applies fails here.
        const Difference effect = compare(cpuRender(base, picture, QImage()), cpu);
        const Difference glEffect = compare(rig.render(base), gl);
        qInfo().noquote() << "parity" << r.name << ":" << d.text() << "| effect max" << effect.worst() << "view"
                          << glEffect.worst();
        // If both renderers ignored a control, their difference would be 0 and the tolerance check
        // below would pass. Each must therefore move the picture by at least 4 levels from its own
        // base render.
        QVERIFY2(effect.worst() >= 4 && glEffect.worst() >= 4, qPrintable(effect.text() + " | " + glEffect.text()));
        QVERIFY2(d.within(r.tolerance), qPrintable(d.text()));
    }

    // Grain noise depends on float precision: the grain each renderer adds is
    // compared by its mean and spread.
    void grainStatistics()
    {
        Preset plain = base;
        Preset grainy = base;
        grainy.grainPreset.value = 60;
        // The view derives the grain values itself; the CPU render takes them made.
        grainy.grainPreset.updateParams(1.0f, picture.width(), picture.height());
        // Each renderer's grainy picture is measured against its own plain one, so only the added
        // grain enters the statistics.
        const QImage gl0 = rig.render(plain), gl1 = rig.render(grainy);
        const QImage cpu0 = cpuRender(plain, picture, QImage()), cpu1 = cpuRender(grainy, picture, QImage());
        // Takes the mean and the standard deviation of b minus a over all channel values in one
        // pass. Differences of 2, -2, 2 and -2 sum to 0 with squares summing to 16, which gives a
        // mean of 0 and a spread of 2. Both pictures must have the same size and three bytes per
        // pixel, as b is read by a's dimensions.
        auto stats = [](const QImage &a, const QImage &b, double &mean, double &spread) {
            double sum = 0, squares = 0;
            long n = 0;
            for (int y = 0; y < a.height(); ++y) {
                const uchar *p = a.constScanLine(y), *q = b.constScanLine(y);
                // The row ends at width x 3 rather than at the line's byte length, because scan
                // lines are padded to four bytes and the padding is not picture data.
                for (int i = 0; i < a.width() * 3; ++i, ++n) {
                    const double d = double(q[i]) - double(p[i]);
                    sum += d;
                    squares += d * d;
                }
            }
            mean = sum / double(n);
            spread = std::sqrt(squares / double(n) - mean * mean);
        };
        double glMean, glSpread, cpuMean, cpuSpread;
        stats(gl0, gl1, glMean, glSpread);
        stats(cpu0, cpu1, cpuMean, cpuSpread);
        qInfo() << "grain mean GL" << glMean << "CPU" << cpuMean << "spread GL" << glSpread << "CPU" << cpuSpread;
        // Two renderers that add no grain would both have a spread of 0 and pass the relative
        // checks below, so visible grain is required first.
        QVERIFY(cpuSpread > 1.0 && glSpread > 1.0);
        // The allowed band follows the CPU value: a CPU spread of 8 accepts a GL spread from 7.2
        // to 8.8.
        QVERIFY(std::abs(glSpread - cpuSpread) <= 0.1 * cpuSpread);
        // The absolute value keeps the band positive when grain darkens the picture: a CPU mean of
        // -2 accepts -2.2 to -1.8.
        QVERIFY(std::abs(glMean - cpuMean) <= 0.1 * std::abs(cpuMean));
    }
};

QTEST_MAIN(TestGlColorParity)
#include "tst_glcolorparity.moc"
