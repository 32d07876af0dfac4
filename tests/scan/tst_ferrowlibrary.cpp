// The shared library as the editor uses it, over SANE's test scanner. A row that
// needs other settings of the scanner, or its settings as it starts, runs in its own
// process, where SANE starts with them.
#include "ferrowtesthost.h"
#include "testsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLibrary>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdint>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>


// Drives startScan through its real dialog. The call blocks until the dialog is done, so a test
// first queues a function that finds the widgets by object name and clicks, then calls startScan,
// then checks the result, the buffer and the scan folder. The rows share one temporary folder,
// also with their child processes, and the expected ScanTemp numbers count on the scan rows
// running in their written order.
class TestFerrowLibrary : public QObject
{
    Q_OBJECT

    QTemporaryDir m_sane;
    QTemporaryDir m_tmp;
    QString m_tmpPath;
    QLibrary m_library;
    FerrowTestHost::StartScan m_startScan = nullptr;

    QString scanFolder() const { return FerrowTestHost::scanFolder(m_tmpPath); }

    void configureBackend(const QString &readStatus) { QVERIFY(FerrowTestHost::configureTestBackend(m_sane.path(), readStatus)); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_sane.isValid() && m_tmp.isValid());
        // Must come before useTestBackend, which puts this path into TMPDIR; runInOwnProcess hands
        // that variable on, so a child lands in its parent's folder although it has an m_tmp of
        // its own.
        m_tmpPath = FerrowTestHost::scanTmpDir(m_tmp.path());
        QVERIFY(FerrowTestHost::useTestBackend(m_sane.path(), m_tmpPath));
        m_startScan = FerrowTestHost::loadStartScan(m_library);
        QVERIFY(m_startScan);
    }

    void scan_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<bool>("ownInterface");
        QTest::addColumn<QString>("resolution");
        QTest::addColumn<QString>("paper");
        QTest::addColumn<QString>("readStatus");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("message");
        // A6 at 100 dpi: 105 x 148 mm make 413 x 582 pixels.
        QTest::newRow("A6 at 100 dpi") << true << false << QStringLiteral("100 dpi") << QStringLiteral("A6: 105 x 148 mm")
                                       << QStringLiteral("Default") << -1 << QStringLiteral("ScanTemp1.bmp")
                                       << QSize(413, 582) << QString();
        // Empty texts leave the dialog's selections alone, so getting 413 x 582 again shows that
        // the first row's choices were kept.
        QTest::newRow("remembered choices, next free name")
            << true << false << QString() << QString() << QStringLiteral("Default") << -1
            << QStringLiteral("ScanTemp2.bmp") << QSize(413, 582) << QString();
        // 200 mm at 75 dpi is 590.55 pixels, and the fraction is dropped. The х in this paper name
        // is a Cyrillic letter, unlike the x of the A6 row; findText matches exactly, so a Latin
        // one would select nothing.
        QTest::newRow("whole bed") << true << false << QStringLiteral("75 dpi") << QStringLiteral("Default: 200 х 200 mm")
                                   << QStringLiteral("Default") << -1 << QStringLiteral("ScanTemp3.bmp") << QSize(590, 590) << QString();
        // The device's own settings: 80 x 100 mm at 50 dpi.
        QTest::newRow("scanner's own settings") << true << true << QString() << QString() << QStringLiteral("Default") << -1
                                                << QStringLiteral("ScanTemp4.bmp") << QSize(157, 196) << QString();
        // With a result of 0, scan() stops after checking the buffer, so the empty file and size
        // are not compared.
        QTest::newRow("cancelled") << false << false << QString() << QString() << QStringLiteral("Default") << 0
                                   << QString() << QSize() << QString();
        // The scanner's error is told, in its own words.
        QTest::newRow("read error") << true << false << QString() << QString() << QStringLiteral("SANE_STATUS_IO_ERROR")
                                    << 0 << QString() << QSize()
                                    << QStringLiteral("The scanner reported an error: Error during device I/O");
        QTest::newRow("feeder jammed") << true << false << QString() << QString() << QStringLiteral("SANE_STATUS_JAMMED")
                                       << 0 << QString() << QSize()
                                       << QStringLiteral("The scanner reported an error: Document feeder jammed");
    }

    void scan()
    {
        QFETCH(bool, accept);
        QFETCH(bool, ownInterface);
        QFETCH(QString, resolution);
        QFETCH(QString, paper);
        QFETCH(QString, readStatus);
        QFETCH(int, result);
        QFETCH(QString, file);
        QFETCH(QSize, size);
        QFETCH(QString, message);
        // Other settings, or the device's own as SANE starts (it keeps what an earlier dialog set).
        if ((ownInterface || readStatus != QLatin1String("Default")) && !FerrowTestHost::inOwnProcess()) {
            // The child runs this same function and row with inOwnProcess() true and so passes
            // this branch. The parent has to return here, or it would run the row a second time
            // with its own SANE.
            FerrowTestHost::runInOwnProcess();
            return;
        }
        configureBackend(readStatus);
        if (QTest::currentDataTag() == QLatin1String("remembered choices, next free name"))
            QFile::remove(scanFolder() + QStringLiteral("/ScanTemp2.bmp"));
        QStringList sources;
        // Capturing by reference is sound here because the dialog runs inside startScan, while
        // these locals still exist.
        FerrowTestHost::answerModalDialog([&](QDialog *dialog) {
            auto *cbSources = dialog->findChild<QComboBox *>(QStringLiteral("cbSources"));
            for (int i = 0; cbSources && i < cbSources->count(); ++i)
                sources << cbSources->itemText(i);
            dialog->findChild<QCheckBox *>(QStringLiteral("chbUseDialog"))->setChecked(ownInterface);
            // An empty text keeps the current entry, which must still be a real one. An unknown
            // text makes findText give -1, which clears the selection and fails the check.
            auto choose = [dialog](const char *name, const QString &text) {
                auto *box = dialog->findChild<QComboBox *>(QString::fromLatin1(name));
                if (!text.isEmpty())
                    box->setCurrentIndex(box->findText(text));
                QCOMPARE(box->currentIndex() >= 0, true);
            };
            choose("cbResolution", resolution);
            choose("cbPaperSize", paper);
            dialog->findChild<QPushButton *>(accept ? QStringLiteral("btOk") : QStringLiteral("ButtonCancel"))->click();
        });
        // Shared rather than a local captured by reference: if no box comes, the retry timers of
        // answerMessageBox can outlive this function, and they still hold the string.
        auto told = std::make_shared<QString>();
        if (!message.isEmpty())
            FerrowTestHost::answerMessageBox(told);
        char16_t buffer[260];
        // Filled with a non-zero value so that the check after a result of 0 proves the library
        // cleared all 260 characters, not just the first.
        std::fill_n(buffer, 260, u'x');
        QCOMPARE(m_startScan(260, buffer), result);
        QCOMPARE(*told, message);
        QCOMPARE(sources, (QStringList{QStringLiteral("Noname frontend-tester (test:0)"),
                                       QStringLiteral("Noname frontend-tester (test:1)")}));
        if (result == 0) {
            QVERIFY(std::all_of(buffer, buffer + 260, [](char16_t c) { return c == 0; }));
            return;
        }
        const QString path = QString::fromUtf16(buffer);
        QCOMPARE(path, scanFolder() + QLatin1Char('/') + file);
        QImage image;
        QVERIFY(image.load(path, "BMP"));
        QCOMPARE(image.size(), size);
    }

    // With no scanner the dialog and its scan button say so; the busy-device message stays for a device that does not open.
    void noScanner()
    {
        if (!FerrowTestHost::inOwnProcess()) {
            FerrowTestHost::runInOwnProcess();
            return;
        }
        // Truncating the file leaves no backend named in it, so SANE has no devices to list.
        QFile dll(m_sane.filePath(QStringLiteral("dll.conf")));
        QVERIFY(dll.open(QIODevice::WriteOnly | QIODevice::Truncate));
        dll.close();
        QString shown;
        QStringList sources;
        QString message;
        FerrowTestHost::answerModalDialog([&](QDialog *dialog) {
            auto *label = dialog->findChild<QLabel *>(QStringLiteral("LabelNoScanner"));
            shown = label && label->isVisible() ? label->text() : QString();
            auto *cbSources = dialog->findChild<QComboBox *>(QStringLiteral("cbSources"));
            for (int i = 0; cbSources && i < cbSources->count(); ++i)
                sources << cbSources->itemText(i);
            // Queued before the click, because the message box blocks in its own event loop and
            // the answer has to run inside that loop.
            FerrowTestHost::answerModalDialog([&](QDialog *box) {
                if (auto *messageBox = qobject_cast<QMessageBox *>(box))
                    message = messageBox->text();
                // Rejects whatever dialog came, so startScan can return; if it was no message box,
                // message stays empty and the comparison below fails.
                box->reject();
            });
            dialog->findChild<QPushButton *>(QStringLiteral("btOk"))->click();
        });
        char16_t buffer[260];
        QCOMPARE(m_startScan(260, buffer), 0);
        // The configuration is put back before the checks of what was shown, since a failing check
        // returns at once.
        QVERIFY(QFile::remove(m_sane.filePath(QStringLiteral("dll.conf"))));
        QVERIFY(FerrowTestHost::useTestBackend(m_sane.path(), m_tmpPath));
        QVERIFY(sources.isEmpty());
        QCOMPARE(shown, QStringLiteral("No scanner was found."));
        QCOMPARE(message, QStringLiteral("No scanner was found."));
    }

    // A slow page shows how far the scanner has read (lines read of those expected), and Cancel
    // or Escape stops it at once: the backend is cancelled and no file is left.
    void progressAndCancel_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel") << false;
        QTest::newRow("Escape") << true;
    }

    void progressAndCancel()
    {
        QFETCH(bool, escape);
        if (!FerrowTestHost::inOwnProcess()) {
            FerrowTestHost::runInOwnProcess();
            return;
        }
        // The reader pauses 100000 microseconds, a tenth of a second, between writes, which leaves
        // time to catch the scan halfway.
        QVERIFY(FerrowTestHost::configureTestBackend(m_sane.path(), QStringLiteral("Default"), 2, 50, 100000));
        // The folder may already hold the parent's scans, so the test compares listings instead of
        // expecting it empty. Hidden files count too, so a partly written one would show.
        const QStringList before = QDir(scanFolder()).entryList(QDir::Files | QDir::Hidden);
        int maximum = -1;
        int value = -1;
        QString label;
        bool modal = false;
        auto *poll = new QTimer(QCoreApplication::instance());
        int attempts = 0;
        QObject::connect(poll, &QTimer::timeout, [&, poll] {
            QProgressDialog *progress = nullptr;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->objectName() == QLatin1String("ScanProgress"))
                    progress = qobject_cast<QProgressDialog *>(w);
            // 600 tries at 50 ms give up after about 30 seconds; maximum and value then stay -1
            // and the checks fail.
            if (++attempts > 600)
                poll->stop();
            // Waits until some lines are counted, so the cancel lands in the middle of the read
            // and not before it.
            if (!progress || progress->value() <= 0)
                return;
            // Stopped before the key or click, so that a later tick cannot cancel twice or
            // overwrite the values read here.
            poll->stop();
            maximum = progress->maximum();
            value = progress->value();
            label = progress->labelText();
            modal = progress->isModal();
            if (escape)
                QTest::keyClick(progress, Qt::Key_Escape);
            else
                progress->findChild<QPushButton *>()->click();
        });
        FerrowTestHost::answerModalDialog([&, poll](QDialog *dialog) {
            auto *resolution = dialog->findChild<QComboBox *>(QStringLiteral("cbResolution"));
            resolution->setCurrentIndex(resolution->findText(QStringLiteral("600 dpi")));
            dialog->findChild<QComboBox *>(QStringLiteral("cbPaperSize"))->setCurrentIndex(0);
            // The timer has to be running before the click, which sets the scan going.
            poll->start(50);
            dialog->findChild<QPushButton *>(QStringLiteral("btOk"))->click();
        });
        char16_t buffer[260];
        const int result = m_startScan(260, buffer);
        // The timer's function refers to locals of this test, so it must be gone before a failing
        // check can return.
        poll->stop();
        delete poll;
        // 200 mm at 600 dpi.
        QCOMPARE(maximum, 4724);
        QVERIFY2(value > 0 && value < maximum, qPrintable(QString::number(value)));
        QVERIFY2(label.contains(QStringLiteral(" of 4724 lines")), qPrintable(label));
        QVERIFY(modal);
        QCOMPARE(result, 0);
        QVERIFY(std::all_of(buffer, buffer + 260, [](char16_t c) { return c == 0; }));
        QCOMPARE(QDir(scanFolder()).entryList(QDir::Files | QDir::Hidden), before);
    }

    // Another local user taking the old shared name of the scan folder stops nothing: scans go to
    // the user's runtime folder, or without one to a private folder made fresh.
    void takenFolderNameStopsNothing_data()
    {
        QTest::addColumn<bool>("runtime");
        QTest::newRow("runtime folder") << true;
        QTest::newRow("no runtime folder") << false;
    }

    void takenFolderNameStopsNothing()
    {
        QFETCH(bool, runtime);
        const QString taken = m_tmpPath + QStringLiteral("/ferrow-scan-") + QString::number(getuid());
        QDir(taken).removeRecursively();
        // A plain file now holds the name, so no folder can be made there. For user id 1000 it is
        // ferrow-scan-1000, and the fallback folder must begin with ferrow-scan-1000- instead.
        QFile blocker(taken);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        if (!runtime)
            qunsetenv("XDG_RUNTIME_DIR");
        FerrowTestHost::answerModalDialog(
            [](QDialog *dialog) { dialog->findChild<QPushButton *>(QStringLiteral("btOk"))->click(); });
        char16_t buffer[260];
        const int result = m_startScan(260, buffer);
        // Restored before the checks: the variable belongs to the whole process, and later tests
        // need it even if this row fails.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(FerrowTestHost::runtimeFolder(m_tmpPath)));
        QVERIFY(QFile::remove(taken));
        QCOMPARE(result, -1);
        const QString path = QString::fromUtf16(buffer);
        const QString folder = QFileInfo(path).absolutePath();
        QVERIFY(QFile::remove(path));
        if (runtime)
            QCOMPARE(folder, scanFolder());
        else
            QVERIFY2(folder.startsWith(taken + QLatin1Char('-')), qPrintable(folder));
        struct stat st;
        // lstat does not follow a symbolic link, so a link to a folder would fail the S_ISDIR
        // check.
        QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &st), 0);
        QVERIFY(S_ISDIR(st.st_mode));
        QCOMPARE(st.st_uid, ::getuid());
        // Masks the bits of group and others: mode 0700 gives 0 and passes, while 0750 would leave
        // 050.
        QCOMPARE(int(st.st_mode & 077), 0);
        if (!runtime)
            QVERIFY(QDir(folder).removeRecursively());
    }

    void invalidArguments()
    {
        // No dialog answer is queued, so these calls must return before opening one. The array has
        // no terminating zero, hence the explicit length of 4 when it is compared to show that
        // nothing was written.
        char16_t buffer[4] = {u'a', u'b', u'c', u'd'};
        QCOMPARE(m_startScan(0, buffer), 0);
        QCOMPARE(m_startScan(-5, buffer), 0);
        QCOMPARE(m_startScan(260, nullptr), 0);
        QCOMPARE(QString::fromUtf16(buffer, 4), QStringLiteral("abcd"));
    }
};

// Makes a QApplication before the tests run; the queued answers are posted to that object.
QTEST_MAIN(TestFerrowLibrary)
#include "tst_ferrowlibrary.moc"
