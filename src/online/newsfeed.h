#pragma once
// The news feed files "news.dat" and "news2.dat": line splitting, key lookup,
// rectangles, suppression entries and links, shared by both news dialogs.
#include <QHash>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace NewsFeed {

// Link areas one item may place.
constexpr int MaxAreas = 64;

// The lines of one feed with their key lookup built once: each lookup costs the
// key's length, whatever the size of the file.
class Keys
{
public:
    explicit Keys(const QStringList &lines);
    const QStringList &lines() const { return m_lines; }
    // As findLine(lines, key).
    QString findLine(const QString &key) const;

private:
    // Keys longer than this are looked up by walking the lines.
    static constexpr int IndexedLength = 32;
    QStringList m_lines;
    // Every start of a line up to IndexedLength characters -> the first line with it.
    QHash<QStringView, int> m_first;
};

// A file of the news host (site address + path), translatable in context.
QString address(const char *context, const char *path);
// Lines at LF, or at CR when that gives fewer than two; empty when the text is
// empty or has at most one line.
QStringList splitLines(const QString &text);
// The first line that starts with key, trimmed; empty when none does.
QString findLine(const QStringList &lines, const QString &key);
// The part after "=" of a line with exactly one "="; empty otherwise.
QString getValue(const QString &line);
inline QString value(const QStringList &lines, const QString &key) { return getValue(findLine(lines, key)); }
inline QString value(const Keys &keys, const QString &key) { return getValue(keys.findLine(key)); }
// Decimal value of a key; 0 when absent or not a number.
int intValue(const Keys &keys, const QString &key, bool *ok = nullptr);
// "(left,top,right,bottom)"; null unless the value has that form with four numbers.
QRect parseRect(const QString &value);
// The body blocks of "news.dat": trimmed lines joined by LF, "&&" made "&".
QString bodyText(const QStringList &lines);
// The classic list entries up to the first empty one; true when one suppresses the item.
bool classicSuppressed(const Keys &keys);
inline bool classicSuppressed(const QStringList &lines) { return classicSuppressed(Keys(lines)); }
// The second format's IgnoreApp1 line names this program's full edition.
bool isIgnored(const QString &line);
// An area link with the news query; placeholders replaced.
QString makeLink(const QString &url, const QString &testName);
// The classic dialog's article page for an item id.
QString articleLink(int id);
// The application name in lower case.
QString appCode();

} // namespace NewsFeed
