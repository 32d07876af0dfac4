#pragma once
#include <QString>

// Shows a file selected in its folder, or a folder itself, in the desktop's file
// manager (freedesktop FileManager1 over D-Bus); without that service the folder
// is opened. A path that does not exist opens nothing. False when nothing was shown.
bool showInFolder(const QString &path);
