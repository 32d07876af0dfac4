// The developer tuning panel: its form, how its values reach the tuning values
// and document states, the history limit and the buttons that work on the
// current photo.
#include "algorithms/autocorrection.h"
#include "algorithms/saturationhistogram.h"
#include "engine/engine.h"
#include "engine/engineplugins.h"
#include "../../engine/enginetestview.h"
#include "gui/dialogs/batchloadingdialog.h"
#include "gui/tuning/debugsettingsfile.h"
#include "gui/tuning/debugwidget.h"
#include "gui/tuning/debugwidgetform.h"
#include "gui/shell/mainwindow/mainwindow.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/splineviewer.h"
#include "testsupport.h"
#include "tools/graduated.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// readPreset() writes partly into the Preset and partly into the global tuning values, so both go
// into one byte string. The tuning values are taken at the moment of this call: to compare two
// states, take the bytes of the first before the second is produced. Two calls in a row share the
// same tuning values and differ only by their Presets.
QByteArray fedBytes(const Preset &p)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    DebugSettings::capture(p, TuningValues::current()).write(buffer);
    return buffer.data();
}

} // namespace

// Drives the real panel through its form and checks where the values arrive: in a Preset handed to
// readPreset(), in TuningValues, in the open document or in the settings file. The panel works on
// state that outlives it, namely the engine, the tuning values, the gradient tools, the progress
// rate and the per-user file. init() and cleanup() take care of the tuning values and the
// document; a test that changes something else puts it back itself.
class TestDebugWidget : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    // The tuning values as they were before the first panel was built; init() returns to them.
    TuningValues saved;
    // Pictures the panel handed to the diagnostic runner, in the order they came.
    QVector<QImage> shown;

    // Opens a photo of one colour in the engine, drawn by the test view.
    bool openPhoto(EngineTestView &view, const QSize &size, const QColor &color)
    {
        // The view is a local variable of the calling test, so the test must set the renderer back
        // to nullptr before it returns.
        Engine::instance()->setCpuRenderer(&view);
        QImage img(size, QImage::Format_RGB888);
        img.fill(color);
        // Later calls overwrite the same file. PNG is lossless, so the engine receives exactly the
        // given colour and the tests can expect exact pixel counts.
        const QString path = dir.filePath(QStringLiteral("photo.png"));
        return img.save(path) && Engine::instance()->open(path) == Engine::Opened;
    }

private slots:
    void initTestCase()
    {
        saved = TuningValues::current();
        // Catches the diagnostic pictures that would otherwise open as windows, so tests can look
        // at their pixels.
        DebugWidget::setDiagnosticRunner([this](const QImage &image) { shown << image; });
    }
    // The runner captures this object, so it must not stay registered after the tests.
    void cleanupTestCase() { DebugWidget::setDiagnosticRunner(nullptr); }
    void init()
    {
        // Tests change the global tuning values freely, and a new panel shows them in its
        // controls. Without this reset the expected start values would depend on which test ran
        // before.
        TuningValues::setCurrent(saved);
        shown.clear();
    }
    // Some tests rely on having no photo open, for example the one where the mask sliders must not
    // be taken, so a document never carries over to the next test.
    void cleanup() { Engine::instance()->closeDocument(); }

    // Names, ranges, steps and values of the form's controls as built.
    void formControls_data()
    {
        // These are the values of the bare form. A constructed panel replaces some of them from
        // the tuning values and the settings file: aHdrBlurSlider is 375 here but 30 in
        // builtFromTheShippedFile().
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("step");
        QTest::addColumn<double>("value");
        auto row = [](const char *name, double min, double max, double step, double value) {
            QTest::newRow(name) << QString::fromLatin1(name) << min << max << step << value;
        };
        row("hueSliderPos", 0, 359, 1, 0);
        row("hueSpinBoxRange", 0, 179, 1, 0);
        row("hueSliderSmooth", 0, 179, 1, 0);
        row("expRadDbgSlider", 0, 200, 1, 0);
        row("blacksSpinBox_3", -100, 100, 1, 0);
        row("expComprDbgSlider", 0, 20, 1, 0);
        row("gpuSharpnessDbgSlider", 0, 100, 1, 0);
        row("hSpinBox", 0.1, 2, 0.01, 0.6);
        row("sSpinBox", 0.1, 2, 0.01, 0.4);
        row("thresholdSpinBox", 0.1, 2, 0.01, 0.4);
        row("patchSizeSpinBox", 1, 9999, 1, 12);
        row("lookupSizeSpinBox", 1, 9999, 1, 16);
        row("lookupFactorSpinBox", 0, 99.9, 0.1, 1.9);
        row("lookupIncrementSpinBox", 1, 9999, 1, 1);
        row("blendSizeSpinBox", 0, 9999, 1, 12);
        row("blendThresholdSpinBox", 0, 1, 0.1, 0);
        row("blendDecaySpinBox", 0, 100, 0.05, 0.05);
        row("blendScalesSpinBox", 1, 9999, 1, 10);
        row("radiusSpinBox", 1, 99999, 1, 10);
        row("underLineW", 0.05, 5, 0.05, 2.4);
        row("overLineW", 0.05, 5, 0.05, 1.5);
        row("underLineO", 0, 255, 5, 200);
        row("overLineO", 0, 255, 5, 255);
        row("spinBox", 0, 50, 1, 18);
        row("scaleEyesMaskSlider", 50, 300, 1, 139);
        row("spinBox_3", 0, 50, 1, 10);
        row("spinBox_5", 50, 300, 1, 100);
        row("spinBox_4", 0, 50, 1, 12);
        row("spinBox_6", 50, 300, 1, 100);
        row("skinBlurRadiusSlider", 0, 50, 1, 16);
        row("spinBox_7", 0, 50, 1, 13);
        row("sizeBrowsMaskSlider", 1, 50, 1, 6);
        row("spinBox_8", 0, 50, 1, 20);
        row("spinBox_11", 50, 300, 1, 137);
        row("spinBox_9", 0, 50, 1, 15);
        row("scaleFaceMaskSlider", 50, 300, 1, 97);
        row("hpRadiusSpinBox", 1, 100, 1, 11);
        row("hFaceMaskSpinBox", 1, 255, 5, 30);
        row("lFaceMaskSpinBox", 1, 255, 5, 30);
        row("facePlasticK_0", 0.01, 0.9, 0.05, 0.1);
        row("facePlasticK_3", 0.01, 0.9, 0.05, 0.2);
        row("facePlasticK_4", 0.01, 0.9, 0.05, 0.13);
        row("facePlasticK_6", 0.01, 0.9, 0.05, 0.02);
        row("eyePlasticK_1", 0.01, 0.9, 0.05, 0.25);
        row("eyePlasticK_5", 0.01, 0.9, 0.05, 0.1);
        row("hLimitSpinBox", 0, 2000, 50, 800);
        row("orderPartExp", 1, 4, 1, 1);
        row("orderWb", 1, 4, 1, 4);
        row("hPower", 0.01, 10, 0.1, 1);
        row("hShift", 0, 100, 5, 50);
        row("sShift", 0, 100, 5, 20);
        row("wShift", 0, 100, 5, 20);
        row("bShift", 0, 100, 5, 50);
        row("tintPower", 0.01, 10, 0.1, 0.5);
        row("wbRange", 0.01, 1, 0.1, 0.35);
        row("cbRangeSlider", 10, 200, 1, 50);
        row("eShift_2", 10, 200, 5, 50);
        row("ePower", 0.01, 10, 0.1, 0.33);
        row("eShift", 0, 255, 5, 117);
        row("cShift", 0, 250, 5, 230);
        row("aPortraitSlider", 0, 100, 1, 0);
        row("spinBox_14", 0, 100, 1, 0);
        row("aHdrBlurSlider", 0, 500, 1, 375);
        row("spinBox_18", 0, 100, 1, 20);
        row("aShiftSlider", 0, 100, 1, 60);
        row("aContrastCoefficientSlider", 0, 100, 1, 25);
        row("spinBox_20", 0, 100, 1, 25);
        row("aSkyColorSlider", 0, 100, 1, 10);
        row("spinBox_23", 0, 100, 1, 20);
        row("aSkyCoefficientSlider", 0, 100, 1, 50);
        row("spinBox_24", 0, 100, 1, 25);
        row("spinBox_25", 0, 100, 1, 8);
        row("plasticWrinklesMaskRangeSlider", 5, 100, 1, 25);
        row("plasticWrinklesStrengeSB", 0.5, 10, 0.1, 2);
        row("spinBox_27", 0, 100, 1, 18);
        row("plasticWrinklesMaskContrastSlider", 0, 100, 1, 25);
        row("spinBox_29", 1, 254, 1, 28);
        row("plasticWrinklesMaskPowerSlider", 0, 20, 1, 7);
        row("spinBox_31", 5, 50, 1, 33);
        // The default of two decimals in a QDoubleSpinBox would round 0.0014 to 0, so this row
        // also shows that the box keeps four.
        row("doubleSpinBox", 0, 1, 0.0001, 0.0014);
        row("spinBox_32", 128, 4096, 8, 512);
        row("spinBox_33", 128, 4096, 1, 1024);
    }
    void formControls()
    {
        QFETCH(QString, name);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(double, step);
        QFETCH(double, value);
        QWidget host;
        DebugWidgetForm form;
        form.setupUi(&host);
        // The controls are found by object name, so renaming one in the form breaks its row even
        // if the member keeps its name.
        QWidget *w = host.findChild<QWidget *>(name);
        QVERIFY2(w, qPrintable(name));
        // Reading through properties lets one test serve sliders, spin boxes and double spin boxes
        // without casts; whole numbers are converted to double.
        QCOMPARE(w->property("minimum").toDouble(), minimum);
        QCOMPARE(w->property("maximum").toDouble(), maximum);
        QCOMPARE(w->property("singleStep").toDouble(), step);
        QCOMPARE(w->property("value").toDouble(), value);
    }

    void formTabsAndBoxes()
    {
        QWidget host;
        DebugWidgetForm f;
        f.setupUi(&host);
        QCOMPARE(host.windowTitle(), QStringLiteral("Debug"));
        QStringList tabs;
        for (int i = 0; i < f.debugSettingsTabWidget->count(); ++i)
            tabs << f.debugSettingsTabWidget->tabText(i);
        QCOMPARE(tabs, (QStringList{"CC", "Exp", "Part exp", "GPU", "Vignetting", "HB", "Line", "Glamour", "fPlastic",
                                    "History", "Auto", "Auto 2", "Wrinkles", "Lib"}));
        // The form opens on the last of its 14 tabs, "Lib".
        QCOMPARE(f.debugSettingsTabWidget->currentIndex(), 13);
        QCOMPARE(f.hueComboBox->itemText(6), QStringLiteral("purpules"));
        QCOMPARE(f.partExpComboBox->count(), 4);
        QCOMPARE(f.ExpComboBox->itemText(1), QStringLiteral("Exposure down"));
        QCOMPARE(f.hLimitSpinBox->suffix(), QStringLiteral(" mb"));
        QCOMPARE(f.hUsageLabel->text(), QStringLiteral("0 mb"));
        QCOMPARE(f.aFullAutoButton->text(), QStringLiteral("F U L L    A U T O"));
        QVERIFY(f.isBlendOuterCheckBox->isChecked() && !f.gShowFrame->isChecked() && !f.wrinklesShowMaskCB->isChecked());
        QVERIFY(!f.spinBox_32->isEnabled() && !f.spinBox_33->isEnabled() && f.spinBox_31->isEnabled());
        QCOMPARE(f.expComprDbgSlider->tickInterval(), 2);
        QCOMPARE(f.hueSliderPos->tickPosition(), QSlider::NoTicks);
        QVERIFY(qobject_cast<SubSlider *>(f.blurFaceMaskSlider) && !qobject_cast<SubSlider *>(f.hueSliderPos));
    }

    // After construction the controls show the tuning values and the shipped file.
    void builtFromTheShippedFile()
    {
        QWidget parent;
        DebugWidget panel(&parent);
        DebugWidgetForm *f = panel.form();
        // The panel has a parent and is still a window of its own, not embedded in it, and
        // building it does not show it.
        QVERIFY(panel.isWindow() && !panel.isVisible());
        QCOMPARE(f->skinBlurBlendModeComboBox->count(), 12);
        QCOMPARE(f->skinToneBlendModeComboBox->itemText(9), QStringLiteral("Soft light"));
        // The form itself starts this slider at 375, so 30 can only come from the panel's own
        // filling.
        QCOMPARE(f->aHdrBlurSlider->value(), 30);
        QCOMPARE(f->skinBlurRadiusSlider->value(), 17);
        QCOMPARE(f->hueSliderRange->value(), 30); // reds of the shipped file
        QCOMPARE(f->radiusSpinBox->value(), 10);
        QCOMPARE(panel.workingPreset().hsl[4].centre, 180);
        QCOMPARE(panel.workingPreset().exposure.tableUp.size(), 256);
    }

    // A spin box moves its slider and the panel emits once; Auto 2 boxes rerun full
    // auto only when clicked; the HB, fPlastic and Exp tabs emit nothing.
    void signalsOfTheControls()
    {
        DebugWidget panel;
        DebugWidgetForm *f = panel.form();
        QSignalSpy changed(&panel, &DebugWidget::valueChanged);
        f->hueSpinBoxPos->setValue(77);
        QCOMPARE(f->hueSliderPos->value(), 77);
        // The spin box and its slider both change here, yet one edit may cause only one
        // recomputation.
        QCOMPARE(changed.count(), 1);

        QSignalSpy fullAuto(f->aFullAutoButton, &QPushButton::clicked);
        // click() acts like the user and sends clicked(), which in turn clicks the full auto
        // button. setChecked() below changes the state without clicked(), so filling the form from
        // code cannot start a correction.
        f->aSkyCheckBox->click();
        QCOMPARE(fullAuto.count(), 1);
        f->aSkyCheckBox->setChecked(true);
        QCOMPARE(fullAuto.count(), 1);

        // The clicks above may have emitted as well, so counting starts again for the silent
        // controls.
        changed.clear();
        f->patchSizeSpinBox->setValue(30);
        f->blendDecaySpinBox->setValue(1.5);
        f->isBlendOuterCheckBox->setChecked(false);
        f->facePlasticK[2]->setValue(0.5);
        f->eyePlasticK[0]->setValue(0.5);
        f->ExpComboBox->setCurrentIndex(1);
        f->splineViewer->setPoints({QPointF(1, 1), QPointF(5, 5)});
        f->spinBox_31->setValue(20);
        // Silent does not mean lost: the facePlasticK values, for instance, are picked up by the
        // next readPreset(), as tuningWriters() shows.
        QCOMPARE(changed.count(), 0);
    }

    // Two reads with unchanged controls write identical values; setPreset then
    // readPreset keeps whole numbers and rounds floats to the boxes' decimals.
    void feedingRoundTrip()
    {
        DebugWidget panel;
        Preset a, b;
        panel.readPreset(a);
        panel.readPreset(b);
        QCOMPARE(fedBytes(a), fedBytes(b));
        // readPreset() also fills the region settings, so they must carry the same tables as the
        // main values.
        QCOMPARE(a.regionSettings.exposure.tableUp, panel.workingPreset().exposure.tableUp);
        QCOMPARE(a.vignettingPreset.vignettingH, 0.6f);

        Preset w;
        // The last three numbers are centre, range and smooth, which are the ones the hue controls
        // edit.
        w.hsl[0] = HslPreset{0, 0, 0, 123, 45, 6};
        w.partExp[0].level = 40;
        w.partExp[0].sat = -30;
        w.partExp[0].amp = 7;
        w.gpuSharpness = 64;
        w.vignettingPreset.vignettingH = 0.456f;
        w.vignettingPreset.vignettingS = 1.234f;
        w.inpaintParams.lookupFactor = 1.94f;
        w.inpaintParams.blendThreshold = 0.26f;
        w.inpaintParams.blendDecay = 0.123f;
        w.inpaintParams.radius = 4321;
        w.autoImprove.hdrValue = 42;
        // setPreset() fills some controls from the tuning values and not from its argument, so
        // these have to be set before it is called.
        TuningValues::update([](TuningValues &t) {
            t.partExposureRadius = 12.7f;
            t.skinToneBlendMode = 21;
        });
        QSignalSpy changed(&panel, &DebugWidget::valueChanged);
        panel.setPreset(w);
        // Showing a document's values must not count as an edit; otherwise it would trigger a
        // recomputation of that document.
        QCOMPARE(changed.count(), 0);
        QCOMPARE(panel.form()->aHdrSlider->value(), 42);
        // The list position is not the stored mode: mode 21 sits at index 9, "Soft light", and is
        // translated back when read.
        QCOMPARE(panel.form()->skinToneBlendModeComboBox->currentIndex(), 9);
        Preset out;
        panel.readPreset(out);
        QCOMPARE(out.hsl[0].centre, 123);
        QCOMPARE(out.hsl[0].range, 45);
        QCOMPARE(out.hsl[0].smooth, 6);
        QCOMPARE(out.partExp[0].sat, -30);
        QCOMPARE(out.regionSettings.partExp[0].amp, 7);
        QCOMPARE(out.gpuSharpness, 64);
        QCOMPARE(out.inpaintParams.radius, 4321);
        // The boxes round to their decimals. Two decimals turn 0.456 into 0.46 and 0.123 into
        // 0.12; one decimal turns 1.94 into 1.9 and 0.26 into 0.3.
        QCOMPARE(out.vignettingPreset.vignettingH, 0.46f);
        QCOMPARE(out.vignettingPreset.vignettingS, 1.23f);
        QCOMPARE(out.inpaintParams.lookupFactor, 1.9f);
        QCOMPARE(out.inpaintParams.blendThreshold, 0.3f);
        QCOMPARE(out.inpaintParams.blendDecay, 0.12f);
        // This value passes through a whole-number slider, which cuts 12.7 to 12 and does not
        // round it to 13.
        QCOMPARE(TuningValues::current().partExposureRadius, 12.0f);
        QCOMPARE(TuningValues::current().skinToneBlendMode, 21);

        // A combo without a current item keeps the mode it had.
        panel.form()->skinToneBlendModeComboBox->setCurrentIndex(-1);
        panel.readPreset(out);
        QCOMPARE(TuningValues::current().skinToneBlendMode, 21);
    }

    // Another hue entry shows its stored values and changes no document; a slider
    // then changes only that entry.
    void hueEntriesAreKeptApart()
    {
        DebugWidget panel;
        DebugWidgetForm *f = panel.form();
        Preset doc;
        // A first read gives the state to compare with, before another entry is chosen.
        panel.readPreset(doc);
        const QByteArray before = fedBytes(doc);
        QSignalSpy changed(&panel, &DebugWidget::valueChanged);
        // One set of sliders serves all the hue entries. Loading entry 3 moves the sliders, and
        // those moves must neither be announced nor be stored as edits of an entry.
        f->hueComboBox->setCurrentIndex(3);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(f->hueSliderPos->value(), 120);
        QCOMPARE(f->hueSliderRange->value(), 60);
        panel.readPreset(doc);
        QCOMPARE(fedBytes(doc), before);

        f->hueSliderSmooth->setValue(11);
        f->hueComboBox->setCurrentIndex(0); // leaving keeps the edit
        panel.readPreset(doc);
        QCOMPARE(doc.hsl[3].smooth, 11);
        // The neighbours keep their own values, so the 11 went to entry 3 alone although the same
        // slider was used.
        QCOMPARE(doc.hsl[0].smooth, 15);
        QCOMPARE(doc.hsl[2].smooth, 20);

        const int level0 = doc.partExp[0].level;
        // Guards the test itself: if the level were already 33, the checks below could not tell
        // the two entries apart.
        QVERIFY(level0 != 33);
        f->partExpComboBox->setCurrentIndex(2);
        f->expLevelDbgSlider->setValue(33);
        f->partExpComboBox->setCurrentIndex(0);
        QCOMPARE(f->expLevelDbgSlider->value(), level0);
        panel.readPreset(doc);
        QCOMPARE(doc.partExp[2].level, 33);
        QCOMPARE(doc.partExp[0].level, level0);
    }

    // The Auto tab, the step order, the Lib tab and the values read copies.
    void tuningWriters()
    {
        DebugWidget panel;
        DebugWidgetForm *f = panel.form();
        // The boxes give a place from 1 to 4 for each step, while autoStepOrder lists the steps by
        // place. With partial exposure as step 0, exposure 1, contrast 2 and white balance 3,
        // these places give {3, 2, 1, 0}. Two boxes may hold the same place between these lines;
        // only the final state is checked.
        f->orderPartExp->setValue(4);
        f->orderExposure->setValue(3);
        f->orderContrast->setValue(2);
        f->orderWb->setValue(1);
        const TuningValues t = TuningValues::current();
        // Slot 0 now names white balance: it runs first.
        QCOMPARE(QVector<int>(std::begin(t.autoStepOrder), std::end(t.autoStepOrder)), (QVector<int>{3, 2, 1, 0}));

        f->ePower->setValue(2.5);
        f->cbRangeSlider->setValue(120);
        QCOMPARE(TuningValues::current().exposurePower, 2.5f);
        QCOMPARE(TuningValues::current().colorBalanceRange, 120.0f);

        // The form builds this box disabled, but setValue() still works. 130 is not a multiple of
        // the box's step of 8 and is stored as 128.
        f->spinBox_32->setValue(130);
        QCOMPARE(TuningValues::current().scratchesMaskSize, 128);
        f->spinBox_33->setValue(2000);
        QCOMPARE(TuningValues::current().maxImageSize, 2000);
        f->doubleSpinBox->setValue(0.0123);
        QCOMPARE(TuningValues::current().progressSpeed, 0.0123);
        // The progress dialog's rate follows the box.
        QCOMPARE(simulatedProgressRate, 0.0123);
        // The progress rate is a global of its own, so it is put back through the box to the value
        // the form starts with.
        f->doubleSpinBox->setValue(0.0014);
        QCOMPARE(simulatedProgressRate, 0.0014);

        // These controls are read only with the next readPreset(), unlike the order, power and
        // range boxes above, which write to the tuning values at once.
        f->aSkyColorSlider->setValue(33);
        f->facePlasticK[6]->setValue(0.55);
        f->gShowEyesMask_2->setChecked(true);
        QCOMPARE(TuningValues::current().skyColorBlur, 0); // until the next read
        Preset p;
        panel.readPreset(p);
        QCOMPARE(TuningValues::current().skyColorBlur, 33);
        QCOMPARE(TuningValues::current().facePlasticK[6], 0.55f);
        QVERIFY(TuningValues::current().showEyesShadowMask);

        // The wrinkle strength is written at once again, and its neighbour in the tuning values
        // stays as it was.
        f->plasticWrinklesStrengeSB->setValue(4.25);
        QCOMPARE(TuningValues::current().wrinklesStrength, 4.25f);
        QCOMPARE(TuningValues::current().wrinklesImageBlurRadius, 18);
    }

    // The Line tab sets the overlay lines of both gradient tools.
    void lineTab()
    {
        DebugWidget panel;
        DebugWidgetForm *f = panel.form();
        f->underLineW->setValue(3.0);
        f->overLineW->setValue(0.5);
        f->underLineO->setValue(150);
        f->overLineO->setValue(100);
        for (int mode : {15, 16}) {
            // forMode() returns a pointer to the base type. The cast gives null if the mode's tool
            // is of another kind, which the next line catches.
            auto *tool = dynamic_cast<Graduated *>(SpotRemoval::forMode(mode));
            QVERIFY(tool);
            QCOMPARE(tool->darkLineWidth, 3.0f);
            QCOMPARE(tool->lightLineWidth, 0.5f);
            QCOMPARE(tool->darkLineAlpha, 150);
            QCOMPARE(tool->lightLineAlpha, 100);
            // At full input the darkening gives exactly the opacity that was set.
            QCOMPARE(tool->darkAlpha(255), 150);
        }
        // The tools live on after the panel, so the form's start values are written back to them.
        f->underLineW->setValue(2.4);
        f->overLineW->setValue(1.5);
        f->underLineO->setValue(200);
        f->overLineO->setValue(255);
        QCOMPARE(dynamic_cast<Graduated *>(SpotRemoval::forMode(16))->darkAlpha(255), 200);
    }

    // The history limit comes from the panel once it is registered; 0 MiB keeps the
    // engine's minimum; usage and time reach the labels.
    void historyLimit()
    {
        EngineTestView view;
        view.widget.resize(200, 200);
        Engine *engine = Engine::instance();
        Engine::setUseGpu(false);
        QVERIFY(openPhoto(view, QSize(64, 48), Qt::gray));
        DebugWidget panel;
        engine->setDebugWidget(&panel);
        // The engine's own limit is made generous on purpose: if it still applied, the six large
        // states below would not be trimmed.
        engine->historyLimitMb = 800;
        panel.form()->hLimitSpinBox->setValue(0);
        Document *doc = engine->currentDocument();
        engine->resetHistory();
        for (int v = 1; v <= 6; ++v) {
            // The changing grain value makes every state differ from the one before, so each is
            // worth an entry.
            doc->preset.grainPreset.value = v;
            // A new picture each time keeps the states from sharing pixels. 1024 x 1024 pixels of
            // 3 bytes are exactly 3 MiB, and the rows need no padding.
            doc->preset.coloringImg = QImage(1024, 1024, QImage::Format_RGB888);
            doc->preset.coloringImg.fill(Qt::black);
            engine->addToHistory();
        }
        QCOMPARE(doc->history.size(), 3);
        QCOMPARE(panel.form()->hUsageLabel->text(), QStringLiteral("%1 mb").arg(2 * 3)); // two 3 MiB images

        panel.setHistoryUsage(0);
        panel.setHistoryComputeTime(12);
        QCOMPARE(panel.form()->hUsageLabel->text(), QStringLiteral("0 mb"));
        QCOMPARE(panel.form()->hComputeHistoryTimeLabel->text(), QStringLiteral("12 ms"));
        // The button measures the history afresh: the label was forced to 0 above and must return
        // to 6.
        panel.form()->hUpdateHistoryUsageButton->click();
        QCOMPARE(panel.form()->hUsageLabel->text(), QStringLiteral("6 mb"));
        // The panel is a local variable, so the engine must let go of it before the test returns.
        engine->setDebugWidget(nullptr);
        engine->setCpuRenderer(nullptr);
    }

    // Save writes the per-user file; Reset to last state brings it back.
    void saveAndReset()
    {
        DebugWidget panel;
        DebugWidgetForm *f = panel.form();
        f->gpuSharpnessDbgSlider->setValue(12);
        f->sShift->setValue(85);
        f->blurFaceMaskSlider->setValue(40); // no photo open: not taken
        f->saveButton->click();
        QVERIFY(QFile::exists(DebugSettings::savePath()));
        DebugSettings stored;
        QVERIFY(stored.load(DebugSettings::savePath()));
        QCOMPARE(stored.gpuSharpness, 12);
        QCOMPARE(stored.shifts[3], 85);
        // The stored blur is the tuning value, not the 40 that the slider shows.
        QCOMPARE(stored.maskBlur[4], 15);

        // Edits made after saving, which the reset has to throw away.
        f->gpuSharpnessDbgSlider->setValue(90);
        f->sShift->setValue(10);
        f->resetButton->click();
        QCOMPARE(f->gpuSharpnessDbgSlider->value(), 12);
        QCOMPARE(f->sShift->value(), 85);
        // The reset must reach the tuning values too, not only the control.
        QCOMPARE(TuningValues::current().shadowsShift, 85);
        // The per-user copy is preferred to the shipped file, so it must be gone before later
        // tests build their panels.
        QVERIFY(QFile::remove(DebugSettings::savePath()));
    }

    // A file that cannot be written is reported, never shown as saved.
    void failedSaveIsShown()
    {
        QStringList warnings;
        // Collects the warning as "title|text" in place of a dialog, which would wait for a click
        // and stall the test.
        MainWindow::setWarningRunner([&warnings](QWidget *, const QString &title, const QString &text) {
            warnings << title + QLatin1Char('|') + text;
        });
        // A folder of that name makes opening the file for writing fail whatever the permissions
        // are.
        QVERIFY(QDir().mkpath(DebugSettings::savePath())); // a folder where the file should go
        DebugWidget panel;
        panel.form()->saveButton->click();
        // The runner refers to a local list and the folder blocks later saves, so both are removed
        // before the checks: a failed check leaves the function at once.
        MainWindow::setWarningRunner(nullptr);
        QVERIFY(QDir().rmdir(DebugSettings::savePath()));
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().startsWith(QStringLiteral("Warning|Can't save the file ")), qPrintable(warnings.first()));
    }

    // Reset with a photo open: the radius change asks for a precompute, whose preset
    // read must see the loaded values, not the sliders of before.
    void resetWithAPhotoKeepsTheLoadedValues()
    {
        EngineTestView view;
        Engine *engine = Engine::instance();
        QVERIFY(openPhoto(view, QSize(40, 30), Qt::darkGreen));
        DebugWidget panel;
        // These two connections close the loop: a moved control emits valueChanged, the engine
        // computes and asks for the preset, and the panel writes its controls into the document.
        connect(engine, &Engine::readPreset, &panel, &DebugWidget::readPreset);
        connect(&panel, &DebugWidget::valueChanged, engine, &Engine::compute);

        DebugSettings stored = DebugSettings::capture(panel.workingPreset(), TuningValues::current());
        // The radius differs from the current one so that the reset really changes it and sets off
        // the precompute in the middle of loading.
        stored.partExposureRadius = 50;
        stored.hue[0][0] = 10;
        stored.hue[0][1] = 20;
        stored.hue[0][2] = 5;
        QString error;
        QVERIFY(DebugSettings::save(DebugSettings::savePath(), stored, error));
        panel.form()->hueSliderPos->setValue(99); // reaches the photo's state at once
        QCOMPARE(engine->currentDocument()->preset.hsl[0].centre, 99);
        // The slider shows 99 and the file holds 10. If the preset were read before the loaded
        // values are in place, 99 would go back into the document and into the panel's working
        // values.
        panel.form()->resetButton->click();
        QCOMPARE(panel.form()->expRadDbgSlider->value(), 50);
        QCOMPARE(panel.workingPreset().hsl[0].centre, 10);
        QCOMPARE(engine->currentDocument()->preset.hsl[0].centre, 10);
        QCOMPARE(engine->currentDocument()->preset.hsl[0].smooth, 5);
        QVERIFY(QFile::remove(DebugSettings::savePath()));
        engine->setCpuRenderer(nullptr);
    }

    // Without a runner the pictures open in windows that delete themselves on close.
    void diagnosticWindowsDeleteOnClose()
    {
        EngineTestView view;
        Engine *engine = Engine::instance();
        QVERIFY(openPhoto(view, QSize(64, 48), QColor(120, 60, 30)));
        DebugWidget::setDiagnosticRunner(nullptr);
        DebugWidget panel;
        panel.form()->aVibranceButton_2->click();
        // Set again right after the click, ahead of any check that could leave the function early.
        DebugWidget::setDiagnosticRunner([this](const QImage &image) { shown << image; });
        // QPointer turns null when its widget is deleted, which makes the deletion testable; a
        // plain pointer would dangle.
        QList<QPointer<QLabel>> windows;
        // The list of top-level widgets also holds hidden ones and the panel itself, so only
        // visible labels are taken.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *label = qobject_cast<QLabel *>(w); label && label->isVisible())
                windows << label;
        QCOMPARE(windows.size(), 2);
        for (const QPointer<QLabel> &w : windows) {
            QVERIFY(w->windowTitle().isEmpty() && !w->parent());
            // Nothing owns these windows, so closing them has to schedule their deletion.
            w->close();
        }
        // Scheduled deletions normally wait for the event loop, which this test does not return
        // to, so they are delivered explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const QPointer<QLabel> &w : windows)
            QVERIFY(w.isNull());
        engine->setCpuRenderer(nullptr);
    }

    // With no photo the portrait button still sets its slider but stays silent, and the histogram
    // button shows nothing. The HDR slider emits as usual, also when resetHdrSlider() takes it
    // from 30 back to 0.
    void buttonsWithoutAPhoto()
    {
        DebugWidget panel;
        DebugWidgetForm *f = panel.form();
        QSignalSpy changed(&panel, &DebugWidget::valueChanged);
        f->aPortraitButton->click();
        QCOMPARE(f->aPortraitSlider->value(), 70);
        QCOMPARE(changed.count(), 0);
        f->aHdrSlider->setValue(30);
        QCOMPARE(changed.count(), 1);
        panel.resetHdrSlider();
        QCOMPARE(f->aHdrSlider->value(), 0);
        QCOMPARE(changed.count(), 2);
        f->aVibranceButton_2->click();
        QVERIFY(shown.isEmpty());
    }

    void autoButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("value");
        // A grey 128 photo measured at 768 x 768.
        QTest::newRow("exposure step") << "exposureButton" << "exposure" << -4;
        QTest::newRow("contrast step") << "contrastButton" << "contrast" << 100;
        QTest::newRow("white balance step") << "wbButton" << "temperature" << 0;
        QTest::newRow("tone step") << "toneButton" << "blacks" << -79;
        QTest::newRow("hdr estimator") << "aHdrButton" << "hdr" << 0;
        QTest::newRow("contrast estimator") << "aContrastButton" << "contrast" << 35;
        QTest::newRow("vibrance estimator") << "aVibranceButton" << "vibrance" << 24;
        QTest::newRow("exposure estimator") << "aExpButton" << "exposure" << -4;
        QTest::newRow("full auto") << "aFullAutoButton" << "vibrance" << 24;
        QTest::newRow("a check box reruns it") << "aSkyCheckBox" << "vibrance" << 24;
    }

    // The test buttons measure the current photo and write into its Preset.
    void autoButtons()
    {
        QFETCH(QString, button);
        QFETCH(QString, field);
        QFETCH(int, value);
        // The corrections reach the engine through its plugin table, which is emptied again at the
        // end of the test.
        registerAutoCorrection(Engine::plugins().autoCorrection);
        EngineTestView view;
        Engine *engine = Engine::instance();
        QVERIFY(openPhoto(view, QSize(300, 200), QColor(128, 128, 128)));
        // The reference points into the open document, so it shows what the button wrote without
        // being fetched again.
        Preset &p = engine->currentDocument()->preset;
        // The fields start at 11, a number no row expects. This matters most for the rows
        // expecting 0, which a button that did nothing would otherwise pass.
        p.exposure.value = 11;
        p.contrast.value = 11;
        p.temp.value = 11;
        p.partExp[3].value = 11;
        p.vibrance.value = 11;
        p.autoImprove.hdrValue = 11;
        DebugWidget panel;
        // Set before the spies exist, so that this move is not counted below.
        panel.form()->aHdrSlider->setValue(11);
        QSignalSpy published(engine, &Engine::setPreset);
        QSignalSpy changed(&panel, &DebugWidget::valueChanged);
        auto *control = panel.findChild<QAbstractButton *>(button);
        QVERIFY(control);
        control->click();
        const QMap<QString, int> values{{"exposure", p.exposure.value},   {"contrast", p.contrast.value},
                                        {"temperature", p.temp.value},    {"blacks", p.partExp[3].value},
                                        {"vibrance", p.vibrance.value},   {"hdr", p.autoImprove.hdrValue}};
        QCOMPARE(values.value(field), value);
        QVERIFY(published.count() >= 1);
        // The buttons whose names start with "a" must also announce one change and bring the HDR
        // slider in line with the document; the plain step buttons only have to publish the
        // preset.
        if (button.startsWith('a')) {
            QCOMPARE(changed.count(), 1);
            QCOMPARE(panel.form()->aHdrSlider->value(), p.autoImprove.hdrValue);
        }
        Engine::plugins() = EnginePlugins();
        engine->setCpuRenderer(nullptr);
    }

    // The sky mask button shows the blurred mask of the 768 x 768 test picture.
    void skyMaskWindow()
    {
        EngineTestView view;
        QVERIFY(openPhoto(view, QSize(200, 200), QColor(90, 140, 230)));
        DebugWidget panel;
        // One click does two things: it shows the mask and writes the sky values into the
        // document.
        panel.form()->aSkyButton_2->click();
        QCOMPARE(shown.size(), 1);
        // The 200 x 200 photo is enlarged for measuring, so the mask has the measuring size and
        // not the photo's.
        QCOMPARE(shown[0].size(), QSize(768, 768));
        QCOMPARE(qRed(shown[0].pixel(384, 100)), 255);
        // At 768 x 768 a blue picture is a sky: the values are set.
        QVERIFY(Engine::instance()->currentDocument()->preset.autoImprove.skyLightness != 0);
        Engine::instance()->setCpuRenderer(nullptr);
    }

    // The saturation counts of known colours, the bars and the grey picture.
    void saturationHistogramWindows_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<int>("bucket"); // -1: nothing counted
        // Saturation is scaled to 255. White and black have none to measure and are drawn as 127,
        // while a neutral grey gives 0. For light colours the divisor is 510 minus the sum of the
        // largest and smallest channel: 240, 200, 180 gives 255 * 60 / 90 = 170.
        QTest::addColumn<int>("grey");
        QTest::newRow("white") << QColor(255, 255, 255) << -1 << 127;
        QTest::newRow("black") << QColor(0, 0, 0) << -1 << 127;
        QTest::newRow("dark orange") << QColor(200, 100, 50) << 153 << 153; // 255 * 150 / 250
        QTest::newRow("grey") << QColor(60, 60, 60) << 0 << 0;
        QTest::newRow("light") << QColor(240, 200, 180) << -1 << 170; // lightness 210: drawn, not counted
    }
    void saturationHistogramWindows()
    {
        QFETCH(QColor, color);
        QFETCH(int, bucket);
        QFETCH(int, grey);
        EngineTestView view;
        Engine *engine = Engine::instance();
        QVERIFY(openPhoto(view, QSize(400, 300), color));
        DebugWidget panel;
        panel.form()->aVibranceButton_2->click();
        QCOMPARE(shown.size(), 2);
        const QImage bars = shown[0];
        QCOMPARE(bars.size(), QSize(256, 256));
        // The counts come from the photo in full size, 400 * 300 = 120000 pixels, while the
        // picture below is an enlarged copy.
        const SaturationCounts counts = saturationHistogram(engine->currentDocument()->images[0]);
        for (int j = 0; j < 256; ++j) {
            // As the photo has one colour, a single bucket holds everything. A bucket of -1 equals
            // no j, so the same line then demands zero throughout.
            QCOMPARE(counts[size_t(j)], j == bucket ? qint64(400 * 300) : 0);
            // The full bar is white from row 1 down; the others stay black.
            QCOMPARE(bars.pixelColor(j, 255) == Qt::white, j == bucket);
            QCOMPARE(bars.pixelColor(j, 0), QColor(Qt::black));
        }
        const QImage picture = shown[1];
        // The longer side becomes 768: 400 and 300 are both multiplied by 1.92.
        QCOMPARE(picture.size(), QSize(768, 576));
        QCOMPARE(picture.pixelColor(300, 300), QColor(grey, grey, grey));
        engine->setCpuRenderer(nullptr);
    }

    // Mask values follow the Glamour sliders only while a photo is open; setPreset
    // does not copy them.
    void faceMaskValues()
    {
        DebugWidget panel;
        DebugWidgetForm *f = panel.form();
        QSignalSpy changed(&panel, &DebugWidget::valueChanged);
        // No photo is open, so the tuning value stays at 97 although the slider has moved.
        f->scaleFaceMaskSlider->setValue(120);
        QCOMPARE(TuningValues::current().faceMaskScale, 97);
        QCOMPARE(changed.count(), 0);

        EngineTestView view;
        Engine *engine = Engine::instance();
        QVERIFY(openPhoto(view, QSize(40, 30), Qt::gray));
        f->lFaceMaskSpinBox->setValue(55);
        // Moving one mask control takes over the others as well, so the 120 set before the photo
        // was opened arrives now.
        QCOMPARE(TuningValues::current().faceMaskScale, 120);
        QCOMPARE(TuningValues::current().faceMaskL, 55);
        QCOMPARE(changed.count(), 1);
        TuningValues::update([](TuningValues &t) { t.faceMaskL = 80; });
        // The mask boxes are refreshed from the tuning values, here to 80, and this refresh must
        // not be announced as an edit.
        panel.setPreset(panel.workingPreset());
        QCOMPARE(f->lFaceMaskSpinBox->value(), 80);
        QCOMPARE(changed.count(), 1);
        engine->setCpuRenderer(nullptr);
    }
};

QTEST_MAIN(TestDebugWidget)
#include "tst_debugwidget.moc"
