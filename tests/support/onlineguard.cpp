/*
 * Registers a start-up step that redirects opened links, dialogs and the site address. The
 * handlers append what they intercept to two lists, which tests read through the accessors.
 * g_mutex guards both lists, and the accessors return copies taken under it.
 */
#include "onlineguard.h"
#include "setupsteps.h"

#include "gui/shell/mainwindow/mainwindow.h"
#include "gui/shell/urlopener.h"

#include <QDialog>
#include <QHostAddress>
#include <QMutex>
#include <QSettings>
#include <QTcpServer>

namespace OnlineGuard {

namespace {
QMutex g_mutex;
QList<QUrl> g_opened;
QStringList g_rejected;

// A loopback port nobody listens on: taken from the system, then let go.
quint16 closedPort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 9;
    // Read before close(), after which serverPort() would return 0.
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

void install()
{
    restoreHandlers();
    QSettings().setValue(QStringLiteral("Online/siteAddress"),
                         QStringLiteral("https://127.0.0.1:%1").arg(closedPort()));
}

// Initialising this constant registers install() before main() runs; the comma expression drops
// the void result and yields true.
[[maybe_unused]] const bool g_registered = (TestSupport::addSetUpStep(&install), true);
} // namespace

QList<QUrl> openedUrls()
{
    QMutexLocker lock(&g_mutex);
    return g_opened;
}

void clearOpenedUrls()
{
    QMutexLocker lock(&g_mutex);
    g_opened.clear();
}

QStringList rejectedDialogs()
{
    QMutexLocker lock(&g_mutex);
    return g_rejected;
}

void restoreHandlers()
{
    UrlOpener::setHandler([](const QUrl &url) {
        QMutexLocker lock(&g_mutex);
        g_opened << url;
        return true;
    });
    MainWindow::setDialogRunner([](QDialog *dialog) {
        QMutexLocker lock(&g_mutex);
        g_rejected << QString::fromLatin1(dialog->metaObject()->className());
        return int(QDialog::Rejected);
    });
}

} // namespace OnlineGuard
