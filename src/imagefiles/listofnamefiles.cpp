/*
 * Reads a folder once into a vector of entries, sorts it and emits the bare names. The sort kind,
 * which is the flags without QDir::Reversed, steers both halves: readFolder fills only the fields
 * that kind needs, and the comparison chosen in getListOfFiles reads just those, so the two must
 * change together. Unix walks the directory itself to spare a stat per file where it can, while
 * other systems go through QDir. naturalCompare and the default sort share compareFolded, so both
 * give the same order.
 */
#include "imagefiles/listofnamefiles.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QVector>

#include <algorithm>
#include <functional>
#include <vector>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#endif

ListOfNameFiles::ListOfNameFiles(const QDir &folder, const QStringList &nameFilters, int sortFlags)
    : folder(folder), sortFlags(sortFlags), nameFilters(nameFilters)
{
}

namespace {
// ASCII digits only; digits of other scripts compare as ordinary characters.
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
}

namespace {
// Each UTF-16 unit case-folded on its own, as the comparison below needs.
QString foldedName(const QString &name)
{
    QString folded = name;
    // Folding unit by unit keeps the length unchanged.
    for (QChar &c : folded)
        c = c.toCaseFolded();
    return folded;
}

// The natural order of two names already case-folded, without the final tie-break.
int compareFolded(const QString &a, const QString &b)
{
    // The two positions advance separately, because equal numbers may be written with different
    // lengths, as in 007 and 7.
    int i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            int ie = i, je = j;
            while (ie < a.size() && isDigit(a[ie]))
                ++ie;
            while (je < b.size() && isDigit(b[je]))
                ++je;
            // Leading zeros do not change the value.
            int is = i, js = j;
            // Stops at the last digit, so a run such as 000 still compares as 0.
            while (is + 1 < ie && a[is] == QLatin1Char('0'))
                ++is;
            while (js + 1 < je && b[js] == QLatin1Char('0'))
                ++js;
            // Without leading zeros the longer run is the larger number: img2 against img10 gives
            // lengths 1 and 2, so img2 comes first. No conversion to an integer takes place, so a
            // long run cannot overflow.
            if (ie - is != je - js)
                return (ie - is) < (je - js) ? -1 : 1;
            // With equal lengths, the first differing digit decides.
            for (int k = 0; k < ie - is; ++k)
                if (a[is + k] != b[js + k])
                    return a[is + k] < b[js + k] ? -1 : 1;
            i = ie;
            j = je;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j] ? -1 : 1;
        ++i;
        ++j;
    }
    // One name is a prefix of the other, up to leading zeros, and the one that ends first sorts
    // first: img before img1.
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    return 0;
}
} // namespace

int ListOfNameFiles::naturalCompare(const QString &a, const QString &b)
{
    const int c = compareFolded(foldedName(a), foldedName(b));
    // img007 and img7 tie in the natural order; the plain comparison then puts img007 first.
    return c != 0 ? c : QString::compare(a, b);
}

namespace {
struct Entry
{
    QString name;
    qint64 time = 0; // milliseconds since the epoch: cheap to compare
    qint64 size = 0;
    QString suffix;
    QString folded; // the name case-folded once, for the natural order
};

// Matches a name against the folder filters as QDir does (wildcards, any
// case); "*.ext" patterns take a quick suffix test.
class NameFilter
{
public:
    explicit NameFilter(const QStringList &patterns)
    {
        for (const QString &p : patterns) {
            const QString tail = p.mid(1);
            // For *.jpg the tail is .jpg, tested with endsWith. A lone * leaves an empty tail,
            // which every name ends with. A further wildcard in the tail, as in *.tif?, needs the
            // regular expression.
            if (p.startsWith(QLatin1Char('*')) && !tail.contains(QRegularExpression(QStringLiteral("[*?\\[\\]]"))))
                endings << tail;
            else
                others << QRegularExpression(QRegularExpression::wildcardToRegularExpression(p),
                                             QRegularExpression::CaseInsensitiveOption);
        }
    }
    bool matches(const QString &name) const
    {
        // No filters at all means every name passes.
        if (endings.isEmpty() && others.isEmpty())
            return true;
        for (const QString &e : endings)
            if (name.endsWith(e, Qt::CaseInsensitive))
                return true;
        for (const QRegularExpression &re : others)
            if (re.match(name).hasMatch())
                return true;
        return false;
    }

private:
    QStringList endings;
    QVector<QRegularExpression> others;
};

#ifdef Q_OS_UNIX
// One pass over the directory: the names of the regular files (symbolic links
// followed; hidden ones left out), with the time or size only when sorting asks.
bool readFolder(const QDir &folder, const QStringList &nameFilters, int kind, std::vector<Entry> &list)
{
    DIR *dir = opendir(QFile::encodeName(folder.absolutePath()).constData());
    if (!dir)
        return false;
    // The descriptor belongs to dir, so closedir ends its use too.
    const int fd = dirfd(dir);
    const NameFilter filter(nameFilters);
    const bool needStat = kind == QDir::Time || kind == QDir::Size;
    while (const dirent *d = readdir(dir)) {
        // Also drops the . and .. entries.
        if (d->d_name[0] == '.')
            continue;
        const QString name = QFile::decodeName(d->d_name);
        if (!filter.matches(name))
            continue;
        Entry e;
        // A type other than DT_REG may be a link or, on some file systems, simply unknown, so stat
        // decides. With flags 0 fstatat follows links, and a broken one fails and is skipped. The
        // raw d_name is passed, not the decoded name, so the lookup uses the exact bytes on disk.
        if (needStat || d->d_type != DT_REG) {
            struct stat st;
            if (fstatat(fd, d->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode))
                continue;
            e.time = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
            e.size = qint64(st.st_size);
        }
        if (kind == QDir::Type) {
            const int dot = name.lastIndexOf(QLatin1Char('.'));
            if (dot >= 0)
                e.suffix = name.mid(dot + 1);
        }
        if (kind != QDir::Time && kind != QDir::Size && kind != QDir::Type)
            e.folded = foldedName(name);
        e.name = name;
        list.push_back(std::move(e));
    }
    closedir(dir);
    return true;
}
#else
bool readFolder(const QDir &folder, const QStringList &nameFilters, int kind, std::vector<Entry> &list)
{
    // Hidden files and sub-folders stay out: no QDir::Hidden, no QDir::Dirs.
    for (const QFileInfo &info : folder.entryInfoList(nameFilters, QDir::Files, QDir::NoSort)) {
        Entry e;
        e.name = info.fileName();
        if (kind == QDir::Time)
            e.time = info.lastModified().toMSecsSinceEpoch();
        else if (kind == QDir::Size)
            e.size = info.size();
        else if (kind == QDir::Type)
            e.suffix = info.suffix();
        else if (kind != QDir::Time && kind != QDir::Size)
            e.folded = foldedName(e.name);
        list.push_back(std::move(e));
    }
    return true;
}
#endif
} // namespace

void ListOfNameFiles::getListOfFiles()
{
    std::vector<Entry> list;
    const int kind = sortFlags & ~int(QDir::Reversed);
    // A folder that is missing or can't be opened still gets its one signal, with an empty list,
    // just like a folder with no matches.
    if (!folder.exists() || !readFolder(folder, nameFilters, kind, list)) {
        emit returnNameFiles(QStringList());
        return;
    }
    // Each comparison falls back to the name, as std::sort keeps no order among equals. Ascending
    // means oldest or smallest first.
    std::function<bool(const Entry &, const Entry &)> less;
    switch (kind) {
    case QDir::Time:
        less = [](const Entry &x, const Entry &y) { return x.time != y.time ? x.time < y.time : x.name < y.name; };
        break;
    case QDir::Size:
        // The whole 64-bit size: a file above 2 GiB sorts after the smaller ones.
        less = [](const Entry &x, const Entry &y) { return x.size != y.size ? x.size < y.size : x.name < y.name; };
        break;
    case QDir::Type:
        less = [](const Entry &x, const Entry &y) {
            const int c = QString::compare(x.suffix, y.suffix);
            return c != 0 ? c < 0 : x.name < y.name;
        };
        break;
    default:
        less = [](const Entry &x, const Entry &y) {
            const int c = compareFolded(x.folded, y.folded);
            return c != 0 ? c < 0 : QString::compare(x.name, y.name) < 0;
        };
        break;
    }
    std::sort(list.begin(), list.end(), less);
    // Reversing after the sort turns the tie-breaks round as well.
    if (sortFlags & QDir::Reversed)
        std::reverse(list.begin(), list.end());
    QStringList names;
    names.reserve(int(list.size()));
    for (const Entry &e : list)
        names << e.name;
    emit returnNameFiles(names);
}
