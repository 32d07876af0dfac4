// The main window's hand-offs to the other programs: scanning a page through
// the scan library, printing through the print hand-off, and the tour start.
#include "gui/shell/mainwindow/mainwindow.h"

#include "algorithms/colorize/modules.h"
#include "render/cpu/cpuviewport.h"
#include "engine/engine.h"
#include "core/logging.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/modepanel.h"
#include "gui/shell/preferenceswidget.h"
#include "gui/shell/mainwindow/tourpanel.h"
#include "platform/apppaths.h"
#include "services/appservices.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QSet>

#include <cstdint>
#include <vector>

namespace {
// An override set through setScanLibraryPath(); while it is empty, scanLibraryPath() works the
// path out from the program's folder.
QString g_scanLibraryPath;
// While this holds a callable, print() gives it the rendered image instead of opening the print
// dialog.
MainWindow::PrintHandOff g_printHandOff;
// The folders the scan library saved pages to in this run.
QSet<QString> g_scanFolders;

using StartScan = int32_t (*)(int32_t, char16_t *);
}

// ---- scan ----

QString MainWindow::scanLibraryPath()
{
    if (!g_scanLibraryPath.isEmpty())
        return g_scanLibraryPath;
    const QDir programDir(QCoreApplication::applicationDirPath());
    const QString beside = programDir.absoluteFilePath(QStringLiteral("libFerrow.so"));
    if (QFileInfo::exists(beside))
        return beside;
    // cleanPath() removes the "../" from the text alone: with the program in /opt/app/bin and a
    // TESSALY_LIBDIR of lib64, the result is /opt/app/lib64/libFerrow.so. Nothing checks that this
    // file exists, so a missing library shows up only when scan() loads it.
    return QDir::cleanPath(programDir.absoluteFilePath(QStringLiteral("../") + QStringLiteral(TESSALY_LIBDIR)
                                                       + QStringLiteral("/libFerrow.so")));
}

void MainWindow::setScanLibraryPath(const QString &path) { g_scanLibraryPath = path; }

QString MainWindow::scanResultPath(const char16_t *buffer, int capacity)
{
    int length = 0;
    // The bound is tested before the unit is read, so a buffer without a terminator ends at
    // capacity instead of being read past its end.
    while (length < capacity && buffer[length] != 0)
        ++length;
    return QString::fromUtf16(buffer, length).trimmed();
}

void MainWindow::scan()
{
    // By absolute path only: a bare name would let the loader search elsewhere.
    const QString libraryPath = trustedModulePath(scanLibraryPath());
    QLibrary library(libraryPath);
    // The empty path is tested first, so load() is not tried when trustedModulePath() gives
    // nothing back.
    if (libraryPath.isEmpty() || !library.load()) {
        TLOG_ERROR << "Error" << library.errorString();
        showWarningBox(this, tr("Warning"), tr("The scanner module cannot be started."));
        return;
    }
    // The cast is unchecked: the exported function has to match StartScan exactly, or the call
    // below goes wrong at run time.
    const auto startScan = reinterpret_cast<StartScan>(library.resolve("startScan"));
    if (!startScan) {
        TLOG_INFO << "Error startScan";
        showWarningBox(this, tr("Warning"), tr("The scanner module cannot be started."));
        return;
    }
    // The size counts UTF-16 units, not bytes, and the same number goes to the library. The zero
    // fill ends the text even if the library writes a short path without a terminator.
    std::vector<char16_t> buffer(ScanBufferUnits, 0);
    // Zero counts as a cancelled scan and ends quietly, without a warning box.
    if (!startScan(ScanBufferUnits, buffer.data())) {
        TLOG_INFO << "Cancel scan";
        return;
    }
    const QString path = scanResultPath(buffer.data(), ScanBufferUnits);
    // The canonical form resolves symbolic links, so isScratchCopy() can compare folders as plain
    // strings.
    const QString folder = QFileInfo(path).canonicalPath();
    if (!folder.isEmpty())
        g_scanFolders.insert(folder);
    TLOG_INFO << "Opening file:" << path;
    openImageAction(path, false);
    // The library stays loaded, so the scan dialog keeps its choices.
}

// Matches the file's own folder only: after a scan into /tmp/scan, /tmp/scan/b.png counts as a
// scratch copy but /tmp/scan/old/c.png does not. The recorded folders live in memory and are gone
// at the next start.
bool MainWindow::isScratchCopy(const QString &path)
{
    const QString folder = QFileInfo(path).canonicalPath();
    // Without the empty test, a path that gives no folder would match a cache folder that does not
    // exist, whose canonical path is empty too.
    return !folder.isEmpty()
        && (g_scanFolders.contains(folder) || folder == QDir(Engine::instance()->cacheFolder()).canonicalPath());
}

// ---- print ----

void MainWindow::setPrintHandOff(PrintHandOff handOff) { g_printHandOff = std::move(handOff); }

void MainWindow::print()
{
    Engine *engine = Engine::instance();
    if (!engine->currentDocument())
        return;
    // The open mode may refuse to close, and then nothing is printed.
    if (!closeCurrMode(true))
        return;
    // The render has to finish before resultImage() is asked for.
    engine->computeSync();
    CpuViewPort *view = engine->cpuRenderer();
    QImage *result = view ? view->resultImage() : nullptr;
    if (!result || result->isNull()) {
        TLOG_ERROR << "print: no full-size render";
    } else if (g_printHandOff) {
        g_printHandOff(*result);
    } else {
        AppServices::instance()->showPrintDialog(*result);
    }
    // Runs after a failed render too, not just after a print. The image must not be used past this
    // point, so a receiver cannot hold on to its address.
    if (view)
        view->deleteResultImage();
}

void MainWindow::applyCommandAvailability()
{
    const bool print = Engine::instance()->currentDocument();
    ui->actionPrint->setEnabled(print);
    // The panel buttons are found by object name; if a name changes in the panel, the lookup gives
    // null and the button silently stops following the document.
    if (QWidget *button = ui->modePanel->findChild<QWidget *>(QStringLiteral("printButton")))
        button->setEnabled(print);
    ui->actionScan->setEnabled(true);
    if (QWidget *button = ui->modePanel->findChild<QWidget *>(QStringLiteral("scanButton")))
        button->setEnabled(true);
}

// ---- tour ----

bool MainWindow::isTutorialActive() const { return tutorialPanel && tutorialPanel->isVisible(); }

QString MainWindow::tourSamplePath(const QString &languageCode)
{
    // For the code "de" this looks for tutorials/sample_de.jpg first and falls back to
    // tutorials/sample.jpg.
    const QString own = AppPaths::findDataFile(QStringLiteral("tutorials/sample_") + languageCode + QStringLiteral(".jpg"));
    if (!own.isEmpty())
        return own;
    const QString common = AppPaths::findDataFile(QStringLiteral("tutorials/sample.jpg"));
    // If neither sample is found, the caller still gets a full path under the data root rather
    // than an empty one.
    return common.isEmpty() ? QDir(AppPaths::dataRoot()).filePath(QStringLiteral("tutorials/sample.jpg")) : common;
}

void MainWindow::startTutorial(const QString &from)
{
    if (!tutorialPanel || !closeCurrMode(true))
        return;
    // Read before the preview is hidden on the next line, which would otherwise always leave false
    // here.
    tutorialPanel->previewWasVisible = ui->previewWidget->isVisible();
    setPreviewVisible(false);
    // Has to be saved before the GPU option is switched off below; beginTour() puts this value
    // back.
    tutorialPanel->savedCheckState = AppPreferences::instance().useGpu;
    if (preferencesWidget) {
        preferencesWidget->setUseGpuChecked(false);
        preferencesWidget->saveSettings();
    }
    QCoreApplication::processEvents();
    tutorialPanel->startSource = from;
    tutorialPanel->showStep(1);
    tutorialPanel->show();
    tutorialPanel->setGeometry(geometry());
    openImageAction(tourSamplePath(Engine::languageCode()), false);
}

void MainWindow::beginTour()
{
    disableAll();
    Engine::instance()->closeDocument();
    if (preferencesWidget && tutorialPanel) {
        preferencesWidget->setUseGpuChecked(tutorialPanel->savedCheckState);
        preferencesWidget->saveSettings();
    }
    QCoreApplication::processEvents();
    showStartupWidget();
}

void MainWindow::skipTour() { showStartupWidget(); }
