/*
 * Keeps one language file open for the process and reads texts from it. openLanguageFile maps an
 * index to a file name and loads it, after which the look-ups read the shared globals. These have
 * no lock here, so calls from several threads need their own ordering.
 */
#include "langfile.h"

#include "core/logging.h"
#include "inifile.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace IniLang {

namespace {
// These three change together: either a file is loaded with its path and index, or all are in the
// closed state.
std::unique_ptr<IniFile> g_file;
QString g_path;
int g_index = -1;
} // namespace

QString languageFileName(int index)
{
    static const char *const names[] = {"English.ini", "French.ini",  "German.ini", "Italian.ini",
                                        "Polish.ini",  "Russian.ini", "Spanish.ini"};
    if (index < 0 || index > 6)
        index = 0;
    return QString::fromLatin1(names[index]);
}

int languageIndexFromCode(const QString &code)
{
    static const char *const codes[] = {"FR", "DE", "IT", "PL", "RU", "ES"};
    const QString upper = code.toUpper();
    // Index 0 is English and has no code here, hence the + 1: "de" matches position 1 and gives 2,
    // German.ini.
    for (int i = 0; i < 6; ++i)
        if (upper == QLatin1String(codes[i]))
            return i + 1;
    return 0;
}

void closeLanguageFile()
{
    g_file.reset();
    g_path.clear();
    g_index = -1;
}

bool openLanguageFile(const QString &folder, int index)
{
    closeLanguageFile();
    const QString full = QDir(folder).filePath(languageFileName(index));
    if (!QFileInfo(full).isFile())
        return false;
    // Loaded into a local object first; the globals are set after success, so a failure leaves the
    // state closed.
    auto file = std::make_unique<IniFile>();
    if (!file->load(full)) {
        TLOG_ERROR << "Language file cannot be read:" << full;
        return false;
    }
    g_file = std::move(file);
    g_path = full;
    g_index = index;
    return true;
}

bool isOpen() { return g_file != nullptr; }
QString languagePath() { return g_path; }
int loadedIndex() { return g_index; }

QString langValue(const QString &section, const QString &key)
{
    return g_file ? g_file->value(section, key) : QString();
}

QString prepareLangText(const QString &value)
{
    QString v = value;
    v.replace(QLatin1String("||"), QLatin1String("\r\n"));
    return v.trimmed();
}

QString readLangString(const QString &section, const QString &key, const QString &def)
{
    if (!g_file)
        return def;
    // A missing entry yields def, which then gets the same "||" treatment; an entry of blanks ends
    // up empty and is replaced by the trimmed def.
    const QString v = prepareLangText(g_file->value(section, key, def));
    return v.isEmpty() ? def.trimmed() : v;
}

} // namespace IniLang
