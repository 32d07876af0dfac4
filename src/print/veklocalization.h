#pragma once
#include <QString>

#include <memory>

class QSettings;

// The print program's message strings, its settings store and its language choice.
namespace VekLocalization {

// Message strings of the section [VERSION215], in the order of that section.
enum class Msg {
    CaptionOf,
    CaptionPrintPages,
    CaptionSaving,
    CaptionPrepare,
    CaptionEnding,
    CaptionPageDefName,
    CaptionFileNameDefPrint,
    CaptionFinalSavePrint,
    CaptionFiles1,
    CaptionFiles2,
    CaptionFiles3,
    CaptionFiles4,
    CaptionWndSearchForClose,
    MsgQuePageFormatDel,
    MsgQueNotSavePageFormats,
    MsgNoPrinters,
    MsgNoSettingsPrinter,
    MsgPictureNotLoaded,
    MsgPictureTooLarge,
    MsgPictureUnreadable,
    MsgPagesNotPrinted,
    MsgFileNotSaved,
    Count
};

QString text(Msg id);
// The key of the string in the language file, such as "CAPTION_OF".
QString key(Msg id);
QString builtInText(Msg id);
// Puts every string back to its built-in text.
void resetStrings();

QString organizationName();
// "Tessaly" unless the command line gave another name.
QString productName();
void setProductName(const QString &name);
QString builtInProductName();

// Opens the language of index and refreshes the strings; a missing key keeps the current text.
void loadModuleStrings(int index);
// English first, then the language named by the setting "lang" of the built-in product.
void initLanguageFromSettings();

// The settings store of the current product name.
std::unique_ptr<QSettings> openSettings();
}
