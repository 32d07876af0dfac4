/*
 * Keeps the print program's message texts in one process-wide table and refreshes it from language
 * files. A fixed table pairs each Msg with its key and built-in Russian text, and the working copy
 * is filled from it on first use. loadModuleStrings then overwrites that copy entry by entry, so
 * text() returns whatever was loaded last. The product name is shared state too, and it decides
 * which store openSettings opens.
 */
#include "veklocalization.h"

#include "inilang.h"

#include <QSettings>

namespace VekLocalization {

namespace {
struct StringDef
{
    const char *key;
    const char *builtIn; // UTF-8
};

// Indexed by int(Msg), so the rows must stand in the order of the enum; a row left out would shift
// the later texts and leave null pointers at the end.
const StringDef g_defs[int(Msg::Count)] = {
    {"CAPTION_OF", "из"},
    {"CAPTION_PRINT_PAGES", "Создание страниц"},
    {"CAPTION_SAVING", "Сохранение"},
    {"CAPTION_PREPARE", "Подготовка"},
    {"CAPTION_ENDING", "Завершение"},
    {"CAPTION_PAGE_DEF_NAME", "Новый формат"},
    {"CAPTION_FILE_NAME_DEF_PRINT", "Печать"},
    {"CAPTION_FINAL_SAVE_PRINT", "Печать"},
    {"CAPTION_FILES_1", "Файлы PDF"},
    {"CAPTION_FILES_2", "Файлы TIFF"},
    {"CAPTION_FILES_3", "Файлы PNG"},
    {"CAPTION_FILES_4", "Файлы JPG"},
    {"CAPTION_WND_SEARCH_FOR_CLOSE", "Печать"},
    {"MSG_QUE_PAGE_FORMAT_DEL", "Удалить выбранный формат бумаги?"},
    {"MSG_QUE_NOT_SAVE_PAGE_FORMATS", "Форматы бумаги были изменены. Сохранить изменения?"},
    {"MSG_NO_PRINTERS", "Принтеры не найдены. Печать невозможна."},
    {"MSG_NO_SETTINGS_PRINTER", "Невозможно применить свойства к принтеру:"},
    {"MSG_PICTURE_NOT_LOADED", "Не удалось открыть изображение:"},
    {"MSG_PICTURE_TOO_LARGE", "Изображение слишком большое."},
    {"MSG_PICTURE_UNREADABLE", "Файл повреждён или не является поддерживаемым изображением."},
    {"MSG_PAGES_NOT_PRINTED", "Не удалось напечатать страницы."},
    {"MSG_FILE_NOT_SAVED", "Не удалось сохранить файл:"},
};

const char *const Section = "VERSION215";

QString *strings()
{
    static QString values[int(Msg::Count)];
    static bool ready = false;
    // Fills the table once, so later calls do not overwrite texts loaded from a language file.
    if (!ready) {
        ready = true;
        for (int i = 0; i < int(Msg::Count); ++i)
            values[i] = QString::fromUtf8(g_defs[i].builtIn);
    }
    return values;
}

QString &productNameRef()
{
    static QString name = builtInProductName();
    return name;
}
} // namespace

QString text(Msg id) { return strings()[int(id)]; }
QString key(Msg id) { return QString::fromLatin1(g_defs[int(id)].key); }
QString builtInText(Msg id) { return QString::fromUtf8(g_defs[int(id)].builtIn); }

void resetStrings()
{
    for (int i = 0; i < int(Msg::Count); ++i)
        strings()[i] = QString::fromUtf8(g_defs[i].builtIn);
}

QString organizationName() { return QStringLiteral("Vek Software"); }
QString builtInProductName() { return QStringLiteral("Tessaly"); }
QString productName() { return productNameRef(); }
void setProductName(const QString &name) { productNameRef() = name; }

void loadModuleStrings(int index)
{
    IniLang::openLanguageFile(index);
    for (int i = 0; i < int(Msg::Count); ++i)
        strings()[i] = IniLang::readLangString(QLatin1String(Section), QLatin1String(g_defs[i].key), strings()[i]);
}

void initLanguageFromSettings()
{
    // Loaded first as a base: keys that the chosen language lacks then keep these texts.
    loadModuleStrings(0);
    // The language follows the editor's choice, always under the built-in product name.
    QSettings settings(organizationName(), builtInProductName());
    const QVariant lang = settings.value(QStringLiteral("lang"));
    // An unset key gives an invalid variant, which ends here too, and the strings of index 0 stay.
    if (lang.userType() != QMetaType::QString)
        return;
    loadModuleStrings(IniLang::languageIndexFromCode(lang.toString()));
}

std::unique_ptr<QSettings> openSettings()
{
    return std::make_unique<QSettings>(organizationName(), productName());
}

} // namespace VekLocalization
