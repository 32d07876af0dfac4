// The tuning panel's face-mask controls and wrinkle-mask button rebuild the masks
// of the current photo's faces.
// test-sources: ../../support/facefixtures.cpp
#include "../../engine/enginetestview.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "facefixtures.h"
#include "gui/tuning/debugwidget.h"
#include "gui/tuning/debugwidgetform.h"
#include "gui/widgets/slider.h"
#include "presets/tuningvalues.h"
#include "testsupport.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>

class TestDebugWidgetFaces : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    EngineTestView view;

    // Saves a picture with one face, opens it through the engine and replaces the document's
    // records with a single one whose masks are already built. Returns nullptr if saving or
    // opening fails, so callers check the result before using it.
    Document *openWithFace()
    {
        const QString path = dir.filePath(QStringLiteral("face.png"));
        if (!FaceFixtures::oneFace().save(path, "PNG") || Engine::instance()->open(path) != Engine::Opened)
            return nullptr;
        Document *doc = Engine::instance()->currentDocument();
        GlamourPreset record;
        record.face = FaceFixtures::storedFace();
        // The masks are built before the record is copied into the list; building them afterwards
        // would leave the stored copy without any.
        record.face.createMasks(doc->preset.mainImg);
        doc->preset.glamourPresets = {record};
        return doc;
    }

    // Reads one byte per pixel straight from the scan lines, so the image must have 8 bits per
    // pixel. An all-zero image and an empty one both give 0.
    static int maxValue(const QImage &image)
    {
        int m = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                m = std::max(m, int(image.constScanLine(y)[x]));
        return m;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        Engine::setUseGpu(false);
        // The engine keeps using this view across the tests, so it is a member rather than a local
        // of one test.
        Engine::instance()->setCpuRenderer(&view);
    }

    void cleanupTestCase()
    {
        Engine::instance()->closeDocument();
        Engine::instance()->setCpuRenderer(nullptr);
    }

    void maskSliderRebuildsTheMasks()
    {
        DebugWidget panel;
        Document *doc = openWithFace();
        QVERIFY(doc);
        // The size is copied before the slider moves and read again through the document
        // afterwards, since the rebuild replaces the mask.
        const QSize before = doc->preset.glamourPresets.first().face.faceMask.image.size();
        QSignalSpy changed(&panel, &DebugWidget::valueChanged);
        panel.form()->blurFaceMaskSlider->setValue(40); // a wider feather
        QCOMPARE(changed.count(), 1);
        const QSize after = doc->preset.glamourPresets.first().face.faceMask.image.size();
        QVERIFY2(after.width() > before.width() && after.height() > before.height(),
                 qPrintable(QStringLiteral("%1 -> %2").arg(before.width()).arg(after.width())));
        // Moves the slider back so that the wide feather does not carry over into later tests.
        panel.form()->blurFaceMaskSlider->setValue(15);
    }

    void wrinkleButtonRebuildsWithTheWrinkleValues()
    {
        DebugWidget panel;
        Document *doc = openWithFace();
        QVERIFY(doc);
        // The mask must start with some detail, or the zero expected after the button press would
        // prove nothing.
        QVERIFY(maxValue(doc->preset.glamourPresets.first().face.wrinklesMask) > 0);
        QSignalSpy changed(&panel, &DebugWidget::valueChanged);
        panel.form()->plasticWrinklesMaskPowerSlider->setValue(0); // no edge gain: an empty detail
        QCOMPARE(TuningValues::current().wrinklesMaskPower, 7);     // not copied before the button
        panel.form()->createWrinklesMaskButton->click();
        QCOMPARE(TuningValues::current().wrinklesMaskPower, 0);
        QCOMPARE(maxValue(doc->preset.glamourPresets.first().face.wrinklesMask), 0);
        // The button rebuilds the masks without sending valueChanged, unlike the mask slider in
        // the test above.
        QCOMPARE(changed.count(), 0);
        panel.form()->plasticWrinklesMaskPowerSlider->setValue(7);
        // Moving the slider back is not enough: only the click copies 7 into the shared tuning
        // values.
        panel.form()->createWrinklesMaskButton->click();
    }

    void withoutAPhotoNothingHappens()
    {
        // Earlier tests leave their document open, so it has to be closed for this case.
        Engine::instance()->closeDocument();
        DebugWidget panel;
        QSignalSpy changed(&panel, &DebugWidget::valueChanged);
        panel.form()->scaleFaceMaskSlider->setValue(120);
        panel.form()->createWrinklesMaskButton->click();
        QCOMPARE(changed.count(), 0);
        panel.form()->scaleFaceMaskSlider->setValue(97);
    }
};

QTEST_MAIN(TestDebugWidgetFaces)
#include "tst_debugwidgetfaces.moc"
