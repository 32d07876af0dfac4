// The geometry tool used as a new user would, through the real main window with
// the CPU view: the Composition tab, Geometry, distortion 50 and 5 degrees, the
// grid, Apply; then Tools > Distortion correction again, a mirror and an undo
// that crosses the opening; then a keystone and Cancel.
// test-labels: gl
// test-sources: ../../../support/toolframeharness.cpp
#include "algorithms/geometry.h"
#include "core/startup.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/panels/composition/compositionwidget.h"
#include "gui/panels/composition/geometrywidget.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/spinbox.h"
#include "render/cpu/cpurenderer.h"
#include "services/usagetracker.h"
#include "toolframeharness.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QStackedLayout>
#include <QtTest>

using ToolFrameHarness::Frame;

class TestGeometryEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void distortRotateApplyUndoCancel()
    {
        QStringList events;
        UsageTracker::setEventObserver([&events](const QStringList &f) { events << f.mid(0, 2).join('/'); });
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        MainWindowForm *form = window->form();
        Engine *engine = Engine::instance();
        if (Engine::useGpu())
            window->setGpuPreference(false);
        auto *page = qobject_cast<CompositionWidget *>(window->toolPanel(PanelRow::Composition));
        auto *panel = qobject_cast<GeometryWidget *>(window->toolPanel(PanelRow::Geometry));
        QVERIFY(page && panel);
        Startup::installApplicationFilter(window);
        QVERIFY(frame.openPhoto(QSize(1200, 800)));
        Document *doc = frame.document();
        const QImage before = frame.shownImage();
        QVERIFY(form->actionDistortion_correction->isEnabled());
        const bool preferencesWere = form->actionPreferencese->isEnabled();
        const bool gpuActionWas = form->actionUse_GPU->isEnabled();

        QTest::mouseClick(form->modePanel->findChild<QPushButton *>("compositionButton"), Qt::LeftButton);
        QVERIFY(page->geometryButton->isEnabled());
        QTest::mouseClick(page->geometryButton, Qt::LeftButton);
        QCOMPARE(engine->mode(), 2);
        QCOMPARE(window->controlLayout->currentWidget(), panel);
        QVERIFY(!form->menuRotateImage->isEnabled());
        QVERIFY(!form->actionUse_GPU->isEnabled() && !form->actionPreferencese->isEnabled());
        const int entryPos = doc->historyPos;

        panel->distortion.slider->setValue(50);
        panel->rotateSpinBox->setValue(5.0);
        engine->addToHistory();
        QCOMPARE(doc->preset.geometryPreset.distortion, 50);
        QCOMPARE(doc->preset.geometryPreset.angle, 5.0f);
        const QSize live = doc->preset.mainImg.size();
        QVERIFY2(live.width() < 1200 && live.height() < 800, qPrintable(QStringLiteral("%1x%2").arg(live.width()).arg(live.height())));
        const QImage corrected = frame.shownImage();
        QVERIFY(ToolFrameHarness::difference(corrected, before) > 1.0 || corrected.size() != before.size());

        // The grid is drawn over the view.
        QWidget *view = window->cpuRenderer;
        const QImage plain = view->grab().toImage();
        panel->showGridCheckBox->setChecked(true);
        frame.shownImage();
        const QImage gridded = view->grab().toImage();
        QVERIFY(gridded != plain);
        panel->showGridCheckBox->setChecked(false);

        QTest::mouseClick(panel->completeButton(), Qt::LeftButton);
        QTest::qWait(400);
        QCOMPARE(events.last(), QStringLiteral("Geometry/Apply"));
        QCOMPARE(engine->mode(), 6);
        QCOMPARE(window->controlLayout->currentWidget(), page);
        QVERIFY(form->menuRotateImage->isEnabled());
        QCOMPARE(form->actionPreferencese->isEnabled(), preferencesWere);
        QCOMPARE(form->actionUse_GPU->isEnabled(), gpuActionWas);
        QVERIFY(Geometry::ofEngine()->source.isNull());
        // The full-size result: the size and pixels of the CPU correction of the photo.
        Geometry reference;
        QImage expected;
        reference.computeOne(doc->preset.originImg, expected, doc->preset.geometryPreset);
        QCOMPARE(doc->preset.mainImg.size(), expected.size());
        QVERIFY(ToolFrameHarness::difference(doc->preset.mainImg, expected) < 0.01);
        QCOMPARE(doc->historyPos, entryPos + 1);
        QCOMPARE(doc->history.size(), entryPos + 2);

        // Again from the menu: mirror, then an undo that crosses the opening
        // cancels the tool first and leaves the applied state.
        const QImage applied = doc->preset.mainImg;
        form->actionDistortion_correction->trigger();
        QCOMPARE(engine->mode(), 2);
        QCOMPARE(panel->distortion.slider->value(), 50);
        panel->flipHButton->setChecked(true);
        engine->addToHistory();
        QCOMPARE(doc->historyPos, entryPos + 2);
        form->actionUndo->trigger();
        QCOMPARE(events.last(), QStringLiteral("Geometry/Cancel"));
        QCOMPARE(engine->mode(), 6);
        QVERIFY(!doc->preset.geometryPreset.flipHorizontal);
        QCOMPARE(doc->historyPos, entryPos + 1);
        QCOMPARE(doc->preset.mainImg.size(), applied.size());
        QVERIFY(ToolFrameHarness::difference(doc->preset.mainImg, applied) < 0.01);

        // Keystone and Cancel: the applied state and the history of the opening.
        form->actionDistortion_correction->trigger();
        QCOMPARE(engine->mode(), 2);
        panel->vertical.slider->setValue(30);
        QVERIFY(doc->preset.mainImg.size() != applied.size()
                || ToolFrameHarness::difference(doc->preset.mainImg, applied) > 0.5);
        QTest::mouseClick(panel->cancelButton(), Qt::LeftButton);
        QTest::qWait(400);
        QCOMPARE(events.last(), QStringLiteral("Geometry/Cancel"));
        QCOMPARE(engine->mode(), 6);
        QCOMPARE(doc->preset.geometryPreset.vertical, 0);
        QCOMPARE(doc->preset.mainImg.size(), applied.size());
        QVERIFY(ToolFrameHarness::difference(doc->preset.mainImg, applied) < 0.01);
        QCOMPARE(doc->historyPos, entryPos + 1);
        UsageTracker::setEventObserver(nullptr);
    }
};

QTEST_MAIN(TestGeometryEndToEnd)
#include "tst_geometrye2e.moc"
