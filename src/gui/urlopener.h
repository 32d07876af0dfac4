#pragma once
#include <QUrl>
#include <functional>

// Opens web addresses for the user. Only https addresses are opened; anything
// else is refused with a log line. Tests install a handler in place of the browser.
namespace UrlOpener {
using Handler = std::function<bool(const QUrl &)>;

void setHandler(Handler handler);   // empty: QDesktopServices::openUrl
bool open(const QUrl &url);
}
