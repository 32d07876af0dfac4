/*
 * Checks the RecordRead helpers, which take typed values by key from a QVariantMap or a
 * QJsonObject and report success as a bool. The two table-driven tests get their rows from the
 * matching _data slots and preload the target with a known value, so a refused read shows as that
 * value still in place. The remaining slots cover absent keys, which count as success, and
 * colours, whose channels are read one by one from keys made of a stem plus ".r", ".g" or ".b".
 */
#include "gui/widgets/rgb8.h"
#include "presets/recordread.h"
#include "testsupport.h"

#include <QPoint>
#include <QtTest>
#include <limits>

using namespace RecordRead;

class TestRecordRead : public QObject
{
    Q_OBJECT
private slots:
    // Which stored value types each document-map reader takes; a refused value leaves the
    // target alone.
    void mapValues_data()
    {
        // The reader is chosen by name and the result compared as text, so one table can serve
        // targets of different types.
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("result");
        QTest::newRow("int from int") << "int" << QVariant(-7) << true << "-7";
        QTest::newRow("int from whole double") << "int" << QVariant(12.0) << true << "12";
        // 2^40 has only zeros in its low 32 bits, so a plain cast would give 0 and look like a
        // valid value. The range has to be checked before narrowing.
        QTest::newRow("int from unsigned 64-bit above int") << "int" << QVariant(qulonglong(1) << 40) << false << "5";
        QTest::newRow("int from 64-bit below int") << "int" << QVariant(-(qlonglong(1) << 40)) << false << "5";
        QTest::newRow("int from bool") << "int" << QVariant(true) << false << "5";
        QTest::newRow("int from infinity") << "int" << QVariant(qInf()) << false << "5";
        QTest::newRow("float from int") << "float" << QVariant(3) << true << "3";
        // The largest float is about 3.4e38, so 1e39 is finite as a double but cannot be held by
        // the target.
        QTest::newRow("float beyond float range") << "float" << QVariant(1e39) << false << "5";
        QTest::newRow("float from text") << "float" << QVariant(QStringLiteral("1.5")) << false << "5";
        QTest::newRow("bool from bool") << "bool" << QVariant(false) << true << "0";
        QTest::newRow("bool from int") << "bool" << QVariant(2) << true << "1";
        // The "1" is the preloaded true, not a converted 1.0: whole numbers stored as int are
        // taken as bool, doubles are not.
        QTest::newRow("bool from double") << "bool" << QVariant(1.0) << false << "1";
        QTest::newRow("point from QPoint") << "point" << QVariant(QPoint(2, 3)) << true << "2,3";
        QTest::newRow("point with infinity") << "point" << QVariant(QPointF(qInf(), 0)) << false << "5,5";
        QTest::newRow("point from size") << "point" << QVariant(QSizeF(1, 1)) << false << "5,5";
        QTest::newRow("string from bytes") << "string" << QVariant(QByteArray("x")) << false << "five";
        QTest::newRow("channel 255") << "channel" << QVariant(255) << true << "255";
        // A channel keeps the low byte of a whole number; anything else reads as 0.
        QTest::newRow("channel 256") << "channel" << QVariant(256) << true << "0";
        // 300 - 256 = 44. Wrapping counts as a successful read, so ok stays true for channels even
        // where the value is out of range or not a number.
        QTest::newRow("channel 300") << "channel" << QVariant(300) << true << "44";
        QTest::newRow("channel -1") << "channel" << QVariant(-1) << true << "255";
        QTest::newRow("channel fraction") << "channel" << QVariant(2.5) << true << "0";
        QTest::newRow("channel text") << "channel" << QVariant(QStringLiteral("7")) << true << "0";
    }
    // The preloaded values are 5, true, (5, 5) and "five"; the refused rows in mapValues_data
    // expect exactly these, so both places must change together.
    void mapValues()
    {
        QFETCH(QString, reader);
        QFETCH(QVariant, value);
        QFETCH(bool, ok);
        QFETCH(QString, result);
        const QString key = QStringLiteral("k");
        const QVariantMap map{{key, value}};
        QString got;
        bool read = false;
        if (reader == QLatin1String("int")) {
            int v = 5;
            read = mapInt(map, key, v);
            got = QString::number(v);
        } else if (reader == QLatin1String("float")) {
            float v = 5;
            read = mapFloat(map, key, v);
            got = QString::number(double(v));
        } else if (reader == QLatin1String("bool")) {
            bool v = true;
            read = mapBool(map, key, v);
            got = QString::number(v);
        } else if (reader == QLatin1String("point")) {
            QPointF v(5, 5);
            read = mapPoint(map, key, v);
            got = QStringLiteral("%1,%2").arg(v.x()).arg(v.y());
        } else if (reader == QLatin1String("string")) {
            QString v = QStringLiteral("five");
            read = mapString(map, key, v);
            // Reader names without a branch of their own end up in the last one, so a new reader
            // needs its branch above it.
            got = v;
        } else {
            uint8_t v = 5;
            read = mapChannel(map, key, v);
            got = QString::number(v);
        }
        QCOMPARE(read, ok);
        QCOMPARE(got, result);
    }

    void absentKeyKeepsValue()
    {
        int i = 4;
        rgb8 c{1, 2, 3};
        // True here means "nothing wrong", not "value found"; a caller cannot learn from the
        // result whether the key was there.
        QVERIFY(mapInt(QVariantMap(), QStringLiteral("k"), i));
        QVERIFY(jsonColor(QJsonObject(), QStringLiteral("c"), c));
        QCOMPARE(i, 4);
        QCOMPARE(c, (rgb8{1, 2, 3}));
    }

    // A channel outside 0..255 keeps its low byte and never refuses the colour.
    void colourChannelsKeepTheirLowByte()
    {
        rgb8 c{1, 2, 3};
        // Green has no key and keeps its 2, while 300 wraps to 44 for blue.
        const QVariantMap map{{QStringLiteral("c.r"), 9}, {QStringLiteral("c.b"), 300}};
        QVERIFY(mapColor(map, QStringLiteral("c"), c));
        QCOMPARE(c, (rgb8{9, 2, 44}));
        // Capturing starts only now, so the count below covers the JSON read alone.
        TestSupport::LogCapture log;
        // Continues from {9, 2, 44}: -1 wraps to 255 in silence, 0.5 is no whole number and
        // becomes 0 with a message, and the absent blue keeps 44.
        const QJsonObject obj{{QStringLiteral("c.r"), -1}, {QStringLiteral("c.g"), 0.5}};
        QVERIFY(jsonColor(obj, QStringLiteral("c"), c));
        QCOMPARE(c, (rgb8{255, 0, 44}));
        QCOMPARE(log.messages().size(), 1); // the fraction
    }

    void countBoundedByKeys_data()
    {
        QTest::addColumn<QVariant>("size");
        QTest::addColumn<int>("elements");
        QTest::addColumn<bool>("ok");
        QTest::newRow("N = 0") << QVariant(0) << 0 << true;
        QTest::newRow("all present") << QVariant(3) << 3 << true;
        QTest::newRow("whole double") << QVariant(2.0) << 2 << true;
        QTest::newRow("truncated") << QVariant(3) << 2 << false;
        // Element 0 exists and element 1 does not; the stray "list[10].v" must not stand in for
        // it.
        QTest::newRow("element 1 missing beside element 10") << QVariant(2) << 1 << false;
        // All eleven elements exist here, so the limit of 10 alone causes the refusal.
        QTest::newRow("above the cap") << QVariant(11) << 11 << false;
        QTest::newRow("N = 10^6") << QVariant(1000000) << 3 << false;
        QTest::newRow("negative") << QVariant(-1) << 0 << false;
        QTest::newRow("NaN") << QVariant(qQNaN()) << 0 << false;
        // Two elements are present, so the refusal comes from the fraction and not from a missing
        // element.
        QTest::newRow("fraction") << QVariant(1.5) << 2 << false;
    }
    void countBoundedByKeys()
    {
        QFETCH(QVariant, size);
        QFETCH(int, elements);
        QFETCH(bool, ok);
        QVariantMap map{{QStringLiteral("list.size"), size}};
        for (int i = 0; i < elements; ++i)
            map.insert(elementStem(QStringLiteral("list"), i) + QLatin1String("v"), i);
        // An element's stem must match whole: "list[1]." is not found through "list[10].".
        map.insert(QStringLiteral("list[10].v"), 0);
        // A count of -5 cannot come from a valid size, so finding it afterwards proves that a
        // refused read left the target alone.
        int count = -5;
        QCOMPARE(mapCount(map, QStringLiteral("list"), 10, count), ok);
        QCOMPARE(count, ok ? size.toInt() : -5);
    }
};

QTEST_MAIN(TestRecordRead)
#include "tst_recordread.moc"
