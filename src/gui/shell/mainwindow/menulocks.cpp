#include "gui/shell/mainwindow/menulocks.h"

#include <QAction>
#include <QHash>

namespace MenuLocks {
namespace {
// Enabled state of each held entry from before its first hold.
QHash<QAction *, bool> &held()
{
    static QHash<QAction *, bool> entries;
    return entries;
}
} // namespace

void hold(QAction *action)
{
    if (!action)
        return;
    if (!held().contains(action)) {
        held().insert(action, action->isEnabled());
        // A destroyed entry must not be found again at the same address.
        QObject::connect(action, &QObject::destroyed, [action] { held().remove(action); });
    }
    action->setEnabled(false);
}

void release(QAction *action)
{
    if (!action || !held().contains(action))
        return;
    action->setEnabled(held().take(action));
}
} // namespace MenuLocks
