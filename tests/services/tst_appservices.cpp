// The services object: the print hand-off to a recording print program, the
// about box, and the one scheduled step per start, driven by a test clock.
#include "gui/shell/mainwindow/mainwindow.h"
#include "onlineguard.h"
#include "platform/apppaths.h"
#include "services/appservices.h"
#include "testsupport.h"

#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QImageReader>
#include <QImageWriter>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {
// The test clock in milliseconds. Tests only move it forward, since the single services object
// remembers times taken from it.
qint64 g_ms = 1000;
// The fixed date behind every day offset below. Stored dates are compared with it exactly, time of
// day included.
const QDateTime Today(QDate(2026, 3, 10), QTime(12, 0));

// The factors keep each channel within 255; the largest value is 63 * 4 = 252.
QImage testImage()
{
    QImage image(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 4, y * 5, (x + y) * 2));
    return image;
}

// Every key the schedule rows use. They are removed before each row because the settings store
// outlives it.
const QStringList ScheduleKeys{"CountRuns", "VekNewsCheck", "VekLastNews", "CheckUpdate", "CheckUpdatesCount",
                               "ReviewNoShow", "LastReviewDate", "ReviewShow5Days"};
} // namespace

// All slots share one AppServices object and one clock, so printHandOff depends on the start time
// set in initTestCase, and printFailures moves on from wherever the clock then stands. The runners
// set for MainWindow only note the warnings and dialogs that would have appeared, so nothing waits
// for a user. The print program is a fake in a process of its own that leaves its arguments in a
// file.
class TestAppServices : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QStringList m_warnings;
    QStringList m_shown;
    std::function<int(QDialog *)> m_answer;

    QString record() const { return m_dir.filePath(QStringLiteral("pellum.args")); }
    // Starts of the fake print program, each its argument list.
    QList<QStringList> starts() const
    {
        // Before the first start there is no file, which counts as zero starts. Afterwards a blank
        // line separates starts and each line is one argument: "a\nb\n\nc\n" reads as {a, b} and
        // {c}.
        QFile file(record());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QList<QStringList> result;
        for (const QString &block : QString::fromLocal8Bit(file.readAll()).split(QStringLiteral("\n\n"), Qt::SkipEmptyParts))
            result << block.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return result;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The services object is made here, at 1000 ms on the test clock.
        AppServices::setClock({[] { return g_ms; }, [] { return Today; }});
        AppServices::setPrintProgramPath(QStringLiteral(TESSALY_BIN_DIR "/fakemodules/pellum/Pellum"));
        qputenv("FAKE_PELLUM_RECORD", record().toLocal8Bit());
        // Clock, program path and environment have to be set by now: creation takes its time from
        // the clock, and the print process inherits the variable.
        AppServices::instance();
        MainWindow::setWarningRunner([this](QWidget *, const QString &, const QString &text) { m_warnings << text; });
        MainWindow::setDialogRunner([this](QDialog *dialog) {
            m_shown << QString::fromLatin1(dialog->metaObject()->className());
            return m_answer ? m_answer(dialog) : int(QDialog::Rejected);
        });
    }

    void cleanupTestCase()
    {
        AppServices::setClock({});
        AppServices::setPrintProgramPath(QString());
        MainWindow::setWarningRunner(nullptr);
        OnlineGuard::restoreHandlers();
    }

    void init()
    {
        m_warnings.clear();
        m_shown.clear();
        m_answer = nullptr;
    }

    void versionCode() { QCOMPARE(AppServices::versionCode(), QStringLiteral("600")); }

    // The guard, measured from the object's creation and from each accepted
    // hand-off; the print program gets the absolute path and the delete marker.
    void printHandOff()
    {
        // The limit lies between 400 and 600 ms. The call at 1900 comes 900 ms after creation but
        // 300 ms after the accepted call at 1600, so it is refused. The call at 2200 is accepted
        // although the refused one was 300 ms earlier, so a refusal does not restart the wait.
        AppServices *services = AppServices::instance();
        const QImage image = testImage();
        const QString path = AppServices::printFilePath();
        QVERIFY(QDir::isAbsolutePath(path));
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("temp.jpg"));

        g_ms = 1400; // 400 ms after creation
        QCOMPARE(services->showPrintDialog(image), 0);
        QVERIFY(!QFile::exists(path));

        g_ms = 1600;
        QCOMPARE(services->showPrintDialog(image), 1);
        // The program runs on its own, so its record can appear after showPrintDialog has
        // returned.
        QTRY_COMPARE(starts().size(), 1);
        QCOMPARE(starts().first(), (QStringList{path, QStringLiteral("VekPrintDel")}));
        // Written at quality 100: the decoded file equals the image written that way.
        QByteArray expected;
        // JPEG loses detail, so the file is compared with the same image encoded and decoded here,
        // not with the original. Both go to RGB32 so that a different pixel format alone cannot
        // fail the check.
        QBuffer buffer(&expected);
        QImageWriter writer(&buffer, "jpg");
        writer.setQuality(100);
        QVERIFY(writer.write(image));
        QImage written(path);
        QCOMPARE(written.convertToFormat(QImage::Format_RGB32),
                 QImage::fromData(expected, "jpg").convertToFormat(QImage::Format_RGB32));
        // Removed so that the refused call below can be seen to write no file.
        QVERIFY(QFile::remove(path));

        g_ms = 1900; // 300 ms later: one print window per double click
        QCOMPARE(services->showPrintDialog(image), 0);
        QVERIFY(!QFile::exists(path));

        g_ms = 2200; // 600 ms after the last accepted one
        QCOMPARE(services->showPrintDialog(image), 1);
        QVERIFY(QFile::exists(path));
        QTRY_COMPARE(starts().size(), 2);
        QVERIFY(m_warnings.isEmpty());
    }

    // What cannot be printed starts nothing and tells the user.
    void printFailures_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("null image") << "null";
        QTest::newRow("unwritable folder") << "folder";
        QTest::newRow("missing program") << "program";
    }
    void printFailures()
    {
        QFETCH(QString, failure);
        // Later compared as a difference, because earlier tests may have left starts in the
        // record.
        const int before = starts().size();
        const QString folder = QFileInfo(AppServices::printFilePath()).absolutePath();
        const QString aside = folder + QStringLiteral(".aside");
        // The folder has to exist for the rename below, also when this test runs by itself.
        QVERIFY(QDir().mkpath(folder));
        if (failure == QLatin1String("folder")) {
            // A file where the data folder should be.
            QVERIFY(QDir().rename(folder, aside));
            // A plain file in its place stops root as well, which missing write permission would
            // not.
            QFile blocker(folder);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        if (failure == QLatin1String("program"))
            AppServices::setPrintProgramPath(m_dir.filePath(QStringLiteral("missing/Pellum")));
        // One second is past the double-click guard, so a 0 comes from the failure being tested.
        g_ms += 1000;
        TestSupport::LogCapture log;
        const int result = AppServices::instance()->showPrintDialog(failure == QLatin1String("null") ? QImage() : testImage());
        // Repaired before the result is checked, as a failing check would return and leave the
        // folder displaced for later tests.
        if (failure == QLatin1String("folder")) {
            QVERIFY(QFile::remove(folder));
            QVERIFY(QDir().rename(aside, folder));
        }
        AppServices::setPrintProgramPath(QStringLiteral(TESSALY_BIN_DIR "/fakemodules/pellum/Pellum"));
        QCOMPARE(result, 0);
        QCOMPARE(m_warnings.size(), 1);
        QVERIFY(log.contains(QStringLiteral("showPrintDialog:")));
        QCOMPARE(starts().size(), before);
    }

    // showAbout returns true when the dialog was accepted; the runner supplies the result without
    // showing anything.
    void about_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("expected");
        QTest::newRow("accepted") << int(QDialog::Accepted) << true;
        QTest::newRow("closed") << int(QDialog::Rejected) << false;
    }
    void about()
    {
        QFETCH(int, answer);
        QFETCH(bool, expected);
        m_answer = [answer](QDialog *) { return answer; };
        QWidget parent;
        QCOMPARE(AppServices::instance()->showAbout(&parent), expected);
        QCOMPARE(m_shown, QStringList{QStringLiteral("AboutDialog")});
    }

    // One scheduled step per start. Settings are "key=value" with dates as day
    // offsets from today ("d-5"); the step is the dialog or page that came up.
    void schedule_data()
    {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<bool>("dialogs");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QStringList>("after");

        // Leaves neither news nor update due: both dates are today and the update has been offered
        // 5 times. Only the feedback settings then decide the rows that use it.
        const QStringList quiet{"CountRuns=5", "VekLastNews=d0", "CheckUpdate=d0", "CheckUpdatesCount=5"};
        // A missing count and one that is not a number both act as run 1, so 2 is stored.
        QTest::newRow("first start") << QStringList() << true << "welcome" << QStringList{"CountRuns=2"};
        QTest::newRow("count not a number") << QStringList{"CountRuns=abc"} << true << "welcome"
                                            << QStringList{"CountRuns=2"};
        QTest::newRow("second start") << QStringList{"CountRuns=2"} << true << "news"
                                      << QStringList{"CountRuns=3", "VekLastNews=d0"};
        QTest::newRow("same day") << QStringList{"CountRuns=3", "VekLastNews=d0"} << true << "update"
                                  << QStringList{"CountRuns=4"};
        // Turning news off passes the turn to the update and leaves VekLastNews unwritten.
        QTest::newRow("news off") << QStringList{"CountRuns=3", "VekNewsCheck=false"} << true << "update"
                                  << QStringList{"VekLastNews="};
        // A date in the future, as after the system clock was set back, makes the news due and is
        // replaced by today.
        QTest::newRow("news 2 days ahead") << QStringList{"CountRuns=3", "VekLastNews=d2"} << true << "news"
                                           << QStringList{"VekLastNews=d0"};
        // After 5 offers the update waits: 3 days are too few and 5 are enough. With nothing
        // shown, a missing LastReviewDate is set to today, from which the feedback days are
        // counted.
        QTest::newRow("offered 5 times, 3 days ago")
            << QStringList{"CountRuns=3", "VekLastNews=d0", "CheckUpdate=d-3", "CheckUpdatesCount=5"} << true
            << "none" << QStringList{"LastReviewDate=d0"};
        QTest::newRow("offered 5 times, 5 days ago")
            << QStringList{"CountRuns=3", "VekLastNews=d0", "CheckUpdate=d-5", "CheckUpdatesCount=5"} << true
            << "update" << QStringList();
        QTest::newRow("no news or update dialog") << QStringList{"CountRuns=2"} << false << "none"
                                                  << QStringList{"VekLastNews=", "LastReviewDate=d0"};
        QTest::newRow("feedback 4 days") << quiet + QStringList{"LastReviewDate=d-4"} << true << "none"
                                         << QStringList{"LastReviewDate=d-4", "ReviewShow5Days="};
        // The first feedback comes after 5 days; once ReviewShow5Days is set, the next one takes
        // 15. The date moves to today even though the runner answers with Rejected.
        QTest::newRow("feedback 5 days") << quiet + QStringList{"LastReviewDate=d-5"} << true << "FeedbackDialog"
                                         << QStringList{"LastReviewDate=d0", "ReviewShow5Days=true"};
        QTest::newRow("feedback 14 days after")
            << quiet + QStringList{"LastReviewDate=d-14", "ReviewShow5Days=true"} << true << "none"
            << QStringList{"LastReviewDate=d-14"};
        QTest::newRow("feedback 15 days after")
            << quiet + QStringList{"LastReviewDate=d-15", "ReviewShow5Days=true"} << true << "FeedbackDialog"
            << QStringList{"LastReviewDate=d0"};
        // A stored false keeps feedback away, even 30 days on.
        QTest::newRow("ReviewNoShow false") << quiet + QStringList{"LastReviewDate=d-30", "ReviewNoShow=false"} << true
                                            << "none" << QStringList{"LastReviewDate=d-30"};
    }
    void schedule()
    {
        QFETCH(QStringList, settings);
        QFETCH(bool, dialogs);
        QFETCH(QString, step);
        QFETCH(QStringList, after);

        // "d-5" becomes 5 March 2026 at 12:00. Anything else stays text, so numbers and booleans
        // reach the store as strings.
        auto value = [](const QString &text) -> QVariant {
            if (text.startsWith(QLatin1Char('d')) && text.size() > 1)
                return Today.addDays(text.mid(1).toInt());
            return text;
        };
        QSettings store;
        for (const QString &key : ScheduleKeys)
            store.remove(key);
        for (const QString &entry : settings)
            store.setValue(entry.section(QLatin1Char('='), 0, 0), value(entry.section(QLatin1Char('='), 1)));

        AppServices *services = AppServices::instance();
        QStringList shown;
        // With an empty starter the dialog is not available, and its step is passed over.
        for (auto dialog : {AppServices::Dialog::News, AppServices::Dialog::Update})
            services->setDialogStarter(dialog, dialogs ? AppServices::Starter([&shown, dialog] {
                shown << (dialog == AppServices::Dialog::News ? QStringLiteral("news") : QStringLiteral("update"));
            }) : AppServices::Starter());
        OnlineGuard::clearOpenedUrls();

        services->showOthersDialogs(true);
        QVERIFY(services->dialogsTimer()->isActive());
        QCOMPARE(services->dialogsTimer()->interval(), 1000);
        // Called directly instead of waiting out the second. The timer must be stopped afterwards,
        // or the same start could bring another step.
        services->otherDialogsTimeout();
        QVERIFY(!services->dialogsTimer()->isActive());
        // Pages, starters and dialogs end up in one list, so a second step of any kind fails the
        // comparison. An unexpected address goes in as it is and shows in the message.
        for (const QUrl &url : OnlineGuard::openedUrls())
            shown << (url.toString() == AppPaths::siteAddress() + QStringLiteral("/welcome.php?vers=600")
                          ? QStringLiteral("welcome")
                          : url.toString());
        shown << m_shown;
        QCOMPARE(shown, step == QLatin1String("none") ? QStringList() : QStringList{step});
        for (const QString &entry : after) {
            const QString key = entry.section(QLatin1Char('='), 0, 0);
            const QString expected = entry.section(QLatin1Char('='), 1);
            // An entry such as "VekLastNews=" means that the key must not exist.
            if (expected.isEmpty())
                QVERIFY2(!store.contains(key), qPrintable(key));
            else if (expected.startsWith(QLatin1Char('d')))
                QCOMPARE(store.value(key).toDateTime(), value(expected).toDateTime());
            else
                QCOMPARE(store.value(key).toString(), expected);
        }
        // The starters refer to the local list shown, so they must not outlive this call.
        services->setDialogStarter(AppServices::Dialog::News, nullptr);
        services->setDialogStarter(AppServices::Dialog::Update, nullptr);
    }
};

QTEST_MAIN(TestAppServices)
#include "tst_appservices.moc"
