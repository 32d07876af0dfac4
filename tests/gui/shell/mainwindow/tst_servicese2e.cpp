// A new user's first run through the real main window: the welcome page one
// second after the window comes up, the usage summary when a photo opens,
// File > Print opening the edited photo in the real print program, Help > About,
// and the rating poll when the window closes. Screenshots go to <build>/bin/screenshots.
// test-labels: gl
// test-sources: ../../../support/toolframeharness.cpp
#include "core/startup.h"
#include "engine/engine.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/urlopener.h"
#include "onlineguard.h"
#include "platform/apppaths.h"
#include "services/appservices.h"
#include "services/usagetracker.h"
#include "testsupport.h"
#include "toolframeharness.h"

#include <QAction>
#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QScreen>
#include <QSettings>
#include <QtTest>

#include <csignal>
#include <unistd.h>

using ToolFrameHarness::Frame;

namespace {
const QString Shots = QStringLiteral(TESSALY_BIN_DIR "/screenshots");

// The print program's log folder and settings: the child sees this HOME without the test-mode paths.
QString printLogText()
{
    const QDir dir(QDir::homePath() + QStringLiteral("/.local/share/Vek Software/Tessaly"));
    QString text;
    for (const QString &name : dir.entryList({QStringLiteral("_log_*.txt")}, QDir::Files)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(file.readAll());
    }
    return text;
}

// The process started with exactly these arguments; 0 when there is none.
pid_t findProcess(const QStringList &command)
{
    const QByteArray wanted = command.join(QLatin1Char('\0')).toLocal8Bit() + '\0';
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const int pid = entry.toInt(&number);
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (number && cmdline.open(QIODevice::ReadOnly) && cmdline.readAll() == wanted)
            return pid_t(pid);
    }
    return 0;
}
} // namespace

class TestServicesEndToEnd : public QObject
{
    Q_OBJECT

    QElapsedTimer m_sinceServices;
    QStringList m_dialogs;

    void shoot(const QImage &image, const char *name)
    {
        QDir().mkpath(Shots);
        QVERIFY(image.save(QDir(Shots).filePath(QStringLiteral("services-%1.png").arg(QLatin1String(name)))));
    }

private slots:
    void initTestCase()
    {
        AppServices::instance();
        m_sinceServices.start();
        QSettings printSettings(QDir::homePath() + QStringLiteral("/.config/Vek Software/Tessaly.conf"),
                                QSettings::IniFormat);
        printSettings.setValue(QStringLiteral("WriteLogDll"), 1);
        printSettings.sync();
        QVERIFY(QFileInfo(AppServices::printProgramPath()).isExecutable());
    }

    void cleanupTestCase() { OnlineGuard::restoreHandlers(); }

    void firstRun()
    {
        QVERIFY(!QSettings().contains(QStringLiteral("CountRuns")));
        Frame frame;
        MainWindow *window = frame.window();
        Startup::installApplicationFilter(window);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));

        // About a second after the first activation the browser gets the welcome page.
        const QUrl welcome(AppPaths::siteAddress() + QStringLiteral("/welcome.php?vers=600"));
        QTRY_VERIFY_WITH_TIMEOUT(OnlineGuard::openedUrls().contains(welcome), 5000);
        QCOMPARE(OnlineGuard::openedUrls().size(), 1);
        QCOMPARE(QSettings().value(QStringLiteral("CountRuns")).toInt(), 2);

        // Opening a photo summarises the automatic correction of the previous one and starts clean.
        QStringList autoEvents;
        UsageTracker::setEventObserver([&autoEvents](const QStringList &fields) {
            if (fields.value(0) == QLatin1String("Auto"))
                autoEvents << fields.mid(1, 3).join(QLatin1Char('/'));
        });
        UsageTracker::instance()->setAutoUsed(true);
        UsageTracker::instance()->setAutoResultApplied(true);
        QVERIFY(frame.openPhoto(QSize(900, 600)));
        UsageTracker::instance()->sendAutoCorrectionEvent();
        UsageTracker::setEventObserver(nullptr);
        QCOMPARE(autoEvents, QStringList{QStringLiteral("Correction_No/Settings_No/Result_Apply")});

        // File > Print: the edited photo opens in the print program.
        QAction *print = window->form()->actionPrint;
        QVERIFY(print->isEnabled());
        if (m_sinceServices.elapsed() < 600)
            QTest::qWait(int(600 - m_sinceServices.elapsed()));
        print->trigger();
        const QString handOff = AppServices::printFilePath();
        QVERIFY(QFile::exists(handOff));
        const QStringList command{AppServices::printProgramPath(), handOff, QStringLiteral("VekPrintDel")};
        pid_t pid = 0;
        QTRY_VERIFY_WITH_TIMEOUT((pid = findProcess(command)) != 0, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(printLogText().contains(QStringLiteral("image temp.jpg")), 30000);
        QImage handed(handOff);
        QCOMPARE(handed.size(), QSize(900, 600));
        QTest::qWait(1500); // let the print window paint before the picture is taken
        shoot(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), "print");

        ::kill(pid, SIGTERM);
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)), 10000);
        // The killed instance could not clean up after itself.
        const QByteArray home = QCryptographicHash::hash(QFile::encodeName(QDir::homePath()), QCryptographicHash::Sha1).toHex().left(12);
        const QString server = QStringLiteral("Pellum-%1-%2").arg(::getuid()).arg(QString::fromLatin1(home));
        QLocalServer::removeServer(server);
        QFile::remove(QDir(QDir::tempPath()).filePath(server + QStringLiteral(".lock")));

        // Help > About.
        QAction *about = window->form()->actionAboute;
        QVERIFY(about->isEnabled());
        MainWindow::setDialogRunner([this](QDialog *dialog) {
            m_dialogs << QString::fromLatin1(dialog->metaObject()->className());
            dialog->show();
            if (QTest::qWaitForWindowExposed(dialog))
                shoot(dialog->grab().toImage(), "about");
            dialog->accept();
            return dialog->result();
        });
        about->trigger();
        QCOMPARE(m_dialogs, QStringList{QStringLiteral("AboutDialog")});

        // Closing offers the rating poll; a refusal is counted.
        m_dialogs.clear();
        MainWindow::setDialogRunner([this](QDialog *dialog) {
            m_dialogs << QString::fromLatin1(dialog->metaObject()->className());
            dialog->show();
            if (QTest::qWaitForWindowExposed(dialog))
                shoot(dialog->grab().toImage(), "poll");
            dialog->reject();
            return dialog->result();
        });
        QVERIFY(window->close());
        QCOMPARE(m_dialogs, QStringList{QStringLiteral("SocialPoll")});
        QCOMPARE(QSettings().value(QStringLiteral("SocialPollCount")).toInt(), 1);
        OnlineGuard::restoreHandlers();
    }

    // Without a browser: the welcome page the program opens by itself only logs the
    // failure; a page the user asked for says it could not be opened.
    void noBrowser_data()
    {
        QTest::addColumn<bool>("asked");
        QTest::newRow("welcome page at first start") << false;
        QTest::newRow("Help > Samples") << true;
    }

    void noBrowser()
    {
        QFETCH(bool, asked);
        QSettings().remove(QStringLiteral("CountRuns"));
        QList<QUrl> tried;
        QStringList warnings;
        UrlOpener::setHandler([&tried](const QUrl &url) {
            tried << url;
            return false;
        });
        MainWindow::setWarningRunner(
            [&warnings](QWidget *, const QString &, const QString &text) { warnings << text; });
        {
            Frame frame;
            MainWindow *window = frame.window();
            Startup::installApplicationFilter(window);
            window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(window));
            const QUrl welcome(AppPaths::siteAddress() + QStringLiteral("/welcome.php?vers=600"));
            QTRY_VERIFY_WITH_TIMEOUT(tried.contains(welcome), 5000);
            QVERIFY(frame.openPhoto(QSize(300, 200)));
            if (asked) {
                window->form()->actionSamples->trigger();
                QCOMPARE(tried.size(), 2);
            }
            QCOMPARE(warnings.size(), asked ? 1 : 0);
            if (asked)
                QVERIFY2(warnings[0].contains(QStringLiteral("photo-editing-examples.php")), qPrintable(warnings[0]));
            QVERIFY(window->close());
        }
        MainWindow::setWarningRunner(nullptr);
        OnlineGuard::restoreHandlers();
    }

    // Two refusals end the poll; a later close offers nothing.
    void pollEndsAfterTwoRefusals()
    {
        QSettings().setValue(QStringLiteral("SocialPollCount"), 1);
        for (int close = 0; close < 2; ++close) {
            const int before = OnlineGuard::rejectedDialogs().size();
            Frame frame;
            QVERIFY(frame.window()->close());
            QCOMPARE(OnlineGuard::rejectedDialogs().size() - before, close == 0 ? 1 : 0);
        }
        QCOMPARE(QSettings().value(QStringLiteral("SocialPollCount")).toInt(), 2);
    }
};

QTEST_MAIN(TestServicesEndToEnd)
#include "tst_servicese2e.moc"
