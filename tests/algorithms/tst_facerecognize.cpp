// Face detection with the system's landmark model, and the hand-over of the
// faces to the document they were found for.
// test-labels: model
// test-sources: ../support/facefixtures.cpp
#include "../engine/enginetestview.h"
#include "algorithms/facerecognize.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "facefixtures.h"
#include "gui/panels/improvements/autowidget.h"
#include "gui/panels/improvements/basiccorrectionwidget.h"
#include "gui/widgets/spinbox.h"
#include "gui/shell/mainwindow/mainwindow.h"
#include "platform/screenscale.h"
#include "testsupport.h"

#include <QCheckBox>
#include <QtTest>

#include <algorithm>

using TestSupport::LogCapture;

// QSKIP returns from the function it stands in, so this belongs directly in a test slot; in a
// helper it would leave only the helper. The caller adds the semicolon.
#define REQUIRE_MODEL()                                                                                                \
    if (!FaceFixtures::modelAvailable())                                                                               \
    QSKIP("the 68-landmark model is not installed")

// The tests share one engine and its face recognizer, so a test that changes their state has to
// put it back. Detection is checked on the recognizer directly, the hand-over through documents
// opened in the engine.
class TestFaceRecognize : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    Engine *engine = nullptr;
    // The engine is given a pointer to this view, so it is a member that outlives the single
    // tests.
    EngineTestView view;

    FaceRecognize *faces() const { return engine->faceRecognize; }

    // Runs the recognizer without a document or a hand-over. The faces are read only after wait()
    // returns, since the detection fills them in the meantime.
    QVector<Face> detect(const QImage &image)
    {
        QImage copy = image;
        faces()->recognize(copy);
        faces()->recognizer()->wait();
        return faces()->recognizer()->faces;
    }

    // Writes the image as PNG, which keeps the pixels exact, and opens it through the engine.
    // Returns null if saving or opening fails, so callers check the result before using it.
    Document *openPicture(const QImage &image, const QString &name)
    {
        const QString path = dir.filePath(name);
        if (!image.save(path, "PNG") || engine->open(path) != Engine::Opened)
            return nullptr;
        return engine->currentDocument();
    }

    // Opens image and waits for its faces to be handed over.
    Document *openWithFaces(const QImage &image, int autoImproveValue = 0)
    {
        Document *doc = openPicture(image, QStringLiteral("face.png"));
        if (!doc)
            return nullptr;
        // Set before the detection starts, because the hand-over decides by this value whether it
        // switches the automatic improvement.
        doc->preset.autoImprove.value = autoImproveValue;
        engine->recognizeFaces();
        // qWaitFor processes events while it polls, so a hand-over that arrives through the event
        // loop can run. After 30 seconds the caller gets null.
        if (!QTest::qWaitFor([&] { return !faces()->pendingFor(doc->serial); }, 30000))
            return nullptr;
        return doc;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        setScreenScaleFactor(1.0f);
        // Chosen before the first use of the engine instance in this test.
        Engine::setUseGpu(false);
        engine = Engine::instance();
        view.widget.resize(200, 150);
        engine->setCpuRenderer(&view);
        // Without the model the loader is not started, and the tests that need it skip themselves.
        // With it, the models are ready before the first detection.
        if (FaceFixtures::modelAvailable()) {
            faces()->startLoader();
            QVERIFY(faces()->waitForLoader());
        }
    }

    void cleanupTestCase() { engine->closeDocument(); }

    // The count is the exact number of faces expected; the gradient guards against false finds.
    void detection_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<int>("count");
        QTest::newRow("one face") << FaceFixtures::oneFace() << 1;
        QTest::newRow("face and its mirror") << FaceFixtures::twoFaces() << 2;
        QTest::newRow("cut at the left edge") << FaceFixtures::cutFace() << 1;
        QTest::newRow("64 x 64") << FaceFixtures::smallFace() << 1;
        QTest::newRow("gradient") << FaceFixtures::gradient() << 0;
    }

    void detection()
    {
        REQUIRE_MODEL();
        QFETCH(QImage, image);
        QFETCH(int, count);
        const QVector<Face> found = detect(image);
        QCOMPARE(found.size(), count);
        for (const Face &f : found) {
            QCOMPARE(f.landmarks.size(), Face::LandmarkCount);
            // Points 36 and 45 are the outer eye corners in the 68-point scheme and 51 is the
            // middle of the upper lip. Right and left are the person's own, and y grows downwards.
            QVERIFY(f.landmarks.at(36).x() < f.landmarks.at(45).x());     // right eye left of the left eye
            QVERIFY(f.landmarks.at(37).y() < f.landmarks.at(51).y());     // eyes above the mouth
            QCOMPARE(f.rect, f.landmarks.boundingRect());
        }
        if (QByteArray(QTest::currentDataTag()) == "face and its mirror") {
            // The two as a set of positions, whatever the detector's order.
            QList<double> centres;
            for (const Face &f : found)
                centres << f.rect.center().x();
            std::sort(centres.begin(), centres.end());
            QVERIFY(centres.at(0) > 0.1 && centres.at(0) < 0.4);
            QVERIFY(centres.at(1) > 0.6 && centres.at(1) < 0.9);
            // Positions are fractions of the picture width, so a face centred at x has its mirror
            // image at 1 - x: 0.25 and 0.75 add up to 1. A sum of 1.06 would fail.
            QVERIFY(qAbs(centres.at(0) + centres.at(1) - 1.0) < 0.05);
        }
        // The landmarks of a cut face may lie outside the picture. The rectangle follows them
        // below 0 instead of being clamped to the edge.
        if (QByteArray(QTest::currentDataTag()) == "cut at the left edge")
            QVERIFY(found.first().rect.left() < 0.0);
    }

    void missingModelIsReportedAndRefused()
    {
        // The path is shared by all FaceRecognize objects, so it is kept here and put back at the
        // end for the tests that follow.
        const QString system = FaceRecognize::systemModelPath();
        FaceRecognize::setSystemModelPath(dir.filePath(QStringLiteral("absent.dat")));
        QStringList shown;
        // Collects title and text in place of showing the warning. The lambda refers to the local
        // list, so it must be removed before this function ends.
        MainWindow::setWarningRunner([&](QWidget *, const QString &title, const QString &text) { shown << title << text; });
        {
            // An instance of its own, so the engine's loaded models stay untouched. The block
            // destroys it before the warning runner and the path are restored.
            FaceRecognize missing;
            missing.startLoader();
            QVERIFY(!missing.waitForLoader());
            // Retries while events are processed, as the warning may come after the loader has
            // ended. The text names faces.dat although the path ends in absent.dat.
            QTRY_COMPARE(shown, QStringList({QStringLiteral("Error"), QStringLiteral("Unable to open faces.dat for reading.")}));
            LogCapture log;
            QImage image = FaceFixtures::oneFace();
            missing.recognize(image);
            QVERIFY(!missing.isRecognizing());
            QVERIFY(missing.recognizer()->faces.isEmpty());
            QVERIFY(log.contains(QStringLiteral("no face models")));
        }
        MainWindow::setWarningRunner(nullptr);
        FaceRecognize::setSystemModelPath(system);
    }

    void aDetectionStartsWithNoFaces()
    {
        // A detection that fails hands over no faces, never the previous photo's.
        Recognizer recognizer;
        // A leftover face from an earlier run, which detect() must clear even though it gets a
        // null image.
        recognizer.faces = {FaceFixtures::storedFace()};
        recognizer.setInput(nullptr, QImage());
        // Called directly and not through recognize(), so it has finished on return and no wait is
        // needed.
        recognizer.detect(QSize(Recognizer::FitSize, Recognizer::FitSize));
        QVERIFY(recognizer.faces.isEmpty());
    }

    void cancelledHandOverDropsTheResult()
    {
        REQUIRE_MODEL();
        Document *doc = openPicture(FaceFixtures::oneFace(), QStringLiteral("cancelled.png"));
        QVERIFY(doc);
        // Set before the detection starts, so the hand-over finds it whenever it runs. The picture
        // does hold a face; an empty list is therefore due to the flag alone.
        faces()->cancelled = true;
        engine->recognizeFaces();
        faces()->waitAndFillPreset();
        // The recognizer is shared, and a flag left set would drop the results of the later tests.
        faces()->cancelled = false;
        QVERIFY(!faces()->isRecognizing());
        // A dropped result must also end the pending state, or whoever polls pendingFor() would
        // wait until the timeout.
        QVERIFY(!faces()->pendingFor(doc->serial));
        QVERIFY(doc->preset.glamourPresets.isEmpty());
    }

    void handOverOnceWithPortraitValues()
    {
        REQUIRE_MODEL();
        Document *doc = openWithFaces(FaceFixtures::oneFace());
        QVERIFY(doc);
        QCOMPARE(doc->preset.glamourPresets.size(), 1);
        const Face &face = doc->preset.glamourPresets.first().face;
        QVERIFY(!face.faceMask.image.isNull() && !face.wrinklesMask.isNull());
        // "auto/portrait.json" goes into the automatic improvement's list only.
        QCOMPARE(doc->preset.autoImprove.portraits.size(), 1);
        QCOMPARE(doc->preset.autoImprove.portraits.first().skinSmooth, 35);
        // The face's own entry starts neutral: the 35 above must not leak into the values applied
        // directly.
        QCOMPARE(doc->preset.glamourPresets.first().skinSmooth, 0);
        // A second hand-over changes nothing.
        doc->preset.glamourPresets.first().skinSmooth = 7;
        // The 7 is a marker. If the hand-over filled the preset again, the entry would be back at
        // 0.
        faces()->waitAndFillPreset();
        QCOMPARE(doc->preset.glamourPresets.first().skinSmooth, 7);
    }

    // An improvement value of 0 counts as off and lets the hand-over set the portrait switches; 40
    // stands for one already in use.
    void autoImprovementSwitches_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("switched");
        QTest::newRow("off: portrait settings") << 0 << true;
        QTest::newRow("on: left alone") << 40 << false;
    }

    void autoImprovementSwitches()
    {
        REQUIRE_MODEL();
        QFETCH(int, value);
        QFETCH(bool, switched);
        Document *doc = openWithFaces(FaceFixtures::oneFace(), value);
        QVERIFY(doc);
        QCOMPARE(doc->preset.glamourPresets.size(), 1);
        const AutoImprovePreset &ai = doc->preset.autoImprove;
        // A fresh preset gives the expected switches, so the check still holds if the defaults
        // change.
        const AutoImprovePreset defaults;
        if (switched) {
            QVERIFY(ai.portrait && ai.curve && ai.contrast);
            QVERIFY(!ai.hdr && !ai.exposure && !ai.vibrance && !ai.sky);
            // The base preset has to receive the same switches as the current one.
            QVERIFY(doc->basePreset.autoImprove.portrait && !doc->basePreset.autoImprove.hdr);
        } else {
            QCOMPARE(ai.portrait, defaults.portrait);
            QCOMPARE(ai.hdr, defaults.hdr);
            QCOMPARE(ai.exposure, defaults.exposure);
            QCOMPARE(ai.value, value);
        }
    }

    // The popup and the basic section registered with the engine show the
    // portrait switches and the blended exposure and vibrance at once.
    void handOverShowsTheSwitches()
    {
        REQUIRE_MODEL();
        BasicCorrectionWidget basic;
        AutoWidget popup;
        engine->setBasicCorrectionWidget(&basic);
        engine->setAutoWidget(&popup);
        Preset shown;
        // The popup starts with the opposite of what the hand-over sets: exposure and HDR on,
        // portrait and curve off. Without a refresh the checks below would fail.
        shown.autoImprove.exposure = shown.autoImprove.hdr = true;
        shown.autoImprove.portrait = shown.autoImprove.curve = false;
        popup.setPreset(shown);
        // An arbitrary start value that the refresh has to replace with the document's own.
        basic.setVibrance(-33);
        Document *doc = openWithFaces(FaceFixtures::oneFace(), 0);
        // Both widgets are locals, so the engine must let go of them before this function returns.
        // That includes the early return of a failing QVERIFY, hence the place before the first
        // check.
        engine->setBasicCorrectionWidget(nullptr);
        engine->setAutoWidget(nullptr);
        QVERIFY(doc);
        QVERIFY(!popup.exposureCheckBox->isChecked());
        QVERIFY(popup.contrastCheckBox->isChecked());
        QVERIFY(!popup.hdrCheckBox->isChecked());
        QVERIFY(!popup.skyCheckBox->isChecked());
        QVERIFY(popup.portraitCheckBox->isChecked());
        QVERIFY(popup.curvesCheckBox->isChecked());
        QVERIFY(!popup.vibranceCheckBox->isChecked());
        QCOMPARE(basic.rows[BasicCorrectionWidget::Vibrance].spinBox->value(), doc->preset.vibrance.value);
        QCOMPARE(basic.rows[BasicCorrectionWidget::Exposure].spinBox->value(), doc->preset.exposure.value);
    }

    void openDuringDetectionKeepsFacesApart()
    {
        REQUIRE_MODEL();
        Document *first = openPicture(FaceFixtures::oneFace(), QStringLiteral("first.png"));
        QVERIFY(first);
        // Copied now, because the first document must not be used once another photo is open.
        const quint64 firstSerial = first->serial;
        engine->recognizeFaces();
        // Opening another photo: the loaders are stopped with abort, then it opens.
        engine->stopLoaders(true);
        // Stopping with abort does not settle the request: the result is still owed to the first
        // photo's serial.
        QVERIFY(faces()->pendingFor(firstSerial));
        // The gradient holds no face, so a face found in this document could only have come from
        // the first photo.
        Document *second = openPicture(FaceFixtures::gradient(), QStringLiteral("second.png"));
        QVERIFY(second);
        QVERIFY(second->preset.glamourPresets.isEmpty());
        // The finished detection arrives for a photo that is no longer open.
        QTest::qWait(50);
        // The short wait lets queued events run first; this call then forces the hand-over, so the
        // outcome does not depend on how fast the detection was.
        faces()->waitAndFillPreset();
        QVERIFY(second->preset.glamourPresets.isEmpty());
        // The late result is used up although it was not stored anywhere, so the old serial does
        // not stay pending.
        QVERIFY(!faces()->pendingFor(firstSerial));
        // The new photo's own detection finds nothing.
        engine->recognizeFaces();
        // Generous: detection is many times slower under the sanitizers.
        QVERIFY(QTest::qWaitFor([&] { return !faces()->pendingFor(second->serial); }, 300000));
        QVERIFY(second->preset.glamourPresets.isEmpty());
    }
};

// The class is declared in this source file, so its generated moc code has to be included here,
// after the declaration.
QTEST_MAIN(TestFaceRecognize)
#include "tst_facerecognize.moc"
