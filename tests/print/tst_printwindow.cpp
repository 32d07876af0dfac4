/*
 * Runs the print window FormPrint through loading, layout, saving and printing, then opens the
 * written files and compares pages, sizes and resolution. Dialogs are replaced by static handlers
 * that answer from the test object's fields and record what the window told the user. A typical
 * test sets the answer, gives the window a photo, calls the timer steps directly instead of
 * waiting for them, and triggers a save or print. The two small readers for TIFF and PDF look at
 * the bytes of the output, so the checks do not depend on the code that wrote it. The windows
 * share one settings folder, so whatever a test saves there is seen by later windows unless it is
 * removed.
 */
#include "dlgformatseditor.h"
#include "dlgprint.h"
#include "dlgprogress.h"
#include "kdspinedit.h"
#include "printstartup.h"
#include "testsupport.h"
#include "vekformutils.h"
#include "veklocalization.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>

namespace {
// The pages of a TIFF file: compression and horizontal resolution of each.
struct TiffPage
{
    int compression = 0;
    // Dots per unit as stored in the file, numerator over denominator. It stays 0 when the entry
    // is missing or its denominator is 0.
    double xResolution = 0;
    int width = 0;
};

// Walks the chain of image directories (IFDs) and reads three entries from each. A file that
// cannot be opened or is shorter than the 8-byte header gives an empty list, so a page count check
// fails instead of the reader crashing.
QVector<TiffPage> readTiffPages(const QString &fileName)
{
    QFile f(fileName);
    QVector<TiffPage> pages;
    if (!f.open(QIODevice::ReadOnly))
        return pages;
    const QByteArray data = f.readAll();
    if (data.size() < 8)
        return pages;
    // "II" marks little-endian byte order; anything else is read as big-endian.
    const bool le = data.startsWith("II");
    // Offsets come from the file itself, so both readers check the range first. Reading past the
    // end yields 0, which also ends the directory chain of a truncated file.
    auto u16 = [&](qint64 at) -> quint32 {
        if (at < 0 || at + 2 > data.size())
            return 0;
        const auto *p = reinterpret_cast<const uchar *>(data.constData() + at);
        return le ? qFromLittleEndian<quint16>(p) : qFromBigEndian<quint16>(p);
    };
    auto u32 = [&](qint64 at) -> quint32 {
        if (at < 0 || at + 4 > data.size())
            return 0;
        const auto *p = reinterpret_cast<const uchar *>(data.constData() + at);
        return le ? qFromLittleEndian<quint32>(p) : qFromBigEndian<quint32>(p);
    };
    // Bytes 4 to 7 of the header hold the offset of the first directory.
    quint32 ifd = u32(4);
    // An offset of 0 ends the chain. The limit of 100 pages stops a chain that loops back on
    // itself.
    while (ifd != 0 && pages.size() < 100) {
        TiffPage page;
        const quint32 n = u16(ifd);
        for (quint32 i = 0; i < n; ++i) {
            // A directory is a 2-byte count followed by 12-byte entries: tag, type, count, value.
            // With the directory at 8, entry 2 starts at 8 + 2 + 24 = 34.
            const qint64 e = ifd + 2 + 12 * i;
            const quint32 tag = u16(e), type = u16(e + 2);
            // Type 3 is a 16-bit value stored in the first two of the four value bytes. Read as 32
            // bits in a big-endian file, a compression of 5 would come out as 327680.
            const quint32 value = type == 3 ? u16(e + 8) : u32(e + 8);
            // Compression and width sit in the entry itself. The resolution is a fraction, so its
            // entry holds an offset to two 32-bit numbers, and 300 followed by 1 gives 300.
            if (tag == 259)
                page.compression = int(value);
            else if (tag == 256)
                page.width = int(value);
            else if (tag == 282 && u32(value + 4) != 0)
                page.xResolution = double(u32(value)) / u32(value + 4);
        }
        pages << page;
        // The offset of the next directory follows the last entry. With 10 entries at offset 8 it
        // is read from 8 + 2 + 120 = 130.
        ifd = u32(ifd + 2 + 12 * n);
    }
    return pages;
}

// Page count and page sizes of a PDF written by Qt.
QStringList pdfMediaBoxes(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = f.readAll();
    // Latin-1 turns each byte into one character, so the binary streams between the page objects
    // do not upset the search.
    const QString text = QString::fromLatin1(data.constData(), data.size());
    QStringList boxes;
    // The search works on the raw bytes, so it finds the boxes of page objects stored uncompressed
    // with exactly this spacing. Each match becomes one list entry, which is why the list size
    // serves as the page count.
    QRegularExpressionMatchIterator it =
        QRegularExpression(QStringLiteral("/MediaBox \\[([0-9. ]+)\\]")).globalMatch(text);
    while (it.hasNext()) {
        QStringList numbers;
        // Rounding to whole points lets the tests compare plain text: a box of 0 0 595.28 841.89
        // becomes "0 0 595 842".
        for (const QString &n : it.next().captured(1).simplified().split(QLatin1Char(' ')))
            numbers << QString::number(qRound(n.toDouble()));
        boxes << numbers.join(QLatin1Char(' '));
    }
    return boxes;
}

// A PDF ends with the %%EOF marker, so a file cut off while being written fails here. Trimming
// allows for the line break after the marker, and a file that cannot be opened counts as
// incomplete.
bool pdfIsComplete(const QString &fileName)
{
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) && f.readAll().trimmed().endsWith("%%EOF");
}
} // namespace

// Qt Test runs the private slots as tests, once per row where a slot with the suffix _data
// supplies rows. The handlers are static and capture this object, so they serve whichever window a
// test creates.
class TestPrintWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Written once in initTestCase and shared by the tests, which must leave it in place.
    QString m_photo;
    // Answers of the seams.
    int m_filterAnswer = 0; // 0: keep the proposed type
    // Path the save dialog returns. While it is empty the dialog counts as cancelled.
    QString m_fileAnswer;
    // Names passed to the question shown after a successful save, so its size tells whether a save
    // went through to the end.
    QStringList m_finalSaves;
    // Texts of the message boxes, in the order they appeared.
    QStringList m_messages;

    // Gives a window with m_photo loaded and laid out. Calling the start step directly avoids
    // waiting for the timer, and the window stays hidden unless the test shows it.
    std::unique_ptr<FormPrint> makeWindow()
    {
        auto w = std::make_unique<FormPrint>(m_dir.path() + QStringLiteral("/appdata/"));
        w->setCommandLine(m_photo, QString());
        w->timerStartTimer();
        return w;
    }

    // A4 portrait at 300 dpi, photo at top-left, 5 mm margins: three copies to a sheet.
    static void layoutThreePerSheet(FormPrint &w, int copies)
    {
        // At 300 dpi the 1200 x 900 photo measures 101.6 x 76.2 mm. Two columns would need 218.2
        // mm of the 210, so there is one; three rows need 248.6 mm of the 297 and a fourth would
        // need 329.8.
        auto *formats = w.findChild<QComboBox *>(QStringLiteral("FormatsBox"));
        formats->setCurrentIndex(formats->findText(QStringLiteral("A4"), Qt::MatchContains));
        w.findChild<QComboBox *>(QStringLiteral("OrientationBox"))->setCurrentIndex(1);
        w.findChild<QComboBox *>(QStringLiteral("DpiBox"))->setCurrentIndex(1);
        w.findChild<QComboBox *>(QStringLiteral("PositionBox"))->setCurrentIndex(0);
        for (const char *name : {"FieldTop", "FieldBottom", "FieldLeft", "FieldRight", "FieldOffset"})
            w.findChild<KdDecimalSpinEdit *>(QString::fromLatin1(name))->setValue(5);
        w.findChild<KdDecimalSpinEdit *>(QStringLiteral("CalendarsEdit"))->setValue(copies);
        // The changes above only schedule a rebuild. Running it here makes pages() current when
        // the helper returns.
        w.updatePreviewTimerTimer();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_photo = m_dir.path() + QStringLiteral("/photo.jpg");
        // Wider than tall, which previewAfterLoad relies on when it expects the landscape
        // orientation.
        QImage photo(1200, 900, QImage::Format_RGB32);
        photo.fill(QColor(40, 120, 200));
        QVERIFY(photo.save(m_photo, "JPG"));
        answerDialogs();
    }

    void init()
    {
        // Runs before each test and each data row, so the counts a test checks are its own.
        m_filterAnswer = 0;
        m_fileAnswer.clear();
        m_finalSaves.clear();
        m_messages.clear();
    }
    // Some tests install handlers that capture their local variables. Those must be replaced
    // before the next test, since the variables are gone once the test returns.
    void cleanup() { answerDialogs(); }

private:
    // The seams answer from the fields above.
    void answerDialogs()
    {
        // Returning false means the user cancelled. A filter list without PDF is also answered
        // that way, so a save offering the wrong types produces no file and fails its test.
        FormPrint::setSaveDialogHandler([this](QWidget *, const QString &filter, int *index, QString *name) {
            if (!filter.contains(QStringLiteral("*.pdf")))
                return false;
            // The index is left alone when the answer is 0, which keeps the type the window
            // proposed for the chosen menu item.
            if (m_filterAnswer)
                *index = m_filterAnswer;
            *name = m_fileAnswer;
            return !m_fileAnswer.isEmpty();
        });
        FormPrint::setFinalSaveHandler([this](QWidget *, const QString &name) { m_finalSaves << name; });
        VekFormUtils::setMessageBoxHandler(
            [this](QWidget *, const QString &, const QString &text, QMessageBox::StandardButtons, QMessageBox::Icon) {
                m_messages << text;
                return QMessageBox::Ok;
            });
    }

private slots:
    void previewAfterLoad()
    {
        auto w = makeWindow();
        QCOMPARE(w->originalWidth(), 1200);
        QCOMPARE(w->originalHeight(), 900);
        QVERIFY(w->selectedFormat());
        QVERIFY(w->selectedFormat()->formatName.contains(QStringLiteral("A4")));
        QCOMPARE(w->findChild<QComboBox *>(QStringLiteral("OrientationBox"))->currentIndex(), 0); // landscape photo
        QCOMPARE(w->pages().size(), 1);
        layoutThreePerSheet(*w, 7);
        // Seven copies at three to a sheet fill two sheets and leave one copy on a third.
        QCOMPARE(w->pages().size(), 3);
        QCOMPARE(w->currentPage(), 0);
        w->nextPageButtonClick();
        w->nextPageButtonClick();
        w->nextPageButtonClick(); // beyond the last page: the last one stays
        QCOMPARE(w->currentPage(), 2);
        w->backPageButtonClick();
        QCOMPARE(w->currentPage(), 1);
        // The layout helper has already run its rebuild, and turning pages must not schedule
        // another.
        QVERIFY(!w->isUpdatePreviewPending());
        // A burst of changes schedules one rebuild.
        w->findChild<QComboBox *>(QStringLiteral("MarkersBox"))->setCurrentIndex(1);
        w->findChild<KdDecimalSpinEdit *>(QStringLiteral("CalendarsEdit"))->setValue(2);
        QVERIFY(w->isUpdatePreviewPending());
        w->updatePreviewTimerTimer();
        // Two copies fit on one sheet, so the page count drops from 3 to 1.
        QCOMPARE(w->pages().size(), 1);
    }

    // A picture that cannot be loaded is named to the user once; activations do not load it again,
    // a changed file is loaded anew.
    void unreadablePictureToldOnce()
    {
        const QString path = m_dir.filePath(QStringLiteral("broken.jpg"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Starts like a JPEG but holds no image data, so the file exists and opens while
            // decoding fails.
            f.write("\xFF\xD8\xFF not a picture");
        }
        FormPrint w(m_dir.path() + QStringLiteral("/appdata/"));
        w.setCommandLine(path, QString());
        w.timerStartTimer();
        // Repeats the step an activation runs. With the file unchanged, the message count must
        // stay at 1.
        w.timerStartTimer();
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages.first().contains(path));
        QCOMPARE(w.originalWidth(), 0);

        QImage photo(300, 200, QImage::Format_RGB32);
        photo.fill(Qt::darkRed);
        QVERIFY(photo.save(path, "JPG"));
        // The path is the same as before, so the load happens because the file's content changed.
        w.timerStartTimer();
        QCOMPARE(w.originalWidth(), 300);
        QCOMPARE(m_messages.size(), 1);
        QFile::remove(path);
    }

    // After a picture fails to load there is nothing to print or save: both buttons are off and
    // the outputs write nothing; a readable picture turns them on again.
    void unreadablePictureOffersNoOutput()
    {
        const QString path = m_dir.filePath(QStringLiteral("invalid.png"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Only the PNG signature is genuine; no image follows it.
            f.write("\x89PNG\r\n\x1a\n not a picture");
        }
        QTemporaryDir out;
        m_fileAnswer = out.filePath(QStringLiteral("blank.pdf"));
        FormPrint w(m_dir.path() + QStringLiteral("/appdata/"));
        w.setCommandLine(path, QString());
        w.show();
        w.timerStartTimer();
        QCOMPARE(m_messages.size(), 1);
        auto *print = w.findChild<QPushButton *>(QStringLiteral("PrintButton"));
        auto *save = w.findChild<QPushButton *>(QStringLiteral("SaveAsButton"));
        QVERIFY(!print->isEnabled());
        QVERIFY(!save->isEnabled());
        // A direct call gets past the disabled button, so this checks that the save itself refuses
        // when no picture is loaded. The print call below does the same.
        w.saveAsItem(0);
        auto *printers = w.findChild<QComboBox *>(QStringLiteral("PrintersBox"));
        // Choosing a printer normally goes with an enabled print button, so this makes sure the
        // selection does not turn it on without a picture.
        printers->setCurrentIndex(printers->findText(FormPrint::pdfPrinterName()));
        QVERIFY(!print->isEnabled());
        w.printButtonClick();
        QCOMPARE(m_finalSaves, QStringList());
        // Hidden files are listed too, because temporary files whose names start with a dot would
        // otherwise go unnoticed.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList());

        w.setCommandLine(m_photo, QString());
        w.timerStartTimer();
        QVERIFY(print->isEnabled());
        QVERIFY(save->isEnabled());
        QFile::remove(path);
    }

    // A picture as large as the editor opens and hands over (15000 square, 900 MB decoded) is
    // laid out, not refused.
    void editorSizedPictureLoads()
    {
        const QString path = m_dir.filePath(QStringLiteral("large.png"));
        {
            // One byte per pixel keeps the test's own copy at 225 MB; at four bytes per pixel the
            // same picture takes 900 MB.
            QImage large(15000, 15000, QImage::Format_Grayscale8);
            QVERIFY(!large.isNull());
            large.fill(128);
            // Quality 0 asks Qt for the strongest PNG compression, which keeps the flat grey file
            // small on disk.
            QVERIFY(large.save(path, "PNG", 0));
        }
        FormPrint w(m_dir.path() + QStringLiteral("/appdata/"));
        w.setCommandLine(path, QString());
        w.timerStartTimer();
        QCOMPARE(m_messages, QStringList());
        QCOMPARE(w.originalWidth(), 15000);
        QCOMPARE(w.originalHeight(), 15000);
        QCOMPARE(w.pages().size(), 1);
        QFile::remove(path);
    }

    // The save dialog proposes its name in the user's Pictures folder, else in home; never in
    // the program's folder.
    void saveDialogStartsInUserFolder()
    {
        const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        QVERIFY(!pictures.isEmpty());
        QString proposed;
        // Records the proposed name and cancels, so neither call below writes a file.
        FormPrint::setSaveDialogHandler([&proposed](QWidget *, const QString &, int *, QString *name) {
            proposed = *name;
            return false;
        });
        auto w = makeWindow();
        QDir(pictures).removeRecursively();
        w->saveAsItem(0);
        QCOMPARE(QFileInfo(proposed).absolutePath(), QDir::homePath());
        QVERIFY(QDir().mkpath(pictures));
        w->saveAsItem(2);
        QCOMPARE(QFileInfo(proposed).absolutePath(), pictures);
        QCOMPARE(QFileInfo(proposed).fileName(), VekLocalization::text(VekLocalization::Msg::CaptionFileNameDefPrint));
    }

    // A second start while the "saved" question is open hands its photo over: the window
    // comes back with it instead of the program ending.
    void handOverDuringFinalQuestionIsShown()
    {
        SingleInstance instance(QStringLiteral("Pellum"));
        // This process has to become the primary instance first; otherwise the program started
        // below would have nobody to hand its photo to.
        QCOMPARE(instance.start(m_photo, QString()), SingleInstance::Outcome::Primary);
        const QString second = m_dir.filePath(QStringLiteral("second.jpg"));
        // The size differs from the 1200 x 900 of m_photo, so the width and height checked at the
        // end show which photo is loaded.
        QImage photo(500, 700, QImage::Format_RGB32);
        photo.fill(Qt::darkGreen);
        QVERIFY(photo.save(second, "JPG"));
        QTemporaryDir out;
        m_fileAnswer = out.filePath(QStringLiteral("pages.pdf"));
        auto w = makeWindow();
        connect(&instance, &SingleInstance::handedOver, w.get(), &FormPrint::handOver);
        w->show();
        int exitCode = -1;
        bool windowShownMeanwhile = false;
        // Stands in for the open question: the second program is started and finishes while
        // saveAsItem is still waiting for this handler to return.
        FormPrint::setFinalSaveHandler([&](QWidget *, const QString &) {
            QProcess start;
            start.start(QStringLiteral(TESSALY_BIN_DIR "/Pellum"), {second});
            QDeadlineTimer deadline(30000);
            // The hand-over is received by this same process, so its events must be handled while
            // waiting. Blocking until the second program ended would leave its request unanswered.
            while (start.state() != QProcess::NotRunning && !deadline.hasExpired()) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                start.waitForFinished(20);
            }
            // After 30 seconds the program is killed and exitCode stays -1, so the comparison
            // below fails instead of the test hanging.
            if (start.state() != QProcess::NotRunning) {
                start.kill();
                start.waitForFinished();
            } else {
                exitCode = start.exitCode();
            }
            windowShownMeanwhile = w->isVisible();
        });
        w->saveAsItem(0);
        QCOMPARE(exitCode, 0);
        QVERIFY(windowShownMeanwhile);
        QVERIFY(w->isVisible());
        QCOMPARE(w->imagePath(), second);
        // The new path is already set by the hand-over; this step loads the picture, after which
        // the sizes can be checked.
        w->timerStartTimer();
        QCOMPARE(w->originalWidth(), 500);
        QCOMPARE(w->originalHeight(), 700);
        QVERIFY(pdfIsComplete(m_fileAnswer));
    }

    void saveFiles_data()
    {
        // The tag is the save menu item, counted from 0, while switchTo is a filter index counted
        // from 1. PNG is therefore tag 2 but filter 3, and a switchTo of 0 keeps the proposed
        // type.
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("switchTo");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("pdf") << 0 << 0 << "out.pdf" << QStringList{"out.pdf"};
        QTest::newRow("tiff") << 1 << 0 << "out.tif" << QStringList{"out.tif"};
        // PDF and TIFF hold all pages in one file. The image formats write one file per page: the
        // first keeps the chosen name and the others get _2 and _3.
        QTest::newRow("png") << 2 << 0 << "Print.png" << QStringList{"Print.png", "Print_2.png", "Print_3.png"};
        // The name has no extension, so the one added must follow the type picked in the dialog
        // and not the menu item.
        QTest::newRow("jpeg switched to png") << 3 << 3 << "sw" << QStringList{"sw.png", "sw_2.png", "sw_3.png"};
        QTest::newRow("jpeg") << 3 << 0 << "j.jpg" << QStringList{"j.jpg", "j_2.jpg", "j_3.jpg"};
    }
    void saveFiles()
    {
        QFETCH(int, tag);
        QFETCH(int, switchTo);
        QFETCH(QString, name);
        QFETCH(QStringList, files);
        QTemporaryDir out;
        m_fileAnswer = out.filePath(name);
        m_filterAnswer = switchTo;
        auto w = makeWindow();
        layoutThreePerSheet(*w, 7);
        w->saveAsItem(tag, 80);
        QCOMPARE(m_messages, QStringList());
        QCOMPARE(m_finalSaves.size(), 1);
        QDir dir(out.path());
        QStringList present = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
        QStringList expected = files;
        // The directory listing is sorted by name, so the expected names need the same order.
        expected.sort();
        QCOMPARE(present, expected);
        const QString first = out.filePath(files.first());
        if (tag == 0) {
            // A4 in points: 210 / 25.4 x 72 = 595.3 and 297 / 25.4 x 72 = 841.9, rounded to 595
            // and 842.
            QCOMPARE(pdfMediaBoxes(first), (QStringList() << QStringLiteral("0 0 595 842") << QStringLiteral("0 0 595 842") << QStringLiteral("0 0 595 842")));
            QVERIFY(pdfIsComplete(first));
        } else if (tag == 1) {
            const QVector<TiffPage> pages = readTiffPages(first);
            QCOMPARE(pages.size(), 3);
            for (const TiffPage &p : pages) {
                QCOMPARE(p.compression, 5); // LZW
                QCOMPARE(qRound(p.xResolution), 300);
                // 210 mm at 300 dpi is 2480.3 pixels, rounded to 2480.
                QCOMPARE(p.width, 2480);
            }
        } else {
            for (const QString &f : files) {
                QImage page(out.filePath(f));
                QCOMPARE(page.size(), QSize(2480, 3508));
                // QImage stores whole dots per metre, so 300 dpi becomes 11811, and 11811 x 0.0254
                // = 299.9994 has to be rounded back.
                QCOMPARE(qRound(page.dotsPerMeterX() * 0.0254), 300);
            }
        }
    }

    void writeFailureIsReported_data()
    {
        QTest::addColumn<int>("tag");
        QTest::newRow("pdf") << 0;
        QTest::newRow("tiff") << 1;
        QTest::newRow("png") << 2;
    }
    void writeFailureIsReported()
    {
        QFETCH(int, tag);
        // The parent folders do not exist, so the target cannot be created whatever the type.
        m_fileAnswer = m_dir.path() + QStringLiteral("/no/such/folder/out.file");
        auto w = makeWindow();
        w->saveAsItem(tag);
        // A failed save must skip the closing question, report once and leave its reason in
        // lastError().
        QCOMPARE(m_finalSaves.size(), 0);
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(!w->lastError().isEmpty());
    }

    // A TIFF save killed midway left its temporary file and page spool beside the target: the
    // next save of that name removes them, and nothing else.
    void tiffSaveRemovesLeftovers()
    {
        QTemporaryDir out;
        m_fileAnswer = out.filePath(QStringLiteral("pages.tif"));
        // Leftover names are a dot, the full target name, an eight-digit hex part and one of two
        // suffixes.
        const QStringList leftovers{".pages.tif.0badf00d.fispool", ".pages.tif.0badf00d.part"};
        // Each of these breaks one part of that pattern: another target name, another ending, or
        // no leading dot. All three must survive the save.
        const QStringList others{".other.tif.0badf00d.fispool", ".pages.tif.keep", "pages.tif.0badf00d.fispool"};
        for (const QString &name : leftovers + others) {
            QFile f(out.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("left");
        }
        auto w = makeWindow();
        w->saveAsItem(1);
        QCOMPARE(m_messages, QStringList());
        QStringList expected = others;
        expected << QStringLiteral("pages.tif");
        expected.sort();
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
        QCOMPARE(readTiffPages(m_fileAnswer).size(), 1);
    }

    void cancelledPdfStaysValid()
    {
        QTemporaryDir out;
        m_fileAnswer = out.filePath(QStringLiteral("cancel.pdf"));
        auto w = makeWindow();
        layoutThreePerSheet(*w, 7);
        // The progress window exists as a child of the print window before any save starts, so the
        // test can connect to it in advance.
        auto *progress = w->findChild<ProgressForm *>();
        QVERIFY(progress);
        // Cancel once the second sheet is under way (the first is written by then).
        connect(progress->progressBar(), &QProgressBar::valueChanged, progress, [progress](int v) {
            // The queued click arrives when events are next handled, not inside the valueChanged
            // signal, much as a user's click would during the save.
            if (v == 5)
                QMetaObject::invokeMethod(progress->cancelButton(), "click", Qt::QueuedConnection);
        });
        w->saveAsItem(0);
        QCOMPARE(m_finalSaves.size(), 0);
        QCOMPARE(m_messages.size(), 0);
        // The finished sheet is kept and the file is closed properly, so a cancelled PDF is
        // shorter but still readable.
        QCOMPARE(pdfMediaBoxes(m_fileAnswer).size(), 1);
        QVERIFY(pdfIsComplete(m_fileAnswer));
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    void cancelledBeforeFirstPageLeavesNoFile()
    {
        QTemporaryDir out;
        m_fileAnswer = out.filePath(QStringLiteral("none.tif"));
        auto w = makeWindow();
        auto *progress = w->findChild<ProgressForm *>();
        connect(progress->progressBar(), &QProgressBar::valueChanged, progress, [progress](int v) {
            if (v == 1)
                QMetaObject::invokeMethod(progress->cancelButton(), "click", Qt::QueuedConnection);
        });
        w->findChild<KdDecimalSpinEdit *>(QStringLiteral("CalendarsEdit"))->setValue(2);
        w->saveAsItem(1);
        // Unlike the PDF cancelled after its first sheet, there is no finished page to keep here,
        // so neither the target nor a temporary file may remain.
        QCOMPARE(m_finalSaves.size(), 0);
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // The PDF printer replaces an earlier file only with a complete one: on a full disk (a
    // file-size limit here) the earlier file stays as it was and the failure is told.
    void printToPdfPrinter_data()
    {
        QTest::addColumn<qint64>("sizeLimit"); // 0: none
        QTest::newRow("room") << qint64(0);
        QTest::newRow("full disk") << qint64(64 * 1024);
    }
    void printToPdfPrinter()
    {
        QFETCH(qint64, sizeLimit);
        QTemporaryDir out;
        m_fileAnswer = out.filePath(QStringLiteral("pages.pdf"));
        // Serves as recognisable content to compare byte for byte; it need not be a working PDF.
        const QByteArray earlier("%PDF-1.4 earlier pages");
        {
            QFile f(m_fileAnswer);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(earlier);
        }
        FormPrint w(m_dir.path() + QStringLiteral("/appdata/"));
        // The output has to outgrow 65536 bytes for the "full disk" row to fail, and the
        // single-colour m_photo might compress to less than that.
        w.setCommandLine(TestSupport::fixture(QStringLiteral("skimage/hubble_deep_field.jpg")), QString());
        w.timerStartTimer();
        auto *printers = w.findChild<QComboBox *>(QStringLiteral("PrintersBox"));
        printers->setCurrentIndex(printers->findText(FormPrint::pdfPrinterName()));
        layoutThreePerSheet(w, 18); // six copies to a sheet
        // Exceeding the file-size limit raises SIGXFSZ, which ends the process by default. With
        // the signal ignored, the write returns an error that the window can report.
        void (*const oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
        rlimit old {};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
        if (sizeLimit) {
            rlimit limited = old;
            // Lowering just the soft limit lets an ordinary user raise it again afterwards; a
            // lowered hard limit could not be undone.
            limited.rlim_cur = rlim_t(sizeLimit);
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        }
        w.printButtonClick();
        // The limit applies to the whole process. It is restored before the checks because a
        // failing QCOMPARE leaves the function at once and would keep it in force for later tests.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        QCOMPARE(m_finalSaves.size(), 0); // printing offers no final dialog
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("pages.pdf")});
        if (sizeLimit) {
            QCOMPARE(m_messages, QStringList{VekLocalization::text(VekLocalization::Msg::MsgPagesNotPrinted)});
            QFile f(m_fileAnswer);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // The earlier bytes are intact, so the new pages cannot have been written straight
            // over the old file.
            QCOMPARE(f.readAll(), earlier);
        } else {
            QCOMPARE(m_messages, QStringList());
            QCOMPARE(pdfMediaBoxes(m_fileAnswer), QStringList() << "0 0 595 842" << "0 0 595 842" << "0 0 595 842");
            QVERIFY(pdfIsComplete(m_fileAnswer));
        }
    }

    // A photo gone or changed since the window laid it out is not output as blank sheets: the
    // failure is told and no file is written.
    void photoChangedBeforeOutput_data()
    {
        QTest::addColumn<QString>("replacement"); // empty: the photo is removed
        QTest::addColumn<int>("tag");             // save menu item; -1 the PDF printer
        QTest::addColumn<QString>("name");
        QTest::newRow("removed, PNG") << QString() << 2 << "pages.png";
        QTest::newRow("removed, PDF printer") << QString() << -1 << "pages.pdf";
        QTest::newRow("other size, TIFF") << QStringLiteral("skimage/coffee.png") << 1 << "pages.tif";
    }
    void photoChangedBeforeOutput()
    {
        QFETCH(QString, replacement);
        QFETCH(int, tag);
        QFETCH(QString, name);
        // Separate folders for input and output, so the final listing shows nothing but what the
        // save or print left behind.
        QTemporaryDir in, out;
        const QString photo = in.filePath(QStringLiteral("photo.png"));
        QVERIFY(QFile::copy(TestSupport::fixture(QStringLiteral("skimage/chelsea.png")), photo));
        m_fileAnswer = out.filePath(name);
        FormPrint w(m_dir.path() + QStringLiteral("/appdata/"));
        w.setCommandLine(photo, QString());
        w.timerStartTimer();
        // Confirms that the original photo was loaded and laid out before it is removed or
        // replaced.
        QCOMPARE(w.originalWidth(), 451);
        QVERIFY(QFile::remove(photo));
        if (!replacement.isEmpty())
            QVERIFY(QFile::copy(TestSupport::fixture(replacement), photo));
        // The start step is not run after the change, so the window still works from the earlier
        // layout and the output itself has to notice the difference.
        if (tag < 0) {
            auto *printers = w.findChild<QComboBox *>(QStringLiteral("PrintersBox"));
            printers->setCurrentIndex(printers->findText(FormPrint::pdfPrinterName()));
            w.printButtonClick();
        } else {
            w.saveAsItem(tag);
        }
        QCOMPARE(m_finalSaves, QStringList());
        QCOMPARE(m_messages.size(), 1);
        // Only the beginning is compared, which leaves room for details after the fixed text. The
        // text also depends on the route: printing and saving report different messages.
        QVERIFY(m_messages.first().startsWith(VekLocalization::text(tag < 0 ? VekLocalization::Msg::MsgPagesNotPrinted
                                                                            : VekLocalization::Msg::MsgFileNotSaved)));
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // Switching to another window and back keeps what the user chose: a save uses it.
    void choicesSurviveActivation()
    {
        QTemporaryDir out;
        m_fileAnswer = out.filePath(QStringLiteral("pages.tif"));
        const QString photo = TestSupport::fixture(QStringLiteral("skimage/chelsea.png"));
        FormPrint w(m_dir.path() + QStringLiteral("/appdata/"));
        w.setCommandLine(photo, QString());
        w.show();
        w.timerStartTimer();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // Showing the window starts the timer. It must finish before the choices are made, or the
        // reload would not come from the activation being tested.
        QTRY_VERIFY(!w.isTimerStartActive());
        auto *dpi = w.findChild<QComboBox *>(QStringLiteral("DpiBox"));
        auto *orientation = w.findChild<QComboBox *>(QStringLiteral("OrientationBox"));
        auto *position = w.findChild<QComboBox *>(QStringLiteral("PositionBox"));
        auto *top = w.findChild<KdDecimalSpinEdit *>(QStringLiteral("FieldTop"));
        auto *left = w.findChild<KdDecimalSpinEdit *>(QStringLiteral("FieldLeft"));
        // Takes the opposite of the orientation the window picked, so the choice would be visibly
        // lost if the window went back to its own. A landscape photo gives 1 - 0 = 1, portrait.
        const int portrait = 1 - orientation->currentIndex();
        dpi->setCurrentIndex(2);
        orientation->setCurrentIndex(portrait);
        position->setCurrentIndex(0);
        top->setValue(20);
        left->setValue(10);
        w.updatePreviewTimerTimer();

        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // Proves that coming back really started the reload step; without it the checks below
        // would pass without testing anything.
        QVERIFY(w.isTimerStartActive());
        QTRY_VERIFY(!w.isTimerStartActive());
        QCOMPARE(dpi->currentIndex(), 2);
        QCOMPARE(orientation->currentIndex(), portrait);
        QCOMPARE(position->currentIndex(), 0);
        QCOMPARE(top->value(), 20.0);
        QCOMPARE(left->value(), 10.0);

        w.saveAsItem(1);
        QCOMPARE(m_messages, QStringList());
        const QVector<TiffPage> pages = readTiffPages(m_fileAnswer);
        QCOMPARE(pages.size(), 1);
        QCOMPARE(qRound(pages.first().xResolution), 600);
        // At 600 dpi, 210 mm is 4960.6 and 297 mm is 7015.7 pixels, rounded to 4961 and 7016.
        QCOMPARE(pages.first().width, portrait ? 4961 : 7016);
        // The photo at its own size, 10 mm from the left and 20 mm from the top at 600 dpi.
        const QImage sheet = QImage(m_fileAnswer).convertToFormat(QImage::Format_RGB32);
        const QImage expected = QImage(photo).convertToFormat(QImage::Format_RGB32);
        // 10 / 25.4 x 600 = 236.2 and 20 / 25.4 x 600 = 472.4, rounded down to the nearest pixel.
        const QRect at(QPoint(236, 472), expected.size());
        // An exact match is possible because LZW loses nothing and the photo is placed without
        // scaling. Both images were converted to one format so that only the pixels count.
        QCOMPARE(sheet.copy(at), expected);
    }

    void printWithoutSelectionDoesNothing()
    {
        QTemporaryDir out;
        m_fileAnswer = out.filePath(QStringLiteral("never.pdf"));
        auto w = makeWindow();
        w->show();
        // An index of -1 leaves no printer selected.
        w->findChild<QComboBox *>(QStringLiteral("PrintersBox"))->setCurrentIndex(-1);
        QVERIFY(!w->findChild<QPushButton *>(QStringLiteral("PrintButton"))->isEnabled());
        // Called directly, since the disabled button would swallow a click.
        w->printButtonClick();
        QVERIFY(w->isVisible());
        QCOMPARE(m_messages, QStringList());
        QVERIFY(!QFile::exists(m_fileAnswer));
    }

    void formatsEditorChoiceIsSelected()
    {
        const QString appData = m_dir.path() + QStringLiteral("/appdata/");
        QVERIFY(QDir().mkpath(appData));
        // Starts without stored formats, so the file found later must come from this run of the
        // editor.
        QFile::remove(appData + QStringLiteral("PrintFormats.ini"));
        auto w = makeWindow();
        // Plays the user in place of the editor's own dialog loop: adds a format, names it, and
        // accepts it by double-clicking. The returned result tells the window whether to take the
        // choice.
        FormPrint::setFormatsEditorHandler([](FormFormatsEditor *editor) {
            auto *list = editor->findChild<QListWidget *>(QStringLiteral("ListFormats"));
            editor->buttonAddClick();
            editor->findChild<QLineEdit *>(QStringLiteral("EditName"))->setText(QStringLiteral("Poster"));
            emit list->itemDoubleClicked(list->currentItem());
            return editor->result();
        });
        w->buttonFormatsEditorClick();
        // Cleared here because answerDialogs, which runs after each test, does not reset this
        // handler.
        FormPrint::setFormatsEditorHandler({});
        QVERIFY(QFile::exists(appData + QStringLiteral("PrintFormats.ini")));
        QVERIFY(w->selectedFormat());
        QCOMPARE(w->selectedFormat()->formatName, QStringLiteral("Poster"));
        QVERIFY(w->isUpdatePreviewPending());
        // The folder is shared, so a stored "Poster" would otherwise appear in the format lists of
        // later windows.
        QFile::remove(appData + QStringLiteral("PrintFormats.ini"));
    }

    void settingsRoundTrip()
    {
        {
            // This window is destroyed before the next one is created, so the values can reach the
            // second window only through the saved settings.
            auto w = makeWindow();
            w->findChild<QComboBox *>(QStringLiteral("MarkersBox"))->setCurrentIndex(3);
            w->findChild<QComboBox *>(QStringLiteral("PositionBox"))->setCurrentIndex(4);
            w->findChild<KdDecimalSpinEdit *>(QStringLiteral("FieldOffset"))->setValue(7);
            w->saveSettings();
        }
        auto w = makeWindow();
        QCOMPARE(w->findChild<QComboBox *>(QStringLiteral("MarkersBox"))->currentIndex(), 3);
        QCOMPARE(w->findChild<QComboBox *>(QStringLiteral("PositionBox"))->currentIndex(), 4);
        // The value typed into FieldOffset ends up as the spacing between copies in the layout.
        QCOMPARE(w->layoutSettings().spacing, 7.0);
    }

    void deleteOnlyMarkedHandOffInsideFolder_data()
    {
        QTest::addColumn<QString>("marker");
        QTest::addColumn<bool>("inside");
        QTest::addColumn<bool>("link");
        QTest::addColumn<bool>("deleted");
        // The marker has to match as a whole and in the same case; the rows below change one
        // condition at a time.
        QTest::newRow("marker inside") << "VekPrintDel" << true << false << true;
        QTest::newRow("no marker") << "" << true << false << false;
        QTest::newRow("other case") << "vekprintdel" << true << false << false;
        QTest::newRow("marker as part") << "xVekPrintDelx" << true << false << false;
        QTest::newRow("outside the folder") << "VekPrintDel" << false << false << false;
        // The link lies in the folder but leads out of it, and that must count as outside.
        QTest::newRow("link inside to outside") << "VekPrintDel" << true << true << false;
    }
    void deleteOnlyMarkedHandOffInsideFolder()
    {
        QFETCH(QString, marker);
        QFETCH(bool, inside);
        QFETCH(bool, link);
        QFETCH(bool, deleted);
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("editor"));
        QVERIFY(QDir().mkpath(folder));
        const QString outside = root.filePath(QStringLiteral("outside.jpg"));
        QVERIFY(QFile::copy(m_photo, outside));
        QString target = inside ? folder + QStringLiteral("/temp.jpg") : outside;
        if (inside && link)
            QVERIFY(QFile::link(outside, target));
        else if (inside)
            QVERIFY(QFile::copy(m_photo, target));
        {
            // The block destroys the window before the check, so a deletion done either when the
            // command line is set or when the window closes is seen.
            FormPrint w(m_dir.path() + QStringLiteral("/appdata/"));
            w.setDeletableFolder(folder);
            w.setCommandLine(target, marker);
        }
        // exists() follows links, so a link whose target is gone would look deleted. Checking
        // isSymLink() as well means the link itself must be gone too.
        QCOMPARE(!QFileInfo(target).exists() && !QFileInfo(target).isSymLink(), deleted);
        // Holds for every row, including the one where the path handed over is a link to this
        // file.
        QVERIFY(QFile::exists(outside));
    }

    void productNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("plain") << "Tessaly Pro" << true;
        // A leading space is accepted as long as something other than spaces follows; the next row
        // is spaces alone and is refused.
        QTest::newRow("leading space") << " Tessaly" << true;
        QTest::newRow("blank") << "   " << false;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("backslash") << "a\\b" << false;
        QTest::newRow("dots") << "..x" << false;
        QTest::newRow("control") << QStringLiteral("a\nb") << false;
    }
    void productNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        QCOMPARE(PrintStartup::isAcceptableProductName(name), accepted);
    }
};

// Supplies main() with a QApplication, which the widgets need. The .moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestPrintWindow)
#include "tst_printwindow.moc"
