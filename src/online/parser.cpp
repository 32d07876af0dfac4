/*
 * Fills a local cache with numbered catalogue entries, or reads it back, and reports entries
 * either as installed or as on offer. Parser::readCatalogue() downloads the count, clears the old
 * folders and fetches record and icon number by number; readCachedCatalogue() walks the folders
 * already there. Both ask isInstalled() first, which looks up the record's GUID in the uninstall
 * lists and emits the extension signal itself. Entries it does not find become an itemModel and go
 * out through sendItemForBuyMenu. Both slots end with finished(), also after a stop.
 */
#include "online/parser.h"

#include "online/onlinefetch.h"
#include "platform/apppaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QSaveFile>
#include <QTextCodec>
#include <QTextEncoder>

#include <algorithm>

using namespace ExtensionLimits;

namespace {

// Whole-file read of at most maxBytes; empty when larger or unreadable.
QByteArray readBounded(const QString &path, qint64 maxBytes)
{
    QFile file(path);
    const QFileInfo info(path);
    // A file over the limit gives nothing rather than a cut-off start; the read is capped as well
    // in case the file grows after the size check.
    if (!info.isFile() || info.size() > maxBytes || !file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.read(maxBytes);
}

QTextCodec *codecFor(const QByteArray &bytes)
{
    return QTextCodec::codecForUtfText(bytes, QTextCodec::codecForName("UTF-8"));
}

// Accepts "1" to "9999" without leading zeros, the form in which readCatalogue() names its
// folders, so clearCache() leaves "0", "01" and "backup" alone. The explicit range keeps out
// digits of other scripts, which QChar::isDigit() would accept.
bool isEntryNumber(const QString &name)
{
    if (name.isEmpty() || name.size() > 4 || name.startsWith(QLatin1Char('0')))
        return false;
    return std::all_of(name.begin(), name.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

bool isBareFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

QMutex g_listMutex;
QStringList g_listPaths;

} // namespace

// ---- itemModel ----

QStringList itemModel::readLines(const QString &path)
{
    // An unreadable or oversized file yields one empty line, not an empty list, because split() on
    // empty text returns one element; no key matches it.
    const QByteArray bytes = readBounded(path, MaxRecordBytes);
    QString text = codecFor(bytes)->toUnicode(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return lines;
}

// Splits at the first "=", so "Title=A=B" gives "A=B". Nothing is trimmed: "New= true" gives "
// true", which read() does not take as true.
QString itemModel::valueOf(const QString &line)
{
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return QString();
    QString value = line.mid(eq + 1);
    const int nul = value.indexOf(QChar(0));
    if (nul >= 0)
        value.truncate(nul);
    value.truncate(MaxTextLength);
    return value;
}

QImage itemModel::loadIcon(const QString &path)
{
    if (path.isEmpty())
        return QImage();
    return OnlineFetch::decodePng(readBounded(path, MaxIconBytes), MaxIconSide);
}

// Finds keys anywhere in a line, case-sensitively, and the first one in array order claims the
// line: "Description=Price=5" sets only the description, to "Price=5". A later line with the same
// key overwrites an earlier one, which lets the "New=" line appended to a downloaded record win
// over one that came with it.
void itemModel::read(const QString &recordPath, bool takeNewFlag)
{
    static const QLatin1String keys[] = {QLatin1String("Title="), QLatin1String("Description="),
                                         QLatin1String("Discount="), QLatin1String("Price="),
                                         QLatin1String("Order="), QLatin1String("New=")};
    // The order must match keys[]; index 5, "New=", has no text field and is handled apart.
    QString *fields[] = {&title, &description, &discount, &price, &order};
    const int keyCount = takeNewFlag ? 6 : 5;
    for (const QString &line : readLines(recordPath)) {
        for (int k = 0; k < keyCount; ++k) {
            if (!line.contains(keys[k]))
                continue;
            if (k < 5)
                *fields[k] = valueOf(line);
            else
                isNew = valueOf(line) == QLatin1String("true");
            break;
        }
    }
}

itemModel::itemModel(const QString &recordPath, const QString &iconPath)
{
    read(recordPath, true);
    icon = loadIcon(iconPath);
}

itemModel::itemModel(const QString &recordPath, const QString &iconPath, const QDate &published)
{
    read(recordPath, false);
    const QDate today = OnlineFetch::now().date();
    // Days from publication to today: published on 1 March, an entry is still new on 30 March (29)
    // and no longer on 31 March (30). A missing date counts as 0 and a future one is negative, so
    // both are new.
    const qint64 days = published.isValid() ? published.daysTo(today) : 0;
    isNew = days <= 29;
    // The flag goes in the record's own encoding so the next cached reading finds it.
    QFile file(recordPath);
    if (QFileInfo(recordPath).absoluteDir().exists() && file.open(QIODevice::ReadWrite)) {
        // Four bytes are enough for the longest byte-order mark, that of UTF-32, and peek() leaves
        // the file position alone.
        QTextCodec *codec = codecFor(file.peek(4));
        file.seek(file.size());
        // IgnoreHeader keeps a second byte-order mark out of the middle of the file. The text
        // starts with a line feed because the record may end without one.
        QTextEncoder encoder(codec, QTextCodec::IgnoreHeader);
        file.write(encoder.fromUnicode(isNew ? QStringLiteral("\nNew=true\n") : QStringLiteral("\nNew=false\n")));
    }
    icon = loadIcon(iconPath);
}

// ---- installed extensions ----

namespace InstalledExtensions {

QStringList listPaths()
{
    {
        QMutexLocker lock(&g_listMutex);
        if (!g_listPaths.isEmpty())
            return g_listPaths;
    }
    const QString name = QStringLiteral("extensions/uninstall.ini");
    return {QDir(AppPaths::userDataPath()).filePath(name), QDir(AppPaths::dataRoot()).filePath(name)};
}

void setListPaths(const QStringList &paths)
{
    QMutexLocker lock(&g_listMutex);
    g_listPaths = paths;
}

QHash<QString, Entry> readList(const QString &path)
{
    QHash<QString, Entry> list;
    QString group;
    for (const QString &raw : itemModel::readLines(path)) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            group = line.mid(1, line.size() - 2);
            // Registers the group even if no values follow, since isInstalled() tests for its
            // presence; a repeated header keeps the values read so far.
            list.insert(group, list.value(group));
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        if (group.isEmpty() || eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        QString value = line.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        value.truncate(MaxTextLength);
        if (key == QLatin1String("InstallLocation"))
            list[group].installLocation = value;
        else if (key == QLatin1String("DisplayName"))
            list[group].displayName = value;
    }
    return list;
}

bool isValidGuid(const QString &guid)
{
    if (guid.isEmpty() || guid.size() > 64)
        return false;
    return std::all_of(guid.begin(), guid.end(), [](QChar c) {
        return c == QLatin1Char('-') || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
               (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'));
    });
}

QString programPath(const QString &installLocation, const QString &nameFile)
{
    if (installLocation.isEmpty() || !isBareFileName(nameFile))
        return QString();
    const QDir folder(installLocation);
    if (!folder.isAbsolute() || !folder.exists())
        return QString();
    const QFileInfo program(folder.filePath(nameFile));
    if (!program.isFile() || !program.isExecutable())
        return QString();
    // A link that leads out of the folder does not count.
    const QFileInfo real(program.canonicalFilePath());
    // Both sides are canonical, so an install folder that is itself reached through a link still
    // matches.
    if (real.absolutePath() != folder.canonicalPath())
        return QString();
    return program.absoluteFilePath();
}

} // namespace InstalledExtensions

// ---- Parser ----

Parser::Parser(const QString &folder, const QString &baseAddress, const QString &recordFileName,
               const QString &iconFileName)
    : m_localFolder(withTrailingSlash(folder)), m_recordFileName(recordFileName), m_iconFileName(iconFileName),
      m_baseUrl(withTrailingSlash(baseAddress))
{
    // The names make paths inside the cache: bare file names only.
    if (!isBareFileName(m_recordFileName))
        m_recordFileName.clear();
    // An emptied record name keeps readCatalogue() from fetching entries at all, while an emptied
    // icon name only skips the icons.
    if (!isBareFileName(m_iconFileName))
        m_iconFileName.clear();
}

// Empty text becomes "/", so a Parser must not be given an empty folder: its cache would then be
// the file system root.
QString Parser::withTrailingSlash(const QString &text)
{
    if (text.endsWith(QLatin1Char('/')) || text.endsWith(QLatin1Char('\\')))
        return text;
    return text + QLatin1Char('/');
}

bool Parser::loadCount()
{
    QNetworkAccessManager manager;
    const QByteArray body = OnlineFetch::fetch(manager, m_baseUrl + QStringLiteral("count.txt"), 64);
    if (body.isEmpty())
        return false;
    // The number is forced into 0 to MaxCount: "250" becomes 200, "-3" becomes 0. Text that is no
    // number also counts as 0, and the result is still true.
    m_count = qBound(0, body.trimmed().toInt(), MaxCount);
    return true;
}

void Parser::clearCache(const QString &folder)
{
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden);
    for (const QString &name : names) {
        if (isEntryNumber(name) && !QDir(dir.filePath(name)).removeRecursively())
            qDebug() << OnlineFetch::Tag << "could not clear the catalogue entry" << dir.filePath(name);
    }
}

QStringList Parser::cachedEntries(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden);
    names.erase(std::remove_if(names.begin(), names.end(), [](const QString &n) { return !isEntryNumber(n); }),
                names.end());
    // By number, since text order would put "10" before "2".
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
    return names;
}

void Parser::readCatalogue()
{
    loadCount();
    clearCache(m_localFolder);
    const QString folder = QDir(m_localFolder).absolutePath();
    for (int i = 1; i <= m_count && !stopped() && !m_recordFileName.isEmpty(); ++i) {
        const QString number = QString::number(i);
        QDir(folder).mkpath(number);
        const QString entryFolder = folder + QLatin1Char('/') + number + QLatin1Char('/');
        const QString recordPath = entryFolder + m_recordFileName;
        const QString iconPath = m_iconFileName.isEmpty() ? QString() : entryFolder + m_iconFileName;
        const QString remote = m_baseUrl + number + QLatin1Char('/');

        QNetworkAccessManager manager;
        QDateTime lastModified;
        const QByteArray record =
            OnlineFetch::fetch(manager, remote + m_recordFileName, MaxRecordBytes, &lastModified);
        if (!record.isEmpty()) {
            // QSaveFile puts the file in place only on commit(), so a failed write leaves no half
            // record behind.
            QSaveFile file(recordPath);
            if (!file.open(QIODevice::WriteOnly) || file.write(record) != record.size() || !file.commit())
                qDebug() << OnlineFetch::Tag << "could not write" << recordPath;
        }
        if (!iconPath.isEmpty()) {
            const QImage icon = OnlineFetch::decodePng(OnlineFetch::fetch(manager, remote + m_iconFileName, MaxIconBytes),
                                                       MaxIconSide);
            if (!icon.isNull() && !icon.save(iconPath))
                qDebug() << OnlineFetch::Tag << "could not write" << iconPath;
        }
        // A stop can end the fetches above with empty data; leaving here keeps the entry from
        // being reported without its record.
        if (stopped())
            break;
        if (isInstalled(recordPath))
            continue;
        const QDate published = lastModified.isValid() ? lastModified.toLocalTime().date() : QDate();
        const itemModel item(recordPath, iconPath, published);
        // New entries go out at once and the others wait in m_pending, so the new ones come first
        // in the window.
        if (item.isNew)
            emit sendItemForBuyMenu(item);
        else
            m_pending.append(item);
    }
    for (const itemModel &item : qAsConst(m_pending)) {
        if (stopped())
            break;
        emit sendItemForBuyMenu(item);
    }
    emit finished();
}

void Parser::readCachedCatalogue()
{
    const QDir folder(m_localFolder);
    if (!folder.exists()) {
        // PluginWidget ends the thread and deletes the Parser on this signal, so an early return
        // must emit it too.
        emit finished();
        return;
    }
    struct Found
    {
        QString record;
        QString icon;
    };
    QList<Found> found;
    for (const QString &name : cachedEntries(m_localFolder)) {
        const QDir entry(folder.filePath(name));
        const QDir::Filters files = QDir::Files | QDir::NoSymLinks | QDir::Hidden;
        const QStringList records = entry.entryList({QStringLiteral("*.txt")}, files, QDir::Name);
        const QStringList icons = entry.entryList({QStringLiteral("*.png")}, files, QDir::Name);
        // An entry counts only with both files. Their names need not be those given to the
        // constructor; the first of each kind by name is taken.
        if (!records.isEmpty() && !icons.isEmpty())
            found.append({entry.absoluteFilePath(records.first()), entry.absoluteFilePath(icons.first())});
    }
    for (const Found &f : qAsConst(found)) {
        if (stopped())
            break;
        if (!isInstalled(f.record))
            emit sendItemForBuyMenu(itemModel(f.record, f.icon));
    }
    emit finished();
}

// Emits sendItemForExtensionsMenu itself and returns at the first match, so a program found in
// both lists is shown once. An entry whose program cannot be used still counts as installed: it
// goes out with an empty path, which leaves its Open button disabled.
bool Parser::isInstalled(const QString &recordPath)
{
    QString guid;
    QString nameFile;
    for (const QString &line : itemModel::readLines(recordPath)) {
        if (line.contains(QLatin1String("GUID=")))
            guid = itemModel::valueOf(line);
        if (line.contains(QLatin1String("NameFile=")))
            nameFile = itemModel::valueOf(line);
        // "PathToExeFile=" comes from the download and names no program of ours.
    }
    if (!InstalledExtensions::isValidGuid(guid))
        return false;
    // A record with GUID AB-12 is looked up as {AB-12}, {AB-12}_is1 and {AB-12}_is2, in that
    // order.
    const QString braced = QLatin1Char('{') + guid + QLatin1Char('}');
    const QStringList names{braced, braced + QStringLiteral("_is1"), braced + QStringLiteral("_is2")};
    for (const QString &listPath : InstalledExtensions::listPaths()) {
        const QHash<QString, InstalledExtensions::Entry> list = InstalledExtensions::readList(listPath);
        for (const QString &name : names) {
            const auto it = list.constFind(name);
            if (it == list.constEnd())
                continue;
            QString displayName = it->displayName;
            if (displayName.isEmpty())
                displayName = itemModel(recordPath, QString()).title;
            emit sendItemForExtensionsMenu(InstalledExtensions::programPath(it->installLocation, nameFile),
                                           displayName);
            return true;
        }
    }
    return false;
}
