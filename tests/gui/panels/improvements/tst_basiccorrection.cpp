// The basic section of the colour-correction page: its eleven values, the
// automatic light switch, the auto-improve strength and the white-balance
// eyedropper, on a photo opened in a main window.
// test-sources: ../../../support/toolframeharness.cpp
#include "algorithms/correctionpasses.h"
#include "algorithms/whitebalancepick.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/dialogs/yesnodialog.h"
#include "gui/panels/improvements/basiccorrectionwidget.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/spinbox.h"
#include "presets/records/tonepresets.h"
#include "render/cpu/cpuviewport.h"
#include "services/usagetracker.h"
#include "testsupport.h"
#include "toolframeharness.h"

#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

using ToolFrameHarness::Frame;
using Row = BasicCorrectionWidget::RowIndex;

// The test tables carry the row enum in a QVariant, through addColumn() and QFETCH. The macro has
// to stand at global scope, outside the anonymous namespace below.
Q_DECLARE_METATYPE(BasicCorrectionWidget::RowIndex)

namespace {

using Field = int &(*)(Preset &);
// Indexed by RowIndex, so the entries must keep the enum's order. Each function returns a
// reference, which lets one table both write a value into a preset and read it back, as in
// Fields[row](shown) = -21.
const Field Fields[BasicCorrectionWidget::RowCount] = {
    [](Preset &p) -> int & { return p.saturation.value; },    [](Preset &p) -> int & { return p.vibrance.value; },
    [](Preset &p) -> int & { return p.clarityPreset.value; }, [](Preset &p) -> int & { return p.temp.value; },
    [](Preset &p) -> int & { return p.tintPreset.value; },    [](Preset &p) -> int & { return p.exposure.value; },
    [](Preset &p) -> int & { return p.contrast.value; },      [](Preset &p) -> int & { return p.partExp[0].value; },
    [](Preset &p) -> int & { return p.partExp[1].value; },    [](Preset &p) -> int & { return p.partExp[2].value; },
    [](Preset &p) -> int & { return p.partExp[3].value; },
};

// How far from grey one pair leaves a sample, by the eyedropper's own rule.
int distance(rgb8 sample, int t, int n)
{
    TemperaturePreset trial;
    trial.value = t;
    trial.updateRefColor();
    uint8_t c[3] = {sample.r, sample.g, sample.b};
    TemperatureFunctor().apply(trial, c);
    const int m = (c[0] + c[1] + c[2]) / 3;
    // The weight of the tint by mean brightness: 1 from 20 to 235, fading to 0 at both ends. A
    // mean of 236 gives 19/20 = 0.95 and 255 gives 0; 19 gives 0.95 and 0 gives 0.
    const float v = m >= 236 ? float(255 - m) / 20.0f : m <= 19 ? 1.0f - float(20 - m) / 20.0f : 1.0f;
    // Tint moves green only, by at most 50: at full weight n = 100 lowers it by 50 and n = -100
    // raises it by 50, within 0 to 255. The conversion to int cuts towards zero, so n = -1, 0 and
    // 1 all shift by nothing and leave equal distances.
    const int g = qBound(0, c[1] - int(v * float(n) * 0.5f), 255);
    const int m2 = (c[0] + g + c[2]) / 3;
    // The sum of the channels' distances from their mean, 0 when all three are equal. Channels of
    // 210, 160 and 110 have the mean 160 and give 50 + 0 + 50 = 100.
    return qAbs(m2 - c[0]) + qAbs(m2 - g) + qAbs(m2 - c[2]);
}

// An eyedropper hint that is dismissed at once, counted.
struct HintCounter
{
    int shown = 0;
    // Must exist before the click that may open the hint, because the runner answers the dialog in
    // place of a user.
    HintCounter()
    {
        YesNoDialog::setRunner([this](YesNoDialog *d) {
            ++shown;
            d->on_yesButton_clicked();
        });
    }
    // The runner is static and holds a pointer to this object, so it has to be removed before the
    // object goes away.
    ~HintCounter() { YesNoDialog::setRunner(nullptr); }
};

} // namespace

// One main window with one open photo serves the whole run. Tests that need a panel get a new one
// from freshPanel(), which also puts the document's preset back to its state after opening, so
// changes made by one test do not reach the next. The record and search tests work on plain values
// without a panel.
class TestBasicCorrection : public QObject
{
    Q_OBJECT

    std::unique_ptr<Frame> frame;
    // Comes from frame and is valid only until cleanupTestCase() destroys the frame.
    Document *doc = nullptr;
    Preset opened;

    void freshPanel(std::unique_ptr<BasicCorrectionWidget> &panel)
    {
        panel = std::make_unique<BasicCorrectionWidget>(frame->window());
        // The panel has the main window as its parent, but the Window flag makes it a top-level
        // window that can be shown and hidden by itself.
        panel->setWindowFlags(Qt::Window);
        panel->setDefault(Preset());
        // The document is reset before the panel loads from it, so both start with the same
        // values. Callers attach their spies afterwards and do not count this loading.
        doc->preset = opened;
        panel->setPreset(doc->preset);
    }

private slots:
    void initTestCase()
    {
        frame = std::make_unique<Frame>(QList<PanelRow>{});
        QVERIFY(frame->openPhoto(QSize(320, 240)));
        doc = frame->document();
        QVERIFY(doc);
        opened = doc->preset;
    }
    void cleanupTestCase() { frame.reset(); }

    void mappings_data()
    {
        QTest::addColumn<BasicCorrectionWidget::RowIndex>("row");
        QTest::addColumn<bool>("dropsStrength");
        // Listed in RowIndex order, since the loop turns the position into the row.
        const char *names[] = {"saturation", "vibrance", "clarity", "temperature", "tint", "exposure",
                               "contrast",   "highlights", "shadows", "whites",    "blacks"};
        for (int i = 0; i < BasicCorrectionWidget::RowCount; ++i)
            QTest::newRow(names[i]) << Row(i) << (i == Row::Exposure || i == Row::Contrast || i == Row::Vibrance);
    }
    void mappings()
    {
        QFETCH(BasicCorrectionWidget::RowIndex, row);
        QFETCH(bool, dropsStrength);
        std::unique_ptr<BasicCorrectionWidget> panel;
        freshPanel(panel);
        QSignalSpy changed(panel.get(), &BasicCorrectionWidget::valueChanged);

        // Shown silently, read back unscaled.
        Preset shown = doc->preset;
        Fields[row](shown) = -21;
        panel->setPreset(shown);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(panel->rows[row].spinBox->value(), -21);
        Preset read;
        panel->readPreset(read);
        QCOMPARE(Fields[row](read), -21);

        // A manual change: exposure, contrast and vibrance become the base of a later
        // automatic improvement and end the stored one; the others leave the record.
        AutoImprovePreset &record = doc->preset.autoImprove;
        record.value = 60;
        // 7 is a marker: a field that still holds it was not touched, while one taken over from
        // the slider holds 37.
        record.exposureOld = record.contrastOld = record.vibranceOld = 7;
        panel->rows[row].slider->setValue(37);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(record.value, dropsStrength ? 0 : 60);
        const int olds[] = {record.exposureOld, record.contrastOld, record.vibranceOld};
        const Row oldRows[] = {Row::Exposure, Row::Contrast, Row::Vibrance};
        // Only the moved row may take the new value. For contrast the three are 7, 37, 7 and the
        // strength is 0; for temperature they stay 7, 7, 7 and the strength stays 60.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(olds[i], oldRows[i] == row ? 37 : 7);
        panel->readPreset(read);
        QCOMPARE(Fields[row](read), 37);

        // Double-click default.
        panel->rows[row].slider->resetToDefault();
        QCOMPARE(panel->rows[row].slider->value(), 0);
    }

    void silentSettersAndNoDocument()
    {
        std::unique_ptr<BasicCorrectionWidget> panel;
        freshPanel(panel);
        QSignalSpy changed(panel.get(), &BasicCorrectionWidget::valueChanged);
        panel->setExposure(12);
        panel->setContrast(-8);
        panel->setVibrance(30);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(panel->rows[Row::Vibrance].spinBox->value(), 30);
        // setExposure(12) does not count as a manual change, so the base of the improvement is
        // still 0.
        QCOMPARE(doc->preset.autoImprove.exposureOld, 0);

        // The strength slider blends and relays: two signals per move.
        doc->preset.autoImprove.exposureValue = 40;
        doc->preset.autoImprove.exposureOld = 0;
        // Strength 50 puts exposure halfway between the base 0 and the improved value 40, which is
        // 20.
        panel->autoSlider->setValue(50);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(doc->preset.autoImprove.value, 50);
        QCOMPARE(panel->rows[Row::Exposure].slider->value(), 20);
    }

    void lightOnThenOff()
    {
        std::unique_ptr<BasicCorrectionWidget> panel;
        freshPanel(panel);
        Engine *engine = Engine::instance();
        // The engine hands out changed presets by signal, and this connection shows them in the
        // panel. The panel is the context object, so the connection also ends with it if a failed
        // check leaves the function early.
        QMetaObject::Connection shown =
            connect(engine, &Engine::setPreset, panel.get(), [&panel](Preset p) { panel->setPreset(p); });
        // A different value for each row, so that a value restored to the wrong row is noticed.
        const int before[] = {5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55};
        for (int i = 0; i < BasicCorrectionWidget::RowCount; ++i)
            panel->rows[i].slider->setValue(before[i]);
        panel->readPreset(doc->preset);
        // Set after the sliders have moved, because moving exposure, contrast or vibrance sets the
        // strength to 0.
        doc->preset.autoImprove.value = 60;

        panel->applyAutoLight(true);
        QVERIFY(doc->preset.autoImprove.light);
        QCOMPARE(doc->preset.autoImprove.value, 60);
        // Whatever the correction set, switching off puts the eight values back.
        Preset moved = doc->preset;
        // Negated values stand in for the result of the correction. setPreset() shows them
        // silently, so the strength of 60 is still there when the light is switched off.
        for (int i = 0; i < BasicCorrectionWidget::RowCount; ++i)
            Fields[i](moved) = -before[i];
        panel->setPreset(moved);
        QSignalSpy changed(panel.get(), &BasicCorrectionWidget::valueChanged);
        panel->applyAutoLight(false);
        // Eight rows change, but the panel reports it once.
        QCOMPARE(changed.count(), 1);
        QVERIFY(!doc->preset.autoImprove.light);
        // The restored contrast and exposure are manual values again: the stored improvement ends.
        QCOMPARE(doc->preset.autoImprove.value, 0);
        for (int i = 0; i < BasicCorrectionWidget::RowCount; ++i) {
            // The rows from temperature to blacks are the eight that come back: temperature
            // returns from -20 to 20. Saturation, vibrance and clarity are not part of the light
            // record and stay at -5, -10 and -15.
            const bool restored = i >= Row::Temp;
            QCOMPARE(panel->rows[i].slider->value(), restored ? before[i] : -before[i]);
        }
        disconnect(shown);
    }

    void lightRecordIsStored()
    {
        AutoImprovePreset record;
        record.value = 60;
        record.light = true;
        record.lightPartExpOld[2] = -14;
        record.lightTempOld = 9;
        record.lightTintOld = -3;
        QVariantMap map;
        AutoImprovePreset::toMap(map, record);
        QCOMPARE(map.value(QStringLiteral("autoImprove.light")).toBool(), true);
        QCOMPARE(map.value(QStringLiteral("autoImprove.value")).toInt(), 60);
        // Whether the automatic controls are hidden is a state of the panel and is not written to
        // the map.
        QVERIFY(!map.contains(QStringLiteral("autoImprove.hidesAutoControls")));
        AutoImprovePreset read;
        // The map has no key for this field, so fromMap() must leave the value set here.
        read.hidesAutoControls = false;
        AutoImprovePreset::fromMap(map, read);
        QVERIFY(read.light && read.hidesAutoControls == false);
        QCOMPARE(read.lightPartExpOld[2], -14);
        QCOMPARE(read.lightTempOld, 9);
        QCOMPARE(read.lightTintOld, -3);
        QVERIFY(read.isEqual(record));
    }

    void releaseReportsTheValue()
    {
        std::unique_ptr<BasicCorrectionWidget> panel;
        freshPanel(panel);
        QStringList actions;
        UsageTracker::setActionObserver([&actions](const QString &n, const QString &v) { actions << n + '/' + v; });
        panel->rows[Row::Vibrance].slider->setValue(35);
        // setValue() moves the slider without a mouse, so the release is sent by hand. The value
        // is reported on release, and the move itself must add no entry of its own.
        emit panel->rows[Row::Vibrance].slider->sliderReleased();
        // The observer refers to the local list, so it is removed before the comparison, which may
        // leave the function.
        UsageTracker::setActionObserver(nullptr);
        QCOMPARE(actions, QStringList{"Basic_Vibrance/35"});
    }

    void blackAndWhiteDisablesTwoRows()
    {
        std::unique_ptr<BasicCorrectionWidget> panel;
        freshPanel(panel);
        panel->setSaturationEnabled(false);
        for (int i = 0; i < BasicCorrectionWidget::RowCount; ++i) {
            // Only the two colour-strength rows lose their use without colour; the other nine stay
            // enabled.
            const bool off = i == Row::Saturation || i == Row::Vibrance;
            QCOMPARE(panel->rows[i].slider->isEnabled(), !off);
            QCOMPARE(panel->rows[i].label->isEnabled(), !off);
        }
    }

    void popupThatFailedIsNeverTouched()
    {
        TestSupport::LogCapture log;
        // The factory is static and is used while the panel is built, so it is replaced just
        // before freshPanel() and put back right after it. The log capture has to exist by then
        // too, to catch the message.
        BasicCorrectionWidget::setPopupFactory([](QWidget *) { return nullptr; });
        std::unique_ptr<BasicCorrectionWidget> panel;
        freshPanel(panel);
        BasicCorrectionWidget::setPopupFactory(nullptr);
        QCOMPARE(log.count(QStringLiteral("can't create autoWidget")), 1);
        QVERIFY(!panel->popup());
        panel->show();
        // With no popup to open, the click, the hide request and the hiding of the panel must all
        // pass without using it.
        panel->autoSettingsButton->click();
        panel->hideAutoControls(false);
        panel->hide();
        // The panel is hidden by now, so isVisible() would be false for every child. isVisibleTo()
        // tells whether the child would appear if the panel were shown.
        QVERIFY(!panel->autoSlider->isVisibleTo(panel.get()));
        QVERIFY(panel->line_2->isVisibleTo(panel.get()));
    }

    void restoringHistoryHidesTheRow()
    {
        std::unique_ptr<BasicCorrectionWidget> panel;
        freshPanel(panel);
        Engine *engine = Engine::instance();
        // The engine reaches the panel through this pointer. It is cleared at the end, before the
        // panel is destroyed.
        engine->setBasicCorrectionWidget(panel.get());
        panel->show();
        // Shown first, so that the check below proves the restore hid it.
        panel->autoSlider->show();
        Preset entry = doc->preset;
        engine->restoreFromHistory(entry);
        QVERIFY(!panel->autoSlider->isVisibleTo(panel.get()));
        engine->setBasicCorrectionWidget(nullptr);
    }

    void neutralSearch_data()
    {
        QTest::addColumn<int>("r");
        QTest::addColumn<int>("g");
        QTest::addColumn<int>("b");
        QTest::newRow("grey") << 128 << 128 << 128;
        QTest::newRow("black") << 0 << 0 << 0;
        QTest::newRow("white") << 255 << 255 << 255;
        QTest::newRow("warm") << 210 << 160 << 110;
        QTest::newRow("cool") << 110 << 150 << 210;
        QTest::newRow("green") << 120 << 170 << 120;
        // The mean of 9 lies in the dark range, where tint has less effect: before any temperature
        // change the weight is 1 - 11/20 = 0.45, and a tint of 100 moves green by 22 instead of
        // 50.
        QTest::newRow("dark warm") << 14 << 9 << 5;
    }
    void neutralSearch()
    {
        QFETCH(int, r);
        QFETCH(int, g);
        QFETCH(int, b);
        const rgb8 sample{uint8_t(r), uint8_t(g), uint8_t(b)};
        const WhiteBalancePick pick = searchNeutralWhiteBalance(sample);
        // Equal channels must give exactly 0 and 0 and are left out of the scan below. Tints -1, 0
        // and 1 leave the same distance, so the rule of the first pair would prefer -1 to 0.
        if (r == g && g == b) {
            QCOMPARE(pick.temperature, 0);
            QCOMPARE(pick.tint, 0);
            return;
        }
        // The nearest pair, and of equally near pairs the first in scan order.
        const int best = distance(sample, pick.temperature, pick.tint);
        // Tries all 201 by 201 pairs. Temperature is the outer loop and tint the inner one, and
        // this nesting defines which of two equally near pairs comes first.
        for (int t = -100; t <= 100; ++t)
            for (int n = -100; n <= 100; ++n) {
                const int d = distance(sample, t, n);
                QVERIFY(d >= best);
                if (d == best && (t < pick.temperature || (t == pick.temperature && n < pick.tint)))
                    QFAIL(qPrintable(QStringLiteral("earlier pair %1 %2").arg(t).arg(n)));
            }
        // The cast is taken out: the result lies nearer to grey than the sample.
        QVERIFY(best < distance(sample, 0, 0));
    }

    void hintCount_data()
    {
        // The stored number counts how often the hint was shown. It appears while the count is
        // below 3 and then adds one, so 2 becomes 3 and 3 stays. A missing entry counts as 0.
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("after");
        QTest::newRow("absent") << QVariant() << true << 1;
        QTest::newRow("0") << QVariant(0) << true << 1;
        QTest::newRow("1") << QVariant(1) << true << 2;
        QTest::newRow("2") << QVariant(2) << true << 3;
        QTest::newRow("3") << QVariant(3) << false << 3;
    }
    void hintCount()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, shown);
        QFETCH(int, after);
        // An invalid value means that the key is removed, which keeps the "absent" row distinct
        // from a stored 0.
        QSettings settings;
        if (stored.isValid())
            settings.setValue(QStringLiteral("AutoWhiteBalance"), stored);
        else
            settings.remove(QStringLiteral("AutoWhiteBalance"));
        std::unique_ptr<BasicCorrectionWidget> panel;
        freshPanel(panel);
        panel->show();
        HintCounter hints;
        panel->pushButton->click();
        QCOMPARE(hints.shown, shown ? 1 : 0);
        QCOMPARE(settings.value(QStringLiteral("AutoWhiteBalance")).toInt(), after);
        // The pick starts whether or not the hint came first.
        QVERIFY(Engine::instance()->colorPicking);
        // Hiding the panel ends the pick.
        panel->hide();
        QVERIFY(!Engine::instance()->colorPicking);
        // Both grabs hold for the whole application, so one left behind would keep input from
        // every other widget.
        QVERIFY(!QWidget::mouseGrabber() && !QWidget::keyboardGrabber());
    }

    void pickOffTheImageAndWithEscape()
    {
        // With 3 stored the hint stays away, so this test needs no HintCounter.
        QSettings().setValue(QStringLiteral("AutoWhiteBalance"), 3);
        QStringList events;
        // Keeps the first two fields of an event, for example "AutoWhiteBalance/Cancel".
        UsageTracker::setEventObserver([&events](const QStringList &f) { events << f.mid(0, 2).join('/'); });
        std::unique_ptr<BasicCorrectionWidget> panel;
        freshPanel(panel);
        panel->show();
        Engine *engine = Engine::instance();
        QWidget *view = engine->cpuRenderer()->viewWidget();
        // Values other than 0, so that a cancelled pick that reset them would be noticed.
        doc->preset.temp.value = 12;
        doc->preset.tintPreset.value = -4;
        panel->setPreset(doc->preset);
        QSignalSpy changed(panel.get(), &BasicCorrectionWidget::valueChanged);

        panel->pushButton->click();
        QCOMPARE(QWidget::mouseGrabber(), panel.get());
        QCOMPARE(QWidget::keyboardGrabber(), panel.get());
        const QPoint outside = view->mapToGlobal(QPoint(-40, -40));
        // The release goes to the panel because it holds the mouse grab, even though the point
        // lies 40 pixels left of and above the view.
        QTest::mouseRelease(panel.get(), Qt::LeftButton, Qt::NoModifier, panel->mapFromGlobal(outside));
        QCOMPARE(events, QStringList{"AutoWhiteBalance/Cancel"});
        QCOMPARE(changed.count(), 0);
        QCOMPARE(doc->preset.temp.value, 12);
        QCOMPARE(panel->rows[Row::Tint].slider->value(), -4);
        QVERIFY(!engine->colorPicking);
        QVERIFY(!QWidget::mouseGrabber() && !QWidget::keyboardGrabber());
        QCOMPARE(frame->window()->cursor().shape(), Qt::ArrowCursor);

        // Escape samples where the cursor is, like a click.
        const QPoint inside = view->mapToGlobal(view->rect().center());
        // Replaces the real mouse position with the centre of the view, since a key press carries
        // no position of its own. It is put back right after the key.
        BasicCorrectionWidget::setCursorPosition([inside] { return inside; });
        panel->pushButton->click();
        QCOMPARE(frame->window()->cursor().shape(), Qt::CrossCursor);
        QTest::keyClick(panel.get(), Qt::Key_Escape);
        BasicCorrectionWidget::setCursorPosition(nullptr);
        // Starts as true, so the check below passes only if the engine reports success itself.
        bool failed = true;
        const rgb8 sample = engine->averageColorAt(view->rect().center(), &failed);
        QVERIFY(!failed);
        // The expected pair comes from the search that neutralSearch() compares with a full scan,
        // applied to the colour at the same point.
        const WhiteBalancePick expected = searchNeutralWhiteBalance(sample);
        QCOMPARE(events.last(), QStringLiteral("AutoWhiteBalance/Apply"));
        // The cancelled pick sent nothing, so this one signal belongs to the Escape pick.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(doc->preset.temp.value, expected.temperature);
        QCOMPARE(panel->rows[Row::Tint].slider->value(), expected.tint);
        QVERIFY(!engine->colorPicking);
        UsageTracker::setEventObserver(nullptr);
    }
};

QTEST_MAIN(TestBasicCorrection)
#include "tst_basiccorrection.moc"
