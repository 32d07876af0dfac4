/*
 * Drives the one panel that serves as adjustment brush (mode 14), graduated filter (15) and radial
 * filter (16), and checks what it writes to a Preset, how often it signals, and how it treats the
 * document's history. Each test sets a fresh panel's form widgets as a user would and reads the
 * result back with readPreset. The apply, cancel and header arrow tests also need the engine
 * singleton and the single document opened in initTestCase. That document is shared, so a test
 * that edits its regions has to clear them again. Usage events collect in one list that is emptied
 * before each run.
 */
#include "../../../engine/enginetestview.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "engine/engineplugins.h"
#include "gui/panels/panelheaders.h"
#include "gui/panels/retouch/adjustmentbrushwidget.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/clickablelabel.h"
#include "gui/widgets/colordialog.h"
#include "gui/widgets/colorwidgets.h"
#include "gui/widgets/combobox.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/spinbox.h"
#include "services/usagetracker.h"
#include "testsupport.h"
#include "tools/spotremoval.h"

#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

class TestAdjustmentBrushWidget : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    // The engine is handed a pointer to this view, so it is a member that lives through all tests
    // rather than a local of initTestCase.
    EngineTestView cpuView;
    Engine *engine = nullptr;
    Document *doc = nullptr;
    // The first two fields of each usage event joined by a colon, such as "GraduatedFilter:Apply".
    QStringList events;

    // A panel configured as the main window configures the instance of mode.
    static void configure(AdjustmentBrushWidget &panel, int mode)
    {
        // Mode 14 keeps the brush rows and the tone tab and hides only contrast. The other two
        // modes lose the brush rows and the tone tab, and only 16 shows the radial controls.
        panel.setToolMode(mode);
        if (mode == 14) {
            panel.setContrastVisible(false);
            return;
        }
        panel.setBrushControlsVisible(false);
        panel.setRadialControlsVisible(mode == 16);
        panel.removeColorTab();
    }

    // A region with just its two end points set and the rest at defaults, which is enough for
    // isEqual to notice when a point has moved.
    static RegionPreset gradient(const QPointF &s, const QPointF &f)
    {
        RegionPreset r;
        r.startPoint = s;
        r.finishPoint = f;
        return r;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        engine = Engine::instance();
        // The renderer is settled before the document is opened, so the document is on the CPU
        // path from the start.
        Engine::setUseGpu(false);
        engine->setCpuRenderer(&cpuView);
        QVERIFY(openFlatDocument(dir.path(), QSize(80, 60)));
        doc = engine->currentDocument();
        // The lambda captures this, so cleanupTestCase has to remove it before the test object
        // goes away. Cutting to two fields keeps the comparisons free of whatever else an event
        // carries.
        UsageTracker::setEventObserver([this](const QStringList &fields) { events << fields.mid(0, 2).join(':'); });
    }
    void init()
    {
        events.clear();
        // Runs before every data row too. Mode 7 is none of the panel's three modes, so each row
        // starts with the tool inactive.
        engine->setMode(7);
    }
    void cleanupTestCase()
    {
        UsageTracker::setEventObserver(nullptr);
        // The hook refers to locals of picking(). A failed check there returns before its own
        // reset, so it is cleared here as well.
        Engine::plugins().grabScreen = nullptr;
    }

    // A region shown and read back keeps every value, over every blend mode and
    // both sides, and over repeated cycles.
    void roundTrip_data()
    {
        QTest::addColumn<int>("blend");
        QTest::addColumn<bool>("invert");
        // Twelve blends times two sides give 24 rows, named for example "13 out" when invert is
        // true.
        for (int blend : {0, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23})
            for (bool invert : {false, true})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(blend).arg(invert ? "out" : "in")))
                    << blend << invert;
    }
    void roundTrip()
    {
        QFETCH(int, blend);
        QFETCH(bool, invert);
        AdjustmentBrushWidget panel;
        QSignalSpy changed(&panel, &ToolPanel::valueChanged);
        RegionPreset r;
        // The adjustment values below all differ from one another, so two controls swapped on the
        // way in or out would show up in the comparisons.
        r.hue.value = -120;
        r.saturation.value = 33;
        r.temp.value = -50;
        r.tintPreset.value = 12;
        r.exposure.value = 60;
        // Gives -15, -5, 5 and 15, so both signs pass through the sliders.
        for (int i = 0; i < 4; ++i)
            r.partExp[i].value = 10 * i - 15;
        r.unsharpMask = {240.0f, 1.3f, 7};
        r.blur.value = 300;
        r.blur.blend = 40;
        r.contrast.value = -25;
        r.tonePreset.color = rgb8{10, 200, 30};
        r.tonePreset.opacity = 44;
        r.tonePreset.blend = blend;
        r.feather = 70;
        r.invert = invert;
        Preset preset;
        // The first cycle shows r and the next two show what the panel itself wrote, so a rounding
        // loss that grows with each pass would surface in the final values.
        for (int cycle = 0; cycle < 3; ++cycle) {
            panel.setRegionPreset(cycle == 0 ? r : preset.regionSettings);
            panel.readPreset(preset);
        }
        // Showing a region from code must not look like a user's edit, not even over three cycles.
        QCOMPARE(changed.count(), 0);
        const RegionPreset &out = preset.regionSettings;
        // The slider counts in tenths, so 1.3 is 13. The float 1.3f lies just under 1.3, and
        // truncating ten times that in double precision would give 12.
        QCOMPARE(panel.form().sharpRadiusSlider->value(), 13);
        QCOMPARE(panel.form().sharpRadiusSpinBox->value(), 1.3);
        QCOMPARE(out.unsharpMask.radius, 1.3f);
        QCOMPARE(out.unsharpMask.amount, 240.0f);
        QCOMPARE(out.unsharpMask.treshold, 7);
        QCOMPARE(out.hue.value, -120);
        QCOMPARE(out.saturation.value, 33);
        QCOMPARE(out.temp.value, -50);
        QCOMPARE(out.tintPreset.value, 12);
        QCOMPARE(out.exposure.value, 60);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(out.partExp[i].value, 10 * i - 15);
        QCOMPARE(out.blur.value, 300);
        QCOMPARE(out.blur.blend, 40);
        QCOMPARE(out.contrast.value, -25);
        QVERIFY(out.tonePreset.color == (rgb8{10, 200, 30}));
        QCOMPARE(out.tonePreset.opacity, 44);
        QCOMPARE(out.tonePreset.blend, blend);
        QCOMPARE(out.feather, 70);
        QCOMPARE(out.invert, invert);
        // The combo box index is the blend's position in the panel's table, not the blend value
        // itself.
        QCOMPARE(panel.form().toneBlendComboBox->currentIndex(), panel.blendModeValues().indexOf(blend));
    }

    // A blend outside the table shows no entry and is written back unchanged; the
    // brush controls are the panel's own and setPreset leaves them.
    void unlistedBlendAndBrush()
    {
        AdjustmentBrushWidget panel;
        RegionPreset r;
        r.tonePreset.blend = 1000;
        // None of these three brush values may reach the controls: the read back below gives the
        // new panel's own 10.0, 100 and 100.
        r.brushPreset = {77.0f, 10, 20};
        panel.setRegionPreset(r);
        // An index of -1 means no entry is selected. The panel still has to remember 1000, since
        // the combo box cannot supply it to readPreset.
        QCOMPARE(panel.form().toneBlendComboBox->currentIndex(), -1);
        Preset preset;
        panel.readPreset(preset);
        QCOMPARE(preset.regionSettings.tonePreset.blend, 1000);
        QCOMPARE(preset.regionSettings.brushPreset.size, 10.0f);
        QCOMPARE(preset.regionSettings.brushPreset.feather, 100);
        QCOMPARE(preset.regionSettings.brushPreset.opacity, 100);
        // Choosing a listed entry replaces the remembered value: index 1 stands for blend 13.
        panel.form().toneBlendComboBox->setCurrentIndex(1);
        panel.readPreset(preset);
        QCOMPARE(preset.regionSettings.tonePreset.blend, 13);
    }

    // The tenths pairs, the wheel step and the size set on opening a photo.
    void tenths()
    {
        AdjustmentBrushWidget panel;
        const AdjustmentBrushWidget::Form &f = panel.form();
        QSignalSpy changed(&panel, &ToolPanel::valueChanged);
        // Spin box and slider follow each other, 0.7 against 7 tenths, yet the pair must emit
        // valueChanged once and not once per widget.
        f.sizeSpinBox->setValue(0.7);
        QCOMPARE(f.sizeSlider->value(), 7);
        Preset preset;
        panel.readPreset(preset);
        QCOMPARE(preset.regionSettings.brushPreset.size, 0.7f);
        QCOMPARE(changed.count(), 1);
        f.sharpRadiusSlider->setValue(25);
        QCOMPARE(f.sharpRadiusSpinBox->value(), 2.5);
        QCOMPARE(changed.count(), 2);

        // Starts one unit below the limit, so that three steps up end at 150.0 (1500 tenths), with
        // a single valueChanged for the whole move.
        f.sizeSpinBox->setValue(149.0);
        changed.clear();
        panel.changeBrushSize(3);
        QCOMPARE(f.sizeSlider->value(), 1500);
        QCOMPARE(f.sizeSpinBox->value(), 150.0);
        QCOMPARE(changed.count(), 1);
        changed.clear();
        // Setting the size from code is clamped at both ends and silent: 200 becomes 150.0 and 0
        // becomes 0.1, which is 1 on the slider.
        panel.setBrushSize(200);
        QCOMPARE(f.sizeSpinBox->value(), 150.0);
        QCOMPARE(f.sizeSlider->value(), 1500);
        panel.setBrushSize(0);
        QCOMPARE(f.sizeSpinBox->value(), 0.1);
        QCOMPARE(f.sizeSlider->value(), 1);
        QCOMPARE(changed.count(), 0);

        // Defaults are in slider units, so 300 means a size of 30.0 and 13 a radius of 1.3. The
        // size default is separate from the 10.0 that a new panel starts with.
        panel.setDefault(Preset());
        QCOMPARE(f.sizeSlider->defaultValue(), 300);
        QCOMPARE(f.sharpRadiusSlider->defaultValue(), 13);
        QCOMPARE(f.sharpTresholdSlider->defaultValue(), 3);
        QCOMPARE(f.featherRSlider->defaultValue(), 50);
        QCOMPARE(f.blurBlendSlider->defaultValue(), 100);
    }

    // The three instances: which rows and tabs show; hidden values are still written.
    void configurations_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("adjustment brush") << 14;
        QTest::newRow("graduated filter") << 15;
        QTest::newRow("radial filter") << 16;
    }
    void configurations()
    {
        QFETCH(int, mode);
        AdjustmentBrushWidget panel;
        configure(panel, mode);
        panel.resize(370, 695);
        panel.show();
        // isVisible is true only once the window itself is shown, so the visibility checks below
        // depend on this.
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        const AdjustmentBrushWidget::Form &f = panel.form();
        QTabWidget *tabs = f.AdjustmentTabWidget;
        if (mode == 14) {
            QCOMPARE(tabs->count(), 3);
            QCOMPARE(tabs->tabText(1), QStringLiteral("Tone mapping"));
        } else {
            // Removing the tone tab moves Sharpness up to index 1, so code that finds tabs by
            // number must allow for the mode.
            QCOMPARE(tabs->count(), 2);
            QCOMPARE(tabs->tabText(0), QStringLiteral("Basic"));
            QCOMPARE(tabs->tabText(1), QStringLiteral("Sharpness"));
            QCOMPARE(tabs->tabBar()->tabRect(0).width(), 144);
            QCOMPARE(tabs->tabBar()->tabRect(1).width(), 144);
        }
        QCOMPARE(f.sizeSlider->isVisible(), mode == 14);
        QCOMPARE(f.line->isVisible(), mode == 14);
        QCOMPARE(f.contrastSlider->isVisible(), mode != 14);
        QCOMPARE(f.radioButtonIn->isVisible(), mode == 16);
        QCOMPARE(f.featherRSlider->isVisible(), mode == 16);
        QVERIFY(!f.toneMappingLabel->isVisible());
        // The tabs take the panel's room: Apply and Cancel sit at its foot, no empty band under them.
        panel.resize(370, 1000);
        // The layout may take up the new height only when events are processed, hence the retrying
        // check. At height 1000 the button's bottom edge must reach 980 or more.
        QTRY_VERIFY(f.applyButton->geometry().bottom() >= panel.height() - 20);

        // In modes 15 and 16 these tone and brush controls are out of sight, but readPreset must
        // write them all the same. Combo index 2 stands for blend 14.
        f.toneOpacitySlider->setValue(30);
        f.toneBlendComboBox->setCurrentIndex(2);
        f.opacitySlider->setValue(60);
        f.sizeSpinBox->setValue(12.5);
        Preset preset;
        panel.readPreset(preset);
        QCOMPARE(preset.regionSettings.tonePreset.opacity, 30);
        QCOMPARE(preset.regionSettings.tonePreset.blend, 14);
        QCOMPARE(preset.regionSettings.brushPreset.opacity, 60);
        QCOMPARE(preset.regionSettings.brushPreset.size, 12.5f);
    }

    // A tone colour chosen at amount 0 gets amount 25; any other amount stays.
    void toneColourAmount_data()
    {
        QTest::addColumn<int>("amount");
        QTest::addColumn<int>("after");
        QTest::addColumn<int>("emitted");
        // Two signals are expected where the amount also moves from 0 to 25, against one where
        // only the colour changes.
        QTest::newRow("none") << 0 << 25 << 2;
        QTest::newRow("ten") << 10 << 10 << 1;
    }
    void toneColourAmount()
    {
        QFETCH(int, amount);
        QFETCH(int, after);
        QFETCH(int, emitted);
        AdjustmentBrushWidget panel;
        // Set before the spy exists, so this change is not counted.
        panel.form().toneOpacitySlider->setValue(amount);
        QSignalSpy changed(&panel, &ToolPanel::valueChanged);
        panel.form().toneColor->colorChanged(rgb8{200, 10, 10});
        QCOMPARE(panel.form().toneOpacitySlider->value(), after);
        QCOMPARE(changed.count(), emitted);
    }

    // Outside to Inside emits twice; Reset all restores the region defaults but
    // the brush, emits reset and no valueChanged.
    void sidesAndReset()
    {
        AdjustmentBrushWidget panel;
        const AdjustmentBrushWidget::Form &f = panel.form();
        QVERIFY(f.radioButtonOut->isChecked());
        QSignalSpy changed(&panel, &ToolPanel::valueChanged);
        // Picking one of two exclusive radio buttons toggles both, and a valueChanged is expected
        // for each.
        f.radioButtonIn->click();
        QCOMPARE(changed.count(), 2);
        Preset preset;
        panel.readPreset(preset);
        // A false invert means the effect lies inside, the same sense as the "in" rows of
        // roundTrip.
        QCOMPARE(preset.regionSettings.invert, false);

        // Size, featherSlider and opacity belong to the brush and must survive the reset.
        // featherRSlider, despite the similar name, belongs to the region and must go back to 50.
        f.sizeSpinBox->setValue(42.0);
        f.featherSlider->setValue(30);
        f.opacitySlider->setValue(50);
        f.sharpRadiusSlider->setValue(70);
        f.sharpTresholdSlider->setValue(90);
        f.blurBlendSlider->setValue(5);
        f.featherRSlider->setValue(5);
        f.toneBlendComboBox->setCurrentIndex(0);
        f.exposureSlider->setValue(80);
        QSignalSpy reset(&panel, &AdjustmentBrushWidget::reset);
        // The set-up above emits valueChanged many times, so the count starts again here.
        changed.clear();
        f.resetBatton->clicked();
        QCOMPARE(reset.count(), 1);
        // The panel announces a reset through its own signal alone, so a listener to valueChanged
        // would not learn of the new values.
        QCOMPARE(changed.count(), 0);
        QVERIFY(f.radioButtonOut->isChecked());
        QCOMPARE(f.featherRSlider->value(), 50);
        QCOMPARE(f.sharpRadiusSpinBox->value(), 1.3);
        QCOMPARE(f.sharpTresholdSlider->value(), 3);
        QCOMPARE(f.blurBlendSlider->value(), 100);
        QCOMPARE(f.toneBlendComboBox->currentText(), QStringLiteral("Overlay"));
        QVERIFY(f.toneColor->color() == (rgb8{247, 223, 136}));
        QCOMPARE(f.exposureSlider->value(), 0);
        QCOMPARE(f.sizeSpinBox->value(), 42.0);
        QCOMPARE(f.featherSlider->value(), 30);
        QCOMPARE(f.opacitySlider->value(), 50);
    }

    // Usage events of Apply and Cancel, and Cancel's return to the activation:
    // the regions and the history, never older entries.
    void applyAndCancel_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("event");
        const char *const names[] = {"AdjustmentBrush", "GraduatedFilter", "RadialFilter"};
        for (int mode : {14, 15, 16}) {
            // Modes 14 to 16 map to indexes 0 to 2, so the order of names must follow the mode
            // numbers.
            const QString name = QLatin1String(names[mode - 14]);
            const QByteArray tag = name.toLatin1();
            QTest::newRow(tag + " unchanged apply") << mode << false << false << name + ":No_Changed";
            // With nothing edited, Cancel reports the same event as Apply.
            QTest::newRow(tag + " unchanged cancel") << mode << false << true << name + ":No_Changed";
            QTest::newRow(tag + " added apply") << mode << true << false << name + ":Apply";
            QTest::newRow(tag + " added cancel") << mode << true << true << name + ":Cancel";
        }
    }
    void applyAndCancel()
    {
        QFETCH(int, mode);
        QFETCH(bool, edit);
        QFETCH(bool, cancel);
        QFETCH(QString, event);
        AdjustmentBrushWidget panel;
        configure(panel, mode);
        // A reference into the live document, so every edit through list changes the preset
        // itself, while initial below is an independent copy.
        QVector<RegionPreset> &list = *RegionPanelState::regionsOf(doc->preset, mode);
        list = {gradient(QPointF(10, 10), QPointF(30, 40))};
        const QVector<RegionPreset> initial = list;
        doc->preset.exposure.value = 5;
        engine->addToHistory();
        const int position = doc->historyPos;
        const Preset older = doc->history.at(position);
        // Records the point Cancel returns to. It must come after the addToHistory above,
        // otherwise that entry would count as part of the tool's edits.
        panel.storeCurrentPreset();
        engine->setMode(mode, true);
        QCOMPARE(panel.initialHistoryPosition(), position);
        if (edit) {
            // Two history entries beyond the activation: one for the added region, one for moving
            // the first region's start from (10, 10) to (14, 10). Cancel has to drop both.
            list.append(gradient(QPointF(50, 5), QPointF(60, 50)));
            engine->addToHistory();
            list[0].startPoint += QPointF(4, 0);
            engine->addToHistory();
        }
        QSignalSpy completed(&panel, &ToolPanel::completeButtonClicked);
        QSignalSpy changed(&panel, &ToolPanel::valueChanged);
        if (cancel)
            panel.form().cancelButton->click();
        else
            panel.form().applyButton->click();
        QCOMPARE(completed.count(), 1);
        // Cancel alters the document and so signals a new value. Apply leaves the regions as they
        // already are and signals only completion.
        QCOMPARE(changed.count(), cancel ? 1 : 0);
        QCOMPARE(events, QStringList{event});
        if (cancel) {
            QCOMPARE(list.size(), initial.size());
            QVERIFY(list[0].isEqual(initial[0]));
            QCOMPARE(doc->historyPos, position);
            // The later entries are removed, not just stepped back over, so nothing remains to
            // redo after Cancel.
            QCOMPARE(doc->history.size(), position + 1);
            QVERIFY(doc->history.at(position).isEqual(older, false, false, false));
        } else {
            QCOMPARE(list.size(), edit ? 2 : 1);
        }
        // The next rows and tests use the same document, so the regions are emptied before leaving
        // the mode.
        list.clear();
        engine->setMode(7, true);
    }

    // The header's arrow applies, then emits valueChanged and completion.
    void headerArrow()
    {
        AdjustmentBrushWidget panel;
        // Only the engine is put in mode 15. The panel is given no tool mode here, and the event
        // must still carry the graduated filter's name.
        engine->setMode(15);
        panel.storeCurrentPreset();
        QSignalSpy completed(&panel, &ToolPanel::completeButtonClicked);
        QSignalSpy changed(&panel, &ToolPanel::valueChanged);
        emit panel.form().header->arrowButtonClicked();
        QCOMPARE(events, QStringList{QStringLiteral("GraduatedFilter:No_Changed")});
        // The arrow emits one valueChanged, where the Apply button emits none.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(completed.count(), 1);
    }

    // Screen picking through the sampling seam: moves preview, Escape restores,
    // Return and the release pick, other keys keep picking.
    void picking_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("stillPicking");
        QTest::addColumn<int>("red");
        // The red value tells how picking ended: 1 is the colour from before, 60 the last preview,
        // and 90 a fresh sample taken at the end.
        QTest::newRow("escape") << "escape" << false << 1;
        QTest::newRow("return") << "return" << false << 90;
        QTest::newRow("enter") << "enter" << false << 90;
        QTest::newRow("release") << "release" << false << 90;
        QTest::newRow("letter") << "letter" << true << 60;
    }
    void picking()
    {
        QFETCH(QString, end);
        QFETCH(bool, stillPicking);
        QFETCH(int, red);
        // Captured by reference below, so changing it decides what the next grab returns.
        int shade = 30;
        QList<QRect> asked;
        Engine::plugins().grabScreen = [&](const QRect &area) {
            asked << area;
            QImage grab(5, 5, QImage::Format_RGB888);
            grab.fill(QColor(shade, 0, 0));
            return grab;
        };
        AdjustmentBrushWidget panel;
        panel.resize(370, 695);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        panel.form().toneColor->setColor(rgb8{1, 2, 3});
        QSignalSpy changed(&panel, &ToolPanel::valueChanged);
        panel.form().cPickButton->click();
        QVERIFY(panel.isPicking());
        QVERIFY(engine->colorPicking);
        // The click samples at once and shows the colour, but emits no valueChanged until the
        // pointer moves.
        QCOMPARE(panel.form().toneColor->color().r, 30);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(asked.last().size(), QSize(5, 5));
        shade = 60;
        QTest::mouseMove(&panel, QPoint(20, 20));
        // Sent by hand with a known global position, so the sampled 5 by 5 area can be checked to
        // centre exactly on that point.
        QMouseEvent move(QEvent::MouseMove, QPointF(40, 40), panel.mapToGlobal(QPoint(40, 40)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&panel, &move);
        QCOMPARE(panel.form().toneColor->color().r, 60);
        QCOMPARE(asked.last().center(), panel.mapToGlobal(QPoint(40, 40)));
        // How many previews the two moves produce is left open, so the count so far serves as the
        // base for the check after the key or release.
        const int moves = changed.count();
        QVERIFY(moves >= 1);
        shade = 90;
        if (end == QLatin1String("escape"))
            QTest::keyClick(&panel, Qt::Key_Escape);
        else if (end == QLatin1String("return"))
            QTest::keyClick(&panel, Qt::Key_Return);
        else if (end == QLatin1String("enter"))
            QTest::keyClick(&panel, Qt::Key_Enter);
        else if (end == QLatin1String("release"))
            QTest::mouseRelease(&panel, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        else
            QTest::keyClick(&panel, Qt::Key_A);
        QCOMPARE(panel.isPicking(), stillPicking);
        QCOMPARE(engine->colorPicking, stillPicking);
        QCOMPARE(int(panel.form().toneColor->color().r), red);
        // Every way of ending the pick emits one more valueChanged, Escape included because it
        // puts the old colour back. A letter key emits none.
        QCOMPARE(changed.count(), moves + (stillPicking ? 0 : 1));
        // Ends the pick left open by the letter row, because the checks that follow need a panel
        // that is not picking.
        if (stillPicking)
            QTest::keyClick(&panel, Qt::Key_Escape);
        // Not picking: keys and moves change nothing.
        changed.clear();
        QTest::keyClick(&panel, Qt::Key_Escape);
        QApplication::sendEvent(&panel, &move);
        QCOMPARE(changed.count(), 0);
        // The hook holds references to shade and asked, which end with this function.
        Engine::plugins().grabScreen = nullptr;
    }
};

QTEST_MAIN(TestAdjustmentBrushWidget)
#include "tst_adjustmentbrushwidget.moc"
