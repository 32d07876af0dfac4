// The Improvements page and its parts: colour modes with the negative
// inversion, the per-hue banks, colour balance, sharpness, the automatic
// switches and the auto-improve settings popup, on a photo in a main window.
// test-sources: ../../../support/toolframeharness.cpp
#include "algorithms/colorize/restorelib.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/panels/composition/curvewidget.h"
#include "gui/panels/improvements/autowidget.h"
#include "gui/panels/improvements/basiccorrectionwidget.h"
#include "gui/panels/improvements/colorbalancewidget.h"
#include "gui/panels/improvements/colorcorrectioncomponent.h"
#include "gui/panels/improvements/colorcorrectionwidget.h"
#include "gui/panels/improvements/sharpnesswidget.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/spinbox.h"
#include "gui/widgets/views.h"
#include "services/usagetracker.h"
#include "testsupport.h"
#include "toolframeharness.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedLayout>
#include <QTabWidget>
#include <QtTest>

using ToolFrameHarness::Frame;
using TestSupport::LogCapture;

namespace {

// Fills every byte of a row, padding and any alpha channel included, from its column, row and
// seed, wrapped to 0..255. With seed 5, byte 2 of row 1 is 14 + 13 + 5 = 32. Neighbouring bytes
// and rows differ, so an inverted, shifted or swapped picture cannot compare equal by chance as a
// flat colour could.
QImage filled(int w, int h, QImage::Format format, int seed)
{
    QImage image(w, h, format);
    for (int y = 0; y < h; ++y) {
        uchar *line = image.scanLine(y);
        for (int i = 0; i < image.bytesPerLine(); ++i)
            line[i] = uchar((i * 7 + y * 13 + seed) & 0xff);
    }
    return image;
}

// Every picture the negative mode touches or must leave alone.
QList<QImage> pictures(const Document *doc)
{
    const Preset &p = doc->preset;
    // The order is relied on by index in negativeRoundTrip: entry 2 is originImg and the healing
    // regions start at entry 7, with the patch regions after them. The entries share pixels with
    // the document until one side is written, at which point Qt detaches them, so a list taken
    // earlier keeps the old pixels.
    QList<QImage> list{p.croppedFileImg, p.mainFileImg, p.originImg, p.renderImg, p.mainImg, doc->images[2],
                       doc->images[3]};
    for (const QVector<RegionPreset> *regions : {&p.healingBrushPreset, &p.patchPreset})
        for (const RegionPreset &region : *regions)
            list << region.heal;
    return list;
}

} // namespace

// One main window with one open photo serves all the tests. initTestCase builds it and keeps the
// preset as opened; init puts that preset back before each test and each data row. The tests then
// drive the page in two directions, setPreset to show a record and readPreset to write the
// controls into one, and compare signals, widgets and pictures. Only the preset is put back, so a
// test that changes the tab, the chosen bank or a global restores that itself.
class TestColorCorrection : public QObject
{
    Q_OBJECT

    std::unique_ptr<Frame> frame;
    // Borrowed from the frame, valid only while the frame lives.
    Document *doc = nullptr;
    // Snapshot taken once, right after the photo is opened; fresh() copies from it and no test may
    // write to it.
    Preset opened;
    ColorCorrectionWidget *page = nullptr;

    // The document as opened, shown on the page.
    void fresh()
    {
        // The record is replaced first, because both the page and the engine's computation below
        // must start from the restored values rather than from what the last test left.
        doc->preset = opened;
        page->setPreset(doc->preset);
        Engine::instance()->precompute(true);
    }

private slots:
    void initTestCase()
    {
        // The window has to exist before the page is asked for, since the page is reached through
        // the engine and not created here.
        frame = std::make_unique<Frame>(QList<PanelRow>{});
        page = Engine::instance()->colorCorrectionWidget();
        QVERIFY(page);
        // Without a photo the automatic colour changes and emits nothing.
        QSignalSpy balance(page->colorBalanceWidget(), &ColorBalanceWidget::valueChanged);
        // Both directions are tried while no document is open, so switching off also has to cope
        // with having nothing to return to.
        page->colorBalanceWidget()->setAutoColor(true);
        page->colorBalanceWidget()->setAutoColor(false);
        QCOMPARE(balance.count(), 0);
        QVERIFY(frame->openPhoto(QSize(320, 240)));
        doc = frame->document();
        QVERIFY(doc);
        // Has to come after openPhoto, so that the snapshot holds the pictures of the photo that
        // the negative test compares.
        opened = doc->preset;
        // Asked for again after the photo is opened, so the tests use the page registered now; the
        // comparison below ties it to the panel the window shows.
        page = Engine::instance()->colorCorrectionWidget();
        QVERIFY(page);
        QCOMPARE(frame->window()->toolPanel(PanelRow::ColorCorrection), page);
    }
    // Destroys the window while the application object still exists, as widgets need. doc and page
    // came with it and must not be used afterwards.
    void cleanupTestCase() { frame.reset(); }
    void init() { fresh(); }

    void registrations()
    {
        Engine *engine = Engine::instance();
        QCOMPARE(engine->basicCorrectionWidget(), page->basicCorrectionWidget());
        QCOMPARE(engine->sharpnessWidget(), page->sharpnessWidget());
        QVERIFY(engine->autoWidget());
        // The cast gives both sides the same type, which QCOMPARE needs. The popup belongs to the
        // main window, not to the page, and starts hidden.
        QCOMPARE(engine->autoWidget()->parentWidget(), static_cast<QWidget *>(frame->window()));
        QVERIFY(engine->autoWidget()->isHidden());
        // The colourisation and restoration commands are connected and enabled.
        QVERIFY(page->colorizeButton()->isEnabled());
        QVERIFY(page->restoreButton()->isEnabled());
        QVERIFY(!page->colorizeButton()->icon().isNull());
        QVERIFY(!page->restoreButton()->icon().isNull());
    }

    void negativeRoundTrip()
    {
        // A reference, not a copy: the reads below must change the document's own pictures in
        // place.
        Preset &p = doc->preset;
        // This picture is deliberately left out of pictures(), because the negative mode must not
        // touch it; it is checked separately at the end.
        p.coloringImg = filled(40, 30, QImage::Format_ARGB32, 5);
        for (QVector<RegionPreset> *regions : {&p.healingBrushPreset, &p.patchPreset}) {
            RegionPreset region;
            region.heal = filled(16, 12, QImage::Format_RGB888, int(regions->size()) + 9);
            regions->append(region);
        }
        p.croppedFileImg = filled(32, 24, QImage::Format_RGB888, 3);
        // Taken only after all the test pictures are in place, so that the regions added above
        // have entries in the list.
        const QList<QImage> before = pictures(doc);
        // copy() makes a deep copy, so the later comparison is against pixels that the document's
        // image cannot share.
        const QImage coloring = p.coloringImg.copy();
        // The cache key changes when an image's pixels are detached or modified. An equal key at
        // the end shows that the picture was never written, where equal pixels alone could also
        // come from inverting it twice.
        const qint64 coloringKey = p.coloringImg.cacheKey();
        // Guards the comparisons below: null pictures would stay equal whether or not anything was
        // inverted.
        QVERIFY(!p.originImg.isNull() && !doc->images[2].isNull());

        // Two reads in negative invert once.
        page->negativeRadioButton->click();
        page->readPreset(p);
        QCOMPARE(p.state, 2);
        // The expected picture is made from the saved original with the library's own inversion;
        // writing to this copy detaches it, so the saved entry keeps its pixels.
        QImage inverted = before[2];
        invertImage(inverted);
        QCOMPARE(p.originImg, inverted);
        // The record already holds state 2, so this read has no change of mode to act on.
        // Inverting again would bring the original back and fail the comparison.
        page->readPreset(p);
        QCOMPARE(p.originImg, inverted);
        // The complement flips the alpha bits as well, and the OR makes the pixel opaque again,
        // which is what pixel() reports for an RGB888 image. For example 0xff204060 becomes
        // 0x00dfbf9f and then 0xffdfbf9f.
        QCOMPARE(p.healingBrushPreset[0].heal.pixel(3, 3), ~before[7].pixel(3, 3) | 0xff000000u);
        // A read into a copy leaves the document's pixels alone.
        Preset copy = p;
        // The copy still shares its pictures with the document. Showing it as state 0 turns the
        // page to colour, while the document's own record stays at 2.
        copy.state = 0;
        page->setPreset(copy);
        page->readPreset(copy);
        QCOMPARE(p.originImg, inverted);
        QCOMPARE(copy.state, 0);

        // No button is clicked before this read: setPreset(copy) already left the page on colour.
        // The document's record still says 2, so the difference makes this read invert the
        // pictures back.
        page->readPreset(p);
        QCOMPARE(p.state, 0);
        const QList<QImage> after = pictures(doc);
        QCOMPARE(after.size(), before.size());
        // Compared one by one, with the index as the message, so that a failure names the picture
        // by its place in pictures().
        for (int i = 0; i < before.size(); ++i)
            QVERIFY2(after[i] == before[i], qPrintable(QString::number(i)));
        QCOMPARE(p.coloringImg, coloring);
        QCOMPARE(p.coloringImg.cacheKey(), coloringKey);

        // Negative straight to black and white inverts back.
        page->negativeRadioButton->click();
        page->readPreset(p);
        // Goes from state 2 to state 1 without passing through colour. Leaving the negative has to
        // undo the inversion whatever the next mode is, so originImg must match the first
        // snapshot.
        page->bwRadioButton->click();
        page->readPreset(p);
        QCOMPARE(p.state, 1);
        QCOMPARE(p.originImg, before[2]);
        QCOMPARE(page->ccLayout->currentWidget(), page->cccBw);
    }

    void unknownStateShowsColour()
    {
        // Starts from another mode, so that colour being checked afterwards is the work of
        // setPreset and not a leftover.
        page->negativeRadioButton->setChecked(true);
        Preset shown = doc->preset;
        shown.state = 3;
        page->setPreset(shown);
        QVERIFY(page->colorRadioButton->isChecked());
        doc->preset.state = 3;
        // Kept to show that replacing state 3 by 0 is only a change of number: the pictures were
        // never inverted for state 3, so nothing may be inverted back.
        const QImage origin = doc->preset.originImg;
        page->readPreset(doc->preset);
        QCOMPARE(doc->preset.state, 0);
        QCOMPARE(doc->preset.originImg, origin);
    }

    void blackAndWhiteMode()
    {
        QSignalSpy changed(page, &ToolPanel::valueChanged);
        // A bank other than hue is picked on purpose. When the page later returns to colour,
        // finding saturation on top shows that the earlier choice was remembered.
        page->saturationButton->click();
        QCOMPARE(page->ccLayout->currentWidget(), page->cccSaturation);
        page->bwRadioButton->click();
        // The count covers both clicks so far. The return to colour brings it from 2 to 4, so that
        // one change of mode emits two signals.
        QCOMPARE(changed.count(), 2);
        QCOMPARE(page->ccLayout->currentWidget(), page->cccBw);
        // isHidden() looks at the widget's own flag, so the check does not depend on whether the
        // page or its tab is on screen. The casts give the list a single element type.
        for (QWidget *w : {static_cast<QWidget *>(page->hueButton), static_cast<QWidget *>(page->saturationButton),
                           static_cast<QWidget *>(page->lightnessButton)})
            QVERIFY(w->isHidden());
        BasicCorrectionWidget *basic = page->basicCorrectionWidget();
        // Saturation and vibrance are switched off in black and white, while clarity has to stay
        // usable. One row is checked by its slider and the other by its spin box.
        QVERIFY(!basic->rows[BasicCorrectionWidget::Saturation].slider->isEnabled());
        QVERIFY(!basic->rows[BasicCorrectionWidget::Vibrance].spinBox->isEnabled());
        QVERIFY(basic->rows[BasicCorrectionWidget::Clarity].slider->isEnabled());
        page->colorRadioButton->click();
        QCOMPARE(changed.count(), 4);
        QCOMPARE(page->ccLayout->currentWidget(), page->cccSaturation);
        QVERIFY(!page->saturationButton->isHidden());
        QVERIFY(basic->rows[BasicCorrectionWidget::Saturation].slider->isEnabled());

        // A shown state 1 switches the bank silently.
        Preset shown = doc->preset;
        shown.state = 1;
        page->setPreset(shown);
        QCOMPARE(page->ccLayout->currentWidget(), page->cccBw);
        QCOMPARE(changed.count(), 4);
        // Puts the hue bank back on top for the tests that follow, as fresh() only restores the
        // record and does not pick a bank.
        page->hueButton->setChecked(true);
    }

    void valuesAndFlags()
    {
        Preset shown = doc->preset;
        // Each of the eight entries gets its own value in every bank, so a mix-up of colours or
        // banks shows. At entry 7 saturation is -21 and lightness 35; at entry 3 the
        // black-and-white value is -97. The hues run from 90 down to 83, all beyond the bank's
        // limit of 70.
        for (int i = 0; i < 8; ++i) {
            shown.hsl[i].hue = 90 - i;
            shown.hsl[i].saturation = -i * 3;
            shown.hsl[i].lightness = i * 5;
            shown.bw[i] = -100 + i;
        }
        shown.autoImprove.value = 40;
        shown.autoImprove.light = true;
        shown.autoImproveCb.value = true;
        // The spy is created before the record is shown: filling the controls must not look like
        // an edit by the user.
        QSignalSpy changed(page, &ToolPanel::valueChanged);
        page->setPreset(shown);
        QCOMPARE(changed.count(), 0);
        QVERIFY(page->lightCheckBox->isChecked());
        QVERIFY(page->colorCheckBox->isChecked());
        // 90 on the hue bank clamps to 70 on slider and spin box.
        QCOMPARE(page->cccHue->sliders[0]->value(), 70);
        QCOMPARE(page->cccHue->spinBoxes[0]->value(), 70);

        // Starts from the document's record rather than from the shown one, so the values checked
        // below can only have come from the controls.
        Preset read = doc->preset;
        // The strength is set by hand because the page is expected to leave this field alone; if
        // the Light box wrote to it, 40 would be lost.
        read.autoImprove.value = 40;
        page->readPreset(read);
        QCOMPARE(read.hsl[0].hue, 70);
        QCOMPARE(read.hsl[5].hue, 70);
        QCOMPARE(read.hsl[7].saturation, -21);
        QCOMPARE(read.hsl[7].lightness, 35);
        QCOMPARE(read.bw[3], -97);
        // The Light box is its own flag; the improvement strength stays.
        QVERIFY(read.autoImprove.light);
        QCOMPARE(read.autoImprove.value, 40);
        QVERIFY(read.autoImproveCb.value);

        // Double-click defaults.
        page->setDefault(Preset());
        QVERIFY(page->cccBw->sliders[3]->hasDefaultValue());
        QCOMPARE(page->cccBw->sliders[3]->defaultValue(), 0);
    }

    void componentMirror_data()
    {
        // The bank number indexes the array in componentMirror: 0 hue, 1 saturation, 3 black and
        // white. Hue stops at 70 either way, the other two tried here at 100.
        QTest::addColumn<int>("bank");
        QTest::addColumn<int>("typed");
        QTest::addColumn<int>("expected");
        QTest::newRow("saturation 100") << 1 << 100 << 100;
        QTest::newRow("saturation -100") << 1 << -100 << -100;
        QTest::newRow("hue 90") << 0 << 90 << 70;
        QTest::newRow("hue -90") << 0 << -90 << -70;
        QTest::newRow("bw 130") << 3 << 130 << 100;
    }
    void componentMirror()
    {
        QFETCH(int, bank);
        QFETCH(int, typed);
        QFETCH(int, expected);
        ColorCorrectionComponent *banks[] = {page->cccHue, page->cccSaturation, page->cccLightness, page->cccBw};
        ColorCorrectionComponent *c = banks[bank];
        // Checks both directions on two different colours: slider to spin box here, spin box to
        // slider with the opposite sign below. For hue 90 that gives 70 on the spin box of colour
        // 2 and -70 on the slider of colour 4.
        c->sliders[2]->setValue(typed);
        QCOMPARE(c->spinBoxes[2]->value(), expected);
        c->spinBoxes[4]->setValue(-typed);
        QCOMPARE(c->sliders[4]->value(), -expected);
        // Must keep the order of the banks array, as both are indexed by the same number. Bank 0
        // gives yellowHueSlider for colour 2.
        const QStringList suffixes{"Hue", "Saturation", "Lightness", "Bw"};
        QCOMPARE(c->sliders[2]->property("color").toString(),
                 QStringLiteral("yellow") + suffixes[bank] + QStringLiteral("Slider"));
    }

    void tabsAndScrolling()
    {
        QStringList actions;
        // The observer writes into a local list by reference, so it is removed as soon as the list
        // has been compared; left in place it would outlive the list.
        UsageTracker::setActionObserver([&actions](const QString &name, const QString &) { actions << name; });
        ColorCorrectionWidget standalone;
        // Kept low so that the tab contents are taller than the view and the scroll bars have
        // somewhere to go.
        standalone.resize(350, 200);
        standalone.show();
        // Scroll ranges come from the layout, so the widget has to be on screen before any
        // scrolling is checked.
        QVERIFY(QTest::qWaitForWindowExposed(&standalone));
        standalone.setCurrentTab(1);
        standalone.setCurrentTab(2);
        standalone.setCurrentTab(0);
        // Going back to tab 0 is not reported, which is why three switches leave two names.
        QCOMPARE(actions, (QStringList{"Tab_Color", "Tab_Sharpness"}));
        UsageTracker::setActionObserver(nullptr);

        standalone.scrollBasicTab(100);
        QCOMPARE(standalone.scrollArea->verticalScrollBar()->value(), 100);
        standalone.setCurrentTab(2);
        // Lets the layout of the newly shown tab run first, since a scroll bar without its range
        // would hold the value back.
        QCoreApplication::processEvents();
        standalone.scrollSharpnessTab(100);
        // The same request of 100 ends at 70 on this tab, whereas the basic tab reaches 100.
        QCOMPARE(standalone.scrollArea_3->verticalScrollBar()->value(), 70);
    }

    void restorationSizes_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("stored");
        QTest::newRow("13") << 13 << 16;
        QTest::newRow("16") << 16 << 16;
        QTest::newRow("8190") << 8190 << 8192;
    }
    void restorationSizes()
    {
        QFETCH(int, value);
        QFETCH(int, stored);
        // The sliders write straight into these two globals, so their values are kept here and put
        // back at the end for the rest of the program.
        const int scratches = restoreScratchesSize;
        const int maxSize = restoreMaxImageSize;
        // Moves both sliders away first, because a slider emits nothing when its value does not
        // change. The row for 13 leaves them at 16, so without this step the row for 16 would not
        // run the storing code.
        page->horizontalSlider->setValue(1024);
        page->horizontalSlider_2->setValue(2048);
        // The slider itself is corrected too, not only the stored number: 13 becomes 16 in both
        // places, 16 stays and 8190 becomes 8192.
        page->horizontalSlider->setValue(value);
        QCOMPARE(page->horizontalSlider->value(), stored);
        QCOMPARE(int(restoreScratchesSize), stored);
        page->horizontalSlider_2->setValue(value);
        QCOMPARE(page->horizontalSlider_2->value(), stored);
        QCOMPARE(int(restoreMaxImageSize), stored);
        restoreScratchesSize = scratches;
        restoreMaxImageSize = maxSize;
        QVERIFY(page->horizontalWidget->isHidden() && page->widget->isHidden());
    }

    void failedBanksAreNotUsed_data()
    {
        // The number picks what fails to be created: 1 and 3 are single banks, 4 is the layout
        // that stacks them.
        QTest::addColumn<int>("failing");
        QTest::addColumn<QString>("line");
        QTest::newRow("saturation") << 1 << "can't create cccSaturation";
        QTest::newRow("bw") << 3 << "can't create cccBw";
        QTest::newRow("stack") << 4 << "can't create ccLayout";
    }
    void failedBanksAreNotUsed()
    {
        QFETCH(int, failing);
        QFETCH(QString, line);
        LogCapture log;
        // The switch is static and acts during construction, so it is set just before the widget
        // is made and reset to -1 right after, or later pages would be built broken as well.
        ColorCorrectionWidget::setFailingCreation(failing);
        ColorCorrectionWidget broken;
        ColorCorrectionWidget::setFailingCreation(-1);
        QVERIFY2(log.count(line) == 1, qPrintable(log.messages().join('\n')));
        Preset shown = doc->preset;
        shown.hsl[2].saturation = 33;
        shown.bw[2] = 44;
        shown.hsl[2].hue = 11;
        // From here to the button click every call reaches for the banks or their stack; with one
        // of them absent the test also requires that none of this crashes.
        broken.setPreset(shown);
        broken.setDefault(shown);
        broken.bwRadioButton->setChecked(true);
        broken.colorRadioButton->setChecked(true);
        broken.saturationButton->click();
        Preset read = shown;
        // Markers that differ from the shown 33 and 44. A bank that exists overwrites its marker
        // on reading, while an absent one leaves it, so 7 or 8 survives only in the row for that
        // bank. With the stack failing both banks still work and give 33 and 44.
        read.hsl[2].saturation = 7;
        read.bw[2] = 8;
        broken.readPreset(read);
        QCOMPARE(read.hsl[2].hue, 11);
        QCOMPARE(read.hsl[2].saturation, failing == 1 ? 7 : 33);
        QCOMPARE(read.bw[2], failing == 3 ? 8 : 44);
    }

    // ---- colour balance

    void colorBalanceLimits()
    {
        ColorBalanceWidget *cb = page->colorBalanceWidget();
        // The two halves never overlap: light values start at 128 and dark values end at 127. So
        // 20 typed for a light channel becomes 128, and 240 for a dark one becomes 127.
        cb->spinBoxes[ColorBalanceWidget::LightG]->setValue(20);
        cb->spinBoxes[ColorBalanceWidget::DarkB]->setValue(240);
        QCOMPARE(cb->sliders[ColorBalanceWidget::LightG]->value(), 128);
        QCOMPARE(cb->sliders[ColorBalanceWidget::DarkB]->value(), 127);

        Preset shown = doc->preset;
        shown.colorBalancePreset.light = rgb8{200, 210, 220};
        shown.colorBalancePreset.dark = rgb8{10, 20, 30};
        QSignalSpy changed(cb, &ColorBalanceWidget::valueChanged);
        cb->setPreset(shown);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(cb->spinBoxes[ColorBalanceWidget::LightB]->value(), 220);
        QCOMPARE(cb->spinBoxes[ColorBalanceWidget::DarkG]->value(), 20);

        // Out-of-range values are shown at the limit and read back so.
        shown.colorBalancePreset.light = rgb8{100, 255, 255};
        shown.colorBalancePreset.dark = rgb8{0, 200, 0};
        cb->setPreset(shown);
        // A new record, so that what is read back comes from the controls alone.
        Preset read;
        cb->readPreset(read);
        QCOMPARE(int(read.colorBalancePreset.light.r), 128);
        QCOMPARE(int(read.colorBalancePreset.dark.g), 127);
        // The range is light minus dark per channel, taken after the limits: red was given as 100
        // and 0, is shown as 128 and 0, and yields 128 rather than 100.
        QCOMPARE(read.colorBalancePreset.range[0], 128 - 0);
    }

    void autoColorOnAndOff()
    {
        ColorBalanceWidget *cb = page->colorBalanceWidget();
        Preset &p = doc->preset;
        // A bent curve, so that a reset to the straight line would be noticed when the automatic
        // colour is switched off.
        p.curvePreset.rgb = {QPointF(0, 0), QPointF(0.4, 0.55), QPointF(1, 1)};
        page->setPreset(p);
        Engine::instance()->curveWidget()->setPreset(p); // the curves panel shows them too
        const CurvePreset curvesBefore = p.curvePreset;
        cb->sliders[ColorBalanceWidget::DarkR]->setValue(12);
        // Read back after setting and used as the value to return to. The spy is created only
        // afterwards, so this change is not counted.
        const int darkBefore = cb->sliders[ColorBalanceWidget::DarkR]->value();

        QSignalSpy changed(cb, &ColorBalanceWidget::valueChanged);
        page->colorCheckBox->click();
        QVERIFY(p.autoImproveCb.value);
        QCOMPARE(changed.count(), 1);
        // An edit made while the automatic colour is on. Switching off must drop this 90 and
        // return to the value from before switching on.
        cb->sliders[ColorBalanceWidget::DarkR]->setValue(90);
        page->colorCheckBox->click();
        QVERIFY(!p.autoImproveCb.value);
        QCOMPARE(cb->sliders[ColorBalanceWidget::DarkR]->value(), darkBefore);
        QVERIFY(p.curvePreset.isEqual(curvesBefore));
        // One signal came from switching on; the slider move and the switching off add the other
        // two.
        QCOMPARE(changed.count(), 3);
    }

    void scrollAreaHint()
    {
        ScrollArea plain;
        ScrollArea area;
        QCOMPARE(area.sizeHint(), plain.sizeHint());
        // Zero is a real height and differs from unset: it gives a hint of no height but keeps the
        // width. A negative value returns to the ordinary hint.
        area.setHintHeight(0);
        QCOMPARE(area.sizeHint(), QSize(plain.sizeHint().width(), 0));
        area.setHintHeight(-1);
        QCOMPARE(area.sizeHint(), plain.sizeHint());
    }

    // ---- sharpness

    void sharpnessRadius()
    {
        SharpnessWidget *sharp = page->sharpnessWidget();
        Preset p;
        // The slider holds the radius in tenths while the record holds a float, and 1.3f lies
        // slightly below 1.3. Cutting off instead of rounding could lose a tenth on each pass, 13
        // to 12 to 11, so the trip is repeated three times.
        for (int cycle = 0; cycle < 3; ++cycle) {
            sharp->setPreset(p);
            sharp->readPreset(p);
        }
        QCOMPARE(sharp->sharpRadiusSlider->value(), 13);
        QCOMPARE(sharp->sharpRadiusSpinBox->value(), 1.3);
        QCOMPARE(p.unsharpMask.radius, 1.3f);

        QSignalSpy changed(sharp, &SharpnessWidget::valueChanged);
        sharp->sharpRadiusSpinBox->setValue(2.5);
        QCOMPARE(sharp->sharpRadiusSlider->value(), 25);
        // The spin box moves the slider along, yet one edit must be reported once and not once per
        // control.
        QCOMPARE(changed.count(), 1);
        // 2.3 is 22.999... times ten: still 23.
        sharp->sharpRadiusSpinBox->setValue(2.3);
        QCOMPARE(sharp->sharpRadiusSlider->value(), 23);

        Preset shown;
        // The amount is shown in whole numbers: 120.7 appears as 120 and is read back as 120.0, so
        // the fraction is dropped rather than rounded.
        shown.unsharpMask = {120.7f, 4.2f, 9};
        shown.blur.value = 30;
        shown.blur.blend = 60;
        changed.clear();
        sharp->setPreset(shown);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(sharp->sharpAmountSpinBox->value(), 120);
        QCOMPARE(sharp->sharpRadiusSpinBox->value(), 4.2);
        QCOMPARE(sharp->blurBlendSpinBox->value(), 60);
        Preset read;
        sharp->readPreset(read);
        QCOMPARE(read.unsharpMask.amount, 120.0f);
        QCOMPARE(read.unsharpMask.treshold, 9);
        QCOMPARE(read.blur.value, 30);

        sharp->setDefault(Preset());
        QCOMPARE(sharp->sharpRadiusSlider->defaultValue(), 13);
        QCOMPARE(sharp->blurBlendSlider->defaultValue(), 100);
        QCOMPARE(sharp->sharpTresholdSlider->defaultValue(), 3);
        QVERIFY(!sharp->magnifierRow->isHidden());
        QVERIFY(sharp->miniView());
    }

    // ---- auto-improve popup

    void popupShowsWithoutSlots()
    {
        auto *popup = Engine::instance()->autoWidget();
        Preset shown = doc->preset;
        // The flags differ from each other and the old and new exposures are far apart, so a
        // toggle handler run by setPreset would write a visible change into the document.
        shown.autoImprove.exposure = false;
        shown.autoImprove.sky = true;
        shown.autoImprove.value = 100;
        shown.autoImprove.exposureOld = 5;
        shown.autoImprove.exposureValue = 60;
        const Preset before = doc->preset;
        popup->setPreset(shown);
        QVERIFY(!popup->exposureCheckBox->isChecked());
        QVERIFY(popup->skyCheckBox->isChecked());
        QVERIFY(doc->preset.isEqual(before, false, false, false));
        Preset read;
        popup->readPreset(read);
        QVERIFY(!read.autoImprove.exposure && read.autoImprove.sky);
    }

    void popupToggles_data()
    {
        QTest::addColumn<int>("strength");
        QTest::addColumn<int>("off");
        QTest::addColumn<int>("on");
        // At strength 100 the checked box gives the improved value 60 and the unchecked one the
        // old value 5. At strength 0 the improvement has no effect, so both give 5.
        QTest::newRow("100") << 100 << 5 << 60;
        QTest::newRow("0") << 0 << 5 << 5;
    }
    void popupToggles()
    {
        QFETCH(int, strength);
        QFETCH(int, off);
        QFETCH(int, on);
        auto *popup = Engine::instance()->autoWidget();
        Preset &p = doc->preset;
        p.autoImprove.value = strength;
        p.autoImprove.exposure = true;
        p.autoImprove.exposureOld = 5;
        p.autoImprove.exposureValue = 60;
        // Sets the exposure that belongs to a checked box at this strength, so the record is
        // consistent before the first click unchecks it.
        p.exposure.value = strength ? 60 : 5;
        page->setPreset(p);
        BasicCorrectionWidget *basic = page->basicCorrectionWidget();
        QSignalSpy computed(Engine::instance(), &Engine::readPreset);
        popup->exposureCheckBox->click();
        QCOMPARE(p.exposure.value, off);
        QCOMPARE(basic->rows[BasicCorrectionWidget::Exposure].spinBox->value(), off);
        QVERIFY(computed.count() >= 1);
        popup->exposureCheckBox->click();
        QCOMPARE(p.exposure.value, on);
        QCOMPARE(basic->rows[BasicCorrectionWidget::Exposure].slider->value(), on);
        // The strength stays what the record held.
        QCOMPARE(p.autoImprove.value, strength);
        // Waits for the rendering that the clicks started, so none is still running when init()
        // replaces the record for the next row.
        Engine::instance()->waitRenderer();
    }

    void popupDragAndClose()
    {
        QWidget *window = frame->window();
        auto *popup = Engine::instance()->autoWidget();
        popup->move(100, 100);
        popup->show();
        QCoreApplication::processEvents();
        // A press on the line's row drags; one below it does not.
        QTest::mousePress(popup, Qt::LeftButton, {}, QPoint(150, 35));
        QTest::mouseMove(popup, QPoint(170, 60));
        QTest::mouseRelease(popup, Qt::LeftButton, {}, QPoint(170, 60));
        QCOMPARE(popup->pos(), QPoint(100, 100));
        QTest::mousePress(popup, Qt::LeftButton, {}, QPoint(150, 34));
        // Built by hand so that the event carries the left button as held along with a matching
        // global position. The pointer goes from (150, 34) to (170, 60), a shift of 20 and 26,
        // which takes the popup from (100, 100) to (120, 126).
        QMouseEvent move(QEvent::MouseMove, QPointF(170, 60), popup->mapToGlobal(QPoint(170, 60)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(popup, &move);
        // The popup has moved under the pointer, so the release point is worked out anew from the
        // global position.
        QTest::mouseRelease(popup, Qt::LeftButton, {}, popup->mapFromGlobal(move.globalPos()));
        QCOMPARE(popup->pos(), QPoint(120, 126));

        // A release inside keeps it open; one outside closes it and the click lands.
        QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(10, 100));
        QCoreApplication::processEvents();
        QVERIFY(popup->isVisible());
        Q_UNUSED(window);
        Slider *target = page->basicCorrectionWidget()->rows[BasicCorrectionWidget::Clarity].slider;
        // Two pixels from the left end of the slider gives a value near its minimum, which shows
        // that the click was not swallowed by closing the popup.
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(2, target->height() / 2));
        QVERIFY(target->value() < -80);
        // Still open right after the click; the closing happens once events are processed, so the
        // slider gets its click first.
        QVERIFY(popup->isVisible());
        QCoreApplication::processEvents();
        QVERIFY(!popup->isVisible());
        target->setValue(0);
        page->setCurrentTab(0);
    }

    void autoRowOffered()
    {
        BasicCorrectionWidget *basic = page->basicCorrectionWidget();
        // The row is checked on entering tab 0, so the test leaves that tab, sets the strength and
        // comes back. At 0 only the button is offered; at 30 the slider and the settings button
        // join it.
        page->setCurrentTab(1);
        doc->preset.autoImprove.value = 0;
        page->setCurrentTab(0);
        QVERIFY(basic->autoButton->isVisible());
        QVERIFY(!basic->autoSlider->isVisible());
        basic->hideAutoControls(false);
        doc->preset.autoImprove.value = 30;
        page->setCurrentTab(2);
        page->setCurrentTab(0);
        QVERIFY(basic->autoButton->isVisible());
        QVERIFY(basic->autoSlider->isVisible());
        QVERIFY(basic->autoSettingsButton->isVisible());
        // The settings button opens and closes the popup.
        basic->autoSettingsButton->click();
        QVERIFY(Engine::instance()->autoWidget()->isVisible());
        basic->autoSettingsButton->click();
        QVERIFY(!Engine::instance()->autoWidget()->isVisible());
        basic->hideAutoControls(false);
    }
};

// Supplies main() with the application object the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestColorCorrection)
#include "tst_colorcorrection.moc"
