#pragma once
#include <QList>
#include <QMainWindow>
#include <QRect>
#include <QStringList>
#include <QTimer>

class MainWindowForm;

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

protected:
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
