// The online feeds as their readers take a finished reply: the update notice, the two news
// feeds, an extension catalogue record with its icon, the uninstall list of installed
// extensions and a downloaded offer picture. The first byte picks the reader.
#define FUZZ_WIDGETS
#include "fuzzfile.h"

#include "online/newsdialog.h"
#include "online/newsdialogclassic.h"
#include "online/onlinefetch.h"
#include "online/parser.h"
#include "online/updatewidget2.h"

#include <QBuffer>
#include <QNetworkReply>
#include <QSettings>

#include <cstring>

namespace {

// A reply that ended with status 200 and the given body: the transport stays out of the
// fuzzing, the readers are the editor's own.
class CannedReply : public QNetworkReply
{
public:
    explicit CannedReply(const QByteArray &body)
        : m_body(body)
    {
        setUrl(QUrl(QStringLiteral("https://127.0.0.1:9/feed")));
        setAttribute(QNetworkRequest::HttpStatusCodeAttribute, 200);
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        setFinished(true);
    }
    void abort() override {}
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_body.size() - m_at + QNetworkReply::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = std::min<qint64>(maxSize, m_body.size() - m_at);
        std::memcpy(data, m_body.constData() + m_at, size_t(n));
        m_at += n;
        return n;
    }

private:
    QByteArray m_body;
    qint64 m_at = 0;
};

QByteArray smallPng()
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Replies released by the readers (deleteLater) go now: no event loop runs here.
void releaseLater() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), int(size - 1));
    static const QByteArray picture = smallPng();
    {
        // Every input starts from the same settings; follow-up requests go nowhere.
        QSettings settings;
        settings.clear();
        settings.setValue(QStringLiteral("Online/siteAddress"), QStringLiteral("https://127.0.0.1:9"));
    }
    switch (data[0] % 6) {
    case 0: {
        UpdateWidget2 dialog(QRect(0, 0, 1280, 800));
        dialog.finished(new CannedReply(bytes));
        dialog.finishedPng(new CannedReply(picture));
        break;
    }
    case 1: {
        NewsDialog dialog;
        dialog.finishedDat(new CannedReply(bytes));
        dialog.finishedPng(new CannedReply(picture));
        break;
    }
    case 2: {
        NewsDialogClassic dialog;
        dialog.finishedDat(new CannedReply(bytes));
        break;
    }
    case 3: {
        static const QString record = FuzzFile::home().filePath(QStringLiteral("catalogue/1/info.txt"));
        static const QString icon = FuzzFile::home().filePath(QStringLiteral("catalogue/1/icon.png"));
        if (!FuzzFile::writeTo(record, data + 1, size - 1) || !FuzzFile::writeTo(icon, data + 1, size - 1))
            return 0;
        const itemModel cached(record, icon);
        const itemModel fresh(record, icon, QDate(2026, 1, 1));
        for (const QString *text : {&cached.title, &cached.description, &fresh.price, &fresh.order})
            if (text->size() > ExtensionLimits::MaxTextLength)
                __builtin_trap();
        for (const QImage *image : {&cached.icon, &fresh.icon})
            if (image->width() > ExtensionLimits::MaxIconSide || image->height() > ExtensionLimits::MaxIconSide)
                __builtin_trap();
        break;
    }
    case 4: {
        const QString list = FuzzFile::write(data + 1, size - 1, QStringLiteral("ini"));
        for (const InstalledExtensions::Entry &entry : InstalledExtensions::readList(list))
            InstalledExtensions::programPath(entry.installLocation, entry.displayName);
        break;
    }
    default: {
        const QImage image = OnlineFetch::decodePng(bytes);
        if (image.width() > OnlineFetch::MaxPictureSide || image.height() > OnlineFetch::MaxPictureSide)
            __builtin_trap();
        break;
    }
    }
    releaseLater();
    return 0;
}
