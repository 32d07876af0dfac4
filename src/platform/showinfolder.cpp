/*
 * Asks the desktop's file manager over D-Bus to reveal a path, and opens the containing folder
 * when that fails.
 */
#include "platform/showinfolder.h"

#include "core/logging.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

bool showInFolder(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return false;
    const QString absolute = info.absoluteFilePath();

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"),
            info.isDir() ? QStringLiteral("ShowFolders") : QStringLiteral("ShowItems"));
        call << QStringList{QUrl::fromLocalFile(absolute).toString()} << QString();
        // Blocks the calling thread for up to three seconds. A timeout comes back as an error
        // message, so it takes the fallback below like a missing service does.
        const QDBusMessage reply = bus.call(call, QDBus::Block, 3000);
        if (reply.type() == QDBusMessage::ReplyMessage)
            return true;
        TLOG_ERROR << "showInFolder: file manager not reachable:" << reply.errorMessage();
    }
    // The fallback cannot select a file, so a file's parent folder is opened instead.
    const QString folder = info.isDir() ? absolute : info.absolutePath();
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}
