/*
 * Checks how LUT files are listed, rendered to previews and converted from text cubes, using small
 * files written to temporary folders. The listing tests call the static catalogue functions
 * directly, while the run tests start the loader thread and read its signals after wait() has
 * returned. A run announces all placeholders first and then sends one preview for each table that
 * loads. Rendering goes through a CPU view registered with the engine in initTestCase(), so that
 * has to happen before any loader starts.
 */
#include "../enginetestview.h"
#include "engine/engine.h"
#include "engine/loaders/lutloader.h"
#include "platform/apppaths.h"
#include "platform/screenscale.h"
#include "presets/records/lutpreset.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Missing folders are created on the way. QVERIFY returns from this helper only, so after a failed
// open the calling test goes on, although it is already marked as failed.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A 2-point table mapping every colour to one colour.
void writeFlatLut(const QString &path, float r, float g, float b)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    std::vector<float> data;
    // A table with 2 points per axis has 2 * 2 * 2 = 8 entries of three floats, 24 values in all.
    // As all entries are equal, interpolating between them gives the same colour for every input.
    for (int i = 0; i < 8; ++i)
        data.insert(data.end(), {r, g, b});
    LutPreset lut;
    QVERIFY(lut.setTable(2, data));
    QVERIFY(lut.save(path));
}

// Writes the size line and the 8 rows a cube of size 2 needs, with the value repeated for red,
// green and blue.
QByteArray cubeText(float value)
{
    QByteArray text = "LUT_3D_SIZE 2\n";
    for (int i = 0; i < 8; ++i)
        text += QByteArray::number(value) + ' ' + QByteArray::number(value) + ' ' + QByteArray::number(value) + '\n';
    return text;
}

// Cuts at the first dot, so 10.cube.bin becomes 10 and the expected lists stay short.
QStringList baseNames(const QStringList &paths)
{
    QStringList names;
    for (const QString &p : paths)
        names << QFileInfo(p).fileName().section(QLatin1Char('.'), 0, 0);
    return names;
}

} // namespace

class TestLutLoader : public QObject
{
    Q_OBJECT
    EngineTestView view;

    // A loader over lib/ and user/ below root with a 30 x 20 grey source.
    static void setUp(LutLoader &loader, const QString &root)
    {
        // The folders need not exist; each test writes just the files it wants below them. The
        // sizes belong together: a source of 60 x 40 at scale 0.5 gives the 30 x 20 thumbnail, and
        // the grey image has that size already.
        loader.libraryRoot = root + QStringLiteral("/lib");
        loader.userRoot = root + QStringLiteral("/user");
        loader.thumbnailWidth = 30;
        loader.thumbnailHeight = 20;
        loader.thumbnailScale = 0.5f;
        loader.sourceSize = QSize(60, 40);
        QImage source(30, 20, QImage::Format_RGB888);
        source.fill(QColor(128, 128, 128));
        loader.images[2] = source;
    }

private slots:
    void initTestCase()
    {
        // Effect travels through signals and is read back from QVariant by the spies, which needs
        // the type to be registered before the first run.
        Effect::registerMetaTypes();
        Engine::setUseGpu(false);
        // The view is a member of the test object, so it outlives every loader started by the
        // tests.
        Engine::instance()->setCpuRenderer(&view);
        setScreenScaleFactor(1.0f);
    }

    void displayOrder_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QByteArray>("order");
        QTest::addColumn<QStringList>("expected");
        const QStringList three{"1.cube.bin", "10.cube.bin", "2.cube.bin"};
        // As plain strings 10 would sort before 2; in number order it comes last.
        QTest::newRow("natural order") << three << QByteArray() << QStringList{"1", "2", "10"};
        // The line for 10 moves it to the front, its repetition does not list it twice, and the
        // name without a file is passed over. Files the order does not mention follow in natural
        // order.
        QTest::newRow("order file") << three << QByteArray("10.cube.bin\nabsent.cube.bin\n10.cube.bin")
                                    << QStringList{"10", "1", "2"};
        // The first line has a trailing blank and the second differs in case, so neither matches.
        // Only the last line counts, which puts 2 first and leaves 1 and 10 in natural order.
        QTest::newRow("exact lines only") << three << QByteArray("2.cube.bin \n10.CUBE.BIN\n\n2.cube.bin\n")
                                          << QStringList{"2", "1", "10"};
        // Only names that end in .cube.bin are taken; a further ending after it, as in
        // a.cube.bin.txt, rules a file out.
        QTest::newRow("other files ignored") << QStringList{"b.cube.bin", "a.cube", "order.dat", "a.cube.bin.txt"}
                                             << QByteArray() << QStringList{"b"};
    }
    void displayOrder()
    {
        QFETCH(QStringList, files);
        QFETCH(QByteArray, order);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        for (const QString &name : files)
            writeFile(dir.filePath(QStringLiteral("lut/") + name), "x");
        const QStringList paths = LutLoader::catalogue({dir.filePath(QStringLiteral("lut"))}, order);
        QCOMPARE(baseNames(paths), expected);
        for (const QString &path : paths)
            QVERIFY(QFileInfo(path).isAbsolute() && QFileInfo(path).isFile());
    }

    void userFilesComeFirstAndShadowShippedOnes()
    {
        QTemporaryDir dir;
        for (const char *f : {"lib/lut/a.cube.bin", "lib/lut/c.cube.bin", "user/lut/c.cube.bin", "user/lut/b.cube.bin"})
            writeFile(dir.filePath(QLatin1String(f)), "x");
        LutLoader loader;
        setUp(loader, dir.path());
        // Both folders hold c, and the user's copy stands for it. The order text lifts the shipped
        // a to the front, so an order entry outweighs the user folder's precedence.
        const QStringList paths = LutLoader::catalogue(loader.folders(), "a.cube.bin");
        QCOMPARE(baseNames(paths), (QStringList{"a", "b", "c"}));
        QVERIFY(paths[2].startsWith(dir.filePath(QStringLiteral("user/lut/"))));
        QVERIFY(paths[0].startsWith(dir.filePath(QStringLiteral("lib/lut/"))));
    }

    void displayNameIsTheNameUpToTheFirstDot()
    {
        // The dot in the folder name lut.d must not count: the path is stripped before the name is
        // cut.
        QCOMPARE(LutLoader::displayName(QStringLiteral("/x/lut.d/a.b.cube.bin")), QStringLiteral("a"));
        QCOMPARE(LutLoader::displayName(QStringLiteral("Warm.cube.bin")), QStringLiteral("Warm"));
    }

    // Placeholders first, then one preview per LUT that loads, rendered through it;
    // a broken file keeps its placeholder and leaves a log line.
    void runRendersEveryLoadableLut()
    {
        QTemporaryDir dir;
        writeFlatLut(dir.filePath(QStringLiteral("lib/lut/1.cube.bin")), 1, 0, 0);
        writeFile(dir.filePath(QStringLiteral("lib/lut/2.cube.bin")), "broken");
        writeFlatLut(dir.filePath(QStringLiteral("lib/lut/3.cube.bin")), 0, 0, 1);
        LutLoader loader;
        setUp(loader, dir.path());
        // The spies are connected before the start and record from the loader's thread, so they
        // may only be read once wait() has returned.
        QSignalSpy dummies(&loader, &LutLoader::prepareDummy);
        QSignalSpy loaded(&loader, &LutLoader::lutLoaded);
        TestSupport::LogCapture log;
        loader.start();
        QVERIFY(loader.wait(60000));
        QCOMPARE(dummies.count(), 1);
        // The broken file is in this list too, because the placeholders are announced before any
        // table is read.
        QCOMPARE(baseNames(dummies.first().at(0).toStringList()), (QStringList{"1", "2", "3"}));
        QCOMPARE(dummies.first().at(1).toSize(), QSize(30, 20));
        // Three files were announced but the second has no valid table, so only the first and the
        // third send a preview.
        QCOMPARE(loaded.count(), 2);
        const Effect red = loaded.at(0).at(0).value<Effect>();
        const Effect blue = loaded.at(1).at(0).value<Effect>();
        QCOMPARE(QFileInfo(red.path).fileName(), QStringLiteral("1.cube.bin"));
        QCOMPARE(red.name, QStringLiteral("1"));
        QCOMPARE(red.preview.size(), QSize(30, 20));
        // The second file failed: the third is not shown through the first one's table.
        QCOMPARE(QColor(red.preview.pixel(5, 2)), QColor(255, 0, 0));
        // Blue proves that the third file's own table was used; a table left over from the first
        // would give red.
        QCOMPARE(QColor(blue.preview.pixel(5, 2)), QColor(0, 0, 255));
        QVERIFY(log.contains(QStringLiteral("placeholder stays")));
        // Nothing of the run stays in the loader.
        QVERIFY(loader.results.isEmpty());
    }

    void abortStopsBeforeTheNextLut()
    {
        QTemporaryDir dir;
        for (int i = 1; i <= 4; ++i)
            writeFlatLut(dir.filePath(QStringLiteral("lib/lut/%1.cube.bin").arg(i)), 0.5f, 0.5f, 0.5f);
        LutLoader loader;
        setUp(loader, dir.path());
        QSignalSpy dummies(&loader, &LutLoader::prepareDummy);
        int previews = 0;
        // The direct connection runs the lambda in the loader's thread, inside the emit, so the
        // flag is set before the loader can go on to the third table. A queued call would wait for
        // the event loop of the test thread, which is blocked in wait().
        connect(&loader, &LutLoader::lutLoaded, &loader, [&](const Effect &) {
            if (++previews == 2)
                loader.abort = true;
        }, Qt::DirectConnection);
        loader.start();
        QVERIFY(loader.wait(60000));
        // The stop request does not shorten the placeholder list, which went out before the first
        // preview.
        QCOMPARE(dummies.first().at(0).toStringList().size(), 4);
        QCOMPARE(previews, 2);
    }

    void convertWritesTheLoadableCubesIntoTheTarget()
    {
        QTemporaryDir dir;
        const QString user = dir.filePath(QStringLiteral("user/lut")), lib = dir.filePath(QStringLiteral("lib/lut"));
        writeFile(QDir(lib).filePath(QStringLiteral("good.cube")), cubeText(0.25f));
        // One row where size 2 needs eight, so this file does not load and must not be counted.
        writeFile(QDir(lib).filePath(QStringLiteral("broken.cube")), "LUT_3D_SIZE 2\n0 0 0\n");
        writeFile(QDir(user).filePath(QStringLiteral("good.cube")), cubeText(0.75f));
        // The user folder is both the first source and the target. Its good.cube takes precedence
        // over the shipped one of the same name, so one file is written from three sources.
        QCOMPARE(LutLoader::convert({user, lib}, user), 1);
        QCOMPARE(QDir(user).entryList({QStringLiteral("*.bin")}), QStringList{"good.cube.bin"});
        QVERIFY(QDir(lib).entryList({QStringLiteral("*.bin")}).isEmpty());
        QFile first(QDir(user).filePath(QStringLiteral("good.cube.bin")));
        QVERIFY(first.open(QIODevice::ReadOnly));
        // The bytes are kept to compare with the second conversion, and the file is closed before
        // that conversion writes it again.
        const QByteArray bytes = first.readAll();
        first.close();
        // The user's file won: its table maps everything to 0.75.
        LutPreset lut;
        QVERIFY(lut.load(first.fileName()));
        QCOMPARE(lut.table()->data[0], 0.75f);
        // Twice rewrites the same file.
        QCOMPARE(LutLoader::convert({user, lib}, user), 1);
        QVERIFY(first.open(QIODevice::ReadOnly));
        QCOMPARE(first.readAll(), bytes);
    }

    // The engine's loader reads the per-user folder and the shipped one.
    void engineLoaderReadsBothRoots()
    {
        LutLoader *loader = Engine::instance()->lutLoader;
        QVERIFY(loader);
        QCOMPARE(Engine::instance()->loader(Engine::LoaderSlot::Lut), static_cast<QThread *>(loader));
        // The user folder has to come first, since catalogue() and convert() prefer the earlier
        // folder when names clash.
        QCOMPARE(loader->folders(), (QStringList{QDir(AppPaths::userDataPath()).filePath(QStringLiteral("lut")),
                                                 QDir(AppPaths::dataRoot()).filePath(QStringLiteral("lut"))}));
    }
};

QTEST_MAIN(TestLutLoader)
#include "tst_lutloader.moc"
