/*
 * Runs the effects loader over folders of effect files written to a temporary directory and checks
 * what it hands out. A run first emits one list of placeholders, one for each file found, and then
 * one signal for each effect that could be read and rendered. The tests therefore fill in the
 * loader's fields and connect their spies before start(), and look at the results after wait().
 * Other cases call the loading order, the worker count and the preview renderer directly, or add a
 * single effect through the engine, which needs an open document and a panel.
 */
#include "../enginetestview.h"
#include "engine/engine.h"
#include "engine/loaders/effectsloader.h"
#include "gui/panels/effects/effectswidget.h"
#include "platform/screenscale.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    // Opening a file for writing does not create its folders, so they are made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A failure marks the test as failed but returns from this helper only; the caller goes on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Writes a preset as an effect file, with the name beside the preset's own keys. The contrast is
// not zero by default, so that the rendered preview differs from the source. The size given to
// toJson is the source size that setUp gives the loader.
void writeEffect(const QString &path, const QString &name, int contrast = 20)
{
    QJsonObject json;
    Preset preset;
    preset.contrast.value = contrast;
    preset.toJson(json, QSize(60, 40));
    json.insert(QStringLiteral("name"), name);
    writeFile(path, QJsonDocument(json).toJson());
}

// Shortens each path to its folder and base name, such as "A/1" for lib/effects/A/1.json, so that
// orders can be compared without the temporary directory.
QStringList fileNames(const QVector<EffectsLoader::Entry> &order)
{
    QStringList names;
    for (const EffectsLoader::Entry &e : order)
        names << QFileInfo(e.path).dir().dirName() + QLatin1Char('/') + QFileInfo(e.path).completeBaseName();
    return names;
}

QStringList paths(const EffectList &effects)
{
    QStringList list;
    for (const Effect &e : effects)
        list << e.path;
    return list;
}

} // namespace

class TestEffectsLoader : public QObject
{
    Q_OBJECT
    EngineTestView view;

    // A loader over library and user folders below root, with a 30 x 20 source.
    static void setUp(EffectsLoader &loader, const QString &root)
    {
        // The loader works on its own thread once started, so these fields are filled in before
        // start().
        loader.libraryRoot = root + QStringLiteral("/lib");
        loader.userRoot = root + QStringLiteral("/user");
        loader.thumbnailWidth = 30;
        loader.thumbnailHeight = 20;
        // The ratio of thumbnail to source: 30 / 60 and 20 / 40 are both 0.5. The image below has
        // the thumbnail's size to match.
        loader.thumbnailScale = 0.5f;
        loader.sourceSize = QSize(60, 40);
        QImage source(30, 20, QImage::Format_RGB888);
        source.fill(QColor(90, 120, 150));
        loader.images[2] = source;
    }

private slots:
    void initTestCase()
    {
        // The signal spies store effects and lists of them in QVariant, which needs these types
        // registered.
        Effect::registerMetaTypes();
        Engine::setUseGpu(false);
        // The engine is shared by all tests here, so the view it gets is a member of the test
        // object and not a local of one slot.
        Engine::instance()->setCpuRenderer(&view);
        // Fixes the scale, so that expected preview sizes do not depend on the screen.
        setScreenScaleFactor(1.0f);
    }

    void categoriesInterleave()
    {
        QTemporaryDir dir;
        // Category A has three files and B has one. Taking one from each category in turn gives
        // A/1, B/1, and once B is used up the rest of A follows.
        for (const char *f : {"lib/effects/A/1.json", "lib/effects/A/2.json", "lib/effects/A/3.json", "lib/effects/B/1.json"})
            writeEffect(dir.filePath(QLatin1String(f)), QStringLiteral("e"));
        const QVector<EffectsLoader::Entry> order =
            EffectsLoader::loadingOrder(dir.filePath(QStringLiteral("lib/effects")), dir.filePath(QStringLiteral("user/effects")));
        QCOMPARE(fileNames(order), (QStringList{"A/1", "B/1", "A/2", "A/3"}));
        QCOMPARE(order[1].category, QStringLiteral("B"));

        // The run hands out placeholders in the same order, all alike, before any effect.
        EffectsLoader loader;
        setUp(loader, dir.path());
        // The spies are connected before start(), since the single placeholder signal could
        // otherwise be missed. They record in the emitting thread, so they are read only after
        // wait().
        QSignalSpy dummies(&loader, &EffectsLoader::prepareDummy);
        QSignalSpy loaded(&loader, &EffectsLoader::effectLoaded);
        loader.start();
        QVERIFY(loader.wait(60000));
        QCOMPARE(dummies.count(), 1);
        const EffectList placeholders = dummies.first().at(0).value<EffectList>();
        QCOMPARE(placeholders.size(), 4);
        for (int i = 0; i < 4; ++i) {
            // A placeholder already carries the path of its file, but its name stays empty and its
            // preview is the same picture as all the others.
            QCOMPARE(placeholders[i].path, order[i].path);
            QVERIFY(placeholders[i].name.isEmpty());
            QCOMPARE(placeholders[i].preview.size(), QSize(30, 20));
            QCOMPARE(placeholders[i].preview, placeholders[0].preview);
        }
        QCOMPARE(loaded.count(), 4);
        const Effect first = loaded.first().at(0).value<Effect>();
        QCOMPARE(first.path, order[0].path);
        QCOMPARE(first.preset.contrast.value, 20);
        // The preview is the source rendered with the effect.
        QCOMPARE(first.preview.size(), QSize(30, 20));
        // Both pictures have the same size, so an effect that was not applied would make them
        // equal.
        QVERIFY(first.preview != loader.images[2]);
        QCOMPARE(loader.results.size(), 4);
    }

    void numericOrderInLibraryOnly()
    {
        QTemporaryDir dir;
        // The names are chosen so that the two orders differ: by number they run 1, 2, 10, while
        // as text "10 a" comes before "2 b".
        for (const char *name : {"10 a", "2 b", "1 c"}) {
            writeEffect(dir.filePath(QStringLiteral("lib/effects/C/%1.json").arg(QLatin1String(name))), QStringLiteral("e"));
            writeEffect(dir.filePath(QStringLiteral("user/effects/%1.json").arg(QLatin1String(name))), QStringLiteral("e"));
        }
        const QVector<EffectsLoader::Entry> order =
            EffectsLoader::loadingOrder(dir.filePath(QStringLiteral("lib/effects")), dir.filePath(QStringLiteral("user/effects")));
        QStringList library, user;
        // Library files take their folder's name as category, here C, so whatever else turns up
        // came from the user folder.
        for (const EffectsLoader::Entry &e : order)
            (e.category == QLatin1String("C") ? library : user) << QFileInfo(e.path).completeBaseName();
        QCOMPARE(library, (QStringList{"1 c", "2 b", "10 a"}));
        QCOMPARE(user, (QStringList{"1 c", "10 a", "2 b"}));
        // The categories alternate here too, with the library's first and the user's second.
        QCOMPARE(order.first().category, QStringLiteral("C"));
        QCOMPARE(order[1].category, EffectsLoader::UserCategory);
    }

    void badFilesAreSkippedWithTheirLines()
    {
        QTemporaryDir dir;
        const QString lib = dir.filePath(QStringLiteral("lib/effects/"));
        // Valid JSON but without a name, which is reported as such.
        writeFile(lib + QStringLiteral("1.json"), "{\"contrast.value\": 5}");
        writeFile(lib + QStringLiteral("2.json"), "{not json");
        // The padding alone is as long as the limit, so the text around it takes the file over.
        // The JSON is valid and has a name, which leaves the size as the only reason to refuse it.
        writeFile(lib + QStringLiteral("3.json"), "{\"name\": \"big\", \"pad\": \"" + QByteArray(MaxEffectFileBytes, 'x') + "\"}");
        writeEffect(lib + QStringLiteral("4.json"), QStringLiteral("good"));
        EffectsLoader loader;
        setUp(loader, dir.path());
        QSignalSpy dummies(&loader, &EffectsLoader::prepareDummy);
        QSignalSpy loaded(&loader, &EffectsLoader::effectLoaded);
        // Has to exist before the loader starts, or early lines would be lost.
        TestSupport::LogCapture log;
        loader.start();
        QVERIFY(loader.wait(60000));
        // Placeholders are made from the list of files before any is read, so the three bad files
        // have one as well, though no effect follows for them.
        QCOMPARE(dummies.first().at(0).value<EffectList>().size(), 4);
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(loaded.first().at(0).value<Effect>().name, QStringLiteral("good"));
        QVERIFY(log.contains(QStringLiteral("Json: missed name:")));
        QVERIFY(log.contains(QStringLiteral("Json is empty:")));
        QVERIFY(log.contains(QStringLiteral("Can't open:")));
    }

    void abortEndsAfterTheCurrentEffect()
    {
        QTemporaryDir dir;
        for (int i = 1; i <= 4; ++i)
            writeEffect(dir.filePath(QStringLiteral("lib/effects/A/%1.json").arg(i)), QStringLiteral("e"));
        EffectsLoader loader;
        setUp(loader, dir.path());
        // The direct connection sets the flag in the emitting thread, before the loader goes on to
        // the next effect. A queued call would not arrive in time, because this thread sits in
        // wait() and runs no event loop.
        connect(&loader, &EffectsLoader::effectLoaded, &loader, [&loader] { loader.abort = true; }, Qt::DirectConnection);
        QSignalSpy loaded(&loader, &EffectsLoader::effectLoaded);
        TestSupport::LogCapture log;
        loader.start();
        QVERIFY(loader.wait(60000));
        // Four files were there, but the flag set during the first signal keeps the other three
        // from being delivered.
        QCOMPARE(loaded.count(), 1);
        QVERIFY(log.contains(QStringLiteral("loadEffects from")));
    }

    void destroyingARunningLoaderStopsIt()
    {
        QTemporaryDir dir;
        // Enough files that the loader still has work left when it is destroyed after its first
        // effects.
        for (int i = 1; i <= 40; ++i)
            writeEffect(dir.filePath(QStringLiteral("lib/effects/A/%1.json").arg(i)), QStringLiteral("e"));
        // Declared outside the block because the loader may still emit while its destructor runs.
        // It is atomic because the emitting thread raises it while this one reads it.
        std::atomic<int> built{0};
        {
            EffectsLoader loader;
            setUp(loader, dir.path());
            connect(&loader, &EffectsLoader::effectLoaded, &loader, [&built] { ++built; }, Qt::DirectConnection);
            loader.start();
            // Waits until at least one effect is built, so that the destructor meets a loader in
            // the middle of its run and not one that has yet to begin.
            QTRY_VERIFY(built > 0);
        }
        // A destructor that merely waited for the run to end would let the count reach 40.
        QVERIFY(built < 40);
    }

    void noFilesGiveOnlyAnEmptyPlaceholderList()
    {
        // Neither the library nor the user folder exists below this directory. The placeholder
        // signal must still come once, with an empty list.
        QTemporaryDir dir;
        EffectsLoader loader;
        setUp(loader, dir.path());
        QSignalSpy dummies(&loader, &EffectsLoader::prepareDummy);
        QSignalSpy loaded(&loader, &EffectsLoader::effectLoaded);
        loader.start();
        QVERIFY(loader.wait(60000));
        QCOMPARE(dummies.count(), 1);
        QVERIFY(dummies.first().at(0).value<EffectList>().isEmpty());
        QCOMPARE(loaded.count(), 0);
    }

    void workerCount_data()
    {
        QTest::addColumn<int>("processors");
        QTest::addColumn<int>("workers");
        // The rows fit half the processors, kept between 1 and 4: one processor would give 0 and
        // is raised to 1, 6 give 3, and 16 would give 8 but stop at 4.
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("2") << 2 << 1;
        QTest::newRow("6") << 6 << 3;
        QTest::newRow("16") << 16 << 4;
    }
    void workerCount()
    {
        QFETCH(int, processors);
        QFETCH(int, workers);
        QCOMPARE(EffectsLoader::workerCount(processors), workers);
    }

    void textureOutsideTheTextureFoldersIsIgnored()
    {
        QTemporaryDir dir;
        QImage outside(4, 4, QImage::Format_RGB888);
        outside.fill(Qt::red);
        // The picture exists and can be read, so an empty slot at the end cannot be explained by a
        // missing file.
        QVERIFY(outside.save(dir.filePath(QStringLiteral("secret.png"))));
        Preset preset;
        // The tone layer is switched on with a visible opacity, so the preset really does ask for
        // the picture.
        preset.tonePreset.mode = 1;
        preset.tonePreset.opacity = 50;
        preset.tonePreset.imgName = dir.filePath(QStringLiteral("secret.png"));
        QJsonObject json;
        preset.toJson(json, QSize(60, 40));
        ImageSet images;
        images[2] = QImage(30, 20, QImage::Format_RGB888);
        images[2].fill(Qt::gray);
        Effect effect;
        EffectPreviewRenderer renderer(1);
        renderer.build(effect, json, Preset(), Preset(), images, QSize(60, 40), 0.5f, QThread::InheritPriority);
        QVERIFY(images[5].isNull());
        // Ignoring the texture does not stop the effect: the preview is still built at half of 60
        // x 40.
        QCOMPARE(effect.preview.size(), QSize(30, 20));
    }

    void loadEffectFilesOneEffect()
    {
        QTemporaryDir dir;
        Engine *engine = Engine::instance();
        EffectsWidget panel;
        engine->setEffectsWidget(&panel);
        QJsonObject json;
        Preset preset;
        preset.saturation.value = -60;
        preset.toJson(json, QSize(40, 30));

        // Without a document nothing happens.
        engine->closeDocument();
        // The name is in place before the first call, so the closed document is the only reason
        // for the panel to stay empty.
        json.insert(QStringLiteral("name"), QStringLiteral("Mine"));
        engine->loadEffect(QStringLiteral("x.json"), QStringLiteral("My effects"), json);
        QVERIFY(panel.entries().isEmpty());

        QVERIFY(openFlatDocument(dir.path(), QSize(270, 180)));
        // A copy that differs only in the missing name, which must therefore be what gets it
        // refused. The log has to give the path too, so that the file can be found.
        QJsonObject nameless = json;
        nameless.remove(QStringLiteral("name"));
        TestSupport::LogCapture log;
        engine->loadEffect(QStringLiteral("y.json"), QStringLiteral("My effects"), nameless);
        QVERIFY(log.contains(QStringLiteral("Json: missed name:")));
        QVERIFY(log.contains(QStringLiteral("y.json")));
        QVERIFY(panel.entries().isEmpty());

        engine->loadEffect(QStringLiteral("x.json"), QStringLiteral("My effects"), json);
        // The earlier calls must have left nothing behind: there is one entry, filed under the
        // category passed in, with the path and preset as given.
        const QVector<EffectEntry> mine = panel.entries().value(QStringLiteral("My effects"));
        QCOMPARE(mine.size(), 1);
        QCOMPARE(mine[0].name, QStringLiteral("Mine"));
        QCOMPARE(mine[0].path, QStringLiteral("x.json"));
        QCOMPARE(mine[0].preset.saturation.value, -60);
        QCOMPARE(mine[0].preview.size(), QSize(previewThumbnailWidth(), 90));
        // The panel is a local and the engine outlives it, so the engine has to let go of it
        // before this function ends.
        engine->setEffectsWidget(nullptr);
        engine->closeDocument();
    }
};

QTEST_MAIN(TestEffectsLoader)
#include "tst_effectsloader.moc"
