// The recent-photo list: the rules of recording an opening and the submenu
// built from the stored list.
#include "engine/engine.h"
#include "gui/shell/mainwindow/mainwindow.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "testsupport.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QSettings>
#include <QtTest>

// The submenu is built from the "openRecent" setting, so the tests write that key and then look at
// a window. Warnings are collected in a list in place of message boxes, which would wait for a
// user.
class TestRecentPhotos : public QObject
{
    Q_OBJECT
    QStringList warnings;

    // Newest first, as the stored list is ordered: numbered(1, 3) gives 3, 2, 1.
    static QStringList numbered(int first, int last)
    {
        QStringList out;
        for (int i = last; i >= first; --i)
            out << QStringLiteral("/p/%1.jpg").arg(i);
        return out;
    }

private slots:
    void initTestCase()
    {
        MainWindow::setWarningRunner([this](QWidget *, const QString &, const QString &text) { warnings << text; });
    }
    void cleanupTestCase() { MainWindow::setWarningRunner(nullptr); }
    void init()
    {
        warnings.clear();
        // The setting outlives a window and a test, so it is removed before each one; otherwise a
        // list left behind would fill the next submenu.
        QSettings().remove(QStringLiteral("openRecent"));
    }

    void record_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("first") << QStringList{} << "/p/a.jpg" << QStringList{"/p/a.jpg"};
        // A path already in the list moves to the front and is not entered twice.
        QTest::newRow("same twice") << QStringList{"/p/b.jpg", "/p/a.jpg"} << "/p/a.jpg"
                                    << QStringList{"/p/a.jpg", "/p/b.jpg"};
        // The list holds ten. With 10 to 1 stored, 11 goes in front and 1 falls off the end, which
        // leaves 11 to 2.
        QTest::newRow("eleventh drops the oldest") << numbered(1, 10) << "/p/11.jpg" << numbered(2, 11);
        // Native separators become "/"; on Linux a backslash is part of the name.
        QTest::newRow("backslashes") << QStringList{"C:/p/a.jpg"} << "C:\\p\\a.jpg"
                                     << QStringList{QDir::fromNativeSeparators("C:\\p\\a.jpg"), "C:/p/a.jpg"};
        // Paths are compared with case, so these count as two photos.
        QTest::newRow("letter case differs") << QStringList{"/p/a.jpg"} << "/p/A.jpg"
                                             << QStringList{"/p/A.jpg", "/p/a.jpg"};
        QTest::newRow("duplicates in the stored list") << QStringList{"/p/a.jpg", "/p/b.jpg", "/p/a.jpg"} << "/p/a.jpg"
                                                       << QStringList{"/p/a.jpg", "/p/b.jpg"};
    }
    void record()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, path);
        QFETCH(QStringList, after);
        QCOMPARE(MainWindow::recordRecentPhoto(before, path), after);
    }

    // Paths are shown with "&" escaped; choosing one opens the real path; Clear
    // greys the submenu at once and empties the stored list.
    void submenu()
    {
        const QString ampersand = QStringLiteral("/missing/Tom & Jerry.jpg");
        // Three entries are stored, one of them empty. The empty one gets no action: two paths, a
        // separator and Clear make the 4 counted below.
        QSettings().setValue(QStringLiteral("openRecent"), QStringList{ampersand, QString(), "/missing/b.jpg"});
        MainWindow window;
        QMenu *menu = window.form()->menuOpen_recent;
        QVERIFY(menu->isEnabled());
        const QList<QAction *> actions = menu->actions();
        QCOMPARE(actions.size(), 4);
        QCOMPARE(actions.at(0)->text(), QStringLiteral("/missing/Tom && Jerry.jpg"));
        QCOMPARE(actions.at(0)->data().toString(), ampersand);
        QCOMPARE(actions.at(1)->text(), QStringLiteral("/missing/b.jpg"));
        QVERIFY(actions.at(2)->isSeparator());
        QCOMPARE(actions.at(3)->text(), QStringLiteral("Clear recent file list"));

        // The file doesn't exist, so the warning text shows which path was really tried: the one
        // with a single "&".
        actions.at(0)->trigger();
        QCOMPARE(warnings, QStringList{QStringLiteral("Can't load file: ") + ampersand});
        // A failed opening leaves the list alone.
        QCOMPARE(QSettings().value(QStringLiteral("openRecent")).toStringList().size(), 3);

        actions.at(3)->trigger();
        QVERIFY(!menu->isEnabled());
        QVERIFY(!QSettings().contains(QStringLiteral("openRecent")));
        // The separator and Clear stay in the emptied submenu; the path actions are gone.
        QCOMPARE(menu->actions().size(), 2);
        QVERIFY(menu->actions().at(0)->isSeparator());

        // A new window reads the setting afresh and so proves that the clearing was stored.
        MainWindow restarted;
        QVERIFY(!restarted.form()->menuOpen_recent->isEnabled());
    }

    // The start screen's recent button pops the submenu up only with a list.
    void startScreenButton()
    {
        MainWindow window;
        QMenu *menu = window.form()->menuOpen_recent;
        bool shown = false;
        // A zero timer fires as soon as an event loop runs. An open menu runs one inside
        // showRecentMenuAt(), so the watch sees the menu and closes it, which lets the call
        // return. It must be set before the call.
        auto watch = [&] {
            QTimer::singleShot(0, menu, [&] {
                shown = menu->isVisible();
                menu->close();
            });
        };
        watch();
        window.showRecentMenuAt(QPoint(10, 10));
        QVERIFY(!shown);
        QCoreApplication::processEvents(); // the watch of the empty case runs out

        QSettings().setValue(QStringLiteral("openRecent"), QStringList{"/missing/a.jpg"});
        // The setting was written behind the window's back, so the submenu has to be rebuilt by
        // hand.
        window.updateRecentMenu();
        watch();
        window.showRecentMenuAt(QPoint(10, 10));
        QVERIFY(shown);
    }
};

QTEST_MAIN(TestRecentPhotos)
#include "tst_recentphotos.moc"
