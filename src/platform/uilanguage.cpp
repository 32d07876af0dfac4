/*
 * Maps locales and POSIX locale names to the interface's language codes, with English as the
 * fallback.
 */
#include "platform/uilanguage.h"

QString languageCodeForLocale(const QLocale &locale)
{
    // Only the language counts, not the country: de_AT gives "de" and pt_BR gives "pt".
    switch (locale.language()) {
    case QLocale::Czech: return QStringLiteral("cs");
    case QLocale::German: return QStringLiteral("de");
    case QLocale::English: return QStringLiteral("en");
    case QLocale::Spanish: return QStringLiteral("es");
    case QLocale::French: return QStringLiteral("fr");
    case QLocale::Italian: return QStringLiteral("it");
    case QLocale::Dutch: return QStringLiteral("nl");
    case QLocale::Polish: return QStringLiteral("pl");
    case QLocale::Portuguese: return QStringLiteral("pt");
    case QLocale::Turkish: return QStringLiteral("tr");
    default: return QStringLiteral("en");
    }
}

QString languageCodeForLocaleName(const QString &name)
{
    // Drop the codeset and modifier: "de_DE.UTF-8@euro" -> "de_DE".
    QString base = name.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    // These names carry no language, so they are answered before QLocale parses them. A name
    // QLocale does not know becomes its C locale and reaches "en" through the default case.
    if (base.isEmpty() || base == QLatin1String("C") || base == QLatin1String("POSIX"))
        return QStringLiteral("en");
    return languageCodeForLocale(QLocale(base));
}

QString systemLanguageCode()
{
    return languageCodeForLocale(QLocale::system());
}
