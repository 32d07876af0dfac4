/*
 * Lists the files of a folder that match the name filters and emits their names in the requested
 * order. getListOfFiles gathers the entries, picks a comparison from sortFlags, sorts, reverses if
 * asked and sends the names by signal. naturalCompare serves the default order, in which numbers
 * inside names compare by value.
 */
#include "listofnamefiles.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <functional>
#include <vector>

ListOfNameFiles::ListOfNameFiles(const QDir &folder, const QStringList &nameFilters, int sortFlags)
    : folder(folder), sortFlags(sortFlags), nameFilters(nameFilters)
{
}

namespace {
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
}

// Walks both names in step, comparing runs of digits as numbers and other characters without
// regard to case. Returns a negative, zero or positive result like QString::compare.
int ListOfNameFiles::naturalCompare(const QString &a, const QString &b)
{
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
            // Stops at the last digit, so "000" keeps one zero and still counts as a number.
            while (is + 1 < ie && a[is] == QLatin1Char('0'))
                ++is;
            while (js + 1 < je && b[js] == QLatin1Char('0'))
                ++js;
            // Without leading zeros the longer run is the larger number: "file2" precedes "file10"
            // as 1 digit is less than 2. Nothing is converted to an integer, so long digit runs
            // cannot overflow.
            if (ie - is != je - js)
                return (ie - is) < (je - js) ? -1 : 1;
            for (int k = 0; k < ie - is; ++k)
                if (a[is + k] != b[js + k])
                    return a[is + k] < b[js + k] ? -1 : 1;
            i = ie;
            j = je;
            continue;
        }
        const QChar ca = a[i].toCaseFolded(), cb = b[j].toCaseFolded();
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    // One name is used up, so the shorter one goes first: "photo" before "photos".
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    // Names equal so far may still differ in case or zeros, such as "a01" and "a1"; an exact
    // comparison gives them a fixed order.
    return QString::compare(a, b);
}

void ListOfNameFiles::getListOfFiles()
{
    if (!folder.exists()) {
        // An empty list is still emitted, so the receiver gets an answer for a missing folder too.
        emit returnNameFiles(QStringList());
        return;
    }
    // Hidden files and sub-folders stay out: no QDir::Hidden, no QDir::Dirs.
    const QFileInfoList entries = folder.entryInfoList(nameFilters, QDir::Files, QDir::NoSort);
    struct Entry
    {
        QString name;
        qint64 time = 0;  // milliseconds since the epoch: cheap to compare
        qint64 size = 0;
        QString suffix;
    };
    std::vector<Entry> list;
    list.reserve(size_t(entries.size()));
    // Takes the direction bit away, so that Time with Reversed still selects the Time case below.
    const int kind = sortFlags & ~int(QDir::Reversed);
    for (const QFileInfo &info : entries) {
        Entry e;
        e.name = info.fileName();
        // Just the attribute the chosen order needs is fetched, as asking for it may cost a file
        // system access per file.
        if (kind == QDir::Time)
            e.time = info.lastModified().toMSecsSinceEpoch();
        else if (kind == QDir::Size)
            e.size = info.size();
        else if (kind == QDir::Type)
            e.suffix = info.suffix();
        list.push_back(std::move(e));
    }
    std::function<bool(const Entry &, const Entry &)> less;
    switch (kind) {
    case QDir::Time:
        // Equal times fall back to the name, because std::sort does not keep the order of equal
        // elements.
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
        less = [](const Entry &x, const Entry &y) { return naturalCompare(x.name, y.name) < 0; };
        break;
    }
    std::sort(list.begin(), list.end(), less);
    // Reversing after the sort also turns round the order by name among equal times, sizes or
    // suffixes.
    if (sortFlags & QDir::Reversed)
        std::reverse(list.begin(), list.end());
    QStringList names;
    names.reserve(int(list.size()));
    for (const Entry &e : list)
        names << e.name;
    emit returnNameFiles(names);
}
