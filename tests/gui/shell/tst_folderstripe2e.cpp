// The folder strip used as a new user would, through the real main window: open
// one photo of a folder, show the strip with the view bar's file button, watch
// the thumbnails arrive, open another photo with a click, walk to the last one
// with the next button and the Right key, and move a photo to the trash from the
// strip's context menu (the open one too), ask to show a deleted one in the file manager; a photo saved into the folder later is listed
// when it is opened.
// Screenshots go to <build>/bin/screenshots.
// test-sources: ../../support/toolframeharness.cpp
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/dialogs/yesnodialog.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/preview.h"
#include "gui/shell/viewcontrolpanel.h"
#include "testsupport.h"
#include "toolframeharness.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDirIterator>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QtTest>

using ToolFrameHarness::Frame;

namespace {
bool trashed(const QString &name)
{
    QDirIterator it(TestSupport::homeDir(), {name}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        if (it.next().contains(QLatin1String("/Trash/files/")))
            return true;
    return false;
}

// A JPEG with the given modification time, which orders the strip.
bool writePhoto(const QString &path, const QImage &image, const QDateTime &time)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && image.save(&file, "JPEG", 90)
           && file.setFileTime(time, QFileDevice::FileModificationTime);
}

// The window's form, its view drawn by the CPU.
MainWindowForm *cpuForm(Frame &frame)
{
    if (Engine::useGpu())
        frame.window()->setGpuPreference(false);
    return frame.window()->form();
}

// Picks an entry of the next context menu as a user would: highlight it, press Return.
void chooseInNextMenu(const QString &text)
{
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, text] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        timer->stop();
        timer->deleteLater();
        for (QAction *action : menu->actions())
            if (action->text() == text)
                menu->setActiveAction(action);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    timer->start();
}
} // namespace

class TestFolderStripEndToEnd : public QObject
{
    Q_OBJECT

    QString shots;

    void shoot(QWidget *window, const char *name)
    {
        QDir().mkpath(shots);
        QVERIFY(window->grab().save(QDir(shots).filePath(QStringLiteral("folderstrip-%1.png").arg(QLatin1String(name)))));
    }

private slots:
    void initTestCase() { shots = QStringLiteral(TESSALY_BIN_DIR "/screenshots"); }

    void browseAFolder()
    {
        QTemporaryDir dir;
        const QDir photos(dir.filePath(QStringLiteral("Holiday")));
        QVERIFY(QDir().mkpath(photos.path()));
        const QDateTime base(QDate(2023, 7, 1), QTime(10, 0), Qt::UTC);
        const QString raw = TestSupport::fixture(QStringLiteral("IMG_5952.CR2"));
        QVERIFY2(QFile::copy(raw, photos.filePath(QStringLiteral("IMG_5952.CR2"))), qPrintable(raw));
        QFile cr2(photos.filePath(QStringLiteral("IMG_5952.CR2")));
        QVERIFY(cr2.open(QIODevice::ReadWrite));
        QVERIFY(cr2.setFileTime(base, QFileDevice::FileModificationTime));
        cr2.close();
        QStringList names{QStringLiteral("IMG_5952.CR2")};
        for (int i = 1; i <= 12; ++i) {
            QImage image(640, 480, QImage::Format_RGB888);
            image.fill(QColor::fromHsv(i * 30 % 360, 160, 220));
            QPainter painter(&image);
            painter.setPen(Qt::white);
            QFont font;
            font.setPixelSize(200);
            painter.setFont(font);
            painter.drawText(image.rect(), Qt::AlignCenter, QString::number(i));
            painter.end();
            const QString name = QStringLiteral("beach%1.jpg").arg(i);
            QVERIFY(writePhoto(photos.filePath(name), image, base.addSecs(60 * i)));
            names << name;
        }

        Frame frame;
        MainWindow *window = frame.window();
        MainWindowForm *form = cpuForm(frame);
        Preview *strip = form->previewWidget;
        QListWidget *list = strip->list();
        QWidget *bar = form->viewControlPanel;
        auto *fileButton = bar->findChild<QPushButton *>(QStringLiteral("fileButton"));
        auto *nextButton = bar->findChild<QPushButton *>(QStringLiteral("rightFileButton"));
        auto *backButton = bar->findChild<QPushButton *>(QStringLiteral("leftFileButton"));
        QVERIFY(fileButton && nextButton && backButton);
        const auto openPath = [] {
            const Document *doc = Engine::instance()->currentDocument();
            return doc ? QFileInfo(doc->path).fileName() : QString();
        };

        // File > Open photo, the third beach photo.
        MainWindow::setOpenDialogRunner([&](QWidget *, const QString &, const QString &, const QString &) {
            return photos.filePath(QStringLiteral("beach3.jpg"));
        });
        form->actionOpen->trigger();
        MainWindow::setOpenDialogRunner(nullptr);
        QCOMPARE(openPath(), QStringLiteral("beach3.jpg"));
        // The strip starts hidden; the file button shows it.
        QVERIFY(!strip->isVisible());
        QVERIFY(fileButton->isEnabled());
        QTest::mouseClick(fileButton, Qt::LeftButton);
        QVERIFY(strip->isVisible());
        QVERIFY(QSettings().value(QStringLiteral("previewWidgetVisible")).toBool());
        QCOMPARE(strip->height(), 92);

        // Every photo shows up, oldest first, the RAW file with its camera preview.
        QTRY_COMPARE_WITH_TIMEOUT(list->count(), 13, 20000);
        QCOMPARE(strip->fileNames(), names);
        for (int row = 0; row < 13; ++row)
            QTRY_VERIFY_WITH_TIMEOUT(strip->isLoaded(row), 30000);
        QCOMPARE(list->currentRow(), 3);
        QVERIFY(nextButton->isEnabled());
        QVERIFY(backButton->isEnabled());
        shoot(window, "1-thumbnails");

        // A click on the sixth beach photo opens it.
        QListWidgetItem *sixth = list->item(6);
        list->scrollToItem(sixth);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(sixth).center());
        QTRY_COMPARE(openPath(), QStringLiteral("beach6.jpg"));
        QCOMPARE(list->currentRow(), 6);
        shoot(window, "2-clicked");

        // The next button and the Right key walk to the last photo.
        QTest::mouseClick(nextButton, Qt::LeftButton);
        QCOMPARE(openPath(), QStringLiteral("beach7.jpg"));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        for (int i = 8; i <= 12; ++i) {
            if (i % 2 == 0) {
                // A slow decode's progress dialog may have come and gone; a window manager
                // gives the activation back to the window when it closes.
                window->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(window));
                // A key goes to the focused widget, or to the window when none has focus.
                QWidget *focused = QApplication::focusWidget();
                QTest::keyClick(focused ? focused : window, Qt::Key_Right);
            } else {
                QTest::mouseClick(nextButton, Qt::LeftButton);
            }
            // A shortcut clicks its button after a short press animation.
            QTRY_COMPARE(openPath(), QStringLiteral("beach%1.jpg").arg(i));
        }
        QCOMPARE(list->currentRow(), 12);
        QVERIFY(!nextButton->isEnabled());
        QVERIFY(backButton->isEnabled());
        shoot(window, "3-last");
        // And back one.
        QTest::mouseClick(backButton, Qt::LeftButton);
        QCOMPARE(openPath(), QStringLiteral("beach11.jpg"));
        QVERIFY(nextButton->isEnabled());

        // Right-click on the fifth beach photo, Remove from disk: No keeps it, Yes trashes it.
        int answer = 0;
        QStringList questions;
        YesNoDialog::setRunner([&](YesNoDialog *dialog) {
            questions << dialog->text();
            answer == 1 ? dialog->on_yesButton_clicked() : dialog->on_noButton_clicked();
        });
        const auto removeFifth = [&] {
            QListWidgetItem *fifth = list->item(5);
            QCOMPARE(QFileInfo(strip->fileNames().at(5)).fileName(), QStringLiteral("beach5.jpg"));
            list->scrollToItem(fifth);
            const QPoint at = list->visualItemRect(fifth).center();
            QTest::mousePress(list->viewport(), Qt::RightButton, {}, at);
            QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, at);
            chooseInNextMenu(QStringLiteral("Remove from disk"));
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
            QApplication::sendEvent(list->viewport(), &event);
        };
        removeFifth();
        QCOMPARE(questions.size(), 1);
        QVERIFY(questions.first().contains(QLatin1String("beach5.jpg")));
        QCOMPARE(list->count(), 13);
        QVERIFY(QFile::exists(photos.filePath(QStringLiteral("beach5.jpg"))));
        // The right-click opened nothing.
        QCOMPARE(openPath(), QStringLiteral("beach11.jpg"));

        answer = 1;
        removeFifth();
        QCOMPARE(questions.size(), 2);
        YesNoDialog::setRunner(nullptr);
        QCOMPARE(list->count(), 12);
        QVERIFY(!strip->fileNames().contains(QStringLiteral("beach5.jpg")));
        QVERIFY(!QFile::exists(photos.filePath(QStringLiteral("beach5.jpg"))));
        QVERIFY(trashed(QStringLiteral("beach5.jpg")));
        for (int row = 0; row < 12; ++row)
            QTRY_VERIFY_WITH_TIMEOUT(strip->isLoaded(row), 30000);
        // The open photo keeps its place, now one to the left.
        QCOMPARE(strip->fileNames().indexOf(QStringLiteral("beach11.jpg")), 10);
        shoot(window, "4-removed");

        // Edits to the open photo are kept when the next one opens, and its tile gets the mark.
        Engine::instance()->currentDocument()->preset.vignettingPreset.amount += 40;
        QTest::mouseClick(backButton, Qt::LeftButton);
        QCOMPARE(openPath(), QStringLiteral("beach10.jpg"));
        QVERIFY(Engine::instance()->checkFileEdited(photos.filePath(QStringLiteral("beach11.jpg"))));
        const QImage mark(QStringLiteral("://resources/editedPreview.png"));
        const QImage tile = list->item(10)->icon().pixmap(80, 60).toImage();
        QCOMPARE(QColor(tile.pixel(70, 50)).rgb(), QColor(mark.pixel(5, 5)).rgb());
        const QImage unmarked = list->item(9)->icon().pixmap(80, 60).toImage();
        QVERIFY(QColor(unmarked.pixel(70, 50)).rgb() != QColor(mark.pixel(5, 5)).rgb());
        shoot(window, "5-edited-mark");
    }

    // The open photo moved to the trash from the strip stays open, and the arrows step
    // from the place it had to its neighbours.
    void openPhotoRemoved_data()
    {
        QTest::addColumn<bool>("next");
        QTest::addColumn<QString>("opens");
        QTest::addColumn<int>("row");
        QTest::newRow("next") << true << "astronaut.png" << 1;
        QTest::newRow("back") << false << "chelsea.png" << 0;
    }

    void openPhotoRemoved()
    {
        QFETCH(bool, next);
        QFETCH(QString, opens);
        QFETCH(int, row);
        QTemporaryDir dir;
        const QDir photos(dir.path());
        const QDateTime base(QDate(2023, 7, 1), QTime(10, 0), Qt::UTC);
        const QStringList sources{"chelsea.png", "coffee.png", "astronaut.png", "rocket.jpg"};
        for (int i = 0; i < sources.size(); ++i) {
            const QString to = photos.filePath(sources[i]);
            QVERIFY(QFile::copy(TestSupport::fixture(QStringLiteral("skimage/") + sources[i]), to));
            QFile file(to);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(base.addSecs(60 * i), QFileDevice::FileModificationTime));
        }

        Frame frame;
        MainWindowForm *form = cpuForm(frame);
        Preview *strip = form->previewWidget;
        QListWidget *list = strip->list();
        auto *nextButton = form->viewControlPanel->findChild<QPushButton *>(QStringLiteral("rightFileButton"));
        auto *backButton = form->viewControlPanel->findChild<QPushButton *>(QStringLiteral("leftFileButton"));
        QVERIFY(nextButton && backButton);
        const auto openPath = [] {
            const Document *doc = Engine::instance()->currentDocument();
            return doc ? QFileInfo(doc->path).fileName() : QString();
        };
        MainWindow::setOpenDialogRunner([&](QWidget *, const QString &, const QString &, const QString &) {
            return photos.filePath(QStringLiteral("coffee.png"));
        });
        form->actionOpen->trigger();
        MainWindow::setOpenDialogRunner(nullptr);
        QCOMPARE(openPath(), QStringLiteral("coffee.png"));
        QTRY_COMPARE_WITH_TIMEOUT(strip->fileNames(), sources, 20000);
        for (int r = 0; r < 4; ++r)
            QTRY_VERIFY_WITH_TIMEOUT(strip->isLoaded(r), 30000);
        QTRY_COMPARE(list->currentRow(), 1);
        const QImage shown = Engine::instance()->currentDocument()->images[0].copy();

        YesNoDialog::setRunner([](YesNoDialog *dialog) { dialog->on_yesButton_clicked(); });
        const QPoint at = list->visualItemRect(list->item(1)).center();
        QTest::mousePress(list->viewport(), Qt::RightButton, {}, at);
        QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, at);
        chooseInNextMenu(QStringLiteral("Remove from disk"));
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &event);
        YesNoDialog::setRunner(nullptr);
        QVERIFY(!QFile::exists(photos.filePath(QStringLiteral("coffee.png"))));
        QCOMPARE(strip->fileNames(), (QStringList{"chelsea.png", "astronaut.png", "rocket.jpg"}));
        // The photo stays open; no tile claims to be it, and both arrows lead somewhere.
        QCOMPARE(openPath(), QStringLiteral("coffee.png"));
        QCOMPARE(Engine::instance()->currentDocument()->images[0], shown);
        QCOMPARE(list->currentRow(), -1);
        QVERIFY(nextButton->isEnabled());
        QVERIFY(backButton->isEnabled());

        QTest::mouseClick(next ? nextButton : backButton, Qt::LeftButton);
        QTRY_COMPARE(openPath(), opens);
        QCOMPARE(list->currentRow(), row);
        QCOMPARE(Engine::instance()->currentDocument()->images[0].size(),
                 QImage(TestSupport::fixture(QStringLiteral("skimage/") + opens)).size());
        QCOMPARE(nextButton->isEnabled(), row < 2);
        QCOMPARE(backButton->isEnabled(), row > 0);
    }

    // "Show in catalog" on a photo another program has since deleted says so instead of
    // doing nothing.
    void showInCatalogOfADeletedPhoto()
    {
        QTemporaryDir dir;
        const QDir photos(dir.path());
        for (const char *name : {"chelsea.png", "coffee.png"})
            QVERIFY(QFile::copy(TestSupport::fixture(QStringLiteral("skimage/") + QLatin1String(name)),
                                photos.filePath(QLatin1String(name))));
        Frame frame;
        MainWindowForm *form = cpuForm(frame);
        Preview *strip = form->previewWidget;
        QListWidget *list = strip->list();
        MainWindow::setOpenDialogRunner([&](QWidget *, const QString &, const QString &, const QString &) {
            return photos.filePath(QStringLiteral("coffee.png"));
        });
        form->actionOpen->trigger();
        MainWindow::setOpenDialogRunner(nullptr);
        QTRY_COMPARE_WITH_TIMEOUT(strip->fileNames().size(), 2, 20000);
        const int row = strip->fileNames().indexOf(QStringLiteral("chelsea.png"));
        QVERIFY(row >= 0);
        QTRY_VERIFY_WITH_TIMEOUT(strip->isLoaded(row), 30000);
        QVERIFY(QFile::remove(photos.filePath(QStringLiteral("chelsea.png"))));

        QStringList messages;
        YesNoDialog::setRunner([&](YesNoDialog *dialog) {
            messages << dialog->text();
            dialog->on_yesButton_clicked();
        });
        const QPoint at = list->visualItemRect(list->item(row)).center();
        QTest::mousePress(list->viewport(), Qt::RightButton, {}, at);
        QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, at);
        chooseInNextMenu(QStringLiteral("Show in catalog"));
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &event);
        YesNoDialog::setRunner(nullptr);
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(QLatin1String("no longer")), qPrintable(messages.first()));
        QVERIFY(messages.first().contains(QDir::toNativeSeparators(photos.filePath(QStringLiteral("chelsea.png")))));
        // Nothing else changed: the open photo and its tile.
        QCOMPARE(QFileInfo(Engine::instance()->currentDocument()->path).fileName(), QStringLiteral("coffee.png"));
        QCOMPARE(list->currentRow(), strip->fileNames().indexOf(QStringLiteral("coffee.png")));
    }

    // A photo saved into the folder after the strip listed it takes its place there when it
    // is opened, and the arrows follow.
    void photoAddedLaterIsListed()
    {
        QTemporaryDir dir;
        const QDir photos(dir.path());
        const QDateTime base(QDate(2023, 7, 1), QTime(10, 0), Qt::UTC);
        const auto write = [&](const QString &name, int minute) {
            QImage image(320, 240, QImage::Format_RGB888);
            image.fill(QColor::fromHsv(minute * 50 % 360, 160, 220));
            return writePhoto(photos.filePath(name), image, base.addSecs(60 * minute));
        };
        QVERIFY(write(QStringLiteral("a.jpg"), 1) && write(QStringLiteral("b.jpg"), 2));

        Frame frame;
        MainWindowForm *form = cpuForm(frame);
        Preview *strip = form->previewWidget;
        auto *nextButton = form->viewControlPanel->findChild<QPushButton *>(QStringLiteral("rightFileButton"));
        auto *backButton = form->viewControlPanel->findChild<QPushButton *>(QStringLiteral("leftFileButton"));
        QVERIFY(nextButton && backButton);
        const auto open = [&](const QString &name) {
            MainWindow::setOpenDialogRunner([&](QWidget *, const QString &, const QString &, const QString &) {
                return photos.filePath(name);
            });
            form->actionOpen->trigger();
            MainWindow::setOpenDialogRunner(nullptr);
            const Document *doc = Engine::instance()->currentDocument();
            return doc ? QFileInfo(doc->path).fileName() : QString();
        };

        QCOMPARE(open(QStringLiteral("a.jpg")), QStringLiteral("a.jpg"));
        QTRY_COMPARE_WITH_TIMEOUT(strip->fileNames(), (QStringList{"a.jpg", "b.jpg"}), 10000);
        QTRY_VERIFY(nextButton->isEnabled());
        QVERIFY(!backButton->isEnabled());

        QVERIFY(write(QStringLiteral("c.jpg"), 3));
        QCOMPARE(open(QStringLiteral("c.jpg")), QStringLiteral("c.jpg"));
        QTRY_COMPARE_WITH_TIMEOUT(strip->fileNames(), (QStringList{"a.jpg", "b.jpg", "c.jpg"}), 10000);
        QTRY_COMPARE(strip->list()->currentRow(), 2);
        QTRY_VERIFY(backButton->isEnabled());
        QVERIFY(!nextButton->isEnabled());
        QTest::mouseClick(backButton, Qt::LeftButton);
        QTRY_COMPARE(QFileInfo(Engine::instance()->currentDocument()->path).fileName(), QStringLiteral("b.jpg"));
        QCOMPARE(strip->list()->currentRow(), 1);
    }
};

QTEST_MAIN(TestFolderStripEndToEnd)
#include "tst_folderstripe2e.moc"
