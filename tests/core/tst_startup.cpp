// Start-up helpers: plug-in paths, registered value types, the first-run marker.
#include "core/startup.h"
#include "presets/effect.h"
#include "presets/records/clipartpreset.h"
#include "testsupport.h"

#include <QSequentialIterable>
#include <QSettings>
#include <QtTest>

// Each slot below calls a static Startup function directly, so no case depends on the state
// another leaves behind.
class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void pluginPaths_data()
    {
        QTest::addColumn<QString>("dir");
        QTest::addColumn<QStringList>("added");
        // The order counts as well as the content, because the lists are compared element by
        // element: the folder itself first, then its three subfolders.
        const QStringList sub = {"/opt/t", "/opt/t/platforms", "/opt/t/imageformats", "/opt/t/iconengines"};
        QTest::newRow("absolute") << "/opt/t" << sub;
        QTest::newRow("trailing slash cleaned") << "/opt/t/" << sub;
        // A relative folder adds nothing, so the current list must come back as it was.
        QTest::newRow("relative to the start folder") << "bin" << QStringList();
        QTest::newRow("current folder") << "." << QStringList();
        QTest::newRow("unknown") << QString() << QStringList();
    }
    void pluginPaths()
    {
        QFETCH(QString, dir);
        QFETCH(QStringList, added);
        // One of the folders is already in the list, so it must keep its place and not be added
        // twice. For /opt/t the result has five entries: the two given here, then /opt/t,
        // /opt/t/imageformats and /opt/t/iconengines.
        const QStringList current = {"/usr/lib/qt5/plugins", "/opt/t/platforms"};
        QStringList expected = current;
        for (const QString &path : added)
            if (!expected.contains(path))
                expected << path;
        const QStringList paths = Startup::pluginPaths(current, dir);
        QCOMPARE(paths, expected);
        for (const QString &path : paths)
            QVERIFY2(QDir::isAbsolutePath(path), qPrintable(path));
    }

    void executableDirIsAbsolute()
    {
        // Even a relative program name must give the absolute folder that Qt itself reports.
        const QString dir = Startup::executableDir("relative/name");
        QVERIFY(QDir::isAbsolutePath(dir));
        QCOMPARE(dir, QCoreApplication::applicationDirPath());
    }

    void metaTypes()
    {
        Startup::registerMetaTypes();
        Startup::registerMetaTypes(); // once or twice: the same types
        // The lookup goes by the exact spelling, and a name that was not registered gives
        // UnknownType.
        for (const char *name : {"Effect", "EffectList", "ClipartPreset", "rgb8"})
            QVERIFY2(QMetaType::type(name) != QMetaType::UnknownType, name);
        // Only the second effect has a name, so reading it back at index 1 shows that both order
        // and content survive the generic access through QVariant.
        EffectList list(2);
        list[1].name = QStringLiteral("second");
        const QVariant value = QVariant::fromValue(list);
        QVERIFY(value.canConvert<QVariantList>());
        const QSequentialIterable items = value.value<QSequentialIterable>();
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.at(1).value<Effect>().name, QStringLiteral("second"));
    }

    // Written once, at the end of the first run; its presence is what counts.
    void firstRunMarker()
    {
        // Settings outlast the process, so a key left by an earlier run would make the first call
        // below return false.
        QSettings().remove(QStringLiteral("firstRun"));
        QVERIFY(Startup::recordFirstRun());
        QCOMPARE(QSettings().value(QStringLiteral("firstRun")), QVariant(false));
        QVERIFY(!Startup::recordFirstRun());
        // Even a stored true counts as a marker: the call returns false and leaves the value
        // alone.
        QSettings().setValue(QStringLiteral("firstRun"), true);
        QVERIFY(!Startup::recordFirstRun());
        QCOMPARE(QSettings().value(QStringLiteral("firstRun")).toBool(), true);
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
