/*
 * Drives the spot removal panel and the retouch chooser directly, without the main window, against
 * the engine singleton drawing to a CPU test view. One small flat document is opened at the start
 * and shared by the tests, so its regions and history carry over and history positions are
 * compared with values read inside the test. A usage observer collects event names into a list
 * that is emptied before each test. The tests act on the controls or the document, then compare
 * the preset, the history, the emitted signals and that list.
 */
#include "../../../engine/enginetestview.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/panels/panelheaders.h"
#include "gui/panels/retouch/retouchwidget.h"
#include "gui/panels/retouch/spotremovalwidget.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/clickablelabel.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/spinbox.h"
#include "services/usagetracker.h"
#include "testsupport.h"
#include "tools/spotremoval.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class TestSpotRemovalWidget : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    // The engine is handed a pointer to this view, so it is a member and lives as long as the
    // tests do.
    EngineTestView cpuView;
    Engine *engine = nullptr;
    Document *doc = nullptr;
    // Usage events in order of arrival, each cut to its first two fields, such as
    // "SpotRemoval:Apply".
    QStringList events;

    // Builds a region from a stroke only 0.1 long, with its copy path shifted by (10, 10). The
    // strokes and the mask are updated last, once the brush size and both paths are set.
    static RegionPreset spot(const QPointF &at)
    {
        RegionPreset r;
        r.brushPreset.size = 5;
        r.path.moveTo(at);
        r.path.lineTo(at + QPointF(0.1, 0.1));
        r.pathCopy = r.path.translated(10, 10);
        r.updateStrokes();
        r.updateMask();
        return r;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        engine = Engine::instance();
        Engine::setUseGpu(false);
        engine->setCpuRenderer(&cpuView);
        QVERIFY(openFlatDocument(dir.path(), QSize(80, 60)));
        doc = engine->currentDocument();
        // The observer captures this object, so cleanupTestCase() has to take it out again before
        // the object goes.
        UsageTracker::setEventObserver([this](const QStringList &fields) { events << fields.mid(0, 2).join(':'); });
    }
    void init()
    {
        events.clear();
        // Mode 7 is the retouch chooser; starting there undoes the tool mode a previous test or
        // data row left set.
        engine->setMode(7);
    }
    void cleanupTestCase() { UsageTracker::setEventObserver(nullptr); }

    // The slider counts tenths of the brush size: 2.3 in the spin box is 23 on the slider. The two
    // controls follow each other, yet one edit gives a single valueChanged.
    void sizeControls()
    {
        SpotRemovalWidget panel;
        const SpotRemovalWidget::Form &f = panel.form();
        QSignalSpy changed(&panel, &ToolPanel::valueChanged);
        f.sizeSpinBox->setValue(2.3);
        QCOMPARE(f.sizeSlider->value(), 23);
        Preset preset;
        panel.readPreset(preset);
        QCOMPARE(preset.regionSettings.brushPreset.size, 2.3f);
        QCOMPARE(changed.count(), 1);

        f.sizeSlider->setValue(1490);
        // Drops the signal of the slider's own change, so the count below belongs to
        // changeBrushSize() alone. From 149.0 a step of 3 would reach 152 and stops at the limit
        // of 150.
        changed.clear();
        panel.changeBrushSize(3);
        QCOMPARE(f.sizeSlider->value(), 1500);
        QCOMPARE(f.sizeSpinBox->value(), 150.0);
        QCOMPARE(changed.count(), 1);

        changed.clear();
        // setBrushSize() holds the size within 0.1 to 150 and, unlike changeBrushSize(), emits no
        // valueChanged: 0 becomes 0.1 and 400 becomes 150.
        panel.setBrushSize(0);
        QCOMPARE(f.sizeSpinBox->value(), 0.1);
        QCOMPARE(f.sizeSlider->value(), 1);
        panel.setBrushSize(400);
        QCOMPARE(f.sizeSpinBox->value(), 150.0);
        QCOMPARE(f.sizeSlider->value(), 1500);
        QCOMPARE(changed.count(), 0);

        // The default comes from the preset passed in: a fresh Preset gives 300 on the slider,
        // which is 30.0 in the spin box.
        panel.setDefault(Preset());
        QCOMPARE(f.sizeSlider->defaultValue(), 300);
        f.sizeSlider->resetToDefault();
        QCOMPARE(f.sizeSpinBox->value(), 30.0);
        f.featherSlider->setValue(40);
        QCOMPARE(f.featherSpinBox->value(), 40);
        f.opacitySpinBox->setValue(55);
        panel.readPreset(preset);
        QCOMPARE(preset.regionSettings.brushPreset.feather, 40);
        QCOMPARE(preset.regionSettings.brushPreset.opacity, 55);
    }

    // The usage event of Apply and Cancel: unchanged, one spot moved, after Reset all;
    // Reset all then Cancel brings the regions of the activation back.
    void statisticsAndCancel_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("event");
        for (int mode : {12, 13}) {
            const QString name = mode == 12 ? QStringLiteral("SpotRemoval") : QStringLiteral("HealingBrush");
            const QByteArray tag = name.toLatin1();
            // Without an edit either button reports No_Changed; after an edit the event names the
            // button that ended the tool.
            QTest::newRow(tag + " unchanged apply") << mode << "" << false << name + ":No_Changed";
            QTest::newRow(tag + " unchanged cancel") << mode << "" << true << name + ":No_Changed";
            QTest::newRow(tag + " moved apply") << mode << "move" << false << name + ":Apply";
            QTest::newRow(tag + " moved cancel") << mode << "move" << true << name + ":Cancel";
            QTest::newRow(tag + " reset cancel") << mode << "reset" << true << name + ":Cancel";
        }
    }
    void statisticsAndCancel()
    {
        QFETCH(int, mode);
        QFETCH(QString, edit);
        QFETCH(bool, cancel);
        QFETCH(QString, event);
        SpotRemovalWidget panel;
        panel.setToolMode(mode);
        SpotRemoval *tool = mode == 13 ? SpotRemoval::healingBrush() : SpotRemoval::spotRemoval();
        // The panel only signals a reset; this connection lets the tool act on it, and the list
        // must be empty straight after innerReset().
        connect(&panel, &SpotRemovalWidget::reset, tool, &SpotRemoval::reset);
        // A reference into the document's preset, so edits to the list are edits to the document,
        // while the copy in initial keeps the regions as they were.
        QVector<RegionPreset> &list = mode == 13 ? doc->preset.healingBrushPreset : doc->preset.spotRemovalPreset;
        list = {spot(QPointF(20, 20)), spot(QPointF(40, 30))};
        const QVector<RegionPreset> initial = list;
        // The step is recorded before the panel stores its preset, so the activation position
        // already includes both spots and Cancel returns to them.
        engine->addToHistory();
        const int position = doc->historyPos;
        panel.storeCurrentPreset();
        engine->setMode(mode, true);
        QCOMPARE(panel.initialHistoryPosition(), position);

        if (edit == QLatin1String("move")) {
            // The bound moves with the path so that the region stays consistent; the history step
            // that follows is one that Cancel has to drop.
            list[1].path.translate(3, 0);
            list[1].bound.translate(3, 0);
            engine->addToHistory();
        } else if (edit == QLatin1String("reset")) {
            panel.innerReset();
            QVERIFY(list.isEmpty());
            engine->addToHistory();
        }
        QSignalSpy completed(&panel, &ToolPanel::completeButtonClicked);
        if (cancel)
            panel.form().cancelButton->click();
        else
            panel.form().applyButton->click();
        QCOMPARE(completed.count(), 1);
        QCOMPARE(events, QStringList{event});
        if (cancel) {
            QCOMPARE(list.size(), initial.size());
            for (int i = 0; i < list.size(); ++i)
                QVERIFY(list[i].isEqual(initial[i]));
            QCOMPARE(doc->historyPos, position);
            // Later steps are removed, not just stepped back over: with the activation at position
            // 4, the move adds step 5, and after Cancel the history again holds 5 entries, 0 to 4.
            QCOMPARE(doc->history.size(), position + 1);
        }
        // The document outlives this data row, so its regions are taken out again.
        list.clear();
    }

    // Cancel never removes a step older than the activation.
    void cancelKeepsOlderSteps()
    {
        SpotRemovalWidget panel;
        doc->preset.exposure.value = 10;
        // Two steps with different exposures lie before the activation. Cancel follows with no
        // edit in between, so there is nothing to remove and the newest of them must stay.
        engine->addToHistory();
        doc->preset.exposure.value = 20;
        engine->addToHistory();
        const int position = doc->historyPos;
        // A copy, so the comparison still holds the old step even if Cancel alters the history.
        const Preset before = doc->history.at(position);
        panel.storeCurrentPreset();
        engine->setMode(12, true);
        panel.on_cancelButton_clicked();
        QCOMPARE(doc->historyPos, position);
        QVERIFY(doc->history.at(position).isEqual(before, false, false, false));
    }

    void markersAndHeader()
    {
        SpotRemovalWidget panel;
        QSignalSpy markers(&panel, &SpotRemovalWidget::markersChanged);
        panel.setHideMarkersChecked(true);
        QCOMPARE(markers.count(), 1);
        QCOMPARE(markers.first().first().toBool(), true);
        // Setting the state it already has emits nothing, so the count stays at 1.
        panel.setHideMarkersChecked(true);
        QCOMPARE(markers.count(), 1);
        QSignalSpy completed(&panel, &ToolPanel::completeButtonClicked);
        engine->setMode(12);
        // The header's arrow ends the tool as the buttons do: one completion signal and one usage
        // event.
        emit panel.findChild<Header *>()->arrowButtonClicked();
        QCOMPARE(completed.count(), 1);
        QCOMPARE(events, QStringList{QStringLiteral("SpotRemoval:No_Changed")});
    }

    void chooser()
    {
        RetouchWidget panel;
        panel.resize(326, 698);
        // The panel has to be on screen, because isVisible() is false for children of a window
        // that is not shown.
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        const RetouchWidget::Form &f = panel.form();
        QList<CommandLinkButton *> visible;
        for (CommandLinkButton *b : panel.findChildren<CommandLinkButton *>())
            if (b->isVisible())
                visible << b;
        // Ten buttons exist and the four checked below are hidden, which leaves six.
        QCOMPARE(visible.size(), 6);
        for (QWidget *hidden : {static_cast<QWidget *>(f.glamourButton), static_cast<QWidget *>(f.facePlasticButton),
                                static_cast<QWidget *>(f.graduatedFilterButton),
                                static_cast<QWidget *>(f.radialFilterButton)})
            QVERIFY(!hidden->isVisible());
        QCOMPARE(f.healingBrushButton->description(), QStringLiteral("Remove small defects"));

        const QRect tools = panel.toolsRect();
        const QPoint healingTop = f.healingBrushButton->mapTo(&panel, QPoint(0, 0));
        // The rectangle starts level with the healing brush button and reaches at least to the
        // centre of the red eyes button, both mapped to panel coordinates.
        QCOMPARE(tools.top(), healingTop.y());
        QVERIFY(tools.contains(f.redEyesButton->mapTo(&panel, f.redEyesButton->rect().center())));

        QList<QSignalSpy *> spies;
        for (auto signal : {&RetouchWidget::spotRemovalButtonClicked, &RetouchWidget::adjustmentBrushButtonClicked,
                            &RetouchWidget::graduatedFilterButtonClicked, &RetouchWidget::healingBrushButtonClicked,
                            &RetouchWidget::radialBrushButtonClicked, &RetouchWidget::glamourButtonClicked,
                            &RetouchWidget::redEyesButtonClicked, &RetouchWidget::facePlasticButtonClicked,
                            &RetouchWidget::patchButtonClicked, &RetouchWidget::coloringButtonClicked})
            spies << new QSignalSpy(&panel, signal);
        // Must keep the order of the signals above, since button i is checked against spy i.
        const QList<CommandLinkButton *> order = {f.spotRemovalButton, f.adjustmentBrushButton,
                                                  f.graduatedFilterButton, f.healingBrushButton,
                                                  f.radialFilterButton, f.glamourButton, f.redEyesButton,
                                                  f.facePlasticButton, f.patchButton, f.coloringButton};
        for (int i = 0; i < order.size(); ++i) {
            // click() also works on a hidden button, so the four hidden ones are tested too.
            order[i]->click();
            // After button i, spies 0 to i hold one signal and the rest none; with i = 2 the first
            // three read 1. A crossed connection or a double signal breaks this at once.
            for (int j = 0; j < spies.size(); ++j)
                QCOMPARE(spies[j]->count(), j <= i ? 1 : 0);
        }
        // The spies have no parent, so they are freed here.
        qDeleteAll(spies);
    }
};

QTEST_MAIN(TestSpotRemovalWidget)
#include "tst_spotremovalwidget.moc"
