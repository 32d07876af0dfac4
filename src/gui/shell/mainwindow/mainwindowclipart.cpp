// The clipart tool in the main window: the panel's connections with the canvas tool
// and the engine, the catalogue loader, and the view's cursor after the tool.
#include "gui/panels/composition/clipartwidget.h"

#include "algorithms/clipart.h"
#include "engine/engine.h"
#include "gui/shell/mainwindow/mainwindow.h"
#include "render/cpu/cpurenderer.h"
#include "render/gl/glwidget.h"

// Wires the clipart panel to the engine and gives the window two ways into mode 24. Signals from
// the tool reach the panel, and a changed value in the panel runs Engine::compute. Both entries
// need an open document and the panel, then call prepareMode, markToolEntry, setMode and showPage
// in that order; the file entry can still back out before showPage.
void ClipartWidget::connectToWindow(MainWindow *window)
{
    Engine *engine = Engine::instance();
    auto *panel = qobject_cast<ClipartWidget *>(window->toolPanel(PanelRow::Clipart));
    Clipart *tool = engine->clipart();
    if (!panel || !tool)
        return;
    engine->setClipartWidget(panel);
    connect(tool, &Clipart::setUi, panel, &ClipartWidget::setSinglePreset);
    connect(tool, &Clipart::checkUiEnable, panel, &ClipartWidget::checkUiEnable);
    connect(panel, &ToolPanel::valueChanged, engine, &Engine::compute);
    connect(panel, &ToolPanel::completeButtonClicked, window, [window] {
        // The lambda captures the window, so both view pointers are read at the click, and a null
        // one is skipped.
        for (QWidget *view : {static_cast<QWidget *>(window->glWidget), static_cast<QWidget *>(window->cpuRenderer)})
            if (view) {
                view->setCursor(Qt::ArrowCursor);
                view->update();
            }
    });
    panel->setDefault(Preset());
    engine->prepareClipartsLoader();
}

// True means the page is shown; false means no document, no panel or no picture opened.
bool MainWindow::addClipartFromFile()
{
    Engine *engine = Engine::instance();
    auto *panel = qobject_cast<ClipartWidget *>(toolPanel(PanelRow::Clipart));
    if (!engine->currentDocument() || !panel)
        return false;
    panel->prepareMode();
    // Read before setMode(24), which would otherwise hide the mode to return to.
    const int previous = engine->mode();
    markToolEntry();
    engine->setMode(24, true);
    if (!panel->openCustomImage()) {
        toolHistoryStart = -1;
        engine->setMode(previous, true);
        return false;
    }
    showPage(panel);
    return true;
}

// Nothing is opened here, so mode 24 stays set with no way back as in addClipartFromFile.
void MainWindow::addClipartFromCatalog()
{
    Engine *engine = Engine::instance();
    auto *panel = qobject_cast<ClipartWidget *>(toolPanel(PanelRow::Clipart));
    if (!engine->currentDocument() || !panel)
        return;
    panel->prepareMode();
    markToolEntry();
    engine->setMode(24, true);
    showPage(panel);
}
