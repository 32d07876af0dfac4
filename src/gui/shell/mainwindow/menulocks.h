#pragma once
// Menu entries held disabled while a tool is open: release gives back the state
// the entry had when it was first held, so an entry greyed for other reasons
// stays greyed.
class QAction;

namespace MenuLocks {
void hold(QAction *action);
void release(QAction *action);
}
