/*
 * Sets the desktop background by running gsettings, once for the normal key and once for the dark
 * one. set() gets the program and arguments from command() and passes them to the installed
 * runner, or to a real process when none is installed. The first run decides the result.
 */
#include "platform/wallpaper.h"

#include "core/logging.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {
Wallpaper::Runner g_runner;
constexpr int RunTimeoutMs = 10000;

bool gnomeFamilyDesktop()
{
    // The variable is a colon-separated list, so "ubuntu:GNOME" matches on its second name.
    const QString desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    for (const QString &name : desktops.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        for (const char *known : {"GNOME", "Unity", "Budgie"})
            if (name.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

int runProcess(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments, QIODevice::ReadOnly);
    // Starting and finishing each have ten seconds, during which the caller is blocked. A process
    // that overruns is killed and reaped before its QProcess is destroyed.
    if (!process.waitForStarted(RunTimeoutMs) || !process.waitForFinished(RunTimeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}
}

namespace Wallpaper {

void setRunner(Runner runner) { g_runner = std::move(runner); }

// Writes to program and arguments only when it returns true.
bool command(const QString &path, QString *program, QStringList *arguments)
{
    if (!gnomeFamilyDesktop())
        return false;
    const QString found = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (found.isEmpty())
        return false;
    *program = found;
    *arguments = QStringList{QStringLiteral("set"), QStringLiteral("org.gnome.desktop.background"), QStringLiteral("picture-uri"),
                  QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded)};
    return true;
}

Result set(const QString &path)
{
    QString program;
    QStringList arguments;
    if (!command(path, &program, &arguments))
        return Result::Unsupported;
    // Captures by reference, so the second call sees the key changed below. Index 2 there relies
    // on the argument order built in command().
    const auto run = [&] { return g_runner ? g_runner(program, arguments) : runProcess(program, arguments); };
    const int code = run();
    if (code != 0) {
        TLOG_ERROR << "gsettings failed with" << code;
        return Result::Failed;
    }
    // A desktop in its dark style shows this key's picture; older schemas lack it.
    arguments[2] = QStringLiteral("picture-uri-dark");
    if (const int dark = run())
        TLOG_INFO << "gsettings left picture-uri-dark unset:" << dark;
    return Result::Done;
}

} // namespace Wallpaper
