#pragma once
// The language file of the scan library and the translation of its forms.
#include "langfile.h"

#include <QString>

class QWidget;

namespace IniLang {

// Folder "Lang" of the library: beside the library's own file (in its shipped
// data); a test may point it elsewhere with setLanguageFolder.
QString languageFolder();
void setLanguageFolder(const QString &folder);

// Closes the open file and opens the one of index from languageFolder().
void openLanguageFile(int index);

// Sets a string property of a widget by its name (Caption, Text, Hint, TextHint);
// does nothing for an empty value or a property the widget does not have.
void SetStringProperty(QWidget *component, const QString &property, const QString &value);

// Translates a form and the widgets it holds from section (the form's name when empty).
void TranslateForm(QWidget *form, const QString &section);

} // namespace IniLang
