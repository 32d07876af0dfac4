// The hint popup: video tips shown at most twice, the saved-file notice and its timer.
#include "engine/engine.h"
#include "gui/widgets/shellhooks.h"
#include "onlineguard.h"
#include "platform/apppaths.h"
#include "testsupport.h"
#include "tutorial/tutorialwidget.h"

#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

namespace {
// The popup counts showings per text, so this one string serves as what is shown and as what the
// counter checks look up.
const QString Tip = QStringLiteral("How to manually adjust the coloring of black and white photos? Watch the video.");

// Built from the configured site address because only the maker's site is opened; a fixed address
// here would break the click tests once that setting changes.
QString siteVideo() { return AppPaths::siteAddress() + QStringLiteral("/colorize-photo.php?utm_medium=panels#video"); }

// Asks for the tip, reports whether it showed, hides it again.
bool askTip(TutorialWidget &popup, const QString &text = Tip)
{
    // isVisible() also needs a visible parent, which is why init() shows it. Hiding afterwards
    // makes the next call start from a hidden popup, so its result can't be left over from this
    // one.
    popup.showTip(text, siteVideo());
    const bool shown = popup.isVisible();
    popup.hide();
    return shown;
}
} // namespace

class TestTutorialWidget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Engine::instance(); }
    // QtTest runs this before every test function and every data row. It resets what outlives a
    // popup: the stored counters, the list of opened addresses, the tour callback and the size of
    // the shared parent.
    void init()
    {
        QSettings().remove(QStringLiteral("Tutorial"));
        OnlineGuard::clearOpenedUrls();
        ShellHooks::setTutorialActive(nullptr);
        parent.resize(1400, 800);
        parent.show();
    }
    // Runs even when a check fails and leaves its test early. tourSilencesTips() installs a
    // callback that refers to a local variable, so it has to be gone before anything asks it
    // again.
    void cleanup() { ShellHooks::setTutorialActive(nullptr); }

    void tipShowsTwiceThenNever()
    {
        TutorialWidget popup(&parent);
        QVERIFY(!popup.isVisible());
        QCOMPARE(askTip(popup), true);
        QCOMPARE(TutorialWidget::tipCount(Tip), 1);
        QCOMPARE(askTip(popup), true);
        QCOMPARE(TutorialWidget::tipCount(Tip), 2);
        // The third request is refused, and a refusal must not count: the counter stays at 2.
        QCOMPARE(askTip(popup), false);
        QCOMPARE(TutorialWidget::tipCount(Tip), 2);
        // The key is the MD5 of the text as shown; another text has its own counter.
        QCOMPARE(QSettings().value(QStringLiteral("Tutorial/") + md5Hex(Tip)).toInt(), 2);
        QCOMPARE(TutorialWidget::tipKey(Tip).size(), 32);
        // Tip is used up by now, so a showing here proves that the limit belongs to the text and
        // not to the popup.
        QCOMPARE(askTip(popup, QStringLiteral("Wie kann man ...? Video ansehen.")), true);
    }

    void tipForm()
    {
        TutorialWidget popup(&parent);
        popup.showTip(Tip, siteVideo());
        QCOMPARE(popup.label()->text(), Tip);
        QCOMPARE(popup.url(), siteVideo());
        QVERIFY(popup.videoButton()->isVisible());
        QVERIFY(!popup.folderButton()->isVisible());
        // A video tip stays until the user acts; only notices with auto-hide start the timer.
        QVERIFY(!popup.hideTimer().isActive());
        QCOMPARE(popup.windowFlags() & Qt::FramelessWindowHint, Qt::FramelessWindowHint);
        QCOMPARE(popup.videoButton()->size(), QSize(175, 37));
        QCOMPARE(popup.closeButton()->size(), QSize(22, 22));
    }

    void dismissingStoresTwo_data()
    {
        // The column holds object names for findChild(), so renaming a button in the widget means
        // changing these rows too.
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("opened");
        QTest::newRow("close") << "popupCloseButton" << 0;
        QTest::newRow("Show video") << "videoButton" << 1;
    }
    void dismissingStoresTwo()
    {
        QFETCH(QString, button);
        QFETCH(int, opened);
        TutorialWidget popup(&parent);
        popup.showTip(Tip, siteVideo());
        // Showing alone counts one. The click below must raise the counter to 2, the limit, so
        // that a tip the user has dealt with doesn't come back.
        QCOMPARE(TutorialWidget::tipCount(Tip), 1);
        popup.findChild<QPushButton *>(button)->click();
        QVERIFY(!popup.isVisible());
        QCOMPARE(TutorialWidget::tipCount(Tip), 2);
        QCOMPARE(OnlineGuard::openedUrls().size(), opened);
        if (opened)
            QCOMPARE(OnlineGuard::openedUrls().constFirst(), QUrl(siteVideo()));
        QCOMPARE(askTip(popup), false);
    }

    // Only pages of the maker's site open, whatever address a caller or translation gives.
    void videoOffTheSiteIsRefused()
    {
        // The click is refused without an entry in the opened list, yet the popup closes just as
        // it does for a good address.
        TutorialWidget popup(&parent);
        popup.showTip(Tip, QStringLiteral("https://elsewhere.example/video"));
        popup.videoButton()->click();
        QVERIFY(OnlineGuard::openedUrls().isEmpty());
        QVERIFY(!popup.isVisible());
    }

    void tourSilencesTips()
    {
        TutorialWidget popup(&parent);
        bool tour = true;
        // The callback captures the variable by reference, so setting tour to false further down
        // ends the silence without installing it again.
        ShellHooks::setTutorialActive([&tour] { return tour; });
        QCOMPARE(askTip(popup), false);
        // A silenced tip costs nothing: the counter is still 0, and the showing after the tour is
        // counted as the first.
        QCOMPARE(TutorialWidget::tipCount(Tip), 0);
        // The saved-file notice is not silenced by the tour.
        popup.showSavedFile(QStringLiteral("Saved."), QStringLiteral("/tmp/a.jpg"), false);
        QVERIFY(popup.isVisible());
        popup.hide();
        tour = false;
        QCOMPARE(askTip(popup), true);
        QCOMPARE(TutorialWidget::tipCount(Tip), 1);
    }

    void placeFollowsParent_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1400 x 800") << QSize(1400, 800);
        QTest::newRow("1000 x 600") << QSize(1000, 600);
        QTest::newRow("1920 x 1000") << QSize(1920, 1000);
    }
    void placeFollowsParent()
    {
        QFETCH(QSize, size);
        TutorialWidget popup(&parent);
        popup.showTip(Tip, siteVideo());
        // Resizing after the popup is shown checks that it moves along. The 1400 x 800 row equals
        // the size from init(), so it checks the initial placement.
        parent.resize(size);
        // The right edge keeps 355 pixels from the parent's: at a width of 1400 it lies at x =
        // 1045, at 1000 at x = 645. The top stays at 87 for all heights.
        QCOMPARE(popup.pos(), QPoint(size.width() - popup.width() - 355, 87));
        QCOMPARE(popup.x() + popup.width(), parent.width() - 355);
    }

    void savedFileNotice()
    {
        TutorialWidget popup(&parent);
        QString opened;
        // The opener is static and shared by all popups. This one records the path instead of
        // starting a file manager.
        TutorialWidget::setFolderOpener([&opened](const QString &path) {
            opened = path;
            return true;
        });
        popup.showSavedFile(QStringLiteral("The file was saved."), QStringLiteral("/tmp/x.jpg"), true);
        QVERIFY(popup.folderButton()->isVisible());
        QVERIFY(!popup.videoButton()->isVisible());
        QCOMPARE(popup.pos(), QPoint(parent.width() - popup.width() - 355, 87));
        QVERIFY(popup.hideTimer().isActive());
        QCOMPARE(popup.hideTimer().interval(), 6000);
        // Notices are not limited, so their text gets no counter.
        QCOMPARE(TutorialWidget::tipCount(QStringLiteral("The file was saved.")), 0);
        popup.folderButton()->click();
        QCOMPARE(opened, QStringLiteral("/tmp/x.jpg"));
        QVERIFY(!popup.isVisible());
        QVERIFY(!popup.hideTimer().isActive());
        // The recording opener refers to the local variable above, so one that captures nothing
        // takes its place before that variable goes away.
        TutorialWidget::setFolderOpener([](const QString &) { return true; });
    }

    // One restartable timer: an earlier notice's delay never hides a later popup.
    void laterPopupKeepsItsTime_data()
    {
        QTest::addColumn<bool>("laterAutoHide");
        QTest::addColumn<bool>("tip");
        QTest::newRow("notice without auto-hide") << false << false;
        QTest::newRow("notice with auto-hide") << true << false;
        QTest::newRow("video tip") << false << true;
    }
    void laterPopupKeepsItsTime()
    {
        QFETCH(bool, laterAutoHide);
        QFETCH(bool, tip);
        TutorialWidget popup(&parent);
        popup.showSavedFile(QStringLiteral("First."), QStringLiteral("/tmp/1.jpg"), true);
        QVERIFY(popup.hideTimer().isActive());
        if (tip)
            popup.showTip(Tip, siteVideo());
        else
            popup.showSavedFile(QStringLiteral("Second."), QStringLiteral("/tmp/2.jpg"), laterAutoHide);
        // A later popup without auto-hide must stop the timer of the first notice, or that delay
        // would close it too early.
        QCOMPARE(popup.hideTimer().isActive(), laterAutoHide);
        if (laterAutoHide)
            QVERIFY(popup.hideTimer().remainingTime() > 5000);
        QVERIFY(popup.isVisible());
    }

    // A tip that is used up leaves a visible notice as it is.
    void usedUpTipLeavesNotice()
    {
        TutorialWidget popup(&parent);
        // Writes the limit straight into the settings, under the same key the popup uses, so the
        // tip is used up without being shown.
        QSettings().setValue(QStringLiteral("Tutorial/") + md5Hex(Tip), 2);
        popup.showSavedFile(QStringLiteral("Saved."), QStringLiteral("/tmp/a.jpg"), false);
        popup.showTip(Tip, siteVideo());
        QVERIFY(popup.isVisible());
        QCOMPARE(popup.label()->text(), QStringLiteral("Saved."));
        QVERIFY(popup.folderButton()->isVisible());
        QVERIFY(!popup.videoButton()->isVisible());
    }

private:
    // Shared by all tests. Each popup is a local variable that dies before this parent, so the
    // parent doesn't delete it a second time.
    QWidget parent;
};

// Creates the application object before the test object, which the QWidget member needs. The moc
// include follows because a Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestTutorialWidget)
#include "tst_tutorialwidget.moc"
