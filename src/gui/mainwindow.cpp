#include "gui/mainwindow.h"

#include "gui/mainwindowform.h"
#include "gui/preferenceswidget.h"
#include "gui/splash.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QOpenGLWidget>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>

namespace {
MainWindow *g_mainWindow = nullptr;

void reportProgress(int value)
{
    if (Splash *splash = Splash::current())
        splash->setProgress(value);
}

constexpr int GrabStripHeight = 30;    // the part of the top edge that must be on a screen
constexpr int GrabStripWidth = 100;
}

MainWindow *MainWindow::instance() { return g_mainWindow; }

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    g_mainWindow = this;
    ui = new MainWindowForm;
    ui->setupUi(this);
    reportProgress(5);
    adjustForm();
    reportProgress(10);
    reportProgress(15);
    restoreGeometryFromSettings();
    reportProgress(20);
    reportProgress(100);
}

MainWindow::~MainWindow()
{
    if (g_mainWindow == this)
        g_mainWindow = nullptr;
    delete ui;
}

// The entries of tools that have no panel in this editor, and the parts of the
// window that stay hidden until a photo or their feature needs them.
void MainWindow::adjustForm()
{
    ui->verticalViewScrollBar->hide();
    ui->horizontalViewScrollBar->hide();
    ui->actionPreferencese->setVisible(false);
    ui->menuTools->setEnabled(false);
    ui->menuRetouch->setEnabled(false);
    ui->menuEffects->setEnabled(false);
    ui->toolHeader->hide();
    ui->previewWidget->hide();
    ui->pluginWidget->hide();
    ui->actionSamples->setVisible(false);
    ui->menuLearning_Articles->menuAction()->setVisible(false);
    ui->menuEffects->menuAction()->setVisible(false);
    ui->actionBeginTutorial->setVisible(false);
    for (QAction *action : {ui->actionLinear_gradient, ui->actionRadial_gradient, ui->actionGlamour,
                            ui->actionRed_eyes_correction, ui->actionFace_plastic, ui->actionForeground_extraction,
                            ui->actionInsert_Picture, ui->actionTone_mapping, ui->actionFilm_grain, ui->actionSunrays})
        action->setVisible(false);
    ui->menuFast_export->menuAction()->setVisible(false);

    // Until a view is placed in it, the view area shows the views' background
    // and not the bare OpenGL placeholder.
    ui->openGLWidget->hide();
    ui->viewWidget->setStyleSheet(QStringLiteral("#viewWidget { background-color: %1; }")
                                      .arg(AppPreferences::instance().backgroundColor.name()));
}

QSize MainWindow::defaultSize(const QSize &screen)
{
    const int width = screen.width() <= 1289 ? screen.width() - 10 : 1280;
    const int height = screen.height() <= 801 ? screen.height() - 82 : 720;
    return QSize(width, height);
}

QRect MainWindow::fitOntoScreens(const QRect &rect, const QList<QRect> &screens)
{
    if (screens.isEmpty() || !rect.isValid())
        return rect;
    const QRect strip(rect.left(), rect.top(), rect.width(), qMin(GrabStripHeight, rect.height()));
    const int needWidth = qMin(GrabStripWidth, rect.width());
    for (const QRect &screen : screens) {
        const QRect visible = strip.intersected(screen);
        if (visible.width() >= needWidth && visible.height() >= strip.height())
            return rect;
    }
    const QRect &target = screens.first();
    QRect fitted(QPoint(0, 0), rect.size().boundedTo(target.size()));
    fitted.moveCenter(target.center());
    return fitted;
}

void MainWindow::restoreGeometryFromSettings()
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("MainWindow"));
    if (settings.contains(QStringLiteral("geometry"))) {
        QList<QRect> screens;
        for (QScreen *screen : QGuiApplication::screens())
            screens << screen->availableGeometry();
        if (QScreen *primary = QGuiApplication::primaryScreen()) {
            screens.removeOne(primary->availableGeometry());
            screens.prepend(primary->availableGeometry());
        }
        setGeometry(fitOntoScreens(settings.value(QStringLiteral("geometry")).toRect(), screens));
    }
    if (settings.contains(QStringLiteral("maximized")) && !settings.value(QStringLiteral("maximized")).toBool())
        return;
    QSize screenSize(1920, 1080);
    if (QScreen *primary = QGuiApplication::primaryScreen())
        screenSize = primary->geometry().size();
    resize(defaultSize(screenSize));
    setWindowState(windowState() | Qt::WindowMaximized);
}

void MainWindow::saveGeometryToSettings()
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("MainWindow"));
    settings.setValue(QStringLiteral("maximized"), isMaximized());
    settings.setValue(QStringLiteral("geometry"), normalGeometry());
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    saveGeometryToSettings();
    QMainWindow::closeEvent(event);
}
