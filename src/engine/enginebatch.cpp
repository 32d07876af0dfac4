// Batch processing: asks what to do with which files and where to put them,
// then hands the job to the batch progress dialog.
#include "engine/engine.h"
#include "platform/apppaths.h"

#include "core/logging.h"
#include "engine/engineplugins.h"
#include "gui/dialogs/modalrun.h"
#include "gui/shell/mainwindow/mainwindow.h"
#include "gui/widgets/shellhooks.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QSettings>
#include <QStandardPaths>

#include <memory>

// Runs the whole job in sequence on modal dialogs: options, input files, output folder, progress.
// Leaving any of the first three ends the job before processing starts.
void Engine::batchProcess()
{
    EnginePlugins &hooks = plugins();
    BatchDialogs *dialogs = hooks.batchDialogs;
    if (!dialogs) {
        TLOG_ERROR << "batchProcess: no batch dialogs";
        return;
    }
    QWidget *window = MainWindow::instance();
    if (!window)
        window = mainWindowWidget();
    // A runDialog hook replaces the modal loop for both dialogs, and its return value is then read
    // as the dialog result.
    auto run = [&hooks](QDialog *dialog) { return hooks.runDialog ? hooks.runDialog(dialog) : runModalDialog(dialog); };

    bool colorize = false;
    bool restore = false;
    {
        const std::unique_ptr<QDialog> start(dialogs->createOpenDialog(window));
        if (!start)
            return;
        const int accepted = run(start.get());
        // The options are read while the dialog still exists, since it is destroyed at the end of
        // this block. They count only if it was accepted and at least one of the two is switched
        // on.
        dialogs->options(start.get(), colorize, restore);
        if (!accepted || (!colorize && !restore))
            return;
    }

    if (window)
        window->setCursor(Qt::WaitCursor);
    // Lets pending events, such as the repaint after the closed dialog, be handled before the
    // loaders are stopped.
    QCoreApplication::processEvents();
    if (hooks.stopLoaders)
        hooks.stopLoaders(false);
    else
        Engine::instance()->stopLoaders(false);
    if (window)
        window->setCursor(Qt::ArrowCursor);

    QSettings settings;
    const QString pictures = AppPaths::picturesFolder();
    QString openFolder = settings.value(QStringLiteral("lastBatch"), QString()).toString();
    if (openFolder.isEmpty())
        openFolder = pictures;
    const QString openCaption = tr("Open images");
    const QString filter = MainWindow::imageFileFilter(false);
    const QStringList files = hooks.openFiles ? hooks.openFiles(window, openCaption, openFolder, filter)
                                              : QFileDialog::getOpenFileNames(window, openCaption, openFolder, filter);
    if (files.isEmpty())
        return;
    // The path of the first file is stored, not its folder. Given a path with a file name,
    // QFileDialog opens the folder that holds it. Nothing is stored when the selection is
    // cancelled.
    settings.setValue(QStringLiteral("lastBatch"), files.first());

    // The last output folder wins over the pictures folder. With neither, the string stays empty
    // and the dialog picks its own starting place.
    QString saveFolder;
    if (settings.contains(QStringLiteral("lastSave")))
        saveFolder = settings.value(QStringLiteral("lastSave")).toString() + QLatin1Char('/');
    else if (!pictures.isEmpty())
        saveFolder = pictures + QLatin1Char('/');
    const QString saveCaption = tr("Choose folder for saving...");
    const QString output = hooks.chooseFolder
                               ? hooks.chooseFolder(window, saveCaption, saveFolder)
                               : QFileDialog::getExistingDirectory(window, saveCaption, saveFolder, QFileDialog::ShowDirsOnly);
    if (output.isEmpty())
        return;
    settings.setValue(QStringLiteral("lastSave"), output);

    // The unique_ptr deletes the dialog on return; a QWidget deleted this way also leaves its
    // parent's child list, so the parent does not delete it again.
    const std::unique_ptr<QDialog> loading(dialogs->createLoadingDialog(window));
    if (!loading)
        return;
    // A connection by signature is checked at run time only, so a dialog without a
    // setProgress(int, int) slot shows up here. The batch still runs, without progress from this
    // signal.
    if (!connect(this, SIGNAL(setColorizeProgress(int, int)), loading.get(), SLOT(setProgress(int, int))))
        TLOG_ERROR << "batchProcess: the progress dialog has no progress slot";
    // With both operations each file counts twice: 3 files give 6 steps, while one operation alone
    // gives 3.
    const int steps = colorize && restore ? files.size() * 2 : files.size();
    dialogs->setJob(loading.get(), files, output, true, colorize, restore, steps);
    loading->setWindowTitle(tr("Wait, your photo is processing"));
    // Centres the dialog over the window: a window at x = 100 that is 1200 wide and a 400 wide
    // dialog give 100 + 800 / 2 = 500.
    if (window)
        loading->move(window->pos() + QPoint((window->width() - loading->width()) / 2,
                                             (window->height() - loading->height()) / 2));
    const int result = run(loading.get());
    // The worker counts the finished steps here; a later single run starts again from 0.
    batchIndex = 0;
    // Called by name because window is only a QWidget pointer here. A result of 0 skips the popup.
    if (result != 0 && window)
        QMetaObject::invokeMethod(window, "showInExplorerPopup", Q_ARG(QString, output + QLatin1Char('/')),
                                  Q_ARG(bool, false));
}
