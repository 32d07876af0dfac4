// The update check and the news feed against servers that misbehave on
// purpose (on their own thread): every fetch ends within its deadline and
// under its size cap, only https is fetched, and the GUI thread keeps running.
// test-sources: ../support/loopbackhttps.cpp
#include "loopbackhttps.h"
#include "online/newsdialog.h"
#include "online/onlinefetch.h"
#include "online/updatewidget2.h"
#include "services/appservices.h"
#include "slowdown.h"
#include "testsupport.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QtTest>

#include <ctime>

namespace {
// Fixed time handed to AppServices::setClock, so that nothing stored or compared depends on the
// day of the run.
const QDateTime Now(QDate(2026, 3, 10), QTime(10, 32));
const QRect Screen(0, 0, 1600, 1000);
// A third of DeadlineMs, so a fetch ended by the transfer timeout is over well before the deadline
// could end it.
constexpr int IdleMs = 500;
// The tests allow one second on top of this, so a check has to be over 2500 ms after its Watch was
// made.
constexpr int DeadlineMs = 1500;

// Three lines are needed before the version is judged at all: the version, the notes and the
// number of click areas, here 0.
QByteArray notice(const QString &version)
{
    return LoopbackHttps::utf16(QStringList{version, QStringLiteral("notes"), QStringLiteral("0")}.join(QLatin1Char('\n')));
}

// UTF-16 with its mark: the text, then line breaks up to exactly size bytes.
QByteArray padded(const QString &text, qint64 size)
{
    // A text that is already longer than size comes back uncut, so size has to leave room for the
    // mark and two bytes per character.
    QByteArray bytes = LoopbackHttps::utf16(text);
    // Each step adds one little-endian line break. With an empty text and size 1048577 the mark
    // gives 2 bytes, and the loop stops at 1048576.
    while (bytes.size() + 1 < size)
        bytes.append("\n\0", 2);
    // An odd size cannot be reached in two-byte steps, so a lone byte makes up the last one:
    // 1048576 becomes 1048577.
    if (bytes.size() < size)
        bytes.append('\n');
    return bytes;
}

QByteArray png(const QSize &size)
{
    // One flat colour compresses well, so the encoded picture stays a small body whatever its size
    // in pixels.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

// Counts the calling thread only, so the work of the server's thread stays out of the figure. It
// has to be called on the GUI thread. 2 s and 345678901 ns give 2345.
qint64 threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Reads one number from the process status of Linux. The field must include its colon: for
// "VmRSS:" the line "VmRSS:   81234 kB" is cut to "81234 kB" and gives 81234. An unreadable file
// or an absent field gives 0.
qint64 statusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// The longest pause of the GUI thread's event loop, and the peak of the
// resident memory, while it lives.
class Watch : public QObject
{
public:
    Watch()
    {
        // Writing 5 to clear_refs makes Linux restart the VmHWM peak from the present size.
        // Otherwise the peak of an earlier data row would count against this one.
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        m_peakReset = clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
        m_baseKiB = statusKiB("VmRSS:");
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
        // The longest pause includes this interval, so even an idle event loop reports about 5 ms.
        m_timer.start(5);
        m_clock.start();
        m_last = 0;
        // Without this start value the first tick would count all processor time since the thread
        // began as one busy stretch.
        m_lastCpu = threadCpuMs();
    }
    // The kernel's peak also catches a rise between two ticks; the sampled one stands in when the
    // peak could not be reset. With a base of 80000, a peak of 83000 and samples up to 82500 the
    // result is 3000. It is never negative.
    qint64 growthKiB() const
    {
        const qint64 peak = m_peakReset ? statusKiB("VmHWM:") : m_sampledPeak;
        return qMax<qint64>(0, qMax(peak, m_sampledPeak) - m_baseKiB);
    }
    qint64 elapsedMs() const { return m_clock.elapsed(); }
    QString figures() const
    {
        return QStringLiteral("ended after %1 ms, longest pause %2 ms (busy %3 ms), memory +%4 KiB")
            .arg(elapsedMs())
            .arg(m_longest)
            .arg(m_longestBusy)
            .arg(growthKiB());
    }
    // Measures the gap since the previous tick on both clocks. Ticks at 100, 105 and 180 ms give a
    // longest pause of 75 ms, while the busy figure grows only by the processor time used in that
    // gap. A blockage is counted once the next tick runs, so work after the last tick is not in
    // the figures.
    void tick()
    {
        const qint64 now = m_clock.elapsed();
        m_longest = qMax(m_longest, now - m_last);
        m_last = now;
        const qint64 cpu = threadCpuMs();
        m_longestBusy = qMax(m_longestBusy, cpu - m_lastCpu);
        m_lastCpu = cpu;
        m_sampledPeak = qMax(m_sampledPeak, statusKiB("VmRSS:"));
    }
    // The most processor time the GUI thread spent between two turns of its event loop:
    // unlike the wall-clock pause, it does not count the time a busy machine keeps the
    // thread waiting.
    qint64 longestBusyMs() const { return m_longestBusy; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
    qint64 m_lastCpu = 0;
    qint64 m_longestBusy = 0;
    qint64 m_baseKiB = 0;
    qint64 m_sampledPeak = 0;
    bool m_peakReset = false;
};
} // namespace

// Each data row sets up one server, runs one dialog under a Watch and compares the outcome with
// the word in its row. The limits and the clock are set once for the whole class.
class TestOnlineLimits : public QObject
{
    Q_OBJECT

    HostileHttps m_site;
    // Its certificate is not trusted. It serves the same 6.0 notice that counts as the latest
    // version on m_site, so only the certificate can make that row fail.
    HostileHttps m_stranger{false};

private slots:
    void initTestCase()
    {
        QVERIFY2(m_site.start(), qPrintable(m_site.error()));
        QVERIFY2(m_stranger.start(), qPrintable(m_stranger.error()));
        AppServices::setClock({nullptr, [] { return Now; }});
        OnlineFetch::setTransferTimeout(IdleMs);
        OnlineFetch::setDeadline(DeadlineMs);
        // A page that a plain fetch would trust: "the latest version".
        m_site.setPlainReply(notice(QStringLiteral("6.0")));
        // The first check loads the TLS library and the fonts.
        QSettings().setValue(QStringLiteral("Online/siteAddress"), m_site.address());
        m_site.setReply(QStringLiteral("/updates2.txt"), notice(QStringLiteral("6.0")));
        // This check runs without a Watch, so the one-time loading costs are not charged to the
        // first data row's time and memory.
        UpdateWidget2 dialog(Screen);
        dialog.show();
        dialog.start();
        QTRY_COMPARE_WITH_TIMEOUT(dialog.messageText(), QStringLiteral("You are using the latest version."), 10000);
    }

    void cleanupTestCase()
    {
        AppServices::setClock({});
        OnlineFetch::setTransferTimeout(0);
        OnlineFetch::setDeadline(0);
    }

    void init()
    {
        QSettings settings;
        // childKeys lists only the top-level keys, so the address in the Online group survives.
        // m_stranger is not reset here; hostileSites clears the server it uses.
        for (const QString &key : settings.childKeys())
            settings.remove(key);
        m_site.clearReplies();
        m_site.setBehaviour(HostileHttps::Behaviour::Normal);
    }

    // Every hostile answer ends in the documented outcome within its deadline.
    void hostileSites_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<int>("behaviour");
        QTest::addColumn<QString>("site");
        QTest::addColumn<QByteArray>("body");
        // "failed" is the failure sentence, "silent" a dialog that closes without a word, "latest"
        // the sentence for a current version, and "offer" a picture and a counter. News rows use
        // "refused" and "shown".
        QTest::addColumn<QString>("outcome");
        using B = HostileHttps::Behaviour;
        const int normal = int(B::Normal);
        const qint64 overCap = 1024 * 1024 + 1;
        // The row that is shown must store NewsID 9 and get 8 link areas, although no button has a
        // line of its own.
        const QString header = QStringLiteral("Active=1\nNewsID=9\nTitle=T\nButtonsCountA=8\n");
        QTest::newRow("trickling reply") << "update" << int(B::Trickle) << "site" << QByteArray() << "failed";
        QTest::newRow("silent server") << "update" << int(B::Silent) << "site" << QByteArray() << "failed";
        QTest::newRow("endless fast reply") << "update" << int(B::Endless) << "site" << QByteArray() << "failed";
        QTest::newRow("length over the cap") << "update" << int(B::HugeLength) << "site" << QByteArray() << "failed";
        QTest::newRow("notice of 1 MiB + 1 line breaks")
            << "update" << normal << "site" << padded(QString(), overCap) << "failed";
        QTest::newRow("plain http address") << "update" << normal << "plain" << notice("6.0") << "failed";
        QTest::newRow("https to http redirect") << "update" << normal << "redirect" << QByteArray() << "failed";
        QTest::newRow("untrusted certificate") << "update" << normal << "stranger" << notice("6.0") << "failed";
        QTest::newRow("version nan") << "update" << normal << "site" << notice("nan") << "silent";
        QTest::newRow("version inf") << "update" << normal << "site" << notice("inf") << "silent";
        QTest::newRow("version empty") << "update" << normal << "site" << notice("") << "silent";
        QTest::newRow("version 6.0") << "update" << normal << "site" << notice("6.0") << "latest";
        QTest::newRow("version 99") << "update" << normal << "site" << notice("99") << "offer";
        QTest::newRow("news of 1 MiB + 1 line breaks")
            << "news" << normal << "site" << padded(header, overCap) << "refused";
        // The counterpart of the row above: a feed of exactly the cap is still accepted, so the
        // limit is inclusive.
        QTest::newRow("news at the cap")
            << "news" << normal << "site" << padded(header, OnlineFetch::MaxFeedBytes) << "shown";
        QTest::newRow("news endless") << "news" << int(B::Endless) << "site" << QByteArray() << "refused";
    }
    void hostileSites()
    {
        QFETCH(QString, service);
        QFETCH(int, behaviour);
        QFETCH(QString, site);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        HostileHttps &server = site == QLatin1String("stranger") ? m_stranger : m_site;
        server.clearReplies();
        server.setBehaviour(HostileHttps::Behaviour(behaviour));
        // The count runs on through all rows, so only its change during this row says anything.
        const int plainBefore = m_site.plainConnections();
        QSettings().setValue(QStringLiteral("Online/siteAddress"),
                             site == QLatin1String("plain") ? m_site.plainAddress() : server.address());
        const QString file = service == QLatin1String("news") ? QStringLiteral("/news2/news2.dat")
                                                              : QStringLiteral("/updates2.txt");
        // The target is the same file at the plain address. Following it would raise the count of
        // plain connections, which must not change.
        if (site == QLatin1String("redirect")) {
            LoopbackHttps::Reply moved{302, QByteArray(), {}};
            moved.headers << qMakePair(QByteArray("Location"), (m_site.plainAddress() + file).toLatin1());
            server.setReply(file, moved);
        } else {
            server.setReply(file, body);
        }
        // Both pictures are there in every row, so a missing picture cannot be the reason why
        // nothing is shown.
        server.setReply(QStringLiteral("/updates-full-1.png"), png(QSize(300, 200)));
        server.setReply(QStringLiteral("/news2/news2_a.png"), png(QSize(300, 200)));

        // Has to exist before start, because the news wait and the check for the plain address
        // search what was logged.
        TestSupport::LogCapture log;
        // Memory stays under the largest body read at all plus 1 MiB.
        const qint64 capKiB = OnlineFetch::MaxBodyBytes / 1024;
        if (service == QLatin1String("news")) {
            NewsDialog dialog;
            dialog.start();
            Watch watch;
            // A refused feed leaves nothing visible to wait for, so the log tells when the reply
            // was handled. The texts must match the dialog's log lines exactly.
            QTRY_VERIFY_WITH_TIMEOUT(log.contains(QStringLiteral("finishedDat answer.isNull() || answer.isEmpty()"))
                                         || log.contains(QStringLiteral("NewsDialog::fillNews")),
                                     10000);
            const bool shown = outcome == QLatin1String("shown");
            if (shown)
                QTRY_VERIFY(dialog.isVisible());
            // Printed before the checks, since the first one that fails leaves the function.
            qInfo().noquote() << watch.figures();
            // The wait above allows 10 s, so a fetch that ends late is reported here with its time
            // and not just as a timeout.
            QVERIFY2(watch.elapsedMs() < DeadlineMs + 1000, qPrintable(QString::number(watch.elapsedMs())));
            QVERIFY2(watch.longestBusyMs() < 100 * TestSupport::slowdown(), qPrintable(watch.figures()));
            QVERIFY2(watch.growthKiB() < capKiB + 1024, qPrintable(QString::number(watch.growthKiB())));
            QCOMPARE(dialog.isVisible(), shown);
            QCOMPARE(QSettings().value(QStringLiteral("VekNewsLastId"), 0).toInt(), shown ? 9 : 0);
            if (shown)
                QCOMPARE(dialog.linkAreas().size(), 8);
            return;
        }

        UpdateWidget2 dialog(Screen);
        dialog.show(); // help-menu mode: the sentences are shown
        dialog.start();
        Watch watch;
        // init removed this key, so its presence means that this row's reply was handled, failures
        // included.
        QTRY_VERIFY_WITH_TIMEOUT(QSettings().contains(QStringLiteral("CheckUpdate")), 10000);
        // An offer needs a second fetch for its picture, and the time limit below covers both
        // fetches.
        if (outcome == QLatin1String("offer"))
            QTRY_VERIFY(dialog.picture());
        else if (outcome == QLatin1String("silent"))
            QTRY_VERIFY(!dialog.isVisible());
        qInfo().noquote() << watch.figures();
        QVERIFY2(watch.elapsedMs() < DeadlineMs + 1000, qPrintable(QString::number(watch.elapsedMs())));
        QVERIFY2(watch.longestBusyMs() < 100 * TestSupport::slowdown(), qPrintable(watch.figures()));
        QVERIFY2(watch.growthKiB() < capKiB + 1024, qPrintable(QString::number(watch.growthKiB())));
        QCOMPARE(m_site.plainConnections(), plainBefore);

        QSettings settings;
        if (outcome == QLatin1String("offer")) {
            QVERIFY(dialog.isVisible());
            QCOMPARE(dialog.picture()->size(), QSize(300, 200));
            QCOMPARE(settings.value(QStringLiteral("CheckUpdatesCount")).toInt(), 1);
            return;
        }
        // Only an offer may touch the counter and the remembered version.
        QVERIFY(!settings.contains(QStringLiteral("CheckUpdatesCount")));
        QVERIFY(!settings.contains(QStringLiteral("LastVerCheckUpdates")));
        if (outcome == QLatin1String("silent")) {
            QVERIFY(dialog.messageText().isEmpty());
            return;
        }
        QCOMPARE(dialog.messageText(), outcome == QLatin1String("latest")
                                           ? QStringLiteral("You are using the latest version.")
                                           : QStringLiteral("Failed to check for updates."));
        // The sentence is the same for every failure; the log shows that the address was refused
        // before any connection.
        if (site == QLatin1String("plain"))
            QVERIFY(log.contains(QStringLiteral("refused address that is not https")));
    }

    // A version that is not a finite number leaves an earlier offer's counter alone.
    void nanKeepsTheCounter()
    {
        // NaN is unequal to every number, so a plain comparison with the stored 7.0 would take it
        // for another version and restart the count.
        QSettings settings;
        settings.setValue(QStringLiteral("LastVerCheckUpdates"), 7.0);
        settings.setValue(QStringLiteral("CheckUpdatesCount"), 4);
        m_site.setReply(QStringLiteral("/updates2.txt"), notice(QStringLiteral("nan")));
        UpdateWidget2 dialog(Screen);
        dialog.start();
        // The notice is read in one go once this is written.
        QTRY_VERIFY_WITH_TIMEOUT(settings.contains(QStringLiteral("CheckUpdate")), 10000);
        QCOMPARE(settings.value(QStringLiteral("CheckUpdatesCount")).toInt(), 4);
        QCOMPARE(settings.value(QStringLiteral("LastVerCheckUpdates")).toDouble(), 7.0);
        QVERIFY(!dialog.isVisible());
    }
};

QTEST_MAIN(TestOnlineLimits)
#include "tst_onlinelimits.moc"
