// The tool frame of the main window with recording panels: closing and
// activating tools by mode, the hand-over of the edit state, the history and
// reset controls, the page stack, the empty editor and "Set as wallpaper".
// test-sources: ../../../support/toolframeharness.cpp
#include "render/cpu/cpurenderer.h"
#include "render/cpu/cpuviewport.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "engine/engineplugins.h"
#include "gui/widgets/hintpopups.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/modepanel.h"
#include "gui/shell/startupwidget.h"
#include "tutorial/tutorialwidget.h"
#include "gui/shell/viewcontrolpanel.h"
#include "gui/dialogs/yesnodialog.h"
#include "platform/wallpaper.h"
#include "services/usagetracker.h"
#include "testsupport.h"
#include "toolframeharness.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

using ToolFrameHarness::Frame;
using ToolFrameHarness::RecordingPanel;

// Checks how the main window moves between tools, using frames whose panels write each call to a
// journal. The usual path is to build a frame, open a photo, enter a mode through the engine or a
// window slot, clear the journal, run the step under test, then compare engine mode, visible page,
// checked tab and journal. Usage events and warnings arrive through observers installed for the
// whole run and are emptied before each test. The engine is one shared instance, so tests put back
// the flags and callbacks they set on it. The metatype declaration lets a panel row travel in a
// test data column.
Q_DECLARE_METATYPE(PanelRow)

namespace {
using Slot = void (MainWindow::*)();

// The journal entries of one call, in order, with the panel names.
QStringList calls(const QStringList &journal, const QString &call)
{
    // Entries have the form "panel:call", and the call has to be given exactly as journalled,
    // arguments included: "leave(true)" matches "fgExtractWidget:leave(true)" and yields
    // "fgExtractWidget", while a bare "leave" matches nothing. Repeated calls stay in the list, so
    // a comparison also catches duplicates and a wrong order.
    QStringList names;
    for (const QString &entry : journal)
        if (entry.endsWith(QLatin1Char(':') + call))
            names << entry.section(QLatin1Char(':'), 0, 0);
    return names;
}

// Returns the object name of the first checked button found, or an empty string when no tab is
// checked.
QString checkedTab(MainWindow *window)
{
    for (QPushButton *button : window->form()->modePanel->findChildren<QPushButton *>())
        if (button->isCheckable() && button->isChecked())
            return button->objectName();
    return QString();
}
}

// Both lists are filled from outside the test functions: events by the usage observer as
// "first/second" field pairs, warnings by the warning runner as "title|text".
class TestToolFrame : public QObject
{
    Q_OBJECT
    QStringList events;
    QStringList warnings;

private slots:
    // The hooks are static and capture this object, so they outlive a single test function and
    // have to be removed in cleanupTestCase(). Replacing the warning runner also turns each
    // warning into a list entry that a test can compare.
    void initTestCase()
    {
        // Just the first two fields are kept, so expectations such as "Tool/Apply" don't depend on
        // whatever else an event carries.
        UsageTracker::setEventObserver([this](const QStringList &fields) { events << fields.mid(0, 2).join('/'); });
        MainWindow::setWarningRunner([this](QWidget *, const QString &title, const QString &text) {
            warnings << title + QLatin1Char('|') + text;
        });
    }
    void cleanupTestCase()
    {
        UsageTracker::setEventObserver(nullptr);
        MainWindow::setWarningRunner(nullptr);
        // wallpaper() clears its runner itself, but a failed check before that point returns
        // early; this removes a runner left behind that way.
        Wallpaper::setRunner(nullptr);
    }
    // Qt Test calls this before each data row as well as each plain test, so the lists hold what
    // the current row has produced.
    void init()
    {
        events.clear();
        warnings.clear();
    }

    // Leaving a tool applies it once, reports the usage event and returns to the
    // chooser page and mode; chooser pages have nothing to close.
    void closeCurrModeByMode_data()
    {
        // The rows are derived from the route table itself, so a tool added there is covered
        // without touching this test.
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("change");
        QTest::addColumn<QString>("event");
        QTest::addColumn<int>("modeAfter");
        int count = 0;
        const ToolRoute *routes = toolRoutes(&count);
        for (int i = 0; i < count; ++i) {
            const ToolRoute &route = routes[i];
            const QByteArray name = QByteArray::number(route.mode);
            // A route left through its panel gets two rows, with and without an edit, and ends in
            // the mode of its chooser. Other routes get one row that expects no event and an
            // unchanged mode.
            if (route.leave == LeaveKind::Panel) {
                // "Tool" is the usage name the test gives the panel below, so the same event text
                // fits every route.
                QTest::newRow(name + " unchanged") << route.mode << false << "Tool/No_Changed" << route.chooserMode;
                QTest::newRow(name + " changed") << route.mode << true << "Tool/Apply" << route.chooserMode;
            } else {
                QTest::newRow(name) << route.mode << false << QString() << route.mode;
            }
        }
    }
    void closeCurrModeByMode()
    {
        QFETCH(int, mode);
        QFETCH(bool, change);
        QFETCH(QString, event);
        QFETCH(int, modeAfter);
        Frame frame;
        QVERIFY(frame.openPhoto());
        MainWindow *window = frame.window();
        Engine *engine = Engine::instance();
        const ToolRoute *route = toolRoute(mode);
        RecordingPanel *panel = frame.panel(route->panel);
        panel->usage = QStringLiteral("Tool");
        // The state is stored before the edit below, which makes that edit a difference from the
        // moment the tool was opened. Storing it afterwards would make the "changed" rows look
        // unchanged.
        panel->storeCurrentPreset();
        // The mode is set straight on the engine rather than through an activation slot, so the
        // row exercises closing alone.
        engine->setMode(mode, true);
        // The grain value is edited whichever tool is open: the expected "Tool/Apply" depends on
        // the preset having changed, not on a field that belongs to the tool.
        if (change)
            frame.document()->preset.grainPreset.value = 40;
        // Shown first so that the final check proves that closing hides it.
        window->tutorialWidget->show();
        frame.journal().clear();
        // Drops whatever opening the photo and entering the mode reported.
        events.clear();

        QVERIFY(window->closeCurrMode(true));
        QCOMPARE(events, event.isEmpty() ? QStringList() : QStringList{event});
        // An unchanged tool is applied once too; the two rows of a panel route differ in the
        // event, not in the number of applies.
        QCOMPARE(panel->applyCount, route->leave == LeaveKind::Panel ? 1 : 0);
        QCOMPARE(engine->mode(), modeAfter);
        if (route->leave == LeaveKind::Panel)
            QCOMPARE(window->controlLayout->currentWidget(), window->toolPanel(route->chooser));
        QVERIFY(!window->tutorialWidget->isVisible());
    }

    // A tool that refuses to close keeps its mode, page and tab, and the activation
    // that asked stops; the effects catalogue hides its hint; without a photo
    // closing is always allowed and reports nothing.
    void closeCurrModeSpecialCases()
    {
        Frame frame;
        MainWindow *window = frame.window();
        Engine *engine = Engine::instance();
        // No photo is open yet, so closing answers true straight away.
        QVERIFY(window->closeCurrMode(true));
        QVERIFY(events.isEmpty());

        QVERIFY(frame.openPhoto());
        RecordingPanel *fgExtract = frame.panel(PanelRow::FgExtract);
        window->modeFgExtract();
        QCOMPARE(engine->mode(), 20);
        QCOMPARE(window->controlLayout->currentWidget(), fgExtract);
        QCOMPARE(checkedTab(window), QStringLiteral("compositionButton"));
        // From here the panel answers false when asked to leave, which stands for a user who
        // declines.
        fgExtract->leaveAnswer = false;
        frame.journal().clear();
        window->modeSpotRemovalActivate();
        // The journal holds this one entry and nothing from the spot removal panel, so the refusal
        // comes before any part of the new tool is prepared.
        QCOMPARE(frame.journal(), QStringList{"fgExtractWidget:leave(true)"});
        QCOMPARE(engine->mode(), 20);
        QCOMPARE(window->controlLayout->currentWidget(), fgExtract);
        QCOMPARE(checkedTab(window), QStringLiteral("compositionButton"));
        // The tab click is refused the same way.
        window->form()->modePanel->clickRetouchButton();
        QCOMPARE(engine->mode(), 20);
        QCOMPARE(checkedTab(window), QStringLiteral("compositionButton"));
        // Reset leaves without asking.
        frame.journal().clear();
        // The argument is handed on to the panel's leave(), and the panel's answer still decides
        // the result: with leaveAnswer false the call returns false even here.
        QVERIFY(!window->closeCurrMode(false));
        QCOMPARE(frame.journal(), QStringList{"fgExtractWidget:leave(false)"});
        fgExtract->leaveAnswer = true;
        QVERIFY(window->closeCurrMode(true));
        // Once the panel agrees, the window falls back to mode 6, the composition chooser.
        QCOMPARE(engine->mode(), 6);

        window->modeEffectsActivate();
        QCOMPARE(engine->mode(), 8);
        // The popup is opened by hand so that the check after closing has something to see
        // disappear. The mode stays 8 because the catalogue is itself a chooser page.
        window->categoryPopup->show();
        QVERIFY(window->closeCurrMode(true));
        QVERIFY(!window->categoryPopup->isVisible());
        QCOMPARE(engine->mode(), 8);

        // Closing waits for the CPU view's render.
        struct CountingView : CpuViewPort {
            // Counts the waits; the other overrides do nothing, so no rendering takes place while
            // this view is installed.
            int waits = 0;
            QWidget *viewWidget() override { return nullptr; }
            void wait() override { ++waits; }
            void clear() override {}
            void setParamAndRender(bool) override {}
            void setImage(QImage *, QPoint) override {}
        } counting;
        // The real renderer finishes its work before it is swapped out.
        window->cpuRenderer->wait();
        engine->setCpuRenderer(&counting);
        // The result is kept and checked after the real renderer is back. A failing QVERIFY
        // returns at once, which would leave the engine pointing at a local object that no longer
        // exists.
        const bool closed = window->closeCurrMode(true);
        engine->setCpuRenderer(window->cpuRenderer);
        QVERIFY(closed);
        QCOMPARE(counting.waits, 1);
    }

    // Every route into a tool: the tab is clicked, the chooser page or the tool is
    // shown and its mode entered.
    void activation_data()
    {
        // The slot travels as its index in the window's meta object, so one test body can call any
        // of the slots by name.
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("mode");
        QTest::addColumn<PanelRow>("page");
        QTest::addColumn<QString>("tab");
        // The mode and page are those expected after the call, not those the slot's name suggests:
        // the glamour and face plastic slots, for instance, are expected to stop at the retouch
        // chooser with mode 7.
        const struct {
            const char *name;
            int mode;
            PanelRow page;
            const char *tab;
        } rows[] = {
            {"modeColorCorrectionActivate", 0, PanelRow::ColorCorrection, "improvementsButton"},
            {"modeCCSharpnessActivate", 0, PanelRow::ColorCorrection, "improvementsButton"},
            {"modeCompositionActivate", 6, PanelRow::Composition, "compositionButton"},
            {"modeCropActivate", 1, PanelRow::Crop, "compositionButton"},
            {"modeVignettingActivate", 5, PanelRow::Vignetting, "compositionButton"},
            {"modeDenoise", 21, PanelRow::Denoise, "compositionButton"},
            {"modeClipartActivate", 24, PanelRow::Clipart, "compositionButton"},
            {"modeRetouchActivate", 7, PanelRow::Retouch, "retouchButton"},
            {"modeHealingBrushActivate", 13, PanelRow::HealingBrush, "retouchButton"},
            {"modeColoringActivate", 29, PanelRow::Coloring, "retouchButton"},
            {"modeGlamourActivate", 7, PanelRow::Retouch, "retouchButton"},
            {"modeFacePlasticActivate", 7, PanelRow::Retouch, "retouchButton"},
            {"modeEffectsMenuActivate", 8, PanelRow::Effects, "effectsButton"},
            {"modeEffectsActivate", 8, PanelRow::Effects, "effectsButton"},
            {"modeToneActivate", 9, PanelRow::Tone, "effectsButton"},
            {"modeSunraysActivate", 25, PanelRow::Sunrays, "effectsButton"},
            {"modeLabelActivate", 11, PanelRow::Label, "decorButton"},
        };
        // The lookup needs the full signature, hence the added "()". An unknown name gives -1,
        // which the test rejects before it uses the index.
        for (const auto &row : rows)
            QTest::newRow(row.name) << MainWindow::staticMetaObject.indexOfMethod(QByteArray(row.name) + "()")
                                    << row.mode << row.page << row.tab;
    }
    void activation()
    {
        QFETCH(int, slot);
        QFETCH(int, mode);
        QFETCH(PanelRow, page);
        QFETCH(QString, tab);
        QVERIFY(slot >= 0);
        Frame frame;
        QVERIFY(frame.openPhoto());
        MainWindow *window = frame.window();
        // Start from an open tool of another tab: it is applied first.
        window->modeGrainActivate();
        // Grain is mode 3, and no row of the table ends there, so each row has to leave the open
        // tool.
        QCOMPARE(Engine::instance()->mode(), 3);
        // Cleared after grain has opened, so its own stored preset doesn't mix with that of the
        // tool under test.
        frame.journal().clear();
        // Window and caller share a thread, so the slot runs to its end before invoke() returns. A
        // false result means that the call could not be made.
        QVERIFY(MainWindow::staticMetaObject.method(slot).invoke(window));
        QCOMPARE(frame.panel(PanelRow::Grain)->applyCount, 1);
        QCOMPARE(Engine::instance()->mode(), mode);
        QCOMPARE(window->controlLayout->currentWidget(), window->toolPanel(page));
        QCOMPARE(checkedTab(window), tab);
        // Modes 0, 6, 7, 8 and 11 are left out of this check. For the others exactly one panel,
        // the one opened, stores the state: modeVignettingActivate ends in mode 5 with a single
        // entry for the vignetting page.
        if (mode != 0 && mode != 6 && mode != 7 && mode != 8 && mode != 11)
            QCOMPARE(calls(frame.journal(), "storeCurrentPreset"), QStringList{panelRowName(page)});
    }

    // The Decor tab opens the text tool, with or without a photo; the text size
    // is a tenth of the image height in image pixels, truncated.
    void decorTabAndTextSize()
    {
        Frame frame;
        MainWindow *window = frame.window();
        // No photo is open, so the tabs are enabled by hand before the click.
        window->form()->modePanel->setButtonsEnabled(true);
        window->form()->modePanel->clickDecorButton();
        QCOMPARE(Engine::instance()->mode(), 11);
        QCOMPARE(window->controlLayout->currentWidget(), window->toolPanel(PanelRow::Label));

        Document doc;
        doc.viewRect = QRectF(0, 0, 600, 800);
        doc.scale = 0.5f;
        // The view height is first turned back into image pixels: 800 / 0.5 = 1600, and a tenth of
        // that is 160.
        QCOMPARE(MainWindow::labelTextSize(&doc), 160);
        doc.viewRect.setHeight(399.5);
        doc.scale = 0.5f;
        // Here 399.5 / 0.5 = 799, a tenth is 79.9, and truncation gives 79 where rounding would
        // give 80.
        QCOMPARE(MainWindow::labelTextSize(&doc), 79);
        // A null document is accepted and gives size 0.
        QCOMPARE(MainWindow::labelTextSize(nullptr), 0);
    }

    // Without a photo an activation changes nothing but the page the tab shows.
    void activationWithoutPhoto()
    {
        Frame frame;
        MainWindow *window = frame.window();
        frame.journal().clear();
        window->modeVignettingActivate();
        // No panel stores a state, since there is no document to take one from; the mode stays 0
        // and no usage event is sent.
        QVERIFY(calls(frame.journal(), "storeCurrentPreset").isEmpty());
        QCOMPARE(Engine::instance()->mode(), 0);
        QVERIFY(events.isEmpty());
    }

    // Reading: the fixed panels in order, then the panel of the mode; the mode is
    // stamped. Showing: the fixed panels, then the region panel of the mode only.
    void presetHandOver_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("extraRead");
        QTest::addColumn<QStringList>("extraShown");
        QTest::newRow("basic") << 0 << QStringList() << QStringList();
        // The vignetting panel is already among the fixed ones in both directions, so its mode
        // adds nothing.
        QTest::newRow("vignetting") << 5 << QStringList() << QStringList();
        QTest::newRow("spot removal") << 12 << QStringList{"spotRemovalWidget"} << QStringList{"spotRemovalWidget"};
        QTest::newRow("healing") << 13 << QStringList{"healingBrushWidget"} << QStringList{"healingBrushWidget"};
        QTest::newRow("radial") << 16 << QStringList{"radialFilterWidget"} << QStringList{"radialFilterWidget"};
        // Glamour, like red eyes, background and face plastic, is read in its own mode but shown
        // in every mode. Its panel therefore sits in the fixed list for showing, and the extra
        // list is empty.
        QTest::newRow("glamour") << 17 << QStringList{"glamourWidget"} << QStringList();
        QTest::newRow("red eyes") << 18 << QStringList{"redEyesWidget"} << QStringList();
        QTest::newRow("background") << 20 << QStringList{"fgExtractWidget"} << QStringList();
        QTest::newRow("face plastic") << 22 << QStringList{"facePlasticWidget"} << QStringList();
        QTest::newRow("patch") << 27 << QStringList{"patchWidget"} << QStringList{"patchWidget"};
        QTest::newRow("colouring") << 29 << QStringList{"coloringWidget"} << QStringList{"coloringWidget"};
    }
    void presetHandOver()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, extraRead);
        QFETCH(QStringList, extraShown);
        Frame frame;
        QVERIFY(frame.openPhoto());
        Engine *engine = Engine::instance();
        engine->setMode(mode, true);
        frame.journal().clear();
        Preset preset;
        // The signal passes the preset by reference, and the connected side fills it in before the
        // emit returns.
        emit engine->readPreset(preset);
        QCOMPARE(preset.mode, mode);
        const QStringList fixedRead{"colorCorrectionWidget", "cropWidget", "geometryWidget", "vignettingWidget",
                                    "grainWidget", "curveWidget", "toneWidget", "lutWidget", "sunraysWidget",
                                    "clipartWidget", "labelWidget", "denoiseWidget"};
        // The comparison covers order and count, so a panel that is read twice or out of turn
        // fails the row.
        QCOMPARE(calls(frame.journal(), "readPreset"), fixedRead + extraRead);

        frame.journal().clear();
        Preset shown = frame.document()->preset;
        // A value the document doesn't hold yet, to prove that the shown preset also becomes the
        // document's preset and doesn't just reach the panels.
        shown.grainPreset.value = 55;
        emit engine->setPreset(shown);
        QCOMPARE(frame.document()->preset.grainPreset.value, 55);
        // This order differs from the reading order: the background and denoise panels come right
        // after geometry, and glamour, face plastic and red eyes close the list.
        const QStringList fixedShown{"colorCorrectionWidget", "cropWidget", "geometryWidget", "fgExtractWidget",
                                     "denoiseWidget", "vignettingWidget", "grainWidget", "curveWidget", "toneWidget",
                                     "lutWidget", "sunraysWidget", "clipartWidget", "labelWidget", "glamourWidget",
                                     "facePlasticWidget", "redEyesWidget"};
        QCOMPARE(calls(frame.journal(), "setPreset"), fixedShown + extraShown);
        // The engine is shared between tests, so the mode goes back to 0.
        engine->setMode(0);
    }

    // The page stack holds every panel in its order; the first is shown at start.
    void pageOrder()
    {
        Frame frame;
        MainWindow *window = frame.window();
        // Pages are compared by object name. A new panel has to be added here at the position it
        // takes in the stack.
        const QStringList expected{
            "colorCorrectionWidget", "qualityColorizeWidget", "compositionWidget", "cropWidget", "geometryWidget",
            "vignettingWidget", "grainWidget", "curveWidget", "coloringWidget", "fgExtractWidget", "denoiseWidget",
            "lutWidget", "sunraysWidget", "clipartWidget", "retouchWidget", "spotRemovalWidget", "patchWidget",
            "healingBrushWidget", "adjustmentBrushWidget", "graduatedFilterWidget", "radialFilterWidget",
            "glamourWidget", "facePlasticWidget", "redEyesWidget", "effectsMenuWidget", "decorWidget",
            "effectsWidget", "toneWidget", "labelWidget"};
        QStringList pages;
        for (int i = 0; i < window->controlLayout->count(); ++i)
            pages << window->controlLayout->widget(i)->objectName();
        QCOMPARE(pages, expected);
        QCOMPARE(window->controlLayout->currentIndex(), 0);
        // The number of setDefault calls equals the number of panel rows.
        QCOMPARE(calls(frame.journal(), "setDefault").size(), PanelRowCount);
    }

    // A failed creation is reported; the row's page, entries and routes skip it.
    void failedCreation()
    {
        // The capture has to exist before the frame, because the message is logged while the frame
        // is being built.
        TestSupport::LogCapture log;
        // The first argument lists the rows that get a recording panel, the second those whose
        // creation fails.
        Frame frame(ToolFrameHarness::allRows(), {PanelRow::Crop});
        MainWindow *window = frame.window();
        QVERIFY(log.contains(QStringLiteral("can't create cropWidget")));
        // One message in total: the other panels are created without complaint.
        QCOMPARE(log.count(QStringLiteral("can't create")), 1);
        // Callers get a null pointer for the missing panel, so toolPanel() results need a check
        // wherever creation can fail.
        QVERIFY(!window->toolPanel(PanelRow::Crop));
        // The missing page leaves no gap in the stack, so the indices of the later pages move down
        // by one.
        QCOMPARE(window->controlLayout->count(), PanelRowCount - 1);
        QVERIFY(frame.openPhoto());
        QVERIFY(!window->form()->actionCrop_and_rotate->isEnabled());
        QVERIFY(window->form()->actionVignetting->isEnabled());
        // With the crop panel absent the activation stops at the composition chooser, mode 6,
        // instead of entering mode 1.
        window->modeCropActivate();
        QCOMPARE(Engine::instance()->mode(), 6);
        // Forces the mode whose panel is missing. Closing must still answer true and report
        // nothing rather than reach for a panel.
        Engine::instance()->setMode(1);
        QVERIFY(window->closeCurrMode(true));
        QVERIFY(events.isEmpty());
    }

    // Menu entries and tabs are enabled exactly when a panel behind them exists.
    void availabilityFollowsPanels()
    {
        // Recording panels are requested for just these two rows; the others depend on whether a
        // real panel exists.
        Frame frame({PanelRow::Vignetting, PanelRow::Label});
        MainWindow *window = frame.window();
        QVERIFY(frame.openPhoto());
        MainWindowForm *form = window->form();
        QVERIFY(form->actionVignetting->isEnabled());
        QVERIFY(form->actionAdd_text->isEnabled() && form->actionAdd_sticker->isEnabled());
        // Film grain has neither a recording panel here nor a real one, so its entry stays
        // disabled even with a photo open.
        for (QAction *action : {form->actionFilm_grain})
            QVERIFY2(!action->isEnabled(), qPrintable(action->objectName()));
        QVERIFY(form->actionCrop_and_rotate->isEnabled()); // its real panel exists
        QVERIFY(form->actionColoring->isEnabled());
        ModePanel *bar = form->modePanel;
        QVERIFY(bar->findChild<QWidget *>("compositionButton")->isEnabled());
        QVERIFY(bar->findChild<QWidget *>("decorButton")->isEnabled());
        // Rows left out of the doubles keep their real panels: the effects catalogue and
        // the retouch chooser with spot removal, the healing brush and the patch tool have them.
        QVERIFY(bar->findChild<QWidget *>("retouchButton")->isEnabled());
        QVERIFY(form->actionHealing_brush->isEnabled());
        QVERIFY(form->actionPatch->isEnabled());
        QVERIFY(form->actionEffects->isEnabled());
        QVERIFY(bar->findChild<QWidget *>("effectsButton")->isEnabled());
        QVERIFY(form->menuTools->isEnabled() && form->actionSet_as_wallpaper->isEnabled());
    }

    // Undo and Redo follow the history position; Reset follows the difference
    // from the opened state, a whole-image or empty crop counting as none.
    void historyAndResetButtons_data()
    {
        // "entries" counts the state stored when the photo is opened, so 3 means two further
        // edits. "crop" and "flag" name a case that the test body turns into a rectangle or an
        // engine flag.
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("undos");
        QTest::addColumn<QString>("crop");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<bool>("undo");
        QTest::addColumn<bool>("redo");
        QTest::addColumn<bool>("reset");
        QTest::newRow("one entry") << 1 << 0 << "" << "" << false << false << false;
        // With the edits 10 and 20 recorded, one undo lands on 10: there is a step on either side,
        // and the state still differs from the opened one.
        QTest::newRow("undo from the end") << 3 << 1 << "" << "" << true << true << true;
        // Two undos return to the opened state, so Redo alone remains.
        QTest::newRow("undo to the start") << 3 << 2 << "" << "" << false << true << false;
        QTest::newRow("whole-image crop") << 1 << 0 << "whole" << "" << false << false << false;
        QTest::newRow("0 x 0 crop") << 1 << 0 << "empty" << "" << false << false << false;
        QTest::newRow("other crop") << 1 << 0 << "part" << "" << false << false << true;
        QTest::newRow("retouch applied") << 1 << 0 << "" << "retouch" << false << false << true;
        // The whole-image crop counts as no change, so it is the committed geometry alone that
        // enables Reset.
        QTest::newRow("geometry committed") << 1 << 0 << "whole" << "geometry" << false << false << true;
    }
    void historyAndResetButtons()
    {
        QFETCH(int, entries);
        QFETCH(int, undos);
        QFETCH(QString, crop);
        QFETCH(QString, flag);
        QFETCH(bool, undo);
        QFETCH(bool, redo);
        QFETCH(bool, reset);
        Frame frame;
        QVERIFY(frame.openPhoto());
        Engine *engine = Engine::instance();
        Document *doc = frame.document();
        RecordingPanel *grain = frame.panel(PanelRow::Grain);
        // Ties the panel to the grain value, the field that changeValue() edits in the loop below.
        grain->setField([](Preset &p) -> int & { return p.grainPreset.value; });
        // Starts at 1 because opening the photo already supplies the first entry; three entries
        // mean edits of 10 and 20. Each edit is computed before it is added to the history.
        for (int i = 1; i < entries; ++i) {
            grain->changeValue(10 * i);
            engine->computeSync();
            engine->addToHistory();
        }
        for (int i = 0; i < undos; ++i)
            engine->undo();
        const QSize size = doc->preset.mainImg.size();
        if (crop == QLatin1String("whole"))
            doc->preset.cropPreset.rect = QRectF(0, 0, size.width(), size.height());
        else if (crop == QLatin1String("empty"))
            doc->preset.cropPreset.rect = QRectF(5, 5, 0, 0);
        else if (crop == QLatin1String("part"))
            doc->preset.cropPreset.rect = QRectF(10, 10, 100, 100);
        // Both flags are written in every row, so a row without a flag starts from false whatever
        // the shared engine held before.
        engine->retouchApplied = flag == QLatin1String("retouch");
        engine->geometryCommitted = flag == QLatin1String("geometry");
        // Copied before the signal, so that a handler that alters the crop for its comparison and
        // doesn't restore it is noticed.
        const CropPreset cropBefore = doc->preset.cropPreset;
        emit engine->checkHistoryButtons();
        MainWindowForm *form = frame.window()->form();
        QCOMPARE(form->actionUndo->isEnabled(), undo);
        QCOMPARE(form->actionRedo->isEnabled(), redo);
        QCOMPARE(form->actionReturn_to_original->isEnabled(), reset);
        // The buttons under the view have to agree with the menu entries, so each pair is checked
        // against the same expectation.
        QCOMPARE(form->viewControlPanel->findChild<QWidget *>("undoButton")->isEnabled(), undo);
        QCOMPARE(form->viewControlPanel->findChild<QWidget *>("redoButton")->isEnabled(), redo);
        QCOMPARE(form->viewControlPanel->findChild<QWidget *>("resetButton")->isEnabled(), reset);
        // The comparison leaves the crop as it was.
        QVERIFY(doc->preset.cropPreset.isEqual(cropBefore) && doc->preset.cropPreset.rect == cropBefore.rect);
        // The flags sit on the shared engine and would otherwise keep Reset enabled in later
        // tests.
        engine->retouchApplied = false;
        engine->geometryCommitted = false;
    }

    // Resetting the panels: nothing without a photo; with one the document's state
    // becomes its base state and every panel shows it.
    void resetPreset()
    {
        Frame frame;
        MainWindow *window = frame.window();
        frame.journal().clear();
        window->resetPreset();
        // An empty journal means that no panel is touched without a document.
        QVERIFY(frame.journal().isEmpty());

        QVERIFY(frame.openPhoto());
        Document *doc = frame.document();
        // Two unrelated fields are changed, so restoring a single panel's value is not enough to
        // pass.
        doc->preset.grainPreset.value = 70;
        doc->preset.vignettingPreset.amount = -30;
        frame.journal().clear();
        window->resetPreset();
        QVERIFY(doc->preset.isEqual(doc->basePreset, true, true, false));
        // This sequence differs from that of a shown preset: geometry follows denoise, labels come
        // last, and neither the red eyes panel nor the region panels take part.
        QCOMPARE(calls(frame.journal(), "setPreset"),
                 (QStringList{"colorCorrectionWidget", "cropWidget", "fgExtractWidget", "denoiseWidget",
                              "geometryWidget", "vignettingWidget", "grainWidget", "curveWidget", "toneWidget",
                              "lutWidget", "sunraysWidget", "clipartWidget", "glamourWidget", "facePlasticWidget",
                              "labelWidget"}));
        QVERIFY(!window->form()->actionReturn_to_original->isEnabled());
    }

    // "Return to original" leaves the open tool without asking and resets.
    void returnToOriginalLeavesTool()
    {
        Frame frame;
        MainWindow *window = frame.window();
        QVERIFY(frame.openPhoto());
        window->modeVignettingActivate();
        frame.document()->preset.grainPreset.value = 45;
        frame.journal().clear();
        // Replaces the dialog with an immediate "Yes", so reset() doesn't wait for input.
        YesNoDialog::setRunner([](YesNoDialog *dialog) { dialog->on_yesButton_clicked(); });
        window->reset();
        YesNoDialog::setRunner(nullptr);
        // The panel is left with false, the form that doesn't ask, before the state is reset. The
        // mode then falls back to the composition chooser.
        QCOMPARE(calls(frame.journal(), "leave(false)"), QStringList{"vignettingWidget"});
        QCOMPARE(Engine::instance()->mode(), 6);
        QCOMPARE(frame.document()->preset.grainPreset.value, frame.document()->basePreset.grainPreset.value);
    }

    // Retouch edits are baked into the image before crop or geometry opens, after
    // the question; "No" keeps them and the tool stays.
    void bakeRetouchEdits()
    {
        Frame frame;
        MainWindow *window = frame.window();
        // Without a photo the answer is false, which tells the caller not to go on.
        QVERIFY(!window->bakeRetouchEdits());
        QVERIFY(frame.openPhoto());
        Engine *engine = Engine::instance();
        Document *doc = frame.document();
        QStringList questions;
        int answer = 0;
        // The answer is captured by reference, so setting it to 1 further down switches the same
        // runner from "No" to "Yes".
        YesNoDialog::setRunner([&questions, &answer](YesNoDialog *dialog) {
            questions << dialog->text();
            answer > 0 ? dialog->on_yesButton_clicked() : dialog->on_noButton_clicked();
        });
        frame.journal().clear();
        // With a photo but no retouch edits the result is true with no question, no flag and no
        // panel refreshed: the caller may go on.
        QVERIFY(window->bakeRetouchEdits());
        QVERIFY(questions.isEmpty());
        QVERIFY(!engine->retouchApplied);
        QVERIFY(calls(frame.journal(), "setPreset").isEmpty());

        // One edit of each of two kinds, because the question names the functions that were used
        // and joins them with a comma.
        doc->preset.spotRemovalPreset.append(RegionPreset());
        doc->preset.healingBrushPreset.append(RegionPreset());
        // "No" returns false and leaves the edits and the flag untouched, so the tool that asked
        // must not open.
        QVERIFY(!window->bakeRetouchEdits());
        QCOMPARE(questions, QStringList{"Previously, you used the following functions: spot removal, healing brush. "
                                        "Cancel them will be impossible. Continue?"});
        QCOMPARE(doc->preset.spotRemovalPreset.size(), 1);
        QVERIFY(!engine->retouchApplied);

        answer = 1;
        QVERIFY(window->bakeRetouchEdits());
        YesNoDialog::setRunner(nullptr);
        // After "Yes" the edits are part of the image, so their lists are emptied; keeping them
        // would apply them a second time.
        QVERIFY(doc->preset.spotRemovalPreset.isEmpty() && doc->preset.healingBrushPreset.isEmpty());
        QVERIFY(engine->retouchApplied);
        QVERIFY(window->retouchBakeConfirmed);
        // The journal was cleared before the first call, so across all three calls the geometry
        // panel is the one refreshed, and once.
        QCOMPARE(calls(frame.journal(), "setPreset"), QStringList{"geometryWidget"});
        // Reset stays on whatever the state holds.
        emit engine->checkHistoryButtons();
        QVERIFY(window->form()->actionReturn_to_original->isEnabled());
    }

    // Crop and geometry edits are baked before a retouch tool; none, nothing to do.
    void bakeGeometryEdits()
    {
        Frame frame;
        MainWindow *window = frame.window();
        QVERIFY(!window->bakeGeometryEdits());
        QVERIFY(frame.openPhoto());
        Engine *engine = Engine::instance();
        Document *doc = frame.document();
        frame.journal().clear();
        // False here means that there was nothing to bake. This differs from bakeRetouchEdits(),
        // which answers true in that case, so the two results can't be read alike.
        QVERIFY(!window->bakeGeometryEdits());
        QVERIFY(!engine->geometryCommitted);

        // A crop alone counts as a change.
        doc->preset.cropPreset.rect = QRectF(20, 10, 300, 200);
        // The crop rectangle and the cropped image are set together, as they describe the same
        // state: 300 x 200 pixels taken at (20, 10).
        doc->preset.mainImg = doc->preset.originImg.copy(20, 10, 300, 200);
        QVERIFY(window->bakeGeometryEdits());
        QVERIFY(engine->geometryCommitted);
        // The cropped image becomes the new original, and the crop turns into the whole of it, (0,
        // 0, 300, 200), which counts as no crop from then on.
        QCOMPARE(doc->preset.originImg.size(), QSize(300, 200));
        QCOMPARE(doc->preset.cropPreset.rect, QRectF(0, 0, 300, 200));
        QCOMPARE(calls(frame.journal(), "setPreset"), (QStringList{"cropWidget", "geometryWidget"}));
        // Clears the flag on the shared engine, which would otherwise enable Reset in other tests.
        engine->geometryCommitted = false;
    }

    // Face records are reset only when their reshaping differs from the default.
    void resetFaceShapes()
    {
        Frame frame;
        MainWindow *window = frame.window();
        QVERIFY(!window->resetFaceShapes());
        QVERIFY(frame.openPhoto());
        Document *doc = frame.document();
        // A photo without face records gives false as well.
        QVERIFY(!window->resetFaceShapes());
        GlamourPreset glamour;
        // Contrast and smoothing are face edits but not reshaping, so the two records below
        // survive the call.
        glamour.eyesContrast = 30;
        glamour.skinSmooth = 40;
        doc->preset.glamourPresets = {glamour, GlamourPreset()};
        QVERIFY(!window->resetFaceShapes());
        QCOMPARE(doc->preset.glamourPresets.size(), 2);

        int baked = 0;
        // Takes the place of the reshaping routine and counts its calls, so no face data is
        // needed.
        Engine::plugins().applyFacePlastic = [&baked](QImage &, Preset &) { ++baked; };
        GlamourPreset reshaped;
        reshaped.plasticNoseWidth = 15;
        doc->preset.glamourPresets = {glamour, reshaped};
        // The result is kept until the hook is removed, because the hook refers to a local counter
        // and a failing check would return before removing it.
        const bool reset = window->resetFaceShapes();
        Engine::plugins().applyFacePlastic = nullptr;
        QVERIFY(reset);
        // Two records but one call: the reshaping is applied for the whole preset, not per face.
        QCOMPARE(baked, 1);
        // The record that was not reshaped goes too; one reshaped face is enough to clear the
        // whole list.
        QVERIFY(doc->preset.glamourPresets.isEmpty());
    }

    // disableAll() shuts off what needs an image, in the menus, the tabs and the view controls
    // alike, while opening a file stays possible.
    void disableAllStates()
    {
        Frame frame;
        MainWindow *window = frame.window();
        QVERIFY(frame.openPhoto());
        MainWindowForm *form = window->form();
        window->disableAll();
        QVERIFY(!form->viewControlPanel->isEnabled());
        QVERIFY(!form->controlWidget->isEnabled());
        for (const char *name : {"improvementsButton", "compositionButton", "saveButton"})
            QVERIFY(!form->modePanel->findChild<QWidget *>(name)->isEnabled());
        for (QAction *action : {form->actionReturn_to_original, form->actionSave, form->actionSave_as,
                                form->actionResize_and_save, form->actionPrint, form->actionSet_as_wallpaper,
                                form->actionUndo, form->actionRedo, form->actionZoom_in, form->actionZoom_out,
                                form->actionFit_in_view, form->action100})
            QVERIFY2(!action->isEnabled(), qPrintable(action->objectName()));
        for (QMenu *menu : {form->menuTools, form->menuRetouch, form->menuEffects})
            QVERIFY(!menu->isEnabled());
        QVERIFY(form->actionOpen->isEnabled());
        // Fails just when the scan entry is disabled while the scan button is enabled. Both may be
        // disabled together, so the test doesn't depend on scanning being available.
        QVERIFY(form->actionScan->isEnabled() || !form->modePanel->findChild<QWidget *>("scanButton")->isEnabled());
    }

    // Closing the image applies the open tool and ends on the start screen; a tool
    // that refuses keeps everything as it was.
    void closeCurrentImage()
    {
        Frame frame;
        MainWindow *window = frame.window();
        QVERIFY(frame.openPhoto());
        window->modeFgExtract();
        frame.panel(PanelRow::FgExtract)->leaveAnswer = false;
        window->form()->actionClose_current_image->trigger();
        // The refusal stops the command before the document is released, so both photo and mode
        // are still there.
        QVERIFY(frame.document());
        QCOMPARE(Engine::instance()->mode(), 20);

        frame.panel(PanelRow::FgExtract)->leaveAnswer = true;
        // The preview is made visible first, so that the check below shows that closing hides it.
        window->setPreviewVisible(true);
        window->form()->actionClose_current_image->trigger();
        QVERIFY(!frame.document());
        QCOMPARE(Engine::instance()->mode(), 0);
        QCOMPARE(window->viewLayout->currentWidget(), static_cast<QWidget *>(window->startupWidget));
        // Mode 0 and the colour correction page go together, as they do when the window starts.
        QCOMPARE(window->controlLayout->currentWidget(), window->toolPanel(PanelRow::ColorCorrection));
        QCOMPARE(window->windowTitle(), QStringLiteral("Corvanne"));
        QVERIFY(!window->form()->previewWidget->isVisible());
        QVERIFY(!window->form()->verticalViewScrollBar->isVisible());
        QVERIFY(!window->form()->actionSave->isEnabled());
        // Without a photo the command is disabled, and does nothing when triggered.
        QVERIFY(!window->form()->actionClose_current_image->isEnabled());
        window->form()->actionClose_current_image->trigger();
        QVERIFY(!frame.document());
    }

    // The wallpaper is written as "wallpaper.jpg" into the data folder and handed
    // to the desktop; each failure is shown.
    void wallpaper_data()
    {
        // "blockFile" makes saving fail, "exitCode" is what the replaced program run returns, and
        // an empty "warning" means that none is expected.
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("blockFile");
        QTest::addColumn<QString>("warning");
        QTest::newRow("set") << "GNOME" << 0 << false << "";
        // The variable may hold several names separated by colons; GNOME as one of them is enough.
        QTest::newRow("set fails") << "ubuntu:GNOME" << 1 << false << "Warning|Can't set the image as wallpaper.";
        QTest::newRow("unsupported") << "KDE" << 0 << false
                                     << "Warning|Setting the wallpaper is not supported on this desktop.";
        // The expected text ends where the path begins; the path is known at run time and is added
        // in the check.
        QTest::newRow("save fails") << "GNOME" << 0 << true << "Warning|Can't save image by this path: ";
    }
    void wallpaper()
    {
        QFETCH(QString, desktop);
        QFETCH(int, exitCode);
        QFETCH(bool, blockFile);
        QFETCH(QString, warning);
        // Both variables belong to the whole process, so the old values are kept for restoring
        // after the command has run.
        const QByteArray oldDesktop = qgetenv("XDG_CURRENT_DESKTOP");
        const QByteArray oldPath = qgetenv("PATH");
        qputenv("XDG_CURRENT_DESKTOP", desktop.toUtf8());
        // The program is looked up on PATH; the runner stands in for running it.
        QTemporaryDir bin;
        // An executable file of the right name is all that the lookup needs, so the test works on
        // machines without the real program. Its exit code 3 matches no row, so it can't be
        // confused with the codes 0 and 1 returned by the runner.
        QFile program(bin.filePath(QStringLiteral("gsettings")));
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\nexit 3\n");
        program.close();
        program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Placed in front of the old path, so this file is found before an installed program of
        // the same name.
        qputenv("PATH", bin.path().toUtf8() + ':' + oldPath);
        QStringList runs;
        // Records the bare file name, because the folder is temporary and differs from run to run.
        Wallpaper::setRunner([&runs, exitCode](const QString &program, const QStringList &arguments) {
            runs << QFileInfo(program).fileName() + QLatin1Char(' ') + arguments.join(QLatin1Char(' '));
            return exitCode;
        });
        Frame frame;
        QVERIFY(frame.openPhoto());
        const QString path = QDir(Engine::instance()->dataPath()).filePath(QStringLiteral("wallpaper.jpg"));
        // Clears the path of a file and then of a folder, as either may remain from an earlier row
        // or run.
        QFile::remove(path);
        QDir(path).removeRecursively();
        // A folder with the name of the picture makes writing the file fail without depending on
        // access rights.
        if (blockFile)
            QVERIFY(QDir().mkpath(path));
        frame.window()->form()->actionSet_as_wallpaper->trigger();
        // Environment and runner are restored before the checks, since a failing check returns
        // from the function at once.
        qputenv("XDG_CURRENT_DESKTOP", oldDesktop);
        qputenv("PATH", oldPath);
        Wallpaper::setRunner(nullptr);

        if (blockFile) {
            QCOMPARE(warnings, QStringList{warning + path});
            // When saving fails the desktop program is not run, so the current wallpaper setting
            // stays.
            QVERIFY(runs.isEmpty());
            QDir(path).removeRecursively();
            return;
        }
        // Holds for the unsupported desktop too: the picture is written before the desktop is
        // found to be unsupported.
        QVERIFY(QFileInfo(path).isFile());
        // Compared with the document's first image, so a picture reduced to the view size would
        // fail.
        QCOMPARE(QImage(path).size(), frame.document()->images[0].size());
        QCOMPARE(warnings, warning.isEmpty() ? QStringList() : QStringList{warning});
        // The dark style's picture too, once the first key is set.
        QStringList expected;
        // The first key is always tried. The dark one follows if that run returned 0, so exit code
        // 1 leaves a single expected command and one warning.
        for (const char *key : {"picture-uri ", "picture-uri-dark "})
            if (expected.isEmpty() || exitCode == 0)
                expected << "gsettings set org.gnome.desktop.background " + QLatin1String(key)
                                + QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
        QCOMPARE(runs, desktop == QLatin1String("KDE") ? QStringList() : expected);
    }
};

// The test class is declared in this source file, so its generated meta-object code has to be
// included after the class for the slots to be found.
QTEST_MAIN(TestToolFrame)
#include "tst_toolframe.moc"
