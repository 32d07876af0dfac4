/*
 * Decides whether the photo can be shown through OpenGL and builds the view widgets to match.
 * initGLWidget creates the GPU view only after two probes succeed: the context test in checkOpenGL
 * and a short-lived trial widget. initViewFunction stacks the views and registers them with the
 * engine. It looks at glWidget only once, so initGLWidget has to run before it.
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

void MainWindow::applyGpuAvailability()
{
    if (glViewAvailable)
        return;
    // Preference, engine flag and menu action change together, so none of them still offers or
    // requests the GPU.
    AppPreferences::instance().useGpu = false;
    Engine::setUseGpu(false);
    ui->actionUse_GPU->setEnabled(false);
    ui->actionUse_GPU->setVisible(false);
    // Without a parent this widget is a top-level window, so it has to stay hidden or it would
    // appear on its own.
    ui->openGLWidget->setParent(nullptr);
    ui->openGLWidget->setEnabled(false);
    ui->openGLWidget->hide();
}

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
    // glGetString needs the current context, so this comes before doneCurrent. A null result
    // becomes an empty name.
    const char *renderer = reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER));
    gpuRendererName = QString::fromLatin1(renderer ? renderer : "");
    context.doneCurrent();
    qDebug() << "\033[0m" << "GPU renderer:" << gpuRendererName;
    // Only the major version counts: 1.5 is refused, 2.1 goes on to the renderer test.
    if (format.majorVersion() < 2) {
        TLOG_ERROR << "OpenGL 2.0 is required";
        return false;
    }
    return GpuAcceptance::isAcceptedRenderer(gpuRendererName);
}

bool MainWindow::initGLWidget()
{
    if (!checkOpenGL())
        return false;
    // A hidden test view runs the OpenGL initialisation once.
    auto *test = new GLWidget;
    test->setWindowOpacity(0);
    test->resize(64, 64);
    test->setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    test->show();
    test->setWindowOpacity(0);
    test->hide();
    // Asked only after show(), which triggers the OpenGL initialisation.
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

void MainWindow::initViewFunction()
{
    Engine *engine = Engine::instance();
    viewLayout = new QStackedLayout(ui->viewWidget);
    viewLayout->setContentsMargins(0, 0, 0, 0);
    // A stacked layout shows the first widget added, so the GPU view starts in front when it
    // exists, otherwise the CPU view.
    if (glWidget) {
        viewLayout->addWidget(glWidget);
        engine->setGlWidget(glWidget);
    }
    cpuRenderer = new CpuRenderer(ui->viewWidget);
    cpuRenderer->setBackgroundColor(AppPreferences::instance().backgroundColor);
    viewLayout->addWidget(cpuRenderer);
    engine->setCpuRenderer(cpuRenderer);
}
