// The geometry tool used as a new user would, through the real main window with
// the CPU view: the Composition tab, Geometry, distortion 50 and 5 degrees, the
// grid, Apply; then Tools > Distortion correction again, a mirror and an undo
// that crosses the opening; then a keystone and Cancel. A correction of a shipped
// photo saved and counted by the histogram, with the CPU and the GPU view.
// test-labels: gl
// test-sources: ../../../support/toolframeharness.cpp
#include "algorithms/geometry.h"
#include "core/startup.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/panels/composition/compositionwidget.h"
#include "gui/panels/composition/geometrywidget.h"
#include "gui/shell/histogramwidget.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/spinbox.h"
#include "render/cpu/cpurenderer.h"
#include "services/usagetracker.h"
#include "testsupport.h"
#include "toolframeharness.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QStackedLayout>
#include <QTemporaryDir>
#include <QtTest>

using ToolFrameHarness::Frame;

// Drives the geometry tool through a real main window, with clicks, menu actions and slider values
// in place of direct calls to the algorithm. A photo is opened, the tool is entered in mode 2, a
// control is moved, and Apply or Cancel leaves the tool again. Applied pictures are checked
// against a separate Geometry object that corrects the original photo with the same preset. The
// first test follows the history and the state of the menus on the CPU view; the second follows
// the corrected picture into a saved file and the histogram on either view.
class TestGeometryEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void distortRotateApplyUndoCancel()
    {
        QStringList events;
        // Keeps the first two fields of an event, so events.last() tells whether the tool was left
        // by Apply or by Cancel.
        UsageTracker::setEventObserver([&events](const QStringList &f) { events << f.mid(0, 2).join('/'); });
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        MainWindowForm *form = window->form();
        Engine *engine = Engine::instance();
        // The test grabs the CPU view and compares pixels with a CPU correction, so the GPU view
        // is switched off first.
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
        // Both actions are disabled inside the tool. Their earlier states are kept because leaving
        // must restore those states, whatever they were, and not simply enable the actions.
        const bool preferencesWere = form->actionPreferencese->isEnabled();
        const bool gpuActionWas = form->actionUse_GPU->isEnabled();

        QTest::mouseClick(form->modePanel->findChild<QPushButton *>("compositionButton"), Qt::LeftButton);
        QVERIFY(page->geometryButton->isEnabled());
        QTest::mouseClick(page->geometryButton, Qt::LeftButton);
        QCOMPARE(engine->mode(), 2);
        QCOMPARE(window->controlLayout->currentWidget(), panel);
        QVERIFY(!form->menuRotateImage->isEnabled());
        QVERIFY(!form->actionUse_GPU->isEnabled() && !form->actionPreferencese->isEnabled());
        // All history checks below count from here, so they don't depend on how many steps opening
        // the photo made.
        const int entryPos = doc->historyPos;

        // Two controls are moved before a single addToHistory(), so they form one step.
        panel->distortion.slider->setValue(50);
        panel->rotateSpinBox->setValue(5.0);
        engine->addToHistory();
        QCOMPARE(doc->preset.geometryPreset.distortion, 50);
        QCOMPARE(doc->preset.geometryPreset.angle, 5.0f);
        // The live correction trims the picture, so both sides must be smaller than those of the
        // 1200 x 800 photo.
        const QSize live = doc->preset.mainImg.size();
        QVERIFY2(live.width() < 1200 && live.height() < 800, qPrintable(QStringLiteral("%1x%2").arg(live.width()).arg(live.height())));
        const QImage corrected = frame.shownImage();
        QVERIFY(ToolFrameHarness::difference(corrected, before) > 1.0 || corrected.size() != before.size());

        // The grid is drawn over the view.
        QWidget *view = window->cpuRenderer;
        // grab() takes the widget as painted, overlays included. Only the check box changes
        // between the two grabs, so a difference between them is the grid.
        const QImage plain = view->grab().toImage();
        panel->showGridCheckBox->setChecked(true);
        frame.shownImage();
        const QImage gridded = view->grab().toImage();
        QVERIFY(gridded != plain);
        panel->showGridCheckBox->setChecked(false);

        QTest::mouseClick(panel->completeButton(), Qt::LeftButton);
        // Keeps the event loop running, so that work put off by the click can finish before the
        // checks.
        QTest::qWait(400);
        QCOMPARE(events.last(), QStringLiteral("Geometry/Apply"));
        QCOMPARE(engine->mode(), 6);
        QCOMPARE(window->controlLayout->currentWidget(), page);
        QVERIFY(form->menuRotateImage->isEnabled());
        QCOMPARE(form->actionPreferencese->isEnabled(), preferencesWere);
        QCOMPARE(form->actionUse_GPU->isEnabled(), gpuActionWas);
        // Once the tool is left, the shared Geometry object no longer holds its source picture.
        QVERIFY(Geometry::ofEngine()->source.isNull());
        // The full-size result: the size and pixels of the CPU correction of the photo.
        Geometry reference;
        QImage expected;
        // Starts from originImg, so the applied picture must match one correction of the untouched
        // photo and not a correction laid over the live result.
        reference.computeOne(doc->preset.originImg, expected, doc->preset.geometryPreset);
        QCOMPARE(doc->preset.mainImg.size(), expected.size());
        QVERIFY(ToolFrameHarness::difference(doc->preset.mainImg, expected) < 0.01);
        QCOMPARE(doc->historyPos, entryPos + 1);
        // The edits and Apply together make one step. With entryPos 0, the position is 1 and the
        // history holds two entries, 0 and 1.
        QCOMPARE(doc->history.size(), entryPos + 2);

        // Again from the menu: mirror, then an undo that crosses the opening
        // cancels the tool first and leaves the applied state.
        const QImage applied = doc->preset.mainImg;
        form->actionDistortion_correction->trigger();
        QCOMPARE(engine->mode(), 2);
        // The tool reopens with the applied values in its controls, so the new edit builds on the
        // distortion of 50.
        QCOMPARE(panel->distortion.slider->value(), 50);
        panel->flipHButton->setChecked(true);
        engine->addToHistory();
        // The mirror is the step after the opening, which was at entryPos + 1. Undoing it goes
        // back to the opening, and that closes the tool with Cancel.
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
        // No addToHistory() follows this change: the live picture moves while the history stays at
        // entryPos + 1, and Cancel has to take back the picture and the preset value.
        panel->vertical.slider->setValue(30);
        // Either sign of a change will do: another size, or the same size with different pixels.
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

    void correctionSavedAndCounted_data()
    {
        QTest::addColumn<bool>("gpu");
        QTest::addColumn<QString>("control"); // the slider moved: distortion, aspect or vertical
        QTest::newRow("distortion, CPU view") << false << "distortion";
        QTest::newRow("keystone, CPU view") << false << "vertical";
        QTest::newRow("distortion, GPU view") << true << "distortion";
        QTest::newRow("aspect, GPU view") << true << "aspect";
        QTest::newRow("keystone, GPU view") << true << "vertical";
    }
    // A correction applied to a shipped photo and saved: the file holds the photo as
    // corrected, the view keeps it, and the histogram counts that picture.
    void correctionSavedAndCounted()
    {
        QFETCH(bool, gpu);
        QFETCH(QString, control);
        // Comes before the Frame, whose window is then asked whether it has a GL view.
        if (gpu)
            ToolFrameHarness::forceGpuView();
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        Engine *engine = Engine::instance();
        if (gpu)
            QVERIFY(window->glViewAvailable);
        window->setGpuPreference(gpu);
        // Setting the preference is only a request, so the view really in use is checked;
        // otherwise a GPU row could pass on the CPU view.
        QCOMPARE(Engine::useGpu(), gpu);
        auto *panel = qobject_cast<GeometryWidget *>(window->toolPanel(PanelRow::Geometry));
        QVERIFY(panel);
        QVERIFY(frame.openPhoto(QImage(TestSupport::fixture(QStringLiteral("skimage/chelsea.png")))));
        Document *doc = frame.document();
        window->form()->actionDistortion_correction->trigger();
        QCOMPARE(engine->mode(), 2);
        // A reference to the chosen row lets one test body serve all three controls. A name other
        // than "distortion" or "aspect" falls through to vertical.
        auto &row = control == QLatin1String("distortion") ? panel->distortion
                    : control == QLatin1String("aspect")   ? panel->aspect
                                                           : panel->vertical;
        row.slider->setValue(40);
        engine->addToHistory();
        QTest::mouseClick(panel->completeButton(), Qt::LeftButton);
        QVERIFY(engine->mode() != 2);
        // Applying must not switch the view that the row is meant to test.
        QCOMPARE(Engine::useGpu(), gpu);
        Geometry reference;
        QImage expected;
        reference.computeOne(doc->preset.originImg, expected, doc->preset.geometryPreset);
        // The correction has to change the size, or the size check on the saved file could not
        // tell a corrected photo from an uncorrected one.
        QVERIFY(expected.size() != doc->preset.originImg.size());

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("saved.png"));
        engine->saveResizeUnit = -1;
        QVERIFY(engine->save(path, 100));
        // Brought to RGB888 so that the comparison doesn't depend on the pixel format the PNG
        // reader chose.
        const QImage saved = QImage(path).convertToFormat(QImage::Format_RGB888);
        QCOMPARE(saved.size(), expected.size());
        QVERIFY(ToolFrameHarness::difference(saved, expected) < 0.5);
        // The size of mainImg is checked for the CPU view alone; the GPU rows rely on the saved
        // file.
        if (!gpu)
            QCOMPARE(doc->preset.mainImg.size(), expected.size());

        HistogramWidget *histogram = engine->histogram();
        // The histogram counts in the background, so its source is read only after it has gone
        // idle; the macro keeps processing events while it retries.
        QTRY_VERIFY(histogram->isIdle());
        const QImage counted = histogram->sourceImage();
        // The histogram counts a reduced copy, so the saved file goes through the same reduction
        // before the two are compared.
        const QImage reduced = HistogramWidget::reducedSource(saved);
        QCOMPARE(counted.size(), reduced.size());
        QVERIFY2(ToolFrameHarness::difference(counted, reduced) < 1.0,
                 qPrintable(QString::number(ToolFrameHarness::difference(counted, reduced))));

        // Undone, the histogram counts the photo as opened.
        window->form()->actionUndo->trigger();
        // After the undo the preset must describe no correction at all, and the histogram must go
        // back to the size of the reduced original.
        QVERIFY(!Geometry::corrects(doc->preset.geometryPreset));
        QTRY_VERIFY(histogram->isIdle());
        QCOMPARE(histogram->sourceImage().size(), HistogramWidget::reducedSource(doc->preset.originImg).size());
        // The choice of view is read through a static function and can outlast this window, so the
        // CPU view is put back for the next row.
        if (gpu)
            window->setGpuPreference(false);
    }
};

QTEST_MAIN(TestGeometryEndToEnd)
#include "tst_geometrye2e.moc"
