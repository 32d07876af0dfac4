/*
 * Resolves the folders and addresses the program depends on, from the environment, the program's
 * location, the settings and the system's standard paths. Each call looks again, with nothing
 * cached. findDataFile() joins the two roots, letting a user's file hide the shipped one of the
 * same relative path.
 */
#include "platform/apppaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace AppPaths {

QString dataRoot()
{
    // An override is taken without checking that the folder exists; an empty variable counts as
    // unset.
    const QByteArray env = qgetenv("TESSALY_DATA_DIR");
    if (!env.isEmpty())
        return QDir::cleanPath(QString::fromLocal8Bit(env));
    const QString appDir = QCoreApplication::applicationDirPath();
    const QString beside = QDir(appDir).filePath(QStringLiteral("data"));
    if (QFileInfo(beside).isDir())
        return QDir::cleanPath(beside);
    // For a program in /usr/bin this cleans up to /usr/share/tessaly.
    return QDir::cleanPath(QDir(appDir).filePath(QStringLiteral("../share/tessaly")));
}

QString userDataPath()
{
    QString path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (QCoreApplication::organizationName().isEmpty() || QCoreApplication::applicationName().isEmpty()) {
        // Called before the identity was set: build the same location by hand.
        path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
               + QLatin1Char('/') + QLatin1String(OrganizationName) + QLatin1Char('/') + QLatin1String(ApplicationName);
    }
    // Does nothing when the folder already exists; a failure is not reported to the caller.
    QDir().mkpath(path);
    return QDir::cleanPath(path);
}

QString findDataFile(const QString &relativePath)
{
    const QString user = QDir(userDataPath()).filePath(relativePath);
    // isFile() makes a folder of that name fall through to the shipped copy.
    if (QFileInfo(user).isFile())
        return user;
    const QString shipped = QDir(dataRoot()).filePath(relativePath);
    if (QFileInfo(shipped).isFile())
        return shipped;
    return QString();
}

QString siteAddress()
{
    // The names are passed explicitly, so this works before setApplicationIdentity() has run.
    QSettings settings{QString::fromLatin1(OrganizationName), QString::fromLatin1(ApplicationName)};
    return settings.value(QStringLiteral("Online/siteAddress"), QStringLiteral("https://tessaly.example")).toString();
}

QString picturesFolder()
{
    for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::PicturesLocation))
        if (QFileInfo(folder).isDir())
            return folder;
    return QDir::homePath();
}

void setApplicationIdentity()
{
    QCoreApplication::setOrganizationName(QLatin1String(OrganizationName));
    QCoreApplication::setApplicationName(QLatin1String(ApplicationName));
}

} // namespace AppPaths
