/*
 * Asks AppPaths for directories, files and the site address, and checks that the log capture also
 * sees messages from another thread. The slots share process-wide state, namely the
 * TESSALY_DATA_DIR variable and the stored settings. The site address slot starts from the address
 * stored by the test support, so it must not run after a slot that changes that setting.
 */
#include "platform/apppaths.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QtTest>

class TestAppPaths : public QObject
{
    Q_OBJECT
private slots:
    void userDataInsideTemporaryHome()
    {
        const QString user = AppPaths::userDataPath();
        QVERIFY(QDir(user).exists());
        QVERIFY2(user.startsWith(TestSupport::homeDir()), qPrintable(user));
    }

    void userFileShadowsShippedFile()
    {
        QTemporaryDir shipped;
        qputenv("TESSALY_DATA_DIR", QFile::encodeName(shipped.path()));
        QDir(shipped.path()).mkpath(QStringLiteral("lib"));
        QFile a(shipped.filePath(QStringLiteral("lib/a.txt")));
        QVERIFY(a.open(QIODevice::WriteOnly));
        a.close();
        // Only the shipped directory holds the file so far, so the lookup falls through to it.
        QCOMPARE(AppPaths::findDataFile(QStringLiteral("lib/a.txt")), a.fileName());

        QDir(AppPaths::userDataPath()).mkpath(QStringLiteral("lib"));
        QFile b(QDir(AppPaths::userDataPath()).filePath(QStringLiteral("lib/a.txt")));
        QVERIFY(b.open(QIODevice::WriteOnly));
        b.close();
        // The same relative name now exists in both places and the user's copy wins.
        QCOMPARE(AppPaths::findDataFile(QStringLiteral("lib/a.txt")), b.fileName());
        QVERIFY(AppPaths::findDataFile(QStringLiteral("lib/none.txt")).isEmpty());
        // The temporary directory goes away when the slot returns, so the variable must point at
        // the test data again.
        qputenv("TESSALY_DATA_DIR", TESSALY_TEST_DATA_DIR);
    }

    void siteAddressSetting()
    {
        // Test support points every test at the loopback; without the setting the default holds.
        QVERIFY(AppPaths::siteAddress().startsWith(QLatin1String("https://127.0.0.1:")));
        // The unnamed QSettings object is destroyed at the end of the statement, which writes the
        // change out before the next lookup.
        QSettings(QStringLiteral("Vek Software"), QStringLiteral("Tessaly")).remove(QStringLiteral("Online/siteAddress"));
        QCOMPARE(AppPaths::siteAddress(), QStringLiteral("https://tessaly.example"));
        QSettings(QStringLiteral("Vek Software"), QStringLiteral("Tessaly"))
            .setValue(QStringLiteral("Online/siteAddress"), QStringLiteral("http://127.0.0.1:9"));
        QCOMPARE(AppPaths::siteAddress(), QStringLiteral("http://127.0.0.1:9"));
    }

    void logCaptureSeesWorkerThreads()
    {
        TestSupport::LogCapture log;
        QThread *t = QThread::create([] { qDebug() << "from worker"; });
        t->start();
        // Waiting makes sure the message is logged before it is counted, and a QThread must not be
        // deleted while it runs.
        t->wait();
        delete t;
        QCOMPARE(log.count(QStringLiteral("from worker")), 1);
    }
};

QTEST_MAIN(TestAppPaths)
#include "tst_apppaths.moc"
