#pragma once
#include <QString>
#include <QStringList>

// Folder listing in natural order, image and video file names, private fonts.
namespace VekFilesUtils {
// -1, 0 or 1; numbers inside the names compare by value ("page2" < "page10"),
// letter case is ignored and "_" counts as a blank.
int naturalCompare(const QString &a, const QString &b);
inline bool naturalLess(const QString &a, const QString &b) { return naturalCompare(a, b) < 0; }
void naturalSort(QStringList &list);

bool isImageFile(const QString &name);
bool isVideoFile(const QString &name);

// Names (not paths) of the entries of folder; false when it is not a folder. With images or
// videos set, only entries with such an extension are taken (folders too). A folder goes to
// folders when given, else to files; files takes at most maxFiles names (-1: no limit).
bool listFolder(const QString &folder, QStringList *folders, QStringList *files, int maxFiles = -1,
                bool images = false, bool videos = false);

// Adds (or with remove, takes back) the .ttf and .otf files of folder as fonts of this program.
// Returns the number of files handled.
int loadPrivateFonts(const QString &folder, bool remove);
}
