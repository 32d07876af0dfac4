// The curves and noise-reduction tools in the main window: their registrations,
// entries from the tools page, the noise reduction's CPU view while it is open
// and its completion; the magnifiers join the canvas routes here.
#include "gui/shell/mainwindow/mainwindow.h"

#include "engine/document.h"
#include "engine/engine.h"
#include "render/gl/glwidget.h"
#include "render/cpu/cpurenderer.h"
#include "gui/panels/improvements/basiccorrectionwidget.h"
#include "gui/panels/improvements/colorcorrectionwidget.h"
#include "gui/panels/composition/compositionwidget.h"
#include "gui/panels/composition/curvewidget.h"
#include "gui/panels/composition/denoisewidget.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/mainwindow/menulocks.h"
#include "gui/panels/miniview.h"
#include "gui/shell/preferenceswidget.h"
#include "gui/panels/improvements/sharpnesswidget.h"
#include "gui/shell/viewcontrolpanel.h"
#include "core/logging.h"

#include <QAction>
#include <QCoreApplication>

// Hands the curve, noise-reduction and magnifier objects of this window to the shared engine, and
// takes them back when the window lets go of them. Opening the noise reduction switches to the CPU
// view, marks the history entry and flattens the edits before mode 21 starts; completing it undoes
// those holds in turn. denoiseGpuWasOn carries the GPU setting from the opening to the completion,
// and toolHistoryStart carries the history position. Each hold taken on opening needs its release
// on completion, or the menu entry stays locked.
void MainWindow::connectCurveDenoiseGroup()
{
    Engine *engine = Engine::instance();
    auto *page = qobject_cast<CompositionWidget *>(toolPanel(PanelRow::Composition));
    if (colorCorrectionWidget)
        if (SharpnessWidget *sharpness = colorCorrectionWidget->sharpnessWidget())
            engine->setCanvasTool(CanvasSlot::SharpnessMagnifier, sharpness->miniView()->canvasTool());

    if (curveWidget && toolPanel(PanelRow::Curve) == curveWidget) {
        engine->setCurveWidget(curveWidget);
        connect(curveWidget, &ToolPanel::valueChanged, engine, &Engine::compute);
        if (page) {
            connect(page, &CompositionWidget::curveButtonClicked, this, [this] { enterTool(4); });
            setChooserSignal(4, [page] { emit page->curveButtonClicked(); });
        }
    }

    if (denoiseWidget && toolPanel(PanelRow::Denoise) == denoiseWidget) {
        engine->setDenoiseWidget(denoiseWidget);
        engine->setCanvasTool(CanvasSlot::DenoiseMagnifier, denoiseWidget->miniView()->canvasTool());
        // The panel's own completion replaces the generic one.
        disconnect(denoiseWidget, &ToolPanel::completeButtonClicked, this, nullptr);
        // The disconnect above drops every connection of this signal to the window, so this
        // connect has to come after it.
        connect(denoiseWidget, &ToolPanel::completeButtonClicked, this, &MainWindow::completeDenoiseTool);
        if (page) {
            setChooserSignal(21, [page] { emit page->denoiseButtonClicked(); });
            connect(page, &CompositionWidget::denoiseButtonClicked, this, &MainWindow::openDenoiseTool);
        }
    }
}

void MainWindow::releaseCurveDenoiseGroup()
{
    Engine *engine = Engine::instance();
    // The engine is shared, so a pointer is cleared only while it still names this window's panel;
    // another registration is left alone.
    if (curveWidget && engine->curveWidget() == curveWidget)
        engine->setCurveWidget(nullptr);
    if (denoiseWidget && engine->denoiseWidget() == denoiseWidget) {
        engine->setDenoiseWidget(nullptr);
        engine->setCanvasTool(CanvasSlot::DenoiseMagnifier, nullptr);
    }
    if (colorCorrectionWidget)
        if (SharpnessWidget *sharpness = colorCorrectionWidget->sharpnessWidget())
            if (engine->canvasTool(CanvasSlot::SharpnessMagnifier) == sharpness->miniView()->canvasTool())
                engine->setCanvasTool(CanvasSlot::SharpnessMagnifier, nullptr);
}

void MainWindow::resetCurveBoxes()
{
    if (!curveWidget)
        return;
    curveWidget->resetPresetComboBox();
    curveWidget->resetChannelBox();
}

void MainWindow::openDenoiseTool()
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    // A second opening in mode 21 would find the GPU view already off, overwrite denoiseGpuWasOn
    // with false, and the GPU view would not come back on completion.
    if (!doc || !denoiseWidget || engine->mode() == 21)
        return;
    denoiseGpuWasOn = suspendGpuView();
    setHistogramEnabled(false);
    // The saved state keeps the images from before the edits are flattened.
    denoiseWidget->storeCurrentPreset();
    markToolEntry();
    if (!engine->flattenEdits()) {
        TLOG_ERROR << "denoise: the edits could not be flattened";
        // The failed opening undoes the histogram and GPU changes itself, because
        // completeDenoiseTool will not run. The preferences are not held yet at this point.
        setHistogramEnabled(true);
        resumeGpuView(denoiseGpuWasOn);
        denoiseGpuWasOn = false;
        return;
    }
    setPreset(doc->preset);
    showPage(denoiseWidget);
    engine->setMode(21, true);
    engine->waitRenderer();
    MenuLocks::hold(ui->actionPreferencese);
    engine->moved(true);
    if (cpuRenderer)
        cpuRenderer->repaint();
    // Waiting events are handled here. Mode 21 is already set, so another click on the tool's
    // button returns at the first check.
    QCoreApplication::processEvents();
    engine->moved(true);
    if (QWidget *view = activeView())
        view->setCursor(Qt::ArrowCursor);
    updateActiveView();
}

void MainWindow::completeDenoiseTool()
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    // Only an accepted result is marked as used and copied from the base preset; after a cancel
    // the preset stays as it is.
    if (doc && !denoiseWidget->lastExitCancelled()) {
        doc->preset.denoiseUsed = true;
        doc->preset.denoisePreset = doc->basePreset.denoisePreset;
        denoiseWidget->setPreset(doc->preset);
    }
    // With -1 here, rewindToToolEntry returns at once if it is called during completeTool. The
    // real start goes back afterwards, so the rewind compares against a history already freed of
    // duplicates.
    const int start = toolHistoryStart;
    toolHistoryStart = -1;
    completeTool(21);
    if (doc)
        engine->removeDuplicateHistory();
    toolHistoryStart = start;
    rewindToToolEntry();
    setHistogramEnabled(true);
    // The GPU widget gets the finished image before the view is switched, and only if the GPU view
    // was on at the opening.
    resumeGpuView(denoiseGpuWasOn, doc ? &doc->preset.mainImg : nullptr);
    denoiseGpuWasOn = false;
    MenuLocks::release(ui->actionPreferencese);
    if (colorCorrectionWidget)
        if (BasicCorrectionWidget *basic = colorCorrectionWidget->basicCorrectionWidget())
            basic->hideAutoControls(false);
    engine->moved(true);
}
