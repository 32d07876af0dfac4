/*
 * Issues https GETs bounded in size and time and turns the replies into bytes, text or pictures.
 * get() hands each accepted reply to bound(), which stores the size limit as a property of the
 * reply and sets up the checks that call stop(). Once the reply has finished, body() reads that
 * property back, returns the data and releases the reply. fetch() does the whole round on a local
 * event loop, so its manager must belong to the calling thread. Changed time limits apply to later
 * requests.
 */
#include "online/onlinefetch.h"

#include "core/logging.h"
#include "services/appservices.h"

#include <QBuffer>
#include <QEventLoop>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <atomic>

namespace OnlineFetch {

namespace {
std::atomic<int> g_timeoutMs{DefaultTimeoutMs};
std::atomic<int> g_deadlineMs{DefaultDeadlineMs};
constexpr const char *LimitProperty = "onlineFetchLimit";

QString shown(const QUrl &url) { return url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery); }

// A reply that did not pass through bound(), such as a refused one, has no limit property and
// falls back to MaxBodyBytes.
qint64 limitOf(const QNetworkReply *reply)
{
    const QVariant limit = reply->property(LimitProperty);
    return limit.isValid() ? limit.toLongLong() : MaxBodyBytes;
}

// Aborts once, from the event loop (never inside the reply's own signal).
void stop(QNetworkReply *reply, const char *why)
{
    // Progress can pass the limit several times before the queued abort runs; the property lets
    // only the first call log and queue it.
    if (reply->property("onlineFetchStopped").toBool() || reply->isFinished())
        return;
    reply->setProperty("onlineFetchStopped", true);
    qDebug() << Tag << why << shown(reply->url());
    QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
}

// The read buffer holds one byte more than the limit so that an oversized body stays recognisable:
// with maxBytes 64 it can fill to 65, and body() sees 65 > 64.
void bound(QNetworkReply *reply, qint64 maxBytes)
{
    reply->setProperty(LimitProperty, maxBytes);
    // The transfer pauses rather than buffering past the limit.
    reply->setReadBufferSize(maxBytes + 1);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, maxBytes] {
        bool known = false;
        // Without a Content-Length header the conversion leaves known false, and the check on
        // received bytes has to catch the excess.
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && length > maxBytes)
            stop(reply, "reply announces too much");
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, maxBytes](qint64 received, qint64 total) {
        if (received > maxBytes || total > maxBytes)
            stop(reply, "reply too large");
    });
    // As a child of the reply the timer dies with it. Unlike the transfer timeout it is not
    // restarted by arriving data, so it also ends a slow trickle.
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, [reply] { stop(reply, "reply past its deadline"); });
    QObject::connect(reply, &QNetworkReply::finished, deadline, &QTimer::stop);
    deadline->start(g_deadlineMs);
}
} // namespace

void setTransferTimeout(int ms) { g_timeoutMs = ms > 0 ? ms : DefaultTimeoutMs; }
void setDeadline(int ms) { g_deadlineMs = ms > 0 ? ms : DefaultDeadlineMs; }

QNetworkReply *get(QNetworkAccessManager &manager, const QString &address, qint64 maxBytes)
{
    QUrl url(address);
    if (url.scheme() != QLatin1String("https")) {
        qWarning() << Tag << "refused address that is not https" << shown(url);
        // No backend serves this scheme: the manager ends the reply with an error.
        url.setScheme(QStringLiteral("refused"));
        return manager.get(QNetworkRequest(url));
    }
    QNetworkRequest request{url};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(g_timeoutMs);
    QNetworkReply *reply = manager.get(request);
    bound(reply, maxBytes);
    return reply;
}

QByteArray body(QNetworkReply *reply)
{
    if (!reply)
        return QByteArray();
    // Deletion waits for the event loop, so the reply can still be read below.
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status != 200) {
        qDebug() << Tag << "reply failed" << reply->url().toString(QUrl::RemoveUserInfo) << status
                 << reply->errorString();
        return QByteArray();
    }
    if (reply->bytesAvailable() > limitOf(reply)) {
        qDebug() << Tag << "reply too large" << reply->url().toString(QUrl::RemoveUserInfo);
        return QByteArray();
    }
    return reply->readAll();
}

QString decodeUtf16(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    // Clearing the lowest bit drops an odd last byte: 7 bytes become 6. The bytes FE FF 04 10 give
    // the single character U+0410.
    int size = bytes.size() & ~1;
    bool bigEndian = false;
    int start = 0;
    if (size >= 2 && data[0] == 0xFE && data[1] == 0xFF) {
        bigEndian = true;
        start = 2;
    } else if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE) {
        start = 2;
    }
    QString text;
    text.reserve((size - start) / 2);
    for (int i = start; i + 1 < size; i += 2)
        text.append(QChar(bigEndian ? ushort(data[i] << 8 | data[i + 1]) : ushort(data[i + 1] << 8 | data[i])));
    return text;
}

QImage decodePng(const QByteArray &bytes, int maxSide)
{
    if (bytes.isEmpty())
        return QImage();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    // The size is known before the pixels are decoded, so an oversized picture costs no large
    // allocation.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > maxSide || size.height() > maxSide)
        return QImage();
    return reader.read();
}

QByteArray fetch(QNetworkAccessManager &manager, const QString &address, qint64 maxBytes, QDateTime *lastModified)
{
    QNetworkReply *reply = get(manager, address, maxBytes);
    // A reply that has already finished sends no further signal, and the loop would never quit.
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (lastModified)
        *lastModified = reply->header(QNetworkRequest::LastModifiedHeader).toDateTime();
    // A stopped thread leaves the loop before the reply ends.
    if (!reply->isFinished() || reply->bytesAvailable() > maxBytes) {
        reply->abort();
        reply->deleteLater();
        return QByteArray();
    }
    return body(reply);
}

QDateTime now() { return AppServices::currentDateTime(); }

} // namespace OnlineFetch
