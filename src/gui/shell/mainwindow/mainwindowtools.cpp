// The tool frame of the main window: creating the panels and popups, the page
// stack of the tool area, the routes by tool mode, activation and closing of
// tools, the mode-bar tabs, the empty-editor state and "Set as wallpaper".
#include "gui/shell/mainwindow/mainwindow.h"
#include "imagefiles/savefailure.h"
#include "gui/panels/improvements/rawpresetwidget.h"
#include "gui/panels/effects/effectswidget.h"
#include "gui/panels/composition/compositionwidget.h"
#include "gui/panels/composition/cropwidget.h"
#include "gui/panels/composition/geometrywidget.h"
#include "gui/panels/effects/grainwidget.h"
#include "gui/panels/composition/vignettingwidget.h"
#include "gui/shell/vignettingpreviewdelegate.h"
#include "gui/panels/retouch/retouchwidget.h"
#include "gui/panels/retouch/spotremovalwidget.h"
#include "gui/panels/retouch/adjustmentbrushwidget.h"
#include "gui/panels/retouch/patchwidget.h"
#include "gui/panels/retouch/redeyeswidget.h"
#include "gui/panels/effects/effectsmenuwidget.h"
#include "gui/panels/effects/tonewidget.h"
#include "gui/panels/retouch/glamourwidget.h"
#include "gui/panels/retouch/faceplasticwidget.h"
#include "gui/panels/decor/labelwidget.h"
#include "gui/panels/composition/lutwidget.h"
#include "gui/panels/composition/fgextractwidget.h"
#include "gui/panels/composition/curvewidget.h"
#include "gui/panels/composition/denoisewidget.h"
#include "gui/panels/effects/sunrayswidget.h"
#include "gui/panels/composition/clipartwidget.h"
#include "gui/panels/decor/decorwidget.h"
#include "gui/panels/retouch/coloringwidget.h"
#include "gui/shell/histogramwidget.h"
#include "gui/panels/improvements/qualitycolorizewidget.h"

#include "render/cpu/cpurenderer.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "render/gl/glwidget.h"
#include "core/logging.h"
#include "gui/shell/mainwindow/creationcheck.h"
#include "gui/widgets/hintpopups.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/modepanel.h"
#include "gui/shell/preferenceswidget.h"
#include "gui/shell/preview.h"
#include "gui/dialogs/resizedialog.h"
#include "gui/shell/search/searchwidget.h"
#include "gui/widgets/shellhooks.h"
#include "gui/shell/splash.h"
#include "gui/shell/startupwidget.h"
#include "gui/panels/toolpanel.h"
#include "tutorial/mediawidgetarrow.h"
#include "tutorial/tutorialwidget.h"
#include "gui/shell/viewcontrolpanel.h"
#include "platform/wallpaper.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QStackedLayout>

#include <new>

namespace {
// One factory is shared by the whole program. While it is empty, createPanel builds panels from
// its own make argument.
MainWindow::PanelFactory g_panelFactory;

// The integer value of a PanelRow indexes this table, so the names must stay in the order of the
// enum. A row inserted in the middle of the enum needs its name at the same position here, or the
// later panels get each other's names.
const char *const PanelRowNames[PanelRowCount] = {
    "compositionWidget", "cropWidget",          "geometryWidget",        "vignettingWidget",
    "grainWidget",       "curveWidget",         "lutWidget",             "fgExtractWidget",
    "denoiseWidget",     "coloringWidget",      "clipartWidget",         "sunraysWidget",
    "retouchWidget",     "spotRemovalWidget",   "patchWidget",           "healingBrushWidget",
    "adjustmentBrushWidget", "graduatedFilterWidget", "radialFilterWidget", "glamourWidget",
    "facePlasticWidget", "redEyesWidget",       "qualityColorizeWidget", "colorCorrectionWidget",
    "effectsMenuWidget", "decorWidget",         "effectsWidget",         "toneWidget",
    "labelWidget"};

using P = PanelRow;
using T = ModeTab;
using L = LeaveKind;
using F = MainWindowForm;

// Modes, their panels and routes. Glamour (17) and face reshaping (22) are never entered.
const ToolRoute Routes[] = {
    {0, P::ColorCorrection, T::Improvements, P::None, 0, L::Nothing, nullptr, nullptr, false},
    {6, P::Composition, T::Composition, P::None, 6, L::Nothing, nullptr, nullptr, false},
    {1, P::Crop, T::Composition, P::Composition, 6, L::Panel, &F::actionCrop_and_rotate, nullptr, true},
    {2, P::Geometry, T::Composition, P::Composition, 6, L::Panel, &F::actionDistortion_correction, nullptr, true},
    {5, P::Vignetting, T::Composition, P::Composition, 6, L::Panel, &F::actionVignetting, nullptr, true},
    {4, P::Curve, T::Composition, P::Composition, 6, L::Panel, &F::actionCurves, nullptr, true},
    {20, P::FgExtract, T::Composition, P::Composition, 6, L::Panel, &F::actionForeground_extraction, nullptr, true},
    {21, P::Denoise, T::Composition, P::Composition, 6, L::Panel, &F::actionDenoise, nullptr, true},
    {23, P::Lut, T::Composition, P::Composition, 6, L::Panel, &F::action3D_LUT, nullptr, true},
    {24, P::Clipart, T::Composition, P::Composition, 6, L::Panel, &F::actionInsert_Picture, nullptr, true},
    {7, P::Retouch, T::Retouch, P::None, 7, L::Nothing, nullptr, nullptr, false},
    {12, P::SpotRemoval, T::Retouch, P::Retouch, 7, L::Panel, &F::actionStamp_removing_objects, nullptr, true},
    {13, P::HealingBrush, T::Retouch, P::Retouch, 7, L::Panel, &F::actionHealing_brush, nullptr, true},
    {14, P::AdjustmentBrush, T::Retouch, P::Retouch, 7, L::Panel, &F::actionAdjustment_brush, nullptr, true},
    {15, P::GraduatedFilter, T::Retouch, P::Retouch, 7, L::Panel, &F::actionLinear_gradient, nullptr, true},
    {16, P::RadialFilter, T::Retouch, P::Retouch, 7, L::Panel, &F::actionRadial_gradient, nullptr, true},
    {17, P::Glamour, T::Retouch, P::Retouch, 7, L::Panel, &F::actionGlamour, nullptr, false},
    {18, P::RedEyes, T::Retouch, P::Retouch, 7, L::Panel, &F::actionRed_eyes_correction, nullptr, true},
    {22, P::FacePlastic, T::Retouch, P::Retouch, 7, L::Panel, &F::actionFace_plastic, nullptr, false},
    {27, P::Patch, T::Retouch, P::Retouch, 7, L::Panel, &F::actionPatch, nullptr, true},
    {29, P::Coloring, T::Retouch, P::Retouch, 7, L::Panel, &F::actionColoring, nullptr, true},
    {8, P::Effects, T::Effects, P::None, 8, L::Effects, &F::actionEffects, nullptr, false},
    {10, P::EffectsMenu, T::None, P::None, 10, L::Nothing, nullptr, nullptr, false},
    {9, P::Tone, T::Effects, P::EffectsMenu, 10, L::Panel, &F::actionTone_mapping, nullptr, true},
    {3, P::Grain, T::Effects, P::EffectsMenu, 10, L::Panel, &F::actionFilm_grain, nullptr, true},
    {25, P::Sunrays, T::Effects, P::EffectsMenu, 10, L::Panel, &F::actionSunrays, nullptr, true},
    {11, P::Label, T::Decor, P::ColorCorrection, 0, L::Text, &F::actionAdd_text, &F::actionAdd_sticker, false},
    {30, P::QualityColorize, T::None, P::ColorCorrection, 0, L::Nothing, nullptr, nullptr, false},
};
}

// PanelRow::None has no entry in the table, so it is answered with an empty string before the
// lookup.
const char *panelRowName(PanelRow row)
{
    return row == PanelRow::None ? "" : PanelRowNames[int(row)];
}

// Looks a mode up by a linear search and returns a pointer into the static table, which stays
// valid for the whole run and is not to be deleted. Modes without a row, such as 19, 26 and 28,
// give null, so callers test the result.
const ToolRoute *toolRoute(int mode)
{
    for (const ToolRoute &route : Routes)
        if (route.mode == mode)
            return &route;
    return nullptr;
}

// Hands out the table for loops over the routes. count is written without a test and must not be
// null.
const ToolRoute *toolRoutes(int *count)
{
    *count = int(sizeof(Routes) / sizeof(Routes[0]));
    return Routes;
}

// Takes effect only for panels created afterwards, because createPanel asks the factory at
// creation time. It therefore has to be set before initWidgets runs.
void MainWindow::setPanelFactory(PanelFactory factory) { g_panelFactory = std::move(factory); }

// The result is null in two cases: the mode has no route, or its route names a panel that was not
// created. Callers treat both alike, as a tool that is not there.
ToolPanel *MainWindow::panelForMode(int mode) const
{
    const ToolRoute *route = toolRoute(mode);
    return route ? toolPanel(route->panel) : nullptr;
}

// Tells only that the panel exists, not that the tool can be opened. Modes 17 and 22 count as
// available once their panels are built, although their routes do not open.
bool MainWindow::toolAvailable(int mode) const { return panelForMode(mode) != nullptr; }

// Registers a function that activateTool calls instead of enterTool for this mode. Registering an
// empty function brings the default entry back.
void MainWindow::setChooserSignal(int mode, std::function<void()> emitSignal)
{
    // A mode outside the array is dropped silently, so a wrong number shows up only as a tool that
    // still opens the default way.
    if (mode >= 0 && mode < int(sizeof(chooserSignals) / sizeof(chooserSignals[0])))
        chooserSignals[mode] = std::move(emitSignal);
}

// Gives a tenth of the visible height, converted from view pixels to image pixels. With a view 800
// pixels high and a scale of 0.5 this is 0.1 * 800 / 0.5 = 160, so the text looks equally large at
// each zoom.
int MainWindow::labelTextSize(const Document *doc)
{
    // Without a document there is no view to measure, and a scale of zero would divide by zero;
    // both give 0.
    if (!doc || doc->scale <= 0.0f)
        return 0;
    return int(0.1 * doc->viewRect.height() / double(doc->scale));
}

// ---- creation ----

QWidget *MainWindow::toolArea() const { return ui->controlWidget; }

// Creates the panel of one row, from the factory if that takes the row and otherwise from make,
// and files it under the row. The row indexes the panels array, so PanelRow::None must not be
// passed.
ToolPanel *MainWindow::createPanel(PanelRow row, const std::function<ToolPanel *()> &make)
{
    ToolPanel *panel = nullptr;
    // A factory that returns true has settled the row, even when it leaves panel null, and make is
    // then not called. That lets a factory leave a tool out on purpose.
    if (g_panelFactory && g_panelFactory(row, ui->controlWidget, panel)) {
        created(panel, panelRowName(row));
    } else if (make) {
        panel = created(make(), panelRowName(row));
    }
    // Stored even when null, since an empty entry is how the later steps recognise a tool without
    // a panel.
    panels[int(row)] = panel;
    // The reset link follows the document once the change has reached it.
    if (panel)
        connect(panel, &ToolPanel::valueChanged, panel, &ToolPanel::updateResetLink, Qt::QueuedConnection);
    return panel;
}

// Builds the page stacks first, then the panels, the file strip, the popups and the dialogs. It
// has to run before addControlPages, initModeFunction and connectToolFrame, which look the
// finished panels up by row.
void MainWindow::initWidgets()
{
    preferencesWidget = created(new (std::nothrow) PreferencesWidget(this), "preferencesWidget");
    createDebugWidget();
    controlLayout = created(new (std::nothrow) QStackedLayout(ui->controlWidget), "controlLayout");
    viewLayout = created(new (std::nothrow) QStackedLayout(ui->viewWidget), "viewLayout");
    normalViewLayout = created(new (std::nothrow) QStackedLayout(ui->normalViewWidget), "normalViewLayout");
    // Without this the layouts would keep the default margins of the style and leave a border
    // around the pages.
    for (QStackedLayout *layout : {controlLayout, viewLayout, normalViewLayout})
        if (layout)
            layout->setContentsMargins(0, 0, 0, 0);
    if (controlLayout)
        connect(controlLayout, &QStackedLayout::currentChanged, this, [this] {
            // The cast gives null for an empty stack or for a page that is not a ToolPanel. The
            // call is queued because enterTool and chooserTab show the page before they set the
            // mode; the link is refreshed after they have returned.
            if (auto *panel = qobject_cast<ToolPanel *>(controlLayout->currentWidget()))
                QMetaObject::invokeMethod(panel, &ToolPanel::updateResetLink, Qt::QueuedConnection);
        });

    // Each panel class replaces its row's line with makePanel<Class>(row).
    Engine::instance()->setCompositionWidget(makePanel<CompositionWidget>(PanelRow::Composition));
    makePanel<CropWidget>(PanelRow::Crop);
    makePanel<GeometryWidget>(PanelRow::Geometry);
    Engine::instance()->setVignettingWidget(makePanel<VignettingWidget>(PanelRow::Vignetting));
    Engine::instance()->setGrainWidget(makePanel<GrainWidget>(PanelRow::Grain));
    curveWidget = makePanel<CurveWidget>(PanelRow::Curve);
    lutWidget = makePanel<LutWidget>(PanelRow::Lut);
    Engine::instance()->setFgExtractWidget(makePanel<FgExtractWidget>(PanelRow::FgExtract));
    denoiseWidget = makePanel<DenoiseWidget>(PanelRow::Denoise);
    makePanel<ColoringWidget>(PanelRow::Coloring);
    makePanel<ClipartWidget>(PanelRow::Clipart);
    makePanel<SunraysWidget>(PanelRow::Sunrays);
    // The engine registrations of the composition, curve, clipart, sun-ray and
    // colouring panels follow here, each with its class.
    retouchWidget = makePanel<RetouchWidget>(PanelRow::Retouch);
    // SpotRemovalWidget serves two rows. This instance keeps its default tool mode, while the
    // healing brush below is a second instance switched to mode 13.
    spotRemovalWidget = makePanel<SpotRemovalWidget>(PanelRow::SpotRemoval);
    patchWidget = makePanel<PatchWidget>(PanelRow::Patch);
    healingBrushWidget = makePanel<SpotRemovalWidget>(PanelRow::HealingBrush);
    if (healingBrushWidget) {
        // The number must equal the mode of the HealingBrush row in Routes, since the engine is
        // put into that mode when the panel opens.
        healingBrushWidget->setToolMode(13);
        healingBrushWidget->setTitle(tr("Healing brush"));
    }
    // Three instances of one class share the region tools. They differ only in the settings made
    // below, so a change to AdjustmentBrushWidget touches modes 14, 15 and 16 together.
    adjustmentBrushWidget = makePanel<AdjustmentBrushWidget>(PanelRow::AdjustmentBrush);
    graduatedFilterWidget = makePanel<AdjustmentBrushWidget>(PanelRow::GraduatedFilter);
    radialFilterWidget = makePanel<AdjustmentBrushWidget>(PanelRow::RadialFilter);
    glamourWidget = makePanel<GlamourWidget>(PanelRow::Glamour);
    facePlasticWidget = makePanel<FacePlasticWidget>(PanelRow::FacePlastic);
    redEyesWidget = makePanel<RedEyesWidget>(PanelRow::RedEyes);
    Engine::instance()->setRetouchWidget(retouchWidget);
    // The region-brush variants.
    if (adjustmentBrushWidget)
        adjustmentBrushWidget->setContrastVisible(false);
    if (radialFilterWidget) {
        // Mode 16 is the number of the RadialFilter route. This variant is the one that shows the
        // radial controls, and it goes without the brush controls and the colour tab.
        radialFilterWidget->setToolMode(16);
        radialFilterWidget->setRadialControlsVisible(true);
        radialFilterWidget->setBrushControlsVisible(false);
        radialFilterWidget->removeColorTab();
        radialFilterWidget->setTitle(tr("Radial filter"));
    }
    if (graduatedFilterWidget) {
        // Mode 15 is the number of the GraduatedFilter route. Brush controls and colour tab are
        // removed as for the radial filter, but the radial controls are not switched on.
        graduatedFilterWidget->setToolMode(15);
        graduatedFilterWidget->setBrushControlsVisible(false);
        graduatedFilterWidget->removeColorTab();
        graduatedFilterWidget->setTitle(tr("Graduated filter"));
    }
    makePanel<QualityColorizeWidget>(PanelRow::QualityColorize);
    // PanelRow::ColorCorrection is the one row without a makePanel line in this method, although
    // chooserTab and closeCurrentImage show its page.
    createImprovementsPage();
    Engine::instance()->setRawPresetWidget(created(new (std::nothrow) RawPresetWidget(this), "rawPresetWidget"));
    effectsMenuWidget = makePanel<EffectsMenuWidget>(PanelRow::EffectsMenu);
    makePanel<DecorWidget>(PanelRow::Decor);
    effectsWidget = makePanel<EffectsWidget>(PanelRow::Effects);
    toneWidget = makePanel<ToneWidget>(PanelRow::Tone);
    Engine::instance()->setLabelWidget(makePanel<LabelWidget>(PanelRow::Label));

    // File strip.
    Engine *engine = Engine::instance();
    Preview *strip = ui->previewWidget;
    engine->setPreviewWidget(strip);
    // The connections are made before init, so that a signal the strip emits while it is being set
    // up already reaches its receiver.
    connect(strip, &Preview::emitCurrPathChanged, this, &MainWindow::openImageFromPreviewPanel);
    connect(strip, &Preview::allFormats, engine, &Engine::supportedFormats);
    connect(strip, &Preview::checkIcon, engine, &Engine::checkFileEdited);
    connect(strip, &Preview::listChanged, this, &MainWindow::updateFileButtons);
    strip->init(QStringLiteral("://resources/dummyPreview.png"), QStringLiteral("://resources/editedPreview.png"), 80,
                60, 2000, false, QDir::Time);
    strip->setButtonsVisible(true);
    // Hint popups keep above the strip while it shows.
    ShellHooks::setPreviewStrip([] { return static_cast<QWidget *>(Engine::instance()->previewWidget()); });
    strip->setItemDelegate(new VignettingPreviewDelegate(strip));

    // Creates one hint popup, hidden, and returns null if the allocation failed; this is why
    // closeCurrMode tests navigatePopup before using it. The texts are passed through QT_TR_NOOP
    // at the calls, because the translation tools collect literals and cannot see the text behind
    // tr(text).
    const auto popup = [this](const char *name, const char *text) {
        PopupWidget *widget = created(new (std::nothrow) PopupWidget(this), name);
        if (widget) {
            widget->setText(tr(text));
            // Qt shows child widgets together with their parent unless they were hidden
            // explicitly, so the popup would otherwise appear with the window. The same holds for
            // the other widgets hidden below.
            widget->hide();
        }
        return widget;
    };
    navigatePopup = popup("navigatePopup", QT_TR_NOOP("Press Space for navigating."));
    miniViewPopup = popup("miniViewPopup", QT_TR_NOOP("Select a fragment of the image for detailed viewing."));
    resizePopup = popup("resizePopup", QT_TR_NOOP("The image was reduced due to system limitations."));
    categoryPopup = created(new (std::nothrow) PopupWidgetArrow(this), "categoryPopup");
    if (categoryPopup) {
        categoryPopup->setText(tr("Select a category of effects."));
        categoryPopup->hide();
    }
    mediaWidgetArrow = created(new (std::nothrow) MediaWidgetArrow(this), "mediaWidgetArrow");
    if (mediaWidgetArrow)
        mediaWidgetArrow->hide();
    tutorialWidget = created(new (std::nothrow) TutorialWidget(this), "tutorialWidget");
    if (tutorialWidget)
        tutorialWidget->hide();
    resizeDialog = created(new (std::nothrow) ResizeDialog(this), "resizeDialog");
    searchWidget = created(new (std::nothrow) SearchWidget(ui->menubar), "searchWidget");
    if (searchWidget) {
        Engine::instance()->setSearchWidget(searchWidget);
        // Starts disabled, in the state that disableAll restores when the editor has no photo.
        searchWidget->setEnabled(false);
    }

    // Panel change signals: a panel's own rows join here with its class.
    for (PanelRow row : {PanelRow::Vignetting, PanelRow::Grain})
        if (ToolPanel *panel = toolPanel(row))
            connect(panel, &ToolPanel::valueChanged, engine, &Engine::compute);
}

// Puts the created panels into the page stack and moves the splash progress on after a group.
// Needs the panels and controlLayout from initWidgets; rows without a panel are skipped.
void MainWindow::addControlPages()
{
    // A group with fewer than 12 rows must end in P::None, because the unused elements are zero
    // and would be read as the row with value 0. The composition group fills all 12 places and
    // ends with the array. The groups together name all 29 rows, and a new row has to join one of
    // them, or showPage cannot bring its page up.
    static const PanelRow Groups[][12] = {
        {P::ColorCorrection, P::QualityColorize, P::None},
        {P::Composition, P::Crop, P::Geometry, P::Vignetting, P::Grain, P::Curve, P::Coloring, P::FgExtract,
         P::Denoise, P::Lut, P::Sunrays, P::Clipart},
        {P::Retouch, P::SpotRemoval, P::Patch, P::HealingBrush, P::AdjustmentBrush, P::GraduatedFilter,
         P::RadialFilter, P::Glamour, P::FacePlastic, P::RedEyes, P::None},
        {P::EffectsMenu, P::Decor, P::Effects, P::Tone, P::None},
        {P::Label, P::None},
    };
    // One splash value for each group, in the same order; 0 means that the group reports nothing,
    // as for the label group.
    static const int Progress[] = {31, 32, 33, 34, 0};
    for (int group = 0; group < 5; ++group) {
        for (PanelRow row : Groups[group]) {
            if (row == P::None)
                break;
            // The first widget added to an empty QStackedLayout becomes its current page, so the
            // order of the groups also decides which page the tool area starts on.
            if (ToolPanel *panel = toolPanel(row); panel && controlLayout)
                controlLayout->addWidget(panel);
        }
        if (Progress[group] == 0)
            continue;
        if (Splash *splash = Splash::current())
            splash->setProgress(Progress[group]);
    }
}

// ---- routes ----

void MainWindow::initModeFunction()
{
    // Connects the tabs of the mode bar and gives the tools their default way back. The panels
    // must exist by now, since a missing one gets no completion.
    ModePanel *bar = ui->modePanel;
    Engine::instance()->setModePanel(bar);
    // The numbers passed here and in the next two lines are the modes of the chooser routes and
    // must match Routes.
    connect(bar, &ModePanel::improvementsButtonClicked, this, [this] { chooserTab(PanelRow::ColorCorrection, 0); });
    connect(bar, &ModePanel::compositionButtonClicked, this, [this] { chooserTab(PanelRow::Composition, 6); });
    connect(bar, &ModePanel::retouchButtonClicked, this, [this] { chooserTab(PanelRow::Retouch, 7); });
    connect(bar, &ModePanel::decorButtonClicked, this, &MainWindow::decorTab);
    // The effects group takes this tab over with the effects catalogue's own entry.
    connect(bar, &ModePanel::effectsButtonClicked, this, &MainWindow::effectsTab);

    // The default completion of every tool; the groups replace it where their
    // handlers do more.
    int count = 0;
    const ToolRoute *routes = toolRoutes(&count);
    for (int i = 0; i < count; ++i) {
        const ToolRoute &route = routes[i];
        ToolPanel *panel = toolPanel(route.panel);
        // A route whose chooserMode equals its own mode is a chooser page with nothing to return
        // to, such as mode 6. Crop is mode 1 with chooser 6, so it gets a completion; so do modes
        // 11 and 30, whose chooser is 0.
        if (panel && route.chooserMode != route.mode) {
            // Copied so that the lambda holds the number itself and not a reference to the loop's
            // variable, which is gone when the button is clicked.
            const int mode = route.mode;
            connect(panel, &ToolPanel::completeButtonClicked, this, [this, mode] { completeTool(mode); });
        }
    }
}

// Joins the engine's requests and the menu entries to the tools. Runs after initWidgets, because
// it hands defaults to the panels and finally switches off the entries of tools that have none.
void MainWindow::connectToolFrame()
{
    Engine *engine = Engine::instance();
    // With a direct connection the slot runs inside the emit, in the thread that emits, and is
    // finished when the engine goes on. A queued call would let the engine continue before the
    // preset had been read or set.
    connect(engine, &Engine::readPreset, this, &MainWindow::readPreset, Qt::DirectConnection);
    connect(engine, &Engine::setPreset, this, &MainWindow::setPreset, Qt::DirectConnection);
    connect(engine, &Engine::checkHistoryButtons, this, &MainWindow::checkHistoryButtons);
    // Most of these slots lead to activateTool with a fixed mode. The three modeCC slots select a
    // tab of the improvements page instead, and clipart has an entry sequence of its own.
    connect(engine, &Engine::modeColorCorrectionActivate, this, &MainWindow::modeColorCorrectionActivate);
    connect(engine, &Engine::modeCropActivate, this, &MainWindow::modeCropActivate);
    connect(engine, &Engine::modeGeometryActivate, this, &MainWindow::modeGeometryActivate);
    connect(engine, &Engine::modeFgExtract, this, &MainWindow::modeFgExtract);
    connect(engine, &Engine::modeDenoise, this, &MainWindow::modeDenoise);
    connect(engine, &Engine::modeVignettingActivate, this, &MainWindow::modeVignettingActivate);
    connect(engine, &Engine::modeCompositionActivate, this, &MainWindow::modeCompositionActivate);
    connect(engine, &Engine::modeRetouchActivate, this, &MainWindow::modeRetouchActivate);
    connect(engine, &Engine::modeEffectsActivate, this, &MainWindow::modeEffectsActivate);
    connect(engine, &Engine::modeEffectsMenuActivate, this, &MainWindow::modeEffectsMenuActivate);
    connect(engine, &Engine::modeToneActivate, this, &MainWindow::modeToneActivate);
    connect(engine, &Engine::modeLabelActivate, this, &MainWindow::modeLabelActivate);
    connect(engine, &Engine::modeSpotRemovalActivate, this, &MainWindow::modeSpotRemovalActivate);
    connect(engine, &Engine::modePatchActivate, this, &MainWindow::modePatchActivate);
    connect(engine, &Engine::modeHealingBrushActivate, this, &MainWindow::modeHealingBrushActivate);
    connect(engine, &Engine::modeAdjustmentBrushActivate, this, &MainWindow::modeAdjustmentBrushActivate);
    connect(engine, &Engine::modeGraduatedFilterActivate, this, &MainWindow::modeGraduatedFilterActivate);
    connect(engine, &Engine::modeGlamourActivate, this, &MainWindow::modeGlamourActivate);
    connect(engine, &Engine::modeFacePlasticActivate, this, &MainWindow::modeFacePlasticActivate);
    connect(engine, &Engine::modeRedEyesActivate, this, &MainWindow::modeRedEyesActivate);
    connect(engine, &Engine::modeRadialFilterActivate, this, &MainWindow::modeRadialFilterActivate);
    connect(engine, &Engine::modeCurveActivate, this, &MainWindow::modeCurveActivate);
    connect(engine, &Engine::modeGrainActivate, this, &MainWindow::modeGrainActivate);
    connect(engine, &Engine::modeCCBasicActivate, this, &MainWindow::modeCCBasicActivate);
    connect(engine, &Engine::modeCCColorActivate, this, &MainWindow::modeCCColorActivate);
    connect(engine, &Engine::modeCCSharpnessActivate, this, &MainWindow::modeCCSharpnessActivate);
    connect(engine, &Engine::modeLutActivate, this, &MainWindow::modeLutActivate);
    connect(engine, &Engine::modeClipartActivate, this, &MainWindow::modeClipartActivate);
    connect(engine, &Engine::modeSunraysActivate, this, &MainWindow::modeSunraysActivate);
    connect(engine, &Engine::modeColoringActivate, this, &MainWindow::modeColoringActivate);
    // Lets the mode bar ask whether the open tool may be left; false means that the tool refused
    // and stays. The lambda holds a raw pointer to this window, so it may be called only while the
    // window lives.
    ModePanel::setLeaveToolHandler([this](bool confirm) { return closeCurrMode(confirm); });

    // Menu entries of the tools: each opens its tool through the activation of its mode.
    int count = 0;
    const ToolRoute *routes = toolRoutes(&count);
    for (int i = 0; i < count; ++i) {
        const int mode = routes[i].mode;
        // The entries are pointers to members of the form, and null stands for no entry. Mode 11
        // is the only route with two, for text and for sticker, and both activate the same mode.
        for (QAction *MainWindowForm::*entry : {routes[i].menuAction, routes[i].secondMenuAction})
            if (entry)
                connect(ui->*entry, &QAction::triggered, this, [this, mode] { activateTool(mode); });
    }
    connect(ui->actionClose_current_image, &QAction::triggered, this, &MainWindow::closeCurrentImage);
    connect(ui->actionSet_as_wallpaper, &QAction::triggered, this, &MainWindow::setAsWallpaper);

    const Preset defaults;
    for (ToolPanel *panel : panels)
        if (panel)
            panel->setDefault(defaults);
    // Comes last, so that entries connected above are switched off again where the panel is
    // missing.
    applyToolAvailability();
}

// Disables the menu entries whose panel does not exist, and the tabs that have no panel left
// behind them. Entries are set both ways, whereas tabs are only ever switched off here.
void MainWindow::applyToolAvailability()
{
    // Indexed by the value of ModeTab. Index 0 stands for ModeTab::None and collects routes
    // without a tab, which the loop over the buttons skips.
    bool tabs[6] = {};
    int count = 0;
    const ToolRoute *routes = toolRoutes(&count);
    for (int i = 0; i < count; ++i) {
        const bool available = toolPanel(routes[i].panel) != nullptr;
        for (QAction *MainWindowForm::*entry : {routes[i].menuAction, routes[i].secondMenuAction})
            if (entry)
                (ui->*entry)->setEnabled(available);
        // One existing panel is enough to keep a tab. If only Grain (mode 3) were created among
        // the routes of the Effects tab, the tab would still stay on.
        tabs[int(routes[i].tab)] |= available;
    }
    // The tabs follow the bar's own enabling (off without a photo).
    static const char *const TabNames[6] = {nullptr, "improvementsButton", "compositionButton", "retouchButton",
                                            "effectsButton", "decorButton"};
    // Buttons are found by object name, so renaming one in the bar means changing TabNames too; a
    // name that is not found is passed over without a message.
    for (int tab = 1; tab < 6; ++tab)
        if (QWidget *button = ui->modePanel->findChild<QWidget *>(QLatin1String(TabNames[tab])))
            if (!tabs[tab])
                button->setEnabled(false);
}

// A null panel leaves the page that is showing, so callers may pass the result of a lookup without
// testing it.
void MainWindow::showPage(QWidget *panel)
{
    if (panel && controlLayout)
        controlLayout->setCurrentWidget(panel);
}

// Goes through the bar's buttons, so that the bar and the tool area change together. Modes 10 and
// 30 have ModeTab::None and leave the bar as it is.
void MainWindow::clickTab(ModeTab tab)
{
    ModePanel *bar = ui->modePanel;
    switch (tab) {
    case ModeTab::Improvements: bar->clickImprovementsButton(); break;
    case ModeTab::Composition: bar->clickCompositionButton(); break;
    case ModeTab::Retouch: bar->clickRetouchButton(); break;
    case ModeTab::Effects: bar->clickEffectsButton(); break;
    case ModeTab::Decor: bar->clickDecorButton(); break;
    case ModeTab::None: break;
    }
}

// The common entry to the tools from menus and engine requests. It first closes the open tool,
// which may refuse and so stop everything, then clicks the tab, and only then opens the wanted
// tool. Mode 1, for example, passes through the Composition tab before crop opens.
void MainWindow::activateTool(int mode)
{
    const ToolRoute *route = toolRoute(mode);
    if (!route || !closeCurrMode(true))
        return;
    // For chooser modes this is the whole job, since the tab's handler shows the page and sets the
    // mode. Mode 11 likewise relies on decorTab to enter the text tool, and its route has opens
    // set to false.
    clickTab(route->tab);
    if (route->chooserMode == mode)
        return; // a chooser page: the tab has shown it
    // The index is not tested here: mode is known to be in Routes, so chooserSignals must have
    // room for the highest mode there, 30. A registered function wins over opens and is called
    // even when that is false.
    if (chooserSignals[mode])
        chooserSignals[mode]();
    else if (route->opens)
        enterTool(mode);
}

// The default opening of a tool. Without a photo or a panel it does nothing, and the tab clicked
// by activateTool stays in front. It does not close the previous tool; the caller has to do that
// first.
void MainWindow::enterTool(int mode)
{
    Engine *engine = Engine::instance();
    ToolPanel *panel = panelForMode(mode);
    if (!engine->currentDocument() || !panel)
        return;
    // The panel keeps the preset before the mode changes, so that the stored state is the one from
    // before the tool's first edit.
    panel->storeCurrentPreset();
    // Marks the point that completeTool goes back to through rewindToToolEntry. The two calls
    // belong together.
    markToolEntry();
    showPage(panel);
    engine->setMode(mode, true);
}

// The way back when a tool is completed: show the chooser page, set its mode, hide the tip, then
// rewind to the entry mark. Tone mapping, mode 9, returns to the effects menu and mode 10. There
// is no question to the user here, because closeCurrMode is not involved.
void MainWindow::completeTool(int mode)
{
    const ToolRoute *route = toolRoute(mode);
    if (!route)
        return;
    showPage(toolPanel(route->chooser));
    Engine::instance()->setMode(route->chooserMode, true);
    hideTip();
    rewindToToolEntry();
}

// The numbers in these slots are the modes in Routes. A tool that changes its number there has to
// change it here as well.
void MainWindow::modeColorCorrectionActivate() { activateTool(0); }
// The three modeCC slots only pick a tab by index, 0 to 2. They neither close the open tool nor
// set a mode, which is why closeCurrentImage calls modeColorCorrectionActivate first.
void MainWindow::modeCCBasicActivate() { selectImprovementsTab(0); }
void MainWindow::modeCCColorActivate() { selectImprovementsTab(1); }
void MainWindow::modeCCSharpnessActivate() { selectImprovementsTab(2); }
void MainWindow::modeCompositionActivate() { activateTool(6); }
void MainWindow::modeCropActivate() { activateTool(1); }
void MainWindow::modeGeometryActivate() { activateTool(2); }
void MainWindow::modeVignettingActivate() { activateTool(5); }
void MainWindow::modeCurveActivate() { activateTool(4); }
void MainWindow::modeFgExtract() { activateTool(20); }
void MainWindow::modeDenoise() { activateTool(21); }
void MainWindow::modeLutActivate() { activateTool(23); }
void MainWindow::modeRetouchActivate() { activateTool(7); }
void MainWindow::modeSpotRemovalActivate() { activateTool(12); }
void MainWindow::modeHealingBrushActivate() { activateTool(13); }
void MainWindow::modeAdjustmentBrushActivate() { activateTool(14); }
void MainWindow::modeGraduatedFilterActivate() { activateTool(15); }
void MainWindow::modeRadialFilterActivate() { activateTool(16); }
void MainWindow::modeGlamourActivate() { activateTool(17); }
void MainWindow::modeRedEyesActivate() { activateTool(18); }
void MainWindow::modeFacePlasticActivate() { activateTool(22); }
void MainWindow::modePatchActivate() { activateTool(27); }
void MainWindow::modeColoringActivate() { activateTool(29); }
// Uses mode 8, whose route is its own chooser, so activateTool stops after closing the open tool
// and clicking the Effects tab. Mode 10 has no tab, and passing it would show nothing.
void MainWindow::modeEffectsMenuActivate() { activateTool(8); }
void MainWindow::modeEffectsActivate() { modeEffectsMenuActivate(); }
void MainWindow::modeToneActivate() { activateTool(9); }
void MainWindow::modeGrainActivate() { activateTool(3); }
void MainWindow::modeSunraysActivate() { activateTool(25); }
void MainWindow::modeLabelActivate() { activateTool(11); }

// Clipart has its own entry because the panel has to be prepared before the mode is set. Apart
// from that it follows activateTool and enterTool: close, tab, store, mark, then mode and page.
void MainWindow::modeClipartActivate()
{
    if (!closeCurrMode(true))
        return;
    ui->modePanel->clickCompositionButton();
    ToolPanel *panel = panelForMode(24);
    // The tab has already been clicked at this point, so without a panel the user is left at the
    // Composition tab.
    if (!panel)
        return;
    // The cast fails when the panel factory supplied another ToolPanel class for this row. Such a
    // panel just stores the preset, like the tools opened by enterTool.
    if (auto *clipart = qobject_cast<ClipartWidget *>(panel)) {
        clipart->prepareMode();
        // The page name is marked for translation, so that a translation can name a help page of
        // its own.
        emit clipart->setQuestionLink(helpLink(QT_TRANSLATE_NOOP("MainWindow", "add-clipart-to-photo.php")));
    } else {
        panel->storeCurrentPreset();
    }
    markToolEntry();
    Engine::instance()->setMode(24);
    showPage(panel);
}

// ---- mode-bar tabs ----

void MainWindow::chooserTab(PanelRow page, int mode)
{
    // If the open tool refuses to close, neither page nor mode changes, and the two stay in step.
    if (!closeCurrMode(true))
        return;
    showPage(toolPanel(page));
    Engine::instance()->setMode(mode);
}

// The Decor tab opens the text tool directly, also without a photo.
void MainWindow::decorTab() { enterTextTool(); }

// ---- closing ----

void MainWindow::updateActiveView()
{
    // Repaints only the view that the GPU preference selects. Either view may be missing, hence
    // the null tests.
    if (AppPreferences::instance().useGpu) {
        if (glWidget)
            glWidget->update();
    } else if (cpuRenderer) {
        cpuRenderer->update();
    }
}

// Leaves the open tool and tells the caller whether it may go on. False comes only from a panel
// that refuses in leave; without a photo there is nothing to leave and the answer is true. The
// engine's mode is not changed here, so the caller sets the next one.
bool MainWindow::closeCurrMode(bool confirm)
{
    Engine *engine = Engine::instance();
    if (!engine->currentDocument())
        return true;
    const int mode = engine->mode();
    const ToolRoute *route = toolRoute(mode);
    // A mode without a route is treated like a chooser page: nothing of its own to leave, but the
    // common steps after the switch still run.
    switch (route ? route->leave : LeaveKind::Nothing) {
    case LeaveKind::Panel:
        if (ToolPanel *panel = toolPanel(route->panel)) {
            // The clipart selection lives in the canvas tool and not in the panel, so it is
            // dropped separately, before the panel is asked to leave.
            if (mode == 24)
                if (CanvasTool *clipart = engine->canvasTool(CanvasSlot::Clipart))
                    clipart->resetSelection();
            // Returning here skips the common steps below, because the tool remains open.
            if (!panel->leave(confirm))
                return false;
        }
        break;
    case LeaveKind::Effects:
        if (categoryPopup)
            categoryPopup->hide();
        break;
    case LeaveKind::Text:
        updateActiveView();
        if (CanvasTool *label = engine->canvasTool(CanvasSlot::Label))
            label->resetSelection();
        if (navigatePopup)
            navigatePopup->hideAfter(0);
        break;
    case LeaveKind::Nothing:
        break;
    }
    navigatePopupShown = false;
    // Callers go on to change the mode, save or close the document, so a rendering still under way
    // has to end first.
    engine->waitRenderer();
    if (tutorialWidget)
        tutorialWidget->hide();
    return true;
}

// ---- the editor without a photo ----

void MainWindow::disableAll()
{
    // Turns off what needs an open photo. It only disables; the matching enabling must happen when
    // a photo is opened. A new action that works on the photo belongs in the list below.
    ui->viewControlPanel->setEnabled(false);
    ui->viewControlPanel->setSplitViewChecked(false);
    ui->modePanel->setButtonsEnabled(false);
    // Qt disables the children along with their parent, so this one call covers the pages of the
    // tool area.
    ui->controlWidget->setEnabled(false);
    ui->viewControlPanel->setResetEnabled(false);
    for (QAction *action : {ui->actionReturn_to_original, ui->actionSave, ui->actionSave_as,
                            ui->actionResize_and_save, ui->actionPrint, ui->actionSet_as_wallpaper,
                            ui->actionClose_current_image, ui->actionCopy, ui->actionUndo,
                            ui->actionRedo, ui->actionZoom_in, ui->actionZoom_out, ui->actionFit_in_view, ui->action100})
        action->setEnabled(false);
    for (QMenu *menu : {ui->menuTools, ui->menuRetouch, ui->menuEffects})
        menu->setEnabled(false);
    if (searchWidget)
        searchWidget->setEnabled(false);
}

// Needs initViewFunction to have run, since that creates startupWidget and adds it to viewLayout.
void MainWindow::showStartupWidget()
{
    disableAll();
    viewLayout->setCurrentWidget(startupWidget);
}

// Closes the photo in a fixed order: leave the tool, go back to the first page, save the edits,
// close the document, then clear the controls that still show it. If the tool refuses to close,
// the photo stays open.
void MainWindow::closeCurrentImage()
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    // The open tool and the saved state take the edit, never the unedited view still held.
    letGoOfOriginal();
    if (!doc || !closeCurrMode(true))
        return;
    // Brings the tool area back to mode 0 and its first tab, so the next photo does not start on
    // the page of the last one.
    modeColorCorrectionActivate();
    modeCCBasicActivate();
    splitViewButtonToggled(false);
    // Repeated because the mode and split-view changes above come after the first call, and the
    // save below must again find the edited state.
    letGoOfOriginal();
    // Has to come before engine->closeCurrentImage(), while doc is still the open document; doc is
    // not used after that.
    engine->saveEdits(doc);
    showPage(toolPanel(PanelRow::ColorCorrection));
    engine->setMode(0);
    engine->closeCurrentImage();
    // The start screen keeps nothing of the closed photo.
    if (HistogramWidget *histogram = engine->histogram()) {
        histogram->redraw();
        histogram->showExifInfo({});
    }
    ui->viewControlPanel->resetZoomReadout();
    disableAll();
    viewLayout->setCurrentWidget(startupWidget);
    // Clears a suspension that the closed photo may have left behind, which would otherwise carry
    // over to the next one.
    engine->computeSuspended = false;
    ui->previewWidget->hide();
    setScrollBarsVisible(false);
    ui->viewControlPanel->setFileButtonChecked(false);
    if (glWidget)
        glWidget->setCursor(Qt::ArrowCursor);
    resetWindowTitle();
}

// Puts back the plain title without anything about a photo.
void MainWindow::resetWindowTitle() { setWindowTitle(tr("Corvanne")); }

void MainWindow::setHistogramVisible(bool value) { ui->histogramContainer->setVisible(value); }

void MainWindow::fillEffectsMenu(const QStringList &) {}

// ---- wallpaper ----

void MainWindow::setAsWallpaper()
{
    // Writes the edited photo to a file and passes its path to the desktop. The open tool is
    // closed first, so that its pending changes are settled before the image is saved.
    Engine *engine = Engine::instance();
    if (!engine->currentDocument() || !closeCurrMode(true))
        return;
    // The file lies in the program's data folder and is left there, because Wallpaper::set is
    // given a path and not the pixels.
    const QString path = QDir(engine->dataPath()).filePath(QStringLiteral("wallpaper.jpg"));
    // Forgets an earlier failure, so that diskFull() below speaks about this save and the warning
    // does not name an old cause.
    SaveFailure::clear();
    if (!engine->save(path, 100)) {
        TLOG_ERROR << "can't save wallpaper image";
        showWarningBox(this, tr("Warning"), saveFailedText(path, SaveFailure::diskFull()));
        return;
    }
    // There is no default case, so that a compiler can warn when a new Result is not handled.
    switch (Wallpaper::set(path)) {
    case Wallpaper::Result::Done:
        return;
    case Wallpaper::Result::Unsupported:
        TLOG_ERROR << "can't set wallpaper image: not supported on this desktop";
        showWarningBox(this, tr("Warning"), tr("Setting the wallpaper is not supported on this desktop."));
        return;
    case Wallpaper::Result::Failed:
        TLOG_ERROR << "can't set wallpaper image";
        showWarningBox(this, tr("Warning"), tr("Can't set the image as wallpaper."));
        return;
    }
}
