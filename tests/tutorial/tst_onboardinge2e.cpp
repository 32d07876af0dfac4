// test-labels: gl
// A new user's first steps through the real main window under the X server:
// the arrow hint beside Colorize, the saved-file notice, the hand-colouring video
// tip, and in the tutorial edition the first-run offer and the whole tour.
// Screenshots go to the build folder's "onboarding-e2e".
// test-sources: ../support/toolframeharness.cpp
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/panels/effects/effectswidget.h"
#include "gui/dialogs/yesnodialog.h"
#include "gui/panels/improvements/basiccorrectionwidget.h"
#include "gui/panels/improvements/colorcorrectionwidget.h"
#include "gui/panels/retouch/coloringwidget.h"
#include "gui/panels/retouch/retouchwidget.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/modepanel.h"
#include "gui/shell/startupwidget.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/clickablelabel.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/stylesheets.h"
#include "onlineguard.h"
#include "core/startup.h"
#include "render/cpu/cpurenderer.h"
#include "services/appservices.h"
#include "testsupport.h"
#include "toolframeharness.h"
#include "tutorial/mediawidgetarrow.h"
#include "tutorial/startuptutorialwidget.h"
#include "tutorial/tutorialpanel.h"
#include "tutorial/tutorialwidget.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QStackedLayout>
#include <QtTest>

using ToolFrameHarness::Frame;

namespace {
// The folder sits beside the binary folder given at compile time. It is created on demand, and the
// returned path has its ".." resolved so that the log shows a plain path.
QString screenshotFolder()
{
    const QString folder = QDir(QStringLiteral(TESSALY_BIN_DIR)).absoluteFilePath(QStringLiteral("../onboarding-e2e"));
    QDir().mkpath(folder);
    return QDir::cleanPath(folder);
}

// The window as the user sees it; the tour overlay, a window of its own, is drawn over it.
void screenshot(MainWindow *window, const QString &name, QWidget *overlay = nullptr)
{
    // Lets pending layout and paint events run first, so the picture shows the state the test has
    // just reached.
    QCoreApplication::processEvents();
    QImage shot = window->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    if (overlay && overlay->isVisible()) {
        QImage veil(overlay->size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels, and where the overlay paints nothing the window must
        // show through.
        veil.fill(Qt::transparent);
        overlay->render(&veil, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
        QPainter painter(&shot);
        // Drawn at the window's top left corner, so the two pictures line up only if the overlay
        // starts at that corner.
        painter.drawImage(0, 0, veil);
    }
    const QString path = screenshotFolder() + QLatin1Char('/') + name + QStringLiteral(".png");
    // A failed QVERIFY in a helper marks the test as failed but returns only from the helper; the
    // calling test runs on.
    QVERIFY(shot.save(path));
    qInfo().noquote() << "screenshot" << path;
}

// A colourful photo, as a user's would be.
QImage photo()
{
    // Hue runs from 0 to 299 across the width (479 * 300 / 480 = 299) and brightness from 90 to
    // 209 down the height (90 + 319 * 120 / 320), at a constant saturation of 120.
    QImage image(480, 320, QImage::Format_RGB888);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor::fromHsv((x * 300 / image.width()) % 360, 120, 90 + y * 120 / image.height()));
    return image;
}

// The expected corner of the hint in window coordinates, 20 pixels left of the anchor and 22 above
// its middle. The anchor's position is relative to its parent, so it is the parent that maps it to
// the window.
QPoint arrowPlace(MainWindow *window, MediaWidgetArrow *arrow, QWidget *anchor)
{
    const QPoint m = anchor->parentWidget()->mapTo(window, anchor->pos());
    return QPoint(m.x() - arrow->width() - 20, m.y() + anchor->height() / 2 - 22);
}
} // namespace

class TestOnboardingEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        Engine::instance();
        // The application's style, as the program sets it at start.
        loadStyleSheets();
        // firstKey() must not be called on an empty map, hence the check. Without style sheets the
        // style name and the sheet are simply empty.
        const QString style = styleSheetMap.isEmpty() ? QString() : styleSheetMap.firstKey();
        QApplication::setStyle(style);
        qApp->setStyleSheet(styleSheetMap.value(style));
        QSettings().remove(QStringLiteral("Tutorial"));
        // A dismissal stored by an earlier run would keep the hint hidden and fail the first test.
        QSettings().remove(QLatin1String(MediaWidgetArrow::SettingsKey));
        // Answers No at once, so a question raised along the way cannot stop the run in a modal
        // loop.
        YesNoDialog::setRunner([](YesNoDialog *dialog) { dialog->on_noButton_clicked(); });
        // Reports success without opening a file manager.
        TutorialWidget::setFolderOpener([](const QString &) { return true; });
    }
    // The runners and the build variant are set through static calls and outlive a single test, so
    // they are put back here even if a test returned early.
    void cleanupTestCase()
    {
        YesNoDialog::setRunner(nullptr);
        TutorialWidget::setFolderOpener(nullptr);
        MainWindow::setSaveDialogRunner(nullptr);
        AppServices::setBuildVariant(QString());
    }

    // One long session in which the order counts: the hint is dismissed before the save, and the
    // notice is closed before the video tip uses the same popup.
    void newUserInTheOrdinaryEdition()
    {
        QCOMPARE(AppServices::instance()->buildVariant(), QStringLiteral("norm"));
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        QVERIFY(!window->tutorialPanel);
        QVERIFY(!window->startupTutorialWidget);

        // The first photo: the arrow hint beside Colorize.
        QVERIFY(frame.openPhoto(photo()));
        auto *colors = qobject_cast<ColorCorrectionWidget *>(window->toolPanel(PanelRow::ColorCorrection));
        MediaWidgetArrow *arrow = window->mediaWidgetArrow;
        // Checks the pointer before using it, and stops the test if there is no hint to follow
        // through the next steps.
        QVERIFY(arrow && arrow->isVisible());
        QCOMPARE(arrow->anchorWidget(), static_cast<QWidget *>(colors->colorizeButton()));
        QCOMPARE(arrow->pos(), arrowPlace(window, arrow, colors->colorizeButton()));
        screenshot(window, QStringLiteral("1-arrow-beside-colorize"));
        // It follows its button when the window changes size.
        window->resize(1100, 740);
        // Checked directly after the resize with no wait, so the hint has to be moved while the
        // resize is handled.
        QCOMPARE(arrow->pos(), arrowPlace(window, arrow, colors->colorizeButton()));
        // "Videotutorial" opens the page and keeps the hint; a press elsewhere dismisses it.
        OnlineGuard::clearOpenedUrls();
        // This click lands inside the hint, so it must open the page without counting as a press
        // elsewhere.
        QTest::mouseClick(arrow->form().label_3, Qt::LeftButton);
        QCOMPARE(OnlineGuard::openedUrls().size(), 1);
        QVERIFY(arrow->isVisible());
        QTest::mouseClick(window->cpuRenderer, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(!arrow->isVisible());
        QVERIFY(!MediaWidgetArrow::wanted());
        // Opening another photo is what would show the hint again; the stored dismissal has to
        // prevent it.
        QVERIFY(frame.openPhoto(QSize(320, 240)));
        QVERIFY(!arrow->isVisible());

        // A save: the notice near the top right.
        QTemporaryDir out;
        const QString saved = out.filePath(QStringLiteral("mine.png"));
        // Replaces the file dialog with a fixed answer. The runner refers to the local path, so it
        // is removed right after the save.
        MainWindow::setSaveDialogRunner([&saved](QWidget *, const QString &, const QString &, const QString &, QString *) {
            return saved;
        });
        window->form()->actionSave_as->trigger();
        MainWindow::setSaveDialogRunner(nullptr);
        TutorialWidget *popup = window->tutorialWidget;
        QVERIFY(QFileInfo::exists(saved));
        QVERIFY(popup->isVisible());
        QCOMPARE(popup->path(), saved);
        // The notice ends 355 pixels from the window's right edge and 87 below its top. In a
        // window 1100 wide its right edge is at x = 745.
        QCOMPARE(popup->pos(), QPoint(window->width() - popup->width() - 355, 87));
        QVERIFY(popup->folderButton()->isVisible());
        screenshot(window, QStringLiteral("2-saved-notice"));
        // The tip below appears in this same popup, so it has to be hidden first for the
        // visibility checks to mean anything.
        popup->closeButton()->click();

        // Retouch > Coloring: the video tip twice, not a third time.
        window->form()->modePanel->clickRetouchButton();
        auto *retouch = qobject_cast<RetouchWidget *>(window->toolPanel(PanelRow::Retouch));
        auto *coloring = qobject_cast<ColoringWidget *>(window->toolPanel(PanelRow::Coloring));
        const QString tip = QStringLiteral("How to manually adjust the coloring of black and white photos? Watch the video.");
        // Rounds one and two show the tip and raise its count to 1 and 2. Round three enters the
        // mode without it, and the count stays at 2.
        for (int round = 1; round <= 3; ++round) {
            QTest::mouseClick(retouch->form().coloringButton, Qt::LeftButton);
            QCOMPARE(Engine::instance()->mode(), 29);
            QCOMPARE(popup->isVisible(), round <= 2);
            if (round <= 2) {
                QCOMPARE(popup->label()->text(), tip);
                QVERIFY(popup->videoButton()->isVisible());
                QVERIFY(SiteLinksCheck(popup->url()));
            }
            if (round == 1)
                screenshot(window, QStringLiteral("3-coloring-tip"));
            QCOMPARE(TutorialWidget::tipCount(tip), qMin(round, 2));
            // Leaves the colouring mode so that the next round enters it afresh. The tip must
            // disappear along with the mode it belongs to.
            coloring->form().cancelButton->click();
            QVERIFY(!popup->isVisible());
        }
        // The frame is destroyed on return, so rendering has to finish while the window and its
        // photo still exist.
        Engine::instance()->waitRenderer();
    }

    void effectsModeKeepsTheArrowAway()
    {
        // The test before this one dismissed the hint for good. Without this reset the hint would
        // stay away for that reason and the effects mode would prove nothing.
        QSettings().remove(QLatin1String(MediaWidgetArrow::SettingsKey));
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        // Set before the photo opens, because opening is the moment at which the hint would
        // appear.
        Engine::instance()->setMode(8);
        QVERIFY(frame.openPhoto(QSize(320, 240)));
        QVERIFY(!window->mediaWidgetArrow->isVisible());
        // The counter-check: in the same window with the same settings, only the mode changes and
        // the hint appears. The effects mode therefore held it back without marking it as
        // dismissed.
        Engine::instance()->setMode(0);
        QVERIFY(frame.openPhoto(QSize(320, 240)));
        QVERIFY(window->mediaWidgetArrow->isVisible());
        window->mediaWidgetArrow->innerHide();
        Engine::instance()->waitRenderer();
    }

    void newUserInTheTutorialEdition()
    {
        // The edition and the run count must be set before the frame is built, since the offer is
        // expected as soon as the window exists.
        AppServices::setBuildVariant(QStringLiteral("tutr"));
        QSettings().setValue(QStringLiteral("CountRuns"), 1);
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        StartupTutorialWidget *offer = window->startupTutorialWidget;
        QVERIFY(offer);
        // The offer is a page in the view's stack, standing where the start page or the photo
        // would be.
        QCOMPARE(window->viewLayout->currentWidget(), static_cast<QWidget *>(offer));
        QVERIFY(offer->isVisible());
        screenshot(window, QStringLiteral("4-first-run-offer"));

        QTest::mouseClick(offer->form().tBeginButton, Qt::LeftButton);
        auto *tour = qobject_cast<TutorialPanel *>(window->tutorialPanel);
        QVERIFY(tour && tour->isVisible());
        QVERIFY(window->isTutorialActive());
        QCOMPARE(tour->startSource, QStringLiteral("Startup_Tutorial"));
        // The click also opened a photo: the tour works on a document of its own and needs none
        // from the user.
        QVERIFY(frame.document());
        QCOMPARE(tour->currentStep(), 1);
        screenshot(window, QStringLiteral("5-tour-step-1"), tour);
        // The tour is at step 1, so eight Next clicks lead to step 9. After each one the panel's
        // own counter and the number shown to the user must agree.
        for (int step = 2; step <= 9; ++step) {
            QTest::mouseClick(tour->form().tNextButton, Qt::LeftButton);
            QCOMPARE(tour->currentStep(), step);
            QCOMPARE(tour->form().stepLabel_2->text(), QString::number(step));
            if (step == 2 || step == 5 || step == 9)
                screenshot(window, QStringLiteral("6-tour-step-%1").arg(step), tour);
            // Step 6 holds the unedited photo. The hold is ended here by a direct call, so the
            // remaining steps run on the normal view.
            if (step == 6)
                tour->releaseOriginal();
        }
        QVERIFY(tour->form().tFinalWidget->isVisible());
        // This button belongs to the tour panel and ends the tour; the offer has another button of
        // the same name, which started it.
        QTest::mouseClick(tour->form().tBeginButton, Qt::LeftButton);
        QVERIFY(!tour->isVisible());
        QVERIFY(!window->isTutorialActive());
        // Ending the tour closes its photo as well, and the view goes back to the ordinary start
        // page, not to the offer.
        QVERIFY(!frame.document());
        QCOMPARE(window->viewLayout->currentWidget(), static_cast<QWidget *>(window->startupWidget));
        screenshot(window, QStringLiteral("7-start-page-after-the-tour"));
        AppServices::setBuildVariant(QString());
    }

    // Step 6 holds the unedited photo right after the Next click, whose history step is
    // still queued: that step keeps the edit, and Undo steps back from the edit.
    void tourOriginalLeavesTheHistoryOnTheEdit_data()
    {
        // The object name of the button pressed during the hold. The empty name stands for a click
        // on the tour's description.
        QTest::addColumn<QString>("click");
        QTest::newRow("click on the tour's text") << QString();
        QTest::newRow("Undo clicked") << QStringLiteral("undoButton");
        QTest::newRow("effects opened") << QStringLiteral("effectsButton");
    }
    void tourOriginalLeavesTheHistoryOnTheEdit()
    {
        QFETCH(QString, click);
        AppServices::setBuildVariant(QStringLiteral("tutr"));
        QSettings().setValue(QStringLiteral("CountRuns"), 1);
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        Startup::installApplicationFilter(window); // as the program does
        QTest::mouseClick(window->startupTutorialWidget->form().tBeginButton, Qt::LeftButton);
        auto *tour = qobject_cast<TutorialPanel *>(window->tutorialPanel);
        QVERIFY(tour && tour->isVisible());
        Document *doc = frame.document();
        QVERIFY(doc);
        QTest::mouseClick(tour->form().tNextButton, Qt::LeftButton);
        // Step 2 moves the exposure by a timer. Going on before it stops would leave the value
        // short of DemoTarget.
        QTRY_VERIFY(!tour->demonstrationTimer().isActive());
        QCOMPARE(doc->preset.exposure.value, TutorialPanel::DemoTarget);
        // Step 3 and a rest: the demonstrated exposure is a history step.
        QTest::mouseClick(tour->form().tNextButton, Qt::LeftButton);
        // History steps are queued and not stored at once, so the test has to rest before it looks
        // at the history.
        QTest::qWait(500);
        QCOMPARE(doc->history.at(doc->historyPos).exposure.value, TutorialPanel::DemoTarget);
        // The baseline for all three cases: the edit is the last step, at index steps - 1, and the
        // state before it is at steps - 2.
        const int steps = doc->history.size();
        // Waits for the renderer and then lets the event loop repaint before grabbing. The
        // pictures are compared pixel by pixel, so one taken too early would fail the comparison.
        const auto view = [window] {
            Engine::instance()->waitRenderer();
            QTest::qWait(100);
            return window->viewLayout->currentWidget()->grab().toImage();
        };
        const QImage edited = view();
        for (int step = 4; step <= 6; ++step)
            QTest::mouseClick(tour->form().tNextButton, Qt::LeftButton);
        QCOMPARE(tour->currentStep(), 6);
        QVERIFY(Engine::instance()->normalView);
        // Gives the queued step time to run while the unedited photo is still held. Without this
        // rest the case under test would not occur.
        QTest::qWait(500);
        if (click == QLatin1String("effectsButton")) {
            // A tool opened by mouse while the tour holds the photo as opened starts from the edit.
            QTest::mouseClick(window->form()->modePanel->findChild<QPushButton *>(click), Qt::LeftButton);
            QCOMPARE(Engine::instance()->mode(), 8);
            // Both presets of the effects panel must start from the edit. Had they been taken from
            // the held photo, applying or leaving the effects could lose the exposure.
            QCOMPARE(window->effectsWidget->openedPreset.exposure.value, TutorialPanel::DemoTarget);
            QCOMPARE(window->effectsWidget->effectPreset.exposure.value, TutorialPanel::DemoTarget);
            // Opening the tool ended the hold by itself, without a call to releaseOriginal().
            QVERIFY(!Engine::instance()->normalView);
            QCOMPARE(doc->preset.exposure.value, TutorialPanel::DemoTarget);
            QCOMPARE(doc->history.size(), steps);
            QCOMPARE(view(), edited);
            // The hold is already over, so a late release must change nothing; the edit has to
            // survive it.
            tour->releaseOriginal();
            QCOMPARE(doc->preset.exposure.value, TutorialPanel::DemoTarget);
            QTest::mouseClick(tour->form().tBeginButton, Qt::LeftButton);
            Engine::instance()->waitRenderer();
            AppServices::setBuildVariant(QString());
            // The case ends here because the checks below expect the hold to last beyond the
            // click. It therefore closes the tour and resets the edition itself.
            return;
        }
        if (!click.isEmpty()) {
            // Undo by mouse while the tour holds the photo as opened: the step before the
            // edit, shown once the hold ends, with the edit kept for Redo.
            auto *undo = window->form()->viewControlPanel->findChild<QPushButton *>(click);
            QVERIFY(undo && undo->isEnabled());
            QTest::mouseClick(undo, Qt::LeftButton);
            QTest::qWait(500);
            tour->releaseOriginal();
            QVERIFY(!Engine::instance()->normalView);
            QCOMPARE(doc->history.size(), steps);
            // Undo moved from index steps - 1 to steps - 2. With three steps that is from 2 to 1,
            // while the size stays 3 because the edit is kept for Redo.
            QCOMPARE(doc->historyPos, steps - 2);
            QVERIFY(doc->preset.exposure.value < TutorialPanel::DemoTarget);
            QVERIFY(doc->preset.isEqual(doc->history.at(steps - 2), false, true, true));
            QVERIFY(view() != edited);
            // Redo has to bring back both the value and the exact picture taken before the hold.
            Engine::instance()->redo();
            QCOMPARE(doc->preset.exposure.value, TutorialPanel::DemoTarget);
            QCOMPARE(view(), edited);
            QTest::mouseClick(tour->form().tBeginButton, Qt::LeftButton);
            Engine::instance()->waitRenderer();
            AppServices::setBuildVariant(QString());
            return;
        }
        // A click while the tour holds it queues a step of its own.
        QTest::mouseClick(tour->form().description, Qt::LeftButton);
        QTest::qWait(500);
        // Unlike the effects button, a click on the tour's text does not end the hold, so the
        // release below is still needed.
        QVERIFY(Engine::instance()->normalView);
        tour->releaseOriginal();
        QVERIFY(!Engine::instance()->normalView);
        QCOMPARE(doc->preset.exposure.value, TutorialPanel::DemoTarget);
        // The click stored no step: the size is unchanged, the position is on the last step, and
        // that step carries the edit and not the held photo's values.
        QCOMPARE(doc->history.size(), steps);
        QCOMPARE(doc->historyPos, steps - 1);
        QCOMPARE(doc->history.last().exposure.value, TutorialPanel::DemoTarget);
        QCOMPARE(view(), edited);
        // One Undo must reach the state before the edit. An extra step stored during the hold
        // would leave the exposure at DemoTarget here.
        Engine::instance()->undo();
        QVERIFY(doc->preset.exposure.value < TutorialPanel::DemoTarget);
        QVERIFY(view() != edited);
        QTest::mouseClick(tour->form().tBeginButton, Qt::LeftButton);
        Engine::instance()->waitRenderer();
        AppServices::setBuildVariant(QString());
    }

    // The tour's sample photo stays the tour's own: it neither enters the recent list nor
    // names the window, and an edit left on it before is not offered over the tour.
    void tourSampleLeavesTheUsersRecordsAlone()
    {
        AppServices::setBuildVariant(QStringLiteral("tutr"));
        const QString sample = MainWindow::tourSamplePath(Engine::languageCode());
        QTemporaryDir dir;
        const QString own = dir.filePath(QStringLiteral("chelsea.png"));
        QVERIFY(QFile::copy(TestSupport::fixture(QStringLiteral("skimage/chelsea.png")), own));
        QStringList asked;
        // Notes the text of each question before answering No, so the test can tell whether
        // anything was asked. The list is a local variable, so the runner is replaced before the
        // function ends.
        YesNoDialog::setRunner([&asked](YesNoDialog *dialog) {
            asked << dialog->text();
            dialog->on_noButton_clicked();
        });
        // A later run, so that the preparation does not begin as a first run; it is set back to 1
        // for the part under test.
        QSettings().setValue(QStringLiteral("CountRuns"), 3);
        {
            // An earlier visit left an edit on the sample photo.
            Frame frame(QList<PanelRow>{});
            frame.window()->openImageAction(sample, false);
            QCOMPARE(frame.document()->path, sample);
            Slider *exposure = Engine::instance()->colorCorrectionWidget()->basicCorrectionWidget()
                                   ->rows[BasicCorrectionWidget::Exposure].slider;
            // The press and release surround setValue() so that the change arrives as a finished
            // drag. The value comes from setValue(50), whatever the press position had given.
            QTest::mousePress(exposure, Qt::LeftButton, {}, QPoint(exposure->width() * 3 / 4, exposure->height() / 2));
            exposure->setValue(50);
            QTest::mouseRelease(exposure, Qt::LeftButton, {}, QPoint(exposure->width() * 3 / 4, exposure->height() / 2));
            QCOMPARE(frame.document()->preset.exposure.value, 50);
            // Opening another photo leaves the sample with its edit. The checks below confirm that
            // the edit could now be offered again.
            frame.window()->openImageAction(own, false);
            QCOMPARE(frame.document()->path, own);
            QVERIFY(Engine::instance()->canRestored(sample));
        }
        // The list is reset to the user's own photo, because the preparation opened the sample in
        // the ordinary way. Anything the tour adds will now show.
        QSettings().setValue(QStringLiteral("openRecent"), QStringList{own});
        QSettings().setValue(QStringLiteral("CountRuns"), 1);
        // Drops questions asked during the preparation; only those raised by the tour count.
        asked.clear();

        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        QVERIFY(window->startupTutorialWidget);
        QTest::mouseClick(window->startupTutorialWidget->form().tBeginButton, Qt::LeftButton);
        auto *tour = qobject_cast<TutorialPanel *>(window->tutorialPanel);
        QVERIFY(tour && window->isTutorialActive());
        QCOMPARE(frame.document()->path, sample);
        QCOMPARE(asked, QStringList{});
        // 50 here would mean that the edit left on the sample had been taken over silently,
        // without a question.
        QCOMPARE(frame.document()->preset.exposure.value, 0);
        QCOMPARE(QSettings().value(QStringLiteral("openRecent")).toStringList(), QStringList{own});
        QCOMPARE(window->form()->menuOpen_recent->actions().first()->data().toString(), own);
        QCOMPARE(window->windowTitle(), QStringLiteral("Corvanne"));
        // The tour shows the sample as it is, not the edit left on it.
        const QImage plain = QImage(sample).convertToFormat(QImage::Format_RGB888);
        // Rendering may differ slightly from the decoded file, so a small mean difference is
        // allowed instead of an exact match.
        QVERIFY(ToolFrameHarness::difference(ToolFrameHarness::savedRender(), plain) < 1.0);
        tour->hide();
        YesNoDialog::setRunner([](YesNoDialog *dialog) { dialog->on_noButton_clicked(); });
        AppServices::setBuildVariant(QString());
    }

private:
    // Checks the address of the colouring tip's video page: https, the right page, the "video"
    // fragment and the tag of the panels. The host is not part of this check.
    static bool SiteLinksCheck(const QString &address)
    {
        const QUrl url(address);
        return url.scheme() == QLatin1String("https") && url.path() == QLatin1String("/colorize-photo.php")
               && url.fragment() == QLatin1String("video") && address.contains(QLatin1String("utm_medium=panels"));
    }
};

QTEST_MAIN(TestOnboardingEndToEnd)
#include "tst_onboardinge2e.moc"
