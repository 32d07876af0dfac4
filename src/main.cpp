#include "gui/mainwindow.h"
#include "gui/splash.h"
#include "gui/stylesheets.h"
#include "messagelog.h"
#include "platform/apppaths.h"

#include <QApplication>
#include <QScreen>
#include <QSettings>
#include <QTimer>

int main(int argc, char *argv[])
{
    MessageLog::install();
    AppPaths::setApplicationIdentity();
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, true);
    QCoreApplication::setAttribute(Qt::AA_UseDesktopOpenGL, true);

    QApplication app(argc, argv);

    auto *splash = new Splash(nullptr, QSettings().value(QStringLiteral("lang")).toString());
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect place = splash->geometry();
        place.moveCenter(screen->availableGeometry().center());
        splash->move(place.topLeft());
    }
    splash->show();
    splash->setProgress(0);

    QFont font = QApplication::font();
    font.setPixelSize(12);
    QApplication::setFont(font);

    loadStyleSheets();
    const QString firstStyle = styleSheetMap.isEmpty() ? QString() : styleSheetMap.firstKey();
    QApplication::setStyle(firstStyle);
    app.setStyleSheet(styleSheetMap.value(firstStyle));

    int exitCode = 0;
    {
        MainWindow window;
        delete splash;
        window.show();
        // Critical messages from here on are reported without ending the program.
        QTimer::singleShot(0, [] { MessageLog::setStartupFinished(true); });
        exitCode = app.exec();
    }

    QSettings settings;
    if (!settings.contains(QStringLiteral("firstRun")))
        settings.setValue(QStringLiteral("firstRun"), false);
    return exitCode;
}
