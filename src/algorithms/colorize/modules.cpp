#include "algorithms/colorize/modules.h"

#include "algorithms/colorize/moduleexports.h"
#include "engine.h"
#include "logging.h"
#include "platform/apppaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <atomic>

QString modelFilePath(const QString &name)
{
    const QString userFolder = AppPaths::userDataPath() + QStringLiteral("/models/");
    QDir().mkpath(userFolder);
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
        if (!logged.exchange(true))
            TLOG_INFO << ModuleNames::FolderSwitch << (usable ? "is set: modules are taken from" : "is not absolute, ignored:")
                      << switched;
        if (usable)
            return QDir::cleanPath(switched + QLatin1Char('/') + name);
    }
    return moduleFileIn(QCoreApplication::applicationDirPath(), name);
}

bool loadModule(QLibrary &library, const QString &name)
{
    library.setFileName(moduleFilePath(name));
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
