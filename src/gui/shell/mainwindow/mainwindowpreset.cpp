// Moving the document's edit state between the engine and the panels, the
// Undo, Redo and Reset controls, and the reset of every panel to the base state.
#include "gui/shell/mainwindow/mainwindow.h"
#include "gui/tuning/debugwidget.h"

#include "algorithms/geometry.h"

#include "engine/document.h"
#include "engine/engine.h"
#include "gui/dialogs/yesnodialog.h"
#include "gui/panels/toolpanel.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/preferenceswidget.h"
#include "gui/shell/viewcontrolpanel.h"
#include "render/gl/glwidget.h"

#include <QAction>
#include <QStackedLayout>

namespace {
using P = PanelRow;

// Modes whose own panel is read in addition to the fixed ones.
bool readsModePanel(int mode)
{
    // Unlike the list in showsModePanel, this one has 17, 18, 20 and 22: in those modes readPreset
    // collects the panel's values, while setPreset does not send the state back by this route.
    switch (mode) {
    case 12: case 13: case 14: case 15: case 16: case 17: case 18: case 20: case 22: case 27: case 29:
        return true;
    default:
        return false;
    }
}

// Modes whose own panel is shown in addition to the fixed ones.
bool showsModePanel(int mode)
{
    switch (mode) {
    case 12: case 13: case 14: case 15: case 16: case 27: case 29:
        return true;
    default:
        return false;
    }
}

bool sameRect(const QRectF &a, const QRectF &b)
{
    // The comparison is relative, about one part in 10^12 for doubles, so rounding noise in a crop
    // still matches. Two exact zeros match; a zero and a tiny value do not.
    return qFuzzyCompare(a.x(), b.x()) && qFuzzyCompare(a.y(), b.y()) && qFuzzyCompare(a.width(), b.width())
           && qFuzzyCompare(a.height(), b.height());
}
}

// Gathers the edit state from the panels into the caller's preset, the reverse of setPreset. A
// panel that does not exist is skipped and leaves its part as it came in. The current mode's own
// panel is read last, so its values win where it writes the same fields as another.
void MainWindow::readPreset(Preset &preset)
{
    if (debugWidget)
        debugWidget->readPreset(preset);
    static const PanelRow Fixed[] = {P::ColorCorrection, P::Crop, P::Geometry, P::Vignetting, P::Grain, P::Curve,
                                     P::Tone, P::Lut, P::Sunrays, P::Clipart, P::Label, P::Denoise};
    for (PanelRow row : Fixed)
        if (ToolPanel *panel = toolPanel(row))
            panel->readPreset(preset);
    Engine *engine = Engine::instance();
    const int mode = engine->mode();
    preset.mode = mode;
    if (readsModePanel(mode))
        if (ToolPanel *panel = panelForMode(mode))
            panel->readPreset(preset);
    if (Document *doc = engine->currentDocument()) {
        doc->comparePreset = doc->basePreset;
        checkResetButton();
    }
}

// Makes a state current, first in the document and then in the panels. Passing by value keeps the
// argument steady even if a panel writes to the document meanwhile. The method itself requests no
// compute and adds no history step; chooseRawProfile does both after the call.
void MainWindow::setPreset(Preset preset)
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (!doc)
        return;
    doc->preset = preset;
    static const PanelRow Fixed[] = {P::ColorCorrection, P::Crop, P::Geometry, P::FgExtract, P::Denoise,
                                     P::Vignetting, P::Grain, P::Curve, P::Tone, P::Lut, P::Sunrays, P::Clipart,
                                     P::Label, P::Glamour, P::FacePlastic, P::RedEyes};
    for (PanelRow row : Fixed)
        if (ToolPanel *panel = toolPanel(row))
            panel->setPreset(preset);
    const int mode = engine->mode();
    if (showsModePanel(mode))
        if (ToolPanel *panel = panelForMode(mode))
            panel->setPreset(preset);
    checkResetButton();
}

void MainWindow::checkHistoryButtons()
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc)
        return;
    // With 3 history entries, position 0 allows Redo alone, position 1 both, and position 2 Undo
    // alone.
    const bool undo = doc->historyPos > 0;
    const bool redo = doc->historyPos != doc->history.size() - 1;
    ui->actionUndo->setEnabled(undo);
    ui->viewControlPanel->setUndoEnabled(undo);
    ui->actionRedo->setEnabled(redo);
    ui->viewControlPanel->setRedoEnabled(redo);
    checkLabelButtons();
    checkResetButton();
}

void MainWindow::checkResetButton()
{
    if (auto *panel = qobject_cast<ToolPanel *>(controlLayout ? controlLayout->currentWidget() : nullptr))
        panel->updateResetLink();
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (!doc)
        return;
    // Once retouching is applied or geometry committed, the edits are no longer found by comparing
    // presets, so Reset stays available without a comparison.
    bool changed = true;
    if (!engine->retouchApplied && !engine->geometryCommitted) {
        // A crop of the whole image, or none, counts as no crop.
        Preset &current = doc->preset;
        // The rectangle may be swapped for the base one during the comparison, so the real crop is
        // put aside here and put back right after. Without that, refreshing a button would change
        // the photo's crop. On a 6000 by 4000 image, (0, 0, 6000, 4000) and an empty rectangle
        // both take this route.
        const CropPreset saved = current.cropPreset;
        const QRectF rect = current.cropPreset.rect;
        const QRectF whole(0, 0, current.mainImg.width(), current.mainImg.height());
        if (sameRect(rect, whole) || (rect.width() == 0 && rect.height() == 0))
            current.cropPreset.rect = doc->basePreset.cropPreset.rect;
        changed = !current.isEqual(doc->basePreset, false, true, false);
        current.cropPreset = saved;
    }
    ui->viewControlPanel->setResetEnabled(changed);
    ui->actionReturn_to_original->setEnabled(changed);
}

// Puts document and panels back to the base state, which must be complete by then. Selections are
// cleared first, so no label or clipart tool keeps one from the state being replaced. Rendering
// and history are left to the caller.
void MainWindow::resetPreset()
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (!doc)
        return;
    for (CanvasSlot slot : {CanvasSlot::Label, CanvasSlot::Clipart})
        if (CanvasTool *tool = engine->canvasTool(slot))
            tool->resetSelection();
    const Preset base = doc->basePreset;
    doc->preset = doc->basePreset;
    static const PanelRow Shown[] = {P::ColorCorrection, P::Crop, P::FgExtract, P::Denoise, P::Geometry,
                                     P::Vignetting, P::Grain, P::Curve, P::Tone, P::Lut, P::Sunrays, P::Clipart};
    for (PanelRow row : Shown)
        if (ToolPanel *panel = toolPanel(row))
            panel->setPreset(base);
    // The face panels show a default face record: a state without faces.
    const Preset noFaces;
    for (PanelRow row : {P::Glamour, P::FacePlastic})
        if (ToolPanel *panel = toolPanel(row))
            panel->setPreset(noFaces);
    if (ToolPanel *label = toolPanel(P::Label))
        label->setPreset(base);
    checkResetButton();
}

// ---- baking edits before a tool of another kind ----

QString MainWindow::bakeQuestion() const
{
    const Document *doc = Engine::instance()->currentDocument();
    if (!doc)
        return QString();
    const Preset &p = doc->preset;
    QStringList kinds;
    // Each row pairs a test with a name. QT_TR_NOOP just marks the text for translation; tr()
    // below translates it at run time. Spot removal plus a patch gives "spot removal, patch" in
    // the question.
    const struct {
        bool present;
        const char *name;
    } lists[] = {{!p.spotRemovalPreset.isEmpty(), QT_TR_NOOP("spot removal")},
                 {!p.spotAdjustmentPreset.isEmpty(), QT_TR_NOOP("adjustment brush")},
                 {!p.graduatedPreset.isEmpty(), QT_TR_NOOP("graduated filter")},
                 {!p.radialPreset.isEmpty(), QT_TR_NOOP("radial filter")},
                 {!p.redEyesPreset.regions.isEmpty(), QT_TR_NOOP("red eyes correction filter")},
                 {!p.healingBrushPreset.isEmpty(), QT_TR_NOOP("healing brush")},
                 {!p.patchPreset.isEmpty(), QT_TR_NOOP("patch")}};
    for (const auto &entry : lists)
        if (entry.present)
            kinds << tr(entry.name);
    const GlamourPreset none;
    // A face counts when it differs from a default record. The loop stops at the first such face,
    // so three edited faces still add one entry.
    for (const GlamourPreset &face : p.glamourPresets) {
        if (!face.isEqual(none, false, false)) {
            kinds << tr("perfect portrait");
            break;
        }
    }
    if (kinds.isEmpty())
        return QString();
    return tr("Previously, you used the following functions: ") + kinds.join(QStringLiteral(", "))
           + tr(". Cancel them will be impossible. Continue?");
}

// Applies the retouching for good once the user agrees. True lets the caller go on, also when
// there was nothing to bake; false means no document or a refusal, and the edits stay as they
// were.
bool MainWindow::bakeRetouchEdits()
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (!doc)
        return false;
    if (!engine->hasRetouchChanges())
        return true;
    YesNoDialog question(this);
    question.setModal(true);
    question.setWindowTitle(windowTitle());
    question.setText(bakeQuestion());
    question.exec();
    if (question.answer <= 0)
        return false;
    retouchBakeConfirmed = true;
    engine->applyRetouch();
    // After the bake, mainImg and the GL view are both loaded from originImg, so they show the
    // same pixels.
    if (AppPreferences::instance().useGpu) {
        doc->preset.mainImg = doc->preset.originImg;
        if (glWidget)
            glWidget->setImage(doc->preset.originImg);
    }
    if (ToolPanel *geometry = toolPanel(PanelRow::Geometry))
        geometry->setPreset(Preset());
    return true;
}

// True means that geometry was committed. Unchanged geometry gives false, whereas bakeRetouchEdits
// answers true when it has nothing to bake, so the two results cannot be read alike.
bool MainWindow::bakeGeometryEdits()
{
    Engine *engine = Engine::instance();
    if (!engine->geometryChanged())
        return false;
    Document *doc = engine->currentDocument();
    if (!doc)
        return false;
    // The GPU view never corrected the working image: the CPU result is made here.
    if (Engine::useGpu()) {
        // The renderer finishes first, because compute() then works on the same document.
        engine->waitRenderer();
        Geometry::ofEngine()->compute(doc);
    }
    engine->commitGeometry();
    // Copied after the commit, so the crop and geometry panels start from the base state as the
    // commit left it.
    const Preset base = doc->basePreset;
    for (PanelRow row : {P::Crop, P::Geometry})
        if (ToolPanel *panel = toolPanel(row))
            panel->setPreset(base);
    if (AppPreferences::instance().useGpu && glWidget)
        glWidget->setImage(doc->preset.originImg);
    return true;
}

// True means that the face records are gone afterwards. If no face differs in shape from a default
// record, the engine is not called, the records stay and the result is false.
bool MainWindow::resetFaceShapes()
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (!doc || doc->preset.glamourPresets.isEmpty())
        return false;
    const GlamourPreset none;
    bool reshaped = false;
    for (const GlamourPreset &face : doc->preset.glamourPresets)
        reshaped |= !face.isSameFace(none);
    if (!reshaped)
        return false;
    engine->resetFaces();
    // The engine keeps the records when it could not bake them.
    return doc->preset.glamourPresets.isEmpty();
}
