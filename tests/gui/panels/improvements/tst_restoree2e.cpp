// Restoration with the module, program and model file shipped beside the editor, through
// the real main window: a damaged photo restored as one undo step and saved, a batch of a
// folder, the program variant, and a damaged model file.
// test-sources: ../../../support/toolframeharness.cpp ../../../support/photodamage.cpp
#include "algorithms/colorize/batchcolorize.h"
#include "algorithms/colorize/moduleexports.h"
#include "algorithms/colorize/restorelib.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "engine/engineplugins.h"
#include "gui/dialogs/batchdialogs.h"
#include "gui/dialogs/batchloadingdialog.h"
#include "gui/dialogs/batchopendialog.h"
#include "gui/dialogs/yesnodialog.h"
#include "gui/panels/improvements/colorcorrectionwidget.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "photodamage.h"
#include "platform/apppaths.h"
#include "testsupport.h"
#include "toolframeharness.h"
#include "tutorial/tutorialwidget.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QWindow>
#include <QtTest>

using ToolFrameHarness::Frame;

namespace {

QImage photo(const char *name)
{
    return QImage(TestSupport::fixture(QStringLiteral("skimage/") + QLatin1String(name)))
        .convertToFormat(QImage::Format_RGB888);
}

constexpr int AllDamage = PhotoDamage::Scratches | PhotoDamage::Dust | PhotoDamage::Fold;

QString userModel() { return AppPaths::userDataPath() + QStringLiteral("/models/") + ModuleNames::RestoreModel; }

} // namespace

class TestRestoreEndToEnd : public QObject
{
    Q_OBJECT
    std::unique_ptr<Frame> frame;
    QStringList warnings;
    QString saveAnswer;

    ColorCorrectionWidget *page() const
    {
        return qobject_cast<ColorCorrectionWidget *>(frame->window()->toolPanel(PanelRow::ColorCorrection));
    }

private slots:
    void initTestCase()
    {
        // The modules beside the program, the model in the shipped data.
        qunsetenv(ModuleNames::FolderSwitch);
        QFile::remove(userModel());
        BatchRun::registerDialogs();
        MainWindow::setWarningRunner([this](QWidget *, const QString &, const QString &text) { warnings << text; });
        MainWindow::setSaveDialogRunner([this](QWidget *, const QString &, const QString &, const QString &,
                                               QString *) { return saveAnswer; });
        MainWindow::setDialogRunner([](QDialog *) { return int(QDialog::Rejected); });
        TutorialWidget::setFolderOpener([](const QString &) { return true; });
        frame.reset(new Frame(QList<PanelRow>{}));
    }
    void cleanupTestCase()
    {
        frame.reset();
        MainWindow::setWarningRunner(nullptr);
        MainWindow::setSaveDialogRunner(nullptr);
        MainWindow::setDialogRunner(nullptr);
        YesNoDialog::setRunner(nullptr);
    }
    void init() { warnings.clear(); }

    // RESTORE repairs the damage, is one undo step, and Save writes what is shown.
    void restoreUndoAndSave()
    {
        const QImage clean = photo("astronaut.png");
        const PhotoDamage::Damaged damaged = PhotoDamage::damage(clean, AllDamage, 3.0, 1.0, 11);
        QVERIFY(frame->openPhoto(damaged.photo));
        Document *doc = frame->document();
        const QImage before = doc->preset.mainImg;
        const int position = doc->historyPos;

        page()->restoreButton()->click();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
        const QImage after = doc->preset.mainImg;
        QCOMPARE(after.size(), before.size());
        QVERIFY(after != before);
        const double inBefore = PhotoDamage::psnr(before, clean, damaged.mask, true);
        const double inAfter = PhotoDamage::psnr(after, clean, damaged.mask, true);
        QVERIFY2(inAfter >= inBefore + 3.0, qPrintable(QStringLiteral("%1 -> %2 dB").arg(inBefore).arg(inAfter)));
        QCOMPARE(ToolFrameHarness::difference(frame->shownImage(), after.scaled(frame->shownImage().size())) < 8.0,
                 true);

        QCOMPARE(doc->historyPos, position + 1);
        Engine::instance()->undo();
        QCOMPARE(doc->historyPos, position);
        QCOMPARE(doc->preset.mainImg, before);
        Engine::instance()->redo();
        QCOMPARE(doc->preset.mainImg, after);

        QTemporaryDir out;
        saveAnswer = out.filePath(QStringLiteral("restored.png"));
        frame->window()->form()->actionSave_as->trigger();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
        QCOMPARE(QImage(saveAnswer).convertToFormat(QImage::Format_RGB888), after.convertToFormat(QImage::Format_RGB888));
    }

    // Where numbers are written with a decimal comma, RESTORE and the program read the
    // model as anywhere else: the same pixels as in the C locale.
    void commaDecimals()
    {
        const PhotoDamage::Damaged damaged = PhotoDamage::damage(photo("coffee.png"), AllDamage, 3.0, 1.0, 5);
        QVERIFY(frame->openPhoto(damaged.photo));
        page()->restoreButton()->click();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
        const QImage expected = frame->document()->preset.mainImg;
        const QImage expectedByProgram = RestoreLib::restoreBin(damaged.photo);
        QVERIFY(expected != damaged.photo.convertToFormat(expected.format()) && !expectedByProgram.isNull());

        const TestSupport::CommaDecimals comma;
        QVERIFY2(comma.active(), "the set-up's locale with a decimal comma is missing");
        QVERIFY(frame->openPhoto(damaged.photo));
        page()->restoreButton()->click();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
        QCOMPARE(frame->document()->preset.mainImg, expected);
        QCOMPARE(RestoreLib::restoreBin(damaged.photo), expectedByProgram);
    }

    // A damaged model file: the editor says the photo could not be restored and keeps it.
    void damagedModelKeepsThePhoto()
    {
        QVERIFY(frame->openPhoto(photo("coffee.png")));
        Document *doc = frame->document();
        const Preset before = doc->preset;
        const int history = doc->history.size();
        QDir().mkpath(QFileInfo(userModel()).absolutePath());
        QFile model(userModel());
        QVERIFY(model.open(QIODevice::WriteOnly));
        model.write("tessaly-restore 1\nscratch_width 5\ninpaint_radius\n");
        model.close();
        page()->restoreButton()->click();
        QFile::remove(userModel());
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().contains(QStringLiteral("could not be restored")), qPrintable(warnings.first()));
        QVERIFY(doc->preset.isEqual(before, false, true, false));
        QCOMPARE(doc->preset.mainImg, before.mainImg);
        QCOMPARE(doc->history.size(), history);
    }

    // Batch restoration of a folder: one restored file per photo, and a result already in
    // the output folder is never overwritten.
    void batchOfAFolder()
    {
        QTemporaryDir in, out;
        QStringList files;
        const char *names[] = {"astronaut.png", "coffee.png", "chelsea.png"};
        for (const char *name : names) {
            files << in.filePath(QLatin1String(name));
            QVERIFY(PhotoDamage::damage(photo(name), AllDamage, 3.0, 1.0, 3).photo.save(files.last()));
        }
        const QString existing = out.filePath(QStringLiteral("coffee_restored.jpg"));
        QImage marker(8, 8, QImage::Format_RGB888);
        marker.fill(Qt::red);
        QVERIFY(marker.save(existing));
        const QByteArray existingBytes = [&] {
            QFile f(existing);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();

        runBatch(files, out.path(), [](BatchOpenDialog *start) {
            start->form().coloring_cb->setChecked(false);
            start->form().restoring_cb->setChecked(true);
        });

        QCOMPARE(QDir(out.path()).entryList(QDir::Files, QDir::Name),
                 (QStringList{"astronaut_restored.jpg", "chelsea_restored.jpg", "coffee_restored.jpg",
                              "coffee_restored_2.jpg"}));
        QFile kept(existing);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), existingBytes);
        for (int i = 0; i < 3; ++i) {
            const QString stem = QFileInfo(QLatin1String(names[i])).baseName();
            const QString name = stem == QLatin1String("coffee") ? stem + QStringLiteral("_restored_2.jpg")
                                                                 : stem + QStringLiteral("_restored.jpg");
            const QImage result(out.filePath(name));
            const QImage source(files[i]);
            QCOMPARE(result.size(), source.size());
            QVERIFY(ToolFrameHarness::difference(result, source.convertToFormat(result.format())) > 0.5);
        }
    }

    // What the window system does to the progress window of a running batch does not cut the
    // run short: minimised with the editor and brought back, or asked to close (the window has
    // no close button; a close is not a cancel). Every photo is restored, and nothing is left out
    // behind a report of success.
    void batchThroughWindowSystem_data()
    {
        QTest::addColumn<bool>("closeAsked");
        QTest::newRow("minimised and brought back") << false;
        QTest::newRow("asked to close") << true;
    }
    void batchThroughWindowSystem()
    {
        QFETCH(bool, closeAsked);
        QTemporaryDir in, out;
        QStringList files, expected;
        for (const char *name : {"astronaut.png", "coffee.png", "chelsea.png", "camera.png", "rocket.jpg"}) {
            files << in.filePath(QLatin1String(name));
            QVERIFY(QFile::copy(TestSupport::fixture(QStringLiteral("skimage/") + QLatin1String(name)), files.last()));
            expected << QFileInfo(files.last()).completeBaseName() + QStringLiteral("_restored.jpg");
        }
        expected.sort();
        QStringList reports;
        MainWindow::setDialogRunner([&reports](QDialog *dialog) {
            if (auto *box = qobject_cast<QMessageBox *>(dialog))
                reports << box->text();
            return int(QDialog::Rejected);
        });
        bool handled = false;
        runBatch(
            files, out.path(), [](BatchOpenDialog *start) { start->form().restoring_cb->setChecked(true); },
            [&](BatchLoadingDialog *progress) {
                // Once the dialog runs its loop (the window is up) and the run has started.
                const int outer = QThread::currentThread()->loopLevel();
                QTimer once;
                once.setInterval(5);
                QObject::connect(&once, &QTimer::timeout, progress, [&, progress] {
                    if (QThread::currentThread()->loopLevel() <= outer || !progress->isVisible())
                        return;
                    once.stop();
                    if (closeAsked) {
                        // As the window system delivers a close request to the window.
                        QCloseEvent close;
                        QCoreApplication::sendEvent(progress->windowHandle(), &close);
                        handled = !close.isAccepted() && progress->isVisible();
                        return;
                    }
                    progress->setWindowState(Qt::WindowMinimized);
                    handled = progress->isMinimized();
                    progress->setWindowState(Qt::WindowNoState);
                    handled = handled && progress->isVisible() && !progress->isMinimized();
                });
                once.start();
                return progress->exec();
            });
        MainWindow::setDialogRunner([](QDialog *) { return int(QDialog::Rejected); });

        QCOMPARE(QDir(out.path()).entryList(QDir::Files, QDir::Name), expected);
        QVERIFY(handled);
        QVERIFY2(reports.isEmpty(), qPrintable(reports.join(QLatin1Char('\n'))));
        for (int i = 0; i < files.size(); ++i)
            QCOMPARE(QImage(out.filePath(QFileInfo(files[i]).completeBaseName() + QStringLiteral("_restored.jpg"))).size(),
                     QImage(files[i]).size());
        QVERIFY(frame->window()->tutorialWidget && frame->window()->tutorialWidget->isVisible());
        QCOMPARE(frame->window()->tutorialWidget->path(), out.path() + QLatin1Char('/'));
    }

    // As shipped (no colourisation module), the batch window offers what can run: Colorize
    // unchecked and disabled with the reason beside it, Restore checked; the default run saves
    // every photo, and names that differ only after their first dot stay apart.
    void batchDefaultsAndNames()
    {
        QTemporaryDir in, out;
        QStringList files;
        const QImage small = photo("coffee.png").scaled(160, 120);
        for (const char *name : {"a.b.png", "a.c.png", "a.png"}) {
            files << in.filePath(QLatin1String(name));
            QVERIFY(small.save(files.last()));
        }
        bool shownAsOffered = false;
        QString reason;
        runBatch(files, out.path(), [&](BatchOpenDialog *start) {
            start->show();
            const BatchOpenDialog::Form &form = start->form();
            const auto *coloringReason = start->findChild<QLabel *>(QStringLiteral("coloringReason"));
            const auto *restoringReason = start->findChild<QLabel *>(QStringLiteral("restoringReason"));
            reason = coloringReason ? coloringReason->text() : QString();
            shownAsOffered = coloringReason && restoringReason && !form.coloring_cb->isChecked() &&
                             !form.coloring_cb->isEnabled() && coloringReason->isVisible() &&
                             form.restoring_cb->isEnabled() && form.restoring_cb->isChecked() &&
                             !restoringReason->isVisible() && form.chooseButton->isEnabled();
        });

        QVERIFY2(shownAsOffered, qPrintable(reason));
        QVERIFY2(reason.contains(QLatin1String(ModuleNames::ColorizerLibrary)), qPrintable(reason));
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
        QCOMPARE(QDir(out.path()).entryList(QDir::Files, QDir::Name),
                 (QStringList{"a.b_restored.jpg", "a.c_restored.jpg", "a_restored.jpg"}));
        for (const QString &name : {QStringLiteral("a.b_restored.jpg"), QStringLiteral("a.c_restored.jpg")})
            QCOMPARE(QImage(out.filePath(name)).size(), small.size());
    }

    // The program variant restores a bitmap in place, closer to the undamaged photo.
    void programRestoresInPlace()
    {
        const QImage clean = photo("camera.png");
        const PhotoDamage::Damaged damaged = PhotoDamage::damage(clean, AllDamage, 3.0, 1.0, 9);
        const QImage result = RestoreLib::restoreBin(damaged.photo);
        QVERIFY(!result.isNull());
        QCOMPARE(result.size(), clean.size());
        const double inBefore = PhotoDamage::psnr(damaged.photo, clean, damaged.mask, true);
        const double inAfter = PhotoDamage::psnr(result, clean, damaged.mask, true);
        QVERIFY2(inAfter >= inBefore + 3.0, qPrintable(QStringLiteral("%1 -> %2 dB").arg(inBefore).arg(inAfter)));

        // Run directly on a file: the same file holds the result; a bad file is left alone.
        QTemporaryDir dir;
        const QString bitmap = dir.filePath(QStringLiteral("old.bmp"));
        QVERIFY(damaged.photo.save(bitmap, "BMP"));
        const QString program = QStringLiteral(TESSALY_BIN_DIR "/") + QLatin1String(ModuleNames::RestoreProgram);
        QCOMPARE(QProcess::execute(program, {bitmap, TestSupport::dataDir() + QStringLiteral("/models/restoreModel.dat")}),
                 0);
        const QImage inPlace(bitmap);
        QCOMPARE(inPlace.size(), clean.size());
        QCOMPARE(inPlace.convertToFormat(QImage::Format_RGB888), result);
        const QString text = dir.filePath(QStringLiteral("notes.bmp"));
        QFile notes(text);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("not a bitmap");
        notes.close();
        QCOMPARE(QProcess::execute(program, {text}), 1);
        QVERIFY(notes.open(QIODevice::ReadOnly));
        QCOMPARE(notes.readAll(), QByteArray("not a bitmap"));
    }

private:
    // Runs a batch of files into folder through the window's batch button, as a user does:
    // start sets the start dialog's choices before "Choose image"; progress runs the progress
    // window (its own loop when none is given).
    void runBatch(const QStringList &files, const QString &folder, const std::function<void(BatchOpenDialog *)> &start,
                  const std::function<int(BatchLoadingDialog *)> &progress = nullptr)
    {
        EnginePlugins &hooks = Engine::plugins();
        const auto reset = qScopeGuard([&hooks] {
            hooks.openFiles = nullptr;
            hooks.chooseFolder = nullptr;
            hooks.runDialog = nullptr;
        });
        hooks.openFiles = [&](QWidget *, const QString &, const QString &, const QString &) { return files; };
        hooks.chooseFolder = [&](QWidget *, const QString &, const QString &) { return folder; };
        hooks.runDialog = [&](QDialog *dialog) {
            if (auto *dialogOfStart = qobject_cast<BatchOpenDialog *>(dialog)) {
                start(dialogOfStart);
                dialogOfStart->form().chooseButton->click();
                return int(dialogOfStart->result());
            }
            if (auto *window = qobject_cast<BatchLoadingDialog *>(dialog))
                return progress ? progress(window) : window->exec();
            return int(QDialog::Rejected);
        };
        QPushButton *button = frame->window()->findChild<QPushButton *>(QStringLiteral("batchProcessingBtn"));
        QVERIFY(button && button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }
};

QTEST_MAIN(TestRestoreEndToEnd)
#include "tst_restoree2e.moc"
