/*
 * Parses the news feeds, texts of key=value lines, and builds the links that the dialogs open.
 * splitLines turns a text into lines, Keys indexes them for lookup, and getValue, intValue and
 * parseRect extract the values. Missing or malformed entries come back as an empty string, 0 or an
 * empty rect, so callers test the result.
 */
#include "online/newsfeed.h"

#include "services/appservices.h"

#include <QCoreApplication>

namespace NewsFeed {

namespace {
// Other programs of the maker whose full edition the classic list can exclude.
const char *const ClassicProducts[] = {"vekcollage", "vekslideshow"};
} // namespace

QString address(const char *context, const char *path)
{
    return AppServices::sitePage(context, QLatin1String(path));
}

QStringList splitLines(const QString &text)
{
    if (text.isEmpty())
        return {};
    // Text with '\r\n' keeps a '\r' at the line ends here, which findLine trims off.
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.size() < 2)
        lines = text.split(QLatin1Char('\r'));
    return lines.size() < 2 ? QStringList() : lines;
}

QString findLine(const QStringList &lines, const QString &key)
{
    // The raw line start is tested, so a line with leading blanks doesn't match.
    for (const QString &line : lines)
        if (line.startsWith(key))
            return line.trimmed();
    return QString();
}

// Maps the prefixes of each line, up to IndexedLength characters, to the first line that has them,
// which gives the same answer as the scan in findLine. With NewsID=7 before NewsIDX=9, "NewsID"
// finds the first and "NewsIDX" the second. The index holds views into m_lines, whose strings must
// stay unchanged.
Keys::Keys(const QStringList &lines)
    : m_lines(lines)
{
    m_first.reserve(qMin(int(m_lines.size()), 4096));
    for (int i = 0; i < m_lines.size(); ++i) {
        const QString &line = m_lines.at(i);
        const int length = qMin(int(line.size()), IndexedLength);
        for (int n = 1; n <= length; ++n) {
            const QStringView start = QStringView(line).left(n);
            if (!m_first.contains(start))
                m_first.insert(start, i);
        }
    }
}

QString Keys::findLine(const QString &key) const
{
    // The index has neither empty nor longer prefixes, so such keys use the scan.
    if (key.isEmpty() || key.size() > IndexedLength)
        return NewsFeed::findLine(m_lines, key);
    const auto found = m_first.constFind(QStringView(key));
    return found == m_first.constEnd() ? QString() : m_lines.at(found.value()).trimmed();
}

QString getValue(const QString &line)
{
    // A second '=' makes three parts and gives an empty string, so a value can't contain one.
    const QStringList parts = line.split(QLatin1Char('='));
    return parts.size() == 2 ? parts.at(1) : QString();
}

// "12" gives 12, while "12px" gives 0 with ok set to false; ok may be null.
int intValue(const Keys &keys, const QString &key, bool *ok)
{
    bool number = false;
    const int result = value(keys, key).toInt(&number);
    if (ok)
        *ok = number;
    return number ? result : 0;
}

QRect parseRect(const QString &value)
{
    if (value.isEmpty() || !value.startsWith(QLatin1Char('(')) || !value.endsWith(QLatin1Char(')')))
        return QRect();
    const int open = value.indexOf(QLatin1Char('('));
    const int close = value.indexOf(QLatin1Char(')'));
    const QStringList numbers = value.mid(open + 1, close - open - 1).split(QLatin1Char(','));
    if (numbers.size() < 4)
        return QRect();
    // The feed gives left, top, right and bottom: (10,20,110,60) becomes 100 wide and 40 high at
    // 10,20.
    const int left = numbers.at(0).toInt();
    const int top = numbers.at(1).toInt();
    return QRect(left, top, numbers.at(2).toInt() - left, numbers.at(3).toInt() - top);
}

// Joins the lines between the block marks; several blocks run together, and a block without an end
// mark reaches to the last line.
QString bodyText(const QStringList &lines)
{
    QString body;
    bool inside = false;
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String(">> BEGIN_NEWS_BLOCK"))) {
            inside = true;
            continue;
        }
        if (line.startsWith(QLatin1String(">> END_NEWS_BLOCK"))) {
            inside = false;
            continue;
        }
        if (inside)
            body += line.trimmed() + QLatin1Char('\n');
    }
    return body.trimmed().replace(QLatin1String("&&"), QLatin1String("&"));
}

bool classicSuppressed(const Keys &keys)
{
    // Entries are numbered from 1, and the first missing number ends the search. "full" must match
    // in case, the product name need not.
    for (int k = 1;; ++k) {
        const QString entry = value(keys, QStringLiteral("IgnoreApp%1").arg(k));
        if (entry.isEmpty())
            return false;
        const QStringList parts = entry.split(QLatin1Char(','));
        if (parts.size() != 2)
            continue;
        for (const char *product : ClassicProducts)
            if (parts.at(0).compare(QLatin1String(product), Qt::CaseInsensitive) == 0
                && parts.at(1) == QLatin1String("full"))
                return true;
    }
}

bool isIgnored(const QString &line)
{
    const QStringList sides = line.trimmed().split(QLatin1Char('='));
    if (sides.size() < 2)
        return false;
    const QStringList parts = sides.at(1).split(QLatin1Char(','));
    if (parts.size() < 2)
        return false;
    // For a program named Demo, IgnoreApp1=demo,full matches and IgnoreApp1=demo,free doesn't.
    return parts.at(0).toLower() == appCode() && parts.at(1).toLower() == QLatin1String("full");
}

QString appCode() { return QCoreApplication::applicationName().toLower(); }

QString makeLink(const QString &url, const QString &testName)
{
    // The query is appended with '?', so url must not bring its own. For app demo and test t1 it
    // ends in utm_campaign=demo&utm_term=t1.
    QString link = url + QStringLiteral("?utm_source=soft2news") + QStringLiteral("&utm_campaign=[appcode]");
    if (!testName.isEmpty())
        link += QStringLiteral("&utm_term=[abtest]");
    return link.replace(QLatin1String("[appcode]"), appCode()).replace(QLatin1String("[abtest]"), testName);
}

QString articleLink(int id)
{
    QString link = AppServices::sitePage("NewsDialogClassic", QStringLiteral("news/[id].php"))
        + QStringLiteral("?utm_source=softnews") + QStringLiteral("&utm_medium=[soft]");
    // Id 42 turns the page into news/42.php.
    return link.replace(QLatin1String("[id]"), QString::number(id)).replace(QLatin1String("[soft]"), appCode());
}

} // namespace NewsFeed
