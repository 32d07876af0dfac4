#include "gui/shell/mainwindow/colorizegroup.h"

#include "algorithms/colorize/moduleexports.h"
#include "algorithms/colorize/modules.h"
#include "algorithms/colorize/restorelib.h"
#include "render/cpu/cpuviewport.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "engine/historyhold.h"
#include "render/gl/glwidget.h"
#include "gui/dialogs/batchloadingdialog.h"
#include "gui/panels/improvements/colorcorrectionwidget.h"
#include "gui/panels/retouch/coloringwidget.h"
#include "gui/shell/mainwindow/mainwindow.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/preferenceswidget.h"
#include "gui/panels/improvements/qualitycolorizewidget.h"
#include "gui/panels/retouch/retouchwidget.h"
#include "tutorial/sitelinks.h"
#include "tutorial/tutorialwidget.h"
#include "gui/dialogs/yesnodialog.h"
#include "core/logging.h"
#include "platform/apppaths.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLibrary>
#include <QtConcurrent>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// Centre 160 pixels left of the window's centre, vertically centred.
void placeProgress(QWidget *dialog, const QWidget *window)
{
    const QRect g = window->geometry();
    dialog->move(g.x() + g.width() / 2 - 160 - dialog->width() / 2, g.y() + g.height() / 2 - dialog->height() / 2);
}

// The result becomes every image of the document; the crop covers all of it.
void takeResult(Document *doc, const QImage &result)
{
    Preset &p = doc->preset;
    p.mainImg = result.convertToFormat(QImage::Format_RGB888);
    p.originImg = p.mainImg;
    p.mainFileImg = p.mainImg;
    p.cropPreset.rect = QRectF(0.0, 0.0, double(p.mainImg.width()), double(p.mainImg.height()));
    p.croppedFileImg = p.mainImg;
    p.rasterized = true;
    doc->editsBaked = true;
    // The faces are found again on the new picture.
    Engine::instance()->recognizeFaces();
}

// Runs job on the thread pool; the event loop keeps the window painted and the
// progress dialog moving meanwhile (user input stays with the modal dialog).
QImage runInPool(const std::function<QImage()> &job)
{
    QFutureWatcher<QImage> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcher<QImage>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(QtConcurrent::run(job));
    if (!watcher.isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return watcher.result();
}

void setCpuViewCursor(Qt::CursorShape shape)
{
    if (CpuViewPort *port = Engine::instance()->cpuRenderer())
        if (QWidget *view = port->viewWidget()) {
            view->setCursor(shape);
            view->update();
        }
}

// Turns the GPU view off or back on without storing the preference.
void setGpuView(MainWindow *window, bool on)
{
    if (AppPreferences::instance().useGpu == on)
        return;
    AppPreferences::instance().useGpu = on;
    window->rendererChanged();
}

std::unique_ptr<BatchLoadingDialog> showProgress(MainWindow *window, bool colorize)
{
    std::unique_ptr<BatchLoadingDialog> progress(new BatchLoadingDialog(window));
    if (colorize) {
        progress->animateProgress = false;
        QObject::connect(Engine::instance(), &Engine::setColorizeProgress, progress.get(),
                         &BatchLoadingDialog::setProgress);
        progress->setCompactMode(false);
        progress->setTipsVisible(false);
        progress->setTitle(MainWindow::tr("Converting photos to color..."));
    } else {
        progress->progressSpeed = 0.5;
        progress->setTitle(MainWindow::tr("Restoring..."));
    }
    progress->setSimulatedProgress();
    placeProgress(progress.get(), window);
    progress->show();
    QCoreApplication::processEvents();
    return progress;
}

// The photo as it stood before a command flattened it, put back when the command gives no result.
struct KeptPhoto {
    explicit KeptPhoto(const Document *doc)
        : preset(doc->preset), images(doc->images), texture(doc->toneTextureName), baked(doc->editsBaked)
    {
    }
    void putBack(MainWindow *window, Document *doc) const
    {
        doc->preset = preset;
        doc->images = images;
        doc->toneTextureName = texture;
        doc->editsBaked = baked;
        window->setPreset(doc->preset);
        Engine::instance()->moved(true);
    }
    const Preset preset;
    const ImageSet images;
    const QString texture;
    const bool baked;
};

// Flattens the document's edits into its image for a command; the panels show the flattened
// state, since a render while the command runs reads them.
bool flattenForCommand(MainWindow *window, Engine *engine)
{
    if (!engine->flattenEdits())
        return false;
    window->setPreset(engine->currentDocument()->preset);
    return true;
}

// The colour-correction panel shows the new photo in colour mode.
void showColorMode(MainWindow *window, Preset &p)
{
    if (window->colorCorrectionWidget)
        window->colorCorrectionWidget->setPreset(p);
    if (p.state == 1) {
        p.state = 0;
        if (window->colorCorrectionWidget)
            window->colorCorrectionWidget->setPreset(p);
    }
}

} // namespace

namespace ColorizeGroup {

QString moduleProblem(const char *library, const char *model)
{
    QLibrary module;
    if (!loadModule(module, QLatin1String(library)))
        return MainWindow::tr("The processing module is not installed: %1").arg(QLatin1String(library));
    if (!QFileInfo(modelFilePath(QLatin1String(model))).isFile())
        return MainWindow::tr("The model file of the processing module is missing: %1").arg(QLatin1String(model));
    return QString();
}

void connect(MainWindow *window)
{
    if (ColorCorrectionWidget *page = window->colorCorrectionWidget) {
        QObject::connect(page, &ColorCorrectionWidget::colorizeButtonClicked, window,
                         [window] { showColorizeQuality(window); });
        QObject::connect(page, &ColorCorrectionWidget::restoreButtonClicked, window, [window] { restoreImage(window); });
    }
    if (auto *quality = qobject_cast<QualityColorizeWidget *>(window->toolPanel(PanelRow::QualityColorize)))
        QObject::connect(quality, &QualityColorizeWidget::completed, window, [window](bool apply) {
            if (apply)
                colorizeImage(window);
        });
    auto *coloring = qobject_cast<ColoringWidget *>(window->toolPanel(PanelRow::Coloring));
    if (!coloring)
        return;
    Engine::instance()->setColoringWidget(coloring);
    if (auto *retouch = qobject_cast<RetouchWidget *>(window->toolPanel(PanelRow::Retouch))) {
        QObject::connect(retouch, &RetouchWidget::coloringButtonClicked, window, [window] { enterManualColoring(window); });
        window->setChooserSignal(29, [retouch] { emit retouch->coloringButtonClicked(); });
    }
    // Runs after the frame's completion has returned to the chooser.
    QObject::connect(coloring, &ToolPanel::completeButtonClicked, window, [window, coloring] {
        setCpuViewCursor(Qt::ArrowCursor);
        if (coloring->gpuViewWasOn) {
            coloring->gpuViewWasOn = false;
            setGpuView(window, true);
            if (Document *doc = Engine::instance()->currentDocument(); doc && window->glWidget)
                window->glWidget->setImage(doc->preset.mainImg);
        }
        window->form()->actionUse_GPU->setEnabled(coloring->gpuEntryWasEnabled);
        if (Engine::instance()->currentDocument()) {
            window->navigatePopupShown = false;
            if (window->tutorialWidget)
                window->tutorialWidget->hide();
        }
    });
}

void showColorizeQuality(MainWindow *window)
{
    ToolPanel *panel = window->toolPanel(PanelRow::QualityColorize);
    if (!panel || !Engine::instance()->currentDocument())
        return;
    window->showPage(panel);
    Engine::instance()->setMode(30);
}

void colorizeImage(MainWindow *window)
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (!doc || !window->closeCurrMode(true))
        return;
    // A missing module is told before the photo is touched.
    const QString problem = moduleProblem(ModuleNames::ColorizerLibrary, ModuleNames::ColorizeModel);
    if (!problem.isEmpty()) {
        MainWindow::showWarningBox(window, MainWindow::tr("Colorize"), problem);
        return;
    }
    std::unique_ptr<BatchLoadingDialog> progress = showProgress(window, true);
    const KeptPhoto kept(doc);
    if (!flattenForCommand(window, engine))
        return;
    const QImage source = doc->preset.mainImg;
    const QImage result = [&] {
        // An entry made meanwhile would hold the flattened photo between the photo as it
        // was and the command's result.
        const HistoryHold hold(engine);
        return runInPool([source] {
            QImage image = source;
            return Engine::colorize(image, true);
        });
    }();
    // Events ran meanwhile: the result belongs to the photo it was made from.
    if (engine->currentDocument() != doc) {
        TLOG_ERROR << "colorize: the photo was closed meanwhile";
        return;
    }
    progress->close();
    if (result.isNull()) {
        kept.putBack(window, doc);
        MainWindow::showWarningBox(window, MainWindow::tr("Colorize"),
                                   MainWindow::tr("The photo could not be colorized."));
        return;
    }
    takeResult(doc, result);
    Preset &p = doc->preset;
    p.temp.value = 4;
    p.tintPreset.value = -8;
    p.updateTables();
    emit engine->setPreset(p);
    engine->updateHistogram();
    showColorMode(window, p);
    if (Engine::useGpu() && window->glWidget)
        window->glWidget->setImage(p.mainImg);
    engine->moved(true);
    // One undo step takes the photo back to where it stood before the colourisation.
    engine->addToHistory();
    progress.reset();

    YesNoDialog question;
    question.setWindowTitle(MainWindow::tr("Colorize"));
    question.setText(
        MainWindow::tr("If the result of turning a black-and-white photo into a color one does not completely suit "
                       "you, then you can modify the picture manually."));
    question.setYesText(MainWindow::tr("Modify manually"));
    question.setNoText(MainWindow::tr("Close"));
    question.setShowBoxVisible(false);
    question.exec();
    if (question.answer > 0)
        window->modeColoringActivate();
}

void restoreImage(MainWindow *window)
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (!doc || !window->closeCurrMode(true))
        return;
    const QString problem = moduleProblem(ModuleNames::RestoreLibrary, ModuleNames::RestoreModel);
    if (!problem.isEmpty()) {
        MainWindow::showWarningBox(window, MainWindow::tr("Restore"), problem);
        return;
    }
    // Modal over the window: the photo stays open and unchanged while it is restored; Cancel
    // stops the module and puts the photo back as it was.
    std::unique_ptr<BatchLoadingDialog> progress = showProgress(window, false);
    progress->setCancelable(true);
    const KeptPhoto kept(doc);
    if (!flattenForCommand(window, engine))
        return;
    QElapsedTimer timer;
    timer.start();
    RestoreLibThread worker;
    worker.sourceImage = doc->preset.mainImg;
    {
        const HistoryHold hold(engine);
        QEventLoop loop;
        QObject::connect(&worker, &QThread::finished, &loop, &QEventLoop::quit);
        QObject::connect(progress.get(), &BatchLoadingDialog::cancelRequested, &loop, [&worker] { worker.stop(); });
        worker.start(QThread::InheritPriority);
        // User input reaches only the modal dialog, whose Cancel stops the worker.
        if (!worker.isFinished())
            loop.exec();
        worker.wait();
    }
    qDebug().noquote() << LogTag::Timing << "RestoreLib" << timer.elapsed();
    if (engine->currentDocument() != doc) {
        TLOG_ERROR << "restore: the photo was closed meanwhile";
        return;
    }
    progress->close();
    if (worker.resultImage.isNull()) {
        kept.putBack(window, doc);
        if (!worker.stopRequested())
            MainWindow::showWarningBox(window, MainWindow::tr("Restore"),
                                       MainWindow::tr("The photo could not be restored."));
        return;
    }
    const QSize before = doc->preset.mainImg.size();
    takeResult(doc, worker.resultImage);
    Preset &p = doc->preset;
    engine->updateHistogram();
    showColorMode(window, p);
    if (Engine::useGpu() && window->glWidget)
        window->glWidget->setImage(p.mainImg);
    if (p.mainImg.size() != before)
        engine->fitInView();
    engine->moved(true);
    // One undo step takes the photo back to where it stood before the restoration.
    engine->addToHistory();
    QCoreApplication::processEvents();
}

void enterManualColoring(MainWindow *window)
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    auto *coloring = qobject_cast<ColoringWidget *>(window->toolPanel(PanelRow::Coloring));
    if (!doc || !coloring)
        return;
    window->showPage(coloring);
    coloring->loadDocumentState();
    const QSize shown = doc->preset.mainImg.size();
    const bool flattened = engine->flattenEdits();
    // Flattening starts the photo's records afresh: its faces are found again on it.
    if (flattened)
        engine->recognizeFaces();
    coloring->updatePreview();
    window->setPreset(doc->preset);
    engine->setMode(29, true);
    showColorMode(window, doc->preset);
    // The view is made again from the flattened photo the brush paints on.
    if (flattened && doc->preset.mainImg.size() != shown)
        engine->fitInView();
    else
        engine->moved(true);
    // The flattened photo is the entry the painting starts from.
    doc->history.resize(std::max(0, doc->historyPos + 1));
    doc->history.append(doc->preset);
    doc->historyPos = int(doc->history.size()) - 1;
    emit engine->checkHistoryButtons();
    coloring->markPaintingStart();
    coloring->gpuViewWasOn = AppPreferences::instance().useGpu;
    if (coloring->gpuViewWasOn)
        setGpuView(window, false);
    coloring->gpuEntryWasEnabled = window->form()->actionUse_GPU->isEnabled();
    window->form()->actionUse_GPU->setEnabled(false);
    setCpuViewCursor(Qt::BlankCursor);
    const QString page = MainWindow::tr("colorize-photo.php");
    const QString fallback = QStringLiteral("colorize-photo.php");
    const QString video = QStringLiteral("#video");
    emit coloring->setQuestionLink(
        SiteLinks::pageAddress(page, fallback, SiteLinks::utmQuery(QStringLiteral("headers")), video));
    if (window->tutorialWidget)
        window->tutorialWidget->showTip(
            MainWindow::tr("How to manually adjust the coloring of black and white photos? Watch the video."),
            SiteLinks::pageAddress(page, fallback, SiteLinks::utmQuery(QStringLiteral("panels")), video));
}

} // namespace ColorizeGroup
