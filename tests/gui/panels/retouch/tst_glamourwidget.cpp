// The portrait panel on a document with stand-in faces: which records a change
// reaches, the controls shown for each face state, the automatic skin tone, the
// reset, the preset list and its click, cancel and saving a preset.
#include "../../../engine/enginetestview.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/dialogs/enterstrdialog.h"
#include "gui/dialogs/yesnodialog.h"
#include "gui/panels/retouch/glamourwidget.h"
#include "gui/panels/retouch/skintonepicker.h"
#include "gui/shell/mainwindow/mainwindow.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/spinbox.h"
#include "gui/widgets/views.h"
#include "testsupport.h"
#include "tools/faceselector.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using G = GlamourPreset;

namespace {

// A record whose face lies at column i of a row of faces.
GlamourPreset faceRecord(int i)
{
    // For i = 0, 1, 2 the left edges are 0.05, 0.35 and 0.65 with a width of 0.2, so the faces do
    // not overlap and end at 0.85. plasticEye marks the record with 10, 11 or 12, which lets a
    // test see that reshaping values stayed with their own face.
    GlamourPreset record;
    record.face.rect = QRectF(0.05 + 0.3 * i, 0.3, 0.2, 0.3);
    record.plasticEye = 10 + i;
    return record;
}

} // namespace

// One engine and one CPU test view serve the whole run, while init() gives each case a new panel
// and registers it with the engine. openWithFaces() puts finished records straight into the
// document, so no recognition is needed. The cases then work the panel's controls and read
// doc->preset. No main window is connected, so a case does the shell's part itself where needed:
// it calls readPreset(), setControlsVisible() or setMode().
class TestGlamourWidget : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // The engine is given this object's address from initTestCase() to cleanupTestCase(), so it
    // has to live as long as the test object.
    EngineTestView view;
    // The engine gets the bare pointer, so ownership stays here and the panel must be unregistered
    // before it is destroyed.
    std::unique_ptr<GlamourWidget> panel;

    Document *openWithFaces(int count)
    {
        Engine *engine = Engine::instance();
        // With the previous case's document closed first, a failed open returns null here and
        // cannot hand back old records.
        engine->closeDocument();
        if (!openFlatDocument(dir.path(), QSize(200, 100)))
            return nullptr;
        Document *doc = engine->currentDocument();
        // The list is emptied so that it ends up with exactly count records, in the order of their
        // columns.
        doc->preset.glamourPresets.clear();
        for (int i = 0; i < count; ++i)
            doc->preset.glamourPresets.append(faceRecord(i));
        return doc;
    }

    // Rows are looked up by the GlamourPreset member they edit. The result is dereferenced, so the
    // field must be one that has a row.
    const GlamourWidget::ValueRow &row(int G::*field) { return *panel->form().row(field); }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // The CPU choice is made before the test view is registered and before a document is
        // opened.
        Engine::setUseGpu(false);
        Engine::instance()->setCpuRenderer(&view);
        YesNoDialog::setRunner([](YesNoDialog *dialog) { dialog->on_noButton_clicked(); });
    }

    void init()
    {
        panel.reset(new GlamourWidget);
        panel->setDefault();
        Engine::instance()->setGlamourWidget(panel.get());
        // The face selector belongs to the engine and outlives the panel; without the reset a face
        // selected in one case would still be selected in the next.
        Engine::instance()->faceSelector()->resetSelection();
    }

    void cleanup()
    {
        // Unregistered first, so the engine holds no pointer to a panel that is gone.
        Engine::instance()->setGlamourWidget(nullptr);
        panel.reset();
    }

    void cleanupTestCase()
    {
        YesNoDialog::setRunner(nullptr);
        // The document is closed while the test view is still registered, and only then is the
        // view taken away.
        Engine::instance()->closeDocument();
        Engine::instance()->setCpuRenderer(nullptr);
    }

    void changeReachesRecords_data()
    {
        QTest::addColumn<bool>("allFaces");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QList<int>>("changed");
        // The ticked box reaches all records even though no face is selected. With the box
        // unticked the selection decides, and -1 leaves nothing to write to.
        QTest::newRow("all faces") << true << -1 << QList<int>{0, 1, 2};
        QTest::newRow("face 2 only") << false << 2 << QList<int>{2};
        QTest::newRow("no selection") << false << -1 << QList<int>{};
    }

    void changeReachesRecords()
    {
        QFETCH(bool, allFaces);
        QFETCH(int, selected);
        QFETCH(QList<int>, changed);
        Document *doc = openWithFaces(3);
        QVERIFY(doc);
        panel->show();
        panel->saveInitialState();
        QVERIFY(panel->activate());
        panel->findChild<QCheckBox *>(QStringLiteral("allFaceCheckBox"))->setChecked(allFaces);
        Engine::instance()->faceSelector()->setSelectedFace(selected);
        panel->refreshPreviews();
        panel->setControlsVisible(allFaces || selected >= 0);
        // An empty expected list is also the case in which there is nothing to edit. The controls
        // and the hint exclude each other: exactly one of them is shown. isHidden() reads the
        // widget's own flag, whatever its parents show.
        const bool controls = !changed.isEmpty();
        QCOMPARE(!panel->form().contentWidget->isHidden(), controls);
        QCOMPARE(!panel->form().hintLabel->isHidden(), !controls);

        // The tone settings are changed before the spy exists, so the count of 2 below belongs to
        // the two sliders.
        panel->form().autoSkinToneCheckBox->setChecked(false);
        panel->form().skinTonePickerWidget->setCoord(0.5f, 0.25f, 0.75f);
        QSignalSpy changes(panel.get(), &ToolPanel::valueChanged);
        row(&G::skinSmooth).slider->setValue(40);
        row(&G::lipsHue).slider->setValue(-10);
        QCOMPARE(changes.count(), 2);
        // One call collects the controls' current values, the picker's included, and writes them
        // to the records that the box and the selection choose.
        panel->readPreset(doc->preset); // what the shell does in the mode
        const rgb8 colour = panel->form().skinTonePickerWidget->color();
        for (int i = 0; i < 3; ++i) {
            const GlamourPreset &r = doc->preset.glamourPresets.at(i);
            const bool written = changed.contains(i);
            // Records that were not chosen keep their defaults: 0 for the amounts, automatic tone
            // on and -1 for the picker coordinates. In the second row records 0 and 1 must stay so
            // while record 2 takes 40 and -10.
            QCOMPARE(r.skinSmooth, written ? 40 : 0);
            QCOMPARE(r.lipsHue, written ? -10 : 0);
            QCOMPARE(r.skinToneAuto, !written);
            QCOMPARE(r.skinToneUICoord.x, written ? 0.5f : -1.0f);
            QCOMPARE(r.skinToneUICoord.z, written ? 0.75f : -1.0f);
            if (written)
                QVERIFY(r.skinToneColor == colour);
            // Checked for written records too: a change of retouch values must not touch reshaping
            // or the place of the face.
            QCOMPARE(r.plasticEye, 10 + i);
            QCOMPARE(r.face.rect, faceRecord(i).face.rect);
        }
    }

    void oneFaceSelectsItAndHidesTheBox()
    {
        Document *doc = openWithFaces(1);
        QVERIFY(doc);
        panel->show();
        // The box is unticked before activation, yet isAllFaces() has to be true afterwards. With
        // a single face the choice has no meaning, so the box goes and face 0 is selected.
        panel->findChild<QCheckBox *>(QStringLiteral("allFaceCheckBox"))->setChecked(false);
        panel->saveInitialState();
        QVERIFY(panel->activate());
        QVERIFY(!panel->form().allFaceCheckBox->isVisibleTo(panel.get()));
        QVERIFY(panel->isAllFaces());
        QCOMPARE(Engine::instance()->faceSelector()->selectedFace(), 0);
        QVERIFY(!panel->form().contentWidget->isHidden());
    }

    void noFaceLeavesTheMode()
    {
        QVERIFY(openWithFaces(0));
        QString asked;
        // The runner keeps the question's text for the check below and answers No, after which
        // activate() returns false and the panel reports completion once.
        YesNoDialog::setRunner([&asked](YesNoDialog *dialog) {
            asked = dialog->text();
            dialog->on_noButton_clicked();
        });
        QSignalSpy completed(panel.get(), &ToolPanel::completeButtonClicked);
        panel->saveInitialState();
        QVERIFY(!panel->activate());
        // The first runner refers to the local variable asked, so it is replaced by the plain one
        // from initTestCase() before this case ends.
        YesNoDialog::setRunner([](YesNoDialog *dialog) { dialog->on_noButton_clicked(); });
        QCOMPARE(completed.count(), 1);
        QVERIFY(asked.startsWith(QStringLiteral("The program could not recognize faces")));
        QVERIFY(panel->form().contentWidget->isHidden());
    }

    void hiddenRowsStayHidden()
    {
        QVERIFY(openWithFaces(2));
        panel->show();
        panel->saveInitialState();
        QVERIFY(panel->activate());
        panel->setControlsVisible(true);
        panel->showManualTab();
        // The controls are switched on and the manual tab is in front, so a row that is still
        // invisible to the panel is hidden in its own right and not by its tab.
        for (int G::*field : {&G::skinLighting, &G::wrinkles}) {
            QVERIFY(!row(field).label->isVisibleTo(panel.get()));
            QVERIFY(!row(field).slider->isVisibleTo(panel.get()));
        }
        QVERIFY(!panel->form().addPresetButton_2->isVisibleTo(panel.get()));
        // The counter-check: an ordinary row is visible under the same conditions, so the results
        // above do not come from a hidden page.
        QVERIFY(row(&G::skinSmooth).slider->isVisibleTo(panel.get()));
    }

    void autoSkinToneAmount_data()
    {
        QTest::addColumn<int>("amount");
        QTest::addColumn<int>("expected");
        // Toggling the automatic tone lifts an amount of 0 to 50, since at 0 the tone would have
        // no strength; an amount the user has set, such as 30, is left alone.
        QTest::newRow("at 0") << 0 << 50;
        QTest::newRow("at 30") << 30 << 30;
    }

    void autoSkinToneAmount()
    {
        QFETCH(int, amount);
        QFETCH(int, expected);
        QVERIFY(openWithFaces(1));
        panel->show();
        panel->setControlsVisible(true);
        panel->showManualTab();
        row(&G::skinTone).slider->setValue(amount);
        // The box is clicked in both directions. Starting at 0, the first click gives 50 and the
        // second finds 50 and keeps it. The picker is visible exactly while the box is unticked.
        for (int toggle = 0; toggle < 2; ++toggle) {
            panel->form().autoSkinToneCheckBox->click();
            QCOMPARE(row(&G::skinTone).slider->value(), expected);
            QCOMPARE(row(&G::skinTone).spinBox->value(), expected);
            QCOMPARE(panel->form().skinTonePickerWidget->isVisibleTo(panel.get()),
                     !panel->form().autoSkinToneCheckBox->isChecked());
        }
    }

    void resetKeepsFacesAndReshaping()
    {
        Document *doc = openWithFaces(2);
        QVERIFY(doc);
        for (GlamourPreset &r : doc->preset.glamourPresets) {
            r.skinSmooth = 70;
            r.teethWhiteness = 20;
            r.skinToneAuto = false;
            r.skinToneColor = rgb8{1, 2, 3};
        }
        panel->reset();
        for (int i = 0; i < 2; ++i) {
            const GlamourPreset &r = doc->preset.glamourPresets.at(i);
            // Both records must equal the same default record although their plasticEye values and
            // rectangles differ, so with these two flags the comparison leaves reshaping and the
            // face out. The lines below check those parts separately.
            QVERIFY(r.isEqual(GlamourPreset(), true, true));
            QCOMPARE(r.plasticEye, 10 + i);
            QCOMPARE(r.face.rect, faceRecord(i).face.rect);
        }
    }

    void presetClickTakesOnlyRetouchValues()
    {
        Document *doc = openWithFaces(2);
        QVERIFY(doc);
        panel->show();
        Effect effect;
        effect.name = QStringLiteral("Soft");
        effect.preview = QImage(60, 40, QImage::Format_RGB888);
        effect.preview.fill(Qt::red);
        effect.images = {effect.preview, effect.preview};
        GlamourPreset other;
        // The face and the plasticEye of 99 differ from both records of the document, so they
        // would show up below if the click copied more than the retouch values.
        other.face.rect = QRectF(0.9, 0.9, 0.01, 0.01);
        other.plasticEye = 99;
        other.skinSmooth = 55;
        other.skinToneAuto = false;
        other.skinToneColor = rgb8{9, 8, 7};
        // The preset carries a record for each of the two faces, matching the two images in the
        // effect.
        effect.preset.glamourPresets = {other, other};
        panel->setPresets({effect});
        QCOMPARE(panel->entries().size(), 1);
        QCOMPARE(panel->form().listWidget->count(), 1);

        // Unticked without a selection: nothing.
        panel->form().allFaceCheckBox->setChecked(false);
        // Created after the box is unticked, so that change is not counted; the click with no
        // target must leave the count at 0.
        QSignalSpy changes(panel.get(), &ToolPanel::valueChanged);
        Engine::instance()->faceSelector()->setSelectedFace(-1);
        panel->form().listWidget->itemClicked(panel->form().listWidget->item(0));
        QCOMPARE(changes.count(), 0);
        QCOMPARE(doc->preset.glamourPresets.at(0).skinSmooth, 0);

        panel->form().allFaceCheckBox->setChecked(true);
        // setPresets() links an entry to its list item, and the click handler is given that same
        // item.
        QListWidgetItem *item = panel->entries().first().item;
        QVERIFY(item);
        panel->form().listWidget->itemClicked(item);
        QCOMPARE(changes.count(), 1);
        for (int i = 0; i < 2; ++i) {
            const GlamourPreset &r = doc->preset.glamourPresets.at(i);
            QCOMPARE(r.skinSmooth, 55);
            QVERIFY(!r.skinToneAuto);
            QVERIFY(r.skinToneColor == (rgb8{9, 8, 7}));
            QCOMPARE(r.plasticEye, 10 + i);
            QCOMPARE(r.face.rect, faceRecord(i).face.rect);
        }
        // The controls must follow the preset, because readPreset() takes its values from them: a
        // slider left at its old position would write the old amount back.
        QCOMPARE(row(&G::skinSmooth).slider->value(), 55);
    }

    void cancelReturnsStateAndHistory()
    {
        Document *doc = openWithFaces(2);
        QVERIFY(doc);
        Engine *engine = Engine::instance();
        engine->addToHistory();
        // The marks describe the state that cancel must restore, so they are taken after the first
        // step and before the mode is entered.
        const int position = doc->historyPos;
        const int size = doc->history.size();
        engine->setMode(17, true);
        // Records what cancel goes back to, so it has to come before the edits. The steps below
        // then put 10 and 20 into record 0, and cancel must bring back 0.
        panel->saveInitialState();
        QVERIFY(panel->activate());
        for (int step = 1; step <= 2; ++step) {
            doc->preset.glamourPresets[0].skinSmooth = 10 * step;
            engine->addToHistory();
        }
        // Makes sure the edits really lengthened the history; otherwise finding the old size again
        // would prove nothing.
        QVERIFY(doc->history.size() > size);
        QSignalSpy completed(panel.get(), &ToolPanel::completeButtonClicked);
        panel->form().cancelButton->click();
        QCOMPARE(completed.count(), 1);
        QCOMPARE(doc->history.size(), size);
        QCOMPARE(doc->historyPos, position);
        QCOMPARE(doc->preset.glamourPresets.at(0).skinSmooth, 0);
        // The panel only signals that it is done. Nothing here leaves the mode in response, and
        // the engine is shared with the following cases.
        engine->setMode(7, true);
    }

    // An undo past the activation cancels the portrait edit: its steps go.
    void undoPastActivationCancels()
    {
        Document *doc = openWithFaces(2);
        QVERIFY(doc);
        Engine *engine = Engine::instance();
        // Two steps before the tool opens give the history something earlier than the activation,
        // which the check on position relies on.
        for (int value : {10, 20}) {
            doc->preset.exposure.value = value;
            engine->addToHistory();
        }
        const int position = doc->historyPos;
        const int size = doc->history.size();
        QVERIFY(position >= 1);
        engine->setMode(17, true);
        panel->saveInitialState();
        QVERIFY(panel->activate());
        doc->preset.glamourPresets[0].skinSmooth = 25;
        engine->addToHistory();
        QCOMPARE(doc->historyPos, position + 1);
        QSignalSpy completed(panel.get(), &ToolPanel::completeButtonClicked);
        // Moving back one step would by itself reach the old position but leave the portrait step
        // in the list for redo. The size check shows that the step was removed, and the spy that
        // the panel ended the edit.
        engine->undo();
        QCOMPARE(completed.count(), 1);
        QCOMPARE(doc->history.size(), size);
        QCOMPARE(doc->historyPos, position);
        QCOMPARE(doc->preset.glamourPresets.at(0).skinSmooth, 0);
        engine->setMode(7, true);
    }

    void nextPresetNumber_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<int>("expected");
        // The result is the highest number plus one: 8, not the gap at 2 and not the file count
        // plus one. The name without a number is passed over, and an empty folder starts at 1.
        QTest::newRow("1, 7 and a name") << QStringList{"1.json", "7.json", "x.json"} << 8;
        QTest::newRow("empty") << QStringList{} << 1;
    }

    void nextPresetNumber()
    {
        QFETCH(QStringList, files);
        QFETCH(int, expected);
        QTemporaryDir folder;
        for (const QString &name : files) {
            QFile f(folder.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QCOMPARE(GlamourWidget::nextPresetNumber(folder.path()), expected);
    }

    void savingAPresetWritesAndReportsFailure()
    {
        Document *doc = openWithFaces(2);
        QVERIFY(doc);
        doc->preset.glamourPresets[0].skinSmooth = 33;
        // Stands in for the user: types the name, presses Save and returns the dialog result the
        // panel is to act on.
        EnterStrDialog::setRunner([](EnterStrDialog *dialog) {
            dialog->form().lineEdit->setText(QStringLiteral("Mine"));
            dialog->form().saveButton->click();
            return int(QDialog::Accepted);
        });
        QStringList warnings;
        MainWindow::setWarningRunner(
            [&warnings](QWidget *, const QString &, const QString &text) { warnings << text; });
        const QString folder = Engine::instance()->dataPath() + QStringLiteral("perfectPortrait");
        // Without the folder numbering starts at 1, which is why 1.json is expected. It also makes
        // the panel create the folder itself.
        QDir(folder).removeRecursively();
        // The slot is called by name because its button is hidden in the panel. A direct
        // connection finishes the saving before the next line looks for the file.
        QMetaObject::invokeMethod(panel.get(), "on_addPresetButton_2_clicked", Qt::DirectConnection);
        QFile saved(folder + QStringLiteral("/1.json"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QJsonObject json = QJsonDocument::fromJson(saved.readAll()).object();
        QCOMPARE(json.value(QStringLiteral("name")).toString(), QStringLiteral("Mine"));
        QCOMPARE(json.value(QStringLiteral("glamourJson")).toObject().value(QStringLiteral("skinSmooth")).toInt(), 33);
        QVERIFY(warnings.isEmpty());

        // A folder that cannot take the file: the user is told.
        QDir(folder).removeRecursively();
        // A plain file takes the folder's name, so neither the folder nor a preset inside it can
        // be created. Exactly one warning must follow, and the file is removed afterwards to free
        // the path.
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QMetaObject::invokeMethod(panel.get(), "on_addPresetButton_2_clicked", Qt::DirectConnection);
        QCOMPARE(warnings.size(), 1);
        QFile::remove(folder);
        // Both runners are cleared before the case returns; the warning runner refers to the local
        // list.
        EnterStrDialog::setRunner(nullptr);
        MainWindow::setWarningRunner(nullptr);
    }
};

QTEST_MAIN(TestGlamourWidget)
#include "tst_glamourwidget.moc"
