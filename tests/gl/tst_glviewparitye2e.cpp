// Every global control of the edit panels, at two values and in mixes, on a real
// photograph through the real main window with the shipped data: the GPU view at
// 100 % shows what the full CPU render (the saved picture) holds, and both change.
// test-labels: gl slow
// test-sources: ../support/toolframeharness.cpp
#include "colorpassfixture.h"

#include "cpurenderer.h"
#include "document.h"
#include "engine.h"
#include "platform/apppaths.h"
#include "toolframeharness.h"

#include <QDir>
#include <QStackedLayout>

#include <functional>

using namespace ColorPassFixture;
using ToolFrameHarness::Frame;
using ToolFrameHarness::gpuView;

namespace {

struct Row {
    const char *name;
    std::function<void(Preset &)> edit;
    Tolerance tolerance = Tolerance::Same;
};

// Integer hue, saturation and lightness steps of the CPU render.
constexpr Tolerance Hsl = Tolerance::Hsl;

void bands(Preset &p, int hue, int saturation, int lightness)
{
    p.hsl[0].hue = hue;
    p.hsl[0].saturation = saturation;
    p.hsl[2].lightness = lightness;
    p.hsl[4].saturation = -saturation;
    p.hsl[5].lightness = -lightness;
}

const std::vector<Row> &rows()
{
    static const std::vector<Row> table = {
        {"LUT at 40 %", [](Preset &p) { p.lutPreset = TunedState::bendingLut(40); }},
        {"LUT at 100 %", [](Preset &p) { p.lutPreset = TunedState::bendingLut(100); }},
        {"clarity +", [](Preset &p) { p.clarityPreset.value = 70; }},
        {"clarity -", [](Preset &p) { p.clarityPreset.value = -70; }},
        {"curves lift", [](Preset &p) { p.curvePreset.rgb = {{0, 0}, {0.25, 0.35}, {0.75, 0.85}, {1, 1}}; }},
        {"curves per channel", [](Preset &p) {
             p.curvePreset.r = {{0, 0.05}, {0.5, 0.6}, {1, 0.95}};
             p.curvePreset.b = {{0, 0}, {0.5, 0.4}, {1, 1}};
         }},
        {"contrast +", [](Preset &p) { p.contrast.value = 60; }},
        {"contrast -", [](Preset &p) { p.contrast.value = -60; }},
        {"highlights +", [](Preset &p) { p.partExp[0].value = 70; }},
        {"highlights -", [](Preset &p) { p.partExp[0].value = -70; }},
        {"shadows +", [](Preset &p) { p.partExp[1].value = 70; }},
        {"shadows -", [](Preset &p) { p.partExp[1].value = -70; }},
        {"whites +", [](Preset &p) { p.partExp[2].value = 70; }},
        {"whites -", [](Preset &p) { p.partExp[2].value = -70; }},
        {"blacks +", [](Preset &p) { p.partExp[3].value = 70; }},
        {"blacks -", [](Preset &p) { p.partExp[3].value = -70; }},
        {"temperature +", [](Preset &p) { p.temp.value = 50; }},
        {"temperature -", [](Preset &p) { p.temp.value = -50; }},
        {"tint +", [](Preset &p) { p.tintPreset.value = 50; }},
        {"tint -", [](Preset &p) { p.tintPreset.value = -50; }},
        {"colour balance warm", [](Preset &p) {
             p.colorBalancePreset.dark = rgb8{20, 10, 0};
             p.colorBalancePreset.light = rgb8{235, 245, 250};
         }},
        {"colour balance cool", [](Preset &p) {
             p.colorBalancePreset.dark = rgb8{0, 10, 25};
             p.colorBalancePreset.light = rgb8{250, 240, 230};
         }},
        {"vibrance +", [](Preset &p) { p.vibrance.value = 70; }},
        {"vibrance -", [](Preset &p) { p.vibrance.value = -70; }},
        {"saturation +", [](Preset &p) { p.saturation.value = 60; }, Hsl},
        {"saturation -", [](Preset &p) { p.saturation.value = -60; }, Hsl},
        {"exposure +", [](Preset &p) { p.exposure.value = 60; }, Hsl},
        {"exposure -", [](Preset &p) { p.exposure.value = -60; }, Hsl},
        {"hue bands", [](Preset &p) { bands(p, 20, 40, 30); }, Hsl},
        {"hue bands, other way", [](Preset &p) { bands(p, -25, -40, -30); }, Hsl},
        {"black and white", [](Preset &p) { p.state = 1; }, Hsl},
        {"black and white mixer", [](Preset &p) {
             p.state = 1;
             p.bw[0] = 50;
             p.bw[4] = -50;
         }, Hsl},
        {"vignetting +", [](Preset &p) { p.vignettingPreset.amount = 60; }},
        {"vignetting -", [](Preset &p) { p.vignettingPreset.amount = -60; }},
        {"toning multiply", [](Preset &p) {
             p.tonePreset.opacity = 50;
             p.tonePreset.blend = 13;
         }},
        {"toning overlay", [](Preset &p) {
             p.tonePreset.opacity = 80;
             p.tonePreset.blend = 15;
         }},
        {"sky +", [](Preset &p) {
             p.autoImprove.skySaturation = 60;
             p.autoImprove.skyLightness = 20;
         }, Hsl},
        {"sky -", [](Preset &p) {
             p.autoImprove.skySaturation = -50;
             p.autoImprove.skyLightness = -20;
         }, Hsl},
        {"HDR 30", [](Preset &p) { p.autoImprove.hdrValue = 30; }, Hsl},
        {"HDR 80", [](Preset &p) { p.autoImprove.hdrValue = 80; }, Hsl},
        {"curves green", [](Preset &p) { p.curvePreset.g = {{0, 0.1}, {0.4, 0.5}, {1, 0.9}}; }},
        {"sharpening", [](Preset &p) { p.unsharpMask.amount = 80; }},
        {"sharpening wide", [](Preset &p) {
             p.unsharpMask.amount = 50;
             p.unsharpMask.radius = 3.0f;
             p.unsharpMask.treshold = 0;
         }},
        {"vignetting shape", [](Preset &p) {
             p.vignettingPreset.amount = -50;
             p.vignettingPreset.midpoint = 20;
             p.vignettingPreset.roundness = 60;
             p.vignettingPreset.feather = 80;
         }},
        {"vignetting highlights", [](Preset &p) {
             p.vignettingPreset.amount = -60;
             p.vignettingPreset.highlights = 50;
             p.vignettingPreset.roundness = -40;
         }},
        {"blur", [](Preset &p) { p.blur.value = 40; }},
        {"blur half", [](Preset &p) {
             p.blur.value = 70;
             p.blur.blend = 50;
         }},
        {"toning colour screen", [](Preset &p) {
             p.tonePreset.opacity = 60;
             p.tonePreset.blend = 14;
             p.tonePreset.color = rgb8{40, 90, 200};
         }},
        {"toning linear light", [](Preset &p) {
             p.tonePreset.opacity = 50;
             p.tonePreset.blend = 1000;
         }},
        {"other hue bands", [](Preset &p) {
             for (int b : {1, 3, 6, 7}) {
                 p.hsl[b].hue = 15;
                 p.hsl[b].saturation = -35;
                 p.hsl[b].lightness = 25;
             }
         }, Hsl},
        {"other hue bands, other way", [](Preset &p) {
             for (int b : {1, 3, 6, 7}) {
                 p.hsl[b].hue = -20;
                 p.hsl[b].saturation = 45;
                 p.hsl[b].lightness = -25;
             }
         }, Hsl},
        {"black and white, other bands", [](Preset &p) {
             p.state = 1;
             for (int b : {1, 2, 3, 5, 6, 7})
                 p.bw[b] = b % 2 ? 60 : -60;
         }, Hsl},
        {"typical mix", TunedState::typicalEdit, Hsl},
        {"look, tone and colour mix", TunedState::lookEdit},
        {"light and colour mix", [](Preset &p) {
             p.partExp[1].value = 50;
             p.partExp[2].value = -40;
             p.vibrance.value = 40;
             p.saturation.value = -20;
             p.exposure.value = 20;
             p.autoImprove.hdrValue = 40;
             bands(p, 10, 30, 20);
         }, Hsl},
    };
    return table;
}

} // namespace

class TestGlViewParityEndToEnd : public QObject
{
    Q_OBJECT

    std::unique_ptr<Frame> frame;
    Preset base;
    QImage gpuBase, cpuBase;

    // The view after the state's render, and the full CPU render of the same state.
    void renderBoth(const Preset &state, QImage &gpu, QImage &cpu)
    {
        Engine *engine = Engine::instance();
        Document *doc = frame->document();
        doc->preset = state;
        doc->preset.updateTables();
        emit engine->setPreset(doc->preset); // the panels show the edits, so their read keeps them
        engine->compute();
        gpu = gpuView(frame->window());
        engine->computeSync();
        CpuViewPort *renderer = engine->cpuRenderer();
        QImage *result = renderer ? renderer->resultImage() : nullptr;
        cpu = result ? result->convertToFormat(QImage::Format_RGB888) : QImage();
        if (renderer)
            renderer->deleteResultImage();
    }

private slots:
    void initTestCase()
    {
        ToolFrameHarness::forceGpuView();
        frame = std::make_unique<Frame>(QList<PanelRow>{});
        MainWindow *window = frame->window();
        window->resize(1700, 950);
        if (!window->glWidget)
            QSKIP("no GPU view on this display");
        window->openImageAction(TestSupport::fixture(QStringLiteral("skimage/astronaut.png")), false);
        Document *doc = frame->document();
        QVERIFY(doc);
        QCOMPARE(window->viewLayout->currentWidget(), static_cast<QWidget *>(window->glWidget));
        QCOMPARE(doc->scale, 1.0f);
        base = doc->preset;
        renderBoth(base, gpuBase, cpuBase);
        QCOMPARE(gpuBase.size(), QSize(512, 512));
        QCOMPARE(cpuBase.size(), gpuBase.size());
        const Difference plain = compareIn(gpuBase, cpuBase, {gpuBase.rect()});
        QVERIFY2(plain.worst() == 0, qPrintable(plain.text()));
    }

    void cleanupTestCase() { frame.reset(); }

    void parity_data()
    {
        QTest::addColumn<int>("row");
        for (size_t i = 0; i < rows().size(); ++i)
            QTest::newRow(rows()[i].name) << int(i);
    }

    void parity()
    {
        QFETCH(int, row);
        const Row &r = rows()[size_t(row)];
        Preset state = base;
        r.edit(state);
        QImage gpu, cpu;
        renderBoth(state, gpu, cpu);
        QCOMPARE(cpu.size(), gpu.size());
        const QRect all = gpu.rect();
        const Difference d = compareIn(gpu, cpu, {all});
        const int cpuEffect = compareIn(cpu, cpuBase, {all}).worst(), gpuEffect = compareIn(gpu, gpuBase, {all}).worst();
        qInfo().noquote() << "view parity" << r.name << ":" << d.text() << "| effect CPU" << cpuEffect << "view"
                          << gpuEffect;
        // A control that either view leaves out fails here.
        QVERIFY2(cpuEffect >= 4 && gpuEffect >= 4, qPrintable(QStringLiteral("effect CPU %1, view %2")
                                                                   .arg(cpuEffect).arg(gpuEffect)));
        QVERIFY2(d.within(r.tolerance), qPrintable(d.text()));
    }
};

QTEST_MAIN(TestGlViewParityEndToEnd)
#include "tst_glviewparitye2e.moc"
