/*
 * Gathers the strings a widget tree would show and picks out those with Cyrillic characters.
 * widgetTexts visits the root and its descendants, asks each one for the texts its runtime type
 * offers, and sends them through addText, which drops blank ones. Its list can then go to
 * cyrillicTexts, which needs no widgets and accepts any string list.
 */
#include "widgettexts.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>

namespace TestSupport {

namespace {
void addText(QStringList &texts, const QString &text)
{
    if (!text.trimmed().isEmpty())
        texts << text;
}
} // namespace

QStringList widgetTexts(const QWidget *root)
{
    QStringList texts;
    // findChildren returns descendants only, so the root is added by hand. It must not be null,
    // because the next line dereferences it.
    QList<const QWidget *> widgets{root};
    for (const QWidget *w : root->findChildren<QWidget *>())
        widgets << w;
    for (const QWidget *w : widgets) {
        if (w->isWindow())
            addText(texts, w->windowTitle());
        addText(texts, w->toolTip());
        if (const auto *label = qobject_cast<const QLabel *>(w))
            addText(texts, label->text());
        if (const auto *button = qobject_cast<const QAbstractButton *>(w))
            addText(texts, button->text());
        if (const auto *group = qobject_cast<const QGroupBox *>(w))
            addText(texts, group->title());
        if (const auto *edit = qobject_cast<const QLineEdit *>(w))
            addText(texts, edit->placeholderText());
        if (const auto *combo = qobject_cast<const QComboBox *>(w))
            for (int i = 0; i < combo->count(); ++i)
                addText(texts, combo->itemText(i));
        if (const auto *tabs = qobject_cast<const QTabWidget *>(w))
            for (int i = 0; i < tabs->count(); ++i)
                addText(texts, tabs->tabText(i));
        if (const auto *menu = qobject_cast<const QMenu *>(w)) {
            addText(texts, menu->title());
            // Actions are not widgets, so findChildren does not reach them and the menu has to be
            // asked.
            for (const QAction *action : menu->actions())
                addText(texts, action->text());
        }
    }
    return texts;
}

QStringList cyrillicTexts(const QStringList &texts)
{
    QStringList found;
    for (const QString &text : texts)
        for (const QChar c : text)
            if (c.unicode() >= 0x0400 && c.unicode() <= 0x04FF) {
                found << text;
                // One match is enough; without the break a text would be listed once per Cyrillic
                // letter.
                break;
            }
    return found;
}

} // namespace TestSupport
