/*
 * Lists folder entries in natural name order, recognises image and video files by extension, and
 * registers a folder's fonts with Qt. The listing filters names through the extension lists and
 * then sorts them with naturalCompare. Font loading starts from that listing and keeps the ids Qt
 * returns in one table shared by its calls, so a later call with remove set takes back just the
 * fonts added here.
 */
#include "vekfilesutils.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>

#include <algorithm>
#include <limits>

namespace VekFilesUtils {

namespace {
// Entries must be lower case and start with a dot, since inList compares them exactly with what
// lowerExtension returns.
const char *const ImageExtensions[] = {".jpg", ".jpeg", ".tif", ".gif", ".pcx", ".bmp", ".ico", ".cur", ".png",
                                       ".dcm", ".wmf", ".emf", ".tga", ".pxm", ".wbmp", ".jp2", ".j2k", ".dcx",
                                       ".crw", ".psd", ".iev", ".lyr", ".all", ".tiff", ".ani"};
const char *const VideoExtensions[] = {".3gp", ".asf", ".avi", ".avm", ".avs", ".dat", ".flv", ".mkv", ".mov",
                                       ".mp4", ".mpeg", ".mpg", ".nsv", ".ogm", ".rm", ".rmvb", ".tp", ".ts",
                                       ".vob", ".wmv", ".mts", ".m2ts", ".vro", ".dv", ".f4v", ".3g2", ".m2t"};

QString lowerExtension(const QString &name)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const int slash = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    // A dot before the last separator belongs to a folder name: "dir.x/file" has no extension,
    // while "a/b.JPG" gives ".jpg".
    if (dot < 0 || dot < slash)
        return QString();
    return name.mid(dot).toLower();
}

template <size_t N> bool inList(const QString &ext, const char *const (&list)[N])
{
    if (ext.isEmpty())
        return false;
    for (const char *e : list)
        if (ext == QLatin1String(e))
            return true;
    return false;
}

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Font ids of the files this program added, by path.
QHash<QString, int> &fontIds()
{
    static QHash<QString, int> ids;
    return ids;
}
} // namespace

int naturalCompare(const QString &a0, const QString &b0)
{
    QString a = a0.toLower(), b = b0.toLower();
    // Outer blanks are dropped only for this equality test; the walk below compares the untrimmed
    // strings, so " b" sorts before "a".
    if (a.trimmed() == b.trimmed())
        return 0;
    if (a.isEmpty())
        return -1;
    if (b.isEmpty())
        return 1;
    a.replace(QLatin1Char('_'), QLatin1Char(' '));
    b.replace(QLatin1Char('_'), QLatin1Char(' '));
    const int n = std::max(a.size(), b.size());
    // Past its end a string reads as character 0, so a prefix sorts before the longer name.
    auto at = [](const QString &s, int i) { return i < s.size() ? s.at(i) : QChar(0); };
    auto number = [&](const QString &s, int i, int &len) {
        quint64 v = 0;
        bool overflow = false;
        len = 0;
        while (isDigit(at(s, i + len))) {
            const unsigned d = unsigned(at(s, i + len).unicode() - '0');
            // Tested before multiplying, so v cannot wrap; a run too large for qint64 counts as
            // its maximum, while len still covers the whole run.
            if (v > (quint64(std::numeric_limits<qint64>::max()) - d) / 10)
                overflow = true;
            else
                v = v * 10 + d;
            ++len;
        }
        return overflow ? quint64(std::numeric_limits<qint64>::max()) : v;
    };
    int i = 0;
    while (i < n) {
        const QChar ca = at(a, i), cb = at(b, i);
        if (isDigit(ca) && isDigit(cb)) {
            int la = 0, lb = 0;
            const quint64 va = number(a, i, la), vb = number(b, i, lb);
            if (va != vb)
                return va < vb ? -1 : 1;
            // One index serves both strings, so it advances by the shorter run: for "7" and "007"
            // it moves to 1, where the end of "7" meets "0" and "7" sorts first.
            i += std::min(la, lb);
            continue;
        }
        if (ca != cb)
            return ca.unicode() < cb.unicode() ? -1 : 1;
        ++i;
    }
    return 0;
}

void naturalSort(QStringList &list) { std::stable_sort(list.begin(), list.end(), naturalLess); }

bool isImageFile(const QString &name) { return inList(lowerExtension(name), ImageExtensions); }
bool isVideoFile(const QString &name) { return inList(lowerExtension(name), VideoExtensions); }

bool listFolder(const QString &folder, QStringList *folders, QStringList *files, int maxFiles, bool images,
                bool videos)
{
    QFileInfo info(folder);
    if (folder.isEmpty() || !info.isDir())
        return false;
    if (folders)
        folders->clear();
    if (files)
        files->clear();
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo &e : entries) {
        const QString name = e.fileName();
        const bool taken = (!images && !videos) || (images && isImageFile(name)) || (videos && isVideoFile(name));
        if (!taken)
            continue;
        // Without a folders list, directories land in files and count towards maxFiles. The limit
        // applies before sorting, in the order the entries arrive, so the names kept need not be
        // the first in natural order.
        if (e.isDir() && folders)
            folders->append(name);
        else if (files && (maxFiles < 0 || files->size() < maxFiles))
            files->append(name);
    }
    if (folders && folders->size() > 1)
        naturalSort(*folders);
    if (files && files->size() > 1)
        naturalSort(*files);
    return true;
}

int loadPrivateFonts(const QString &folder, bool remove)
{
    QStringList files;
    if (!listFolder(folder, nullptr, &files))
        return 0;
    int handled = 0;
    for (const QString &name : qAsConst(files)) {
        const QString ext = lowerExtension(name);
        if (ext != QLatin1String(".ttf") && ext != QLatin1String(".otf"))
            continue;
        const QString path = QDir(folder).filePath(name);
        // The listing ran without a folders list, so a directory named like a font can turn up
        // here.
        if (!QFileInfo(path).isFile())
            continue;
        if (!remove) {
            if (fontIds().contains(path))
                continue;
            const int id = QFontDatabase::addApplicationFont(path);
            // Qt returns -1 for a font it cannot load; the path then stays out of the table and a
            // later call tries again.
            if (id >= 0) {
                fontIds().insert(path, id);
                ++handled;
            }
        } else if (fontIds().contains(path)) {
            QFontDatabase::removeApplicationFont(fontIds().take(path));
            ++handled;
        }
    }
    return handled;
}

} // namespace VekFilesUtils
