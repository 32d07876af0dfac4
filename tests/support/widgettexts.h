#pragma once
// The texts a window shows: titles, labels, button and check-box texts, group titles,
// combo-box items, tab and menu texts, tool tips and placeholders of its widget tree.
#include <QStringList>

class QWidget;

namespace TestSupport {

QStringList widgetTexts(const QWidget *root);
// Texts of widgetTexts holding a character of the Cyrillic block (an untranslated built-in text).
QStringList cyrillicTexts(const QStringList &texts);

} // namespace TestSupport
