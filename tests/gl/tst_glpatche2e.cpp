// test-labels: gl
// The patch tool works on the CPU view: opening it from the GPU view switches the
// view over, leaving it switches back. A patch on a turned photo shows in the GPU
// view as the saved file has it.
// test-sources: ../support/toolframeharness.cpp
#include "core/startup.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/panels/composition/geometrywidget.h"
#include "gui/panels/retouch/patchwidget.h"
#include "gui/panels/retouch/retouchwidget.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/modepanel.h"
#include "gui/shell/preferenceswidget.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/spinbox.h"
#include "render/cpu/cpurenderer.h"
#include "render/gl/glwidget.h"
#include "toolframeharness.h"

#include <QPushButton>
#include <QStackedLayout>
#include <QtTest>

#include <cmath>

using ToolFrameHarness::Frame;

class TestGlPatchEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ToolFrameHarness::forceGpuView(); }

    void patchSuspendsTheGpuView()
    {
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        QVERIFY2(window->glWidget, "no GPU view under the test display");
        QVERIFY(frame.openPhoto());
        QCOMPARE(window->viewLayout->currentWidget(), static_cast<QWidget *>(window->glWidget));
        QVERIFY(Engine::useGpu());

        window->form()->modePanel->clickRetouchButton();
        auto *retouch = qobject_cast<RetouchWidget *>(window->toolPanel(PanelRow::Retouch));
        QTest::mouseClick(retouch->form().patchButton, Qt::LeftButton);
        auto *panel = qobject_cast<PatchWidget *>(window->toolPanel(PanelRow::Patch));
        QCOMPARE(Engine::instance()->mode(), 27);
        QVERIFY(panel->savedGpuMode);
        QVERIFY(!Engine::useGpu());
        QCOMPARE(window->viewLayout->currentWidget(), static_cast<QWidget *>(window->cpuRenderer));

        panel->form().completeButton->click();
        QCOMPARE(Engine::instance()->mode(), 7);
        QVERIFY(Engine::useGpu());
        QVERIFY(AppPreferences::instance().useGpu);
        QCOMPARE(window->viewLayout->currentWidget(), static_cast<QWidget *>(window->glWidget));
    }

    // A photo turned by the geometry tool, then patched (in the GPU view, or in the CPU
    // view before the GPU view is switched on): the GPU view at 100 % shows the photo
    // turned once, with the patch where it was made, as the saved file has it.
    void patchOnTurnedPhotoShowsAsSaved_data()
    {
        QTest::addColumn<bool>("gpuAtEntry");
        QTest::newRow("from the GPU view") << true;
        QTest::newRow("in the CPU view, GPU view after") << false;
    }
    void patchOnTurnedPhotoShowsAsSaved()
    {
        QFETCH(bool, gpuAtEntry);
        ToolFrameHarness::forceGpuView();
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        QVERIFY2(window->glWidget, "no GPU view under the test display");
        Startup::installApplicationFilter(window);
        Engine *engine = Engine::instance();
        Document *doc = frame.openFixture(QStringLiteral("skimage/coffee.png"));
        QVERIFY(doc);
        if (!gpuAtEntry)
            window->setGpuPreference(false);

        window->form()->actionDistortion_correction->trigger();
        QCOMPARE(engine->mode(), 2);
        auto *geometry = qobject_cast<GeometryWidget *>(window->toolPanel(PanelRow::Geometry));
        QVERIFY(geometry);
        geometry->rotateSpinBox->setValue(5.0);
        QTest::mouseClick(geometry->completeButton(), Qt::LeftButton);
        QCOMPARE(engine->mode(), 6);

        // A lasso round a spot of the cup's rim, its copy dragged 60 pixels to the right.
        window->form()->modePanel->clickRetouchButton();
        auto *retouch = qobject_cast<RetouchWidget *>(window->toolPanel(PanelRow::Retouch));
        QTest::mouseClick(retouch->form().patchButton, Qt::LeftButton);
        auto *panel = qobject_cast<PatchWidget *>(window->toolPanel(PanelRow::Patch));
        QCOMPARE(engine->mode(), 27);
        QWidget *view = window->cpuRenderer;
        QCOMPARE(window->viewLayout->currentWidget(), view);
        const QPointF spot(230, 170);
        QVector<QPoint> lasso;
        for (int i = 0; i <= 24; ++i)
            lasso << ToolFrameHarness::widgetPoint(
                doc, spot + 12 * QPointF(std::cos(i * M_PI / 12), std::sin(i * M_PI / 12)), view);
        ToolFrameHarness::drag(view, lasso);
        const QPoint from = ToolFrameHarness::widgetPoint(doc, spot, view);
        ToolFrameHarness::drag(view, from, ToolFrameHarness::widgetPoint(doc, spot + QPointF(60, 0), view));
        QCOMPARE(doc->preset.patchPreset.size(), 1);
        panel->form().completeButton->click();
        QCOMPARE(engine->mode(), 7);
        if (!gpuAtEntry)
            window->setGpuPreference(true);
        QCOMPARE(window->viewLayout->currentWidget(), static_cast<QWidget *>(window->glWidget));

        engine->setScale(1.0f);
        const QImage saved = ToolFrameHarness::savedRender();
        const QImage shown = ToolFrameHarness::gpuView(window);
        QCOMPARE(shown.size(), saved.size());
        const double whole = ToolFrameHarness::difference(shown, saved);
        const QRect around = QRect(spot.toPoint() - QPoint(16, 16), QSize(33, 33));
        const double patched = ToolFrameHarness::difference(shown.copy(around), saved.copy(around));
        qInfo().noquote() << "GPU view against the saved render:" << whole << "at the patch" << patched;
        QVERIFY2(whole < 2.0 && patched < 4.0, qPrintable(QStringLiteral("%1, at the patch %2").arg(whole).arg(patched)));
    }
};

QTEST_MAIN(TestGlPatchEndToEnd)
#include "tst_glpatche2e.moc"
