#pragma once
#include <QString>

// Where the print program finds its shipped data.
namespace PellumPaths {
// TESSALY_DATA_DIR, else "data" beside the program, else <prefix>/share/tessaly.
QString dataRoot();
// Folder of the language files.
QString languageFolder();
// Folder of the fonts made available to this program only.
QString fontsFolder();
// The shipped paper formats.
QString shippedFormatsFile();
// The user's roaming application data folder (empty when the system gives none).
QString applicationDataBase();
}
