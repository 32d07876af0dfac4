// The shipped RAW profiles read back into the Preset they were written from.
#include "presets/preset.h"
#include "testsupport.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

class TestRawPresetsData : public QObject
{
    Q_OBJECT
private slots:
    void profilesRoundTrip()
    {
        const QDir folder(TestSupport::dataDir() + QStringLiteral("/rawPresets"));
        const QStringList files = folder.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
        QCOMPARE(files.size(), 7);
        const QSize size(6000, 4000);
        for (const QString &name : files) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
            QVERIFY2(!json.value(QStringLiteral("name")).toString().isEmpty(), qPrintable(name));
            Preset preset;
            preset.jsonToEffect(json, size);
            QJsonObject again;
            preset.toJson(again, size);
            again.insert(QStringLiteral("name"), json.value(QStringLiteral("name")));
            QVERIFY2(again == json, qPrintable(name));
        }
    }
};

QTEST_MAIN(TestRawPresetsData)
#include "tst_rawpresetsdata.moc"
