// The function search's map reader and the values its entries write.
#include "gui/shell/search/searchmap.h"
#include "gui/shell/search/searchwidget.h"
#include "platform/apppaths.h"
#include "presets/preset.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <limits>

// Covers two stages of the function search: SearchMap turns a JSON object of key names and phrase
// arrays into entries, and SearchActions::applyValue writes an entry's number into a Preset. The
// tests name keys as text and look up the index through keyIndex, so the table order matters only
// where it is checked on purpose. Each function ending in _data fills rows for the function it is
// named after, which Qt Test runs once per row. No init or cleanup exists here, so the test that
// writes map files also removes them.
class TestSearchMap : public QObject
{
    Q_OBJECT

    static int key(const char *name) { return SearchMap::keyIndex(QLatin1String(name)); }

    // Creates the parent folders first, because QFile::open does not. A short write counts as
    // failure. The file is closed when the local QFile goes out of scope, so the bytes are on disk
    // before the caller looks the path up.
    static bool writeFile(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    }

private slots:
    void keyTable()
    {
        // A set drops duplicates, so its size equals KeyCount only if no two rows of the table
        // share a name.
        QSet<QString> names;
        for (int i = 0; i < SearchMap::KeyCount; ++i)
            names.insert(QLatin1String(SearchMap::keys()[i].name));
        QCOMPARE(names.size(), SearchMap::KeyCount);
        // These four positions pin the table order, which is also the order of parsed entries.
        // Inserting a row at the front would move 0, 23, 37 and 71 all by one.
        QCOMPARE(key("modeCropActivate"), 0);
        QCOMPARE(key("modeCropActivate.rotate"), 23);
        QCOMPARE(key("modeFacePlasticActivate"), 37);
        QCOMPARE(key("modeDenoise.value"), 71);
        // The sticker asks for the text tool; the curve preset opens curves directly.
        QCOMPARE(SearchMap::activationSignal(SearchMap::keys()[key("modeStickerActivate")]),
                 QStringLiteral("modeLabelActivate"));
        QCOMPARE(SearchMap::activationSignal(SearchMap::keys()[key("modeCurveActivate.preset")]),
                 QStringLiteral("modeCurveActivate"));
        // The suffix is the part after the dot, here "teeth". The sticker key has no dot and still
        // yields "sticker", which tells it apart from the label key whose activation signal it
        // shares.
        QCOMPARE(SearchMap::panelSuffix(SearchMap::keys()[key("modeGlamourActivate.teeth")]), QStringLiteral("teeth"));
        QCOMPARE(SearchMap::panelSuffix(SearchMap::keys()[key("modeStickerActivate")]), QStringLiteral("sticker"));
        QCOMPARE(SearchMap::panelSuffix(SearchMap::keys()[key("modeLabelActivate")]), QString());
        // Every icon is among the compiled resources.
        for (int i = 0; i < SearchMap::KeyCount; ++i)
            QVERIFY2(QFile::exists(QLatin1String(SearchMap::keys()[i].icon)), SearchMap::keys()[i].icon);
        QVERIFY(QFile::exists(QStringLiteral("://resources/icons/16/search.png")));
    }

    void splitPhrase_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<double>("value");
        QTest::newRow("space and number") << "Exposure +20 [20]" << "Exposure +20" << 20.0;
        // The character before the bracket is dropped whatever it is. The bracket stands at index
        // 8, so 7 characters remain, and a map author has to put a space there.
        QTest::newRow("no space loses a letter") << "Exposure[20]" << "Exposur" << 20.0;
        QTest::newRow("decimal point") << "Tint [-12.5]" << "Tint" << -12.5;
        QTest::newRow("not a number") << "Blur [much]" << "Blur" << 0.0;
        QTest::newRow("no brackets") << "Exposure" << "Exposure" << 0.0;
        // Without a closing bracket nothing is cut: the whole text stays the phrase and the value
        // is 0.
        QTest::newRow("only opening bracket") << "Exposure [20" << "Exposure [20" << 0.0;
        QTest::newRow("bracket first") << "[20] Exposure" << "" << 20.0;
        // A closing bracket anywhere is enough for the cut. The opening one is at index 5, so the
        // phrase is the first 4 characters, but no number can be read between the two and the
        // value is 0.
        QTest::newRow("closing before opening") << "a] b [5" << "a] b" << 0.0;
        // Infinity counts as no number and gives 0, unlike a finite huge value, which is held at
        // the bound of 100.
        QTest::newRow("infinite") << "Exposure [inf]" << "Exposure" << 0.0;
        QTest::newRow("huge is clamped") << "Exposure [1e300]" << "Exposure" << 100.0;
        QTest::newRow("below range") << "Exposure [-500]" << "Exposure" << -100.0;
    }

    void splitPhrase()
    {
        QFETCH(QString, text);
        QFETCH(QString, phrase);
        QFETCH(double, value);
        // The text travels as the single phrase of a known key, since phrases under an unknown key
        // would be skipped and leave no entry to check.
        const QJsonObject object{{"modeCCBasicActivate.exposure", QJsonArray{text}}};
        QVector<SearchMap::Entry> entries;
        QCOMPARE(SearchMap::parse(QJsonDocument(object).toJson(), entries), SearchMap::Result::Ok);
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0].phrase, phrase);
        QCOMPARE(entries[0].value, value);
    }

    void parse()
    {
        // The keys are deliberately out of table order, and two members must yield nothing: the
        // unknown key and the one holding a string instead of an array. Seven entries remain.
        const QByteArray json = R"({
            "modeDenoise.value": ["Denoise [40]"],
            "modeCropActivate": ["Crop", 7, "Cut"],
            "unknownKey": ["Nothing"],
            "modeGrainActivate": "not an array",
            "modeEffectsActivate": ["Vintage looks [Vintage]", "Effects"],
            "modeCCBasicActivate.exposure": ["Crop"]
        })";
        QVector<SearchMap::Entry> entries;
        QCOMPARE(SearchMap::parse(json, entries), SearchMap::Result::Ok);
        QStringList phrases;
        for (const SearchMap::Entry &entry : entries)
            phrases << QLatin1String(SearchMap::keys()[entry.key].name) + QLatin1Char('/') + entry.phrase;
        // Key order of the table, then file order; a non-string is an empty phrase.
        QCOMPARE(phrases, (QStringList{"modeCropActivate/Crop", "modeCropActivate/", "modeCropActivate/Cut",
                                       "modeEffectsActivate/Vintage looks", "modeEffectsActivate/Effects",
                                       "modeCCBasicActivate.exposure/Crop", "modeDenoise.value/Denoise"}));
        // Bracket text that is no number survives as the entry's name. Index 3 is the first
        // effects entry, after the three crop ones. Without brackets the name stays empty.
        QCOMPARE(entries[3].name, QStringLiteral("Vintage"));
        QCOMPARE(entries[4].name, QString());
        QCOMPARE(entries[6].value, 40.0);

        QString error;
        QCOMPARE(SearchMap::parse("{ not json", entries, &error), SearchMap::Result::InvalidJson);
        QVERIFY(!error.isEmpty());
        // An array at the top level is valid JSON without keys, hence Ok with no entries. The same
        // vector held seven entries earlier, so the check also shows that old ones do not linger.
        QCOMPARE(SearchMap::parse("[1, 2]", entries), SearchMap::Result::Ok);
        QVERIFY(entries.isEmpty());
    }

    void languageFileFirst()
    {
        const QString user = QDir(AppPaths::userDataPath()).filePath(QStringLiteral("searchMap"));
        // Codes without a shipped map of their own.
        QVERIFY(writeFile(user + QStringLiteral("/sm.json"), "{}"));
        // The files appear one at a time, so each lookup shows one step of the order: the common
        // file serves "nl" until sm_nl.json exists beside it, while "cs" keeps getting the common
        // one.
        QCOMPARE(SearchMap::filePath(QStringLiteral("nl")), user + QStringLiteral("/sm.json"));
        QVERIFY(writeFile(user + QStringLiteral("/sm_nl.json"), "{}"));
        QCOMPARE(SearchMap::filePath(QStringLiteral("nl")), user + QStringLiteral("/sm_nl.json"));
        QCOMPARE(SearchMap::filePath(QStringLiteral("cs")), user + QStringLiteral("/sm.json"));
        // A shipped language map comes before the common one.
        QCOMPARE(QFileInfo(SearchMap::filePath(QStringLiteral("de"))).fileName(), QStringLiteral("sm_de.json"));
        // The user folder outlives this function, and a leftover map there would be found by later
        // lookups.
        QDir(user).removeRecursively();
    }

    void shippedMap_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name : {"sm.json", "sm_fr.json", "sm_it.json", "sm_de.json"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    // The shipped maps (English and the translated ones) name every key, and only those.
    void shippedMap()
    {
        QFETCH(QString, name);
        QFile file(QDir(TestSupport::dataDir()).filePath(QStringLiteral("searchMap/") + name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
        // Equal counts plus the check below that every key is known prove that both sets are the
        // same, because the table's names are unique and a QJsonObject holds a key once.
        QCOMPARE(object.size(), SearchMap::KeyCount);
        for (auto it = object.begin(); it != object.end(); ++it) {
            QVERIFY2(key(it.key().toLatin1().constData()) >= 0, qPrintable(it.key()));
            QVERIFY(!it.value().toArray().isEmpty());
        }
        QVector<SearchMap::Entry> entries;
        // The first readAll left the position at the end, so without the rewind parse would get no
        // bytes.
        file.seek(0);
        QCOMPARE(SearchMap::parse(file.readAll(), entries), SearchMap::Result::Ok);
        for (const SearchMap::Entry &entry : entries)
            QVERIFY(!entry.phrase.isEmpty());
    }

    void applyValue_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("result");
        // The fraction is cut toward zero. 12.9 gives 12 where rounding would give 13, and -12.9
        // gives -12 where rounding down would give -13.
        QTest::newRow("exposure 12.9") << "modeCCBasicActivate.exposure" << 12.9 << 12;
        QTest::newRow("exposure -12.9") << "modeCCBasicActivate.exposure" << -12.9 << -12;
        QTest::newRow("blacks") << "modeCCBasicActivate.blacks" << -20.0 << -20;
        QTest::newRow("highlights") << "modeCCBasicActivate.highlights" << 33.3 << 33;
        QTest::newRow("grain not negative") << "modeGrainActivate.strength" << -5.0 << 0;
        QTest::newRow("denoise") << "modeDenoise.value" << 40.0 << 40;
        // NaN has to be caught before the conversion to int, which C++ leaves undefined for it.
        QTest::newRow("not a number") << "modeCCBasicActivate.contrast" << std::numeric_limits<double>::quiet_NaN() << 0;
    }

    void applyValue()
    {
        QFETCH(QString, key);
        QFETCH(double, value);
        QFETCH(int, result);
        Preset preset;
        QVERIFY(SearchActions::applyValue(SearchMap::keyIndex(key), value, preset));
        // Picks the field by the end of the key, and any other ending falls through to contrast. A
        // new row for another field therefore needs its own branch here. Highlights and blacks
        // live in partExp at 0 and 3.
        const int written = key.endsWith(QLatin1String("exposure"))      ? preset.exposure.value
                            : key.endsWith(QLatin1String("blacks"))      ? preset.partExp[3].value
                            : key.endsWith(QLatin1String("highlights"))  ? preset.partExp[0].value
                            : key.endsWith(QLatin1String("strength"))    ? preset.grainPreset.value
                            : key.endsWith(QLatin1String("value"))       ? preset.denoisePreset.strength
                                                                          : preset.contrast.value;
        QCOMPARE(written, result);
    }

    void cropRotation_data()
    {
        QTest::addColumn<double>("angle");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("written");
        QTest::addColumn<double>("result");
        QTest::newRow("90 turns the frame") << 10.0 << 90.0 << false << 10.0;
        QTest::newRow("-90 turns the frame") << 10.0 << -90.0 << false << 10.0;
        // The sum is wrapped by a full turn: 170 + 15 = 185, and 185 - 360 = -175.
        QTest::newRow("170 + 15") << 170.0 << 15.0 << true << -175.0;
        QTest::newRow("-170 - 15") << -170.0 << -15.0 << true << 175.0;
        // The return value reports that the angle was handled, not that it changed: adding 0 still
        // answers true.
        QTest::newRow("0 keeps") << 12.5 << 0.0 << true << 12.5;
        QTest::newRow("near 90 is not 90") << 0.0 << 90.001 << true << 90.001;
    }

    void cropRotation()
    {
        QFETCH(double, angle);
        QFETCH(double, value);
        QFETCH(bool, written);
        QFETCH(double, result);
        Preset preset;
        preset.cropPreset.angle = float(angle);
        QCOMPARE(SearchActions::applyValue(key("modeCropActivate.rotate"), value, preset), written);
        // The expected angle is narrowed to float like the stored one, so 90.001 is compared at
        // the same precision.
        QCOMPARE(preset.cropPreset.angle, float(result));
    }

    void flipTwiceRestores()
    {
        Preset preset;
        const int flip = key("modeGeometryActivate.flipHorizontal");
        // The flip is a toggle: the same call with the same value 1 sets the flag first and clears
        // it the second time.
        SearchActions::applyValue(flip, 1, preset);
        QVERIFY(preset.geometryPreset.flipHorizontal);
        QVERIFY(!preset.geometryPreset.flipVertical);
        SearchActions::applyValue(flip, 1, preset);
        QVERIFY(!preset.geometryPreset.flipHorizontal);
        // Keys whose panel does all the work write nothing.
        QVERIFY(!SearchActions::applyValue(key("modeGeometryActivate.flip"), 5, preset));
        // Two flips and one call that wrote nothing must leave the preset equal to a fresh one.
        QVERIFY(preset.isEqual(Preset(), false, false, false));
    }
};

QTEST_MAIN(TestSearchMap)
#include "tst_searchmap.moc"
