#pragma once
// The open language file of a program: one per process, read through IniFile.
#include <QString>

namespace IniLang {
// File name of a language index (0 English … 6 Spanish; any other index English).
QString languageFileName(int index);
// Language code ("FR", "de", …) to language index; anything unknown is 0 (English).
int languageIndexFromCode(const QString &code);

// Closes the open file and opens the one of index in folder, when it exists and can be read.
bool openLanguageFile(const QString &folder, int index);
void closeLanguageFile();
bool isOpen();
QString languagePath();
// Index of the open file, -1 when none.
int loadedIndex();

// Raw value of an entry of the open file; empty when missing or when no file is open.
QString langValue(const QString &section, const QString &key);
// The entry's text with "||" as CR LF, trimmed; the trimmed default when missing or empty.
QString readLangString(const QString &section, const QString &key, const QString &def);
// Trims value and turns every "||" into CR LF.
QString prepareLangText(const QString &value);
}
