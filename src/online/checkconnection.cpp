/*
 * Runs a reachability check on a worker thread and reports the result by signal. The connections
 * made in start drive it all: the thread's start triggers the check, and its end stops the thread
 * and frees both objects.
 */
#include "online/checkconnection.h"

#include "online/onlinefetch.h"

#include <QNetworkAccessManager>
#include <QSettings>
#include <QThread>

namespace {
// Enough for any front page; the check only needs a few bytes of it.
constexpr qint64 MaxPageBytes = 8 * 1024 * 1024;
} // namespace

QString CheckConnection::address()
{
    return QSettings().value(QStringLiteral("Online/connectionCheckAddress"), QStringLiteral("https://www.debian.org/"))
        .toString();
}

QThread *CheckConnection::start(QObject *receiver, const char *slot)
{
    auto *thread = new QThread;
    auto *checker = new CheckConnection;
    checker->moveToThread(thread);
    // Connected before the thread starts, otherwise its started signal could be missed.
    connect(thread, &QThread::started, checker, &CheckConnection::checkConnection);
    connect(checker, &CheckConnection::finished, thread, &QThread::quit);
    connect(checker, &CheckConnection::finished, checker, &QObject::deleteLater);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // The slot arrives as a SLOT() string, hence the string form of connect.
    connect(checker, SIGNAL(sendStateConnection(bool)), receiver, slot);
    thread->start(QThread::InheritPriority);
    return thread;
}

void CheckConnection::checkConnection()
{
    // Created here so that the manager belongs to the worker thread, where it is used.
    QNetworkAccessManager manager;
    const bool reachable = !OnlineFetch::fetch(manager, address(), MaxPageBytes).isEmpty();
    emit sendStateConnection(reachable);
    emit finished();
}
