/*
 * Reads a links text file into menu lines and finds the icon files they name. load chooses the
 * file and checks its size, then hands the text to parse, which drops a malformed block and
 * carries on with the rest. iconPath works on its own from an entry's icon name. No state is kept
 * between calls.
 */
#include "gui/shell/learningarticles.h"

#include "core/logging.h"
#include "platform/apppaths.h"

#include <QFile>
#include <QFileInfo>

namespace {
constexpr qint64 MaxFileBytes = 1024 * 1024;
constexpr qint64 MaxIconBytes = 1024 * 1024;
constexpr int MaxEntries = 500;
}

namespace LearningArticles {

QVector<LearningArticle> parse(QString text, const QString &logName)
{
    // Without this, text with Windows line ends would stay one block, because "\r\n\r\n" contains
    // no "\n\n".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QVector<LearningArticle> entries;
    const QStringList blocks = text.split(QStringLiteral("\n\n"), Qt::KeepEmptyParts);
    for (const QString &block : blocks) {
        if (entries.size() >= MaxEntries) {
            TLOG_ERROR << "too many entries" << logName;
            break;
        }
        LearningArticle entry;
        if (block.startsWith(QLatin1String("---"))) {
            entry.separator = true;
            entries.append(entry);
            continue;
        }
        const QStringList lines = block.split(QLatin1Char('\n'), Qt::KeepEmptyParts);
        // Empty lines count here: a last block "title\naddress\n" splits into three parts, so it
        // is accepted with an empty icon, for which iconPath returns an empty path.
        if (lines.size() != 2 && lines.size() != 3) {
            TLOG_ERROR << "wrong format" << logName;
            continue;
        }
        entry.title = lines.at(0);
        entry.address = lines.at(1);
        if (lines.size() == 3)
            entry.icon = lines.at(2);
        entries.append(entry);
    }
    return entries;
}

QString languageFileName(const QString &code)
{
    return QStringLiteral("tutorials/links_") + code + QStringLiteral(".txt");
}

bool load(const QString &code, QVector<LearningArticle> &entries)
{
    const QString languageName = languageFileName(code);
    QString path = AppPaths::findDataFile(languageName);
    if (path.isEmpty())
        path = AppPaths::findDataFile(QStringLiteral("tutorials/links.txt"));
    QFile file(path);
    // The size is tested before opening, so an oversized file is never read into memory.
    if (path.isEmpty() || file.size() > MaxFileBytes || !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        TLOG_ERROR << "cant open" << languageName;
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        TLOG_ERROR << "cant open" << languageName;
        return false;
    }
    file.close();
    // The caller's list is replaced only here; every failure above leaves it as it was.
    entries = parse(QString::fromUtf8(bytes), languageName);
    return true;
}

QString iconPath(const QString &name)
{
    // The name must be a single path component, so that joining it to the folder cannot lead out
    // of it.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name == QLatin1String("..") || name == QLatin1String("."))
        return QString();
    const QString path = AppPaths::findDataFile(QStringLiteral("tutorials/icons/") + name);
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile() || info.size() > MaxIconBytes)
        return QString();
    return path;
}

}
