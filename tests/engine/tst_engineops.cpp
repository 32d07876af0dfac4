/*
 * Drives the shared Engine instance through its document-level operations: committing geometry,
 * flattening edits, baking retouch and sunrays, resetting faces or the document, and recolouring.
 * Most tests open a small synthetic picture, write straight into its preset or layer images, call
 * one engine method and compare pixels, parameters and log lines. The engine, the view and the
 * tools outlive the single test, so init() puts counters, view settings and plugin hooks back
 * before each one. Tests that install their own renderer or change the mode put the usual one back
 * at their end. A few tests call static engine functions and need no open document.
 */
#include "engine/engine.h"
#include "engine/engineplugins.h"
#include "enginetestview.h"
#include "platform/screenscale.h"
#include "render/cpu/cpurenderer.h"
#include "testsupport.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

using TestSupport::LogCapture;

namespace {

// A canvas tool that counts what the engine asks of it.
class CountingTool : public CanvasTool
{
public:
    // Counters start at zero in a fresh object, which is what init() relies on when it assigns a
    // new CountingTool over a used one.
    int resets = 0, selectionResets = 0;
    void reset() override { ++resets; }
    void resetSelection() override { ++selectionResets; }
};

// Builds solid test images. With Grayscale8 and white it gives a mask of 255 in every pixel, which
// the region tests use as full coverage.
QImage filled(int w, int h, QColor colour, QImage::Format format = QImage::Format_RGB888)
{
    QImage img(w, h, format);
    img.fill(colour);
    return img;
}

// Grey with a ramp, so that moved pixels are told apart.
QImage ramp(int w, int h)
{
    // RGB888 keeps the three channels apart: pixel (3, 3) is (21, 33, 6) and pixel (31, 21) is
    // (217, 231, 52). A pixel copied from the wrong place therefore shows up as a wrong colour.
    QImage img(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb((x * 7) % 256, (y * 11) % 256, (x + y) % 256));
    return img;
}

// A square region with a full mask over its target outline (top-left at target,
// side side) and its source outline at source.
RegionPreset squareRegion(QPointF target, QPointF source, int side)
{
    // The mask has exactly the side of both outlines, because regions whose mask and pixels differ
    // in size are skipped by paintRetouchRegions. Callers that have no use for a source pass a
    // null point, which puts boundCopy at the origin.
    RegionPreset r;
    r.bound.addRect(QRectF(target, QSizeF(side, side)));
    r.boundCopy.addRect(QRectF(source, QSizeF(side, side)));
    r.mask = filled(side, side, Qt::white, QImage::Format_Grayscale8);
    return r;
}

} // namespace

// Fixture for the engine operations. Qt Test calls init() before each test function and again
// before each data row, so rows do not see each other's counters or hooks. The document itself is
// not closed in init(); a test that needs one opens its own.
class TestEngineOps : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Set in initTestCase() and never owned here; it is the one instance the whole process uses.
    Engine *engine = nullptr;
    // Its hasResult and result decide what the engine gets as a full-size render, and its counters
    // tell how often the engine rendered and released.
    EngineTestView view;
    // One tool per canvas slot, indexed by the slot's value. The engine is handed the addresses of
    // these elements, so the array must stay in place for as long as they are registered.
    CountingTool tools[int(CanvasSlot::Count)];

    // Saves the image as PNG, which is lossless, so the pixels the engine reads are the ones the
    // test made. Failure comes back as a null pointer, since QVERIFY returns without a value and
    // cannot be used in a function like this one; callers check the pointer at once.
    Document *openPicture(const QImage &img)
    {
        // The name is the same on each call, so a later picture overwrites the earlier one on
        // disk.
        const QString path = dir.filePath(QStringLiteral("pic.png"));
        if (!img.save(path, "PNG"))
            return nullptr;
        // Any answer other than Opened counts as failure, so a test never goes on with the
        // document of the test before it.
        if (engine->open(path) != Engine::Opened)
            return nullptr;
        // The mode belongs to the engine, not to the document, so it is set to a known value
        // before the test begins.
        engine->setMode(0);
        return engine->currentDocument();
    }

    // Lets tests name a slot instead of casting it to an array index each time.
    CountingTool &tool(CanvasSlot slot) { return tools[int(slot)]; }

private slots:
    // Runs once before the other slots. The view and all tools are registered here and stay so
    // until cleanupTestCase(), apart from the tests that install a CpuRenderer for a while.
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // A fixed scale of 1 keeps the results independent of the display the tests run on.
        setScreenScaleFactor(1.0f);
        Engine::setUseGpu(false);
        engine = Engine::instance();
        view.widget.resize(200, 150);
        engine->setCpuRenderer(&view);
        for (int i = 0; i < int(CanvasSlot::Count); ++i)
            engine->setCanvasTool(CanvasSlot(i), &tools[i]);
    }

    // Restores the shared state that a previous test or row may have changed.
    void init()
    {
        // Assigning through the reference resets the counters while the objects keep their
        // addresses, so the pointers held by the engine stay valid.
        for (CountingTool &t : tools)
            t = CountingTool();
        // Several tests install lambdas that capture local variables by reference. A hook left in
        // place would write to a variable that no longer exists, so all hooks go back to their
        // defaults here.
        Engine::plugins() = EnginePlugins();
        // Full renders are available again by default; tests of the failure path turn this off
        // themselves.
        view.hasResult = true;
        view.result = QImage();
        view.renders = view.releases = 0;
    }

    // The engine is not destroyed with this object, so it must let go of every pointer into it.
    // The document is closed first, while the tools and the view are still registered, and the
    // pointers are cleared after that.
    void cleanupTestCase()
    {
        engine->closeDocument();
        for (int i = 0; i < int(CanvasSlot::Count); ++i)
            engine->setCanvasTool(CanvasSlot(i), nullptr);
        engine->setCpuRenderer(nullptr);
    }

    void geometryChanged_data()
    {
        // The number picks the case in the switch of geometryChanged(); 0 matches no case and
        // leaves the preset as opened.
        QTest::addColumn<int>("change");
        QTest::addColumn<bool>("changed");
        QTest::newRow("fresh") << 0 << false;
        // A crop equal to the 40 by 30 picture cuts nothing away, so it must not count as a
        // change, while the next row, one column narrower, must.
        QTest::newRow("whole crop") << 1 << false;
        QTest::newRow("crop one pixel smaller") << 2 << true;
        QTest::newRow("crop angle") << 3 << true;
        QTest::newRow("rotation 0.1") << 4 << true;
        QTest::newRow("flip") << 5 << true;
        QTest::newRow("vertical") << 6 << true;
    }

    // Each row changes a single field of a newly opened document, so a true answer can come from
    // that field alone.
    void geometryChanged()
    {
        QFETCH(int, change);
        QFETCH(bool, changed);
        Document *doc = openPicture(filled(40, 30, Qt::gray));
        QVERIFY(doc);
        Preset &p = doc->preset;
        switch (change) {
        case 1: p.cropPreset.rect = QRectF(0, 0, 40, 30); break;
        case 2: p.cropPreset.rect = QRectF(0, 0, 39, 30); break;
        case 3: p.cropPreset.angle = 1.0f; break;
        case 4: p.geometryPreset.angle = 0.1f; break;
        case 5: p.geometryPreset.flipHorizontal = true; break;
        case 6: p.geometryPreset.vertical = 3; break;
        default: break;
        }
        QCOMPARE(engine->geometryChanged(), changed);
        engine->closeDocument();
        // With no document open the answer has to be false, not a crash or the last document's
        // answer.
        QVERIFY(!engine->geometryChanged());
    }

    // The committed geometry becomes the unedited image; crop and geometry go back to the base.
    void commitGeometry()
    {
        // The picture is 40 by 30, but the crop result placed in mainImg is 20 by 10. That tells
        // apart a crop reset to the new image from one reset to the size of the file.
        Document *doc = openPicture(filled(40, 30, Qt::gray));
        QVERIFY(doc);
        Preset &p = doc->preset;
        // The committed image is written by hand instead of being computed from the crop, so the
        // test shows that the commit takes mainImg as it stands.
        p.mainImg = filled(20, 10, Qt::red);
        p.cropPreset.rect = QRectF(5, 5, 20, 10);
        p.cropPreset.angle = 3.0f;
        p.geometryPreset.flipVertical = true;
        engine->commitGeometry();
        QVERIFY(engine->geometryCommitted && p.rasterized);
        QCOMPARE(p.originImg, p.mainImg);
        QCOMPARE(p.croppedFileImg, p.mainImg);
        // The frame covers the committed image from its own origin: the old offset (5, 5) is gone,
        // and the size is that of mainImg.
        QCOMPARE(p.cropPreset.rect, QRectF(0, 0, 20, 10));
        QCOMPARE(p.cropPreset.angle, 0.0f);
        QVERIFY(!p.geometryPreset.flipVertical);
        // Follows from the resets above: a second commit would find nothing left to do.
        QVERIFY(!engine->geometryChanged());
    }

    // The picture is grey and the render yellow, so any image still grey after flattening was not
    // replaced.
    void flattenTakesTheFullRender()
    {
        Document *doc = openPicture(filled(40, 30, Qt::gray));
        QVERIFY(doc);
        doc->preset.exposure.value = 40;
        // A leftover layer image from before the flattening; it must be gone afterwards, since it
        // would belong to pixels that no longer exist.
        doc->images[4] = filled(4, 4, Qt::blue);
        view.result = filled(40, 30, Qt::yellow);
        QVERIFY(engine->flattenEdits());
        const Preset &p = doc->preset;
        // The render is handed back exactly once, neither kept nor released twice.
        QCOMPARE(view.releases, 1);
        // The edit is now part of the pixels. If the parameter stayed at 40, the exposure would be
        // applied a second time.
        QCOMPARE(p.exposure.value, doc->basePreset.exposure.value);
        QVERIFY(p.rasterized);
        for (const QImage *img : {&p.originImg, &p.mainImg, &p.mainFileImg, &p.croppedFileImg})
            QCOMPARE(img->pixelColor(3, 3), QColor(Qt::yellow));
        QCOMPARE(p.cropPreset.rect, QRectF(0, 0, 40, 30));
        QVERIFY(doc->images[4].isNull());
        // The view's result is copied, not shared.
        view.result.fill(Qt::black);
        QCOMPARE(p.originImg.pixelColor(3, 3), QColor(Qt::yellow));
    }

    // Without a full-size render the document keeps its images and parameters.
    void flattenWithoutRenderChangesNothing()
    {
        // The exposure is set so that a flatten which cleared the parameters before finding out
        // that there is no render would be caught.
        Document *doc = openPicture(filled(40, 30, Qt::gray));
        QVERIFY(doc);
        doc->preset.exposure.value = 40;
        view.hasResult = false;
        // The capture has to exist before the call whose log lines it collects.
        LogCapture log;
        QVERIFY(!engine->flattenEdits());
        QVERIFY(log.contains(QStringLiteral("flattenEdits")));
        QCOMPARE(doc->preset.exposure.value, 40);
        QCOMPARE(doc->preset.originImg.pixelColor(1, 1), QColor(Qt::gray));
        QVERIFY(!doc->preset.rasterized);
    }

    // Through the real CPU view: the base state applies no edit, so a second flatten keeps the image.
    void flattenTwiceKeepsTheImage()
    {
        // A real renderer replaces the shared view for this test, as the outcome depends on actual
        // rendering and not on a prepared image.
        CpuRenderer renderer;
        renderer.resize(120, 90);
        engine->setCpuRenderer(&renderer);
        Document *doc = openPicture(ramp(48, 32));
        QVERIFY(doc);
        doc->preset.exposure.value = 30;
        // The exposure was written directly into the field, so the tables are brought up to date
        // by hand before anything is rendered.
        doc->preset.updateTables();
        QVERIFY(engine->flattenEdits());
        // QImage compares formats as well as pixels. Converting both results to RGB888 makes this
        // a comparison of the pixels alone, with no tolerance.
        const QImage once = doc->preset.originImg.convertToFormat(QImage::Format_RGB888);
        QVERIFY(engine->flattenEdits());
        QCOMPARE(doc->preset.originImg.convertToFormat(QImage::Format_RGB888), once);
        // The renderer lives on the stack while the engine keeps a pointer to it, so the document
        // is closed and the shared view put back before the function ends.
        engine->closeDocument();
        engine->setCpuRenderer(&view);
    }

    // A state without edits skips the render; either way the flat image has the full render's bytes.
    void flattenMatchesTheFullRender_data()
    {
        QTest::addColumn<int>("exposure");
        // What editsNeutral() must answer, checked before flattening so that each row is known to
        // take the path it is meant for.
        QTest::addColumn<bool>("neutral");
        QTest::newRow("no edits") << 0 << true;
        QTest::newRow("exposure") << 30 << false;
    }

    // Renders once by hand to get the reference, then flattens the same state and compares byte
    // for byte. The row without edits takes the path that skips the render, the other the path
    // that needs it.
    void flattenMatchesTheFullRender()
    {
        QFETCH(int, exposure);
        QFETCH(bool, neutral);
        CpuRenderer renderer;
        renderer.resize(120, 90);
        engine->setCpuRenderer(&renderer);
        Document *doc = openPicture(ramp(48, 32));
        QVERIFY(doc);
        doc->preset.exposure.value = exposure;
        doc->preset.updateTables();
        QCOMPARE(engine->editsNeutral(), neutral);
        // The synchronous call has finished when it returns, so the result can be read on the next
        // line.
        engine->computeSync();
        QVERIFY(renderer.resultImage());
        // A deep copy, because the renderer's own image is deleted straight after. Deleting it
        // also means that the flatten below cannot simply pick up this render.
        const QImage full = renderer.resultImage()->copy();
        renderer.deleteResultImage();
        QVERIFY(engine->flattenEdits());
        // Checked ahead of the pixels, since images of different formats compare as unequal and
        // the failure would not tell why.
        QCOMPARE(doc->preset.originImg.format(), full.format());
        QCOMPARE(doc->preset.originImg, full);
        QCOMPARE(doc->preset.mainImg, full);
        // After flattening, no full-size result may stay allocated in the renderer, whichever path
        // was taken.
        QVERIFY(!renderer.resultImage());
        engine->closeDocument();
        engine->setCpuRenderer(&view);
    }

    void hasRetouchChanges_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<bool>("changes");
        QTest::newRow("fresh") << 0 << false;
        QTest::newRow("one red eye") << 1 << true;
        // A face record alone is no change: faces can be listed without a single slider moved. The
        // two rows after it set one smoothing and one reshaping value to show that either kind
        // counts.
        QTest::newRow("untouched face") << 2 << false;
        QTest::newRow("smoothed face") << 3 << true;
        QTest::newRow("reshaped face") << 4 << true;
        // The patch is a region with nothing filled in, so here the length of the list decides and
        // not the content of its entries.
        QTest::newRow("patch") << 5 << true;
    }

    void hasRetouchChanges()
    {
        QFETCH(int, change);
        QFETCH(bool, changes);
        Document *doc = openPicture(filled(40, 30, Qt::gray));
        QVERIFY(doc);
        Preset &p = doc->preset;
        // All values are at their defaults; the cases that need a changed face set one field
        // before appending it.
        GlamourPreset face;
        switch (change) {
        case 1: p.redEyesPreset.regions.append(RedEyesRegion{filled(5, 5, Qt::white, QImage::Format_Grayscale8), QPointF(10, 10)}); break;
        case 2: p.glamourPresets.append(face); break;
        case 3: face.skinSmooth = 20; p.glamourPresets.append(face); break;
        case 4: face.plasticEye = 5; p.glamourPresets.append(face); break;
        case 5: p.patchPreset.append(RegionPreset()); break;
        default: break;
        }
        QCOMPARE(engine->hasRetouchChanges(), changes);
    }

    // The regions reach the unedited image once; the lists are emptied.
    void applyRetouchBakesAndEmpties()
    {
        // The three regions are kept apart on the ramp so that the spot's pixels can be checked
        // without another retouch on top of them.
        Document *doc = openPicture(ramp(60, 40));
        QVERIFY(doc);
        Preset &p = doc->preset;
        p.spotRemovalPreset.append(squareRegion(QPointF(2, 2), QPointF(30, 20), 6));
        p.redEyesPreset.regions.append(RedEyesRegion{filled(5, 5, Qt::white, QImage::Format_Grayscale8), QPointF(50, 30)});
        GlamourPreset face;
        face.skinSmooth = 10;
        p.glamourPresets.append(face);
        // Shares its pixels with originImg until one of the two is written. The last check of the
        // test relies on the engine's write going to a separate copy.
        const QImage before = p.originImg;
        engine->applyRetouch();
        QVERIFY(engine->retouchApplied && p.rasterized);
        // With the lists emptied, applying again has nothing to bake, which keeps the retouch from
        // being painted twice.
        QVERIFY(!engine->hasRetouchChanges());
        QVERIFY(p.spotRemovalPreset.isEmpty() && p.glamourPresets.isEmpty() && p.redEyesPreset.regions.isEmpty());
        // The selected face is gone with its record, so the selector has to drop its selection.
        QCOMPARE(tool(CanvasSlot::FaceSelector).selectionResets, 1);
        // The spot moves pixels from (30, 20) to (2, 2), an offset of (28, 18), so the target
        // pixel (3, 3) holds what was at (31, 21).
        QCOMPARE(p.originImg.pixel(3, 3), before.pixel(31, 21));
        QCOMPARE(p.croppedFileImg, p.originImg);
        QCOMPARE(before.pixel(3, 3), ramp(60, 40).pixel(3, 3)); // the opened image is not written through
    }

    // Goes through three states in one document: a face with retouch only, a face with reshaping,
    // and reshaping with nothing registered that could bake it. The later steps build on what the
    // earlier ones left.
    void resetFaces()
    {
        Document *doc = openPicture(filled(40, 30, Qt::gray));
        QVERIFY(doc);
        Preset &p = doc->preset;
        int reshapes = 0;
        // Counts the calls and paints the whole image green, so the test can see both that the
        // hook ran and that its output reached the document.
        Engine::plugins().applyFacePlastic = [&reshapes](QImage &image, Preset &) {
            ++reshapes;
            image.fill(Qt::green);
        };
        GlamourPreset face;
        face.skinSmooth = 30; // retouch only: nothing to bake
        p.glamourPresets = {face};
        engine->resetFaces();
        QCOMPARE(reshapes, 0);
        QCOMPARE(p.glamourPresets.size(), 1);
        QCOMPARE(p.originImg.pixelColor(0, 0), QColor(Qt::gray));

        // One reshaping value is enough to make the same record worth baking.
        p.glamourPresets[0].plasticChin = 12;
        engine->resetFaces();
        QCOMPARE(reshapes, 1);
        QVERIFY(p.glamourPresets.isEmpty());
        QCOMPARE(p.originImg.pixelColor(0, 0), QColor(Qt::green));
        QCOMPARE(p.mainImg, p.originImg);
        // The count covers both calls so far, which shows that the first one, having baked
        // nothing, left the selection alone.
        QCOMPARE(tool(CanvasSlot::FaceSelector).selectionResets, 1);

        // Nothing that can bake the reshaping: the records stay.
        Engine::plugins().applyFacePlastic = nullptr;
        // The engine has a second way to the warp besides the plugin hook. Both must be missing to
        // reach the failure path, so this one is remembered here and taken out for a single call.
        const auto registered = engine->facePlasticApply;
        QVERIFY(registered); // the warp registers itself with the engine
        engine->facePlasticApply = nullptr;
        p.glamourPresets = {face};
        p.glamourPresets[0].plasticNoseWidth = 4;
        LogCapture log;
        engine->resetFaces();
        // Put back before the checks, since a failing check leaves the function at once and later
        // tests would run without the warp.
        engine->facePlasticApply = registered;
        QCOMPARE(p.glamourPresets.size(), 1);
        QVERIFY(log.contains(QStringLiteral("resetFaces")));
    }

    // In crop mode the crop tool resets the frame; the engine neither recomputes nor refits.
    void resetDocumentInCropMode()
    {
        // Mode 1 is the crop mode here. The view is fitted before entering it, so there is a
        // definite scale that a refit during the reset could disturb.
        Document *doc = openPicture(filled(40, 30, Qt::gray));
        QVERIFY(doc);
        engine->fitInView(0.99f);
        engine->setMode(1);
        const float scale = doc->scale;
        // Red pixels and a small crop serve as damage: afterwards grey shows that the image came
        // back, and the full rectangle shows that the crop did.
        doc->preset.originImg = filled(40, 30, Qt::red);
        doc->preset.cropPreset.rect = QRectF(1, 1, 5, 5);
        // Opening, fitting and switching modes may all have rendered; only renders caused by the
        // reset are to be counted.
        view.renders = 0;
        engine->resetDocument();
        QCOMPARE(tool(CanvasSlot::Crop).resets, 1);
        // Each of these tools holds something drawn on the old state, so each is reset, and
        // exactly once.
        for (CanvasSlot slot : {CanvasSlot::SpotRemoval, CanvasSlot::Patch, CanvasSlot::HealingBrush,
                                CanvasSlot::AdjustmentBrush, CanvasSlot::Graduated, CanvasSlot::RadialGradient,
                                CanvasSlot::Label, CanvasSlot::Clipart})
            QCOMPARE(tool(slot).resets, 1);
        QCOMPARE(view.renders, 0);
        QCOMPARE(doc->scale, scale);
        QCOMPARE(doc->preset.cropPreset.rect, QRectF(0, 0, 40, 30));
        QCOMPARE(doc->preset.originImg.pixelColor(0, 0), QColor(Qt::gray));
        // The geometry tool is the exception among the tools checked here and must be left alone
        // in this mode.
        QCOMPARE(tool(CanvasSlot::Geometry).resets, 0);
        engine->setMode(0);
    }

    // In the effects mode the previews are rebuilt; elsewhere the view is recomputed.
    void resetDocumentRecomputes()
    {
        // The counterpart of the crop-mode test: here a render has to happen and the crop tool
        // must not be touched.
        Document *doc = openPicture(filled(40, 30, Qt::gray));
        QVERIFY(doc);
        int refreshed = 0;
        // Replaces the preview builder with a counter, so the test needs no real effects.
        Engine::plugins().refreshEffectPreviews = [&refreshed] { ++refreshed; };
        engine->setMode(8);
        view.renders = 0;
        engine->resetDocument();
        QCOMPARE(refreshed, 1);
        QVERIFY(view.renders > 0);
        QCOMPARE(tool(CanvasSlot::Crop).resets, 0);
        engine->setMode(0);
    }

    // Healing, patch and spot regions land where their outlines say.
    void paintRetouchRegions_data()
    {
        // 0 is a healing region, 1 a patch and 2 a spot. Only the spot reads the source column, as
        // the other two bring their own pixels in heal.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QPoint>("target");
        QTest::addColumn<QPoint>("source");
        QTest::newRow("healing") << 0 << QPoint(4, 6) << QPoint();
        QTest::newRow("healing at half pixel") << 0 << QPoint(10, 3) << QPoint();
        QTest::newRow("patch") << 1 << QPoint(20, 12) << QPoint();
        QTest::newRow("spot") << 2 << QPoint(3, 3) << QPoint(30, 20);
        // The source starts three columns left of the image. Target pixel (8, 8) would come from
        // (-3, 0) and stays as it was, while (11, 8) comes from (0, 0) and is painted.
        QTest::newRow("spot from the edge") << 2 << QPoint(8, 8) << QPoint(-3, 0);
    }

    // Works out the expected colour of every pixel on its own and compares the whole image, so
    // paint that spills over the region fails the test as much as paint that is missing.
    void paintRetouchRegions()
    {
        QFETCH(int, kind);
        QFETCH(QPoint, target);
        QFETCH(QPoint, source);
        const QImage original = ramp(48, 32);
        // Shares the pixels until the engine writes to it; the write separates the two, and
        // original stays usable as the reference.
        QImage image = original;
        Preset p;
        const int side = 6;
        const QImage heal = filled(side, side, Qt::magenta);
        RegionPreset r = squareRegion(target, source, side);
        if (kind == 0) {
            // A half-pixel outline rounds away from zero.
            if (QTest::currentDataTag() == QByteArray("healing at half pixel")) {
                // Replaces the path instead of adding to it, since a second rectangle would widen
                // the bounds. The outline now starts at (9.5, 2.5), and the heal must still land
                // at (10, 3).
                r.bound = QPainterPath();
                r.bound.addRect(QRectF(target.x() - 0.5, target.y() - 0.5, side, side));
            }
            r.heal = heal;
            p.healingBrushPreset.append(r);
        } else if (kind == 1) {
            r.heal = heal;
            // The patch also carries its position in healPos, here the same point as the corner of
            // its outline.
            r.healPos = target;
            p.patchPreset.append(r);
        } else {
            p.spotRemovalPreset.append(r);
        }
        Engine::paintRetouchRegions(&image, &p);
        const QRect painted(target, QSize(side, side));
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                QRgb expected = original.pixel(x, y);
                if (painted.contains(x, y)) {
                    if (kind == 2) {
                        // Maps a target pixel back to its source by the distance between the two
                        // corners. For the row named spot, (5, 4) gives (32, 21).
                        const QPoint from = QPoint(x, y) - target + source;
                        // A source point off the image contributes nothing.
                        expected = original.pixel(original.rect().contains(from) ? from : QPoint(x, y));
                    } else {
                        expected = heal.pixel(0, 0);
                    }
                }
                // The message carries the coordinates, so a failure names the first wrong pixel.
                QVERIFY2(image.pixel(x, y) == expected, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
            }
    }

    // A mask that does not fit its pixels is skipped with a log line; the others still paint.
    void paintRetouchRegionsSkipsMismatchedMasks()
    {
        // Two broken regions and one sound one, spread over two lists, so that each kind of
        // mismatch is met once.
        QImage image = filled(30, 30, Qt::gray);
        Preset p;
        RegionPreset bad = squareRegion(QPointF(1, 1), QPointF(10, 10), 6);
        // Seven columns of pixels against a mask of six: here the heal image is at fault.
        bad.heal = filled(7, 6, Qt::red);
        p.healingBrushPreset.append(bad);
        RegionPreset spot = squareRegion(QPointF(1, 1), QPointF(10, 10), 6);
        // Five columns of mask against an outline of six: here the mask is at fault, in a region
        // that has no heal image.
        spot.mask = filled(5, 6, Qt::white, QImage::Format_Grayscale8);
        p.spotRemovalPreset.append(spot);
        // Appended behind the broken healing region in the same list, so it is painted only if the
        // loop goes on after the skip.
        RegionPreset good = squareRegion(QPointF(20, 20), QPointF(), 4);
        good.heal = filled(4, 4, Qt::blue);
        p.healingBrushPreset.append(good);
        LogCapture log;
        Engine::paintRetouchRegions(&image, &p);
        // One line for each skipped region, and none for the sound one.
        QCOMPARE(log.count(QStringLiteral("paintRetouchRegions")), 2);
        // Pixel (2, 2) lies inside both broken targets, so it would show either of them being
        // painted.
        QCOMPARE(image.pixelColor(2, 2), QColor(Qt::gray));
        QCOMPARE(image.pixelColor(21, 21), QColor(Qt::blue));
        // A null image or preset has to be accepted and do nothing; the test passes simply by
        // getting past these calls.
        Engine::paintRetouchRegions(nullptr, &p);
        Engine::paintRetouchRegions(&image, nullptr);
    }

    // The first half relies on init() having removed all hooks, so there is no blend yet; the
    // second half installs one and repeats the call on the same document.
    void bakeSunrays()
    {
        Document *doc = openPicture(filled(40, 30, Qt::gray));
        QVERIFY(doc);
        Preset &p = doc->preset;
        p.sunraysPreset.amount = 50;
        // Image 7 is the layer with the rendered rays, which the engine passes to the blend hook.
        doc->images[7] = filled(40, 30, Qt::white);
        LogCapture log;
        engine->bakeSunrays(); // no blend: the rays stay parameters
        QVERIFY(log.contains(QStringLiteral("bakeSunrays")));
        QCOMPARE(p.sunraysPreset.amount, 50);
        QVERIFY(!p.rasterized);

        // The painter is a temporary that ends with its statement, so the drawing is complete when
        // the hook returns.
        Engine::plugins().blendRays = [](QImage &image, const QImage &rays, const SunraysPreset &) {
            QPainter(&image).drawImage(0, 0, rays);
        };
        engine->bakeSunrays();
        // The amount drops to zero together with the layer; left at 50, the rays would be added
        // again on top of the baked ones.
        QCOMPARE(p.sunraysPreset.amount, 0);
        QVERIFY(doc->images[7].isNull() && p.rasterized);
        QCOMPARE(p.originImg.pixelColor(5, 5), QColor(Qt::white));
        QCOMPARE(p.mainImg, p.originImg);
    }

    // A brush half outside the image recolours only the part inside.
    void applyColorAtPointHalfOutside()
    {
        // A uniform grey makes the recoloured pixels easy to tell and gives them all the same
        // lightness to keep.
        Document *doc = openPicture(filled(40, 30, QColor(100, 100, 100)));
        QVERIFY(doc);
        Preset &p = doc->preset;
        p.coloringRegion.brushColor = rgb8{255, 0, 0};
        // An odd side gives the brush a true centre pixel, with five pixels on either side of it.
        p.coloringRegion.dabImage = filled(11, 11, Qt::white, QImage::Format_Grayscale8);
        // With the identity transform, points given to the engine are image pixels, so the brush
        // edges can be counted directly.
        doc->transform = QTransform();
        engine->applyColorAtPoint(QPoint(0, 29)); // brush from (-5, 24) to (5, 34)
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                const QColor c = p.mainImg.pixelColor(x, y);
                // The part of the brush inside the image: columns 0 to 5 and rows 24 to 29, which
                // is 36 pixels.
                if (x <= 5 && y >= 24) {
                    QCOMPARE(c.hslHue(), 0);
                    // The brush brings hue and saturation, but the lightness of the photo stays;
                    // one step is allowed for rounding between the colour models.
                    QVERIFY(qAbs(c.lightness() - 100) <= 1);
                    QVERIFY(c.red() > c.green());
                } else {
                    QCOMPARE(c, QColor(100, 100, 100));
                }
            }
        QCOMPARE(p.originImg, p.mainImg);
        // Outside altogether and without a brush: nothing changes.
        const QImage before = p.mainImg;
        engine->applyColorAtPoint(QPoint(100, 100));
        p.coloringRegion.dabImage = QImage();
        engine->applyColorAtPoint(QPoint(10, 10));
        QCOMPARE(p.mainImg, before);
    }

    void combineAndSplitColorImage()
    {
        // Splits the image into a grey layer and a colour layer, tries to combine layers that do
        // not match, then combines proper ones and checks the arithmetic both ways.
        Document *doc = openPicture(filled(8, 6, QColor(90, 60, 30)));
        QVERIFY(doc);
        Preset &p = doc->preset;
        p.mainImg.setPixelColor(0, 0, Qt::black);
        engine->splitColorImage();
        QCOMPARE(doc->images[9].pixelColor(3, 3), QColor(60, 60, 60));
        // Each channel is divided by the grey value 60 and scaled to 255: 90 gives 382 and is cut
        // to 255, 60 gives 255, and 30 gives 127.5, stored as 127.
        QCOMPARE(p.coloringImg.pixelColor(3, 3), QColor(255, 255, 127));
        QCOMPARE(p.coloringImg.pixelColor(0, 0), QColor(Qt::black)); // grey 0: no division
        // Kept because the mismatch step below overwrites the colour layer.
        const QImage split = p.coloringImg;

        // A colour layer of another size: logged, nothing changes.
        p.coloringImg = filled(4, 4, Qt::white);
        const QImage main = p.mainImg;
        LogCapture log;
        engine->combineColorImage();
        QVERIFY(log.contains(QStringLiteral("bwImage.size != mainImg.size")));
        QCOMPARE(p.mainImg, main);
        QCOMPARE(p.coloringImg.size(), QSize(4, 4));
        // The grey layer has to survive the refusal, or the second attempt would have nothing to
        // combine.
        QVERIFY(!doc->images[9].isNull());

        p.coloringImg = split;
        // A brighter grey shows that the combination uses the current layer and not the one from
        // the split: 200 times 255 over 255 is 200, and 200 times 127 over 255 is about 99.
        doc->images[9].fill(200);
        engine->combineColorImage();
        const QColor combined = p.mainImg.pixelColor(3, 3);
        QVERIFY(qAbs(combined.red() - 200) <= 1 && qAbs(combined.green() - 200) <= 1 && qAbs(combined.blue() - 99) <= 1);
        // Both layers are used up by the combination and must not be taken for an open split
        // later.
        QVERIFY(doc->images[9].isNull() && p.coloringImg.isNull());
        // Closes any window still open at this point, so that none carries over into the following
        // tests.
        for (QWidget *w : QApplication::topLevelWidgets())
            w->close();
    }

    // Checks the new and the old colorizer in turn; the flag passed to Engine::colorize() picks
    // the hook.
    void colorize()
    {
        QImage image = filled(6, 4, Qt::gray);
        int calls = 0;
        // Answers with a null image only for RGBA8888 input. As the test passes RGB888, a null
        // result proves that the engine converted the image before the call.
        Engine::plugins().colorizeNew = [&calls](const QImage &in) {
            ++calls;
            return in.format() == QImage::Format_RGBA8888 ? QImage() : in;
        };
        LogCapture log;
        QVERIFY(Engine::colorize(image, true).isNull());
        QCOMPARE(calls, 1);
        // A failed colorizing must leave the caller's image alone.
        QCOMPARE(image, filled(6, 4, Qt::gray));
        QVERIFY(log.contains(QStringLiteral("new colorize")));

        Engine::plugins().colorize = [](const QImage &in) {
            QImage out = in;
            out.fill(Qt::cyan);
            return out;
        };
        const QImage out = Engine::colorize(image, false);
        QVERIFY(log.contains(QStringLiteral("old colorize")));
        QCOMPARE(out.format(), QImage::Format_RGB888);
        // The hook fills its own copy, so the cyan here was written back by the engine: the old
        // path changes the image passed in as well as returning the result.
        QCOMPARE(image.pixelColor(1, 1), QColor(Qt::cyan));
    }

    // The colour is an average over a 5 by 5 area centred on the point, not the single pixel under
    // it.
    void screenColorAt()
    {
        QRect asked;
        Engine::plugins().grabScreen = [&asked](const QRect &area) {
            asked = area;
            QImage img(area.size(), QImage::Format_ARGB32);
            img.fill(QColor(10, 20, 30));
            // One corner pixel differs, so it counts only if the whole area is averaged: 24 times
            // 10 plus 35 is 275, and 275 over 25 is 11.
            img.setPixelColor(0, 0, QColor(35, 20, 30));
            return img;
        };
        const rgb8 c = Engine::screenColorAt(QPoint(100, 50));
        // Two pixels to each side of (100, 50), so the area starts at (98, 48).
        QCOMPARE(asked, QRect(98, 48, 5, 5));
        QCOMPARE(c, (rgb8{11, 20, 30}));
    }
};

// The test class is declared in this source file, so the code moc makes for it is included after
// the class.
QTEST_MAIN(TestEngineOps)
#include "tst_engineops.moc"
