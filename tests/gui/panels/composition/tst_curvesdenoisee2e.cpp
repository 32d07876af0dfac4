// Curves and noise reduction used as a new user would, through the real main
// window under X: the Composition tab, Curves, drag the curve down, Apply, then
// again with Cancel; Denoise on a noisy photo at 40, Apply, and again with Cancel; the
// denoise magnifier after a full run; Undo and Redo while a denoise run waits; a run on the
// camera's RAW photo, finished or cancelled; a timed run while Before is held.
// test-labels: gl
// test-sources: ../../../support/toolframeharness.cpp
#include "algorithms/autocorrection.h"
#include "algorithms/denoise.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "engine/engineplugins.h"
#include "core/startup.h"
#include "gui/dialogs/loadingdialog.h"
#include "gui/panels/composition/compositionwidget.h"
#include "gui/panels/composition/curveview.h"
#include "gui/panels/composition/curvewidget.h"
#include "gui/panels/composition/denoisewidget.h"
#include "gui/panels/improvements/colorcorrectionwidget.h"
#include "gui/panels/improvements/rawpresetwidget.h"
#include "gui/panels/miniview.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/modepanel.h"
#include "gui/shell/viewcontrolpanel.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/combobox.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/spinbox.h"
#include "render/gl/glwidget.h"
#include "testsupport.h"
#include "toolframeharness.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QStackedLayout>
#include <QtTest>

#include <cmath>

using ToolFrameHarness::Frame;
using ToolFrameHarness::gpuView;

namespace {
int brightness(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    qint64 sum = 0;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            sum += qGray(rgb.pixel(x, y));
    return int(sum / (qint64(rgb.width()) * rgb.height()));
}

// Mean absolute difference between horizontal neighbours: the noise of a flat photo.
double roughness(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    double sum = 0;
    qint64 n = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const uchar *row = rgb.constScanLine(y);
        for (int x = 3; x < rgb.width() * 3; ++x, ++n)
            sum += std::abs(int(row[x]) - int(row[x - 3]));
    }
    return sum / double(n);
}

QImage noisyPhoto(const QSize &size)
{
    QImage image(size, QImage::Format_RGB888);
    quint32 state = 7;
    for (int y = 0; y < size.height(); ++y) {
        uchar *row = image.scanLine(y);
        for (int x = 0; x < size.width() * 3; ++x) {
            state = state * 214013u + 2531011u;
            // Soft waves under the noise: the smoothed photo still reads some noise.
            const int wave = int(std::lround(40.0 * std::sin((x / 3) / 5.0) * std::cos(y / 6.0)));
            row[x] = uchar(100 + wave + int((state >> 16) & 0x7fff) % 41);
        }
    }
    return image;
}

// The shipped photo opened in the frame's window; its document.
Document *openShipped(const Frame &frame, const QString &name)
{
    frame.window()->openImageAction(TestSupport::fixture(name), false);
    return frame.document();
}

// The shipped photo opened on the CPU view and Tools > Denoise; the open panel, null if it did not open.
DenoiseWidget *openDenoise(const Frame &frame, const QString &name)
{
    MainWindow *window = frame.window();
    if (Engine::useGpu())
        window->setGpuPreference(false);
    auto *denoise = qobject_cast<DenoiseWidget *>(window->toolPanel(PanelRow::Denoise));
    if (!openShipped(frame, name) || !denoise)
        return nullptr;
    window->form()->actionDenoise->trigger();
    return Engine::instance()->mode() == 21 ? denoise : nullptr;
}

void drag(CurveView *view, const QPointF &from, const QPointF &to)
{
    const auto at = [view](const QPointF &p) {
        return QPoint(qRound(p.x() * view->width()), qRound(view->height() - p.y() * view->height()));
    };
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, at(from));
    QMouseEvent move(QEvent::MouseMove, at(to), view->mapToGlobal(at(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, at(to));
}
} // namespace

class TestCurvesDenoiseEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void curvesFromTheToolsPage()
    {
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        Engine *engine = Engine::instance();
        if (Engine::useGpu())
            window->setGpuPreference(false);
        auto *page = qobject_cast<CompositionWidget *>(window->toolPanel(PanelRow::Composition));
        auto *curves = qobject_cast<CurveWidget *>(window->toolPanel(PanelRow::Curve));
        QVERIFY(page && curves);
        QVERIFY(frame.openPhoto(QSize(640, 480)));
        Document *doc = frame.document();
        const QImage opened = frame.shownImage();

        QTest::mouseClick(window->form()->modePanel->findChild<QPushButton *>("compositionButton"), Qt::LeftButton);
        QVERIFY(page->curveButton->isEnabled());
        QTest::mouseClick(page->curveButton, Qt::LeftButton);
        QCOMPARE(engine->mode(), 4);
        QCOMPARE(window->controlLayout->currentWidget(), curves);
        const int entryPos = doc->historyPos;

        drag(curves->curveView, QPointF(0.5, 0.5), QPointF(0.5, 0.25));
        engine->addToHistory(); // the release's queued entry
        const QImage darker = frame.shownImage();
        QVERIFY2(brightness(darker) < brightness(opened) - 15,
                 qPrintable(QStringLiteral("%1 %2").arg(brightness(darker)).arg(brightness(opened))));
        QTest::mouseClick(curves->completeButton, Qt::LeftButton);
        QCOMPARE(engine->mode(), 6);
        QCOMPARE(doc->historyPos, entryPos + 1);
        QCOMPARE(doc->history.size(), entryPos + 2);
        QCOMPARE(doc->preset.curvePreset.rgb.size(), 3);

        // Tools > Curves, another drag, Cancel.
        window->form()->actionCurves->trigger();
        QCOMPARE(engine->mode(), 4);
        const Preset atReopen = doc->preset;
        const int reopenPos = doc->historyPos;
        drag(curves->curveView, QPointF(0.25, 0.2), QPointF(0.25, 0.6));
        engine->addToHistory();
        QVERIFY(!doc->preset.curvePreset.isEqual(atReopen.curvePreset));
        QTest::mouseClick(curves->cancelButton, Qt::LeftButton);
        QCOMPARE(engine->mode(), 6);
        QVERIFY(doc->preset.isEqual(atReopen, false, false, false));
        QCOMPARE(doc->historyPos, reopenPos);
        QCOMPARE(doc->history.size(), reopenPos + 1);
        QCOMPARE(brightness(frame.shownImage()), brightness(darker));
    }

    // The automatic colour of the Improvements page, then a curve dragged by hand: the page's
    // "Color" box goes off with it, so switching the box on and off again comes back to the
    // hand-made curve and its picture rather than to the curves before the automatic colour.
    void manualCurveEndsAutoColour()
    {
        registerAutoCorrection(Engine::plugins().autoCorrection);
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        Engine *engine = Engine::instance();
        Document *doc = openShipped(frame, QStringLiteral("skimage/coffee.png"));
        QVERIFY(doc);
        const QImage opened = ToolFrameHarness::savedRender();
        window->form()->modePanel->clickImprovementsButton();
        ColorCorrectionWidget *page = engine->colorCorrectionWidget();
        page->setCurrentTab(0);
        QTest::mouseClick(page->colorCheckBox, Qt::LeftButton);
        engine->addToHistory();
        QVERIFY(doc->preset.autoImproveCb.value);
        QVERIFY(!doc->preset.curvePreset.isEqual(CurvePreset())); // the automatic curves
        const QImage automatic = ToolFrameHarness::savedRender();
        QVERIFY(ToolFrameHarness::difference(automatic, opened) > 1);

        auto *curves = qobject_cast<CurveWidget *>(window->toolPanel(PanelRow::Curve));
        window->form()->actionCurves->trigger();
        QCOMPARE(engine->mode(), 4);
        drag(curves->curveView, QPointF(0.5, 0.5), QPointF(0.5, 0.3));
        engine->addToHistory();
        QTest::mouseClick(curves->completeButton, Qt::LeftButton);
        QVERIFY(!doc->preset.autoImproveCb.value);
        const CurvePreset edited = doc->preset.curvePreset;
        const QImage handMade = ToolFrameHarness::savedRender();
        QVERIFY(ToolFrameHarness::difference(handMade, automatic) > 1);

        window->form()->modePanel->clickImprovementsButton();
        QVERIFY(!page->colorCheckBox->isChecked());
        QTest::mouseClick(page->colorCheckBox, Qt::LeftButton);
        engine->addToHistory();
        QVERIFY(page->colorCheckBox->isChecked());
        QTest::mouseClick(page->colorCheckBox, Qt::LeftButton);
        engine->addToHistory();
        QVERIFY(!page->colorCheckBox->isChecked());
        QVERIFY(doc->preset.curvePreset.isEqual(edited));
        QCOMPARE(ToolFrameHarness::difference(ToolFrameHarness::savedRender(), handMade), 0.0);
    }

    // A preset applied and undone: the list no longer names it, and choosing it again
    // brings its curves and its picture back.
    void presetAgainAfterUndo()
    {
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        Engine *engine = Engine::instance();
        Document *doc = openShipped(frame, QStringLiteral("skimage/chelsea.png"));
        QVERIFY(doc);
        auto *curves = qobject_cast<CurveWidget *>(window->toolPanel(PanelRow::Curve));
        window->form()->actionCurves->trigger();
        curves->presetsComboBox->setCurrentIndex(1); // as the list's popup sets it
        engine->addToHistory();
        QCOMPARE(curves->presetsComboBox->currentIndex(), 1);
        const CurvePreset chosen = doc->preset.curvePreset;
        QVERIFY(!chosen.isEqual(CurvePreset()));
        QTest::mouseClick(curves->completeButton, Qt::LeftButton);
        const QImage applied = ToolFrameHarness::savedRender();

        window->form()->actionUndo->trigger();
        QVERIFY(doc->preset.curvePreset.isEqual(CurvePreset()));
        window->form()->actionCurves->trigger();
        QCOMPARE(engine->mode(), 4);
        QCOMPARE(curves->presetsComboBox->currentIndex(), 0);
        curves->presetsComboBox->setCurrentIndex(1);
        engine->addToHistory();
        QVERIFY(doc->preset.curvePreset.isEqual(chosen));
        QTest::mouseClick(curves->completeButton, Qt::LeftButton);
        QCOMPARE(ToolFrameHarness::difference(ToolFrameHarness::savedRender(), applied), 0.0);
    }

    void denoiseFromTheToolsPage()
    {
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        Engine *engine = Engine::instance();
        if (Engine::useGpu())
            window->setGpuPreference(false);
        auto *page = qobject_cast<CompositionWidget *>(window->toolPanel(PanelRow::Composition));
        auto *denoise = qobject_cast<DenoiseWidget *>(window->toolPanel(PanelRow::Denoise));
        QVERIFY(page && denoise);
        QVERIFY(frame.openPhoto(noisyPhoto(QSize(320, 240))));
        Document *doc = frame.document();
        const QImage opened = frame.shownImage();
        const QImage openedOrigin = doc->preset.originImg;

        QTest::mouseClick(window->form()->modePanel->findChild<QPushButton *>("compositionButton"), Qt::LeftButton);
        QVERIFY(page->denoiseButton->isEnabled());
        QTest::mouseClick(page->denoiseButton, Qt::LeftButton);
        QCOMPARE(engine->mode(), 21);
        QCOMPARE(window->controlLayout->currentWidget(), denoise);
        QVERIFY(denoise->miniView()->isVisible());
        const int entryPos = doc->historyPos;

        // The slider to 40 by keys; the run follows after the pause.
        denoise->strength.spinBox->setValue(40);
        QVERIFY(!denoise->miniView()->preview().isNull());
        denoise->computeTimer().setInterval(0);
        QTRY_VERIFY(!denoise->computeTimer().isActive());
        const QImage smoothed = frame.shownImage();
        QVERIFY2(roughness(smoothed) < roughness(opened) * 0.6,
                 qPrintable(QStringLiteral("%1 %2").arg(roughness(smoothed)).arg(roughness(opened))));
        QTest::mouseClick(denoise->completeButton(), Qt::LeftButton);
        QCOMPARE(engine->mode(), 6);
        QCOMPARE(doc->historyPos, entryPos + 1);
        QVERIFY(doc->preset.denoiseUsed);
        engine->precompute(true);
        QVERIFY(roughness(frame.shownImage()) < roughness(opened) * 0.6);

        // Again, and Cancel: the images of the reopening come back.
        denoise->computeTimer().setInterval(750);
        window->form()->actionDenoise->trigger();
        QCOMPARE(engine->mode(), 21);
        const QImage baked = doc->preset.mainImg;
        denoise->strength.spinBox->setValue(80);
        denoise->compute();
        QVERIFY(doc->preset.mainImg != baked);
        QTest::mouseClick(denoise->cancelButton(), Qt::LeftButton);
        QCOMPARE(engine->mode(), 6);
        QCOMPARE(doc->preset.mainImg, baked);
        QCOMPARE(doc->preset.originImg, baked);
        QCOMPARE(doc->historyPos, entryPos + 1);
        QVERIFY(doc->preset.originImg != openedOrigin);
    }

    // The magnifier while the slider is dragged after a full run: it previews the photo
    // the run reduces, not the reduced copy the view shows (which it would reduce again),
    // so at 0 it shows the photo itself.
    void magnifierAfterAFullRun()
    {
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        DenoiseWidget *denoise = openDenoise(frame, QStringLiteral("skimage/astronaut.png"));
        QVERIFY(denoise);
        Document *doc = frame.document();
        MiniView *magnifier = denoise->miniView();
        QVERIFY(magnifier->isVisible());
        const QImage photo = doc->preset.mainFileImg.convertToFormat(QImage::Format_RGB888);

        // Keys to 60: the magnifier first, the whole photo after the pause.
        denoise->strength.spinBox->setValue(60);
        const QRect region = magnifier->lastRegion();
        QVERIFY(!region.isEmpty());
        QVERIFY(roughness(magnifier->preview()) < roughness(photo.copy(region)) * 0.8);
        denoise->computeTimer().setInterval(0);
        QTRY_VERIFY(!denoise->computeTimer().isActive());
        QVERIFY(doc->preset.mainImg != doc->preset.mainFileImg);
        QCOMPARE(magnifier->lastRegion(), region);

        // The slider dragged down to 0, the mouse still held: the photo as it is.
        DenoiseWidget::setMouseButtonsQuery([] { return Qt::MouseButtons(Qt::LeftButton); });
        for (int value : {40, 20, 0})
            denoise->strength.slider->setValue(value);
        DenoiseWidget::setMouseButtonsQuery(nullptr);
        QCOMPARE(magnifier->lastRegion(), region);
        QCOMPARE(ToolFrameHarness::difference(magnifier->preview(), photo.copy(region)), 0.0);
        denoise->computeTimer().setInterval(750);
        QTest::mouseClick(denoise->cancelButton(), Qt::LeftButton);
        QCOMPARE(Engine::instance()->mode(), 6);
    }

    // Undo and Redo inside the tool while a change made by keys still waits for its run:
    // the step shows the earlier run's picture and keeps it; the waiting run does not
    // follow after the pause, replace the step with a new picture and drop the Redo.
    void undoWithARunWaiting()
    {
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        DenoiseWidget *denoise = openDenoise(frame, QStringLiteral("skimage/chelsea.png"));
        QVERIFY(denoise);
        Document *doc = frame.document();
        denoise->strength.spinBox->setValue(40);
        denoise->compute();
        const QImage at40 = ToolFrameHarness::savedRender();
        denoise->strength.spinBox->setValue(60);
        denoise->compute();
        const QImage at60 = ToolFrameHarness::savedRender();
        QVERIFY(ToolFrameHarness::difference(at60, at40) > 0.5);
        const int pos = doc->historyPos, size = doc->history.size();

        denoise->strength.spinBox->setValue(80);
        QVERIFY(denoise->computeTimer().isActive());
        window->form()->actionUndo->trigger();
        QCOMPARE(Engine::instance()->mode(), 21);
        QCOMPARE(doc->historyPos, pos - 1);
        QCOMPARE(denoise->strength.slider->value(), 40);
        QTest::qWait(denoise->computeTimer().interval() + 250);
        QCOMPARE(doc->historyPos, pos - 1);
        QCOMPARE(doc->history.size(), size);
        QCOMPARE(doc->preset.denoisePreset.strength, 40);
        QCOMPARE(ToolFrameHarness::difference(ToolFrameHarness::savedRender(), at40), 0.0);
        QVERIFY(window->form()->actionRedo->isEnabled());

        // Redo with a change waiting: the later run's picture, kept.
        denoise->strength.spinBox->setValue(20);
        window->form()->actionRedo->trigger();
        QCOMPARE(denoise->strength.slider->value(), 60);
        QTest::qWait(denoise->computeTimer().interval() + 250);
        QCOMPARE(doc->historyPos, pos);
        QCOMPARE(doc->history.size(), size);
        QCOMPARE(ToolFrameHarness::difference(ToolFrameHarness::savedRender(), at60), 0.0);
        QTest::mouseClick(denoise->cancelButton(), Qt::LeftButton);
        QCOMPARE(Engine::instance()->mode(), 6);
    }

    // The slider clicked on the camera's RAW photo: the full run takes longer than the history
    // waits after a mouse release. The run is one undo step, with its picture; cancelled in its
    // progress window, it leaves the photo, the strength and the history as they were.
    void runOnALargePhoto_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("run to its end") << false;
        QTest::newRow("cancelled") << true;
    }
    void runOnALargePhoto()
    {
        QFETCH(bool, cancel);
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        Startup::installApplicationFilter(window); // as the program does
        RawPresetWidget::setExecRunner([](RawPresetWidget *) { return int(QDialog::Rejected); });
        DenoiseWidget *denoise = openDenoise(frame, QStringLiteral("IMG_5952.CR2"));
        RawPresetWidget::setExecRunner(nullptr);
        QVERIFY(denoise);
        Document *doc = frame.document();
        QVERIFY(doc->preset.mainImg.width() > 3000);
        const Preset entry = doc->preset;
        const int entryPos = doc->historyPos;

        bool cancelled = false;
        int ticks = 0;
        QTimer watch;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            // Once the window has run its loop a while, as a user's click comes.
            auto *progress = qobject_cast<LoadingDialog *>(QApplication::activeModalWidget());
            if (cancelled || !progress || ++ticks < 10)
                return;
            cancelled = true;
            QTest::mouseClick(progress->cancelButton(), Qt::LeftButton);
        });
        if (cancel)
            watch.start();
        Slider *slider = denoise->strength.slider;
        const QPoint at(slider->width() * 6 / 10, slider->height() / 2);
        QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, at);
        watch.stop();
        QCOMPARE(cancelled, cancel);
        QTest::qWait(500); // longer than the history waits after a release

        if (cancel) {
            QCOMPARE(doc->historyPos, entryPos);
            QCOMPARE(doc->history.size(), entryPos + 1);
            QCOMPARE(slider->value(), 0);
            QVERIFY(doc->preset.isEqual(entry, false, true, false));
        } else {
            const int strength = slider->value();
            QVERIFY(strength > 0);
            QVERIFY(doc->preset.mainImg != entry.mainImg);
            QCOMPARE(doc->historyPos, entryPos + 1);
            QCOMPARE(doc->history.size(), entryPos + 2);
            QVERIFY(doc->history.last().isEqual(doc->preset, false, true, false));
            // One Undo: the photo as it was, at strength 0 (back at the tool's opening, it closes).
            window->form()->actionUndo->trigger();
            QCOMPARE(doc->historyPos, entryPos);
            QCOMPARE(slider->value(), 0);
            QVERIFY(doc->preset.isEqual(entry, false, true, false));
            QCOMPARE(Engine::instance()->mode(), 6);
            return;
        }
        QTest::mouseClick(denoise->cancelButton(), Qt::LeftButton);
        QCOMPARE(Engine::instance()->mode(), 6);
    }

    // A change made by keys, then a click elsewhere before its run: the click's history step
    // waits for the run, so one Undo goes back to the photo as it was, not to the new strength
    // over the photo not yet reduced.
    void clickWhileARunWaits()
    {
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        Startup::installApplicationFilter(window); // as the program does
        DenoiseWidget *denoise = openDenoise(frame, QStringLiteral("skimage/chelsea.png"));
        QVERIFY(denoise);
        Document *doc = frame.document();
        const Preset entry = doc->preset;
        const int entryPos = doc->historyPos;
        denoise->strength.spinBox->setFocus();
        QTest::keyClick(denoise->strength.spinBox, Qt::Key_Up);
        QTest::keyClick(denoise->strength.spinBox, Qt::Key_Up);
        QVERIFY(denoise->computeTimer().isActive());
        QTest::mouseClick(denoise, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QTRY_VERIFY(!denoise->computeTimer().isActive());
        QTest::qWait(1000); // longer than the history waits after a key
        QCOMPARE(doc->historyPos, entryPos + 1);
        QCOMPARE(doc->history.size(), entryPos + 2);
        QVERIFY(doc->history.last().isEqual(doc->preset, false, true, false));
        window->form()->actionUndo->trigger();
        QCOMPARE(doc->historyPos, entryPos);
        QVERIFY(doc->preset.isEqual(entry, false, true, false));
    }

    // Before held down while a change made by keys waits for its run: the run reduces the
    // edited photo, which the release shows, not the unedited one shown meanwhile.
    void runWhileTheOriginalIsHeld()
    {
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        DenoiseWidget *denoise = openDenoise(frame, QStringLiteral("skimage/chelsea.png"));
        QVERIFY(denoise);
        Document *doc = frame.document();
        const QImage photo = doc->preset.mainImg;
        const int entryPos = doc->historyPos;
        denoise->strength.spinBox->setValue(40);
        QVERIFY(denoise->computeTimer().isActive());
        auto *before = window->form()->viewControlPanel->findChild<QPushButton *>(QStringLiteral("normalViewButton"));
        QVERIFY(before);
        QTest::mousePress(before, Qt::LeftButton);
        QVERIFY(Engine::instance()->normalView);
        QTRY_VERIFY(!denoise->computeTimer().isActive());
        QTest::mouseRelease(before, Qt::LeftButton);
        QVERIFY(!Engine::instance()->normalView);
        QCOMPARE(doc->preset.denoisePreset.strength, 40);
        QVERIFY(roughness(doc->preset.mainImg) < roughness(photo) * 0.9);
        QCOMPARE(doc->historyPos, entryPos + 1);
        QVERIFY(doc->history.at(doc->historyPos).isEqual(doc->preset, false, true, false));
        QCOMPARE(ToolFrameHarness::difference(ToolFrameHarness::savedRender(), doc->preset.mainImg), 0.0);
        QTest::mouseClick(denoise->completeButton(), Qt::LeftButton);
        QCOMPARE(Engine::instance()->mode(), 6);
        QVERIFY(roughness(doc->preset.originImg) < roughness(photo) * 0.9);
    }

    // With the GPU view: the tool works on the CPU view, and after Apply the GPU
    // view comes back showing the smoothed photo.
    void denoiseWithTheGpuView()
    {
        ToolFrameHarness::forceGpuView();
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        window->resize(1200, 800);
        Engine *engine = Engine::instance();
        window->setGpuPreference(true);
        QVERIFY2(window->glWidget, "no GPU view under the test display");
        auto *denoise = qobject_cast<DenoiseWidget *>(window->toolPanel(PanelRow::Denoise));
        QVERIFY(denoise);
        QVERIFY(frame.openPhoto(noisyPhoto(QSize(320, 240))));
        QCOMPARE(window->viewLayout->currentWidget(), static_cast<QWidget *>(window->glWidget));
        const QImage opened = gpuView(window);
        QVERIFY(!opened.isNull());

        window->form()->actionDenoise->trigger();
        QCOMPARE(engine->mode(), 21);
        QVERIFY(window->viewLayout->currentWidget() != static_cast<QWidget *>(window->glWidget));
        denoise->strength.spinBox->setValue(40);
        denoise->compute();
        QTest::mouseClick(denoise->completeButton(), Qt::LeftButton);
        QCOMPARE(engine->mode(), 6);
        QCOMPARE(window->viewLayout->currentWidget(), static_cast<QWidget *>(window->glWidget));
        const QImage smoothed = gpuView(window);
        QCOMPARE(smoothed.size(), opened.size());
        QVERIFY2(roughness(smoothed) < roughness(opened) * 0.6,
                 qPrintable(QStringLiteral("%1 %2").arg(roughness(smoothed)).arg(roughness(opened))));
    }
};

QTEST_MAIN(TestCurvesDenoiseEndToEnd)
#include "tst_curvesdenoisee2e.moc"
