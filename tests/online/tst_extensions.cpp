// The extension catalogue against a loopback HTTPS site: the count and record
// rules, the date rule, the cache and its wipe, installed extensions from fake
// uninstall lists, the connection check, and the extensions window's states,
// new-name memory, tiles, prices and paging.
// test-sources: ../support/loopbackhttps.cpp
#include "listtiles.h"
#include "loopbackhttps.h"
#include "online/checkconnection.h"
#include "online/onlinefetch.h"
#include "online/parser.h"
#include "online/pluginwidget.h"
#include "onlineguard.h"
#include "platform/apppaths.h"
#include "services/appservices.h"
#include "testsupport.h"

#include <QBuffer>
#include <QGroupBox>
#include <QHostAddress>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QWheelEvent>
#include <QtTest>

namespace {
// Fixed current time for the whole run. initTestCase feeds it to the application clock and serve()
// counts entry ages back from it, so results near the 30-day limit don't depend on the day the
// tests run.
const QDateTime g_now(QDate(2026, 3, 10), QTime(12, 0));

// Encodes a single-colour picture in memory. The default 40x30 is the icon size recordValues
// expects to get back; boundedDownloads asks for a much wider one.
QByteArray png(const QSize &size = QSize(40, 30))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(90, 160, 220));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

// The C locale keeps day and month names English on a machine set to another language. "GMT" is
// quoted literal text in the format, so the time has to be converted to UTC first or the header
// would be off by the local offset.
QByteArray httpDate(const QDateTime &time)
{
    return QLocale::c().toString(time.toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'")).toLatin1();
}

// Port 0 lets the system pick a free port. The listener is destroyed on return, so connections to
// the returned address are refused quickly instead of waiting for a timeout.
QString closedAddress()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return QStringLiteral("https://127.0.0.1:%1/").arg(server.serverPort());
}

// One catalogue entry as the site serves it.
struct Entry
{
    // Record lines without line ends; serve() joins them with CRLF and adds none after the last,
    // so a served record ends in the middle of a line.
    QStringList lines;
    int ageDays = -1; // -1: no Last-Modified header
    // When false, serve() registers no picture, which leaves a test free to set its own reply for
    // it.
    bool icon = true;
};

// Creates missing parent folders, so a test can name a deep path directly. Failure to open or a
// short write comes back as false, which callers check with QVERIFY.
bool writeFile(const QString &path, const QByteArray &bytes, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    // The installed() rows tell a program from a plain file by the execute permission, so run.sh
    // needs it while readme.txt goes without.
    if (executable)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    return true;
}

// Appends "+" to the titles of new entries, so one list comparison checks both order and flag:
// {"Two+", "One", "Three"} means Two came first and is the only new one.
QStringList titles(const QList<itemModel> &items)
{
    QStringList list;
    for (const itemModel &item : items)
        list << item.title + (item.isNew ? QStringLiteral("+") : QString());
    return list;
}
} // namespace

// Receiver for CheckConnection::start, which takes the slot as a SLOT() string, so this has to be
// a QObject with a declared slot. It keeps all answers rather than the last, which lets the test
// notice a second one.
class Answers : public QObject
{
    Q_OBJECT
public:
    QList<bool> states;
public slots:
    void take(bool state) { states << state; }
};

// One HTTPS server, one temporary folder and the process-wide settings are shared by all tests
// here. init() puts them back to a known state before a test function or data row runs, so a test
// should change shared state only in ways that init() or the test itself undoes.
class TestExtensions : public QObject
{
    Q_OBJECT

    LoopbackHttps m_server;
    // Takes connections and never answers: a check that stays pending.
    QTcpServer m_blackhole;
    // Holds the caches, the fake uninstall lists and the fake install folder; it is deleted with
    // the test object.
    QTemporaryDir m_dir;
    // Cache folder of the running test, set in init(). orderAndCache points it at a folder that
    // doesn't exist, which is harmless because init() assigns it again.
    QString m_cache;
    // Entries offered for purchase by the last read(), in the order they were signalled.
    QList<itemModel> m_items;
    // Installed extensions from the last read(), as "name|program path"; the part after the bar is
    // empty when no program can be started.
    QStringList m_owned;

    // Publishes the count and the entry folders, numbered from 1. The count is free text and isn't
    // checked against the list, so a test can announce something unreadable, or 50 entries with
    // none behind them.
    void serve(const QString &count, const QList<Entry> &entries)
    {
        m_server.setReply(QStringLiteral("/plugins/count.txt"), count.toUtf8());
        for (int i = 0; i < entries.size(); ++i) {
            const QString base = QStringLiteral("/plugins/%1/").arg(i + 1);
            LoopbackHttps::Reply reply;
            reply.body = entries[i].lines.join(QStringLiteral("\r\n")).toUtf8();
            // Age 0 still sends a header, dated today; only a negative age leaves it out.
            if (entries[i].ageDays >= 0)
                reply.headers.append({"Last-Modified", httpDate(g_now.addDays(-entries[i].ageDays))});
            m_server.setReply(base + QStringLiteral("test.txt"), reply);
            if (entries[i].icon)
                m_server.setReply(base + QStringLiteral("news1.png"), png());
        }
    }

    // A reading on this thread; the items and owned extensions it delivered.
    void read(bool online)
    {
        // Cleared because orderAndCache reads more than once and compares the results of a single
        // reading.
        m_items.clear();
        m_owned.clear();
        Parser parser(m_cache, m_server.address() + QStringLiteral("/plugins"), QStringLiteral("test.txt"),
                      QStringLiteral("news1.png"));
        connect(&parser, &Parser::sendItemForBuyMenu, this, [this](const itemModel &item) { m_items << item; });
        connect(&parser, &Parser::sendItemForExtensionsMenu, this,
                [this](const QString &path, const QString &name) { m_owned << name + QLatin1Char('|') + path; });
        // The spy and the connections above must exist before the reading starts: it runs to its
        // end inside the call below, on this thread, and the signals are not repeated.
        QSignalSpy finished(&parser, &Parser::finished);
        online ? parser.readCatalogue() : parser.readCachedCatalogue();
        // Exactly one finished() per reading, online or cached. A failed QCOMPARE returns from
        // this helper only, so the calling test goes on although it is already marked as failed.
        QCOMPARE(finished.size(), 1);
    }

    // Path of a fake uninstall list. The file exists only when a test writes it, so most tests run
    // with both lists absent.
    QString listFile(int n) const { return m_dir.filePath(QStringLiteral("uninstall%1.ini").arg(n)); }

private slots:
    // The server has to be listening before its address is stored, since the port is known only
    // then. The clock and the list paths are process-wide and are put back in cleanupTestCase.
    void initTestCase()
    {
        QVERIFY2(m_server.start(), qPrintable(m_server.error()));
        QVERIFY(m_blackhole.listen(QHostAddress::LocalHost, 0));
        QVERIFY(m_dir.isValid());
        QSettings().setValue(QStringLiteral("Online/siteAddress"), m_server.address());
        AppServices::setClock({nullptr, [] { return g_now; }});
        InstalledExtensions::setListPaths({listFile(1), listFile(2)});
    }

    // Resets the process-wide hooks. The transfer timeout is included because a failed check in
    // connectionCheck returns before that test restores it.
    void cleanupTestCase()
    {
        AppServices::setClock({});
        InstalledExtensions::setListPaths({});
        OnlineFetch::setTransferTimeout(0);
    }

    // Runs before each test function and also before each data row. Rows of one function share a
    // cache folder name, so the folder is emptied here and not merely created.
    void init()
    {
        m_server.clearReplies();
        // Needed because connectionCheck ends with the server silent and closeWhileReading leaves
        // it slow.
        m_server.setMode(LoopbackHttps::Mode::Normal);
        m_cache = m_dir.filePath(QStringLiteral("cache-") + QString::fromLatin1(QTest::currentTestFunction()));
        QDir(m_cache).removeRecursively();
        QDir().mkpath(m_cache);
        QFile::remove(listFile(1));
        QFile::remove(listFile(2));
        // Names already shown are kept in QSettings and would otherwise carry over to the next
        // test and suppress its signals.
        QSettings().remove(QLatin1String(PluginWidget::SeenGroup));
        // By default the connection check goes to a listener that never answers. A window
        // therefore stays in its checking state, and a test can call updateStateConnection itself
        // without a real answer interfering. Tests that need an answer set their own address.
        QSettings().setValue(QStringLiteral("Online/connectionCheckAddress"),
                             QStringLiteral("https://127.0.0.1:%1/").arg(m_blackhole.serverPort()));
        OnlineGuard::clearOpenedUrls();
    }

    // A count over the limit is cut down to MaxCount, while an unreadable or negative one becomes
    // 0. The last row has a valid number in its body, so only the 500 status can make it 0.
    void count_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("count");
        QTest::newRow("number") << QByteArray("2") << 200 << 2;
        QTest::newRow("not a number") << QByteArray("abc") << 200 << 0;
        QTest::newRow("above the cap") << QByteArray("5000") << 200 << ExtensionLimits::MaxCount;
        QTest::newRow("negative") << QByteArray("-3") << 200 << 0;
        QTest::newRow("error page with a body") << QByteArray("7") << 500 << 0;
    }
    void count()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(int, count);
        m_server.setReply(QStringLiteral("/plugins/count.txt"), body, status);
        // The address here already ends in a slash and must not gain a second one; read() passes
        // it without.
        Parser parser(m_cache, m_server.address() + QStringLiteral("/plugins/"), QStringLiteral("test.txt"),
                      QStringLiteral("news1.png"));
        QCOMPARE(parser.baseUrl(), m_server.address() + QStringLiteral("/plugins/"));
        // The constructor reaches nothing; the count comes with a reading.
        QCOMPARE(parser.count(), 0);
        parser.loadCount();
        QCOMPARE(parser.count(), count);
    }

    // "abc" clears the numbered cache folders only, and lists nothing.
    void unreadableCountClearsCache()
    {
        // An entry is available on the server, so an empty result proves that the unreadable count
        // stopped the reading, not a lack of data.
        serve(QStringLiteral("abc"), {Entry{{"Title=Kept?"}}});
        QVERIFY(writeFile(m_cache + QStringLiteral("/3/test.txt"), "Title=Old"));
        QVERIFY(writeFile(m_cache + QStringLiteral("/notes/keep.txt"), "mine"));
        QVERIFY(writeFile(m_cache + QStringLiteral("/loose.txt"), "mine"));
        // A link with a numeric name leads out of the cache. Clearing must leave it alone:
        // following it would delete precious.txt, a file that doesn't belong to the cache.
        const QString home = m_dir.filePath(QStringLiteral("home"));
        QVERIFY(writeFile(home + QStringLiteral("/precious.txt"), "do not delete"));
        QVERIFY(QFile::link(home, m_cache + QStringLiteral("/7")));
        read(true);
        QVERIFY(m_items.isEmpty());
        QVERIFY(!QFileInfo::exists(m_cache + QStringLiteral("/3")));
        QVERIFY(QFileInfo::exists(m_cache + QStringLiteral("/notes/keep.txt")));
        QVERIFY(QFileInfo::exists(m_cache + QStringLiteral("/loose.txt")));
        QVERIFY(QFileInfo(m_cache + QStringLiteral("/7")).isSymLink());
        QVERIFY(QFileInfo::exists(home + QStringLiteral("/precious.txt")));
    }

    // Values after the first "=", the title rule, bounds, and one appended flag.
    void recordValues()
    {
        // Longer than the text limit, so the description must come back cut to exactly
        // MaxTextLength.
        const QString longText(5000, QLatin1Char('w'));
        // Later lines replace earlier ones. The first description contains "Title=" and so counts
        // as a title, which the real Title line then overrides; the long second description is the
        // one kept. The order address has further "=" signs that must survive. The age of 5 days
        // makes the entry new.
        serve(QStringLiteral("1"), {Entry{{"Price=990", "Discount=15", "Order=https://shop.example/buy?id=7&ref=a=b",
                                           "Description=Best frames. Title=inside", "Description=" + longText,
                                           QString::fromUtf8("Title=Рамки <b>Pro</b>"),
                                           "PathToExeFile=/bin/sh", "New=false"},
                                          5}});
        read(true);
        QCOMPARE(m_items.size(), 1);
        const itemModel &item = m_items.first();
        QCOMPARE(item.title, QString::fromUtf8("Рамки <b>Pro</b>"));
        QCOMPARE(item.description.size(), ExtensionLimits::MaxTextLength);
        QCOMPARE(item.order, QStringLiteral("https://shop.example/buy?id=7&ref=a=b"));
        QCOMPARE(item.price, QStringLiteral("990"));
        QCOMPARE(item.discount, QStringLiteral("15"));
        // The record itself says New=false; the entry's age decides, and the flag appended to the
        // cached copy comes after that line.
        QVERIFY(item.isNew);
        QCOMPARE(item.icon.size(), QSize(40, 30));

        // A description line holding "Title=" is a title line.
        QVERIFY(writeFile(m_cache + QStringLiteral("/x.txt"), "Title=First\nDescription=About Title=Second\n"));
        // The value still starts after the first "=" of the line, which is why the title is "About
        // Title=Second" and not just "Second".
        QCOMPARE(itemModel(m_cache + QStringLiteral("/x.txt"), QString()).title, QStringLiteral("About Title=Second"));

        QFile record(m_cache + QStringLiteral("/1/test.txt"));
        QVERIFY(record.open(QIODevice::ReadOnly));
        const QByteArray text = record.readAll();
        // The served record had no final line end, so the flag must bring its own; otherwise it
        // would be glued to "New=false".
        QVERIFY(text.endsWith("\nNew=true\n"));
        QCOMPARE(text.count("New=true"), 1);
    }

    void encodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QString title = QString::fromUtf8("Ретушь");
        QTest::newRow("utf-8") << ("Title=" + title.toUtf8() + "\r\n");
        QTest::newRow("utf-8 with a mark") << ("\xEF\xBB\xBFTitle=" + title.toUtf8());
        QTest::newRow("utf-16 with a mark") << LoopbackHttps::utf16("Title=" + title + "\r\nNew=true");
        // The length is given explicitly because the text starts with a NUL and would otherwise be
        // taken as empty. What follows the NUL must not end up in the title.
        QTest::newRow("cut at NUL") << ("Title=" + title.toUtf8() + QByteArray("\0tail", 5));
    }
    void encodings()
    {
        QFETCH(QByteArray, bytes);
        const QString path = m_cache + QStringLiteral("/r.txt");
        QVERIFY(writeFile(path, bytes));
        // This call must come first. Its null date counts as "no date", which makes the entry new
        // and puts the flag in the file; the next call passes no date and has to find that flag
        // there.
        QCOMPARE(itemModel(path, QString(), QDate()).title, QString::fromUtf8("Ретушь"));
        // The appended flag is read back in the record's own encoding.
        QVERIFY(itemModel(path, QString()).isNew);
    }

    // The limit lies between 29 and 30 days. With today fixed at 10 March 2026, a record of 9
    // February is still new and one of 8 February is not. A missing date counts as new.
    void dateRule_data()
    {
        QTest::addColumn<int>("ageDays");
        QTest::addColumn<bool>("isNew");
        QTest::newRow("29 days") << 29 << true;
        QTest::newRow("30 days") << 30 << false;
        QTest::newRow("no date") << -1 << true;
        QTest::newRow("today") << 0 << true;
    }
    void dateRule()
    {
        QFETCH(int, ageDays);
        QFETCH(bool, isNew);
        serve(QStringLiteral("1"), {Entry{{"Title=A"}, ageDays}});
        read(true);
        QCOMPARE(m_items.size(), 1);
        QCOMPARE(m_items.first().isNew, isNew);
    }

    // New entries first online; the cache repeats entries and flags in entry
    // order; a cached folder without a picture, a link and a stray folder are skipped.
    void orderAndCache()
    {
        // Ages of 40, 1 and 31 days leave only Two under the limit. Online it moves to the front
        // while One and Three keep their order; from the cache the order is 1, 2, 3 again, with
        // the flag still on Two.
        serve(QStringLiteral("3"), {Entry{{"Title=One"}, 40}, Entry{{"Title=Two"}, 1}, Entry{{"Title=Three"}, 31}});
        read(true);
        QCOMPARE(titles(m_items), (QStringList{"Two+", "One", "Three"}));
        QVERIFY(writeFile(m_cache + QStringLiteral("/4/test.txt"), "Title=No picture\nNew=true\n"));
        QVERIFY(writeFile(m_cache + QStringLiteral("/notes/a.txt"), "Title=Stray\n"));
        QVERIFY(writeFile(m_cache + QStringLiteral("/notes/a.png"), png()));
        // A numeric link to a valid folder. If it were followed, Two would be listed twice.
        QVERIFY(QFile::link(m_cache + QStringLiteral("/2"), m_cache + QStringLiteral("/9")));
        read(false);
        QCOMPARE(titles(m_items), (QStringList{"One", "Two+", "Three"}));
        QVERIFY(!m_items.first().icon.isNull());

        // Offline without a folder: finished at once.
        m_cache = m_dir.filePath(QStringLiteral("missing"));
        read(false);
        QVERIFY(m_items.isEmpty());
    }

    // Oversized records and icons are dropped; the entry stays without them.
    void boundedDownloads()
    {
        // The first record is about 70 KiB, over the limit for a record. The second entry
        // registers no icon here because the next line supplies an oversized one.
        serve(QStringLiteral("2"), {Entry{{"Title=Big", QString(70 * 1024, QLatin1Char('x'))}},
                                    Entry{{"Title=Huge icon"}, -1, false}});
        // A single-colour picture compresses to very few bytes, so this one is dropped for its
        // dimensions and not for its download size.
        m_server.setReply(QStringLiteral("/plugins/2/news1.png"), png(QSize(2000, 10)));
        read(true);
        // The oversized record is not kept: a title-less entry the window drops.
        QCOMPARE(titles(m_items), (QStringList{"+", "Huge icon+"}));
        QVERIFY(m_items.last().icon.isNull());
    }

    // "@" stands for the temporary folder with a slash after it, filled in by installed(), since
    // the path isn't known when the rows are written. An empty expected value means the extension
    // is not recognised as installed and stays on offer.
    void installed_data()
    {
        QTest::addColumn<QStringList>("record");
        QTest::addColumn<QByteArray>("list1");
        QTest::addColumn<QByteArray>("list2");
        QTest::addColumn<QString>("owned"); // "name|program" relative to the folder, empty: offered
        // PathToExeFile names a program that exists on the system, yet no row expects it: the
        // program must come from the list's InstallLocation joined with NameFile.
        const QStringList record{"Title=Frames", "GUID=0A1B-22cd", "NameFile=run.sh", "PathToExeFile=/bin/sh"};
        QTest::newRow("_is1 in the second list") << record << QByteArray()
                                                 << QByteArray("[{0A1B-22cd}_is1]\nInstallLocation=@ext\nDisplayName=Frames Pro\n")
                                                 << "Frames Pro|@ext/run.sh";
        // The first list wins for both name and folder; nothing is mixed in from the second.
        QTest::newRow("listed in both") << record << QByteArray("[{0A1B-22cd}]\nInstallLocation=@ext\nDisplayName=First\n")
                                        << QByteArray("[{0A1B-22cd}]\nInstallLocation=@other\nDisplayName=Second\n")
                                        << "First|@ext/run.sh";
        QTest::newRow("no install folder") << record << QByteArray("[{0A1B-22cd}_is2]\nDisplayName=Frames Pro\n")
                                           << QByteArray() << "Frames Pro|";
        // From ext/sub the name "../run.sh" would lead to an existing executable. An empty program
        // therefore shows that the name was refused for containing a path, not because the file
        // was missing.
        QTest::newRow("name with a path") << QStringList{"Title=F", "GUID=0A1B-22cd", "NameFile=../run.sh"}
                                          << QByteArray("[{0A1B-22cd}]\nInstallLocation=@ext/sub\nDisplayName=F\n")
                                          << QByteArray() << "F|";
        QTest::newRow("not executable") << QStringList{"Title=F", "GUID=0A1B-22cd", "NameFile=readme.txt"}
                                        << QByteArray("[{0A1B-22cd}]\nInstallLocation=@ext\nDisplayName=F\n")
                                        << QByteArray() << "F|";
        QTest::newRow("other case") << record << QByteArray("[{0a1b-22cd}]\nInstallLocation=@ext\n") << QByteArray()
                                    << "";
        // The section name matches the GUID character for character, brackets and backslash
        // included, so only the check that a GUID is made of hex digits and dashes can keep it
        // from being found.
        QTest::newRow("guid not hex") << QStringList{"Title=F", "GUID=x}\\[y", "NameFile=run.sh"}
                                      << QByteArray("[{x}\\[y}]\nInstallLocation=@ext\n") << QByteArray() << "";
    }
    void installed()
    {
        QFETCH(QStringList, record);
        QFETCH(QByteArray, list1);
        QFETCH(QByteArray, list2);
        QFETCH(QString, owned);
        const QString ext = m_dir.filePath(QStringLiteral("ext"));
        QVERIFY(writeFile(ext + QStringLiteral("/run.sh"), "#!/bin/sh\n", true));
        QVERIFY(writeFile(ext + QStringLiteral("/readme.txt"), "text"));
        QVERIFY(writeFile(ext + QStringLiteral("/sub/x"), "text"));
        const QByteArray at = m_dir.path().toUtf8() + "/";
        // A list that is empty in the row is not written at all, so those rows also cover a
        // missing file.
        if (!list1.isEmpty())
            QVERIFY(writeFile(listFile(1), list1.replace("@", at)));
        if (!list2.isEmpty())
            QVERIFY(writeFile(listFile(2), list2.replace("@", at)));
        serve(QStringLiteral("1"), {Entry{record}});
        read(true);
        owned.replace(QLatin1Char('@'), QString::fromUtf8(at));
        QCOMPARE(m_owned, owned.isEmpty() ? QStringList() : QStringList{owned});
        // An entry ends up in one place only: once it is recognised as installed it is no longer
        // offered for purchase.
        QCOMPARE(m_items.size(), owned.isEmpty() ? 1 : 0);
    }

    // Reachable means a successful reply with a non-empty body. An empty page and an error page
    // both count as no connection, and in the silent row only the transfer timeout can end the
    // wait.
    void connectionCheck_data()
    {
        QTest::addColumn<QString>("path"); // empty: a closed port
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("reachable");
        QTest::newRow("up") << "/check" << int(LoopbackHttps::Mode::Normal) << true;
        QTest::newRow("empty page") << "/empty" << int(LoopbackHttps::Mode::Normal) << false;
        QTest::newRow("error page") << "/missing" << int(LoopbackHttps::Mode::Normal) << false;
        QTest::newRow("down") << "" << int(LoopbackHttps::Mode::Normal) << false;
        QTest::newRow("silent") << "/check" << int(LoopbackHttps::Mode::Silent) << false;
    }
    void connectionCheck()
    {
        QFETCH(QString, path);
        QFETCH(int, mode);
        QFETCH(bool, reachable);
        m_server.setReply(QStringLiteral("/check"), "<html>ok</html>");
        m_server.setReply(QStringLiteral("/empty"), QByteArray());
        m_server.setMode(LoopbackHttps::Mode(mode));
        // Set before the check starts, so that the silent row gives up after 400 ms.
        OnlineFetch::setTransferTimeout(400);
        QSettings().setValue(QStringLiteral("Online/connectionCheckAddress"),
                             path.isEmpty() ? closedAddress() : m_server.address() + path);
        Answers answers;
        // The QPointer turns null when the thread object is deleted, which is how the test sees
        // the clean-up below without owning the thread.
        QPointer<QThread> thread = CheckConnection::start(&answers, SLOT(take(bool)));
        // The waiting macro runs the event loop, without which an answer sent from the other
        // thread would not be delivered here.
        QTRY_COMPARE_WITH_TIMEOUT(answers.states.size(), 1, 20000);
        QCOMPARE(answers.states.first(), reachable);
        // The check and then its thread release themselves.
        QTRY_VERIFY_WITH_TIMEOUT(thread.isNull(), 5000);
        // Gives a wrongly repeated answer time to arrive before the number of answers is compared
        // again.
        QTest::qWait(50);
        QCOMPARE(answers.states.size(), 1);
        OnlineFetch::setTransferTimeout(0);
    }

    // The check stays pending on the silent listener, so the label keeps its first text. Nothing
    // in the loop runs the event loop, so a timer can't add a step between calls. "Checking
    // connection" is 19 characters long, and mid(19) leaves just the dots, which go from three
    // back to none.
    void progressDots()
    {
        PluginWidget panel;
        panel.startCatalogue(m_cache, m_server.address() + QStringLiteral("/plugins"), QString(), QString());
        auto *label = panel.findChild<QLabel *>(QStringLiteral("label_3"));
        QCOMPARE(label->text(), QStringLiteral("Checking connection"));
        QStringList shown;
        for (int i = 0; i < 5; ++i) {
            QMetaObject::invokeMethod(&panel, "updateProgressBar");
            shown << label->text().mid(19);
        }
        QCOMPARE(shown, (QStringList{".", "..", "...", "", "."}));
    }

    // Offline: the cache's tiles, or the failure text and the site button.
    void offline_data()
    {
        QTest::addColumn<bool>("cached");
        QTest::newRow("with a cache") << true;
        QTest::newRow("without") << false;
    }
    // The check is refused at once here. With a cached entry the window shows its tile and keeps
    // the site button hidden; without one it shows the failure text, and the button leads to the
    // site's extension list.
    void offline()
    {
        QFETCH(bool, cached);
        QSettings().setValue(QStringLiteral("Online/connectionCheckAddress"), closedAddress());
        if (cached) {
            // Written by hand in the form a reading leaves behind. The New=true line is what gives
            // the tile its "Novelty" heading, as no date is available offline.
            QVERIFY(writeFile(m_cache + QStringLiteral("/1/test.txt"), "Title=Cached\nPrice=100\nNew=true\n"));
            QVERIFY(writeFile(m_cache + QStringLiteral("/1/news1.png"), png()));
        }
        PluginWidget panel;
        panel.startCatalogue(m_cache, m_server.address() + QStringLiteral("/plugins"), QString(), QString());
        auto *label = panel.findChild<QLabel *>(QStringLiteral("label_3"));
        auto *site = panel.findChild<QPushButton *>(QStringLiteral("pwButtonSite"));
        auto *col1 = panel.findChild<QListWidget *>(QStringLiteral("pwListWidgetAccessToBuyCol1"));
        panel.show();
        if (cached) {
            QTRY_COMPARE_WITH_TIMEOUT(col1->count(), 1, 20000);
            QCOMPARE(tilesOf<QLabel>(col1, "purchaseTitle").first()->text(), QStringLiteral("Cached"));
            QCOMPARE(tilesOf<QGroupBox>(col1, "purchaseFrame").first()->title(), QStringLiteral("Novelty"));
            QVERIFY(!site->isVisible());
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(site->isVisible(), 20000);
        QCOMPARE(label->text(),
                 QStringLiteral("Failed to load program extension data. To view available extensions, go to the site."));
        QCOMPARE(site->text(), QStringLiteral("Extension directory"));
        site->click();
        QCOMPARE(OnlineGuard::openedUrls(),
                 QList<QUrl>{QUrl(m_server.address() + QStringLiteral("/addons/list-addons.php"))});
    }

    // Names are signalled until hideNewLabel; later ones are stored as seen.
    void newNames()
    {
        // No catalogue is started; the entries are handed straight to the window's slots. Stored
        // values are text: "false" for a name not yet seen, "true" once it has been.
        PluginWidget panel;
        QSignalSpy signalled(&panel, &PluginWidget::onShowNewPlugin);
        auto offer = [&panel](const QString &title) {
            itemModel item;
            item.title = title;
            QMetaObject::invokeMethod(&panel, "setItemForBuyMenu", Q_ARG(itemModel, item));
        };
        offer(QStringLiteral("A"));
        // A slash separates groups in QSettings keys, so the name is stored as "B_C"; otherwise it
        // would end up as key C inside a group B.
        QMetaObject::invokeMethod(&panel, "setItemForExtensionsMenu", Q_ARG(QString, QString()),
                                  Q_ARG(QString, QStringLiteral("B/C")));
        offer(QString()); // no title: dropped
        QCOMPARE(signalled.size(), 2);
        QCOMPARE(panel.purchaseCount(), 1);
        QSettings settings;
        settings.beginGroup(QLatin1String(PluginWidget::SeenGroup));
        QCOMPARE(settings.allKeys(), (QStringList{"A", "B_C"}));
        QCOMPARE(settings.value(QStringLiteral("A")).toString(), QStringLiteral("false"));
        // Marks the names stored so far as seen and also ends signalling for this window, so D
        // below is stored as "true" straight away.
        panel.hideNewLabel();
        QCOMPARE(settings.value(QStringLiteral("B_C")).toString(), QStringLiteral("true"));
        offer(QStringLiteral("D"));
        QCOMPARE(signalled.size(), 2);
        QCOMPARE(settings.value(QStringLiteral("D")).toString(), QStringLiteral("true"));

        // A second window signals again but takes the stored names into account: the untitled
        // entry is dropped, A is already seen, and only E counts, which gives one signal.
        PluginWidget later;
        QSignalSpy again(&later, &PluginWidget::onShowNewPlugin);
        QMetaObject::invokeMethod(&later, "setItemForBuyMenu", Q_ARG(itemModel, itemModel()));
        itemModel seen;
        seen.title = QStringLiteral("A");
        QMetaObject::invokeMethod(&later, "setItemForBuyMenu", Q_ARG(itemModel, seen));
        seen.title = QStringLiteral("E");
        QMetaObject::invokeMethod(&later, "setItemForBuyMenu", Q_ARG(itemModel, seen));
        QCOMPARE(again.size(), 1);
    }

    // Five purchases: columns of 3 and 2, paging from the fifth, Next and Back states.
    void purchasePaging()
    {
        PluginWidget panel;
        // The catalogue address is a closed port, so the reading started by updateStateConnection
        // adds no tiles to the five made here.
        panel.startCatalogue(m_cache, closedAddress(), QString(), QString());
        QMetaObject::invokeMethod(&panel, "updateStateConnection", Q_ARG(bool, true));
        // isVisible() is false for children of a hidden window, so the window has to be shown
        // before the button states are compared.
        panel.show();
        auto *col1 = panel.findChild<QListWidget *>(QStringLiteral("pwListWidgetAccessToBuyCol1"));
        auto *col2 = panel.findChild<QListWidget *>(QStringLiteral("pwListWidgetAccessToBuyCol2"));
        auto *next = panel.findChild<QPushButton *>(QStringLiteral("pwButtonNext"));
        auto *back = panel.findChild<QPushButton *>(QStringLiteral("pwButtonBack"));
        // Tiles go to the two columns in turn: 1, 3 and 5 to the first, 2 and 4 to the second.
        // Four fit on screen, so Next appears with the fifth.
        for (int i = 1; i <= 5; ++i) {
            itemModel item;
            item.title = QStringLiteral("Item %1").arg(i);
            item.price = QStringLiteral("100");
            item.order = QStringLiteral("https://shop.example/%1").arg(i);
            QMetaObject::invokeMethod(&panel, "setItemForBuyMenu", Q_ARG(itemModel, item));
            QCOMPARE(next->isVisible(), i == 5);
        }
        QCOMPARE(col1->count(), 3);
        QCOMPARE(col2->count(), 2);
        QCOMPARE(panel.findChild<QLabel *>(QStringLiteral("pwLabelAccessToBuy"))->text(),
                 QStringLiteral("Available for purchase (5)"));
        QVERIFY(next->isEnabled() && !back->isEnabled());
        // A step moves both columns together by one row, not by a full page. With three rows in
        // the longer column, one step reaches the end, so Next goes off and Back comes on.
        next->click();
        QCOMPARE(col1->currentRow(), 1);
        QCOMPARE(col2->currentRow(), 1);
        QVERIFY(!next->isEnabled() && back->isEnabled());
        QCOMPARE(col1->verticalScrollBar()->value(), 1);
        back->click();
        QCOMPARE(col1->currentRow(), 0);
        QVERIFY(next->isEnabled() && !back->isEnabled());

        // The wheel moves none of the lists.
        for (QListWidget *list : panel.findChildren<QListWidget *>()) {
            // Back has returned the first column to the top, so it has room to scroll down; an
            // unchanged position means the wheel was ignored, not that the end was reached.
            const int before = list->verticalScrollBar()->value();
            QWheelEvent wheel(QPointF(10, 10), list->viewport()->mapToGlobal(QPoint(10, 10)), QPoint(), QPoint(0, -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            // The result must be true as well: the event has to count as handled, not merely have
            // no effect.
            QVERIFY(QCoreApplication::sendEvent(list->viewport(), &wheel));
            QCOMPARE(list->verticalScrollBar()->value(), before);
        }

        // Buy opens the tile's address; only https.
        tilesOf<QPushButton>(col2, "buyButton").first()->click();
        // The first tile of the second column is Item 2, hence the address ending in 2.
        QCOMPARE(OnlineGuard::openedUrls(), QList<QUrl>{QUrl(QStringLiteral("https://shop.example/2"))});
    }

    // Rows are filled up to whole pages of four: six extensions take 8 rows and 2 pages, one takes
    // 4 rows. A single page is reported as 0 pages.
    void ownedPages_data()
    {
        QTest::addColumn<int>("owned");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        QTest::newRow("four") << 4 << 4 << 0;
        QTest::newRow("six") << 6 << 8 << 2;
        QTest::newRow("one") << 1 << 4 << 0;
    }
    void ownedPages()
    {
        QFETCH(int, owned);
        QFETCH(int, rows);
        QFETCH(int, pages);
        PluginWidget panel;
        panel.startCatalogue(m_cache, closedAddress(), QString(), QString());
        QMetaObject::invokeMethod(&panel, "updateStateConnection", Q_ARG(bool, true));
        panel.show();
        auto *list = panel.findChild<QListWidget *>(QStringLiteral("pwListWidgetYourExtensions"));
        // The list stays hidden until the first extension arrives.
        QVERIFY(!list->isVisible());
        for (int i = 1; i <= owned; ++i)
            QMetaObject::invokeMethod(&panel, "setItemForExtensionsMenu", Q_ARG(QString, QString()),
                                      Q_ARG(QString, QStringLiteral("Tool %1").arg(i)));
        QVERIFY(list->isVisible());
        QCOMPARE(panel.findChild<QLabel *>(QStringLiteral("pwLabelYourExtensions"))->text(),
                 QStringLiteral("Your extensions (%1)").arg(owned));
        QCOMPARE(list->count(), rows);
        // The filler rows carry no name label, so the labels match the number of extensions even
        // where there are more rows.
        QCOMPARE(tilesOf<QLabel>(list, "extensionName").size(), owned);
        QCOMPARE(panel.pageCount(), pages);
        // Without a program, Open is off.
        QVERIFY(!tilesOf<QPushButton>(list, "openButton").first()->isEnabled());
        if (pages < 2)
            return;
        // Lets pending layout events run, so that the list knows its scroll range before the page
        // button is clicked.
        QTest::qWait(20);
        // Page buttons count from 0, so this is the second page. It scrolls to row 4, where the
        // fifth extension stands.
        panel.findChild<QPushButton *>(QStringLiteral("pageButton1"))->click();
        QCOMPARE(list->verticalScrollBar()->value(), 4);
        QCOMPARE(tilesOf<QLabel>(list, "extensionName").at(4)->text(), QStringLiteral("Tool 5"));
    }

    // Sale prices are rounded to whole numbers with halves going up: 990 less 15 % is 841.5 and
    // shows 842, less 5 % is 940.5 and shows 941. A discount of 0 or one that isn't a number gives
    // no sale. A price that isn't a number counts as 0 in the sum. The shorter "5 %" starts 4
    // pixels further right on the badge.
    void prices_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("salePrice"); // empty: no badge
        QTest::addColumn<QPoint>("badgeAt");
        QTest::newRow("15 %") << "990" << "15" << "842" << QPoint(21, -9);
        QTest::newRow("5 %") << "990" << "5" << "941" << QPoint(25, -9);
        QTest::newRow("no discount") << "990" << "0" << "" << QPoint();
        QTest::newRow("not a number") << "990" << "x" << "" << QPoint();
        QTest::newRow("price not a number") << "free" << "50" << "0" << QPoint(21, -9);
    }
    void prices()
    {
        QFETCH(QString, price);
        QFETCH(QString, discount);
        QFETCH(QString, salePrice);
        QFETCH(QPoint, badgeAt);
        PluginWidget panel;
        itemModel item;
        item.title = QStringLiteral("Sale");
        item.price = price;
        item.discount = discount;
        QMetaObject::invokeMethod(&panel, "setItemForBuyMenu", Q_ARG(itemModel, item));
        auto *col1 = panel.findChild<QListWidget *>(QStringLiteral("pwListWidgetAccessToBuyCol1"));
        // value(0) gives a null pointer for an empty list, so a missing tile fails the check below
        // instead of crashing the test.
        QLabel *old = tilesOf<QLabel>(col1, "purchasePrice").value(0);
        QVERIFY(old);
        const QString rouble = QStringLiteral(" ") + QChar(0x20BD);
        QCOMPARE(old->text(), price + rouble);
        // The original price is struck out and shrinks from 18 to 14 pixels only when a sale price
        // is shown beside it.
        QCOMPARE(old->font().strikeOut(), !salePrice.isEmpty());
        QCOMPARE(old->font().pixelSize(), salePrice.isEmpty() ? 18 : 14);
        const QList<QLabel *> sale = tilesOf<QLabel>(col1, "purchaseSalePrice");
        const QList<QLabel *> badge = tilesOf<QLabel>(col1, "saleBadge");
        QCOMPARE(sale.size(), salePrice.isEmpty() ? 0 : 1);
        QCOMPARE(badge.size(), salePrice.isEmpty() ? 0 : 1);
        if (salePrice.isEmpty())
            return;
        QCOMPARE(sale.first()->text(), salePrice + rouble);
        // The figure is painted into the badge's picture, so the accessible name is what can be
        // compared as text.
        QCOMPARE(badge.first()->accessibleName(), discount + QStringLiteral(" %"));
        QCOMPARE(badge.first()->pixmap()->size(), QSize(54, 54));
        QCOMPARE(PluginWidget::badgeTextOrigin(discount), badgeAt);
    }

    // The same item is sent twice, changed in between. As tiles alternate, the old one is first in
    // column 1 and the new one first in column 2, so the two headings can be looked up separately.
    void novelty()
    {
        PluginWidget panel;
        itemModel item;
        item.title = QStringLiteral("Old");
        QMetaObject::invokeMethod(&panel, "setItemForBuyMenu", Q_ARG(itemModel, item));
        item.title = QStringLiteral("New");
        item.isNew = true;
        QMetaObject::invokeMethod(&panel, "setItemForBuyMenu", Q_ARG(itemModel, item));
        QCOMPARE(tilesOf<QGroupBox>(panel.findChild<QListWidget *>(QStringLiteral("pwListWidgetAccessToBuyCol1")),
                                    "purchaseFrame")
                     .first()
                     ->title(),
                 QString());
        QCOMPARE(tilesOf<QGroupBox>(panel.findChild<QListWidget *>(QStringLiteral("pwListWidgetAccessToBuyCol2")),
                                    "purchaseFrame")
                     .first()
                     ->title(),
                 QStringLiteral("Novelty"));
    }

    // A window closed during a reading waits for its thread and leaves nothing behind.
    void closeWhileReading()
    {
        // Fifty announced entries with nothing behind them, on a server slowed by 200, keep the
        // reading busy long enough to close the window in the middle of it.
        serve(QStringLiteral("50"), {});
        m_server.setMode(LoopbackHttps::Mode::Slow, 200);
        // Allocated on the heap so the test decides the moment of destruction.
        auto *panel = new PluginWidget;
        panel->startCatalogue(m_cache, m_server.address() + QStringLiteral("/plugins"), QString(), QString());
        QMetaObject::invokeMethod(panel, "updateStateConnection", Q_ARG(bool, true));
        // The connection check goes to another listener, so two requests here mean the reading has
        // got past the count and is under way.
        QTRY_VERIFY_WITH_TIMEOUT(m_server.requests().size() >= 2, 20000);
        delete panel;
        // Calls still queued for the deleted window would be delivered during this wait, so a
        // leftover one shows up in this test and not in a later one.
        QTest::qWait(50);
    }
};

// Supplies main() with an application object, which the widgets need. The moc include has to
// follow because the Q_OBJECT classes are defined in this source file and not in a header.
QTEST_MAIN(TestExtensions)
#include "tst_extensions.moc"
