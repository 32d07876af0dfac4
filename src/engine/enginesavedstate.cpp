// Per-file saved edit states below the user data folder, their index, and the
// image cache trim.
#include "engine/editedfilerecord.h"
#include "engine/engine.h"

#include "core/logging.h"
#include "presets/variantstream.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QVariantMap>

#include <algorithm>

namespace {
// dataPath must end with a slash, because the parts are joined as they are: "/u/" gives
// "/u/data/data". The index is the file "data" inside the folder "data", next to the saved states,
// whose top folders have two-character names and so cannot clash with it.
QString indexPath(const QString &dataPath)
{
    return dataPath + QStringLiteral("data/data");
}

// Removes only the files directly inside folder. rmdir succeeds only on an empty folder, so one
// that still holds a sub-folder stays, and so do the parent levels. For a folder that does not
// exist both steps do nothing.
void removeFolder(const QString &folder)
{
    QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        dir.remove(name);
    QDir().rmdir(folder);
}
}

// Gives 32 lower-case hex digits, the form isValidHash accepts. The path is hashed as text, so two
// spellings of one file's path get two separate saved states.
QString md5Hex(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

bool EditedFileRecord::isValidHash(const QString &hash)
{
    // A hash read from the index is turned into a folder path whose files get deleted, so only the
    // exact form md5Hex produces may pass; a slash, a dot or an upper-case digit is refused.
    if (hash.size() != 32)
        return false;
    return std::all_of(hash.begin(), hash.end(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
    });
}

namespace {
const QString HashKey = QStringLiteral("hash");
const QString ModifiedKey = QStringLiteral("modified");
const QString SavedKey = QStringLiteral("saved");
// Smallest record: a map of no entries.
constexpr qint64 MinRecordBytes = 4;

// All or nothing: records is assigned only after the whole input has been understood, so the
// caller's list is untouched on false and another version can be tried on the same bytes.
bool parseIndex(const QByteArray &bytes, int version, QList<EditedFileRecord> &records)
{
    QDataStream in(bytes);
    in.setVersion(version);
    quint32 count = 0;
    in >> count;
    // The count is checked against the bytes that remain before anything is read for it: a count
    // of 1000 needs at least 4000 more bytes. Empty input fails here too, through the stream
    // status.
    if (in.status() != QDataStream::Ok || count > EditedFileRecord::MaxRecords
        || qint64(count) * MinRecordBytes > VariantStream::bytesLeft(in))
        return false;
    static const QVector<int> types{QMetaType::QString, QMetaType::QDateTime};
    QList<EditedFileRecord> read;
    for (quint32 i = 0; i < count; ++i) {
        QVariantMap map;
        if (!VariantStream::readMap(in, types, 3, map))
            return false;
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            // An unknown key maps to UnknownType, which neither a string nor a date matches, so it
            // fails the parse. A missing key is no error: the field then stays empty, and
            // readEditedIndex later drops a record with an empty hash.
            const int want = it.key() == HashKey ? QMetaType::QString
                             : it.key() == ModifiedKey || it.key() == SavedKey ? QMetaType::QDateTime
                                                                                 : QMetaType::UnknownType;
            if (it.value().userType() != want)
                return false;
        }
        EditedFileRecord record;
        record.hash = map.value(HashKey).toString();
        record.modified = map.value(ModifiedKey).toDateTime();
        record.saved = map.value(SavedKey).toDateTime();
        read.append(record);
    }
    // Leftover bytes mean the data was not understood in this stream version, so readIndex goes on
    // to the next one.
    if (!in.atEnd())
        return false;
    records = read;
    return true;
}
} // namespace

bool EditedFileRecord::readIndex(QIODevice &device, QList<EditedFileRecord> &records)
{
    QByteArray bytes;
    // A device with a known size is refused before any of it is loaded. A sequential one has no
    // such size and is read in chunks until it passes the limit, by one chunk at most.
    if (!device.isSequential()) {
        if (device.size() - device.pos() > MaxIndexBytes)
            return false;
        bytes = device.readAll();
    } else {
        while (bytes.size() <= MaxIndexBytes && !device.atEnd()) {
            const QByteArray chunk = device.read(64 * 1024);
            // An empty chunk ends the loop, which could otherwise spin on a device that is not at
            // its end but delivers nothing.
            if (chunk.isEmpty())
                break;
            bytes += chunk;
        }
    }
    if (bytes.size() > MaxIndexBytes)
        return false;
    // Format 7; earlier versions of the editor wrote format 9.
    return parseIndex(bytes, QDataStream::Qt_4_0, records) || parseIndex(bytes, QDataStream::Qt_4_3, records);
}

bool EditedFileRecord::writeIndex(QIODevice &device, const QList<EditedFileRecord> &records)
{
    QDataStream out(&device);
    // Must stay the version readIndex tries first. The layout mirrors parseIndex: a 32-bit count,
    // then one map per record with the same three keys.
    out.setVersion(QDataStream::Qt_4_0);
    out << quint32(records.size());
    for (const EditedFileRecord &record : records) {
        QVariantMap map;
        map.insert(HashKey, record.hash);
        map.insert(ModifiedKey, record.modified);
        map.insert(SavedKey, record.saved);
        out << map;
    }
    return out.status() == QDataStream::Ok;
}

// A hash starting "abcd" gives "data/ab/cd/", then the other 28 digits as the last folder. Callers
// append file names directly, so the trailing slash has to stay.
QString Engine::savedStateFolder(const QString &hash) const
{
    return m_dataPath + QStringLiteral("data/") + hash.left(2) + QLatin1Char('/') + hash.mid(2, 2) + QLatin1Char('/')
        + hash.mid(4) + QLatin1Char('/');
}

// False covers both an index that cannot be opened and a damaged one. setAside is written only in
// the damaged case and tells whether the path is now free for a new index.
bool Engine::readEditedIndex(QList<EditedFileRecord> &records, bool *setAside)
{
    const QString path = indexPath(m_dataPath);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        TLOG_ERROR << "cant open" << path;
        return false;
    }
    if (!EditedFileRecord::readIndex(file, records)) {
        // A damaged index would fail every later opening: it is moved out of the way.
        file.close();
        const QString aside = path + QStringLiteral(".damaged");
        // QFile::rename does not overwrite, so an earlier set-aside file has to go first.
        QFile::remove(aside);
        const bool moved = QFile::rename(path, aside) || QFile::remove(path);
        TLOG_ERROR << "damaged index" << path << (moved ? "set aside as" : "could not be set aside") << aside;
        if (setAside)
            *setAside = moved;
        return false;
    }
    // A record whose hash names no folder of ours is ignored.
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [](const EditedFileRecord &r) { return !EditedFileRecord::isValidHash(r.hash); }),
                  records.end());
    return true;
}

bool Engine::writeEditedIndex(const QList<EditedFileRecord> &records)
{
    const QString path = indexPath(m_dataPath);
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the index only in commit(), so a failure
    // at any of the three steps leaves the previous index as it was.
    if (!file.open(QIODevice::WriteOnly) || !EditedFileRecord::writeIndex(file, records) || !file.commit()) {
        TLOG_ERROR << "cant open" << path;
        return false;
    }
    return true;
}

// Changes the list and the folders on disk but not the index file; writing that is left to the
// caller.
void Engine::purgeStale(QList<EditedFileRecord> &records, const QString &hash, const QDateTime &fileTime)
{
    const QDateTime now = savedStateClock ? savedStateClock() : QDateTime::currentDateTime();
    for (int i = 0; i < records.size();) {
        const EditedFileRecord &r = records[i];
        // For the file being asked about, any difference in its modification time counts, older as
        // well as newer. Records of other files go by age alone.
        const bool stale = (r.hash == hash && r.modified != fileTime) || r.saved.addMonths(SavedStateMonths) < now;
        if (stale) {
            // The folder goes first because r refers into the list and is no longer valid after
            // removeAt. i stays put then, since the next record has moved into its place.
            removeFolder(savedStateFolder(r.hash));
            records.removeAt(i);
        } else {
            ++i;
        }
    }
}

// True means that a state was stored. Saving an unedited document removes its record and files and
// returns false, as a failure does.
bool Engine::saveDocument(Document *doc)
{
    if (!doc)
        return false;
    const QString hash = md5Hex(doc->path);
    QDir().mkpath(m_dataPath + QStringLiteral("data/"));
    QList<EditedFileRecord> records;
    bool setAside = false;
    // A missing index is fine, and one that was set aside is replaced by a new list. An index that
    // could be neither read nor moved stops the save, so it is not overwritten.
    if (QFile::exists(indexPath(m_dataPath)) && !readEditedIndex(records, &setAside) && !setAside)
        return false;
    // Dropped for edited and unedited documents alike, so a hash has at most one record once the
    // new one is appended.
    records.erase(std::remove_if(records.begin(), records.end(), [&](const EditedFileRecord &r) { return r.hash == hash; }),
                  records.end());
    const bool edited = !doc->preset.isEqual(doc->basePreset, false, true, false);
    const QString folder = savedStateFolder(hash);
    if (edited) {
        // The new state is in place before the index names it and before the old one goes.
        const QString staging = m_dataPath + QStringLiteral("data/") + hash + QStringLiteral(".new/");
        // Files left by an interrupted save would otherwise be moved into the state folder along
        // with the new ones.
        removeFolder(staging);
        QDir().mkpath(staging);
        // On failure only the staging folder is touched; the former state and the index still
        // belong together.
        if (!doc->preset.toFile(staging, *doc)) {
            removeFolder(staging);
            return false;
        }
        QDir().mkpath(folder);
        QDir dir(folder);
        // The old files must be gone before the move, because QFile::rename refuses a target that
        // exists.
        for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
            dir.remove(name);
        QDir stage(staging);
        for (const QString &name : stage.entryList(QDir::Files | QDir::Hidden | QDir::System))
            QFile::rename(staging + name, folder + name);
        QDir().rmdir(staging);
        EditedFileRecord record;
        record.modified = doc->fileTime;
        record.saved = savedStateClock ? savedStateClock() : QDateTime::currentDateTime();
        record.hash = hash;
        records.append(record);
    }
    if (!writeEditedIndex(records))
        return false;
    // The files are removed only after the index without their record has been written, so a
    // failed write leaves both the record and its files.
    if (!edited) {
        QDir().mkpath(folder);
        QDir dir(folder);
        for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
            dir.remove(name);
        return false;
    }
    return true;
}

bool Engine::saveEdits(Document *doc)
{
    // A restored document is saved even when it equals its base again: that is how saveDocument
    // gets to remove the state it was restored from.
    if (!doc || (!doc->stateRestored && doc->preset.isEqual(doc->basePreset, false, true, false)))
        return false;
    return saveDocument(doc);
}

bool Engine::canRestored(const QString &path)
{
    QList<EditedFileRecord> records;
    if (!readEditedIndex(records))
        return false;
    const QString hash = md5Hex(path);
    purgeStale(records, hash, QFileInfo(path).lastModified());
    return std::any_of(records.begin(), records.end(), [&](const EditedFileRecord &r) { return r.hash == hash; });
}

void Engine::restoreDocument(Document *doc)
{
    if (!doc)
        return;
    QList<EditedFileRecord> records;
    if (!readEditedIndex(records))
        return;
    const QString hash = md5Hex(doc->path);
    purgeStale(records, hash, doc->fileTime);
    // The purge may have deleted folders, so the shortened list is written back before anything is
    // restored; if that fails, the document stays as it is.
    if (!writeEditedIndex(records))
        return;
    if (!std::any_of(records.begin(), records.end(), [&](const EditedFileRecord &r) { return r.hash == hash; }))
        return;
    doc->preset = doc->basePreset;
    doc->missingLut.clear();
    doc->preset.fromFile(savedStateFolder(hash), *doc);
    doc->stateRestored = true;
    // The file holds no derived tables: the white balance and exposure follow the values read.
    doc->preset.updateTables();
    doc->basePreset.cropPreset.rect = QRectF(doc->preset.mainImg.rect());
    emit setPreset(doc->preset);
    if (doc->preset.sunraysPreset.amount != 0)
        showSunrays(doc, true);
}

// Looks only for the file on disk. Neither the index nor the file's time is consulted, so the
// answer can differ from canRestored.
bool Engine::checkFileEdited(QString path)
{
    return QFileInfo(savedStateFolder(md5Hex(path)) + QStringLiteral("preset")).isFile();
}

void Engine::clearCache()
{
    QDir dir(cacheFolder());
    // QDir::Time lists the newest files first, so the oldest are the ones that go.
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Time);
    qint64 total = 0;
    for (const QFileInfo &info : files) {
        // Removed files still count, so once the limit is passed every older file goes, however
        // small. With a limit of 100 and sizes 60, 50 and 10 the totals are 60, 110 and 120, and
        // only the first file stays.
        total += info.size();
        if (total > CacheByteLimit)
            QFile::remove(info.absoluteFilePath());
    }
}
