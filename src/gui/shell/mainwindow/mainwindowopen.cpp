/*
 * Takes a photo from a path, a file dialog or a drop to a window ready for editing.
 * openImageAction runs the sequence: it closes the active tool, lets decodeInBackground wait in a
 * local event loop, has the engine finish the open, resets presets and panels, enables the
 * controls and offers a saved edit or a RAW profile. A request that arrives during the decode is
 * parked in m_nextOpen and stops the running one through m_stopOpen; the stopped call then starts
 * it. The file dialog and the warning box can be replaced by runner functions.
 */
#include "gui/shell/mainwindow/mainwindow.h"
#include "platform/apppaths.h"
#include "gui/panels/composition/cropwidget.h"
#include "tools/crop.h"
#include "gui/panels/composition/lutwidget.h"
#include "gui/shell/mainwindow/retouchgroup.h"
#include "services/usagetracker.h"
#include "gui/panels/effects/effectswidget.h"
#include "gui/shell/search/searchwidget.h"

#include "render/cpu/cpurenderer.h"
#include "engine/engine.h"
#include "render/gl/glwidget.h"
#include "gui/tuning/debugwidget.h"
#include "gui/widgets/hintpopups.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/modepanel.h"
#include "gui/shell/preview.h"
#include "gui/panels/improvements/rawpresetwidget.h"
#include "gui/shell/viewcontrolpanel.h"
#include "gui/dialogs/yesnodialog.h"
#include "gui/panels/improvements/colorcorrectionwidget.h"
#include "tutorial/mediawidgetarrow.h"
#include "core/logging.h"

#include <QAction>
#include <QCoreApplication>
#include <QDebug>
#include <QDragEnterEvent>
#include <QDialog>
#include <QDropEvent>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QScopedValueRollback>
#include <QVBoxLayout>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QStackedLayout>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

namespace {
constexpr int ReducedNoticeMs = 5000;
// The open progress dialog shows once a decode takes this long; its bar follows at this pace.
constexpr int ProgressDialogDelayMs = 300;
// At 40 ms the bar is refreshed 25 times a second. The same timer retries a decode that the engine
// has not accepted yet.
constexpr int ProgressPollMs = 40;

// One pair for the whole process, not per window. While a runner is empty the real Qt dialog
// opens; a set runner gets the same arguments and takes its place.
MainWindow::OpenDialogRunner g_openDialogRunner;
MainWindow::WarningRunner g_warningRunner;

// Builds the pattern list of a Qt file filter: {"png", "jpg"} becomes "*.png *.jpg". An empty list
// gives an empty string.
QString patterns(const QStringList &suffixes)
{
    QStringList out;
    for (const QString &suffix : suffixes)
        out << QStringLiteral("*.") + suffix;
    return out.join(QLatin1Char(' '));
}

// Durations of the stages of one opening, written to the log at its end.
class StageLog
{
public:
    StageLog() { timer.start(); }
    void record(const char *label)
    {
        const qint64 ms = timer.restart();
        entries << QStringLiteral("%1 %2 ms").arg(QLatin1String(label)).arg(ms);
        total += ms;
    }
    // Drops the time since the last entry from both log and total. openImageAction calls it after
    // its question, the LUT warning and the profile chooser, so waiting for the user does not
    // count as load time.
    void skip() { timer.restart(); }
    void write() const
    {
        for (const QString &entry : entries)
            qDebug().noquote() << "\033[38;5;11m" << entry;
        if (total != 0)
            qDebug().noquote() << "\033[38;5;11m" << "Full load image " << total << " ms";
    }

private:
    QElapsedTimer timer;
    QStringList entries;
    qint64 total = 0;
};
}

void MainWindow::setOpenDialogRunner(OpenDialogRunner runner) { g_openDialogRunner = std::move(runner); }
void MainWindow::setWarningRunner(WarningRunner runner) { g_warningRunner = std::move(runner); }

QString MainWindow::askOpenFileName(QWidget *parent, const QString &caption, const QString &folder,
                                   const QString &filter)
{
    return g_openDialogRunner ? g_openDialogRunner(parent, caption, folder, filter)
                              : QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

void MainWindow::showWarningBox(QWidget *parent, const QString &title, const QString &text)
{
    if (g_warningRunner) {
        g_warningRunner(parent, title, text);
        return;
    }
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, parent);
    box.addButton(QStringLiteral("     OK     "), QMessageBox::AcceptRole);
    box.exec();
}

// The parts are joined by ";;" as Qt expects. With png and cr2 as the formats, the full filter
// reads "All images (*.png *.cr2);;Images (*.png);;RAW (*.cr2);;All formats (*)", and the dialog
// starts with the first part.
QString MainWindow::imageFileFilter(bool full)
{
    const QString images = tr("Images") + QStringLiteral(" (") + patterns(Engine::imageFormats()) + QLatin1Char(')');
    if (!full)
        return images;
    return tr("All images") + QStringLiteral(" (") + patterns(Engine::imageFormats() + Engine::rawFormats()) + QStringLiteral(");;")
           + images + QStringLiteral(";;") + tr("RAW") + QStringLiteral(" (") + patterns(Engine::rawFormats())
           + QStringLiteral(");;") + tr("All formats") + QStringLiteral(" (*)");
}

void MainWindow::setFileNavigationEnabled(bool enabled)
{
    ui->viewControlPanel->setFileButtonsEnabled(enabled);
    ui->previewWidget->setButtonsEnabled(enabled);
    if (enabled)
        updateFileButtons();
}

// An empty pathArgument means that the user is asked for a file. fromTutor restores a saved edit
// without a question and leaves out the RAW profile chooser. An early return after navigation was
// switched off must switch it on again, or the strip and the view bar stay disabled.
void MainWindow::openImageAction(const QString &pathArgument, bool fromTutor)
{
    if (m_opening) {
        // The running open stops and this one follows it; asking for a file waits for the photo.
        if (pathArgument.isEmpty()) {
            qDebug() << "open dialog not shown while another photo decodes";
            return;
        }
        qDebug() << "open replaces the photo that decodes:" << pathArgument;
        // There is room for one request, so a newer one overwrites it. m_stopOpen ends the wait
        // loop of the running call, which picks up m_nextOpen once decodeInBackground has returned
        // false.
        m_nextOpen = pathArgument;
        m_nextOpenFromTutor = fromTutor;
        if (m_stopOpen)
            m_stopOpen();
        return;
    }
    // The tour's own photo leaves the user's records alone.
    const bool tourActive = isTutorialActive();
    // The strip and the view bar do not step to another file while this one opens.
    setFileNavigationEnabled(false);
    QSettings settings;
    QStringList recent = settings.value(QStringLiteral("openRecent")).toStringList();
    QString folder;
    if (!recent.isEmpty())
        folder = recent.first();
    else
        folder = AppPaths::picturesFolder();

    QString path = QDir::fromNativeSeparators(pathArgument);
    if (path.isEmpty()) {
        const QString caption = tr("Open image");
        const QString filter = imageFileFilter(true);
        path = askOpenFileName(this, caption, folder, filter);
        if (path.isEmpty()) {
            setFileNavigationEnabled(true);
            return;
        }
    }
    // The photo left, and its open tool, get their edit back before anything acts on them.
    letGoOfOriginal();
    if (!closeCurrMode(true)) {
        // The strip's arrows stepped before the tool refused: it shows the open photo again.
        if (const Document *doc = Engine::instance()->currentDocument())
            ui->previewWidget->setCurrentFile(doc->path);
        setFileNavigationEnabled(true);
        return;
    }

    StageLog stages;
    path = QDir::fromNativeSeparators(path);
    setCursor(Qt::WaitCursor);
    stages.record("Start open load image");

    Engine *engine = Engine::instance();
    // Nothing changes until the photo has decoded: a cancelled open leaves everything as it was.
    if (!decodeInBackground(path)) {
        setCursor(Qt::ArrowCursor);
        setFileNavigationEnabled(true);
        if (!m_nextOpen.isEmpty()) {
            // Copied and cleared before the call: the path is passed by reference, and a leftover
            // value would be opened again after the next cancelled decode. m_opening is already
            // back to its earlier value here, so the nested call is not parked.
            const QString next = m_nextOpen;
            m_nextOpen.clear();
            openImageAction(next, m_nextOpenFromTutor);
        }
        return;
    }
    stages.record("Engine::decode");
    ui->previewWidget->setPath(QFileInfo(path).absolutePath());
    // Held again while the photo decoded: its own state comes back before it is saved.
    letGoOfOriginal();
    // The loaders are told to stop while the previous document is still current; finishOpen
    // replaces it afterwards.
    engine->stopLoaders(true);
    stages.record("Engine::waitAllProcess");
    const Engine::OpenError result = engine->finishOpen();
    stages.record("Engine::open");
    // A file that cannot be read surfaces here, since decodeInBackground returns true for any
    // decode that was not stopped.
    if (result == Engine::OpenFailed) {
        setCursor(Qt::ArrowCursor);
        TLOG_ERROR << "cant load image" << engine->lastOpenError();
        const QString title = tr("Warning");
        const QString text = tr("Can't load file: ") + path;
        showWarningBox(this, title, text);
        setFileNavigationEnabled(true);
        return;
    }

    // The previous photo's automatic-correction summary, then a clean start.
    UsageTracker::instance()->sendAutoCorrectionEvent();
    UsageTracker::instance()->resetAutoCorrectionFlags();
    if (result == Engine::OpenedReduced)
        showReducedNotice();

    // Fetched after finishOpen, because a pointer taken earlier would refer to the previous
    // photo's document.
    Document *doc = engine->currentDocument();
    // The GPU view paints nothing of the document until it is fitted.
    engine->computeSuspended = true;
    // The tuning panel's values go into the new base state, which the exposure
    // tables of every later state fall back to.
    if (debugWidget && doc) {
        // The slider is reset before readPreset copies the panel's values, so the previous photo's
        // setting does not reach the new base state. Publishing has to follow the read.
        debugWidget->resetHdrSlider();
        debugWidget->readPreset(doc->basePreset);
        engine->publishDocumentBase();
    }
    setScrollBarsVisible(false);
    hideAutoImprove();
    if (doc) {
        // The base state describes the whole, uncropped photo, and the photo starts from it.
        doc->basePreset.updateTables();
        // For a 6000 by 4000 photo the base crop becomes (0, 0, 6000, 4000). It is set before the
        // copy into doc->preset, so both states start with the same crop when checkResetButton
        // compares them.
        doc->basePreset.cropPreset.rect = QRectF(doc->preset.originImg.rect());
        doc->preset = doc->basePreset;
    }
    // The consent given in bakeRetouchEdits belonged to the previous photo.
    retouchBakeConfirmed = false;
    resetCurveBoxes();
    // Hands basePreset to the panels, so it has to come after the tuning values and the base crop
    // are in place.
    resetPreset();
    // The CPU branch waits for its renderer before the view is switched to it; the GPU branch
    // switches first and does not wait here.
    if (Engine::useGpu() && glWidget) {
        viewLayout->setCurrentWidget(glWidget);
        engine->precompute(true);
    } else {
        engine->precompute(true);
        cpuRenderer->wait();
        viewLayout->setCurrentWidget(cpuRenderer);
    }
    stages.record("Precompute & init presets");
    if (doc && cropWidget) {
        // A 3000 by 4000 photo counts as vertical, a square one does not. The orientation is set
        // before the default ratio is chosen.
        cropWidget->setVertical(doc->preset.mainImg.width() < doc->preset.mainImg.height());
        cropWidget->selectDefaultRatio();
    }
    if (doc && doc->preset.cropPreset.isValid())
        engine->crop()->crop(true);

    GLWidget *glOrigin = engine->glWidgetOrigin();
    if (doc && (glWidget || glOrigin)) {
        if (glWidget)
            glWidget->setOriginalImage(doc->images[0]);
        if (glOrigin)
            glOrigin->setOriginalImage(doc->images[0]);
        stages.record("GlWidget set images");
    }

    if (!tourActive)
        settings.setValue(QStringLiteral("openRecent"), recordRecentPhoto(recent, path));
    updateRecentMenu();

    if (tourActive)
        resetWindowTitle();
    else
        setWindowTitle(tr("Corvanne") + QStringLiteral(" - ") + QFileInfo(path).fileName());
    stages.record("Path & main widget init");

    // Lowered before the fit and the first compute; the flag was up while base state, panels and
    // images were still being filled in.
    engine->computeSuspended = false;
    engine->fitInViewUpd(0.99f, false);
    // A fitted scale above 1 would magnify a small photo: 400 pixels in a view of 800 fit at about
    // 2, so view100 is used instead.
    if (doc && doc->viewScale() > 1.0f)
        engine->view100();
    else
        engine->compute();
    emit engine->zoomChanged();
    RetouchGroup::photoOpened(this);
    stages.record("Fit image");
    const bool raw = Engine::isRawFile(path);
    if (raw)
        engine->refreshRawPresetPreviews();
    stages.skip();

    ui->viewControlPanel->setEnabled(true);
    ui->modePanel->setButtonsEnabled(true);
    ui->controlWidget->setEnabled(true);
    ui->viewControlPanel->setResetEnabled(false);
    ui->viewControlPanel->setUndoEnabled(false);
    ui->viewControlPanel->setRedoEnabled(false);
    ui->actionReturn_to_original->setEnabled(false);
    for (QAction *action : {ui->actionSave, ui->actionSave_as, ui->actionResize_and_save, ui->actionSet_as_wallpaper,
                            ui->actionClose_current_image, ui->actionZoom_in, ui->actionZoom_out, ui->actionFit_in_view, ui->action100})
        action->setEnabled(true);
    for (QMenu *menu : {ui->menuTools, ui->menuRetouch, ui->menuEffects})
        menu->setEnabled(true);
    ui->actionUndo->setEnabled(false);
    ui->actionRedo->setEnabled(false);
    checkPasteAction();
    ui->actionUse_GPU->setEnabled(glViewAvailable);
    if (searchWidget)
        searchWidget->setEnabled(true);
    holdUnbuiltControls();
    offerAutoImprove();
    stages.record("Init all widgets");

    engine->moved(true);
    engine->waitRenderer();
    // Pending events, repaints among them, are handled here, so the photo can appear before the
    // face search and the question hold up the window.
    QCoreApplication::processEvents();
    stages.record("Engine::moved & wait");
    // The faces are found before a saved edit, which reads them, is restored.
    engine->recognizeFaces();

    // A tutorial open restores silently. Otherwise the question decides, unless the tour is active
    // or the engine has nothing to restore for this path. A remembered answer skips the dialog,
    // and an answer other than 1 means a fresh start.
    bool restore = fromTutor;
    if (!fromTutor && !tourActive && engine->canRestored(path)) {
        YesNoDialog question(this);
        question.setText(tr("You have already worked with this photo.\nContinue editing?\n"));
        question.setModal(true);
        question.setWindowTitle(windowTitle());
        question.setShowBoxVisible(true);
        question.setYesText(tr("Yes"));
        question.setNoText(tr("No"));
        question.focusYesButton();
        if (!question.loadRememberedAnswer())
            question.exec();
        restore = question.answer == 1;
    }
    stages.skip();
    if (restore && doc) {
        engine->restoreDocument(doc);
        engine->precompute(true, true);
        stages.record("Engine::restore");
        if (!doc->missingLut.isEmpty()) {
            showWarningBox(this, tr("Warning"),
                           tr("The LUT file of the saved edits is missing:\n%1\nThe other edits were restored.")
                               .arg(doc->missingLut));
            stages.skip();
        }
    }
    stages.record("Engine::loadEffects (wait)");

    // History starts over after the restore, so Undo does not step back behind the saved edit.
    // chooseRawProfile comes later and adds a step of its own. It is left out after a restore
    // because its setPreset would replace the restored edit.
    engine->resetHistory();
    if (raw && !restore && !fromTutor)
        chooseRawProfile();
    stages.skip();
    // A tool left open starts again from this photo: its Cancel never brings back the
    // previous photo's state or history position.
    restartOpenTool();
    if (engine->mode() == 8 && effectsWidget) {
        effectsWidget->hideStrengthSlider();
        effectsWidget->placeStrengthSlider();
    }
    if (lutWidget) {
        lutWidget->placeStrengthSlider();
        lutWidget->hideStrengthSlider();
    }
    // The restore, the profile or the restarted tool may have changed the state since the first
    // moved(true), so the view is brought up to date again.
    engine->moved(true);
    stages.record("Engine::moved 2");
    checkGpuWindow();

    ui->viewControlPanel->setFileButtonsEnabled(true);
    ui->previewWidget->setButtonsEnabled(true);
    engine->updateHistogram();
    setCursor(Qt::ArrowCursor);
    stages.record("init other widgets & updateHistogramImages 2");
    stages.write();

    const bool stripVisible = settings.value(QStringLiteral("previewWidgetVisible"), false).toBool();
    ui->previewWidget->setVisible(stripVisible);
    ui->viewControlPanel->setFileButtonChecked(stripVisible);
    ui->previewWidget->setCurrentFile(path);
    updateFileButtons();
    if (engine->mode() != 8 && mediaWidgetArrow && MediaWidgetArrow::wanted())
        if (ColorCorrectionWidget *colors = engine->colorCorrectionWidget(); colors && colors->colorizeButton())
            mediaWidgetArrow->showAt(colors->colorizeButton());
}

// Waits in a nested event loop, so the window keeps repainting while the caller stands still. The
// result is false when the wait was stopped by Cancel, by closing the dialog or by a newer
// request; true says that the decode ended, not that it succeeded.
bool MainWindow::decodeInBackground(const QString &path)
{
    Engine *engine = Engine::instance();
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("openProgress"));
    dialog.setWindowTitle(tr("Open image"));
    dialog.setWindowModality(Qt::WindowModal);
    auto *layout = new QVBoxLayout(&dialog);
    auto *name = new QLabel(QFileInfo(path).fileName(), &dialog);
    // Plain text keeps a file name with characters such as < or & from being read as markup.
    name->setTextFormat(Qt::PlainText);
    auto *bar = new QProgressBar(&dialog);
    bar->setRange(0, 100);
    auto *cancel = new QPushButton(tr("Cancel"), &dialog);
    layout->addWidget(name);
    layout->addWidget(bar);
    layout->addWidget(cancel, 0, Qt::AlignRight);

    // Set for the length of this call and rolled back on return. openImageAction reads it to park
    // a request that comes in through the event loop.
    QScopedValueRollback<bool> opening(m_opening, true);
    QEventLoop loop;
    bool cancelled = false;
    // A cancelled decode may still be winding down: this one starts when it has, and says so.
    bool started = engine->startOpen(path);
    // Runs on each poll tick, on openDecoded and once directly. Until startOpen accepts the path
    // the bar stays at 0, and openDecoding() is not asked, since a busy decoder would still be on
    // the earlier photo.
    auto check = [&] {
        if (!started)
            started = engine->startOpen(path);
        if (started && !engine->openDecoding())
            loop.quit();
        bar->setValue(started ? engine->openProgress() : 0);
        name->setText(started ? QFileInfo(path).fileName()
                              : tr("%1 (waits until the previous photo stops decoding)").arg(QFileInfo(path).fileName()));
    };
    auto stop = [&] {
        cancelled = true;
        if (started)
            engine->cancelOpen();
        loop.quit();
    };
    m_stopOpen = stop;
    // The stored lambda refers to local variables of this call. Emptying m_stopOpen on return
    // keeps a later request from calling it after they are gone.
    struct StopRelease {
        std::function<void()> &stop;
        ~StopRelease() { stop = nullptr; }
    } release{m_stopOpen};
    connect(cancel, &QPushButton::clicked, &loop, stop);
    connect(&dialog, &QDialog::rejected, &loop, stop);
    connect(engine, &Engine::openDecoded, &loop, check);
    QTimer poll;
    poll.setInterval(ProgressPollMs);
    connect(&poll, &QTimer::timeout, &loop, check);
    poll.start();
    // Until the dialog shows (and blocks the window's input), input waits for later.
    QTimer showDialog;
    showDialog.setSingleShot(true);
    // Exit code 1 means that the dialog is now visible, as opposed to the 0 of quit() in check and
    // stop.
    connect(&showDialog, &QTimer::timeout, &loop, [&] {
        dialog.show();
        loop.exit(1);
    });
    showDialog.start(ProgressDialogDelayMs);
    check();
    // The direct check() above may have called quit() before a loop was running, which has no
    // effect, so the state is tested again before waiting.
    if (!started || engine->openDecoding()) {
        // A 200 ms decode ends the first loop with 0 and no dialog appears. A 2 s decode passes
        // 300 ms, the loop returns 1, and the second one accepts input, so Cancel works. Polling
        // goes on, so an end between the loops is noticed at the next tick.
        if (loop.exec(QEventLoop::ExcludeUserInputEvents) == 1 && !cancelled)
            loop.exec();
    }
    showDialog.stop();
    poll.stop();
    dialog.hide();
    return !cancelled;
}

void MainWindow::chooseRawProfile()
{
    Engine *engine = Engine::instance();
    // The wait has to come before profileCount() is read, or profiles still loading would be taken
    // for none.
    engine->rawPresetsWait();
    RawPresetWidget *chooser = engine->rawPresetWidget();
    Document *doc = engine->currentDocument();
    // Until the profiles are loaded the photo keeps the decoder's defaults.
    if (!chooser || !doc || chooser->profileCount() == 0)
        return;
    chooser->setImageInfo(engine->imageMetadata());
    if (chooser->run() != QDialog::Accepted || chooser->preset.mainImg.isNull())
        return;
    // The history step comes last, so it records the state with the chosen profile already in the
    // document and panels.
    setPreset(chooser->preset);
    engine->compute();
    engine->addToHistory();
}

void MainWindow::showReducedNotice()
{
    if (!resizePopup) {
        resizePopup = new PopupWidget(this);
        resizePopup->setText(tr("The image was reduced due to system limitations."));
    }
    resizePopup->resize(resizePopup->width(), 90);
    resizePopup->setShowBoxVisible(false);
    resizePopup->showOnce();
    resizePopup->hideAfter(ReducedNoticeMs);
}

namespace {
// The local path of the first URL of a drag, or empty.
QString firstDroppedFile(const QMimeData *data)
{
    if (!data || !data->hasUrls() || data->urls().isEmpty())
        return QString();
    // toLocalFile() is empty for a URL that is not a file, such as a web address, so both drag
    // handlers ignore it.
    return data->urls().first().toLocalFile();
}
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    const QString path = firstDroppedFile(event->mimeData());
    if (path.isEmpty())
        return;
    // Lowercasing lets "IMG_1.JPG" match the suffix "jpg". Unless the action is accepted, Qt
    // delivers no drop to the window.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (Engine::supportedFormats().contains(suffix))
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    const QString path = firstDroppedFile(event->mimeData());
    if (path.isEmpty())
        return;
    // The open runs event loops of its own, so it is put off until this handler has returned. The
    // path is captured by value because the event's data need not outlive the handler.
    QTimer::singleShot(1, Qt::PreciseTimer, this, [this, path] { openImageAction(path, false); });
}
