/*
 * Works out where the shipped data and the user's data folder lie: dataRoot() picks the root anew
 * on each call and the other shipped paths hang beneath it, while nothing here creates a folder.
 */
#include "pellumpaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace PellumPaths {

QString dataRoot()
{
    const QByteArray env = qgetenv("TESSALY_DATA_DIR");
    if (!env.isEmpty())
        return QDir::cleanPath(QString::fromLocal8Bit(env));
    const QString appDir = QCoreApplication::applicationDirPath();
    const QString beside = QDir(appDir).filePath(QStringLiteral("data"));
    if (QFileInfo(beside).isDir())
        return QDir::cleanPath(beside);
    // cleanPath() folds the "..", so a program in /usr/bin gets /usr/share/tessaly.
    return QDir::cleanPath(QDir(appDir).filePath(QStringLiteral("../share/tessaly")));
}

QString languageFolder() { return QDir(dataRoot()).filePath(QStringLiteral("Lang")); }
QString fontsFolder() { return QDir(dataRoot()).filePath(QStringLiteral("Fonts")); }
QString shippedFormatsFile() { return QDir(dataRoot()).filePath(QStringLiteral("PrintFormats.ini")); }

QString applicationDataBase()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).trimmed();
}

} // namespace PellumPaths
