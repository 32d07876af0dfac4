/*
 * Checks the engine's automatic correction and its eyedropper on small pictures made in code. Fake
 * steps put into the shared plugin table record what they are given, so each test can tell from
 * the record which steps ran, in what order and on which image. Results are read from the
 * document's Preset, from a Preset passed in, or from the number of setPreset signals. The engine,
 * the plugin table and the tuned step order outlive a single test, so init() resets the hooks and
 * the order before it opens a fresh black picture.
 */
#include "algorithms/autocorrection.h"
#include "engine/engine.h"
#include "engine/engineplugins.h"
#include "enginetestview.h"
#include "platform/screenscale.h"
#include "presets/tuningvalues.h"
#include "testsupport.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>


namespace {

// Overwrites the tuned step order from the front, one entry per number given. The order is global
// and has four places in use here, so callers pass exactly four numbers.
void setOrder(std::initializer_list<int> order)
{
    TuningValues::update([&order](TuningValues &v) {
        int i = 0;
        for (int step : order)
            v.autoStepOrder[i++] = step;
    });
}

} // namespace

class TestEngineAuto : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    Engine *engine = nullptr;
    EngineTestView view;
    // What the registered steps saw: step number and the red value of pixel (0, 0).
    QVector<QPair<int, int>> ran;
    // Size of the image handed to the latest recording step, or to the curves estimator in
    // fillAutoCorrection(). An empty size means that neither has run.
    QSize seen;

    // Goes through a real file, so the engine loads the picture as it would a user's. PNG is
    // lossless and keeps the pixel values exact. The file is overwritten on each call, and null
    // comes back when saving or opening fails.
    Document *openPicture(const QImage &img)
    {
        const QString path = dir.filePath(QStringLiteral("pic.png"));
        if (!img.save(path, "PNG") || engine->open(path) != Engine::Opened)
            return nullptr;
        engine->setMode(0);
        return engine->currentDocument();
    }

    // Each step records itself, writes its number into the Preset and brightens the image's red.
    void registerRecordingSteps()
    {
        AutoCorrectionFunctions &f = Engine::plugins().autoCorrection;
        for (int i = 0; i < 4; ++i)
            f.steps[i] = [this, i](QImage &image, Preset *preset) {
                seen = image.size();
                QVERIFY(image.format() == QImage::Format_RGB888);
                ran.append({i, qRed(image.pixel(0, 0))});
                // The step that runs n-th, counted from 0, therefore finds red 10 * n on a black
                // picture: with the order 3, 0, 1, 2 the records are (3, 0), (0, 10), (1, 20), (2,
                // 30).
                image.setPixel(0, 0, qRgb(qRed(image.pixel(0, 0)) + 10, 0, 0));
                preset->partExp[i].value = 50 + i;
            };
        // Curves record themselves as number 4, after steps 0 to 3. The 0 beside it is a filler,
        // as the image is not read.
        f.curves = [this](QImage &, CurvePreset &curves) {
            ran.append({4, 0});
            curves.rgb = {QPointF(0, 0.1), QPointF(1, 0.9)};
        };
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        setScreenScaleFactor(1.0f);
        Engine::setUseGpu(false);
        engine = Engine::instance();
        engine->setCpuRenderer(&view);
    }

    void init()
    {
        // Hooks go first: lambdas left by the previous test may refer to its ended local
        // variables, and opening the picture must not reach a recording step and add to ran.
        Engine::plugins() = EnginePlugins();
        ran.clear();
        seen = QSize();
        setOrder({0, 1, 2, 3});
        QImage black(64, 48, QImage::Format_RGB888);
        black.fill(Qt::black);
        QVERIFY(openPicture(black));
    }

    void cleanupTestCase()
    {
        setOrder({0, 1, 2, 3});
        engine->closeDocument();
        // The view is a member of this test object, so the engine has to let go of it before the
        // object is destroyed.
        engine->setCpuRenderer(nullptr);
    }

    // Entries outside 0-3 are skipped without ending the run, so 0, 4, -1, 2 leaves 0 and 2. A
    // repeated number is not filtered: 1, 1, 9, 3 runs step 1 twice.
    void stepOrder_data()
    {
        QTest::addColumn<QVector<int>>("order");
        QTest::addColumn<QVector<int>>("expected");
        QTest::newRow("default") << QVector<int>{0, 1, 2, 3} << QVector<int>{0, 1, 2, 3};
        QTest::newRow("white balance first") << QVector<int>{3, 0, 1, 2} << QVector<int>{3, 0, 1, 2};
        QTest::newRow("outside 0-3") << QVector<int>{0, 4, -1, 2} << QVector<int>{0, 2};
        QTest::newRow("twice") << QVector<int>{1, 1, 9, 3} << QVector<int>{1, 1, 3};
    }

    // Steps run in the tuned order, each on the image as the step before left it.
    void stepOrder()
    {
        QFETCH(QVector<int>, order);
        QFETCH(QVector<int>, expected);
        setOrder({order[0], order[1], order[2], order[3]});
        registerRecordingSteps();
        QSignalSpy spy(engine, &Engine::setPreset);
        engine->autoCorrect(true, true, true, true, false, nullptr, QSize(768, 768), nullptr);
        QCOMPARE(ran.size(), expected.size());
        for (int i = 0; i < ran.size(); ++i) {
            QCOMPARE(ran[i].first, expected[i]);
            // Holds only if every step gets the image its predecessor changed. If each started
            // from a fresh copy, red would be 0 throughout.
            QCOMPARE(ran[i].second, 10 * i);
        }
        // The 64x48 picture reaches the steps as exactly 768x768, so the requested size is taken
        // as it is and the 4:3 shape is not kept.
        QCOMPARE(seen, QSize(768, 768));
        QCOMPARE(spy.count(), 1);
        // Each step writes 50 plus its number, so an order ending in 3 must leave 53 in partExp[3]
        // of the document itself.
        QCOMPARE(engine->currentDocument()->preset.partExp[expected.last()].value, 50 + expected.last());
    }

    // Only the switched-on steps run; curves alone change only the curves.
    void curvesOnly()
    {
        registerRecordingSteps();
        Document *doc = engine->currentDocument();
        const Preset before = doc->preset;
        QSignalSpy spy(engine, &Engine::setPreset);
        engine->autoCorrect(false, false, false, false, true, nullptr, QSize(768, 768), nullptr);
        QCOMPARE(ran.size(), 1);
        QCOMPARE(ran[0].first, 4);
        QCOMPARE(spy.count(), 1);
        QVERIFY(!doc->preset.curvePreset.isEqual(before.curvePreset));
        // Putting the old curves back into a copy must give the old Preset again, which shows that
        // no other compared value moved.
        Preset restored = doc->preset;
        restored.curvePreset = before.curvePreset;
        QVERIFY(restored.isEqual(before, true, true, false));
    }

    // A given target takes the values; the document and the panels hear nothing.
    void givenTarget()
    {
        registerRecordingSteps();
        Document *doc = engine->currentDocument();
        const Preset before = doc->preset;
        Preset target;
        QImage source(20, 10, QImage::Format_ARGB32);
        source.fill(Qt::black);
        QSignalSpy spy(engine, &Engine::setPreset);
        // The second flag switches on step 2, so the flags do not follow the step numbers. A
        // source passed in keeps its own 20x10 size despite the 768x768 asked for, and its ARGB32
        // pixels must arrive as RGB888, or the step returns before it writes 52.
        engine->autoCorrect(false, true, false, false, false, &target, QSize(768, 768), &source);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(seen, QSize(20, 10));
        QCOMPARE(target.partExp[2].value, 52);
        QVERIFY(doc->preset.isEqual(before, true, true, false));
    }

    // The lock is released before the signal: a receiver may correct again.
    void receiverCorrectsAgain()
    {
        registerRecordingSteps();
        int nested = 0;
        const QMetaObject::Connection c = connect(engine, &Engine::setPreset, this, [&](Preset) {
            // The counter rises before the inner call, so the signal from that call finds 1 and
            // does not start a third correction. Two signals and two recorded steps are the
            // expected total.
            if (nested++ == 0)
                engine->autoCorrect(false, false, true, false, false, nullptr, QSize(32, 32), nullptr);
        });
        engine->autoCorrect(false, false, true, false, false, nullptr, QSize(32, 32), nullptr);
        // The lambda refers to the local counter, so it must not stay connected after this test
        // returns.
        disconnect(c);
        QCOMPARE(nested, 2);
        QCOMPARE(ran.size(), 2);
    }

    void noDocumentDoesNothing()
    {
        registerRecordingSteps();
        engine->closeDocument();
        QSignalSpy spy(engine, &Engine::setPreset);
        engine->autoCorrect(true, true, true, true, true, nullptr, QSize(768, 768), nullptr);
        QVERIFY(ran.isEmpty());
        QCOMPARE(spy.count(), 0);
        bool failed = false;
        // With no document there is no colour to return, so failure is told through the flag.
        // init() opens a picture again for the next test.
        engine->averageColorAt(QPoint(1, 1), &failed);
        QVERIFY(failed);
    }

    // The measured values go to the computed fields; the caller's settings stay.
    void fillAutoCorrection()
    {
        Preset preset;
        preset.exposure.value = 12;
        preset.contrast.value = -4;
        preset.mainImg = QImage(300, 200, QImage::Format_RGB888);
        preset.mainImg.fill(Qt::white);
        AutoCorrectionFunctions &f = Engine::plugins().autoCorrection;
        QVector<QPointF> curveSeen;
        f.curves = [&](QImage &image, CurvePreset &curves) {
            seen = image.size();
            curveSeen = curves.r;
            curves.rgb = {QPointF(0, 0), QPointF(0.5, 0.6), QPointF(1, 1)};
        };
        QSize estimated;
        // The estimator writes to the ordinary exposure field, yet 33 must turn up in
        // autoImprove.exposureValue while the caller's 12 stays in exposure.value.
        f.exposure = [&](QImage &image, Preset *p) {
            estimated = image.size();
            p->exposure.value = 33;
        };
        f.hdr = [](QImage &, Preset *p) { p->autoImprove.hdrValue = 44; };
        f.sky = [](QImage &, Preset *p) {
            p->autoImprove.skySaturation = 5;
            p->autoImprove.skyLightness = 6;
        };
        Engine::fillAutoCorrection(preset, 64, 32, QImage());
        QCOMPARE(seen, QSize(64, 32));
        QCOMPARE(estimated, QSize(64, 32));
        // The curves estimator must start from a straight line from (0, 0) to (1, 1), not from an
        // empty curve.
        QCOMPARE(curveSeen, (QVector<QPointF>{QPointF(0, 0), QPointF(1, 1)}));
        QCOMPARE(preset.exposure.value, 12);
        QCOMPARE(preset.autoImprove.exposureValue, 33);
        // The estimator's hdrValue of 44 has to land in hdrRef, with the caller's hdrValue still
        // 0. The two sky values move to their Ref fields in the same way.
        QCOMPARE(preset.autoImprove.hdrRef, 44);
        QCOMPARE(preset.autoImprove.hdrValue, 0);
        QCOMPARE(preset.autoImprove.skySaturationRef, 5);
        QCOMPARE(preset.autoImprove.skyLightnessRef, 6);
        QCOMPARE(preset.autoImprove.curveValue.rgb.size(), 3);
        QCOMPARE(preset.curvePreset.rgb.size(), CurvePreset().rgb.size());
        // No estimator for contrast: its computed value is left alone.
        QCOMPARE(preset.autoImprove.contrastValue, 0);
        QCOMPARE(preset.contrast.value, -4);
    }

    // With the real steps registered, the step order changes what each step measures.
    void realStepsFollowOrder()
    {
        registerAutoCorrection(Engine::plugins().autoCorrection);
        QImage cast(120, 90, QImage::Format_RGB888);
        for (int y = 0; y < cast.height(); ++y)
            for (int x = 0; x < cast.width(); ++x) {
                // A brightness ramp with a warm cast: v runs from 20 to 183, so the pixels go from
                // (70, 35, 0) to (233, 198, 163). The limits never cut in at this size, and red
                // stays 70 above blue everywhere.
                const int v = 20 + x + y / 2;
                cast.setPixel(x, y, qRgb(qMin(255, v + 50), qMin(255, v + 15), qMax(0, v - 20)));
            }
        QVERIFY(openPicture(cast));
        auto measure = [this](std::initializer_list<int> order) {
            setOrder(order);
            Preset target;
            engine->autoCorrect(true, true, true, true, false, &target, QSize(768, 768), nullptr);
            return QVector<int>{target.partExp[0].value, target.partExp[1].value, target.partExp[2].value,
                                target.partExp[3].value, target.exposure.value,   target.contrast.value,
                                target.temp.value,       target.tintPreset.value};
        };
        const QVector<int> forward = measure({0, 1, 2, 3});
        const QVector<int> backward = measure({3, 2, 1, 0});
        // Index 6 is temp.value. A value other than 0 shows that the steps measured the cast, so
        // the comparison below is not between idle runs.
        QVERIFY(forward[6] != 0);
        QVERIFY2(forward != backward, qPrintable(QStringLiteral("same values either way")));
        // Repeating the first order must repeat its values. Otherwise the difference could come
        // from state left by an earlier run and not from the order.
        QCOMPARE(measure({0, 1, 2, 3}), forward);
    }

    // Points and squares are in image pixels. The side is about 5 / scale, cut to a whole number
    // and at least 1: 5 at scale 1, 10 at 0.5, 2 at 2, 1 at 8. Squares are clipped to the 64x48
    // image, so the corner keeps 0 to 2 of -2 to 2. Column 64 is one past the last, and its null
    // square marks an expected failure.
    void eyedropper_data()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QRect>("square");
        QTest::newRow("scale 1") << 1.0f << QPoint(20, 20) << QRect(18, 18, 5, 5);
        QTest::newRow("scale 0.5") << 0.5f << QPoint(20, 20) << QRect(16, 16, 10, 10);
        QTest::newRow("scale 2") << 2.0f << QPoint(20, 20) << QRect(20, 20, 2, 2);
        QTest::newRow("scale 8") << 8.0f << QPoint(20, 20) << QRect(20, 20, 1, 1);
        QTest::newRow("corner") << 1.0f << QPoint(0, 0) << QRect(0, 0, 3, 3);
        QTest::newRow("far corner") << 0.5f << QPoint(62, 46) << QRect(58, 42, 6, 6);
        QTest::newRow("outside") << 1.0f << QPoint(64, 10) << QRect();
    }

    void eyedropper()
    {
        QFETCH(float, scale);
        QFETCH(QPoint, point);
        QFETCH(QRect, square);
        Document *doc = engine->currentDocument();
        doc->scale = scale;
        doc->transform = QTransform::fromScale(scale, scale);
        // The quarter pixel keeps the rounded view point inside the intended pixel: at scale 2,
        // 20.25 becomes 40.5, then 41, which maps back to 20.5. At scale 0.5 this works for even
        // coordinates only, since 21 would come back as 22.
        const QPoint viewPoint = doc->transform.map(QPointF(point) + QPointF(0.25, 0.25)).toPoint();
        QImage &img = doc->preset.mainImg;
        img = QImage(64, 48, QImage::Format_RGB888);

        img.fill(Qt::black);
        bool failed = false;
        if (square.isNull()) {
            engine->averageColorAt(viewPoint, &failed);
            QVERIFY(failed);
            return;
        }
        // Nothing outside the square counts ...
        for (int y = square.top(); y <= square.bottom(); ++y)
            for (int x = square.left(); x <= square.right(); ++x)
                img.setPixel(x, y, qRgb(255, 255, 255));
        // A single black pixel taken in from outside the square would pull the average below 255.
        QCOMPARE(engine->averageColorAt(viewPoint, &failed), (rgb8{255, 255, 255}));
        QVERIFY(!failed);
        // ... and both far corners of the square do.
        img.fill(Qt::black);
        img.setPixel(square.topLeft(), qRgb(255, 0, 0));
        // Red is read back first because a 1x1 square has both corners in one pixel, which must
        // then hold red and blue together. In the largest square, 10x10, one pixel still adds 255
        // / 100, enough to stay above 0.
        img.setPixel(square.bottomRight(), qRgb(qRed(img.pixel(square.bottomRight())), 0, 255));
        const rgb8 c = engine->averageColorAt(viewPoint, &failed);
        QVERIFY(c.r > 0 && c.b > 0);
    }
};

QTEST_MAIN(TestEngineAuto)
#include "tst_engineauto.moc"
