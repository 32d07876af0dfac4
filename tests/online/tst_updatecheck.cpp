// The update check and the classic update dialog against a loopback HTTPS
// site: the notice's encodings and line ends, the version comparison, the
// offer with its click areas, the A/B variant, the counters and the failures.
// test-sources: ../support/loopbackhttps.cpp
#include "loopbackhttps.h"
#include "online/newsfeed.h"
#include "online/onlinefetch.h"
#include "online/updatewidget.h"
#include "online/updatewidget2.h"
#include "onlineguard.h"
#include "platform/apppaths.h"
#include "services/appservices.h"
#include "slowdown.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QtEndian>
#include <QtTest>

namespace {
// The clock set in initTestCase reads this variable at each call, so a test moves the time by
// assigning to it. Minute 33 is odd, which draws variant B where a notice has one.
QDateTime g_now(QDate(2026, 3, 10), QTime(10, 33));
// Given to each UpdateWidget2 as the area to centre in, so the expected positions do not depend on
// the real screen.
const QRect Screen(0, 0, 1600, 1000);

// The line end can be chosen because the dialogs have to accept CRLF, LF and CR alike.
QByteArray notice(const QStringList &lines, const QString &end = QStringLiteral("\r\n"))
{
    return LoopbackHttps::utf16(lines.join(end));
}

QByteArray png(const QSize &size, QColor color = QColor(40, 90, 160))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

// The CRC-32 that PNG uses, worked out bit by bit: start with all ones, shift right, and invert at
// the end. Empty data gives 0, and "123456789" gives 0xcbf43926.
quint32 crc32(const QByteArray &data)
{
    quint32 crc = 0xffffffffu;
    for (const char c : data) {
        // The cast matters where char is signed: a byte from 0x80 up would be extended with ones
        // and flip the upper 24 bits too.
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = crc & 1 ? (crc >> 1) ^ 0xedb88320u : crc >> 1;
    }
    return ~crc;
}

// A PNG signature and header that announce a huge picture, with no pixel data.
QByteArray hugePngHeader(quint32 side)
{
    // The checksum covers the chunk's type and its data but not its length, so these two are built
    // together and the length is put in front later.
    QByteArray chunk("IHDR");
    char numbers[8];
    // PNG stores its numbers with the high byte first, whatever the machine's own order.
    qToBigEndian(side, numbers);
    qToBigEndian(side, numbers + 4);
    chunk.append(numbers, 8);
    // The explicit count keeps the zero bytes, at which a plain C string would end.
    chunk.append("\x08\x02\x00\x00\x00", 5);
    char length[4], crc[4];
    // 13 is the size of the data alone: 4 bytes of width, 4 of height and the 5 above, without the
    // 4 letters of the type.
    qToBigEndian(quint32(13), length);
    qToBigEndian(crc32(chunk), crc);
    // With a correct checksum the header passes as genuine, so the picture has to be turned down
    // for its size. A side of 20000 means 400 million pixels, or 1.6 GB at four bytes each.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(length, 4) + chunk + QByteArray(crc, 4);
}

// Cuts the site's address off by its length without comparing it, so the expected values begin at
// the path. The stored address must be the one the pages were opened with.
QStringList openedPages()
{
    QStringList pages;
    for (const QUrl &url : OnlineGuard::openedUrls())
        pages << url.toString().mid(AppPaths::siteAddress().size());
    return pages;
}
} // namespace

// All tests share one server and the application's settings. They rely on init for an empty state
// and on the CheckUpdate key to tell when a reply was handled.
class TestUpdateCheck : public QObject
{
    Q_OBJECT

    LoopbackHttps m_server;

    // Help-menu mode: the dialog is on screen while it checks, as exec shows it.
    void runShown(UpdateWidget2 &dialog)
    {
        // show returns at once where exec would block, so the test can go on and watch the dialog.
        dialog.show();
        dialog.start();
    }
    // Waits until the notice reply was read.
    void waitForNotice()
    {
        // Works only if the key was absent before the check began: init removes it, and a test
        // that checks more than once must remove it itself. On a timeout the macro leaves just
        // this helper, and the calling test runs on with a failure recorded.
        QTRY_VERIFY_WITH_TIMEOUT(QSettings().contains(QStringLiteral("CheckUpdate")), 20000);
    }

private slots:
    void initTestCase()
    {
        // The port is known only after the start, so the address is stored after it.
        QVERIFY2(m_server.start(), qPrintable(m_server.error()));
        QSettings().setValue(QStringLiteral("Online/siteAddress"), m_server.address());
        AppServices::setClock({nullptr, [] { return g_now; }});
    }

    void cleanupTestCase()
    {
        AppServices::setClock({});
        OnlineFetch::setTransferTimeout(0);
    }

    void init()
    {
        QSettings settings;
        // This also removes the stored variant of each version, so every test draws anew. The
        // address lies in the Online group, which childKeys does not list.
        for (const QString &key : settings.childKeys())
            if (key != QLatin1String("Online"))
                settings.remove(key);
        m_server.clearReplies();
        m_server.clearRequests();
        m_server.setMode(LoopbackHttps::Mode::Normal);
        OnlineGuard::clearOpenedUrls();
        // abTest moves the minute, and the tests after it expect the odd one again.
        g_now = QDateTime(QDate(2026, 3, 10), QTime(10, 33));
    }

    // The shared decoder and the news readers' line rule.
    void decoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // The number of lines expected from splitLines; -1 marks bytes that are not UTF-16, for
        // which only the missing key is checked.
        QTest::addColumn<int>("newsLines");
        const QString two = QStringLiteral("6.1\nx");
        QTest::newRow("mark LE") << LoopbackHttps::utf16(two) << two << 2;
        QTest::newRow("mark BE") << LoopbackHttps::utf16(two, true) << two << 2;
        QTest::newRow("no mark") << LoopbackHttps::utf16(two, false, false) << two << 2;
        // The extra byte is half a character and has to be dropped without spoiling the text
        // before it.
        QTest::newRow("odd last byte") << LoopbackHttps::utf16(two) + 'Z' << two << 2;
        // A CRLF pair counts as one break: three lines, with no empty ones in between.
        QTest::newRow("CRLF") << LoopbackHttps::utf16(QStringLiteral("a\r\nb\r\nc")) << QStringLiteral("a\r\nb\r\nc") << 3;
        QTest::newRow("CR only") << LoopbackHttps::utf16(QStringLiteral("a\rb\rc")) << QStringLiteral("a\rb\rc") << 3;
        QTest::newRow("empty") << QByteArray() << QString() << 0;
        QTest::newRow("mark only") << LoopbackHttps::utf16(QString()) << QString() << 0;
        // Text without any line break gives no lines at all, not one.
        QTest::newRow("one line") << LoopbackHttps::utf16(QStringLiteral("Active=1")) << QStringLiteral("Active=1") << 0;
        // Read in pairs, these 18 bytes become 9 unrelated characters, so there is no "Active"
        // left to find.
        QTest::newRow("8-bit text") << QByteArray("Active=1\nNewsID=3\n") << QString() << -1;
    }
    void decoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(int, newsLines);
        const QString decoded = OnlineFetch::decodeUtf16(bytes);
        if (newsLines < 0) { // 8-bit text yields no usable key
            QVERIFY(NewsFeed::value(NewsFeed::splitLines(decoded), QStringLiteral("Active")).isEmpty());
            return;
        }
        QCOMPARE(decoded, text);
        const QStringList lines = NewsFeed::splitLines(decoded);
        QCOMPARE(lines.size(), newsLines);
        // The exact match shows that no part of a line break sticks to the text.
        if (newsLines == 3)
            QCOMPARE(lines.last(), QStringLiteral("c"));
    }

    // What the menu's check says for each announced version, and what it stores.
    void versions_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("outcome");
        // The notes and an area count of 0, which complete a notice after its version.
        const QStringList tail{QStringLiteral("notes"), QStringLiteral("0")};
        QTest::newRow("6.0") << notice(QStringList{"6.0"} + tail) << 200 << "latest";
        // The blanks are ignored and the version is compared as a number, so 6.00 equals 6.0.
        QTest::newRow("6.00") << notice(QStringList{" 6.00 "} + tail) << 200 << "latest";
        QTest::newRow("5.9") << notice(QStringList{"5.9"} + tail) << 200 << "latest";
        QTest::newRow("6.01") << notice(QStringList{"6.01"} + tail) << 200 << "offer";
        QTest::newRow("7 with LF") << notice(QStringList{"7"} + tail, QStringLiteral("\n")) << 200 << "offer";
        QTest::newRow("7 with CR") << notice(QStringList{"7"} + tail, QStringLiteral("\r")) << 200 << "offer";
        QTest::newRow("not a number") << notice(QStringList{"seven"} + tail) << 200 << "silent";
        // Version 7 would be newer, but without the third line the notice is not used, and the
        // dialog closes without a sentence.
        QTest::newRow("two lines") << notice({"7", "notes"}) << 200 << "silent";
        QTest::newRow("HTML page") << QByteArray("<html>\n<body>\nMoved\n</body>\n</html>\n") << 200 << "silent";
        // The body would be a valid offer; the status alone makes this a failure.
        QTest::newRow("404") << notice(QStringList{"7"} + tail) << 404 << "failed";
        // An empty reply counts as a failed check, while an unusable one such as the HTML page
        // above ends silently.
        QTest::newRow("empty") << QByteArray() << 200 << "failed";
    }
    void versions()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, outcome);
        m_server.setReply(QStringLiteral("/updates2.txt"), body, status);
        m_server.setReply(QStringLiteral("/updates-full-1.png"), png(QSize(600, 380)));
        UpdateWidget2 dialog(Screen);
        runShown(dialog);
        waitForNotice();
        QSettings settings;
        if (outcome == QLatin1String("offer")) {
            // The key awaited above is written before the picture is there, because the picture
            // takes a second request.
            QTRY_VERIFY(dialog.picture());
            QVERIFY(dialog.isVisible());
            QCOMPARE(dialog.size(), QSize(600, 380));
            // Centred with whole numbers: QRect(0, 0, 1600, 1000) has its centre at (799, 499),
            // and half of 600 x 380 taken off leaves (499, 309).
            QCOMPARE(dialog.pos(), QPoint(499, 309));
            QCOMPARE(settings.value(QStringLiteral("CheckUpdatesCount")).toInt(), 1);
            return;
        }
        QVERIFY(!settings.contains(QStringLiteral("CheckUpdatesCount")));
        QVERIFY(!settings.contains(QStringLiteral("LastVerCheckUpdates")));
        if (outcome == QLatin1String("silent")) {
            QTRY_VERIFY(!dialog.isVisible());
            QVERIFY(dialog.messageText().isEmpty());
            return;
        }
        QCOMPARE(dialog.messageText(), outcome == QLatin1String("latest") ? QStringLiteral("You are using the latest version.")
                                                                         : QStringLiteral("Failed to check for updates."));
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.size(), QSize(570, 258));
        QVERIFY(dialog.exitButton()->isVisible());
        // Without an offer no picture may be requested, so the notice is the only path the server
        // saw.
        QVERIFY(m_server.requests() == QStringList{QStringLiteral("/updates2.txt")});
        dialog.exitButton()->click();
        QVERIFY(!dialog.isVisible());
    }

    // The schedule's check (a services-owned dialog) shows no sentence: a hidden dialog stays hidden.
    void scheduledLatestStaysHidden()
    {
        m_server.setReply(QStringLiteral("/updates2.txt"), notice({"6.0", "", "0"}));
        AppServices *services = AppServices::instance();
        // No date of an earlier check is stored after init, so the check is due and the starter
        // returns true.
        QVERIFY(services->startCheckUpdates2());
        UpdateWidget2 *dialog = services->scheduledUpdateDialog();
        QVERIFY(dialog);
        QVERIFY(dialog->isModal());
        QVERIFY(!dialog->parent());
        waitForNotice();
        // The sentence is set even though nobody sees it; only showing the dialog is left out.
        QCOMPARE(dialog->messageText(), QStringLiteral("You are using the latest version."));
        QVERIFY(!dialog->isVisible());
        // The stored time comes from the test's clock, which makes an exact comparison possible.
        QCOMPARE(QSettings().value(QStringLiteral("CheckUpdate")).toDateTime(), g_now);

        // The classic dialog through its own starter: checked 0 days ago, so not due.
        QVERIFY(!services->startCheckUpdates());
        // Makes the check due again, and also lets waitForNotice wait for the new reply and not
        // find the old key.
        QSettings().remove(QStringLiteral("CheckUpdate"));
        // The classic dialog reads its own file, where the third line is a change to list and not
        // a number.
        m_server.setReply(QStringLiteral("/updates.txt"), notice({"6.0", "", "x"}));
        QVERIFY(services->startCheckUpdates());
        QVERIFY(services->classicUpdateDialog()->isModal());
        waitForNotice();
        QCOMPARE(services->classicUpdateDialog()->currentPage(), int(UpdateWidget::ResultPage));
        QVERIFY(!services->classicUpdateDialog()->isVisible());
    }

    // Redirects are followed; no complete answer within the transfer timeout
    // fails like a refused connection.
    void transport_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<bool>("redirect");
        QTest::addColumn<QString>("message");
        const QString latest = QStringLiteral("You are using the latest version.");
        const QString failed = QStringLiteral("Failed to check for updates.");
        QTest::newRow("redirect") << int(LoopbackHttps::Mode::Normal) << 0 << true << latest;
        // Not scaled by the slowdown: 50 ms stays far below the timeout, which is at least 600 ms
        // if the factor is 1 or more.
        QTest::newRow("slow within the timeout") << int(LoopbackHttps::Mode::Slow) << 50 << false << latest;
        // Scaled by the same factor as the timeout, so the delay is always over three times as
        // long: 2000 against 600.
        QTest::newRow("slow past the timeout") << int(LoopbackHttps::Mode::Slow) << 2000 * TestSupport::slowdown() << false << failed;
        QTest::newRow("silent") << int(LoopbackHttps::Mode::Silent) << 0 << false << failed;
    }
    void transport()
    {
        QFETCH(int, mode);
        QFETCH(int, delayMs);
        QFETCH(bool, redirect);
        QFETCH(QString, message);
        // Set before the dialog starts its request, and long enough for a quick answer on a slow
        // machine.
        OnlineFetch::setTransferTimeout(600 * TestSupport::slowdown());
        m_server.setMode(LoopbackHttps::Mode(mode), delayMs);
        if (redirect) {
            LoopbackHttps::Reply moved;
            moved.status = 302;
            // The target has no host, so it must be resolved against the address that was asked.
            moved.headers << qMakePair(QByteArray("Location"), QByteArray("/moved/updates2.txt"));
            m_server.setReply(QStringLiteral("/updates2.txt"), moved);
            m_server.setReply(QStringLiteral("/moved/updates2.txt"), notice({"6.0", "", "0"}));
        } else {
            m_server.setReply(QStringLiteral("/updates2.txt"), notice({"6.0", "", "0"}));
        }
        UpdateWidget2 dialog(Screen);
        runShown(dialog);
        waitForNotice();
        // Reset before the comparison, because a failing QCOMPARE returns at once and would leave
        // the short timeout to the tests that follow.
        OnlineFetch::setTransferTimeout(0);
        QCOMPARE(dialog.messageText(), message);
    }

    // The same newer version counts its offers up to 6; another one starts again.
    void offerCounter()
    {
        m_server.setReply(QStringLiteral("/updates-full-1.png"), png(QSize(40, 30)));
        QList<int> counts;
        for (const char *version : {"6.5", "6.5", "6.5", "6.5", "6.5", "6.5", "6.5", "6.5", "7"}) {
            // Otherwise waitForNotice would find the key of the round before and the counter would
            // be read too early.
            QSettings().remove(QStringLiteral("CheckUpdate"));
            m_server.setReply(QStringLiteral("/updates2.txt"), notice({QLatin1String(version), "", "0"}));
            UpdateWidget2 dialog(Screen);
            dialog.start();
            waitForNotice();
            counts << QSettings().value(QStringLiteral("CheckUpdatesCount")).toInt();
            // Lets the picture arrive before the dialog of this round is destroyed.
            QTRY_VERIFY(dialog.picture());
        }
        // Eight offers of 6.5 count up to 6 and stay there for the seventh and eighth; version 7
        // starts at 1.
        QCOMPARE(counts, (QList<int>{1, 2, 3, 4, 5, 6, 6, 6, 1}));
        QCOMPARE(QSettings().value(QStringLiteral("LastVerCheckUpdates")).toDouble(), 7.0);
    }

    // The offer's click areas and what they open.
    void offerAreas()
    {
        const QString site = m_server.address();
        // The 5 is the number of area lines that follow it. Each holds a name, a rectangle as
        // left, top, right and bottom, a field the test fills with x, and for links an address.
        // The campaign lines come after them.
        m_server.setReply(QStringLiteral("/updates2.txt"),
                          notice({"6.5", "changes", "5",
                                  "ButtonDownload|||(10,20,110,70)|||x|||",
                                  "buttonClose|||(200,20,240,60)|||x|||",
                                  "ButtonURL|||(300,300,340,330)|||x|||" + site + "/pa\tge.php\t",
                                  "ButtonURL|||(1,2,3)|||x|||" + site + "/short.php",
                                  "ButtonURL|||(0,0,10,10)|||x|||http://127.0.0.1/plain.php",
                                  "AB-UTM", "UTM2-A=utm_source=x"}));
        m_server.setReply(QStringLiteral("/updates-full-1.png"), png(QSize(600, 400)));
        UpdateWidget2 dialog(Screen);
        dialog.start();
        QTRY_VERIFY_WITH_TIMEOUT(dialog.isVisible(), 20000);
        // The last two numbers are edges, not sizes: (10,20,110,70) gives a width of 110 - 10 =
        // 100 and a height of 70 - 20 = 50.
        QCOMPARE(dialog.downloadButton()->geometry(), QRect(10, 20, 100, 50));
        QVERIFY(dialog.downloadButton()->isVisible());
        QVERIFY(!dialog.closeButton()->isVisible()); // "buttonClose" is not a name
        QCOMPARE(dialog.linkAreas().size(), 2);       // the three-number rectangle is skipped
        QCOMPARE(dialog.linkAreas().first()->geometry(), QRect(300, 300, 40, 30));

        // The address holds a tab in the middle and one at the end; the page opened must be free
        // of both.
        dialog.linkAreas().first()->click();
        dialog.linkAreas().last()->click(); // plain http is refused
        QCOMPARE(openedPages(), QStringList{QStringLiteral("/page.php")});
        // The list keeps growing, so it is emptied before the download pages are compared.
        OnlineGuard::clearOpenedUrls();
        dialog.downloadButton()->click();
        dialog.downloadButton()->click();
        QCOMPARE(openedPages(), (QStringList{QStringLiteral("/download-full.php?utm_source=x"),
                                             QStringLiteral("/download-full.php?utm_source=x&utm_source=x")}));
    }

    // Variant B is drawn in an odd minute, kept for its version, and reads its own block.
    void abTest()
    {
        // Variant A's count and areas come first. The block after "AB-Test" has its own count and
        // areas for B, and the campaign lines name both variants.
        const QStringList body{"6.5", "changes", "1", "ButtonDownload|||(0,0,50,50)|||x|||", "AB-Test",
                               "2", "ButtonDownload|||(100,100,150,150)|||x|||", "ButtonClose|||(0,0,20,20)|||x|||",
                               "AB-UTM", "UTM2-A=utm_source=a", "UTM2-B=utm_source=b"};
        m_server.setReply(QStringLiteral("/updates2.txt"), notice(body));
        // Variant B has a picture address of its own. A's picture is not served until after the
        // loop, so a dialog that chose A would not appear.
        m_server.setReply(QStringLiteral("/updates-full-1-ab.png"), png(QSize(300, 200), Qt::red));
        // Minute 33 draws B and stores it for 6.5. Minute 34 would draw A, so B in the second
        // round proves that the stored choice wins.
        for (int minute : {33, 34}) {
            g_now.setTime(QTime(10, minute));
            OnlineGuard::clearOpenedUrls();
            UpdateWidget2 dialog(Screen);
            dialog.start();
            // Waits for the dialog and not for the CheckUpdate key, which is still there from the
            // first round.
            QTRY_VERIFY_WITH_TIMEOUT(dialog.isVisible(), 20000);
            QCOMPARE(QSettings().value(QStringLiteral("VekCheckUpdatesAB-6.5")).toBool(), true);
            QCOMPARE(m_server.requests().last(), QStringLiteral("/updates-full-1-ab.png"));
            // B's rectangle (100,100,150,150); reading A's block would give (0, 0, 50, 50).
            QCOMPARE(dialog.downloadButton()->geometry(), QRect(100, 100, 50, 50));
            QVERIFY(dialog.closeButton()->isVisible());
            dialog.downloadButton()->click();
            QCOMPARE(openedPages(), QStringList{QStringLiteral("/download-full.php?utm_source=b")});
            dialog.closeButton()->click();
            QVERIFY(!dialog.isVisible());
        }
        // An even minute draws A for a version not seen yet.
        g_now.setTime(QTime(10, 34));
        // Only the version changes, so the stored choice for 6.5 does not apply and a new one is
        // drawn.
        m_server.setReply(QStringLiteral("/updates2.txt"), notice(QStringList{"6.6"} + body.mid(1)));
        m_server.setReply(QStringLiteral("/updates-full-1.png"), png(QSize(300, 200)));
        UpdateWidget2 dialog(Screen);
        dialog.start();
        QTRY_VERIFY_WITH_TIMEOUT(dialog.isVisible(), 20000);
        // A missing key would read as false too, so it is the geometry below that shows A's block
        // was used.
        QCOMPARE(QSettings().value(QStringLiteral("VekCheckUpdatesAB-6.6")).toBool(), false);
        QCOMPARE(dialog.downloadButton()->geometry(), QRect(0, 0, 50, 50));
    }

    // An offer without its picture, or without the variant's campaign line, shows nothing.
    void offerWithoutPicture_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QByteArray>("picture");
        QTest::addColumn<bool>("shown");
        const QStringList plain{"7", "", "0"};
        QTest::newRow("count 0") << plain << png(QSize(64, 48)) << true;
        // The count promises 100 areas but one line follows: reading has to stop at the end of the
        // notice, and the offer is still shown.
        QTest::newRow("count past the end") << QStringList{"7", "", "100", "ButtonClose|||(0,0,9,9)|||x|||"}
                                            << png(QSize(64, 48)) << true;
        QTest::newRow("larger than the screen") << plain << png(QSize(3000, 2000)) << true;
        // The header is well formed but announces 20000 x 20000 pixels, so it must be refused
        // before memory is taken for them.
        QTest::newRow("huge picture header") << plain << hugePngHeader(20000) << false;
        QTest::newRow("not a picture") << plain << QByteArray("GIF89a") << false;
        // The notice has a campaign block, but only with B's line, and without an "AB-Test" block
        // the variant is A. The rows without any campaign block are shown.
        QTest::newRow("no campaign line") << QStringList{"7", "", "0", "AB-UTM", "UTM2-B=utm_source=b"}
                                          << png(QSize(64, 48)) << false;
    }
    void offerWithoutPicture()
    {
        QFETCH(QStringList, lines);
        QFETCH(QByteArray, picture);
        QFETCH(bool, shown);
        m_server.setReply(QStringLiteral("/updates2.txt"), notice(lines));
        m_server.setReply(QStringLiteral("/updates-full-1.png"), picture);
        UpdateWidget2 dialog(Screen);
        runShown(dialog); // help-menu mode: the waiting dialog closes
        waitForNotice();
        // The offer is counted when the notice is read, so the counter is 1 even where the picture
        // then fails.
        QCOMPARE(QSettings().value(QStringLiteral("CheckUpdatesCount")).toInt(), 1);
        if (shown) {
            QTRY_VERIFY(dialog.picture());
            const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
            // The limit is the real screen, not the Screen constant, and applies to each side
            // alone: a 3000 x 2000 picture on 1920 x 1080 free pixels gives a dialog of 1920 x
            // 1080.
            QCOMPARE(dialog.size(), dialog.picture()->size().boundedTo(screen));
            QVERIFY(dialog.width() <= screen.width() && dialog.height() <= screen.height());
            QVERIFY(!dialog.downloadButton()->isVisible());
            QVERIFY(dialog.linkAreas().isEmpty());
        } else {
            QTRY_VERIFY(!dialog.isVisible());
            QVERIFY(!dialog.picture());
        }
    }

    // The classic dialog's pages.
    void classicDialog_data()
    {
        QTest::addColumn<QByteArray>("body");
        // 1 is the result page with a single sentence, 2 the page that offers the new version.
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("checked");
        QStringList ten{"6.5", "notes"};
        // Ten changes with blanks around them, to show that the list is cut to five and each entry
        // is trimmed.
        for (int i = 1; i <= 10; ++i)
            ten << QStringLiteral("  change %1  ").arg(i);
        QTest::newRow("CRLF 6.1") << notice({"6.1", "notes", "first"}) << 2 << "6.1" << true;
        QTest::newRow("6.0") << notice({"6.0", "notes", "first"}) << 1 << "You are using the latest version." << true;
        // Here a notice that is too short counts as a failure, and no check date is stored.
        QTest::newRow("two lines") << notice({"6.5", "notes"}) << 1 << "Failed to check for updates." << false;
        QTest::newRow("ten changes") << notice(ten, QStringLiteral("\n")) << 2 << "6.5" << true;
        QTest::newRow("markup") << notice({"6.5", "notes", "<b>bold</b>"}) << 2 << "6.5" << true;
    }
    void classicDialog()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, page);
        QFETCH(QString, text);
        QFETCH(bool, checked);
        m_server.setReply(QStringLiteral("/updates.txt"), body);
        UpdateWidget dialog;
        QVERIFY(!dialog.productPicture().isNull());
        QCOMPARE(dialog.globePicture().size(), QSize(36, 36));
        dialog.start();
        QCOMPARE(dialog.currentPage(), int(UpdateWidget::CheckingPage));
        QCOMPARE(dialog.stateLabel()->text(), QStringLiteral("Checking updates..."));
        // The page is awaited and not the CheckUpdate key, since a failed check never writes that
        // key in this dialog.
        QTRY_VERIFY_WITH_TIMEOUT(dialog.currentPage() != UpdateWidget::CheckingPage, 20000);
        QCOMPARE(dialog.currentPage(), page);
        QCOMPARE(QSettings().contains(QStringLiteral("CheckUpdate")), checked);
        if (page == UpdateWidget::ResultPage) {
            QCOMPARE(dialog.resultLabel()->text(), text);
            // A check without an offer stays out of sight; only the offer brings this dialog up.
            QVERIFY(!dialog.isVisible());
            return;
        }
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.versionLabel()->text(), text);
        QCOMPARE(dialog.infoButton()->text(), QStringLiteral("Download update"));
        const QString changelog = dialog.changelogLabel()->text();
        // The tag is a plain char pointer, so it is wrapped in a QByteArray to compare the text
        // and not the address.
        if (QByteArray(QTest::currentDataTag()) == "ten changes") {
            QCOMPARE(changelog.count(QStringLiteral("\u2022 ")), 5);
            // The bullet and the <p> right beside the text show that the blanks of the notice's
            // line are gone.
            QVERIFY(changelog.contains(QStringLiteral("\u2022 change 5<p>")));
            QVERIFY(!changelog.contains(QStringLiteral("change 6")));
        } else if (QByteArray(QTest::currentDataTag()) == "markup") {
            // The label's text is HTML, so tags that come from the notice must be escaped to
            // appear as plain characters.
            QVERIFY(changelog.contains(QStringLiteral("&lt;b&gt;bold&lt;/b&gt;")));
        } else {
            QVERIFY(changelog.contains(QStringLiteral("\u2022 first<p>")));
        }
        // The classic notice has no campaign lines, so the page is opened without a query.
        dialog.infoButton()->click();
        QCOMPARE(openedPages(), QStringList{QStringLiteral("/download-full.php")});
    }
};

QTEST_MAIN(TestUpdateCheck)
#include "tst_updatecheck.moc"
