#pragma once
#include <QString>

// Where the editor finds its shipped data and keeps the user's files.
namespace AppPaths {
constexpr const char *OrganizationName = "Vek Software";
constexpr const char *ApplicationName = "Tessaly";

// Shipped, read-only data: TESSALY_DATA_DIR, else "data" next to the program,
// else <prefix>/share/tessaly.
QString dataRoot();
// Per-user data folder (created on first use).
QString userDataPath();
// A file of a library: the user's copy first, then the shipped one; empty when neither exists.
QString findDataFile(const QString &relativePath);
// Base address of the maker's web site (setting "Online/siteAddress" overrides it).
QString siteAddress();
// Where file dialogs start on a fresh account: the user's existing pictures folder, else home.
QString picturesFolder();
// Sets the organisation and application names used by QSettings and QStandardPaths.
void setApplicationIdentity();
}
