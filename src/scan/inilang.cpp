/*
 * Replaces the texts of a form's widgets with those of the open language file. TranslateForm walks
 * the named child widgets, builds a key for each property from the form's and the widget's object
 * names, and passes what it finds to SetStringProperty and translateItems. A missing or empty text
 * leaves the one set in code. A language file has to be open before a form is translated, and its
 * folder is either the one set by setLanguageFolder or searched for relative to the module.
 */
#include "inilang.h"

#include "radiogroup.h"
#include "vekutils.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace IniLang {

namespace {
QString g_folderOverride;
} // namespace

QString languageFolder()
{
    if (!g_folderOverride.isEmpty())
        return g_folderOverride;
    const QString moduleDir = QFileInfo(VekUtils::GetModuleFileNameStr()).absolutePath();
    // Build tree: data beside the library; installed: <prefix>/share/tessaly.
    const QStringList roots = {QStringLiteral("/data"), QStringLiteral("/../share/tessaly"),
                               QStringLiteral("/../../share/tessaly")};
    for (const QString &root : roots) {
        // For a module in /usr/lib/x the candidates are /usr/lib/x/data, /usr/lib/share/tessaly
        // and /usr/share/tessaly, each followed by /scan/Lang; the first existing folder wins.
        const QString folder = QDir::cleanPath(moduleDir + root + QStringLiteral("/scan/Lang"));
        if (QFileInfo(folder).isDir())
            return folder;
    }
    // With none present the first candidate is still returned, so the caller gets a path that may
    // not exist.
    return QDir::cleanPath(moduleDir + roots.first() + QStringLiteral("/scan/Lang"));
}

// An empty folder removes the override and brings the search back.
void setLanguageFolder(const QString &folder) { g_folderOverride = folder; }

void openLanguageFile(int index)
{
    openLanguageFile(languageFolder(), index);
}

void SetStringProperty(QWidget *component, const QString &property, const QString &value)
{
    // An empty value means no translation was found and must not wipe out the existing text.
    if (!component || value.isEmpty())
        return;
    const char *qtName = nullptr;
    if (property == QLatin1String("Caption")) {
        // One key name maps to different Qt properties: a caption is the text of a button or label
        // but the title of a group box. A combination not handled here leaves qtName null and
        // changes nothing.
        if (qobject_cast<QAbstractButton *>(component) || qobject_cast<QLabel *>(component))
            qtName = "text";
        else if (qobject_cast<QGroupBox *>(component))
            qtName = "title";
    } else if (property == QLatin1String("Text")) {
        if (qobject_cast<QLineEdit *>(component))
            qtName = "text";
    } else if (property == QLatin1String("Hint")) {
        qtName = "toolTip";
    } else if (property == QLatin1String("TextHint")) {
        if (qobject_cast<QLineEdit *>(component))
            qtName = "placeholderText";
    }
    if (qtName)
        component->setProperty(qtName, value);
}

namespace {
void translateItems(QWidget *component, const QString &prefix, const QString &section)
{
    // Items are matched by position, with keys such as frmScanner.cbResolution.items[1], so
    // reordering them in code shifts their translations.
    auto itemText = [&](int i) {
        return prepareLangText(langValue(section, prefix + QStringLiteral(".items[%1]").arg(i)));
    };
    if (auto *combo = qobject_cast<QComboBox *>(component)) {
        for (int i = 0; i < combo->count(); ++i)
            if (const QString v = itemText(i); !v.isEmpty())
                combo->setItemText(i, v);
    } else if (auto *list = qobject_cast<QListWidget *>(component)) {
        for (int i = 0; i < list->count(); ++i)
            if (const QString v = itemText(i); !v.isEmpty())
                list->item(i)->setText(v);
    } else if (auto *group = qobject_cast<RadioGroup *>(component)) {
        for (int i = 0; i < group->itemCount(); ++i)
            if (const QString v = itemText(i); !v.isEmpty())
                group->setItemText(i, v);
    }
}
} // namespace

void TranslateForm(QWidget *form, const QString &section)
{
    if (!isOpen() || !form)
        return;
    const QString formName = form->objectName();
    // Only the section can be chosen by the caller; the keys inside it still start with the form's
    // object name.
    const QString sec = section.isEmpty() ? formName : section;
    const QString caption = langValue(sec, formName + QStringLiteral(".Caption"));
    if (!caption.isEmpty())
        form->setWindowTitle(caption);
    static const char *const properties[] = {"Caption", "Caption2", "Text", "CommandLinkHint", "Hint",
                                             "TextHint", "Text", "AddChar"};
    // The search is recursive, so widgets inside group boxes are found too, yet their keys hold
    // only the form and widget names without the group.
    const QList<QWidget *> components = form->findChildren<QWidget *>();
    for (QWidget *component : components) {
        if (component->objectName().isEmpty())
            continue;
        const QString prefix = formName + QLatin1Char('.') + component->objectName();
        for (const char *property : properties) {
            const QString name = QString::fromLatin1(property);
            SetStringProperty(component, name, prepareLangText(langValue(sec, prefix + QLatin1Char('.') + name)));
        }
        translateItems(component, prefix, sec);
    }
}

} // namespace IniLang
