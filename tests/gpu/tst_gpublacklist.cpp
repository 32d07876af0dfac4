/*
 * Checks the two rules that turn a renderer name down: a semicolon-separated list of name
 * fragments, and a separate refusal of the software rasteriser that an environment switch lifts.
 * The table rows feed list text straight into the matcher through a buffer, while the other list
 * tests let the code find its file in the user's folder or the data folder. Captured log text
 * shows which path was taken. Files and environment variables are shared by the whole process, so
 * the tests that set them also deal with them before they end.
 */
#include "testsupport.h"

#include "platform/apppaths.h"
#include "render/gl/gpublacklist.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The GPU black list format and the software-renderer rule.
class TestGpuBlackList : public QObject
{
    Q_OBJECT
private slots:
    // The rows pin down the format: the first line is a header, and from each later line the text
    // before the first semicolon is sought in the renderer name, case included.
    void matches_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("renderer");
        QTest::addColumn<bool>("rejected");
        QTest::addColumn<QStringList>("fields");
        const QByteArray list = "renderer;vendor\nRadeon X1;ATI;old\nGeForce 6;NVIDIA\n";
        // "Radeon X1" is found inside "X1300". The third field is reported although the header
        // names only two.
        QTest::newRow("substring") << list << "ATI Radeon X1300 Series" << true << QStringList{"Radeon X1", "ATI", "old"};
        QTest::newRow("other case") << list << "ATI RADEON X1300" << false << QStringList();
        QTest::newRow("not listed") << list << "Mesa Intel(R) UHD 620" << false << QStringList();
        QTest::newRow("header never matches") << list << "renderer" << false << QStringList();
        QTest::newRow("later fields ignored") << list << "NVIDIA" << false << QStringList();
        QTest::newRow("header only") << QByteArray("renderer;vendor\n") << "anything" << false << QStringList();
        QTest::newRow("empty file") << QByteArray() << "anything" << false << QStringList();
        // Every string contains the empty string, so an empty line taken as a pattern would reject
        // all renderers.
        QTest::newRow("empty line matches nothing")
            << QByteArray("renderer\n\nGeForce 6\n") << "Mesa llvmpipe" << false << QStringList();
        QTest::newRow("empty first field matches nothing")
            << QByteArray("renderer\n;NVIDIA\n") << "Mesa llvmpipe" << false << QStringList();
        // Trimmed, this field is empty too and must not turn into a pattern that fits everything.
        QTest::newRow("blank first field matches nothing")
            << QByteArray("renderer\n   ;x\n") << "Mesa DRI Intel(R) HD Graphics" << false << QStringList();
        // A blank line is skipped and does not end the list.
        QTest::newRow("after a blank line")
            << QByteArray("renderer\n\nGeForce 6;NVIDIA\n") << "GeForce 6100" << true << QStringList{"GeForce 6", "NVIDIA"};
        QTest::newRow("windows line ends")
            << QByteArray("renderer\r\nGeForce 6\r\n") << "GeForce 6100 nForce" << true << QStringList{"GeForce 6"};
        QTest::newRow("no final line end") << QByteArray("renderer\nGeForce 6") << "GeForce 6100" << true
                                           << QStringList{"GeForce 6"};
    }

    void matches()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, renderer);
        QFETCH(bool, rejected);
        QFETCH(QStringList, fields);
        QBuffer buffer(&file);
        // Text mode drops the carriage return of Windows line ends, which would otherwise stay in
        // the last field and spoil the match.
        QVERIFY(buffer.open(QIODevice::ReadOnly | QIODevice::Text));
        QStringList found;
        QCOMPARE(GpuBlackList::matches(buffer, renderer, &found), rejected);
        // The fields are compared only for a match, trimmed first because the last one may still
        // carry its line end.
        if (rejected) {
            for (QString &f : found)
                f = f.trimmed();
            QCOMPARE(found, fields);
        }
    }

    // The user's copy of the list is read first; a match is logged with its record.
    void userListAndLog()
    {
        const QString path = QDir(AppPaths::userDataPath()).filePath("blgpu.csv");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("renderer;note\nTest GPU;broken shaders\n");
        // Closing flushes the record to disk before the list is opened by its path.
        file.close();
        TestSupport::LogCapture log;
        QVERIFY(GpuBlackList::isBlackListed("Vendor Test GPU 9000"));
        QVERIFY(log.contains("Renderer not support:"));
        QVERIFY(log.contains("broken shaders"));
        QVERIFY(!GpuBlackList::isBlackListed("Vendor test gpu 9000"));
        // Removed because the user's copy is read first and would hide the shipped list from the
        // tests that follow.
        QFile::remove(path);
    }

    void shippedList()
    {
        QVERIFY(QFile::exists(QDir(TestSupport::dataDir()).filePath("blgpu.csv")));
        TestSupport::LogCapture log;
        QVERIFY(GpuBlackList::isBlackListed("SVGA3D; build: RELEASE; LLVM;"));
        // Names that merely mention LLVM must pass. llvmpipe passes as well, since its refusal is
        // not the list's job.
        QVERIFY(!GpuBlackList::isBlackListed("AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)"));
        QVERIFY(!GpuBlackList::isBlackListed("llvmpipe (LLVM 15.0.6, 256 bits)"));
        // A list that failed to open would also accept the two names above, so the log has to show
        // that it was read.
        QVERIFY(!log.contains("Can't open gpu black list"));
    }

    // Without a list nothing is rejected and the failure is only logged.
    void missingList()
    {
        QTemporaryDir empty;
        const QByteArray saved = qgetenv("TESSALY_DATA_DIR");
        qputenv("TESSALY_DATA_DIR", empty.path().toLocal8Bit());
        TestSupport::LogCapture log;
        QVERIFY(!GpuBlackList::isBlackListed("SVGA3D"));
        QVERIFY(log.contains("Can't open gpu black list"));
        qputenv("TESSALY_DATA_DIR", saved);
    }

    // The name check is case-sensitive, so "LLVMPIPE" passes, and the switch turns the refusal of
    // llvmpipe into acceptance.
    void softwareRenderer_data()
    {
        QTest::addColumn<QString>("renderer");
        QTest::addColumn<bool>("forced");
        QTest::addColumn<bool>("refused");
        QTest::newRow("llvmpipe") << "llvmpipe (LLVM 15.0.6, 256 bits)" << false << true;
        QTest::newRow("llvmpipe forced") << "llvmpipe (LLVM 15.0.6, 256 bits)" << true << false;
        QTest::newRow("capitals") << "LLVMPIPE" << false << false;
        QTest::newRow("hardware") << "Mesa Intel(R) UHD Graphics 620 (KBL GT2)" << false << false;
    }

    void softwareRenderer()
    {
        QFETCH(QString, renderer);
        QFETCH(bool, forced);
        QFETCH(bool, refused);
        if (forced)
            qputenv(GpuAcceptance::ForceSwitch, "1");
        else
            qunsetenv(GpuAcceptance::ForceSwitch);
        TestSupport::LogCapture log;
        QCOMPARE(GpuAcceptance::isRefusedSoftwareRenderer(renderer), refused);
        QCOMPARE(GpuAcceptance::isAcceptedRenderer(renderer), !refused);
        // The switch leaves its name in the log when it is set, so a forced acceptance can be
        // recognised there.
        QCOMPARE(log.contains(GpuAcceptance::ForceSwitch), forced);
        qunsetenv(GpuAcceptance::ForceSwitch);
    }
};

QTEST_MAIN(TestGpuBlackList)
#include "tst_gpublacklist.moc"
