/*
 * Checks reading, writing and domain handling of Cube text tables. The helper joins header lines
 * to table rows, LoadCubeFile parses the result and returns a status that is also kept in the
 * record, and the table is then read through index3D. The status rows fix which error wins for a
 * given defect, so the order of the parser's checks matters. StoreCubeFile needs a loaded record,
 * and normalizeDomain is called after loading to turn a table for another domain into one for
 * 0..1.
 */
#include "imagefiles/cubelut.h"
#include "testsupport.h"

#include <QtTest>

#include <sstream>

namespace {
// A 2-point 3D table in Cube text, rows given by the caller.
QByteArray cube2(const QByteArray &head, const QByteArray &rows = "0 0 0\n1 0 0\n0 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n1 1 1\n")
{
    // The default rows are the identity table: eight corners with red changing fastest and blue
    // slowest.
    return head + rows;
}
}

class TestCubeLUT : public QObject
{
    Q_OBJECT
private slots:
    void newRecord()
    {
        const CubeLUT lut;
        QCOMPARE(lut.status, int(CubeLUT::NotInitialized));
        QVERIFY(lut.title.empty());
        QVERIFY(lut.LUT1D.empty() && lut.LUT3D.empty());
    }

    void status_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("status");
        // Status 0 means loaded. These rows show what is tolerated: blank and comment lines in the
        // header, text after the closing quote, a fourth number, and anything after the last
        // needed row.
        QTest::newRow("plain") << cube2("LUT_3D_SIZE 2\n") << 0;
        QTest::newRow("title, domain, comments") << cube2("# c\nTITLE \"My look\" extra\n  \n  # x\nDOMAIN_MIN 0 0 0\nDOMAIN_MAX 1 1 1\nLUT_3D_SIZE 2\n") << 0;
        QTest::newRow("empty title") << cube2("TITLE \"\"\nLUT_3D_SIZE 2\n") << 0;
        QTest::newRow("comments inside table") << cube2("LUT_3D_SIZE 2\n", "0 0 0\n# a\n1 0 0\n0 1 0\n\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n1 1 1") << 0;
        QTest::newRow("fourth number ignored, extra rows ignored") << cube2("LUT_3D_SIZE 2\n", "0 0 0 9\n1 0 0\n0 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n1 1 1\nbogus\n") << 0;
        QTest::newRow("signed and dotted numbers") << cube2("LUT_3D_SIZE 2\n", "-0.1 +0 .5\n1 0 0\n0 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n1e0 1E-0 1\n") << 0;
        QTest::newRow("CRLF") << cube2("LUT_3D_SIZE 2\r\n", "0 0 0\r\n1 0 0\r\n0 1 0\r\n1 1 0\r\n0 0 1\r\n1 0 1\r\n0 1 1\r\n1 1 1\r\n") << 0;
        // With CRLF a blank line still holds a carriage return, so inside the table it fails like
        // a line of spaces does, whereas a truly empty line is skipped.
        QTest::newRow("CRLF blank table line") << cube2("LUT_3D_SIZE 2\r\n", "0 0 0\r\n\r\n1 0 0\r\n0 1 0\r\n1 1 0\r\n0 0 1\r\n1 0 1\r\n0 1 1\r\n1 1 1\r\n") << 24;
        QTest::newRow("1D only") << QByteArray("LUT_1D_SIZE 2\n0 0 0\n1 1 1\n") << 0;
        // Status 13 is expected when the text has no line break at all, even if it is a valid
        // keyword line.
        QTest::newRow("empty") << QByteArray() << 13;
        QTest::newRow("no line break") << QByteArray(300, 'a') << 13;
        QTest::newRow("short unterminated") << QByteArray("LUT_3D_SIZE 2") << 13;
        // Sizes outside the accepted range give 23: 1 and 257 fail for a 3D table, while 2 loads
        // and 256 gets past this check. The overflowing and non-numeric sizes must end in the same
        // status, not in a wrapped number.
        QTest::newRow("size 1") << cube2("LUT_3D_SIZE 1\n") << 23;
        QTest::newRow("size 257") << cube2("LUT_3D_SIZE 257\n") << 23;
        QTest::newRow("size 0") << cube2("LUT_3D_SIZE 0\n") << 23;
        QTest::newRow("size 10^6") << cube2("LUT_3D_SIZE 1000000\n") << 23;
        QTest::newRow("size negative") << cube2("LUT_3D_SIZE -8\n") << 23;
        QTest::newRow("size overflow") << cube2("LUT_3D_SIZE 99999999999999\n") << 23;
        QTest::newRow("size not a number") << cube2("LUT_3D_SIZE x\n") << 23;
        QTest::newRow("1D size 65537") << QByteArray("LUT_1D_SIZE 65537\n0 0 0\n") << 23;
        QTest::newRow("no size") << QByteArray("TITLE \"t\"\n0 0 0\n") << 23;
        // A size of 256 asks for 16,777,216 rows, far more than this text can hold.
        QTest::newRow("size beyond the file") << QByteArray("LUT_3D_SIZE 256\n0 0 0\n") << 12;
        // Seven rows in the shortest form are 42 bytes, less than the 48 that eight such rows with
        // breaks take, and give 12. The next case also lacks one row but has 84 bytes, and gives
        // 10.
        QTest::newRow("one row missing, table too short") << cube2("LUT_3D_SIZE 2\n", "0 0 0\n1 0 0\n0 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n") << 12;
        QTest::newRow("one row missing") << cube2("LUT_3D_SIZE 2\n", "0.0 0.0 0.0\n1.0 0.0 0.0\n0.0 1.0 0.0\n1.0 1.0 0.0\n0.0 0.0 1.0\n1.0 0.0 1.0\n0.0 1.0 1.0\n") << 10;
        QTest::newRow("one row missing, no last break") << cube2("LUT_3D_SIZE 2\n", "0.0 0.0 0.0\n1.0 0.0 0.0\n0.0 1.0 0.0\n1.0 1.0 0.0\n0.0 0.0 1.0\n1.0 0.0 1.0\n0.0 1.0 1.0") << 12;
        // The comment brings the text after the header to 71 bytes, enough for eight short rows,
        // so the missing row is noticed only while reading.
        QTest::newRow("one row missing, trailing comment") << cube2("LUT_3D_SIZE 2\n", "0 0 0\n1 0 0\n0 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n\n# padding to be long enough\n") << 10;
        // Status 20 covers a keyword that is unknown or not allowed at this point: a second size,
        // a second title, or the wrong letter case.
        QTest::newRow("1D and 3D") << cube2("LUT_1D_SIZE 2\nLUT_3D_SIZE 2\n") << 20;
        QTest::newRow("second title") << cube2("TITLE \"a\"\nTITLE \"b\"\nLUT_3D_SIZE 2\n") << 20;
        QTest::newRow("lower-case keyword") << cube2("lut_3d_size 2\n") << 20;
        QTest::newRow("vendor keyword") << cube2("LUT_3D_INPUT_RANGE 0 1\nLUT_3D_SIZE 2\n") << 20;
        QTest::newRow("unquoted title") << cube2("TITLE word\nLUT_3D_SIZE 2\n") << 21;
        QTest::newRow("lone quote") << cube2("TITLE \"\nLUT_3D_SIZE 2\n") << 10;
        QTest::newRow("two domain numbers") << cube2("DOMAIN_MIN 0 0\nLUT_3D_SIZE 2\n") << 10;
        // No DOMAIN_MAX is given, so red runs from 1 to the default 1; a minimum that is not below
        // its maximum gives 22.
        QTest::newRow("domain reversed") << cube2("DOMAIN_MIN 1 0 0\nLUT_3D_SIZE 2\n") << 22;
        QTest::newRow("domain nan") << cube2("DOMAIN_MIN nan 0 0\nLUT_3D_SIZE 2\n") << 10;
        QTest::newRow("two numbers in a row") << cube2("LUT_3D_SIZE 2\n", "0 0\n1 0 0\n0 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n1 1 1\n# padding\n") << 24;
        // Before the table starts, a line beginning with nan is taken for a keyword and gives 20;
        // once a row has been read, the same line is a bad row and gives 24.
        QTest::newRow("nan starts no table") << cube2("LUT_3D_SIZE 2\n", "nan 0 0\n1 0 0\n0 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n1 1 1\n") << 20;
        QTest::newRow("nan in a row") << cube2("LUT_3D_SIZE 2\n", "0 0 0\nnan 0 0\n1 0 0\n0 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n1 1 1\n") << 24;
        // 1e999 is beyond the range of a float, and a table entry has to be finite.
        QTest::newRow("inf in a row") << cube2("LUT_3D_SIZE 2\n", "0 0 0\n1 0 0\n0 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n1 1 1e999\n") << 24;
        QTest::newRow("blank table line") << cube2("LUT_3D_SIZE 2\n", "0 0 0\n   \n1 0 0\n0 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n1 1 1\n") << 24;
        QTest::newRow("ends after keywords, with break") << QByteArray("TITLE \"t\"\nLUT_3D_SIZE 2\n") << 12;
    }

    void status()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, status);
        CubeLUT lut;
        QCOMPARE(lut.LoadCubeFile(text), status);
        // The returned status and the stored one must agree, on failure as well as on success.
        QCOMPARE(lut.status, status);
        if (status == CubeLUT::PrematureEndOfFile && text.startsWith("LUT_3D_SIZE 256"))
            QCOMPARE(lut.LUT3D.capacity(), size_t(0)); // nothing allocated for a table that cannot fit
    }

    void tableOrderRedFastest()
    {
        CubeLUT lut;
        QCOMPARE(lut.LoadCubeFile(cube2("TITLE \"x\"\nLUT_3D_SIZE 2\n", "0 0 0\n0.5 0 0\n0 0.25 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n1 1 1\n")), 0);
        QCOMPARE(lut.title, std::string("x"));
        QCOMPARE(lut.size3D, 2);
        // index3D gives the position of the red float of an entry, with green and blue at + 1 and
        // + 2. The second row of the text belongs to red index 1, the third to green index 1 and
        // the fifth to blue index 1.
        QCOMPARE(lut.LUT3D[lut.index3D(1, 0, 0)], 0.5f);
        QCOMPARE(lut.LUT3D[lut.index3D(0, 1, 0) + 1], 0.25f);
        QCOMPARE(lut.LUT3D[lut.index3D(0, 0, 1) + 2], 1.0f);
    }

    void carriageReturnSeparator()
    {
        QByteArray text = cube2("LUT_3D_SIZE 2\n");
        // Replaces every break, so the text has no newline left and the reader must fall back to
        // the carriage return.
        text.replace('\n', '\r');
        TestSupport::LogCapture log;
        CubeLUT lut;
        QCOMPARE(lut.LoadCubeFile(text), 0);
        QVERIFY(log.contains("INFO: This file uses non-compliant line separator \\r (0x0D)"));
    }

    void store()
    {
        CubeLUT lut;
        std::ostringstream none;
        // Storing a record that was never loaded is refused before anything reaches the stream.
        QCOMPARE(lut.StoreCubeFile(none), int(CubeLUT::NotInitialized));
        QVERIFY(none.str().empty());

        // The values need at most six significant digits, the default precision of a stream, so
        // the reloaded table can equal the stored one exactly.
        QCOMPARE(lut.LoadCubeFile(cube2("LUT_3D_SIZE 2\n", "0.5 0.111111 0\n1e-07 0 0\n0 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n1 1 1\n")), 0);
        std::ostringstream out;
        QCOMPARE(lut.StoreCubeFile(out), 0);
        const std::string text = out.str();
        // rfind with position 0 can match only at the start, so this tests a prefix. Without a
        // title no TITLE line is written.
        QVERIFY(text.rfind("# Created by CubeLUT\nDOMAIN_MIN 0 0 0\nDOMAIN_MAX 1 1 1\nLUT_3D_SIZE 2\n0.5 0.111111 0\n1e-07 0 0\n", 0) == 0);
        CubeLUT back;
        QCOMPARE(back.LoadCubeFile(text.data(), text.size()), 0);
        QVERIFY(back.LUT3D == lut.LUT3D);

        lut.title = "T";
        std::ostringstream titled;
        lut.StoreCubeFile(titled);
        QVERIFY(titled.str().rfind("TITLE \"T\"\n# Created by CubeLUT\n", 0) == 0);

        std::ostringstream broken;
        // A stream that has already failed stands in for a write error.
        broken.setstate(std::ios::badbit);
        QCOMPARE(lut.StoreCubeFile(broken), int(CubeLUT::WriteError));
    }

    void domainIsApplied()
    {
        // Identity over the domain 0..2 on a 3-point grid: inputs 0..1 use the lower half.
        QByteArray rows;
        for (int b = 0; b < 3; ++b)
            for (int g = 0; g < 3; ++g)
                for (int r = 0; r < 3; ++r)
                    rows += QByteArray::number(r) + ' ' + QByteArray::number(g) + ' ' + QByteArray::number(b) + '\n';
        CubeLUT lut;
        QCOMPARE(lut.LoadCubeFile("DOMAIN_MIN 0 0 0\nDOMAIN_MAX 2 2 2\nLUT_3D_SIZE 3\n" + rows), 0);
        // Resamples the table so that its grid spans 0..1. Grid point 2 now means input 1.0, which
        // was position 1 of the old 0..2 grid, so its value drops from 2 to 1.
        lut.normalizeDomain();
        QCOMPARE(lut.domainMax[0], 1.0f);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(lut.LUT3D[lut.index3D(i, 0, 0)], i * 0.5f);
            QCOMPARE(lut.LUT3D[lut.index3D(0, i, 0) + 1], i * 0.5f);
            QCOMPARE(lut.LUT3D[lut.index3D(0, 0, i) + 2], i * 0.5f);
        }

        // Domain 0.5..1 for red: inputs below 0.5 clamp to the first grid point.
        CubeLUT half;
        QCOMPARE(half.LoadCubeFile("DOMAIN_MIN 0.5 0 0\nLUT_3D_SIZE 3\n" + rows), 0);
        half.normalizeDomain();
        QCOMPARE(half.LUT3D[half.index3D(0, 0, 0)], 0.0f);
        // Grid point 1 is input 0.5, exactly the domain's lower end, so it maps to old position 0;
        // input 1.0 still maps to position 2.
        QCOMPARE(half.LUT3D[half.index3D(1, 0, 0)], 0.0f);
        QCOMPARE(half.LUT3D[half.index3D(2, 0, 0)], 2.0f);

        CubeLUT unit;
        QCOMPARE(unit.LoadCubeFile("LUT_3D_SIZE 3\n" + rows), 0);
        // With the default domain the table must come out unchanged to the last bit, not merely
        // close.
        const std::vector<float> before = unit.LUT3D;
        unit.normalizeDomain();
        QVERIFY(unit.LUT3D == before);
    }
};

QTEST_MAIN(TestCubeLUT)
#include "tst_cubelut.moc"
