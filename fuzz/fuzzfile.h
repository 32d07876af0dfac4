#pragma once
// Shared by the fuzz targets that read files (each includes it once): quiet logs, an
// application object for Qt's plugins, and the input written to a temporary file.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace FuzzFile {

inline void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

inline void initialise()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    qInstallMessageHandler(quiet);
    static QCoreApplication app(argc, argv);
}

// The bytes as a file called "input.<suffix>"; empty when it cannot be written.
inline QString write(const uint8_t *data, size_t size, const QString &suffix)
{
    // In memory where the system offers it: a disk-backed folder costs most of each run.
    static QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm/fuzz-XXXXXX")
                                                                               : QDir::tempPath() + QStringLiteral("/fuzz-XXXXXX"));
    const QString path = dir.filePath(QStringLiteral("input.") + suffix);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || out.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        return QString();
    return path;
}

// The bytes after the first as a file whose suffix the first byte picks from suffixes.
inline QString writeWithSuffix(const uint8_t *data, size_t size, const QStringList &suffixes)
{
    return size < 1 ? QString() : write(data + 1, size - 1, suffixes.at(data[0] % suffixes.size()));
}

} // namespace FuzzFile

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzFile::initialise();
    return 0;
}
