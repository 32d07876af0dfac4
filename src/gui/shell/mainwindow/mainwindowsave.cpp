// Saving the edited photo: save as (optionally resized), the fast-export
// formats, the quick save over the document's own file, and the "saved" popup.
#include "gui/shell/mainwindow/mainwindow.h"
#include "imagefiles/savefailure.h"
#include "platform/apppaths.h"
#include "gui/dialogs/modalrun.h"

#include "engine/engine.h"
#include "engine/saveresize.h"
#include "render/gl/glwidget.h"
#include "core/logging.h"
#include "gui/dialogs/resizedialog.h"
#include "gui/dialogs/savedialog.h"
#include "tutorial/tutorialwidget.h"
#include "gui/dialogs/yesnodialog.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>

namespace {
// Replacements for the file dialog and for modal dialogs. While one is empty, the real Qt dialog
// runs; once set, it decides the path or the result code for the callers in this file.
MainWindow::SaveDialogRunner g_saveDialogRunner;
MainWindow::DialogRunner g_dialogRunner;

const QStringList &writtenSuffixes()
{
    static const QStringList list{"jpg", "jpeg", "png", "bmp", "tif", "tiff"};
    return list;
}
}

void MainWindow::setSaveDialogRunner(SaveDialogRunner runner) { g_saveDialogRunner = std::move(runner); }

QString MainWindow::askSaveFileName(QWidget *parent, const QString &caption, const QString &name, const QString &filter)
{
    // Starts as the whole filter string and takes the dialog's final choice, which is dropped
    // here: the caller receives the path alone.
    QString selected = filter;
    return g_saveDialogRunner ? g_saveDialogRunner(parent, caption, name, filter, &selected)
                              : QFileDialog::getSaveFileName(parent, caption, name, filter, &selected);
}
void MainWindow::setDialogRunner(DialogRunner runner) { g_dialogRunner = std::move(runner); }
int runModalDialog(QDialog *dialog) { return g_dialogRunner ? g_dialogRunner(dialog) : dialog->exec(); }

namespace {
// The save formats in the order offered: JPEG, PNG, BMP, TIFF.
QStringList saveFilters()
{
    // saveFilterForSuffix picks from this list by position, so a change of order here needs the
    // same change in its suffix list.
    return {MainWindow::tr("JPEG (*.jpg *.jpeg)"), MainWindow::tr("PNG (*.png)"), MainWindow::tr("BMP (*.bmp)"),
            MainWindow::tr("TIFF (*.tif *.tiff)")};
}
}

QString MainWindow::saveFileFilter()
{
    return saveFilters().join(QStringLiteral(";;"));
}

// Returns the entry of the save filter that matches a suffix in any letter case, or an empty
// string when there is none.
QString MainWindow::saveFilterForSuffix(const QString &suffix)
{
    static const QStringList suffixes{"jpg", "png", "bmp", "tif"};
    const QString s = suffix.toLower();
    // The index in the suffix list doubles as the row in saveFilters: TIF is lowered to tif and
    // gives row 3, and tiff, which has no row of its own, is sent to the same one.
    const int row = s == QLatin1String("tiff") ? 3 : suffixes.indexOf(s);
    return row < 0 ? QString() : saveFilters().at(row);
}

QString MainWindow::saveSuffix(const QString &documentPath, const QString &format)
{
    // An explicitly requested format wins over the document's own suffix.
    if (!format.isEmpty())
        return format;
    static const QStringList kept{"jpg", "png", "bmp", "tif", "tiff"};
    const QString suffix = QFileInfo(documentPath).suffix();
    // The test ignores case but the suffix is returned as written, so a.PNG keeps PNG. Anything
    // outside the list, such as a.jpeg or a file without a suffix, is offered as jpg.
    return kept.contains(suffix.toLower()) ? suffix : QStringLiteral("jpg");
}

QString MainWindow::defaultSaveName(const QString &documentPath, const QString &suffix)
{
    QSettings settings;
    QString folder;
    if (settings.contains(QStringLiteral("lastSave"))) {
        // The stored folder comes from absolutePath, which normally has no trailing slash, so one
        // is added before the name.
        folder = settings.value(QStringLiteral("lastSave")).toString() + QLatin1Char('/');
    } else {
        folder = AppPaths::picturesFolder() + QLatin1Char('/');
    }
    // completeBaseName cuts at the last dot only: trip.day1.png with suffix png gives
    // trip.day1_edited.png in an untranslated interface.
    return folder + QFileInfo(documentPath).completeBaseName() + tr("_edited") + QLatin1Char('.') + suffix;
}

bool MainWindow::canWriteSuffix(const QString &path)
{
    return writtenSuffixes().contains(QFileInfo(path).suffix().toLower());
}

TutorialWidget *MainWindow::savedFilePopup()
{
    // Created on first use and kept in the member that the rest of the window shares; the window
    // is its parent and deletes it.
    if (!tutorialWidget)
        tutorialWidget = new TutorialWidget(this);
    return tutorialWidget;
}

void MainWindow::modeResizeAndSaveActivate() { saveImageAction(QString(), true); }

void MainWindow::saveImageAction(const QString &format, bool resize)
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    // The open tool has to close before anything is saved; if closeCurrMode returns false, the
    // save ends here with no dialog shown.
    if (!doc || !closeCurrMode(true))
        return;
    engine->moved(true);
    // Lets events that are already queued run before the image size is read and the dialogs open.
    QCoreApplication::processEvents();

    if (resize) {
        if (!resizeDialog)
            resizeDialog = new ResizeDialog(this);
        // The photo as edited: a crop or a turn changes its size and shape.
        const QImage &image = doc->preset.mainImg.isNull() ? doc->images[0] : doc->preset.mainImg;
        // The size comes from the edited image when there is one, otherwise from the first image
        // of the document.
        resizeDialog->setImageSize(image.width(), image.height(), doc->source.dpi);
        if (runModalDialog(resizeDialog) != QDialog::Accepted)
            return;
        // The dialog's own pixel size: its fields show rounded values.
        engine->saveResizeUnit = SaveResize::Pixels;
        engine->saveDpi = resizeDialog->dpi;
        engine->saveWidth = resizeDialog->pixelWidth;
        engine->saveHeight = resizeDialog->pixelHeight;
        engine->saveInterpolation = resizeDialog->interpolation;
        engine->saveSharpen = resizeDialog->sharpness;
    } else {
        // A negative unit stands for no resizing, so the photo is written at its full size.
        engine->saveResizeUnit = -1;
    }
    // The size chosen is for this save alone: later saves (the wallpaper) write the whole photo.
    const auto wholeLater = qScopeGuard([engine] { engine->saveResizeUnit = -1; });

    // The suffix feeds both the proposed name and the preselected filter, which keeps the two in
    // agreement when the dialog opens.
    const QString suffix = saveSuffix(doc->path, format);
    const QString name = defaultSaveName(doc->path, suffix);
    QString selectedFilter = saveFilterForSuffix(suffix);
    const QString caption = tr("Save image");
    const QString path = g_saveDialogRunner
                             ? g_saveDialogRunner(this, caption, name, saveFileFilter(), &selectedFilter)
                             : QFileDialog::getSaveFileName(this, caption, name, saveFileFilter(), &selectedFilter);
    // An empty path means the file dialog was cancelled. The guard above still resets the resize
    // unit on this and each later return.
    if (path.isEmpty())
        return;

    SaveDialog dialog(this);
    const QString chosenSuffix = QFileInfo(path).suffix().toLower();
    // Only JPEG names bring up the second dialog; for other suffixes the quality passed on is the
    // one the dialog object was constructed with.
    if (chosenSuffix.contains(QLatin1String("jpg")) || chosenSuffix.contains(QLatin1String("jpeg"))) {
        dialog.prepareImage();
        if (runModalDialog(&dialog) != QDialog::Accepted)
            return;
        dialog.waitCalculator();
    }
    // Stored only after the last dialog is accepted, so cancelling leaves the remembered folder as
    // it was. It is stored before the write, so a failed save still changes it.
    QSettings().setValue(QStringLiteral("lastSave"), QFileInfo(path).absolutePath());
    writeImage(path, dialog.quality);
    if (Engine::useGpu() && glWidget) {
        engine->precompute(true);
        engine->moved(true);
    }
}

void MainWindow::quickSaveAction()
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (!doc || !closeCurrMode(true))
        return;
    const QString path = doc->path;
    // A RAW file or any other format the writer cannot produce is never overwritten, nor is
    // a scanned page or a pasted picture in its scratch folder: Save asks for a name.
    if (!canWriteSuffix(path) || isScratchCopy(path)) {
        // No format and no resizing: saveSuffix then falls back to the document's own suffix or to
        // jpg.
        saveImageAction(QString(), false);
        return;
    }
    if (QFileInfo::exists(path)) {
        YesNoDialog question(this);
        question.setModal(true);
        question.setWindowTitle(tr("Save image"));
        question.setText(path + tr(" already exists. Do you want to replace it?"));
        question.exec();
        // Only a positive answer goes on to overwrite the file.
        if (question.answer <= 0)
            return;
    }
    // The document's own file is written at its full size, whatever the last save resized.
    engine->saveResizeUnit = -1;
    // No quality dialog appears on this path, so the quality is fixed at 100.
    writeImage(path, 100);
}

// Shared last step of both save actions: writes the file, then shows either the popup or a
// warning, and returns whether the write succeeded.
bool MainWindow::writeImage(const QString &path, int quality)
{
    Engine *engine = Engine::instance();
    // Cleared before the write so that the disk-full flag read below describes this attempt and
    // not an earlier one.
    SaveFailure::clear();
    const bool saved = engine->save(path, quality);
    // "Delete meta data" is chosen for one JPEG save; later saves keep the metadata again.
    engine->imageReader.deleteMetadata = false;
    if (saved) {
        showInExplorerPopup(path, true);
        return true;
    }
    TLOG_ERROR << "can't save image";
    // The flag picks the wording: a full disk gets its own message, any other failure the general
    // one with the path.
    showWarningBox(this, tr("Warning"), saveFailedText(path, SaveFailure::diskFull()));
    return false;
}

QString MainWindow::saveFailedText(const QString &path, bool diskFull)
{
    return diskFull ? tr("Can't save image, the disk is full: ") + path : tr("Can't save image by this path: ") + path;
}

void MainWindow::showInExplorerPopup(QString path, bool isHide)
{
    TutorialWidget *popup = savedFilePopup();
    popup->hide();
    const QFileInfo info(path);
    // An existing regular file gets the singular text; a folder, or a path that does not exist,
    // gets the plural one.
    const QString text = info.exists() && info.isFile()
                             ? tr("The file was successfully saved. Open the folder with the file?")
                             : tr("The files was successfully saved. Open the folder with the files?");
    popup->showSavedFile(text, path, isHide);
}
