/*
 * Builds the main window around two interchangeable picture views, one drawn by OpenGL and one by
 * the CPU, and drives the opening of a photo. The constructor tests the GPU, switches it off where
 * it fails and registers the views with the engine. The menu, an engine request, a dropped file
 * and the command line all end in openImageAction(), which loads the file, picks the view and
 * renders. The engine outlives the window, so the destructor takes the views back from it.
 * Geometry is restored at construction and saved on closing.
 */
#include "gui/mainwindow.h"

#include "cpurenderer.h"
#include "engine.h"
#include "glwidget.h"
#include "gpu/gpublacklist.h"
#include "logging.h"
#include "gui/mainwindowform.h"
#include "gui/preferenceswidget.h"
#include "gui/splash.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPushButton>
#include <QStackedLayout>
#include <QStandardPaths>
#include <QUrl>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QOpenGLWidget>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>

namespace {
MainWindow *g_mainWindow = nullptr;

// Does nothing when no splash screen is up.
void reportProgress(int value)
{
    if (Splash *splash = Splash::current())
        splash->setProgress(value);
}

constexpr int GrabStripHeight = 30;    // the part of the top edge that must be on a screen
constexpr int GrabStripWidth = 100;
constexpr int ArgumentOpenDelay = 100; // ms after the first show
constexpr int RecentLimit = 10;

// When set, these replace the file dialog and the warning box; empty ones leave the Qt dialogs in
// use.
MainWindow::OpenDialogRunner g_openDialogRunner;
MainWindow::WarningRunner g_warningRunner;

// Suffixes are lower case without a dot, because dragEnterEvent() compares them with a lowered
// suffix.
const QStringList &imageSuffixes()
{
    static const QStringList list{"jpg", "jpeg", "png", "bmp", "gif", "tif", "tiff"};
    return list;
}

const QStringList &rawSuffixes()
{
    static const QStringList list{"3fr", "ari", "arw", "bay", "crw", "cr2", "cap", "raf", "dcs", "dcr",
                                  "dng", "drf", "eip", "erf", "fff", "iiq", "k25", "kdc", "mdc", "mef",
                                  "mos", "mrw", "nef", "nrw", "obm", "orf", "pef", "ptx", "pxn", "r3d",
                                  "raw", "rwl", "rw2", "rwz", "sr2", "srf", "srw", "x3f"};
    return list;
}

// Turns {"jpg", "png"} into "*.jpg *.png", the form a file dialog filter expects.
QString patterns(const QStringList &suffixes)
{
    QStringList out;
    for (const QString &suffix : suffixes)
        out << QStringLiteral("*.") + suffix;
    return out.join(QLatin1Char(' '));
}

// Durations of the stages of one opening, written to the log at its end.
class StageLog
{
public:
    StageLog() { timer.start(); }
    // Call at the end of a stage: restart() returns the time since the previous call and begins
    // the next stage. Stages of 5 and 40 ms add up to a total of 45.
    void record(const char *label)
    {
        const qint64 ms = timer.restart();
        entries << QStringLiteral("%1 %2 ms").arg(QLatin1String(label)).arg(ms);
        total += ms;
    }
    // Drops the time since the last record, which then counts for no stage and not for the total.
    void skip() { timer.restart(); }
    void write() const
    {
        for (const QString &entry : entries)
            qDebug().noquote() << "\033[38;5;11m" << entry;
        if (total != 0)
            qDebug().noquote() << "\033[38;5;11m" << "Full load image " << total << " ms";
    }

private:
    QElapsedTimer timer;
    QStringList entries;
    qint64 total = 0;
};
}

void MainWindow::setOpenDialogRunner(OpenDialogRunner runner) { g_openDialogRunner = std::move(runner); }
void MainWindow::setWarningRunner(WarningRunner runner) { g_warningRunner = std::move(runner); }

MainWindow *MainWindow::instance() { return g_mainWindow; }

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    // Set first, so instance() already works while the form and the views are built.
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

    // The order matters: initGLWidget() decides whether a GPU view exists, applyGpuAvailability()
    // turns the GPU off if not, and initViewFunction() stacks whatever views there are.
    glViewAvailable = initGLWidget();
    applyGpuAvailability();
    initViewFunction();
    connect(Engine::instance(), &Engine::openImageRequested, this, &MainWindow::openImageAction);
    connect(ui->actionOpen, &QAction::triggered, this, [this] { openImageAction(QString(), false); });

    // Only stored here; the first showEvent() looks for a file among the arguments.
    commandLine = QCoreApplication::arguments();
    argumentTimer.setSingleShot(true);
    argumentTimer.setInterval(ArgumentOpenDelay);
    connect(&argumentTimer, &QTimer::timeout, this, &MainWindow::openFileArgument);
    reportProgress(100);
}

MainWindow::~MainWindow()
{
    if (g_mainWindow == this)
        g_mainWindow = nullptr;
    // The engine outlives the window: it must not keep the views.
    Engine *engine = Engine::instance();
    // The engine's view is compared first, as another window may have registered its own. The
    // renderer has to finish before its widget is destroyed with the window.
    if (cpuRenderer && engine->cpuRenderer() == cpuRenderer) {
        cpuRenderer->wait();
        engine->setCpuRenderer(nullptr);
    }
    if (glWidget && engine->glWidget() == glWidget)
        engine->setGlWidget(nullptr);
    // The OpenGL placeholder is detached from the window when no GPU view exists.
    if (ui->openGLWidget && !ui->openGLWidget->parent())
        delete ui->openGLWidget;
    // Comes last, since the lines above still read pointers held by the form.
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
    // A menu leaves the menu bar through its menuAction(); hiding the QMenu itself would only
    // close its popup.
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
    // The selector limits the colour to the widget with that object name, so child widgets don't
    // take it over.
    ui->viewWidget->setStyleSheet(QStringLiteral("#viewWidget { background-color: %1; }")
                                      .arg(AppPreferences::instance().backgroundColor.name()));
}

// Must run after initGLWidget(). Clearing both the preference and the engine's flag makes
// openImageAction() take the CPU branch.
void MainWindow::applyGpuAvailability()
{
    if (glViewAvailable)
        return;
    AppPreferences::instance().useGpu = false;
    Engine::setUseGpu(false);
    ui->actionUse_GPU->setEnabled(false);
    ui->actionUse_GPU->setVisible(false);
    // Without a parent nothing deletes the placeholder automatically, so the destructor does it.
    ui->openGLWidget->setParent(nullptr);
    ui->openGLWidget->setEnabled(false);
    ui->openGLWidget->hide();
}

void MainWindow::setScrollBarsVisible(bool visible)
{
    ui->verticalViewScrollBar->setVisible(visible);
    ui->horizontalViewScrollBar->setVisible(visible);
}

// Accepts just the program name plus one path. A missing file, a folder or further arguments give
// an empty string; a relative path is resolved against the current folder.
QString MainWindow::fileArgument(const QStringList &arguments)
{
    if (arguments.size() != 2)
        return QString();
    const QFileInfo info(arguments.at(1));
    return info.exists() && info.isFile() ? info.absoluteFilePath() : QString();
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // A window gets show events again after being hidden or minimised; the file argument must be
    // opened only once.
    if (firstShowDone)
        return;
    // The window is on the screen before the photo starts loading.
    pendingFile = fileArgument(commandLine);
    if (!pendingFile.isEmpty())
        argumentTimer.start();
    firstShowDone = true;
    menuBar()->adjustSize();
}

void MainWindow::openFileArgument()
{
    const QString path = pendingFile;
    // Cleared before opening, because openImageAction() processes events and could otherwise meet
    // the same path again.
    pendingFile.clear();
    if (path.isEmpty())
        return;
    openImageAction(path, false);
}

// Tests OpenGL on an offscreen surface, so no window appears. The checks run from cheap to
// specific: a context can be created, it can be made current, its version is at least 2, and the
// renderer's name is accepted.
bool MainWindow::checkOpenGL()
{
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!surface.isValid() || !context.create()) {
        TLOG_ERROR << "Can't create a GL rendering context.";
        return false;
    }
    if (!context.makeCurrent(&surface)) {
        TLOG_ERROR << "Can't activate the GL rendering context.";
        return false;
    }
    const QSurfaceFormat format = context.format();
    // glGetString() needs a current context and may return null, so the name is copied before
    // doneCurrent() and null becomes an empty string.
    const char *renderer = reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER));
    gpuRendererName = QString::fromLatin1(renderer ? renderer : "");
    context.doneCurrent();
    qDebug() << "\033[0m" << "GPU renderer:" << gpuRendererName;
    // The context reports the version it really got: 1.4 is turned down, 2.1 goes on to the name
    // check.
    if (format.majorVersion() < 2) {
        TLOG_ERROR << "OpenGL 2.0 is required";
        return false;
    }
    return GpuAcceptance::isAcceptedRenderer(gpuRendererName);
}

// On false glWidget stays null, which the other methods test before using the GPU view.
bool MainWindow::initGLWidget()
{
    if (!checkOpenGL())
        return false;
    // A hidden test view runs the OpenGL initialisation once.
    auto *test = new GLWidget;
    // Zero opacity and the small frameless window keep the brief show() from being noticed.
    test->setWindowOpacity(0);
    test->resize(64, 64);
    test->setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    test->show();
    test->setWindowOpacity(0);
    test->hide();
    const bool supported = test->isGpuSupported();
    delete test;
    if (!supported) {
        qDebug() << "\033[0m" << "GPU not support";
        return false;
    }
    glWidget = new GLWidget(ui->viewWidget);
    glWidget->setBackgroundColor(AppPreferences::instance().backgroundColor);
    return true;
}

// The stacked layout shows one view at a time. The CPU view is always created, so there is
// something to fall back on when glWidget is null or the GPU is switched off.
void MainWindow::initViewFunction()
{
    Engine *engine = Engine::instance();
    viewLayout = new QStackedLayout(ui->viewWidget);
    viewLayout->setContentsMargins(0, 0, 0, 0);
    if (glWidget) {
        viewLayout->addWidget(glWidget);
        engine->setGlWidget(glWidget);
    }
    cpuRenderer = new CpuRenderer(ui->viewWidget);
    cpuRenderer->setBackgroundColor(AppPreferences::instance().backgroundColor);
    viewLayout->addWidget(cpuRenderer);
    engine->setCpuRenderer(cpuRenderer);
}

// Entries are separated by ";;" as QFileDialog expects, and the first is the one selected at the
// start. The short form holds the common image formats alone, without RAW.
QString MainWindow::imageFileFilter(bool full)
{
    const QString images = tr("Images") + QStringLiteral(" (") + patterns(imageSuffixes()) + QLatin1Char(')');
    if (!full)
        return images;
    return tr("All images") + QStringLiteral(" (") + patterns(imageSuffixes() + rawSuffixes()) + QStringLiteral(");;")
           + images + QStringLiteral(";;") + tr("RAW") + QStringLiteral(" (") + patterns(rawSuffixes())
           + QStringLiteral(");;") + tr("All formats") + QStringLiteral(" (*)");
}

// Opens a photo from start to finish; an empty path asks the user for one. Cancelling or a failed
// load returns before the view, the title and the recent list are changed.
void MainWindow::openImageAction(const QString &pathArgument, bool fromTutor)
{
    Q_UNUSED(fromTutor)
    QSettings settings;
    QStringList recent = settings.value(QStringLiteral("openRecent")).toStringList();
    QString folder;
    if (!recent.isEmpty())
        folder = recent.first();
    else if (!QStandardPaths::standardLocations(QStandardPaths::PicturesLocation).isEmpty())
        folder = QStandardPaths::standardLocations(QStandardPaths::PicturesLocation).first();

    QString path = pathArgument;
    // With one kind of slash, the same file is found again in the recent list, which compares
    // plain strings.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.isEmpty()) {
        const QString caption = tr("Open image");
        const QString filter = imageFileFilter(true);
        path = g_openDialogRunner ? g_openDialogRunner(this, caption, folder, filter)
                                  : QFileDialog::getOpenFileName(this, caption, folder, filter);
        if (path.isEmpty())
            return;
    }

    StageLog stages;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    setCursor(Qt::WaitCursor);
    // Lets the closed file dialog vanish and the wait cursor appear before the long load.
    QCoreApplication::processEvents();
    stages.record("Start open load image");

    Engine *engine = Engine::instance();
    const Engine::OpenError result = engine->open(path);
    stages.record("Engine::open");
    // Just this result counts as a failure; any other one carries on with the opening.
    if (result == Engine::OpenFailed) {
        // An early return has to restore the cursor itself, as the normal path does so at its end.
        setCursor(Qt::ArrowCursor);
        TLOG_ERROR << "cant load image" << engine->lastOpenError();
        const QString title = tr("Warning");
        const QString text = tr("Can't load file: ") + path;
        if (g_warningRunner) {
            g_warningRunner(this, title, text);
        } else {
            QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, this);
            box.addButton(QStringLiteral("     OK     "), QMessageBox::AcceptRole);
            box.exec();
        }
        return;
    }

    Document *doc = engine->currentDocument();
    setScrollBarsVisible(false);
    // The GPU view is brought to the front before precomputing. The CPU view comes up only after
    // its renderer has finished, so it doesn't appear in the middle of a run.
    if (Engine::useGpu() && glWidget) {
        viewLayout->setCurrentWidget(glWidget);
        engine->precompute(true);
    } else {
        engine->precompute(true);
        cpuRenderer->wait();
        viewLayout->setCurrentWidget(cpuRenderer);
    }
    stages.record("Precompute & init presets");

    // Removing first avoids duplicates: opening c with a, b, c in the list gives c, a, b. The
    // newest path stays in front, where the next file dialog looks for it, and the oldest drop out
    // beyond ten.
    recent.removeAll(path);
    recent.prepend(path);
    while (recent.size() > RecentLimit)
        recent.removeLast();
    settings.setValue(QStringLiteral("openRecent"), recent);

    setWindowTitle(tr("Corvanne") + QStringLiteral(" - ") + QFileInfo(path).fileName());
    stages.record("Path & main widget init");

    engine->fitInViewUpd(0.99f, false);
    // A fit that would enlarge a small picture is replaced by the 100% view: a scale of 2.5 goes
    // to view100(), while 0.4 is kept and just computed.
    if (doc && doc->viewScale() > 1.0f)
        engine->view100();
    else
        engine->compute();
    emit engine->zoomChanged();
    stages.record("Fit image");
    stages.skip();

    // These actions need an open photo, so they are enabled only after a successful load.
    for (QAction *action : {ui->actionSave, ui->actionSave_as, ui->actionZoom_in, ui->actionZoom_out,
                            ui->actionFit_in_view, ui->action100})
        action->setEnabled(true);
    stages.record("Init all widgets");

    engine->moved(true);
    // The renderer is waited for and queued events are handled before the history is reset and the
    // histogram updated, so both start from the finished state of the new photo.
    engine->waitRenderer();
    QCoreApplication::processEvents();
    stages.record("Engine::moved & wait");
    engine->resetHistory();
    engine->updateHistogram();
    setCursor(Qt::ArrowCursor);
    stages.record("init other widgets & updateHistogramImages 2");
    stages.write();
}

namespace {
// The local path of the first URL of a drag, or empty.
QString firstDroppedFile(const QMimeData *data)
{
    if (!data || !data->hasUrls() || data->urls().isEmpty())
        return QString();
    // toLocalFile() is empty for a URL that is no file, such as a web link, and both drag handlers
    // then ignore the drag.
    return data->urls().first().toLocalFile();
}
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    const QString path = firstDroppedFile(event->mimeData());
    if (path.isEmpty())
        return;
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (imageSuffixes().contains(suffix) || rawSuffixes().contains(suffix))
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    const QString path = firstDroppedFile(event->mimeData());
    if (path.isEmpty())
        return;
    // Opening blocks, so it starts after this handler has returned and the drag is over. The path
    // is captured by value, and with the window as context the call is dropped if the window is
    // destroyed first.
    QTimer::singleShot(1, Qt::PreciseTimer, this, [this, path] { openImageAction(path, false); });
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    Engine *engine = Engine::instance();
    // The view area has changed size, so an open photo is computed again for it.
    if (engine->currentDocument())
        engine->compute();
}

// Small screens leave a margin, larger ones get 1280 x 720. The limits are where both meet: 1290 -
// 10 is 1280 and 802 - 82 is 720. A 1366 x 768 screen gives 1280 x 686.
QSize MainWindow::defaultSize(const QSize &screen)
{
    const int width = screen.width() <= 1289 ? screen.width() - 10 : 1280;
    const int height = screen.height() <= 801 ? screen.height() - 82 : 720;
    return QSize(width, height);
}

// Keeps a saved window reachable by its top edge. One single screen must show the strip's full
// height and up to 100 pixels of its width, otherwise the window is centred on the first screen.
// An 800 x 600 window at (1900, 100) shows 20 columns on a lone 1920 x 1080 screen and moves to
// (560, 240). An invalid rectangle or an empty screen list returns the input unchanged.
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
    // A window larger than the target screen is cut down to it before being centred.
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
            // The primary screen goes to the front, because fitOntoScreens() centres a lost window
            // on the first one.
            screens.removeOne(primary->availableGeometry());
            screens.prepend(primary->availableGeometry());
        }
        setGeometry(fitOntoScreens(settings.value(QStringLiteral("geometry")).toRect(), screens));
    }
    // Only a window saved as not maximised keeps the restored rectangle. A first start or a
    // maximised one goes on to the default size, which is what leaving the maximised state returns
    // to.
    if (settings.contains(QStringLiteral("maximized")) && !settings.value(QStringLiteral("maximized")).toBool())
        return;
    // Stands in when no primary screen is reported.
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
    // normalGeometry() is the rectangle outside the maximised state, so a maximised window doesn't
    // store the whole screen as its size.
    settings.setValue(QStringLiteral("geometry"), normalGeometry());
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The window disappears before the remaining work.
    hide();
    QCoreApplication::processEvents();
    // A window closed right after its first show must not start loading the file argument.
    argumentTimer.stop();
    saveGeometryToSettings();
    QMainWindow::closeEvent(event);
}
