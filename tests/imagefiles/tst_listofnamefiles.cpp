/*
 * Creates real files in temporary folders and checks the names ListOfNameFiles emits for them:
 * their order under several sort flags, what is left out, and the result for a folder that does
 * not exist. Data rows pass through write(), which fixes each file's size and modification time,
 * and then through list(), which runs one lister and hands back what its signal carried. The
 * static naturalCompare() is tested separately on pairs of strings. Cases that need files make
 * their own folder, so no state passes between them.
 */
#include "imagefiles/listofnamefiles.h"
#include "testsupport.h"

#include <QDateTime>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QStringList Filters = {"*.jpg", "*.png", "*.cr2"};

// One file: name, seconds after a fixed time, and size in bytes.
struct FileEntry
{
    QString name;
    int second;
    // 64 bits wide because one row needs 3 GiB, 3221225472 bytes, which is above the 2147483647 a
    // 32-bit int can hold.
    qint64 size;
};
} // namespace
// Lets QFETCH and addColumn carry the type. The macro specialises a Qt template and must stand at
// global scope, which is why the unnamed namespace is closed and opened again around it.
Q_DECLARE_METATYPE(QVector<FileEntry>)

namespace {
bool write(const QDir &dir, const FileEntry &entry)
{
    QFile file(dir.filePath(entry.name));
    if (!file.open(QIODevice::WriteOnly) || !file.resize(entry.size))
        return false;
    const QDateTime base(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
    // Set after resize(), since a change of length updates the modification time itself, and while
    // the file is still open, as setFileTime() requires.
    return file.setFileTime(base.addSecs(entry.second), QFileDevice::FileModificationTime);
}

QStringList list(const QDir &dir, int sortFlags)
{
    ListOfNameFiles lister(dir, Filters, sortFlags);
    // Connected before the call, and read straight after it without an event loop, so the signal
    // has to be emitted before getListOfFiles() returns.
    QSignalSpy spy(&lister, &ListOfNameFiles::returnNameFiles);
    lister.getListOfFiles();
    // Any count but one gives a marker such as "<0 lists>", so a lister that stays silent cannot
    // pass for one that sent an empty list.
    return spy.size() == 1 ? spy.first().first().toStringList() : QStringList{QStringLiteral("<%1 lists>").arg(spy.size())};
}
} // namespace

class TestListOfNameFiles : public QObject
{
    Q_OBJECT
private slots:
    void orders_data()
    {
        QTest::addColumn<QVector<FileEntry>>("files");
        QTest::addColumn<int>("sortFlags");
        QTest::addColumn<QStringList>("expected");

        // Plain text order would put img10 before img2. IMG_0001.JPG comes last because '_' sorts
        // after the digits at its fourth character.
        const QVector<FileEntry> numbered = {{"img10.jpg", 0, 1}, {"img2.jpg", 0, 1}, {"img11.jpg", 0, 1}, {"IMG_0001.JPG", 0, 1}};
        QTest::newRow("name: digits by value, any case of suffix")
            << numbered << int(QDir::Name) << QStringList{"img2.jpg", "img10.jpg", "img11.jpg", "IMG_0001.JPG"};
        // a.jpg and B.jpg share second 5. Plain order puts 'B' (66) before 'a' (97); an order
        // ignoring case would swap them.
        const QVector<FileEntry> timed = {{"a.jpg", 5, 1}, {"B.jpg", 5, 1}, {"old.png", 1, 1}, {"new.cr2", 9, 1}};
        QTest::newRow("time: oldest first, equal times in plain order")
            << timed << int(QDir::Time) << QStringList{"old.png", "B.jpg", "a.jpg", "new.cr2"};
        // The whole order is turned round, ties included, so a.jpg now precedes B.jpg.
        QTest::newRow("time reversed: newest first")
            << timed << int(QDir::Time | QDir::Reversed) << QStringList{"new.cr2", "a.jpg", "B.jpg", "old.png"};
        // a.png has the first name but comes last: the suffix decides before the name.
        QTest::newRow("type: JPG before jpg")
            << QVector<FileEntry>{{"y.jpg", 0, 1}, {"x.JPG", 0, 1}, {"a.png", 0, 1}}
            << int(QDir::Type) << QStringList{"x.JPG", "y.jpg", "a.png"};
        // Sparse: 3 GiB of size, no blocks.
        QTest::newRow("size: 3 GiB after the small ones")
            << QVector<FileEntry>{{"huge.cr2", 0, qint64(3) << 30}, {"small.jpg", 0, 10}, {"mid.jpg", 0, 2000}}
            << int(QDir::Size) << QStringList{"small.jpg", "mid.jpg", "huge.cr2"};
    }

    void orders()
    {
        QFETCH(QVector<FileEntry>, files);
        QFETCH(int, sortFlags);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        for (const FileEntry &entry : files)
            QVERIFY2(write(QDir(dir.path()), entry), qPrintable(entry.name));
        QCOMPARE(list(QDir(dir.path()), sortFlags), expected);
    }

    void leavesOutFoldersHiddenAndOtherFiles()
    {
        QTemporaryDir dir;
        const QDir d(dir.path());
        QVERIFY(write(d, {"shown.jpg", 0, 1}));
        QVERIFY(write(d, {".hidden.jpg", 0, 1}));
        QVERIFY(write(d, {"notes.txt", 0, 1}));
        // The folder's name matches the filter, so only its being a folder can keep it out.
        QVERIFY(d.mkdir(QStringLiteral("folder.jpg")));
        // A link to a file is listed; links to a folder or to nothing are not.
        QVERIFY(QFile::link(d.filePath("shown.jpg"), d.filePath("link.jpg")));
        QVERIFY(QFile::link(d.filePath("folder.jpg"), d.filePath("dirlink.jpg")));
        QVERIFY(QFile::link(d.filePath("gone.jpg"), d.filePath("broken.jpg")));
        const QStringList expected{"link.jpg", "shown.jpg"};
        QCOMPARE(d.entryList(Filters, QDir::Files, QDir::Name), expected);
        // The link reports its target's size and time and has the same suffix, so the two entries
        // tie under Time, Size and Type, and the name decides. One expected list therefore fits
        // the four flags.
        for (int flags : {int(QDir::Name), int(QDir::Time), int(QDir::Size), int(QDir::Type)})
            QCOMPARE(list(d, flags), expected);
    }

    void missingFolderGivesOneEmptyList()
    {
        QTemporaryDir dir;
        QCOMPARE(list(QDir(dir.filePath(QStringLiteral("gone"))), QDir::Time), QStringList());
    }

    void naturalCompare_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("sign");
        QTest::newRow("value") << "img2" << "img10" << -1;
        // As values 007 and 7 are equal, so what follows decides: the end of the name comes before
        // "b".
        QTest::newRow("leading zeros") << "img007" << "img7b" << -1;
        QTest::newRow("case ignored") << "apple" << "Banana" << -1;
        QTest::newRow("prefix") << "img" << "img1" << -1;
        QTest::newRow("equal but for case: plain order") << "a.jpg" << "A.jpg" << 1;
        QTest::newRow("same") << "x1" << "x1" << 0;
    }

    void naturalCompare()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, sign);
        const int forward = ListOfNameFiles::naturalCompare(a, b);
        // Reduces the result to -1, 0 or 1, so the comparison may return any magnitude.
        QCOMPARE((forward > 0) - (forward < 0), sign);
        // Swapped arguments must give the opposite sign, or a sort using this comparison would
        // have no consistent order.
        const int back = ListOfNameFiles::naturalCompare(b, a);
        QCOMPARE((back > 0) - (back < 0), -sign);
    }
};

QTEST_MAIN(TestListOfNameFiles)
#include "tst_listofnamefiles.moc"
