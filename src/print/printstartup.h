#pragma once
#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLockFile;

// Command line and hand-over rules of the print program.
namespace PrintStartup {
// The marker that asks for the image to be deleted when the window closes.
inline const char *deleteMarker() { return "VekPrintDel"; }
// The editor's per-user data folder, where it writes the image it hands over.
QString editorDataFolder();
// True only for the exact marker and an existing regular file (not a link) inside folder.
bool mayDeleteHandOff(const QString &path, const QString &marker, const QString &folder);
// A product name from the command line: not blank, and free of path separators, ".." and
// control characters.
bool isAcceptableProductName(const QString &name);
}

// One running instance per user: the first start takes a lock file and listens on a local
// socket that only the same user may open; a later start hands its image over and ends.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // key: the name of this program (isolated per user and home folder).
    explicit SingleInstance(const QString &key, QObject *parent = nullptr);
    ~SingleInstance() override;

    enum class Outcome { Primary, HandedOver, GaveUp };
    // Becomes the primary instance, or hands path and marker to the running one; retries every
    // retryMs while the running one does not answer, for at most timeoutMs.
    Outcome start(const QString &path, const QString &marker, int timeoutMs = 15000, int retryMs = 500);

    // Full path of the socket; empty when no private folder could be had.
    QString serverName() const { return m_serverName; }
    // $XDG_RUNTIME_DIR when it is a folder only this user can write, else such a folder
    // in the temporary folder; empty (with a log line) when neither can be had.
    static QString privateFolder();

    static constexpr int MaxMessageBytes = 16 * 1024;

signals:
    void handedOver(const QString &path, const QString &marker);

private:
    bool becomePrimary();
    bool sendTo(const QString &path, const QString &marker, int waitMs);
    void onNewConnection();

    QString m_serverName;
    QString m_lockPath;
    QLockFile *m_lock = nullptr;
    QLocalServer *m_server = nullptr;
};
