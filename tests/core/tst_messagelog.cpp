/*
 * Tests the log handler: how messages become entries in the log file, when a new run is separated
 * or the file restarted, and when a critical message opens a box. Most tests call the handler
 * directly and then read the file back, with a recorder standing in for real message boxes. The
 * file, the start-up flag and the box runner are shared by all tests, so init() resets them first.
 * Two cases end the process, so the program starts itself again as a child with a mode argument
 * and the parent's home folder, then inspects the exit state and the shared log.
 */
#include "core/logging.h"
#include "core/messagelog.h"
#include "testsupport.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

// A fixed source position keeps entry headers predictable; the expected texts show the path cut
// down to panel.cpp.
const QMessageLogContext Context("src/gui/some/panel.cpp", 42, "void Panel::build()", "default");

// Calling the handler directly means it need not be installed in the parent, so Qt's own messages
// there stay out of the log under test.
void log(QtMsgType type, const QString &message) { MessageLog::handleMessage(type, Context, message); }

// A missing file and an empty one both give an empty array, which is what the tests for unwritten
// messages rely on.
QByteArray logText()
{
    QFile file(MessageLog::logFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeLog(const QByteArray &bytes)
{
    QFile file(MessageLog::logFilePath());
    // Truncating makes the file hold exactly these bytes, and the file is closed on return, before
    // the handler appends to it.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

struct BoxRecord
{
    QString title, text, informative, button;
    bool onGuiThread = false;
};

// Answers every box at once and records what it showed.
std::shared_ptr<std::vector<BoxRecord>> recordBoxes()
{
    // The runner captures the shared pointer by value, so the records stay valid whichever of the
    // test and the runner lets go first.
    auto boxes = std::make_shared<std::vector<BoxRecord>>();
    MessageLog::setBoxRunner([boxes](QMessageBox &box) {
        BoxRecord r;
        r.title = box.windowTitle();
        r.text = box.text();
        r.informative = box.informativeText();
        // The check guards first(), which must not be called on an empty list; a box without
        // buttons leaves the text empty.
        if (!box.buttons().isEmpty())
            r.button = box.buttons().first()->text();
        r.onGuiThread = QThread::currentThread() == qApp->thread();
        boxes->push_back(r);
    });
    return boxes;
}

// Child process: logs a critical message during start-up and presses "Exit" on its box.
int runCriticalChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    // This has to come before the first use of MessageLog, so that the child writes to the log the
    // parent will read.
    qputenv("HOME", argv[2]);   // share the parent's data folder
    MessageLog::install();
    // The click is queued before the critical message because that call does not return while its
    // box is open. The timer can fire only once the box runs an event loop, and by then the box is
    // visible.
    QTimer::singleShot(0, [] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (!box || !box->isVisible())
                continue;
            for (QAbstractButton *b : box->buttons())
                if (b->text() == QLatin1String("Exit"))
                    b->click();
        }
    });
    qCritical() << LogTag::Error << "can't create toolWidget";
    return 3;   // reached only when the box did not end the process
}

// Child process: a null write after the fatal-signal line is installed.
int runSegfaultChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    qputenv("HOME", argv[2]);   // share the parent's data folder
    MessageLog::install();
    // The store that follows goes through a volatile pointer, so the compiler must keep it even
    // though nothing reads the value.
    MessageLog::installFatalSignalLine();
    // Not null: a sanitizer build would catch a null store and exit instead of crashing.
    volatile int *nowhere = reinterpret_cast<volatile int *>(std::uintptr_t{16});
    *nowhere = 1;
    return 3;   // not reached
}

} // namespace

class TestMessageLog : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each test and each data row. Every case therefore begins with no
    // log file, a fresh run, and start-up marked as finished, so a critical message informs
    // instead of ending the test program.
    void init()
    {
        QFile::remove(MessageLog::logFilePath());
        MessageLog::startNewRun();
        MessageLog::setStartupFinished(true);
        MessageLog::setBoxRunner(nullptr);
    }
    void cleanup() { MessageLog::setBoxRunner(nullptr); }

    void entries_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("expected");   // empty: nothing written

        QTest::newRow("tagged debug is Info") << int(QtDebugMsg) << "\033[38;5;208m can't open file"
                                              << "[ Info | @ ]  panel.cpp:42 void Panel::build()\n can't open file\n\n";
        QTest::newRow("plain tag") << int(QtDebugMsg) << "\033[0m ready"
                                   << "[ Info | @ ]  panel.cpp:42 void Panel::build()\n ready\n\n";
        // Only the colour codes are removed, not the spaces around them: " a ", " b " and " c"
        // join to " a  b  c" with two spaces between the letters.
        QTest::newRow("two-part tag and repeats")
            << int(QtDebugMsg) << "\033[48;5;213m\033[38;5;0m a \033[38;5;14m b \033[38;5;14m c"
            << "[ Info | @ ]  panel.cpp:42 void Panel::build()\n a  b  c\n\n";
        QTest::newRow("warning untagged") << int(QtWarningMsg) << "QFile: no name"
                                          << "[ Warning | @ ]  panel.cpp:42 void Panel::build()\nQFile: no name\n\n";
        QTest::newRow("critical") << int(QtCriticalMsg) << "\033[38;5;208m can't create x"
                                  << "[ Error | @ ]  panel.cpp:42 void Panel::build()\n can't create x\n\n";
        // From here on the rows expect no entry at all; the noise rows are warnings recognised by
        // their text, which may stand in the middle of the message.
        QTest::newRow("info never written") << int(QtInfoMsg) << "hello" << QString();
        QTest::newRow("libpng noise") << int(QtWarningMsg) << "x libpng warning: iCCP" << QString();
        QTest::newRow("rotation noise") << int(QtWarningMsg) << "Unable to disable rotation." << QString();
        QTest::newRow("accessibility noise")
            << int(QtWarningMsg) << "Cannot creat accessible child interface for object: QWidget" << QString();
    }

    void entries()
    {
        QFETCH(int, type);
        QFETCH(QString, message);
        QFETCH(QString, expected);
        // The critical row opens a box, which would wait for a click if no recorder were set.
        auto boxes = recordBoxes();
        log(QtMsgType(type), message);

        const QString text = QString::fromUtf8(logText());
        if (expected.isEmpty()) {
            QVERIFY(text.isEmpty());
            return;
        }
        // Replace the time stamp, which is checked for its form only.
        const QRegularExpression stamp(QStringLiteral("\\| (\\d\\d\\.\\d\\d\\.\\d\\d \\d{1,2}:\\d\\d:\\d\\d) \\]"));
        // The form is checked before it is replaced, so a wrong stamp fails here with the whole
        // text printed. The hour may have one or two digits, as in 9:05:07.
        QVERIFY2(stamp.match(text).hasMatch(), qPrintable(text));
        QString normalised = text;
        normalised.replace(stamp, QStringLiteral("| @ ]"));
        QCOMPARE(normalised, expected);
        QCOMPARE(int(boxes->size()), type == QtCriticalMsg ? 1 : 0);
    }

    void runSeparator()
    {
        log(QtDebugMsg, "first");                 // empty log: no separator
        QVERIFY(logText().startsWith("[ Info"));
        // Marks the next entry as the first of a run. The log is no longer empty, so that entry
        // gets the separator and the one after it does not.
        MessageLog::startNewRun();
        log(QtDebugMsg, "second run");
        log(QtDebugMsg, "same run");
        const QByteArray text = logText();
        QCOMPARE(text.count(MessageLog::RunSeparator), 1);
        QVERIFY(text.contains("\n\n-----------------------------------------\n\n[ Info"));
        QVERIFY(text.indexOf(MessageLog::RunSeparator) < text.indexOf("second run"));
    }

    void rotation_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("kept");
        // The limit is 1024 * 1024 = 1048576 bytes: a file of exactly that size is still appended
        // to, and one byte more makes the next entry start a new file.
        QTest::newRow("at the limit") << 1048576 << true;
        QTest::newRow("one byte over") << 1048577 << false;
    }

    void rotation()
    {
        QFETCH(int, size);
        QFETCH(bool, kept);
        writeLog(QByteArray(size, 'x'));
        log(QtDebugMsg, "\033[0m after");
        const QByteArray text = logText();
        if (kept) {
            // init() began a new run, so the separator follows the old bytes directly.
            QVERIFY(text.startsWith(QByteArray(size, 'x') + MessageLog::RunSeparator));
        } else {
            QVERIFY(text.startsWith("[ Info"));
            // One short entry fits well within 200 bytes, so none of the old megabyte can be left.
            QVERIFY(text.size() < 200);
        }
        QVERIFY(text.endsWith(" after\n\n"));
    }

    void criticalBoxes_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("shown");
        QTest::newRow("error") << "\033[38;5;208m can't load" << true;
        // Noise of this kind suppresses the box only; the entry is still written, unlike the noise
        // warnings in entries_data().
        QTest::newRow("font noise") << "CreateFontFromLOGFONT failed" << false;
    }

    // After start-up a critical message informs and the program keeps running.
    void criticalBoxes()
    {
        QFETCH(QString, message);
        QFETCH(bool, shown);
        auto boxes = recordBoxes();
        log(QtCriticalMsg, message);
        QCOMPARE(int(boxes->size()), shown ? 1 : 0);
        // The file holds the message without its colour codes, so the search text has to be
        // stripped in the same way.
        QVERIFY(logText().contains(MessageLog::plainMessage(message).toUtf8()));
        if (shown) {
            const BoxRecord &r = boxes->front();
            QCOMPARE(r.title, QStringLiteral("Error"));
            QCOMPARE(r.text, QStringLiteral(" can't load"));
            QCOMPARE(r.informative, QStringLiteral("You can see all messages in err.log file"));
            // The button is "OK" because init() marked start-up as finished; during start-up it is
            // "Exit", which runCriticalChild() presses.
            QCOMPARE(r.button, QStringLiteral("OK"));
        }
    }

    void workerCriticalIsShownOnGuiThread()
    {
        auto boxes = recordBoxes();
        std::unique_ptr<QThread> worker(QThread::create([] { log(QtCriticalMsg, "\033[38;5;208m can't init threads"); }));
        worker->start();
        // The GUI thread is blocked here, so the worker must hand the box over without waiting for
        // an answer; otherwise this wait would run out after 10 seconds.
        QVERIFY(worker->wait(10000));
        QVERIFY(boxes->empty());   // not on the worker
        QVERIFY(logText().contains("can't init threads"));
        // The box was queued for the GUI thread and appears only when that thread handles its
        // events.
        QCoreApplication::processEvents();
        QCOMPARE(int(boxes->size()), 1);
        QVERIFY(boxes->front().onGuiThread);
        QCOMPARE(boxes->front().button, QStringLiteral("OK"));
    }

    // The lock keeps entries whole when threads log at once.
    void concurrentEntries()
    {
        // 6 * 150 = 900 entries of under 300 bytes each stay far below the rotation limit, so none
        // is lost to a restarted file.
        constexpr int Threads = 6, PerThread = 150;
        std::vector<std::unique_ptr<QThread>> threads;
        for (int t = 0; t < Threads; ++t) {
            threads.emplace_back(QThread::create([t] {
                for (int i = 0; i < PerThread; ++i)
                    log(QtDebugMsg, QStringLiteral("\033[0m worker %1 line %2 ").arg(t).arg(i) + QString(200, QLatin1Char('.')));
            }));
            threads.back()->start();
        }
        for (auto &t : threads)
            QVERIFY(t->wait(30000));
        // An entry holds one '[', at its start, since the one in the colour code is stripped. Each
        // piece is thus one entry, and two mixed entries would fail the check of their start or
        // their end.
        const QList<QByteArray> entries = logText().split('[');
        int whole = 0;
        for (const QByteArray &e : entries)
            if (e.startsWith(" Info | ") && e.endsWith(QByteArray(200, '.') + "\n\n"))
                ++whole;
        QCOMPARE(whole, Threads * PerThread);
    }

    void startupCriticalEndsChildProcess()
    {
        QFile::remove(MessageLog::logFilePath());
        QProcess child;
        // The box's "Exit" ends the whole process, so this can only be watched from outside.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--critical-child"), TestSupport::homeDir()});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        // Code 1 comes from the "Exit" path; a child that went on past its box would return 3.
        QCOMPARE(child.exitCode(), 1);
        const QByteArray text = logText();
        QVERIFY2(text.startsWith("[ Error | "), text.constData());
        QVERIFY(text.contains("\n can't create toolWidget\n\n"));
        QVERIFY(!text.contains('\033'));
    }

    // A crash leaves its line in err.log and still ends the process by its signal.
    void fatalSignalWritesLine()
    {
        // Existing text shows that the crash line is appended and does not replace the log.
        writeLog("earlier entry\n\n");
        QProcess child;
        // A sanitizer build would catch the crash itself and exit normally.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString &name : {QStringLiteral("ASAN_OPTIONS"), QStringLiteral("TSAN_OPTIONS")}) {
            const QString options = env.value(name);
            // Options already set are kept and the new one is joined with a colon: "a=1" becomes
            // "a=1:handle_segv=0".
            env.insert(name, options.isEmpty() ? QStringLiteral("handle_segv=0") : options + QStringLiteral(":handle_segv=0"));
        }
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--segfault-child"), TestSupport::homeDir()});
        QVERIFY(child.waitForFinished(60000));
        // CrashExit means that the line was written without turning the crash into an ordinary
        // exit.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        const QByteArray text = logText();
        QVERIFY2(text.startsWith("earlier entry\n\n"), text.constData());
        // Signal 11 is the segmentation fault raised by the child's store.
        QVERIFY2(text.contains("[ Fatal error ]  the program ended on signal 11\n"), text.constData());
    }
};

int main(int argc, char **argv)
{
    // The child modes are picked out before Qt Test sees the arguments and before a QApplication
    // exists, because each child creates its own and a process may have only one. More than two
    // arguments are required because the child reads the home folder from argv[2].
    if (argc > 2 && qstrcmp(argv[1], "--critical-child") == 0)
        return runCriticalChild(argc, argv);
    if (argc > 2 && qstrcmp(argv[1], "--segfault-child") == 0)
        return runSegfaultChild(argc, argv);
    QApplication app(argc, argv);
    TestMessageLog test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_messagelog.moc"
