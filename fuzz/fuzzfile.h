#pragma once
// Shared by the fuzz targets that read files (each includes it once): quiet logs, an
// application object for Qt's plugins, and the input written to a temporary file.
// A target that defines FUZZ_WIDGETS before the include gets a widget application on
// the screenless platform, with the per-user folders, the settings and the shipped-data
// root in a folder of its own process (empty until the target writes there).
#include <QByteArray>
#include <QCoreApplication>
#ifdef FUZZ_WIDGETS
#include "platform/apppaths.h"
#include <QApplication>
#endif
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

// In memory where the system offers it: a disk-backed folder costs most of each run.
inline QString scratchPattern()
{
    return QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm/fuzz-XXXXXX")
                                                              : QDir::tempPath() + QStringLiteral("/fuzz-XXXXXX");
}

#ifdef FUZZ_WIDGETS
// The process's own home: "data" is the shipped-data root, "share" and "config" the
// per-user folders.
inline QTemporaryDir &home()
{
    static QTemporaryDir dir(scratchPattern());
    return dir;
}
#endif

inline void initialise()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    qInstallMessageHandler(quiet);
#ifdef FUZZ_WIDGETS
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TESSALY_DATA_DIR", home().filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", home().filePath(QStringLiteral("share")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home().filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", home().filePath(QStringLiteral("cache")).toLocal8Bit());
    QDir().mkpath(home().filePath(QStringLiteral("data")));
    // Never destroyed: the platform's screens stay reachable until the process ends.
    static QApplication *app = new QApplication(argc, argv);
    (void)app;
    AppPaths::setApplicationIdentity();
#else
    static QCoreApplication app(argc, argv);
#endif
}

// The bytes as a file at path; false when it cannot be written.
inline bool writeTo(const QString &path, const uint8_t *data, size_t size)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile out(path);
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate)
           && out.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size);
}

// The bytes as a file called "input.<suffix>"; empty when it cannot be written.
inline QString write(const uint8_t *data, size_t size, const QString &suffix)
{
    static QTemporaryDir dir(scratchPattern());
    const QString path = dir.filePath(QStringLiteral("input.") + suffix);
    return writeTo(path, data, size) ? path : QString();
}

// The bytes after the first as a file whose suffix the first byte picks from suffixes.
inline QString writeWithSuffix(const uint8_t *data, size_t size, const QStringList &suffixes)
{
    return size < 1 ? QString() : write(data + 1, size - 1, suffixes.at(data[0] % suffixes.size()));
}

} // namespace FuzzFile

#ifdef FUZZ_WIDGETS
// Fontconfig keeps a pattern of its first font match for the process: not our memory.
// A target adds its own lines through FUZZ_LEAK_SUPPRESSIONS.
#ifndef FUZZ_LEAK_SUPPRESSIONS
#define FUZZ_LEAK_SUPPRESSIONS ""
#endif
extern "C" const char *__lsan_default_suppressions() { return "leak:libfontconfig.so\n" FUZZ_LEAK_SUPPRESSIONS; }
#endif

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzFile::initialise();
    return 0;
}
