/*
 * Tests how the engine starts, aborts, waits for and collects its background preview loaders,
 * along with a few image helpers around them. A fake loader thread fills each slot and spins until
 * a test releases it or the engine raises its abort flag, which makes thread timing controllable.
 * A refresh call hands the loader its source image and presets and starts it; the matching set
 * call then collects the results. The loaders are members registered with a singleton, so init
 * lets running threads end before resetting them, and cleanup unregisters them.
 */
#include "engine/engine.h"
#include "engine/loaders/previewloader.h"
#include "enginetestview.h"
#include "gui/panels/improvements/rawpresetwidget.h"
#include "platform/apppaths.h"
#include "platform/screenscale.h"
#include "testsupport.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>

namespace {

// A loader thread that runs until it is released or aborted; a finished run
// leaves one effect named after the run, previewing the source it was given.
class FakeLoader : public PreviewLoader
{
public:
    // Written by the test thread while run polls it, hence atomic; the counters are raised on the
    // loader thread and read by the test.
    std::atomic<bool> release{false};
    std::atomic<int> runs{0}, aborted{0};

protected:
    void run() override
    {
        // The number is taken at the start, so an aborted first run still makes the next one run
        // 2.
        const int run = ++runs;
        while (!release && !abort)
            QThread::yieldCurrentThread();
        // Abort wins when both flags are set, even if the thread had not entered the loop yet. An
        // aborted run leaves no result, so the result count tells finished runs.
        if (abort) {
            ++aborted;
            return;
        }
        Effect effect;
        effect.name = QStringLiteral("run %1").arg(run);
        effect.preview = images[2];
        effect.preset = startPreset;
        results << effect;
    }
};

} // namespace

class TestEngineLoaders : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    EngineTestView view;
    Engine *engine = nullptr;
    FakeLoader loaders[int(Engine::LoaderSlot::Count)];

    FakeLoader &fake(Engine::LoaderSlot slot) { return loaders[int(slot)]; }
    // Four of the ten slots. The totals in stopLoaders depend on this: 4 aborted and 6 finished,
    // or 0 and 10.
    static bool abortable(int slot)
    {
        using S = Engine::LoaderSlot;
        return slot == int(S::Effects) || slot == int(S::Lut) || slot == int(S::Glamour) || slot == int(S::RawPresets);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        engine = Engine::instance();
        Engine::setUseGpu(false);
        engine->setCpuRenderer(&view);
        // Only the effect, LUT, portrait and RAW loaders can be told to stop.
        for (int i = 0; i < int(Engine::LoaderSlot::Count); ++i)
            engine->setLoader(Engine::LoaderSlot(i), &loaders[i], abortable(i) ? &loaders[i].abort : nullptr);
    }
    void init()
    {
        // Keeps the expected preview sizes independent of the screen; rawPreviewWidth sets its own
        // factor after this.
        setScreenScaleFactor(1.0f);
        for (FakeLoader &l : loaders) {
            // Lets a leftover run end before the reset; otherwise it could add a result after the
            // list is cleared. The wait returns at once for an idle thread.
            l.release = true;
            l.wait();
            l.release = false;
            l.runs = l.aborted = 0;
            l.results.clear();
        }
    }
    void cleanupTestCase()
    {
        // A held loader would never finish, and stopLoaders(false) does not abort it.
        for (FakeLoader &l : loaders)
            l.release = true;
        engine->stopLoaders(false);
        for (int i = 0; i < int(Engine::LoaderSlot::Count); ++i)
            engine->setLoader(Engine::LoaderSlot(i), nullptr);
        setScreenScaleFactor(0.0f);
    }

    void secondOpeningAbortsTheFirstEffectsRun()
    {
        FakeLoader &effects = fake(Engine::LoaderSlot::Effects);
        QVERIFY(openFlatDocument(dir.path(), QSize(600, 400), QStringLiteral("a.png")));
        engine->refreshEffectPreviews();
        QVERIFY(effects.isRunning());
        QVERIFY(openFlatDocument(dir.path(), QSize(300, 600), QStringLiteral("b.png")));
        engine->refreshEffectPreviews();
        // Checked before the release, because QThread reports a priority only for a running
        // thread.
        QCOMPARE(effects.priority(), QThread::LowPriority);
        QCOMPARE(int(effects.aborted), 1);
        // The flag must be down again, or run 2 would quit at once.
        QVERIFY(!effects.abort);
        effects.release = true;
        effects.wait();
        QCOMPARE(effects.results.size(), 1);
        QCOMPARE(effects.results[0].name, QStringLiteral("run 2"));
        // The second document's source: 135 wide, its aspect kept, and no large image handed over.
        QCOMPARE(effects.results[0].preview.size(), QSize(135, 270));
        QCOMPARE(effects.results[0].preview.format(), QImage::Format_RGB888);
        QCOMPARE(effects.sourceSize, QSize(300, 600));
        QVERIFY(effects.startPreset.mainImg.isNull() && effects.startPreset.originImg.isNull());
        // Here only startPreset is stripped and documentPreset keeps its main image, whereas the
        // LUT loader gets both without it.
        QVERIFY(!effects.documentPreset.mainImg.isNull());

        // The finished run is handed over once; a new refresh opens the next run.
        engine->effectsSet();
        QVERIFY(engine->effectsDone);
        QVERIFY(effects.results.isEmpty() && effects.images[2].isNull());
        // An extra result that the second effectsSet must ignore, since effectsDone is already
        // true.
        effects.results << Effect();
        engine->effectsSet();
        QCOMPARE(effects.results.size(), 1);
        engine->refreshEffectPreviews();
        QVERIFY(!engine->effectsDone);
    }

    void lutSourceHoldsNoLargeImage()
    {
        FakeLoader &lut = fake(Engine::LoaderSlot::Lut);
        QVERIFY(openFlatDocument(dir.path(), QSize(500, 250), QStringLiteral("lut.png")));
        // Set before the refresh: init left the loader held, and waiting on a held one would never
        // return.
        lut.release = true;
        engine->refreshLutPreviews();
        lut.wait();
        QCOMPARE(lut.thumbnailWidth, 135);
        // 500 x 250 at width 135 gives 67.5, taken down to 67.
        QCOMPARE(lut.thumbnailHeight, 67);
        QVERIFY(lut.startPreset.mainImg.isNull() && lut.documentPreset.mainImg.isNull());
        engine->lutsSet();
        QVERIFY(lut.results.isEmpty() && lut.images[2].isNull());
    }

    void stopLoaders_data()
    {
        QTest::addColumn<bool>("abort");
        QTest::newRow("abort") << true;
        QTest::newRow("finish") << false;
    }
    void stopLoaders()
    {
        QFETCH(bool, abort);
        QVERIFY(openFlatDocument(dir.path()));
        // When aborting, the four abortable loaders stay held, so the abort flag alone can end
        // them. The others get no stop request and have to be released, or waiting for them would
        // never end.
        for (int i = 0; i < int(Engine::LoaderSlot::Count); ++i) {
            // The loaders without a stop request always finish their folder.
            loaders[i].release = !abort || !abortable(i);
            loaders[i].start();
        }
        engine->stopLoaders(abort);
        for (FakeLoader &l : loaders)
            QVERIFY(!l.isRunning());
        QVERIFY(!engine->faceMaskAbort);
        int aborted = 0, finished = 0;
        for (FakeLoader &l : loaders) {
            QVERIFY(!l.abort);
            aborted += l.aborted;
            finished += l.results.size();
        }
        QCOMPARE(aborted, abort ? 4 : 0);
        QCOMPARE(finished, abort ? 6 : 10);
    }

    void onceFlags()
    {
        // Without a toning panel the textures wait for the panel that comes.
        engine->toneTexturesSet();
        QVERIFY(!engine->toneTexturesDone);
        engine->glamourPresetSet();
        engine->fgExtractImagesSet();
        QVERIFY(engine->glamourPresetsDone && engine->backgroundsDone);
    }

    void rawPreviewWidth_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<float>("scale");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        // The width is 180 times the scale for portrait pictures and 240 times the scale
        // otherwise, a square included. 400 x 600 at 1.5 gives 270, and 270 x 600 / 400 makes the
        // height 405.
        QTest::newRow("landscape") << QSize(600, 400) << 1.0f << 240 << 160;
        QTest::newRow("square") << QSize(300, 300) << 1.0f << 240 << 240;
        QTest::newRow("portrait") << QSize(400, 600) << 1.0f << 180 << 270;
        QTest::newRow("portrait scaled") << QSize(400, 600) << 1.5f << 270 << 405;
        QTest::newRow("landscape scaled") << QSize(900, 300) << 1.25f << 300 << 100;
    }
    void rawPreviewWidth()
    {
        QFETCH(QSize, size);
        QFETCH(float, scale);
        QFETCH(int, width);
        QFETCH(int, height);
        setScreenScaleFactor(scale);
        FakeLoader &raw = fake(Engine::LoaderSlot::RawPresets);
        QVERIFY(openFlatDocument(dir.path(), size, QStringLiteral("raw.png")));
        raw.release = true;
        engine->refreshRawPresetPreviews();
        raw.wait();
        QCOMPARE(raw.folder, QStringLiteral("rawPresets"));
        QCOMPARE(raw.thumbnailWidth, width);
        QCOMPARE(raw.images[2].size(), QSize(width, height));
        QVERIFY(raw.startPreset.originImg.isNull());
    }

    void rawPresetsReachTheChooserOncePerRefresh()
    {
        RawPresetWidget chooser;
        engine->setRawPresetWidget(&chooser);
        FakeLoader &raw = fake(Engine::LoaderSlot::RawPresets);
        QVERIFY(openFlatDocument(dir.path(), QSize(600, 400), QStringLiteral("raw.png")));
        raw.release = true;
        engine->refreshRawPresetPreviews();
        // The test does not wait for the thread itself: the finished run has to be in the chooser
        // when this returns.
        engine->rawPresetsWait();
        QCOMPARE(chooser.profileCount(), 1);
        QCOMPARE(raw.results.size(), 1); // kept for the next RAW photo
        // With a second result in the list, a repeated hand-over would raise the count.
        raw.results << raw.results[0];
        engine->rawPresetsWait(); // no refresh: nothing more
        QCOMPARE(chooser.profileCount(), 1);
        // The chooser is a local object and the engine lives on, so the pointer is withdrawn
        // first.
        engine->setRawPresetWidget(nullptr);
    }

    void captions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("truncated");
        QTest::newRow("short") << QStringLiteral("Warm") << false;
        QTest::newRow("long") << QStringLiteral("A very long effect name that cannot fit the preview width") << true;
    }
    void captions()
    {
        QFETCH(QString, text);
        QFETCH(bool, truncated);
        QImage preview(135, 90, QImage::Format_RGB888);
        preview.fill(Qt::white);
        QCOMPARE(drawPreviewCaption(preview, text, 1.0f), truncated);
        QCOMPARE(preview.pixel(0, 5), qRgb(255, 255, 255));  // above the band
        QCOMPARE(qRed(preview.pixel(0, 89)), 128);              // band: half-transparent black
        QImage none;
        // A null image is accepted and reports no truncation, even for the long text.
        QVERIFY(!drawPreviewCaption(none, text, 1.0f));
    }

    void captionsNeedTheEffectsPanel()
    {
        Effect effect;
        effect.preview = QImage(135, 90, QImage::Format_RGB888);
        effect.preview.fill(Qt::white);
        effect.name = QStringLiteral("A very long effect name that cannot fit the preview width");
        // Shares pixels with the preview until one of them is painted on, so it keeps the state
        // before the call.
        const QImage before = effect.preview;
        engine->drawEffectCaptions(effect);
        QCOMPARE(effect.preview, before);
        QVERIFY(!effect.marked);
    }

    void facePlasticWaitsForRecognition()
    {
        bool recognizing = true;
        int fills = 0;
        engine->faceRecognizing = [&] { return recognizing; };
        engine->faceWaitAndFill = [&] { ++fills; };
        engine->facePlasticApply = [](QImage &img, const Preset &) { img.fill(Qt::red); };
        Preset preset;
        preset.glamourPresets.resize(1);
        QImage image(8, 8, QImage::Format_RGB888);
        image.fill(Qt::black);
        engine->applyFacePlastic(image, preset);
        QCOMPARE(image.pixel(0, 0), qRgb(0, 0, 0));
        QCOMPARE(fills, 0);

        recognizing = false;
        // A loader thread applies its own face records and never completes the document's.
        QThread *worker = QThread::create([&] { engine->applyFacePlastic(image, preset); });
        worker->start();
        // image and fills are captured by reference, so they are read only after the thread has
        // ended.
        worker->wait();
        delete worker;
        QCOMPARE(image.pixel(0, 0), qRgb(255, 0, 0));
        QCOMPARE(fills, 0);
        engine->applyFacePlastic(image, preset);
        QCOMPARE(fills, 1);
        // The first two hooks refer to local variables, so they have to be gone before the
        // function returns.
        engine->faceRecognizing = nullptr;
        engine->faceWaitAndFill = nullptr;
        engine->facePlasticApply = nullptr;
    }

    void textureNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        // textureNames replaces %T with the texture folder and %O with the folder above it.
        QTest::newRow("inside by name") << QStringLiteral("paper.png") << true;
        QTest::newRow("inside by path") << QStringLiteral("%T/paper.png") << true;
        QTest::newRow("climbs out") << QStringLiteral("../outside.png") << false;
        QTest::newRow("absolute outside") << QStringLiteral("%O/outside.png") << false;
        QTest::newRow("folder") << QStringLiteral("sub") << false;
        QTest::newRow("missing") << QStringLiteral("nothing.png") << false;
    }
    void textureNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        const QString textures = AppPaths::userDataPath() + QStringLiteral("/Textures");
        QVERIFY(QDir().mkpath(textures + QStringLiteral("/sub")));
        QImage img(4, 4, QImage::Format_RGB888);
        img.fill(Qt::blue);
        QVERIFY(img.save(textures + QStringLiteral("/paper.png")));
        // The file really exists one level above Textures, so a refusal is due to its place and
        // not to a failed lookup.
        QVERIFY(img.save(AppPaths::userDataPath() + QStringLiteral("/outside.png")));
        name.replace(QStringLiteral("%T"), textures).replace(QStringLiteral("%O"), AppPaths::userDataPath());
        QCOMPARE(!Engine::resolveToneTexture(name).isEmpty(), accepted);

        QVERIFY(openFlatDocument(dir.path(), QSize(40, 30), QStringLiteral("tone.png")));
        Document *doc = engine->currentDocument();
        QImage previous(2, 2, QImage::Format_RGB888);
        previous.fill(Qt::green);
        // A 2 x 2 marker: a refused name leaves it in images[4], while an accepted one replaces it
        // with a texture as large as mainImg.
        doc->images[4] = previous;
        doc->preset.tonePreset.imgName = name;
        TestSupport::LogCapture log;
        engine->toneTextureUpdate(false);
        QCOMPARE(log.contains(QStringLiteral("cant load")), !accepted);
        QCOMPARE(doc->images[4].size(), accepted ? doc->preset.mainImg.size() : QSize(2, 2));
        doc->preset.tonePreset.imgName.clear();
        engine->toneTextureUpdate(false);
        QVERIFY(doc->images[4].isNull());
    }

    void progressCountsTheBatch()
    {
        QSignalSpy spy(engine, &Engine::setColorizeProgress);
        engine->batchIndex = 2;
        engine->reportProgress(30);
        engine->batchIndex = 0;
        QCOMPARE(spy.size(), 1);
        // batchIndex 2 adds 100 for each count: 2 x 100 + 30 = 230. The second argument stays at
        // 100.
        QCOMPARE(spy[0][0].toInt(), 230);
        QCOMPARE(spy[0][1].toInt(), 100);
    }
};

QTEST_MAIN(TestEngineLoaders)
#include "tst_engineloaders.moc"
