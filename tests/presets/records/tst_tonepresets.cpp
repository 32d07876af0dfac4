/*
 * Exercises the tone records: their JSON form, their equality, the mean computed from an image,
 * the exposure tables and the reference colours for temperature. The JSON tests fill records with
 * marker values first, so that a skipped read, a partial read and a read of zero look different.
 * Exposure records without complete tables of their own draw on a base published through
 * DocumentFallback; that base is shared by the whole process, so a test that publishes one has to
 * clear it before the next test runs. Two tests repeat the table and colour work on several
 * threads and check each result.
 */
#include "presets/documentfallback.h"
#include "presets/records/tonepresets.h"
#include "testsupport.h"

#include <QImage>
#include <QJsonDocument>
#include <QtTest>

#include <vector>

namespace {

QJsonObject parse(const char *text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(text), &error);
    // Stops the run on malformed text, since a typo in a literal would otherwise yield an empty
    // object and look like a test with absent keys. A top-level array still passes and gives an
    // empty object.
    if (error.error != QJsonParseError::NoError)
        qFatal("bad test JSON: %s", text);
    return doc.object();
}

// The array records of a preset, every field preset to -1 so changes show.
struct ArrayRecords {
    HslPreset hsl[8];
    BwPreset bw;
    PartExpPreset partExp[4];

    ArrayRecords()
    {
        // Only the members that travel through JSON are marked. The tuning members keep their
        // defaults, which arrayRecordsRoundTrip() relies on when it checks centre.
        for (HslPreset &band : hsl)
            band.hue = band.saturation = band.lightness = -1;
        for (int &w : bw.weights)
            w = -1;
        for (PartExpPreset &range : partExp)
            range.value = -1;
    }

    // hue, saturation, lightness of the eight bands, the eight weights, the four ranges.
    QVector<int> flatten() const
    {
        // The data rows address this layout by offset: band i takes entries 3 * i to 3 * i + 2,
        // weight i is entry 24 + i and range i is entry 32 + i, 36 in total. Changing the order
        // here means changing those offsets too.
        QVector<int> out;
        for (const HslPreset &band : hsl)
            out << band.hue << band.saturation << band.lightness;
        for (int w : bw.weights)
            out << w;
        for (const PartExpPreset &range : partExp)
            out << range.value;
        return out;
    }
};

QVector<int> untouched() { return ArrayRecords().flatten(); }

// A table with entry i = i / 255 (the identity exposure curve).
QVector<float> rampTable()
{
    QVector<float> table(256);
    // One entry for each slot of the exposure table. Entry 255 is exactly 1, so at value 100 the
    // top slot becomes 255.
    for (int i = 0; i < 256; ++i)
        table[i] = float(i) / 255.0f;
    return table;
}

int exposureTopEntry(const int &value)
{
    // The record is new on each call and has no tables of its own, so updateTable() has to fetch
    // the published base. Being local, it leaves that base as the only state the worker threads
    // share.
    ExposurePreset exposure;
    exposure.value = value;
    exposure.updateTable();
    return exposure.table[255];
}

int packedRefColor(const int &value)
{
    TemperaturePreset temp;
    temp.value = value;
    temp.updateRefColor();
    // Puts the three channels into one int so that a thread stores its result in a single slot.
    // The colour 127, 127, 128 becomes 0x7F7F80.
    return (temp.refColor.r << 16) | (temp.refColor.g << 8) | temp.refColor.b;
}

// Writes a record holding value into json, reads it into a fresh record and
// checks that the two compare equal and differ from the default.
template <typename Record>
bool valueRoundTrip(QJsonObject &json, int value)
{
    // The value passed in must not be the record's default, or the last check fails. The json
    // object is kept between calls and gathers the keys of all the records tried.
    Record source;
    source.value = value;
    Record::toJson(json, source);
    Record target;
    Record::jsonToEffect(json, target);
    return target.value == value && target.isEqual(source) && !target.isEqual(Record());
}

struct FallbackReset {
    // Runs at scope end, also when a failed QCOMPARE or QVERIFY returns early, so a published base
    // cannot leak into a later test.
    ~FallbackReset() { DocumentFallback::setBaseExposureProvider({}); }
};

} // namespace

class TestTonePresets : public QObject
{
    Q_OBJECT
private slots:
    void arrayRecordsFromJson_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QVector<int>>("expected");

        QVector<int> all = untouched();
        for (int i = 0; i < 8; ++i) {
            // Each number tells where it belongs: band 3 gets 3, 13 and 23 in entries 9 to 11, so
            // exchanged members or shifted bands show up in the comparison.
            all[3 * i] = i;
            all[3 * i + 1] = 10 + i;
            all[3 * i + 2] = 20 + i;
            all[24 + i] = 30 + i;
        }
        for (int i = 0; i < 4; ++i)
            all[32 + i] = 40 + i;
        QTest::newRow("all valid")
            << QByteArray(R"({"hsl":[{"hue":0,"saturation":10,"lightness":20},{"hue":1,"saturation":11,"lightness":21},
                {"hue":2,"saturation":12,"lightness":22},{"hue":3,"saturation":13,"lightness":23},
                {"hue":4,"saturation":14,"lightness":24},{"hue":5,"saturation":15,"lightness":25},
                {"hue":6,"saturation":16,"lightness":26},{"hue":7,"saturation":17,"lightness":27}],
                "bw":[30,31,32,33,34,35,36,37],"partExp":[40,41,42,43]})")
            << QString() << all;

        // A missing key is no error: nothing is logged and the records keep their markers, since a
        // preset may carry only some of the settings.
        QTest::newRow("keys absent") << QByteArray(R"({"contrast":5})") << QString() << untouched();

        // All seven bands are well formed, yet none may be stored. The length has to be checked
        // before the first band is written.
        QTest::newRow("hsl of seven")
            << QByteArray(R"({"hsl":[{"hue":1,"saturation":1,"lightness":1},{"hue":1,"saturation":1,"lightness":1},
                {"hue":1,"saturation":1,"lightness":1},{"hue":1,"saturation":1,"lightness":1},
                {"hue":1,"saturation":1,"lightness":1},{"hue":1,"saturation":1,"lightness":1},
                {"hue":1,"saturation":1,"lightness":1}]})")
            << QStringLiteral("Loading from json: hsl array wrong size") << untouched();

        // Expects bands 0 to 2 to be stored, which are the first nine entries, and nothing after
        // them. Loading stops at the faulty fourth element without undoing the earlier ones, and
        // that element's valid hue and saturation are not stored either.
        QVector<int> firstThree = untouched();
        for (int i = 0; i < 9; ++i)
            firstThree[i] = 5;
        QTest::newRow("hsl element lacks lightness")
            << QByteArray(R"({"hsl":[{"hue":5,"saturation":5,"lightness":5},{"hue":5,"saturation":5,"lightness":5},
                {"hue":5,"saturation":5,"lightness":5},{"hue":5,"saturation":5},
                {"hue":5,"saturation":5,"lightness":5},{"hue":5,"saturation":5,"lightness":5},
                {"hue":5,"saturation":5,"lightness":5},{"hue":5,"saturation":5,"lightness":5}]})")
            << QStringLiteral("Loading from json: hsl element wrong format") << firstThree;

        // A value of another type is reported like an array of the wrong length, with no message
        // of its own.
        QTest::newRow("hsl not an array") << QByteArray(R"({"hsl":{"hue":1}})")
                                          << QStringLiteral("Loading from json: hsl array wrong size") << untouched();
        QTest::newRow("bw of nine") << QByteArray(R"({"bw":[1,2,3,4,5,6,7,8,9]})")
                                    << QStringLiteral("Loading from json: bw array wrong size") << untouched();
        QTest::newRow("partExp of three") << QByteArray(R"({"partExp":[1,2,3]})")
                                          << QStringLiteral("Loading from json: partExp array wrong size") << untouched();

        // QJsonValue::toInt() gives 0 for text, null and numbers with a fraction, so 1.5 reads as
        // 0 and not as 1. The entries are overwritten, not left at -1.
        QVector<int> oddValues = untouched();
        for (int i = 0; i < 4; ++i)
            oddValues[32 + i] = i == 3 ? 7 : 0;
        QTest::newRow("partExp non-numbers read as 0")
            << QByteArray(R"({"partExp":["x",1.5,null,7]})") << QString() << oddValues;
    }

    void arrayRecordsFromJson()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, message);
        QFETCH(QVector<int>, expected);

        ArrayRecords records;
        TestSupport::LogCapture log;
        const QJsonObject object = parse(json.constData());
        // All three loaders see the same object, so a row with a single key also checks that the
        // other two change nothing and stay silent.
        HslPreset::jsonToEffect(object, records.hsl);
        BwPreset::jsonToEffect(object, records.bw);
        PartExpPreset::jsonToEffect(object, records.partExp);

        QCOMPARE(records.flatten(), expected);
        // Counting the common prefix as well as the full message catches a second, different
        // loading message that the exact match alone would miss.
        const int loadingLines = log.count(QStringLiteral("Loading from json: "));
        if (message.isEmpty()) {
            QCOMPARE(loadingLines, 0);
        } else {
            QCOMPARE(loadingLines, 1);
            QCOMPARE(log.count(message), 1);
            QVERIFY(log.messages().first().startsWith(QLatin1String("\033[38;5;208m")));
        }
    }

    void arrayRecordsRoundTrip()
    {
        ArrayRecords source;
        for (int i = 0; i < 8; ++i) {
            // The first three numbers are hue, saturation and lightness, with a negative one among
            // them; 11, 22 and 33 go to the tuning members and must not reappear after the read.
            source.hsl[i] = HslPreset{i, -i, 2 * i, 11, 22, 33};
            source.bw[i] = 100 - i;
        }
        for (int i = 0; i < 4; ++i)
            source.partExp[i].value = -50 + i;
        QJsonObject json;
        HslPreset::toJson(json, source.hsl);
        BwPreset::toJson(json, source.bw);
        PartExpPreset::toJson(json, source.partExp);
        QCOMPARE(json.value("hsl").toArray().size(), 8);
        QCOMPARE(json.value("bw").toArray().size(), 8);
        QCOMPARE(json.value("partExp").toArray().size(), 4);

        ArrayRecords target;
        HslPreset::jsonToEffect(json, target.hsl);
        // Passes an address, while arrayRecordsFromJson() passes the record itself, so both ways
        // of calling the loader are covered.
        BwPreset::jsonToEffect(json, &target.bw);
        PartExpPreset::jsonToEffect(json, target.partExp);
        QCOMPARE(target.flatten(), source.flatten());
        QCOMPARE(target.hsl[3].centre, 0);  // tuning fields are not in the JSON form
    }

    void singleValueRecords()
    {
        // Each record writes its one value under its own key and reads it back.
        QJsonObject json;
        // The eight calls share one object and use different values, so a record that writes under
        // another's key either fails its own read or spoils the final comparison.
        QVERIFY(valueRoundTrip<ContrastPreset>(json, 11));
        QVERIFY(valueRoundTrip<ExposurePreset>(json, -12));
        QVERIFY(valueRoundTrip<SaturationPreset>(json, 13));
        QVERIFY(valueRoundTrip<VibrancePreset>(json, 14));
        QVERIFY(valueRoundTrip<HuePreset>(json, 15));
        QVERIFY(valueRoundTrip<TemperaturePreset>(json, 16));
        QVERIFY(valueRoundTrip<TintPreset>(json, 17));
        QVERIFY(valueRoundTrip<ClarityPreset>(json, 18));
        const QJsonObject expected = parse(R"({"contrast":11,"exposure":-12,"saturation":13,"vibrance":14,
            "hue":15,"temp":16,"tint":17,"clarity.value":18})");
        // Comparing whole objects also catches extra keys. Order does not matter, because
        // QJsonObject compares by key.
        QCOMPARE(json, expected);
        QVERIFY(!json.contains("clarity"));
    }

    void singleValueReadEdges()
    {
        // A nested "clarity" object is not the flat key; wrong types read as 0.
        const QJsonObject json = parse(R"({"clarity":{"value":9},"contrast":"high","tint":2.5})");
        // Starting from 4 separates the outcomes: 4 means the key was not found and the record was
        // left alone, 0 means the key was found but held no whole number.
        ClarityPreset clarity{4};
        ContrastPreset contrast;
        contrast.value = 4;
        TintPreset tint{4};
        VibrancePreset vibrance{4};
        ClarityPreset::jsonToEffect(json, clarity);
        ContrastPreset::jsonToEffect(json, contrast);
        TintPreset::jsonToEffect(json, tint);
        VibrancePreset::jsonToEffect(json, vibrance);
        QCOMPARE(clarity.value, 4);
        QCOMPARE(contrast.value, 0);
        QCOMPARE(tint.value, 0);
        QCOMPARE(vibrance.value, 4);
    }

    void equalityIgnoresTuningFields()
    {
        const HslPreset a{1, 2, 3, 10, 20, 30};
        QVERIFY(a.isEqual(HslPreset{1, 2, 3, 0, 0, 0}));
        QVERIFY(!a.isEqual(HslPreset{1, 2, 4, 10, 20, 30}));

        ExposurePreset e1;
        ExposurePreset e2;
        // Curves and tables, like the contrast mean below, do not take part in equality. Two
        // records with the same value stay equal even if only one has had its tables filled.
        e2.curveUp = {QPointF(0, 0), QPointF(1, 1)};
        e2.tableUp = rampTable();
        e2.table[5] = 9;
        QVERIFY(e1.isEqual(e2));

        ContrastPreset c1;
        ContrastPreset c2;
        c2.mean = 3;
        QVERIFY(c1.isEqual(c2));

        TestSupport::LogCapture log;
        const PartExpPreset p{5, 1, 2, 3};
        // Logging is on here but only tuning members differ, and in the next check value differs
        // but logging is off. Neither may log, so the count is still 0 before the third
        // comparison, whose message has to show both values.
        QVERIFY(p.isEqual(PartExpPreset{5, 9, 9, 9}, true));
        QVERIFY(!p.isEqual(PartExpPreset{6, 1, 2, 3}, false));
        QCOMPARE(log.messages().size(), 0);
        QVERIFY(!p.isEqual(PartExpPreset{6, 1, 2, 3}, true));
        QCOMPARE(log.messages().size(), 1);
        QVERIFY(log.messages().first().contains(QLatin1String("5 6")));
    }

    void computeMean()
    {
        ContrastPreset contrast;
        // A leftover value that must be replaced: a null image gives 127 and does not keep the
        // earlier mean.
        contrast.mean = 5;
        contrast.computeMean(QImage());
        QCOMPARE(contrast.mean, 127);

        QImage black(1, 1, QImage::Format_ARGB32);
        black.fill(qRgba(0, 0, 0, 255));
        contrast.computeMean(black);
        // The mean runs over bytes, not colours, so alpha counts and opaque black is not 0. The
        // quotient 63.75 is truncated.
        QCOMPARE(contrast.mean, 63);  // (0 + 0 + 0 + 255) / 4

        QImage grey(7, 3, QImage::Format_Grayscale8);
        grey.fill(200);
        grey.setPixel(0, 0, qRgb(11, 11, 11));
        contrast.computeMean(grey);
        // One byte per pixel here: 20 pixels of 200 and one of 11 add up to 4011, and 4011 / 21 is
        // 191.
        QCOMPARE(contrast.mean, int((20 * 200 + 11) / 21));
    }

    void computeMeanSkipsRowPadding()
    {
        // Two RGB888 pixels per row fill 6 of the 8 bytes of a line; the
        // padding is 255 and must not count.
        std::vector<uchar> buffer(8 * 3, 255);
        for (int row = 0; row < 3; ++row)
            for (int i = 0; i < 6; ++i)
                buffer[size_t(row * 8 + i)] = uchar(10 * (i + 1));
        // QImage uses this memory without copying it, so buffer has to outlive the image. The
        // explicit line length of 8 creates the two padding bytes.
        const QImage padded(buffer.data(), 2, 3, 8, QImage::Format_RGB888);
        QCOMPARE(padded.bytesPerLine(), 8);
        ContrastPreset contrast;
        contrast.computeMean(padded);
        // Counting the padding would give (210 + 510) / 8 = 90 in place of 210 / 6 = 35.
        QCOMPARE(contrast.mean, 35);  // (10 + 20 + ... + 60) / 6
    }

    void updateTableFromOwnTables_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<float>("entry");
        QTest::addColumn<bool>("up");
        QTest::addColumn<int>("expected");
        // An entry is worked out as 255 * value / 100 * table entry, with the sign of value
        // choosing the up or the down table.
        QTest::newRow("half of half") << 50 << 0.5f << true << 63;  // 127.5 * 0.5
        QTest::newRow("full up") << 100 << 1.0f << true << 255;
        // Without a limit this would be -306.
        QTest::newRow("down above one clamps") << -100 << 1.2f << false << -255;
        // The plain product is about +30.6. A negative value may not brighten, so the result stops
        // at 0.
        QTest::newRow("down below zero clamps") << -40 << -0.3f << false << 0;
        // Rounding down would give -43, so this row tells truncation from flooring.
        QTest::newRow("down truncates toward zero") << -33 << 0.5f << false << -42;  // -42.075
    }

    void updateTableFromOwnTables()
    {
        QFETCH(int, value);
        QFETCH(float, entry);
        QFETCH(bool, up);
        QFETCH(int, expected);

        DocumentFallback::setBaseExposureProvider({});
        ExposurePreset exposure;
        exposure.value = value;
        // Both tables have the full 256 entries, so the record counts as complete and its own
        // numbers are used. Slot 77 carries the tested entry and its neighbour 76 must stay 0.
        // Reading the wrong table would show at once: value 50 with 0.9 gives 114, not 63.
        exposure.tableUp = QVector<float>(256, 0.0f);
        exposure.tableDown = QVector<float>(256, 0.0f);
        (up ? exposure.tableUp : exposure.tableDown)[77] = entry;
        (up ? exposure.tableDown : exposure.tableUp)[77] = 0.9f;  // the other table is not used
        exposure.updateTable();
        QCOMPARE(exposure.table[77], expected);
        QCOMPARE(exposure.table[76], 0);
    }

    void updateTableFallsBackToDocument()
    {
        FallbackReset reset;
        ExposurePreset base;
        base.curveUp = {QPointF(0, 0), QPointF(0.5, 0.7), QPointF(1, 1)};
        base.curveDown = {QPointF(0, 0), QPointF(1, 0.5)};
        // These ramps deliberately do not follow from the curves above. With curveDown ending at
        // 0.5, a table rebuilt from it would top out near -127, so the -255 expected further down
        // shows that published tables are taken as they are.
        base.tableUp = rampTable();
        base.tableDown = rampTable();

        // No document: the table stays as it was.
        DocumentFallback::setBaseExposureProvider({});
        ExposurePreset exposure;
        // A marker that must survive while there is no base, and must be overwritten with 0 once
        // one is published.
        exposure.table[10] = 42;
        exposure.updateTable();
        QCOMPARE(exposure.table[10], 42);
        QVERIFY(exposure.tableUp.isEmpty());

        // Value 0 with a document: zeros, and the document's curves are taken.
        DocumentFallback::publishBaseExposure(base);
        exposure.updateTable();
        for (int i = 0; i < 256; ++i)
            QCOMPARE(exposure.table[i], 0);
        QCOMPARE(exposure.curveUp, base.curveUp);
        QCOMPARE(exposure.tableDown, base.tableDown);

        // Incomplete own tables are replaced before the table is built.
        ExposurePreset partial;
        partial.value = -100;
        // Ten entries are too few, and the up table is empty. The whole 256-entry table has to
        // come from the base, after which value -100 and the ramp give -255 at the top and 0 at
        // the bottom.
        partial.tableDown = QVector<float>(10, 1.0f);
        partial.updateTable();
        QCOMPARE(partial.tableDown.size(), 256);
        QCOMPARE(partial.table[255], -255);
        QCOMPARE(partial.table[0], 0);

        // A copy keeps value, vectors and table.
        const ExposurePreset copy = partial;
        QCOMPARE(copy.table[255], -255);
        QCOMPARE(copy.curveDown, base.curveDown);

        // Publishing an empty optional withdraws the base, and asking for it then yields nothing.
        DocumentFallback::publishBaseExposure(std::nullopt);
        QVERIFY(!DocumentFallback::baseExposure());
    }

    void updateTableFromWorkerThreads()
    {
        FallbackReset reset;
        ExposurePreset base;
        base.tableUp = rampTable();
        base.tableDown = rampTable();
        DocumentFallback::publishBaseExposure(base);

        QVector<int> values;
        // Neighbouring jobs get 0 and 100 in turn, so a result stored in the wrong slot or mixed
        // between threads is likely to show as 0 against 255.
        for (int i = 0; i < 64; ++i)
            values << (i % 2 ? 100 : 0);
        QVector<int> results(values.size());
        // The pointer is taken once, before the threads start, because a non-const QVector access
        // may detach. Each job then writes only its own slot, and values is read through at(),
        // which never detaches.
        int *const out = results.data();
        TestSupport::runOnThreads(values.size(), [&values, out](int i) { out[i] = exposureTopEntry(values.at(i)); });
        for (int i = 0; i < values.size(); ++i) {
            // The main thread keeps publishing while the workers read.
            DocumentFallback::publishBaseExposure(base);
            QCOMPARE(results[i], values[i] ? 255 : 0);
        }
    }

    void temperatureResource()
    {
        const QImage image(QStringLiteral("://resources/temperature.png"));
        QVERIFY(!image.isNull());
        QCOMPARE(image.size(), QSize(200, 1));
        QVERIFY(image.hasAlphaChannel());
        for (int x = 0; x < image.width(); ++x)
            QCOMPARE(qAlpha(image.pixel(x, 0)), 255);
    }

    void temperatureReferenceColours_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("r");
        QTest::addColumn<int>("g");
        QTest::addColumn<int>("b");
        // The rows fit column = (value + 100) * 199 / 200, truncated: -100 gives column 0, 0 gives
        // 99, -80 gives 19 and 100 gives 199. Values beyond either end take the colour of the last
        // column on that side.
        QTest::newRow("-100") << -100 << 255 << 177 << 54;
        QTest::newRow("0") << 0 << 127 << 127 << 128;
        QTest::newRow("100") << 100 << 118 << 147 << 254;
        QTest::newRow("-80 is column 19") << -80 << -1 << -1 << -1;
        QTest::newRow("below range clamps") << -250 << 255 << 177 << 54;
        QTest::newRow("above range clamps") << 1000 << 118 << 147 << 254;
    }

    void temperatureReferenceColours()
    {
        QFETCH(int, value);
        QFETCH(int, r);
        QFETCH(int, g);
        QFETCH(int, b);
        TemperaturePreset temp;
        temp.value = value;
        temp.updateRefColor();
        // A negative r marks a row without an exact colour. Column 19 lies between the key columns
        // 10 and 20, whose red runs from 247 to 235 and blue from 59 to 65. The early return keeps
        // the -1 entries out of the exact checks.
        if (r < 0) {
            // Between listed columns: between their colours.
            QVERIFY(temp.refColor.r <= 247 && temp.refColor.r >= 235);
            QVERIFY(temp.refColor.b >= 59 && temp.refColor.b <= 65);
            return;
        }
        QCOMPARE(int(temp.refColor.r), r);
        QCOMPARE(int(temp.refColor.g), g);
        QCOMPARE(int(temp.refColor.b), b);
    }

    void temperatureGradientPassesThroughKeyColours()
    {
        const QImage image(QStringLiteral("://resources/temperature.png"));
        // Each entry is a column followed by its red, green and blue. The colours of columns 0, 99
        // and 199 also appear in temperatureReferenceColours_data(), so a changed image means
        // updating both places.
        const int keys[][4] = {{0, 255, 177, 54},  {10, 247, 174, 59},  {20, 235, 169, 65},  {30, 222, 164, 73},
                               {40, 207, 158, 82}, {50, 191, 152, 92},  {60, 175, 146, 101}, {70, 160, 140, 110},
                               {80, 146, 135, 117}, {90, 135, 131, 124}, {99, 127, 127, 128}, {110, 127, 128, 133},
                               {120, 126, 130, 144}, {130, 126, 133, 158}, {140, 126, 136, 173},
                               {150, 125, 139, 189}, {160, 125, 142, 205}, {170, 124, 145, 221},
                               {180, 122, 147, 235}, {190, 121, 147, 247}, {199, 118, 147, 254}};
        for (const auto &key : keys) {
            const QRgb p = image.pixel(key[0], 0);
            QCOMPARE(QVector<int>({qRed(p), qGreen(p), qBlue(p)}), QVector<int>({key[1], key[2], key[3]}));
        }
        // Smooth: no channel jumps by more than a few levels between neighbours.
        for (int x = 1; x < image.width(); ++x) {
            const QRgb a = image.pixel(x - 1, 0);
            const QRgb b = image.pixel(x, 0);
            // The steepest change between listed keys is 16 levels over ten columns, about 1.6 per
            // column, so a limit of 3 leaves room for rounding but still catches a hard step.
            QVERIFY(qAbs(qRed(a) - qRed(b)) <= 3 && qAbs(qGreen(a) - qGreen(b)) <= 3 && qAbs(qBlue(a) - qBlue(b)) <= 3);
        }
    }

    void temperatureFirstUseFromThreads()
    {
        QVector<int> values;
        for (int i = 0; i < 32; ++i)
            values << (i * 7) % 201 - 100;
        QVector<int> packed(values.size());
        int *const out = packed.data();
        TestSupport::runOnThreads(values.size(), [&values, out](int i) { out[i] = packedRefColor(values.at(i)); });
        for (int i = 0; i < values.size(); ++i)
            QCOMPARE(packed[i], packedRefColor(values[i]));
    }
};

QTEST_MAIN(TestTonePresets)
#include "tst_tonepresets.moc"
