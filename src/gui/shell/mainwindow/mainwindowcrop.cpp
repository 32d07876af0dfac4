// The crop tool in the main window: its panel's registration, opening from the
// tools page (retouch and sun rays baked, labels moved back onto the whole
// photo) and completion (the cut, the "croped" mark, the refit).
#include "gui/shell/mainwindow/mainwindow.h"

#include "engine/document.h"
#include "engine/engine.h"
#include "render/gl/glwidget.h"
#include "gui/panels/composition/compositionwidget.h"
#include "gui/panels/composition/cropwidget.h"
#include "gui/shell/mainwindow/menulocks.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/preferenceswidget.h"
#include "gui/shell/viewcontrolpanel.h"
#include "presets/records/decorstack.h"
#include "tools/crop.h"

#include <QAction>

#include <cmath>

namespace {
// Equal when the difference times 1e12 does not exceed the smaller magnitude.
bool fuzzySame(double a, double b) { return std::abs(a - b) * 1e12 <= std::min(std::abs(a), std::abs(b)); }
} // namespace

void MainWindow::switchGpuView(bool on)
{
    if (preferencesWidget) {
        preferencesWidget->setUseGpuChecked(on);
    } else {
        AppPreferences::instance().useGpu = on;
        rendererChanged();
    }
}

bool MainWindow::suspendGpuView()
{
    const bool wasOn = AppPreferences::instance().useGpu;
    // The split view stays on over the CPU view, its button checked.
    if (wasOn)
        switchGpuView(false);
    MenuLocks::hold(ui->actionUse_GPU);
    return wasOn;
}

void MainWindow::resumeGpuView(bool wasOn, const QImage *image)
{
    MenuLocks::release(ui->actionUse_GPU);
    if (AppPreferences::instance().useGpu || !wasOn)
        return;
    if (image) {
        Document *doc = Engine::instance()->currentDocument();
        if (glWidget)
            glWidget->setImage(*image);
        if (doc)
            doc->preset.contrast.computeMean(doc->preset.originImg);
    }
    switchGpuView(true);
}

void MainWindow::holdViewZoom(bool held)
{
    ui->viewControlPanel->setZoomEnabled(!held);
    for (QAction *action : {ui->actionZoom_in, ui->actionZoom_out, ui->actionFit_in_view, ui->action100})
        held ? MenuLocks::hold(action) : MenuLocks::release(action);
}

void MainWindow::connectCropGroup()
{
    Engine *engine = Engine::instance();
    auto *crop = qobject_cast<CropWidget *>(toolPanel(PanelRow::Crop));
    if (!crop)
        return;
    cropWidget = crop;
    engine->setCropWidget(crop);
    connect(crop, &ToolPanel::valueChanged, engine, &Engine::compute);
    // The cut comes before the generic completion, which leaves mode 1.
    disconnect(crop, &ToolPanel::completeButtonClicked, this, nullptr);
    connect(crop, &ToolPanel::completeButtonClicked, this, &MainWindow::completeCropTool);
    if (auto *page = qobject_cast<CompositionWidget *>(toolPanel(PanelRow::Composition))) {
        setChooserSignal(1, [page] { emit page->cropButtonClicked(); });
        connect(page, &CompositionWidget::cropButtonClicked, this, &MainWindow::openCropTool);
    }
}

void MainWindow::openCropTool()
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    auto *crop = qobject_cast<CropWidget *>(toolPanel(PanelRow::Crop));
    if (!doc || !crop)
        return;
    crop->storeCurrentPreset();
    if (!bakeRetouchEdits())
        return;
    engine->bakeSunrays();
    if (!doc->preset.geometryPreset.isEqual(doc->basePreset.geometryPreset) && engine->flattenEdits())
        emit engine->setPreset(doc->preset);
    // The frame is edited over the CPU view; the GPU view comes back on completion.
    Crop *tool = engine->crop();
    tool->gpuWasOn = suspendGpuView();
    Preset &p = doc->preset;
    // Labels, stickers and cliparts go back onto the whole photo.
    if (p.cropPreset.isValid())
        DecorStack::moveAll(p, QTransform::fromTranslate(p.cropPreset.rect.x(), p.cropPreset.rect.y()));
    p.mainImg = p.originImg;
    p.mainFileImg = p.originImg;
    markToolEntry();
    showPage(crop);
    engine->setMode(1, true);
    MenuLocks::hold(ui->actionPreferencese);
    holdViewZoom(true);
    engine->fitInViewUpd(tool->fitFactor, true);
    emit engine->zoomChanged();
}

void MainWindow::completeCropTool()
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (!doc)
        return;
    MenuLocks::release(ui->actionPreferencese);
    holdViewZoom(false);
    Crop *tool = engine->crop();
    tool->crop();
    Preset &p = doc->preset;
    const QRectF frame = p.cropPreset.rect;
    const QRectF whole(doc->images[0].rect());
    p.croped = !(fuzzySame(frame.x(), whole.x()) && fuzzySame(frame.y(), whole.y())
                 && fuzzySame(frame.width(), whole.width()) && fuzzySame(frame.height(), whole.height()));
    completeTool(1);
    Crop::releaseBuffers();
    const bool gpuBack = tool->gpuWasOn && !AppPreferences::instance().useGpu;
    resumeGpuView(tool->gpuWasOn);
    if (gpuBack && glWidget)
        glWidget->setImage(p.mainImg);
    tool->gpuWasOn = false;
    if (p.tonePreset.opacity != 0 && p.tonePreset.mode == 1)
        engine->toneTextureUpdate(false);
    else
        engine->updateHistogram();
    engine->fitInView(0.99f);
    if (QWidget *view = activeView())
        view->setCursor(Qt::ArrowCursor);
    hideTip();
}
