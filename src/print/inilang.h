#pragma once
#include "langfile.h"

#include <QList>
#include <QString>

class QObject;
class QWidget;

// The language file of the print program and the translation of its windows.
// Keys of a window's section address its widgets by object name and property:
// "<form>.Caption", "<form>.<widget>.Caption|Caption2|Text|CommandLinkHint|Hint|TextHint",
// "<form>.<widget>.items[i]" and "<form>.<widget>.panels[i].text".
namespace IniLang {
// Closes the open file and opens the one of index from the print program's language folder.
void openLanguageFile(int index);

// Translates form and the named objects it owns from section (the form's object name when empty).
void translateForm(QWidget *form, const QString &section = QString());
void translateComponents(const QList<QWidget *> &roots, const QString &section);
// Sets the string property of that name when value is not empty and the object has it.
bool setStringProperty(QObject *component, const QString &property, const QString &value);
}
