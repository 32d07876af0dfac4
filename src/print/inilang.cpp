/*
 * Applies the texts of the open language file to windows that are already built. For each form it
 * collects the named descendants, looks up a key made of form name, object name and property, and
 * writes the non-empty results into the matching Qt properties. Item texts of combo boxes, lists,
 * button groups and status bars are then replaced by index. A text without a translation stays as
 * the code set it, so forms have to be fully built and named before they are translated.
 */
#include "inilang.h"

#include "pellumpaths.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QCommandLinkButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTextEdit>
#include <QWidget>

namespace IniLang {

namespace {
// The property of our widgets that stands for a name used in the language files.
QByteArray qtPropertyFor(QObject *o, const QString &name)
{
    // Language files use names such as Caption and Hint that differ from Qt's, and the right
    // property depends on the widget class. An empty result means there is no counterpart.
    const QString n = name.toLower();
    if (n == QLatin1String("caption")) {
        if (qobject_cast<QGroupBox *>(o) || qobject_cast<QMenu *>(o))
            return "title";
        if (qobject_cast<QAbstractButton *>(o) || qobject_cast<QLabel *>(o) || qobject_cast<QAction *>(o))
            return "text";
        // Only top-level widgets have a visible title, so a caption for other plain widgets is not
        // mapped.
        if (auto *w = qobject_cast<QWidget *>(o); w && w->isWindow())
            return "windowTitle";
        return QByteArray();
    }
    if (n == QLatin1String("text")) {
        if (qobject_cast<QPlainTextEdit *>(o) || qobject_cast<QTextEdit *>(o))
            return "plainText";
        if (qobject_cast<QLineEdit *>(o) || qobject_cast<QLabel *>(o) || qobject_cast<QAbstractButton *>(o)
            || qobject_cast<QAction *>(o))
            return "text";
        return QByteArray();
    }
    if (n == QLatin1String("hint"))
        return "toolTip";
    if (n == QLatin1String("texthint"))
        return "placeholderText";
    if (n == QLatin1String("commandlinkhint"))
        return qobject_cast<QCommandLinkButton *>(o) ? QByteArray("description") : QByteArray();
    return QByteArray();
}

// Writes declared properties only if they are writable strings, and dynamic ones only if they
// already exist, so a mistyped name never creates a new property.
bool writeStringProperty(QObject *o, const QByteArray &name, const QString &value)
{
    const int i = o->metaObject()->indexOfProperty(name.constData());
    if (i >= 0) {
        const QMetaProperty p = o->metaObject()->property(i);
        if (!p.isWritable() || p.userType() != QMetaType::QString)
            return false;
        return p.write(o, value);
    }
    if (o->dynamicPropertyNames().contains(name)) {
        // QObject::setProperty() returns false for dynamic properties even when it stores the
        // value, so its result is not passed on.
        o->setProperty(name.constData(), value);
        return true;
    }
    return false;
}

// The search goes through all levels below the form. Objects without a name cannot be addressed by
// a key, and names starting with "qt_" are those Qt gives its internal children.
QList<QObject *> ownedObjects(QWidget *form)
{
    QList<QObject *> result;
    const QList<QObject *> all = form->findChildren<QObject *>();
    for (QObject *o : all) {
        const QString name = o->objectName();
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")))
            result << o;
    }
    return result;
}

} // namespace

void openLanguageFile(int index)
{
    openLanguageFile(PellumPaths::languageFolder(), index);
}

bool setStringProperty(QObject *component, const QString &property, const QString &value)
{
    if (!component || value.isEmpty())
        return false;
    // The exact name is tried first, so a widget's own property takes precedence over the mapping.
    // Qt property names are case-sensitive: "Text" misses QLabel's "text" here and reaches it
    // through qtPropertyFor().
    const QByteArray exact = property.toLatin1();
    if (writeStringProperty(component, exact, value))
        return true;
    const QByteArray mapped = qtPropertyFor(component, property);
    return !mapped.isEmpty() && writeStringProperty(component, mapped, value);
}

void translateComponents(const QList<QWidget *> &roots, const QString &section)
{
    if (!isOpen())
        return;
    // Order matters where two names lead to one property: on a label both Caption and Text write
    // "text", so Text wins if both are present. Caption2 has no mapping and reaches only objects
    // that have a property of that very name.
    static const char *const properties[] = {"Caption", "Caption2", "Text", "CommandLinkHint", "Hint", "TextHint"};
    for (QWidget *form : roots) {
        if (!form)
            continue;
        const QString formName = form->objectName();
        // A given section replaces only the section that is searched; the keys still begin with
        // the form's object name.
        const QString sect = section.isEmpty() ? formName : section;
        const QString caption = langValue(sect, formName + QLatin1String(".Caption"));
        if (!caption.isEmpty())
            form->setWindowTitle(caption);
        for (QObject *o : ownedObjects(form)) {
            // The Cancel button of the progress window, for example, is found under
            // "ProgressForm.CancelButton.Caption".
            const QString prefix = formName + QLatin1Char('.') + o->objectName();
            for (const char *p : properties) {
                const QString v = prepareLangText(langValue(sect, prefix + QLatin1Char('.') + QLatin1String(p)));
                setStringProperty(o, QLatin1String(p), v);
            }
            auto item = [&](int i) {
                return prepareLangText(langValue(sect, prefix + QStringLiteral(".items[%1]").arg(i)));
            };
            if (auto *combo = qobject_cast<QComboBox *>(o)) {
                // Indexes count from 0. Items are renamed in place and none are added or removed,
                // so the selection and code that relies on item positions keep working.
                for (int i = 0; i < combo->count(); ++i)
                    if (const QString v = item(i); !v.isEmpty())
                        combo->setItemText(i, v);
            } else if (auto *list = qobject_cast<QListWidget *>(o)) {
                for (int i = 0; i < list->count(); ++i)
                    if (const QString v = item(i); !v.isEmpty())
                        list->item(i)->setText(v);
            } else if (auto *group = qobject_cast<QButtonGroup *>(o)) {
                // The index is the button's position in the group's list, not its id in the group.
                const QList<QAbstractButton *> buttons = group->buttons();
                for (int i = 0; i < buttons.size(); ++i)
                    if (const QString v = item(i); !v.isEmpty())
                        buttons[i]->setText(v);
            } else if (auto *bar = qobject_cast<QStatusBar *>(o)) {
                // Only labels directly inside the status bar count as panels; labels nested in
                // other widgets would shift the numbering.
                const QList<QLabel *> panels = bar->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
                for (int i = 0; i < panels.size(); ++i) {
                    const QString v = prepareLangText(langValue(sect, prefix + QStringLiteral(".panels[%1].text").arg(i)));
                    if (!v.isEmpty())
                        panels[i]->setText(v);
                }
            }
        }
    }
}

void translateForm(QWidget *form, const QString &section)
{
    translateComponents({form}, section);
}

} // namespace IniLang
