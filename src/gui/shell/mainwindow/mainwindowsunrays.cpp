// The sun-ray tool in the main window: its panel's registration, the entry from
// the effects page (the CPU view while the sun is dragged) and the completion
// with the full-size ray layer.
#include "gui/shell/mainwindow/sunraysgroup.h"

#include "engine/document.h"
#include "engine/engine.h"
#include "gui/panels/effects/effectsmenuwidget.h"
#include "gui/widgets/hintpopups.h"
#include "gui/shell/mainwindow/mainwindow.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/preferenceswidget.h"
#include "gui/panels/effects/sunrayswidget.h"
#include "tutorial/tutorialwidget.h"
#include "tools/sunrays.h"

#include <QAction>

namespace {
// The GPU view on or off without storing the preference.
void setGpuView(MainWindow *window, bool on)
{
    if (window->preferencesWidget) {
        window->preferencesWidget->setUseGpuChecked(on);
        return;
    }
    if (AppPreferences::instance().useGpu == on)
        return;
    AppPreferences::instance().useGpu = on;
    window->rendererChanged();
}
} // namespace

namespace SunraysGroup {

void connect(MainWindow *window)
{
    Engine *engine = Engine::instance();
    auto *panel = qobject_cast<SunraysWidget *>(window->toolPanel(PanelRow::Sunrays));
    if (!panel)
        return;
    window->sunraysWidget = panel;
    engine->setSunraysWidget(panel);
    QObject::connect(panel, &ToolPanel::valueChanged, engine, &Engine::compute);
    // The full-size layer comes before the return to the effects page.
    QObject::disconnect(panel, &ToolPanel::completeButtonClicked, window, nullptr);
    QObject::connect(panel, &ToolPanel::completeButtonClicked, window, [window] { complete(window); });
    if (EffectsMenuWidget *page = window->effectsMenuWidget) {
        QObject::connect(page, &EffectsMenuWidget::sunraysButtonClicked, window, [window] { enter(window); });
        window->setChooserSignal(25, [page] { emit page->sunraysButtonClicked(); });
    }
}

void enter(MainWindow *window)
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    SunraysWidget *panel = window->sunraysWidget;
    if (!doc || !panel)
        return;
    // A pending crop or geometry correction goes into the image first: the ray layer
    // is made on the working image, and the crop and geometry tools bake it into the
    // unedited image before they open.
    window->bakeGeometryEdits();
    // The sun is dragged over the CPU view.
    panel->gpuWasOn = AppPreferences::instance().useGpu;
    if (panel->gpuWasOn)
        setGpuView(window, false);
    window->form()->actionUse_GPU->setEnabled(false);
    if (QWidget *view = window->activeView())
        view->setCursor(Qt::CrossCursor);
    // The catalogue's category hint has nothing to say here.
    if (window->categoryPopup)
        window->categoryPopup->hideAfter(0);
    panel->onShow();
    window->markToolEntry();
    window->showPage(panel);
    engine->setMode(25, true);
    Sunrays *rays = engine->sunrays;
    rays->setSourceImage(doc->preset.mainImg);
    rays->prepareRays(doc->preset.mainImg, doc->preset.sunraysPreset, doc, false);
    engine->compute();
    window->showNavigatePopup();
}

void complete(MainWindow *window)
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    SunraysWidget *panel = window->sunraysWidget;
    if (!doc || !panel)
        return;
    if (QWidget *view = window->activeView()) {
        view->setCursor(Qt::ArrowCursor);
        view->update();
    }
    engine->sunrays->prepareRays(doc->preset.mainImg, doc->preset.sunraysPreset, doc, true);
    window->form()->actionUse_GPU->setEnabled(window->glViewAvailable);
    if (panel->gpuWasOn && !AppPreferences::instance().useGpu)
        setGpuView(window, true);
    panel->gpuWasOn = false;
    window->showPage(window->effectsMenuWidget);
    engine->setMode(10, true);
    window->hideTip();
    if (window->navigatePopup)
        window->navigatePopup->hideAfter(0);
    window->rewindToToolEntry();
    engine->compute();
}

} // namespace SunraysGroup
