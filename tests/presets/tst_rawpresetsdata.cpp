// The shipped RAW profiles and portrait presets read back into the Preset they were written from.
#include "presets/preset.h"
#include "testsupport.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QtTest>

// Both slots follow one path for each file: parse it, load it into a fresh Preset, write that to
// an empty object and compare the two objects.
class TestRawPresetsData : public QObject
{
    Q_OBJECT
private slots:
    void profilesRoundTrip()
    {
        const QDir folder(TestSupport::dataDir() + QStringLiteral("/rawPresets"));
        const QStringList files = folder.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
        // The fixed count keeps the test from passing on an empty or misplaced folder, where the
        // loop would not run at all. It has to change whenever a profile is added or removed.
        QCOMPARE(files.size(), 7);
        const QSize size(6000, 4000);
        for (const QString &name : files) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
            // Also catches text that does not parse, since that yields an empty object without a
            // name.
            QVERIFY2(!json.value(QStringLiteral("name")).toString().isEmpty(), qPrintable(name));
            Preset preset;
            preset.jsonToEffect(json, size);
            QJsonObject again;
            preset.toJson(again, size);
            // The name belongs to the file and not to the effect, so it is copied over before the
            // comparison.
            again.insert(QStringLiteral("name"), json.value(QStringLiteral("name")));
            // Equality works in both directions: a key in the file that Preset does not write back
            // fails, and so does a written key that the file lacks.
            QVERIFY2(again == json, qPrintable(name));
        }
    }

    // Six portrait presets, each with a name and the values of one face.
    void portraitsRoundTrip()
    {
        const QDir folder(TestSupport::dataDir() + QStringLiteral("/perfectPortrait"));
        const QStringList files = folder.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
        QCOMPARE(files.size(), 6);
        const QSize size(6000, 4000);
        QSet<QString> names;
        for (const QString &name : files) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
            names.insert(json.value(QStringLiteral("name")).toString());
            QVERIFY2(json.value(QStringLiteral("glamourJson")).isObject(), qPrintable(name));
            Preset preset;
            preset.jsonToEffect(json, size);
            QCOMPARE(preset.glamourPresets.size(), 1);
            // A face equal to the default would mean that nothing from glamourJson had arrived.
            QVERIFY2(!preset.glamourPresets.first().isEqual(GlamourPreset(), false, true), qPrintable(name));
            QJsonObject again;
            preset.toJson(again, size);
            again.insert(QStringLiteral("name"), json.value(QStringLiteral("name")));
            QVERIFY2(again == json, qPrintable(name));
        }
        // The set drops duplicates, so six entries for six files means that the names are all
        // different.
        QCOMPARE(names.size(), 6);
        QVERIFY(!names.contains(QString()));
    }
};

QTEST_MAIN(TestRawPresetsData)
#include "tst_rawpresetsdata.moc"
