#pragma once
// Addresses of the maker's web site used by the onboarding hints. The host always
// comes from AppPaths::siteAddress(); a translation may rename a page but never
// point it anywhere else.
#include <QString>

namespace SiteLinks {
// siteAddress() + "/" + page + query + fragment. translatedPage is taken only when
// it is a plain relative page path; otherwise the untranslated page is used.
QString pageAddress(const QString &translatedPage, const QString &page, const QString &query,
                    const QString &fragment = QString());
// The query of the onboarding links: utm_source, utm_medium and the campaign suffix.
QString utmQuery(const QString &medium);
// True when address is an https address on the site's host and port.
bool isOnSite(const QString &address);
// Opens address through UrlOpener when it is on the site; false otherwise.
bool open(const QString &address);
}
