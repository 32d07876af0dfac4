// SANE is the process's: the first scan client starts it and nothing starts it again.
// A client going (its dialog closed) leaves another one working, also while that one
// lists the devices on a worker, and a later client lists them again.
#include "ferrowtesthost.h"
#include "twainclient.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

std::unique_ptr<TwainClient> makeSaneTwainClient();

class TestSaneSession : public QObject
{
    Q_OBJECT
    QTemporaryDir m_sane;
    QTemporaryDir m_tmp;

private slots:
    void initTestCase()
    {
        QVERIFY(m_sane.isValid() && m_tmp.isValid());
        QVERIFY(FerrowTestHost::useTestBackend(m_sane.path(), m_tmp.path()));
        // A backend of the system's list that frees its device list twice when SANE is
        // started again after an exit; without a device it lists nothing.
        QFile dll(QDir(m_sane.path()).filePath(QStringLiteral("dll.conf")));
        QVERIFY(dll.open(QIODevice::Append));
        QVERIFY(dll.write("umax1220u\n") == 10);
    }

    // A dialog closed and others opened: they list the devices again, from the SANE
    // that was running before (a new start would read one device from the settings).
    void listedAgainAfterTheLastClientWent()
    {
        for (int round = 0; round < 4; ++round) {
            std::unique_ptr<TwainClient> client = makeSaneTwainClient();
            QVERIFY(client->loadSourceManager());
            QCOMPARE(client->sourceCount(), 2);
            QVERIFY(client->selectSource(1));
            client->openSource();
            QVERIFY(client->isSourceOpen());
            client.reset();
            QVERIFY(FerrowTestHost::configureTestBackend(m_sane.path(), QStringLiteral("Default"), 1));
        }
    }

    void cleanup() { QVERIFY(FerrowTestHost::configureTestBackend(m_sane.path(), QStringLiteral("Default"))); }

    // A search on a worker while an earlier client closes its device and goes on the caller's thread.
    void searchWhileAnotherGoes()
    {
        for (int round = 0; round < 20; ++round) {
            std::unique_ptr<TwainClient> earlier = makeSaneTwainClient();
            QVERIFY(earlier->loadSourceManager());
            QVERIFY(earlier->selectSource(round % 2));
            earlier->openSource();
            QVERIFY(earlier->isSourceOpen());
            std::unique_ptr<TwainClient> later = makeSaneTwainClient();
            bool loaded = false;
            std::unique_ptr<QThread> search(QThread::create([&] { loaded = later->loadSourceManager(); }));
            search->start();
            earlier.reset();
            QVERIFY(search->wait(60000));
            QVERIFY(loaded);
            QCOMPARE(later->sourceCount(), 2);
        }
    }
};

QTEST_GUILESS_MAIN(TestSaneSession)
#include "tst_sanesession.moc"
