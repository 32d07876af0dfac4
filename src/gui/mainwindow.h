#pragma once
#include <QList>
#include <QMainWindow>
#include <QRect>
#include <QStringList>
#include <QTimer>

#include <functional>

class CpuRenderer;
class GLWidget;
class MainWindowForm;
class PopupWidget;
class QStackedLayout;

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
    PreferencesWidget *gpuPreferences = nullptr;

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
    // ---- end of opening ----

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void adjustForm();
    void holdUnbuiltControls();
    // Locks the GPU choice off when no GPU view exists.
    void applyGpuAvailability();

    bool firstShowDone = false;
    QString pendingFile;

    MainWindowForm *ui = nullptr;
};
