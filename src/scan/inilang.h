#pragma once
// The language file of the scan library and the translation of its forms.
#include <QHash>
#include <QString>

class QWidget;

namespace IniLang {

// An INI text read whole into memory; section and key names ignore letter case.
class LangFile
{
public:
    // Reads the file; false (and an empty file) when it cannot be read or is too large.
    bool load(const QString &path);
    // Parses text already in memory.
    void parse(const QString &text);
    bool contains(const QString &section, const QString &key) const;
    QString value(const QString &section, const QString &key) const;

private:
    QHash<QString, QHash<QString, QString>> m_sections;
};

// File name of a language index ("English.ini" for any unknown index).
QString languageFileName(int index);

// Folder "Lang" of the library: beside the library's own file (in its shipped
// data); a test may point it elsewhere with setLanguageFolder.
QString languageFolder();
void setLanguageFolder(const QString &folder);

// Closes the open file and opens the one of index when it exists.
void OpenLanguageFile(int index);
void CloseLanguageFile();
bool isFileOpen();
QString languagePath();
int languageIndex();

// The trimmed value with "||" turned into line breaks, else the trimmed default.
QString ReadLangString(const QString &section, const QString &key, const QString &def);
QString PrepareLangText(const QString &value);

// Sets a string property of a widget by its name (Caption, Text, Hint, TextHint);
// does nothing for an empty value or a property the widget does not have.
void SetStringProperty(QWidget *component, const QString &property, const QString &value);

// Translates a form and the widgets it holds from section (the form's name when empty).
void TranslateForm(QWidget *form, const QString &section);

} // namespace IniLang
