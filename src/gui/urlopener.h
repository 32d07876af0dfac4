#pragma once
#include <QUrl>
#include <functional>

// Opens web addresses for the user. Only https addresses are opened; anything
// else is refused with a log line. When no browser takes the address the user is
// told so. Tests install a handler in place of the browser.
namespace UrlOpener {
using Handler = std::function<bool(const QUrl &)>;

void setHandler(Handler handler);   // empty: the desktop's opener (xdg-open), else QDesktopServices::openUrl
bool open(const QUrl &url);
}
