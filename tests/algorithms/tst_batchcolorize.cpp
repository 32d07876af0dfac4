// The batch worker over the fake outside modules: output names, failures, stop.
#include "algorithms/colorize/batchcolorize.h"
#include "algorithms/colorize/colorize.h"
#include "algorithms/colorize/moduleexports.h"
#include "engine/engine.h"
#include "gui/dialogs/batchdialogs.h"
#include "platform/apppaths.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The folder macro has to expand to a string literal, since it is joined with "/" at compile time.
// Only `variant` is appended at run time.
QString fakeFolder(const char *variant) { return QStringLiteral(TESSALY_FAKE_MODULES_DIR "/") + variant; }

// Makes `command` the whole content of the model's file: WriteOnly truncates, so a later call
// replaces the earlier command. A failed QVERIFY leaves only this helper; the calling test is
// marked failed but runs on.
void setCommand(const char *modelName, const QString &command)
{
    const QString folder = AppPaths::userDataPath() + QStringLiteral("/models");
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + QLatin1String(modelName));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(command.toUtf8());
}

// Sorted by name, so the tests can compare with a fixed list whatever order the file system gives.
QStringList fileNames(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
    return names;
}

} // namespace

class TestBatchColorize : public QObject
{
    Q_OBJECT
    QTemporaryDir inputs;
    // Paths inside `inputs`, set once in initTestCase(). The two old.photo files differ only in
    // their suffix, so their output names collide.
    QString ok, broken, oldPng, oldJpg;

private slots:
    void initTestCase()
    {
        qputenv(ModuleNames::FolderSwitch, fakeFolder("full").toLocal8Bit());
        Engine::instance();
        Colorize::registerBackends();
        QVERIFY(inputs.isValid());
        QImage grey(64, 48, QImage::Format_RGB888);
        grey.fill(QColor(90, 90, 90));
        ok = inputs.filePath(QStringLiteral("ok.png"));
        oldPng = inputs.filePath(QStringLiteral("old.photo.png"));
        oldJpg = inputs.filePath(QStringLiteral("old.photo.jpg"));
        broken = inputs.filePath(QStringLiteral("broken.png"));
        QVERIFY(grey.save(ok));
        QVERIFY(grey.save(oldPng));
        QVERIFY(grey.save(oldJpg));
        QFile bad(broken);
        QVERIFY(bad.open(QIODevice::WriteOnly));
        // The signature is that of a PNG but no chunk follows, so decoding fails on the content,
        // not on a missing file. The data reaches the disk when `bad` is destroyed at the end of
        // this function.
        bad.write("\x89PNG\r\n\x1a\n but nothing after it");
    }

    // Runs before each test and each data row, which also undoes the empty module folder set by
    // missingModule().
    void init()
    {
        qputenv(ModuleNames::FolderSwitch, fakeFolder("full").toLocal8Bit());
        setCommand(ModuleNames::RestoreModel, QStringLiteral("invert"));
        setCommand(ModuleNames::ColorizeModel, QStringLiteral("tint"));
    }

    // Both steps over four files: suffixes, a taken name gets "_2", the unreadable file is reported.
    void bothSteps()
    {
        QTemporaryDir out;
        BatchColorize worker;
        // The order matters: oldPng comes first and takes the plain name, so oldJpg is the one
        // that gets "_2".
        worker.files = QStringList{ok, broken, oldPng, oldJpg};
        worker.outputFolder = out.path();
        worker.useOutsideColorizer = true;
        worker.colorizeImages = true;
        worker.restoreImages = true;
        TestSupport::LogCapture log;
        worker.start();
        // wait() returns false if the worker still runs after 60 seconds. The folder and the
        // outcome are looked at only once it has ended.
        QVERIFY(worker.wait(60000));
        // Only the last suffix is cut, so "old.photo.png" keeps "old.photo". The step suffixes
        // follow in the order restored, colorized, and the result is a .jpg also for a PNG source.
        QCOMPARE(fileNames(out.path()), (QStringList{"ok_restored_colorized.jpg", "old.photo_restored_colorized.jpg",
                                                     "old.photo_restored_colorized_2.jpg"}));
        const BatchColorize::Outcome outcome = worker.outcome();
        QCOMPARE(outcome.written.size(), 3);
        QCOMPARE(outcome.unreadable, QStringList{broken});
        QVERIFY(outcome.failed.isEmpty() && outcome.unwritten.isEmpty() && !outcome.stopped);
        // Three readable files times two steps make 6; the unreadable file adds nothing.
        QCOMPARE(Engine::instance()->batchIndex.load(), 6);
        QVERIFY(log.contains(QStringLiteral("end process:")));
        QImageReader reader(out.filePath(QStringLiteral("ok_restored_colorized.jpg")));
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        const QImage written = reader.read();
        QCOMPARE(written.size(), QSize(64, 48));
        // Inverted, then warmed: red above blue.
        const QColor c = written.pixelColor(10, 10);
        // The source grey has equal channels and inverting 90 to 165 keeps them equal, so the gap
        // must come from the colorizing step. The margin of 10 keeps a level or two of JPEG loss
        // from passing for a tint.
        QVERIFY2(c.red() > c.blue() + 10, qPrintable(QStringLiteral("%1 %2").arg(c.red()).arg(c.blue())));
        const QString report = BatchRun::problemText(outcome);
        QVERIFY(report.contains(QStringLiteral("3 of 4")));
        QVERIFY(report.contains(QStringLiteral("broken.png")));
    }

    // An earlier file of the output folder is never overwritten.
    void keepsEarlierFiles()
    {
        QTemporaryDir out;
        QFile earlier(out.filePath(QStringLiteral("ok_colorized.jpg")));
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("mine");
        // Closing flushes "mine" to the disk before the worker looks at the folder, and lets the
        // same QFile be opened again for reading below.
        earlier.close();
        BatchColorize worker;
        worker.files = QStringList{ok};
        worker.outputFolder = out.path();
        worker.useOutsideColorizer = true;
        worker.colorizeImages = true;
        worker.start();
        QVERIFY(worker.wait(60000));
        QCOMPARE(fileNames(out.path()), (QStringList{"ok_colorized.jpg", "ok_colorized_2.jpg"}));
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("mine"));
        // Having to choose another name is not a problem worth reporting.
        QVERIFY(BatchRun::problemText(worker.outcome()).isEmpty());
    }

    // A stop flag set before start() must survive the start: no file is written and the outcome
    // says stopped. The batch index lives in the shared engine, where bothSteps() left 6, so 0
    // shows that even a stopped run starts the count over.
    void stopBeforeStart()
    {
        QTemporaryDir out;
        BatchColorize worker;
        worker.files = QStringList{ok, oldPng};
        worker.outputFolder = out.path();
        worker.colorizeImages = true;
        worker.useOutsideColorizer = true;
        worker.stopRequested = true;
        worker.start();
        QVERIFY(worker.wait(60000));
        QVERIFY(fileNames(out.path()).isEmpty());
        QVERIFY(worker.outcome().stopped);
        QCOMPARE(Engine::instance()->batchIndex.load(), 0);
    }

    // Without the modules nothing is written and every file is reported; the steps still count.
    void missingModule_data()
    {
        QTest::addColumn<bool>("restore");
        QTest::addColumn<bool>("colorize");
        QTest::newRow("restore") << true << false;
        QTest::newRow("colorize") << false << true;
        QTest::newRow("both") << true << true;
    }
    void missingModule()
    {
        QFETCH(bool, restore);
        QFETCH(bool, colorize);
        QTemporaryDir empty;
        // Replaces the folder chosen by init() with one that exists but holds no modules.
        qputenv(ModuleNames::FolderSwitch, empty.path().toLocal8Bit());
        QTemporaryDir out;
        BatchColorize worker;
        worker.files = QStringList{ok, oldPng};
        worker.outputFolder = out.path();
        worker.useOutsideColorizer = true;
        worker.restoreImages = restore;
        worker.colorizeImages = colorize;
        worker.start();
        QVERIFY(worker.wait(60000));
        QVERIFY(fileNames(out.path()).isEmpty());
        // A file is listed once even when both of its steps fail, and in input order.
        QCOMPARE(worker.outcome().failed, (QStringList{ok, oldPng}));
        // One step over two files gives 2, both steps give 4: a failed restore does not keep the
        // colorize step from being counted.
        QCOMPARE(Engine::instance()->batchIndex.load(), 2 * (int(restore) + int(colorize)));
        QVERIFY(BatchRun::problemText(worker.outcome()).contains(QStringLiteral("0 of 2")));
    }

    // A folder that cannot take the file: reported, not shown as saved.
    void unwritableFolder()
    {
        BatchColorize worker;
        worker.files = QStringList{ok};
        // The parents of this folder do not exist either. No step is switched on in this test, so
        // it is about saving alone.
        worker.outputFolder = inputs.filePath(QStringLiteral("no/such/folder"));
        worker.start();
        QVERIFY(worker.wait(60000));
        QCOMPARE(worker.outcome().unwritten, QStringList{ok});
        QVERIFY(BatchRun::problemText(worker.outcome()).contains(QStringLiteral("Could not be saved")));
    }
};

QTEST_MAIN(TestBatchColorize)
#include "tst_batchcolorize.moc"
