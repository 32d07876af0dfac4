// Opening a photo in the main window: the open dialog, the warning for an
// unreadable file, the clipboard and drop paths, and saving what the CPU view shows.
#include "render/cpu/cpurenderer.h"
#include "engine/engine.h"
#include "gui/panels/effects/grainwidget.h"
#include "gui/shell/mainwindow/mainwindow.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/modepanel.h"
#include "gui/widgets/slider.h"
#include "gui/shell/viewcontrolpanel.h"
#include "gui/widgets/hintpopups.h"
#include "gui/dialogs/yesnodialog.h"
#include "platform/apppaths.h"
#include "testsupport.h"

#include <QAction>
#include <QMenu>
#include <QCheckBox>
#include <QPushButton>
#include <QImageReader>
#include <QMimeData>
#include <QStackedLayout>
#include <QTemporaryDir>
#include <QtTest>

// Opens photos in a real main window by each route the tests cover (dialog, menu, engine signal,
// command line, drop) and checks the engine's document, the title and the collected warnings.
// Modal dialogs never appear here: static runners installed once for the class write into the
// string lists and answer from a field. Those fields are emptied before each test, and the
// engine's document is closed after it, because the engine is a singleton that outlives the window
// each test builds. A test that swaps a runner has to put things back for the tests that follow.
class TestOpenImage : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    // One entry per warning in the form "title|text", so a single comparison checks both parts.
    QStringList warnings;
    QStringList dialogFilters;
    // The path the fake open dialog returns; an empty string stands for a cancelled dialog.
    QString dialogAnswer;

    // Returns the path inside the temporary folder, or an empty string when the image can't be
    // saved. One flat colour survives JPEG compression nearly unchanged, which lets a test compare
    // pixels later.
    QString writeJpeg(const QString &name, const QSize &size, const QColor &color)
    {
        QImage img(size, QImage::Format_RGB888);
        img.fill(color);
        const QString path = dir.filePath(name);
        return img.save(path, "JPG", 95) ? path : QString();
    }

    // Empty when no document is open. Both sides of a comparison use the canonical path, so a
    // temporary folder reached through a symbolic link still matches.
    static QString currentPath()
    {
        Document *doc = Engine::instance()->currentDocument();
        return doc ? QFileInfo(doc->path).canonicalFilePath() : QString();
    }

private slots:
    void initTestCase()
    {
        // The runners are static on MainWindow, so they serve every window the tests build later.
        // They capture this object and must be removed before it goes away.
        MainWindow::setWarningRunner([this](QWidget *, const QString &title, const QString &text) {
            warnings << title + QLatin1Char('|') + text;
        });
        MainWindow::setOpenDialogRunner([this](QWidget *, const QString &, const QString &, const QString &filter) {
            dialogFilters << filter;
            return dialogAnswer;
        });
    }
    void cleanupTestCase()
    {
        // Drops the lambdas that point at this object.
        MainWindow::setWarningRunner(nullptr);
        MainWindow::setOpenDialogRunner(nullptr);
    }
    void init()
    {
        warnings.clear();
        dialogFilters.clear();
        // With no answer set, a test that reaches the dialog behaves as if the user had cancelled.
        dialogAnswer.clear();
    }
    // Runs after the test's local window is destroyed, also when a check has returned early. A
    // document left open would break tests that expect none, such as the cancelled dialog.
    void cleanup() { Engine::instance()->closeDocument(); }

    // The dialog's answer is opened into the CPU view and fitted; an unreadable
    // file afterwards is reported and leaves that photo current.
    void openThroughDialogThenFail()
    {
        MainWindow window;
        window.resize(900, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.cpuRenderer);
        QVERIFY(!window.glWidget);

        // Larger than the window on both sides: 900/1600 is about 0.56 and 700/1200 about 0.58, so
        // a fitted scale has to stay under 1 even before the bars take their space.
        const QString photo = writeJpeg(QStringLiteral("harbour.jpg"), QSize(1600, 1200), Qt::darkCyan);
        dialogAnswer = photo;
        // An empty path takes the dialog route, where the runner hands back the photo set just
        // above.
        window.openImageAction(QString());
        QCOMPARE(dialogFilters.size(), 1);
        QVERIFY(dialogFilters.first().startsWith(QStringLiteral("All images (*.jpg *.jpeg *.png")));
        QCOMPARE(currentPath(), QFileInfo(photo).canonicalFilePath());
        QCOMPARE(window.viewLayout->currentWidget(), window.cpuRenderer);
        QVERIFY(window.cpuRenderer->image && !window.cpuRenderer->image->isNull());
        QCOMPARE(window.windowTitle(), QStringLiteral("Corvanne - harbour.jpg"));
        // Fitted: the whole photo fits the view, so the scale is below 1.
        QVERIFY(Engine::instance()->currentDocument()->viewScale() < 1.0f);
        QVERIFY(warnings.isEmpty());
        // value(0) yields an empty string on an empty list, so a missing entry fails the
        // comparison instead of reading out of range.
        QCOMPARE(QSettings().value("openRecent").toStringList().value(0), photo);
        // The window is ready for an open photo: bars, save commands and the recent menu.
        MainWindowForm *form = window.form();
        QVERIFY(form->viewControlPanel->isEnabled());
        QVERIFY(form->modePanel->findChild<QPushButton *>("saveButton")->isEnabled());
        for (QAction *action : {form->actionSave, form->actionSave_as, form->actionResize_and_save, form->actionFit_in_view})
            QVERIFY(action->isEnabled());
        // Nothing has been edited yet, so there is no step to undo and no change to return from.
        QVERIFY(!form->actionUndo->isEnabled() && !form->actionReturn_to_original->isEnabled());
        QVERIFY(form->menuOpen_recent->isEnabled());
        QCOMPARE(form->menuOpen_recent->actions().value(0)->data().toString(), photo);

        const QString broken = dir.filePath(QStringLiteral("broken.jpg"));
        {
            // The inner scope closes the file, which flushes its bytes to disk before the window
            // tries to read it.
            QFile file(broken);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a picture at all");
        }
        window.openImageAction(broken);
        // Comparing with a one-item list also proves that the successful opening before added no
        // warning and that the failure is reported once.
        QCOMPARE(warnings, QStringList{QStringLiteral("Warning|Can't load file: ") + broken});
        QCOMPARE(currentPath(), QFileInfo(photo).canonicalFilePath());
        QCOMPARE(window.windowTitle(), QStringLiteral("Corvanne - harbour.jpg"));
        QVERIFY(window.cpuRenderer->image && !window.cpuRenderer->image->isNull());
    }

    // "Open photo" in the menu asks through the dialog; cancelling opens nothing.
    void cancelledDialogOpensNothing()
    {
        MainWindow window;
        // Goes through the menu action rather than a direct call, so the action's connection is
        // tested too. The answer is still empty from init.
        window.form()->actionOpen->trigger();
        QCOMPARE(dialogFilters.size(), 1);
        QVERIFY(!Engine::instance()->currentDocument());
        QCOMPARE(window.windowTitle(), QStringLiteral("Corvanne"));
        QVERIFY(warnings.isEmpty());
    }

    // On a fresh account the open and save dialogs start in the user's pictures folder, or at home
    // while there is none; the name box holds no folder name.
    void freshAccountDialogsStartInPictures()
    {
        // An opening leaves its photo in openRecent, as the dialog test shows. Both keys are
        // removed so that no earlier path decides the starting folder.
        QSettings().remove(QStringLiteral("openRecent"));
        QSettings().remove(QStringLiteral("lastSave"));
        const QString pictures = QDir::home().filePath(QStringLiteral("Pictures"));
        QDir(pictures).removeRecursively();
        QStringList folders;
        // This runner records the folder argument, which the shared one ignores, and returns an
        // empty string so that nothing is opened.
        MainWindow::setOpenDialogRunner([&](QWidget *, const QString &, const QString &folder, const QString &) {
            folders << folder;
            return QString();
        });
        MainWindow window;
        window.openImageAction(QString());
        QCOMPARE(folders, QStringList{QDir::homePath()});
        // The source folder plays no part in the suggestion: "/p/photo.jpg" becomes
        // "photo_edited.jpg" in the home folder, not in "/p".
        QCOMPARE(MainWindow::defaultSaveName(QStringLiteral("/p/photo.jpg"), QStringLiteral("jpg")),
                 QDir::homePath() + QStringLiteral("/photo_edited.jpg"));
        QVERIFY(QDir().mkpath(pictures));
        // The same window is asked again, so the folder has to be looked up at each call and not
        // remembered from the first one.
        window.openImageAction(QString());
        QCOMPARE(folders.value(1), pictures);
        QCOMPARE(MainWindow::defaultSaveName(QStringLiteral("/p/photo.jpg"), QStringLiteral("jpg")),
                 pictures + QStringLiteral("/photo_edited.jpg"));
        QVERIFY(QDir(pictures).removeRecursively());
        // The runner above refers to the local folder list, so the shared one takes its place
        // again before that list goes out of scope.
        MainWindow::setOpenDialogRunner([this](QWidget *, const QString &, const QString &, const QString &filter) {
            dialogFilters << filter;
            return dialogAnswer;
        });
    }

    // The engine's clipboard open and the command line both reach the same path.
    void clipboardAndArgumentOpen()
    {
        // The window has to exist before the signal is sent, since it is the window that acts on
        // it. The checks follow without an event loop, so the opening must finish within the emit.
        MainWindow window;
        const QString pasted = writeJpeg(QStringLiteral("pasted.jpg"), QSize(64, 48), Qt::red);
        emit Engine::instance()->openImageRequested(pasted, false);
        QCOMPARE(currentPath(), QFileInfo(pasted).canonicalFilePath());
        QCOMPARE(window.windowTitle(), QStringLiteral("Corvanne - pasted.jpg"));

        const QString argument = writeJpeg(QStringLiteral("argument.jpg"), QSize(64, 48), Qt::blue);
        // The first entry takes the place of the program name, as in an ordinary argument list;
        // the photo is the second.
        window.commandLine = QStringList{QStringLiteral("Tessaly"), argument};
        window.show();
        // With the timer stopped, its timeout can't interfere with the direct call that follows,
        // and the result can be checked at once.
        window.argumentTimer.stop();
        window.openFileArgument();
        QCOMPARE(window.windowTitle(), QStringLiteral("Corvanne - argument.jpg"));
    }

    // None of these files is created, so the accepted rows show that the name alone decides.
    // "b.CR2" needs a comparison that ignores case, and "photojpg" ends in the right letters but
    // has no suffix.
    void dragAcceptsPhotos_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("jpeg") << "a.jpg" << true;
        QTest::newRow("upper-case raw") << "b.CR2" << true;
        QTest::newRow("text") << "c.txt" << false;
        QTest::newRow("suffix without dot") << "photojpg" << false;
    }
    void dragAcceptsPhotos()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        MainWindow window;
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(dir.filePath(name))});
        QDragEnterEvent event(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Starts from a refused event, so an accepted result can only come from the window's
        // handler.
        event.setAccepted(false);
        QCoreApplication::sendEvent(&window, &event);
        QCOMPARE(event.isAccepted(), accepted);
    }

    // The drop handler only schedules the opening. Right after the event there must be no document
    // yet; the photo appears once the event loop runs.
    void dropOpensAfterTheEvent()
    {
        MainWindow window;
        const QString photo = writeJpeg(QStringLiteral("dropped.jpg"), QSize(80, 60), Qt::green);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(photo)});
        // A drop only reaches the widget that accepted the drag's entry.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &event);
        QVERIFY(!Engine::instance()->currentDocument());
        // Keeps processing events until the path matches or the wait times out, which gives the
        // scheduled opening its chance to run.
        QTRY_COMPARE(currentPath(), QFileInfo(photo).canonicalFilePath());
    }

    // Saving after an opening goes through the real CPU view's full render.
    void saveWritesThePhoto()
    {
        MainWindow window;
        window.resize(800, 600);
        window.show();
        const QString photo = writeJpeg(QStringLiteral("saved-source.jpg"), QSize(640, 427), QColor(200, 120, 40));
        // The save below needs an open document, and the path is passed directly so no dialog is
        // involved.
        window.openImageAction(photo);
        QVERIFY(Engine::instance()->currentDocument());
        const QString out = dir.filePath(QStringLiteral("out.jpg"));
        QVERIFY(Engine::instance()->save(out, 90));
        // A separate reader is kept so that a failed read can report its reason in the test
        // output.
        QImageReader reader(out);
        const QImage saved = reader.read();
        QVERIFY2(!saved.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(saved.size(), QSize(640, 427));
        // The middle of the photo: 640 / 2 = 320 and 427 / 2 = 213, rounded down.
        const QColor centre = saved.pixelColor(320, 213);
        // The colour has been through JPEG compression twice, so an exact match can't be expected.
        // A difference under 12 lets red lie between 189 and 211, green between 109 and 131 and
        // blue between 29 and 51.
        QVERIFY(qAbs(centre.red() - 200) < 12 && qAbs(centre.green() - 120) < 12 && qAbs(centre.blue() - 40) < 12);
    }

    // A photo edited before asks whether to continue; No opens it unedited, Yes
    // brings the edits back, and a remembered answer skips the question.
    void continueEditingQuestion()
    {
        MainWindow window;
        Engine *engine = Engine::instance();
        const QString photo = writeJpeg(QStringLiteral("edited.jpg"), QSize(96, 64), Qt::gray);
        const QString other = writeJpeg(QStringLiteral("other.jpg"), QSize(96, 64), Qt::white);
        window.openImageAction(photo);
        // Leaving an edited photo keeps its state; leaving it unedited keeps the one saved before.
        // Edited through the panel: every render reads the panels back into the photo's edits.
        auto *grain = qobject_cast<GrainWidget *>(window.toolPanel(PanelRow::Grain));
        QVERIFY(grain);
        // Expects the first photo to be current. It moves the grain slider to 37, checks that the
        // value reached the photo's edits, then opens the other photo so that the edited state is
        // kept.
        auto editAndLeave = [&] {
            grain->strength.slider->setValue(37);
            QCOMPARE(engine->currentDocument()->preset.grainPreset.value, 37);
            window.openImageAction(other);
        };

        QStringList questions;
        // 1 presses Yes and anything else presses No. The runner holds these locals by reference,
        // so changing them later changes its next reply.
        int answer = 0;
        bool remember = false;
        YesNoDialog::setRunner([&](YesNoDialog *dialog) {
            questions << dialog->text();
            // The box is set before the button is clicked, so the remember choice is already in
            // place when the answer arrives.
            dialog->showBox()->setChecked(remember);
            (answer == 1 ? dialog->yesButton() : dialog->noButton())->click();
        });
        // The destructor removes the runner even when a failed check leaves the test early.
        // Declared last, it is destroyed first, while the locals the runner refers to still exist.
        struct Reset { ~Reset() { YesNoDialog::setRunner(nullptr); } } reset;

        editAndLeave();
        // The other photo was never edited, so opening it asks nothing.
        QVERIFY(questions.isEmpty());
        window.openImageAction(photo);
        QCOMPARE(questions, QStringList{QStringLiteral("You have already worked with this photo.\nContinue editing?\n")});
        // After No the grain is back at the value of a default Preset, not at 37.
        QCOMPARE(engine->currentDocument()->preset.grainPreset.value, Preset().grainPreset.value);

        // No left the photo unedited, so it is edited again to have something for Yes to bring
        // back.
        editAndLeave();
        answer = 1;
        remember = true;
        window.openImageAction(photo);
        QCOMPARE(questions.size(), 2);
        QCOMPARE(engine->currentDocument()->preset.grainPreset.value, 37);

        // Leaves the photo and returns to it. The count stays at 2 although the photo has saved
        // edits, and 37 shows that the remembered answer was Yes.
        window.openImageAction(other);
        window.openImageAction(photo);
        QCOMPARE(questions.size(), 2);
        QCOMPARE(engine->currentDocument()->preset.grainPreset.value, 37);
    }

    // Continuing an edit whose LUT file is gone restores the other edits and tells the
    // user once; the base state of an opened photo is the whole photo.
    void missingLutIsReportedOnce()
    {
        MainWindow window;
        Engine *engine = Engine::instance();
        const QString photo = writeJpeg(QStringLiteral("looked.jpg"), QSize(96, 64), Qt::gray);
        const QString other = writeJpeg(QStringLiteral("plain.jpg"), QSize(40, 30), Qt::white);
        // Saved under the user data folder because the preset later loads it by the relative name
        // "lut/look.cube.bin".
        const QString lutFile = QDir(AppPaths::userDataPath()).filePath(QStringLiteral("lut/look.cube.bin"));
        QVERIFY(QDir().mkpath(QFileInfo(lutFile).absolutePath()));
        LutPreset lut;
        // A table of side 2 has 2 * 2 * 2 = 8 entries of three floats, which makes the 24 values.
        QVERIFY(lut.setTable(2, std::vector<float>(24, 0.5f)));
        QVERIFY(lut.save(lutFile));

        window.openImageAction(photo);
        QCOMPARE(engine->currentDocument()->basePreset.cropPreset.rect, QRectF(0, 0, 96, 64));
        // The grain through its panel, which every render reads back into the photo's edits.
        auto *grain = qobject_cast<GrainWidget *>(window.toolPanel(PanelRow::Grain));
        QVERIFY(grain);
        grain->strength.slider->setValue(21);
        QCOMPARE(engine->currentDocument()->preset.grainPreset.value, 21);
        // The LUT is loaded straight into the photo's edits while its file still exists. Opening
        // the other photo then stores those edits, and only after that is the file removed.
        QVERIFY(engine->currentDocument()->preset.lutPreset.load(QStringLiteral("lut/look.cube.bin")));
        window.openImageAction(other);
        QCOMPARE(engine->currentDocument()->basePreset.cropPreset.rect, QRectF(0, 0, 40, 30));
        QVERIFY(QFile::remove(lutFile));

        YesNoDialog::setRunner([](YesNoDialog *dialog) { dialog->yesButton()->click(); });
        struct Reset { ~Reset() { YesNoDialog::setRunner(nullptr); } } reset;
        window.openImageAction(photo);
        // The grain value returns although the LUT can't be loaded, and a LUT size of 0 means none
        // is applied.
        QCOMPARE(engine->currentDocument()->preset.grainPreset.value, 21);
        QCOMPARE(engine->currentDocument()->preset.lutPreset.size(), 0);
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings[0].contains(QStringLiteral("lut/look.cube.bin")), qPrintable(warnings[0]));
    }

    // A photo too large for the working images opens scaled down with a notice
    // that hides itself after five seconds.
    void reducedPhotoShowsNotice()
    {
        MainWindow window;
        window.resize(900, 700);
        window.show();
        // At three bytes a pixel this takes 5200 * 5200 * 3 bytes, about 81 MB.
        QImage big(5200, 5200, QImage::Format_RGB888);
        big.fill(QColor(90, 100, 110));
        const QString path = dir.filePath(QStringLiteral("huge.jpg"));
        QVERIFY(big.save(path, "JPG", 80));
        // Frees those pixels before the window decodes its own copy of the photo.
        big = QImage();
        window.openImageAction(path);
        QVERIFY(Engine::instance()->currentDocument());
        QVERIFY(window.resizePopup);
        QVERIFY(window.resizePopup->isVisible());
        QCOMPARE(window.resizePopup->height(), 90);
        QVERIFY(window.resizePopup->hideTimer().isActive());
        // Checks the running timer and its interval instead of waiting the five seconds.
        QCOMPARE(window.resizePopup->hideTimer().interval(), 5000);
        QVERIFY(!window.resizePopup->showBox()->isVisible());
    }

    // The argument chooses between the short list of common formats and the full list, which adds
    // RAW suffixes and an entry for all files. Only parts of the long string are compared.
    void imageFilter()
    {
        QCOMPARE(MainWindow::imageFileFilter(false), QStringLiteral("Images (*.jpg *.jpeg *.png *.bmp *.gif *.tif *.tiff)"));
        const QString full = MainWindow::imageFileFilter(true);
        QVERIFY(full.endsWith(QStringLiteral(";;All formats (*)")));
        QVERIFY(full.contains(QStringLiteral(";;RAW (*.3fr *.ari")));
    }
};

QTEST_MAIN(TestOpenImage)
#include "tst_openimage.moc"
