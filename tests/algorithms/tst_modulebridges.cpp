/*
 * Each test writes a command into the model file that the fakes read, calls a bridge and then
 * checks the returned image, the log, or the record kept by the fake. An environment variable
 * picks the module folder; initTestCase points it at the complete fakes, and a test that changes
 * it puts it back. The size limits, the render factor and the commands are shared by the whole
 * process, so init resets them before each test. For modules that lack an export, the executable
 * starts itself again with another variable set, and childRun does the work in that process.
 */
#include "algorithms/colorize/colorize.h"
#include "algorithms/colorize/moduleexports.h"
#include "algorithms/colorize/modules.h"
#include "algorithms/colorize/restorelib.h"
#include "engine/engine.h"
#include "gui/panels/improvements/colorizerenderfactor.h"
#include "platform/apppaths.h"
#include "testsupport.h"

#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QLibrary>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The bridges to the outside restoration and colouring modules and the restoration
// program, driven through the fakes of tests/modules.
namespace {

// The macro has to be a string literal, since it is joined with the slash at compile time. The
// result has no trailing slash; callers add their own.
QString fakeFolder(const char *variant) { return QStringLiteral(TESSALY_FAKE_MODULES_DIR "/") + variant; }

// A file in this folder wins over one of the same name under dataRoot, as modelFilePath checks, so
// commands written here are the ones the fakes get.
QString modelFolder() { return AppPaths::userDataPath() + QStringLiteral("/models"); }

// Tells the fakes what to do with the next image.
void setCommand(const char *modelName, const QString &command)
{
    // QFile makes no folders, and the modelFilePath test removes this one with all it holds.
    QDir().mkpath(modelFolder());
    QFile file(modelFolder() + QLatin1Char('/') + QLatin1String(modelName));
    // A failure here returns from this helper only: the calling test is marked failed but runs on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    // WriteOnly has emptied the file, so no earlier command remains. The destructor closes it on
    // return, before a bridge can read it.
    file.write(command.toUtf8());
}

// What the fake module in folder received with its last image.
QString fakeRecord(const QString &folder, const char *library)
{
    // The bridge has loaded this same file, and the system's loader hands back the loaded copy
    // with its data, so the record is that of the bridge's call. The path must therefore name the
    // same folder the bridge used.
    QLibrary lib(folder + QLatin1Char('/') + QLatin1String(library));
    const auto record = reinterpret_cast<int (*)(char *, int)>(lib.resolve("fakeRecord"));
    // The text takes the place of a record, so the caller's check fails and prints the reason
    // instead of calling a null pointer.
    if (!record)
        return QStringLiteral("no record: ") + lib.errorString();
    // The zeros end the text: fromUtf8 gets a plain char pointer and stops at the first one, so
    // the unused rest of the buffer stays out of the string.
    QByteArray buffer(4096, '\0');
    record(buffer.data(), buffer.size());
    return QString::fromUtf8(buffer.constData());
}

// A picture whose channels differ, so the byte order shows: (8, 20, 24) everywhere, a
// colour that 16-bit pixels keep exactly. The fakes' inversion of it is Inverted.
const QRgb Inverted = qRgb(247, 235, 231);
// Filling before converting gives every format the same colour. In 16 bits, 8, 20 and 24 become 1,
// 5 and 3 in fields of 5, 6 and 5 bits, and widen back to 8, 20 and 24.
QImage picture(QSize size, QImage::Format format = QImage::Format_RGB888)
{
    QImage image(size, QImage::Format_RGB888);
    image.fill(QColor(8, 20, 24));
    return image.convertToFormat(format);
}

} // namespace

// Qt Test runs the slots in the order they are declared, with init before each test and each data
// row. The flag child is true in a process started by missingExport, which asks for childRun
// alone.
class TestModuleBridges : public QObject
{
    Q_OBJECT
    bool child = false;

private slots:
    void initTestCase()
    {
        // A child inherits the folder of its fake variant from its parent, so the folder switch
        // must not be overwritten there.
        child = qEnvironmentVariableIsSet("FAKE_CHILD_BACKEND");
        if (!child)
            qputenv(ModuleNames::FolderSwitch, fakeFolder("full").toLocal8Bit());
        // The first call is made on the main thread, before any test starts a RestoreLibThread.
        Engine::instance();
    }

    void init()
    {
        // A child needs just one command, which childRun writes itself.
        if (child)
            return;
        // A scratches size below the maximum leaves the maximum alone, so restoreSizes can count
        // on 1024. A call can raise restoreMaxImageSize for good, as scratchesRaiseMaximum shows,
        // hence the reset.
        restoreScratchesSize = 512;
        restoreMaxImageSize = 1024;
        colorizeRenderFactor = 33;
        // Earlier tests leave commands such as fail, hang or progress in these files.
        setCommand(ModuleNames::RestoreModel, QStringLiteral("invert"));
        setCommand(ModuleNames::ColorizeModel, QStringLiteral("invert"));
    }

    void modelFilePath_data()
    {
        QTest::addColumn<QString>("userEntry"); // "", "file" or "folder"
        QTest::addColumn<bool>("fromUser");
        QTest::newRow("no user copy") << "" << false;
        QTest::newRow("user copy wins") << "file" << true;
        QTest::newRow("a folder of that name is no copy") << "folder" << false;
    }
    void modelFilePath()
    {
        QFETCH(QString, userEntry);
        QFETCH(bool, fromUser);
        // Each row gets a name of its own: "user copy wins" gives table-user_copy_wins.dat.
        const QString name = QStringLiteral("table-%1.dat").arg(QTest::currentDataTag()).replace(' ', '_');
        // With the folder gone, the later check can tell that it was made again. The commands init
        // wrote go with it, and the next init writes them anew.
        QDir(modelFolder()).removeRecursively();
        const QString user = modelFolder() + QLatin1Char('/') + name;
        if (!userEntry.isEmpty()) {
            // In the folder row a directory takes the very path where the user's file would be; in
            // the file row just its parent is made.
            QDir().mkpath(userEntry == "folder" ? user : modelFolder());
            if (userEntry == "file") {
                // Opening for writing creates an empty file, and that is enough for the user's
                // copy to win.
                QFile f(user);
                QVERIFY(f.open(QIODevice::WriteOnly));
            }
        }
        // The leading colons reach the free function, which the slot of the same name hides.
        const QString path = ::modelFilePath(name);
        QVERIFY(QFileInfo(modelFolder()).isDir()); // made on first use
        // The test puts nothing under dataRoot: the fallback is a path, not a promise that the
        // file exists.
        QCOMPARE(path, fromUser ? user : AppPaths::dataRoot() + QStringLiteral("/models/") + name);
        QVERIFY(QDir::isAbsolutePath(path));
    }

    // Modules are taken by absolute path: from the program folder, or an absolute test folder.
    void modulePaths_data()
    {
        QTest::addColumn<QByteArray>("folderSwitch");
        QTest::addColumn<QString>("folder");
        QTest::newRow("program folder") << QByteArray() << QCoreApplication::applicationDirPath();
        // The trailing slash must not be doubled: the path expected is /opt/fake/librestore.so.
        QTest::newRow("test folder") << QByteArray("/opt/fake/") << "/opt/fake";
        // A relative folder would make the choice of library depend on the working directory.
        QTest::newRow("relative folder ignored") << QByteArray("fake") << QCoreApplication::applicationDirPath();
    }
    void modulePaths()
    {
        QFETCH(QByteArray, folderSwitch);
        QFETCH(QString, folder);
        // An empty entry removes the variable, so the first row tests an unset switch and not one
        // set to nothing.
        if (folderSwitch.isEmpty())
            qunsetenv(ModuleNames::FolderSwitch);
        else
            qputenv(ModuleNames::FolderSwitch, folderSwitch);
        const QString path = moduleFilePath(QStringLiteral("librestore.so"));
        // Put back before the comparison, because a failing QCOMPARE returns at once and would
        // leave later tests with the wrong folder.
        qputenv(ModuleNames::FolderSwitch, fakeFolder("full").toLocal8Bit());
        QCOMPARE(path, folder + QStringLiteral("/librestore.so"));
    }

    // An installed editor in bin finds the restore program in its own module folder, never in
    // bin beside itself, where it would shadow the system's restore on the search path.
    void installedModuleFolder()
    {
        QTemporaryDir root;
        const QString bin = root.filePath(QStringLiteral("bin"));
        QVERIFY(QDir().mkpath(bin));
        // The bin folder is still empty here, so nothing beside the editor can be found.
        const QString installed = moduleFileIn(bin, QLatin1String(ModuleNames::RestoreProgram));
        QVERIFY2(installed.endsWith(QStringLiteral("/tessaly/modules/restore")), qPrintable(installed));
        QVERIFY(installed.startsWith(QDir::cleanPath(root.path()) + QLatin1Char('/')));
        // The slash in the prefix keeps a sibling folder whose name merely begins with bin from
        // counting as bin.
        QVERIFY(!installed.startsWith(bin + QLatin1Char('/')));
        QCOMPARE(moduleFileIn(bin, QLatin1String(ModuleNames::RestoreLibrary)),
                 QFileInfo(installed).path() + QLatin1Char('/') + QLatin1String(ModuleNames::RestoreLibrary));

        // A build or a copied folder keeps them beside the editor.
        QFile beside(bin + QStringLiteral("/restore"));
        // An empty file is enough to change the answer. It has to be made after the checks above,
        // which count on bin being empty.
        QVERIFY(beside.open(QIODevice::WriteOnly));
        beside.close();
        QCOMPARE(moduleFileIn(bin, QStringLiteral("restore")), bin + QStringLiteral("/restore"));
    }

    // The module receives RGBA8888 no larger than the maximum, and its result comes back so.
    void restoreSizes_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("format");
        QTest::addColumn<QSize>("handedOver");
        QTest::newRow("2048 x 1024 halves") << QSize(2048, 1024) << int(QImage::Format_RGB888) << QSize(1024, 512);
        QTest::newRow("side equal to maximum") << QSize(1024, 600) << int(QImage::Format_RGB888) << QSize(1024, 600);
        QTest::newRow("one pixel more") << QSize(1025, 600) << int(QImage::Format_RGB888) << QSize(1024, 599);
        // The shorter side is rounded down: 300 * 1024 / 1500 = 204.8 gives 204, and in the row
        // above 600 * 1024 / 1025 = 599.4 gives 599.
        QTest::newRow("tall") << QSize(300, 1500) << int(QImage::Format_RGB888) << QSize(204, 1024);
        QTest::newRow("ARGB32") << QSize(33, 17) << int(QImage::Format_ARGB32) << QSize(33, 17);
        // QImage pads each line to a multiple of 4 bytes. At width 33 a 16-bit line takes 66 bytes
        // in 68 and a paletted one 33 in 36, so code that ignored the padding would skew the
        // picture.
        QTest::newRow("16-bit") << QSize(33, 17) << int(QImage::Format_RGB16) << QSize(33, 17);
        QTest::newRow("paletted") << QSize(33, 17) << int(QImage::Format_Indexed8) << QSize(33, 17);
    }
    void restoreSizes()
    {
        QFETCH(QSize, size);
        QFETCH(int, format);
        QFETCH(QSize, handedOver);
        const QImage result = RestoreLib::restore(picture(size, QImage::Format(format)));
        const QString record = fakeRecord(fakeFolder("full"), ModuleNames::RestoreLibrary);
        QVERIFY2(record.contains(QStringLiteral(";execute %1 %2 1;").arg(handedOver.width()).arg(handedOver.height())),
                 qPrintable(record));
        QVERIFY2(record.contains(QStringLiteral(";pixel 8 20 24 255")), qPrintable(record)); // R, G, B, A
        // The path lies in the user's folder because init wrote the command file there.
        QVERIFY2(record.contains(QStringLiteral("model ") + modelFolder() + QStringLiteral("/restoreModel.dat;")),
                 qPrintable(record));
        QCOMPARE(result.format(), QImage::Format_RGBA8888);
        // A reduced picture is not scaled back up: 2048 x 1024 comes back as 1024 x 512.
        QCOMPARE(result.size(), handedOver);
        // 255 - 8 = 247, 255 - 20 = 235 and 255 - 24 = 231. The comparison includes alpha, which
        // qRgb sets to 255, so the result must also be opaque.
        QCOMPARE(result.pixel(0, 0), Inverted);
    }

    // When the scratches size exceeds the maximum, the maximum is lifted to it and stays there.
    // With 1000 against 800, a picture of 1200 x 10 is reduced to 1000 wide and 10 * 1000 / 1200 =
    // 8.3, so 8, high.
    void scratchesRaiseMaximum()
    {
        restoreScratchesSize = 1000;
        restoreMaxImageSize = 800;
        QVERIFY(!RestoreLib::restore(picture(QSize(1200, 10))).isNull());
        const QString record = fakeRecord(fakeFolder("full"), ModuleNames::RestoreLibrary);
        QVERIFY2(record.contains(QStringLiteral(";init 1000 1000;execute 1000 8 1;")), qPrintable(record));
        QCOMPARE(restoreMaxImageSize.load(), 1000);
    }

    // Progress of the module's thread reaches the GUI thread queued, counted over the batch.
    void progressQueued()
    {
        setCommand(ModuleNames::RestoreModel, QStringLiteral("progress 37"));
        Engine *engine = Engine::instance();
        QList<QPair<int, int>> received;
        QThread *receivedOn = nullptr;
        // The context object belongs to the main thread, so a signal sent from another thread is
        // queued for it. Without a context the lambda would run directly on the sending thread.
        connect(engine, &Engine::setColorizeProgress, this, [&](int value, int max) {
            received << qMakePair(value, max);
            receivedOn = QThread::currentThread();
        });
        engine->batchIndex = 2;
        RestoreLibThread thread;
        thread.sourceImage = picture(QSize(8, 8));
        thread.start();
        // Waiting blocks this thread without running its event loop, so a queued call cannot
        // arrive before the check that received is empty.
        QVERIFY(thread.wait(20000));
        // init does not reset batchIndex, so the test has to.
        engine->batchIndex = 0;
        QVERIFY(received.isEmpty()); // not delivered on the module's thread
        // This runs the event loop until the queued call has been delivered or the time is up.
        QTRY_COMPARE(received.size(), 1);
        disconnect(engine, &Engine::setColorizeProgress, this, nullptr);
        // Each image counts for 100 steps, so batchIndex 2 and a report of 37 give 2 * 100 + 37 =
        // 237.
        QCOMPARE(received.first(), qMakePair(237, 100));
        QCOMPARE(receivedOn, QThread::currentThread());
        // The thread hands over RGB888, whereas a direct call of restore returns RGBA8888.
        QCOMPARE(thread.resultImage.format(), QImage::Format_RGB888);
        QCOMPARE(thread.resultImage.pixel(3, 3), Inverted);
    }

    void failures()
    {
        TestSupport::LogCapture log;
        // The words after fail come back as the module's own error text, which the bridge has to
        // pass on to the log.
        setCommand(ModuleNames::RestoreModel, QStringLiteral("fail scratches beyond repair"));
        QVERIFY(RestoreLib::restore(picture(QSize(4, 4))).isNull());
        QVERIFY2(log.contains(QStringLiteral("Error in executeImage scratches beyond repair")),
                 qPrintable(log.messages().join('\n')));
        // The failing command still stands, so this run fails too, and its failure shows as a null
        // resultImage.
        RestoreLibThread thread;
        thread.sourceImage = picture(QSize(4, 4));
        thread.start();
        QVERIFY(thread.wait(20000));
        QVERIFY(thread.resultImage.isNull());

        setCommand(ModuleNames::ColorizeModel, QStringLiteral("fail no colours today"));
        QVERIFY(Colorize::colorizeNew(picture(QSize(4, 4))).isNull());
        QVERIFY2(log.contains(QStringLiteral("Error in executeImage 7 no colours today")),
                 qPrintable(log.messages().join('\n')));
    }

    // A null image touches no module; a missing module is looked for again on the next call.
    void missingModuleRetried()
    {
        QTemporaryDir folder;
        qputenv(ModuleNames::FolderSwitch, folder.path().toLocal8Bit());
        TestSupport::LogCapture log;
        QVERIFY(RestoreLib::restore(QImage()).isNull());
        QVERIFY(Colorize::colorizeNew(QImage()).isNull());
        QVERIFY(log.messages().isEmpty());
        for (int i = 0; i < 2; ++i) {
            QVERIFY(RestoreLib::restore(picture(QSize(4, 4))).isNull());
            QVERIFY(Colorize::colorizeNew(picture(QSize(4, 4))).isNull());
        }
        // Two rounds must log two misses for each library. If the bridge remembered the first
        // failure, the count would stay at 1.
        QCOMPARE(log.count(QStringLiteral("librestore.so")), 2);
        QCOMPARE(log.count(QStringLiteral("libcolorizer.so")), 2);
        // The libraries now appear at the same paths that failed before, and the next calls must
        // pick them up.
        for (const char *name : {ModuleNames::RestoreLibrary, ModuleNames::ColorizerLibrary})
            QVERIFY(QFile::copy(fakeFolder("full") + '/' + name, folder.filePath(name)));
        const bool restored = !RestoreLib::restore(picture(QSize(4, 4))).isNull();
        const bool colorized = !Colorize::colorizeNew(picture(QSize(4, 4))).isNull();
        // Both results are held in variables so that the switch is put back before a check can end
        // the test.
        qputenv(ModuleNames::FolderSwitch, fakeFolder("full").toLocal8Bit());
        QVERIFY(restored);
        QVERIFY(colorized);
    }

    void renderFactorPerImage_data()
    {
        QTest::addColumn<int>("factor");
        QTest::newRow("menu Low") << 23; // the menu's table: tst_mainmenu
        QTest::newRow("slider 100") << 33;
        QTest::newRow("slider 1") << 1;
    }
    void renderFactorPerImage()
    {
        QFETCH(int, factor);
        colorizeRenderFactor = factor;
        const QImage result = Colorize::colorizeNew(picture(QSize(5, 3), QImage::Format_ARGB32));
        const QString record = fakeRecord(fakeFolder("full"), ModuleNames::ColorizerLibrary);
        // The factor stands between the model and the image. It changes from row to row, so a
        // value kept from the first call would fail here.
        QVERIFY2(record.startsWith(QStringLiteral("model ") + modelFolder() + QStringLiteral("/colorizeModel.dat;factor %1;")
                                                                                    .arg(factor)),
                 qPrintable(record));
        // ARGB32 lies in memory as B, G, R, A: the module still gets R, G, B, A.
        QVERIFY2(record.contains(QStringLiteral(";execute 5 3 1;pixel 8 20 24 255")), qPrintable(record));
        QCOMPARE(result.format(), QImage::Format_RGBA8888);
        QCOMPARE(result.pixel(4, 2), Inverted);
    }

    // Each variant lacking an export runs in a process of its own: modules stay loaded.
    void missingExport_data()
    {
        QTest::addColumn<QString>("variant");
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QStringList>("lines");
        const QString inExecute = QStringLiteral("Error in executeImage");
        for (const QString backend : {QStringLiteral("restore"), QStringLiteral("colorize")}) {
            QTest::addRow("%s initModule", qPrintable(backend)) << "noinit" << backend << QStringList{"Error initModule"};
            QTest::addRow("%s executeImage", qPrintable(backend))
                << "noexecute" << backend << QStringList{"Error executeImage"};
            // childRun makes the image fail, so the bridge needs the module's error text. Without
            // the export it logs that first and still reports the failed image afterwards.
            QTest::addRow("%s getLastError", qPrintable(backend))
                << "noerror" << backend << QStringList{"Error getLastError", inExecute};
        }
        // The colorizer alone takes a render factor, so this variant has no counterpart for
        // restore.
        QTest::newRow("colorize setRenderFactor") << "nofactor" << "colorize" << QStringList{"Error setRenderFactor"};
    }
    void missingExport()
    {
        QFETCH(QString, variant);
        QFETCH(QString, backend);
        QFETCH(QStringList, lines);
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(ModuleNames::FolderSwitch, fakeFolder(qPrintable(variant)));
        env.insert(QStringLiteral("FAKE_CHILD_BACKEND"), backend);
        process.setProcessEnvironment(env);
        // The log lines and the test report are then read as one text, in which their order can be
        // checked.
        process.setProcessChannelMode(QProcess::MergedChannels);
        // The argument names the single test to run; initTestCase and init still run before it.
        process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("childRun")});
        QVERIFY(process.waitForFinished(60000));
        const QString output = QString::fromLocal8Bit(process.readAll());
        // A Qt Test program exits with the number of failed tests, so 0 means that childRun
        // passed.
        QCOMPARE(process.exitCode(), 0);
        int at = 0;
        for (const QString &line : lines) {
            // The search goes on from the previous match, so the lines must appear in the order
            // listed.
            at = output.indexOf(line, at);
            QVERIFY2(at >= 0, qPrintable(line + QStringLiteral(" not in:\n") + output));
        }
        QVERIFY2(output.contains(QStringLiteral("child result: null")), qPrintable(output));
    }
    void childRun()
    {
        if (!child)
            QSKIP("runs only in the child processes of missingExport");
        const bool restore = qgetenv("FAKE_CHILD_BACKEND") == "restore";
        // A failing image takes the bridge through init, execute and the error text, so each
        // variant meets the export it lacks.
        setCommand(restore ? ModuleNames::RestoreModel : ModuleNames::ColorizeModel, QStringLiteral("fail oops"));
        const QImage result = restore ? RestoreLib::restore(picture(QSize(4, 4))) : Colorize::colorizeNew(picture(QSize(4, 4)));
        qInfo() << "child result:" << (result.isNull() ? "null" : "image");
    }

    // The program variant: a private bitmap removed afterwards, argument list, bounded wait.
    void restoreProgram()
    {
        QTemporaryDir scratch;
        const QString recordPath = scratch.filePath(QStringLiteral("args.txt"));
        // The path after invert tells the fake program where to write the arguments it was given.
        setCommand(ModuleNames::RestoreModel, QStringLiteral("invert ") + recordPath);
        const QImage result = RestoreLib::restoreBin(picture(QSize(7, 5)));
        QCOMPARE(result.format(), QImage::Format_RGB888);
        QCOMPARE(result.size(), QSize(7, 5));
        // The last pixel of the last row comes out wrong if line lengths are misread: 7 pixels
        // take 21 bytes, padded to 24.
        QCOMPARE(result.pixel(6, 4), Inverted);
        QFile record(recordPath);
        QVERIFY(record.open(QIODevice::ReadOnly));
        const QStringList args = QString::fromUtf8(record.readAll()).split('\n');
        QCOMPARE(args.size(), 4);
        // The bitmap's path is checked apart, since its folder is not known beforehand.
        QCOMPARE(args.mid(1), (QStringList{modelFolder() + "/restoreModel.dat", "Vek Software", "Tessaly"}));
        const QFileInfo bitmap(args[0]);
        QCOMPARE(bitmap.fileName(), QStringLiteral("tmp_restore.bmp"));
        QVERIFY(bitmap.absolutePath() != QDir::tempPath()); // a private folder
        QVERIFY(!bitmap.exists());
        QVERIFY(!QFileInfo::exists(bitmap.absolutePath()));
    }

    void restoreProgramFailures()
    {
        TestSupport::LogCapture log;
        setCommand(ModuleNames::RestoreModel, QStringLiteral("exit3"));
        QVERIFY(RestoreLib::restoreBin(picture(QSize(7, 5))).isNull());
        QVERIFY(log.contains(QStringLiteral("restore exitCode 3")));

        setCommand(ModuleNames::RestoreModel, QStringLiteral("hang"));
        const int limit = RestoreLib::programTimeLimitMs;
        // The limit is a shared static: it is shortened to keep the test quick and put back before
        // the first check that could return.
        RestoreLib::programTimeLimitMs = 300;
        QElapsedTimer timer;
        timer.start();
        const QImage hung = RestoreLib::restoreBin(picture(QSize(7, 5)));
        RestoreLib::programTimeLimitMs = limit;
        QVERIFY(hung.isNull());
        // A wide margin over the 300 ms keeps slow machines from failing, while still showing that
        // the call does not wait for the hanging program.
        QVERIFY(timer.elapsed() < 20000);
        QVERIFY(log.contains(QStringLiteral("stopped")));

        // With an empty module folder the program cannot start at all, a different case from a bad
        // exit code or a timeout.
        QTemporaryDir empty;
        qputenv(ModuleNames::FolderSwitch, empty.path().toLocal8Bit());
        const QImage missing = RestoreLib::restoreBin(picture(QSize(7, 5)));
        qputenv(ModuleNames::FolderSwitch, fakeFolder("full").toLocal8Bit());
        QVERIFY(missing.isNull());
        QVERIFY(log.contains(QStringLiteral("restore start failed")));
    }

    void rawDump()
    {
        QTemporaryDir dir;
        QImage image(3, 2, QImage::Format_ARGB32);
        image.fill(qRgba(1, 2, 3, 4));
        const QString path = dir.filePath(QStringLiteral("dump.raw"));
        QVERIFY(RestoreLib::saveImage(path, image));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The header takes 12 bytes, and the pixels 3 * 4 bytes a line for 2 lines, so 24.
        QCOMPARE(bytes.size(), 12 + 24);
        // Three little-endian 32-bit numbers: width 3, height 2 and 24, which equals the count of
        // pixel bytes.
        QCOMPARE(bytes.left(12), QByteArray::fromHex("030000000200000018000000"));
        QCOMPARE(bytes.mid(12, 4), QByteArray::fromHex("03020104")); // B, G, R, A as in memory

        TestSupport::LogCapture log;
        // The folder does not exist and saveImage does not make it: the call returns false and
        // logs the reason.
        QVERIFY(!RestoreLib::saveImage(dir.filePath(QStringLiteral("missing/dump.raw")), image));
        QVERIFY(log.contains(QStringLiteral("cant write file")));
    }
};

// The child processes of missingExport enter through this same main. The class is declared in a
// .cpp file, so its moc code has to be included after it.
QTEST_MAIN(TestModuleBridges)
#include "tst_modulebridges.moc"
