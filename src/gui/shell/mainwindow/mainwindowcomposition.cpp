// The tools page of the main window: its buttons follow the tools that exist,
// and the vignetting tool opens from it with the preferences held closed.
#include "gui/shell/mainwindow/mainwindow.h"

#include <QThread>

#include "engine/document.h"
#include "engine/engine.h"
#include "engine/loaders/labelpresetloader.h"
#include "gui/widgets/buttons.h"
#include "gui/panels/composition/clipartwidget.h"
#include "gui/panels/composition/compositionwidget.h"
#include "gui/panels/composition/cropwidget.h"
#include "gui/panels/composition/fgextractwidget.h"
#include "gui/shell/mainwindow/geometrygroup.h"
#include "gui/panels/effects/grainwidget.h"
#include "gui/panels/decor/labelwidget.h"
#include "gui/panels/composition/lutwidget.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/mainwindow/menulocks.h"
#include "gui/panels/composition/vignettingwidget.h"

#include <QAction>
#include <QThread>
#include <QMenu>


void MainWindow::connectCompositionGroup()
{
    Engine *engine = Engine::instance();
    engine->setToolHeader(ui->toolHeader);
    auto *page = qobject_cast<CompositionWidget *>(toolPanel(PanelRow::Composition));
    if (!page)
        return;
    // A button whose tool has no panel yet stays disabled.
    const struct {
        CommandLinkButton *button;
        int mode;
    } tools[] = {{page->cropButton, 1},   {page->geometryButton, 2}, {page->vignettingButton, 5},
                 {page->curveButton, 4},  {page->denoiseButton, 21}, {page->lutButton, 23},
                 {page->clipartButton, 24}};
    for (const auto &tool : tools)
        tool.button->setEnabled(toolAvailable(tool.mode));

    connectLutTool(page);
    ClipartWidget::connectToWindow(this);
    if (toolPanel(PanelRow::Clipart))
        connect(page, &CompositionWidget::clipartButtonClicked, this, &MainWindow::clipartMenu);
    connectCropGroup();
    GeometryGroup::connect(this);

    if (ToolPanel *vignetting = toolPanel(PanelRow::Vignetting)) {
        setChooserSignal(5, [page] { emit page->vignettingButtonClicked(); });
        // Preferences are closed while the tool is open.
        connect(page, &CompositionWidget::vignettingButtonClicked, this, [this] {
            if (!Engine::instance()->currentDocument())
                return;
            MenuLocks::hold(ui->actionPreferencese);
            enterTool(5);
        });
        connect(vignetting, &ToolPanel::completeButtonClicked, this,
                [this] { MenuLocks::release(ui->actionPreferencese); });
    }
    connectCurveDenoiseGroup();
    connectFgExtractTool();
}

// The 3D LUT tool: its entry rebuilds the catalogue's previews for the photo,
// completion stops the loader, Cancel restores the state of the entry.
void MainWindow::connectLutTool(CompositionWidget *page)
{
    LutWidget *panel = lutWidget;
    if (!panel)
        return;
    Engine *engine = Engine::instance();
    engine->setLutWidget(panel);
    connect(panel, &ToolPanel::valueChanged, engine, &Engine::compute);
    setChooserSignal(23, [page] { emit page->lutButtonClicked(); });
    connect(page, &CompositionWidget::lutButtonClicked, this, [this, panel] {
        Engine *engine = Engine::instance();
        if (!engine->currentDocument())
            return;
        ui->menuRotateImage->setEnabled(false);
        engine->refreshLutPreviews();
        panel->storeCurrentPreset();
        panel->onShow();
        showPage(panel);
        engine->setMode(23, true);
    });
    // The route's completion (page and mode) runs first.
    connect(panel, &ToolPanel::completeButtonClicked, this, [this] {
        Engine::instance()->stopLutLoader(true);
        ui->menuRotateImage->setEnabled(true);
    });
    connect(panel, &LutWidget::cancelClicked, this, [this, panel] {
        Engine::instance()->stopLutLoader(true);
        restoreToolEntry(panel->savedPreset(), panel->historyStart());
        ui->menuRotateImage->setEnabled(true);
        completeTool(23);
    });
}

void MainWindow::releasePanelRegistrations()
{
    releaseImprovementsPage();
    releaseCurveDenoiseGroup();
    Engine *engine = Engine::instance();
    if (lutWidget && engine->lutWidget() == lutWidget) {
        // Its previews go to this window's panel.
        engine->stopLutLoader(true);
        engine->setLutWidget(nullptr);
    }
    if (engine->toolHeader() == ui->toolHeader)
        engine->setToolHeader(nullptr);
    if (engine->compositionWidget() && engine->compositionWidget() == toolPanel(PanelRow::Composition))
        engine->setCompositionWidget(nullptr);
    if (engine->cropWidget() && static_cast<QWidget *>(engine->cropWidget()) == toolPanel(PanelRow::Crop))
        engine->setCropWidget(nullptr);
    if (engine->vignettingWidget() && engine->vignettingWidget() == toolPanel(PanelRow::Vignetting))
        engine->setVignettingWidget(nullptr);
    if (engine->grainWidget() && engine->grainWidget() == toolPanel(PanelRow::Grain))
        engine->setGrainWidget(nullptr);
    if (engine->glamourWidget() && engine->glamourWidget() == glamourWidget)
        engine->setGlamourWidget(nullptr);
    if (engine->labelWidget() && static_cast<QWidget *>(engine->labelWidget()) == toolPanel(PanelRow::Label)) {
        // The style previews paint until the loader ends: it must not outlive the panel.
        if (LabelPresetLoader *loader = engine->labelPresetLoader) {
            loader->abort = true;
            loader->wait();
        }
        engine->setLabelWidget(nullptr);
    }
    // The picture catalogues' previews are painted for this window's panels.
    if (engine->clipartWidget() && static_cast<QWidget *>(engine->clipartWidget()) == toolPanel(PanelRow::Clipart)) {
        engine->waitClipartsLoader();
        engine->setClipartWidget(nullptr);
    }
    if (engine->fgExtractWidget() && static_cast<QWidget *>(engine->fgExtractWidget()) == toolPanel(PanelRow::FgExtract)) {
        if (QThread *loader = engine->loader(Engine::LoaderSlot::Backgrounds))
            loader->wait();
        engine->setFgExtractWidget(nullptr);
    }
}
