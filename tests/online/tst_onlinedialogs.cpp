// The feedback prompt, the rating poll and the social dialog: the pages their
// buttons open, what they store, how they close, and dragging the frameless ones.
#include "gui/widgets/clickablelabel.h"
#include "gui/widgets/drawwidget.h"
#include "online/feedbackdialog.h"
#include "online/socialdialog.h"
#include "online/socialpoll.h"
#include "onlineguard.h"
#include "platform/apppaths.h"

#include <QCheckBox>
#include <QCommandLinkButton>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

namespace {
// Operates the feedback prompt, the rating poll and the social dialog and compares the pages
// opened, the settings written and the dialog results. Mouse input is built by hand and delivered
// synchronously to the given widget, so its effect can be checked on the next line. Opened pages
// are read back from OnlineGuard, whose list init() empties together with the two settings keys
// before each row.
void sendMouse(QWidget *target, QEvent::Type type, const QPoint &pos, Qt::MouseButton button = Qt::NoButton)
{
    // Qt reports the buttons held after the event: a press includes its own button, a release no
    // longer does.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, pos, target->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

// Cuts the site address off by its length, so tests compare only the path, such as
// "/survey600.php". An address on another site would be cut at the same place and fail the
// comparison.
QStringList openedPages()
{
    QStringList pages;
    for (const QUrl &url : OnlineGuard::openedUrls())
        pages << url.toString().mid(AppPaths::siteAddress().size());
    return pages;
}

// Press on the background at from, move the pointer by delta, release.
void drag(QWidget *window, const QPoint &from, const QPoint &delta)
{
    sendMouse(window, QEvent::MouseButtonPress, from, Qt::LeftButton);
    // A move has no button of its own but reports the left one as held, which sendMouse() cannot
    // express. The global position is taken before the window moves, so it differs from the press
    // by exactly delta.
    QMouseEvent move(QEvent::MouseMove, from + delta, window->mapToGlobal(from) + delta, Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(window, &move);
    sendMouse(window, QEvent::MouseButtonRelease, from + delta, Qt::LeftButton);
}
} // namespace

// The dialogs live only within one test. What outlasts them is QSettings and the list of opened
// addresses.
class TestOnlineDialogs : public QObject
{
    Q_OBJECT

private slots:
    // Removing the keys, instead of storing false or 0, lets feedbackCheckBoxAndClose() tell
    // "never stored" from "stored as false".
    void init()
    {
        OnlineGuard::clearOpenedUrls();
        QSettings settings;
        settings.remove(QStringLiteral("ReviewNoShow"));
        settings.remove(QStringLiteral("SocialPollCount"));
    }

    void feedbackForm()
    {
        FeedbackDialog dialog;
        QCOMPARE(dialog.width(), FeedbackDialog::Width);
        // Minimum and maximum both equal Width, so the width is fixed; the height is not checked.
        QCOMPARE(dialog.minimumWidth(), FeedbackDialog::Width);
        QCOMPARE(dialog.maximumWidth(), FeedbackDialog::Width);
        QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
        QCOMPARE(dialog.topPicture().size(), QSize(520, 116));
        QVERIFY(!dialog.iconPicture().isNull());
        // The icon only has to fit into 51 x 51, so one that is not square may be smaller on one
        // side.
        QVERIFY(dialog.iconPicture().width() <= 51 && dialog.iconPicture().height() <= 51);
        QCOMPARE(dialog.feedbackButton()->iconSize(), QSize(36, 36));
        QVERIFY(!dialog.feedbackButton()->icon().isNull());
        QVERIFY(!dialog.futureButton()->icon().isNull());
    }

    void feedbackButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("page");
        QTest::newRow("Send feedback") << "feedbackButton" << "/add-testimonial.php";
        QTest::newRow("Suggest a feature") << "futureButton" << "/add-new-feature.php";
    }
    void feedbackButtons()
    {
        QFETCH(QString, button);
        QFETCH(QString, page);
        FeedbackDialog dialog;
        dialog.show();
        // The row holds the button's object name. If that name changes, findChild() returns null
        // and this call crashes instead of failing a check.
        dialog.findChild<QCommandLinkButton *>(button)->click();
        QCOMPARE(openedPages(), QStringList{page});
        // Opening either page also stores the "do not show" choice, without the box being ticked.
        QCOMPARE(QSettings().value(QStringLiteral("ReviewNoShow")), QVariant(true));
        QVERIFY(!dialog.isVisible());
    }

    // The box stores each toggle; closing without touching anything stores nothing.
    void feedbackCheckBoxAndClose()
    {
        {
            FeedbackDialog dialog;
            dialog.show();
            dialog.closeButton()->click();
            QVERIFY(!dialog.isVisible());
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            QVERIFY(!QSettings().contains(QStringLiteral("ReviewNoShow")));
        }
        FeedbackDialog dialog;
        dialog.checkBox()->setChecked(true);
        QCOMPARE(QSettings().value(QStringLiteral("ReviewNoShow")).toBool(), true);
        dialog.checkBox()->setChecked(false);
        // Unticking stores false and keeps the key. toBool() alone could not show this, as an
        // absent key reads as false too.
        QVERIFY(QSettings().contains(QStringLiteral("ReviewNoShow")));
        QCOMPARE(QSettings().value(QStringLiteral("ReviewNoShow")).toBool(), false);
        QVERIFY(openedPages().isEmpty());
    }

    void pollHighlight()
    {
        SocialPoll poll;
        QCOMPARE(poll.size(), QSize(SocialPoll::Width, SocialPoll::Height));
        QCOMPARE(poll.windowFlags() & Qt::WindowType_Mask, Qt::WindowFlags(Qt::SplashScreen));
        QCOMPARE(poll.stars().size(), 5);
        poll.show();
        // The events go to the poll and not to a star, so the star's rectangle is mapped into the
        // poll's coordinates.
        const QRect third(poll.stars().at(2)->mapTo(&poll, QPoint(0, 0)), poll.stars().at(2)->size());
        // Pointing at index 2 lights that star and the ones before it: 0, 1 and 2 are lit, 3 and 4
        // are not.
        sendMouse(&poll, QEvent::MouseMove, third.center());
        for (int i = 0; i < 5; ++i)
            QCOMPARE(poll.isLit(i), i < 3);
        // This point lies outside the stars, so all of them go dark again.
        sendMouse(&poll, QEvent::MouseMove, QPoint(10, 10));
        for (int i = 0; i < 5; ++i)
            QVERIFY(!poll.isLit(i));
    }

    // Any star gives the same vote: the survey page, and the poll ends for good.
    void pollVote_data()
    {
        QTest::addColumn<int>("star");
        QTest::newRow("first") << 0;
        QTest::newRow("fifth") << 4;
    }
    void pollVote()
    {
        QFETCH(int, star);
        SocialPoll poll;
        poll.show();
        const DrawWidget *widget = poll.stars().at(star);
        // The press alone votes; no release is sent. It goes to the poll at a point 5 pixels
        // inside the chosen star.
        sendMouse(&poll, QEvent::MouseButtonPress, widget->mapTo(&poll, QPoint(5, 5)), Qt::LeftButton);
        QCOMPARE(openedPages(), QStringList{QStringLiteral("/survey600.php")});
        // One vote takes the counter from absent straight to 3, not up by one.
        QCOMPARE(QSettings().value(QStringLiteral("SocialPollCount")).toInt(), 3);
        QCOMPARE(poll.result(), int(QDialog::Accepted));
        QVERIFY(!poll.isVisible());
    }

    void pollRemindAndClose()
    {
        // Starts from 1 so that a change in either direction would show at the end.
        QSettings().setValue(QStringLiteral("SocialPollCount"), 1);
        {
            SocialPoll poll;
            poll.show();
            // The signal is emitted directly, so this checks what follows a click and not the
            // mouse handling of the label.
            emit poll.remindButton()->clicked();
            QCOMPARE(poll.result(), int(QDialog::Accepted));
        }
        SocialPoll poll;
        poll.show();
        poll.closeButton()->click();
        // Remind gives Accepted and close gives Rejected, so the caller can tell them apart by the
        // result.
        QCOMPARE(poll.result(), int(QDialog::Rejected));
        // The caller counts refusals; the poll itself stores nothing.
        QCOMPARE(QSettings().value(QStringLiteral("SocialPollCount")).toInt(), 1);
        QVERIFY(openedPages().isEmpty());
    }

    void socialButtons()
    {
        SocialDialog dialog;
        QCOMPARE(dialog.size(), QSize(SocialDialog::Width, SocialDialog::Height));
        QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(dialog.picture().size(), QSize(SocialDialog::Width, SocialDialog::Height));
        dialog.show();
        dialog.vkButton()->click();
        // Opening a page leaves the dialog up, so both pages can be visited in one showing.
        QVERIFY(dialog.isVisible());
        dialog.ytButton()->click();
        QVERIFY(dialog.isVisible());
        QCOMPARE(openedPages(), (QStringList{QStringLiteral("/add-vk.php"), QStringLiteral("/add-youtube.php")}));
        emit dialog.noButton()->clicked();
        QVERIFY(!dialog.isVisible());
        // The same object is shown again to try the second way of closing it.
        dialog.show();
        dialog.closeButton()->click();
        QVERIFY(!dialog.isVisible());
    }

    void dragging()
    {
        SocialDialog social;
        SocialPoll poll;
        // Both pointers are cast to QWidget so that the braced list has a single element type.
        for (QWidget *window : {static_cast<QWidget *>(&social), static_cast<QWidget *>(&poll)}) {
            window->move(100, 100);
            window->show();
            // The start position is read only after the window is exposed, as the window system
            // may still place it elsewhere before that.
            QVERIFY(QTest::qWaitForWindowExposed(window));
            const QPoint start = window->pos();
            drag(window, QPoint(20, 200), QPoint(30, 15));
            // From (100, 100) the drag by (30, 15) ends at (130, 115). Comparing with start keeps
            // this valid when the window was placed elsewhere.
            QCOMPARE(window->pos(), start + QPoint(30, 15));
            // After the release the pointer moves the window no more.
            sendMouse(window, QEvent::MouseMove, QPoint(80, 80));
            QCOMPARE(window->pos(), start + QPoint(30, 15));
        }
        // A press on the background must not count as a vote: the result is still 0 and the poll
        // is still open.
        QCOMPARE(poll.result(), 0);
        QVERIFY(poll.isVisible());
    }
};

// Defines main(), so this file has to be built as a program of its own, apart from other tests
// that use the same macro.
QTEST_MAIN(TestOnlineDialogs)
#include "tst_onlinedialogs.moc"
