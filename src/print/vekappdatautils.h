#pragma once
#include <QString>
#include <QStringList>

class QProgressBar;

// Creates every missing folder along path; false for an empty path or when one cannot be made.
bool createFolderChain(const QString &path);

// The print program's folder in the user's application data ("Vek Software/<product>/"),
// and the list of files it deleted there ("DelList.txt").
// Deleting acts only inside that folder and never follows symbolic links.
class AppDataManager
{
public:
    // baseFolder: the application data folder; empty means the system's.
    explicit AppDataManager(const QString &productName, const QString &baseFolder = QString());
    ~AppDataManager(); // writes DelList.txt
    AppDataManager(const AppDataManager &) = delete;
    AppDataManager &operator=(const AppDataManager &) = delete;

    QString appName() const { return m_appName; }
    // The data folder, with a trailing '/'.
    QString appDirectory() const { return m_appDirectory; }
    QStringList deletingFiles() const { return m_deletingFiles; }

    void updateAppDirectory();
    // Writes the deletion list now; false when the write failed.
    bool saveDeletingFiles() const;

    // Folder appPathName inside the data folder (created); the data folder itself when it
    // cannot be made or would lie outside.
    QString addPath(const QString &appPathName);
    // Copies the tree sourcePath into appPath of the data folder, keeping files that exist.
    void addPath(const QString &appPath, const QString &sourcePath, bool checkInDeletingFiles,
                 QProgressBar *progressBar = nullptr);
    // Path of file name in folder path of the data folder; empty when the folder cannot be
    // made or, with checkInDeletingFiles, when this manager deleted that file.
    QString addFile(const QString &path, const QString &name, bool checkInDeletingFiles);
    // Progress steps the copying addPath makes with the same arguments.
    int getCountElements(const QString &appPath, const QString &sourcePath, bool checkInDeletingFiles);

    // Deletes a file of the data folder and records it; false when it does not exist,
    // lies outside or could not be deleted.
    bool deleteAppFile(const QString &fileName);
    // Deletes (with deleteAll) the files under path and removes the emptied folders; the data
    // folder itself is never removed. Paths outside the data folder are refused (false).
    bool deleteAppPath(const QString &path, bool deleteAll, bool stopIsFailed, bool deleteRoot);

private:
    QString resolve(const QString &path) const;
    bool isInside(const QString &absolutePath, bool allowRoot) const;
    bool inDeletingFiles(const QString &path) const;
    void recordDeleted(const QString &path);
    void copyTree(const QString &appPath, const QString &sourcePath, bool check, QProgressBar *bar, int depth);
    int countTree(const QString &appPath, const QString &sourcePath, bool check, int depth);
    bool deleteTree(const QString &path, bool deleteAll, bool stopIsFailed, bool deleteRoot, int depth);

    QString m_appName;
    QString m_baseFolder;
    QString m_appDirectory;
    QStringList m_deletingFiles;
};
