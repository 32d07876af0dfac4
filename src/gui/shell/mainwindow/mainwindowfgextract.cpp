// Background removal in the main window: entry from the tools page's signal (the
// function search and the Tools menu reach it through mode 20), the first start of
// the background catalogue, and completion (the composition becomes the photo).
#include "gui/shell/mainwindow/mainwindow.h"

#include "engine/document.h"
#include "engine/engine.h"
#include "engine/loaders/tonetexturesloader.h"
#include "gui/panels/composition/compositionwidget.h"
#include "gui/panels/composition/fgextractwidget.h"
#include "gui/shell/mainwindow/menulocks.h"
#include "platform/apppaths.h"
#include "tools/fgextract.h"
#include "tutorial/mediainfodialog.h"
#include "gui/shell/mainwindow/mainwindowform.h"

#include <QAction>
#include <QCoreApplication>

#include <QDir>
#include <QFileInfo>

namespace {
// The user's catalogue folder wins over the shipped one.
QString backgroundsFolder()
{
    const QString user = QDir(Engine::instance()->dataPath()).filePath(QStringLiteral("backgrounds"));
    if (QFileInfo(user).isDir())
        return user + QLatin1Char('/');
    return AppPaths::dataRoot() + QStringLiteral("/backgrounds/");
}

// Runs at most once per program run: the static flag is never cleared, so later entries return at
// the guard. The flag is set only after the loader has passed the other checks, so a call that
// comes while there is no loader yet does not use up the one start.
void startBackgroundsLoader()
{
    Engine *engine = Engine::instance();
    ToneTexturesLoader *loader = engine->backgroundsLoader;
    static bool started = false;
    if (!loader || started || engine->backgroundsDone || loader->isRunning())
        return;
    started = true;
    // The folder has to be in place before start(), because from then on the loader runs in its
    // own thread.
    loader->folder = backgroundsFolder();
    QObject::connect(loader, &QThread::finished, engine, &Engine::fgExtractImagesSet, Qt::UniqueConnection);
    loader->start(QThread::LowPriority);
}
} // namespace

void MainWindow::connectFgExtractTool()
{
    auto *panel = qobject_cast<FgExtractWidget *>(toolPanel(PanelRow::FgExtract));
    if (!panel)
        return;
    fgExtractWidget = panel;
    Engine *engine = Engine::instance();
    connect(panel, &ToolPanel::valueChanged, engine, &Engine::compute);
    // Drops whatever this window had attached to the panel's complete signal, so that
    // completeFgExtractTool() is its only handler here and does not run beside another one.
    disconnect(panel, &ToolPanel::completeButtonClicked, this, nullptr);
    connect(panel, &ToolPanel::completeButtonClicked, this, &MainWindow::completeFgExtractTool);
    if (auto *page = qobject_cast<CompositionWidget *>(toolPanel(PanelRow::Composition))) {
        setChooserSignal(20, [page] { emit page->fgExtractButtonClicked(); });
        connect(page, &CompositionWidget::fgExtractButtonClicked, this, &MainWindow::openFgExtractTool);
    }
}

void MainWindow::openFgExtractTool()
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    FgExtract *tool = FgExtract::instance();
    // All checks come before the first change, so a refused entry leaves the view, the histogram
    // and the mode as they were.
    if (!doc || !fgExtractWidget || !tool)
        return;
    startBackgroundsLoader();
    // The tool works over the CPU view; the GPU view comes back on completion.
    tool->gpuWasOn = suspendGpuView();
    setHistogramEnabled(false);
    fgExtractWidget->activate();
    // flattenEdits() is called only when there are edits to flatten, and setPreset is emitted only
    // when it reports success. This happens before markToolEntry() and before the tool takes the
    // document in init().
    if (!engine->editsNeutral() && engine->flattenEdits())
        emit engine->setPreset(doc->preset);
    markToolEntry();
    showPage(fgExtractWidget);
    engine->setMode(20, true);
    tool->init(doc);
    engine->waitRenderer();
    if (QWidget *view = activeView())
        view->setCursor(Qt::BlankCursor);
    MenuLocks::hold(ui->actionPreferencese);
    engine->fitInViewUpd(tool->viewFit, true);
    updateActiveView();
    QCoreApplication::processEvents();
    engine->moved(true);
    // The introduction, until its "Don't show again" is ticked.
    MediaInfoDialog::introduce(this);
    fgExtractWidget->initialPreset = doc->preset;
    showNavigatePopup();
    emit fgExtractWidget->setQuestionLink(helpLink(QT_TRANSLATE_NOOP("MainWindow", "replace-photo-background.php")));
    engine->compute();
}

void MainWindow::completeFgExtractTool()
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    FgExtract *tool = FgExtract::instance();
    if (!doc || !fgExtractWidget || !tool)
        return;
    const bool cancelled = fgExtractWidget->wasCancelled();
    // Cancelling skips only the result and the used flag. The rest of the function runs either
    // way, because it undoes what openFgExtractTool() set up.
    if (!cancelled) {
        tool->resultImage(false);
        doc->preset.fgExtractUsed = true;
    }
    // The history is looked at once the state is complete.
    const int start = toolHistoryStart;
    // With the start kept aside in a local, completeTool() sees -1. The value returns just before
    // rewindToToolEntry(), when buffers, view and history are back in order.
    toolHistoryStart = -1;
    completeTool(20);
    tool->releaseBuffers();
    engine->syncHistoryImages();
    doc->preset.fgExtractPreset = doc->basePreset.fgExtractPreset;
    setHistogramEnabled(true);
    // Hands back the state that suspendGpuView() returned on entry. The flag is cleared
    // afterwards, so it cannot carry over into the next session.
    resumeGpuView(tool->gpuWasOn, &doc->preset.mainImg);
    tool->gpuWasOn = false;
    engine->historyEnabled = true;
    toolHistoryStart = start;
    rewindToToolEntry();
    MenuLocks::release(ui->actionPreferencese);
    engine->fitInView(0.99f);
    if (QWidget *view = activeView())
        view->setCursor(Qt::ArrowCursor);
    updateActiveView();
}
