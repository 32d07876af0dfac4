/*
 * Checks an address, then passes it to the installed handler, or to QDesktopServices when none is
 * set.
 */
#include "gui/urlopener.h"

#include "logging.h"

#include <QDesktopServices>

namespace UrlOpener {
namespace {
Handler &handler()
{
    static Handler h;
    return h;
}
}

void setHandler(Handler h)
{
    handler() = std::move(h);
}

bool open(const QUrl &url)
{
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        // User info is stripped so that credentials in a refused address stay out of the log.
        TLOG_ERROR << "Refusing to open a non-https address:" << url.toString(QUrl::RemoveUserInfo);
        return false;
    }
    if (handler())
        return handler()(url);
    return QDesktopServices::openUrl(url);
}
}
