/*
 * Checks that one running print program takes over the pictures of later starts, and where it
 * keeps its lock and socket. The first SingleInstance to start becomes the primary and listens on
 * a local socket; a client sends it a short text message, which arrives as the handedOver signal.
 * Both sides live in one thread here, so the primary answers only while the test runs the event
 * loop. All tests use the same instance name, so each must destroy its objects before the next one
 * starts.
 */
#include "printstartup.h"
#include "testsupport.h"

#include <QLocalSocket>
#include <QSignalSpy>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void handOverMessages_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<bool>("accepted");
        // A message is three lines: the command, the path and one more argument. The blank in the
        // path shows that only line ends separate the parts.
        QTest::newRow("open") << QByteArray("open\n/tmp/a b.jpg\nVekPrintDel\n") << true;
        // This message has the same three lines as the accepted one, so its command word is what
        // gets it refused.
        QTest::newRow("other command") << QByteArray("exec\n/bin/sh\n\n") << false;
        // The five bytes of the first line come on top of MaxMessageBytes, so the message is five
        // bytes over the limit.
        QTest::newRow("oversized") << QByteArray("open\n") + QByteArray(SingleInstance::MaxMessageBytes, 'x') << false;
    }
    void handOverMessages()
    {
        QFETCH(QByteArray, message);
        QFETCH(bool, accepted);
        SingleInstance primary(QStringLiteral("PellumTest"));
        QCOMPARE(primary.start(QStringLiteral("/tmp/x.jpg"), QString(), 1000, 100), SingleInstance::Outcome::Primary);
        // The spy is in place before the client connects, so no signal can be missed.
        QSignalSpy spy(&primary, &SingleInstance::handedOver);
        QLocalSocket client;
        client.connectToServer(primary.serverName());
        // The waiting macro runs the event loop, and that also lets the primary in this same
        // thread accept the connection.
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), QLocalSocket::ConnectedState, 5000);
        client.write(message);
        if (accepted) {
            QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 5000);
            QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("/tmp/a b.jpg"));
            QCOMPARE(spy.at(0).at(1).toString(), QStringLiteral("VekPrintDel"));
            // Waiting ends on an answer or on a closed connection, so a missing answer fails at
            // the comparison below instead of using up the whole time.
            QTRY_VERIFY_WITH_TIMEOUT(client.bytesAvailable() > 0 || client.state() == QLocalSocket::UnconnectedState,
                                     5000);
            QCOMPARE(client.readAll(), QByteArray("ok\n"));
        } else {
            // The closed connection is awaited first: by then the primary has dealt with the
            // message, and a count of 0 means it was refused, not just late.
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
        // The bound is wide enough for a slow machine and still shows that start() comes back by
        // itself.
        QVERIFY(timer.elapsed() < 10000);
    }

    void lockIsFreedForTheNextInstance()
    {
        {
            // The inner scope destroys the first instance. Without it the lock would still be held
            // when the next one starts.
            SingleInstance first(QStringLiteral("PellumTest"));
            QCOMPARE(first.start(QString(), QString(), 1000, 100), SingleInstance::Outcome::Primary);
        }
        SingleInstance next(QStringLiteral("PellumTest"));
        QCOMPARE(next.start(QString(), QString(), 1000, 100), SingleInstance::Outcome::Primary);
    }

    // The lock and the socket live in a folder that only this user can write: another
    // local user can neither place them first nor listen in on the pictures handed over.
    void lockAndSocketArePrivate_data()
    {
        // A mode of -1 means that the folder is not made beforehand; for the runtime folder the
        // variable is unset as well. The last column names the folder expected to hold the socket,
        // or "none".
        QTest::addColumn<int>("runtimeMode");
        QTest::addColumn<int>("fallbackMode");
        QTest::addColumn<QString>("folder");
        QTest::newRow("runtime folder") << 0700 << -1 << "runtime";
        QTest::newRow("shared runtime folder") << 0777 << -1 << "fallback";
        QTest::newRow("no runtime folder") << -1 << -1 << "fallback";
        // With 0755 others may only read and enter the folder, and even that is enough for it to
        // be refused.
        QTest::newRow("fallback open to others") << -1 << 0755 << "none";
    }
    void lockAndSocketArePrivate()
    {
        QFETCH(int, runtimeMode);
        QFETCH(int, fallbackMode);
        QFETCH(QString, folder);
        QTemporaryDir dir;
        const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        const QString oldTemp = QString::fromLocal8Bit(qgetenv("TMPDIR"));
        const QString runtime = dir.filePath(QStringLiteral("run"));
        const QString temp = dir.filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(temp));
        qputenv("TMPDIR", QFile::encodeName(temp));
        if (runtimeMode >= 0) {
            QVERIFY(QDir().mkpath(runtime));
            // The mode is set by chmod because the umask would cut the bits of a newly made
            // folder, and 0777 could end up as 0755.
            QVERIFY(::chmod(QFile::encodeName(runtime).constData(), mode_t(runtimeMode)) == 0);
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        } else {
            qunsetenv("XDG_RUNTIME_DIR");
        }
        const QString fallback = temp + QStringLiteral("/pellum-") + QString::number(::getuid());
        if (fallbackMode >= 0) {
            QVERIFY(QDir().mkpath(fallback));
            QVERIFY(::chmod(QFile::encodeName(fallback).constData(), mode_t(fallbackMode)) == 0);
        }
        {
            SingleInstance primary(QStringLiteral("PellumTest"));
            // The instance still counts as primary when no folder is fit for use; it then has an
            // empty server name.
            QCOMPARE(primary.start(QString(), QString(), 1000, 100), SingleInstance::Outcome::Primary);
            const QString server = primary.serverName();
            if (folder == QLatin1String("none")) {
                QVERIFY(server.isEmpty()); // runs alone rather than trusting the open folder
                QVERIFY(QDir(fallback).isEmpty());
            } else {
                const QString expected = folder == QLatin1String("runtime") ? runtime : fallback;
                QCOMPARE(QFileInfo(server).absolutePath(), expected);
                QVERIFY(QFileInfo::exists(server + QStringLiteral(".lock")));
                // Only the write bits of group and others are kept, and the result must be empty.
                QCOMPARE(QFileInfo(expected).permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther),
                         QFileDevice::Permissions());
                // The second instance is never started: the name must already be known after
                // construction, and be the same for both.
                SingleInstance second(QStringLiteral("PellumTest"));
                QCOMPARE(second.serverName(), server);
            }
        }
        // A null value means the variable was not set at all, which differs from set but empty, so
        // it is unset again and not written back as an empty one.
        if (oldRuntime.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", oldRuntime);
        if (oldTemp.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", QFile::encodeName(oldTemp));
    }
};

QTEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
