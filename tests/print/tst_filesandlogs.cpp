/*
 * Tests the file, data folder, log and message box helpers against real temporary folders and
 * settings. Natural name ordering is checked first, then used to judge folder listings. The
 * AppDataManager tests create, copy and delete below a temporary base, and use a second manager on
 * the same base to stand for the next program run. The log and message box tests install a clock
 * or a handler that refers to their local variables, so they have to take it out again before they
 * return.
 */
#include "logs.h"
#include "testsupport.h"
#include "vekappdatautils.h"
#include "vekfilesutils.h"
#include "vekformutils.h"
#include "veklocalization.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Creates missing parent folders as well. QVERIFY leaves only this helper when opening fails: the
// failure is recorded, but the calling test goes on.
void touch(const QString &path, const QByteArray &content = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// A file that cannot be opened reads as empty, so a comparison with expected content also fails
// when the file is missing.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestFilesAndLogs : public QObject
{
    Q_OBJECT

private slots:
    void naturalCompare_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("expected");
        // Digit runs compare as numbers: 2 comes before 10, although the character '1' sorts
        // before '2'.
        QTest::newRow("page2 < page10") << "page2" << "page10" << -1;
        QTest::newRow("page10 > page2") << "page10" << "page2" << 1;
        QTest::newRow("letter case ignored") << "File1.txt" << "file1.TXT" << 0;
        QTest::newRow("underscore is a blank") << "Page_1" << "page 1" << 0;
        QTest::newRow("outer blanks ignored for equality") << " abc " << "abc" << 0;
        QTest::newRow("img before img1") << "img" << "img1" << -1;
        // The values are equal, so the leading zero breaks the tie and the padded name goes last.
        // The next row swaps the sides to check that the order is consistent.
        QTest::newRow("a01 after a1") << "a01" << "a1" << 1;
        QTest::newRow("a1 before a01") << "a1" << "a01" << -1;
        QTest::newRow("empty first") << "" << "a" << -1;
        QTest::newRow("empty second") << "a" << "" << 1;
        // Both runs exceed what the number can hold and stop at the same limit, so they compare as
        // equal despite different last digits.
        QTest::newRow("huge numbers saturate") << "x99999999999999999999999" << "x99999999999999999999998" << 0;
        QTest::newRow("huge against small") << "x99999999999999999999999" << "x5" << 1;
        QTest::newRow("text after equal numbers") << "a10b" << "a10c" << -1;
    }

    void naturalCompare()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, expected);
        QCOMPARE(VekFilesUtils::naturalCompare(a, b), expected);
    }

    void naturalSortOfNames()
    {
        QStringList names{QStringLiteral("file10.txt"), QStringLiteral("file2.txt"), QStringLiteral("File1.txt")};
        VekFilesUtils::naturalSort(names);
        QCOMPARE(names, (QStringList{QStringLiteral("File1.txt"), QStringLiteral("file2.txt"), QStringLiteral("file10.txt")}));
    }

    void fileKinds()
    {
        QVERIFY(VekFilesUtils::isImageFile(QStringLiteral("/a/B.JPEG")));
        QVERIFY(VekFilesUtils::isImageFile(QStringLiteral("x.ani")));
        QVERIFY(!VekFilesUtils::isImageFile(QStringLiteral("x.mp4")));
        QVERIFY(!VekFilesUtils::isImageFile(QStringLiteral("jpg")));
        // Only the last path component counts, so a dot in a folder name gives the file no
        // extension. In the same way a bare "jpg" without a dot is a name, not a type.
        QVERIFY(!VekFilesUtils::isImageFile(QStringLiteral("dir.jpg/file")));
        QVERIFY(VekFilesUtils::isVideoFile(QStringLiteral("clip.M2TS")));
        QVERIFY(!VekFilesUtils::isVideoFile(QStringLiteral("clip.png")));
    }

    void listFolder()
    {
        QTemporaryDir dir;
        for (const char *n : {"b10.png", "b2.png", "a.txt", "c.mov"})
            touch(dir.filePath(QLatin1String(n)));
        // A folder named like an image shows whether the listing goes by the kind of entry or by
        // its name.
        QDir(dir.path()).mkpath(QStringLiteral("photos.jpg"));
        QDir(dir.path()).mkpath(QStringLiteral("sub2"));
        QDir(dir.path()).mkpath(QStringLiteral("sub10"));

        QStringList folders, files;
        QVERIFY(VekFilesUtils::listFolder(dir.path(), &folders, &files));
        QCOMPARE(folders, (QStringList{"photos.jpg", "sub2", "sub10"}));
        QCOMPARE(files, (QStringList{"a.txt", "b2.png", "b10.png", "c.mov"}));

        // With the image filter on, folder names are filtered too: photos.jpg stays, sub2 and
        // sub10 drop out. The lists still hold the previous results, so this also shows that they
        // are replaced and not appended to.
        QVERIFY(VekFilesUtils::listFolder(dir.path(), &folders, &files, -1, true, false));
        QCOMPARE(folders, QStringList{"photos.jpg"});
        QCOMPARE(files, (QStringList{"b2.png", "b10.png"}));

        // Without a folder list, folders count as files.
        QVERIFY(VekFilesUtils::listFolder(dir.path(), nullptr, &files, -1, false, true));
        QCOMPARE(files, QStringList{"c.mov"});

        // The limit cuts the seven entries down to three. Which three is left open; they only have
        // to come back in natural order.
        QVERIFY(VekFilesUtils::listFolder(dir.path(), nullptr, &files, 3));
        QCOMPARE(files.size(), 3);
        QVERIFY(std::is_sorted(files.begin(), files.end(), VekFilesUtils::naturalLess));

        // A missing path and a path to a plain file are both reported as failure, unlike an empty
        // result.
        QVERIFY(!VekFilesUtils::listFolder(dir.filePath(QStringLiteral("none")), &folders, &files));
        QVERIFY(!VekFilesUtils::listFolder(dir.filePath(QStringLiteral("a.txt")), &folders, &files));
    }

    void privateFonts()
    {
        QTemporaryDir dir;
        touch(dir.filePath(QStringLiteral("readme.txt")));
        QCOMPARE(VekFilesUtils::loadPrivateFonts(dir.path(), false), 0);
        QCOMPARE(VekFilesUtils::loadPrivateFonts(dir.filePath(QStringLiteral("missing")), false), 0);
        // The extension makes it a candidate, but only fonts that really load are counted.
        touch(dir.filePath(QStringLiteral("broken.ttf")), "not a font");
        QCOMPARE(VekFilesUtils::loadPrivateFonts(dir.path(), false), 0);
    }

    void dataFolder()
    {
        QTemporaryDir base;
        {
            AppDataManager blank(QStringLiteral("   "), base.path());
            // A name of blanks alone is replaced by a fixed one. It is compared letter by letter
            // because it becomes part of the folder path on disk.
            QCOMPARE(blank.appName(), QStringLiteral("Unkown"));
            QCOMPARE(blank.appDirectory(), base.path() + QStringLiteral("/Vek Software/Unkown/"));
            // Constructing the manager is enough to create the folder.
            QVERIFY(QFileInfo(blank.appDirectory()).isDir());
        }
        AppDataManager defaultBase(QStringLiteral("Tessaly"));
        // Without an explicit base the folder must lie in the home directory of the test
        // environment.
        QVERIFY2(defaultBase.appDirectory().startsWith(TestSupport::homeDir()), qPrintable(defaultBase.appDirectory()));
        QVERIFY(defaultBase.appDirectory().endsWith(QStringLiteral("/Vek Software/Tessaly/")));
    }

    void deletionListAcrossRuns()
    {
        QTemporaryDir base;
        QString first;
        {
            // The inner scope is the first run. Nothing in it saves the deletion list explicitly,
            // so the list has to be on disk by the time this manager is gone.
            AppDataManager m(QStringLiteral("Tessaly"), base.path());
            first = m.addFile(QStringLiteral("fx/"), QStringLiteral("one.png"), true);
            QCOMPARE(first, m.appDirectory() + QStringLiteral("fx/one.png"));
            touch(first);
            QVERIFY(m.deleteAppFile(first));
            QVERIFY(!QFile::exists(first));
            QVERIFY(!m.deleteAppFile(first)); // gone
            // With the last argument true, a file on the deletion list is refused with an empty
            // path, and letter case makes no difference. With false, as in the next line, the list
            // is not consulted.
            QVERIFY(m.addFile(QStringLiteral("fx/"), QStringLiteral("ONE.png"), true).isEmpty());
            QVERIFY(!m.addFile(QStringLiteral("fx/"), QStringLiteral("one.png"), false).isEmpty());
        }
        AppDataManager m(QStringLiteral("Tessaly"), base.path());
        QCOMPARE(m.deletingFiles(), QStringList{first});
        QVERIFY(m.addFile(QStringLiteral("fx/"), QStringLiteral("one.png"), true).isEmpty());
        const QString second = m.addFile(QString(), QStringLiteral("two.png"), true);
        touch(second);
        QVERIFY(m.deleteAppFile(second));
        QVERIFY(m.saveDeletingFiles());
        // Entries are separated by CR LF with none after the last one; the entry from the first
        // run comes first.
        QCOMPARE(readAll(m.appDirectory() + QStringLiteral("DelList.txt")), (first + QStringLiteral("\r\n") + second).toUtf8());
    }

    void copyTreeKeepsExistingFiles()
    {
        QTemporaryDir base, source;
        touch(source.filePath(QStringLiteral("a.txt")), "new a");
        touch(source.filePath(QStringLiteral("b.txt")), "new b");
        touch(source.filePath(QStringLiteral("sub/c.txt")), "new c");
        AppDataManager m(QStringLiteral("Tessaly"), base.path());
        // An existing target file with different content shows whether copying overwrites it.
        touch(m.appDirectory() + QStringLiteral("lib/a.txt"), "old a");
        const QString deleted = m.addFile(QStringLiteral("lib/"), QStringLiteral("b.txt"), false);
        touch(deleted);
        // Deleting b.txt puts it on the deletion list, which must keep the copy below from
        // bringing it back.
        QVERIFY(m.deleteAppFile(deleted));

        // One step per copied file and per folder.
        QCOMPARE(m.getCountElements(QStringLiteral("lib/"), source.path() + QLatin1Char('/'), true), 1 + 1 + 1 + 1);
        m.addPath(QStringLiteral("lib/"), source.path() + QLatin1Char('/'), true);
        QCOMPARE(readAll(m.appDirectory() + QStringLiteral("lib/a.txt")), QByteArray("old a"));
        QVERIFY(!QFile::exists(deleted));
        QCOMPARE(readAll(m.appDirectory() + QStringLiteral("lib/sub/c.txt")), QByteArray("new c"));
        QCOMPARE(m.addPath(QStringLiteral("x/y/")), m.appDirectory() + QStringLiteral("x/y/"));
        // A path that climbs out of the data folder falls back to the folder itself, whereas
        // addFile below answers with an empty path, whether the folder part or the name part does
        // the climbing.
        QCOMPARE(m.addPath(QStringLiteral("../../escape/")), m.appDirectory());
        QVERIFY(m.addFile(QStringLiteral("../"), QStringLiteral("f"), false).isEmpty());
        QVERIFY(m.addFile(QString(), QStringLiteral("../f"), false).isEmpty());
    }

    void deleteTree()
    {
        QTemporaryDir base;
        AppDataManager m(QStringLiteral("Tessaly"), base.path());
        const QString tree = m.appDirectory() + QStringLiteral("tree");
        touch(tree + QStringLiteral("/ro.txt"));
        // Removing the tree later has to cope with a file that has no write permission.
        QFile::setPermissions(tree + QStringLiteral("/ro.txt"), QFileDevice::ReadOwner);
        touch(tree + QStringLiteral("/sub/f.txt"));
        // Nested empty folders need a bottom-up pass: "empty" becomes empty only after "deeper" is
        // gone.
        QDir().mkpath(tree + QStringLiteral("/empty/deeper"));

        // Without deleteAll only empty folders go.
        QVERIFY(!m.deleteAppPath(tree, false, false, true) || QFileInfo(tree).isDir());
        QVERIFY(!QFileInfo::exists(tree + QStringLiteral("/empty")));
        QVERIFY(QFile::exists(tree + QStringLiteral("/ro.txt")));

        QVERIFY(m.deleteAppPath(tree, true, true, true));
        QVERIFY(!QFileInfo::exists(tree));
        // Files removed as part of a tree are listed for later runs just like files deleted
        // singly.
        QVERIFY(m.deletingFiles().contains(tree + QStringLiteral("/ro.txt")));
        // A folder that does not exist counts as deleted, while deleteAppFile reports false for a
        // file that is already gone.
        QVERIFY(m.deleteAppPath(m.appDirectory() + QStringLiteral("none"), true, true, true));
    }

    // Deleting stays inside the data folder and never follows links.
    void deletionStaysInside()
    {
        QTemporaryDir base, outside;
        AppDataManager m(QStringLiteral("Tessaly"), base.path());
        const QString victim = outside.filePath(QStringLiteral("keep.txt"));
        touch(victim);
        touch(outside.filePath(QStringLiteral("dir/keep2.txt")));
        // The file outside is made read-only so that the permission check below can reveal a
        // change made through the link.
        QFile::setPermissions(victim, QFileDevice::ReadOwner);

        QVERIFY(!m.deleteAppFile(victim));
        QVERIFY(!m.deleteAppFile(m.appDirectory() + QStringLiteral("../../../") + outside.path().mid(1) + QStringLiteral("/keep.txt")));
        QVERIFY(!m.deleteAppPath(outside.path(), true, false, true));
        QVERIFY(!m.deleteAppPath(m.appDirectory() + QStringLiteral(".."), true, false, true));

        QDir().mkpath(m.appDirectory() + QStringLiteral("links"));
        QVERIFY(QFile::link(victim, m.appDirectory() + QStringLiteral("links/file")));
        QVERIFY(QFile::link(outside.filePath(QStringLiteral("dir")), m.appDirectory() + QStringLiteral("links/dir")));
        // The path begins with the data folder but passes through a linked directory, so comparing
        // prefixes as text would not be enough to refuse it.
        QVERIFY(!m.deleteAppFile(m.appDirectory() + QStringLiteral("links/dir/keep2.txt")));
        QVERIFY(!m.deleteAppPath(m.appDirectory() + QStringLiteral("links/dir"), true, false, true));
        // A link given as the target was refused just above, but links met while removing their
        // parent folder are dropped as entries, leaving what they point to untouched.
        QVERIFY(m.deleteAppPath(m.appDirectory() + QStringLiteral("links"), true, false, true));
        QVERIFY(!QFileInfo::exists(m.appDirectory() + QStringLiteral("links")));
        QVERIFY(QFile::exists(victim));
        // The write bit must still be off: making a file writable before deleting it would reach
        // the target if done through the link.
        QCOMPARE(QFile::permissions(victim) & QFileDevice::WriteOwner, QFileDevice::Permissions());
        QVERIFY(QFile::exists(outside.filePath(QStringLiteral("dir/keep2.txt"))));

        // The data folder itself is emptied but kept.
        touch(m.appDirectory() + QStringLiteral("x.txt"));
        QVERIFY(m.deleteAppPath(m.appDirectory(), true, false, true));
        QVERIFY(QFileInfo(m.appDirectory()).isDir());
        QVERIFY(!QFile::exists(m.appDirectory() + QStringLiteral("x.txt")));
    }

    void logDayName_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        // Day and month carry no leading zeros, and the same text becomes part of the log file's
        // name.
        QTest::newRow("5 March 2024") << QDate(2024, 3, 5) << "5.3.2024";
        QTest::newRow("31 December 1999") << QDate(1999, 12, 31) << "31.12.1999";
    }

    void logDayName()
    {
        QFETCH(QDate, date);
        QFETCH(QString, text);
        QCOMPARE(Logs::logDateText(date), text);
        QVERIFY(Logs::logFileName(date).endsWith(QStringLiteral("/Vek Software/Tessaly/_log_") + text + QStringLiteral(".txt")));
    }

    void dayLog()
    {
        QDateTime clock(QDate(2024, 3, 5), QTime(23, 59, 58));
        // The lambda holds a reference, so moving the local clock forward changes the time the log
        // sees. The clock must be reset before this variable goes out of scope.
        Logs::setClock([&clock] { return clock; });
        const QString day1 = Logs::logFileName(clock.date());
        const QString day2 = Logs::logFileName(clock.date().addDays(1));

        // Switched off: no file at all.
        Logs::initialize();
        QVERIFY(!Logs::isSwitchedOn());
        Logs::writeLog(QStringLiteral("DrawPages - Start"));
        QVERIFY(!QFile::exists(day1));

        // Logging is on when this setting holds 0; the value has to be stored before initialize()
        // runs for the change to take effect.
        QSettings(QStringLiteral("Vek Software"), QStringLiteral("Tessaly")).setValue(QStringLiteral("WriteLogDll"), 0);
        Logs::initialize(); // first run
        Logs::writeLog(QStringLiteral("DrawPages - Start"));
        Logs::initialize(); // second run, same day
        // 23:59:58 plus three seconds is 00:00:01 on 6 March, so the next entry belongs in the
        // second day's file without another initialize().
        clock = clock.addSecs(3);
        Logs::writeLog(QStringLiteral("after midnight"));

        const QList<QByteArray> lines = readAll(day1).split('\n');
        // The second run appends to the day's file. Splitting at the line feed leaves a carriage
        // return on each line and one empty piece after the last.
        QCOMPARE(lines.size(), 4); // three lines and the empty rest
        QVERIFY(lines[0].endsWith("_:Initialization Logs\r"));
        QVERIFY(lines[1].endsWith("_:DrawPages - Start\r"));
        QVERIFY(lines[2].endsWith("_:Initialization Logs\r"));
        QVERIFY(readAll(day2).endsWith("_:after midnight\r\n"));
        Logs::setClock(nullptr);
        QSettings(QStringLiteral("Vek Software"), QStringLiteral("Tessaly")).remove(QStringLiteral("WriteLogDll"));
        // With the setting removed, initializing again returns the log to its switched-off state
        // for the tests that follow.
        Logs::initialize();
    }

    void messageBoxOwner()
    {
        QWidget mainWindow;
        mainWindow.setWindowTitle(QStringLiteral("Печать"));
        VekFormUtils::setMainForm(&mainWindow);
        QWidget *owner = nullptr;
        QString title;
        // The handler takes the place of the real box, which would wait for a click. It writes to
        // local variables by reference and is therefore removed at the end.
        VekFormUtils::setMessageBoxHandler([&](QWidget *o, const QString &t, const QString &, QMessageBox::StandardButtons,
                                               QMessageBox::Icon) {
            owner = o;
            title = t;
            return QMessageBox::Yes;
        });
        QCOMPARE(VekFormUtils::showMessageBox(QStringLiteral("?"), QMessageBox::Yes | QMessageBox::No), QMessageBox::Yes);
        // No dialog has been shown yet, so the main form becomes the owner and its window title
        // the title of the box.
        QCOMPARE(owner, &mainWindow);
        QCOMPARE(title, QStringLiteral("Печать"));

        QDialog editor(&mainWindow);
        editor.setWindowTitle(QStringLiteral("Бумага"));
        editor.show();
        QApplication::setActiveWindow(&editor);
        // Activation is asynchronous, and the owner follows the active window, so asking before it
        // has arrived could still give the main form.
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        VekFormUtils::showMessageBox(QStringLiteral("?"), QMessageBox::Ok);
        QCOMPARE(owner, &editor);
        QCOMPARE(title, QStringLiteral("Бумага"));
        VekFormUtils::setMessageBoxHandler(nullptr);
        VekFormUtils::setMainForm(nullptr);
    }
};

QTEST_MAIN(TestFilesAndLogs)
#include "tst_filesandlogs.moc"
