// The extensions window tried as a new user would, through the real main
// window: open a photo, show the window, watch "Checking connection" give way
// to the catalogue of a loopback site, buy, and open an installed extension
// (a script in a temporary folder that leaves a marker file). Screenshots go
// to e2e-shots/ beside the build's programs.
// test-labels: gl
// test-sources: ../../support/toolframeharness.cpp ../../support/loopbackhttps.cpp
#include "gui/shell/extensionswindow.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/modepanel.h"
#include "listtiles.h"
#include "loopbackhttps.h"
#include "online/parser.h"
#include "online/pluginwidget.h"
#include "onlineguard.h"
#include "services/appservices.h"
#include "toolframeharness.h"

#include <QPainter>
#include <QBuffer>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using ToolFrameHarness::Frame;

namespace {

QByteArray icon(const QColor &colour)
{
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(4, 4, 56, 56), 12, 12);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

} // namespace

class TestExtensionsEndToEnd : public QObject
{
    Q_OBJECT
    QDir m_shots{QStringLiteral(TESSALY_BIN_DIR "/../e2e-shots/extensions")};
    LoopbackHttps m_server;
    QTemporaryDir m_dir;

    // A failing QVERIFY in here returns only from this helper, so the calling test goes on after a
    // picture could not be saved.
    void shoot(QWidget *window, const QString &name)
    {
        QVERIFY(window->grab().save(m_shots.filePath(name + QStringLiteral(".png"))));
    }

    // Fills the server with the connection check, a count, and for each record a text and an icon
    // in a folder numbered from 1, such as /plugins/1/test.txt and /plugins/1/news1.png.
    void serveCatalogue()
    {
        const QDateTime now = AppServices::currentDateTime();
        // An HTTP date has English day and month names and is in GMT, hence the C locale and the
        // conversion to UTC before the literal GMT is added.
        const QByteArray old =
            QLocale::c().toString(now.addDays(-60).toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'")).toLatin1();
        // The fourth record has the GUID of the uninstall list and the file name of the script
        // that newUser writes, so it counts as owned. Its PathToExeFile leaves no marker when run,
        // so the test passes only if start.sh is started.
        const QList<QStringList> records{
            {"Title=Frame Studio", "Description=Two hundred frames and passe-partouts for your prints.", "Price=990",
             "Discount=15", "Order=https://shop.example/buy?item=frames&ref=tessaly"},
            {"Title=Collage Maker", "Description=Lay out several photos on one page.", "Price=1490",
             "Order=https://shop.example/buy?item=collage"},
            {"Title=Slide Show", "Description=Music and transitions for your albums.", "Price=790", "Discount=5",
             "Order=http://shop.example/plain"},
            {"Title=Scanner Tools", "Description=Installed already.", "Price=490", "GUID=5E1F-0042", "NameFile=start.sh",
             "PathToExeFile=/bin/false"}};
        // One colour for each record, read by the same index: a fifth record needs a fifth colour,
        // or the loop reads past the end.
        const QColor colours[] = {QColor(220, 120, 60), QColor(70, 150, 220), QColor(120, 190, 90), QColor(200, 80, 160)};
        m_server.setReply(QStringLiteral("/check"), "<html>up</html>");
        m_server.setReply(QStringLiteral("/plugins/count.txt"), QByteArray::number(records.size()));
        for (int i = 0; i < records.size(); ++i) {
            LoopbackHttps::Reply reply;
            reply.body = records[i].join(QStringLiteral("\n")).toUtf8();
            // Only Collage Maker gets a date here, 60 days back, which puts it behind Slide Show
            // although its folder number is lower.
            if (i == 1)
                reply.headers.append({"Last-Modified", old});
            m_server.setReply(QStringLiteral("/plugins/%1/test.txt").arg(i + 1), reply);
            m_server.setReply(QStringLiteral("/plugins/%1/news1.png").arg(i + 1), icon(colours[i]));
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_shots.mkpath(QStringLiteral(".")));
        QVERIFY2(m_server.start(), qPrintable(m_server.error()));
        QVERIFY(m_dir.isValid());
    }

    // The script, the uninstall list, the settings and the server's replies are all in place
    // before the panel is shown, because showing it starts the connection check.
    void newUser()
    {
        // The installed extension: a script that leaves a marker, listed in a fake uninstall list.
        const QString folder = m_dir.filePath(QStringLiteral("Scanner Tools"));
        const QString marker = m_dir.filePath(QStringLiteral("started.txt"));
        QVERIFY(QDir().mkpath(folder));
        QFile script(folder + QStringLiteral("/start.sh"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho started > '" + marker.toUtf8() + "'\n");
        script.close();
        QVERIFY(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));
        const QString list = m_dir.filePath(QStringLiteral("uninstall.ini"));
        QFile lists(list);
        QVERIFY(lists.open(QIODevice::WriteOnly));
        // The section name wraps the catalogue's GUID in braces and adds a suffix. The display
        // name ends in 2, unlike the catalogue's title, so the check of the owned tile can tell
        // which of the two is shown.
        lists.write("[{5E1F-0042}_is1]\nInstallLocation=" + folder.toUtf8() + "\nDisplayName=Scanner Tools 2\n");
        lists.close();
        // The first path names a file that does not exist, so a missing list must not keep the
        // second from being read.
        InstalledExtensions::setListPaths({m_dir.filePath(QStringLiteral("none.ini")), list});
        QSettings().setValue(QStringLiteral("Online/siteAddress"), m_server.address());
        QSettings().setValue(QStringLiteral("Online/connectionCheckAddress"), m_server.address() + QStringLiteral("/check"));
        // A failing check returns from the function early, so the list paths are reset by a guard
        // that runs on every way out.
        const auto restore = qScopeGuard([] { InstalledExtensions::setListPaths({}); });
        serveCatalogue();

        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        QVERIFY(frame.openPhoto(QSize(640, 480)));
        QVERIFY(!ExtensionsWindow::find(window));

        PluginWidget *panel = ExtensionsWindow::show(window);
        QVERIFY(panel && panel->isVisible());
        QCOMPARE(panel->parentWidget(), window);
        QSignalSpy newOnes(panel, &PluginWidget::onShowNewPlugin);
        auto *status = panel->findChild<QLabel *>(QStringLiteral("label_3"));
        QVERIFY(status->isVisible());
        QVERIFY(status->text().startsWith(QStringLiteral("Checking connection")));
        shoot(panel, QStringLiteral("1-checking"));

        auto *col1 = panel->findChild<QListWidget *>(QStringLiteral("pwListWidgetAccessToBuyCol1"));
        auto *col2 = panel->findChild<QListWidget *>(QStringLiteral("pwListWidgetAccessToBuyCol2"));
        auto *owned = panel->findChild<QListWidget *>(QStringLiteral("pwListWidgetYourExtensions"));
        // The replies arrive through the event loop, which these waits keep running. Three records
        // are for sale and the fourth is owned.
        QTRY_COMPARE_WITH_TIMEOUT(panel->purchaseCount(), 3, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(panel->ownedCount(), 1, 30000);
        QVERIFY(!status->isVisible());
        QVERIFY(col1->isVisible() && col2->isVisible() && owned->isVisible());
        // New entries first (columns fill alternately): the 60-day-old one comes third.
        QStringList titles;
        // Reads the first column whole, then the second. Frame Studio, Slide Show and Collage
        // Maker, dealt out in turn, leave the first and third in col1 and Slide Show in col2.
        for (QListWidget *column : {col1, col2})
            for (QLabel *label : tilesOf<QLabel>(column, "purchaseTitle"))
                titles << label->text();
        QCOMPARE(titles, (QStringList{"Frame Studio", "Collage Maker", "Slide Show"}));
        QCOMPARE(tilesOf<QGroupBox>(col1, "purchaseFrame").first()->title(), QStringLiteral("Novelty"));
        // 990 less 15 percent is 841.5, shown rounded as 842 with the rouble sign.
        QCOMPARE(tilesOf<QLabel>(col1, "purchaseSalePrice").first()->text(), QStringLiteral("842 ") + QChar(0x20BD));
        QVERIFY(!tilesOf<QLabel>(col1, "purchaseIcon").first()->pixmap()->isNull());
        QCOMPARE(panel->findChild<QLabel *>(QStringLiteral("pwLabelYourExtensions"))->text(),
                 QStringLiteral("Your extensions (1)"));
        QCOMPARE(tilesOf<QLabel>(owned, "extensionName").first()->text(), QStringLiteral("Scanner Tools 2"));
        QCOMPARE(newOnes.size(), 4);
        QTest::qWait(100);
        shoot(panel, QStringLiteral("2-catalogue"));

        // Buy opens the captured https address; a plain http one opens nothing.
        OnlineGuard::clearOpenedUrls();
        // The first tile of col1 is Frame Studio, whose address must keep its second parameter;
        // that of col2 is Slide Show, with the plain http address.
        tilesOf<QPushButton>(col1, "buyButton").first()->click();
        tilesOf<QPushButton>(col2, "buyButton").first()->click();
        QCOMPARE(OnlineGuard::openedUrls(),
                 QList<QUrl>{QUrl(QStringLiteral("https://shop.example/buy?item=frames&ref=tessaly"))});

        // Open starts the installed program.
        QPushButton *open = tilesOf<QPushButton>(owned, "openButton").first();
        QVERIFY(open->isEnabled());
        open->click();
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(marker), 20000);

        // Closing marks every listed extension seen; the same window shows again.
        panel->close();
        QSettings settings;
        settings.beginGroup(QLatin1String(PluginWidget::SeenGroup));
        QCOMPARE(settings.allKeys().size(), 4);
        for (const QString &key : settings.allKeys())
            QCOMPARE(settings.value(key).toString(), QStringLiteral("true"));
        // The same pointer comes back, so closing must hide the panel and not delete it.
        QCOMPARE(ExtensionsWindow::show(window), panel);
        panel->close();
    }
};

QTEST_MAIN(TestExtensionsEndToEnd)
#include "tst_extensionse2e.moc"
