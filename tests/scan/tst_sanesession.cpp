// SANE is the process's: the first scan client starts it and nothing starts it again.
// The devices are listed by the search program, in a process of its own: no backend runs
// in the client's process until a device is opened. A client going (its dialog closed)
// leaves another one working, also while that one lists the devices on a worker, and a
// later client lists them again.
#include "ferrowtesthost.h"
#include "sanetwainclient.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

std::unique_ptr<TwainClient> makeSaneTwainClient();

namespace {
// The SANE backends mapped into this process (the dll loads them when it needs them).
QStringList backendsLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("maps unreadable")};
    QStringList backends;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const int slash = line.lastIndexOf('/');
        if (slash >= 0 && line.mid(slash + 1).startsWith("libsane-"))
            backends << QString::fromLocal8Bit(line.mid(slash + 1));
    }
    backends.removeDuplicates();
    return backends;
}

QStringList labels(const TwainClient &client)
{
    QStringList list;
    for (int i = 0; i < client.sourceCount(); ++i)
        list << client.sourceName(i);
    return list;
}
} // namespace

class TestSaneSession : public QObject
{
    Q_OBJECT
    QTemporaryDir m_sane;
    QTemporaryDir m_tmp;

    // A stand-in search program: a shell script with body.
    QString searchScript(const QString &name, const QByteArray &body)
    {
        QFile script(m_tmp.filePath(name));
        if (!script.open(QIODevice::WriteOnly) || script.write("#!/bin/sh\n" + body + '\n') < 0)
            return QString();
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return script.fileName();
    }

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

    // The search, on a worker as the dialog runs it, lists the test backend's devices
    // without loading a backend here; opening one loads its backend. (Sanitizer builds
    // keep the test backend loaded from the start.)
    void searchLoadsNoBackend()
    {
        const QStringList before = backendsLoaded();
        QVERIFY(before.filter(QStringLiteral("umax1220u")).isEmpty());
        std::unique_ptr<TwainClient> client = makeSaneTwainClient();
        bool loaded = false;
        std::unique_ptr<QThread> search(QThread::create([&] { loaded = client->loadSourceManager(); }));
        search->start();
        QVERIFY(search->wait(60000));
        QVERIFY(loaded);
        const QString device = QStringLiteral("Noname frontend-tester (test:%1)");
        QCOMPARE(labels(*client), QStringList({device.arg(0), device.arg(1)}));
        QCOMPARE(backendsLoaded(), before);
        QVERIFY(client->selectSource(1));
        client->openSource();
        QVERIFY(client->isSourceOpen());
        QVERIFY(backendsLoaded().filter(QStringLiteral("libsane-test.so")).size() == 1);
    }

    // A dialog closed and others opened: they list the devices again, as the settings name
    // them now, and open them from the SANE that was running before (a new start would
    // read the resolution of the settings).
    void listedAgainAfterTheLastClientWent()
    {
        for (int round = 0; round < 4; ++round) {
            std::unique_ptr<TwainClient> client = makeSaneTwainClient();
            QVERIFY(client->loadSourceManager());
            QCOMPARE(client->sourceCount(), round == 0 ? 2 : 1);
            QVERIFY(client->selectSource(client->sourceCount() - 1));
            client->openSource();
            QVERIFY(client->isSourceOpen());
            double resolution = 0;
            QVector<double> resolutions;
            QVERIFY(client->getXResolution(resolution, resolutions));
            QCOMPARE(resolution, 50.0);
            client.reset();
            QVERIFY(FerrowTestHost::configureTestBackend(m_sane.path(), QStringLiteral("Default"), 1, 300));
        }
    }

    void cleanup()
    {
        setSaneSearchProgram(QString());
        QVERIFY(FerrowTestHost::configureTestBackend(m_sane.path(), QStringLiteral("Default")));
    }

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

    // What the client makes of a search program that cannot run, fails, crashes or
    // writes something else than the list.
    void searchProgramOutcome_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QStringList>("devices");
        QTest::newRow("missing") << "missing" << QByteArray() << false << QStringList();
        QTest::newRow("not absolute") << "sh" << QByteArray() << false << QStringList();
        QTest::newRow("sane not started") << "" << QByteArrayLiteral("exit 1") << false << QStringList();
        QTest::newRow("crashes") << "" << QByteArrayLiteral("printf 'a\\tb\\tc\\n'; kill -KILL $$") << false
                                 << QStringList();
        QTest::newRow("endless list") << "" << QByteArrayLiteral("exec yes 'a\tb\tc'") << false << QStringList();
        QTest::newRow("nothing listed") << "" << QByteArrayLiteral("exit 2") << true << QStringList();
        QTest::newRow("no devices") << "" << QByteArrayLiteral("exit 0") << true << QStringList();
        // Control characters decoded from the escapes are not shown.
        QTest::newRow("escapes") << "" << QByteArrayLiteral(R"(printf 'a\\\\b\tV\\tW\tM\\nN\n')") << true
                                 << QStringList{QStringLiteral("VW MN (a\\b)")};
        QTest::newRow("lines that are no devices")
            << "" << QByteArrayLiteral(R"(printf 'a\tb\nx\\q\ty\tz\nk\tl\tm\tn\nd\tV\tM\ne\tV\tM')") << true
            << QStringList{QStringLiteral("V M (d)")};
    }

    void searchProgramOutcome()
    {
        QFETCH(QString, program);
        QFETCH(QByteArray, script);
        QFETCH(bool, loaded);
        QFETCH(QStringList, devices);
        if (program == QLatin1String("missing"))
            program = m_tmp.filePath(QStringLiteral("missing"));
        if (program.isEmpty())
            program = searchScript(QStringLiteral("search.sh"), script);
        QVERIFY(!program.isEmpty());
        setSaneSearchProgram(program);
        std::unique_ptr<TwainClient> client = makeSaneTwainClient();
        QCOMPARE(client->loadSourceManager(), loaded);
        QCOMPARE(labels(*client), devices);
    }
};

QTEST_GUILESS_MAIN(TestSaneSession)
#include "tst_sanesession.moc"
