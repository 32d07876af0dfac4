#pragma once
// The scan library's message strings and the choice of language from the
// editor's settings ("lang" in QSettings("Vek Software", "Tessaly")).
#include <QString>

namespace VekLocalization {

extern QString CAPTION_MODULE_CAPTION;
extern QString CAPTION_OTHER;
extern QString CAPTION_PAPER_SIZE_DEF;
extern QString CAPTION_PAPER_SIZE_MM;
extern QString MSG_ERR_INIT_SCAN_MODULE;
// Shown when no scanner is connected.
extern QString MSG_NO_SCANNER;
// Shown while the scanners are being looked for.
extern QString MSG_SEARCHING_SCANNERS;
// Shown while a page is read: without and with the lines read (%1) and expected (%2).
extern QString MSG_SCANNING;
extern QString MSG_SCANNING_LINES;
// Shown when a scan is asked for while one is running.
extern QString MSG_SCAN_RUNNING;
// Shown when the scanner ends a scan with an error; %1 is the scanner's own words.
extern QString MSG_SCAN_FAILED;
// Shown when a page was read but could not be saved; %1 names the file or folder and the reason.
extern QString MSG_SCAN_NOT_SAVED;

// Section of the language file that holds the strings and the form texts.
constexpr const char *Section = "VERSIONSCAN1";
constexpr const char *OrganizationName = "Vek Software";
constexpr const char *ProductName = "Tessaly";

// Opens the language of index; each string keeps its current text when the file lacks it.
void LoadModuleStrings(int index);
// English first, then the language named by the setting "lang".
void InitLanguageFromRegistry();
// Built-in texts back, language file closed.
void ResetModuleStrings();

} // namespace VekLocalization
