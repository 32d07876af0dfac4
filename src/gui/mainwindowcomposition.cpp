// The tools page of the main window: its buttons follow the tools that exist,
// and the vignetting tool opens from it with the preferences held closed.
#include "gui/mainwindow.h"

#include "engine.h"
#include "gui/buttons.h"
#include "gui/compositionwidget.h"
#include "gui/grainwidget.h"
#include "gui/mainwindowform.h"
#include "gui/vignettingwidget.h"

#include <QAction>

#include <memory>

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

    if (ToolPanel *vignetting = toolPanel(PanelRow::Vignetting)) {
        setChooserSignal(5, [page] { emit page->vignettingButtonClicked(); });
        // Preferences are closed while the tool is open; leaving it gives back
        // the entry's state from before (it may be held for other reasons).
        auto preferencesWere = std::make_shared<bool>(false);
        connect(page, &CompositionWidget::vignettingButtonClicked, this, [this, preferencesWere] {
            if (!Engine::instance()->currentDocument())
                return;
            if (Engine::instance()->mode() != 5)
                *preferencesWere = ui->actionPreferencese->isEnabled();
            ui->actionPreferencese->setEnabled(false);
            enterTool(5);
        });
        connect(vignetting, &ToolPanel::completeButtonClicked, this,
                [this, preferencesWere] { ui->actionPreferencese->setEnabled(*preferencesWere); });
    }
}

void MainWindow::releasePanelRegistrations()
{
    releaseImprovementsPage();
    Engine *engine = Engine::instance();
    if (engine->toolHeader() == ui->toolHeader)
        engine->setToolHeader(nullptr);
    if (engine->compositionWidget() && engine->compositionWidget() == toolPanel(PanelRow::Composition))
        engine->setCompositionWidget(nullptr);
    if (engine->vignettingWidget() && engine->vignettingWidget() == toolPanel(PanelRow::Vignetting))
        engine->setVignettingWidget(nullptr);
    if (engine->grainWidget() && engine->grainWidget() == toolPanel(PanelRow::Grain))
        engine->setGrainWidget(nullptr);
}
