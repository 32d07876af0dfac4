/*
 * Keeps an INI file in memory as an ordered list of sections, each with an ordered list of key and
 * value entries. Loading turns the bytes into text with decode() and hands it to loadFromText();
 * saving runs the other way through toUtf8(). Section names and keys are matched without regard to
 * case, and both parsing and setValue() look for an existing match before appending, so neither
 * adds a second one. Changes stay in memory until save() is called.
 */
#include "inifile.h"

#include <QFile>
#include <QSaveFile>
#include <QTextCodec>

// Picks the encoding in order of certainty: a byte order mark decides at once, then a trial as
// UTF-8, then the locale's codec, and at last Latin-1, which maps each byte to a character and so
// cannot fail.
QString IniFile::decode(const QByteArray &bytes)
{
    const auto *d = reinterpret_cast<const uchar *>(bytes.constData());
    const int n = bytes.size();
    if (n >= 3 && d[0] == 0xEF && d[1] == 0xBB && d[2] == 0xBF)
        return QString::fromUtf8(bytes.constData() + 3, n - 3);
    if (n >= 2 && ((d[0] == 0xFF && d[1] == 0xFE) || (d[0] == 0xFE && d[1] == 0xFF))) {
        const bool little = d[0] == 0xFF;
        const int units = (n - 2) / 2; // an odd last byte is dropped
        QString text(units, Qt::Uninitialized);
        for (int i = 0; i < units; ++i) {
            const uchar a = d[2 + 2 * i], b = d[3 + 2 * i];
            // The bytes 1F 04 give 0x041F when little-endian and 0x1F04 when big-endian.
            text[i] = QChar(little ? ushort(a | (b << 8)) : ushort((a << 8) | b));
        }
        return text;
    }
    QTextCodec::ConverterState state;
    const QString utf8 = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), n, &state);
    // Text in an older 8-bit encoding rarely forms valid UTF-8, so a single invalid sequence is
    // enough to reject the trial.
    if (state.invalidChars == 0)
        return utf8;
    QTextCodec *local = QTextCodec::codecForLocale();
    if (local && local->mibEnum() != 106) // not UTF-8
        return local->toUnicode(bytes);
    return QString::fromLatin1(bytes);
}

bool IniFile::load(const QString &path)
{
    // Cleared before the file is opened, so a failed load leaves the object empty rather than
    // holding the previous file's entries.
    m_sections.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (file.size() > MaxFileSize)
        return false;
    // Asks for one byte over the limit so that a file that grew after the size check, or whose
    // reported size was too small, is still noticed.
    const QByteArray bytes = file.read(MaxFileSize + 1);
    if (bytes.size() > MaxFileSize || file.error() != QFileDevice::NoError)
        return false;
    loadFromText(decode(bytes));
    return true;
}

// Replaces the current content. Blank lines, lines starting with a semicolon, lines without a key
// and entries ahead of the first section are skipped and not kept.
void IniFile::loadFromText(const QString &text)
{
    m_sections.clear();
    int current = -1;
    const QVector<QStringRef> lines = text.splitRef(QLatin1Char('\n'));
    for (QStringRef line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QStringRef trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')))
            continue;
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            const QString name = trimmed.mid(1, trimmed.size() - 2).trimmed().toString();
            // A section heading that appears again continues the earlier section instead of
            // starting a second one.
            current = findSection(name);
            if (current < 0) {
                m_sections.append(Section{name, {}});
                current = m_sections.size() - 1;
            }
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        if (current < 0 || eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed().toString();
        if (key.isEmpty())
            continue;
        Section &s = m_sections[current];
        bool known = false;
        // The first of several equal keys wins; later ones are ignored.
        for (const Entry &e : qAsConst(s.entries))
            if (e.key.compare(key, Qt::CaseInsensitive) == 0) {
                known = true;
                break;
            }
        // The key is trimmed but the value keeps its spaces: "a = b" is stored as key "a" with
        // value " b". A further equals sign belongs to the value.
        if (!known)
            s.entries.append(Entry{key, line.mid(eq + 1).toString()});
    }
}

int IniFile::findSection(const QString &name) const
{
    for (int i = 0; i < m_sections.size(); ++i)
        if (m_sections[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// found tells a stored value from the default, which matters when the stored value is empty or
// equals def.
QString IniFile::value(const QString &section, const QString &key, const QString &def, bool *found) const
{
    if (found)
        *found = false;
    const int s = findSection(section);
    if (s < 0)
        return def;
    for (const Entry &e : m_sections[s].entries)
        if (e.key.compare(key, Qt::CaseInsensitive) == 0) {
            if (found)
                *found = true;
            return e.value;
        }
    return def;
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    bool found = false;
    value(section, key, QString(), &found);
    return found;
}

// Creates the section when it is missing. An existing entry keeps its place and the spelling of
// its key; only the value changes.
void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    // Line breaks would split the entry; they never belong in a value.
    QString clean = value;
    clean.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    int s = findSection(section);
    if (s < 0) {
        m_sections.append(Section{section, {}});
        s = m_sections.size() - 1;
    }
    for (Entry &e : m_sections[s].entries)
        if (e.key.compare(key, Qt::CaseInsensitive) == 0) {
            e.value = clean;
            return;
        }
    m_sections[s].entries.append(Entry{key, clean});
}

void IniFile::removeSection(const QString &section)
{
    const int s = findSection(section);
    // Later sections move down by one, so an index from findSection() is not valid beyond this
    // point.
    if (s >= 0)
        m_sections.remove(s);
}

QStringList IniFile::sections() const
{
    QStringList names;
    for (const Section &s : m_sections)
        names << s.name;
    return names;
}

// Writes just what was parsed or set, so comments and the original blank lines are gone after a
// load and save. No byte order mark is written; decode() recognises the result by its UTF-8 trial.
QByteArray IniFile::toUtf8() const
{
    QString text;
    for (const Section &s : m_sections) {
        text += QLatin1Char('[') + s.name + QLatin1String("]\r\n");
        for (const Entry &e : s.entries)
            text += e.key + QLatin1Char('=') + e.value + QLatin1String("\r\n");
        text += QLatin1String("\r\n");
    }
    return text.toUtf8();
}

bool IniFile::save(const QString &path) const
{
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a failed write
    // leaves the old file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = toUtf8();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
