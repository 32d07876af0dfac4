#pragma once
// An HTTPS server on 127.0.0.1 for the online dialogs' tests. Its certificate
// (for IP 127.0.0.1) is made once per test run with `openssl req -x509` and
// trusted through the default SSL configuration; nothing is committed.
// A test file that uses it has the line
//   // test-sources: ../support/loopbackhttps.cpp
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QStringList>
#include <QTcpServer>

class QSslSocket;

class LoopbackHttps : public QTcpServer
{
public:
    struct Reply
    {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
    };
    enum class Mode {
        Normal,
        Silent, // accepts and reads, never answers
        Slow    // answers after delayMs
    };

    LoopbackHttps();
    ~LoopbackHttps() override;

    // Listens on a free loopback port; false (with error()) when the
    // certificate could not be made or the port not opened.
    bool start();
    QString error() const { return m_error; }
    // "https://127.0.0.1:<port>"
    QString address() const;

    // Paths without a reply get 404.
    void setReply(const QString &path, const Reply &reply) { m_replies[path] = reply; }
    void setReply(const QString &path, const QByteArray &body, int status = 200);
    void clearReplies() { m_replies.clear(); }
    void setMode(Mode mode, int delayMs = 0);
    // Request targets (path and query) in arrival order.
    QStringList requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }

    // Feed text as the site stores it: UTF-16 little-endian with a byte-order mark.
    static QByteArray utf16(const QString &text, bool bigEndian = false, bool mark = true);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void answer(QSslSocket *socket, const QString &target);

    QMap<QString, Reply> m_replies;
    QStringList m_requests;
    Mode m_mode = Mode::Normal;
    int m_delayMs = 0;
    QString m_error;
    QSslCertificate m_certificate;
    QSslKey m_key;
};

// A server that misbehaves on purpose, on its own thread so that the client's
// GUI thread is measured alone. Beside it runs a plain (http) listener that
// answers every request with the plain reply and counts its connections.
class HostileHttps
{
public:
    enum class Behaviour {
        Normal,  // the replies set with setReply (404 elsewhere)
        Trickle, // announces 200 kB and sends one byte every 100 ms
        Silent,  // reads the request, never answers
        Endless, // a body without length, as fast as the client reads
        HugeLength // announces 32 MiB + 1, then sends slowly
    };

    // trusted: with the certificate every client of the process trusts, or
    // with one that no client trusts.
    explicit HostileHttps(bool trusted = true);
    ~HostileHttps();

    bool start();
    QString error() const;
    QString address() const;
    QString plainAddress() const;

    void setBehaviour(Behaviour behaviour);
    void setReply(const QString &path, const LoopbackHttps::Reply &reply);
    void setReply(const QString &path, const QByteArray &body, int status = 200);
    void clearReplies();
    void setPlainReply(const QByteArray &body);
    int plainConnections() const;
    QStringList requests() const;

    struct State;

private:
    State *m_state;
};
