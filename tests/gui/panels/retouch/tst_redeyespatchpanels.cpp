// The red-eye and patch panels on an open photo: entry, apply, cancel and reset,
// the face-based brush and zoom, the tutorial animation.
#include "../../../engine/enginetestview.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/panels/retouch/patchwidget.h"
#include "gui/panels/retouch/redeyeswidget.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/clickablelabel.h"
#include "gui/widgets/slider.h"
#include "platform/apppaths.h"
#include "services/usagetracker.h"
#include "testsupport.h"
#include "tools/redeyes.h"

#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

RedEyesRegion pupil(const QPointF &at) { return RedEyesRegion{RedEyes::pupilMask(5), at}; }

// A 4x4 patch told apart by its x alone, which lets a test check which patches survived and in
// what order.
RegionPreset patchAt(int x)
{
    RegionPreset r;
    r.heal = QImage(4, 4, QImage::Format_ARGB32);
    r.heal.fill(Qt::red);
    r.healPos = QPoint(x, 3);
    return r;
}

// A face whose eyes lie at the given normalised points; the right eye opens by opening
// (normalised height).
GlamourPreset face(const QPointF &right, const QPointF &left, double opening)
{
    GlamourPreset g;
    // Builds six points around the centre: 0 and 3 are the corners, 1 and 2 the upper lid, 4 and 5
    // the lower. Points 1 and 5 share their x and lie exactly opening apart, so their distance
    // gives the eye height. The eye is 0.06 of the image wide.
    auto eye = [opening](const QPointF &c) {
        QPolygonF p;
        p << c + QPointF(-0.03, 0) << c + QPointF(-0.01, -opening / 2) << c + QPointF(0.01, -opening / 2)
          << c + QPointF(0.03, 0) << c + QPointF(0.01, opening / 2) << c + QPointF(-0.01, opening / 2);
        return p;
    };
    g.face.rightEye = eye(right);
    g.face.leftEye = eye(left);
    return g;
}

} // namespace

// The tests share one engine, one flat 400x100 document and one view, and create the panels
// themselves without a main window. init() brings mode, presets and history back to a known state
// before each test. Steps that the tools would add on mouse input are imitated by changing the
// preset and calling step(); the usage events recorded on the way show how a panel judged its own
// closing.
class TestRedEyesPatchPanels : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    EngineTestView cpuView;
    Engine *engine = nullptr;
    Document *doc = nullptr;
    QStringList events;
    // What the replaced face search will deliver; an empty list stands for a photo without faces.
    QVector<GlamourPreset> faces;

    // Enters the panel's mode as the main window does.
    void activate(ToolPanel &panel, int mode)
    {
        // The preset must be stored before the mode changes, since this is the state that Cancel
        // restores and that Apply is compared with.
        panel.storeCurrentPreset();
        engine->setMode(mode, true);
    }
    // One history entry for the current state.
    void step()
    {
        engine->addToHistory();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        engine = Engine::instance();
        Engine::setUseGpu(false);
        engine->setCpuRenderer(&cpuView);
        cpuView.widget.resize(400, 300);
        QVERIFY(openFlatDocument(dir.path(), QSize(400, 100)));
        doc = engine->currentDocument();
        // Keeps the first two fields of an event, joined as in "RedEyes:Cancel", so the expected
        // values need no further fields.
        UsageTracker::setEventObserver([this](const QStringList &fields) { events << fields.mid(0, 2).join(':'); });
        // Takes the place of the real face search: it copies faces into the current document, so a
        // test sets that list before calling focusOnEyes().
        engine->faceWaitAndFill = [this] {
            if (Document *d = Engine::instance()->currentDocument())
                d->preset.glamourPresets = faces;
        };
    }
    // The history is reset last, so its first entry holds the emptied presets. A test's first
    // step() then lands at position 1 with two entries.
    void init()
    {
        events.clear();
        faces.clear();
        engine->setMode(7);
        doc->preset.redEyesPreset = RedEyesPreset();
        doc->preset.patchPreset.clear();
        doc->preset.glamourPresets.clear();
        engine->resetHistory();
    }
    // Both callbacks capture this object and would outlive it in the engine and the tracker, so
    // they are removed here.
    void cleanupTestCase()
    {
        UsageTracker::setEventObserver(nullptr);
        engine->faceWaitAndFill = nullptr;
    }

    // ---- red eyes ----

    void focusOnEyesSizesAndZooms()
    {
        RedEyesWidget panel;
        activate(panel, 18);
        // A known value to compare with scaleBeforeFocus below.
        doc->scale = 1.0f;
        // Eye opening 0.24 of a 100-pixel height: 24 pixels, half of it the pupil size.
        faces = {face(QPointF(0.40, 0.5), QPointF(0.60, 0.5), 0.24), face(QPointF(0.70, 0.45), QPointF(0.8, 0.45), 0.1)};
        panel.focusOnEyes();
        // 0.24 * 100 / 2 = 12, from the first face. The second face, with an opening of 10 pixels,
        // would give 5.
        QCOMPARE(panel.form().sizeSlider->value(), 12);
        Preset read;
        panel.readPreset(read);
        QCOMPARE(read.redEyesPreset.brushSize, 12);
        // The eye box of both faces with the margin (0.3 x 0.2 of the width) fills the view.
        const double m = 0.3 * 0.2;
        // Normalised x is scaled by the width 400 and y by the height 100. The box runs from 124
        // to 356 across and from 27 to 68 down, 232 by 41 pixels, so at pixel ratio 1 the width
        // limits the zoom to about 400 / 232 = 1.72.
        const QRectF box(QPointF((0.37 - m) * 400, (0.33 - m) * 100), QPointF((0.83 + m) * 400, (0.62 + m) * 100));
        const QRectF shown = doc->transform.mapRect(box);
        const QRectF view(QPointF(0, 0), QSizeF(400, 300) * cpuView.widget.devicePixelRatioF());
        // Two pixels of tolerance for rounding in the transform.
        QVERIFY2(view.adjusted(-2, -2, 2, 2).contains(shown),
                 qPrintable(QStringLiteral("%1 %2 %3 %4").arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height())));
        // The zoom keeps the proportions, so only one side can be expected to fill the view.
        // Together with the check above this pins the scale from both directions: not too large,
        // not too small.
        QVERIFY(shown.width() > 0.9 * view.width() || shown.height() > 0.9 * view.height());
        QCOMPARE(panel.scaleAfterFocus, doc->scale);
        QCOMPARE(panel.scaleBeforeFocus, 1.0f);

        // No face: size and view stay.
        faces.clear();
        const float scale = doc->scale;
        // 30 differs from the 12 found before, so a size left over from the earlier faces would be
        // noticed.
        panel.form().sizeSlider->setValue(30);
        panel.focusOnEyes();
        QCOMPARE(panel.form().sizeSlider->value(), 30);
        QCOMPARE(doc->scale, scale);
        panel.cancel();
    }

    void cancelAfterThreeClicks()
    {
        RedEyesWidget panel;
        // One pupil exists before the tool is entered; Cancel must keep it and drop only the three
        // added later. The history goes from position 1 to 4 and has to come back to 1 with two
        // entries.
        doc->preset.redEyesPreset.regions = {pupil(QPointF(5, 5))};
        step();
        const int activation = doc->historyPos;
        activate(panel, 18);
        const RedEyesPreset before = doc->preset.redEyesPreset;
        for (int i = 0; i < 3; ++i) {
            doc->preset.redEyesPreset.regions.append(pupil(QPointF(50 + 20 * i, 50)));
            step();
        }
        panel.form().sizeSlider->setValue(40);
        // Connected after the slider was moved, so only the signals of Cancel are recorded. The
        // restored values must be announced before the panel reports that it is finished.
        QStringList order;
        connect(&panel, &ToolPanel::valueChanged, this, [&order] { order << "valueChanged"; });
        connect(&panel, &ToolPanel::completeButtonClicked, this, [&order] { order << "complete"; });
        panel.form().cancelButton->click();
        QCOMPARE(order, QStringList({"valueChanged", "complete"}));
        QVERIFY(doc->preset.redEyesPreset.isEqual(before));
        QCOMPARE(doc->preset.redEyesPreset.brushSize, before.brushSize);
        QCOMPARE(panel.form().sizeSlider->value(), before.brushSize);
        QCOMPARE(doc->historyPos, activation);
        QCOMPARE(doc->history.size(), activation + 1);
        QCOMPARE(events, QStringList({"RedEyes:Cancel"}));
    }

    void applyResetAndSizeOnly()
    {
        RedEyesWidget panel;
        activate(panel, 18);
        QSignalSpy changed(&panel, &ToolPanel::valueChanged);
        panel.form().sizeSlider->setValue(20);
        QCOMPARE(changed.count(), 1);
        // Setting the size from outside has to move the slider too, and to emit valueChanged once,
        // not once for each of the two.
        panel.changeBrushSize(100);
        QCOMPARE(panel.form().sizeSlider->value(), 100);
        QCOMPARE(changed.count(), 2);
        panel.form().completeButton->click();
        QCOMPARE(events, QStringList({"RedEyes:No_Changed"})); // only the pupils count

        activate(panel, 18);
        doc->preset.redEyesPreset.regions = {pupil(QPointF(1, 1)), pupil(QPointF(9, 9))};
        panel.form().resetBatton->clicked();
        QVERIFY(doc->preset.redEyesPreset.regions.isEmpty());
        // Reset empties the regions but leaves the brush size that was applied before.
        QCOMPARE(doc->preset.redEyesPreset.brushSize, 100);
        changed.clear();
        // Loading a preset into the controls must stay silent; a valueChanged here would look like
        // an edit by the user.
        panel.setPreset(doc->preset);
        QCOMPARE(changed.count(), 0);
        panel.cancel();
    }

    // Cancel returns the history to the activation: a crop made just before stays.
    void cancelKeepsAnEarlierCrop()
    {
        RedEyesWidget panel;
        PatchWidget patch;
        // The casts give both panels one common type, which the braced list needs for its element
        // type to be deduced.
        for (ToolPanel *p : {static_cast<ToolPanel *>(&panel), static_cast<ToolPanel *>(&patch)}) {
            engine->resetHistory();
            doc->preset.cropPreset.rect = QRectF(10, 10, 200, 50);
            step();
            const int crop = doc->historyPos;
            QCOMPARE(crop, 1);
            activate(*p, p == &panel ? 18 : 27);
            p->cancel();
            QCOMPARE(doc->historyPos, crop);
            QCOMPARE(doc->history.size(), 2);
            QCOMPARE(doc->history.last().cropPreset.rect, QRectF(10, 10, 200, 50));
            // Cleared so that the resetHistory() of the next round starts without a crop and the
            // crop becomes entry 1 again.
            doc->preset.cropPreset.rect = QRectF();
        }
    }

    // ---- patch ----

    void tutorialForTwoActivations()
    {
        // The count is kept in the settings and outlives a panel, so it has to start from zero
        // here.
        QSettings().setValue(QLatin1String(PatchWidget::TutorialCountKey), 0);
        {
            PatchWidget panel;
            QVERIFY(panel.tutorial());
            QVERIFY2(panel.tutorial()->isValid(), qPrintable(panel.tutorial()->fileName()));
            QVERIFY(panel.tutorial()->frameCount() > 1);
            for (int i = 1; i <= 3; ++i) {
                activate(panel, 27);
                // The label is shown for activations 1 and 2 and hidden from the third. isHidden()
                // is used because the panel itself is never shown, which would make isVisible()
                // false in every round.
                QCOMPARE(panel.form().label_2->isHidden(), i > 2);
                panel.cancel();
            }
        }
        // A panel built once the count is used up does not create the animation at all, while the
        // first one had it from construction.
        PatchWidget later;
        QVERIFY(!later.tutorial());
        QVERIFY(later.form().label_2->isHidden());

        const QString fallback = AppPaths::dataRoot() + QStringLiteral("/tutorials/patch.gif");
        QCOMPARE(PatchWidget::tutorialPath(QStringLiteral("DE")), fallback); // no German animation
        // A language code containing path parts must not lead out of the tutorials folder; like an
        // unknown or empty code it gives the common file.
        QCOMPARE(PatchWidget::tutorialPath(QStringLiteral("../../x")), fallback);
        QCOMPARE(PatchWidget::tutorialPath(QString()), fallback);
    }

    void resetAllThenCancelRestores()
    {
        PatchWidget panel;
        doc->preset.patchPreset = {patchAt(1), patchAt(20)};
        step();
        const int activation = doc->historyPos;
        activate(panel, 27);
        doc->preset.patchPreset.append(patchAt(40));
        step();
        QSignalSpy reset(&panel, &PatchWidget::resetSignal);
        // Reset removes all three patches, including the two from before the activation, which
        // Cancel then has to bring back.
        panel.form().resetBatton->clicked();
        QVERIFY(doc->preset.patchPreset.isEmpty());
        QCOMPARE(reset.count(), 1);
        // Both spies are created after the reset, so they count only what Cancel emits.
        QSignalSpy completed(&panel, &ToolPanel::completeButtonClicked);
        QSignalSpy changed(&panel, &ToolPanel::valueChanged);
        panel.form().cancelButton->click();
        QCOMPARE(completed.count(), 1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(doc->preset.patchPreset.size(), 2);
        // The x of 20 shows that the second patch is back in its old place, not merely that the
        // number is right.
        QCOMPARE(doc->preset.patchPreset.at(1).healPos, QPoint(20, 3));
        QCOMPARE(doc->historyPos, activation);
        QCOMPARE(doc->history.size(), activation + 1);
        QCOMPARE(events, QStringList({"Patch:Cancel"}));

        // Reset all then Apply: "Apply" when patches existed at activation.
        events.clear();
        activate(panel, 27);
        panel.form().resetBatton->clicked();
        panel.form().completeButton->click();
        // Two patches were restored by the Cancel above, so an empty list is a real change from
        // the activation.
        QCOMPARE(events, QStringList({"Patch:Apply"}));
        // A changed region at the same index counts as a change.
        doc->preset.patchPreset = {patchAt(1)};
        activate(panel, 27);
        // The list keeps its length and healPos stays the same; only the outline differs. A
        // comparison by count would miss it.
        doc->preset.patchPreset[0].bound.addRect(0, 0, 4, 4);
        QVERIFY(!panel.isUnchanged(doc->preset));
        panel.cancel();
    }
};

QTEST_MAIN(TestRedEyesPatchPanels)
#include "tst_redeyespatchpanels.moc"
