/*
 * Finds the program's folder, builds the plugin search list, records the first run and hooks up
 * application-wide parts. The functions share no state; an empty result of executableDir passed to
 * pluginPaths leaves the list as it was. recordFirstRun uses default QSettings, so the
 * organisation and application names must be set before it.
 */
#include "core/startup.h"

#include "gui/widgets/rgb8.h"
#include "presets/effect.h"
#include "presets/records/clipartpreset.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace Startup {

QString executableDir(const char *argv0)
{
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    if (self.exists()) {
        const QString target = self.canonicalFilePath();
        if (!target.isEmpty())
            return QFileInfo(target).absolutePath();
    }
    // Fallback without /proc: a relative argv0 such as "./editor" is refused, because it would
    // depend on the current folder.
    if (argv0) {
        const QString path = QString::fromLocal8Bit(argv0);
        if (QDir::isAbsolutePath(path))
            return QFileInfo(path).absolutePath();
    }
    return QString();
}

QStringList pluginPaths(const QStringList &current, const QString &dir)
{
    QStringList paths = current;
    if (dir.isEmpty() || !QDir::isAbsolutePath(dir))
        return paths;
    // Cleaning drops a trailing slash, so "/opt/app/" gives "/opt/app/platforms" and matches an
    // existing "/opt/app"; entries of current are compared as they stand.
    const QString base = QDir::cleanPath(dir);
    for (const QString &path : {base, base + QStringLiteral("/platforms"), base + QStringLiteral("/imageformats"),
                                base + QStringLiteral("/iconengines")})
        if (!paths.contains(path))
            paths << path;
    return paths;
}

void registerMetaTypes()
{
    Effect::registerMetaTypes();
    ClipartPreset::registerMetaType();
    registerRgb8();
}

bool recordFirstRun()
{
    QSettings settings;
    // Only the presence of the key counts, not its value.
    if (settings.contains(QStringLiteral("firstRun")))
        return false;
    settings.setValue(QStringLiteral("firstRun"), false);
    settings.sync();
    return true;
}

QStringList firstLaunchEvent(bool gpuView, bool gpuConfirmed, const QString &renderer)
{
    return {QStringLiteral("First_Launch_Mode"), gpuView ? QStringLiteral("gpu") : QStringLiteral("cpu"),
            gpuConfirmed ? QStringLiteral("correct") : QStringLiteral("empty"), renderer};
}

void installApplicationFilter(QObject *filter)
{
    // Qt asks the most recently installed filter first, so a filter added later comes before this
    // one.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(filter);
}

} // namespace Startup
