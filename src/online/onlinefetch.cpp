#include "online/onlinefetch.h"

#include "logging.h"
#include "services/appservices.h"

#include <QBuffer>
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

QImage decodePng(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > MaxPictureSide || size.height() > MaxPictureSide)
        return QImage();
    return reader.read();
}

QDateTime now() { return AppServices::currentDateTime(); }

} // namespace OnlineFetch
