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
    // Views (created by the constructor): the GPU view only when OpenGL is usable.
    GLWidget *glWidget = nullptr;
    CpuRenderer *cpuRenderer = nullptr;
    // Pages of the form's view area.
    QStackedLayout *viewLayout = nullptr;

    // Probes OpenGL with an offscreen context: false when no context can be made,
    // the version is below 2.0 or the renderer is not accepted.
    bool checkOpenGL();
    // Creates the GPU view when OpenGL is usable; returns whether it exists.
    bool initGLWidget();
    // Creates the CPU view and registers the views with the engine.
    void initViewFunction();
    // ---- end of views ----

    // ---- main menu, language, file strip, colourisation quality, recent photos ----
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
