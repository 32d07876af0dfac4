// The geometry tool in the main window: its panel's registration, opening from
// the tools page (retouch and sun rays baked, the uncorrected image kept in the
// CPU view) and completion (the correction made at full size).
#include "gui/shell/mainwindow/geometrygroup.h"

#include "algorithms/geometry.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/panels/composition/compositionwidget.h"
#include "gui/panels/composition/geometrywidget.h"
#include "gui/shell/mainwindow/mainwindow.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/mainwindow/menulocks.h"
#include "tools/crop.h"

#include <QAction>
#include <QMenu>

namespace GeometryGroup {

// Needs the tool panels to exist already: without a geometry panel it returns before connecting
// anything, and the tools page then gets no way into the tool from here.
void connect(MainWindow *window)
{
    Engine *engine = Engine::instance();
    auto *panel = qobject_cast<GeometryWidget *>(window->toolPanel(PanelRow::Geometry));
    if (!panel)
        return;
    window->geometryWidget = panel;
    engine->setGeometryWidget(panel);
    // A change refits the view; the refit recomputes the correction.
    QObject::connect(panel, &ToolPanel::valueChanged, engine,
                     [engine] { engine->fitInViewUpd(Geometry::ofEngine()->fitScale, true); });
    // A null slot drops every connection from this signal to the window, so that one click runs
    // only complete() and not an earlier handler as well.
    QObject::disconnect(panel, &ToolPanel::completeButtonClicked, window, nullptr);
    QObject::connect(panel, &ToolPanel::completeButtonClicked, window, [window] { complete(window); });
    if (auto *page = qobject_cast<CompositionWidget *>(window->toolPanel(PanelRow::Composition))) {
        // The chooser emits the page's own signal, so both ways in end in the same open() call.
        // The 2 is also the mode that open() sets and complete() closes.
        window->setChooserSignal(2, [page] { emit page->geometryButtonClicked(); });
        QObject::connect(page, &CompositionWidget::geometryButtonClicked, window, [window] { open(window); });
    }
}

// Mode 2 means the tool is already open; a second entry would bake again and take the holds twice.
void open(MainWindow *window)
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    ToolPanel *panel = window->toolPanel(PanelRow::Geometry);
    if (!doc || !panel || engine->mode() == 2)
        return;
    MainWindowForm *ui = window->form();
    panel->storeCurrentPreset();
    // A refused bake leaves before the rotate menu, the holds and the mode are touched, so there
    // is nothing to undo.
    if (!window->bakeRetouchEdits())
        return;
    ui->menuRotateImage->setEnabled(false);
    engine->bakeSunrays();
    Geometry *geometry = Geometry::ofEngine();
    engine->fitInViewUpd(geometry->fitScale, true);
    if (!Engine::useGpu()) {
        // The renderer must be idle before the document's images are replaced. The main image
        // restarts from the original and a valid crop is run again before setSource gets the
        // document, which complete() later recomputes from.
        engine->waitRenderer();
        Preset &p = doc->preset;
        p.mainImg = p.originImg;
        if (p.cropPreset.isValid())
            engine->crop()->crop(true);
        geometry->setSource(doc);
        doc->images[1] = QImage();
    }
    // The view kind cannot change while the tool is open.
    MenuLocks::hold(ui->actionUse_GPU);
    // Each hold here is paired with a release in complete().
    MenuLocks::hold(ui->actionPreferencese);
    window->holdViewZoom(true);
    // The history position is marked before the mode changes, so it is the one from before the
    // tool.
    window->markToolEntry();
    window->showPage(panel);
    engine->setMode(2, true);
    // The earlier fit was made under the previous mode; this one follows the page and mode change.
    engine->fitInViewUpd(geometry->fitScale, true);
    emit engine->zoomChanged();
}

void complete(MainWindow *window)
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (!doc)
        return;
    MainWindowForm *ui = window->form();
    ui->menuRotateImage->setEnabled(true);
    // Only the CPU view has a source set by open(), so only it recomputes here.
    if (!Engine::useGpu()) {
        engine->waitRenderer();
        Geometry::ofEngine()->recomputeFromSource(doc);
    }
    MenuLocks::release(ui->actionUse_GPU);
    MenuLocks::release(ui->actionPreferencese);
    window->holdViewZoom(false);
    window->completeTool(2);
    const Preset &p = doc->preset;
    // A zero opacity or another tone mode skips the texture update.
    if (p.tonePreset.opacity != 0 && p.tonePreset.mode == 1)
        engine->toneTextureUpdate(false);
    engine->fitInView(0.99f);
    engine->updateHistogram();
}

} // namespace GeometryGroup
