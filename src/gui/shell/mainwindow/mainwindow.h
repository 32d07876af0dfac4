#pragma once
#include <QCursor>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QPointF>
#include <QRect>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <new>

#include "gui/shell/mainwindow/toolroutes.h"

class CpuRenderer;
class GLWidget;
class MainWindowForm;
class PopupWidget;
class PopupWidgetArrow;
class QKeyEvent;
class QMenu;
class QStackedLayout;
class ToolPanel;
struct Document;
struct Preset;

class DebugWidget;
class CompositionWidget;
class CropWidget;
class GeometryWidget;
class VignettingWidget;
class GrainWidget;
class CurveWidget;
class LutWidget;
class FgExtractWidget;
class DenoiseWidget;
class ColoringWidget;
class ClipartWidget;
class SunraysWidget;
class RetouchWidget;
class SpotRemovalWidget;
class PatchWidget;
class AdjustmentBrushWidget;
class GlamourWidget;
class FacePlasticWidget;
class RedEyesWidget;
class QualityColorizeWidget;
class ColorCorrectionWidget;
class EffectsMenuWidget;
class DecorWidget;
class EffectsWidget;
class ToneWidget;
class LabelWidget;
class MediaWidgetArrow;
class SearchWidget;

// The editor's one top-level window. This class builds its form, keeps its
// geometry between runs and reports start-up progress to the splash.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // The window being shown, or null when there is none.
    static MainWindow *instance();

    MainWindowForm *form() const { return ui; }

    // Settings group "MainWindow": "geometry" and "maximized".
    void restoreGeometryFromSettings();
    void saveGeometryToSettings();

    // A stored window rectangle moved (and shrunk when needed) so that its top
    // edge can be grabbed on one of the screens; the first screen takes it when
    // it lies on none of them.
    static QRect fitOntoScreens(const QRect &rect, const QList<QRect> &screens);

    // The size of a window that is not maximised yet: 1280 x 720, narrower or
    // lower on small screens.
    static QSize defaultSize(const QSize &screen);

    // The file named on a command line of exactly one argument, when it exists;
    // otherwise empty.
    static QString fileArgument(const QStringList &arguments);

    void setScrollBarsVisible(bool visible);
    // Whether either view scroll bar shows (see mainwindowretouch.cpp).
    bool scrollBarsVisible() const;
    // Creates the hidden developer tuning panel and registers it with the engine.
    void createDebugWidget();

    // The GPU view was created; without it the GPU choice is locked off.
    bool glViewAvailable = false;
    // Cleared once the user says the GPU view does not show the photo correctly.
    bool gpuDisplayConfirmed = true;
    QString gpuRendererName;

    // The process arguments the first show looks at.
    QStringList commandLine;
    // Opens the file argument; started by the first show, 100 ms after it.
    QTimer argumentTimer;
    void openFileArgument();

    // ---- views, renderer choice and start screen ----
    // Views (created by the constructor): the GPU views only when OpenGL is usable.
    GLWidget *glWidget = nullptr;
    // The GPU view of the unedited photo (side-by-side comparison).
    GLWidget *glWidgetOrigin = nullptr;
    CpuRenderer *cpuRenderer = nullptr;
    // The CPU view of the unedited photo (side-by-side comparison).
    class DrawWidget *cpuRendererOrigin = nullptr;
    // Holds the unedited photo while it is shown in place of the CPU view.
    DrawWidget *originalView = nullptr;
    class StartupWidget *startupWidget = nullptr;
    // Pages of the form's view area and of its comparison area.
    QStackedLayout *viewLayout = nullptr;
    QStackedLayout *normalViewLayout = nullptr;
    // Set by the scroll-bar slots: the next zoom change leaves the bar positions alone.
    bool scrollBarDriving = false;

    // Probes OpenGL with an offscreen context: false when no context can be made,
    // the version is below 2.0 or the renderer is not accepted.
    bool checkOpenGL();
    // Creates the GPU views when OpenGL is usable; returns whether they exist.
    bool initGLWidget();
    // Creates the CPU views and the start screen, registers the views with the
    // engine and shows the start screen.
    void initViewFunction();
    // Follows the GPU check box of prefs: its changes switch the view, and the GPU
    // question turns it off. Null detaches.
    void attachPreferences(class PreferencesWidget *prefs);

public slots:
    // Keeps the view scroll bars in step with the view's scale and position.
    void zoomChanged();
    // Shows the GPU or the CPU view after the GPU preference changed.
    void rendererChanged();
    // Asks once per user whether the GPU view shows the photo correctly; "Not
    // correct" turns the GPU preference off.
    // Sets and stores the use-GPU preference (through the preferences window when
    // there is one) and switches the views to match.
    void setGpuPreference(bool on);
    void checkGpuWindow();
    void showStartupWidget();
    void triggerOnlineTutorial();

private:
    // Cleared when the preferences window is destroyed.
    // Cleared by QPointer when the panel goes, also while the window itself is torn down.
    QPointer<PreferencesWidget> gpuPreferences;

public:
    // ---- end of views ----

    // ---- main menu, language, file strip, colourisation quality, recent photos ----
    // Gives the form's actions their behaviour and fills "Learning Articles".
    void initMainMenu();
    // Rebuilds "Recent photo" from the setting "openRecent".
    void updateRecentMenu();
    // The recent-photo list after opening path: slashes made forward, equal entries
    // removed, path in front, at most ten entries.
    static QStringList recordRecentPhoto(QStringList list, const QString &path);
    static constexpr int RecentPhotoLimit = 10;
    // Menu text of a path: "&" doubled so that it shows and makes no shortcut.
    static QString recentMenuText(const QString &path);
    // Checks the language entry of Engine::languageCode.
    void updateLanguageChecks();
    // The code the "English" entry stores for a system locale name such as "pt_BR".
    static QString englishEntryCode(const QString &localeName);
    // Seam for tests: the system locale name (empty restores QLocale::system()).
    using LocaleNameSource = std::function<QString()>;
    static void setLocaleNameSource(LocaleNameSource source);
    // The address of a help page: the site address, "/" and path, translatable as a whole.
    static QString helpPageAddress(const QString &path);
    // Opens an address from the help menu or the links file; only https is opened.
    static bool openWebAddress(const QString &address);

public slots:
    void reset();
    void checkPasteAction();
    void pasteAction();
    void copyAction();
    void setPreviewVisible(bool visible);
    void fileButtonPressed(bool checked);
    // The file strip: a file it reports is opened unless it is the open one;
    // previous and next step through it; the view bar's arrows follow its position.
    void openImageFromPreviewPanel(const QString &path);
    void fileLeftButtonPressed();
    void fileRightButtonPressed();
    void updateFileButtons();

private:
    // The view bar's file buttons and the strip's arrows; enabling also sets the
    // arrows from the strip's position.
    void setFileNavigationEnabled(bool enabled);

public slots:
    void setRenderFactor();
    void restoreRenderFactor();
    void chooseEnglish();
    void chooseFrench();
    void chooseItalian();
    void chooseGerman();
    // The start screen's recent button: pops "Recent photo" up at a screen point
    // until it is dismissed or an entry is chosen; nothing when the list is empty.
    void showRecentMenuAt(const QPoint &globalPos);

private:
    bool fillLearningArticles();
    void setMenuFonts();
    void storeLanguage(const QString &code);

public:
    // ---- end of main menu ----

    // ---- saving ----
public:
    // Seams for tests: the save file dialog (parent, caption, default name, filter,
    // selected filter in and out -> chosen path) and the modal run of the JPEG options
    // and resize dialogs (-> QDialog::DialogCode). Null restores the real ones.
    using SaveDialogRunner = std::function<QString(QWidget *, const QString &, const QString &, const QString &, QString *)>;
    using DialogRunner = std::function<int(class QDialog *)>;
    static void setSaveDialogRunner(SaveDialogRunner runner);
    // The save dialog, or the runner set by setSaveDialogRunner; empty when cancelled.
    static QString askSaveFileName(QWidget *parent, const QString &caption, const QString &name, const QString &filter);
    static void setDialogRunner(DialogRunner runner);
    // The warning box, or the runner set by setWarningRunner.
    static void showWarningBox(QWidget *parent, const QString &title, const QString &text);

    // The save dialog's filter: JPEG, PNG, BMP and TIFF joined by ";;".
    static QString saveFileFilter();
    // The filter preset for a suffix; empty when it has none.
    static QString saveFilterForSuffix(const QString &suffix);
    // The suffix offered for a document: its own when it is a written format, else "jpg";
    // a non-empty format replaces it.
    static QString saveSuffix(const QString &documentPath, const QString &format);
    // "lastSave" (or the first pictures folder) + base name + "_edited." + suffix.
    static QString defaultSaveName(const QString &documentPath, const QString &suffix);
    // Whether saving can write the format of a path's suffix.
    static bool canWriteSuffix(const QString &path);
    // Whether a path is a copy the editor keeps in a scratch folder: a pasted picture
    // in the cache, or a page in a folder the scan library saved a scan to.
    static bool isScratchCopy(const QString &path);

    // The resize dialog of this window, created on the first resized save.
    class ResizeDialog *resizeDialog = nullptr;
    // The "saved" popup, created on first use.
    class TutorialWidget *tutorialWidget = nullptr;
    TutorialWidget *savedFilePopup();

public slots:
    void saveImageAction(const QString &format, bool resize);
    void modeResizeAndSaveActivate();
    void showInExplorerPopup(QString path, bool isHide);
    // "Save...": overwrites the document's own file after asking.
    void quickSaveAction();

private:
    // Engine::save, then the popup or the warning.
    bool writeImage(const QString &path, int quality);
    // The warning of a save that wrote nothing: whether the disk was full, and where.
    static QString saveFailedText(const QString &path, bool diskFull);
public:
    // ---- end of saving ----

    // ---- opening ----
    // Filter text of the open dialogs.
    static QString imageFileFilter(bool full);

    // Seams for tests: the open dialog (parent, caption, folder, filter -> path)
    // and the warning box (parent, title, text). Null restores the real dialogs.
    using OpenDialogRunner = std::function<QString(QWidget *, const QString &, const QString &, const QString &)>;
    using WarningRunner = std::function<void(QWidget *, const QString &, const QString &)>;
    static void setOpenDialogRunner(OpenDialogRunner runner);
    static void setWarningRunner(WarningRunner runner);
    // The open dialog, or the runner set by setOpenDialogRunner; empty when cancelled.
    static QString askOpenFileName(QWidget *parent, const QString &caption, const QString &folder,
                                   const QString &filter);

public slots:
    // Opens path as the current photo; an empty path asks for one first.
    void openImageAction(const QString &path, bool fromTutor = false);

public:
    // Notice that the photo was opened scaled down (hides itself after 5 s).
    PopupWidget *resizePopup = nullptr;
    void showReducedNotice();
    // The RAW profile chooser after a RAW photo opened; an accepted profile becomes the document state.
    void chooseRawProfile();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // Decodes path on the engine's worker while the window goes on handling events, with a
    // progress dialog ("openProgress") whose Cancel stops it. False when cancelled.
    bool decodeInBackground(const QString &path);
    // An open is decoding: another open request replaces it, and closing the window stops it.
    bool m_opening = false;
    // Stops the decode of the running open (set while m_opening).
    std::function<void()> m_stopOpen;
    // The request that replaces the running open, taken once that open has stopped.
    QString m_nextOpen;
    bool m_nextOpenFromTutor = false;

protected:
    // ---- end of opening ----

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    // ---- tool frame: panels, tool modes, preset hand-over, history buttons ----
public:
    // Seam for tests: may make the panel of a row in place of its own class. It
    // returns false to leave the row to its class; true with panel null is a
    // failed creation. Null restores the real panels.
    using PanelFactory = std::function<bool(PanelRow row, QWidget *parent, ToolPanel *&panel)>;
    static void setPanelFactory(PanelFactory factory);

    // The panel of a row or of a mode; null when it was not created.
    ToolPanel *toolPanel(PanelRow row) const { return row == PanelRow::None ? nullptr : panels[int(row)]; }
    ToolPanel *panelForMode(int mode) const;
    // Whether the tool of mode can be opened: its panel exists.
    bool toolAvailable(int mode) const;

    // A chooser panel registers the signal it emits for a tool; without one the
    // activation enters the tool directly.
    void setChooserSignal(int mode, std::function<void()> emitSignal);

    // Text size of the text tool: a tenth of the image height in image pixels.
    static int labelTextSize(const Document *doc);

    // Panels and popups (null when not created).
    class PreferencesWidget *preferencesWidget = nullptr;
    // The hidden developer tuning panel (never shown by the editor).
    DebugWidget *debugWidget = nullptr;
    QStackedLayout *controlLayout = nullptr;
    CompositionWidget *compositionWidget = nullptr;
    CropWidget *cropWidget = nullptr;
    GeometryWidget *geometryWidget = nullptr;
    VignettingWidget *vignettingWidget = nullptr;
    GrainWidget *grainWidget = nullptr;
    CurveWidget *curveWidget = nullptr;
    LutWidget *lutWidget = nullptr;
    FgExtractWidget *fgExtractWidget = nullptr;
    DenoiseWidget *denoiseWidget = nullptr;
    ColoringWidget *coloringWidget = nullptr;
    ClipartWidget *clipartWidget = nullptr;
    SunraysWidget *sunraysWidget = nullptr;
    RetouchWidget *retouchWidget = nullptr;
    SpotRemovalWidget *spotRemovalWidget = nullptr;
    PatchWidget *patchWidget = nullptr;
    SpotRemovalWidget *healingBrushWidget = nullptr;
    AdjustmentBrushWidget *adjustmentBrushWidget = nullptr;
    AdjustmentBrushWidget *graduatedFilterWidget = nullptr;
    AdjustmentBrushWidget *radialFilterWidget = nullptr;
    GlamourWidget *glamourWidget = nullptr;
    FacePlasticWidget *facePlasticWidget = nullptr;
    RedEyesWidget *redEyesWidget = nullptr;
    QualityColorizeWidget *qualityColorizeWidget = nullptr;
    ColorCorrectionWidget *colorCorrectionWidget = nullptr;
    EffectsMenuWidget *effectsMenuWidget = nullptr;
    DecorWidget *decorWidget = nullptr;
    EffectsWidget *effectsWidget = nullptr;
    ToneWidget *toneWidget = nullptr;
    LabelWidget *labelWidget = nullptr;
    PopupWidget *navigatePopup = nullptr;
    PopupWidget *miniViewPopup = nullptr;
    PopupWidgetArrow *categoryPopup = nullptr;
    MediaWidgetArrow *mediaWidgetArrow = nullptr;
    SearchWidget *searchWidget = nullptr;
    // The navigate hint was shown in the current tool.
    bool navigatePopupShown = false;

    // Construction steps.
    void initWidgets();
    void addControlPages();
    void initModeFunction();
    // Enables each tool's menu entry and each tab exactly when a panel behind it exists.
    void applyToolAvailability();

    // Leaves the current tool; false only when the tool refuses to close.
    bool closeCurrMode(bool confirm = true);
    // Opens the tool of mode as a chooser's button does: requires a document,
    // stores the state, shows the page and enters the mode.
    void enterTool(int mode);
    // Returns from the tool of mode to its chooser page and mode, hides the tip.
    void completeTool(int mode);
    // Makes panel the current page of the tool area (nothing when null).
    void showPage(QWidget *panel);
    // The effects catalogue and the text tool stay open across an opening, a return to
    // the original and a turn of the photo: the one open starts again from the document's
    // state, so that its Cancel goes back there.
    void restartOpenTool();

    // Tool switching helpers.
    bool bakeRetouchEdits();
    bool bakeGeometryEdits();
    bool resetFaceShapes();
    // The question bakeRetouchEdits asks; empty when nothing would be lost.
    QString bakeQuestion() const;
    // Set once retouch edits were baked into the current photo; cleared on opening.
    bool retouchBakeConfirmed = false;

    void disableAll();
    void closeCurrentImage();
    void resetWindowTitle();
    void setHistogramVisible(bool value);
    void fillEffectsMenu(const QStringList &category);
    // The four tool groups, connected once by the constructor: the tools page,
    // the retouch page, the effects and the text tool.
    void connectRetouchGroup();
    void connectDecorGroup();
    // The effects group: the Effects tab, the catalogue's change, completion,
    // cancel and "+" (see mainwindoweffects.cpp).
    void connectEffectsGroup();
    void effectsTab();
    // The effects page and the toning panel: entry, cancel and registration.
    void connectToneGroup();
    void toneEntry();
    void toneCancel();
    // The text tool: its panel's connections and loaders, and its preparation on
    // entry (see mainwindowlabel.cpp).
    void connectLabelGroup();
    void prepareTextTool();
    // The text tool's entry (the decor chooser and the Decor tab) and completion.
    void enterTextTool();
    void completeTextTool();
    // The tools page's picture button: a menu of "from file" and "from catalog".
    void clipartMenu();
    // Seam for tests: runs a pop-up menu at a screen point and returns the chosen
    // entry (null: closed without a choice). Null restores QMenu::exec.
    using MenuRunner = std::function<QAction *(QMenu *, const QPoint &)>;
    static void setMenuRunner(MenuRunner runner);
    // The address of a help article of a tool's header: the site address, "/", the
    // page (a translation may only rename it) and the headers' query.
    static QString helpLink(const char *page);
    // Hints of the tool switches: the navigation hint offered, re-armed for the
    // next tool, the tip hidden.
    void rearmNavigationHint();
    void hideTip();
    // Tools edited over the CPU view: turns the GPU view off and holds "Use GPU";
    // true when the view was on.
    bool suspendGpuView();
    // wasOn: the value suspendGpuView returned. With image the GPU view gets it
    // and the contrast pivot is recomputed before the view comes back.
    void resumeGpuView(bool wasOn, const QImage *image = nullptr);
    // The crop and geometry tools keep the view fitted: while held, the view bar's
    // zoom controls and the View menu's zoom entries are greyed.
    void holdViewZoom(bool held);
    // The histogram is not recomputed while value is false.
    void setHistogramEnabled(bool value);
    // History position when the open tool was entered; a Cancel returns there.
    int toolHistoryStart = -1;
    quint64 toolHistoryDocument = 0;
    // Records the history position of an entry (see toolHistoryStart).
    void markToolEntry();
    // After a Cancel: the history back to toolHistoryStart, nothing newer kept.
    void rewindToToolEntry();
    // History position when the effects catalogue was opened; its Cancel returns there.
    int effectsHistoryStart = -1;
    // "Set as wallpaper".
    void setAsWallpaper();
    // The clipart tool from the tools page's picture menu (not shown): a picture
    // from a file as a new layer (false, with the mode as before, when none was
    // added), or the clipart catalogue.
    bool addClipartFromFile();
    void addClipartFromCatalog();

public slots:
    void readPreset(Preset &preset);
    void setPreset(Preset preset);
    void resetPreset();
    void checkResetButton();

    void modeColorCorrectionActivate();
    void modeCCBasicActivate();
    void modeCCColorActivate();
    void modeCCSharpnessActivate();
    void modeCompositionActivate();
    void modeCropActivate();
    void modeGeometryActivate();
    void modeVignettingActivate();
    void modeCurveActivate();
    void modeFgExtract();
    void modeDenoise();
    void modeLutActivate();
    void modeClipartActivate();
    void modeRetouchActivate();
    void modeSpotRemovalActivate();
    void modeHealingBrushActivate();
    void modeAdjustmentBrushActivate();
    void modeGraduatedFilterActivate();
    void modeRadialFilterActivate();
    void modeGlamourActivate();
    void modeRedEyesActivate();
    void modeFacePlasticActivate();
    void modePatchActivate();
    void modeColoringActivate();
    void modeEffectsMenuActivate();
    void modeEffectsActivate();
    void modeToneActivate();
    void modeGrainActivate();
    void modeSunraysActivate();
    void modeLabelActivate();
    // Saves the document's settings as the user's own effect.
    void saveEffectAction();

private slots:
    void checkHistoryButtons();
    // The text panel's delete button: enabled with a selected label on a photo with labels.
    void checkLabelButtons();

private:
    // Activation: leave the tool, click the tab, then the chooser's signal or the entry.
    void activateTool(int mode);
    void clickTab(ModeTab tab);
    // Mode-bar tabs: leave the tool, show the chooser page, enter its mode.
    void chooserTab(PanelRow page, int mode);
    void decorTab();
    // Repaints the view that shows the photo.
    void updateActiveView();
    // Creates the panel of row through make (null: the row has no class yet),
    // registers it and logs a failed creation.
    ToolPanel *createPanel(PanelRow row, const std::function<ToolPanel *()> &make = nullptr);
    // A panel class's creation line: W is made with the tool area as parent.
    template <class W> W *makePanel(PanelRow row);
    // The form's tool area, parent of every panel.
    QWidget *toolArea() const;
    void connectToolFrame();
    // The tools page: its buttons, the vignetting entry and completion.
    void connectCompositionGroup();
    // The crop tool: its panel's registration, opening from the tools page and completion.
    void connectCropGroup();
    // Background removal: entry from the tools page's signal and completion.
    void connectFgExtractTool();
    void openFgExtractTool();
    void completeFgExtractTool();
    void openCropTool();
    void completeCropTool();
    // Switches the view between GPU and CPU for a tool without storing the preference.
    void switchGpuView(bool on);
    // Undoes the engine registrations of the panels made here.
    void releasePanelRegistrations();
    // The 3D LUT tool's entry, completion and cancel.
    void connectLutTool(CompositionWidget *page);
    // The curves and noise-reduction tools and the magnifiers' canvas routes.
    void connectCurveDenoiseGroup();
    void releaseCurveDenoiseGroup();
    void openDenoiseTool();
    void completeDenoiseTool();
    // The curve panel's preset and channel boxes back to their first items.
    void resetCurveBoxes();
    bool denoiseGpuWasOn = false;
    // A tool's Cancel: the document and panels back to saved, the history to
    // historyStart, without a new entry.
    void restoreToolEntry(const Preset &saved, int historyStart);
    // The Improvements page: creation with its engine registrations, release,
    // the commands held until they connect, tabs for the search, the auto row.
    void createImprovementsPage();
    void releaseImprovementsPage();
    void holdImprovementsCommands();
    void selectImprovementsTab(int index);
    void hideAutoImprove();
    void offerAutoImprove();

    ToolPanel *panels[PanelRowCount] = {};
    std::function<void()> chooserSignals[32];
    // ---- end of tool frame ----

    // ---- scan, print, tour start ----
public:
    // The scan library: beside the program, else in the installed library
    // folder; always an absolute path. Seam for tests: a non-empty path replaces it.
    static QString scanLibraryPath();
    static void setScanLibraryPath(const QString &path);
    // Capacity of the path buffer handed to the scan library, in UTF-16 units.
    static constexpr int ScanBufferUnits = 260;
    // The path the scan library wrote: at most capacity units up to the first
    // NUL, white space trimmed.
    static QString scanResultPath(const char16_t *buffer, int capacity);

    // Seam for tests: gets the full-size render of the current photo in place of
    // the print program's hand-off. Null restores the real one.
    using PrintHandOff = std::function<void(const QImage &)>;
    static void setPrintHandOff(PrintHandOff handOff);

    // The step tour's panel; only the tour edition of the editor has one.
    class TourPanel *tutorialPanel = nullptr;
    // The first-run tour offer; only on the first run of the tour edition.
    class StartupTutorialWidget *startupTutorialWidget = nullptr;
    // True while the tour panel is shown.
    bool isTutorialActive() const;
    // The tour's sample photo for a language: "tutorials/sample_<code>.jpg",
    // else "tutorials/sample.jpg".
    static QString tourSamplePath(const QString &languageCode);

public slots:
    void scan();
    void print();
    void startTutorial(const QString &from);
    // The tour ended: the sample is closed, the GPU choice put back, the start screen shown.
    void beginTour();
    // The first-run offer was declined: the ordinary start screen.
    void skipTour();

private:
    // Print and scan follow what is built of them.
    void applyCommandAvailability();
    // The tour panel and the first-run offer of the tutorial edition.
    void initTourObjects();
    // ---- end of scan, print, tour start ----

    // ---- keyboard and view events, context menu, rotation, before/after ----
public:
    // Installed on the application: history queue, view focus, hand mode, panning,
    // wheel zoom and brush size, the context menu and Return for the tool.
    bool eventFilter(QObject *watched, QEvent *event) override;
    // A mouse press outside the compare button and the tour holding the unedited view.
    bool clickOutsideHold(QObject *watched, const QEvent *event) const;
    // A key pressed on the active view: Return or Enter applies the tool, other
    // keys go to the canvas tool.
    void handleViewKey(QKeyEvent *event, QObject *watched);

    // The function search's line; null without the search widget.
    QWidget *searchLineEdit() const;

    // Input state of the filter.
    bool mouseHeld = false;
    bool viewDragging = false;
    QPointF lastDragPos;
    QCursor savedCursor;
    bool spaceHeld = false;
    bool shiftHeld = false;
    bool ctrlHeld = false;
    bool servicesStarted = false;

    // The view that shows the edited photo, and the one of the unedited photo in
    // the split view, by the GPU preference.
    QWidget *activeView() const;
    QWidget *activeBeforeView() const;

    // The view's right-click menu: rotations, save, print and close.
    QMenu *contextMenu = nullptr;
    void buildContextMenu();
    // Bakes the edits, turns the photo by angle (clockwise on screen) and adds one
    // history entry; the context menu refits the view, the Tools menu keeps the zoom.
    // In the crop tool both turn the crop frame instead.
    void rotatePhotoAndFit(int angle);
    void rotatePhoto(int angle);
    // In the crop tool the rotate commands turn the frame (180, below 1 left, else right).
    void turnCropFrame(int angle);

    QWidget *rightSplitterAreaWidget() const;
    // The magnifier hint was tried in this run.
    bool miniViewPopupShown = false;

public slots:
    void normalViewButtonPressed();
    void normalViewButtonReleased();
    void showMiniViewPopup();
    void hideMiniViewPopup();
    void showNavigatePopup();
    void hideNavigatePopup();

private slots:
    void splitViewButtonToggled(bool value);
    void on_verticalViewScrollBar_valueChanged(int value);
    void on_horizontalViewScrollBar_valueChanged(int value);

private:
    void connectViewEvents();
    // Turns the flattened working image; shared by both rotation commands.
    bool turnPhoto(int angle);
    // Ends the unedited view of the document it was started on, if that is current.
    void restoreStashedPreset();
    // Ends the unedited view as letting go of its button does, before a command acts on the edit.
    void letGoOfOriginal();
    bool filterMouse(QObject *watched, QEvent *event, int mode);
    void panTo(const QPointF &position);
    bool filterWheel(QObject *watched, QEvent *event, int mode);
    bool filterKey(QObject *watched, QEvent *event, int mode);
    // ---- end of view events ----

private:
    void adjustForm();
    void holdUnbuiltControls();
    // Locks the GPU choice off when no GPU view exists.
    void applyGpuAvailability();

    bool firstShowDone = false;
    QString pendingFile;

    MainWindowForm *ui = nullptr;
};

template <class W> W *MainWindow::makePanel(PanelRow row)
{
    return qobject_cast<W *>(createPanel(row, [this]() -> ToolPanel * { return new (std::nothrow) W(toolArea()); }));
}
