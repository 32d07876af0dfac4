#include "gui/shell/mainwindow/retouchgroup.h"

#include "render/cpu/cpurenderer.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "render/gl/glwidget.h"
#include "gui/panels/retouch/adjustmentbrushwidget.h"
#include "gui/widgets/buttons.h"
#include "gui/panels/retouch/glamourwidget.h"
#include "gui/panels/retouch/facepanelparts.h"
#include "gui/panels/retouch/faceplasticwidget.h"
#include "tools/faceselector.h"
#include "gui/shell/mainwindow/mainwindow.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "tutorial/tutorialwidget.h"
#include "gui/widgets/hintpopups.h"
#include "gui/panels/retouch/patchwidget.h"
#include "gui/panels/retouch/redeyeswidget.h"
#include "gui/shell/preferenceswidget.h"
#include "gui/panels/retouch/retouchwidget.h"
#include "gui/panels/retouch/spotremovalwidget.h"
#include "tools/patch.h"
#include "tools/spotremoval.h"

#include <QMenu>
#include <QScrollBar>
#include <QStackedLayout>

#include <algorithm>
#include <cmath>

namespace {

// Neither view scroll bar showed when the red-eye tool opened.
bool redEyesWasFitted = false;

bool &markerPreference(int mode)
{
    AppPreferences &prefs = AppPreferences::instance();
    return mode == 13 ? prefs.healingBrushMarkers : prefs.spotRemovalMarkers;
}

QWidget *activeView(MainWindow *window)
{
    if (AppPreferences::instance().useGpu && window->glWidget)
        return window->glWidget;
    return window->cpuRenderer;
}

void setViewCursor(MainWindow *window, Qt::CursorShape shape)
{
    if (QWidget *view = activeView(window)) {
        view->setCursor(shape);
        view->update();
    }
}

// Back on the chooser after a brush tool: the arrow cursor, no navigation hint.
void leaveBrushTool(MainWindow *window)
{
    setViewCursor(window, Qt::ArrowCursor);
    window->navigatePopupShown = false;
    window->hideNavigatePopup();
}

void connectRedEyesAndPatch(MainWindow *window, RetouchWidget *retouch)
{
    Engine *engine = Engine::instance();
    if (auto *redEyes = qobject_cast<RedEyesWidget *>(window->panelForMode(18))) {
        QObject::connect(redEyes, &ToolPanel::valueChanged, engine, &Engine::compute);
        QObject::connect(retouch, &RetouchWidget::redEyesButtonClicked, window, [window] { RetouchGroup::enterRedEyes(window); });
        window->setChooserSignal(18, [retouch] { emit retouch->redEyesButtonClicked(); });
        // Runs after the frame's completion has returned to the chooser: the zoom of the
        // activation comes back unless the user zoomed since.
        QObject::connect(redEyes, &ToolPanel::completeButtonClicked, window, [window, redEyes] {
            Engine *engine = Engine::instance();
            Document *doc = engine->currentDocument();
            if (!doc)
                return;
            leaveBrushTool(window);
            if (FacePanelParts::sameScale(doc->scale, redEyes->scaleAfterFocus)) {
                engine->setScale(redEyes->scaleBeforeFocus);
                if (redEyesWasFitted) {
                    window->form()->verticalViewScrollBar->hide();
                    window->form()->horizontalViewScrollBar->hide();
                }
            }
            window->hideTip();
        });
    }
    if (auto *patch = qobject_cast<PatchWidget *>(window->panelForMode(27))) {
        QObject::connect(patch, &ToolPanel::valueChanged, engine, [] { Engine::instance()->moved(true); });
        QObject::connect(retouch, &RetouchWidget::patchButtonClicked, window, [window] { RetouchGroup::enterPatch(window); });
        window->setChooserSignal(27, [retouch] { emit retouch->patchButtonClicked(); });
        QObject::connect(patch, &ToolPanel::completeButtonClicked, window, [window, patch] {
            window->resumeGpuView(patch->savedGpuMode);
            patch->savedGpuMode = false;
            if (Patch *tool = Patch::instance())
                tool->resetRegionSettings();
            window->rearmNavigationHint();
            window->hideTip();
            Engine::instance()->moved(true);
        });
    }
}

// Opens the face reshaping tool (22) on the current photo.
void enterFacePlastic(MainWindow *window)
{
    Engine *engine = Engine::instance();
    FacePlasticWidget *panel = window->facePlasticWidget;
    if (!engine->currentDocument() || !panel)
        return;
    // The faces are worked on in the picture as it is shown and saved.
    window->bakeGeometryEdits();
    engine->refreshStaleFaces();
    panel->storeCurrentPreset();
    engine->setMode(22, true);
    window->showPage(panel);
    panel->prepareFaces();
}

// Reached through the function search and the engine's request; the chooser
// button and the menu entry stay hidden.
void connectFacePlastic(MainWindow *window)
{
    FacePlasticWidget *panel = window->facePlasticWidget;
    if (!panel)
        return;
    Engine *engine = Engine::instance();
    engine->setFacePlasticWidget(panel);
    window->setChooserSignal(22, [window] { enterFacePlastic(window); });
    QObject::connect(panel, &ToolPanel::valueChanged, engine, [] {
        Engine *e = Engine::instance();
        Document *doc = e->currentDocument();
        if (!doc)
            return;
        emit e->readPreset(doc->preset);
        e->moved(true);
    });
    // Runs after the frame's completion has returned to the chooser: a view the
    // user did not zoom goes back to its scale before the fit to the faces.
    QObject::connect(panel, &ToolPanel::completeButtonClicked, window, [window, panel] {
        Engine *e = Engine::instance();
        Document *doc = e->currentDocument();
        if (!doc)
            return;
        if (FaceSelector *faces = e->faceSelector())
            faces->resetSelection();
        if (FacePanelParts::sameScale(doc->scale, panel->fittedScale))
            e->setScale(panel->scaleBeforeFit);
        if (window->tutorialWidget)
            window->tutorialWidget->hide();
    });
}

} // namespace

bool MainWindow::scrollBarsVisible() const
{
    return ui->verticalViewScrollBar->isVisible() || ui->horizontalViewScrollBar->isVisible();
}

namespace RetouchGroup {

void connect(MainWindow *window)
{
    Engine *engine = Engine::instance();
    for (int mode : {12, 13}) {
        auto *panel = qobject_cast<SpotRemovalWidget *>(window->panelForMode(mode));
        SpotRemoval *tool = SpotRemoval::forMode(mode);
        if (!panel || !tool)
            continue;
        QObject::connect(panel, &ToolPanel::valueChanged, engine, &Engine::compute);
        QObject::connect(panel, &SpotRemovalWidget::reset, tool, &SpotRemoval::reset);
        QObject::connect(tool, &SpotRemoval::setPreset, panel, &SpotRemovalWidget::setRegionPreset);
        QObject::connect(tool, &SpotRemoval::compute, engine, &Engine::compute);
        QObject::connect(panel, &SpotRemovalWidget::markersChanged, window, [window, mode](bool hide) {
            markerPreference(mode) = !hide;
            if (window->preferencesWidget)
                window->preferencesWidget->saveSettings();
            if (QWidget *view = activeView(window))
                view->update();
        });
        // Runs after the frame's completion has returned to the chooser.
        QObject::connect(panel, &ToolPanel::completeButtonClicked, window, [window] {
            leaveBrushTool(window);
            Engine::instance()->moved(true);
        });
    }

    // The adjustment brush and the graduated and radial filters.
    for (int mode : {14, 15, 16}) {
        auto *panel = qobject_cast<AdjustmentBrushWidget *>(window->panelForMode(mode));
        SpotRemoval *tool = SpotRemoval::forMode(mode);
        if (!panel || !tool)
            continue;
        QObject::connect(panel, &ToolPanel::valueChanged, engine, &Engine::compute);
        QObject::connect(panel, &AdjustmentBrushWidget::reset, tool, &SpotRemoval::reset);
        QObject::connect(tool, &SpotRemoval::setPreset, panel, &AdjustmentBrushWidget::setRegionPreset);
        QObject::connect(tool, &SpotRemoval::compute, engine, &Engine::compute);
        QObject::connect(panel, &ToolPanel::completeButtonClicked, window, [window, mode] {
            if (mode == 14)
                window->form()->menuRotateImage->setEnabled(true);
            setViewCursor(window, Qt::ArrowCursor);
            window->navigatePopupShown = false;
            window->hideNavigatePopup();
        });
    }

    if (GlamourWidget *glamour = window->glamourWidget) {
        engine->setGlamourWidget(glamour);
        QObject::connect(glamour, &ToolPanel::valueChanged, engine, &Engine::compute);
        // The portrait tool is reached through the function search and the engine's
        // request; the chooser button stays without effect.
        window->setChooserSignal(17, [window] { enterGlamour(window); });
        // Runs after the frame's completion has returned to the chooser.
        QObject::connect(glamour, &ToolPanel::completeButtonClicked, window, [window, glamour] {
            Engine *e = Engine::instance();
            Document *doc = e->currentDocument();
            if (!doc)
                return;
            if (FaceSelector *faces = e->faceSelector())
                faces->resetSelection();
            if (FacePanelParts::sameScale(doc->scale, glamour->focusScale)) {
                e->setScale(glamour->initialScale);
                if (glamour->wasFitted)
                    window->setScrollBarsVisible(false);
            }
            if (window->tutorialWidget)
                window->tutorialWidget->hide();
        });
    }

    connectFacePlastic(window);

    auto *retouch = qobject_cast<RetouchWidget *>(window->toolPanel(PanelRow::Retouch));
    if (!retouch)
        return;
    const struct {
        void (RetouchWidget::*clicked)();
        int mode;
    } regionTools[] = {{&RetouchWidget::spotRemovalButtonClicked, 12},
                       {&RetouchWidget::healingBrushButtonClicked, 13},
                       {&RetouchWidget::adjustmentBrushButtonClicked, 14},
                       {&RetouchWidget::graduatedFilterButtonClicked, 15},
                       {&RetouchWidget::radialBrushButtonClicked, 16}};
    for (const auto &entry : regionTools) {
        const int mode = entry.mode;
        const auto clicked = entry.clicked;
        QObject::connect(retouch, clicked, window, [window, mode] { enterRegionTool(window, mode); });
        window->setChooserSignal(mode, [retouch, clicked] { emit(retouch->*clicked)(); });
    }
    // The other tools open through the frame's entry once their panels exist; the
    // button of a tool that is not built stays disabled.
    const RetouchWidget::Form &form = retouch->form();
    const struct {
        QWidget *button;
        void (RetouchWidget::*clicked)();
        int mode;
    } others[] = {{form.coloringButton, &RetouchWidget::coloringButtonClicked, 29}};
    for (const auto &other : others) {
        other.button->setEnabled(window->toolAvailable(other.mode));
        // The colouring tool has its own entry (connectColorizeGroup).
        if (other.mode == 29 && window->toolPanel(PanelRow::Coloring)
            && window->toolPanel(PanelRow::Coloring)->inherits("ColoringWidget"))
            continue;
        const int mode = other.mode;
        QObject::connect(retouch, other.clicked, window, [window, mode] { window->enterTool(mode); });
    }
    connectRedEyesAndPatch(window, retouch);
    form.redEyesButton->setEnabled(window->toolAvailable(18));
    form.patchButton->setEnabled(window->toolAvailable(27));
    form.healingBrushButton->setEnabled(window->toolAvailable(13));
    form.spotRemovalButton->setEnabled(window->toolAvailable(12));
    form.adjustmentBrushButton->setEnabled(window->toolAvailable(14));
    form.graduatedFilterButton->setEnabled(window->toolAvailable(15));
    form.radialFilterButton->setEnabled(window->toolAvailable(16));
}

void enterRegionTool(MainWindow *window, int mode)
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    ToolPanel *panel = window->panelForMode(mode);
    SpotRemoval *tool = SpotRemoval::forMode(mode);
    if (!doc || !panel || !tool)
        return;
    if (mode == 14) {
        window->form()->menuRotateImage->setEnabled(false);
        window->resetFaceShapes();
    }
    // A pending crop or geometry correction goes into the image first.
    window->bakeGeometryEdits();
    // Remembers the regions and the history position, shows the page, enters the mode.
    window->enterTool(mode);
    if (auto *spots = qobject_cast<SpotRemovalWidget *>(panel))
        spots->setHideMarkersChecked(!markerPreference(mode));
    // The brushes deselect first; the gradients show the settings first, so their
    // panels start from the default region the deselection reports.
    if (mode <= 14) {
        tool->clearSelection();
        panel->setPreset(doc->preset);
    } else {
        panel->setPreset(doc->preset);
        tool->clearSelection();
    }
    emit engine->readPreset(doc->preset);
    tool->applyPreset(doc);
    if (mode <= 14)
        setViewCursor(window, Qt::BlankCursor);
    else if (QWidget *view = activeView(window))
        view->update();
    window->showNavigatePopup();
}

void enterGlamour(MainWindow *window)
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    GlamourWidget *panel = window->glamourWidget;
    if (!doc || !panel)
        return;
    // The faces are worked on in the picture as it is shown and saved.
    window->bakeGeometryEdits();
    engine->refreshStaleFaces();
    panel->initialScale = doc->scale;
    panel->wasFitted = !window->scrollBarsVisible();
    engine->setMode(17, true);
    panel->saveInitialState();
    window->showPage(panel);
    if (!panel->activate())
        return; // already left
    if (Document *current = engine->currentDocument()) {
        panel->focusScale = current->scale;
        engine->startGlamourLoader();
    }
}

void enterRedEyes(MainWindow *window)
{
    Engine *engine = Engine::instance();
    auto *panel = qobject_cast<RedEyesWidget *>(window->panelForMode(18));
    if (!engine->currentDocument() || !panel)
        return;
    window->resetFaceShapes();
    window->bakeGeometryEdits();
    engine->refreshStaleFaces();
    redEyesWasFitted = !window->scrollBarsVisible();
    window->enterTool(18);
    engine->glamourPresetSet();
    setViewCursor(window, Qt::BlankCursor);
    window->repaint();
    panel->focusOnEyes();
    window->showNavigatePopup();
}

void enterPatch(MainWindow *window)
{
    Engine *engine = Engine::instance();
    auto *panel = qobject_cast<PatchWidget *>(window->panelForMode(27));
    if (!engine->currentDocument() || !panel)
        return;
    // A pending turn goes into the image first: the patch is made on the CPU view's
    // corrected picture, which the GPU view would otherwise correct again.
    window->bakeGeometryEdits();
    window->enterTool(27);
    panel->savedGpuMode = window->suspendGpuView();
    if (Patch *tool = Patch::instance())
        tool->resetRegionSettings();
    setViewCursor(window, Qt::CrossCursor);
    window->showNavigatePopup();
}

void photoOpened(MainWindow *window)
{
    if (GlamourWidget *glamour = window->glamourWidget) {
        glamour->setManualSkinTone(false);
        glamour->clearPresetList();
    }
    Document *doc = Engine::instance()->currentDocument();
    if (!doc || doc->scale <= 0.0f)
        return;
    const int size = int(20.0f / doc->scale);
    for (PanelRow row : {PanelRow::SpotRemoval, PanelRow::HealingBrush})
        if (auto *panel = qobject_cast<SpotRemovalWidget *>(window->toolPanel(row)))
            panel->setBrushSize(size);
    if (auto *panel = qobject_cast<AdjustmentBrushWidget *>(window->toolPanel(PanelRow::AdjustmentBrush)))
        panel->setBrushSize(size);
}

} // namespace RetouchGroup
