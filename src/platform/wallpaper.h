#pragma once
#include <QString>
#include <QStringList>

#include <functional>

// The desktop wallpaper. GNOME-family desktops take it through gsettings (key
// org.gnome.desktop.background picture-uri, then picture-uri-dark for the dark
// style); other desktops are not supported.
namespace Wallpaper {

enum class Result { Done, Unsupported, Failed };

// Sets the image file at path as the wallpaper.
Result set(const QString &path);

// The command that sets path: the gsettings program found on PATH and its
// arguments. False when this desktop has no supported interface.
bool command(const QString &path, QString *program, QStringList *arguments);

// Seam for tests: runs program with arguments and returns its exit code (-1 when
// it could not run). Null restores the real process runner.
using Runner = std::function<int(const QString &program, const QStringList &arguments)>;
void setRunner(Runner runner);

} // namespace Wallpaper
