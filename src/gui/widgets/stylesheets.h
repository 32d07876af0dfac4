#pragma once
#include <QMap>
#include <QString>

// Style names and the style-sheet text applied with each: "Dark" (the editor's
// own sheet, when its resource opens), and the native and factory styles with
// an empty sheet. Filled once at start-up by loadStyleSheets.
extern QMap<QString, QString> styleSheetMap;

// Resource path of the dark sheet; its images lie in the same folder.
constexpr const char *DarkStyleSheetPath = ":/styles/dark/resources/styles/dark/dark.css";

void loadStyleSheets();

// Applies one entry of styleSheetMap: the style of that name (a name that is
// no style, such as "Dark", keeps the current one), then the entry's sheet.
void applyStyleSheetEntry(const QString &key);

// The short name of a style class: "QFusionStyle" gives "Fusion"; a name that
// does not end in "Style" is kept whole.
QString shortStyleName(const QString &className);
