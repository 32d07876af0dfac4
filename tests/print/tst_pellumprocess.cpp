/*
 * Starts the real Pellum program as child processes and judges them by exit code, by process state
 * and by what they write to their log files. initTestCase() prepares the program path, a setting
 * and two photos that the later tests rely on. The two hand-over tests start one instance, wait
 * until its log shows it is ready, start a second one and then look for the second photo in the
 * log. Both kill the first instance at the end and remove the socket and lock file it leaves
 * behind, so that the next start finds no trace of it.
 */
#include "printstartup.h"
#include "testsupport.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// Runs the built program: a second start hands its image to the running one and ends.
class TestPellumProcess : public QObject
{
    Q_OBJECT

    QString m_program;
    // Holds both the log files that logText() reads and the photos passed to the program. Set once
    // in initTestCase().
    QString m_editorFolder;

    // Joins all log files in name order and reads them afresh on each call, so it can be polled
    // while the program is still writing. Files that cannot be opened are skipped.
    QString logText() const
    {
        QString text;
        const QDir dir(m_editorFolder);
        for (const QString &name : dir.entryList({QStringLiteral("_log_*.txt")}, QDir::Files)) {
            QFile f(dir.filePath(name));
            if (f.open(QIODevice::ReadOnly))
                text += QString::fromUtf8(f.readAll());
        }
        return text;
    }

    // Does nothing if the process has already ended. Waiting after the kill makes sure it is gone
    // before its socket and lock file are removed.
    static void stop(QProcess &p)
    {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(10000);
        }
    }

private slots:
    void initTestCase()
    {
        m_program = QStringLiteral(TESSALY_BIN_DIR) + QStringLiteral("/Pellum");
        // A failure in initTestCase() makes QtTest skip the remaining tests, so a missing program
        // is reported once, with its path.
        QVERIFY2(QFileInfo(m_program).isExecutable(), qPrintable(m_program));
        // The child uses the same home as this test, without the test-mode locations.
        const QString home = QDir::homePath();
        m_editorFolder = home + QStringLiteral("/.local/share/Vek Software/Tessaly");
        QVERIFY(QDir().mkpath(m_editorFolder));
        QSettings settings(home + QStringLiteral("/.config/Vek Software/Tessaly.conf"), QSettings::IniFormat);
        settings.setValue(QStringLiteral("WriteLogDll"), 1);
        // Writes the setting to disk now, since the child is a separate process and reads the file
        // for itself.
        settings.sync();
        QCOMPARE(settings.status(), QSettings::NoError);
        for (const char *name : {"first.jpg", "second.jpg"}) {
            QImage photo(640, 480, QImage::Format_RGB32);
            photo.fill(Qt::darkGreen);
            QVERIFY(photo.save(m_editorFolder + QLatin1Char('/') + QLatin1String(name), "JPG"));
        }
    }

    void noArgumentsEndsAtOnce()
    {
        QProcess p;
        p.start(m_program, QStringList());
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
    }

    void secondStartHandsOver()
    {
        const QString first = m_editorFolder + QStringLiteral("/first.jpg");
        const QString second = m_editorFolder + QStringLiteral("/second.jpg");
        QProcess a;
        a.setProcessChannelMode(QProcess::ForwardedChannels);
        a.start(m_program, {first, QStringLiteral("VekPrintDel")});
        QVERIFY(a.waitForStarted(10000));
        // Asks the same class for the name instead of repeating it here. It is needed for the
        // probe and for the cleanup.
        const QString server = SingleInstance(QStringLiteral("Pellum")).serverName();
        QTRY_VERIFY_WITH_TIMEOUT(logText().contains(QStringLiteral("image first.jpg")), 30000);
        QLocalSocket probe;
        // Proves that the first instance is listening before the second one starts. The probe
        // sends nothing and is dropped at once.
        probe.connectToServer(server);
        QVERIFY(probe.waitForConnected(5000));
        probe.abort();

        QProcess b;
        b.setProcessChannelMode(QProcess::ForwardedChannels);
        b.start(m_program, {second, QStringLiteral("VekPrintDel")});
        const bool finished = b.waitForFinished(30000);
        // Stopped before the check, because a failing QVERIFY leaves the function immediately.
        if (!finished)
            stop(b);
        QVERIFY(finished);
        QCOMPARE(b.exitStatus(), QProcess::NormalExit);
        QCOMPARE(b.exitCode(), 0);

        // The running window reloads the handed-over image about a second later.
        QTRY_VERIFY_WITH_TIMEOUT(logText().contains(QStringLiteral("image second.jpg")), 30000);
        // The second photo has to turn up in the instance that was already running, so that one
        // must still be alive.
        QCOMPARE(a.state(), QProcess::Running);
        QVERIFY(logText().contains(QStringLiteral("WM_MYSELF_MSG")));
        stop(a);
        // The killed instance could not clean up after itself.
        QLocalServer::removeServer(server);
        QFile::remove(QDir(QDir::tempPath()).filePath(server + QStringLiteral(".lock")));
    }

    // A second start from another folder names its photo relative to that folder: the running
    // instance, started elsewhere, loads that photo.
    void relativePathHandedOver()
    {
        // The photo exists only in "here" while the first instance runs in "elsewhere", so the
        // bare file name leads to it only if it is resolved against the second instance's folder.
        QTemporaryDir elsewhere, here;
        QVERIFY(QFile::copy(TestSupport::fixture(QStringLiteral("skimage/chelsea.png")),
                            here.filePath(QStringLiteral("relative.png"))));
        // Earlier tests leave log text with the same phrases. Only what comes after this length
        // belongs to this test.
        const int logStart = logText().size();
        auto logSinceStart = [&] { return logText().mid(logStart); };
        QProcess a;
        a.setProcessChannelMode(QProcess::ForwardedChannels);
        a.setWorkingDirectory(elsewhere.path());
        a.start(m_program, {m_editorFolder + QStringLiteral("/first.jpg")});
        QVERIFY(a.waitForStarted(10000));
        const QString server = SingleInstance(QStringLiteral("Pellum")).serverName();
        QTRY_VERIFY_WITH_TIMEOUT(logSinceStart().contains(QStringLiteral("TimerStartTimer - End")), 30000);

        QProcess b;
        b.setProcessChannelMode(QProcess::ForwardedChannels);
        b.setWorkingDirectory(here.path());
        b.start(m_program, {QStringLiteral("relative.png")});
        const bool finished = b.waitForFinished(30000);
        if (!finished)
            stop(b);
        QVERIFY(finished);
        QCOMPARE(b.exitCode(), 0);

        // The image is loaded, or its failure logged, right after its name.
        auto afterName = [&] {
            const QString log = logSinceStart();
            // Until the name appears the result is empty, so the wait below goes on.
            const int at = log.indexOf(QStringLiteral("image relative.png"));
            return at < 0 ? QString() : log.mid(at);
        };
        // Waits for either outcome, so a failed load ends the wait at once instead of running into
        // the timeout. Which one it was is checked at the end.
        QTRY_VERIFY_WITH_TIMEOUT(afterName().contains(QStringLiteral("TimerStartTimer - End"))
                                     || afterName().contains(QStringLiteral("TimerStartTimer - load")),
                                 30000);
        const QString loaded = afterName();
        // State and log are saved before the process is killed, and checked only after the
        // cleanup, so a failing check cannot leave the instance running or its socket in place.
        const bool running = a.state() == QProcess::Running;
        stop(a);
        QLocalServer::removeServer(server);
        QFile::remove(QDir(QDir::tempPath()).filePath(server + QStringLiteral(".lock")));
        QVERIFY(running);
        QVERIFY2(!loaded.contains(QStringLiteral("TimerStartTimer - load")), qPrintable(loaded));
    }
};

QTEST_MAIN(TestPellumProcess)
#include "tst_pellumprocess.moc"
