// The face reshaping panel on a document with stand-in faces: which records a
// change reaches, the slider area for each face state, the brows pair through a
// saved state, reset, out-of-range and typed values, the usage events, cancel
// and the photo without faces.
#include "../../../engine/enginetestview.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/dialogs/yesnodialog.h"
#include "gui/panels/retouch/faceplasticwidget.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/clickablelabel.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/spinbox.h"
#include "services/usagetracker.h"
#include "testsupport.h"
#include "tools/faceselector.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using G = GlamourPreset;

namespace {

// Faces 0 and 1 start at x = 0.05 and 0.35 with a width of 0.2, so they do not overlap. The
// skinSmooth of 30 + i marks each record and shows whether reshaping disturbs fields it does not
// own.
GlamourPreset faceRecord(int i)
{
    GlamourPreset record;
    record.face.rect = QRectF(0.05 + 0.3 * i, 0.3, 0.2, 0.3);
    record.skinSmooth = 30 + i;
    return record;
}

} // namespace

// The engine and its face selector outlive the single tests, so init builds a new panel and clears
// the selection and the event log, and cleanup leaves the tool before the panel goes. In most
// tests nothing plays the shell's part, so a slider change reaches the records only when the test
// calls readPreset.
class TestFacePlasticWidget : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // The engine is given only the address of this view, so cleanupTestCase withdraws it before
    // the fixture is destroyed.
    EngineTestView view;
    std::unique_ptr<FacePlasticWidget> panel;
    // The first two fields of each usage event, joined with a slash, as in "FacePlastic/Cancel".
    QStringList events;

    Document *openWithFaces(int count)
    {
        Engine *engine = Engine::instance();
        engine->closeDocument();
        if (!openFlatDocument(dir.path(), QSize(200, 100)))
            return nullptr;
        Document *doc = engine->currentDocument();
        doc->preset.glamourPresets.clear();
        for (int i = 0; i < count; ++i)
            doc->preset.glamourPresets.append(faceRecord(i));
        return doc;
    }

    // What the shell does on opening the tool.
    bool open()
    {
        // The preset is stored before the mode switch and the face preparation, so what is kept is
        // the state from before the tool touched it. The result is false when there is no face to
        // edit.
        panel->storeCurrentPreset();
        Engine::instance()->setMode(22, true);
        return panel->prepareFaces();
    }

    // The form's lookup result is dereferenced at once, so the field must be one that has a row.
    const FacePlasticWidget::ValueRow &row(int G::*field) { return *panel->form().row(field); }
    // isHidden tells whether the area itself was hidden, so it also works in tests that never show
    // the panel, where isVisible would be false.
    bool areaShown() { return !panel->form().contentWidget->isHidden(); }
    void setAllFaces(bool on)
    {
        // Signals are blocked so that setting the box up does not run the panel's reaction to a
        // tick. The test of that reaction ticks the box directly.
        const QSignalBlocker b(panel->form().allFaceCheckBox);
        panel->form().allFaceCheckBox->setChecked(on);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        Engine::setUseGpu(false);
        Engine::instance()->setCpuRenderer(&view);
        YesNoDialog::setRunner([](YesNoDialog *dialog) { dialog->on_noButton_clicked(); });
        // The observer captures this and is global, so it has to be removed again in
        // cleanupTestCase.
        UsageTracker::setEventObserver([this](const QStringList &f) { events << f.mid(0, 2).join('/'); });
    }

    void init()
    {
        panel.reset(new FacePlasticWidget);
        panel->setDefault();
        Engine::instance()->setFacePlasticWidget(panel.get());
        // The selector belongs to the engine, so a face selected in one test would still be
        // selected in the next.
        Engine::instance()->faceSelector()->resetSelection();
        // Cleared last, so events caused by the setup above are not counted.
        events.clear();
    }

    void cleanup()
    {
        // The tool is left while the panel still exists. Only then is the panel destroyed, and the
        // check below makes sure the engine does not keep a pointer to it.
        Engine::instance()->setMode(7, true);
        panel.reset();
        QVERIFY(!Engine::instance()->facePlasticWidget());
    }

    void cleanupTestCase()
    {
        UsageTracker::setEventObserver(nullptr);
        YesNoDialog::setRunner(nullptr);
        Engine::instance()->closeDocument();
        Engine::instance()->setCpuRenderer(nullptr);
    }

    void formRows()
    {
        QCOMPARE(panel->form().rows.size(), 16);
        for (const FacePlasticWidget::ValueRow &r : panel->form().rows) {
            QCOMPARE(r.slider->minimum(), -100);
            QCOMPARE(r.slider->maximum(), 100);
            QCOMPARE(r.spinBox->singleStep(), 5);
            QCOMPARE(r.slider->defaultValue(), 0);
        }
        // These checks tie a record field to its widgets. The label and object names do not follow
        // the field names throughout: the width of the brows is labelled "Thickness", and the
        // eye's spin box is called amountSpinBox.
        QCOMPARE(row(&G::plasticBrowsWidth).label->text(), QStringLiteral("Thickness"));
        QCOMPARE(row(&G::plasticBrowsWidth).slider->objectName(), QStringLiteral("browsWidthSlider"));
        QCOMPARE(row(&G::plasticBrowsHeight).slider->objectName(), QStringLiteral("browsHeightSlider"));
        QCOMPARE(row(&G::plasticEye).spinBox->objectName(), QStringLiteral("amountSpinBox"));
        QVERIFY(!areaShown());
    }

    // One face: the box goes, face 0 is edited, whatever the box was before.
    void oneFace_data()
    {
        QTest::addColumn<bool>("boxBefore");
        QTest::newRow("box checked") << true;
        QTest::newRow("box left unchecked") << false;
    }

    void oneFace()
    {
        QFETCH(bool, boxBefore);
        Document *doc = openWithFaces(1);
        QVERIFY(doc);
        panel->show();
        setAllFaces(boxBefore);
        QVERIFY(open());
        // isVisibleTo asks whether the box would show along with the panel, so the answer does not
        // depend on the window being on screen.
        QVERIFY(!panel->form().allFaceCheckBox->isVisibleTo(panel.get()));
        QVERIFY(panel->isAllFaces());
        QCOMPARE(Engine::instance()->faceSelector()->selectedFace(), 0);
        QVERIFY(areaShown());
        // The spy starts after the opening, so only the slider's own change is counted.
        QSignalSpy changes(panel.get(), &ToolPanel::valueChanged);
        row(&G::plasticNoseHeight).slider->setValue(-35);
        QCOMPARE(changes.count(), 1);
        panel->readPreset(doc->preset);
        QCOMPARE(doc->preset.glamourPresets.first().plasticNoseHeight, -35);
        // skinSmooth is still the 30 from faceRecord(0): readPreset fills in the reshaping values
        // and leaves the rest of the record alone.
        QCOMPARE(doc->preset.glamourPresets.first().skinSmooth, 30);
        QCOMPARE(panel->fittedScale, doc->scale);
    }

    void twoFacesNeedAClick()
    {
        Document *doc = openWithFaces(2);
        QVERIFY(doc);
        panel->show();
        setAllFaces(false);
        QVERIFY(open());
        QVERIFY(panel->form().allFaceCheckBox->isVisibleTo(panel.get()));
        QVERIFY(!areaShown());
        FaceSelector *faces = Engine::instance()->faceSelector();
        // -1 stands for no selected face. With two faces and the box off, the panel has nothing to
        // edit until one is clicked.
        QCOMPARE(faces->selectedFace(), -1);
        QVERIFY(faces->isActive(doc));
        // A change without a selected face reaches no record.
        row(&G::plasticFace).slider->setValue(20);
        panel->readPreset(doc->preset);
        QCOMPARE(doc->preset.glamourPresets.at(0).plasticFace, 0);
        QCOMPARE(doc->preset.glamourPresets.at(1).plasticFace, 0);
        // The click on face 1, as the selection tool reports it.
        doc->preset.glamourPresets[1].plasticLipsSmile = 45;
        faces->setSelectedFace(1);
        faces->reshapingSelected(doc->preset, true);
        QVERIFY(areaShown());
        QCOMPARE(row(&G::plasticLipsSmile).slider->value(), 45);
        // The 20 set while no face was selected is gone, because the selection loaded face 1's own
        // value of 0 into the slider.
        QCOMPARE(row(&G::plasticFace).slider->value(), 0);
        row(&G::plasticEyeAngle).slider->setValue(15);
        panel->readPreset(doc->preset);
        QCOMPARE(doc->preset.glamourPresets.at(1).plasticEyeAngle, 15);
        QCOMPARE(doc->preset.glamourPresets.at(0).plasticEyeAngle, 0);
        // A click beside the faces hides the area again.
        faces->setSelectedFace(-1);
        faces->reshapingSelected(doc->preset, false);
        QVERIFY(!areaShown());
        // Ticking the box shows it and the next change reaches every face.
        panel->form().allFaceCheckBox->setChecked(true);
        QVERIFY(areaShown());
        row(&G::plasticChin).slider->setValue(-10);
        panel->readPreset(doc->preset);
        // The smile of 45 was set on face 1 only, yet both records hold it now. With the box
        // ticked, readPreset writes the whole set of sliders to each face, not just the one that
        // moved.
        for (const GlamourPreset &r : doc->preset.glamourPresets) {
            QCOMPARE(r.plasticChin, -10);
            QCOMPARE(r.plasticLipsSmile, 45);
        }
    }

    // The brows pair goes by name through a saved and reopened state.
    void browsPairSurvivesSaving()
    {
        Document *doc = openWithFaces(1);
        QVERIFY(doc);
        QVERIFY(open());
        row(&G::plasticBrowsWidth).slider->setValue(25);
        row(&G::plasticBrowsHeight).slider->setValue(-60);
        panel->readPreset(doc->preset);
        QCOMPARE(doc->preset.glamourPresets.first().plasticBrowsWidth, 25);
        QCOMPARE(doc->preset.glamourPresets.first().plasticBrowsHeight, -60);
        QVariantMap map;
        writeGlamourToMap(map, doc->preset.glamourPresets);
        QCOMPARE(map.value(QStringLiteral("glamourPresets[0].plasticBrowsWidth")).toInt(), 25);
        QCOMPARE(map.value(QStringLiteral("glamourPresets[0].plasticBrowsHeight")).toInt(), -60);
        // The reader is also given the detected faces. This one has the same rectangle as the
        // saved record, so the saved values can be matched to it.
        const QVector<GlamourPreset> detected = {faceRecord(0)};
        Preset reopened;
        QVERIFY(readGlamourFromMap(map, reopened.glamourPresets, QString(), &detected));
        // Zeroes the sliders first, so that 25 and -60 can only come from the reopened state. The
        // two values differ, so a swapped pair would show.
        panel->setSliders(GlamourPreset());
        panel->loadFacePreset(reopened);
        QCOMPARE(row(&G::plasticBrowsWidth).slider->value(), 25);
        QCOMPARE(row(&G::plasticBrowsHeight).slider->value(), -60);
    }

    void resetZeroesEveryFace()
    {
        Document *doc = openWithFaces(2);
        QVERIFY(doc);
        for (GlamourPreset &r : doc->preset.glamourPresets) {
            r.plasticEye = 40;
            r.plasticBrowsCurve = -20;
        }
        // The box is off and only face 0 is selected, yet the reset has to reach face 1 as well.
        setAllFaces(false);
        Engine::instance()->faceSelector()->setSelectedFace(0);
        const int entries = doc->history.size();
        QSignalSpy changes(panel.get(), &ToolPanel::valueChanged);
        // Emits the button's signal directly, so the test does not need a shown panel or an opened
        // tool.
        panel->form().resetButton->clicked();
        QCOMPARE(changes.count(), 1);
        // The reset reports one change but adds no history entry itself.
        QCOMPARE(doc->history.size(), entries);
        for (int i = 0; i < 2; ++i) {
            const GlamourPreset &r = doc->preset.glamourPresets.at(i);
            // Both records equal a default one here although their skinSmooth values are 30 and
            // 31, so isSameFace does not compare that field.
            QVERIFY(r.isSameFace(GlamourPreset()));
            QCOMPARE(r.skinSmooth, 30 + i);
        }
        QCOMPARE(row(&G::plasticEye).slider->value(), 0);
    }

    void valuesShownAndTyped()
    {
        Document *doc = openWithFaces(1);
        QVERIFY(doc);
        panel->show();
        QVERIFY(open());
        // Outside the sliders' range of -100 to 100. Loading shows it as 100 and emits no change.
        doc->preset.glamourPresets[0].plasticLipsWidth = 130;
        QSignalSpy changes(panel.get(), &ToolPanel::valueChanged);
        panel->loadFacePreset(doc->preset);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(row(&G::plasticLipsWidth).slider->value(), 100);
        QCOMPARE(row(&G::plasticLipsWidth).spinBox->value(), 100);
        // A value typed into a spin box, not a multiple of the step.
        LabelSpinBox *box = row(&G::plasticNoseWidth).spinBox;
        box->selectAll();
        // 7 is not a multiple of the step of 5 and must be kept as typed, not rounded to 5 or 10.
        // Return ends the editing, and the linked slider and box together report a single change.
        QTest::keyClicks(box, QStringLiteral("7"));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(row(&G::plasticNoseWidth).slider->value(), 7);
        QCOMPARE(changes.count(), 1);
        panel->readPreset(doc->preset);
        QCOMPARE(doc->preset.glamourPresets[0].plasticNoseWidth, 7);
        // readPreset writes back what the sliders show, so the stored 130 has become 100 although
        // that row was not touched.
        QCOMPARE(doc->preset.glamourPresets[0].plasticLipsWidth, 100);
    }

    void unchangedReportsNoChange_data()
    {
        QTest::addColumn<bool>("applied");
        QTest::newRow("Apply") << true;
        QTest::newRow("Cancel") << false;
    }

    // With no slider moved, both buttons have to give the same single event and still close the
    // tool once.
    void unchangedReportsNoChange()
    {
        QFETCH(bool, applied);
        QVERIFY(openWithFaces(1));
        QVERIFY(open());
        QSignalSpy completed(panel.get(), &ToolPanel::completeButtonClicked);
        (applied ? static_cast<QPushButton *>(panel->form().completeButton) : panel->form().cancelButton)->click();
        QCOMPARE(events, QStringList{QStringLiteral("FacePlastic/No_Changed")});
        QCOMPARE(completed.count(), 1);
    }

    // Cancel puts every face back as stored, even when "all faces" shows only the
    // first, and the history as it stood at the opening.
    void cancelRestoresFacesAndHistory()
    {
        Document *doc = openWithFaces(2);
        QVERIFY(doc);
        Engine *engine = Engine::instance();
        doc->preset.glamourPresets[0].plasticFace = 10;
        doc->preset.glamourPresets[1].plasticFace = -30;
        // Puts the two starting values into the history, so that the position and size noted below
        // include them.
        engine->addToHistory();
        const int position = doc->historyPos;
        const int size = doc->history.size();
        // A copy by value, unaffected by the edits that follow, to compare each face with after
        // Cancel.
        const QVector<GlamourPreset> stored = doc->preset.glamourPresets;
        QVERIFY(open());
        QVERIFY(panel->isAllFaces());
        // What the shell does for every change: the records take the sliders.
        connect(panel.get(), &ToolPanel::valueChanged, this, [doc, this] { panel->readPreset(doc->preset); });
        // With all faces on, the sliders show face 0, so each change also overwrites the -30 of
        // face 1 with 10. Two changes with their own entries give Cancel more than one step to
        // drop.
        for (int value : {40, 60}) {
            row(&G::plasticEye).slider->setValue(value);
            engine->addToHistory();
        }
        QCOMPARE(doc->preset.glamourPresets[1].plasticEye, 60);
        QVERIFY(doc->history.size() > size);
        panel->form().cancelButton->click();
        QCOMPARE(events, QStringList{QStringLiteral("FacePlastic/Cancel")});
        QCOMPARE(doc->history.size(), size);
        QCOMPARE(doc->historyPos, position);
        for (int i = 0; i < 2; ++i)
            QVERIFY(doc->preset.glamourPresets[i].isSameFace(stored[i]));
        // The slider must go back too, to the value of the first face.
        QCOMPARE(row(&G::plasticFace).slider->value(), 10);
    }

    void noFaceLeavesTheTool()
    {
        Document *doc = openWithFaces(0);
        QVERIFY(doc);
        const Preset before = doc->preset;
        int asked = 0;
        // The counter is a local captured by reference, so this runner is replaced by the plain
        // one right after the opening, before any check can leave the test.
        YesNoDialog::setRunner([&asked](YesNoDialog *dialog) {
            ++asked;
            QVERIFY(dialog->text().startsWith(QStringLiteral("The program could not recognize faces")));
            dialog->on_noButton_clicked();
        });
        QSignalSpy completed(panel.get(), &ToolPanel::completeButtonClicked);
        const bool opened = open();
        YesNoDialog::setRunner([](YesNoDialog *dialog) { dialog->on_noButton_clicked(); });
        QVERIFY(!opened);
        QCOMPARE(asked, 1);
        // The panel itself asks to be closed, once, without a click on either of its buttons.
        QCOMPARE(completed.count(), 1);
        QCOMPARE(events, QStringList{QStringLiteral("FacePlastic/No_Recognize")});
        QVERIFY(!areaShown());
        QVERIFY(doc->preset.isEqual(before, false, false, false));
    }

    void searchKeysOutlineTheirRows()
    {
        // applySearchKey requires a preset argument; this one is not looked at afterwards.
        Preset unused;
        for (const char *key : {"face", "eyes", "noseWidth", "noseHeight", "lipsSize", "lipsWidth", "lipsSmile",
                                "browsHeight", "browsDistance", "browsCurve", "browsWidth", ""})
            QVERIFY2(panel->applySearchKey(QLatin1String(key), QVariant(), unused), key);
        // There is a chin row, but "chin" is not a search key and must be refused, while the empty
        // key in the list above is accepted.
        QVERIFY(!panel->applySearchKey(QStringLiteral("chin"), QVariant(), unused));
    }
};

QTEST_MAIN(TestFacePlasticWidget)
#include "tst_faceplasticwidget.moc"
