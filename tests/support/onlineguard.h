#pragma once
// Linked into every editor test: before the test starts, web pages go to a
// recorder instead of the browser, the maker's site is a closed port on the
// loopback, and modal dialogs run through the main window's dialog seam are
// rejected at once, so no test opens a browser, reaches an outside host or
// waits in a modal loop.
#include <QList>
#include <QStringList>
#include <QUrl>

namespace OnlineGuard {

// Pages opened since the start or the last clear.
QList<QUrl> openedUrls();
void clearOpenedUrls();
// Class names of the dialogs the default runner rejected.
QStringList rejectedDialogs();
// Puts the recorder and the rejecting runner back (after a test replaced them).
void restoreHandlers();

} // namespace OnlineGuard
