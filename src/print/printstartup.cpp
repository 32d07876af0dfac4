/*
 * Decides at start-up whether this process becomes the running instance or passes its image to the
 * one already there, and which handed-over files may be deleted. start() tries the lock file
 * first; its holder listens on a local socket beside it, and a process that cannot get the lock
 * sends path and marker there and waits for "ok". Both sides rely on one message form, three
 * fields each ended by a newline: "open", path, marker. The lock, not the socket, settles who is
 * primary.
 */
#include "printstartup.h"

#include "logs.h"
#include "pellumpaths.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace PrintStartup {

QString editorDataFolder()
{
    const QString base = PellumPaths::applicationDataBase();
    // QDir on an empty string means the working directory, so an empty base must not reach
    // filePath().
    if (base.isEmpty())
        return QString();
    return QDir(base).filePath(QStringLiteral("Vek Software/Tessaly"));
}

bool mayDeleteHandOff(const QString &path, const QString &marker, const QString &folder)
{
    if (marker != QLatin1String(deleteMarker()) || path.trimmed().isEmpty() || folder.isEmpty())
        return false;
    const QFileInfo file(path);
    if (file.isSymLink() || !file.isFile())
        return false;
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QString canonical = file.canonicalFilePath();
    if (root.isEmpty() || canonical.isEmpty())
        return false;
    // Both sides are canonical, so links and ".." along the way are already resolved. The added
    // slash keeps a sibling out: /d/Tessaly2/a.png does not start with /d/Tessaly/.
    return canonical.startsWith(root + QLatin1Char('/'));
}

bool isAcceptableProductName(const QString &name)
{
    if (name.trimmed().isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QStringLiteral("..")))
        return false;
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control)
            return false;
    return true;
}

} // namespace PrintStartup

namespace {
// A folder of this user that no one else can write.
bool isPrivateFolder(const QByteArray &native)
{
    // lstat() does not follow a link, so a link to a folder fails S_ISDIR. Mode 0700 passes; 0750
    // fails because 0750 & 077 leaves 050.
    struct stat st;
    return ::lstat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid()
        && (st.st_mode & 077) == 0;
}
} // namespace

QString SingleInstance::privateFolder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.startsWith('/') && isPrivateFolder(runtime))
        return QFile::decodeName(runtime);
    const QString folder = QDir::tempPath() + QStringLiteral("/pellum-") + QString::number(::getuid());
    const QByteArray native = QFile::encodeName(folder);
    // An existing entry is accepted here because an earlier start may have made it; the check
    // below then refuses a link, another user's folder or one with wider permissions.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        Logs::writeError(QStringLiteral("SingleInstance - cannot create ") + folder);
        return QString();
    }
    if (!isPrivateFolder(native)) {
        Logs::writeError(QStringLiteral("SingleInstance - not a private folder of this user: ") + folder);
        return QString();
    }
    return folder;
}

SingleInstance::SingleInstance(const QString &key, QObject *parent) : QObject(parent)
{
    const QByteArray home = QCryptographicHash::hash(QFile::encodeName(QDir::homePath()), QCryptographicHash::Sha1).toHex().left(12);
    const QString name = QStringLiteral("%1-%2-%3").arg(key).arg(::getuid()).arg(QString::fromLatin1(home));
    // Lock and socket live where no other user can place one first.
    const QString folder = privateFolder();
    if (folder.isEmpty())
        return;
    m_serverName = QDir(folder).filePath(name);
    m_lockPath = m_serverName + QStringLiteral(".lock");
}

SingleInstance::~SingleInstance()
{
    // Closing the server removes its socket file, so it comes before the lock is released;
    // otherwise a successor could lose the socket it has just created.
    if (m_server)
        m_server->close();
    delete m_lock;
}

bool SingleInstance::becomePrimary()
{
    if (m_lockPath.isEmpty())
        return true; // no private folder: this instance runs alone
    if (!m_lock) {
        m_lock = new QLockFile(m_lockPath);
        m_lock->setStaleLockTime(0); // stale only when its process is gone
    }
    // start() calls this repeatedly, so the lock object is kept between attempts. Nothing below
    // may run without the lock: removeServer() would take away the socket of the live instance.
    if (!m_lock->tryLock(0))
        return false;
    QLocalServer::removeServer(m_serverName); // left over by an instance that crashed
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_serverName))
        Logs::writeError(QStringLiteral("SingleInstance - cannot listen: ") + m_server->errorString());
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    return true;
}

bool SingleInstance::sendTo(const QString &path, const QString &marker, int waitMs)
{
    if (m_serverName.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(waitMs))
        return false;
    // waitMs applies to connecting, writing and the answer separately, so one call can take about
    // three times as long.
    QByteArray message = "open\n" + path.toUtf8() + '\n' + marker.toUtf8() + '\n';
    // An oversized message would be dropped by the receiver. Empty path and marker still split
    // into the four parts it expects, so the hand-over succeeds without an image.
    if (message.size() > MaxMessageBytes)
        message = "open\n\n\n";
    socket.write(message);
    if (!socket.waitForBytesWritten(waitMs))
        return false;
    QByteArray answer;
    QDeadlineTimer deadline(waitMs);
    while (!answer.contains('\n') && !deadline.hasExpired()) {
        if (!socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            break;
        answer += socket.read(64);
    }
    return answer.startsWith("ok\n");
}

SingleInstance::Outcome SingleInstance::start(const QString &path, const QString &marker, int timeoutMs, int retryMs)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (becomePrimary())
            return Outcome::Primary;
        // The lock is tried again each round, so this process takes over if the running one ends
        // meanwhile. With 15000 ms left the wait is 2000 ms; near the end it is still 100 ms.
        if (sendTo(path, marker, qBound(100, int(deadline.remainingTime()), 2000)))
            return Outcome::HandedOver;
        if (deadline.hasExpired()) {
            Logs::writeError(QStringLiteral("SingleInstance - the running instance does not answer"));
            return Outcome::GaveUp;
        }
        QThread::msleep(qMin<qint64>(retryMs, qMax<qint64>(1, deadline.remainingTime())));
    }
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto *buffer = new QByteArray;
        auto *timer = new QTimer(socket);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, socket, [socket] { socket->abort(); });
        // The buffer belongs to the socket's lifetime. deleteLater() postpones that end to the
        // event loop, so the buffer stays valid in the handler after abort().
        connect(socket, &QObject::destroyed, [buffer] { delete buffer; });
        timer->start(5000);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
            *buffer += socket->read(MaxMessageBytes + 1 - buffer->size());
            if (buffer->size() > MaxMessageBytes) {
                socket->abort();
                return;
            }
            const QList<QByteArray> parts = buffer->split('\n');
            // "open\npath\nmarker\n" splits into four parts, the last one empty; fewer means that
            // the third newline has not arrived.
            if (parts.size() < 4)
                return; // not complete yet
            if (parts.at(0) != "open") {
                socket->abort();
                return;
            }
            // The answer goes out before the signal, so the sender does not wait for whatever the
            // receiving slots do.
            socket->write("ok\n");
            socket->flush();
            socket->disconnectFromServer();
            emit handedOver(QString::fromUtf8(parts.at(1)), QString::fromUtf8(parts.at(2)));
        });
    }
}
