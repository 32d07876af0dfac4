#pragma once
// What the restoration and colouring bridges share: model files, module paths, the
// progress callback and the failure report of a module.
#include <QString>

class QLibrary;

// Path of a model file: the user's "models" folder (created on first use) when it holds
// the file, else "models" in the shipped data.
QString modelFilePath(const QString &name);

// Absolute path of a module or program of the editor: in the folder switch when it is set,
// else moduleFileIn the editor's folder.
QString moduleFilePath(const QString &name);

// Beside the editor in programFolder when the file is there (a build or a copied folder),
// else in the installed editor's own module folder, which lies off the command search path.
QString moduleFileIn(const QString &programFolder, const QString &name);

// Empty when the module or program at path may be loaded or started: a regular file owned by
// the user or root and writable by no one else, in folders of which the same holds (a shared
// sticky folder such as /tmp may lie above them); otherwise why not. resolved, when given,
// gets the path with links resolved, which is the one to load.
QString untrustedModuleReason(const QString &path, QString *resolved = nullptr);
// The resolved path of a module that passes that check; logs why and returns an empty path
// for one that does not.
QString trustedModulePath(const QString &path);

// Loads the named module by absolute path into library (only a module trustedModulePath
// accepts); logs and returns false on failure. The library is never unloaded.
bool loadModule(QLibrary &library, const QString &name);

// Logs why executeImage failed, with the module's own message (and its error code when
// withCode) when it exports getLastError.
void logModuleFailure(QLibrary &library, bool withCode);

// Progress callback handed to the modules: forwards to Engine::reportProgress.
extern "C" void reportModuleProgress(int percent);
