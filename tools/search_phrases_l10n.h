#pragma once
// The function search's phrases of the translated interfaces (see search_phrases_l10n.cpp).
#include <QHash>
#include <QString>
#include <QStringList>

// The language codes that have their own phrase file.
QStringList searchPhraseLanguages();
// The phrases of a language per key; null for a code without its own phrases.
const QHash<QString, QStringList> *searchPhrases(const QString &code);
