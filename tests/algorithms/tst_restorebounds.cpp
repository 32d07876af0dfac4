// What a hostile file or a local user can make the restoration cost: the restore program
// reads only a BMP from a regular file, under the editor's open limits, and ends at once when
// stopped; the module stops when asked and within its time budget; modules and the program
// are taken only from folders no one else may change.
#include "algorithms/colorize/moduleexports.h"
#include "algorithms/colorize/restorelib.h"
#include "costlyrestoremodel.h"
#include "restore/photorestore.h"
#include "restore/restorebudget.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QProcess>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include <thread>

namespace {

QString shippedModel() { return TestSupport::dataDir() + QStringLiteral("/models/restoreModel.dat"); }
QString program() { return QStringLiteral(TESSALY_BIN_DIR "/") + QLatin1String(ModuleNames::RestoreProgram); }
QString module() { return QStringLiteral(TESSALY_BIN_DIR "/") + QLatin1String(ModuleNames::RestoreLibrary); }

// The default QSize() is invalid, which means no scaling. With a size the proportions are ignored,
// so the result has exactly the size asked for.
QImage photo(const char *name, const QSize &size = QSize())
{
    QImage image(TestSupport::fixture(QStringLiteral("skimage/") + QLatin1String(name)));
    if (size.isValid())
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image.convertToFormat(QImage::Format_RGB888);
}

// A short write counts as a failure too. The file is closed on return, before a program is started
// on it.
bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A BMP header of 70 bytes declaring a 16384 x 16384 picture of 32 bits a pixel.
QByteArray declaredBitmap(quint32 side = 16384)
{
    // The headers take 14 + 40 = 54 bytes, which leaves 16 bytes, or four pixels of 32 bits. The
    // default side declares 16384 * 16384 * 4 bytes, exactly 1 GiB, so the file holds next to
    // nothing of what it claims.
    QByteArray b(70, '\0');
    // Stores the lowest byte first, as BMP wants it: 16384 is 0x4000 and becomes 00 40 00 00.
    const auto put32 = [&b](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = char((v >> (8 * i)) & 0xff);
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, 70);
    put32(10, 54);
    put32(14, 40);
    put32(18, side);
    put32(22, side);
    b[26] = 1;
    b[28] = 32;
    return b;
}

} // namespace

// The restoration is reached in three ways here: as a separate process that works on a file,
// through the functions of the loaded module, and by direct calls. Tests that expect a long run
// use the costly model, so that the stop arrives while work is still going on.
class TestRestoreBounds : public QObject
{
    Q_OBJECT
private slots:
    // The program refuses what is not a BMP in a regular file, or declares more than the editor
    // opens, without waiting on it, and leaves the file as it was.
    void programReadsOnlyBitmaps_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("bmp declaring a gigabyte") << "declared";
        QTest::newRow("bmp declaring the largest size") << "largest";
        QTest::newRow("run-length bmp of 35 megapixels in 96 bytes") << "runlength";
        QTest::newRow("svg named .bmp") << "svg";
        QTest::newRow("png named .bmp") << "png";
        QTest::newRow("fifo as the bitmap") << "fifo";
        QTest::newRow("device as the bitmap") << "device";
        QTest::newRow("fifo as the model") << "fifomodel";
    }
    void programReadsOnlyBitmaps()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QString bitmap = dir.filePath(QStringLiteral("old.bmp"));
        QString model = shippedModel();
        QByteArray bytes;
        if (kind == QLatin1String("declared")) {
            bytes = declaredBitmap();
        } else if (kind == QLatin1String("largest")) {
            bytes = declaredBitmap(0x7fffffff);
        } else if (kind == QLatin1String("runlength")) {
            bytes = QByteArray::fromBase64("Qk1aSUkAICgAAAAEALIAAwAAAElJKgEAGAAAACYAAAAA90kAICgAAAAEALIAAwAAAElJKgEAGAAAACYAAAAA9/d4"
                                           "WlC0AAAAADwAAHgAALT3eFpQtAAAAAA8AAB4AAC0");
        } else if (kind == QLatin1String("svg")) {
            bytes = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"30000\" height=\"30000\">"
                    "<rect width=\"30000\" height=\"30000\" fill=\"red\"/></svg>";
        } else if (kind == QLatin1String("png") || kind == QLatin1String("fifomodel")) {
            // The fifomodel row gets a proper small BMP, so that its refusal must come from the
            // model. The png row holds real PNG data under the name old.bmp, so the name can't be
            // what decides.
            QBuffer buffer(&bytes);
            QVERIFY(buffer.open(QIODevice::WriteOnly));
            QVERIFY(photo("coffee.png", QSize(60, 40)).save(&buffer, kind == QLatin1String("png") ? "PNG" : "BMP"));
        } else if (kind == QLatin1String("fifo")) {
            // Opening a fifo to read normally blocks until someone opens it to write, and nobody
            // does here. A program that just opened the path would hang until the time limit
            // below.
            QCOMPARE(::mkfifo(QFile::encodeName(bitmap).constData(), 0600), 0);
        } else if (kind == QLatin1String("device")) {
            // Reading this device never reaches an end, so a program that tried to read all of it
            // would not finish.
            bitmap = QStringLiteral("/dev/zero");
        }
        if (kind == QLatin1String("fifomodel")) {
            model = dir.filePath(QStringLiteral("restoreModel.dat"));
            QCOMPARE(::mkfifo(QFile::encodeName(model).constData(), 0600), 0);
        }
        // The fifo and device rows leave bytes empty and must not be written to: opening the fifo
        // for writing would block this test, as nothing reads from it yet.
        if (!bytes.isEmpty())
            QVERIFY(write(bitmap, bytes));

        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program(), {bitmap, model});
        const bool ended = process.waitForFinished(60000);
        // The process is killed before the check, because a failing QVERIFY returns at once and
        // would leave it running.
        if (!ended) {
            process.kill();
            process.waitForFinished(5000);
        }
        QVERIFY2(ended, "the program went on");
        const QByteArray said = process.readAll().trimmed();
        qInfo("%s", said.constData());
        if (kind == QLatin1String("declared") || kind == QLatin1String("largest"))
            QVERIFY2(said.contains("too short for the picture it declares"), said.constData());
        // Both checks are needed: a crash is not a normal exit, and code 1 shows that the program
        // itself refused the input.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        if (!bytes.isEmpty())
            QCOMPARE(read(bitmap), bytes);
        // QDir::System is what makes the fifos appear in the list. One entry is expected for
        // old.bmp, two when the model is a fifo beside it, and none for the device, which lies
        // outside the folder. A further file left behind would raise the count.
        QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
        QCOMPARE(left.size(), kind == QLatin1String("device") ? 0 : 1 + int(kind == QLatin1String("fifomodel")));
    }

    // SIGTERM ends a run at once; the bitmap stays as it was and nothing is left beside it.
    void programStopsAtOnce()
    {
        QTemporaryDir dir;
        const QString bitmap = dir.filePath(QStringLiteral("old.bmp"));
        const QString model = dir.filePath(QStringLiteral("costly.dat"));
        QVERIFY(photo("astronaut.png", QSize(900, 600)).save(bitmap, "BMP"));
        QVERIFY(write(model, costlyRestoreModel()));
        const QByteArray before = read(bitmap);
        QProcess process;
        process.start(program(), {bitmap, model});
        QVERIFY(process.waitForStarted());
        // The run must still be going after 1.5 seconds; otherwise the signal would have nothing
        // to end and the checks below would prove nothing.
        QVERIFY2(!process.waitForFinished(1500), "the program ended by itself");
        process.terminate();
        const bool ended = process.waitForFinished(5000);
        if (!ended) {
            process.kill();
            process.waitForFinished(5000);
        }
        QVERIFY2(ended, "SIGTERM did not end the program");
        // Dying from the signal and leaving with an error code are both accepted; a normal exit
        // with 0 would claim that the photo was restored.
        QVERIFY(process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0);
        QCOMPARE(read(bitmap), before);
        // Hidden files are listed as well, so a temporary file with a leading dot would be found.
        // The list is sorted by name, which puts costly.dat first.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 (QStringList{"costly.dat", "old.bmp"}));
    }

    // The module's stop export ends a costly run soon, with nothing claimed as done.
    void moduleStopsWhenAsked()
    {
        QLibrary library(module());
        QVERIFY2(library.load(), qPrintable(library.errorString()));
        const auto init = reinterpret_cast<RestoreInitModuleFn>(library.resolve("initModule"));
        const auto execute = reinterpret_cast<ExecuteImageFn>(library.resolve("executeImage"));
        const auto lastError = reinterpret_cast<GetLastErrorFn>(library.resolve("getLastError"));
        const auto stop = reinterpret_cast<StopImageFn>(library.resolve("stopImage"));
        QVERIFY(init && execute && lastError);
        QVERIFY2(stop, "the module has no stop");
        QTemporaryDir dir;
        const QString model = dir.filePath(QStringLiteral("costly.dat"));
        QVERIFY(write(model, costlyRestoreModel()));
        QCOMPARE(init(reinterpret_cast<const char16_t *>(model.utf16()), 512, 1024), 1);
        const QImage source = photo("astronaut.png", QSize(900, 600)).convertToFormat(QImage::Format_RGBA8888);
        QImage out(source.size(), QImage::Format_RGBA8888);
        // Static so that the lambda without captures can reach it, and atomic because the worker
        // counts while this thread reads.
        static std::atomic<int> reports{0};
        reports = 0;
        // -1 means that execute has not returned yet; its own results are 0 and 1.
        std::atomic<int> result{-1};
        QElapsedTimer clock;
        // execute blocks until the run ends, so it needs a thread of its own for stop to be called
        // meanwhile. No QVERIFY may stand between here and the join: returning early would destroy
        // a running std::thread, which ends the program.
        std::thread worker([&] {
            result = execute(source.constBits(), source.width(), source.height(), 1, out.bits(),
                             [](int) { ++reports; });
        });
        // Asked once the run is under way.
        while (reports.load() < 2 && result.load() == -1)
            std::this_thread::yield();
        // The loop above also ends when execute returns early, so a run that fails at once can't
        // hang the test.
        clock.start();
        stop();
        worker.join();
        qInfo("stopped %lld ms after the request", clock.elapsed());
        QCOMPARE(result.load(), 0);
        QByteArray message(1024, '\0');
        lastError(message.data(), message.size());
        // The exact text matters, because a refused input gives 0 as well.
        QCOMPARE(QByteArray(message.constData()), QByteArray("stopped"));
    }

    // A run that goes on past its budget is stopped, saying why.
    void budgetEndsARun()
    {
        PhotoRestore::Model model;
        std::string error;
        QVERIFY(PhotoRestore::loadModel(QFile::encodeName(shippedModel()).toStdString(), model, error));
        const QImage source = photo("coffee.png").convertToFormat(QImage::Format_RGBA8888);
        QImage out(source.size(), QImage::Format_RGBA8888);
        PhotoRestore::Run run;
        // With a budget of zero the time is up from the start, so the test needs no slow run. The
        // guard has to be attached before restore, which is given just the run.
        PhotoRestore::RunGuard guard(std::chrono::milliseconds(0), nullptr);
        guard.attach(run);
        QVERIFY(!PhotoRestore::restore(source.constBits(), out.bits(), source.width(), source.height(), model, run,
                                       error));
        QVERIFY(guard.overBudget());
        QVERIFY2(guard.reason(error).find("too much work") != std::string::npos, guard.reason(error).c_str());
        // A larger picture must be allowed more time: 24 megapixels against 0.54.
        QVERIFY(PhotoRestore::RunGuard::budgetFor(6000, 4000) > PhotoRestore::RunGuard::budgetFor(900, 600));
    }

    // Modules and the program load only from files and folders that no other user may change.
    void modulesOnlyFromSafeFolders_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<bool>("loads");
        QTest::newRow("own folder") << "own" << true;
        QTest::newRow("under a shared sticky folder") << "sticky" << true;
        QTest::newRow("folder writable by all") << "open" << false;
        QTest::newRow("folder writable by the group") << "group" << false;
        QTest::newRow("under a folder writable by all") << "openabove" << false;
        QTest::newRow("module of another user") << "foreign" << false;
        QTest::newRow("module writable by all") << "writable" << false;
        QTest::newRow("folder of another user") << "foreignfolder" << false;
    }
    void modulesOnlyFromSafeFolders()
    {
        QFETCH(QString, place);
        QFETCH(bool, loads);
        QTemporaryDir top;
        QVERIFY(top.isValid());
        // Two levels, so that a row can loosen either the folder itself or the one above it.
        const QString above = top.filePath(QStringLiteral("above"));
        const QString folder = above + QStringLiteral("/modules");
        QVERIFY(QDir().mkpath(folder));
        const auto mode = [](const QString &path, mode_t m) { return ::chmod(QFile::encodeName(path).constData(), m) == 0; };
        // A group of -1 tells chown to leave the group as it is.
        const auto owner = [](const QString &path, uid_t u) {
            return ::chown(QFile::encodeName(path).constData(), u, gid_t(-1)) == 0;
        };
        // Set outright because the umask has a say in what mkpath creates. Each row then departs
        // from this accepted state in one point.
        QVERIFY(mode(above, 0755) && mode(folder, 0755));
        for (const char *name : {ModuleNames::RestoreLibrary, ModuleNames::RestoreProgram}) {
            const QString copy = folder + QLatin1Char('/') + QLatin1String(name);
            QVERIFY(QFile::copy(QStringLiteral(TESSALY_BIN_DIR "/") + QLatin1String(name), copy));
            QVERIFY(mode(copy, 0755));
            if (place == QLatin1String("foreign"))
                QVERIFY(owner(copy, 65534));
            if (place == QLatin1String("writable"))
                QVERIFY(mode(copy, 0777));
        }
        // The sticky bit lets others add entries but not rename or remove those they don't own, so
        // the modules folder can't be exchanged.
        if (place == QLatin1String("sticky"))
            QVERIFY(mode(above, 01777));
        if (place == QLatin1String("open"))
            QVERIFY(mode(folder, 0777));
        if (place == QLatin1String("group"))
            QVERIFY(mode(folder, 0775));
        // The modules folder keeps 0755 here, but whoever may write to its parent could rename it
        // and put another in its place.
        if (place == QLatin1String("openabove"))
            QVERIFY(mode(above, 0777));
        if (place == QLatin1String("foreignfolder"))
            QVERIFY(owner(folder, 65534));
        if (place == QLatin1String("sticky") && ::geteuid() != 0)
            QSKIP("a shared sticky folder above is accepted only when root owns it");

        // A null value means that the variable was not set, which differs from set but empty; the
        // restoring code below tells the two apart. It runs before the comparisons, since a
        // failing one returns and would leave the switch in place for later rows.
        const QByteArray saved = qgetenv(ModuleNames::FolderSwitch);
        qputenv(ModuleNames::FolderSwitch, folder.toLocal8Bit());
        TestSupport::LogCapture log;
        const QImage picture = photo("coffee.png", QSize(48, 32));
        const QImage viaModule = RestoreLib::restore(picture);
        const QImage viaProgram = RestoreLib::restoreBin(picture);
        if (saved.isNull())
            qunsetenv(ModuleNames::FolderSwitch);
        else
            qputenv(ModuleNames::FolderSwitch, saved);
        QCOMPARE(!viaModule.isNull(), loads);
        QCOMPARE(!viaProgram.isNull(), loads);
        // Two messages are expected for a refused place, one from the attempt with the module and
        // one from that with the program. This shows that the null images come from the check of
        // the place and not from a failed restoration.
        QCOMPARE(log.count(QStringLiteral("Module skipped")), loads ? 0 : 2);
    }
};

QTEST_MAIN(TestRestoreBounds)
#include "tst_restorebounds.moc"
