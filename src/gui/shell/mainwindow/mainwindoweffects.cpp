// The effects group of the main window: the Effects tab into the effect
// catalogue, the catalogue's change, completion and cancel, and saving the
// current settings as the user's own effect.
#include "gui/shell/mainwindow/mainwindow.h"

#include "engine/document.h"
#include "engine/engine.h"
#include "core/logging.h"
#include "gui/panels/improvements/basiccorrectionwidget.h"
#include "gui/panels/improvements/colorcorrectionwidget.h"
#include "gui/panels/effects/effectswidget.h"
#include "gui/panels/effects/effectsmenuwidget.h"
#include "gui/panels/effects/tonewidget.h"
#include "gui/widgets/combobox.h"
#include "gui/dialogs/enterstrdialog.h"
#include "gui/widgets/hintpopups.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/modepanel.h"
#include "gui/panels/panelheaders.h"
#include "gui/shell/mainwindow/sunraysgroup.h"
#include "gui/panels/toolhistory.h"
#include "presets/effectblend.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>


// Connects the effect catalogue and the tone tool to the window, and keeps the edit history in
// step with their opening and cancelling. Opening the catalogue records the preset and
// effectsHistoryStart; its cancel handler puts the preset back, redraws, and then rewinds the
// history. The tone tool takes the same way through restoreToolEntry, with the preset and position
// its own panel saved. Saving an effect writes a numbered JSON file and refreshes the previews.
void MainWindow::rewindToToolEntry()
{
    // The start is taken and cleared in one go, so a second call finds -1 and leaves the history
    // alone.
    const int start = toolHistoryStart;
    toolHistoryStart = -1;
    Document *doc = Engine::instance()->currentDocument();
    // The position counts only for the document it was recorded in and only while that index still
    // exists. With 5 entries, a start of 5 is out of range, and a start equal to historyPos leaves
    // nothing to rewind.
    if (!doc || doc->serial != toolHistoryDocument || start < 0 || start >= doc->history.size()
        || doc->historyPos == start)
        return;
    // Back at the state of the entry (a Cancel, or changes undone): no step is left.
    if (doc->preset.isEqual(doc->history[start], false, false, false))
        ToolHistory::rewind(doc, start);
}

// The tone and sun rays groups are connected before the panel is tested, so they work even when
// there is no effects panel.
void MainWindow::connectEffectsGroup()
{
    connectToneGroup();
    SunraysGroup::connect(this);
    EffectsWidget *panel = effectsWidget;
    if (!panel)
        return;
    Engine *engine = Engine::instance();
    // Completion keeps the preset as the catalogue left it: only the mode and the page change,
    // unlike the cancel handler below.
    connect(panel, &ToolPanel::completeButtonClicked, this, [this] {
        effectsWidget->hideStrengthSlider();
        Engine::instance()->setMode(0);
        showPage(toolPanel(PanelRow::ColorCorrection));
        if (categoryPopup)
            categoryPopup->hideAfter(0);
        modeColorCorrectionActivate();
    });
    connect(panel, &EffectsWidget::presetChanged, this, [this](Preset &preset) {
        setPreset(preset);
        Engine::instance()->moved(true);
    });
    connect(panel, &EffectsWidget::cancelClicked, this, [this] {
        Engine *engine = Engine::instance();
        Document *doc = engine->currentDocument();
        if (!doc || !effectsWidget)
            return;
        // The preset goes back first, since the tables, the tone texture and the redraw that
        // follow are all made from the document's current preset.
        setPreset(effectsWidget->openedPreset);
        doc->preset.updateTables();
        engine->toneTextureUpdate(false);
        engine->moved(true);
        // The history returns to where it stood when the catalogue was opened.
        ToolHistory::rewind(doc, effectsHistoryStart);
        effectsWidget->hideStrengthSlider();
        engine->setMode(0);
        showPage(toolPanel(PanelRow::ColorCorrection));
        modeColorCorrectionActivate();
    });
    connect(panel, &EffectsWidget::addButtonClicked, this, &MainWindow::saveEffectAction);
    connect(panel, &EffectsWidget::categoryChanged, this, &MainWindow::fillEffectsMenu);
    engine->setEffectsWidget(panel);
    panel->setCategoryPopup(categoryPopup);
}

void MainWindow::connectToneGroup()
{
    Engine *engine = Engine::instance();
    // The banner above the tool choosers.
    engine->setToolHeader(qobject_cast<ToolHeader *>(ui->toolHeader));
    if (EffectsMenuWidget *page = effectsMenuWidget) {
        // The page's "Effects" opens the catalogue as the Effects tab does.
        connect(page, &EffectsMenuWidget::effectsButtonClicked, this, &MainWindow::modeEffectsActivate);
        connect(page, &EffectsMenuWidget::toneButtonClicked, this, &MainWindow::toneEntry);
        setChooserSignal(9, [page] { emit page->toneButtonClicked(); });
        // The chooser's grain button stays hidden; its signal is the grain entry.
        if (toolPanel(PanelRow::Grain)) {
            connect(page, &EffectsMenuWidget::grainButtonClicked, this, [this] {
                // The catalogue's category hint has nothing to say here.
                if (categoryPopup && Engine::instance()->currentDocument())
                    categoryPopup->hideAfter(0);
                enterTool(3);
            });
            setChooserSignal(3, [page] { emit page->grainButtonClicked(); });
        }
    }
    ToneWidget *tone = toneWidget;
    if (!tone)
        return;
    connect(tone, &ToolPanel::valueChanged, engine, &Engine::compute);
    connect(tone, &ToneWidget::textureUpdate, engine, [] { Engine::instance()->toneTextureUpdate(true); });
    // Completion (mode 10, the effects page) follows the tool route.
    connect(tone, &ToneWidget::cancelClicked, this, &MainWindow::toneCancel);
    engine->setToneWidget(tone);
    engine->startToneTexturesLoader();
}

void MainWindow::toneEntry()
{
    Engine *engine = Engine::instance();
    if (!engine->currentDocument() || !toneWidget)
        return;
    // The textures are set before the tool is entered, so the panel opens with them in place.
    engine->toneTexturesSet();
    if (categoryPopup)
        categoryPopup->hideAfter(0);
    enterTool(9);
}

void MainWindow::toneCancel()
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (!doc || !toneWidget)
        return;
    restoreToolEntry(toneWidget->savedPreset(), toneWidget->historyStart());
    completeTool(9);
}

// Puts back the settings a tool was opened with, without leaving a trace in the history. The
// caller still has to complete the tool, as toneCancel does.
void MainWindow::restoreToolEntry(const Preset &saved, int historyStart)
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (!doc)
        return;
    // Recording is off while the old preset is applied. The queued entry is dropped too, or it
    // could be added later on top of the rewound history. The test for a document comes first, so
    // no return leaves the flag off.
    engine->historyEnabled = false;
    engine->discardQueueHistory();
    setPreset(saved);
    engine->toneTextureUpdate(false);
    engine->moved(true);
    engine->historyEnabled = true;
    // The history returns to where it stood when the tool was opened.
    ToolHistory::rewind(doc, historyStart);
}

void MainWindow::effectsTab()
{
    // A stand-in panel of another class (tests) is opened like any chooser page.
    if (!effectsWidget) {
        chooserTab(PanelRow::Effects, 8);
        return;
    }
    // If the open tool refuses to close, the tab changes nothing. The document is read only after
    // this call.
    if (!closeCurrMode(true))
        return;
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    EffectsWidget *panel = effectsWidget;
    if (!doc || !panel)
        return;
    if (engine->mode() != 8) {
        // The previews are rebuilt only when they would be out of date: for another document, for
        // settings that differ from those of the last opening, or for an empty panel. The
        // comparison has to precede the assignment to openedPreset below, which would make both
        // sides equal.
        if (panel->previewDocument != doc->serial || !panel->openedPreset.isEqual(doc->preset, false, false, false)
            || panel->isEmpty()) {
            panel->previewDocument = doc->serial;
            engine->refreshEffectPreviews();
        }
        // Recorded only when the catalogue is not already the current mode; the cancel handler
        // rewinds to this position.
        effectsHistoryStart = doc->historyPos;
    }
    if (colorCorrectionWidget)
        if (BasicCorrectionWidget *basic = colorCorrectionWidget->basicCorrectionWidget())
            basic->hideAutoControls(false);
    panel->openedPreset = doc->preset;
    panel->effectPreset = doc->preset;
    panel->storeCurrentPreset();
    showPage(panel);
    panel->onShow();
    if (categoryPopup) {
        categoryPopup->showFor(panel->categoryBox(), 0);
        categoryPopup->hideAfter(10000);
    }
    engine->setMode(8);
}

namespace {
// 1 + the largest number before the first "." of the folder's effect files.
int nextEffectNumber(const QDir &folder)
{
    // With 1.json, 3.json, 12.old.json and mine.json the numbers are 1, 3 and 12, so the result is
    // 13. Gaps are not filled, and an empty folder gives 1.
    int largest = 0;
    for (const QString &name : folder.entryList({QStringLiteral("*.json")}, QDir::Files)) {
        bool ok = false;
        // A name that is not a whole number, or is too large for an int, clears ok and is passed
        // over.
        const int n = name.section(QLatin1Char('.'), 0, 0).toInt(&ok, 10);
        if (ok)
            largest = std::max(largest, n);
    }
    return largest + 1;
}
}

// Asks for a name, then writes the document's settings to the next free number in the effects
// folder. A dismissed dialog ends it silently; an empty name or a failed write shows a warning and
// ends it.
void MainWindow::saveEffectAction()
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (!doc)
        return;
    EnterStrDialog dialog(this);
    dialog.setLabelText(tr("Name:"));
    dialog.setWindowTitle(tr("Save effect"));
    if (effectsWidget)
        dialog.addCategories(effectsWidget->categoryNames());
    dialog.setCategoryVisible(false);
    dialog.setModal(true);
    dialog.run();
    if (!dialog.saved)
        return;
    if (dialog.text().isEmpty()) {
        showWarningBox(this, tr("Warning"), tr("The name must be entered"));
        return;
    }
    QJsonObject json;
    json.insert(QStringLiteral("name"), dialog.text());
    // Radii are stored for the reference size, as applying an effect scales them back.
    Preset stored = doc->preset;
    // Works on the copy, so the open document keeps its own radii.
    unscaleSharpening(stored, doc->images[0].size());
    stored.toJson(json, doc->images[0].size());

    const QString folderPath = engine->dataPath() + QStringLiteral("effects/");
    QDir().mkpath(folderPath);
    const QDir folder(folderPath);
    const QString path = folder.absolutePath() + QLatin1Char('/') + QString::number(nextEffectNumber(folder))
                         + QStringLiteral(".json");
    // QSaveFile writes to a temporary file and puts it under the final name only on commit, so a
    // failed write leaves no half-written effect in the folder.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(json).toJson(QJsonDocument::Indented)) < 0
        || !file.commit()) {
        qDebug().noquote() << LogTag::Error << "Couldn't open save file:" << path << file.errorString()
                           << LogTag::Plain;
        showWarningBox(this, tr("Warning"), tr("The effect could not be saved:\n%1").arg(path));
        return;
    }
    // Reached only after a successful commit, when the new file already stands under its final
    // name.
    engine->refreshEffectPreviews();
}
