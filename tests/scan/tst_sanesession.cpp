// SANE is the process's: a scan client going (its dialog closed) leaves another
// one working, also while that one lists the devices on a worker.
#include "ferrowtesthost.h"
#include "twainclient.h"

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
    }

    // A search on a worker while an earlier client goes on the caller's thread.
    void searchWhileAnotherGoes()
    {
        for (int round = 0; round < 20; ++round) {
            std::unique_ptr<TwainClient> earlier = makeSaneTwainClient();
            QVERIFY(earlier->loadSourceManager());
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
