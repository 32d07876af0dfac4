#include "printstartup.h"
#include "testsupport.h"

#include <QLocalSocket>
#include <QSignalSpy>
#include <QtTest>

class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void handOverMessages_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("open") << QByteArray("open\n/tmp/a b.jpg\nVekPrintDel\n") << true;
        QTest::newRow("other command") << QByteArray("exec\n/bin/sh\n\n") << false;
        QTest::newRow("oversized") << QByteArray("open\n") + QByteArray(SingleInstance::MaxMessageBytes, 'x') << false;
    }
    void handOverMessages()
    {
        QFETCH(QByteArray, message);
        QFETCH(bool, accepted);
        SingleInstance primary(QStringLiteral("PellumTest"));
        QCOMPARE(primary.start(QStringLiteral("/tmp/x.jpg"), QString(), 1000, 100), SingleInstance::Outcome::Primary);
        QSignalSpy spy(&primary, &SingleInstance::handedOver);
        QLocalSocket client;
        client.connectToServer(primary.serverName());
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), QLocalSocket::ConnectedState, 5000);
        client.write(message);
        if (accepted) {
            QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 5000);
            QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("/tmp/a b.jpg"));
            QCOMPARE(spy.at(0).at(1).toString(), QStringLiteral("VekPrintDel"));
            QTRY_VERIFY_WITH_TIMEOUT(client.bytesAvailable() > 0 || client.state() == QLocalSocket::UnconnectedState,
                                     5000);
            QCOMPARE(client.readAll(), QByteArray("ok\n"));
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(client.state(), QLocalSocket::UnconnectedState, 5000);
            QCOMPARE(spy.count(), 0);
        }
    }

    void waitingForAnUnansweringInstanceIsBounded()
    {
        SingleInstance primary(QStringLiteral("PellumTest"));
        QCOMPARE(primary.start(QStringLiteral("/tmp/x.jpg"), QString(), 1000, 100), SingleInstance::Outcome::Primary);
        // This thread holds the first instance and cannot answer while the second one waits.
        SingleInstance second(QStringLiteral("PellumTest"));
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(second.start(QStringLiteral("/tmp/y.jpg"), QString(), 800, 100), SingleInstance::Outcome::GaveUp);
        QVERIFY(timer.elapsed() < 10000);
    }

    void lockIsFreedForTheNextInstance()
    {
        {
            SingleInstance first(QStringLiteral("PellumTest"));
            QCOMPARE(first.start(QString(), QString(), 1000, 100), SingleInstance::Outcome::Primary);
        }
        SingleInstance next(QStringLiteral("PellumTest"));
        QCOMPARE(next.start(QString(), QString(), 1000, 100), SingleInstance::Outcome::Primary);
    }
};

QTEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
