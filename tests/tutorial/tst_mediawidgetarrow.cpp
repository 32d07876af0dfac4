// The arrow hint beside the colourise button.
#include "engine/engine.h"
#include "gui/widgets/clickablelabel.h"
#include "onlineguard.h"
#include "platform/apppaths.h"
#include "testsupport.h"
#include "tutorial/mediawidgetarrow.h"

#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QSettings>
#include <QUrlQuery>
#include <QtTest>

namespace {
// A window with a panel holding the anchor, as the colour panel holds its button.
struct Window {
    // The member order matters: the initialisers of panel and anchor use the members above them.
    // Both are heap children that top deletes with itself, so nothing else may delete them.
    QWidget top;
    QWidget *panel = new QWidget(&top);
    QPushButton *anchor = new QPushButton(QStringLiteral("Colorize"), panel);
    Window()
    {
        top.resize(1200, 800);
        panel->setGeometry(800, 100, 380, 600);
        anchor->setGeometry(40, 200, 120, 31);
        top.show();
    }
    // Where the hint belongs, in top's coordinates: 20 pixels left of the anchor and 22 above its
    // middle. With the default layout the anchor maps to (840, 300), so a hint 340 wide goes to x
    // = 840 - 340 - 20 = 480 and y = 300 + 15 - 22 = 293.
    QPoint expected(const MediaWidgetArrow &arrow) const
    {
        const QPoint m = anchor->mapTo(&top, QPoint(0, 0));
        return QPoint(m.x() - arrow.width() - 20, m.y() + anchor->height() / 2 - 22);
    }
};
} // namespace

class TestMediaWidgetArrow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Engine::instance(); }
    // Forgets an earlier dismissal before each row; otherwise the tests that dismiss the hint
    // would make wanted() false for those after them.
    void init()
    {
        QSettings().remove(QLatin1String(MediaWidgetArrow::SettingsKey));
        OnlineGuard::clearOpenedUrls();
    }

    void builtHiddenWithItsDemonstration()
    {
        Window w;
        // Created after the window and so destroyed before it. In the other order the window would
        // delete a child that lives on the stack.
        MediaWidgetArrow arrow(&w.top);
        QVERIFY(!arrow.isVisible());
        QCOMPARE(arrow.size(), QSize(340, 256));
        QCOMPARE(arrow.objectName(), QStringLiteral("MediaWidgetArrow"));
        QCOMPARE(arrow.form().label->text(), QStringLiteral("Make photo colorfull in 1 click"));
        QCOMPARE(arrow.form().label->font().pixelSize(), 15);
        QCOMPARE(arrow.form().label_2->geometry(), QRect(187, 220, 111, 21));
        QVERIFY(arrow.demo()->isValid());
        QVERIFY(arrow.demo()->frameCount() > 1);
        QCOMPARE(arrow.demo()->state(), QMovie::Running);
        QCOMPARE(arrow.form().media->movie(), arrow.demo());
        QVERIFY(MediaWidgetArrow::wanted());
    }

    void placedBesideTheAnchor_data()
    {
        QTest::addColumn<QRect>("anchorGeometry");
        QTest::newRow("even height") << QRect(40, 200, 120, 30);
        // 31 / 2 is 15 in integer arithmetic, so this hint sits at the same height as the one for
        // the 30 pixel anchor.
        QTest::newRow("odd height, half truncated") << QRect(40, 200, 120, 31);
        QTest::newRow("near the top") << QRect(10, 5, 120, 25);
    }
    void placedBesideTheAnchor()
    {
        QFETCH(QRect, anchorGeometry);
        Window w;
        // Set before showAt(), so this row tests the first placement and not the later following.
        w.anchor->setGeometry(anchorGeometry);
        MediaWidgetArrow arrow(&w.top);
        const QPoint before = arrow.pos();
        arrow.reposition(); // no anchor yet: nothing moves
        QCOMPARE(arrow.pos(), before);
        arrow.showAt(w.anchor);
        QVERIFY(arrow.isVisible());
        QCOMPARE(arrow.anchorWidget(), static_cast<QWidget *>(w.anchor));
        QCOMPARE(arrow.pos(), w.expected(arrow));
        // States the 20 pixel gap without the helper: the hint's right edge against the anchor's
        // left edge.
        QCOMPARE(arrow.x() + arrow.width(), w.anchor->mapTo(&w.top, QPoint(0, 0)).x() - 20);
    }

    void followsItsAnchor()
    {
        Window w;
        MediaWidgetArrow arrow(&w.top);
        arrow.showAt(w.anchor);
        w.anchor->move(60, 320);
        // No reposition() call comes before this check: the hint has to react to its anchor's move
        // by itself.
        QCOMPARE(arrow.pos(), w.expected(arrow));
        // Half the height grows from 15 to 25, so the hint must move down by 10 although the
        // anchor's corner stays where it is.
        w.anchor->resize(120, 51);
        QCOMPARE(arrow.pos(), w.expected(arrow));
        // Moving the panel leaves the anchor's position inside it unchanged. The place is checked
        // only after the window is resized too, so this does not show that a panel move alone is
        // followed.
        w.panel->move(700, 50);
        w.top.resize(1100, 760);
        QCOMPARE(arrow.pos(), w.expected(arrow));
    }

    void pressOutsideDismissesForGood()
    {
        Window w;
        MediaWidgetArrow arrow(&w.top);
        arrow.showAt(w.anchor);
        // The press goes to a widget outside the hint that does not belong to it, as a user's
        // click on the panel would.
        QTest::mousePress(w.anchor, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!arrow.isVisible());
        QVERIFY(QSettings().contains(QLatin1String(MediaWidgetArrow::SettingsKey)));
        QCOMPARE(QSettings().value(QLatin1String(MediaWidgetArrow::SettingsKey)).toBool(), true);
        QVERIFY(!MediaWidgetArrow::wanted());
    }

    void pressInsideKeepsIt()
    {
        Window w;
        MediaWidgetArrow arrow(&w.top);
        arrow.showAt(w.anchor);
        // Sent to a child of the hint, which must count as inside although the receiver is not the
        // hint itself.
        QTest::mousePress(arrow.form().label, Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY(arrow.isVisible());
        // "Videotutorial" opens the video page of the site and leaves the hint in place.
        QTest::mousePress(arrow.form().label_3, Qt::LeftButton, {}, QPoint(3, 3));
        QTest::mouseRelease(arrow.form().label_3, Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY(arrow.isVisible());
        QVERIFY(MediaWidgetArrow::wanted());
        QCOMPARE(OnlineGuard::openedUrls().size(), 1);
        const QUrl url = OnlineGuard::openedUrls().constFirst();
        QCOMPARE(url.host(), QUrl(AppPaths::siteAddress()).host());
        QCOMPARE(url.path(), QStringLiteral("/restore-old-photos.php"));
        QCOMPARE(url.fragment(), QStringLiteral("video"));
        QCOMPARE(QUrlQuery(url).queryItemValue(QStringLiteral("utm_medium")), QStringLiteral("panels"));
    }

    void okDismissesForGood()
    {
        Window w;
        MediaWidgetArrow arrow(&w.top);
        arrow.showAt(w.anchor);
        // Emits the signal directly, so this tests the connection behind OK and not the label's
        // mouse handling.
        emit arrow.form().label_2->clicked();
        QVERIFY(!arrow.isVisible());
        QVERIFY(!MediaWidgetArrow::wanted());
    }

    void anyValueOfTheKeyCounts()
    {
        // The presence of the key decides, not its value: even a stored false means the hint is no
        // longer wanted. Code that wants the hint back has to remove the key.
        QSettings().setValue(QLatin1String(MediaWidgetArrow::SettingsKey), false);
        QVERIFY(!MediaWidgetArrow::wanted());
    }
};

QTEST_MAIN(TestMediaWidgetArrow)
#include "tst_mediawidgetarrow.moc"
