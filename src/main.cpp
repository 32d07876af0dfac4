/*
 * Starts the program, runs its main window and shuts the services down. Message logging and the Qt
 * settings come before the application object; type, back-end and dialog registration, the engine,
 * fonts, translators and style sheets come before the window. A splash screen covers the time
 * until the window is built. Once the event loop has ended, the window is destroyed first, then
 * usage tracking is closed and its last events are sent.
 */
#include "algorithms/autocorrection.h"
#include "algorithms/colorize/colorize.h"
#include "gui/dialogs/batchdialogs.h"
#include "algorithms/facerecognize.h"
#include "engine/engine.h"
#include "engine/engineplugins.h"
#include "gui/shell/mainwindow/mainwindow.h"
#include "gui/shell/splash.h"
#include "gui/widgets/stylesheets.h"
#include "core/logging.h"
#include "core/messagelog.h"
#include "platform/apppaths.h"
#include "platform/screenscale.h"
#include "services/appservices.h"
#include "services/usagetracker.h"
#include "core/startup.h"

#include <QApplication>
#include <QScreen>
#include <QSettings>
#include <QTimer>

int main(int argc, char *argv[])
{
    // Installed ahead of everything else so that messages from the start-up steps below pass
    // through it.
    MessageLog::install();

    // Qt plug-ins are looked for beside the program as well, by absolute path only.
    QCoreApplication::setLibraryPaths(
        Startup::pluginPaths(QCoreApplication::libraryPaths(), Startup::executableDir(argc > 0 ? argv[0] : nullptr)));

    AppPaths::setApplicationIdentity();
    // Set here because Qt expects such attributes before the QApplication is constructed.
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, true);
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi, true);
    // Qt takes the OpenGL choice only before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_UseDesktopOpenGL, true);

    QApplication app(argc, argv);
    MessageLog::installFatalSignalLine();
    qDebug().noquote() << LogTag::Plain << "DPI" << screenScaleFactor();

    Startup::registerMetaTypes();
    Colorize::registerBackends();
    BatchRun::registerDialogs();

    Engine *engine = Engine::instance();
    registerAutoCorrection(Engine::plugins().autoCorrection);
    // The face models load while the window is built.
    engine->faceRecognize->startLoader();
    // Created on the heap since it has to go away in the middle of the block below, once the main
    // window exists.
    auto *splash = new Splash(nullptr, Engine::languageCode());
    // Without a primary screen the splash keeps its default position.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect place = splash->geometry();
        place.moveCenter(screen->availableGeometry().center());
        splash->move(place.topLeft());
    }
    splash->show();
    splash->setProgress(0);

    Engine::loadFonts();
    QFont font = QApplication::font();
    font.setPixelSize(12);
    QApplication::setFont(font);
    engine->loadTranslators();
    // The file association is the installed desktop entry; nothing is written here.

    loadStyleSheets();
    // firstKey must not be called on an empty map; an empty name then leads to an empty style
    // sheet as well.
    const QString firstStyle = styleSheetMap.isEmpty() ? QString() : styleSheetMap.firstKey();
    QApplication::setStyle(firstStyle);
    app.setStyleSheet(styleSheetMap.value(firstStyle));

    UsageTracker *usage = UsageTracker::instance();
    {
        QSettings settings;
        const QString name = QCoreApplication::applicationName();
        // The SDK is initialised after a successful setup only; when setup returns false, this is
        // skipped without an error line.
        if (usage->setup(name, name, AppServices::versionCode(), &settings, QString()) && !usage->initSdk())
            TLOG_ERROR << "can't init Tracking SDK";
    }

    int exitCode = 0;
    QStringList firstLaunch;
    {
        // The block limits the window's life: it is destroyed before the usage tracker is shut
        // down. The tracker's settings object above had an even shorter life and is gone by now.
        MainWindow window;
        AppServices::instance()->setParentWidget(&window);
        Startup::installApplicationFilter(&window);
        delete splash;
        window.show();
        // Critical messages from here on are reported without ending the program.
        QTimer::singleShot(0, [] { MessageLog::setStartupFinished(true); });
        exitCode = app.exec();
        // Read while the window still exists, since these values are its members; the event itself
        // is sent later.
        firstLaunch = Startup::firstLaunchEvent(window.glViewAvailable, window.gpuDisplayConfirmed,
                                                window.gpuRendererName);
    }

    usage->stopSession();
    usage->shutdown();
    usage->sendAutoCorrectionEvent();
    // value() gives an empty string for a missing position, so a short or empty list does not go
    // out of range.
    if (Startup::recordFirstRun())
        usage->sendEvent(firstLaunch.value(0), firstLaunch.value(1), firstLaunch.value(2), firstLaunch.value(3));
    if (usage->isSdkInitialized() && !usage->finalSdk())
        TLOG_ERROR << "finalSDK failed";
    return exitCode;
}
