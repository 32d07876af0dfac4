#pragma once
// main() of the benchmarks that need the editor's application: offscreen
// platform, test-mode paths and settings in a throw-away folder.
#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QString>

#include <benchmark/benchmark.h>

namespace Bench {
inline int runWithApplication(int argc, char **argv, const QString &settingsFolder)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder);
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Vek Software"));
    QCoreApplication::setApplicationName(QStringLiteral("Tessaly"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
}
