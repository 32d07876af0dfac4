#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

// An INI text file held in memory. Section and key names compare without regard
// to letter case; the first of duplicate entries wins. Lines may end in CR LF, LF
// or CR; parsing and look-ups are hashed, so a file loads in linear time. Files are read whole:
// a byte-order mark selects UTF-8 or UTF-16, without one valid UTF-8 is taken
// as such and anything else as the locale's 8-bit encoding.
class IniFile
{
public:
    static constexpr qint64 MaxFileSize = 8 * 1024 * 1024;

    // Replaces the contents with the file's; false (contents empty) when it
    // cannot be read or is larger than MaxFileSize.
    bool load(const QString &path);
    void loadFromText(const QString &text);
    static QString decode(const QByteArray &bytes);

    // Raw value after the '=' (blanks kept); def when missing.
    QString value(const QString &section, const QString &key, const QString &def = QString(),
                  bool *found = nullptr) const;
    bool contains(const QString &section, const QString &key) const;
    void setValue(const QString &section, const QString &key, const QString &value);
    void removeSection(const QString &section);
    QStringList sections() const;
    bool isEmpty() const { return m_sections.isEmpty(); }

    // UTF-8 text, CR LF line ends.
    QByteArray toUtf8() const;
    // Written atomically; false when the write failed.
    bool save(const QString &path) const;

private:
    struct Entry
    {
        QString key;
        QString value;
    };
    struct Section
    {
        QString name;
        QVector<Entry> entries;
        QHash<QString, int> index; // folded key -> entry
    };
    static QString fold(const QString &name) { return name.toCaseFolded(); }
    int findSection(const QString &name) const;
    int findEntry(const Section &section, const QString &key) const;
    int addSection(const QString &name);
    QVector<Section> m_sections;
    QHash<QString, int> m_sectionIndex; // folded name -> section
};
