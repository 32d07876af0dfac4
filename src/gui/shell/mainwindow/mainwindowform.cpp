/*
 * Builds the main window's static interface in code: the actions, the widget tree with its nested
 * grids, and the menu bar. Small helpers create each object with a parent and an object name, and
 * setupUi() calls them in dependency order, actions first, then widgets, then the menus that list
 * the actions. It ends by handing over to retranslateUi() for the visible texts and by wiring
 * slots through the object names. Behaviour is not defined here; entries that need a photo merely
 * start disabled.
 */
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/histogramwidget.h"
#include "gui/shell/mainwindow/mainwindow.h"
#include "gui/panels/panelheaders.h"
#include "gui/shell/preview.h"

#include <QAction>
#include <QCoreApplication>
#include <QGridLayout>
#include <QIcon>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QOpenGLWidget>
#include <QScrollBar>
#include <QSpacerItem>

namespace {

// The window owns the action, so nothing here deletes it. The object name matters beyond
// debugging, because connectSlotsByName() finds the action by it at the end of setupUi(). Without
// an icon path the action keeps no icon; the text always comes later from retranslateUi().
QAction *newAction(QMainWindow *window, const char *name, const char *iconPath = nullptr)
{
    auto *action = new QAction(window);
    action->setObjectName(QLatin1String(name));
    if (iconPath) {
        QIcon icon;
        icon.addFile(QString::fromUtf8(iconPath), QSize(), QIcon::Normal, QIcon::Off);
        action->setIcon(icon);
    }
    return action;
}

// A plain container owned by its parent. It has no layout until a grid is built on it, so children
// of a bare one have to be positioned by hand.
QWidget *newWidget(QWidget *parent, const char *name)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// With a parent the grid installs itself as that widget's layout, which works only once per
// widget. With null it stays free and needs a later addLayout() to get an owner. A negative margin
// means the style's default for that side.
QGridLayout *newGrid(QWidget *parent, const char *name, int spacing, const QMargins &margins)
{
    auto *grid = parent ? new QGridLayout(parent) : new QGridLayout();
    grid->setObjectName(QLatin1String(name));
    grid->setSpacing(spacing);
    grid->setContentsMargins(margins);
    return grid;
}

// The parent only settles ownership. The menu becomes reachable when its menuAction() is added to
// the menu bar or to another menu.
QMenu *newMenu(QWidget *parent, const char *name)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QLatin1String(name));
    return menu;
}

} // namespace

// Meant to run once per window, since each call creates a full new set of objects and overwrites
// the member pointers. The order is binding: menus need the actions, retranslateUi() needs both,
// and the slot wiring needs every object name.
void MainWindowForm::setupUi(QMainWindow *window)
{
    // A name chosen by the caller is kept; the default is only for an unnamed window.
    if (window->objectName().isEmpty())
        window->setObjectName(QStringLiteral("MainWindow"));
    window->resize(1104, 680);
    // The opening height equals the minimum, so the window can grow from 680 but not shrink below
    // it. The 0 sets no width limit of its own.
    window->setMinimumSize(QSize(0, 680));
    // Tracking delivers move events with no button pressed. It is a per-widget setting that
    // children do not inherit, which is why the central widget and both view widgets below switch
    // it on again.
    window->setMouseTracking(true);
    QIcon windowIcon;
    windowIcon.addFile(QStringLiteral(":/resources/icon.ico"), QSize(), QIcon::Normal, QIcon::Off);
    window->setWindowIcon(windowIcon);

    // File.
    actionOpen = newAction(window, "actionOpen", ":/resources/icons/18/open.png");
    actionSave = newAction(window, "actionSave", ":/resources/icons/18/save.png");
    // Save, print, wallpaper, close, undo and zoom entries start disabled like this one. Nothing
    // in setupUi() enables them later, so that is up to the code that knows whether there is a
    // photo to work on.
    actionSave->setEnabled(false);
    actionSave->setIconVisibleInMenu(true);
    actionSave_as = newAction(window, "actionSave_as");
    actionSave_as->setEnabled(false);
    actionJPEG = newAction(window, "actionJPEG");
    // The four format actions start hidden and all go into the fast export menu, which is itself
    // disabled below. To offer a format, both the action has to be shown and the menu enabled.
    actionJPEG->setVisible(false);
    actionPNG = newAction(window, "actionPNG");
    actionPNG->setVisible(false);
    actionBMP_2 = newAction(window, "actionBMP_2");
    actionBMP_2->setVisible(false);
    actionTIFF = newAction(window, "actionTIFF");
    actionTIFF->setVisible(false);
    actionResize_and_save = newAction(window, "actionResize_and_save",
                                      ":/resources/icons/18/baseline_photo_size_select_large_white_18dp.png");
    actionResize_and_save->setEnabled(false);
    actionScan = newAction(window, "actionScan", ":/resources/icons/svg/scan.svg");
    actionScan->setEnabled(true);
    actionPrint = newAction(window, "actionPrint", ":/resources/icons/18/print.png");
    actionPrint->setEnabled(false);
    actionSet_as_wallpaper = newAction(window, "actionSet_as_wallpaper", ":/resources/icons/18/wallpaper.png");
    actionSet_as_wallpaper->setEnabled(false);
    actionClose_current_image = newAction(window, "actionClose_current_image", ":/resources/icons/svg/closeCurrentImage.svg");
    actionClose_current_image->setEnabled(false);
    actionExit = newAction(window, "actionExit");

    // Edit.
    actionUndo = newAction(window, "actionUndo", ":/styles/dark/resources/styles/dark/Undo.png");
    actionUndo->setEnabled(false);
    actionRedo = newAction(window, "actionRedo", ":/styles/dark/resources/styles/dark/Redo.png");
    actionRedo->setEnabled(false);
    actionReturn_to_original = newAction(window, "actionReturn_to_original", ":/styles/dark/resources/styles/dark/Reset.png");
    actionReturn_to_original->setEnabled(false);
    actionCopy = newAction(window, "actionCopy");
    // Fixed here instead of in retranslateUi(), so these two shortcuts do not pass through
    // translation and stay the same in every language.
    actionCopy->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    actionPaste = newAction(window, "actionPaste");
    actionPaste->setShortcut(QKeySequence(QStringLiteral("Ctrl+V")));
    // Background removal holds this action through MenuLocks while its tool is open and releases
    // it on completion. The spelling is part of the member and object name, so a rename has to
    // cover every use and any slot named after it.
    actionPreferencese = newAction(window, "actionPreferencese", ":/resources/styles/dark/Vignette.png");

    // Tools.
    actionCrop_and_rotate = newAction(window, "actionCrop_and_rotate", ":/svg/resources/icons/svg/crop.svg");
    action90ToTheRight = newAction(window, "action90ToTheRight", ":/resources/icons/18/ic_rotate_right_white_18dp.png");
    action90ToTheLeft = newAction(window, "action90ToTheLeft", ":/resources/icons/18/ic_rotate_left_white_18dp.png");
    action180ToTheRight = newAction(window, "action180ToTheRight");
    actionDistortion_correction = newAction(window, "actionDistortion_correction", ":/resources/icons/18/Geometry.png");
    actionForeground_extraction = newAction(window, "actionForeground_extraction", ":/resources/icons/28/fgExtract.png");
    actionInsert_Picture = newAction(window, "actionInsert_Picture", ":/resources/icons/18/clipart.png");
    actionVignetting = newAction(window, "actionVignetting", ":/resources/icons/18/Vignette.png");
    action3D_LUT = newAction(window, "action3D_LUT", ":/resources/icons/18/lut18.png");
    actionDenoise = newAction(window, "actionDenoise", ":/resources/icons/24/baseline_blur_off_white_24dp.png");
    actionCurves = newAction(window, "actionCurves", ":/resources/icons/18/18.png");
    actionEffects = newAction(window, "actionEffects", ":/resources/icons/18/effects.PNG");
    actionAdd_text = newAction(window, "actionAdd_text", ":/resources/icons/18/label.PNG");
    actionAdd_sticker = newAction(window, "actionAdd_sticker", ":/resources/icons/20/sticker.svg");

    // Retouch.
    actionGlamour = newAction(window, "actionGlamour", ":/resources/icons/18/glamour.png");
    actionFace_plastic = newAction(window, "actionFace_plastic", ":/resources/icons/18/plasticFace.png");
    actionHealing_brush = newAction(window, "actionHealing_brush", ":/resources/icons/18/ic_healing_white_24dp.PNG");
    actionRed_eyes_correction = newAction(window, "actionRed_eyes_correction",
                                          ":/resources/icons/18/baseline_remove_red_eye_white_18dp.png");
    actionStamp_removing_objects = newAction(window, "actionStamp_removing_objects", ":/resources/icons/18/stamp.PNG");
    actionPatch = newAction(window, "actionPatch", ":/resources/icons/18/patch.png");
    actionColoring = newAction(window, "actionColoring", ":/resources/icons/18/coloring.png");
    actionAdjustment_brush = newAction(window, "actionAdjustment_brush", ":/resources/icons/18/correction.PNG");
    actionLinear_gradient = newAction(window, "actionLinear_gradient", ":/resources/icons/18/graduated.PNG");
    actionRadial_gradient = newAction(window, "actionRadial_gradient", ":/resources/icons/18/Healing-brush.PNG");

    // Effects.
    actionSunrays = newAction(window, "actionSunrays", ":/resources/icons/18/sunRays.png");
    actionTone_mapping = newAction(window, "actionTone_mapping", ":/resources/icons/18/ic_tonality_white_24dp_1x.PNG");
    actionFilm_grain = newAction(window, "actionFilm_grain", ":/resources/icons/18/ic_grain_white_24dp.PNG");

    // View.
    actionZoom_in = newAction(window, "actionZoom_in", ":/styles/dark/resources/styles/dark/Zoom In.png");
    actionZoom_in->setEnabled(false);
    actionZoom_out = newAction(window, "actionZoom_out", ":/styles/dark/resources/styles/dark/Zoom out.png");
    actionZoom_out->setEnabled(false);
    action100 = newAction(window, "action100", ":/resources/icons/18/11.png");
    action100->setEnabled(false);
    actionFit_in_view = newAction(window, "actionFit_in_view", ":/styles/dark/resources/styles/dark/Fit Zoom.png");
    actionFit_in_view->setEnabled(false);
    actionEnglish = newAction(window, "actionEnglish");
    actionFrancais = newAction(window, "actionFrancais");
    actionItalian = newAction(window, "actionItalian");
    actionDeutsch = newAction(window, "actionDeutsch");
    actionPolish = newAction(window, "actionPolish");
    actionSpanish = newAction(window, "actionSpanish");
    // Checkable makes the entries show a tick. They are put in no QActionGroup here, so nothing in
    // this setup unticks one language when another is chosen.
    for (QAction *a : {actionEnglish, actionFrancais, actionItalian, actionDeutsch, actionPolish, actionSpanish})
        a->setCheckable(true);
    // Hidden, but still created, translated and added to the language menu. Code that walks the
    // languages can use the pointers without a null test, and setVisible(true) is enough to offer
    // them.
    actionPolish->setVisible(false);
    actionSpanish->setVisible(false);
    actionMaximum = newAction(window, "actionMaximum");
    actionOptimum = newAction(window, "actionOptimum");
    actionNormal = newAction(window, "actionNormal");
    actionLowForSlowSystem = newAction(window, "actionLowForSlowSystem");
    for (QAction *a : {actionMaximum, actionOptimum, actionNormal, actionLowForSlowSystem})
        a->setCheckable(true);
    // Follows the loop because only a checkable action can be ticked. It also comes before
    // connectSlotsByName(), so slots wired by name are not called for this initial tick.
    actionOptimum->setChecked(true);
    actionUse_GPU = newAction(window, "actionUse_GPU");
    actionUse_GPU->setCheckable(true);
    actionUse_GPU->setEnabled(true);

    // Help.
    actionOnline_tutorial = newAction(window, "actionOnline_tutorial", ":/resources/icons/18/tutorial.png");
    actionBeginTutorial = newAction(window, "actionBeginTutorial");
    actionSamples = newAction(window, "actionSamples");
    actionWebsite = newAction(window, "actionWebsite");
    actionYouTube_tutorials = newAction(window, "actionYouTube_tutorials");
    actionCheck_update = newAction(window, "actionCheck_update");
    actionSupport = newAction(window, "actionSupport", ":/resources/icons/18/support.png");
    actionSuggest_a_new_feature = newAction(window, "actionSuggest_a_new_feature");
    actionAboute = newAction(window, "actionAboute");

    // Widget tree.
    centralwidget = newWidget(window, "centralwidget");
    centralwidget->setMouseTracking(true);
    // Three stacked rows in one column: the mode panel, the plugin area and the content. The right
    // margin of -1 leaves that side to the style, while left, top and bottom are fixed at 9, 0 and
    // 6.
    gridLayout_4 = newGrid(centralwidget, "gridLayout_4", 0, QMargins(9, 0, -1, 6));

    modePanel = new ModePanel(centralwidget);
    modePanel->setObjectName(QStringLiteral("modePanel"));
    modePanel->setEnabled(true);
    gridLayout_4->addWidget(modePanel, 0, 0);

    // Gets row 1 to itself and is left without layout or children here.
    pluginWidget = newWidget(centralwidget, "pluginWidget");
    gridLayout_4->addWidget(pluginWidget, 1, 0);

    contentWidget = newWidget(centralwidget, "contentWidget");
    gridLayout_6 = newGrid(contentWidget, "gridLayout_6", 0, QMargins(0, 0, 0, 0));
    // Created without a parent because contentWidget already has gridLayout_6 as its layout and
    // can hold only one. It gets its owner from addLayout() further down. The spacing of 7 is the
    // gap between the view column and the tool column.
    gridLayout = new QGridLayout();
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setHorizontalSpacing(7);

    leftSplitterAreaWidget = newWidget(contentWidget, "leftSplitterAreaWidget");
    // Grid of five rows and four columns. Rows 0 and 1 hold the views and the vertical scroll bar,
    // row 2 the horizontal bar, row 3 the view controls and row 4 the preview. Columns 0 and 2 are
    // the two views, column 1 the gap between them, column 3 the vertical bar.
    gridLayout_2 = newGrid(leftSplitterAreaWidget, "gridLayout_2", 0, QMargins(0, 0, 0, 0));

    normalViewWidget = newWidget(leftSplitterAreaWidget, "normalViewWidget");
    // A maximum of 0 collapses this view without hiding it, so the main view gets the whole width.
    // Raising the limit is what opens it beside the other one.
    normalViewWidget->setMaximumWidth(0);
    normalViewWidget->setMouseTracking(true);
    gridLayout_2->addWidget(normalViewWidget, 0, 0);

    // Zero width and a fixed policy mean no gap while only one view is open. The pointer is kept
    // in a member so the item can be resized; a spacer is no widget, so the layout must be
    // invalidated after such a change.
    horizontalSpacer = new QSpacerItem(0, 20, QSizePolicy::Fixed, QSizePolicy::Minimum);
    gridLayout_2->addItem(horizontalSpacer, 0, 1);

    viewWidget = newWidget(leftSplitterAreaWidget, "viewWidget");
    viewWidget->setMouseTracking(true);
    openGLWidget = new QOpenGLWidget(viewWidget);
    openGLWidget->setObjectName(QStringLiteral("openGLWidget"));
    // viewWidget is given no layout here, so this rectangle is absolute within it and does not
    // follow its size. Whoever shows the GPU view has to set the geometry, and again after each
    // resize.
    openGLWidget->setGeometry(QRect(90, 70, 150, 130));
    // The last four numbers are row, column, row span and column span: row 0, column 2, two rows
    // high, one column wide. The vertical scroll bar uses the same rows, so it stays as tall as
    // the view.
    gridLayout_2->addWidget(viewWidget, 0, 2, 2, 1);

    verticalViewScrollBar = new QScrollBar(Qt::Vertical, leftSplitterAreaWidget);
    verticalViewScrollBar->setObjectName(QStringLiteral("verticalViewScrollBar"));
    verticalViewScrollBar->setMinimumWidth(18);
    gridLayout_2->addWidget(verticalViewScrollBar, 0, 3, 2, 1);

    horizontalViewScrollBar = new QScrollBar(Qt::Horizontal, leftSplitterAreaWidget);
    horizontalViewScrollBar->setObjectName(QStringLiteral("horizontalViewScrollBar"));
    horizontalViewScrollBar->setMinimumHeight(18);
    // Spans columns 0 to 2 and so stops before column 3, leaving the corner below the vertical bar
    // free. The control panel and the preview span all four columns.
    gridLayout_2->addWidget(horizontalViewScrollBar, 2, 0, 1, 3);

    viewControlPanel = new ViewControlPanel(leftSplitterAreaWidget);
    viewControlPanel->setObjectName(QStringLiteral("viewControlPanel"));
    viewControlPanel->setEnabled(false);
    gridLayout_2->addWidget(viewControlPanel, 3, 0, 1, 4);

    previewWidget = new Preview(leftSplitterAreaWidget);
    previewWidget->setObjectName(QStringLiteral("previewWidget"));
    gridLayout_2->addWidget(previewWidget, 4, 0, 1, 4);

    // Only row 0 stretches, so extra height goes to the views while the bar, control and preview
    // rows keep the height they ask for.
    gridLayout_2->setRowStretch(0, 1);
    // Equal stretch would halve the width between the two views. As long as column 0 is capped at
    // 0 by its widget, column 2 takes it all; lift the cap and, for 800 spare pixels, each side is
    // given about 400.
    gridLayout_2->setColumnStretch(0, 1);
    gridLayout_2->setColumnStretch(2, 1);
    gridLayout->addWidget(leftSplitterAreaWidget, 0, 0);

    rightSplitterAreaWidget = newWidget(contentWidget, "rightSplitterAreaWidget");
    // One column with the tool header on top, the histogram below it and the control area last.
    // Only the control row is given stretch, so it absorbs the remaining height.
    gridLayout_3 = newGrid(rightSplitterAreaWidget, "gridLayout_3", 0, QMargins(0, 0, 0, 0));

    toolHeader = new ToolHeader(rightSplitterAreaWidget);
    toolHeader->setObjectName(QStringLiteral("toolHeader"));
    toolHeader->setMinimumSize(QSize(0, 0));
    toolHeader->setToolTipDuration(0);
    gridLayout_3->addWidget(toolHeader, 0, 0);

    histogramContainer = newWidget(rightSplitterAreaWidget, "histogramContainer");
    // The bottom margin of 6 separates the histogram from the controls. It belongs to the
    // container, so hiding the container removes the gap too, while hiding only the histogram
    // would leave it.
    gridLayout_5 = newGrid(histogramContainer, "gridLayout_5", 0, QMargins(0, 0, 0, 6));
    histogram = new HistogramWidget(histogramContainer);
    histogram->setObjectName(QStringLiteral("histogram"));
    histogram->setMinimumSize(QSize(0, 0));
    histogram->setToolTipDuration(0);
    gridLayout_5->addWidget(histogram, 0, 0);
    gridLayout_3->addWidget(histogramContainer, 1, 0);

    controlWidget = newWidget(rightSplitterAreaWidget, "controlWidget");
    // Disabling a parent disables its children as well, including ones added later. Enabling it
    // brings them back, except those that were disabled on their own.
    controlWidget->setEnabled(false);
    // Equal minimum and maximum pin the column at 328 pixels. Change both together, or the width
    // starts to depend on the panel inside.
    controlWidget->setMinimumWidth(328);
    controlWidget->setMaximumWidth(328);
    controlWidget->setMouseTracking(false);
    gridLayout_3->addWidget(controlWidget, 2, 0);
    gridLayout_3->setRowStretch(2, 1);
    gridLayout->addWidget(rightSplitterAreaWidget, 0, 1);
    // Column 0 takes all spare width, so widening the window enlarges the photo area and not the
    // tool column.
    gridLayout->setColumnStretch(0, 1);

    // Gives the free grid its owner. Its widgets were already children of contentWidget, so
    // nothing is reparented at this point.
    gridLayout_6->addLayout(gridLayout, 0, 0);
    gridLayout_4->addWidget(contentWidget, 2, 0);
    // The main window takes ownership of the central widget here, and with it of the whole tree
    // built above.
    window->setCentralWidget(centralwidget);

    // Menu bar.
    menubar = new QMenuBar(window);
    menubar->setObjectName(QStringLiteral("menubar"));
    // Only a starting value: once setMenuBar() has run, the main window's layout places the bar
    // and sets its width.
    menubar->setGeometry(QRect(0, 0, 1103, 17));
    menubar->setMinimumSize(QSize(0, 0));
    QFont barFont = menubar->font();
    // The change is made on a copy of the font, so it has no effect until setFont() hands it back.
    barFont.setPointSize(8);
    menubar->setFont(barFont);

    menuFile = newMenu(menubar, "menuFile");
    menuFile->setMinimumSize(QSize(0, 0));
    // Submenus are parented to the menu that shows them, top-level ones to the bar. No entries are
    // added to this one here, nor to the learning articles menu; both have to be filled at run
    // time.
    menuOpen_recent = newMenu(menuFile, "menuOpen_recent");
    menuFast_export = newMenu(menuFile, "menuFast_export");
    // Disables the whole submenu through its menuAction(), so it cannot be opened whatever state
    // the format actions inside are in.
    menuFast_export->setEnabled(false);
    menuEdit = newMenu(menubar, "menuEdit");
    menuTools = newMenu(menubar, "menuTools");
    menuRotateImage = newMenu(menuTools, "menuRotateImage");
    menuRetouch = newMenu(menubar, "menuRetouch");
    menuEffects = newMenu(menubar, "menuEffects");
    menuView = newMenu(menubar, "menuView");
    menuLanguage = newMenu(menuView, "menuLanguage");
    menuColorizeQuality = newMenu(menuView, "menuColorizeQuality");
    menuHelp = newMenu(menubar, "menuHelp");
    menuLearning_Articles = newMenu(menuHelp, "menuLearning_Articles");
    window->setMenuBar(menubar);

    // The list order is the order on the bar, from left to right. The submenus are left out on
    // purpose of placement: each is added to its own parent menu below.
    for (QMenu *menu : {menuFile, menuEdit, menuTools, menuRetouch, menuEffects, menuView, menuHelp})
        menubar->addAction(menu->menuAction());

    // From here on, the order of the calls is the order the user sees, with separators between
    // groups. The same QAction object could sit in several places, and its state, text and icon
    // would follow everywhere.
    menuFile->addAction(actionOpen);
    menuFile->addAction(menuOpen_recent->menuAction());
    menuFile->addSeparator();
    menuFile->addAction(actionSave);
    menuFile->addAction(actionSave_as);
    menuFile->addAction(menuFast_export->menuAction());
    menuFile->addAction(actionResize_and_save);
    menuFile->addSeparator();
    menuFile->addAction(actionScan);
    menuFile->addAction(actionPrint);
    menuFile->addSeparator();
    menuFile->addAction(actionSet_as_wallpaper);
    menuFile->addSeparator();
    menuFile->addAction(actionClose_current_image);
    menuFile->addAction(actionExit);
    // Added while still hidden. A menu skips invisible actions, so a format appears in this
    // position as soon as it is made visible.
    for (QAction *a : {actionJPEG, actionPNG, actionBMP_2, actionTIFF})
        menuFast_export->addAction(a);

    menuEdit->addAction(actionUndo);
    menuEdit->addAction(actionRedo);
    menuEdit->addAction(actionReturn_to_original);
    menuEdit->addSeparator();
    menuEdit->addAction(actionCopy);
    menuEdit->addAction(actionPaste);
    menuEdit->addSeparator();
    menuEdit->addAction(actionPreferencese);

    menuTools->addAction(actionCrop_and_rotate);
    menuTools->addAction(menuRotateImage->menuAction());
    menuTools->addAction(actionDistortion_correction);
    menuTools->addAction(actionForeground_extraction);
    menuTools->addAction(actionInsert_Picture);
    menuTools->addAction(actionVignetting);
    menuTools->addAction(action3D_LUT);
    menuTools->addAction(actionDenoise);
    menuTools->addAction(actionCurves);
    menuTools->addSeparator();
    menuTools->addAction(actionEffects);
    menuTools->addAction(actionAdd_text);
    menuTools->addAction(actionAdd_sticker);
    // The submenu may be filled after it was put into the Tools menu, since the parent menu holds
    // only its menuAction() and not a copy of the entries.
    menuRotateImage->addAction(action90ToTheRight);
    menuRotateImage->addAction(action90ToTheLeft);
    menuRotateImage->addAction(action180ToTheRight);

    for (QAction *a : {actionGlamour, actionFace_plastic, actionHealing_brush, actionRed_eyes_correction,
                       actionStamp_removing_objects, actionPatch, actionColoring, actionAdjustment_brush,
                       actionLinear_gradient, actionRadial_gradient})
        menuRetouch->addAction(a);

    // The action named actionEffects is not among these; it opens from the Tools menu, and this
    // menu holds three separate actions.
    for (QAction *a : {actionSunrays, actionTone_mapping, actionFilm_grain})
        menuEffects->addAction(a);

    menuView->addAction(actionZoom_in);
    menuView->addAction(actionZoom_out);
    menuView->addAction(action100);
    menuView->addAction(actionFit_in_view);
    menuView->addSeparator();
    menuView->addAction(menuLanguage->menuAction());
    menuView->addAction(menuColorizeQuality->menuAction());
    menuView->addAction(actionUse_GPU);
    // Same order as the loop that made them checkable. The two hidden languages keep their place
    // at the end.
    for (QAction *a : {actionEnglish, actionFrancais, actionItalian, actionDeutsch, actionPolish, actionSpanish})
        menuLanguage->addAction(a);
    for (QAction *a : {actionMaximum, actionOptimum, actionNormal, actionLowForSlowSystem})
        menuColorizeQuality->addAction(a);

    menuHelp->addAction(actionOnline_tutorial);
    menuHelp->addAction(actionBeginTutorial);
    menuHelp->addAction(actionSamples);
    menuHelp->addAction(menuLearning_Articles->menuAction());
    menuHelp->addAction(actionWebsite);
    menuHelp->addAction(actionYouTube_tutorials);
    menuHelp->addAction(actionCheck_update);
    menuHelp->addSeparator();
    menuHelp->addAction(actionSupport);
    menuHelp->addAction(actionSuggest_a_new_feature);
    menuHelp->addSeparator();
    menuHelp->addAction(actionAboute);

    // Actions and menus have no text until this call, and it touches nearly every pointer set
    // above, so it cannot move further up.
    retranslateUi(window);
    // Searches the window's children and connects slots whose names follow the pattern on_<object
    // name>_<signal>. For example, a window slot on_actionOpen_triggered() is bound to actionOpen.
    // A renamed object or slot still compiles but loses its connection, and objects created after
    // this call are not covered.
    QMetaObject::connectSlotsByName(window);
}

// Sets only texts, titles and translatable shortcuts, and creates nothing, so it can run again
// after a language change. It uses the members without null tests, so setupUi() must have built
// them first. Enabled, visible and checked states are left alone.
void MainWindowForm::retranslateUi(QMainWindow *window)
{
    // Runs on every call, so a title that other code has set is replaced and must be set again
    // after a language change.
    window->setWindowTitle(QString());

    // All lookups go through MainWindow::tr(), so the translation context is MainWindow and not
    // this class. Calling another class's tr() would look in a different context and fall back to
    // the source text.
    actionOpen->setText(MainWindow::tr("Open photo"));
    // The key sequence itself is translatable, so a language can move the shortcut. The
    // translation must remain a sequence Qt can parse, or the action ends up without a working
    // shortcut.
    actionOpen->setShortcut(QKeySequence(MainWindow::tr("Ctrl+O")));
    actionSave->setText(MainWindow::tr("Save..."));
    actionSave->setShortcut(QKeySequence(MainWindow::tr("Ctrl+S")));
    actionSave_as->setText(MainWindow::tr("Save as"));
    actionJPEG->setText(MainWindow::tr("JPEG"));
    actionPNG->setText(MainWindow::tr("PNG"));
    actionBMP_2->setText(MainWindow::tr("BMP"));
    actionTIFF->setText(MainWindow::tr("TIFF"));
    actionResize_and_save->setText(MainWindow::tr("Resize and save..."));
    actionScan->setText(MainWindow::tr("Scan"));
    actionPrint->setText(MainWindow::tr("Print"));
    actionPrint->setShortcut(QKeySequence(MainWindow::tr("Ctrl+P")));
    actionSet_as_wallpaper->setText(MainWindow::tr("Set as wallpaper"));
    actionClose_current_image->setText(MainWindow::tr("Close current image"));
    actionExit->setText(MainWindow::tr("Exit"));
    actionExit->setShortcut(QKeySequence(QString()));

    actionUndo->setText(MainWindow::tr("Undo"));
    actionUndo->setShortcut(QKeySequence(MainWindow::tr("Ctrl+Z")));
    actionRedo->setText(MainWindow::tr("Redo"));
    actionRedo->setShortcut(QKeySequence(MainWindow::tr("Ctrl+Y")));
    actionReturn_to_original->setText(MainWindow::tr("Return to original"));
    actionCopy->setText(MainWindow::tr("Copy"));
    actionPaste->setText(MainWindow::tr("Paste"));
    actionPreferencese->setText(MainWindow::tr("Preferences"));

    actionCrop_and_rotate->setText(MainWindow::tr("Crop and rotate"));
    // The octal bytes 302 260 are the UTF-8 form of the degree sign, which keeps the source file
    // plain ASCII. The text, including the space before the sign, is the lookup key, so any edit
    // here orphans the existing translations.
    action90ToTheRight->setText(MainWindow::tr("90 \302\260 to the right"));
    action90ToTheLeft->setText(MainWindow::tr("90 \302\260 to the left"));
    action180ToTheRight->setText(MainWindow::tr("180 \302\260 to the right"));
    actionDistortion_correction->setText(MainWindow::tr("Distortion correction"));
    actionForeground_extraction->setText(MainWindow::tr("Foreground extraction"));
    actionInsert_Picture->setText(MainWindow::tr("Insert Picture"));
    actionVignetting->setText(MainWindow::tr("Vignetting"));
    action3D_LUT->setText(MainWindow::tr("3D LUT"));
    actionDenoise->setText(MainWindow::tr("Denoise"));
    actionCurves->setText(MainWindow::tr("Curves"));
    // The second argument is a disambiguation that is part of the lookup key. It lets this entry
    // be translated differently from the menu title "Effects" below, which is looked up without
    // it.
    actionEffects->setText(MainWindow::tr("Effects", "name"));
    actionEffects->setShortcut(QKeySequence(QString()));
    actionAdd_text->setText(MainWindow::tr("Add label"));
    actionAdd_sticker->setText(MainWindow::tr("Add sticker"));

    actionGlamour->setText(MainWindow::tr("Glamour"));
    actionFace_plastic->setText(MainWindow::tr("Face plastic"));
    actionHealing_brush->setText(MainWindow::tr("Healing brush"));
    actionRed_eyes_correction->setText(MainWindow::tr("Red eyes correction"));
    actionStamp_removing_objects->setText(MainWindow::tr("Stamp (removing objects)"));
    actionPatch->setText(MainWindow::tr("Patch"));
    actionColoring->setText(MainWindow::tr("Coloring"));
    actionAdjustment_brush->setText(MainWindow::tr("Adjustment brush"));
    actionLinear_gradient->setText(MainWindow::tr("Linear gradient"));
    actionRadial_gradient->setText(MainWindow::tr("Radial filter"));

    actionSunrays->setText(MainWindow::tr("Sunrays"));
    actionTone_mapping->setText(MainWindow::tr("Tone mapping"));
    actionFilm_grain->setText(MainWindow::tr("Film grain"));

    actionZoom_in->setText(MainWindow::tr("Zoom in"));
    actionZoom_out->setText(MainWindow::tr("Zoom out"));
    action100->setText(MainWindow::tr("100%"));
    actionFit_in_view->setText(MainWindow::tr("Fit"));
    actionEnglish->setText(MainWindow::tr("English"));
    // The bytes 303 247 are the UTF-8 form of the c with cedilla. An octal escape ends after three
    // digits, so the "a" that follows stays a letter; in a hexadecimal escape it would be read as
    // one more digit.
    actionFrancais->setText(MainWindow::tr("Fran\303\247ais"));
    actionItalian->setText(MainWindow::tr("Italiano"));
    actionDeutsch->setText(MainWindow::tr("Deutsch"));
    actionPolish->setText(MainWindow::tr("Polish"));
    actionSpanish->setText(MainWindow::tr("Spanish"));
    actionMaximum->setText(MainWindow::tr("Maximum"));
    actionOptimum->setText(MainWindow::tr("Optimum"));
    actionNormal->setText(MainWindow::tr("Normal"));
    actionLowForSlowSystem->setText(MainWindow::tr("Low (for slow system)"));
    actionUse_GPU->setText(MainWindow::tr("Use GPU"));

    actionOnline_tutorial->setText(MainWindow::tr("Online tutorial"));
    actionBeginTutorial->setText(MainWindow::tr("Undergo training"));
    actionSamples->setText(MainWindow::tr("Samples"));
    actionWebsite->setText(MainWindow::tr("Website"));
    actionYouTube_tutorials->setText(MainWindow::tr("YouTube tutorials"));
    actionCheck_update->setText(MainWindow::tr("Check update"));
    actionSupport->setText(MainWindow::tr("Support"));
    actionSuggest_a_new_feature->setText(MainWindow::tr("Suggest a new feature"));
    actionAboute->setText(MainWindow::tr("About"));

    // setTitle() also changes the text of the menu's menuAction(), so the entry on the bar or in
    // the parent menu is updated without being added again.
    menuFile->setTitle(MainWindow::tr("File"));
    menuOpen_recent->setTitle(MainWindow::tr("Recent photo"));
    menuFast_export->setTitle(MainWindow::tr("Fast export"));
    menuEdit->setTitle(MainWindow::tr("Edit"));
    menuTools->setTitle(MainWindow::tr("Tools"));
    menuRotateImage->setTitle(MainWindow::tr("Rotate image"));
    menuRetouch->setTitle(MainWindow::tr("Retouch"));
    // Looked up without a disambiguation, so it has its own translation apart from the action with
    // the same English word.
    menuEffects->setTitle(MainWindow::tr("Effects"));
    menuView->setTitle(MainWindow::tr("View"));
    menuLanguage->setTitle(MainWindow::tr("Language"));
    menuColorizeQuality->setTitle(MainWindow::tr("Colorize quality"));
    menuHelp->setTitle(MainWindow::tr("Help"));
    menuLearning_Articles->setTitle(MainWindow::tr("Learning Articles"));
}
