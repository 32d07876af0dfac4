// The Improvements page in the main window: its engine registrations with the
// embedded sections and the auto-improve popup, its tabs for the function
// search, and the auto-improve row around opening and resetting a photo.
#include "gui/shell/mainwindow/mainwindow.h"

#include "engine/engine.h"
#include "gui/panels/improvements/autowidget.h"
#include "gui/panels/improvements/basiccorrectionwidget.h"
#include "gui/panels/improvements/colorcorrectionwidget.h"
#include "gui/panels/improvements/sharpnesswidget.h"

void MainWindow::createImprovementsPage()
{
    BasicCorrectionWidget::setPopupFactory(&AutoWidget::create);
    colorCorrectionWidget = makePanel<ColorCorrectionWidget>(PanelRow::ColorCorrection);
    BasicCorrectionWidget::setPopupFactory(nullptr);
    Engine *engine = Engine::instance();
    if (!colorCorrectionWidget)
        return;
    engine->setColorCorrectionWidget(colorCorrectionWidget);
    BasicCorrectionWidget *basic = colorCorrectionWidget->basicCorrectionWidget();
    engine->setBasicCorrectionWidget(basic);
    engine->setSharpnessWidget(colorCorrectionWidget->sharpnessWidget());
    // A popup that could not be made is never registered.
    engine->setAutoWidget(dynamic_cast<AutoWidget *>(basic->popup()));
    connect(colorCorrectionWidget, &ToolPanel::valueChanged, engine, &Engine::compute);
}

void MainWindow::releaseImprovementsPage()
{
    Engine *engine = Engine::instance();
    if (!colorCorrectionWidget || engine->colorCorrectionWidget() != colorCorrectionWidget)
        return;
    engine->setColorCorrectionWidget(nullptr);
    engine->setBasicCorrectionWidget(nullptr);
    engine->setSharpnessWidget(nullptr);
    engine->setAutoWidget(nullptr);
}

void MainWindow::holdImprovementsCommands()
{
    // Nothing left to hold: restoration and colourisation connect their buttons
    // (ColorizeGroup::connect).
}

void MainWindow::selectImprovementsTab(int index)
{
    activateTool(0);
    if (colorCorrectionWidget && Engine::instance()->mode() == 0)
        colorCorrectionWidget->setCurrentTab(index);
}

void MainWindow::hideAutoImprove()
{
    if (colorCorrectionWidget)
        colorCorrectionWidget->basicCorrectionWidget()->hideAutoControls(false);
}

void MainWindow::offerAutoImprove()
{
    if (colorCorrectionWidget && colorCorrectionWidget->isVisible() && colorCorrectionWidget->tabWidget->currentIndex() == 0)
        colorCorrectionWidget->basicCorrectionWidget()->showAutoControls();
}
