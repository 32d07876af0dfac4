/*
 * Holds the main window's form as plain pointers that the window's code reads through ui or
 * window->form(). That code connects the actions' triggered signals to the engine or the window,
 * and switches actions and menus on and off as the document and the open tool change. The pointers
 * have no initialisers, so setupUi has to run before any of them is read.
 */
#pragma once
#include "gui/panels/panelheaders.h"
#include "gui/shell/modepanel.h"
#include "gui/shell/preview.h"
#include "gui/shell/viewcontrolpanel.h"

#include <QtGlobal>

class HistogramWidget;
class QAction;
class QGridLayout;
class QMainWindow;
class QMenu;
class QMenuBar;
class QOpenGLWidget;
class QScrollBar;
class QSpacerItem;
class QWidget;

// The main window's form: its containers, menu bar, menus and actions, each
// pointer named after the object's name. The window owns everything through
// the parent tree; the form only holds the pointers.
class MainWindowForm
{
public:
    void setupUi(QMainWindow *window);
    // In Qt's form convention this sets the visible texts, apart from building the widgets. A
    // language picked in the menu does not take this path: MainWindow::storeLanguage saves the
    // code and asks for a restart.
    void retranslateUi(QMainWindow *window);

    // Actions.
    QAction *actionOpen, *actionSave, *actionSave_as, *actionJPEG, *actionPNG, *actionBMP_2, *actionTIFF,
        *actionResize_and_save, *actionScan, *actionPrint, *actionSet_as_wallpaper, *actionClose_current_image,
        *actionExit;
    QAction *actionUndo, *actionRedo, *actionReturn_to_original, *actionCopy, *actionPaste, *actionPreferencese;
    QAction *actionCrop_and_rotate, *action90ToTheRight, *action90ToTheLeft, *action180ToTheRight,
        *actionDistortion_correction, *actionForeground_extraction, *actionInsert_Picture, *actionVignetting,
        *action3D_LUT, *actionDenoise, *actionCurves, *actionEffects, *actionAdd_text, *actionAdd_sticker;
    QAction *actionGlamour, *actionFace_plastic, *actionHealing_brush, *actionRed_eyes_correction,
        *actionStamp_removing_objects, *actionPatch, *actionColoring, *actionAdjustment_brush,
        *actionLinear_gradient, *actionRadial_gradient;
    QAction *actionSunrays, *actionTone_mapping, *actionFilm_grain;
    // Maximum, Optimum, Normal and LowForSlowSystem join one exclusive group in
    // MainWindow::initMainMenu, and their order there matches the quality table in that source
    // file.
    QAction *actionZoom_in, *actionZoom_out, *action100, *actionFit_in_view, *actionEnglish, *actionFrancais,
        *actionItalian, *actionDeutsch, *actionPolish, *actionSpanish, *actionMaximum, *actionOptimum,
        *actionNormal, *actionLowForSlowSystem, *actionUse_GPU;
    QAction *actionOnline_tutorial, *actionBeginTutorial, *actionSamples, *actionWebsite,
        *actionYouTube_tutorials, *actionCheck_update, *actionSupport, *actionSuggest_a_new_feature,
        *actionAboute;

    // Widget tree. The file strip and tool header are plain
    // containers until their own classes take their places.
    QWidget *centralwidget;
    QGridLayout *gridLayout_4;
    ModePanel *modePanel;
    QWidget *pluginWidget;
    QWidget *contentWidget;
    QGridLayout *gridLayout_6;
    QGridLayout *gridLayout;
    QWidget *leftSplitterAreaWidget;
    QGridLayout *gridLayout_2;
    QWidget *normalViewWidget;
    QSpacerItem *horizontalSpacer;
    QWidget *viewWidget;
    QOpenGLWidget *openGLWidget;
    QScrollBar *verticalViewScrollBar;
    QScrollBar *horizontalViewScrollBar;
    // Its next and previous file buttons follow previewWidget's hasNext and hasPrevious, through
    // MainWindow::updateFileButtons.
    ViewControlPanel *viewControlPanel;
    Preview *previewWidget;
    QWidget *rightSplitterAreaWidget;
    QGridLayout *gridLayout_3;
    ToolHeader *toolHeader;
    QWidget *histogramContainer;
    QGridLayout *gridLayout_5;
    HistogramWidget *histogram;
    QWidget *controlWidget;

    // Menus.
    QMenuBar *menubar;
    // menuRotateImage is disabled while the geometry tool is open, and menuLearning_Articles is
    // emptied and refilled by MainWindow::fillLearningArticles.
    QMenu *menuFile, *menuOpen_recent, *menuFast_export, *menuEdit, *menuTools, *menuRotateImage, *menuRetouch,
        *menuEffects, *menuView, *menuLanguage, *menuColorizeQuality, *menuHelp, *menuLearning_Articles;
};
