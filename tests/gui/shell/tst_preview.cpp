/*
 * Drives the thumbnail strip with real folders of generated pictures. The strip keeps the names of
 * the whole folder but shows a window of at most 2000 rows, which slides when the selection, the
 * scroll bar or a requested file needs it. Listing and thumbnails arrive asynchronously, so a test
 * calls setPath(), waits for listChanged and then polls the loaded state of the rows. Removal,
 * edit badges and shutdown are checked on top of that, with a scripted runner answering the
 * dialogs.
 */
#include "engine/engine.h"
#include "gui/dialogs/yesnodialog.h"
#include "gui/shell/preview.h"
#include "testsupport.h"

#include <QDateTime>
#include <QDirIterator>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
// n tiny PNGs f0.png .. f<n-1>.png, oldest first.
bool makeFolder(const QString &path, int n)
{
    QDir().mkpath(path);
    const QDateTime base(QDate(2024, 1, 1), QTime(8, 0), Qt::UTC);
    // File i gets a time i seconds after the base, so no two are equal and the time order is
    // definite: f0 is row 0, f1 row 1 and so on. The tests rely on this when they turn file
    // numbers into rows.
    for (int i = 0; i < n; ++i) {
        QImage image(4, 3, QImage::Format_RGB888);
        image.fill(QColor::fromHsv(i * 37 % 360, 200, 200));
        QFile file(QDir(path).filePath(QStringLiteral("f%1.png").arg(i)));
        // Saving goes through an open QFile because setFileTime() below works only on an open
        // file.
        if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG"))
            return false;
        if (!file.setFileTime(base.addSecs(i), QFileDevice::FileModificationTime))
            return false;
    }
    return true;
}

// An empty list counts as not loaded; otherwise a polling test could pass before any row exists.
bool allLoaded(const Preview &strip)
{
    for (int row = 0; row < strip.list()->count(); ++row)
        if (!strip.isLoaded(row))
            return false;
    return strip.list()->count() > 0;
}

// Files anywhere under the temporary HOME's trash with that name.
bool inTrash(const QString &name)
{
    // QDir::Hidden lets the search descend into hidden directories, where the trash may lie. The
    // path check in the loop keeps a file of the same name elsewhere under the home from counting.
    QDirIterator it(TestSupport::homeDir(), {name}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        if (it.next().contains(QLatin1String("/Trash/files/")))
            return true;
    return false;
}
} // namespace

class TestPreview : public QObject
{
    Q_OBJECT

    QTemporaryDir root;
    // Built once with 2500 files, 500 more than a window holds, and shared by several tests. They
    // must leave it unchanged; the test that removes a file from a big folder makes its own.
    QString big;

    std::unique_ptr<Preview> makeStrip(const QString &edited = QStringLiteral("://resources/editedPreview.png"))
    {
        auto strip = std::make_unique<Preview>();
        // The strip asks for the formats through a signal with a return value. A lambda connected
        // without a context object is called directly, so its result gets back to the emitter. It
        // is connected before init() so that the answer is ready whenever the strip asks.
        connect(strip.get(), &Preview::allFormats, [] { return Engine::supportedFormats(); });
        strip->init(QStringLiteral("://resources/dummyPreview.png"), edited, 80, 60, 2000, false, QDir::Time);
        return strip;
    }

    // For a folder the strip does not already show, since the same folder is not listed anew. A
    // failed QVERIFY leaves just this helper; the calling test goes on.
    static void open(Preview &strip, const QString &folder)
    {
        strip.setPath(folder);
        // Creating the spy after setPath() is early enough, because listChanged is delivered
        // later, from the event loop that wait() runs.
        QSignalSpy listed(&strip, &Preview::listChanged);
        QVERIFY(listed.wait(20000));
    }

private slots:
    void initTestCase()
    {
        big = root.filePath(QStringLiteral("big"));
        QVERIFY(makeFolder(big, 2500));
    }

    void formAndSizes()
    {
        auto strip = makeStrip();
        QCOMPARE(strip->height(), 92);
        QCOMPARE(strip->list()->iconSize(), QSize(80, 60));
        QCOMPARE(strip->list()->flow(), QListView::LeftToRight);
        QCOMPARE(strip->backButton()->objectName(), QStringLiteral("previewButtonBack"));
        QCOMPARE(strip->nextButton()->maximumWidth(), 21);
    }

    void smallFolderShowsEveryFile()
    {
        const QString folder = root.filePath(QStringLiteral("ten"));
        QVERIFY(makeFolder(folder, 10));
        auto strip = makeStrip();
        strip->setPath(folder);
        // No event loop has run yet: the window length and the rows are in place when setPath()
        // returns, while the thumbnails are waited for below.
        QCOMPARE(strip->windowLength(), 10);
        QCOMPARE(strip->list()->count(), 10);
        // The folder was passed without a trailing slash and is kept with one.
        QCOMPARE(strip->folder(), folder + QLatin1Char('/'));
        QTRY_VERIFY_WITH_TIMEOUT(allLoaded(*strip), 20000);
        QCOMPARE(strip->fileNames().first(), QStringLiteral("f0.png"));
        QCOMPARE(strip->windowStart(), 0);
        QCOMPARE(strip->windowStop(), 10);

        strip->setCurrentFile(folder + QStringLiteral("/f9.png"));
        QCOMPARE(strip->list()->currentRow(), 9);
        QVERIFY(!strip->hasNext());
        QVERIFY(strip->hasPrevious());
        // Next on the last file keeps it and reports it again.
        QSignalSpy picked(strip.get(), &Preview::emitCurrPathChanged);
        strip->setNextCurrentItem();
        QCOMPARE(picked.size(), 1);
        QCOMPARE(picked.first().first().toString(), QDir(folder).filePath(QStringLiteral("f9.png")));
        strip->setBackCurrentItem();
        QCOMPARE(picked.last().first().toString(), QDir(folder).filePath(QStringLiteral("f8.png")));

        // The same folder again: not listed anew, a new file stays out.
        QVERIFY(QFile::copy(QDir(folder).filePath(QStringLiteral("f0.png")), QDir(folder).filePath(QStringLiteral("new.png"))));
        // Let the loaders finish first, so that a count of 0 after the second setPath() shows that
        // it started none.
        QTRY_COMPARE(strip->runningThreads(), 0);
        strip->setPath(folder + QLatin1Char('/'));
        // The window length goes back to the 2000 given to init(), although 10 rows remain.
        // removalAsksAndTrashes() meets the same effect in the numbers it receives.
        QCOMPARE(strip->windowLength(), 2000);
        QCOMPARE(strip->runningThreads(), 0);
        QCOMPARE(strip->list()->count(), 10);
        QCOMPARE(strip->fileNames().size(), 10);
        QVERIFY(allLoaded(*strip));
    }

    void clicksOpenOnlyLoadedItems()
    {
        const QString folder = root.filePath(QStringLiteral("click"));
        QVERIFY(makeFolder(folder, 3));
        QFile bad(QDir(folder).filePath(QStringLiteral("zz.png")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a picture");
        // The late date sorts this file behind f0, f1 and f2, which makes it row 3.
        QVERIFY(bad.setFileTime(QDateTime(QDate(2030, 1, 1), QTime(0, 0), Qt::UTC), QFileDevice::FileModificationTime));
        bad.close();
        auto strip = makeStrip();
        open(*strip, folder);
        QTRY_VERIFY_WITH_TIMEOUT(strip->isLoaded(2), 20000);
        QSignalSpy picked(strip.get(), &Preview::emitCurrPathChanged);
        // The unreadable file keeps its placeholder: a click does nothing.
        QTRY_COMPARE(strip->runningThreads(), 0);
        QVERIFY(!strip->isLoaded(3));
        strip->itemSingleClick(strip->list()->item(3));
        QCOMPARE(picked.size(), 0);
        strip->itemSingleClick(strip->list()->item(1));
        QCOMPARE(picked.size(), 1);
        QCOMPARE(picked.first().first().toString(), QDir(folder).filePath(QStringLiteral("f1.png")));
    }

    void mixedCaseSuffixIsListed()
    {
        const QString folder = root.filePath(QStringLiteral("case"));
        QVERIFY(QDir().mkpath(folder));
        QImage image(8, 6, QImage::Format_RGB888);
        image.fill(Qt::green);
        QVERIFY(image.save(QDir(folder).filePath(QStringLiteral("IMG_0001.JPG")), "JPEG"));
        auto strip = makeStrip();
        open(*strip, folder);
        // The upper-case suffix has to pass the format filter, and the name must keep its
        // spelling.
        QCOMPARE(strip->fileNames(), QStringList{"IMG_0001.JPG"});
        QTRY_VERIFY_WITH_TIMEOUT(allLoaded(*strip), 20000);
    }

    void bigFolderMovesItsWindow()
    {
        auto strip = makeStrip();
        open(*strip, big);
        // The names cover the whole folder, while the list holds just the window.
        QCOMPARE(strip->fileNames().size(), 2500);
        QCOMPARE(strip->list()->count(), 2000);
        QTRY_VERIFY_WITH_TIMEOUT(allLoaded(*strip), 60000);

        // Selecting the last row moves the window by five: start 0 becomes 5 and stop 2000 becomes
        // 2005. Five rows leave at the front and five enter at the end, so the count stays the
        // same.
        strip->list()->setCurrentRow(1999);
        QCOMPARE(strip->windowStart(), 5);
        QCOMPARE(strip->windowStop(), 2005);
        QCOMPARE(strip->list()->count(), 2000);
        // The five entries that came in get their thumbnails.
        QTRY_VERIFY_WITH_TIMEOUT(allLoaded(*strip), 20000);

        // The scroll bar's ends move the window too; at the folder's start nothing moves.
        QScrollBar *bar = strip->list()->horizontalScrollBar();
        strip->updateItemForScroll(bar->maximum());
        // The bar is left one step short of its end, so reaching the end again is a new change of
        // value. The window has moved by another five, from 5 to 10.
        QCOMPARE(bar->value(), bar->maximum() - 1);
        QCOMPARE(strip->windowStart(), 10);
        strip->moveWindowBack(10);
        QCOMPARE(strip->windowStart(), 0);
        strip->updateItemForScroll(bar->minimum());
        QCOMPARE(bar->value(), 1);
        QCOMPARE(strip->windowStart(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(allLoaded(*strip), 20000);
    }

    void currentFileBringsTheWindow()
    {
        auto strip = makeStrip();
        open(*strip, big);
        // Each step starts from the window the previous one left, so their order matters. File
        // 2300 lies beyond 0..1999 and is placed with five entries to its end: 2300 + 5 - 2000 =
        // 305, row 1995. File 2498 would give 503, but the start is limited to 2500 - 2000 = 500,
        // row 1998. File 100 then lies before the window, which starts five earlier at 95, row 5.
        const struct
        {
            int file, first, row;
        } steps[] = {{2300, 305, 1995}, {2498, 500, 1998}, {100, 95, 5}};
        for (const auto &s : steps) {
            strip->setCurrentFile(QDir(big).filePath(QStringLiteral("f%1.png").arg(s.file)));
            QCOMPARE(strip->windowStart(), s.first);
            QCOMPARE(strip->list()->currentRow(), s.row);
            QCOMPARE(strip->list()->count(), 2000);
        }
        QTRY_VERIFY_WITH_TIMEOUT(allLoaded(*strip), 60000);
        QVERIFY(strip->hasNext());
        QVERIFY(strip->hasPrevious());
    }

    void currentFileBeforeTheListingIsKept()
    {
        auto strip = makeStrip();
        QSignalSpy listed(strip.get(), &Preview::listChanged);
        strip->setPath(big);
        // The event loop has not run since setPath(), so the listing cannot have been delivered.
        // The request must be remembered and applied afterwards, with the same 305 and 1995 as for
        // a listed folder.
        strip->setCurrentFile(QDir(big).filePath(QStringLiteral("f2300.png")));
        QVERIFY(listed.wait(20000));
        QCOMPARE(strip->windowStart(), 305);
        QCOMPARE(strip->list()->currentRow(), 1995);
    }

    void removalAsksAndTrashes()
    {
        const QString folder = root.filePath(QStringLiteral("remove"));
        QVERIFY(makeFolder(folder, 10));
        auto strip = makeStrip();
        open(*strip, folder);
        QTRY_VERIFY_WITH_TIMEOUT(allLoaded(*strip), 20000);
        QSignalSpy removed(strip.get(), &Preview::emitRemoveItem);
        QStringList questions;
        int answer = 0;
        // Stands in for the user: it records the text of each dialog and presses Yes or No. The
        // variable answer is captured by reference, so assigning to it later changes the reply
        // without a new runner.
        YesNoDialog::setRunner([&](YesNoDialog *dialog) {
            questions << dialog->text();
            answer == 1 ? dialog->on_yesButton_clicked() : dialog->on_noButton_clicked();
        });

        // No: nothing changes.
        strip->setCurrentFile(QDir(folder).filePath(QStringLiteral("f9.png")));
        strip->removeFromDisk();
        QCOMPARE(questions.size(), 1);
        QVERIFY(questions.first().contains(QLatin1String("f9.png")));
        QCOMPARE(strip->list()->count(), 10);
        QVERIFY(QFile::exists(QDir(folder).filePath(QStringLiteral("f9.png"))));
        QCOMPARE(removed.size(), 0);

        // Yes: into the trash and out of the strip; loaders hear (9, 0, 9).
        answer = 1;
        strip->setCurrentFile(QDir(folder).filePath(QStringLiteral("f9.png")));
        strip->removeFromDisk();
        QCOMPARE(strip->list()->count(), 9);
        QVERIFY(!QFile::exists(QDir(folder).filePath(QStringLiteral("f9.png"))));
        QVERIFY(inTrash(QStringLiteral("f9.png")));
        QCOMPARE(removed.size(), 1);
        // The file had index 9, the window starts at 0, and its length drops from 10 to 9.
        QCOMPARE(removed.first(), QVariantList({9, 0, 9}));
        QCOMPARE(strip->fileNames().size(), 9);
        // Nothing stays selected after a removal, which is why setCurrentFile() comes before the
        // next one.
        QVERIFY(strip->list()->selectedItems().isEmpty());

        // After the same folder again the window count is 2000.
        strip->setPath(folder);
        strip->setCurrentFile(QDir(folder).filePath(QStringLiteral("f8.png")));
        strip->removeFromDisk();
        // Here the length falls from 2000 to 1999, although just eight rows are left: the last
        // number follows the window length, not the row count.
        QCOMPARE(removed.last(), QVariantList({8, 0, 1999}));
        QCOMPARE(strip->list()->count(), 8);

        // A file another program removed: the user is told, the item stays.
        questions.clear();
        strip->setCurrentFile(QDir(folder).filePath(QStringLiteral("f3.png")));
        QVERIFY(QFile::remove(QDir(folder).filePath(QStringLiteral("f3.png"))));
        strip->removeFromDisk();
        // Two dialogs appeared: the question, then the notice of the failure. The runner answered
        // both.
        QCOMPARE(questions.size(), 2);
        QVERIFY(questions.last().contains(QLatin1String("could not be moved to the trash")));
        QCOMPARE(strip->list()->count(), 8);
        // The runner refers to local variables of this function, so it has to be taken out before
        // they go.
        YesNoDialog::setRunner(nullptr);

        // The remaining thumbnails are still in their places.
        QTRY_VERIFY_WITH_TIMEOUT(allLoaded(*strip), 20000);
    }

    void removalInABigFolderKeepsTheWindowFull()
    {
        const QString folder = root.filePath(QStringLiteral("bigremove"));
        QVERIFY(makeFolder(folder, 2500));
        auto strip = makeStrip();
        open(*strip, folder);
        // Waiting for row 0 alone allows the removal to happen while other thumbnails are still
        // being loaded.
        QTRY_VERIFY_WITH_TIMEOUT(strip->isLoaded(0), 20000);
        YesNoDialog::setRunner([](YesNoDialog *dialog) { dialog->on_yesButton_clicked(); });
        strip->list()->setCurrentRow(0);
        strip->removeFromDisk();
        YesNoDialog::setRunner(nullptr);
        QCOMPARE(strip->fileNames().size(), 2499);
        // One name is gone, but the window is topped up from the 500 files behind it and stays at
        // 2000 rows.
        QCOMPARE(strip->list()->count(), 2000);
        QCOMPARE(strip->windowStart(), 0);
        QCOMPARE(strip->fileNames().first(), QStringLiteral("f1.png"));
        // Row 1999 now stands for f2000, which comes in as a new entry.
        QTRY_VERIFY_WITH_TIMEOUT(allLoaded(*strip), 60000);
    }

    void badgeOfEditedFiles()
    {
        const QString folder = root.filePath(QStringLiteral("badge"));
        QVERIFY(makeFolder(folder, 2));
        auto strip = makeStrip();
        open(*strip, folder);
        QTRY_VERIFY_WITH_TIMEOUT(allLoaded(*strip), 20000);
        // Renders the icon at its full size, so that single pixels can be compared.
        const auto icon = [&](int row) { return strip->list()->item(row)->icon().pixmap(80, 60).toImage(); };
        const QImage plain = icon(0);
        strip->updateItemIcon(QStringLiteral("f0.png"), true);
        const QImage badged = icon(0);
        const QImage badge(QStringLiteral("://resources/editedPreview.png"));
        // The 11 pixel badge starts at (65, 45): 80 - 11 - 4 and 60 - 11 - 4, which leaves 4
        // pixels to the right and below. Hence (60, 40) and (77, 57) lie outside it and must keep
        // the thumbnail's colours.
        QCOMPARE(badge.size(), QSize(11, 11));
        // The badge's centre at (65 + 5, 45 + 5); the rest as it was.
        QCOMPARE(QColor(badged.pixel(70, 50)).rgb(), QColor(badge.pixel(5, 5)).rgb());
        QCOMPARE(badged.pixel(60, 40), plain.pixel(60, 40));
        QCOMPARE(badged.pixel(77, 57), plain.pixel(77, 57));
        // Badged again: one badge at the same place (only its soft rim darkens).
        strip->updateItemIcon(QDir(folder).filePath(QStringLiteral("f0.png")), true);
        const QImage twice = icon(0);
        for (const QPoint &p : {QPoint(70, 50), QPoint(67, 48), QPoint(60, 40), QPoint(64, 44), QPoint(77, 57)})
            QCOMPARE(twice.pixel(p), badged.pixel(p));
        // Not edited any more: the plain thumbnail again.
        strip->updateItemIcon(QStringLiteral("f0.png"), false);
        QCOMPARE(icon(0), plain);

        // A badge as wide as the icon leaves it unbadged.
        auto wide = makeStrip(QStringLiteral("://resources/dummyPreview.png"));
        open(*wide, folder);
        QTRY_VERIFY_WITH_TIMEOUT(allLoaded(*wide), 20000);
        const QImage before = wide->list()->item(1)->icon().pixmap(80, 60).toImage();
        wide->updateItemIcon(QStringLiteral("f1.png"), true);
        QCOMPARE(wide->list()->item(1)->icon().pixmap(80, 60).toImage(), before);
    }

    void missingFolderStaysEmpty()
    {
        auto strip = makeStrip();
        strip->setPath(root.filePath(QStringLiteral("nowhere")));
        QCOMPARE(strip->list()->count(), 0);
        // With no folder there is nothing to list, so the state is checked at once, without
        // waiting.
        QCOMPARE(strip->runningThreads(), 0);
        QVERIFY(!strip->hasNext());
    }

    // A new folder while thumbnails of the old one are on their way: none of them lands.
    void oldFolderThumbnailsAreDropped()
    {
        const QString a = root.filePath(QStringLiteral("genA")), b = root.filePath(QStringLiteral("genB"));
        QVERIFY(makeFolder(a, 40));
        QVERIFY(makeFolder(b, 40));
        auto strip = makeStrip();
        open(*strip, a);
        strip->setPath(b);
        QImage red(80, 60, QImage::Format_RGB888);
        red.fill(Qt::red);
        // A late thumbnail of folder a (generation of a) is ignored.
        strip->updateWidget(red, 0, 0, 1);
        QVERIFY(!strip->isLoaded(0));
        QSignalSpy listed(strip.get(), &Preview::listChanged);
        QVERIFY(listed.wait(20000));
        QTRY_VERIFY_WITH_TIMEOUT(allLoaded(*strip), 20000);
        QTRY_COMPARE(strip->runningThreads(), 0);
    }

    void closingWhileLoadersRun()
    {
        auto strip = makeStrip();
        open(*strip, big);
        // The big folder makes it very likely that loaders are still busy at this point; the test
        // is meaningful only if they are.
        QVERIFY(strip->runningThreads() > 0);
        strip.reset();  // stops and waits; no thread outlives the strip
    }
};

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
