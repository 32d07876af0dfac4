// test-sources: ../../../tools/settingsrecords.cpp
// The tuning panel's parameter file: its byte layout, whole-file reading that
// refuses damaged files, and the shipped file with its records.
#include "algorithms/colorfunctions.h"
#include "gui/tuning/debugsettingsfile.h"
#include "platform/apppaths.h"
#include "../../../tools/settingsrecords.h"
#include "testsupport.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <limits>

namespace {

// Serialises through the same write() that save() is compared with, so comparing two results
// covers the stored fields in one go. Fields the file does not hold, such as hdrBlur, stay outside
// such a comparison.
QByteArray bytesOf(const DebugSettings &s)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    s.write(buffer);
    return buffer.data();
}

// Parses bytes in memory without a file, which leaves the version and the reason for a refusal
// visible to the caller. load() hides both behind its return value and a warning.
bool readBytes(DebugSettings &s, const QByteArray &bytes, int &version, QString &why)
{
    QBuffer buffer;
    // The data has to be set before open(), because QBuffer ignores setData() on an open buffer.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return s.read(buffer, version, why);
}

// The shipped values with empty curves and tables.
QByteArray emptyListsFile()
{
    DebugSettings s = shippedDebugSettings();
    s.curveUp.clear();
    s.curveDown.clear();
    s.tableUp.clear();
    s.tableDown.clear();
    return bytesOf(s);
}

// Offsets in a file with empty curves and tables.
constexpr int CurveUpCountAt = 4 + 96;
// This comes to 184. The file starts with the 4 version bytes, the list counts begin at 100 and
// take 16 bytes, and the partial-exposure radius follows at 116. One curve point would push
// everything behind it back by 16 bytes, so both offsets hold for empty lists only.
constexpr int PatchSizeAt = 4 + 96 + 16 + 4 + 48 + 4 + 12;

// Overwrites four bytes with a big-endian integer, the default order of QDataStream and that of
// the version header: withInt(bytes, 0, 3) makes the file begin 00 00 00 03. The length stays the
// same, so later offsets remain valid, and the caller's array is untouched because it is passed by
// value.
QByteArray withInt(QByteArray bytes, int at, qint32 value)
{
    QByteArray field;
    QDataStream(&field, QIODevice::WriteOnly) << value;
    return bytes.replace(at, 4, field);
}

} // namespace

// Tests the file format at two levels: read() and write() on memory buffers, and load() and save()
// on real paths. Damaged input is made by patching a good byte string at a known offset. The tests
// share a temporary folder and the per-user settings path. Qt Test runs the slots in the order
// they are declared, and shippedFileLoadsWhole() needs a per-user path with no file on it, so a
// test that saves there has to delete the file again.
class TestDebugSettingsFile : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void emptyListsGive378Bytes()
    {
        const QByteArray bytes = bytesOf(DebugSettings::capture(Preset(), TuningValues()));
        QCOMPARE(bytes.size(), 378);
        QCOMPARE(bytes.left(4), QByteArray::fromHex("00000004"));
        // Each curve point adds 16 bytes and each table entry 4.
        Preset p;
        p.exposure.curveDown = {QPointF(1, 2), QPointF(3, 4)};
        p.exposure.tableUp = QVector<float>(256, 0.5f);
        // Two points add 32 bytes and 256 entries add 1024, which makes 1434. The list counts are
        // already part of the 378.
        QCOMPARE(bytesOf(DebugSettings::capture(p, TuningValues())).size(), 378 + 32 + 1024);
    }

    // Writing what was read gives the same bytes, and the fields reach the
    // working Preset and the tuning values.
    void saveThenLoadIsIdentity()
    {
        // The four edits make the record differ from the shipped one, so the reload must really
        // carry them. show[3] is the flag that arrives below as showLipsMask.
        DebugSettings shipped = shippedDebugSettings();
        shipped.show[3] = true;
        shipped.skinToneBlendMode = 21;
        shipped.autoStepOrder[0] = 3;
        shipped.whiteBalanceRange = 0.25f;
        const QString path = dir.filePath(QStringLiteral("settings.conf"));
        QString error;
        QVERIFY(DebugSettings::save(path, shipped, error));
        DebugSettings loaded;
        QVERIFY(loaded.load(path));
        QCOMPARE(bytesOf(loaded), bytesOf(shipped));

        Preset working;
        TuningValues tuning;
        tuning.hdrBlur = 222; // not stored: left alone
        loaded.applyTo(working, tuning);
        QCOMPARE(working.hsl[3].centre, 120);
        QCOMPARE(working.exposure.tableUp.size(), 256);
        QCOMPARE(working.inpaintParams.radius, 10);
        QVERIFY(tuning.showLipsMask);
        QCOMPARE(tuning.skinToneBlendMode, 21);
        QCOMPARE(tuning.autoStepOrder[0], 3);
        QCOMPARE(tuning.whiteBalanceRange, 0.25f);
        QCOMPARE(tuning.hdrBlur, 222);
        // applyTo() followed by capture() must lose nothing. The 222 in hdrBlur does not disturb
        // the comparison because it is not written.
        QCOMPARE(bytesOf(DebugSettings::capture(working, tuning)), bytesOf(shipped));
    }

    // A damaged file is refused whole: the record keeps every value.
    void refusedFilesChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // A fragment expected in the refusal's reason; an empty text marks the one row that must
        // be read successfully.
        QTest::addColumn<QString>("why");
        const QByteArray empty = emptyListsFile();
        const QByteArray shipped = bytesOf(shippedDebugSettings());
        QTest::newRow("4 bytes") << QByteArray::fromHex("00000004") << "ends";
        QTest::newRow("truncated") << shipped.left(shipped.size() - 1) << "ends";
        QTest::newRow("half") << shipped.left(shipped.size() / 2) << "ends";
        // At 16 bytes a point this count would ask for 16 GiB. The reason must name the points and
        // not the end of the file, so the count has to be judged before the points are read.
        QTest::newRow("count 2^30") << withInt(empty, CurveUpCountAt, 1 << 30) << "points";
        QTest::newRow("257 points") << withInt(empty, CurveUpCountAt, 257) << "points";
        // The second count belongs to a table. Tables of 0 and of 256 entries are read in these
        // tests, while 100 must be refused.
        QTest::newRow("table of 100") << withInt(empty, CurveUpCountAt + 4, 100) << "entries";
        QTest::newRow("patchSize 0") << withInt(empty, PatchSizeAt, 0) << "patchSize";
        QTest::newRow("empty lists read") << empty << "";
        QTest::newRow("trailing byte") << empty + QByteArray(1, '\0') << "after";
        QByteArray nan = empty;
        {
            QByteArray field;
            QDataStream out(&field, QIODevice::WriteOnly);
            // Streams from Qt 4.6 on write a float as an 8-byte double by default. With the older
            // format it takes 4 bytes and fits the field exactly; otherwise the rest of the file
            // would shift and the refusal could have another cause.
            out.setVersion(QDataStream::Qt_4_0);
            out << std::numeric_limits<float>::quiet_NaN();
            nan.replace(CurveUpCountAt + 16, 4, field); // partial-exposure radius
        }
        QTest::newRow("NaN radius") << nan << "radius";
        // These zeros would also be refused for a patchSize of 0, so the expected reason shows
        // that the size is checked ahead of the content.
        QTest::newRow("huge") << QByteArray(DebugSettings::MaxFileBytes + 1, '\0') << "larger";
    }
    void refusedFilesChangeNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, why);
        // The record starts with filled curves and tables. The rows based on empty lists would
        // therefore visibly change it if a refused read had stored even its first lists.
        DebugSettings s = shippedDebugSettings();
        const QByteArray before = bytesOf(s);
        int version = -1;
        QString reason;
        if (why.isEmpty()) { // the well-formed base of the damaged files
            QVERIFY2(readBytes(s, bytes, version, reason), qPrintable(reason));
            QCOMPARE(version, 4);
            QCOMPARE(bytesOf(s), bytes);
            return;
        }
        QVERIFY(!readBytes(s, bytes, version, reason));
        QVERIFY2(reason.contains(why), qPrintable(reason));
        QCOMPARE(bytesOf(s), before);

        const QString path = dir.filePath(QStringLiteral("damaged.conf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        // This has to stand before load(), and the test also fails if the announced warning does
        // not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^can't read .*the current values stay$")));
        QVERIFY(!s.load(path));
        QCOMPARE(bytesOf(s), before);
    }

    // Another version is read all the same, with one warning (not a critical line).
    void otherVersionReadWithWarning()
    {
        DebugSettings s = shippedDebugSettings();
        s.gpuSharpness = 77;
        const QByteArray bytes = withInt(bytesOf(s), 0, 3);
        const QString path = dir.filePath(QStringLiteral("v3.conf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        DebugSettings read;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^version of .*v3.conf is wrong$")));
        QVERIFY(read.load(path));
        QCOMPARE(read.gpuSharpness, 77);
        // The version is left out of the comparison: the file holds 3 there, while write() puts 4
        // at the start.
        QCOMPARE(bytesOf(read).mid(4), bytes.mid(4));

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^can't open file:")));
        QVERIFY(!read.load(dir.filePath(QStringLiteral("missing.conf"))));
        QCOMPARE(read.gpuSharpness, 77);
    }

    // The parent folders do not exist, and save() must report that with a text instead of only
    // returning false.
    void unwritableSaveReportsFailure()
    {
        QString error;
        QVERIFY(!DebugSettings::save(dir.filePath(QStringLiteral("no/such/folder/settings.conf")), shippedDebugSettings(),
                                     error));
        QVERIFY(!error.isEmpty());
    }

    // The shipped file is the generator's output and loads whole.
    void shippedFileLoadsWhole()
    {
        const QString path = QDir(TestSupport::dataDir()).filePath(DebugSettings::FileName);
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        QCOMPARE(file.readAll(), bytesOf(shippedDebugSettings()));
        DebugSettings s;
        QVERIFY(s.load(path));
        QCOMPARE(DebugSettings::readPath(), path); // no user copy yet
        QCOMPARE(QFileInfo(DebugSettings::savePath()).absolutePath(), QDir(AppPaths::userDataPath()).absolutePath());

        const int centres[HslPreset::BandCount] = {0, 30, 60, 120, 180, 240, 270, 300};
        for (int i = 0; i < HslPreset::BandCount; ++i)
            QCOMPARE(s.hue[i][0], centres[i]);
        // Every hue lies inside some band.
        for (int h = 0; h < 360; ++h) {
            float weight = 0;
            // A band reaches from centre minus range to centre plus range, and its soft edge is
            // capped at the range. Red, with centre 0 and range 30, passes -30 and 30, so the
            // lower limit can be negative while h runs from 0 to 359.
            for (const auto &band : s.hue)
                weight += hueRangeWeight(band[0] - band[1], band[0] + band[1], std::min(band[1], band[2]), h);
            QVERIFY2(weight > 0, qPrintable(QString::number(h)));
        }
        QCOMPARE(s.vignettingH, 0.6f);
        QCOMPARE(s.vignettingS, 0.4f);
        QCOMPARE(s.vignettingThreshold, 0.4f);
    }

    // +100 takes 128 to about 175 and lifts no level past white; -100 mirrors it.
    void shippedExposureCurves()
    {
        const DebugSettings s = shippedDebugSettings();
        QCOMPARE(s.tableUp.size(), 256);
        QCOMPARE(s.tableDown.size(), 256);
        QCOMPARE(s.curveUp.size(), s.curveDown.size());
        ExposurePreset up;
        up.tableUp = s.tableUp;
        up.tableDown = s.tableDown;
        up.value = 100;
        up.updateTable();
        // The copy still holds the table made for +100, so updateTable() has to run again after
        // the value changes.
        ExposurePreset down = up;
        down.value = -100;
        down.updateTable();
        // The table holds offsets to add to a level, not the resulting levels; 128 needs an offset
        // between 44 and 50.
        QVERIFY2(std::abs(128 + up.table[128] - 175) <= 3, qPrintable(QString::number(up.table[128])));
        QCOMPARE(up.table[255], 0);
        QCOMPARE(down.table[0], 0);
        for (int i = 0; i < 256; ++i) {
            QVERIFY(up.table[i] >= 0 && i + up.table[i] <= 255);
            // Example: the offset at 127 for -100 is the negated offset at 128 for +100, so if 128
            // rises by 47 to 175, 127 falls by 47 to 80.
            QCOMPARE(down.table[i], -up.table[255 - i]);
        }
        QVERIFY(up.table[64] > 0 && up.table[200] > 0);
    }

    // A copy in the per-user folder is read before the shipped one.
    void userCopyFirst()
    {
        DebugSettings s = shippedDebugSettings();
        s.gpuSharpness = 55;
        QString error;
        QVERIFY(DebugSettings::save(DebugSettings::savePath(), s, error));
        QCOMPARE(DebugSettings::readPath(), DebugSettings::savePath());
        DebugSettings read;
        QVERIFY(read.load(DebugSettings::readPath()));
        QCOMPARE(read.gpuSharpness, 55);
        // A copy left here would be preferred to the shipped file by the next reader that uses the
        // same user folder.
        QVERIFY(QFile::remove(DebugSettings::savePath()));
    }
};

QTEST_MAIN(TestDebugSettingsFile)
#include "tst_debugsettingsfile.moc"
