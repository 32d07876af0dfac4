#pragma once
// Helpers of the editor's start-up.
#include <QString>

class QObject;
#include <QStringList>

namespace Startup {

// The folder of the running program, absolute, or empty when it cannot be told
// (never a folder relative to where the program was started).
QString executableDir(const char *argv0);

// current followed by dir and its "platforms", "imageformats" and "iconengines"
// folders; dir is used only when it is absolute. Entries already present are
// not repeated.
QStringList pluginPaths(const QStringList &current, const QString &dir);

// Registers the value types that cross signals and variants.
void registerMetaTypes();

// Stores "firstRun" = false when the settings do not have it yet; true when it
// was written now (the end of the first run).
bool recordFirstRun();

// The usage report of the end of the first run: category "First_Launch_Mode", action
// "gpu" or "cpu" by whether the GPU view existed, label "correct" while the user has not
// said the GPU view shows the photo wrongly ("empty" after that), and the renderer name.
QStringList firstLaunchEvent(bool gpuView, bool gpuConfirmed, const QString &renderer);

// Makes filter see every event of the application first (the main window's
// editor-wide input rules).
void installApplicationFilter(QObject *filter);

} // namespace Startup
