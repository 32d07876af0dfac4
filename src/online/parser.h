#pragma once
// The catalogue of the maker's extension programs: the record of one entry
// (`itemModel`), the reader that downloads the catalogue into a local cache or
// reads that cache (`Parser`), and the lookup of extensions already installed
// (`InstalledExtensions`). Everything read from the network or the cache is
// bounded: counts, sizes, picture sides and text lengths.
#include <QDate>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

namespace ExtensionLimits {
constexpr int MaxCount = 200;
constexpr qint64 MaxRecordBytes = 64 * 1024;
constexpr qint64 MaxIconBytes = 1024 * 1024;
constexpr int MaxIconSide = 1024;
constexpr int MaxTextLength = 2000;
} // namespace ExtensionLimits

struct itemModel
{
    QString title;
    QString description;
    QString price;
    QString order;
    QString discount;
    bool isNew = false;
    QImage icon;

    itemModel() = default;
    // A cached record: its "New=" line gives isNew.
    itemModel(const QString &recordPath, const QString &iconPath);
    // A record just downloaded: new when published at most 29 days ago (or
    // without a date); the flag is appended to the record as a "New=" line.
    itemModel(const QString &recordPath, const QString &iconPath, const QDate &published);

    // The lines of a record file of at most MaxRecordBytes: UTF-8 unless a
    // byte-order mark names another encoding; line ends LF or CR LF.
    static QStringList readLines(const QString &path);
    // The text after the first "=", up to a NUL, at most MaxTextLength characters.
    static QString valueOf(const QString &line);
    // A PNG of at most MaxIconBytes and MaxIconSide a side; null otherwise.
    static QImage loadIcon(const QString &path);

private:
    void read(const QString &recordPath, bool takeNewFlag);
};
Q_DECLARE_METATYPE(itemModel)

// The uninstall lists of installed programs: INI files whose groups are named
// like the programs' uninstall entries ("{GUID}", "{GUID}_is1" ...), with the
// values "InstallLocation" and "DisplayName". Two lists, searched in order:
// "extensions/uninstall.ini" in the per-user data folder, then in the data root.
namespace InstalledExtensions {

struct Entry
{
    QString installLocation;
    QString displayName;
};

QStringList listPaths();
// Seam for tests: other list files; empty restores the two defaults.
void setListPaths(const QStringList &paths);
// The groups of one list file (at most MaxRecordBytes); empty when unreadable.
QHash<QString, Entry> readList(const QString &path);
// A GUID as the catalogue writes it: hexadecimal digits and hyphens.
bool isValidGuid(const QString &guid);
// The absolute path of the program nameFile inside installLocation: a bare file
// name of a regular executable file that lies in that folder; empty otherwise.
QString programPath(const QString &installLocation, const QString &nameFile);

} // namespace InstalledExtensions

class Parser : public QObject
{
    Q_OBJECT
public:
    Parser(const QString &folder, const QString &baseAddress, const QString &recordFileName,
           const QString &iconFileName);

    static QString withTrailingSlash(const QString &text);
    // Downloads count.txt into count; true when the reply had a body.
    bool loadCount();
    int count() const { return m_count; }
    QString localFolder() const { return m_localFolder; }
    QString baseUrl() const { return m_baseUrl; }

    // Set from another thread: the reading ends after the entry in hand.
    void setStopFlag(std::shared_ptr<std::atomic<bool>> flag) { m_stop = std::move(flag); }

    // Only the numbered entry folders of the cache, without following links.
    static void clearCache(const QString &folder);
    // The numbered entry folders of the cache in entry order (links left out).
    static QStringList cachedEntries(const QString &folder);

public slots:
    void readCatalogue();
    void readCachedCatalogue();
    bool isInstalled(const QString &recordPath);

signals:
    void sendItemForBuyMenu(const itemModel &item);
    void sendItemForExtensionsMenu(const QString &pathToExe, const QString &name);
    void finished();

private:
    bool stopped() const { return m_stop && m_stop->load(); }

    QString m_localFolder;
    int m_count = 0;
    QList<itemModel> m_pending;
    QString m_recordFileName;
    QString m_iconFileName;
    QString m_baseUrl;
    std::shared_ptr<std::atomic<bool>> m_stop;
};
