// test-labels: gl
// The tuning panel through the real main window: it is built hidden and
// registered, its curves and hue bands reach an opened photo so exposure and the
// hue bands act on the render, and shown directly it saves and resets its file.
#include "algorithms/autocorrection.h"
#include "engine/engine.h"
#include "engine/engineplugins.h"
#include "gui/shell/mainwindow/mainwindow.h"
#include "gui/tuning/debugsettingsfile.h"
#include "gui/tuning/debugwidget.h"
#include "gui/tuning/debugwidgetform.h"
#include "gui/widgets/slider.h"
#include "render/cpu/cpurenderer.h"
#include "testsupport.h"

#include <QPushButton>
#include <QSpinBox>
#include <QStackedLayout>
#include <QtTest>

namespace {

// Mean of the three channels of the view's picture, and its mean chroma.
void measure(const QImage &image, double &mean, double &chroma)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    double sum = 0, c = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const uchar *p = rgb.constScanLine(y);
        for (int x = 0; x < rgb.width(); ++x, p += 3) {
            sum += p[0] + p[1] + p[2];
            c += std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]});
        }
    }
    const double n = double(rgb.width()) * rgb.height();
    mean = sum / (3 * n);
    chroma = c / n;
}

} // namespace

class TestDebugWidgetEndToEnd : public QObject
{
    Q_OBJECT

    static void render(MainWindow &window, double &mean, double &chroma)
    {
        Engine *engine = Engine::instance();
        // The panels show what the test wrote into the document, so their read keeps it.
        if (Document *doc = engine->currentDocument())
            emit engine->setPreset(doc->preset);
        engine->compute();
        // A render asked for while one runs follows it: wait until the view is idle.
        do {
            engine->waitRenderer();
            QCoreApplication::processEvents();
        } while (window.cpuRenderer->isRendering());
        QVERIFY(window.cpuRenderer->image && !window.cpuRenderer->image->isNull());
        measure(*window.cpuRenderer->image, mean, chroma);
    }

private slots:
    void cleanup() { Engine::instance()->closeDocument(); }

    void panelThroughTheMainWindow()
    {
        MainWindow window;
        window.resize(1000, 760);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        DebugWidget *panel = window.debugWidget;
        QVERIFY(panel);
        QCOMPARE(Engine::instance()->debugWidget(), panel);
        QVERIFY(panel->isWindow() && !panel->isVisible());

        window.openImageAction(TestSupport::fixture(QStringLiteral("skimage/coffee.png")));
        Document *doc = Engine::instance()->currentDocument();
        QVERIFY(doc);
        QCOMPARE(window.viewLayout->currentWidget(), window.cpuRenderer);
        // The opened photo's base state and current state carry the shipped tuning.
        QCOMPARE(doc->basePreset.exposure.tableUp.size(), 256);
        QCOMPARE(doc->preset.exposure.tableDown.size(), 256);
        QCOMPARE(doc->preset.hsl[5].centre, 240);
        QCOMPARE(doc->preset.vignettingPreset.vignettingH, 0.6f);

        double mean0, chroma0;
        render(window, mean0, chroma0);

        // Exposure +50, as the exposure slider sets it: the render brightens.
        doc->preset.exposure.value = 50;
        doc->preset.exposure.updateTable();
        double mean1, chroma1;
        render(window, mean1, chroma1);
        QVERIFY2(mean1 > mean0 + 8, qPrintable(QStringLiteral("%1 -> %2").arg(mean0).arg(mean1)));
        doc->preset.exposure.value = 0;
        doc->preset.exposure.updateTable();

        // The red and orange bands take the coffee's colour away.
        doc->preset.hsl[0].saturation = -100;
        doc->preset.hsl[1].saturation = -100;
        double mean2, chroma2;
        render(window, mean2, chroma2);
        QVERIFY2(chroma2 < chroma0 * 0.8, qPrintable(QStringLiteral("%1 -> %2").arg(chroma0).arg(chroma2)));
        doc->preset.hsl[0].saturation = 0;
        doc->preset.hsl[1].saturation = 0;

        // Shown directly: a panel value reaches the photo at the next read, Save
        // writes the per-user file and Reset to last state brings a changed value back.
        panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        DebugWidgetForm *f = panel->form();
        const int historyBefore = doc->history.size();
        f->gpuSharpnessDbgSlider->setValue(45);
        QCOMPARE(doc->preset.gpuSharpness, 45);
        f->saveButton->click();
        QVERIFY(QFile::exists(DebugSettings::savePath()));
        f->gpuSharpnessDbgSlider->setValue(80);
        QCOMPARE(doc->preset.gpuSharpness, 80);
        f->resetButton->click();
        QCOMPARE(f->gpuSharpnessDbgSlider->value(), 45);
        QCOMPARE(doc->preset.gpuSharpness, 45);
        QCOMPARE(doc->history.size(), historyBefore);
        panel->hide();
        QVERIFY(QFile::remove(DebugSettings::savePath()));
    }

    // The automatic-correction test buttons on a real photo: the measured values land
    // in the document and the render follows them.
    void autoButtonsThroughTheMainWindow()
    {
        registerAutoCorrection(Engine::plugins().autoCorrection);
        MainWindow window;
        window.resize(1000, 760);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.openImageAction(TestSupport::fixture(QStringLiteral("skimage/coffee.png")));
        Document *doc = Engine::instance()->currentDocument();
        QVERIFY(doc);
        double mean0, chroma0;
        render(window, mean0, chroma0);

        // The exposure step measures the 768 x 768 copy as the function does on its own.
        QImage copy = Engine::analysisCopy(doc->images[0], QSize(768, 768));
        Preset expected = doc->preset;
        autoExposure(copy, expected);
        QVERIFY(expected.exposure.value != 0);
        window.debugWidget->form()->exposureButton->click();
        QCOMPARE(doc->preset.exposure.value, expected.exposure.value);
        double mean1, chroma1;
        render(window, mean1, chroma1);
        QVERIFY2((mean1 - mean0) * expected.exposure.value > 0,
                 qPrintable(QStringLiteral("%1 -> %2").arg(mean0).arg(mean1)));

        // Full auto starts again from the opened state and fills the estimates.
        window.debugWidget->form()->aFullAutoButton->click();
        QVERIFY(!doc->preset.curvePreset.isEqual(doc->basePreset.curvePreset));
        QVERIFY(doc->preset.vibrance.value != 0);
        double mean2, chroma2;
        render(window, mean2, chroma2);
        QVERIFY(mean2 != mean0 || chroma2 != chroma0);
        Engine::plugins() = EnginePlugins();
    }
};

QTEST_MAIN(TestDebugWidgetEndToEnd)
#include "tst_debugwidgete2e.moc"
