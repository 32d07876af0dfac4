/*
 * Runs the CPU render thread over small computed pictures and compares the resulting images pixel
 * by pixel. An expected image is mostly made by another route to the same result: a pass switched
 * off, another number of workers, a cut from the full render, a QPainter fill or the correction
 * worker used alone. Region and retouch edits show in the working image, while colour, sharpening
 * and blur show in the output. The thread works on the caller's preset and images through
 * pointers, so they have to outlive the run and are read only after wait().
 */
#include "algorithms/blur.h"
#include "render/cpu/cpurendererthread.h"
#include "render/cpu/fxthread.h"
#include "render/cpu/maskcorrectionthread.h"
#include "render/cpu/renderrows.h"
#include "renderfixture.h"
#include "testsupport.h"

#include <QtTest>

#include <QPainter>

#include <omp.h>

using namespace RenderFixture;

namespace {
// Counts the pixels whose colour differs, after bringing both images to RGB888 so that their
// formats do not matter. Different sizes give -1, which fails a check for "> 0" as well as one for
// 0.
int differingPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return -1;
    const QImage x = a.convertToFormat(QImage::Format_RGB888), y = b.convertToFormat(QImage::Format_RGB888);
    int n = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col)
            if (memcmp(x.constScanLine(row) + 3 * col, y.constScanLine(row) + 3 * col, 3) != 0)
                ++n;
    return n;
}

// Both masks are fully set and are placed by their top left corner in picture coordinates, so the
// redness rectangle has to lie inside the face rectangle by the caller's choice of numbers.
Face rectangleFace(const QRect &face, const QRect &redness)
{
    Face f;
    QImage m(face.size(), QImage::Format_Grayscale8);
    m.fill(255);
    f.faceMask = {m, face.topLeft()};
    QImage r(redness.size(), QImage::Format_Grayscale8);
    r.fill(255);
    f.rednessMask = {r, redness.topLeft()};
    return f;
}

// The edit state of each pass-switch case: only the named pass has work to do.
Preset presetFor(const QString &kind)
{
    // A kind without a branch, such as "colour", gives the default preset. That is enough for the
    // colour pass, which shows by filling the output at all.
    Preset p;
    if (kind == "brush") {
        RegionPreset r = brushRegion(QPointF(20, 40), QPointF(60, 40), 6);
        // Full desaturation changes every pixel it reaches at full strength, because the three
        // channels differ in every pixel of photo().
        r.saturation.value = -100;
        p.spotAdjustmentPreset.append(r);
    } else if (kind == "graduated") {
        RegionPreset r;
        r.startPoint = QPointF(0, 0);
        // The gradient runs down the whole height of the 80 pixel photo.
        r.finishPoint = QPointF(0, 80);
        r.saturation.value = -100;
        p.graduatedPreset.append(r);
    } else if (kind == "radial") {
        RegionPreset r;
        r.ellipse = QRectF(30, 30, 20, 20);
        r.saturation.value = -100;
        p.radialPreset.append(r);
    } else if (kind == "glamour") {
        GlamourPreset g;
        // The redness patch covers 30 to 39 in both directions, well inside the face, which covers
        // 10 to 69.
        g.face = rectangleFace(QRect(10, 10, 60, 60), QRect(30, 30, 10, 10));
        g.skinRedness = 100;
        p.glamourPresets.append(g);
    } else if (kind == "redeyes") {
        p.hsl[0].centre = 0;
        p.hsl[0].range = 30;
        p.hsl[0].smooth = 10;
        QImage m(10, 10, QImage::Format_Grayscale8);
        m.fill(255);
        p.redEyesPreset.regions.append({m, QPointF(40, 40)});
    } else if (kind == "unsharp") {
        p.unsharpMask.amount = 150;
    } else if (kind == "blur") {
        p.blur.value = 60;
    }
    return p;
}
}

// Each test builds its own pictures and threads. The OpenMP thread count is the one setting of the
// whole process that is changed here, so it is put back after use.
class TestCpuRendererThread : public QObject
{
    Q_OBJECT
private slots:
    void passSwitches_data();
    void passSwitches();
    void allSwitchesOffLeavesImages();
    void retouchOnlyRenderKeepsResultInWorkingImage();
    void workerCountsGiveIdenticalBytes_data();
    void workerCountsGiveIdenticalBytes();
    void partOfThePhotoMatchesTheFullRender();
    void sharedWorkingImageStaysAndBufferIsReused_data();
    void sharedWorkingImageStaysAndBufferIsReused();
    void missingMaskWorkerIsSkipped();
    void nullColorWorkerAndOddOutputSize();
    void toning_data();
    void toning();
    void solidToningIsPaintersFill_data();
    void solidToningIsPaintersFill();
    void brushIsCopyCorrectedThroughMask_data();
    void brushIsCopyCorrectedThroughMask();
    void backgroundRemovalView();
};

void TestCpuRendererThread::passSwitches_data()
{
    // The pass is an index from 0 into Options::passes, while the row names count from 1: "3
    // adjustment brush" switches index 2.
    QTest::addColumn<int>("pass");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("inOutput"); // the effect shows in the output, else in the working image

    QTest::newRow("3 adjustment brush") << 2 << "brush" << false;
    QTest::newRow("4 graduated") << 3 << "graduated" << false;
    QTest::newRow("5 radial") << 4 << "radial" << false;
    QTest::newRow("6 glamour") << 5 << "glamour" << false;
    QTest::newRow("7 red eyes") << 6 << "redeyes" << false;
    QTest::newRow("9 unsharp source") << 8 << "unsharp" << true;
    QTest::newRow("10 colour") << 9 << "colour" << true;
    QTest::newRow("11 blur") << 10 << "blur" << true;
}

void TestCpuRendererThread::passSwitches()
{
    QFETCH(int, pass);
    QFETCH(QString, kind);
    QFETCH(bool, inOutput);
    const QImage src = photo();
    const Preset p = presetFor(kind);

    Options on;
    Options off;
    // All other passes stay on, so the comparison also shows that none of them picks up the edit
    // in place of the one switched off.
    off.passes[pass] = false;
    const Result withPass = render(p, src, on);
    const Result withoutPass = render(p, src, off);
    // The default preset is rendered with the same pass off, so only the edit itself separates it
    // from withoutPass.
    const Result baseline = render(Preset(), src, off);

    const QImage &a = inOutput ? withPass.output : withPass.working;
    const QImage &b = inOutput ? withoutPass.output : withoutPass.working;
    QVERIFY(differingPixels(a, b) > 0);
    // Switched off, the edit has no effect at all.
    QCOMPARE(withoutPass.output, baseline.output);
    QCOMPARE(withoutPass.working, baseline.working);
    // Without the colour pass nothing writes to the output, and the colour that render() filled it
    // with remains.
    if (kind == "colour")
        QCOMPARE(withoutPass.output.pixelColor(5, 5), QColor(1, 2, 3));
    if (kind == "unsharp") {
        // The colour workers blur the rows they render: the bytes the colour pass gives
        // with a whole sharpening image made first, and no such image is made.
        Options whole = off;
        // The sharpening source is handed in ready made while its own pass stays off, so the
        // colour pass has to work from this image.
        blur(src, whole.sharpening, p.unsharpMask.radius);
        QCOMPARE(render(p, src, whole).output, withPass.output);
        QVERIFY(withPass.sharpening.isNull() && withoutPass.sharpening.isNull());
        // The sky pass changes the working image after the sharpening source is taken:
        // then the whole image is made first.
        Preset sky = p;
        sky.autoImprove.skySaturation = 30;
        QVERIFY(!render(sky, src, on).sharpening.isNull());
    }
}

void TestCpuRendererThread::allSwitchesOffLeavesImages()
{
    const QImage src = photo();
    // The preset holds brush, face and blur edits, so there is work for several passes and only
    // the switches hold it back.
    Preset p = presetFor("brush");
    p.glamourPresets = presetFor("glamour").glamourPresets;
    p.blur.value = 40;
    Options opt;
    opt.passes.fill(false);
    const Result r = render(p, src, opt);
    QCOMPARE(r.working, src);
    QImage untouched(src.size(), QImage::Format_RGB888);
    untouched.fill(QColor(1, 2, 3));
    QCOMPARE(r.output, untouched);
}

void TestCpuRendererThread::retouchOnlyRenderKeepsResultInWorkingImage()
{
    const QImage src = photo();
    Preset p = presetFor("brush");
    p.blur.value = 40; // whole-image blur needs an output: skipped
    Options opt;
    // The thread gets a null output here. The output image in the result is then the untouched one
    // of the helper, as the last check shows.
    opt.withOutput = false;
    const Result r = render(p, src, opt);
    QVERIFY(differingPixels(r.working, src) > 0);
    // The same edits rendered with an output must give the same working image: the colour pass and
    // the whole-image blur do not write back into it.
    QCOMPARE(r.working, render(p, src).working);
    QCOMPARE(r.output.pixelColor(0, 0), QColor(1, 2, 3));
}

void TestCpuRendererThread::workerCountsGiveIdenticalBytes_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("sky"); // the sky pass, after which the sharpening is made whole
    QTest::addColumn<bool>("gradientBlur"); // else the gradients go band by band, all in turn
    // A row of 97 pixels takes 291 bytes, which QImage pads to 292, so code that steps through the
    // picture without regard to the row length would show here.
    QTest::newRow("97 x 61") << QSize(97, 61) << true << true;
    // Taller than a band of rows of the region masks: the bands the workers paint meet
    // inside the gradients.
    QTest::newRow("97 x 301") << QSize(97, 301) << true << true;
    QTest::newRow("16 x 4000") << QSize(16, 4000) << true << true;
    // The colour workers blur the sharpening source of their rows themselves.
    QTest::newRow("97 x 301 no sky") << QSize(97, 301) << false << true;
    QTest::newRow("16 x 4000 no sky") << QSize(16, 4000) << false << true;
    QTest::newRow("97 x 301 gradient bands") << QSize(97, 301) << false << false;
    QTest::newRow("16 x 4000 gradient bands") << QSize(16, 4000) << true << false;
}

void TestCpuRendererThread::workerCountsGiveIdenticalBytes()
{
    QFETCH(QSize, size);
    QFETCH(bool, sky);
    QFETCH(bool, gradientBlur);
    const QImage src = photo(size.width(), size.height());
    Preset p;
    p.exposure.value = 20;
    p.contrast.value = 30;
    p.saturation.value = 20;
    p.clarityPreset.value = 40;
    p.partExp[1].value = 30;
    p.unsharpMask.amount = 80;
    p.vignettingPreset.amount = -40;
    p.tonePreset.opacity = 30;
    p.autoImprove.hdrValue = 40;
    p.autoImprove.skySaturation = sky ? 30 : 0;
    RegionPreset brush = brushRegion(QPointF(10, 30), QPointF(80, 35), 8);
    // In the pictures 16 pixels wide this stroke runs from x = 10 far past the right edge, so the
    // part of a region outside the picture is covered too.
    brush.exposure.value = 40;
    brush.partExp[0].value = -30;
    brush.blur.value = 20;
    brush.tonePreset.opacity = 40;
    p.spotAdjustmentPreset.append(brush);
    p.graduatedPreset.append(presetFor("graduated").graduatedPreset);
    p.radialPreset.append(presetFor("radial").radialPreset);
    // Gradients over much of the height, one of them rotated.
    RegionPreset tall;
    tall.startPoint = QPointF(size.width() / 2, 0);
    // The gradient ends at 45 percent of the height, at about row 135 of 301 or at row 1800 of
    // 4000, so it spans many rows.
    tall.finishPoint = QPointF(size.width() / 2, size.height() * 0.45);
    tall.exposure.value = -35;
    tall.tonePreset.opacity = 40;
    p.graduatedPreset.append(tall);
    RegionPreset wide;
    wide.ellipse = QRectF(8, 6, size.width() - 20, size.height() - 14);
    wide.rotate = 20;
    wide.contrast.value = 40;
    wide.blur.value = 15;
    p.radialPreset.append(wide);
    // The copy keeps the exposure and the toning of the tall gradient and adds a negative blur, so
    // two gradients lie over the same rows and their order counts.
    RegionPreset soft = tall;
    soft.blur.value = -10;
    soft.blur.blend = 60;
    p.graduatedPreset.append(soft);
    // This runs after the last gradient is added, so that none keeps a blur. The brush stroke is
    // not in these lists and keeps its 20.
    if (!gradientBlur)
        for (QVector<RegionPreset> *list : {&p.graduatedPreset, &p.radialPreset})
            for (RegionPreset &r : *list)
                r.blur.value = 0;
    p.glamourPresets = presetFor("glamour").glamourPresets;
    // The tables are brought up to date last, once all the values above are set.
    p.updateTables();

    // The colour workers, the region workers and the row workers alike.
    const int previous = omp_get_max_threads();
    omp_set_num_threads(1);
    Options one;
    one.colorWorkers = one.maskWorkers = 1;
    const Result a = render(p, src, one);
    // Without this check the test would also pass if no edit took effect, since unchanged pictures
    // are equal for any number of workers.
    QVERIFY(differingPixels(a.output, src) > 0);
    // Neither 61 nor 301 rows can be divided evenly by any of these counts, so equal shares of
    // rows are impossible there.
    for (int workers : {2, 5, 8}) {
        omp_set_num_threads(workers);
        Options more;
        more.colorWorkers = more.maskWorkers = workers;
        const Result b = render(p, src, more);
        QCOMPARE(differingPixels(a.working, b.working), 0);
        QCOMPARE(differingPixels(a.output, b.output), 0);
    }
    omp_set_num_threads(previous);
}

// A part of the photo rendered alone, as the magnifier renders it, shows the pixels of the
// full render there: a brush stroke crossing the part is corrected only where it lies
// on it, one off the part is left out.
void TestCpuRendererThread::partOfThePhotoMatchesTheFullRender()
{
    const QImage src = photo(120, 90);
    Preset p;
    // The stroke runs from x = 10 to 110 while the part covers 50 to 89, so it enters on the left
    // and leaves on the right.
    RegionPreset across = brushRegion(QPointF(10, 40), QPointF(110, 45), 10);
    across.exposure.value = 40;
    across.saturation.value = 30;
    across.tonePreset.opacity = 30;
    // This stroke lies near rows 80 to 82 and the part ends at row 59, so it must leave no trace
    // there.
    RegionPreset outside = brushRegion(QPointF(10, 80), QPointF(40, 82), 6);
    outside.saturation.value = -100;
    p.spotAdjustmentPreset = {across, outside};
    p.updateTables();
    Options brushOnly;
    brushOnly.passes.fill(false);
    brushOnly.passes[2] = true;
    brushOnly.withOutput = false;
    const QImage full = render(p, src, brushOnly).working;
    QVERIFY(differingPixels(full, src) > 0);

    const QRect part(50, 30, 40, 30);
    Preset q = p;
    q.mainImg = src;
    // Only the working image is cut to the part. The strokes, the main picture and the size passed
    // below stay those of the whole photo, and the transform moves the photo's point (50, 30) to
    // the part's (0, 0).
    q.renderImg = src.copy(part);
    QImage images[10];
    images[0] = src;
    CpuRendererThread thread(nullptr, 3);
    thread.setParams(images, &q, QTransform::fromTranslate(-part.left(), -part.top()), nullptr, src.width(),
                     src.height(), false, QRectF(part));
    // The third switch is the adjustment brush, the same single pass as index 2 in the full render
    // above.
    thread.setPasses(false, false, true, false, false, false, false, false, false, false, false);
    thread.start();
    thread.wait();
    QCOMPARE(q.renderImg, full.copy(part));
}

// A working image shared with the caller is copied before a region writes into it; the
// copy is reused by the next run once the caller has let it go, and gives the same bytes.
// A shared working image gives the bytes of an own copy at any worker count, and the
// buffers kept between runs give the same output every run.
void TestCpuRendererThread::sharedWorkingImageStaysAndBufferIsReused_data()
{
    QTest::addColumn<int>("workers");
    for (int n : {1, 2, 5, 8})
        QTest::addRow("%d workers", n) << n;
}

void TestCpuRendererThread::sharedWorkingImageStaysAndBufferIsReused()
{
    QFETCH(int, workers);
    const QImage src = photo();
    // A deep copy is needed: a plain copy would share its bytes with src and change along with it,
    // hiding a write into the shared picture.
    const QImage pristine = src.copy();
    Preset p = presetFor("brush");
    p.graduatedPreset = presetFor("graduated").graduatedPreset;
    p.radialPreset = presetFor("radial").radialPreset;
    p.autoImprove.hdrValue = 40;
    p.blur.value = 20;
    p.blur.blend = 50;
    // The helper gives the render a deep copy of the source, so this is the result without any
    // sharing.
    const Result reference = render(p, src);

    const int previous = omp_get_max_threads();
    omp_set_num_threads(workers);
    // The workers are declared before the render thread and so destroyed after it. The list passed
    // to the thread holds bare pointers and owns nothing.
    std::vector<std::unique_ptr<FxThread>> colour;
    QVector<FxThread *> colourWorkers;
    for (int i = 0; i < workers; ++i) {
        colour.push_back(std::make_unique<FxThread>());
        colourWorkers.append(colour.back().get());
    }
    // One thread object serves all three runs, since the buffer expected again below is kept from
    // run to run. The pass switches are left at their defaults, which must match the reference
    // made with all passes on.
    CpuRendererThread thread(nullptr, workers);
    thread.setColorWorkers(colourWorkers);
    QImage images[10];
    images[0] = src;
    QImage output(src.size(), QImage::Format_RGB888);
    const uchar *firstBuffer = nullptr;
    for (int run = 0; run < 3; ++run) {
        // The preset is made anew for each run. Its end at the bottom of the loop releases the
        // working image, and only then is the buffer free to be used again.
        Preset q = p;
        q.renderImg = src; // shared, as the view hands it over
        q.mainImg = src;
        thread.setParams(images, &q, QTransform(), &output, src.width(), src.height(), true,
                         QRectF(0, 0, src.width(), src.height()));
        thread.start();
        thread.wait();
        QCOMPARE(src, pristine);
        // The bytes are reached through constBits() because bits() would itself make a copy of a
        // shared image and so change the address being tested.
        QVERIFY(q.renderImg.constBits() != src.constBits());
        QCOMPARE(q.renderImg, reference.working);
        QCOMPARE(output, reference.output);
        // Only the address is kept and compared; it is never read through, as the image it came
        // from is gone by the next run.
        if (run == 0)
            firstBuffer = q.renderImg.constBits();
        else
            QCOMPARE(q.renderImg.constBits(), firstBuffer);
    }
    omp_set_num_threads(previous);
}

namespace {
// A render whose second mask worker could not be created.
class RendererMissingWorker : public CpuRendererThread
{
public:
    // The entry is set to null but stays in the list, so the number of workers is unchanged and
    // the gap lies between two working ones. This needs at least two workers.
    RendererMissingWorker(QObject *parent, int workers) : CpuRendererThread(parent, workers)
    {
        delete maskThreads[1];
        maskThreads[1] = nullptr;
    }
};
}

void TestCpuRendererThread::missingMaskWorkerIsSkipped()
{
    const QImage src = photo();
    Preset p = presetFor("brush");
    p.graduatedPreset = presetFor("graduated").graduatedPreset;
    Options opt;
    opt.maskWorkers = 3;
    const Result full = render(p, src, opt);
    // The helper is a template over the renderer class, so both renders differ only in the missing
    // worker.
    const Result missing = render<RendererMissingWorker>(p, src, opt);
    // Equal pictures mean that no rows are left uncorrected where the missing worker would have
    // had its share.
    QCOMPARE(missing.working, full.working);
    QCOMPARE(missing.output, full.output);
}

void TestCpuRendererThread::nullColorWorkerAndOddOutputSize()
{
    const QImage src = photo();
    Preset p;
    p.contrast.value = 40;
    const QImage expected = render(p, src).output;
    Options opt;
    // The helper puts the null entry in the middle of the list, at index 1 of the three workers,
    // so workers follow it as well as precede it.
    opt.nullColorWorker = true;
    // The output starts at 7 x 5 pixels. Comparing images also compares their sizes, so the render
    // has to bring it to the size of the source.
    opt.outputSize = QSize(7, 5);
    QCOMPARE(render(p, src, opt).output, expected);
}

void TestCpuRendererThread::toning_data()
{
    QTest::addColumn<int>("opacity");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("viewMode");
    QTest::addColumn<bool>("toned");

    QTest::newRow("colour") << 100 << 0 << 0 << true;
    QTest::newRow("opacity 0") << 0 << 0 << 0 << false;
    QTest::newRow("texture") << 100 << 1 << 0 << true;
    // A texture is left out in the crop and geometry views, while a plain colour, as the last row
    // shows, is still applied in the crop view.
    QTest::newRow("texture in crop") << 100 << 1 << 1 << false;
    QTest::newRow("texture in geometry") << 100 << 1 << 2 << false;
    QTest::newRow("colour in crop") << 100 << 0 << 1 << true;
}

void TestCpuRendererThread::toning()
{
    QFETCH(int, opacity);
    QFETCH(int, mode);
    QFETCH(int, viewMode);
    QFETCH(bool, toned);
    const QImage src = photo();
    Preset p;
    p.tonePreset.opacity = opacity;
    p.tonePreset.mode = mode;
    p.tonePreset.blend = 0; // source-over: the toning replaces the picture
    p.tonePreset.color = rgb8{10, 200, 30};
    Options opt;
    opt.viewMode = viewMode;
    // The texture has the same colour as the plain toning, so one check serves both modes. It is
    // only 8 pixels wide, and the check at (79, 79) shows that it still reaches the far corner.
    opt.texture = QImage(8, 8, QImage::Format_RGB888);
    opt.texture.fill(QColor(10, 200, 30));
    const Result r = render(p, src, opt);
    if (toned) {
        QCOMPARE(r.output.pixelColor(3, 3), QColor(10, 200, 30));
        QCOMPARE(r.output.pixelColor(79, 79), QColor(10, 200, 30));
    } else {
        // Toning that is left out must give exactly the picture of a preset without any edit.
        QCOMPARE(r.output, render(Preset(), src).output);
    }
}

void TestCpuRendererThread::solidToningIsPaintersFill_data()
{
    QTest::addColumn<int>("blend");
    QTest::addColumn<int>("opacity");
    QTest::addColumn<int>("saturation"); // a colour edit before the toning

    QTest::newRow("overlay 25") << int(QPainter::CompositionMode_Overlay) << 25 << 0;
    QTest::newRow("source-over 30") << int(QPainter::CompositionMode_SourceOver) << 30 << 0;
    QTest::newRow("multiply 60") << int(QPainter::CompositionMode_Multiply) << 60 << 0;
    QTest::newRow("screen 100") << int(QPainter::CompositionMode_Screen) << 100 << 0;
    QTest::newRow("soft light 75") << int(QPainter::CompositionMode_SoftLight) << 75 << 0;
    QTest::newRow("colour burn 1") << int(QPainter::CompositionMode_ColorBurn) << 1 << 0;
    QTest::newRow("difference 50") << int(QPainter::CompositionMode_Difference) << 50 << 0;
    // The number 99 names no composition mode. The expected picture goes through paintBlendMode()
    // too, so the test asks for the same choice on both sides and does not fix which mode it is.
    QTest::newRow("unknown number 99") << 99 << 40 << 0;
    QTest::newRow("overlay 25 after saturation") << int(QPainter::CompositionMode_Overlay) << 25 << 30;
    QTest::newRow("multiply 60 after saturation") << int(QPainter::CompositionMode_Multiply) << 60 << -50;
}

// The colour toning gives the bytes of QPainter filling the rendered picture, on every level.
void TestCpuRendererThread::solidToningIsPaintersFill()
{
    QFETCH(int, blend);
    QFETCH(int, opacity);
    QFETCH(int, saturation);
    // With 256 columns each channel takes all its levels once in every row, because the factors of
    // x are odd. At x = 40, y = 1 green is 311 - 256 = 55 and blue is 228.
    QImage src(256, 24, QImage::Format_RGB888);
    for (int y = 0; y < src.height(); ++y) {
        uchar *p = src.scanLine(y);
        for (int x = 0; x < src.width(); ++x, p += 3) {
            p[0] = uchar(x);
            p[1] = uchar(x * 7 + y * 31);
            p[2] = uchar(255 - x + y * 13);
        }
    }
    Preset p;
    p.tonePreset.opacity = opacity;
    p.tonePreset.blend = blend;
    p.tonePreset.color = rgb8{230, 120, 40};
    p.saturation.value = saturation;
    // This preset has the saturation edit alone. Painting the colour over its finished render
    // shows that toning comes after the other colour edits.
    Preset untoned;
    untoned.saturation.value = saturation;
    QImage expected = render(untoned, src).output;
    {
        // The painter is confined to its own scope so that it has finished with the image before
        // the image is compared.
        QPainter painter(&expected);
        painter.setCompositionMode(paintBlendMode(blend));
        painter.setOpacity(opacity / 100.0);
        painter.fillRect(expected.rect(), QColor(230, 120, 40));
    }
    QCOMPARE(render(p, src).output, expected);
}

void TestCpuRendererThread::brushIsCopyCorrectedThroughMask_data()
{
    QTest::addColumn<int>("exposure");
    QTest::addColumn<int>("saturation");
    QTest::addColumn<int>("contrast");
    QTest::addColumn<int>("temperature");
    QTest::addColumn<float>("unsharp");

    QTest::newRow("exposure") << 40 << 0 << 0 << 0 << 0.0f;
    QTest::newRow("saturation and contrast") << 0 << -60 << 30 << 0 << 0.0f;
    QTest::newRow("temperature, sharpened") << 0 << 0 << 0 << 30 << 150.0f;
}

// A brush region gives the bytes of correcting a copy of its rectangle and painting
// that through its mask onto the picture.
void TestCpuRendererThread::brushIsCopyCorrectedThroughMask()
{
    QFETCH(int, exposure);
    QFETCH(int, saturation);
    QFETCH(int, contrast);
    QFETCH(int, temperature);
    QFETCH(float, unsharp);
    const QImage src = photo();
    RegionPreset region = brushRegion(QPointF(15, 30), QPointF(65, 48), 10);
    region.exposure.value = exposure;
    region.saturation.value = saturation;
    region.contrast.value = contrast;
    region.temp.value = temperature;
    region.unsharpMask.amount = unsharp;
    // The radius is set only together with an amount, so the first two rows have no sharpening at
    // all.
    region.unsharpMask.radius = unsharp != 0.0f ? 3.0f : 0.0f;
    Preset p;
    p.spotAdjustmentPreset.append(region);
    const QImage rendered = render(p, src).output;

    // The preset took its own copy of the region above, so preparing that one for the render does
    // not reach this one. The worker is run by hand here and needs the exposure table ready.
    region.exposure.updateTable();
    const QRect rect = region.bound.boundingRect().toRect();
    // The rectangle has to lie wholly inside the picture, because the steps below do not cut it at
    // the edges as a render would have to.
    QVERIFY(src.rect().contains(rect));
    const QImage s = src.copy(rect);
    // The mask is brought to the pixel size of the rectangle. Smooth scaling may return another
    // format, so it is turned back into one byte for each pixel.
    const QImage m = region.mask.scaled(rect.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         .convertToFormat(QImage::Format_Grayscale8);
    QImage u;
    // The sharpening source is blurred from the rectangle alone, so the pixels around it have no
    // influence.
    if (unsharp != 0.0f)
        blur(s, u, region.unsharpMask.radius); // in image pixels
    // The worker corrects o and gets s beside it as the untouched original. Both start with the
    // same content.
    QImage o = s;
    MaskCorrectionThread worker;
    worker.setParams(&region, &o, nullptr, &m, u.isNull() ? nullptr : &u, &s, 0, 1);
    worker.start();
    worker.wait();
    QImage expected = src;
    blendThroughMask(expected, rect.topLeft(), o, m);
    // An edit without effect would make the comparison below pass for the wrong reason.
    QVERIFY(differingPixels(expected, src) > 0);
    QCOMPARE(rendered, expected);
}

void TestCpuRendererThread::backgroundRemovalView()
{
    const QImage src = photo(60, 40);
    Preset p;
    p.mode = 20;
    p.fgExtractPreset.currStep = 0;
    p.fgExtractPreset.maskSmoothed = QImage(60, 40, QImage::Format_Grayscale8);
    p.fgExtractPreset.maskSmoothed.fill(0); // all background: only the checkerboard shows
    p.blur.value = 80;                      // no other pass runs in this mode
    Options opt;
    // Even with all passes off the view is drawn, so this mode does not depend on the switches.
    opt.passes.fill(false);
    opt.screenScale = 1.25;
    opt.fgMaskOpacity = 0;
    const Result r = render(p, src, opt);
    QCOMPARE(r.working, src);
    // At this screen scale a square is 12 pixels wide. It is light where x / 12 + y / 12, in whole
    // numbers, is even: (23, 23) gives 1 + 1 and is light, (36, 24) gives 3 + 2 and is dark.
    const QColor light(192, 192, 192), dark(128, 128, 128);
    QCOMPARE(r.output.pixelColor(0, 0), light);
    QCOMPARE(r.output.pixelColor(11, 11), light);
    QCOMPARE(r.output.pixelColor(12, 0), dark);
    QCOMPARE(r.output.pixelColor(0, 12), dark);
    QCOMPARE(r.output.pixelColor(12, 12), light);
    QCOMPARE(r.output.pixelColor(23, 23), light);
    QCOMPARE(r.output.pixelColor(24, 0), light); // the tile repeats every 24 pixels
    QCOMPARE(r.output.pixelColor(36, 24), dark);

    // An all-object mask shows the working image unchanged.
    p.fgExtractPreset.maskSmoothed.fill(255);
    // The output is converted first because comparing images of different formats could fail
    // although the colours are the same.
    QCOMPARE(render(p, src, opt).output.convertToFormat(QImage::Format_RGB888), src);
}

QTEST_MAIN(TestCpuRendererThread)
#include "tst_cpurendererthread.moc"
