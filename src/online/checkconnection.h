#pragma once
// Asks, on a thread of its own, whether the internet is reachable: one GET of
// a public page (the setting "Online/connectionCheckAddress") that must end
// without error, with status 200 and a body, within the transfer timeout.
#include <QObject>
#include <QString>

class QThread;

class CheckConnection : public QObject
{
    Q_OBJECT
public:
    CheckConnection() = default;

    static QString address();

    // Moves a new check to a new thread whose start runs it; the answer goes
    // to receiver's slot (queued), then the check and the thread release
    // themselves. The thread is returned started.
    static QThread *start(QObject *receiver, const char *slot);

public slots:
    void checkConnection();

signals:
    void sendStateConnection(bool state);
    void finished();
};
