#include "loopbackhttps.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QPointer>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace {
// Certificate and key are usable only when error is empty.
struct Identity
{
    QSslCertificate certificate;
    QSslKey key;
    QString error;
};

// Runs openssl in a temporary folder and reads both files into memory before the folder is removed
// on return. It blocks until the program ends, and reports each failure through error.
Identity makeIdentity(bool trust)
{
    Identity result;
    QTemporaryDir dir;
    if (!dir.isValid()) {
        result.error = QStringLiteral("no temporary folder");
        return result;
    }
    const QString key = dir.filePath(QStringLiteral("key.pem"));
    const QString cert = dir.filePath(QStringLiteral("cert.pem"));
    QProcess openssl;
    // openssl writes its messages to standard error; merged, they end up in the error text below.
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    // The key is written without a passphrase so that it can be read back without one. Clients
    // check the host against the subjectAltName entry, which has to match the IP used in the
    // addresses.
    openssl.start(QStringLiteral("openssl"),
        {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
            QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
            QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert, QStringLiteral("-days"), QStringLiteral("2"),
            QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
            QStringLiteral("subjectAltName=IP:127.0.0.1")});
    // Also false when openssl could not be started or takes longer than 60 seconds.
    if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
        result.error = QStringLiteral("openssl failed: ") + QString::fromLocal8Bit(openssl.readAll());
        return result;
    }
    QFile keyFile(key);
    QFile certFile(cert);
    if (!keyFile.open(QIODevice::ReadOnly) || !certFile.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("openssl wrote nothing");
        return result;
    }
    // The algorithm has to match the kind of key requested from openssl above.
    result.key = QSslKey(keyFile.readAll(), QSsl::Ec, QSsl::Pem);
    const QList<QSslCertificate> certificates = QSslCertificate::fromData(certFile.readAll(), QSsl::Pem);
    if (result.key.isNull() || certificates.isEmpty()) {
        result.error = QStringLiteral("unreadable key or certificate");
        return result;
    }
    result.certificate = certificates.first();
    if (trust) {
        // Setting the default replaces all of it, so the certificate is added to a copy of the
        // current one. Only sockets and requests that take their configuration from the default
        // afterwards trust it.
        QSslConfiguration trusted = QSslConfiguration::defaultConfiguration();
        trusted.addCaCertificate(result.certificate);
        QSslConfiguration::setDefaultConfiguration(trusted);
    }
    return result;
}

// One key and certificate per process, trusted by every client of the process.
const Identity &identity()
{
    // Made on the first call and kept for the process, a failure included: later calls return the
    // same error without running openssl again.
    static const Identity made = makeIdentity(true);
    return made;
}

// Another one that no client trusts.
const Identity &strangerIdentity()
{
    static const Identity made = makeIdentity(false);
    return made;
}

// Other codes, such as 503, get a placeholder phrase; clients go by the number.
QByteArray reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}
} // namespace

LoopbackHttps::LoopbackHttps() = default;

LoopbackHttps::~LoopbackHttps() { close(); }

bool LoopbackHttps::start()
{
    const Identity &id = identity();
    if (!id.error.isEmpty()) {
        m_error = id.error;
        return false;
    }
    // Set before listening, because incomingConnection() hands both to every socket.
    m_certificate = id.certificate;
    m_key = id.key;
    // Port 0 lets the system choose a free port, so servers in parallel test runs do not collide.
    if (!listen(QHostAddress::LocalHost, 0)) {
        m_error = errorString();
        return false;
    }
    return true;
}

QString LoopbackHttps::address() const { return QStringLiteral("https://127.0.0.1:%1").arg(serverPort()); }

// Replaces the whole entry for the path, so headers set earlier through the other overload are
// gone.
void LoopbackHttps::setReply(const QString &path, const QByteArray &body, int status)
{
    Reply reply;
    reply.status = status;
    reply.body = body;
    m_replies[path] = reply;
}

// The mode is looked up when a request head is complete, so it also applies to connections already
// open. The delay matters only in Slow mode.
void LoopbackHttps::setMode(Mode mode, int delayMs)
{
    m_mode = mode;
    m_delayMs = delayMs;
}

QByteArray LoopbackHttps::utf16(const QString &text, bool bigEndian, bool mark)
{
    QByteArray bytes;
    if (mark)
        bytes += bigEndian ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
    // Works on UTF-16 units, so a character outside the basic plane gives two of them. "A" with a
    // mark becomes FF FE 41 00, or FE FF 00 41 in big-endian order.
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xff);
        bytes += bigEndian ? QByteArray{&high, 1} + QByteArray{&low, 1} : QByteArray{&low, 1} + QByteArray{&high, 1};
    }
    return bytes;
}

// Takes over the raw descriptor, because the default implementation would make a plain QTcpSocket.
// The certificate and key have to be set before the handshake starts at the end.
void LoopbackHttps::incomingConnection(qintptr descriptor)
{
    auto *socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    socket->setLocalCertificate(m_certificate);
    socket->setPrivateKey(m_key);
    // The socket is still emitting the signal here, so its deletion waits for the event loop.
    QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    // A head can arrive in several pieces. The buffer is shared with the handler below and lives
    // as long as that connection.
    auto request = std::make_shared<QByteArray>();
    QObject::connect(socket, &QSslSocket::readyRead, socket, [this, socket, request] {
        request->append(socket->readAll());
        const int end = request->indexOf("\r\n\r\n");
        if (end < 0)
            return;
        // "GET /path?query HTTP/1.1"
        const QList<QByteArray> words = request->left(request->indexOf("\r\n")).split(' ');
        const QString target = QString::fromLatin1(words.value(1));
        // Emptied so that further data does not answer the same request twice; anything that came
        // after the head is dropped too.
        request->clear();
        // Recorded before the mode is checked, so requests that are never answered are listed as
        // well.
        m_requests << target;
        if (m_mode == Mode::Silent)
            return;
        if (m_mode == Mode::Slow) {
            // The client may disconnect during the delay and the socket be deleted; the pointer is
            // then null and no answer is sent.
            QPointer<QSslSocket> later(socket);
            QTimer::singleShot(m_delayMs, this, [this, later, target] {
                if (later)
                    answer(later, target);
            });
            return;
        }
        answer(socket, target);
    });
    socket->startServerEncryption();
}

void LoopbackHttps::answer(QSslSocket *socket, const QString &target)
{
    // The query is cut off for the lookup: "/feed?x=1" finds the reply set for "/feed", while
    // requests() keeps the full target.
    const QString path = target.section(QLatin1Char('?'), 0, 0);
    const Reply reply = m_replies.value(path, Reply{404, QByteArray("not here"), {}});
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reason(reply.status) + "\r\n";
    head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    head += "Connection: close\r\n";
    for (const auto &header : reply.headers)
        head += header.first + ": " + header.second + "\r\n";
    socket->write(head + "\r\n" + reply.body);
    socket->flush();
    // Closes only after the data still waiting has been written.
    socket->disconnectFromHost();
}

// ---------------------------------------------------------------------------

#include <QMutex>
#include <QMutexLocker>
#include <QThread>

#include <atomic>

// Shared by the caller's thread and the worker. The mutex guards behaviour, replies, plainBody and
// requests, and the connection counter is atomic. The other fields are set before the worker
// starts and only read while it runs.
struct HostileHttps::State
{
    bool trusted = true;
    QThread thread;
    QTcpServer *secure = nullptr;
    QTcpServer *plain = nullptr;
    quint16 securePort = 0;
    quint16 plainPort = 0;
    QString error;
    mutable QMutex mutex;
    Behaviour behaviour = Behaviour::Normal;
    QMap<QString, LoopbackHttps::Reply> replies;
    QByteArray plainBody;
    QStringList requests;
    std::atomic<int> plainConnections{0};

    Behaviour currentBehaviour() const
    {
        QMutexLocker lock(&mutex);
        return behaviour;
    }
};

namespace {
// Passes each descriptor to a function, which runs in the thread the listener lives in.
class Listener : public QTcpServer
{
public:
    Listener(std::function<void(qintptr)> accept) : m_accept(std::move(accept)) { }

protected:
    void incomingConnection(qintptr descriptor) override { m_accept(descriptor); }

private:
    std::function<void(qintptr)> m_accept;
};

// A negative length leaves out Content-Length, so the body lasts until the connection closes. The
// blank line is left to the caller, who may add headers first.
QByteArray head(int status, qint64 length)
{
    QByteArray text = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason(status) + "\r\n";
    if (length >= 0)
        text += "Content-Length: " + QByteArray::number(length) + "\r\n";
    return text + "Connection: close\r\n";
}

// Calls answer with the request target once the request's head has arrived.
void onRequest(QTcpSocket *socket, std::function<void(const QString &)> answer)
{
    auto request = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, request, answer] {
        request->append(socket->readAll());
        if (request->indexOf("\r\n\r\n") < 0)
            return;
        const QList<QByteArray> words = request->left(request->indexOf("\r\n")).split(' ');
        // Cleared before answering, so that later data starts a new head; the words are copies and
        // stay valid.
        request->clear();
        answer(QString::fromLatin1(words.value(1)));
    });
}

// Runs in the worker thread. The socket is a child of the listener there, so deleting the listener
// ends its open connections.
void serveSecure(HostileHttps::State *state, qintptr descriptor)
{
    const Identity &id = state->trusted ? identity() : strangerIdentity();
    auto *socket = new QSslSocket(state->secure);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    socket->setLocalCertificate(id.certificate);
    socket->setPrivateKey(id.key);
    QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, QOverload<const QList<QSslError> &>::of(&QSslSocket::sslErrors), socket,
        [socket](const QList<QSslError> &) { socket->abort(); });
    onRequest(socket, [state, socket](const QString &target) {
        const HostileHttps::Behaviour behaviour = state->currentBehaviour();
        LoopbackHttps::Reply reply{404, QByteArray("not here"), {}};
        {
            // The lock covers only the copying, so callers never wait for network writes.
            QMutexLocker lock(&state->mutex);
            state->requests << target;
            reply = state->replies.value(target.section(QLatin1Char('?'), 0, 0), reply);
        }
        switch (behaviour) {
        case HostileHttps::Behaviour::Silent:
            // The connection stays open until the client gives up or the server is destroyed.
            return;
        case HostileHttps::Behaviour::Normal: {
            QByteArray text = head(reply.status, reply.body.size());
            for (const auto &header : reply.headers)
                text += header.first + ": " + header.second + "\r\n";
            socket->write(text + "\r\n" + reply.body);
            socket->disconnectFromHost();
            return;
        }
        case HostileHttps::Behaviour::Trickle:
        case HostileHttps::Behaviour::HugeLength: {
            const bool huge = behaviour == HostileHttps::Behaviour::HugeLength;
            // At ten writes a second, 200000 single bytes would take over five hours, and 33554433
            // bytes in pieces of 4096 about 14 minutes. The timer is a child of the socket and
            // stops with it.
            socket->write(head(200, huge ? 32 * 1024 * 1024 + 1 : 200000) + "\r\n");
            auto *drip = new QTimer(socket);
            QObject::connect(drip, &QTimer::timeout, socket,
                [socket, huge] { socket->write(huge ? QByteArray(4096, '\n') : QByteArray("\n")); });
            drip->start(100);
            return;
        }
        case HostileHttps::Behaviour::Endless: {
            socket->write(head(200, -1) + "\r\n");
            const QByteArray chunk(64 * 1024, '\n');
            // Refills only while less than 256 KiB is waiting, so a slow client does not make the
            // buffers grow without end. Each encrypted write that goes out calls it again, and the
            // state check stops it once the client closes.
            const auto more = [socket, chunk] {
                while (socket->state() == QAbstractSocket::ConnectedState
                    && socket->bytesToWrite() + socket->encryptedBytesToWrite() < 256 * 1024)
                    socket->write(chunk);
            };
            QObject::connect(socket, &QSslSocket::encryptedBytesWritten, socket, more);
            more();
            return;
        }
        }
    });
    socket->startServerEncryption();
}

void servePlain(HostileHttps::State *state, qintptr descriptor)
{
    // Counted before the socket is set up, so a connection that never sends a request counts too.
    ++state->plainConnections;
    auto *socket = new QTcpSocket(state->plain);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    onRequest(socket, [state, socket](const QString &) {
        QByteArray body;
        {
            QMutexLocker lock(&state->mutex);
            body = state->plainBody;
        }
        socket->write(head(200, body.size()) + "\r\n" + body);
        socket->disconnectFromHost();
    });
}
} // namespace

HostileHttps::HostileHttps(bool trusted) : m_state(new State) { m_state->trusted = trusted; }

HostileHttps::~HostileHttps()
{
    if (m_state->thread.isRunning()) {
        // The listeners, their sockets and timers belong to the worker thread and have to be
        // deleted there, so the deletion is queued to it. Waiting for the thread to end keeps
        // State alive until its last use.
        QMetaObject::invokeMethod(
            m_state->secure,
            [state = m_state] {
                delete state->secure;
                delete state->plain;
                state->thread.quit();
            },
            Qt::QueuedConnection);
        m_state->thread.wait();
    }
    delete m_state;
}

bool HostileHttps::start()
{
    const Identity &id = m_state->trusted ? identity() : strangerIdentity();
    if (!id.error.isEmpty()) {
        m_state->error = id.error;
        return false;
    }
    State *state = m_state;
    state->secure = new Listener([state](qintptr descriptor) { serveSecure(state, descriptor); });
    state->plain = new Listener([state](qintptr descriptor) { servePlain(state, descriptor); });
    // Listening starts in the caller's thread, so ports and errors are known when start() returns.
    // Clients that connect before the worker runs wait in the system's queue.
    if (!state->secure->listen(QHostAddress::LocalHost, 0) || !state->plain->listen(QHostAddress::LocalHost, 0)) {
        state->error = state->secure->errorString() + state->plain->errorString();
        return false;
    }
    // Copied because the listeners belong to the worker from here on; the address functions read
    // these fields instead of asking them.
    state->securePort = state->secure->serverPort();
    state->plainPort = state->plain->serverPort();
    // Possible only because the listeners have no parent.
    state->secure->moveToThread(&state->thread);
    state->plain->moveToThread(&state->thread);
    state->thread.start();
    return true;
}

QString HostileHttps::error() const { return m_state->error; }
QString HostileHttps::address() const { return QStringLiteral("https://127.0.0.1:%1").arg(m_state->securePort); }
QString HostileHttps::plainAddress() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_state->plainPort); }

// Takes effect with the next complete request head; replies under way keep the behaviour they
// started with.
void HostileHttps::setBehaviour(Behaviour behaviour)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->behaviour = behaviour;
}

void HostileHttps::setReply(const QString &path, const LoopbackHttps::Reply &reply)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->replies[path] = reply;
}

void HostileHttps::setReply(const QString &path, const QByteArray &body, int status)
{
    LoopbackHttps::Reply reply;
    reply.status = status;
    reply.body = body;
    // Called without holding the mutex: the other overload locks it, and a second lock in the same
    // thread would deadlock.
    setReply(path, reply);
}

// Forgets the recorded requests too, unlike LoopbackHttps::clearReplies(). Behaviour, plain reply
// and connection count stay.
void HostileHttps::clearReplies()
{
    QMutexLocker lock(&m_state->mutex);
    m_state->replies.clear();
    m_state->requests.clear();
}

void HostileHttps::setPlainReply(const QByteArray &body)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->plainBody = body;
}

int HostileHttps::plainConnections() const { return m_state->plainConnections; }

// Returns a copy made under the lock, which does not follow later requests.
QStringList HostileHttps::requests() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->requests;
}
