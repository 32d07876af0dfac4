/*
 * Finds the model files, modules and helper program that the restoration and colouring code uses,
 * and loads a module once it has passed a check. A name becomes a path first; the path then goes
 * through an ownership and permission check that also resolves its links, and the resolved path is
 * the one that gets loaded. loadModule runs this chain for a library, while a caller that starts a
 * program does the path and check steps itself. A refused path, a failed load and a failed image
 * call are logged here, so callers have only the result to handle.
 */
#include "algorithms/colorize/modules.h"

#include "algorithms/colorize/moduleexports.h"
#include "core/logging.h"
#include "engine/engine.h"
#include "platform/apppaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <atomic>

#include <sys/stat.h>
#include <unistd.h>

QString modelFilePath(const QString &name)
{
    const QString userFolder = AppPaths::userDataPath() + QStringLiteral("/models/");
    QDir().mkpath(userFolder);
    // The user's copy wins over the shipped one. The shipped path is returned without a look at
    // the disk, so the file may be absent there.
    if (QFileInfo(userFolder + name).isFile())
        return userFolder + name;
    return AppPaths::dataRoot() + QStringLiteral("/models/") + name;
}

QString moduleFileIn(const QString &programFolder, const QString &name)
{
    const QDir folder(programFolder);
    const QString beside = folder.absoluteFilePath(name);
    if (QFileInfo::exists(beside))
        return QDir::cleanPath(beside);
    return QDir::cleanPath(folder.absoluteFilePath(QStringLiteral("../") + QStringLiteral(TESSALY_LIBDIR) +
                                                  QStringLiteral("/tessaly/modules/") + name));
}

QString moduleFilePath(const QString &name)
{
    const QString switched = qEnvironmentVariable(ModuleNames::FolderSwitch);
    if (!switched.isEmpty()) {
        static std::atomic<bool> logged{false};
        const bool usable = QDir::isAbsolutePath(switched);
        // exchange lets one caller log, whichever thread it is on; later calls stay quiet.
        if (!logged.exchange(true))
            TLOG_INFO << ModuleNames::FolderSwitch << (usable ? "is set: modules are taken from" : "is not absolute, ignored:")
                      << switched;
        if (usable)
            return QDir::cleanPath(switched + QLatin1Char('/') + name);
    }
    return moduleFileIn(QCoreApplication::applicationDirPath(), name);
}

QString untrustedModuleReason(const QString &path, QString *resolved)
{
    // Empty for a missing file or a dangling link. The checks below work on the resolved path, so
    // the file they judge is the one handed back in resolved.
    const QString real = QFileInfo(path).canonicalFilePath();
    if (real.isEmpty())
        return QStringLiteral("it does not exist");
    const uid_t user = ::geteuid();
    const auto ownedWell = [user](const struct stat &info) { return info.st_uid == user || info.st_uid == 0; };
    struct stat info;
    if (::lstat(QFile::encodeName(real).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return QStringLiteral("it is not a regular file");
    if (!ownedWell(info))
        return QStringLiteral("it belongs to another user");
    if (info.st_mode & (S_IWGRP | S_IWOTH))
        return QStringLiteral("others may write it");
    // Every folder above it: whoever may change a folder may put another file in its place. A
    // shared folder with the sticky bit (as /tmp) lets nobody move what others own, so it
    // may lie above, but not hold the file itself.
    QString folder = QFileInfo(real).absolutePath();
    // holder is true on the first pass alone, for the folder the file lies in. A /tmp owned by
    // root with mode 1777 is therefore refused as that folder but accepted further up. The walk
    // ends after "/" itself has been checked.
    for (bool holder = true;; holder = false) {
        if (::lstat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
            return QStringLiteral("its folder %1 cannot be checked").arg(folder);
        if (!ownedWell(info))
            return QStringLiteral("its folder %1 belongs to another user").arg(folder);
        if ((info.st_mode & (S_IWGRP | S_IWOTH)) && (holder || !(info.st_mode & S_ISVTX) || info.st_uid != 0))
            return QStringLiteral("others may write its folder %1").arg(folder);
        if (folder == QLatin1String("/"))
            break;
        folder = QFileInfo(folder).absolutePath();
    }
    // Written on success alone: a refused path leaves the caller's string as it was.
    if (resolved)
        *resolved = real;
    return QString();
}

QString trustedModulePath(const QString &path)
{
    QString real;
    const QString why = untrustedModuleReason(path, &real);
    if (why.isEmpty())
        return real;
    qDebug().noquote() << LogTag::Error << "Module skipped:" << path << "-" << why;
    return QString();
}

bool loadModule(QLibrary &library, const QString &name)
{
    const QString path = trustedModulePath(moduleFilePath(name));
    if (path.isEmpty())
        return false;
    library.setFileName(path);
    if (library.load())
        return true;
    qDebug().noquote() << LogTag::Error << "Error" << library.errorString();
    return false;
}

void logModuleFailure(QLibrary &library, bool withCode)
{
    const auto getLastError = reinterpret_cast<GetLastErrorFn>(library.resolve("getLastError"));
    if (!getLastError) {
        TLOG_ERROR << "Error getLastError";
        TLOG_ERROR << "Error in executeImage";
        return;
    }
    // The module is told a quarter of the buffer, so an overrun stays inside it.
    QByteArray buffer(4096, '\0');
    const int code = getLastError(buffer.data(), 1024);
    // A terminator in the last byte ends the read below even when the module wrote none.
    buffer.back() = '\0';
    const QString message = QString::fromUtf8(buffer.constData());
    if (withCode)
        qDebug().noquote() << LogTag::Error << "Error in executeImage" << code << message;
    else
        qDebug().noquote() << LogTag::Error << "Error in executeImage" << message;
}

extern "C" void reportModuleProgress(int percent)
{
    Engine::instance()->reportProgress(percent);
}
