#pragma once
#include <QUrl>
#include <functional>

// Opens web addresses for the user. Only https addresses are opened; anything
// else is refused with a log line. When no browser takes an address the user asked
// for, the user is told so; a page the program opens by itself only logs the failure.
// Tests install a handler in place of the browser.
namespace UrlOpener {
using Handler = std::function<bool(const QUrl &)>;
enum class Caller { User, Program };

void setHandler(Handler handler);   // empty: the desktop's opener (xdg-open), else QDesktopServices::openUrl
bool open(const QUrl &url, Caller caller = Caller::User);
}
