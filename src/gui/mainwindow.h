#pragma once
#include <QList>
#include <QMainWindow>
#include <QRect>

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

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void adjustForm();

    MainWindowForm *ui = nullptr;
};
