/*
 * Turns the bytes of an INI file into ordered sections and entries, answers look-ups by name, and
 * writes the result back. Loading runs from bytes through decode to text, then loadFromText splits
 * the text into lines. Vectors keep the file's order for writing, while hashes of case-folded
 * names hold positions in those vectors, so the two must change together. Reading, changing and
 * parsing all go through findSection and findEntry, where -1 means missing.
 */
#include "inifile.h"

#include <QFile>
#include <QSaveFile>
#include <QTextCodec>

QString IniFile::decode(const QByteArray &bytes)
{
    const auto *d = reinterpret_cast<const uchar *>(bytes.constData());
    const int n = bytes.size();
    // The three mark bytes are skipped, otherwise they would become part of the first line and
    // hide a section header there.
    if (n >= 3 && d[0] == 0xEF && d[1] == 0xBB && d[2] == 0xBF)
        return QString::fromUtf8(bytes.constData() + 3, n - 3);
    // The order of the two mark bytes tells which byte of a unit comes first: after FF FE the
    // bytes 41 00 give 0x0041, after FE FF the same letter is stored as 00 41.
    if (n >= 2 && ((d[0] == 0xFF && d[1] == 0xFE) || (d[0] == 0xFE && d[1] == 0xFF))) {
        const bool little = d[0] == 0xFF;
        const int units = (n - 2) / 2; // an odd last byte is dropped
        QString text(units, Qt::Uninitialized);
        for (int i = 0; i < units; ++i) {
            const uchar a = d[2 + 2 * i], b = d[3 + 2 * i];
            text[i] = QChar(little ? ushort(a | (b << 8)) : ushort((a << 8) | b));
        }
        return text;
    }
    // The state object counts invalid sequences, which separates real UTF-8 from 8-bit text; plain
    // ASCII passes this test too.
    QTextCodec::ConverterState state;
    const QString utf8 = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), n, &state);
    if (state.invalidChars == 0)
        return utf8;
    // A UTF-8 locale has just failed on these bytes and would fail again, so Latin-1 takes over,
    // which maps any byte to a character.
    QTextCodec *local = QTextCodec::codecForLocale();
    if (local && local->mibEnum() != 106) // not UTF-8
        return local->toUnicode(bytes);
    return QString::fromLatin1(bytes);
}

bool IniFile::load(const QString &path)
{
    // Cleared before the file is opened, so a failed load leaves no entries of the previous file
    // behind.
    m_sections.clear();
    m_sectionIndex.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (file.size() > MaxFileSize)
        return false;
    // One byte more than the limit is requested: a file that grew after the size check, or reports
    // no size, is then still caught without reading all of it.
    const QByteArray bytes = file.read(MaxFileSize + 1);
    if (bytes.size() > MaxFileSize || file.error() != QFileDevice::NoError)
        return false;
    loadFromText(decode(bytes));
    return true;
}

void IniFile::loadFromText(const QString &text)
{
    m_sections.clear();
    m_sectionIndex.clear();
    // Entries ahead of the first section header have no section to go to and are dropped while
    // this is -1.
    int current = -1;
    const QChar *d = text.constData();
    const int n = text.size();
    for (int start = 0; start < n;) {
        int end = start;
        while (end < n && d[end] != QLatin1Char('\n') && d[end] != QLatin1Char('\r'))
            ++end;
        const QStringRef line(&text, start, end - start);
        // Steps over CR LF as one break: for "a\r\nb" end is 1 and the next start is 3. A lone CR
        // or LF advances by one.
        start = end + ((end + 1 < n && d[end] == QLatin1Char('\r') && d[end + 1] == QLatin1Char('\n')) ? 2 : 1);

        const QStringRef trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')))
            continue;
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            const QString name = trimmed.mid(1, trimmed.size() - 2).trimmed().toString();
            // A header that appears again continues the earlier section instead of creating a
            // second one.
            current = findSection(name);
            if (current < 0)
                current = addSection(name);
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        // Covers both a line without '=' (-1) and one that begins with it (0).
        if (current < 0 || eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed().toString();
        if (key.isEmpty())
            continue;
        Section &s = m_sections[current];
        const QString folded = fold(key);
        // The value is cut from the untrimmed line: "Name = a " gives the key "Name" and the value
        // " a ".
        if (!s.index.contains(folded)) {
            s.index.insert(folded, s.entries.size());
            s.entries.append(Entry{key, line.mid(eq + 1).toString()});
        }
    }
}

int IniFile::findSection(const QString &name) const
{
    return m_sectionIndex.value(fold(name), -1);
}

int IniFile::findEntry(const Section &section, const QString &key) const
{
    return section.index.value(fold(key), -1);
}

int IniFile::addSection(const QString &name)
{
    // The name is stored as written for output, and its folded form goes to the index with the
    // position just appended.
    m_sections.append(Section{name, {}, {}});
    m_sectionIndex.insert(fold(name), m_sections.size() - 1);
    return m_sections.size() - 1;
}

QString IniFile::value(const QString &section, const QString &key, const QString &def, bool *found) const
{
    // Set first, so that both early returns report a miss; found tells a missing entry from one
    // whose value equals def.
    if (found)
        *found = false;
    const int s = findSection(section);
    if (s < 0)
        return def;
    const int e = findEntry(m_sections[s], key);
    if (e < 0)
        return def;
    if (found)
        *found = true;
    return m_sections[s].entries[e].value;
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    bool found = false;
    value(section, key, QString(), &found);
    return found;
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    // Line breaks would split the entry; they never belong in a value.
    QString clean = value;
    clean.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    int s = findSection(section);
    if (s < 0)
        s = addSection(section);
    Section &sec = m_sections[s];
    const int e = findEntry(sec, key);
    // An existing entry keeps its place and the spelling of its key; only the value changes.
    if (e >= 0) {
        sec.entries[e].value = clean;
        return;
    }
    // The index takes the size before the append, which is the position the new entry will get.
    sec.index.insert(fold(key), sec.entries.size());
    sec.entries.append(Entry{key, clean});
}

void IniFile::removeSection(const QString &section)
{
    const int s = findSection(section);
    if (s < 0)
        return;
    m_sections.remove(s);
    // Removal shifts the later sections down by one, so their stored positions are stale and the
    // index is rebuilt.
    m_sectionIndex.clear();
    for (int i = 0; i < m_sections.size(); ++i)
        m_sectionIndex.insert(fold(m_sections[i].name), i);
}

QStringList IniFile::sections() const
{
    QStringList names;
    for (const Section &s : m_sections)
        names << s.name;
    return names;
}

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
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = toUtf8();
    if (file.write(bytes) != bytes.size()) {
        // Cancelling drops the temporary data, so a short write leaves an existing file at path as
        // it was.
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
