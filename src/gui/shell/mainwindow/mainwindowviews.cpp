/*
 * Creates the picture views of the main window and keeps them in step with the GPU preference and
 * the zoom. initGLWidget makes the OpenGL views only if checkOpenGL and a trial view succeed, and
 * it has to run before initViewFunction, which stacks whatever views exist beside the CPU views
 * and the start page. A later change of the preference ends in rendererChanged, which redirects
 * the engine and swaps the pages in both stacks. zoomChanged derives the scroll bars from the
 * document's position and scale.
 */
#include "gui/shell/mainwindow/mainwindow.h"

#include "render/cpu/cpurenderer.h"
#include "engine/engine.h"
#include "render/gl/glwidget.h"
#include "render/gl/gpublacklist.h"
#include "core/logging.h"
#include "gui/widgets/drawwidget.h"
#include "gui/shell/histogramwidget.h"
#include "gui/shell/mainwindow/creationcheck.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/preferenceswidget.h"
#include "gui/shell/startupwidget.h"
#include "gui/dialogs/yesnodialog.h"
#include "services/appservices.h"
#include "tutorial/startuptutorialwidget.h"
#include "tutorial/tutorialpanel.h"

#include <QAction>
#include <QDebug>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QScrollBar>
#include <QSettings>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QTransform>

#include <memory>
#include <new>

namespace {
// Only the presence of this key is tested, not its value. Removing it from the settings makes the
// question appear again.
const QString CheckGpuWindowKey = QStringLiteral("CheckGpuWindow");
// Scroll-bar single step in view pixels, divided by the view scale.
constexpr double ScrollStepPixels = 75.0;

// The CPU view of the unedited photo: the engine hands it the finished image
// (the document's slot 1); it renders nothing itself.
class OriginDrawView : public DrawWidget, public CpuViewPort
{
public:
    explicit OriginDrawView(QWidget *parent)
        : DrawWidget(parent)
    {
    }
    QWidget *viewWidget() override { return this; }
    void wait() override {}
    void clear() override { DrawWidget::setImage(nullptr, QPoint(0, 0), true); }
    void setParamAndRender(bool) override {}
    void setImage(QImage *image, QPoint offset) override { DrawWidget::setImage(image, offset, true); }
};

// Range, steps, position and visibility of one view scroll bar. origin and size:
// the image rectangle on this axis; position: the view position; viewOrigin and
// viewSize: the view rectangle; every value is truncated toward zero.
void updateScrollBar(QScrollBar *bar, double origin, double size, double position, double viewOrigin,
                     double viewSize, double scale, int singleStep, bool keepValue)
{
    // setRange and setValue would emit valueChanged, and its receivers would take the update for
    // scrolling by the user.
    const QSignalBlocker blocker(bar);
    bar->setSingleStep(singleStep);
    // A view rectangle wider than the image (rounding) gives no negative range.
    const int maximum = qMax(0, int(size - viewSize / scale));
    // Works in image pixels. For an image of 4000, a view of 800 and a scale of 0.5, the view
    // covers 1600, so the range ends at 2400.
    bar->setRange(0, maximum);
    bar->setPageStep(int(viewSize / scale));
    // Skipped while the bar itself drives the view, so that a rounded value does not pull the
    // handle away. With origin, position and viewOrigin at 0, the example gives 2000 - 400 / 0.5 =
    // 1200, the middle of the range.
    if (!keepValue)
        bar->setValue(int(origin + size / 2 + position - (viewSize / 2 + viewOrigin) / scale));
    bar->setVisible(maximum != 0);
}
}

// Withdraws the GPU choice when there is no OpenGL view. Preference, engine flag, preferences
// window and menu entry are changed together, so that none of them still offers it.
void MainWindow::applyGpuAvailability()
{
    if (glViewAvailable)
        return;
    AppPreferences::instance().useGpu = false;
    Engine::setUseGpu(false);
    if (preferencesWidget)
        preferencesWidget->disableGpu();
    ui->actionUse_GPU->setEnabled(false);
    ui->actionUse_GPU->setVisible(false);
    ui->openGLWidget->setParent(nullptr);
    ui->openGLWidget->setEnabled(false);
    ui->openGLWidget->hide();
}

// Tries OpenGL on an offscreen surface, before any visible view depends on it. gpuRendererName is
// filled in even when the version or the renderer is then refused.
bool MainWindow::checkOpenGL()
{
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!surface.isValid() || !context.create()) {
        TLOG_ERROR << "Can't create a GL rendering context.";
        return false;
    }
    // The version and the renderer name can be asked for only while the context is current.
    if (!context.makeCurrent(&surface)) {
        TLOG_ERROR << "Can't activate the GL rendering context.";
        return false;
    }
    const QSurfaceFormat format = context.format();
    // glGetString may return null, which becomes an empty name. The text is copied into a QString
    // before the context is released.
    const char *renderer = reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER));
    gpuRendererName = QString::fromLatin1(renderer ? renderer : "");
    context.doneCurrent();
    qDebug() << "\033[0m" << "GPU renderer:" << gpuRendererName;
    if (format.majorVersion() < 2) {
        TLOG_ERROR << "OpenGL 2.0 is required";
        return false;
    }
    return GpuAcceptance::isAcceptedRenderer(gpuRendererName);
}

// On false both GL pointers are left unset, and initViewFunction goes on with the CPU views alone.
bool MainWindow::initGLWidget()
{
    if (!checkOpenGL())
        return false;
    // A hidden test view runs the OpenGL initialisation once.
    auto *test = new GLWidget;
    // Fully transparent, so that the trial window does not flash on the screen.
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
    glWidgetOrigin = new GLWidget(ui->normalViewWidget);
    glWidgetOrigin->originView = true;
    glWidget->setBackgroundColor(AppPreferences::instance().backgroundColor);
    glWidgetOrigin->setBackgroundColor(AppPreferences::instance().backgroundColor);
    return true;
}

// Fills both view stacks and registers the views with the engine. It returns early if either stack
// is missing, since each view needs its place there.
void MainWindow::initViewFunction()
{
    Engine *engine = Engine::instance();
    const QColor background = AppPreferences::instance().backgroundColor;
    if (!viewLayout || !normalViewLayout)
        return;
    if (glWidget) {
        viewLayout->addWidget(glWidget);
        normalViewLayout->addWidget(glWidgetOrigin);
        engine->setGlWidget(glWidget);
        engine->setGlWidgetOrigin(glWidgetOrigin);
    }

    cpuRenderer = created(new (std::nothrow) CpuRenderer(ui->viewWidget), "cpuRenderer");
    cpuRenderer->setBackgroundColor(background);
    viewLayout->addWidget(cpuRenderer);

    auto *origin = created(new (std::nothrow) OriginDrawView(ui->normalViewWidget), "cpuRendererOrigin");
    cpuRendererOrigin = origin;
    cpuRendererOrigin->setBackgroundColor(background);
    cpuRendererOrigin->drawAsPixmap = true;
    normalViewLayout->addWidget(cpuRendererOrigin);

    originalView = created(new (std::nothrow) DrawWidget(ui->viewWidget), "originalView");
    originalView->drawAsPixmap = true;
    originalView->setBackgroundColor(background);
    viewLayout->addWidget(originalView);

    startupWidget = created(new (std::nothrow) StartupWidget(ui->viewWidget), "startupWidget");
    viewLayout->addWidget(startupWidget);
    // startupWidget is the context object, so the connection ends with it although the lambda
    // works on the main window.
    connect(startupWidget, &StartupWidget::openButtonClicked, startupWidget,
            [this] { openImageAction(QString(), false); }, Qt::DirectConnection);
    connect(startupWidget, &StartupWidget::tutorialButtonClicked, startupWidget,
            [this] { triggerOnlineTutorial(); }, Qt::DirectConnection);
    connect(startupWidget, &StartupWidget::recentButtonClicked, startupWidget,
            [this](const QPoint &position) { showRecentMenuAt(position); }, Qt::DirectConnection);

    // Must follow the creation of startupWidget, to which it connects, and precede the choice of
    // the first page below.
    initTourObjects();

    engine->setCpuRenderer(cpuRenderer);
    engine->setCpuRendererOrigin(origin);
    engine->setHistogram(ui->histogram);

    connect(engine, &Engine::zoomChanged, this, &MainWindow::zoomChanged);

    viewLayout->setCurrentWidget(startupWidget);
    // The first run of the tutorial edition starts on the tour offer.
    if (startupTutorialWidget)
        viewLayout->setCurrentWidget(startupTutorialWidget);
    repaint();
}

// Does nothing outside the "tutr" build variant. The panel is made on each run of that variant,
// the tour offer only when the run count is exactly 1.
void MainWindow::initTourObjects()
{
    AppServices *services = AppServices::instance();
    if (services->buildVariant() != QLatin1String("tutr"))
        return;
    auto *panel = created(new (std::nothrow) TutorialPanel(this), "tutorialPanel");
    tutorialPanel = panel;
    connect(startupWidget, &StartupWidget::beginTutorialButtonClicked, this,
            [this] { startTutorial(QStringLiteral("Late_Tutorial")); });
    connect(panel, &TutorialPanel::beginButtonClicked, this, &MainWindow::beginTour);
    if (services->runCount() != 1)
        return;
    startupTutorialWidget = created(new (std::nothrow) StartupTutorialWidget(ui->viewWidget), "startupTutorialWidget");
    viewLayout->addWidget(startupTutorialWidget);
    connect(startupTutorialWidget, &StartupTutorialWidget::beginButtonClicked, this,
            [this] { startTutorial(QStringLiteral("Startup_Tutorial")); });
    connect(startupTutorialWidget, &StartupTutorialWidget::skipButtonClicked, this, &MainWindow::skipTour);
}

// Switches to another preferences window. The old one is disconnected first, so that
// rendererChanged is not run by both; null only detaches.
void MainWindow::attachPreferences(PreferencesWidget *prefs)
{
    if (gpuPreferences)
        disconnect(gpuPreferences, nullptr, this, nullptr);
    gpuPreferences = prefs;
    if (!prefs)
        return;
    connect(prefs, &PreferencesWidget::gpuChanged, this, &MainWindow::rendererChanged);
}

// Without a photo only the engine flag changes, and the pages are left alone.
void MainWindow::rendererChanged()
{
    // The engine draws through the view the preference names, when that view exists.
    const bool gpu = AppPreferences::instance().useGpu && glWidget;
    Engine::setUseGpu(gpu);
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (!doc)
        return;
    if (gpu) {
        // A QOpenGLWidget sets up its context when it is first shown, so the pages come to the
        // front before images are handed to them.
        viewLayout->setCurrentWidget(glWidget);
        normalViewLayout->setCurrentWidget(glWidgetOrigin);
        repaint();
        glWidgetOrigin->setOriginalImage(doc->images[0]);
        glWidget->setRaysTexture(doc->images[7]);
        engine->precompute(true);
        engine->moved(true);
        checkGpuWindow();
    } else {
        engine->precompute(true);
        engine->moved(true);
        // Waits for the new picture before the CPU page is shown; otherwise the view could appear
        // with an old one.
        cpuRenderer->wait();
        viewLayout->setCurrentWidget(cpuRenderer);
        normalViewLayout->setCurrentWidget(cpuRendererOrigin);
        repaint();
    }
}

// Asks once whether the GPU view shows the photo correctly, and falls back to the CPU if not.
void MainWindow::checkGpuWindow()
{
    // Only a photo shown by the GPU view can be judged.
    QSettings settings;
    if (settings.contains(CheckGpuWindowKey) || !AppPreferences::instance().useGpu || !glWidget)
        return;
    YesNoDialog dialog(this);
    dialog.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    dialog.setText(tr("Is the photo displayed correctly?\n"));
    dialog.setModal(true);
    dialog.setWindowTitle(tr("Acceleration of the program"));
    dialog.setShowBoxVisible(false);
    dialog.setYesHighlighted(true);
    dialog.setYesText(tr("Yes, correct"));
    dialog.setNoText(tr("Not correct"));
    dialog.exec();
    // Stored before the switch below, so the question is never asked twice.
    settings.setValue(CheckGpuWindowKey, true);
    settings.sync();
    // Any answer of 0 or less counts as not correct.
    if (dialog.answer > 0)
        return;
    gpuDisplayConfirmed = false;
    {
        // Keeps the menu entry from running its own handler; the switch is made once, by
        // setGpuPreference.
        const QSignalBlocker blocker(ui->actionUse_GPU);
        ui->actionUse_GPU->setChecked(false);
    }
    setGpuPreference(false);
}

// Looks for the attached preferences window, then for any child of that type, and last makes a
// temporary one, which is deleted on return.
void MainWindow::setGpuPreference(bool on)
{
    PreferencesWidget *preferences = gpuPreferences ? gpuPreferences.data() : findChild<PreferencesWidget *>();
    // Before the preferences window exists a hidden one, which loads the stored
    // preferences, takes the choice.
    std::unique_ptr<PreferencesWidget> hidden;
    if (!preferences) {
        hidden = std::make_unique<PreferencesWidget>();
        preferences = hidden.get();
    }
    // A locked box keeps its state.
    preferences->setUseGpuChecked(on);
    preferences->saveSettings();
    // The attached window reports the change through gpuChanged. Others are not connected, so the
    // renderer is switched here, after the save.
    if (preferences != gpuPreferences)
        rendererChanged();
}

// Runs after changes of zoom or position. In the brush and gradient modes 12 to 16 it also brings
// up the navigation hint.
void MainWindow::zoomChanged()
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (!doc)
        return;
    const int mode = engine->mode();
    if (mode >= 12 && mode <= 16)
        showNavigatePopup();
    if (engine->normalView)
        return;
    const QImage &image = doc->preset.mainImg;
    QRectF rect(0, 0, image.width(), image.height());
    // The GPU path measures the image after the geometry step, so the rectangle can differ from
    // the plain image size; its corner is moved back to 0.
    if (Engine::useGpu() && glWidget) {
        QTransform transform;
        engine->computeGeometry(rect, transform);
        rect.moveTopLeft(QPointF(0, 0));
    }
    const double scale = doc->scale;
    // The step is constant on the screen: at scale 0.5 it is 150 image pixels, at scale 2 it is
    // 37.
    const int singleStep = int(ScrollStepPixels / scale);
    const QRectF &view = doc->viewRect;
    updateScrollBar(ui->horizontalViewScrollBar, rect.x(), rect.width(), doc->pos.x(), view.x(), view.width(), scale,
                    singleStep, scrollBarDriving);
    updateScrollBar(ui->verticalViewScrollBar, rect.y(), rect.height(), doc->pos.y(), view.y(), view.height(), scale,
                    singleStep, scrollBarDriving);
    // The flag holds for one update only, so the next zoom from elsewhere positions the bars
    // again.
    scrollBarDriving = false;
}


// Triggers the menu action, so that the start page and the menu share one handler.
void MainWindow::triggerOnlineTutorial()
{
    ui->actionOnline_tutorial->trigger();
}
