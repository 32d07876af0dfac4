// test-labels: gl
// The patch tool works on the CPU view: opening it from the GPU view switches the
// view over, leaving it switches back.
// test-sources: ../support/toolframeharness.cpp
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/panels/retouch/patchwidget.h"
#include "gui/panels/retouch/retouchwidget.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/modepanel.h"
#include "gui/shell/preferenceswidget.h"
#include "gui/widgets/buttons.h"
#include "render/cpu/cpurenderer.h"
#include "render/gl/glwidget.h"
#include "toolframeharness.h"

#include <QPushButton>
#include <QStackedLayout>
#include <QtTest>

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
};

QTEST_MAIN(TestGlPatchEndToEnd)
#include "tst_glpatche2e.moc"
