// The CPU view: merged view requests, tagged finishes and full renders.
#include "engine/engine.h"
#include "platform/screenscale.h"
#include "render/cpu/cpurenderer.h"
#include "testsupport.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// The tests share one engine, one view and one open picture, and some leave their state behind,
// such as the exposure or the view size. Each waits for its own renders before it ends, because a
// late finish would be counted by the next test's spy.
class TestCpuRenderer : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    Engine *engine = nullptr;
    // The test owns the view. The engine only gets a pointer to it, which has to be taken back
    // before the view is deleted.
    CpuRenderer *view = nullptr;

    // Waits (on the event loop) until the view has no render running or pending.
    bool settle(QSignalSpy &spy, int expected)
    {
        // The count is looked at before waiting, since the finishes may already be there. The
        // 10000 ms apply to each wait for a signal, not to the whole loop.
        while (spy.count() < expected)
            if (!spy.wait(10000))
                return false;
        // The render thread is awaited and then the queued events are delivered, so one render
        // more than expected shows up in the count or in isRendering().
        view->wait();
        QCoreApplication::processEvents();
        return !view->isRendering();
    }

    // Gives the finishes in the order they came: true for a full render, false for a view render.
    static QList<bool> kinds(const QSignalSpy &spy)
    {
        QList<bool> result;
        for (const QList<QVariant> &args : spy)
            result << args.at(0).toBool();
        return result;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        setScreenScaleFactor(1.0f);
        // The CPU is chosen before the engine is first fetched, so none of the steps below runs
        // with the GPU setting.
        Engine::setUseGpu(false);
        engine = Engine::instance();
        view = new CpuRenderer;
        view->resize(320, 240);
        engine->setCpuRenderer(view);

        QImage picture(400, 300, QImage::Format_RGB888);
        // The values wrap at 256, so neighbouring pixels differ: the pixel at (300, 200) gets red
        // 44, green 200 and blue 244. PNG keeps them without loss.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
        const QString path = dir.filePath(QStringLiteral("picture.png"));
        QVERIFY(picture.save(path));
        QCOMPARE(int(engine->open(path)), int(Engine::Opened));
        engine->setMode(0);
    }
    void cleanupTestCase()
    {
        // The order matters: the render ends first, then the engine lets go of the view and closes
        // the document, and only then is the view deleted.
        view->wait();
        engine->setCpuRenderer(nullptr);
        engine->closeDocument();
        delete view;
    }

    // Requests during a running render merge into one follow-up render that
    // carries the latest state.
    void requestsDuringRenderMerge()
    {
        QSignalSpy done(view, &CpuRenderer::renderDone);
        Document *doc = engine->currentDocument();
        // Exposure starts at 0, so the 30 found at the end can only come from the requests made
        // during the render.
        doc->preset.exposure.value = 0;
        engine->fitInView(); // places the view and starts the first render
        QVERIFY(view->isRendering());
        for (int value : {10, 20, 30}) {
            doc->preset.exposure.value = value;
            view->setParamAndRender(false);
            QVERIFY(view->isRendering());
        }
        // Four requests give two renders: the one started by fitInView and a single follow-up for
        // the three values.
        QVERIFY(settle(done, 2));
        QCOMPARE(kinds(done), (QList<bool>{false, false}));
        // The follow-up takes the state of the last request, 30, and not the 10 that was the first
        // to wait.
        QCOMPARE(view->renderPreset().exposure.value, 30);
        QVERIFY(view->frontImage());
        QCOMPARE(view->frontImage()->size(), doc->images[2].size());
    }

    // A full request during a view render waits for it; the view render's finish
    // is then stale and neither swaps nor frees the view; the view request runs
    // again once the full render is taken.
    void fullRequestSupersedesViewRender()
    {
        QSignalSpy done(view, &CpuRenderer::renderDone);
        Document *doc = engine->currentDocument();
        engine->fitInView();
        QVERIFY(view->isRendering());
        view->setParamAndRender(true);
        QVERIFY(view->isRendering());
        QVERIFY(settle(done, 2));
        // The view render that was overtaken reports no finish of its own. The false at the end
        // belongs to the view render that runs again after the full one.
        QCOMPARE(kinds(done), (QList<bool>{true, false}));
        QVERIFY(view->resultImage());
        QCOMPARE(view->resultImage()->size(), doc->preset.mainImg.size());
        QCOMPARE(view->resultImage()->format(), QImage::Format_RGB888);
        view->deleteResultImage();
        QVERIFY(!view->resultImage());
    }

    void fullRenderFormat_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("transparent");
        QTest::addColumn<int>("format");
        // Only background removal with a transparent background needs an alpha channel. The first
        // row sets the transparent flag in another mode, where it must have no effect.
        QTest::newRow("colour mode") << 0 << true << int(QImage::Format_RGB888);
        QTest::newRow("background removal, transparent") << 20 << true << int(QImage::Format_ARGB32);
        QTest::newRow("background removal, filled") << 20 << false << int(QImage::Format_RGB888);
    }
    void fullRenderFormat()
    {
        QFETCH(int, mode);
        QFETCH(bool, transparent);
        QFETCH(int, format);
        QSignalSpy done(view, &CpuRenderer::renderDone);
        Document *doc = engine->currentDocument();
        const Preset saved = doc->preset;
        doc->preset.mode = mode;
        doc->preset.fgExtractPreset.transparentBg = transparent;
        view->setParamAndRender(true);
        view->wait();
        // The preset is put back before the checks, because a failed check returns and would leave
        // the changed mode to the tests that follow.
        doc->preset = saved;
        // The result is read before settle() runs the event loop, so it has to be there as soon as
        // wait() returns.
        QVERIFY(view->resultImage());
        QCOMPARE(int(view->resultImage()->format()), format);
        QCOMPARE(view->resultImage()->size(), doc->preset.mainImg.size());
        QVERIFY(settle(done, 1));
        view->deleteResultImage();
    }

    // A view that follows the window size re-fits the image on resize.
    void resizeRefitsTheImage()
    {
        QSignalSpy done(view, &CpuRenderer::renderDone);
        engine->fitInView(0.5f);
        QVERIFY(settle(done, 1));
        Document *doc = engine->currentDocument();
        const float before = doc->scale;
        view->resize(640, 480);
        // The view is never shown, and Qt holds back the resize event of a hidden widget, so the
        // event is sent by hand.
        QResizeEvent event(QSize(640, 480), QSize(320, 240));
        QCoreApplication::sendEvent(view, &event);
        QVERIFY(settle(done, 2));
        // The picture and both view sizes have the shape 4:3. Width and height double together, so
        // the fitted scale doubles exactly.
        QCOMPARE(doc->scale, before * 2.0f);
        QCOMPARE(view->frontImage()->size(), doc->images[2].size());
    }

    void clearShowsNothingUntilNextRender()
    {
        QSignalSpy done(view, &CpuRenderer::renderDone);
        view->clear();
        QVERIFY(!view->frontImage());
        QVERIFY(!view->isRendering());
        view->setParamAndRender(false);
        QVERIFY(settle(done, 1));
        QVERIFY(view->frontImage());
    }

    // A running render works on region lists of its own: a tool writing the
    // document's regions meanwhile writes nothing the render reads.
    void renderRegionsAreItsOwn()
    {
        QSignalSpy done(view, &CpuRenderer::renderDone);
        Document *doc = engine->currentDocument();
        Preset &p = doc->preset;
        RegionPreset gradient;
        gradient.startPoint = QPointF(0, 0);
        gradient.finishPoint = QPointF(0, 150);
        gradient.exposure.value = 40;
        RegionPreset ellipse;
        ellipse.ellipse = QRectF(100, 80, 200, 140);
        ellipse.exposure.value = -30;
        // Both lists of lists must name the presets in the same order, because they are compared
        // by index.
        const QList<QVector<RegionPreset> *> lists{&p.spotRemovalPreset, &p.spotAdjustmentPreset,
                                                   &p.graduatedPreset,   &p.radialPreset,
                                                   &p.healingBrushPreset, &p.patchPreset};
        p.graduatedPreset = {gradient};
        p.radialPreset = {ellipse};
        engine->fitInView();
        QVERIFY(settle(done, 1));
        // The first render is settled and its finish dropped, so the count below starts at 0 and
        // covers only the render under test.
        done.clear();
        p.patchPreset = {RegionPreset()}; // a list the view render never reads

        view->setParamAndRender(false);
        QVERIFY(view->isRendering());
        const Preset &rendered = view->renderPreset();
        const QList<const QVector<RegionPreset> *> renderedLists{
            &rendered.spotRemovalPreset, &rendered.spotAdjustmentPreset, &rendered.graduatedPreset,
            &rendered.radialPreset,      &rendered.healingBrushPreset,   &rendered.patchPreset};
        // Lists that hold no element may share their storage, since there is nothing in them to
        // write.
        for (int i = 0; i < lists.size(); ++i)
            QVERIFY2(!renderedLists.at(i)->isSharedWith(*lists.at(i)) || lists.at(i)->isEmpty(),
                     qPrintable(QStringLiteral("list %1").arg(i)));
        p.graduatedPreset[0].exposure.value = -80; // what the gradient tool does while the render runs
        QVERIFY(settle(done, 1));
        // The render keeps the 40 that was set when it was requested, although the document
        // already holds -80.
        QCOMPARE(view->renderPreset().graduatedPreset.at(0).exposure.value, 40);
        for (QVector<RegionPreset> *list : lists)
            list->clear();
    }
};

QTEST_MAIN(TestCpuRenderer)
#include "tst_cpurenderer.moc"
