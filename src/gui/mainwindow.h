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
    void checkGpuWindow();
    void showStartupWidget();
    // Pops up the recent-photo menu at position when photos were opened before.
    void showRecentPopup(const QPoint &position);
    void triggerOnlineTutorial();

private:
    // Cleared when the preferences window is destroyed.
    PreferencesWidget *gpuPreferences = nullptr;

public:
    // ---- end of views ----

    // ---- main menu, language, file strip, colourisation quality, recent photos ----
    // ---- end of main menu ----

    // ---- saving ----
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

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    // ---- end of opening ----

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void adjustForm();
    // Locks the GPU choice off when no GPU view exists.
    void applyGpuAvailability();

    bool firstShowDone = false;
    QString pendingFile;

    MainWindowForm *ui = nullptr;
};
