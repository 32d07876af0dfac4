// Language files (shared by the print program and the scan library): decoding, parsing, look-ups,
// and the text written back by the INI writer read again alike.
#include "fuzzfile.h"
#include "inifile.h"
#include "langfile.h"

#include <QDir>
#include <QFileInfo>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = FuzzFile::write(data, size, QStringLiteral("ini"));
    if (path.isEmpty())
        return 0;
    QFile::remove(QFileInfo(path).dir().filePath(IniLang::languageFileName(0)));
    if (!QFile::rename(path, QFileInfo(path).dir().filePath(IniLang::languageFileName(0))))
        return 0;
    if (!IniLang::openLanguageFile(QFileInfo(path).path(), 0))
        return 0;
    IniLang::readLangString(QStringLiteral("VERSION215"), QStringLiteral("CAPTION_OF"), QStringLiteral("x"));

    IniFile ini;
    ini.loadFromText(IniFile::decode(QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size))));
    const QStringList sections = ini.sections();
    IniFile again;
    again.loadFromText(IniFile::decode(ini.toUtf8())); // read back as files are read: a NUL does not end the text
    if (again.sections().size() > sections.size())
        __builtin_trap();
    for (const QString &s : sections)
        ini.removeSection(s);
    if (!ini.isEmpty())
        __builtin_trap();
    return 0;
}
