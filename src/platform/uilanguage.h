#pragma once
#include <QLocale>
#include <QString>

// Interface language code ("de", "pt", ...) for a locale: one of the languages the
// editor is translated to, "en" for any other.
QString languageCodeForLocale(const QLocale &locale);
// The same for a POSIX locale name as found in LANG ("de_DE.UTF-8", "pt_BR", "C").
QString languageCodeForLocaleName(const QString &name);
// The code of the user's interface language (QLocale::system()).
QString systemLanguageCode();
