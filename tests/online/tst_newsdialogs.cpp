// The news feed files and both news dialogs against a loopback HTTPS site:
// key lookup, rectangles, suppression, links, the selection rule, sizes, and
// the texts shown as plain text.
// test-sources: ../support/loopbackhttps.cpp
#include "gui/widgets/buttons.h"
#include "loopbackhttps.h"
#include "online/newsdialog.h"
#include "online/newsdialogclassic.h"
#include "online/newsfeed.h"
#include "onlineguard.h"
#include "platform/apppaths.h"
#include "services/appservices.h"

#include <QBuffer>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QtTest>

namespace {
// Runs both news dialogs and the feed helpers against an HTTPS server owned by the test, so the
// feed text and pictures are whatever the current test registered. A network test stores its
// replies, calls start() and then polls requests, picture or visibility until the chain has got
// far enough to compare. The application clock reads g_now, whose minute selects the picture
// variant, while the last shown id and the follow choice live in QSettings. init() resets all of
// this before every row, so no row depends on the one before it.
QDateTime g_now(QDate(2026, 3, 10), QTime(10, 32));

// The colour does not matter, the pixel size does: tests derive dialog and picture sizes from it,
// for example 600 x 400 here becomes a 600 x 454 dialog in newsDialog().
QByteArray png(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(200, 120, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

// Lines are joined with CR LF and the last one gets no line end, so the text ends directly after
// the final value.
QByteArray feed(const QStringList &lines) { return LoopbackHttps::utf16(lines.join(QStringLiteral("\r\n"))); }

// Returns the whole list, so that comparing it catches an extra or missing opening as well as a
// wrong address.
QStringList openedLinks()
{
    QStringList links;
    for (const QUrl &url : OnlineGuard::openedUrls())
        links << url.toString();
    return links;
}
} // namespace

// One server instance serves every test. Each "_data" function fills the table for the test of the
// same name, which then runs once per row.
class TestNewsDialogs : public QObject
{
    Q_OBJECT

    LoopbackHttps m_server;


private slots:
    void initTestCase()
    {
        // If the server cannot start, Qt Test runs none of the test functions and prints the
        // server's own error text.
        QVERIFY2(m_server.start(), qPrintable(m_server.error()));
        QSettings().setValue(QStringLiteral("Online/siteAddress"), m_server.address());
        // The lambda reads g_now at each call, so a test can change the minute later without
        // installing the clock again.
        AppServices::setClock({nullptr, [] { return g_now; }});
    }

    void cleanupTestCase() { AppServices::setClock({}); }

    // The keys are removed rather than zeroed: classicNotShown() checks that VekNewsLastId is
    // absent, and newsVariantB() expects a ticked follow box with nothing stored.
    void init()
    {
        QSettings settings;
        settings.remove(QStringLiteral("VekNewsLastId"));
        settings.remove(QStringLiteral("VekNewsCheck"));
        m_server.clearReplies();
        m_server.clearRequests();
        OnlineGuard::clearOpenedUrls();
        // Back to an even minute, which means variant A. Without this, tests after newsVariantB()
        // would still run as variant B.
        g_now.setTime(QTime(10, 32));
    }

    void keys_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << QStringList{"Active=1", "NewsID=4"} << "NewsID" << "4";
        // The space stays in the value, so "Active= 1" is not equal to "1". The "inactive" row of
        // newsDialog_data() relies on this.
        QTest::newRow("space before the value") << QStringList{"Active= 1"} << "Active" << " 1";
        // A second "=" in the line makes the whole value read as empty, not as the text up to that
        // sign.
        QTest::newRow("url with a query") << QStringList{"ButtonA1_URL=https://x/a.php?b=c"} << "ButtonA1_URL" << "";
        // A key matches the start of a line and the first match wins. "IgnoreApp1" also begins
        // "IgnoreApp10=a,full", so the result is "a,full" and not "b,full".
        QTest::newRow("first of two prefixes") << QStringList{"IgnoreApp10=a,full", "IgnoreApp1=b,full"} << "IgnoreApp1"
                                               << "a,full";
        // The match starts at the first character, so a leading space hides the key and the lookup
        // ends as if the line were absent.
        QTest::newRow("indented line") << QStringList{" Title=x"} << "Title" << "";
        QTest::newRow("CR kept then trimmed") << QStringList{"Title=News\r"} << "Title" << "News";
        QTest::newRow("absent") << QStringList{"Title=x"} << "AB" << "";
    }
    // Each row goes through the functions of both dialog classes, so a parsing change made for
    // only one of them fails here.
    void keys()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QCOMPARE(NewsDialog::getValue(NewsDialog::findLine(lines, key)), value);
        QCOMPARE(NewsDialogClassic::getValue(NewsDialogClassic::findLine(lines, key)), value);
    }

    // The four numbers are left, top, right and bottom, while QRect takes width and height:
    // (10,20,110,70) gives 110 - 10 = 100 wide and 70 - 20 = 50 high. A wrong count or missing
    // parentheses give a null rectangle.
    void rectangles_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QRect>("rect");
        QTest::newRow("four numbers") << "(10,20,110,70)" << QRect(10, 20, 100, 50);
        QTest::newRow("no parentheses") << "10,20,110,70" << QRect();
        QTest::newRow("three numbers") << "(10,20,110)" << QRect();
        QTest::newRow("empty") << "" << QRect();
        // Parts that are not numbers count as 0 instead of voiding the rectangle: left 0, top 0,
        // right 30, bottom 40.
        QTest::newRow("not numbers") << "(a,b,30,40)" << QRect(0, 0, 30, 40);
    }
    void rectangles()
    {
        QFETCH(QString, value);
        QFETCH(QRect, rect);
        QCOMPARE(NewsDialog::parseRect(value), rect);
    }

    void suppressionAndLinks()
    {
        QCOMPARE(NewsFeed::appCode(), QStringLiteral("tessaly"));
        // The line must name the app code and then "full", both in any letter case. Another second
        // word, or none, does not suppress.
        QVERIFY(NewsDialog::isIgnored(QStringLiteral("IgnoreApp1=TesSaly,FULL")));
        QVERIFY(!NewsDialog::isIgnored(QStringLiteral("IgnoreApp1=tessaly,lite")));
        QVERIFY(!NewsDialog::isIgnored(QStringLiteral("IgnoreApp1=tessaly")));
        QVERIFY(!NewsDialog::isIgnored(QStringLiteral("IgnoreApp1")));
        // The classic check does not react to "tessaly", although appCode() returns it.
        // classicDialog() depends on this, since its feed carries the same line and must still be
        // shown.
        QVERIFY(!NewsFeed::classicSuppressed({"IgnoreApp1=tessaly,full"}));
        QVERIFY(NewsFeed::classicSuppressed({"IgnoreApp1=bad", "IgnoreApp2=VekCollage,full"}));
        // With an empty IgnoreApp1 the list does not suppress, whereas after the value "bad" above
        // the second line still counts.
        QVERIFY(!NewsFeed::classicSuppressed({"IgnoreApp1=", "IgnoreApp2=vekcollage,full"}));

        // "[appcode]" in the address is replaced by the app code, and the campaign tags follow.
        // utm_term is added only when the test name is not empty, as the next check shows.
        QCOMPARE(NewsDialog::makeLink(QStringLiteral("https://s/p-[appcode].php"), QString()),
                 QStringLiteral("https://s/p-tessaly.php?utm_source=soft2news&utm_campaign=tessaly"));
        QCOMPARE(NewsDialog::makeLink(QStringLiteral("https://s/p.php"), QStringLiteral("t7")),
                 QStringLiteral("https://s/p.php?utm_source=soft2news&utm_campaign=tessaly&utm_term=t7"));
        QCOMPARE(NewsFeed::articleLink(12),
                 AppPaths::siteAddress() + QStringLiteral("/news/12.php?utm_source=softnews&utm_medium=tessaly"));
        // Only lines inside the blocks count, so "Title=x" is dropped. Each line is trimmed, "&&"
        // becomes "&", and a last block without its end mark still contributes its lines.
        QCOMPARE(NewsFeed::bodyText({">> BEGIN_NEWS_BLOCK", "  one  ", ">> END_NEWS_BLOCK", "Title=x",
                                     ">> BEGIN_NEWS_BLOCK", "two && three"}),
                 QStringLiteral("one\ntwo & three"));
    }

    // The selection rule of the news dialog, through the server.
    void newsDialog_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("lastId");
        QTest::addColumn<bool>("shown");
        // A complete item that passes the rule. The rows below change one condition at a time, and
        // item.mid(1) drops the "Active=1" line so that another can take its place.
        const QStringList item{"Active=1", "NewsID=5", "Title=Spring && summer", "ButtonsCountA=1",
                               "ButtonA1_URL=" + QStringLiteral("https://127.0.0.1/offer.php"), "ButtonA1_Rect=(10,20,110,70)"};
        // An item is shown when its id differs from the stored one in the right direction: 5 after
        // 4 is shown, 5 after 5 is not.
        QTest::newRow("new item") << item << 4 << true;
        QTest::newRow("equal id") << item << 5 << false;
        QTest::newRow("inactive") << QStringList{"Active= 1"} + item.mid(1) << 0 << false;
        QTest::newRow("no title") << QStringList{"Active=1", "NewsID=5", "Title="} << 0 << false;
        QTest::newRow("suppressed") << item + QStringList{"IgnoreApp1=Tessaly,FULL"} << 0 << false;
        // With ButtonsCountA=0 the IgnoreApp1 line has no effect and the item is shown, unlike the
        // row above, whose item has one area.
        QTest::newRow("suppression needs areas")
            << QStringList{"Active=1", "NewsID=5", "Title=T", "ButtonsCountA=0", "IgnoreApp1=tessaly,full"} << 0 << true;
    }
    void newsDialog()
    {
        QFETCH(QStringList, lines);
        QFETCH(int, lastId);
        QFETCH(bool, shown);
        // A lastId of 0 leaves the key absent, which is the state of a first run.
        if (lastId)
            QSettings().setValue(QStringLiteral("VekNewsLastId"), lastId);
        m_server.setReply(QStringLiteral("/news2/news2.dat"), feed(lines));
        m_server.setReply(QStringLiteral("/news2/news2_a.png"), png(QSize(600, 400)));
        NewsDialog dialog;
        dialog.setModal(true);
        dialog.start();
        // Both requests are expected in every row: the picture is fetched even for an item that is
        // then not shown.
        QTRY_COMPARE_WITH_TIMEOUT(m_server.requests().size(), 2, 20000);
        // Waiting for the picture matters for the rows that show nothing. A visibility check right
        // after start() would pass before the text had even arrived.
        QTRY_VERIFY_WITH_TIMEOUT(dialog.picture(), 20000);
        QCOMPARE(dialog.isVisible(), shown);
        // The id is stored only for an item that was shown. A refused one leaves the earlier
        // value, so it stays 4, 5 or absent as the row set it.
        QCOMPARE(QSettings().value(QStringLiteral("VekNewsLastId"), 0).toInt(), shown ? 5 : lastId);
        if (!shown)
            return;
        // The dialog takes the picture's width and adds 54 to its height: 400 + 54 = 454.
        QCOMPARE(dialog.size(), QSize(600, 454));
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // 300 and 227 are half of 600 and 454. On an 800 x 600 area at the origin the centre is
        // (399, 299), giving (99, 72); qMax keeps the corner from going negative on a smaller
        // screen.
        QCOMPARE(dialog.pos(), QPoint(qMax(0, area.center().x() - 300), qMax(0, area.center().y() - 227)));
        if (dialog.buttonsCount() == 0)
            return;
        // The window title keeps "&&" as written, while the classic dialog's label shows a single
        // "&".
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Spring && summer"));
        QCOMPARE(dialog.linkAreas().size(), 1);
        QCOMPARE(dialog.linkAreas().first()->geometry(), QRect(10, 20, 100, 50));
        QVERIFY(dialog.linkAreas().first()->isVisible());
        dialog.linkAreas().first()->click();
        QCOMPARE(openedLinks(),
                 QStringList{QStringLiteral("https://127.0.0.1/offer.php?utm_source=soft2news&utm_campaign=tessaly")});
        QVERIFY(!dialog.isVisible());
    }

    // Variant B in an odd minute: its picture, keys and test name.
    void newsVariantB()
    {
        g_now.setTime(QTime(10, 33));
        // The A keys are there to be passed over: ButtonsCountA is 1 and ButtonsCountB is 2, so
        // the two link areas checked below can only come from the B keys.
        m_server.setReply(QStringLiteral("/news2/news2.dat"),
                          feed({"Active=1", "NewsID=9", "Title=T", "AB=1", "ButtonsCountA=1", "ButtonA1_Rect=(0,0,5,5)",
                                "TestNameB=blue", "ButtonsCountB=2", "ButtonB1_URL=https://127.0.0.1/b1.php",
                                "ButtonB1_Rect=(0,0,50,50)", "ButtonB2_URL=https://127.0.0.1/b2.php?x=1",
                                "ButtonB2_Rect=(60,0,90,50)"}));
        m_server.setReply(QStringLiteral("/news2/news2_b.png"), png(QSize(200, 100)));
        NewsDialog dialog;
        dialog.start();
        QTRY_VERIFY_WITH_TIMEOUT(dialog.isVisible(), 20000);
        QCOMPARE(m_server.requests().last(), QStringLiteral("/news2/news2_b.png"));
        QVERIFY(dialog.variantB());
        QCOMPARE(dialog.testName(), QStringLiteral("blue"));
        QCOMPARE(dialog.linkAreas().size(), 2);
        // The follow box writes at once and starts ticked.
        QVERIFY(dialog.followCheckBox()->isChecked());
        dialog.followCheckBox()->click();
        QCOMPARE(QSettings().value(QStringLiteral("VekNewsCheck")).toBool(), false);
        // An address with its own "=" reads empty: its link is no page.
        dialog.linkAreas().last()->click();
        QVERIFY(openedLinks().isEmpty());
        // The dialog closes on a click even though no page was opened.
        QVERIFY(!dialog.isVisible());
    }

    // Failed text or picture: nothing shown, or shown without the picture.
    void newsFailures()
    {
        // init() has cleared the replies, so the request for the text fails. The count must reach
        // exactly 1, as no picture is expected after a failed text.
        NewsDialog missing;
        missing.start();
        QTRY_COMPARE_WITH_TIMEOUT(m_server.requests().size(), 1, 20000);
        // The server counts a request before the dialog has handled the answer. The pause gives a
        // wrongly shown dialog time to appear.
        QTest::qWait(100);
        QVERIFY(!missing.isVisible());

        m_server.clearRequests();
        m_server.setReply(QStringLiteral("/news2/news2.dat"), feed({"Active=1", "NewsID=3", "Title=T"}));
        NewsDialog noPicture;
        noPicture.start();
        QTRY_VERIFY_WITH_TIMEOUT(noPicture.isVisible(), 20000);
        QVERIFY(!noPicture.picture());
        // The item counts as seen although its picture never came.
        QCOMPARE(QSettings().value(QStringLiteral("VekNewsLastId")).toInt(), 3);
    }

    void classicSizes_data()
    {
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<QSize>("size");
        // The base size is 640 x 393: 640 + 60 = 700 and 393 + 7 = 400. An absent or unreadable
        // number gives one less each way, 639 x 392, while a negative one is raised to 0 and gives
        // the base size.
        QTest::newRow("added 60 x 7") << QStringList{"FormAddW=60", "FormAddH=7"} << QSize(700, 400);
        QTest::newRow("absent") << QStringList() << QSize(639, 392);
        QTest::newRow("not numbers") << QStringList{"FormAddW=wide", "FormAddH="} << QSize(639, 392);
        QTest::newRow("bounded") << QStringList{"FormAddW=-500", "FormAddH=-9"} << QSize(640, 393);
    }
    void classicSizes()
    {
        QFETCH(QStringList, extra);
        QFETCH(QSize, size);
        NewsDialogClassic dialog;
        // fillNews() takes the lines directly, so this test needs no server reply and no picture.
        // ButtonCaption is required, as classicNotShown() checks.
        dialog.fillNews(QStringList{"Active=1", "NewsID=2", "Title=A && B", "ButtonCaption=More"} + extra);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.size(), size);
        // Equal minimum and maximum mean that the user cannot resize the dialog.
        QCOMPARE(dialog.minimumSize(), size);
        QCOMPARE(dialog.maximumSize(), size);
    }

    // The classic chain: picture first, then the text; plain text; the article link.
    void classicDialog()
    {
        QSettings().setValue(QStringLiteral("VekNewsLastId"), 1);
        m_server.setReply(QStringLiteral("/news/news.png"), png(QSize(400, 600)));
        m_server.setReply(QStringLiteral("/news/news.dat"),
                          feed({"Active=1", "NewsID=2", "Title=Cats && dogs", "ButtonCaption=Read on",
                                ">> BEGIN_NEWS_BLOCK", "  <b>Big</b> && bold  ", "second", ">> END_NEWS_BLOCK",
                                "IgnoreApp1=tessaly,full"}));
        NewsDialogClassic dialog;
        dialog.start();
        QTRY_VERIFY_WITH_TIMEOUT(dialog.isVisible(), 20000);
        QCOMPARE(m_server.requests(), (QStringList{QStringLiteral("/news/news.png"), QStringLiteral("/news/news.dat")}));
        // The picture is fitted into 183 x 194 with its proportions kept. At full width 400 x 600
        // would be about 274 high, so the height decides: 194 * 400 / 600 = 129.
        QCOMPARE(dialog.picture()->size(), QSize(129, 194));
        QCOMPARE(dialog.titleLabel()->text(), QStringLiteral("Cats & dogs"));
        QCOMPARE(dialog.titleLabel()->textFormat(), Qt::PlainText);
        // The tags stay visible as text because the label is set to plain text. Each body line is
        // trimmed and "&&" is reduced to "&".
        QCOMPARE(dialog.textLabel()->text(), QStringLiteral("<b>Big</b> & bold\nsecond"));
        QCOMPARE(dialog.textLabel()->textFormat(), Qt::PlainText);
        QCOMPARE(dialog.infoButton()->text(), QStringLiteral("Read on"));
        QCOMPARE(QSettings().value(QStringLiteral("VekNewsLastId")).toInt(), 2);
        dialog.infoButton()->click();
        QCOMPARE(openedLinks(), QStringList{NewsFeed::articleLink(2)});
        // Unlike a link area of NewsDialog, the classic button leaves its dialog open.
        QVERIFY(dialog.isVisible());
        dialog.followCheckBox()->click();
        QCOMPARE(QSettings().value(QStringLiteral("VekNewsCheck")).toBool(), false);

        // A small picture is scaled up to the picture area's width.
        dialog.setImage(QImage(150, 100, QImage::Format_RGB32));
        // Here the width decides: 183 * 100 / 150 = 122, which is below the 194 available.
        QCOMPARE(dialog.picture()->size(), QSize(183, 122));
    }

    void classicNotShown_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("no caption") << QStringList{"Active=1", "NewsID=2", "Title=T"};
        // The classic check also reacts to this name, in addition to the one used in
        // suppressionAndLinks().
        QTest::newRow("other product") << QStringList{"Active=1", "NewsID=2", "Title=T", "ButtonCaption=C",
                                                      "IgnoreApp1=vekslideshow,full"};
    }
    void classicNotShown()
    {
        QFETCH(QStringList, lines);
        NewsDialogClassic dialog;
        dialog.fillNews(lines);
        QVERIFY(!dialog.isVisible());
        // A refused item must not be stored as seen, so the key is still absent.
        QVERIFY(!QSettings().contains(QStringLiteral("VekNewsLastId")));
        // "Read more..." before any item opens nothing.
        dialog.infoButton()->click();
        QVERIFY(openedLinks().isEmpty());
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included after
// it.
QTEST_MAIN(TestNewsDialogs)
#include "tst_newsdialogs.moc"
