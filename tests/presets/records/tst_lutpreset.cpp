/*
 * Tests how LutPreset loads, checks, shares, saves and restores a 3D colour table. Small helpers
 * build binary and text LUT files byte by byte, the slots write them to a temporary folder or to
 * the lut folder under the user data path, and the record then loads them. A recurring check is
 * that a refused load leaves the record as it was, table object included, and logs one line.
 * Reading a saved state follows another rule: a LUT that cannot be loaded empties the record and
 * the read still succeeds.
 */
#include "platform/apppaths.h"
#include "presets/records/lutpreset.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <limits>

using VariantMap = QMap<QString, QVariant>;

namespace {
// Table whose entry k holds k / count spread over the three components.
std::vector<float> ramp(int n)
{
    // Widening n first makes the whole product a size_t. The values run from 0 to just under 1, so
    // the clamping in setTable() does not alter them.
    std::vector<float> data(size_t(n) * n * n * 3);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = float(i) / float(data.size());
    return data;
}

// Turns 3 into the bytes 00 00 00 03 on a host of either byte order. The explicit length 4 keeps
// the zero bytes, which would otherwise end the string.
QByteArray bigEndian(quint32 v)
{
    uchar b[4];
    qToBigEndian(v, b);
    return QByteArray(reinterpret_cast<const char *>(b), 4);
}

// Copies the bit pattern with memcpy, because reading a float through an integer pointer is
// undefined in C++.
QByteArray floatBytes(float f)
{
    quint32 bits;
    std::memcpy(&bits, &f, 4);
    return bigEndian(bits);
}

// A binary LUT file: n, then count floats of value fill.
QByteArray binary(qint32 n, qint64 count, float fill = 0.5f)
{
    // count is in floats, not grid points, and is not tied to n, so that malformed files can be
    // built. A complete file for n = 2 has 2 * 2 * 2 * 3 = 24. A negative n is stored in two's
    // complement.
    QByteArray bytes = bigEndian(quint32(n));
    const QByteArray one = floatBytes(fill);
    for (qint64 i = 0; i < count; ++i)
        bytes += one;
    return bytes;
}

// Opening for writing only truncates an older file of that name, and the QFile destructor closes
// the file before the caller reads it.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Red runs fastest and blue slowest, the order of a .cube file. Each point maps to itself; for n =
// 3 the steps are 0, 0.5 and 1. n must be at least 2, since n - 1 is the divisor.
QByteArray identityCube(int n, const QByteArray &head = QByteArray())
{
    QByteArray text = head + "LUT_3D_SIZE " + QByteArray::number(n) + "\n";
    for (int b = 0; b < n; ++b)
        for (int g = 0; g < n; ++g)
            for (int r = 0; r < n; ++r)
                text += QByteArray::number(double(r) / (n - 1)) + ' ' + QByteArray::number(double(g) / (n - 1)) + ' '
                        + QByteArray::number(double(b) / (n - 1)) + '\n';
    return text;
}

// isEqual() also accepts a separate table with the same values, so the second comparison is needed
// to show that the table object was not replaced.
bool sameRecord(const LutPreset &a, const LutPreset &b) { return a.isEqual(b) && a.table() == b.table(); }
}

// One object runs all the slots, so the temporary folder and the files in it are shared between
// them; reusing a file name overwrites the earlier content.
class TestLutPreset : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // A record holding a loaded table, to show that failures leave it as it was.
    LutPreset loaded()
    {
        LutPreset p;
        p.opacity = 42;
        writeFile(path("keep.cube.bin"), binary(2, 24, 0.25f));
        // QVERIFY returns without a value and so cannot be used in a function that returns a
        // record; qFatal ends the run instead.
        if (!p.load(path("keep.cube.bin")))
            qFatal("fixture");
        return p;
    }

    // Loading file into a loaded record fails with one log line and keeps the record.
    void refusesFile(const QString &file, const QString &logged)
    {
        // The record is prepared before the capture starts, so the count of one covers only the
        // refused load. A failing QVERIFY in here leaves this helper but not the calling slot,
        // which is why callers do nothing after it.
        LutPreset p = loaded();
        const LutPreset before = p;
        TestSupport::LogCapture log;
        QVERIFY(!p.load(file));
        QVERIFY(sameRecord(p, before));
        QCOMPARE(log.messages().size(), 1);
        QVERIFY2(log.contains(logged), qPrintable(log.messages().join('\n')));
    }

private slots:
    void defaults()
    {
        const LutPreset p;
        QCOMPARE(p.opacity, 100);
        QCOMPARE(p.size(), 0);
        QVERIFY(p.name.isEmpty());
        QVERIFY(!p.table());
    }

    void setTable()
    {
        LutPreset p;
        // Three floats are the right number for one grid point, so this refusal is due to the size
        // 1 itself. For size 2 the count has to be exactly 24, and 23 is refused.
        QVERIFY(!p.setTable(1, std::vector<float>(3)));
        QVERIFY(!p.setTable(257, {}));
        QVERIFY(!p.setTable(2, std::vector<float>(23)));
        std::vector<float> bad(24, 0.5f);
        bad[7] = std::numeric_limits<float>::quiet_NaN();
        QVERIFY(!p.setTable(2, bad));
        QVERIFY(!p.table());
        // Finite values outside 0..1 are accepted and clamped, 2 to 1 and -1 to 0, whereas the NaN
        // above makes the whole table fail.
        std::vector<float> wide(24, 2.0f);
        wide[0] = -1.0f;
        QVERIFY(p.setTable(2, wide));
        QCOMPARE(p.size(), 2);
        QCOMPARE(p.table()->data[0], 0.0f);
        QCOMPARE(p.table()->data[1], 1.0f);
    }

    // Copying a record shares its table instead of duplicating it. Clearing b therefore may only
    // drop b's hold on the table and must not change the table that a still uses.
    void copiesShareTheTable()
    {
        LutPreset a;
        QVERIFY(a.setTable(17, ramp(17)));
        LutPreset b = a;
        LutPreset c;
        c = a;
        QCOMPARE(b.table(), a.table());
        QCOMPARE(c.table(), a.table());
        QVERIFY(b.load(QString()));
        QVERIFY(!b.table());
        QCOMPARE(a.size(), 17);
    }

    void isEqual_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("equal");
        // The empty text matches none of the changes below, so b stays a plain copy that shares
        // the table.
        QTest::newRow("same table object") << "" << true;
        QTest::newRow("equal copy of the values") << "copy" << true;
        QTest::newRow("name") << "name" << false;
        QTest::newRow("opacity") << "opacity" << false;
        QTest::newRow("size") << "size" << false;
        QTest::newRow("one value") << "value" << false;
        QTest::newRow("both empty") << "empty" << true;
    }

    void isEqual()
    {
        QFETCH(QString, change);
        QFETCH(bool, equal);
        LutPreset a;
        a.name = "lut/a.cube.bin";
        QVERIFY(a.setTable(5, ramp(5)));
        LutPreset b = a;
        if (change == "copy") QVERIFY(b.setTable(5, ramp(5)));
        if (change == "name") b.name = "lut/b.cube.bin";
        if (change == "opacity") b.opacity = 99;
        if (change == "size") QVERIFY(b.setTable(4, ramp(4)));
        if (change == "value") {
            // Only the last of the 375 values changes, from 374/375 to 0, so a comparison that
            // stops early misses it.
            std::vector<float> d = ramp(5);
            d[d.size() - 1] = 0;
            QVERIFY(b.setTable(5, d));
        }
        if (change == "empty") {
            a.load(QString());
            b.load(QString());
        }
        QCOMPARE(a.isEqual(b), equal);
        QCOMPARE(b.isEqual(a), equal);
    }

    void binaryRoundTrip()
    {
        LutPreset p;
        QVERIFY(p.setTable(3, ramp(3)));
        const QString file = path("round.cube.bin");
        QVERIFY(p.save(file));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // Four bytes for n, then three floats of four bytes for each of the 27 grid points: 328
        // bytes.
        QCOMPARE(bytes.size(), 4 + 12 * 27);
        QCOMPARE(bytes.left(4), bigEndian(3));
        // Entry k = r + 3g + 9b holds grid point (r, g, b); second entry is red index 1.
        QCOMPARE(bytes.mid(4 + 12, 4), floatBytes(p.table()->data[LutPreset::entryIndex(3, 1, 0, 0)]));

        LutPreset back;
        // Opacity is not part of the file, so the record's own 70 has to survive the load.
        back.opacity = 70;
        QVERIFY(back.load(file));
        QCOMPARE(back.name, file);
        QCOMPARE(back.opacity, 70);
        QVERIFY(back.table()->data == p.table()->data);
    }

    // 22 floats plus these two make the full 24, so the length is right and the values 7.5 and -3
    // are clamped to 1 and 0 rather than refused.
    void binaryClampsValues()
    {
        QByteArray bytes = binary(2, 22, 0.5f);
        bytes += floatBytes(7.5f) + floatBytes(-3.0f);
        QVERIFY(writeFile(path("wide.cube.bin"), bytes));
        LutPreset p;
        QVERIFY(p.load(path("wide.cube.bin")));
        QCOMPARE(p.table()->data[22], 1.0f);
        QCOMPARE(p.table()->data[23], 0.0f);
    }

    void rejectsBadBinaryFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("two bytes") << QByteArray("\0\0", 2);
        QTest::newRow("N = 0") << binary(0, 0);
        // Three floats would be the correct length for n = 1, so only the size can be the reason
        // for refusal.
        QTest::newRow("N = 1") << binary(1, 3);
        QTest::newRow("N = 257") << binary(257, 0);
        QTest::newRow("N = 10^6") << binary(1000000, 4);
        QTest::newRow("N negative") << binary(-2, 24);
        // A complete file has 4 + 12 * 8 = 100 bytes and this one has 95. The next row has 101, so
        // the length must match exactly.
        QTest::newRow("truncated") << binary(2, 24).left(4 + 12 * 8 - 5);
        QTest::newRow("one byte long") << binary(2, 24) + 'x';
        // 23 good floats and one bad one give the right length, which leaves the value as the only
        // cause.
        QTest::newRow("NaN") << binary(2, 23) + floatBytes(std::numeric_limits<float>::quiet_NaN());
        QTest::newRow("infinity") << binary(2, 23) + floatBytes(-std::numeric_limits<float>::infinity());
    }

    void rejectsBadBinaryFiles()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(writeFile(path("bad.cube.bin"), bytes));
        refusesFile(path("bad.cube.bin"), "bad .cube.bin");
    }

    void rejectsMissingAndSpecialFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("missing") << "/nonexistent/x.cube.bin";
        QTest::newRow("directory") << QDir::tempPath();
        // This device can be opened and never reaches an end, so it has to be refused before its
        // content is read as a file's.
        QTest::newRow("device") << "/dev/zero";
        QTest::newRow("relative outside the library") << "../x.cube.bin";
        QTest::newRow("relative escaping the library") << "lut/../../x.cube";
    }

    void rejectsMissingAndSpecialFiles()
    {
        QFETCH(QString, file);
        refusesFile(file, "file.open err");
    }

    void cubeText()
    {
        QVERIFY(writeFile(path("id.cube"), identityCube(3)));
        QVERIFY(writeFile(path("wide.cube"), "LUT_3D_SIZE 2\n-1 0 0\n2 0 0\n0 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n1 1 1\n"));
        LutPreset text;
        QVERIFY(text.load(path("id.cube")));
        QCOMPARE(text.size(), 3);
        // entryIndex() gives the position of a point's red float, and + 1 its green one. Point (1,
        // 2, 0) of the identity cube is red 0.5, green 1.
        QCOMPARE(text.table()->data[LutPreset::entryIndex(3, 1, 2, 0) + 1], 1.0f);
        QCOMPARE(text.table()->data[LutPreset::entryIndex(3, 1, 2, 0)], 0.5f);

        // Converted to binary it loads the same table under another name.
        QVERIFY(text.save(path("id.cube.bin")));
        LutPreset bin;
        QVERIFY(bin.load(path("id.cube.bin")));
        QVERIFY(bin.table()->data == text.table()->data);
        // The tables are equal, but each record keeps the path it was loaded from as its name, and
        // names count in isEqual().
        QVERIFY(!bin.isEqual(text));

        LutPreset wide;
        QVERIFY(wide.load(path("wide.cube")));
        QCOMPARE(wide.table()->data[0], 0.0f);
        QCOMPARE(wide.table()->data[3], 1.0f);

        // The declared domain is kept and applied at lookup: over 0..2 the top input byte
        // lands on the middle grid point. The binary form, which has no domain, is resampled.
        QVERIFY(writeFile(path("domain.cube"), identityCube(3, "DOMAIN_MAX 2 2 2\n")));
        LutPreset domain;
        QVERIFY(domain.load(path("domain.cube")));
        QCOMPARE(domain.table()->data[LutPreset::entryIndex(3, 2, 0, 0)], 1.0f);
        QCOMPARE(domain.table()->domainMax[1], 2.0f);
        // Input byte 255 stands for 1.0, half of the domain 0..2. Times the last grid index 2 that
        // is exactly point 1, so lo and hi coincide.
        QCOMPARE(domain.table()->axes[1][255].lo, 1);
        QCOMPARE(domain.table()->axes[1][255].hi, 1);
        QVERIFY(domain.save(path("domain.cube.bin")));
        LutPreset baked;
        QVERIFY(baked.load(path("domain.cube.bin")));
        // After resampling to 0..1 the last grid point stands for input 1.0, which the wider
        // domain maps to 0.5.
        QCOMPARE(baked.table()->data[LutPreset::entryIndex(3, 2, 0, 0)], 0.5f);
        QCOMPARE(baked.table()->domainMax[0], 1.0f);
    }

    void rejectsBadCubeText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("logged");
        // This text parses without error but yields no 3D table, so it is refused at a later step
        // and with a different log text than the other rows.
        QTest::newRow("1D only") << QByteArray("LUT_1D_SIZE 2\n0 0 0\n1 1 1\n") << "lutReader.LUT3D.isEmpty()";
        QTest::newRow("size 0") << QByteArray("LUT_3D_SIZE 0\n0 0 0\n") << "lutReader.LoadCubeFile err";
        QTest::newRow("size 10^6") << QByteArray("LUT_3D_SIZE 1000000\n0 0 0\n") << "lutReader.LoadCubeFile err";
        QTest::newRow("20-byte file, 256 points") << QByteArray("LUT_3D_SIZE 256\n0 0\n") << "lutReader.LoadCubeFile err";
        // The first 60 bytes hold the size line and six complete rows (14 + 20 + 26), so no line
        // is cut and the refusal has to come from the missing 21 rows.
        QTest::newRow("truncated") << identityCube(3).left(60) << "lutReader.LoadCubeFile err";
        QTest::newRow("NaN") << QByteArray("LUT_3D_SIZE 2\n0 0 0\n1 nan 0\n0 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n1 1 1\n") << "lutReader.LoadCubeFile err";
        QTest::newRow("binary under upper-case suffix") << binary(2, 24) << "lutReader.LoadCubeFile err";
    }

    void rejectsBadCubeText()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, logged);
        // The binary suffix is matched with its case: in capitals the file is read as cube text,
        // and even a well-formed binary table is refused.
        QVERIFY(writeFile(path("bad.CUBE.BIN"), text));
        refusesFile(path("bad.CUBE.BIN"), logged);
    }

    // An empty path is a valid request for no LUT: it succeeds and clears name and table, unlike a
    // path that cannot be loaded.
    void emptyPathClears()
    {
        LutPreset p = loaded();
        QVERIFY(p.load(QString()));
        QVERIFY(p.name.isEmpty());
        QCOMPARE(p.size(), 0);
        QVERIFY(!p.table());
    }

    void saveFailures()
    {
        LutPreset none;
        QVERIFY(!none.save(path("none.cube.bin")));
        QVERIFY(!QFile::exists(path("none.cube.bin")));
        LutPreset p = loaded();
        // The capture starts after the save without a table, so the single message belongs to the
        // save into a folder that does not exist.
        TestSupport::LogCapture log;
        QVERIFY(!p.save("/nonexistent-folder/x.cube.bin"));
        QCOMPARE(log.messages().size(), 1);
    }

    void jsonRoundTrip()
    {
        // Effects name LUTs of the library folder.
        QVERIFY(QDir(AppPaths::userDataPath()).mkpath("lut"));
        QVERIFY(writeFile(QDir(AppPaths::userDataPath()).filePath("lut/look.cube.bin"), binary(2, 24, 0.75f)));
        LutPreset written;
        QVERIFY(written.load("lut/look.cube.bin"));
        written.opacity = 35;
        QJsonObject json;
        // An opacity already in the object must be replaced by the record's 35, not kept.
        json.insert("lutPreset.opacity", 1);
        LutPreset::toJson(json, written);
        QCOMPARE(json.value("lutPreset.name").toString(), QString("lut/look.cube.bin"));
        QCOMPARE(json.value("lutPreset.opacity").toInt(), 35);
        LutPreset read;
        QVERIFY(LutPreset::jsonToEffect(json, read));
        QVERIFY(read.isEqual(written));

        // Without its opacity the record keeps its own.
        json.remove("lutPreset.opacity");
        LutPreset keeps;
        keeps.opacity = 80;
        QVERIFY(LutPreset::jsonToEffect(json, keeps));
        QCOMPARE(keeps.opacity, 80);

        // An effect without a LUT clears it.
        QJsonObject none;
        // A default record writes an empty name and opacity 100, so reading it drops the table and
        // moves opacity from 35 to 100.
        LutPreset::toJson(none, LutPreset());
        QVERIFY(LutPreset::jsonToEffect(none, read));
        QVERIFY(!read.table());
        QCOMPARE(read.opacity, 100);
    }

    void jsonRefusals_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<bool>("logs");
        // Only a missing name is refused silently; the other rows have to log one line each.
        QTest::newRow("no name") << QJsonObject{{"lutPreset.opacity", 10}} << false;
        QTest::newRow("absolute name") << QJsonObject{{"lutPreset.name", "/etc/passwd"}} << true;
        QTest::newRow("outside the library") << QJsonObject{{"lutPreset.name", "lut/../../x.cube"}} << true;
        QTest::newRow("missing library file") << QJsonObject{{"lutPreset.name", "lut/none.cube.bin"}} << true;
        QTest::newRow("name not text") << QJsonObject{{"lutPreset.name", 5}} << true;
        // The empty name alone would clear the record, so the opacity has to be checked before the
        // name is acted on, or the loaded table would be lost.
        QTest::newRow("opacity not a number") << QJsonObject{{"lutPreset.name", ""}, {"lutPreset.opacity", "x"}} << true;
        QTest::newRow("opacity fraction") << QJsonObject{{"lutPreset.name", ""}, {"lutPreset.opacity", 2.5}} << true;
    }

    void jsonRefusals()
    {
        QFETCH(QJsonObject, json);
        QFETCH(bool, logs);
        LutPreset p = loaded();
        const LutPreset before = p;
        TestSupport::LogCapture log;
        QVERIFY(!LutPreset::jsonToEffect(json, p));
        QVERIFY(sameRecord(p, before));
        QCOMPARE(log.messages().size(), logs ? 1 : 0);
    }

    void mapRoundTrip()
    {
        // Saved states name LUTs of the library folder.
        QVERIFY(QDir(AppPaths::userDataPath()).mkpath("lut"));
        QVERIFY(writeFile(QDir(AppPaths::userDataPath()).filePath("lut/saved.cube.bin"), binary(2, 24, 0.25f)));
        LutPreset written;
        QVERIFY(written.load("lut/saved.cube.bin"));
        written.opacity = 150; // kept as set; clamped when read back
        VariantMap map;
        LutPreset::toFile(map, written);
        QCOMPARE(map.value("lutPreset.name").toString(), written.name);
        QCOMPARE(map.value("lutPreset.opacity").toInt(), 150);
        LutPreset read;
        QVERIFY(LutPreset::fromFile(map, read));
        QCOMPARE(read.name, written.name);
        QCOMPARE(read.opacity, 100);
        QVERIFY(read.table()->data == written.table()->data);

        // A state that has no LUT keys is not an error: the call returns true and the record keeps
        // even its table object.
        LutPreset untouched = loaded();
        const LutPreset before = untouched;
        QVERIFY(LutPreset::fromFile(VariantMap(), untouched));
        QVERIFY(sameRecord(untouched, before));
    }

    // A saved state's LUT that is gone, lies outside the LUT library or does not load
    // leaves the LUT empty; the rest of the state stands (the reader returns true).
    void savedLutNotLoaded_data()
    {
        QTest::addColumn<QString>("name");
        const QDir user(AppPaths::userDataPath());
        QTest::newRow("library file gone") << user.filePath("lut/none.cube.bin");
        QTest::newRow("relative name gone") << QStringLiteral("lut/none.cube.bin");
        QTest::newRow("outside the library") << path("keep.cube.bin");
        QTest::newRow("climbs out of the library") << QStringLiteral("lut/../../keep.cube.bin");
        // The name lies inside the library but the link leads to a file outside it, so comparing
        // path texts is not enough; the link has to be followed.
        QTest::newRow("link out of the library") << QStringLiteral("lut/link.cube.bin");
        QTest::newRow("malformed library file") << QStringLiteral("lut/bad.cube.bin");
    }
    void savedLutNotLoaded()
    {
        QFETCH(QString, name);
        const QDir user(AppPaths::userDataPath());
        QVERIFY(user.mkpath("lut"));
        LutPreset p = loaded(); // also writes keep.cube.bin outside the library
        // QFile::link() fails if the link name exists, and an earlier row or run may have left
        // one. The result is ignored because there may be nothing to remove.
        QFile::remove(user.filePath("lut/link.cube.bin"));
        QVERIFY(QFile::link(path("keep.cube.bin"), user.filePath("lut/link.cube.bin")));
        QVERIFY(writeFile(user.filePath("lut/bad.cube.bin"), QByteArray("nonsense")));
        const VariantMap map{{"lutPreset.name", name}, {"lutPreset.opacity", 30}};
        QString missing;
        TestSupport::LogCapture log;
        QVERIFY(LutPreset::fromFile(map, p, &missing));
        QVERIFY(!p.table());
        QVERIFY(p.name.isEmpty());
        // The caller gets the name exactly as it was saved, relative or absolute, although the
        // record's own name has been emptied.
        QCOMPARE(missing, name);
        QVERIFY(log.contains("saved LUT missing"));
    }

    // Values of the wrong kind differ from a LUT that is gone: here the reader returns false and
    // the record keeps its table. The opacity rows use an empty name, which by itself would have
    // cleared it.
    void mapRefusals_data()
    {
        QTest::addColumn<QVariant>("name");
        QTest::addColumn<QVariant>("opacity");
        QTest::newRow("name not text") << QVariant(QPointF(1, 2)) << QVariant(50);
        QTest::newRow("opacity not a number") << QVariant(QString()) << QVariant("half");
        QTest::newRow("opacity NaN") << QVariant(QString()) << QVariant(std::nan(""));
    }

    void mapRefusals()
    {
        QFETCH(QVariant, name);
        QFETCH(QVariant, opacity);
        const VariantMap map{{"lutPreset.name", name}, {"lutPreset.opacity", opacity}};
        LutPreset p = loaded();
        const LutPreset before = p;
        TestSupport::LogCapture log;
        QVERIFY(!LutPreset::fromFile(map, p));
        QVERIFY(sameRecord(p, before));
        QCOMPARE(log.messages().size(), 1);
    }
};

// The generated main() owns the one test object, so the temporary folder lasts for the whole run
// and is deleted when the object goes.
QTEST_MAIN(TestLutPreset)
#include "tst_lutpreset.moc"
