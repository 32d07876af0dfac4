#include "online/onlinefetch.h"

#include "logging.h"
#include "services/appservices.h"

#include <QBuffer>
#include <QEventLoop>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace OnlineFetch {

namespace {
int g_timeoutMs = DefaultTimeoutMs;
// Feed files and notices are a few kilobytes, pictures a few hundred.
constexpr qint64 MaxBodyBytes = 32 * 1024 * 1024;
} // namespace

void setTransferTimeout(int ms) { g_timeoutMs = ms > 0 ? ms : DefaultTimeoutMs; }

QNetworkReply *get(QNetworkAccessManager &manager, const QString &address)
{
    QNetworkRequest request{QUrl(address)};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(g_timeoutMs);
    return manager.get(request);
}

QByteArray body(QNetworkReply *reply)
{
    if (!reply)
        return QByteArray();
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status != 200) {
        qDebug() << Tag << "reply failed" << reply->url().toString(QUrl::RemoveUserInfo) << status
                 << reply->errorString();
        return QByteArray();
    }
    if (reply->bytesAvailable() > MaxBodyBytes) {
        qDebug() << Tag << "reply too large" << reply->url().toString(QUrl::RemoveUserInfo);
        return QByteArray();
    }
    return reply->readAll();
}

QString decodeUtf16(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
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
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > maxSide || size.height() > maxSide)
        return QImage();
    return reader.read();
}

QByteArray fetch(QNetworkAccessManager &manager, const QString &address, qint64 maxBytes, QDateTime *lastModified)
{
    QNetworkReply *reply = get(manager, address);
    bool tooLarge = false;
    const auto limit = [&tooLarge, reply, maxBytes](qint64 received, qint64) {
        if (received > maxBytes && !tooLarge) {
            tooLarge = true;
            reply->abort();
        }
    };
    const QMetaObject::Connection progress = QObject::connect(reply, &QNetworkReply::downloadProgress, reply, limit);
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // The flag lives on this stack only.
    QObject::disconnect(progress);
    if (lastModified)
        *lastModified = reply->header(QNetworkRequest::LastModifiedHeader).toDateTime();
    // A stopped thread leaves the loop before the reply ends.
    if (!reply->isFinished() || tooLarge || reply->bytesAvailable() > maxBytes) {
        reply->abort();
        reply->deleteLater();
        return QByteArray();
    }
    return body(reply);
}

QDateTime now() { return AppServices::currentDateTime(); }

} // namespace OnlineFetch
