// The "Recent photo" submenu and the rules of the list behind it.
#include "gui/shell/mainwindow/mainwindow.h"

#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/startupwidget.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QSettings>

namespace {
const QString RecentKey = QStringLiteral("openRecent");
}

QStringList MainWindow::recordRecentPhoto(QStringList list, const QString &path)
{
    // Entries are compared as plain strings, so the separators are unified first: on Windows
    // C:\a\b.jpg and C:/a/b.jpg become one entry, and opening the photo again moves it to the top
    // instead of listing it twice.
    const QString entry = QDir::fromNativeSeparators(path);
    list.removeAll(entry);
    list.prepend(entry);
    // A loop, not a single removal, so a list that arrives well over the limit is also cut down to
    // it, oldest entries first.
    while (list.size() > RecentPhotoLimit)
        list.removeLast();
    return list;
}

QString MainWindow::recentMenuText(const QString &path)
{
    QString text = path;
    // Qt menus read a single ampersand as a shortcut marker; R&D.jpg must be passed as R&&D.jpg to
    // be displayed as R&D.jpg.
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return text;
}

void MainWindow::updateRecentMenu()
{
    QMenu *menu = ui->menuOpen_recent;
    const QStringList list = QSettings().value(RecentKey).toStringList();
    menu->setEnabled(!list.isEmpty());
    // The start screen's button has nothing to offer either.
    if (startupWidget)
        startupWidget->recentButton()->setEnabled(!list.isEmpty());
    // Deleted later: the entry being triggered may be one of them.
    for (QAction *action : menu->actions()) {
        menu->removeAction(action);
        // Actions with another parent are only detached, since the menu does not own them.
        if (action->parent() == menu)
            action->deleteLater();
    }
    for (const QString &path : list) {
        if (path.isEmpty())
            continue;
        QAction *action = menu->addAction(recentMenuText(path));
        // The action's text is escaped, so the real path travels separately as data.
        action->setData(path);
        connect(action, &QAction::triggered, this, [this, path] { openImageAction(path, false); });
    }
    menu->addSeparator();
    QAction *clear = menu->addAction(tr("Clear recent file list"));
    connect(clear, &QAction::triggered, this, [this] {
        QSettings().remove(RecentKey);
        // With the key gone, the rebuild finds an empty list and disables the submenu.
        updateRecentMenu();
    });
}

void MainWindow::showRecentMenuAt(const QPoint &globalPos)
{
    if (QSettings().value(RecentKey).toStringList().isEmpty())
        return;
    ui->menuOpen_recent->exec(globalPos);
}
