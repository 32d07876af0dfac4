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
struct Identity
{
    QSslCertificate certificate;
    QSslKey key;
    QString error;
};

// One key and certificate per process, trusted by every client of the process.
const Identity &identity()
{
    static const Identity made = [] {
        Identity result;
        QTemporaryDir dir;
        if (!dir.isValid()) {
            result.error = QStringLiteral("no temporary folder");
            return result;
        }
        const QString key = dir.filePath(QStringLiteral("key.pem"));
        const QString cert = dir.filePath(QStringLiteral("cert.pem"));
        QProcess openssl;
        openssl.setProcessChannelMode(QProcess::MergedChannels);
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                       QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                       QStringLiteral("-nodes"), QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert,
                       QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                       QStringLiteral("subjectAltName=IP:127.0.0.1")});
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
        result.key = QSslKey(keyFile.readAll(), QSsl::Ec, QSsl::Pem);
        const QList<QSslCertificate> certificates = QSslCertificate::fromData(certFile.readAll(), QSsl::Pem);
        if (result.key.isNull() || certificates.isEmpty()) {
            result.error = QStringLiteral("unreadable key or certificate");
            return result;
        }
        result.certificate = certificates.first();
        QSslConfiguration trusted = QSslConfiguration::defaultConfiguration();
        trusted.addCaCertificate(result.certificate);
        QSslConfiguration::setDefaultConfiguration(trusted);
        return result;
    }();
    return made;
}

QByteArray reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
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
    m_certificate = id.certificate;
    m_key = id.key;
    if (!listen(QHostAddress::LocalHost, 0)) {
        m_error = errorString();
        return false;
    }
    return true;
}

QString LoopbackHttps::address() const { return QStringLiteral("https://127.0.0.1:%1").arg(serverPort()); }

void LoopbackHttps::setReply(const QString &path, const QByteArray &body, int status)
{
    Reply reply;
    reply.status = status;
    reply.body = body;
    m_replies[path] = reply;
}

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
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xff);
        bytes += bigEndian ? QByteArray{&high, 1} + QByteArray{&low, 1} : QByteArray{&low, 1} + QByteArray{&high, 1};
    }
    return bytes;
}

void LoopbackHttps::incomingConnection(qintptr descriptor)
{
    auto *socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    socket->setLocalCertificate(m_certificate);
    socket->setPrivateKey(m_key);
    QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    auto request = std::make_shared<QByteArray>();
    QObject::connect(socket, &QSslSocket::readyRead, socket, [this, socket, request] {
        request->append(socket->readAll());
        const int end = request->indexOf("\r\n\r\n");
        if (end < 0)
            return;
        // "GET /path?query HTTP/1.1"
        const QList<QByteArray> words = request->left(request->indexOf("\r\n")).split(' ');
        const QString target = QString::fromLatin1(words.value(1));
        request->clear();
        m_requests << target;
        if (m_mode == Mode::Silent)
            return;
        if (m_mode == Mode::Slow) {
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
    const QString path = target.section(QLatin1Char('?'), 0, 0);
    const Reply reply = m_replies.value(path, Reply{404, QByteArray("not here"), {}});
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reason(reply.status) + "\r\n";
    head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    head += "Connection: close\r\n";
    for (const auto &header : reply.headers)
        head += header.first + ": " + header.second + "\r\n";
    socket->write(head + "\r\n" + reply.body);
    socket->flush();
    socket->disconnectFromHost();
}
