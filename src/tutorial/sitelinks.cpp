/*
 * Builds web addresses under one site and opens an address only after checking that it belongs
 * there.
 */
#include "tutorial/sitelinks.h"

#include "core/logging.h"
#include "engine/engine.h"
#include "gui/shell/urlopener.h"
#include "platform/apppaths.h"

#include <QRegularExpression>
#include <QUrl>

namespace SiteLinks {

namespace {
bool plainPagePath(const QString &page)
{
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9_\\-]+(/[A-Za-z0-9_\\-.]+)*$"));
    return !page.isEmpty() && allowed.match(page).hasMatch() && !page.contains(QLatin1String(".."));
}
} // namespace

QString pageAddress(const QString &translatedPage, const QString &page, const QString &query, const QString &fragment)
{
    const QString path = plainPagePath(translatedPage) ? translatedPage : page;
    return AppPaths::siteAddress() + QLatin1Char('/') + path + query + fragment;
}

QString utmQuery(const QString &medium)
{
    return QStringLiteral("?utm_source=tessaly&utm_medium=") + medium + Engine::instance()->utmCampaign();
}

bool isOnSite(const QString &address)
{
    const QUrl url(address, QUrl::TolerantMode);
    const QUrl site(AppPaths::siteAddress());
    // A missing port counts as 443, so an explicit :443 makes no difference; user info is refused.
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty()
           && url.host().compare(site.host(), Qt::CaseInsensitive) == 0 && url.port(443) == site.port(443)
           && url.userInfo().isEmpty();
}

bool open(const QString &address)
{
    if (!isOnSite(address)) {
        TLOG_ERROR << "Refusing an address off the site:" << QUrl(address).toString(QUrl::RemoveUserInfo);
        return false;
    }
    // Parsed in the same tolerant mode as the check, so the address that was checked is the one
    // handed on.
    return UrlOpener::open(QUrl(address, QUrl::TolerantMode));
}

} // namespace SiteLinks
