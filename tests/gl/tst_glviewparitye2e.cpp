// Every global control of the edit panels, at two values and in mixes, on a real
// photograph through the real main window with the shipped data: the GPU view at
// 100 % shows what the full CPU render (the saved picture) holds, and both change.
// test-labels: gl slow
// test-parts: 4
// test-sources: ../support/toolframeharness.cpp ../support/facefixtures.cpp
#include "colorpassfixture.h"
#include "../render/renderfixture.h"

#include "render/cpu/cpurenderer.h"
#include "decorsteps.h"
#include "openviewsteps.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "facefixtures.h"
#include "gui/panels/improvements/colorcorrectionwidget.h"
#include "algorithms/patchTool/patchTool.h"
#include "tools/patch.h"
#include "tools/redeyes.h"
#include "platform/apppaths.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/colordialog.h"
#include "gui/panels/retouch/coloringwidget.h"
#include "gui/widgets/colorwidgets.h"
#include "gui/panels/composition/cropwidget.h"
#include "gui/panels/effects/effectswidget.h"
#include "gui/panels/composition/fgextractwidget.h"
#include "gui/panels/composition/geometrywidget.h"
#include "gui/dialogs/yesnodialog.h"
#include "gui/panels/effects/grainwidget.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/modepanel.h"
#include "gui/panels/panelheaders.h"
#include "gui/panels/retouch/retouchwidget.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/spinbox.h"
#include "gui/shell/viewcontrolpanel.h"
#include "gui/widgets/views.h"
#include "core/startup.h"
#include "toolframeharness.h"

#include <QDir>
#include <QPainter>
#include <QRadioButton>
#include <QStackedLayout>

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <functional>

using namespace ColorPassFixture;
using ToolFrameHarness::Frame;
using ToolFrameHarness::gpuView;

namespace {

// One global edit. parity() applies edit to a copy of the opened photo's preset, renders that copy
// in both views and judges the pair by tolerance. With photo set, that picture is opened first, so
// edit then works on the preset of the other photo.
struct Row {
    const char *name;
    std::function<void(Preset &)> edit;
    Tolerance tolerance = Tolerance::Same;
    const char *photo = nullptr; // another shipped photo than the astronaut
};

// Integer hue, saturation and lightness steps of the CPU render.
constexpr Tolerance Hsl = Tolerance::Hsl;

// Bands 4 and 5 move against bands 0 and 2, so one call tries both directions. bands(p, 20, 40,
// 30) gives band 0 hue 20 and saturation 40, band 2 lightness 30, band 4 saturation -40 and band 5
// lightness -30. Calling it with negative values turns each of them round.
void bands(Preset &p, int hue, int saturation, int lightness)
{
    p.hsl[0].hue = hue;
    p.hsl[0].saturation = saturation;
    p.hsl[2].lightness = lightness;
    p.hsl[4].saturation = -saturation;
    p.hsl[5].lightness = -lightness;
}

// The table is built on the first call and then stays as it is. That matters because parity_data()
// hands out positions in it and parity() looks the row up again by position, so both must see the
// same order.
const std::vector<Row> &rows()
{
    static const std::vector<Row> table = {
        {"LUT at 40 %", [](Preset &p) { p.lutPreset = TunedState::bendingLut(40); }},
        {"LUT at 100 %", [](Preset &p) { p.lutPreset = TunedState::bendingLut(100); }},
        {"clarity +", [](Preset &p) { p.clarityPreset.value = 70; }},
        {"clarity -", [](Preset &p) { p.clarityPreset.value = -70; }},
        {"curves lift", [](Preset &p) { p.curvePreset.rgb = {{0, 0}, {0.25, 0.35}, {0.75, 0.85}, {1, 1}}; }},
        {"curves per channel", [](Preset &p) {
             // Red goes up in the middle (0.5 to 0.6) with its ends pulled in, while blue goes
             // down (0.5 to 0.4) and green is left alone. Since the channels move differently, a
             // view that swapped them or used one curve for all three would not match.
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
        // The cat's fur lies in the shadows and mid-tones both ranges weigh.
        {"shadows + with highlights -", [](Preset &p) {
             p.partExp[1].value = 50;
             p.partExp[0].value = -50;
         }, Tolerance::Same, "skimage/chelsea.png"},
        {"temperature +", [](Preset &p) { p.temp.value = 50; }},
        {"temperature -", [](Preset &p) { p.temp.value = -50; }},
        {"tint +", [](Preset &p) { p.tintPreset.value = 50; }},
        {"tint -", [](Preset &p) { p.tintPreset.value = -50; }},
        {"colour balance warm", [](Preset &p) {
             // Red, green and blue get different dark and light ends, so channels taken in the
             // wrong order would show as a difference between the views.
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
        // A band at the end of its slider: pixels whose hue is a whole degree on a band's
        // edge stay out of it in both views.
        {"reds hue -70", [](Preset &p) { p.hsl[0].hue = -70; }, Tolerance::Same, "skimage/chelsea.png"},
        {"yellows hue +70", [](Preset &p) { p.hsl[2].hue = 70; }, Tolerance::Same, "skimage/coffee.png"},
        {"oranges hue +70, saturation and lightness -100", [](Preset &p) {
             p.hsl[1].hue = 70;
             p.hsl[1].saturation = -100;
             p.hsl[1].lightness = -100;
         }, Tolerance::Same, "skimage/coffee.png"},
        {"black and white", [](Preset &p) { p.state = 1; }, Hsl},
        {"black and white mixer", [](Preset &p) {
             // State 1 is what the black and white button sets, as greyPhotoInBlackAndWhite()
             // confirms. Bands 0 and 4 are pushed in opposite directions here, and the row for the
             // other bands takes the remaining six.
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
        // The sky is corrected on the sharpened picture: its change is no detail to sharpen.
        {"sky + with sharpening", [](Preset &p) {
             p.autoImprove.skySaturation = 60;
             p.autoImprove.skyLightness = 20;
             p.unsharpMask.amount = 200;
         }, Hsl, "skimage/rocket.jpg"},
        {"sky - with wide sharpening", [](Preset &p) {
             p.autoImprove.skySaturation = -50;
             p.autoImprove.skyLightness = -20;
             p.unsharpMask.amount = 80;
             p.unsharpMask.radius = 12.0f;
         }, Hsl, "skimage/rocket.jpg"},
        {"HDR 30", [](Preset &p) { p.autoImprove.hdrValue = 30; }, Hsl},
        {"HDR 80", [](Preset &p) { p.autoImprove.hdrValue = 80; }, Hsl},
        {"curves green", [](Preset &p) { p.curvePreset.g = {{0, 0.1}, {0.4, 0.5}, {1, 0.9}}; }},
        {"sharpening", [](Preset &p) { p.unsharpMask.amount = 80; }},
        {"sharpening wide", [](Preset &p) {
             p.unsharpMask.amount = 50;
             p.unsharpMask.radius = 3.0f;
             p.unsharpMask.treshold = 0;
         }},
        {"grain", [](Preset &p) { p.grainPreset.value = 40; }},
        {"grain coarse", [](Preset &p) {
             p.grainPreset.value = 70;
             p.grainPreset.size = 60;
             p.grainPreset.dark = 60;
             p.grainPreset.light = 40;
         }},
        {"vignetting shape", [](Preset &p) {
             p.vignettingPreset.amount = -50;
             p.vignettingPreset.midpoint = 20;
             p.vignettingPreset.roundness = 60;
             p.vignettingPreset.feather = 80;
         }},
        {"vignetting midpoint 85", [](Preset &p) {
             p.vignettingPreset.amount = -60;
             p.vignettingPreset.midpoint = 85;
         }},
        {"vignetting feather 10", [](Preset &p) {
             p.vignettingPreset.amount = 60;
             p.vignettingPreset.feather = 10;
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
        {"toning texture multiply", [](Preset &p) {
             p.tonePreset.mode = 1;
             p.tonePreset.imgName = QStringLiteral("Textures/Classic/paper.jpg");
             p.tonePreset.opacity = 60;
             p.tonePreset.blend = 13;
         }},
        {"toning texture overlay", [](Preset &p) {
             p.tonePreset.mode = 1;
             p.tonePreset.imgName = QStringLiteral("Textures/Colored/sunset.jpg");
             p.tonePreset.opacity = 70;
             p.tonePreset.blend = 15;
         }},
        {"sun rays 40", [](Preset &p) {
             // An amount other than 0 makes renderBoth() call showSunrays() before it renders. A
             // sun rays row therefore needs a non-zero amount, or the rays would not be prepared
             // as the tool leaves them.
             p.sunraysPreset.amount = 40;
             p.sunraysPreset.pos = QPointF(0.25, 0.15);
         }},
        {"sun rays 90, long and warm", [](Preset &p) {
             p.sunraysPreset = SunraysPreset{90, 60, 70, 80, 100, 80, 30, 90, 40, 70, 40, 50, QPointF(0.7, 0.3)};
         }},
        {"other hue bands", [](Preset &p) {
             // These are the four bands that bands() leaves alone, as it sets 0, 2, 4 and 5.
             // Together the hue band rows reach indices 0 to 7, each in two directions.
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
             // Odd bands get 60 and even ones -60: bands 1, 3, 5 and 7 go up, bands 2 and 6 go
             // down. Neighbouring bands thus pull against each other, and a pixel weighed into the
             // wrong band changes visibly.
             for (int b : {1, 2, 3, 5, 6, 7})
                 p.bw[b] = b % 2 ? 60 : -60;
         }, Hsl},
        {"typical mix", TunedState::typicalEdit, Hsl},
        {"look, tone and colour mix", TunedState::lookEdit},
        {"light and colour mix", [](Preset &p) {
             // Controls that each have a row of their own are set together here, so an order of
             // steps that differs between the two renders can show even where the single controls
             // agree. The exposure, saturation, HDR and hue bands among them call for the Hsl
             // tolerance.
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

// One main window with one open photo serves the whole run. Rows start from base, put the document
// into a state by writing its preset or by working the panels, and then take two pictures of it:
// the GPU view and the saved render. The pictures are compared with each other and with gpuBase
// and cpuBase, the unedited pair. As the window is shared, rows that open a tool have to close it
// and bring the photo back before the next one.
class TestGlViewParityEndToEnd : public QObject
{
    Q_OBJECT

    std::unique_ptr<Frame> frame;
    // The preset of the photo as opened, its mainImg included. openPhoto() replaces it, and the
    // rows copy it rather than edit it, so each of them starts from the same unedited state.
    Preset base;
    // The unedited renders of the photo that is open now. They are what an effect is measured
    // against, so they must be taken again whenever another photo is opened, and comparisons that
    // need the old pair must come before that.
    QImage gpuBase, cpuBase;

    // The view after the state's render, and the full CPU render of the same state.
    void renderBoth(const Preset &state, QImage &gpu, QImage &cpu)
    {
        // Puts the document into the given state and takes both pictures. The order matters: the
        // preset is replaced first, its tables are rebuilt from the new values, the panels are
        // told, and then the render runs in renderShown(). A table left from the state before
        // would colour the picture with the old edit.
        Engine *engine = Engine::instance();
        Document *doc = frame->document();
        doc->preset = state;
        doc->preset.updateTables();
        emit engine->setPreset(doc->preset); // the panels show the edits, so their read keeps them
        if (state.sunraysPreset.amount != 0)
            engine->showSunrays(doc, true); // as the sun rays tool leaves them
        renderShown(gpu, cpu);
    }

    // onScreen: the view as the screen shows it, with the layers and labels painted over the frame.
    void renderShown(QImage &gpu, QImage &cpu, bool onScreen = false)
    {
        // Takes both pictures of whatever the document holds now, without touching its preset.
        // Tests that work through buttons and panels call this directly, because there the window
        // itself has made the state. compute() comes first so the view is read after a render of
        // that state.
        Engine *engine = Engine::instance();
        engine->compute();
        gpu = onScreen ? DecorSteps::screenView(frame->window()) : gpuView(frame->window());
        cpu = savedRender();
    }

    // The saved render of the document's state now (the synchronous full render).
    QImage savedRender() { return ToolFrameHarness::savedRender(); }

    // The box of the pixels either view changed against its unedited render.
    QRect changedBox(const QImage &gpu, const QImage &cpu) const
    {
        // The box grows by one pixel at a time: changes at (10, 20) and (40, 25) give a box at
        // (10, 20) that is 31 wide and 6 high. With no change it stays empty, which the callers
        // treat as a failure. The loops run over the size of cpu, so the four pictures have to be
        // equally large.
        QRect box;
        for (int y = 0; y < cpu.height(); ++y)
            for (int x = 0; x < cpu.width(); ++x)
                if (cpu.pixel(x, y) != cpuBase.pixel(x, y) || gpu.pixel(x, y) != gpuBase.pixel(x, y))
                    box |= QRect(x, y, 1, 1);
        return box;
    }

    // The two views against each other over the area, and each against its unedited render:
    // a control that either view leaves out fails here.
    // Opens a shipped photo at 100 % and takes its unedited renders.
    void openPhoto(const QString &name)
    {
        // Makes a shipped photo the one the next rows work on. It replaces base, gpuBase and
        // cpuBase together, so the three belong to the same photo afterwards. A caller that opens
        // another photo has to open the astronaut again, because later rows use coordinates made
        // for it.
        MainWindow *window = frame->window();
        // A photo edited before is opened afresh: "Continue editing?" is answered No.
        struct Reset { ~Reset() { YesNoDialog::setRunner(nullptr); } } reset;
        // The runner answers the question in place of a user, so the test does not wait at a modal
        // dialog. The Reset object above takes the runner away again on each way out, a failed
        // check included, and so the answer cannot leak into a later row.
        YesNoDialog::setRunner([](YesNoDialog *dialog) { dialog->on_noButton_clicked(); });
        window->openImageAction(TestSupport::fixture(name), false);
        Document *doc = frame->document();
        QVERIFY(doc);
        QCOMPARE(window->viewLayout->currentWidget(), static_cast<QWidget *>(window->glWidget));
        // The frame read from the view and the saved render are compared pixel by pixel, which
        // needs one view pixel for one photo pixel.
        QCOMPARE(doc->scale, 1.0f);
        base = doc->preset;
        renderBoth(base, gpuBase, cpuBase);
        QCOMPARE(cpuBase.size(), gpuBase.size());
        // Before any edit the two pictures must be equal to the last value. A difference found in
        // a row then comes from the edit of that row and not from the way the photo is loaded or
        // shown.
        const Difference plain = compareIn(gpuBase, cpuBase, {gpuBase.rect()});
        QVERIFY2(plain.worst() == 0, qPrintable(plain.text()));
    }

    // The verdict on one pair of pictures, in two parts. The effect of the edit is measured in
    // each view against its own unedited render, then the views are held against each other. The
    // first part is needed because two views that both ignore a control would agree perfectly and
    // pass.
    void checkParity(const QString &name, const QImage &gpu, const QImage &cpu, const QRect &area,
                     Tolerance tolerance)
    {
        const Difference d = compareIn(gpu, cpu, {area});
        // The largest change anywhere in the area counts, so an effect confined to a few pixels is
        // enough. A view whose worst change is 3 counts as not having applied the control, and 4
        // is the smallest that passes.
        const int cpuEffect = compareIn(cpu, cpuBase, {area}).worst(), gpuEffect = compareIn(gpu, gpuBase, {area}).worst();
        qInfo().noquote() << name << ":" << d.text() << "| effect CPU" << cpuEffect << "view" << gpuEffect;
        QVERIFY2(cpuEffect >= 4 && gpuEffect >= 4, qPrintable(QStringLiteral("effect CPU %1, view %2")
                                                                   .arg(cpuEffect).arg(gpuEffect)));
        QVERIFY2(d.within(tolerance), qPrintable(d.text()));
    }

private slots:
    void initTestCase()
    {
        // The GPU view has to be forced before the window is made, as the next line builds the
        // window.
        ToolFrameHarness::forceGpuView();
        frame = std::make_unique<Frame>(QList<PanelRow>{});
        MainWindow *window = frame->window();
        window->resize(1700, 950);
        // Skipping in initTestCase() skips the whole test class, so the rows need not ask for the
        // widget again.
        if (!window->glWidget)
            QSKIP("no GPU view on this display");
        openPhoto(QStringLiteral("skimage/astronaut.png"));
        // The strokes, ellipses and face positions of the later rows are written in pixels of this
        // 512 x 512 photo. Another size would move them off the places they were made for.
        QCOMPARE(gpuBase.size(), QSize(512, 512));
    }

    // Destroys the window while the application is still running and before the test object itself
    // goes.
    void cleanupTestCase() { frame.reset(); }

    void parity_data()
    {
        // Just the position of the row travels through the data table, so Row, with its function
        // inside, needs no registration as a Qt type.
        QTest::addColumn<int>("row");
        for (size_t i = 0; i < rows().size(); ++i)
            QTest::newRow(rows()[i].name) << int(i);
    }

    void parity()
    {
        QFETCH(int, row);
        const Row &r = rows()[size_t(row)];
        if (r.photo)
            openPhoto(QLatin1String(r.photo));
        // The copy is taken after the photo of the row is open. Taken earlier, it would still hold
        // the mainImg of the astronaut.
        Preset state = base;
        r.edit(state);
        QImage gpu, cpu;
        renderBoth(state, gpu, cpu);
        QCOMPARE(cpu.size(), gpu.size());
        // A failed check inside checkParity() returns from that helper alone. The lines below
        // still run, so a failing row on another photo does not leave that photo open for the next
        // rows.
        checkParity(QStringLiteral("view parity ") + QLatin1String(r.name), gpu, cpu, gpu.rect(), r.tolerance);
        if (r.photo) // the rows after this one edit the astronaut again
            openPhoto(QStringLiteral("skimage/astronaut.png"));
    }

    // Black and white leaves a grey photo as it is, in the view and in the saved picture.
    void greyPhotoInBlackAndWhite()
    {
        openPhoto(QStringLiteral("skimage/camera.png"));
        ColorCorrectionWidget *page = frame->window()->colorCorrectionWidget;
        page->bwRadioButton->click();
        QCOMPARE(frame->document()->preset.state, 1);
        QImage gpu, cpu;
        // The state was set by the button, so it is rendered as it stands. renderBoth() would
        // write a preset over it and take the button out of the test.
        renderShown(gpu, cpu);
        page->colorRadioButton->click();
        // Both comparisons are made before the astronaut is opened again, because openPhoto()
        // overwrites gpuBase and cpuBase. The verdicts wait until after it, so a failure here
        // still leaves the usual photo open.
        const Difference view = compareIn(gpu, gpuBase, {gpu.rect()}), saved = compareIn(cpu, cpuBase, {cpu.rect()});
        openPhoto(QStringLiteral("skimage/astronaut.png"));
        QVERIFY2(view.worst() == 0, qPrintable(QStringLiteral("view: ") + view.text()));
        QVERIFY2(saved.worst() == 0, qPrintable(QStringLiteral("saved: ") + saved.text()));
    }

    // Negative inverts the document's images rather than setting a render parameter.
    void negative()
    {
        // The document may still hold the edit of the row before. Rendering base puts it back and
        // renews the unedited pair that the inverted pictures are measured against.
        renderBoth(base, gpuBase, cpuBase);
        ColorCorrectionWidget *page = frame->window()->colorCorrectionWidget;
        QVERIFY(page);
        page->negativeRadioButton->click();
        QCOMPARE(frame->document()->preset.state, 2);
        QImage gpu, cpu;
        renderShown(gpu, cpu);
        // The colour button is pressed before the pictures are judged, so a mismatch does not
        // leave an inverted photo behind. State 0 then shows that the document has left the
        // negative.
        page->colorRadioButton->click();
        QCOMPARE(frame->document()->preset.state, 0);
        QCOMPARE(cpu.size(), gpu.size());
        checkParity(QStringLiteral("view parity negative"), gpu, cpu, gpu.rect(), Tolerance::Same);
    }

private:
    // ---- the local and tool panels ----

    enum RegionKind { Brush, Graduated, Radial };

    // One control of a panel set on the state the panel edits.
    struct ToolRow {
        // A QString rather than a literal, because panelRows() puts names together from parts,
        // such as "brush: hue +" from the kind of region and the control.
        QString name;
        std::function<void(Preset &)> edit;
        Tolerance tolerance = Tolerance::Same;
    };

    // A region as the tools make it: the panel's settings, starting from the state's own
    // tone records, over a stroke across the face and the background, a diagonal
    // gradient or an ellipse round the head.
    static RegionPreset region(const Preset &state, RegionKind kind, const std::function<void(RegionPreset &)> &edit)
    {
        // Builds a complete region for one row. The edit runs before the shape is made, because
        // the shape of a brush region depends on the brush settings: an edit that sets the size to
        // 15 has to be in place when the stroke is laid out. The caller then appends the region to
        // the list of its kind.
        RegionPreset r = state.regionSettings;
        r.temp = state.temp;
        r.exposure = state.exposure;
        for (int i = 0; i < PartExpPreset::RangeCount; ++i)
            r.partExp[i] = state.partExp[i];
        // A common brush size for the rows that do not set one. It stands before edit(), so a row
        // about the size can still change it.
        r.brushPreset.size = 40;
        edit(r);
        if (kind == Brush) {
            // Just the path is taken over from the helper's region. The strokes and the mask are
            // then rebuilt from the settings of r itself, so feather and opacity chosen by the
            // edit count as well, not the size alone.
            const RegionPreset stroke = RenderFixture::brushRegion(QPointF(60, 120), QPointF(300, 260), r.brushPreset.size);
            r.path = stroke.path;
            r.updateStrokes();
            r.updateMask();
        } else if (kind == Graduated) {
            r.startPoint = QPointF(120, 80);
            r.finishPoint = QPointF(380, 400);
        } else {
            // This ellipse reaches from (140, 30) to (370, 310) in the photo.
            r.ellipse = QRectF(140, 30, 230, 280);
        }
        return r;
    }

    // Returns a reference into p, so appending to the result changes the preset itself. The
    // reference is good for as long as p is.
    static QVector<RegionPreset> &regionsOf(Preset &p, RegionKind kind)
    {
        return kind == Brush ? p.spotAdjustmentPreset : kind == Graduated ? p.graduatedPreset : p.radialPreset;
    }

    // The face of the photograph as detection finds it (its stored landmarks, found on the
    // crop from (100, 0) of 300 x 300) with its masks for the photograph.
    static GlamourPreset detectedFace(const QImage &photo)
    {
        // Turns landmarks stored relative to the 300 x 300 crop into fractions of the whole photo.
        // On a 512 x 512 picture a stored x of 0.5 becomes (100 + 150) / 512, about 0.488, and a
        // stored y of 0.5 becomes 150 / 512, about 0.293. The offset of 100 applies to x alone,
        // because the crop starts at the top edge.
        GlamourPreset g;
        g.face = FaceFixtures::storedFace();
        for (QPointF &point : g.face.landmarks)
            point = QPointF((100.0 + 300.0 * point.x()) / photo.width(), 300.0 * point.y() / photo.height());
        // The parts and the masks are made after the landmarks have been moved, so that they
        // belong to the positions in the photo and not to those in the crop.
        g.face.updateParts();
        g.face.createMasks(photo);
        return g;
    }

    // The portrait panel's record of the photograph's face, with the edit applied.
    static std::function<void(Preset &)> portrait(std::function<void(GlamourPreset &)> edit)
    {
        return [edit](Preset &p) {
            // The static belongs to this one lambda in the source, so the rows built by portrait()
            // share a single face. Its masks are made from the picture of the first row that runs
            // and are then reused, which spares making them for each row.
            static const GlamourPreset found = detectedFace(p.mainImg);
            // A copy is edited, so the settings of one row do not pile up in the shared face. The
            // list is then replaced and not extended, which leaves one face in the preset.
            GlamourPreset g = found;
            edit(g);
            p.glamourPresets = {g};
        };
    }

    // A stamp of the spot removal tool: a stroke whose copy reads the pixels 70 px to its left.
    static std::function<void(Preset &)> spot(float size, int feather, int opacity)
    {
        // The copy path is the stroke moved by (-200, 40): its start at (330, 330) is paired with
        // (130, 370) and its end at (370, 380) with (170, 420). The strokes and the mask are built
        // once both paths are set. The stamp is appended, so it can stand beside others in a mixed
        // row.
        return [=](Preset &p) {
            RegionPreset r;
            r.brushPreset = BrushPreset{size, feather, opacity};
            r.path.moveTo(330, 330);
            r.path.lineTo(370, 380);
            r.pathCopy = r.path.translated(-200, 40);
            r.updateStrokes();
            r.updateMask();
            p.spotRemovalPreset.append(r);
        };
    }

    // A healing stroke whose healed pixels are those of the photograph 60 px below it.
    static std::function<void(Preset &)> heal(float size, int feather, int opacity)
    {
        return [=](Preset &p) {
            RegionPreset r;
            r.brushPreset = BrushPreset{size, feather, opacity};
            r.path.moveTo(200, 60);
            r.path.lineTo(260, 110);
            r.updateStrokes();
            r.updateMask();
            // The bounds are read after updateStrokes(), which follows the path and the brush
            // size. The healed picture is cut to exactly this rectangle, moved down by 60, so the
            // stroke pixel at (230, 85) receives the photo pixel at (230, 145).
            const QRect stroke = r.bound.boundingRect().toRect();
            r.heal = p.mainImg.copy(stroke.translated(0, 60)).convertToFormat(QImage::Format_RGB888);
            p.healingBrushPreset.append(r);
        };
    }

    // A patch as the tool makes it: the outline over the shoulder takes the pixels of the
    // same outline 90 px to its right, blended into its surroundings.
    static void patch(Preset &p)
    {
        RegionPreset r;
        r.path.addEllipse(QRectF(60, 330, 70, 60));
        r.pathCopy = r.path.translated(90, 0);
        r.updateStrokes();
        const QRect b = r.bound.boundingRect().toRect();
        // The area handed to the blending is the outline's box with 4 pixels more on each side,
        // which gives it surroundings to blend into. Clipping to the photo keeps an outline near
        // the border from reaching outside it.
        const QRect d = b.adjusted(-4, -4, 4, 4).intersected(p.mainImg.rect());
        QImage mask(d.size(), QImage::Format_Grayscale8);
        mask.fill(Qt::black);
        QPainter painter(&mask);
        // The mask is as large as d and has its own origin, so the outline is moved by the corner
        // of d. White marks the inside of the patch and black the margin around it.
        painter.fillPath(r.bound.translated(-d.left(), -d.top()), QBrush(Qt::white));
        // Painting is finished before the mask is passed on as a plain image.
        painter.end();
        const QRect s = r.boundCopy.boundingRect().toRect();
        // The source corner is d moved by the distance between the two outlines, so it carries the
        // same margin as the target. With the copy 90 pixels to the right, a d that starts at x =
        // 56 reads from x = 146. The call also fills healPos, which is why r is appended to the
        // list after it.
        r.heal = makePatchImage(Patch::patchSource(p), mask, d.left(), d.top(), d.left() + s.left() - b.left(),
                                d.top() + s.top() - b.top(), &r.healPos);
        p.patchPreset.append(r);
    }

    static const std::vector<ToolRow> &panelRows()
    {
        // Filled on the first call and handed out by reference afterwards. panelParity_data() and
        // panelParity() share positions in it, so it must not change once built. As a static it
        // can be used inside the helper lambdas without being captured.
        static std::vector<ToolRow> table;
        // A table that already has rows is returned as it is; going on would append them all a
        // second time.
        if (!table.empty())
            return table;
        using Edit = std::function<void(RegionPreset &)>;
        constexpr Tolerance Same = Tolerance::Same, Hsl = Tolerance::Hsl, Stamp = Tolerance::Stamp;
        auto addRegion = [](RegionKind kind, const QString &name, Edit edit, Tolerance t = Tolerance::Same) {
            // Indexed by RegionKind, so the names must stay in the order of the enum: Brush,
            // Graduated, Radial.
            const char *const kinds[] = {"brush", "graduated", "radial"};
            // The region is built when the row runs and not when the table is made. It can then
            // start from the tone records of the preset it is given, which does not exist yet
            // while the table is being filled.
            table.push_back({QStringLiteral("%1: %2").arg(QLatin1String(kinds[kind]), name), [kind, edit](Preset &p) {
                                 regionsOf(p, kind).append(region(p, kind, edit));
                             }, t});
        };
        // Returns an edit with the three values stored in it, so a row can name them in one line.
        // tone below works the same way, and both fit wherever a region edit is expected.
        auto sharpen = [](float amount, float radius, int threshold) {
            return [=](RegionPreset &r) {
                r.unsharpMask.amount = amount;
                r.unsharpMask.radius = radius;
                r.unsharpMask.treshold = threshold;
            };
        };
        auto tone = [](rgb8 colour, int amount, int blend) {
            return [=](RegionPreset &r) {
                r.tonePreset.color = colour;
                r.tonePreset.opacity = amount;
                r.tonePreset.blend = blend;
            };
        };
        // The same list of controls is tried on the three kinds of region, as each kind limits the
        // edit to its own shape: a painted mask, a gradient or an ellipse.
        for (RegionKind kind : {Brush, Graduated, Radial}) {
            const std::vector<std::tuple<const char *, Edit, Tolerance>> controls = {
                {"hue +", [](RegionPreset &r) { r.hue.value = 60; }, Hsl},
                {"hue -", [](RegionPreset &r) { r.hue.value = -120; }, Hsl},
                {"saturation +", [](RegionPreset &r) { r.saturation.value = 60; }, Hsl},
                {"saturation -", [](RegionPreset &r) { r.saturation.value = -70; }, Hsl},
                {"temperature +", [](RegionPreset &r) { r.temp.value = 60; }, Same},
                {"temperature -", [](RegionPreset &r) { r.temp.value = -60; }, Same},
                {"tint +", [](RegionPreset &r) { r.tintPreset.value = 60; }, Same},
                {"tint -", [](RegionPreset &r) { r.tintPreset.value = -60; }, Same},
                {"exposure +", [](RegionPreset &r) { r.exposure.value = 50; }, Hsl},
                {"exposure -", [](RegionPreset &r) { r.exposure.value = -50; }, Hsl},
                {"highlights +", [](RegionPreset &r) { r.partExp[0].value = 70; }, Same},
                {"highlights -", [](RegionPreset &r) { r.partExp[0].value = -70; }, Same},
                {"shadows +", [](RegionPreset &r) { r.partExp[1].value = 70; }, Same},
                {"shadows -", [](RegionPreset &r) { r.partExp[1].value = -70; }, Same},
                {"whites +", [](RegionPreset &r) { r.partExp[2].value = 70; }, Same},
                {"whites -", [](RegionPreset &r) { r.partExp[2].value = -70; }, Same},
                {"blacks +", [](RegionPreset &r) { r.partExp[3].value = 70; }, Same},
                {"blur 20", [](RegionPreset &r) { r.blur.value = 20; r.blur.blend = 100; }, Same},
                // The CPU lays a blur of partial opacity over the region with the painter.
                {"blur 300 at 60 %", [](RegionPreset &r) { r.blur.value = 300; r.blur.blend = 60; }, Hsl},
                {"sharpening 80", sharpen(80, 1.3f, 3), Same},
                {"sharpening 400", sharpen(400, 1.3f, 3), Same},
                {"sharpening radius 5", sharpen(150, 5.0f, 3), Same},
                {"sharpening threshold 30", sharpen(300, 1.3f, 30), Same},
                {"toning overlay", tone(rgb8{200, 120, 60}, 60, 15), Same},
                {"toning multiply", tone(rgb8{60, 120, 220}, 30, 13), Same},
            };
            for (const auto &c : controls)
                addRegion(kind, QLatin1String(std::get<0>(c)), std::get<1>(c), std::get<2>(c));
            addRegion(kind, QStringLiteral("blacks -"), [](RegionPreset &r) { r.partExp[3].value = -70; });
            // These rows try contrast by itself on gradients and ellipses. On a brush region
            // contrast is exercised together with other controls, in the mix row further down.
            if (kind != Brush) {
                addRegion(kind, QStringLiteral("contrast +"), [](RegionPreset &r) { r.contrast.value = 60; });
                addRegion(kind, QStringLiteral("contrast -"), [](RegionPreset &r) { r.contrast.value = -60; });
            }
        }
        addRegion(Brush, QStringLiteral("toning screen"), tone(rgb8{240, 200, 90}, 50, 14));
        // The size of a brush shows only where the region changes something, so the row lowers the
        // exposure as well. The hard edge and opacity rows do the same, and the two feather rows
        // raise the shadows for this reason.
        addRegion(Brush, QStringLiteral("brush size 15"), [](RegionPreset &r) {
            r.brushPreset.size = 15;
            r.exposure.value = -50;
        }, Hsl);
        addRegion(Brush, QStringLiteral("brush hard edge"), [](RegionPreset &r) {
            r.brushPreset.feather = 0;
            r.exposure.value = -50;
        }, Hsl);
        addRegion(Brush, QStringLiteral("brush opacity 40"), [](RegionPreset &r) {
            r.brushPreset.opacity = 40;
            r.exposure.value = -50;
        }, Hsl);
        addRegion(Radial, QStringLiteral("feather 0"), [](RegionPreset &r) {
            r.feather = 0;
            r.partExp[1].value = 60;
        });
        addRegion(Radial, QStringLiteral("feather 100"), [](RegionPreset &r) {
            r.feather = 100;
            r.partExp[1].value = 60;
        });
        addRegion(Radial, QStringLiteral("inside"), [](RegionPreset &r) {
            r.invert = false;
            r.temp.value = 50;
        });
        for (RegionKind kind : {Brush, Graduated, Radial})
            addRegion(kind, QStringLiteral("mix"), [](RegionPreset &r) {
                // Ten settings in one region, tried on each of the three shapes, so the order in
                // which the two renders apply them inside a region is compared as well. Exposure
                // and saturation are among them, hence the Hsl tolerance.
                r.temp.value = -30;
                r.tintPreset.value = 20;
                r.exposure.value = 20;
                r.contrast.value = 30;
                r.partExp[0].value = -50;
                r.partExp[1].value = 40;
                r.saturation.value = 30;
                r.unsharpMask.amount = 120;
                r.tonePreset.opacity = 20;
                r.tonePreset.blend = 15;
            }, Hsl);

        using G = GlamourPreset;
        // The control is passed as a pointer to a member of GlamourPreset, so one helper serves
        // all the plain integer controls: face("teeth 40", &G::teethWhiteness, 40) makes a row
        // that sets teethWhiteness to 40 on a copy of the found face.
        auto face = [](const char *name, int G::*field, int value, Tolerance t = Tolerance::Same) {
            table.push_back({QStringLiteral("portrait: %1").arg(QLatin1String(name)),
                             portrait([field, value](G &g) { g.*field = value; }), t});
        };
        face("smooth 40", &G::skinSmooth, 40);
        face("smooth 100", &G::skinSmooth, 100);
        face("redness 50", &G::skinRedness, 50, Hsl);
        face("redness 100", &G::skinRedness, 100, Hsl);
        face("glare +60", &G::skinGlare, 60, Hsl);
        face("glare -100", &G::skinGlare, -100, Hsl);
        face("skin tone 50", &G::skinTone, 50);
        face("skin tone 100", &G::skinTone, 100);
        // The CPU lays a sharpened part over the photo through its feathered mask with the painter.
        face("eye sharpness 50", &G::eyesSharpness, 50, Hsl);
        face("eye sharpness 100", &G::eyesSharpness, 100, Hsl);
        face("eye contrast 50", &G::eyesContrast, 50);
        face("eye contrast 100", &G::eyesContrast, 100);
        face("under-eye shadows 50", &G::eyesShadow, 50, Hsl);
        face("under-eye shadows 100", &G::eyesShadow, 100, Hsl);
        face("brow sharpness 50", &G::browsSharpness, 50, Hsl);
        face("brow sharpness 100", &G::browsSharpness, 100, Hsl);
        face("brow contrast 70", &G::browsContrast, 70);
        face("brow contrast 100", &G::browsContrast, 100);
        face("lip sharpness +", &G::lipsSharpness, 100, Hsl);
        face("lip sharpness -", &G::lipsSharpness, -100, Hsl);
        face("lip contrast 75", &G::lipsContrast, 75);
        face("lip contrast 100", &G::lipsContrast, 100);
        face("lip hue +", &G::lipsHue, 25);
        face("lip hue -", &G::lipsHue, -25);
        face("lip saturation +", &G::lipsSaturation, 80, Hsl);
        face("lip saturation -", &G::lipsSaturation, -80, Hsl);
        face("lip lightness +", &G::lipsLightness, 60, Hsl);
        face("lip lightness -", &G::lipsLightness, -60, Hsl);
        face("lip glare 50", &G::lipsGlare, 50);
        face("lip glare 100", &G::lipsGlare, 100);
        face("teeth 40", &G::teethWhiteness, 40, Hsl);
        face("teeth 100", &G::teethWhiteness, 100, Hsl);
        // This row sets three fields at once, which face() cannot do. The automatic tone is
        // switched off along with the choice of a colour, so the colour given here is the one
        // under test.
        table.push_back({QStringLiteral("portrait: picked skin tone"), portrait([](G &g) {
                             g.skinTone = 70;
                             g.skinToneAuto = false;
                             g.skinToneColor = rgb8{230, 170, 140};
                         }), Same});
        table.push_back({QStringLiteral("portrait: mix"), portrait([](G &g) {
                             g.skinSmooth = 50;
                             g.skinRedness = 40;
                             g.skinGlare = 30;
                             g.skinTone = 40;
                             g.eyesSharpness = 40;
                             g.eyesContrast = 40;
                             g.eyesShadow = 50;
                             g.browsContrast = 30;
                             g.lipsSaturation = 30;
                             g.lipsGlare = 30;
                             g.teethWhiteness = 30;
                         }), Hsl});

        table.push_back({QStringLiteral("spot removal: size 10"), spot(10, 100, 100), Stamp});
        table.push_back({QStringLiteral("spot removal: size 25"), spot(25, 100, 100), Stamp});
        table.push_back({QStringLiteral("spot removal: hard edge"), spot(20, 0, 100), Stamp});
        table.push_back({QStringLiteral("spot removal: opacity 50"), spot(20, 60, 50), Stamp});
        table.push_back({QStringLiteral("healing brush: size 12"), heal(12, 100, 100), Stamp});
        table.push_back({QStringLiteral("healing brush: hard edge, 60 %"), heal(20, 0, 60), Stamp});
        table.push_back({QStringLiteral("patch"), patch, Stamp});
        // The patch comes last. It passes the whole preset to Patch::patchSource(), and by then
        // the spot and the healing stroke are already part of that preset.
        table.push_back({QStringLiteral("retouch mix"), [=](Preset &p) {
                             spot(18, 80, 100)(p);
                             heal(14, 100, 100)(p);
                             patch(p);
                         }, Stamp});

        // A click of the red-eye tool on the centre of an eye of the photograph's face.
        auto redEye = [](int brushSize, int firstLandmark) {
            // The centre is the mean of six neighbouring landmarks, 36 to 41 for one eye and 42 to
            // 47 for the other. It is brought from the crop to the photo as in detectedFace(), but
            // in pixels: a mean of (0.5, 0.4) gives (250, 120). Rounding to whole pixels makes it
            // a place a mouse can click.
            return [=](Preset &p) {
                const Face face = FaceFixtures::storedFace();
                QPointF centre;
                for (int i = firstLandmark; i < firstLandmark + 6; ++i)
                    centre += face.landmarks[i] / 6.0;
                const QPoint click = QPointF(100.0 + 300.0 * centre.x(), 300.0 * centre.y()).toPoint();
                p.redEyesPreset.regions.append(RedEyesRegion{RedEyes::pupilMask(brushSize), QPointF(click)});
            };
        };
        table.push_back({QStringLiteral("red eye: brush 15"), redEye(15, 36), Same});
        table.push_back({QStringLiteral("red eye: brush 8"), redEye(8, 42), Same});

        auto grain = [](int strength, int size, int dark, int gray, int light) {
            // The arguments follow the row names, with the size second, while GrainPreset takes
            // its size last. The braces do the reordering, so a new field or a changed order there
            // has to be followed here.
            return [=](Preset &p) { p.grainPreset = GrainPreset{strength, dark, gray, light, size}; };
        };
        table.push_back({QStringLiteral("grain: strength 30"), grain(30, 20, 25, 35, 10), Same});
        table.push_back({QStringLiteral("grain: strength 100"), grain(100, 20, 25, 35, 10), Same});
        table.push_back({QStringLiteral("grain: size 1"), grain(60, 1, 25, 35, 10), Same});
        table.push_back({QStringLiteral("grain: size 100"), grain(60, 100, 25, 35, 10), Same});
        table.push_back({QStringLiteral("grain: dark 100"), grain(60, 20, 100, 0, 0), Same});
        table.push_back({QStringLiteral("grain: gray 100"), grain(60, 20, 0, 100, 0), Same});
        table.push_back({QStringLiteral("grain: light 100"), grain(60, 20, 0, 0, 100), Same});
        table.push_back({QStringLiteral("grain: mix"), grain(70, 50, 60, 20, 80), Same});

        // Sets blur and sharpening together so that each row states both. The blur rows pass a
        // sharpening amount of 0, the sharpening rows pass a blur of 0, and the last row has both
        // at work.
        auto detail = [](int blur, int blend, float amount, float radius, int threshold) {
            return [=](Preset &p) {
                p.blur.value = blur;
                p.blur.blend = blend;
                p.unsharpMask.amount = amount;
                p.unsharpMask.radius = radius;
                p.unsharpMask.treshold = threshold;
            };
        };
        table.push_back({QStringLiteral("blur: 20"), detail(20, 100, 0, 1.3f, 3), Same});
        table.push_back({QStringLiteral("blur: 300 at 50 %"), detail(300, 50, 0, 1.3f, 3), Same});
        table.push_back({QStringLiteral("sharpening: 100"), detail(0, 100, 100, 1.3f, 3), Same});
        table.push_back({QStringLiteral("sharpening: 500"), detail(0, 100, 500, 1.3f, 3), Same});
        table.push_back({QStringLiteral("sharpening: radius 0.5"), detail(0, 100, 300, 0.5f, 3), Same});
        table.push_back({QStringLiteral("sharpening: radius 6"), detail(0, 100, 150, 6.0f, 3), Same});
        table.push_back({QStringLiteral("sharpening: threshold 0"), detail(0, 100, 200, 1.3f, 0), Same});
        table.push_back({QStringLiteral("sharpening: threshold 40"), detail(0, 100, 400, 1.3f, 40), Same});
        table.push_back({QStringLiteral("blur and sharpening mix"), detail(40, 70, 200, 2.0f, 5), Same});
        return table;
    }

private slots:
    void panelParity_data()
    {
        QTest::addColumn<int>("row");
        for (size_t i = 0; i < panelRows().size(); ++i)
            QTest::newRow(qPrintable(panelRows()[i].name)) << int(i);
    }

    void panelParity()
    {
        QFETCH(int, row);
        const ToolRow &r = panelRows()[size_t(row)];
        Preset state = base;
        r.edit(state);
        state.updateTables();
        QImage gpu, cpu;
        renderBoth(state, gpu, cpu);
        QCOMPARE(cpu.size(), gpu.size());
        // A region or stamp touches just a part of the photo, so the comparison is limited to the
        // box that changed. Nothing is lost outside it: there each view equals its own unedited
        // render, and openPhoto() has found those two renders equal.
        const QRect box = changedBox(gpu, cpu);
        QVERIFY2(!box.isEmpty(), "neither view changed");
        checkParity(QStringLiteral("panel parity ") + r.name, gpu, cpu, box, r.tolerance);
    }

private:
    // ---- the tools that make a new working picture ----

    using Self = TestGlViewParityEndToEnd;

    // One moment of a tool's use: what the user does, then the view against the saved
    // render of what the window shows.
    struct Step {
        // The steps of a path build on each other. toolParity() does not reset the photo between
        // them, so a step sees what the ones before it left, and its tolerance has to allow for
        // their edits too.
        QString moment;
        std::function<void(Self &)> act;
        Tolerance tolerance = Tolerance::Same;
        bool changes = true; // the photo differs from the opened one
    };
    struct ToolPath {
        QString name;
        std::vector<Step> steps;
    };

    MainWindow *window() const { return frame->window(); }
    template <typename Panel> Panel *panelOf(PanelRow row) const
    {
        // The cast gives null when the panel in that row is of another type, which is why the
        // steps verify the result before they use it.
        return qobject_cast<Panel *>(frame->window()->toolPanel(row));
    }
    Document *document() const { return frame->document(); }

    // The view bar's 100 % button.
    void viewAt100()
    {
        // The button is looked up by its object name and clicked with the mouse, so the zoom
        // changes by the same path as for a user.
        auto *button = window()->form()->viewControlPanel->findChild<QPushButton *>(QStringLiteral("view100Button"));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // The view at 100 % and the saved render of what the window shows now.
    void compareShown(const QString &name, Tolerance tolerance, bool changes)
    {
        // Tools can leave the photo at another zoom, so the 100 % button comes before the pictures
        // are taken. The zoom and the sizes are then verified first, because a comparison of
        // pictures at different scales would say nothing about the colours.
        viewAt100();
        QImage gpu, cpu;
        renderShown(gpu, cpu);
        QVERIFY2(document()->scale == 1.0f, qPrintable(QStringLiteral("zoom %1").arg(double(document()->scale))));
        QVERIFY2(!gpu.isNull() && gpu.size() == cpu.size(),
                 qPrintable(QStringLiteral("view %1 x %2, render %3 x %4")
                                .arg(gpu.width()).arg(gpu.height()).arg(cpu.width()).arg(cpu.height())));
        // When the photo is expected to look as opened, such as an effect at strength 0, the
        // demand for a visible effect in checkParity() would fail. Then the agreement of the two
        // views is all that is judged.
        if (changes) {
            checkParity(name, gpu, cpu, gpu.rect(), tolerance);
            return;
        }
        const Difference d = compareIn(gpu, cpu, {gpu.rect()});
        qInfo().noquote() << name << ":" << d.text();
        QVERIFY2(d.within(tolerance), qPrintable(d.text()));
    }

    // Leaves whatever tool is open, undoes back to the history position and shows the opened photo.
    void backTo(int position)
    {
        // Brings the shared window back for the next row, from whatever state a finished or failed
        // row has left. The tool is closed first, then its history entries are undone, then the
        // photo is put back from base and rendered. Leaving one of these out would let a row
        // change the result of the one after it.
        MainWindow *w = window();
        w->closeCurrMode(false);
        // The loop stops at the remembered position, or earlier when there is nothing left to
        // undo.
        while (document()->historyPos > position && w->form()->actionUndo->isEnabled())
            w->form()->actionUndo->trigger();
        w->form()->modePanel->clickImprovementsButton();
        viewAt100();
        // The opened photo again, rebuilt and handed to the view as after opening.
        Engine *engine = Engine::instance();
        // Undoing is not enough, because some steps write to the preset without adding to the
        // history, as warmer in toolPaths() does. Putting base back also restores mainImg, which
        // the crop and colouring tools replace or paint on.
        document()->preset = base;
        emit engine->setPreset(document()->preset);
        engine->precompute(false);
        viewAt100(); // placed again for the rebuilt photo
        QImage gpu, cpu;
        // The pictures are thrown away. The call is made for its side effect, a document and view
        // that have settled on the unedited photo.
        renderBoth(base, gpu, cpu);
    }

    // A left-button drag over the view from one point of the working picture to another.
    void dragOnView(QWidget *view, const QPointF &from, const QPointF &to)
    {
        // The points are given in pixels of the working picture and turned into widget positions
        // here, at the zoom and place of the moment. Rows can therefore use photo coordinates even
        // while a tool shows the photo enlarged.
        const Document *doc = document();
        ToolFrameHarness::drag(view, ToolFrameHarness::widgetPoint(doc, from, view),
                               ToolFrameHarness::widgetPoint(doc, to, view));
    }

    static void sendMouse(QWidget *view, QEvent::Type type, const QPoint &at, Qt::MouseButtons buttons)
    {
        // The last argument of the helper is the set of buttons held down once the event has
        // happened: the left one for the press and the moves, none for the release. sendEvent()
        // delivers at once, so the view has handled an event before the next is made.
        QMouseEvent event(type, at, view->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(view, &event);
    }

    // A stroke with the mouse over the view through points of the working picture.
    void strokeOnView(QWidget *view, const QVector<QPointF> &points)
    {
        const Document *doc = document();
        QVector<QPoint> at;
        // The points are converted before the first event, so the whole stroke uses one placing of
        // the photo. There must be at least one point, since the press goes to the first and the
        // release to the last.
        for (const QPointF &p : points)
            at << ToolFrameHarness::widgetPoint(doc, p, view);
        QTest::mouseMove(view, at.first());
        sendMouse(view, QEvent::MouseButtonPress, at.first(), Qt::LeftButton);
        // The first point is left out because the press has already been sent there.
        for (const QPoint &p : at.mid(1))
            sendMouse(view, QEvent::MouseMove, p, Qt::LeftButton);
        sendMouse(view, QEvent::MouseButtonRelease, at.last(), Qt::NoButton);
        QCoreApplication::processEvents();
    }

    static const std::vector<ToolPath> &toolPaths()
    {
        // Built once, like the other tables, since toolParity_data() and toolParity() refer to the
        // paths by position. The helpers below return functions that are stored now and run much
        // later, which is why they capture their arguments by value.
        static std::vector<ToolPath> table;
        if (!table.empty())
            return table;
        constexpr Tolerance Same = Tolerance::Same;

        // ---- crop and rotate: the frame is edited over the CPU view; the view shows the cut after Apply
        auto crop = [](std::function<void(Self &, CropWidget *)> edit) {
            // Wraps an edit in the whole use of the crop tool: open it, let the edit work on the
            // panel or the frame, then press Apply. The mode is 1 while the tool is open and 6
            // afterwards, and checking it catches a menu action or button that did nothing.
            return [edit](Self &t) {
                t.window()->form()->actionCrop_and_rotate->trigger();
                QCOMPARE(Engine::instance()->mode(), 1);
                CropWidget *panel = t.panelOf<CropWidget>(PanelRow::Crop);
                QVERIFY(panel);
                edit(t, panel);
                // A failed check inside edit() returns from that function alone, so the failure is
                // asked for here before Apply is pressed on a half-made frame.
                if (QTest::currentTestFailed())
                    return;
                QTest::mouseClick(panel->form().completeButton, Qt::LeftButton);
                QCOMPARE(Engine::instance()->mode(), 6);
            };
        };
        // The top-left corner of the frame dragged to a point of the photo.
        auto frameTo = [](const QPointF &corner) {
            return [corner](Self &t, CropWidget *) {
                // The frame starts as the whole photo, so its top-left corner is at (0, 0) and can
                // be gripped there. Dragging it to x = 110 on a photo 512 wide should leave a
                // frame of about 402, well under the limit of 492. A drag that missed the corner
                // would leave 512 and fail.
                const QSize whole = t.document()->preset.mainImg.size();
                t.dragOnView(t.window()->cpuRenderer, QPointF(0, 0), corner);
                QVERIFY(t.document()->preset.cropPreset.rect.width() < whole.width() - 20);
            };
        };
        table.push_back({QStringLiteral("crop: frame"), {{QStringLiteral("applied"), crop(frameTo(QPointF(110, 90)))}}});
        table.push_back({QStringLiteral("crop: angle 10"), {
            {QStringLiteral("applied"), crop([](Self &, CropWidget *p) { p->form().rotateSpinBox->setValue(10.0); })}}});
        table.push_back({QStringLiteral("crop: slider -4.5 and frame"), {
            {QStringLiteral("applied"), crop([](Self &t, CropWidget *p) {
                 p->form().rotateSlider->setValue(CropWidget::angleToSlider(-4.5f));
                 // The slider moves in steps, so the angle read back is allowed to be off by up to
                 // 0.06 from -4.5.
                 QVERIFY(qAbs(t.document()->preset.cropPreset.angle + 4.5f) < 0.06f);
                 // The frame is read after the turn, because the angle can change it, and the drag
                 // has to start on the corner where it is now.
                 const QRectF r = t.document()->preset.cropPreset.rect;
                 t.dragOnView(t.window()->cpuRenderer, r.bottomRight(), r.bottomRight() - QPointF(90, 60));
             })}}});
        table.push_back({QStringLiteral("crop: turn right"), {
            {QStringLiteral("applied"), crop([](Self &, CropWidget *p) {
                 QTest::mouseClick(p->form().rotateRightButton, Qt::LeftButton);
             })}}});
        table.push_back({QStringLiteral("crop: half turn"), {
            {QStringLiteral("applied"), crop([](Self &, CropWidget *p) {
                 // Two quarter turns to the left make the half turn of the row's name.
                 QTest::mouseClick(p->form().rotateLeftButton, Qt::LeftButton);
                 QTest::mouseClick(p->form().rotateLeftButton, Qt::LeftButton);
             })}}});

        // ---- geometry: the tool keeps the photo fitted while open; the view corrects at 100 % after Apply
        auto geometry = [](std::function<void(GeometryWidget *)> edit) {
            // The counterpart of crop for the geometry tool, with mode 2 while it is open and 6
            // after Apply. The edit gets just the panel, as this tool is worked by its controls
            // and not by dragging on the view.
            return [edit](Self &t) {
                t.window()->form()->actionDistortion_correction->trigger();
                QCOMPARE(Engine::instance()->mode(), 2);
                GeometryWidget *panel = t.panelOf<GeometryWidget>(PanelRow::Geometry);
                QVERIFY(panel);
                edit(panel);
                QTest::mouseClick(panel->completeButton(), Qt::LeftButton);
                QCOMPARE(Engine::instance()->mode(), 6);
            };
        };
        auto slider = [](AdjustmentPanel::Row GeometryWidget::*row, int value) {
            // The row of the panel is given as a pointer to a member, so one helper can set any of
            // the sliders. Moving the slider itself, and not the preset, keeps the panel's own
            // handling in the test.
            return [row, value](GeometryWidget *p) { (p->*row).slider->setValue(value); };
        };
        // The saved render resamples as a smooth, antialiased painter draws: painter compositions.
        auto geometryRow = [&](const char *name, std::function<void(GeometryWidget *)> edit,
                               Tolerance t = Tolerance::Hsl) {
            // A path of one step. Rows that do not name a tolerance get Hsl, meant for resampled
            // pictures, and rows whose two renders should match more closely pass Same.
            table.push_back({QStringLiteral("geometry: %1").arg(QLatin1String(name)),
                             {{QStringLiteral("applied"), geometry(edit), t}}});
        };
        geometryRow("rotate 5", [](GeometryWidget *p) { p->rotateSpinBox->setValue(5.0); });
        geometryRow("rotate -7.3", [](GeometryWidget *p) {
            p->rotateSlider->setValue(GeometryWidget::sliderPosition(-7.3f));
        });
        // The lens alone: both sample the photo as one bilinear pass in float.
        geometryRow("distortion 50", slider(&GeometryWidget::distortion, 50), Same);
        geometryRow("distortion -60", slider(&GeometryWidget::distortion, -60), Same);
        geometryRow("vertical 40", slider(&GeometryWidget::vertical, 40), Same);
        geometryRow("vertical -70", slider(&GeometryWidget::vertical, -70), Same);
        geometryRow("horizontal 50", slider(&GeometryWidget::horizontal, 50), Same);
        geometryRow("horizontal -30", slider(&GeometryWidget::horizontal, -30), Same);
        geometryRow("aspect 80", slider(&GeometryWidget::aspect, 80));
        geometryRow("aspect -100", slider(&GeometryWidget::aspect, -100));
        // Mirroring puts whole pixels into another order and mixes none of them, so no allowance
        // for resampling is needed.
        geometryRow("flip horizontal", [](GeometryWidget *p) { p->flipHButton->click(); }, Same);
        geometryRow("flip vertical", [](GeometryWidget *p) { p->flipVButton->click(); }, Same);
        geometryRow("flip both", [](GeometryWidget *p) {
            p->flipHButton->click();
            p->flipVButton->click();
        }, Same);
        geometryRow("rotate 4, crop not constrained", [](GeometryWidget *p) {
            // The box is clicked before the angle is set, so the turn is worked out without the
            // constraint from the start.
            p->constrainCropCheckBox->click();
            p->rotateSpinBox->setValue(4.0);
        });
        geometryRow("keystone, crop not constrained", [](GeometryWidget *p) {
            p->constrainCropCheckBox->click();
            p->vertical.slider->setValue(-50);
            p->horizontal.slider->setValue(30);
        });
        // The lens is corrected first at the photo's pixels, then the rest of the geometry.
        geometryRow("distortion with keystone and turn", [](GeometryWidget *p) {
            p->distortion.slider->setValue(30);
            p->vertical.slider->setValue(20);
            p->rotateSpinBox->setValue(2.5);
        });
        geometryRow("distortion -45 with turn, crop not constrained", [](GeometryWidget *p) {
            p->constrainCropCheckBox->click();
            p->distortion.slider->setValue(-45);
            p->rotateSpinBox->setValue(-3.0);
        });
        geometryRow("distortion 70 with aspect and flip", [](GeometryWidget *p) {
            p->distortion.slider->setValue(70);
            p->aspect.slider->setValue(-60);
            p->flipVButton->click();
        });
        geometryRow("mix", [](GeometryWidget *p) {
            p->vertical.slider->setValue(20);
            p->horizontal.slider->setValue(-15);
            p->aspect.slider->setValue(40);
            p->rotateSpinBox->setValue(2.5);
            p->flipHButton->click();
        });
        // The second tool opens on the result of the first, so this path shows whether a
        // correction that has been applied survives a crop with a turn of its own.
        table.push_back({QStringLiteral("geometry, then crop"), {
            {QStringLiteral("geometry applied"), geometry([](GeometryWidget *p) {
                 p->vertical.slider->setValue(35);
                 p->rotateSpinBox->setValue(-3.0);
             }), Tolerance::Hsl},
            {QStringLiteral("crop applied"), crop([](Self &, CropWidget *p) { p->form().rotateSpinBox->setValue(6.0); })}}});

        // ---- retouched, then the geometry tool: the view draws the retouched photo through the geometry
        auto retouched = [](std::function<void(Preset &)> edit) {
            // Makes a step from a plain edit of the preset, without a panel. After the edit the
            // tables are rebuilt, the panels are told and the state goes into the history, which
            // gives backTo() an entry to undo. The render itself follows in compareShown().
            return [edit](Self &t) {
                Document *doc = t.document();
                edit(doc->preset);
                doc->preset.updateTables();
                emit Engine::instance()->setPreset(doc->preset);
                Engine::instance()->addToHistory();
            };
        };
        // A cropped photo keeps the blur radii of the whole photo in both renders.
        table.push_back({QStringLiteral("crop, then clarity, shadows, sky, dynamic range and brush blur"), {
            {QStringLiteral("crop applied"), crop(frameTo(QPointF(110, 90)))},
            {QStringLiteral("clarity and shadows"), retouched([](Preset &p) {
                 // Edits in a path add up: clarity and shadows stay on while the next step adds
                 // sky and dynamic range. This is why the steps from there on need the Hsl
                 // tolerance, even the one that adds just a blurred brush stroke.
                 p.clarityPreset.value = 70;
                 p.partExp[1].value = 70;
             })},
            {QStringLiteral("sky and dynamic range"), retouched([](Preset &p) {
                 p.autoImprove.skySaturation = 60;
                 p.autoImprove.skyLightness = 20;
                 p.autoImprove.hdrValue = 60;
             }), Tolerance::Hsl},
            {QStringLiteral("brush blur"), retouched([](Preset &p) {
                 // The region is built from the preset of the cropped photo, so its stroke is laid
                 // in the coordinates of the cut picture.
                 RegionPreset r = region(p, Brush, [](RegionPreset &b) {
                     b.blur.value = 200;
                     b.blur.blend = 100;
                 });
                 p.spotAdjustmentPreset.append(r);
             }), Tolerance::Hsl}}});
        // Effects sized from the photo, laid over a cropped or turned picture.
        auto sizedEffects = [&](const QString &name, std::function<void(Self &)> cut) {
            // One path for each way of cutting the photo, with the effects put on one after
            // another. The vignetting and the grain stay in place under the later steps, so the
            // last comparison sees them together with the sharpening and the portrait edit.
            table.push_back({name, {
                {QStringLiteral("crop applied"), cut},
                {QStringLiteral("vignetting"), retouched([](Preset &p) {
                     p.vignettingPreset.amount = -70;
                     p.vignettingPreset.midpoint = 20;
                     p.vignettingPreset.feather = 30;
                     p.vignettingPreset.roundness = 40;
                 })},
                {QStringLiteral("grain"), retouched([](Preset &p) {
                     p.grainPreset.value = 80;
                     p.grainPreset.size = 60;
                 })},
                {QStringLiteral("blur"), retouched([](Preset &p) {
                     p.blur.value = 45;
                     p.blur.blend = 70;
                 })},
                {QStringLiteral("sharpening"), retouched([](Preset &p) {
                     // The blur of the step before is taken off again, as it would wipe out the
                     // fine detail the sharpening works on.
                     p.blur = BlurPreset();
                     p.unsharpMask.amount = 120.0f;
                     p.unsharpMask.radius = 3.0f;
                 })},
                {QStringLiteral("portrait"), retouched([](Preset &p) {
                     // portrait() is not used here because it keeps the face of the first picture
                     // it met, with masks made for that picture. After a cut the picture has
                     // another size, so the masks are made anew.
                     GlamourPreset g = detectedFace(p.mainImg); // the face of the cut picture
                     g.skinSmooth = 60;
                     g.eyesShadow = 50;
                     p.glamourPresets = {g};
                 }), Tolerance::Hsl}}});
        };
        sizedEffects(QStringLiteral("crop frame, then effects sized from the photo"), crop(frameTo(QPointF(140, 60))));
        sizedEffects(QStringLiteral("crop turn and angle, then effects sized from the photo"),
                     crop([](Self &t, CropWidget *p) {
                         QTest::mouseClick(p->form().rotateRightButton, Qt::LeftButton);
                         p->form().rotateSpinBox->setValue(-8.0);
                         // The frame is read after both the quarter turn and the angle, since each
                         // can move the corner the drag has to grip.
                         const QRectF r = t.document()->preset.cropPreset.rect;
                         t.dragOnView(t.window()->cpuRenderer, r.bottomRight(), r.bottomRight() - QPointF(40, 120));
                     }));

        table.push_back({QStringLiteral("toning texture, then crop"), {
            {QStringLiteral("toned"), retouched([](Preset &p) {
                 p.tonePreset.mode = 1;
                 p.tonePreset.imgName = QStringLiteral("Textures/Colored/sunset.jpg");
                 p.tonePreset.opacity = 70;
                 p.tonePreset.blend = 15;
             })},
            {QStringLiteral("crop applied"), crop(frameTo(QPointF(140, 60)))},
            {QStringLiteral("turned"), crop([](Self &, CropWidget *p) {
                 // The crop tool is opened a second time on a picture it has already cut, while
                 // the texture is still set. The texture thus has to follow two changes of size
                 // and shape.
                 QTest::mouseClick(p->form().rotateRightButton, Qt::LeftButton);
             })}}});

        // Opening the geometry tool asks to fix the retouching in the photo first: the answer is Yes.
        auto bakedThenGeometry = [=](std::function<void(GeometryWidget *)> correct) {
            return [=](Self &t) {
                // Takes the answer to the question away again however the step ends, so later rows
                // do not get a Yes by accident.
                struct Reset { ~Reset() { YesNoDialog::setRunner(nullptr); } } reset;
                YesNoDialog::setRunner([](YesNoDialog *dialog) { dialog->on_yesButton_clicked(); });
                geometry(correct)(t);
                const Preset &p = t.document()->preset;
                // The answer Yes puts the retouching into the pixels of the photo. The three lists
                // must then be empty, because a stamp that stayed in its list would be drawn a
                // second time over the corrected photo.
                QVERIFY(p.spotRemovalPreset.isEmpty() && p.healingBrushPreset.isEmpty() && p.patchPreset.isEmpty());
            };
        };
        auto retouchedRow = [&](const char *name, std::function<void(Preset &)> edit,
                                std::function<void(GeometryWidget *)> correct, Tolerance t = Tolerance::Hsl) {
            // Two comparisons: first with the stamps still separate in the preset, under the Stamp
            // tolerance, then with the stamps fixed in the photo and the geometry applied, under
            // the tolerance of the correction.
            table.push_back({QStringLiteral("retouched, then geometry: %1").arg(QLatin1String(name)), {
                {QStringLiteral("retouched"), retouched(edit), Tolerance::Stamp},
                {QStringLiteral("geometry applied"), bakedThenGeometry(correct), t}}});
        };
        retouchedRow("spot, rotate 5", spot(20, 60, 100), [](GeometryWidget *p) { p->rotateSpinBox->setValue(5.0); });
        retouchedRow("spot, vertical 40", spot(25, 100, 100), slider(&GeometryWidget::vertical, 40));
        retouchedRow("heal, distortion 50", heal(14, 100, 100), slider(&GeometryWidget::distortion, 50));
        retouchedRow("spot, aspect 80", spot(18, 80, 100), slider(&GeometryWidget::aspect, 80));
        retouchedRow("patch, flip horizontal", patch, [](GeometryWidget *p) { p->flipHButton->click(); }, Same);
        retouchedRow("heal, flip vertical", heal(20, 0, 60), [](GeometryWidget *p) { p->flipVButton->click(); }, Same);
        // The portrait panel keeps a pending geometry correction: a reshaped face over a corrected
        // photo (the warp resamples as a painter composition).
        auto reshapedAfter = [&](const char *name, std::function<void(GeometryWidget *)> correct, Tolerance t) {
            // The first step has the tolerance of its correction, so a mismatch there is reported
            // as one of the geometry. The second adds the warp of the face on top and is judged as
            // a resampled picture.
            table.push_back({QStringLiteral("geometry, then reshaped face: %1").arg(QLatin1String(name)), {
                {QStringLiteral("geometry applied"), geometry(correct), t},
                {QStringLiteral("face reshaped"), retouched(portrait([](GlamourPreset &g) { g.plasticFace = 40; })),
                 Tolerance::Hsl}}});
        };
        reshapedAfter("rotate 5", [](GeometryWidget *p) { p->rotateSpinBox->setValue(5.0); }, Tolerance::Hsl);
        reshapedAfter("distortion 50", slider(&GeometryWidget::distortion, 50), Tolerance::Hsl);
        reshapedAfter("flip horizontal", [](GeometryWidget *p) { p->flipHButton->click(); }, Same);
        retouchedRow("spot, heal and patch, distortion -45 with turn", [=](Preset &p) {
            spot(18, 80, 100)(p);
            heal(14, 100, 100)(p);
            patch(p);
        }, [](GeometryWidget *p) {
            p->distortion.slider->setValue(-45);
            p->rotateSpinBox->setValue(-3.0);
        });

        // ---- grain: the dark, grey and light amounts at second values, through the panel
        auto grain = [](int strength, int size, int dark, int gray, int light) {
            // Leaves the panel open on purpose. The path compares the views once while the sliders
            // are in use and again after Apply, so the preview and the applied grain are both held
            // against the saved render.
            return [=](Self &t) {
                t.window()->form()->actionFilm_grain->trigger();
                QCOMPARE(Engine::instance()->mode(), 3);
                GrainWidget *p = t.panelOf<GrainWidget>(PanelRow::Grain);
                QVERIFY(p);
                p->strength.slider->setValue(strength);
                p->grainSize.slider->setValue(size);
                p->dark.slider->setValue(dark);
                p->gray.slider->setValue(gray);
                p->light.slider->setValue(light);
            };
        };
        auto applyGrain = [](Self &t) {
            QTest::mouseClick(t.panelOf<GrainWidget>(PanelRow::Grain)->completeButton(), Qt::LeftButton);
            // The mode goes from 3, while the panel is open, to 10 once it has been completed.
            QCOMPARE(Engine::instance()->mode(), 10);
        };
        auto grainRow = [&](const char *name, std::function<void(Self &)> open) {
            table.push_back({QStringLiteral("grain panel: %1").arg(QLatin1String(name)), {
                {QStringLiteral("open"), open}, {QStringLiteral("applied"), applyGrain}}});
        };
        grainRow("dark 40", grain(70, 30, 40, 0, 0));
        grainRow("gray 55", grain(70, 30, 0, 55, 0));
        grainRow("light 25", grain(70, 30, 0, 0, 25));
        grainRow("dark 75, gray 10, light 60", grain(50, 70, 75, 10, 60));

        // ---- colouring: the brush paints on the edited photo in the CPU view; the view shows it after Apply
        auto edited = [](Self &t) {
            // Gives the photo a look before the brush is used, so the test covers painting on an
            // edited photo. Exposure is part of it, hence the Hsl tolerance of this step.
            Document *doc = t.document();
            doc->preset.exposure.value = 30;
            doc->preset.temp.value = -25;
            doc->preset.contrast.value = 20;
            doc->preset.updateTables();
            emit Engine::instance()->setPreset(doc->preset);
            Engine::instance()->addToHistory();
        };
        auto colouring = [](rgb8 colour, double size, int opacity) {
            return [=](Self &t) {
                MainWindow *w = t.window();
                w->form()->modePanel->clickRetouchButton();
                RetouchWidget *retouch = t.panelOf<RetouchWidget>(PanelRow::Retouch);
                QVERIFY(retouch);
                QTest::mouseClick(retouch->form().coloringButton, Qt::LeftButton);
                QCOMPARE(Engine::instance()->mode(), 29);
                ColoringWidget *panel = t.panelOf<ColoringWidget>(PanelRow::Coloring);
                QVERIFY(panel && panel->isVisible());
                panel->form().toneColor->setColor(colour);
                panel->form().sizeSpinBox->setValue(size);
                panel->form().opacitySlider->setValue(opacity);
                QWidget *view = w->cpuRenderer;
                QVERIFY(view && view->isVisible());
                // A deep copy, as the brush paints on the document's own picture and the check
                // after the stroke needs the pixels from before it.
                const QImage before = t.document()->preset.mainImg.copy();
                // The window paints the dabs from the input it watches, as at start-up.
                Startup::installApplicationFilter(w);
                // The stroke passes through four points given in the photo. It is sent while the
                // filter is installed, because the window paints the dabs from what it sees there.
                t.strokeOnView(view, {QPointF(150, 120), QPointF(220, 160), QPointF(300, 200), QPointF(380, 300)});
                // The filter is removed right after the stroke, so the input of later steps and
                // rows does not pass through it.
                qApp->removeEventFilter(w);
                // The paint has to be in mainImg itself. If the stroke missed the view, the
                // comparison after Apply would be made on an unpainted photo and prove nothing
                // about the colouring.
                QVERIFY(t.document()->preset.mainImg != before);
                panel->form().applyButton->click();
                QCOMPARE(Engine::instance()->mode(), 7);
                QCOMPARE(w->viewLayout->currentWidget(), static_cast<QWidget *>(w->glWidget));
            };
        };
        auto warmer = [](Self &t) {
            // A colour change made after the tool was applied: the view and the saved render both
            // have to carry the new pixels through a later edit. No history entry is made, and
            // backTo() restores the temperature from base.
            Document *doc = t.document();
            doc->preset.temp.value = 40;
            doc->preset.updateTables();
            emit Engine::instance()->setPreset(doc->preset);
        };
        table.push_back({QStringLiteral("colouring: blue on an edited photo"), {
            {QStringLiteral("edited"), edited, Tolerance::Hsl},
            {QStringLiteral("painted, applied"), colouring(rgb8{40, 80, 220}, 60.0, 100)},
            {QStringLiteral("warmer after"), warmer}}});
        table.push_back({QStringLiteral("colouring: soft red at 60 %"), {
            {QStringLiteral("edited"), edited, Tolerance::Hsl},
            {QStringLiteral("painted, applied"), colouring(rgb8{220, 50, 40}, 120.0, 60)}}});

        // ---- background removal: the object on a new background, shown by the view after Apply
        auto replaceBackground = [](std::function<void(Self &, FgExtractWidget *)> choose) {
            // Goes through the panel as a user would: mark the object, mark the background, move
            // on, choose the new background and finish. What is chosen differs from row to row and
            // comes in as a function, which runs once the panel has reached step 2.
            return [choose](Self &t) {
                MainWindow *w = t.window();
                ToolFrameHarness::chooseBySearch(w, QStringLiteral("Remove background"), QStringLiteral("Remove background"));
                FgExtractWidget *panel = t.panelOf<FgExtractWidget>(PanelRow::FgExtract);
                QVERIFY(panel);
                QCOMPARE(Engine::instance()->mode(), 20);
                QWidget *view = w->cpuRenderer;
                QVERIFY(view && view->isVisible());
                // Lets the view paint once before the strokes begin, so they fall on a view that
                // has been laid out and shown for this tool.
                view->update();
                QCoreApplication::processEvents();
                // An object stroke down the astronaut, a background stroke round the picture's top and right.
                t.strokeOnView(view, {QPointF(250, 150), QPointF(240, 260), QPointF(230, 380)});
                // Switches the brush from the object to the background, so the order of the two
                // strokes must stay as it is.
                panel->form().s1BgRadioButton->click();
                t.strokeOnView(view, {QPointF(20, 250), QPointF(20, 20), QPointF(490, 20), QPointF(490, 250)});
                panel->form().nextButton->click();
                panel->form().nextButton->click();
                // Two presses of Next lead to step 2, where the background is chosen. The third
                // press below closes the tool, and mode 6 confirms it.
                QCOMPARE(panel->currentStep(), 2);
                choose(t, panel);
                panel->form().nextButton->click();
                QCOMPARE(Engine::instance()->mode(), 6);
                QVERIFY(t.document()->preset.fgExtractUsed);
                QCOMPARE(w->viewLayout->currentWidget(), static_cast<QWidget *>(w->glWidget));
            };
        };
        table.push_back({QStringLiteral("background removal: plain colour"), {
            {QStringLiteral("applied"), replaceBackground([](Self &, FgExtractWidget *p) {
                 p->form().colorWidget->setColor(rgb8{90, 170, 230});
                 // The signal is sent by hand, so the panel is told of the colour as it would be
                 // after a pick in the widget.
                 emit p->form().colorWidget->valueChanged();
             })},
            {QStringLiteral("warmer after"), warmer}}});
        table.push_back({QStringLiteral("background removal: catalogue picture"), {
            {QStringLiteral("applied"), replaceBackground([](Self &, FgExtractWidget *p) {
                 QListWidget *list = p->form().previewWidget;
                 // The previews arrive while the event loop runs, so the test waits for them. Two
                 // are needed because the item at position 1 is taken.
                 QTRY_VERIFY(list->count() >= 2);
                 QListWidgetItem *item = list->item(1);
                 // The item has to be scrolled into sight first, as the click goes to its
                 // rectangle within the visible part of the list.
                 list->scrollToItem(item);
                 QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(item).center());
                 // Waits until the chosen picture has been loaded. Otherwise Next could be pressed
                 // while the new background is still on its way.
                 QTRY_VERIFY(!Engine::instance()->currentDocument()->preset.fgExtractPreset.bgLoadedPath.isEmpty());
             })}}});
        return table;
    }

private slots:
    void toolParity_data()
    {
        QTest::addColumn<int>("row");
        for (size_t i = 0; i < toolPaths().size(); ++i)
            QTest::newRow(qPrintable(toolPaths()[i].name)) << int(i);
    }

    void toolParity()
    {
        QFETCH(int, row);
        const ToolPath &path = toolPaths()[size_t(row)];
        QImage gpu, cpu;
        // Each path starts from the unedited photo, and the history position noted next is where
        // backTo() has to return to.
        renderBoth(base, gpu, cpu);
        const int position = document()->historyPos;
        for (const Step &step : path.steps) {
            step.act(*this);
            // A step whose own checks failed is not compared. Its pictures would show an
            // unfinished state, and the message would hide the real cause.
            if (!QTest::currentTestFailed())
                compareShown(QStringLiteral("tool parity %1, %2").arg(path.name, step.moment), step.tolerance,
                             step.changes);
            // The steps depend on each other, so the path ends at the first one that fails. The
            // loop is left and the function is not, which lets backTo() below still tidy up the
            // window.
            if (QTest::currentTestFailed()) {
                qInfo().noquote() << "failed at" << step.moment;
                break;
            }
        }
        backTo(position);
        // The crop and geometry tools change the size of the working picture, so the size tells
        // whether the opened photo is really back.
        QCOMPARE(document()->preset.mainImg.size(), base.mainImg.size());
    }

    // Whether the state uses a control the CPU render steps in whole hue, saturation and lightness values.
    static bool hslSteps(const Preset &p)
    {
        // Chooses the tolerance for an effect from what it sets. An effect with an exposure of 10
        // gives true and is judged by Hsl, while one that sets nothing but curves gives false and
        // has to match under Same. A control that is rendered in whole steps has to be listed
        // here, or its effects are judged too strictly.
        bool bands = false;
        for (const auto &band : p.hsl)
            bands = bands || band.hue != 0 || band.saturation != 0 || band.lightness != 0;
        return bands || p.saturation.value != 0 || p.exposure.value != 0 || p.state == 1
               || p.autoImprove.skySaturation != 0 || p.autoImprove.skyLightness != 0 || p.autoImprove.hdrValue != 0;
    }

    // Every shipped effect of the catalogue, chosen by a click, at full, half and no strength.
    void effectParity_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("file");
        const QDir library(AppPaths::dataRoot() + QStringLiteral("/effects"));
        const QStringList categories = library.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        // Without this an empty or misplaced library would give no rows, and the test would seem
        // to pass with nothing compared.
        QVERIFY(!categories.isEmpty());
        for (const QString &category : categories)
            for (const QString &file : QDir(library.filePath(category)).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(category, file))) << category << file;
    }

    void effectParity()
    {
        QFETCH(QString, category);
        QFETCH(QString, file);
        QImage gpu, cpu;
        renderBoth(base, gpu, cpu);
        const int position = document()->historyPos;
        MainWindow *w = window();
        w->form()->modePanel->clickEffectsButton();
        QCOMPARE(Engine::instance()->mode(), 8);
        EffectsWidget *panel = w->effectsWidget;
        // The previews come in one by one and can move the items of the list, so the click waits
        // for them to arrive, for up to 60 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(ToolFrameHarness::effectPreviewsArrived(panel), 60000);
        panel->setCategory(category);
        QListWidgetItem *item = nullptr;
        // The entry is found by its file name within the category. If there is none, item stays
        // null and the check below reports the category and the file.
        for (const EffectEntry &entry : panel->entries().value(category))
            if (QFileInfo(entry.path).fileName() == file)
                item = entry.item;
        QVERIFY2(item, qPrintable(category + QLatin1Char('/') + file));
        QListWidget *list = panel->form().listWidget;
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(item).center());
        // Confirms that the click landed on the wanted effect and not on a neighbour, which would
        // be compared under the wrong name.
        QCOMPARE(list->currentItem(), item);
        const QString name = QStringLiteral("effect parity %1 %2").arg(category, file);
        // Read after the click, when the preset holds the controls of the effect. The one answer
        // is used for the three strengths.
        const Tolerance tolerance = hslSteps(document()->preset) ? Tolerance::Hsl : Tolerance::Same;
        for (int strength : {100, 50, 0}) {
            panel->strengthSlider()->slider()->setValue(strength);
            // At strength 0 the photo is expected to look as opened, so no visible effect is asked
            // for, just the agreement of the views.
            compareShown(QStringLiteral("%1 at %2").arg(name).arg(strength), tolerance, strength != 0);
            if (QTest::currentTestFailed())
                break;
        }
        // Runs after a failure as well, because the loop is left by break and not by return. The
        // panel is closed and the photo restored for the next effect.
        panel->form().cancelButton->click();
        backTo(position);
    }

private:
    // ---- pictures, text labels and stickers ----

    // Layers and labels placed through the tools, applied; both views then show the same
    // pixels (text and pictures are painted over the finished photo in both).
    struct DecorRow {
        const char *name;
        std::function<void(DecorSteps::Steps &)> place;
    };

    static const std::vector<DecorRow> &decorRows()
    {
        using DecorSteps::Steps;
        // Each entry works the real tools through Steps and leaves the result in the document.
        // decorParity() applies it and takes the pictures. The checks inside the entries confirm
        // that a setting reached the label, since a click that missed would still give two equal
        // views.
        static const std::vector<DecorRow> table = {
            {"picture: placed", [](Steps &s) {
                 s.placePicture(1);
                 s.pictureSettings(100, 0, 30, 135, 30);
             }},
            {"picture: opacity 45", [](Steps &s) {
                 s.placePicture(2);
                 s.pictureSettings(45, 0, 30, 135, 30);
             }},
            {"picture: soft shadow", [](Steps &s) {
                 s.placePicture(3);
                 s.pictureSettings(100, 70, 40, 135, 20);
             }},
            {"picture: sharp shadow upwards at 60 %", [](Steps &s) {
                 s.placePicture(4);
                 s.pictureSettings(60, 80, 0, 0, 15);
             }},
            {"picture: moved, turned and scaled", [](Steps &s) {
                 s.placePicture(5);
                 s.pictureSettings(100, 0, 30, 135, 30);
                 // Moves the picture by (-60, 40), turns it by 35 and scales it by 1.4. Rows that
                 // want just one of these pass QPoint(), 0 or 1 for the others, as the row
                 // enlarged three times does with QPoint(), 0 and 3.0.
                 s.dragPicture(QPoint(-60, 40), 35, 1.4);
             }},
            {"picture: turned with a shadow at 70 %", [](Steps &s) {
                 s.placePicture(6);
                 s.dragPicture(QPoint(), -50, 1);
                 s.pictureSettings(70, 60, 25, -120, 25);
             }},
            {"picture: enlarged three times", [](Steps &s) {
                 s.placePicture(7);
                 s.pictureSettings(100, 50, 10, 90, 10);
                 s.dragPicture(QPoint(), 0, 3.0);
             }},
            {"text: typed", [](Steps &s) { s.addText(QStringLiteral("Parity 100 %")); }},
            {"text: font, size, bold and colour", [](Steps &s) {
                 s.addText(QStringLiteral("Serif bold"));
                 s.manualSettings();
                 s.chooseFont(QStringLiteral("DejaVu Serif"));
                 s.text().sizeSpinBox->setValue(64);
                 QTest::mouseClick(s.text().boldButton, Qt::LeftButton);
                 s.chooseColour(s.text().colorWidget, rgb8{250, 210, 40});
                 QVERIFY(s.selectedLabel().bold);
             }},
            {"text: outline", [](Steps &s) {
                 s.addText(QStringLiteral("Outlined"));
                 s.manualSettings();
                 s.text().sizeSpinBox->setValue(56);
                 s.chooseColour(s.text().colorOutline, rgb8{20, 40, 160});
                 s.text().sizeSliderOutline->setValue(40);
                 QCOMPARE(s.selectedLabel().outline, 40);
             }},
            {"text: soft shadow", [](Steps &s) {
                 s.addText(QStringLiteral("Shadowed"));
                 s.manualSettings();
                 s.text().sizeSpinBox->setValue(56);
                 s.chooseColour(s.text().colorShadow, rgb8{90, 0, 0});
                 s.text().opacitySliderShadow->setValue(80);
                 s.text().softnessSliderShadow->setValue(40);
                 s.text().angleDialShadow->setValue(1100);
                 s.text().shiftSliderShadow->setValue(30);
                 QCOMPARE(s.selectedLabel().shadowOpacity, 80);
             }},
            {"text: sharp shadow, outline, turned on the view", [](Steps &s) {
                 s.addText(QStringLiteral("Turned"));
                 s.manualSettings();
                 s.text().sizeSpinBox->setValue(48);
                 s.text().sizeSliderOutline->setValue(25);
                 s.text().opacitySliderShadow->setValue(100);
                 s.text().softnessSliderShadow->setValue(0);
                 s.text().shiftSliderShadow->setValue(15);
                 s.dragLabel(-35, 1);
             }},
            {"text: two lines, centred, italic, underlined at 55 %", [](Steps &s) {
                 s.addText(QStringLiteral("Two"));
                 // The line break is typed as a key into the text field, and the check at the end
                 // expects it in the label as "Two\nlines here".
                 QTest::keyClick(s.text().plainTextEdit, Qt::Key_Return);
                 QTest::keyClicks(s.text().plainTextEdit, QStringLiteral("lines here"));
                 s.manualSettings();
                 s.text().sizeSpinBox->setValue(40);
                 QTest::mouseClick(s.text().centerButton, Qt::LeftButton);
                 QTest::mouseClick(s.text().italicButton, Qt::LeftButton);
                 QTest::mouseClick(s.text().underlineButton, Qt::LeftButton);
                 s.text().opacitySlider->setValue(55);
                 s.text().angleSlider->setValue(200);
                 QCOMPARE(s.selectedLabel().text, QStringLiteral("Two\nlines here"));
                 QVERIFY(s.selectedLabel().center && s.selectedLabel().italic && s.selectedLabel().underline);
             }},
            {"text: a style of the style page", [](Steps &s) {
                 s.addText(QStringLiteral("Styled"));
                 QTest::mouseClick(s.text().presetButton, Qt::LeftButton);
                 QListWidget *styles = s.text().previewWidget;
                 // The styles are waited for, and more than three are needed because the one at
                 // position 3 is clicked. The same position is then used to look up the font the
                 // label should have received.
                 QTRY_VERIFY(styles->count() > 3);
                 QTest::mouseClick(styles->viewport(), Qt::LeftButton, Qt::NoModifier,
                                   styles->visualItemRect(styles->item(3)).center());
                 QCOMPARE(s.selectedLabel().font, s.labels()->listStyles().value(styles->item(3)).font);
             }},
            {"sticker: placed", [](Steps &s) { s.addSticker(0); }},
            {"sticker: opacity 50", [](Steps &s) {
                 s.addSticker(1);
                 s.text().opacityStickerSlider->setValue(50);
                 QCOMPARE(s.selectedLabel().stickerOpacity, 50);
             }},
            {"sticker: turned and scaled", [](Steps &s) {
                 s.addSticker(2);
                 s.dragLabel(40, 1.3);
             }},
            {"stack: sticker, picture, text, sticker", [](Steps &s) {
                 // Labels and pictures are placed in turn, so the two kinds lie between each
                 // other. A view that painted all the pictures first and the labels afterwards
                 // would show another order where they overlap.
                 s.addSticker(0);
                 s.placePicture(1);
                 s.pictureSettings(100, 40, 20, 135, 10);
                 s.addText(QStringLiteral("Middle"));
                 s.addSticker(3);
                 s.text().opacityStickerSlider->setValue(70);
             }},
            {"stack: text under a picture at 70 %", [](Steps &s) {
                 s.addText(QStringLiteral("Under"));
                 s.manualSettings();
                 s.text().sizeSpinBox->setValue(80);
                 s.placePicture(2);
                 s.pictureSettings(70, 0, 30, 135, 30);
             }},
        };
        return table;
    }

private slots:
    void decorParity_data()
    {
        QTest::addColumn<int>("row");
        for (size_t i = 0; i < decorRows().size(); ++i)
            QTest::newRow(decorRows()[i].name) << int(i);
    }

    void decorParity()
    {
        QFETCH(int, row);
        const DecorRow &r = decorRows()[size_t(row)];
        DecorSteps::Steps steps(frame->window());
        steps.apply(); // a tool a failed row left open
        Engine *engine = Engine::instance();
        // A selection left from the row before is dropped before the plain picture is taken, so
        // the row starts with nothing chosen.
        engine->clipart()->resetSelection();
        engine->label()->resetSelection();
        QImage gpu, cpu;
        renderBoth(base, gpu, cpu);
        // The screen with no layers on it must equal the unedited view exactly. This shows that
        // nothing from the row before is left, and that a later difference comes from the layers
        // placed now.
        QCOMPARE(compareIn(DecorSteps::screenView(frame->window()), gpuBase, {gpuBase.rect()}).worst(), 0);
        r.place(steps);
        // A failure inside place() returns from that function alone. The row stops here, and the
        // apply() at the start of the next row closes the tool.
        if (QTest::currentTestFailed())
            return;
        steps.apply();
        if (QTest::currentTestFailed())
            return;
        // Asks for the view as on screen, because layers and labels are painted over the GPU frame
        // and would not be in a picture of the frame itself.
        renderShown(gpu, cpu, true);
        QCOMPARE(cpu.size(), gpu.size());
        // Layers cover a part of the photo, so the comparison keeps to the pixels that changed, as
        // in panelParity().
        const QRect box = changedBox(gpu, cpu);
        QVERIFY2(!box.isEmpty(), "neither view changed");
        checkParity(QStringLiteral("decor parity ") + QLatin1String(r.name), gpu, cpu, box, Tolerance::Same);
    }

private:
    // ---- the crop and geometry tools while they are open

    // How a view picture is compared with the saved one.
    enum class Reading {
        ViewFilter,  // the saved picture enlarged onto the view's pixels by the view's own filter
        SavedPixels, // the view read (cubic) at the centres of the saved picture's pixels
    };
    struct OpenRow {
        const char *name;
        bool crop; // the crop tool, else the geometry tool
        std::function<void(Self &)> act;
        Tolerance tolerance = Tolerance::Same;
        Reading reading = Reading::ViewFilter;
        std::function<void(Self &)> before = nullptr; // an edit made before the tool opens
    };

    // White balance, tint and contrast, kept in the history as a panel leaves them.
    static void colourEdit(Self &t)
    {
        // Gives a row an edited photo to open the tool on. The history entry is undone by
        // backTo(), since openToolParity() notes the position before this runs.
        Document *doc = t.document();
        doc->preset.temp.value = -25;
        doc->preset.tintPreset.value = 15;
        doc->preset.contrast.value = 15;
        doc->preset.updateTables();
        emit Engine::instance()->setPreset(doc->preset);
        Engine::instance()->addToHistory();
    }

    static const std::vector<OpenRow> &openRows()
    {
        // Not const, because some rows are completed after they have been added, through
        // table.back().
        static std::vector<OpenRow> table;
        if (!table.empty())
            return table;
        // The view resamples the photo once where the saved render resamples it to its own
        // pixels: the denser view is read at those pixels, with the painter tolerance.
        auto resampled = [](const char *name, std::function<void(GeometryWidget *)> edit) {
            // The panel is looked up when the row runs, after openToolParity() has opened the
            // tool. While the table is being built, no tool is open.
            table.push_back({name, false, [edit](Self &t) { edit(t.panelOf<GeometryWidget>(PanelRow::Geometry)); },
                             Tolerance::Hsl, Reading::SavedPixels});
        };
        auto mirrored = [](const char *name, std::function<void(GeometryWidget *)> edit) {
            // Leaves the tolerance at Same and the reading at ViewFilter: the saved picture is
            // enlarged as the view does it and then has to match closely.
            table.push_back({name, false, [edit](Self &t) { edit(t.panelOf<GeometryWidget>(PanelRow::Geometry)); }});
        };
        resampled("geometry open: rotate 5", [](GeometryWidget *p) { p->rotateSpinBox->setValue(5.0); });
        resampled("geometry open: rotate -7.3", [](GeometryWidget *p) {
            p->rotateSlider->setValue(GeometryWidget::sliderPosition(-7.3f));
        });
        resampled("geometry open: vertical 40", [](GeometryWidget *p) { p->vertical.slider->setValue(40); });
        resampled("geometry open: horizontal -30", [](GeometryWidget *p) { p->horizontal.slider->setValue(-30); });
        // The lens is corrected at the photo's own pixels as the saved render does, and the view
        // enlarges that picture: compared as the flips are.
        mirrored("geometry open: distortion 50", [](GeometryWidget *p) { p->distortion.slider->setValue(50); });
        mirrored("geometry open: distortion -60", [](GeometryWidget *p) { p->distortion.slider->setValue(-60); });
        resampled("geometry open: aspect 80", [](GeometryWidget *p) { p->aspect.slider->setValue(80); });
        resampled("geometry open: aspect -100", [](GeometryWidget *p) { p->aspect.slider->setValue(-100); });
        resampled("geometry open: rotate 4, crop not constrained", [](GeometryWidget *p) {
            p->constrainCropCheckBox->click();
            p->rotateSpinBox->setValue(4.0);
        });
        resampled("geometry open: mix", [](GeometryWidget *p) {
            p->vertical.slider->setValue(20);
            p->horizontal.slider->setValue(-15);
            p->aspect.slider->setValue(40);
            p->rotateSpinBox->setValue(2.5);
            p->flipHButton->click();
        });
        resampled("geometry open: rotate 3 on an edited photo", [](GeometryWidget *p) { p->rotateSpinBox->setValue(3.0); });
        // Adds the earlier edit to the row pushed just above, so this line has to follow it
        // directly.
        table.back().before = colourEdit;
        mirrored("geometry open: flip horizontal", [](GeometryWidget *p) { p->flipHButton->click(); });
        mirrored("geometry open: flip vertical", [](GeometryWidget *p) { p->flipVButton->click(); });
        mirrored("geometry open: flip both", [](GeometryWidget *p) {
            p->flipHButton->click();
            p->flipVButton->click();
        });

        // The crop tool shows the whole turned photo in the CPU view; inside the frame it
        // shows what Apply cuts out, drawn by the view's smooth painter.
        auto crop = [](const char *name, std::function<void(Self &, CropWidget *)> edit) {
            table.push_back({name, true, [edit](Self &t) { edit(t, t.panelOf<CropWidget>(PanelRow::Crop)); }});
        };
        crop("crop open: frame", [](Self &t, CropWidget *) {
            t.dragOnView(t.window()->cpuRenderer, QPointF(0, 0), QPointF(110, 90));
        });
        crop("crop open: angle 10", [](Self &, CropWidget *p) { p->form().rotateSpinBox->setValue(10.0); });
        crop("crop open: slider -4.5 and frame", [](Self &t, CropWidget *p) {
            p->form().rotateSlider->setValue(CropWidget::angleToSlider(-4.5f));
            // The turn can change the frame, so its corner is read afterwards and the drag starts
            // where the corner is now.
            const QRectF r = t.document()->preset.cropPreset.rect;
            t.dragOnView(t.window()->cpuRenderer, r.bottomRight(), r.bottomRight() - QPointF(90, 60));
        });
        crop("crop open: turn right", [](Self &, CropWidget *p) {
            QTest::mouseClick(p->form().rotateRightButton, Qt::LeftButton);
        });
        // The CPU view colours its reduced picture, the saved render the whole one.
        crop("crop open: frame on an edited photo", [](Self &t, CropWidget *) {
            const QRectF r = t.document()->preset.cropPreset.rect;
            t.dragOnView(t.window()->cpuRenderer, r.bottomRight(), r.bottomRight() - QPointF(110, 160));
        });
        // Both lines complete the row pushed just above: the edit made before the tool opens, and
        // the tolerance it needs.
        table.back().before = colourEdit;
        table.back().tolerance = Tolerance::Hsl;
        crop("crop open: turn left and frame", [](Self &t, CropWidget *p) {
            QTest::mouseClick(p->form().rotateLeftButton, Qt::LeftButton);
            const QRectF r = t.document()->preset.cropPreset.rect;
            t.dragOnView(t.window()->cpuRenderer, r.topLeft(), r.topLeft() + QPointF(60, 40));
        });
        return table;
    }


private slots:
    void openToolParity_data()
    {
        QTest::addColumn<int>("row");
        for (size_t i = 0; i < openRows().size(); ++i)
            QTest::newRow(openRows()[i].name) << int(i);
    }

    // What the view shows while the tool is open against what Apply saves, placed and
    // scaled as the view places and scales the photo.
    void openToolParity()
    {
        QFETCH(int, row);
        const OpenRow &r = openRows()[size_t(row)];
        MainWindow *w = window();
        Engine *engine = Engine::instance();
        QImage gpu, cpu;
        renderBoth(base, gpu, cpu);
        // Noted before the earlier edit of the row is made, so that backTo() undoes that edit
        // together with the tool.
        const int position = document()->historyPos;
        if (r.before)
            r.before(*this);
        if (r.crop)
            w->form()->actionCrop_and_rotate->trigger();
        else
            w->form()->actionDistortion_correction->trigger();
        QCOMPARE(engine->mode(), r.crop ? 1 : 2);
        r.act(*this);
        Document *doc = document();
        // An open tool fits the photo to the window, which enlarges this small one. A scale of 1.2
        // or less would mean that the fitted, enlarged view meant here is not what is being
        // tested.
        QVERIFY2(!QTest::currentTestFailed() && doc->scale > 1.2f,
                 qPrintable(QStringLiteral("fitted at %1").arg(double(doc->scale))));

        Difference d;
        QImage saved;
        if (r.crop) {
            // The CPU view's picture of the photo (the frame and its surround are painted over it).
            QCOMPARE(w->viewLayout->currentWidget(), static_cast<QWidget *>(w->cpuRenderer));
            // The picture of the view is taken while the frame is still being edited, and the
            // saved one after Apply, since both cannot be had at the same moment.
            engine->compute();
            const QImage shown = frame->shownImage();
            // The transform, the corner and the frame are copied before Apply is pressed, because
            // the cut photo is placed anew afterwards.
            const QTransform toView = doc->transform;
            const QPointF corner = doc->viewRect.topLeft();
            const QRectF frameRect = doc->preset.cropPreset.rect;
            // The frame in pixels of the picture shown, whose origin is the corner of the photo in
            // the view. With a scale of 1.5 and that corner at x = 100, a frame edge at 110 lies
            // at 265 in the view and at 165 in the picture.
            const QRectF inFrame(toView.map(frameRect.topLeft()) - corner, toView.map(frameRect.bottomRight()) - corner);
            QTest::mouseClick(panelOf<CropWidget>(PanelRow::Crop)->form().completeButton, Qt::LeftButton);
            QCOMPARE(engine->mode(), 6);
            ToolFrameHarness::gpuView(w); // the window settles and the history takes the cut
            saved = savedRender();
            QVERIFY(!saved.isNull() && !shown.isNull());
            // Apply cuts from the frame's corner rounded to whole pixels (after its edges snap to the border).
            const QRectF cut = document()->preset.cropPreset.rect;
            // A frame corner at 110.4 is cut at 110, so the saved picture has to be laid down at
            // 110 too. Using the fraction would shift it against the view by part of a pixel.
            const QPointF at(std::lround(cut.x()), std::lround(cut.y()));
            const QImage expected = OpenViewSteps::placedAsView(saved, toView, at, shown.size(), corner);
            // The comparison stays 2 pixels inside the frame, where the smoothing at the edge does
            // not mix in what lies outside the cut.
            d = compareIn(shown, expected, {OpenViewSteps::inside(inFrame, 2)});
        } else {
            // The GPU view presents the photo at its view place rounded to whole pixels.
            QCOMPARE(w->viewLayout->currentWidget(), static_cast<QWidget *>(w->glWidget));
            engine->compute();
            // Called so that the view settles; its result is not used. The whole framebuffer is
            // read below, since the photo is compared at the enlarged size the view shows.
            ToolFrameHarness::gpuView(w);
            const QImage shown = w->glWidget->grabFramebuffer().convertToFormat(QImage::Format_RGB888);
            const QTransform t = doc->transform;
            // The extra shift is applied after t and takes the fraction off its offset: 10.4 gets
            // a shift of -0.4 and becomes 10. The scale stays as it is.
            const QTransform toView = t * QTransform::fromTranslate(qRound(t.dx()) - t.dx(), qRound(t.dy()) - t.dy());
            const QRectF photo = doc->viewRect;
            saved = savedRender();
            QVERIFY(!saved.isNull());
            // Ties the two sizes together before any pixels are compared: a photo shown 768 wide
            // at scale 1.5 must be saved 512 wide.
            QCOMPARE(QSizeF(saved.size()), doc->viewRect.size() / double(doc->scale));
            // The two readings go in opposite directions. One enlarges the saved picture to the
            // pixels of the view, the other reads the view at the pixels of the saved picture.
            // Both leave out a border of 2 pixels, where the filters reach past the edge of the
            // photo.
            if (r.reading == Reading::ViewFilter) {
                const QImage expected = OpenViewSteps::filteredAsView(saved, toView, shown.size());
                d = compareIn(shown, expected, {OpenViewSteps::inside(photo, 2)});
            } else {
                const QImage read = OpenViewSteps::viewAtSavedPixels(shown, toView, saved.size());
                d = compareIn(read, saved, {saved.rect().adjusted(2, 2, -2, -2)});
            }
        }
        // A saved picture of another size has plainly changed, so it counts as the largest effect,
        // 255, and is not compared pixel by pixel. With the size unchanged the worst difference
        // from the unedited render counts.
        const int effect = saved.size() == cpuBase.size() ? compareIn(saved, cpuBase, {saved.rect()}).worst() : 255;
        qInfo().noquote() << "open tool parity" << r.name << ":" << d.text() << "| effect" << effect;
        // The window is restored before the verdicts below, so a row that fails on them does not
        // leave its tool or its cut behind.
        backTo(position);
        QCOMPARE(document()->preset.mainImg.size(), base.mainImg.size());
        // If the control had done nothing, the view and the saved picture would both show the
        // opened photo and agree, so a visible change is demanded as well.
        QVERIFY2(effect >= 4, "Apply saves the opened photo");
        QVERIFY2(d.within(r.tolerance), qPrintable(d.text()));
    }
};

QTEST_MAIN(TestGlViewParityEndToEnd)
#include "tst_glviewparitye2e.moc"
