// A user checks for updates from the Help menu of the real main window against
// a loopback site: first the latest-version sentence, then, with a newer notice,
// the offer picture whose download area opens the download page; a later start
// shows the site's news item. Screenshots go to <build>/bin/screenshots.
// test-labels: gl
// test-sources: ../../../support/toolframeharness.cpp ../../../support/loopbackhttps.cpp
#include "gui/shell/mainwindow/mainwindowform.h"
#include "loopbackhttps.h"
#include "online/newsdialog.h"
#include "online/updatewidget2.h"
#include "onlineguard.h"
#include "services/appservices.h"
#include "toolframeharness.h"

#include <QAction>
#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

using ToolFrameHarness::Frame;

namespace {
// Drives the update check and the news dialog of the real main window against a local HTTPS
// server. The server starts first and its address goes into the settings; a test then sets the
// replies it needs before it triggers anything that fetches them. Dialogs opened by the menu
// action are handed to a runner that plays the user while the action's trigger() call is still
// running, so the results can be compared right after it. Addresses the program opens are read
// back from OnlineGuard instead of reaching a browser.
const QString Shots = QStringLiteral(TESSALY_BIN_DIR "/screenshots");

// The blue box starts at (180,220) and is 200 by 50, so its far corner is (380,270). The replies
// below give the same area as corners, "(180,220,380,270)"; if one of them moves, the other must
// move with it.
QByteArray offerPicture()
{
    QImage image(560, 320, QImage::Format_RGB32);
    image.fill(QColor(0x23, 0x26, 0x2b));
    QPainter p(&image);
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setPixelSize(28);
    p.setFont(font);
    p.drawText(QRect(0, 60, 560, 60), Qt::AlignCenter, QStringLiteral("Version 6.5 is out"));
    p.fillRect(QRect(180, 220, 200, 50), QColor(0x4c, 0x9b, 0xea));
    p.drawText(QRect(180, 220, 200, 50), Qt::AlignCenter, QStringLiteral("Download"));
    // Painting ends before save() reads the image.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

// Empty entries stay as empty lines, so {"6.0", "", "0"} becomes "6.0\r\n\r\n0" and the third
// entry remains the third line.
QByteArray text(const QStringList &lines) { return LoopbackHttps::utf16(lines.join(QStringLiteral("\r\n"))); }
} // namespace

class TestUpdateEndToEnd : public QObject
{
    Q_OBJECT

    LoopbackHttps m_server;

    void shoot(QWidget *widget, const char *name)
    {
        // save() does not create missing folders; mkpath() also succeeds when the folder is
        // already there.
        QDir().mkpath(Shots);
        // A failed QVERIFY here returns from this helper only: the test is marked as failed, but
        // its caller carries on.
        QVERIFY(widget->grab().save(QDir(Shots).filePath(QStringLiteral("update-%1.png").arg(QLatin1String(name)))));
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_server.start(), qPrintable(m_server.error()));
        // The address is stored after start() has succeeded; if starting fails, QtTest runs none
        // of the test functions.
        QSettings().setValue(QStringLiteral("Online/siteAddress"), m_server.address());
    }

    void cleanupTestCase() { OnlineGuard::restoreHandlers(); }

    void checkFromHelpMenu()
    {
        Frame frame;
        MainWindow *window = frame.window();
        QAction *check = window->form()->actionCheck_update;
        QVERIFY(check->isEnabled());

        // Up to date: the sentence, closed with the small cross.
        m_server.setReply(QStringLiteral("/updates2.txt"), text({"6.0", "", "0"}));
        QString sentence;
        MainWindow::setDialogRunner([this, &sentence](QDialog *dialog) {
            auto *update = qobject_cast<UpdateWidget2 *>(dialog);
            // Another kind of dialog is turned away at once, which leaves the sentence empty and
            // makes the comparison after trigger() fail.
            if (!update)
                return int(QDialog::Rejected);
            update->show();
            // The wait keeps the event loop running, so the reply can arrive while the dialog is
            // up.
            if (!QTest::qWaitFor([update] { return !update->messageText().isEmpty(); }, 20000))
                return int(QDialog::Rejected);
            sentence = update->messageText();
            QTest::qWaitForWindowExposed(update);
            shoot(update, "latest");
            update->exitButton()->click();
            return update->result();
        });
        check->trigger();
        QCOMPARE(sentence, QStringLiteral("You are using the latest version."));
        QVERIFY(QSettings().value(QStringLiteral("CheckUpdate")).toDateTime().isValid());
        // Being up to date must not touch this counter; the newer version further down brings it
        // to 1.
        QVERIFY(!QSettings().contains(QStringLiteral("CheckUpdatesCount")));

        // A newer version: the offer picture; its download area opens the page.
        m_server.setReply(QStringLiteral("/updates2.txt"),
                          text({"6.5", "", "2", "ButtonDownload|||(180,220,380,270)|||x|||",
                                "ButtonClose|||(520,10,550,40)|||x|||", "AB-UTM", "UTM2-A=utm_source=menu"}));
        m_server.setReply(QStringLiteral("/updates-full-1.png"), offerPicture());
        // Drops addresses recorded earlier, because the comparison below expects exactly one.
        OnlineGuard::clearOpenedUrls();
        QSize offerSize;
        MainWindow::setDialogRunner([this, &offerSize](QDialog *dialog) {
            auto *update = qobject_cast<UpdateWidget2 *>(dialog);
            if (!update)
                return int(QDialog::Rejected);
            update->show();
            if (!QTest::qWaitFor([update] { return update->picture() != nullptr; }, 20000))
                return int(QDialog::Rejected);
            QTest::qWaitForWindowExposed(update);
            offerSize = update->size();
            shoot(update, "offer");
            // The user clicks the painted Download button.
            QTest::mouseClick(update->downloadButton(), Qt::LeftButton);
            update->closeButton()->click();
            return update->result();
        });
        check->trigger();
        // The dialog must take the size of the served picture, otherwise the areas given in
        // picture coordinates would not match what the user sees.
        QCOMPARE(offerSize, QSize(560, 320));
        // The query "utm_source=menu" is the text after "UTM2-A=" in the reply.
        QCOMPARE(OnlineGuard::openedUrls(),
                 QList<QUrl>{QUrl(m_server.address() + QStringLiteral("/download-full.php?utm_source=menu"))});
        QCOMPARE(QSettings().value(QStringLiteral("CheckUpdatesCount")).toInt(), 1);
        OnlineGuard::restoreHandlers();
    }

    // A later start: the schedule starts the news dialog, which shows the item.
    void newsOnLaterStart()
    {
        QSettings settings;
        // Stored before the window is built. The later check for 4 shows that this one start was
        // counted.
        settings.setValue(QStringLiteral("CountRuns"), 3);
        settings.remove(QStringLiteral("VekLastNews"));
        m_server.setReply(QStringLiteral("/news2/news2.dat"),
                          text({"Active=1", "NewsID=7", "Title=Spring news", "ButtonsCountA=1",
                                "ButtonA1_URL=" + m_server.address() + "/spring.php", "ButtonA1_Rect=(180,220,380,270)"}));
        m_server.setReply(QStringLiteral("/news2/news2_a.png"), offerPicture());
        Frame frame;
        AppServices::instance()->showOthersDialogs(true);
        // The timeout handler is called directly, so the test does not depend on a delay running
        // out.
        AppServices::instance()->otherDialogsTimeout();
        NewsDialog *news = AppServices::instance()->newsDialog();
        QTRY_VERIFY_WITH_TIMEOUT(news->isVisible(), 20000);
        QVERIFY(news->isModal());
        QVERIFY(QTest::qWaitForWindowExposed(news));
        shoot(news, "news");
        // The 7 comes from "NewsID=7" in the reply, so the item is remembered by its id once it is
        // shown.
        QCOMPARE(settings.value(QStringLiteral("VekNewsLastId")).toInt(), 7);
        QCOMPARE(settings.value(QStringLiteral("CountRuns")).toInt(), 4);
        OnlineGuard::clearOpenedUrls();
        QTest::mouseClick(news->linkAreas().first(), Qt::LeftButton);
        QVERIFY(!news->isVisible());
        QCOMPARE(OnlineGuard::openedUrls().size(), 1);
        // Only the beginning is compared; whatever follows "soft2news" in the address is left
        // open.
        QVERIFY(OnlineGuard::openedUrls().first().toString().startsWith(m_server.address() + QStringLiteral("/spring.php?utm_source=soft2news")));
    }
};

QTEST_MAIN(TestUpdateEndToEnd)
#include "tst_updatee2e.moc"
