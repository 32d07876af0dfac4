/*
 * Keeps the scan library's texts in global strings that start out as built-in Russian and are
 * overwritten from language files. LoadModuleStrings opens one language and looks each string up
 * under its own key. InitLanguageFromRegistry layers two such loads: the language of the setting
 * lies over language 0, which lies over the built-in texts. ResetModuleStrings drops both layers
 * again.
 */
#include "veklocalization.h"

#include "inilang.h"

#include <QSettings>

namespace VekLocalization {

namespace {
// These constants are never written, so ResetModuleStrings can restore from them after any number
// of loads.
const QString BuiltInModuleCaption = QStringLiteral("Сканирование изображения");
const QString BuiltInOther = QStringLiteral("Другой");
const QString BuiltInPaperSizeDef = QStringLiteral("По умолчанию:");
const QString BuiltInPaperSizeMM = QStringLiteral("мм");
const QString BuiltInErrInitScanModule =
    QStringLiteral("Не удалось получить доступ к устройству. Возможно, оно занято другой программой.");
const QString BuiltInNoScanner = QStringLiteral("Сканер не найден.");
const QString BuiltInSearchingScanners = QStringLiteral("Поиск сканеров…");
const QString BuiltInScanning = QStringLiteral("Сканирование…");
const QString BuiltInScanningLines = QStringLiteral("Сканирование: %1 из %2 строк");
const QString BuiltInScanRunning = QStringLiteral("Сканирование уже идёт.");
const QString BuiltInScanFailed = QStringLiteral("Сканер сообщил об ошибке: %1");
const QString BuiltInScanNotSaved = QStringLiteral("Не удалось сохранить отсканированную страницу: %1");
} // namespace

// Must stay below the constants: objects of one source file are initialised in order of
// definition, so a copy made before its constant would be empty.
QString CAPTION_MODULE_CAPTION = BuiltInModuleCaption;
QString CAPTION_OTHER = BuiltInOther;
QString CAPTION_PAPER_SIZE_DEF = BuiltInPaperSizeDef;
QString CAPTION_PAPER_SIZE_MM = BuiltInPaperSizeMM;
QString MSG_ERR_INIT_SCAN_MODULE = BuiltInErrInitScanModule;
QString MSG_NO_SCANNER = BuiltInNoScanner;
QString MSG_SEARCHING_SCANNERS = BuiltInSearchingScanners;
QString MSG_SCANNING = BuiltInScanning;
QString MSG_SCANNING_LINES = BuiltInScanningLines;
QString MSG_SCAN_RUNNING = BuiltInScanRunning;
QString MSG_SCAN_FAILED = BuiltInScanFailed;
QString MSG_SCAN_NOT_SAVED = BuiltInScanNotSaved;

void LoadModuleStrings(int index)
{
    IniLang::openLanguageFile(index);
    const QString section = QString::fromLatin1(Section);
    struct Entry { const char *key; QString *text; };
    // A new string needs a row here and a line in ResetModuleStrings. Without the row it is never
    // translated; without the line it keeps the loaded language after a reset.
    const Entry entries[] = {
        {"CAPTION_MODULE_CAPTION", &CAPTION_MODULE_CAPTION},
        {"CAPTION_OTHER", &CAPTION_OTHER},
        {"CAPTION_PAPER_SIZE_DEF", &CAPTION_PAPER_SIZE_DEF},
        {"CAPTION_PAPER_SIZE_MM", &CAPTION_PAPER_SIZE_MM},
        {"MSG_ERR_INIT_SCAN_MODULE", &MSG_ERR_INIT_SCAN_MODULE},
        {"MSG_NO_SCANNER", &MSG_NO_SCANNER},
        {"MSG_SEARCHING_SCANNERS", &MSG_SEARCHING_SCANNERS},
        {"MSG_SCANNING", &MSG_SCANNING},
        {"MSG_SCANNING_LINES", &MSG_SCANNING_LINES},
        {"MSG_SCAN_RUNNING", &MSG_SCAN_RUNNING},
        {"MSG_SCAN_FAILED", &MSG_SCAN_FAILED},
        {"MSG_SCAN_NOT_SAVED", &MSG_SCAN_NOT_SAVED},
    };
    for (const Entry &e : entries)
        *e.text = IniLang::readLangString(section, QString::fromLatin1(e.key), *e.text);
}

void InitLanguageFromRegistry()
{
    LoadModuleStrings(0);
    const QSettings settings(QString::fromLatin1(OrganizationName), QString::fromLatin1(ProductName));
    const QVariant lang = settings.value(QStringLiteral("lang"));
    // A missing setting gives an invalid variant, whose type is not String, so the texts of
    // language 0 stay.
    if (lang.type() == QVariant::String)
        LoadModuleStrings(IniLang::languageIndexFromCode(lang.toString()));
}

void ResetModuleStrings()
{
    IniLang::closeLanguageFile();
    CAPTION_MODULE_CAPTION = BuiltInModuleCaption;
    CAPTION_OTHER = BuiltInOther;
    CAPTION_PAPER_SIZE_DEF = BuiltInPaperSizeDef;
    CAPTION_PAPER_SIZE_MM = BuiltInPaperSizeMM;
    MSG_ERR_INIT_SCAN_MODULE = BuiltInErrInitScanModule;
    MSG_NO_SCANNER = BuiltInNoScanner;
    MSG_SEARCHING_SCANNERS = BuiltInSearchingScanners;
    MSG_SCANNING = BuiltInScanning;
    MSG_SCANNING_LINES = BuiltInScanningLines;
    MSG_SCAN_RUNNING = BuiltInScanRunning;
    MSG_SCAN_FAILED = BuiltInScanFailed;
    MSG_SCAN_NOT_SAVED = BuiltInScanNotSaved;
}

} // namespace VekLocalization
