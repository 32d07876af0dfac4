// Sun rays with the GPU view, through the real main window: the tool drags the
// sun over the CPU view, and Apply brings the GPU view back showing the rays.
// test-labels: gl
// test-sources: ../support/toolframeharness.cpp
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/panels/effects/sunrayswidget.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/preferenceswidget.h"
#include "gui/widgets/buttons.h"
#include "render/cpu/cpurenderer.h"
#include "render/gl/glwidget.h"
#include "toolframeharness.h"

#include <QAction>
#include <QStackedLayout>
#include <QtTest>

using ToolFrameHarness::difference;
using ToolFrameHarness::Frame;
using ToolFrameHarness::gpuView;

// Follows one visit to the tool: a picture before it, the switch to the CPU view on entry, the
// return on Apply and a picture after it.
class TestGlSunraysEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ToolFrameHarness::forceGpuView(); }

    void gpuViewComesBackWithTheRays()
    {
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        Engine *engine = Engine::instance();
        // Without the widget there is nothing to compare, so the test skips before a photo is
        // opened.
        if (!window->glWidget)
            QSKIP("no GPU view on this display");
        QVERIFY(frame.openPhoto());
        QCOMPARE(window->viewLayout->currentWidget(), static_cast<QWidget *>(window->glWidget));
        const QImage before = gpuView(window);

        // Entering the tool turns the GPU preference off and disables its action. The panel keeps
        // gpuWasOn, and the checks after Apply expect the preference and the action back.
        emit engine->modeSunraysActivate();
        QCOMPARE(engine->mode(), 25);
        QVERIFY(!AppPreferences::instance().useGpu);
        QCOMPARE(window->viewLayout->currentWidget(), static_cast<QWidget *>(window->cpuRenderer));
        QVERIFY(!window->form()->actionUse_GPU->isEnabled());
        QVERIFY(window->sunraysWidget->gpuWasOn);

        // Nothing is dragged here, so the rays of the tool's own settings have to be visible by
        // themselves.
        window->sunraysWidget->form().completeButton->click();
        QCOMPARE(engine->mode(), 10);
        QVERIFY(AppPreferences::instance().useGpu);
        QCOMPARE(window->viewLayout->currentWidget(), static_cast<QWidget *>(window->glWidget));
        QVERIFY(window->form()->actionUse_GPU->isEnabled());
        const Document *doc = frame.document();
        QCOMPARE(doc->images[7].size(), doc->preset.mainImg.size());
        const QImage after = gpuView(window);
        // A GPU view that came back with the old picture would give a difference of 0 and fail.
        QVERIFY2(difference(after, before) > 2, qPrintable(QString::number(difference(after, before))));
    }
};

QTEST_MAIN(TestGlSunraysEndToEnd)
#include "tst_glsunrayse2e.moc"
