/*
 * Looks after one product's data folder: fills it from a source folder, hands out paths in it and
 * deletes from it. The list of deleted paths links these jobs: deletions add to it, and copies
 * that ask for the check skip what it names, so a removed file does not come back. The list is
 * read when the folder is set up and written back by the destructor. Given paths go through
 * resolve(), which only normalises them; isInside() has to approve the result before a file is
 * copied or deleted.
 */
#include "vekappdatautils.h"

#include "pellumpaths.h"
#include "vekfilesutils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QSaveFile>

namespace {
const char *const DeletionListName = "DelList.txt";
constexpr qint64 MaxDeletionListSize = 16 * 1024 * 1024;
// Depth starts at 0 and is refused only above this value, so copying, counting and deleting each
// handle up to 65 nested levels.
constexpr int MaxDepth = 64;

bool isLink(const QFileInfo &info) { return info.isSymLink() || info.isShortcut() || info.isJunction(); }
} // namespace

bool createFolderChain(const QString &path)
{
    if (path.isEmpty())
        return false;
    // mkpath() also succeeds when the folder already exists, so callers can use this as "make sure
    // it is there".
    return QDir().mkpath(path);
}

AppDataManager::AppDataManager(const QString &productName, const QString &baseFolder)
    : m_appName(productName.trimmed().isEmpty() ? QStringLiteral("Unkown") : productName),
      m_baseFolder(baseFolder)
{
    updateAppDirectory();
}

AppDataManager::~AppDataManager()
{
    if (QFileInfo(m_appDirectory).isDir())
        saveDeletingFiles();
}

void AppDataManager::updateAppDirectory()
{
    QString base = m_baseFolder.isEmpty() ? PellumPaths::applicationDataBase() : m_baseFolder;
    if (base.isEmpty())
        base = QDir::homePath(); // the system gives no data folder
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    // cleanPath() drops a trailing slash, so one is put back: base /d and name P give "/d/Vek
    // Software/P/". resolve() and the list's file name are appended directly and depend on it.
    m_appDirectory = QDir::cleanPath(base + QLatin1String("Vek Software/") + m_appName) + QLatin1Char('/');
    m_deletingFiles.clear();
    if (!createFolderChain(m_appDirectory))
        return;
    QFile list(m_appDirectory + QLatin1String(DeletionListName));
    if (!list.exists() || !list.open(QIODevice::ReadOnly) || list.size() > MaxDeletionListSize)
        return;
    const QByteArray bytes = list.read(MaxDeletionListSize);
    if (list.error() != QFileDevice::NoError)
        return;
    // Lines are saved with CR LF, so splitting at LF leaves a CR to strip. An empty list is saved
    // as an empty file, whose single empty line is skipped here.
    for (QString line : QString::fromUtf8(bytes).split(QLatin1Char('\n'))) {
        line.remove(QLatin1Char('\r'));
        if (!line.isEmpty())
            m_deletingFiles << line;
    }
}

bool AppDataManager::saveDeletingFiles() const
{
    QSaveFile file(m_appDirectory + QLatin1String(DeletionListName));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = m_deletingFiles.join(QLatin1String("\r\n")).toUtf8();
    file.write(bytes);
    // QSaveFile replaces the old list only on commit(), which also returns false after a failed
    // write; that is why the result of write() is not tested.
    return file.commit();
}

QString AppDataManager::resolve(const QString &path) const
{
    // Cleaning folds ".." but does not confine the path: with the folder /d/P/, "a/../b" gives
    // /d/P/b while "../x" gives /d/x. Callers must test the result.
    const QString p = QDir::fromNativeSeparators(path);
    return QDir::cleanPath(QDir::isAbsolutePath(p) ? p : m_appDirectory + p);
}

// True when absolutePath names the data folder (allowRoot) or something inside it, also after
// the folders along the way have been resolved (a linked folder cannot lead outside).
bool AppDataManager::isInside(const QString &absolutePath, bool allowRoot) const
{
    const QString root = QFileInfo(m_appDirectory).canonicalFilePath();
    if (root.isEmpty())
        return false;
    const QString clean = QDir::cleanPath(absolutePath);
    const QString cleanRoot = QDir::cleanPath(m_appDirectory);
    if (clean == cleanRoot)
        return allowRoot;
    // The slash keeps a sibling such as /d/P2 from passing as part of /d/P.
    if (!clean.startsWith(cleanRoot + QLatin1Char('/')))
        return false;
    // Only the parent is resolved, so a link can itself be approved for removal. If /d/P/sub links
    // to /e, the parent of /d/P/sub/x resolves to /e and is refused. A parent that does not exist
    // resolves to an empty string and is refused too, so new folders have to be created before
    // this test.
    const QString parent = QFileInfo(QFileInfo(clean).absolutePath()).canonicalFilePath();
    return parent == root || parent.startsWith(root + QLatin1Char('/'));
}

bool AppDataManager::inDeletingFiles(const QString &path) const
{
    // Entries are full paths as resolve() or a folder listing gives them, compared without regard
    // to case.
    return m_deletingFiles.contains(path, Qt::CaseInsensitive);
}

void AppDataManager::recordDeleted(const QString &path)
{
    if (!inDeletingFiles(path))
        m_deletingFiles << path;
}

QString AppDataManager::addPath(const QString &appPathName)
{
    const QString target = resolve(appPathName);
    // Tested before anything is created, so a path leading outside makes no folder there. Each
    // refusal returns the data folder itself; the caller gets a path ending in a slash either way.
    if (target == QDir::cleanPath(m_appDirectory) || !target.startsWith(QDir::cleanPath(m_appDirectory) + QLatin1Char('/')))
        return m_appDirectory;
    if (!createFolderChain(target) || !isInside(target, false))
        return m_appDirectory;
    return target + QLatin1Char('/');
}

QString AppDataManager::addFile(const QString &path, const QString &name, bool checkInDeletingFiles)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name == QLatin1String("..") || name == QLatin1String("."))
        return QString();
    const QString folder = path.isEmpty() ? QDir::cleanPath(m_appDirectory) : resolve(path);
    if (folder != QDir::cleanPath(m_appDirectory) && !folder.startsWith(QDir::cleanPath(m_appDirectory) + QLatin1Char('/')))
        return QString();
    // Creates the folder but not the file. The data folder itself is allowed here because files
    // may lie directly in it.
    if (!createFolderChain(folder) || !isInside(folder, true))
        return QString();
    const QString result = folder + QLatin1Char('/') + name;
    if (checkInDeletingFiles && inDeletingFiles(result))
        return QString();
    return result;
}

void AppDataManager::addPath(const QString &appPath, const QString &sourcePath, bool checkInDeletingFiles,
                             QProgressBar *progressBar)
{
    copyTree(appPath, sourcePath, checkInDeletingFiles, progressBar, 0);
}

void AppDataManager::copyTree(const QString &appPath, const QString &sourcePath, bool check, QProgressBar *bar,
                              int depth)
{
    const QString target = resolve(appPath);
    if (depth > MaxDepth || !createFolderChain(target) || !isInside(target, true))
        return;
    QStringList folders, files;
    VekFilesUtils::listFolder(sourcePath, &folders, &files);
    const QDir source(sourcePath);
    for (const QString &file : qAsConst(files)) {
        if (bar) {
            bar->setValue(bar->value() + 1);
            QCoreApplication::processEvents();
        }
        const QString to = addFile(appPath, file, check);
        // A file already in place is left alone, so copying again keeps changes made to it.
        if (!to.isEmpty() && !QFileInfo::exists(to))
            QFile::copy(source.filePath(file), to);
    }
    for (const QString &d : qAsConst(folders)) {
        if (isLink(QFileInfo(source.filePath(d))))
            continue; // a linked folder could lead in a circle
        // Passing the relative appPath down lets addFile() resolve and check each level anew.
        copyTree(appPath + QLatin1Char('/') + d, source.filePath(d), check, bar, depth + 1);
    }
    if (bar)
        bar->setValue(bar->value() + 1);
}

int AppDataManager::getCountElements(const QString &appPath, const QString &sourcePath, bool checkInDeletingFiles)
{
    return countTree(appPath, sourcePath, checkInDeletingFiles, 0);
}

int AppDataManager::countTree(const QString &appPath, const QString &sourcePath, bool check, int depth)
{
    const QString target = resolve(appPath);
    if (depth > MaxDepth || !createFolderChain(target) || !isInside(target, true))
        return 1;
    // The 1 stands for the folder itself, matching the step copyTree() adds after its contents.
    // Three files and a subfolder with two give 1 + 3 + (1 + 2) = 7 when no file is refused.
    // Target folders are created on the way, as when copying.
    int count = 1;
    QStringList folders, files;
    VekFilesUtils::listFolder(sourcePath, &folders, &files);
    const QDir source(sourcePath);
    for (const QString &file : qAsConst(files))
        if (!addFile(appPath, file, check).isEmpty())
            ++count;
    for (const QString &d : qAsConst(folders))
        if (!isLink(QFileInfo(source.filePath(d))))
            count += countTree(appPath + QLatin1Char('/') + d, source.filePath(d), check, depth + 1);
    return count;
}

bool AppDataManager::deleteAppFile(const QString &fileName)
{
    const QString path = resolve(fileName);
    const QFileInfo info(path);
    // exists() follows a link, so one whose target is gone reports false; the second test still
    // lets it be removed.
    if (!info.exists() && !info.isSymLink())
        return false;
    if (!isInside(path, false) || (info.isDir() && !isLink(info)))
        return false;
    const bool removed = QFile::remove(path); // removes a link itself, never its target
    recordDeleted(path);
    return removed;
}

bool AppDataManager::deleteAppPath(const QString &path, bool deleteAll, bool stopIsFailed, bool deleteRoot)
{
    const QString p = resolve(path);
    const QFileInfo info(p);
    // Tested before isDir(), which follows links and would take a linked folder for a real one.
    if (isLink(info))
        return false;
    // Nothing is deleted for a missing path or a plain file, and that counts as success.
    if (!info.isDir())
        return true;
    if (!isInside(p, true))
        return false;
    // The data folder itself is kept even when deleteRoot is set; only its contents go.
    return deleteTree(p, deleteAll, stopIsFailed, deleteRoot && p != QDir::cleanPath(m_appDirectory), 0);
}

bool AppDataManager::deleteTree(const QString &path, bool deleteAll, bool stopIsFailed, bool deleteRoot, int depth)
{
    if (depth > MaxDepth)
        return false;
    bool result = true;
    // Hidden and system entries are listed too, since one left unnoticed would make rmdir() fail.
    // Without deleteAll no file is removed, and only folders that turn out empty disappear.
    const QFileInfoList entries = QDir(path).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo &e : entries) {
        const QString entry = e.absoluteFilePath();
        if (e.isDir() && !isLink(e)) {
            // The owner needs to read, write and enter a folder before its entries can be listed
            // and removed.
            if (deleteAll)
                QFile::setPermissions(entry, QFile::permissions(entry) | QFileDevice::WriteOwner
                                                 | QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            result = deleteTree(entry, deleteAll, stopIsFailed, true, depth + 1);
            if (!result && stopIsFailed)
                return false;
        } else if (deleteAll) {
            // A link is removed itself; its target (and its permissions) stay untouched.
            if (!isLink(e))
                QFile::setPermissions(entry, QFile::permissions(entry) | QFileDevice::WriteOwner);
            result = QFile::remove(entry);
            // Files and links are recorded, folders are not; a later checked copy can recreate a
            // folder but skips these files.
            recordDeleted(entry);
            if (!result && stopIsFailed)
                return false;
        }
    }
    if (result && deleteRoot)
        result = QDir().rmdir(path);
    return result;
}
