// The portrait tool as a new user reaches it, through the real main window under
// X: open the astronaut photograph, find the tool with the function search, see
// the presets previewed on the face, smooth the skin (the view changes only on
// the face), click a preset, Apply leaves one undo step, Cancel restores the
// faces and the history. After a crop or a turn the lips' colour lands on the
// lips, in the view as in the saved render.
// test-labels: gl model
// test-sources: ../../../support/toolframeharness.cpp ../../../support/facefixtures.cpp
#include "algorithms/facerecognize.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "facefixtures.h"
#include "gui/dialogs/yesnodialog.h"
#include "gui/panels/composition/cropwidget.h"
#include "gui/panels/composition/geometrywidget.h"
#include "gui/panels/historycommit.h"
#include "gui/panels/retouch/glamourwidget.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/search/searchwidget.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/spinbox.h"
#include "render/cpu/cpurenderer.h"
#include "render/gl/glwidget.h"
#include "gui/widgets/views.h"
#include "slowdown.h"
#include "testsupport.h"
#include "toolframeharness.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCompleter>
#include <QLineEdit>
#include <QStackedLayout>
#include <QtTest>

using ToolFrameHarness::Frame;
using G = GlamourPreset;

// Two cases, each with a fresh Frame around the main window. Face recognition finishes some time
// after the photo opens, so both wait for one record in glamourPresets before they enter the
// portrait mode (17). search() opens the tool from the keyboard, and changedArea() turns a picture
// pair from before and after an edit into a rectangle, which is then compared with the face or
// lips geometry. A value set on a slider becomes a history step through HistoryCommit::commit(),
// so that call follows the slider before the document is examined.
class TestGlamourEndToEnd : public QObject
{
    Q_OBJECT

    // Bounding box of the pixels that differ between two pictures of one size.
    static QRect changedArea(const QImage &a, const QImage &b)
    {
        // Both pictures are brought to three bytes per pixel, so the offset 3 * col holds whatever
        // format the view or the render delivers. The loops take their bounds from the first
        // picture, so the second must be at least as large.
        const QImage x = a.convertToFormat(QImage::Format_RGB888), y = b.convertToFormat(QImage::Format_RGB888);
        // Starts null, and uniting a null rectangle with a one-pixel one gives that pixel. Equal
        // pictures therefore return an empty rectangle, which callers test before they use its
        // position.
        QRect area;
        for (int row = 0; row < x.height(); ++row) {
            const uchar *p = x.constScanLine(row), *q = y.constScanLine(row);
            // The channel differences are summed and must exceed 3. A pixel off by 1 in each
            // channel gives 3 and is ignored as rounding; one off by 2, 1 and 1 gives 4 and
            // counts.
            for (int col = 0; col < x.width(); ++col)
                if (std::abs(p[3 * col] - q[3 * col]) + std::abs(p[3 * col + 1] - q[3 * col + 1])
                        + std::abs(p[3 * col + 2] - q[3 * col + 2]) > 3)
                    area |= QRect(col, row, 1, 1);
        }
        return area;
    }

    // The check macros return from this helper only, not from the test that called it. Callers
    // therefore compare the engine's mode right afterwards, which is where a failed search stops
    // them.
    static void search(MainWindow *window, const QString &typed)
    {
        SearchWidget *search = window->searchWidget;
        // A line edit gets keyboard focus only in the active window, and the window system grants
        // it asynchronously, hence the wait before typing.
        QApplication::setActiveWindow(window);
        search->lineEdit()->setFocus();
        QTRY_VERIFY(search->lineEdit()->hasFocus());
        // The same window is searched twice in newUser(); without this the second text would be
        // added to the first.
        search->lineEdit()->clear();
        QTest::keyClicks(search->lineEdit(), typed);
        QAbstractItemView *popup = search->completer()->popup();
        QTRY_VERIFY(popup->isVisible());
        // Down and Return take whatever row stands first, so that row must be the wanted function
        // before the keys are sent.
        QVERIFY(popup->model()->index(0, 0).data().toString().startsWith(typed));
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
        // Events queued by the Return key run here, so the caller can read the mode at once.
        QCoreApplication::processEvents();
    }

private slots:
    void newUser()
    {
        if (!FaceFixtures::modelAvailable())
            QSKIP("the 68-landmark model is not installed");
        // Declared before the Frame and so destroyed after it: the photo stays on disk as long as
        // the window that opened it.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("astronaut.png"));
        QVERIFY(FaceFixtures::astronaut().save(path, "PNG"));

        Frame frame(QList<PanelRow>{});
        // This case compares pictures from frame.shownImage(), which the second case also uses
        // when the CPU view is showing, so the GPU preference is switched off before the photo
        // opens.
        MainWindow *window = frame.window();
        if (Engine::useGpu())
            window->setGpuPreference(false);
        Engine *engine = Engine::instance();
        engine->faceRecognize->startLoader(); // what start-up does
        GlamourWidget *panel = window->glamourWidget;
        QVERIFY(panel);
        // The chooser's button and the menu entry stay hidden.
        QVERIFY(!window->form()->actionGlamour->isVisible());

        // Answers a question dialog with No instead of waiting for a user. The runner stays in
        // place for the whole case and is cleared at its end.
        YesNoDialog::setRunner([](YesNoDialog *dialog) { dialog->on_noButton_clicked(); });
        window->openImageAction(path, false);
        Document *doc = frame.document();
        QVERIFY(doc);
        QTRY_COMPARE_WITH_TIMEOUT(doc->preset.glamourPresets.size(), 1, 30000 * TestSupport::slowdown());
        // The history marks are read after the face record has arrived, so whatever opening and
        // recognition leave in the history belongs to the baseline.
        const int entry = doc->historyPos;
        const int entries = doc->history.size();

        search(window, QStringLiteral("Portrait retouch"));
        QCOMPARE(engine->mode(), 17);
        QCOMPARE(window->controlLayout->currentWidget(), panel);
        QCOMPARE(panel->form().glamourTabWidget->currentIndex(), 0);
        // The shipped presets, previewed on the face.
        QTRY_COMPARE_WITH_TIMEOUT(panel->entries().size(), 6, 120000);
        QCOMPARE(panel->form().listWidget->count(), 6);
        QVERIFY(!panel->entries().first().preview.isNull());

        // "Smooth" changes the view only on the face.
        const QImage before = frame.shownImage();
        panel->showManualTab();
        Slider *smooth = panel->form().row(&G::skinSmooth)->slider;
        smooth->setValue(60);
        HistoryCommit::commit(); // the slider's release
        QCOMPARE(doc->preset.glamourPresets.first().skinSmooth, 60);
        const QImage after = frame.shownImage();
        const QRect changed = changedArea(before, after);
        QVERIFY(!changed.isEmpty());
        const Face &face = doc->preset.glamourPresets.first().face;
        const QRectF faceRect(face.faceMask.pos, QSizeF(face.faceMask.image.size()));
        // The mask lies in image pixels, while the picture starts at the corner of viewRect. With
        // a transform that halves and viewRect at (10, 10), a mask at (200, 100) of 100 by 100
        // goes to (100, 50), then (90, 40) of 50 by 50, and with the margin to (88, 38) of 54 by
        // 54. Rounding outward and the 2 pixels allow for blending at the scaled edge.
        const QRect shownFace =
            doc->transform.mapRect(faceRect).translated(-doc->viewRect.topLeft()).toAlignedRect().adjusted(-2, -2, 2, 2);
        QVERIFY2(shownFace.contains(changed), "the change reaches beyond the face");

        // A preset click applies its values.
        panel->showPresetsTab();
        QListWidget *list = panel->form().listWidget;
        // visualItemRect() answers in viewport coordinates, so the click below goes to the
        // viewport and not to the list itself.
        const QRect item = list->visualItemRect(list->item(0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
        // The expected value is read from the entry, so the case does not depend on the numbers in
        // the shipped presets.
        const int presetSmooth = panel->entries().first().faces.first().skinSmooth;
        QCOMPARE(doc->preset.glamourPresets.first().skinSmooth, presetSmooth);
        HistoryCommit::commit();

        // Apply: one undo step.
        panel->form().completeButton->click();
        QCOMPARE(engine->mode(), 7);
        // Two commits were made inside the mode, one for the slider and one for the preset, yet
        // position and size have each grown by one: leaving with Apply folds them together.
        QCOMPARE(doc->historyPos, entry + 1);
        QCOMPARE(doc->history.size(), entries + 1);
        QCOMPARE(doc->history.last().glamourPresets.first().skinSmooth, presetSmooth);

        // Cancel: the faces and the history as at the activation.
        const int applied = doc->historyPos;
        const int appliedSize = doc->history.size();
        search(window, QStringLiteral("Portrait retouch"));
        QCOMPARE(engine->mode(), 17);
        panel->showManualTab();
        // The slider pointer comes from the first visit; the panel keeps its rows from one
        // activation to the next.
        smooth->setValue(10);
        HistoryCommit::commit();
        QCOMPARE(doc->preset.glamourPresets.first().skinSmooth, 10);
        panel->form().cancelButton->click();
        QCOMPARE(engine->mode(), 7);
        // Cancel goes back to the value applied in the first visit, not to the default.
        QCOMPARE(doc->preset.glamourPresets.first().skinSmooth, presetSmooth);
        QCOMPARE(doc->historyPos, applied);
        QCOMPARE(doc->history.size(), appliedSize);
        YesNoDialog::setRunner(nullptr);
    }

    // The photo cut by the crop tool (CPU view) or turned by the geometry tool (GPU
    // view), then the lips' hue: the colour changes on the lips, in the saved render and
    // in the view at 100 %.
    void lipsFollowTheFrame_data()
    {
        QTest::addColumn<bool>("cropped");
        QTest::newRow("cropped, CPU view") << true;
        QTest::newRow("turned 5 degrees, GPU view") << false;
    }
    void lipsFollowTheFrame()
    {
        if (!FaceFixtures::modelAvailable())
            QSKIP("the 68-landmark model is not installed");
        QFETCH(bool, cropped);
        // Called before the Frame builds the main window, so the window is created with the GPU
        // view requested. The check for glWidget below depends on it.
        if (!cropped)
            ToolFrameHarness::forceGpuView();
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        if (cropped && Engine::useGpu())
            window->setGpuPreference(false);
        Engine *engine = Engine::instance();
        engine->faceRecognize->startLoader(); // what start-up does
        Document *doc = frame.openFixture(QStringLiteral("skimage/astronaut.png"));
        QVERIFY(doc);
        QTRY_COMPARE_WITH_TIMEOUT(doc->preset.glamourPresets.size(), 1, 30000 * TestSupport::slowdown());
        // The size is copied before the crop replaces the picture. The lips' outline is in
        // fractions of it: in a picture of 512 by 512, a centre at (0.25, 0.5) is the pixel (128,
        // 256).
        const QSizeF opened(doc->preset.mainImg.size());
        const QRectF lips = doc->preset.glamourPresets.first().face.outerLips.boundingRect();
        QPointF lipsAt(lips.center().x() * opened.width(), lips.center().y() * opened.height());

        if (cropped) {
            window->form()->actionCrop_and_rotate->trigger();
            QCOMPARE(engine->mode(), 1);
            QWidget *view = window->cpuRenderer;
            ToolFrameHarness::drag(view, ToolFrameHarness::widgetPoint(doc, QPointF(0, 0), view),
                                   ToolFrameHarness::widgetPoint(doc, QPointF(110, 90), view));
            // The drag is rounded to widget pixels, so the offset is taken from the resulting crop
            // rectangle rather than from (110, 90). With a corner at exactly (110, 90), lips at
            // (230, 160) move to (120, 70).
            lipsAt -= doc->preset.cropPreset.rect.topLeft();
            QTest::mouseClick(qobject_cast<CropWidget *>(window->toolPanel(PanelRow::Crop))->form().completeButton,
                              Qt::LeftButton);
        } else {
            QVERIFY2(window->glWidget, "no GPU view under the test display");
            window->form()->actionDistortion_correction->trigger();
            QCOMPARE(engine->mode(), 2);
            auto *geometry = qobject_cast<GeometryWidget *>(window->toolPanel(PanelRow::Geometry));
            geometry->rotateSpinBox->setValue(5.0);
            QTest::mouseClick(geometry->completeButton(), Qt::LeftButton);
        }
        QCOMPARE(engine->mode(), 6);
        // Only the crop has to change the size; for the turned photo the second half of the
        // condition is already true.
        QVERIFY(doc->preset.mainImg.size() != opened.toSize() || !cropped);

        search(window, QStringLiteral("Portrait retouch"));
        QCOMPARE(engine->mode(), 17);
        // At scale 1 a view pixel is a picture pixel, so rectangles found in the view and in the
        // saved render can be compared without mapping. The size comparison further down confirms
        // that the two share one frame.
        engine->setScale(1.0f);
        const bool gpu = window->viewLayout->currentWidget() == static_cast<QWidget *>(window->glWidget);
        QCOMPARE(gpu, !cropped);
        auto shown = [&] { return gpu ? ToolFrameHarness::gpuView(window) : frame.shownImage(); };
        const QImage shownBefore = shown();
        const QImage savedBefore = ToolFrameHarness::savedRender();
        window->glamourWidget->showManualTab();
        window->glamourWidget->form().row(&G::lipsHue)->slider->setValue(100);
        HistoryCommit::commit(); // the slider's release
        const QImage savedAfter = ToolFrameHarness::savedRender();
        const QImage shownAfter = shown();
        QCOMPARE(shownAfter.size(), savedAfter.size());
        const QRectF saved = changedArea(savedBefore, savedAfter);
        const QRectF seen = changedArea(shownBefore, shownAfter);
        const QString where = QStringLiteral("saved %1,%2, view %3,%4, lips %5,%6")
                                  .arg(saved.center().x()).arg(saved.center().y())
                                  .arg(seen.center().x()).arg(seen.center().y())
                                  .arg(lipsAt.x()).arg(lipsAt.y());
        // Emptiness is tested first, because the centre of an empty rectangle says nothing about
        // where a colour landed.
        QVERIFY2(!saved.isEmpty() && !seen.isEmpty(), qPrintable(where));
        QVERIFY2(QLineF(saved.center(), seen.center()).length() < 3.0, qPrintable(where));
        // lipsAt was moved for the crop but not for the turn, so this comparison is for the crop
        // alone. Its limit is wider than the 3 pixels above, since the box of changed pixels need
        // not be centred exactly on the landmark outline.
        if (cropped)
            QVERIFY2(QLineF(saved.center(), lipsAt).length() < 5.0, qPrintable(where));
    }
};

QTEST_MAIN(TestGlamourEndToEnd)
#include "tst_glamoure2e.moc"
