/*
 * Builds the editor's main window, connects its controls to the engine and takes it down again.
 * The constructor creates the form first, because every later step works on its widgets, and
 * reports progress to the splash as it goes. The first show starts a short timer that opens a
 * photo named on the command line. Closing leaves the open tool, stops loading and stores edits
 * and geometry, and may be refused by the tool. The destructor then withdraws from the engine,
 * which lives longer, each object of this window that it still holds.
 */
#include "gui/panels/improvements/rawpresetwidget.h"
#include "gui/shell/mainwindow/mainwindow.h"

#include "render/cpu/cpurenderer.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "render/gl/glwidget.h"
#include "gui/tuning/debugwidget.h"
#include "gui/shell/histogramwidget.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/dialogs/modalrun.h"
#include "gui/shell/modepanel.h"
#include "gui/shell/preferenceswidget.h"
#include "gui/shell/preview.h"
#include "gui/shell/search/searchwidget.h"
#include "gui/widgets/shellhooks.h"
#include "gui/shell/mainwindow/tourpanel.h"
#include "gui/shell/splash.h"
#include "gui/shell/viewcontrolpanel.h"
#include "online/socialpoll.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenuBar>
#include <QOpenGLWidget>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>

namespace {
// Set at the very start of the constructor, so code called during construction can already reach
// the window through instance().
MainWindow *g_mainWindow = nullptr;

void reportProgress(int value)
{
    // Without a splash on screen the progress value is simply dropped.
    if (Splash *splash = Splash::current())
        splash->setProgress(value);
}

constexpr int GrabStripHeight = 30;    // the part of the top edge that must be on a screen
constexpr int GrabStripWidth = 100;
constexpr int ArgumentOpenDelay = 100; // ms after the first show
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

    setWindowTitle(tr("Corvanne"));
    setAcceptDrops(true);
    qDebug().noquote().nospace() << "version: " << 6 << "." << 0 << "." << 12;

    reportProgress(15);
    restoreGeometryFromSettings();
    reportProgress(20);
    initWidgets();
    reportProgress(30);
    addControlPages();
    reportProgress(35);
    initModeFunction();
    reportProgress(40);
    connectCompositionGroup();
    reportProgress(50);
    connectRetouchGroup();
    reportProgress(60);
    connectEffectsGroup();
    reportProgress(65);
    connectDecorGroup();
    reportProgress(70);
    Engine::instance()->setViewControlPanel(ui->viewControlPanel);
    ui->modePanel->setButtonsEnabled(false);
    holdUnbuiltControls();
    connect(ui->modePanel, &ModePanel::saveButtonClicked, this, [this] { saveImageAction(QString(), false); });
    connect(ui->viewControlPanel, &ViewControlPanel::reset, this, &MainWindow::reset);
    connect(ui->viewControlPanel, &ViewControlPanel::fileButtonPressed, this, &MainWindow::fileButtonPressed);
    connect(ui->viewControlPanel, &ViewControlPanel::fileLeftButtonPressed, this, &MainWindow::fileLeftButtonPressed);
    connect(ui->viewControlPanel, &ViewControlPanel::fileRightButtonPressed, this, &MainWindow::fileRightButtonPressed);
    connect(ui->viewControlPanel, &ViewControlPanel::normalViewButtonPressed, this, &MainWindow::normalViewButtonPressed);
    connect(ui->viewControlPanel, &ViewControlPanel::normalViewButtonReleased, this,
            &MainWindow::normalViewButtonReleased);
    connect(ui->viewControlPanel, &ViewControlPanel::splitViewButtonToggled, this, &MainWindow::splitViewButtonToggled);
    // A direct connection runs letGoOfOriginal inside the emit, so the unedited view has ended
    // before the engine continues past the signal.
    connect(Engine::instance(), &Engine::normalViewEnding, this, &MainWindow::letGoOfOriginal, Qt::DirectConnection);

    // The GPU views have to be tried before applyGpuAvailability, which locks the GPU choice off
    // when there are none.
    glViewAvailable = initGLWidget();
    applyGpuAvailability();
    initViewFunction();
    reportProgress(80);
    // Only direct children are searched. When there is no preferences window the call passes null,
    // which means detached.
    attachPreferences(findChild<PreferencesWidget *>(QString(), Qt::FindDirectChildrenOnly));
    connect(Engine::instance(), &Engine::openImageRequested, this, &MainWindow::openImageAction);
    connect(ui->actionOpen, &QAction::triggered, this, [this] { openImageAction(QString(), false); });

    // Main menu.
    initMainMenu();
    reportProgress(85);
    updateRecentMenu();
    reportProgress(90);
    restoreRenderFactor();
    buildContextMenu();
    reportProgress(93);
    connectViewEvents();
    reportProgress(95);
    connectToolFrame();
    reportProgress(97);

    // Saving.
    connect(ui->actionSave, &QAction::triggered, this, &MainWindow::quickSaveAction);
    connect(ui->actionSave_as, &QAction::triggered, this, [this] { saveImageAction(QString(), false); });
    connect(ui->actionResize_and_save, &QAction::triggered, this, [this] { saveImageAction(QString(), true); });
    connect(ui->actionJPEG, &QAction::triggered, this, [this] { saveImageAction(QStringLiteral("jpg"), false); });
    connect(ui->actionPNG, &QAction::triggered, this, [this] { saveImageAction(QStringLiteral("png"), false); });
    connect(ui->actionBMP_2, &QAction::triggered, this, [this] { saveImageAction(QStringLiteral("bmp"), false); });
    connect(ui->actionTIFF, &QAction::triggered, this, [this] { saveImageAction(QStringLiteral("tiff"), false); });
    connect(Engine::instance(), &Engine::modeResizeAndSaveActivate, this, &MainWindow::modeResizeAndSaveActivate);

    // Scan, print and the tour start.
    connect(ui->modePanel, &ModePanel::scanButtonClicked, this, &MainWindow::scan);
    connect(ui->actionScan, &QAction::triggered, this, &MainWindow::scan);
    connect(ui->modePanel, &ModePanel::printButtonClicked, this, &MainWindow::print);
    connect(ui->actionPrint, &QAction::triggered, this, &MainWindow::print);
    ShellHooks::setTutorialActive([this] { return isTutorialActive(); });
    connect(ui->actionBeginTutorial, &QAction::triggered, this, [this] {
        // The open photo's path is stored before the tour starts, while that photo is still the
        // current document. With no photo or no tour panel nothing is stored.
        if (Document *doc = Engine::instance()->currentDocument(); doc && tutorialPanel)
            tutorialPanel->returnPath = doc->path;
        startTutorial(QStringLiteral("Late_Tutorial"));
    });


    // The arguments are only kept here. showEvent reads them and starts the timer, so nothing is
    // opened if the window is never shown.
    commandLine = QCoreApplication::arguments();
    argumentTimer.setSingleShot(true);
    argumentTimer.setInterval(ArgumentOpenDelay);
    connect(&argumentTimer, &QTimer::timeout, this, &MainWindow::openFileArgument);
    reportProgress(100);
}

MainWindow::~MainWindow()
{
    // Cleared only if it still points here, so that a window created later keeps its registration.
    if (g_mainWindow == this)
        g_mainWindow = nullptr;
    ModePanel::setLeaveToolHandler(nullptr);
    // The function set in the constructor captures this window and must not be called once the
    // window is gone.
    ShellHooks::setTutorialActive(nullptr);
    // Engine signals are cut before the teardown, so none reaches a half-destroyed window.
    Engine::instance()->disconnect(this);
    releasePanelRegistrations();
    // The engine outlives the window: it must not keep the views, and no loader
    // may go on drawing previews with the window's fonts once the window is gone.
    Engine *engine = Engine::instance();
    engine->stopLoaders(true);
    // This and the tests below clear an engine pointer only while it still refers to this window's
    // object; one registered by someone else stays.
    if (engine->rawPresetWidget() && engine->rawPresetWidget()->parent() == this)
        engine->setRawPresetWidget(nullptr);
    if (cpuRenderer && engine->cpuRenderer() == cpuRenderer) {
        cpuRenderer->wait();
        engine->setCpuRenderer(nullptr);
    }
    if (glWidget && engine->glWidget() == glWidget)
        engine->setGlWidget(nullptr);
    if (debugWidget && engine->debugWidget() == debugWidget)
        engine->setDebugWidget(nullptr);
    if (searchWidget && engine->searchWidget() == searchWidget)
        engine->setSearchWidget(nullptr);
    // The member is a DrawWidget while the engine keeps a CpuViewPort. The cast yields the
    // matching base pointer, whose address may differ from the widget's own.
    if (cpuRendererOrigin && engine->cpuRendererOrigin() == dynamic_cast<CpuViewPort *>(cpuRendererOrigin))
        engine->setCpuRendererOrigin(nullptr);
    if (glWidgetOrigin && engine->glWidgetOrigin() == glWidgetOrigin)
        engine->setGlWidgetOrigin(nullptr);
    if (engine->previewWidget() == ui->previewWidget)
        engine->setPreviewWidget(nullptr);
    if (engine->histogram() == ui->histogram)
        engine->setHistogram(nullptr);
    // The OpenGL placeholder is detached from the window when no GPU view exists.
    if (ui->openGLWidget && !ui->openGLWidget->parent())
        delete ui->openGLWidget;
    // The form goes last because the steps above still read widgets through it.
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
    // A menu's title in the menu bar belongs to its action, so the action is hidden and not the
    // QMenu itself.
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
    // The id selector keeps the colour on this one widget; a bare rule would spread to its
    // children.
    ui->viewWidget->setStyleSheet(QStringLiteral("#viewWidget { background-color: %1; }")
                                      .arg(AppPreferences::instance().backgroundColor.name()));
}

// Controls that follow what is built: the tool tabs follow their panels, print
// and scan the open photo.
void MainWindow::holdUnbuiltControls()
{
    applyToolAvailability();
    applyCommandAvailability();
    holdImprovementsCommands();
}

void MainWindow::setScrollBarsVisible(bool visible)
{
    ui->verticalViewScrollBar->setVisible(visible);
    ui->horizontalViewScrollBar->setVisible(visible);
}

QString MainWindow::fileArgument(const QStringList &arguments)
{
    // The first argument is the program itself, so a size of 2 means exactly one file. With two
    // files, size 3, none is opened.
    if (arguments.size() != 2)
        return QString();
    // A missing file or a folder is passed on too: opening it tells the user what is wrong.
    const QString argument = arguments.at(1);
    return argument.isEmpty() ? QString() : QFileInfo(argument).absoluteFilePath();
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Show events come again whenever the window reappears. The file argument and the placing of
    // the search box belong to the first one only.
    if (firstShowDone)
        return;
    // The window is on the screen before the photo starts loading.
    pendingFile = fileArgument(commandLine);
    if (!pendingFile.isEmpty())
        argumentTimer.start();
    firstShowDone = true;
    // The function search sits right of the last menu title, its whole height inside the menu bar.
    if (searchWidget) {
        // The search box is placed by coordinates, so the bar must have its final height before
        // the centring. A box 24 high asks for a bar of at least 26, and in a bar of 26 it sits at
        // y = 1.
        const int height = searchWidget->sizeHint().height();
        menuBar()->setMinimumHeight(height + 2);
        menuBar()->adjustSize();
        searchWidget->setGeometry(menuBar()->sizeHint().width(), (menuBar()->height() - height) / 2, searchWidget->width(),
                                  height);
    } else {
        menuBar()->adjustSize();
    }
}

void MainWindow::openFileArgument()
{
    // The path is copied and cleared before the opening, which handles events while it decodes; a
    // second call in that time finds nothing to open.
    const QString path = pendingFile;
    pendingFile.clear();
    if (path.isEmpty())
        return;
    openImageAction(path, false);
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    Engine *engine = Engine::instance();
    if (engine->currentDocument())
        engine->compute();
}

QSize MainWindow::defaultSize(const QSize &screen)
{
    // The limits join without a jump: 1289 gives 1279 and 1290 gives 1280, always leaving 10
    // pixels. Height works alike, 801 giving 719 and 802 giving 720. A 1366 x 768 screen yields
    // 1280 x 686.
    const int width = screen.width() <= 1289 ? screen.width() - 10 : 1280;
    const int height = screen.height() <= 801 ? screen.height() - 82 : 720;
    return QSize(width, height);
}

QRect MainWindow::fitOntoScreens(const QRect &rect, const QList<QRect> &screens)
{
    // With nothing to compare against, or an invalid rectangle, the input is returned unchanged.
    if (screens.isEmpty() || !rect.isValid())
        return rect;
    // Only the top strip matters, since that is where the window is dragged. Windows smaller than
    // the strip's limits need their full width or height visible instead.
    const QRect strip(rect.left(), rect.top(), rect.width(), qMin(GrabStripHeight, rect.height()));
    const int needWidth = qMin(GrabStripWidth, rect.width());
    for (const QRect &screen : screens) {
        const QRect visible = strip.intersected(screen);
        // One screen alone must show enough; parts on two screens are not added up. The whole
        // strip height is required, so a top edge even one pixel above the screen fails.
        if (visible.width() >= needWidth && visible.height() >= strip.height())
            return rect;
    }
    const QRect &target = screens.first();
    // Shrunk to the screen first, then centred. An 800 x 600 window at (1900, 100) shows only 20
    // pixels of its strip on a 1920 x 1080 screen at the origin, so it moves to (560, 240) with
    // its size kept.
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
        // fitOntoScreens falls back to the first entry, so the primary screen is moved to the
        // front; removing it first avoids a duplicate.
        if (QScreen *primary = QGuiApplication::primaryScreen()) {
            screens.removeOne(primary->availableGeometry());
            screens.prepend(primary->availableGeometry());
        }
        setGeometry(fitOntoScreens(settings.value(QStringLiteral("geometry")).toRect(), screens));
    }
    // Only a stored false ends here. On a first run the key is missing, so the window goes on to
    // be maximised.
    if (settings.contains(QStringLiteral("maximized")) && !settings.value(QStringLiteral("maximized")).toBool())
        return;
    QSize screenSize(1920, 1080);
    if (QScreen *primary = QGuiApplication::primaryScreen())
        screenSize = primary->geometry().size();
    // This replaces the stored size but keeps the stored position. It is the size the window takes
    // when the user leaves the maximised state.
    resize(defaultSize(screenSize));
    setWindowState(windowState() | Qt::WindowMaximized);
}

void MainWindow::saveGeometryToSettings()
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("MainWindow"));
    settings.setValue(QStringLiteral("maximized"), isMaximized());
    // normalGeometry is the rectangle outside the maximised state. Storing geometry() would save
    // the full-screen size as the normal one.
    settings.setValue(QStringLiteral("geometry"), normalGeometry());
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The open tool and the saved state take the edit, never the unedited view still held.
    letGoOfOriginal();
    // The tool may refuse to close. Nothing has been stopped or stored yet, so the window just
    // stays open.
    if (!closeCurrMode(true)) {
        event->ignore();
        return;
    }
    // A photo still decoding never opens into the closed window.
    if (m_opening) {
        // The waiting request is dropped before the stop, because it would otherwise be taken up
        // as soon as the running open has ended.
        m_nextOpen.clear();
        if (m_stopOpen)
            m_stopOpen();
    }
    // The window disappears before the remaining work.
    hide();
    // Handling events now lets the hiding take effect before the slower work below holds up the
    // event loop.
    QCoreApplication::processEvents();
    // The window can be closed before the delay has run out; the file argument must not be opened
    // after that.
    argumentTimer.stop();
    Engine::instance()->stopLoaders(true);
    // The photo's edits are kept for its next opening, and the cache is trimmed.
    Engine *engine = Engine::instance();
    engine->saveEdits(engine->currentDocument());
    engine->clearCache();
    saveGeometryToSettings();
    // The rating poll, until the user voted or refused it twice.
    QSettings settings;
    const int polls = settings.value(QStringLiteral("SocialPollCount"), 0).toInt();
    // Only a rejected poll raises the count here. Two refusals store 1 and then 2, and from 2 on
    // the poll no longer appears.
    if (polls < 2) {
        SocialPoll poll;
        if (runModalDialog(&poll) == QDialog::Rejected)
            settings.setValue(QStringLiteral("SocialPollCount"), polls + 1);
    }
    QMainWindow::closeEvent(event);
}

// The developer tuning panel: created hidden and registered with the engine;
// the window's preset read asks it first.
void MainWindow::createDebugWidget()
{
    // Plain new would throw instead of returning null, and the test below would never see a
    // failure. The window is the parent and deletes the panel; the destructor clears the engine's
    // pointer to it first.
    debugWidget = new (std::nothrow) DebugWidget(this);
    if (!debugWidget) {
        qCritical() << "can't create debugWidget";
        return;
    }
    Engine *engine = Engine::instance();
    engine->setDebugWidget(debugWidget);
    connect(debugWidget, &DebugWidget::valueChanged, engine, &Engine::compute);
}
