// The text tool in the main window: the panel's connections with the canvas tool,
// the loaders of styles and stickers, and the entry into the tool.
#include "gui/shell/mainwindow/mainwindow.h"

#include "algorithms/label.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/panels/decor/labelwidget.h"
#include "gui/shell/mainwindow/mainwindowform.h"

#include <QAction>

// Called from connectDecorGroup, whether or not the panel was found. Without the panel or the
// canvas tool it connects nothing and starts no loader. A second call would double every
// connection.
void MainWindow::connectLabelGroup()
{
    Engine *engine = Engine::instance();
    auto *panel = qobject_cast<LabelWidget *>(toolPanel(PanelRow::Label));
    Label *tool = engine->label();
    if (!panel || !tool)
        return;
    connect(panel, &ToolPanel::valueChanged, engine, &Engine::compute);
    connect(panel, &LabelWidget::addLabel, tool, &Label::addLabel);
    connect(panel, &LabelWidget::addSticker, tool, &Label::addSticker);
    connect(panel, &LabelWidget::deleteLabel, tool, &Label::deleteLabel);
    // QOverload names the LabelPreset version because setPreset is overloaded.
    connect(tool, &Label::updateGui, panel, QOverload<LabelPreset>::of(&LabelWidget::setPreset));
    connect(tool, &Label::setEnableControl, panel, &LabelWidget::setEnableControl);
    connect(tool, &Label::labelMode, panel, &LabelWidget::labelMode);
    connect(tool, &Label::stickerMode, panel, &LabelWidget::stickerMode);
    connect(tool, &Label::checkLabelButtons, this, &MainWindow::checkLabelButtons);
    // "Add label" and "Add sticker" open the tool, then act as its buttons.
    connect(ui->actionAdd_text, &QAction::triggered, panel, [engine, panel] {
        // Opening the tool can be refused, so the mode is checked before the panel acts. Qt calls
        // slots in the order they were connected, so the connection that opens the tool has to
        // come before this one.
        if (engine->mode() == 11)
            panel->addText();
    });
    connect(ui->actionAdd_sticker, &QAction::triggered, panel, [engine, panel] {
        if (engine->mode() == 11)
            panel->addStickerButton();
    });
    engine->startLabelPresetLoader();
    engine->startStickersLoader();
    engine->startMyStickersLoader();
}

// Called by enterTextTool before the page is shown and mode 11 is set.
void MainWindow::prepareTextTool()
{
    Engine *engine = Engine::instance();
    auto *panel = qobject_cast<LabelWidget *>(toolPanel(PanelRow::Label));
    Document *doc = engine->currentDocument();
    if (!panel || !doc)
        return;
    engine->labelPresetSet();
    if (Label *tool = engine->label())
        tool->resetSelection();
    panel->updateMaxSize();
    panel->onShow();
    // The size is computed for this document and set after the maximum was updated, so it meets
    // the new limit and not the previous one.
    panel->setTextSize(labelTextSize(doc));
    // Agrees with checkLabelButtons, since the selection has just been reset.
    panel->setDeleteButtonEnabled(false);
}

