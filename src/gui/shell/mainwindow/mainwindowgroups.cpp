// What the tool groups share in the main window: the retouch and decor groups'
// connections, the text tool's entry and completion, the tools page's picture
// menu, help links, hints and the history position of an entry.
#include "gui/shell/mainwindow/mainwindow.h"

#include "algorithms/label.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/panels/composition/clipartwidget.h"
#include "gui/shell/mainwindow/colorizegroup.h"
#include "gui/panels/composition/compositionwidget.h"
#include "gui/panels/decor/decorwidget.h"
#include "gui/widgets/hintpopups.h"
#include "gui/shell/histogramwidget.h"
#include "gui/panels/decor/labelwidget.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/mainwindow/retouchgroup.h"
#include "tutorial/tutorialwidget.h"
#include "tutorial/sitelinks.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QIcon>
#include <QMenu>

namespace {
// One runner serves all windows. While it is empty, clipartMenu falls back to QMenu::exec.
MainWindow::MenuRunner g_menuRunner;
}

void MainWindow::setMenuRunner(MenuRunner runner) { g_menuRunner = std::move(runner); }

// The page name is both the translation key and the plain name handed on beside the translated
// one. Without a translation the two are equal. Callers mark the name with QT_TRANSLATE_NOOP in
// the "MainWindow" context, or the lookup would not find it.
QString MainWindow::helpLink(const char *page)
{
    return SiteLinks::pageAddress(QCoreApplication::translate("MainWindow", page), QString::fromLatin1(page),
                                  SiteLinks::utmQuery(QStringLiteral("headers")));
}

void MainWindow::rearmNavigationHint()
{
    navigatePopupShown = false;
    hideNavigatePopup();
}

void MainWindow::hideTip()
{
    if (tutorialWidget)
        tutorialWidget->hide();
}

void MainWindow::setHistogramEnabled(bool value)
{
    // With no histogram the value is dropped, not remembered for a later one.
    if (HistogramWidget *histogram = Engine::instance()->histogram())
        histogram->enabled = value;
}

// Without a document the marks are -1 and 0. The serial is kept beside the position because a
// history position means nothing without knowing whose history it is.
void MainWindow::markToolEntry()
{
    Document *doc = Engine::instance()->currentDocument();
    toolHistoryStart = doc ? doc->historyPos : -1;
    toolHistoryDocument = doc ? doc->serial : 0;
}

// ---- retouch group ----

void MainWindow::connectRetouchGroup()
{
    // The colouring entry and completion come with the colourisation commands.
    ColorizeGroup::connect(this);
    RetouchGroup::connect(this);
}

// ---- decor group ----

void MainWindow::connectDecorGroup()
{
    if (auto *decor = qobject_cast<DecorWidget *>(toolPanel(PanelRow::Decor)))
        connect(decor, &DecorWidget::labelButtonClicked, this, &MainWindow::enterTextTool);
    auto *panel = qobject_cast<LabelWidget *>(toolPanel(PanelRow::Label));
    if (panel) {
        // Clears whatever the window had connected to this signal, so that completion runs
        // completeTextTool alone.
        disconnect(panel, &ToolPanel::completeButtonClicked, this, nullptr);
        connect(panel, &ToolPanel::completeButtonClicked, this, &MainWindow::completeTextTool);
    }
    connectLabelGroup();
    if (!panel)
        return;
    // Gives the delete button its first state; with no document it is disabled.
    checkLabelButtons();
    Engine::instance()->setLabelWidget(panel);
}

void MainWindow::checkLabelButtons()
{
    auto *panel = qobject_cast<LabelWidget *>(toolPanel(PanelRow::Label));
    if (!panel)
        return;
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    Label *tool = engine->label();
    // Deleting needs a document, at least one label and a selected one: three labels with none
    // selected still leave the button disabled. The document is tested first because the preset is
    // read through it.
    panel->setDeleteButtonEnabled(doc && !doc->preset.labelPresets.isEmpty() && tool && tool->selected());
}

void MainWindow::enterTextTool()
{
    // closeCurrMode can refuse; the current tool then stays open and nothing below runs.
    if (!closeCurrMode(true))
        return;
    Engine *engine = Engine::instance();
    auto *panel = qobject_cast<LabelWidget *>(toolPanel(PanelRow::Label));
    if (engine->currentDocument() && panel) {
        emit panel->setQuestionLink(helpLink(QT_TRANSLATE_NOOP("MainWindow", "add-text-on-photo.php")));
        prepareTextTool();
    }
    // Marked before mode 11 is set, because completeTextTool goes back to this entry through
    // rewindToToolEntry.
    markToolEntry();
    showPage(toolPanel(PanelRow::Label));
    engine->setMode(11);
}

void MainWindow::completeTextTool()
{
    Engine *engine = Engine::instance();
    // The tool is left first, then its selection is cleared, and only then is the view updated, so
    // the redraw no longer has a selected label to frame.
    engine->setMode(0);
    // The selection frame belongs to the tool: it leaves the view with it.
    if (CanvasTool *label = engine->canvasTool(CanvasSlot::Label))
        label->resetSelection();
    updateActiveView();
    showPage(toolPanel(PanelRow::ColorCorrection));
    if (categoryPopup)
        categoryPopup->hideAfter(0);
    rewindToToolEntry();
    modeColorCorrectionActivate();
}

// ---- the tools page's picture menu ----

void MainWindow::clipartMenu()
{
    Engine *engine = Engine::instance();
    auto *panel = qobject_cast<ClipartWidget *>(toolPanel(PanelRow::Clipart));
    if (!engine->currentDocument() || !panel)
        return;
    // The menu lives on the stack and owns its two actions, so the chosen pointer is only good for
    // comparing inside this method.
    QMenu menu(this);
    menu.setFont(QApplication::font());
    QAction *fromFile = menu.addAction(QIcon(QStringLiteral(":/resources/icons/18/open.png")),
                                       tr("Overlay image from file"));
    QAction *fromCatalog = menu.addAction(tr("Add clipart from catalog"));
    // A dismissed menu gives null, which matches neither action, so nothing is added. A runner
    // gets the same menu and position as exec would.
    QAction *chosen = g_menuRunner ? g_menuRunner(&menu, QCursor::pos()) : menu.exec(QCursor::pos());
    if (chosen == fromFile)
        addClipartFromFile();
    else if (chosen == fromCatalog)
        addClipartFromCatalog();
}
